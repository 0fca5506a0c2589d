#pragma once

#include <QString>
#include <QStringList>

// Every box the program shows goes through one service, so tests can answer
// questions and read what the user would have seen without a real dialog.

namespace cw {

// The values keep the classic message-box numbering because callers compare
// and store them as numbers (answers 1 OK, 2 Cancel, 6 Yes, 7 No).
enum class MsgButtons { OK = 0, OKCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4, RetryCancel = 5,
                        // one question of a series: Yes, "Yes to All" (the rest of the series too), No
                        YesYesToAllNo = 6 };
enum class MsgIcon { None = 0, Critical = 16, Question = 32, Exclamation = 48, Information = 64 };
// AnswerHelp: the Help button of a box that offers one (`helpButton`); the box is closed.
enum MsgAnswer { AnswerOK = 1, AnswerCancel = 2, AnswerAbort = 3, AnswerRetry = 4, AnswerIgnore = 5, AnswerYes = 6, AnswerNo = 7,
                 AnswerYesToAll = 8, AnswerHelp = 9 };

struct MessageBox {
    QString title;
    QString text;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::OK;
    int defaultButton = 1;   // 1-based position of the default button
    bool helpButton = false;
};

struct InputRequest {
    QString title;
    QString prompt;
    QString defaultText;
    bool secret = false;   // a password: the box never shows what is typed
};

struct FileRequest {
    QString title;
    QString folder;   // where the dialog starts
    QString filter;   // "Text files (*.txt);;All files (*)"
    bool save = false;   // a save dialog (asks before replacing) rather than an open one
    bool chooseFolder = false;   // a folder is chosen, not a file (`filter` and `save` do not apply)
    // For chooseFiles: the dialog also offers to take the whole folder it shows.
    bool orWholeFolder = false;
};

class IMessageService {
public:
    virtual ~IMessageService() = default;
    // Returns one of MsgAnswer.
    virtual int show(const MessageBox& box) = 0;
    // Returns false when the user cancelled; `text` is then untouched.
    virtual bool input(const InputRequest& request, QString& text) = 0;
    // The chosen file's (or folder's) path, or empty when the user cancelled.
    virtual QString chooseFile(const FileRequest& request) = 0;
    // Several files of one folder chosen at once, in the order chosen; empty when the user
    // cancelled. With `orWholeFolder` the answer may instead be the one path of a folder, all
    // of whose files are meant. A service that offers no such dialog answers one file.
    virtual QStringList chooseFiles(const FileRequest& request)
    {
        const QString path = chooseFile(request);
        return path.isEmpty() ? QStringList() : QStringList{path};
    }
};

// The service installed for the whole program; a QMessageBox one unless a test installed its own.
IMessageService& messages();
// Takes no ownership; pass nullptr to go back to the real service.
void installMessageService(IMessageService* service);

} // namespace cw
