#include "platform/Mail.h"

#include "platform/Desktop.h"

namespace cw {

namespace {
const QString kMailProgram = QStringLiteral("xdg-email");
}

bool MailSession::signOn()
{
    return desktop().programAvailable(kMailProgram) && !desktop().schemeHandler(QStringLiteral("mailto")).isEmpty();
}

QString MailSession::NoMailProgramText()
{
    return QStringLiteral("The mail was not made: no mail program is set up on this computer. Set one up as the "
                          "desktop's program for e-mail, then send again.");
}

bool MailSession::send(const MailMessage& message)
{
    // Every text is one argument word: a subject or body cannot add options of its own.
    QStringList arguments{QStringLiteral("--utf8")};
    if (!message.subject.isEmpty())
        arguments << QStringLiteral("--subject") << message.subject;
    if (!message.body.isEmpty())
        arguments << QStringLiteral("--body") << message.body;
    for (const QString& file : message.attachments)
        arguments << QStringLiteral("--attach") << file;
    for (const QString& to : message.recipients) {
        // An address that starts like an option would be read as one.
        if (!to.trimmed().isEmpty() && !to.trimmed().startsWith(u'-'))
            arguments << to.trimmed();
    }
    return desktop().startProgram(kMailProgram, arguments);
}

} // namespace cw
