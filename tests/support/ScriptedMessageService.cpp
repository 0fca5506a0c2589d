/*
 * Stands in for the message service in tests, in two ways. The scripted double records a request,
 * then replies from the queue kept for that kind of dialog; an empty queue gives Enter's answer
 * for a box and a cancel for an input or single-file dialog. The guard fails the running test
 * instead, but still replies, so the test runs on.
 */
#include "tests/support/ScriptedMessageService.h"

#include <gtest/gtest.h>

namespace cw::test {

namespace {

int enterAnswer(const MessageBox& box)
{
    switch (box.buttons) {
    case MsgButtons::OK:
    case MsgButtons::OKCancel: return AnswerOK;
    case MsgButtons::AbortRetryIgnore: return AnswerAbort;
    case MsgButtons::YesNoCancel:
    case MsgButtons::YesNo:
    case MsgButtons::YesYesToAllNo: return AnswerYes;
    case MsgButtons::RetryCancel: return AnswerRetry;
    }
    return AnswerOK;
}

} // namespace

// The initializer reads the installed service before the body replaces it; the other order would
// save this object as its own predecessor. Doubles that overlap must end in reverse order, as
// locals do.
ScriptedMessageService::ScriptedMessageService() : m_previous(&messages())
{
    installMessageService(this);
}

ScriptedMessageService::~ScriptedMessageService()
{
    installMessageService(m_previous);
}

int ScriptedMessageService::show(const MessageBox& box)
{
    m_shown.append(box);
    if (!m_answers.isEmpty()) {
        const int answer = m_answers.dequeue();
        // A non-fatal check: the test is marked failed, yet the queued answer is still returned.
        EXPECT_TRUE(answer != AnswerHelp || box.helpButton)
            << "Help answered on a box without a Help button: " << box.text.toStdString();
        return answer;
    }
    return enterAnswer(box);
}

bool ScriptedMessageService::input(const InputRequest& request, QString& text)
{
    m_inputRequests.append(request);
    if (m_inputs.isEmpty())
        return false;
    const auto [ok, answer] = m_inputs.dequeue();
    // On a cancel the caller's text stays as it was.
    if (ok)
        text = answer;
    return ok;
}

QString ScriptedMessageService::chooseFile(const FileRequest& request)
{
    m_fileRequests.append(request);
    return m_files.isEmpty() ? QString() : m_files.dequeue();
}

QStringList ScriptedMessageService::chooseFiles(const FileRequest& request)
{
    if (m_fileLists.isEmpty())
        return IMessageService::chooseFiles(request);
    m_fileRequests.append(request);
    return m_fileLists.dequeue();
}

int UnscriptedBoxGuard::show(const MessageBox& box)
{
    ADD_FAILURE() << "unexpected box \"" << box.title.toStdString() << "\": " << box.text.toStdString();
    return enterAnswer(box);
}

bool UnscriptedBoxGuard::input(const InputRequest& request, QString&)
{
    ADD_FAILURE() << "unexpected input box \"" << request.title.toStdString() << "\": " << request.prompt.toStdString();
    return false;
}

QString UnscriptedBoxGuard::chooseFile(const FileRequest& request)
{
    ADD_FAILURE() << "unexpected file dialog \"" << request.title.toStdString() << "\"";
    return QString();
}

QStringList UnscriptedBoxGuard::chooseFiles(const FileRequest& request)
{
    ADD_FAILURE() << "unexpected file dialog \"" << request.title.toStdString() << "\"";
    return {};
}

} // namespace cw::test
