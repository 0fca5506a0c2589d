#pragma once

#include "platform/MessageService.h"

#include <QList>
#include <QQueue>

namespace cw::test {

// Records every box and answers from a queue the test fills; with the queue empty it
// answers the first button (OK, Yes, Abort, Retry), as Enter on the default box would.
// It stands in for the service it found installed until it goes out of scope.
class ScriptedMessageService final : public IMessageService {
public:
    ScriptedMessageService();
    ~ScriptedMessageService() override;

    int show(const MessageBox& box) override;
    bool input(const InputRequest& request, QString& text) override;

    void answer(int answer) { m_answers.enqueue(answer); }
    // Answers queued for boxes that were never asked are dropped, so that the next box takes
    // the answer queued for it and not one left over.
    void dropAnswers() { m_answers.clear(); }
    // nullopt-like: an empty optional answer cancels the input box.
    void answerInput(const QString& text) { m_inputs.enqueue({true, text}); }
    void cancelInput() { m_inputs.enqueue({false, QString()}); }
    QString chooseFile(const FileRequest& request) override;
    // The next file dialog answers this path; with none queued it is cancelled.
    void answerFile(const QString& path) { m_files.enqueue(path); }
    const QList<FileRequest>& filesAsked() const { return m_fileRequests; }
    // The next several-files dialog answers these paths (one folder path for a whole folder);
    // with none queued it answers the next queued single file, else it is cancelled.
    QStringList chooseFiles(const FileRequest& request) override;
    void answerFiles(const QStringList& paths) { m_fileLists.enqueue(paths); }

    const QList<MessageBox>& shown() const { return m_shown; }
    const QList<InputRequest>& inputsAsked() const { return m_inputRequests; }
    QString lastText() const { return m_shown.isEmpty() ? QString() : m_shown.back().text; }
    void clear() { m_shown.clear(); m_inputRequests.clear(); m_fileRequests.clear(); }

private:
    QQueue<int> m_answers;
    QQueue<QPair<bool, QString>> m_inputs;
    QList<MessageBox> m_shown;
    QList<InputRequest> m_inputRequests;
    QQueue<QString> m_files;
    QQueue<QStringList> m_fileLists;
    QList<FileRequest> m_fileRequests;
    IMessageService* m_previous = nullptr;
};

// Installed by the test main for the whole run: a box that no test scripted fails the running
// test with its text and is answered as Enter would, instead of waiting for a click that never
// comes on the offscreen platform.
class UnscriptedBoxGuard final : public IMessageService {
public:
    int show(const MessageBox& box) override;
    bool input(const InputRequest& request, QString& text) override;
    QString chooseFile(const FileRequest& request) override;
    QStringList chooseFiles(const FileRequest& request) override;
};

} // namespace cw::test
