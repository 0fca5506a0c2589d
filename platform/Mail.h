#pragma once

#include <QString>
#include <QStringList>

// Mail goes through the desktop's mail program (xdg-email): the program composes the message
// and the user sends it there. A session only records that the mail program can be reached.

namespace cw {

struct MailMessage {
    QStringList recipients;
    QString subject;
    QString body;
    QStringList attachments;  // file paths
};

class MailSession {
public:
    // The mark of an open session, as the main window's mail commands test it.
    bool NewSession = false;

    // False when the desktop has no mail program: no xdg-email, or no program set up for mail
    // addresses (xdg-email then fails after it was started, where no one sees it).
    bool signOn();
    // Why signOn failed, for the box that says so.
    static QString NoMailProgramText();
    void signOff() {}
    // Opens the message in the mail program; false when it could not be started.
    bool send(const MailMessage& message);
};

} // namespace cw
