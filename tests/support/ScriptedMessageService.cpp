#include "tests/support/ScriptedMessageService.h"

namespace cw::test {

ScriptedMessageService::ScriptedMessageService()
{
    installMessageService(this);
}

ScriptedMessageService::~ScriptedMessageService()
{
    installMessageService(nullptr);
}

int ScriptedMessageService::show(const MessageBox& box)
{
    m_shown.append(box);
    if (!m_answers.isEmpty())
        return m_answers.dequeue();
    switch (box.buttons) {
    case MsgButtons::OK:
    case MsgButtons::OKCancel: return AnswerOK;
    case MsgButtons::AbortRetryIgnore: return AnswerAbort;
    case MsgButtons::YesNoCancel:
    case MsgButtons::YesNo: return AnswerYes;
    case MsgButtons::RetryCancel: return AnswerRetry;
    }
    return AnswerOK;
}

bool ScriptedMessageService::input(const InputRequest& request, QString& text)
{
    m_inputRequests.append(request);
    if (m_inputs.isEmpty())
        return false;
    const auto [ok, answer] = m_inputs.dequeue();
    if (ok)
        text = answer;
    return ok;
}

} // namespace cw::test
