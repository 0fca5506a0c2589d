#include "shell/frmMain.h"

#include "lib/mduLibSettings.h"
#include "platform/MessageService.h"

#include <QApplication>
#include <QLineEdit>
#include <QTextEdit>
#include <QTextToSpeech>

// What the main window does for the windows on request: reading aloud, mail through the desktop's
// mail program, and the web search they open.

namespace cw {

QTextToSpeech* frmMain::speech()
{
    if (!m_speech)
        m_speech = new QTextToSpeech(this);
    return m_speech;
}

void frmMain::AutoSpeak(const QString& strForm)
{
    if (!mduLib::YesNoToBool(setting(QStringLiteral("Auto Speak"), QStringLiteral("No"))))
        return;
    QWidget* child = activeChild();
    if (!child || child->objectName() != strForm)
        return;
    QString text;
    QWidget* focus = QApplication::focusWidget();
    if (auto* line = qobject_cast<QLineEdit*>(focus))
        text = line->text();
    else if (auto* edit = qobject_cast<QTextEdit*>(focus))
        text = edit->toPlainText();
    if (!text.isEmpty() && text != m_lastSpoken) {
        m_lastSpoken = text;
        AutoSpeakCtl(text);
    }
}

void frmMain::AutoSpeakCtl(const QString& sMsg)
{
    if (!sMsg.trimmed().isEmpty())
        speech()->say(sMsg);
}

bool frmMain::EMainInstall()
{
    const bool on = mduLib::YesNoToBool(setting(QStringLiteral("E-mail"), QStringLiteral("Yes")));
    if (!on || !m_mail.signOn())
        return false;
    m_mail.signOff();
    return true;
}

void frmMain::SendEmail(const QString& sSubject, const QString& sBody)
{
    sendMail({.recipients = {}, .subject = sSubject, .body = sBody, .attachments = {}});
}

void frmMain::SendEmailWithFile(const QString& sSubject, const QString& sAttachment)
{
    sendMail({.recipients = {},
              .subject = sSubject,
              .body = QStringLiteral("Sent from Cartwise, the household organiser."),
              .attachments = {sAttachment}});
}

bool frmMain::sendMail(const MailMessage& message)
{
    // A mail that goes nowhere says so: the mail program runs apart from this one, so the
    // failure would otherwise show only in the program's output.
    const QString title = QStringLiteral("E-mail");
    if (!m_mail.signOn()) {
        messages().show({.title = title, .text = MailSession::NoMailProgramText(), .icon = MsgIcon::Exclamation});
        return false;
    }
    const bool sent = m_mail.send(message);
    m_mail.signOff();
    if (!sent)
        messages().show({.title = title,
                         .text = QStringLiteral("The mail was not made: the mail program could not be started."),
                         .icon = MsgIcon::Exclamation});
    return sent;
}

QString frmMain::InternetSearch() const
{
    const QString value = setting(QStringLiteral("Internet Search"), QStringLiteral("0"));
    return (value.isEmpty() || value == QStringLiteral("0")) ? QStringLiteral("https://duckduckgo.com/") : value;
}

} // namespace cw
