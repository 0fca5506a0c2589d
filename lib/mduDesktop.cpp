/*
 * Connects the program to the desktop it runs on, mostly through the desktop, registry, printing
 * and message services of the platform layer. Documents and addresses pass one gate that sorts
 * them into web, mail or local targets and refuses the rest with a message. The shortcut and the
 * automatic start are both small text files built from one template, and the state of the
 * automatic start is read back from its file, not remembered. The busy pointer relies on Qt's
 * stack of override cursors, which the plain switch and the scoped class share.
 */
#include "lib/mduDesktop.h"

#include "platform/Desktop.h"
#include "platform/Mail.h"
#include "platform/MessageService.h"
#include "platform/Printing.h"
#include "platform/Registry.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSaveFile>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include <cmath>

#include <unistd.h>

namespace cw::mduLib {
namespace {

// Serves as the entry's visible name and as the file name of both the shortcut and the
// automatic-start entry. With another title IsAutoStartOn would look for another file and no
// longer see an entry written before.
const QString kProgramTitle = QStringLiteral("Cartwise");
const QString kRunKey = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Run");
const QString kExplorerKey = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced");

void showLinkError(const QString& target, const QString& reason)
{
    messages().show({.title = QStringLiteral("ExecuteLink"),
                     .text = QStringLiteral("error Opening Link to ") + target + QStringLiteral("\n\n") + reason,
                     .icon = MsgIcon::None,
                     .buttons = MsgButtons::OK});
}

// Kinds of local file the desktop would run rather than show.
bool isRunnable(const QFileInfo& info)
{
    // Three tests follow, cheapest first: the last suffix in lower case, so "list.txt.SH" counts
    // as "sh", then the execute permission, then the detected type. The last one catches a script
    // that has neither a telling suffix nor the permission.
    static const QStringList suffixes = {"desktop", "sh", "bash", "csh", "zsh", "run", "bin", "appimage", "exe",
                                         "com", "bat", "cmd", "msi", "jar", "py", "pl", "rb", "deb", "rpm", "so",
                                         "elf", "out", "lnk", "scr", "pif", "vbs", "js"};
    if (suffixes.contains(info.suffix().toLower()))
        return true;
    if (info.isFile() && info.isExecutable())
        return true;
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(info);
    static const QStringList runnable = {"application/x-executable", "application/x-sharedlib",
                                         "application/x-desktop", "application/x-shellscript",
                                         "application/x-ms-dos-executable", "application/x-msdownload",
                                         "application/x-pie-executable", "application/vnd.microsoft.portable-executable"};
    // inherits also accepts types derived from a listed one, so a more specific script type is
    // caught through its parent.
    for (const QString& m : runnable)
        if (mime.inherits(m))
            return true;
    return false;
}

// Hidden can simply be added at the end because the template closes with a line break and has only
// one group.
QString desktopEntry(const QString& exec, bool hidden)
{
    QString text = ProgramDesktopEntry(exec);
    if (hidden)
        text += QStringLiteral("Hidden=true\n");
    return text;
}

// QSaveFile writes to a temporary file and replaces the target only in commit, so a failed write
// leaves an earlier entry as it was. A write error also makes commit answer false, which is why
// write itself is not checked.
bool writeText(const QString& path, const QString& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text.toUtf8());
    return file.commit();
}

// Quotes a path for the Exec line of a desktop entry.
QString execQuoted(const QString& path)
{
    QString p = path;
    // The backslash must be doubled first; done later, it would also double the backslashes put
    // before quotes, backticks and dollar signs. The path /opt/a$b becomes "/opt/a\$b", quotes
    // included.
    p.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\"")).replace(u'`', QStringLiteral("\\`"))
        .replace(u'$', QStringLiteral("\\$"));
    return u'"' + p + u'"';
}

// Gives the first line that starts with the key and "=", so "Name" does not match "GenericName=".
// A file that can't be read, a missing key and an empty value all give an empty text.
QString entryValue(const QString& path, const QString& key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    for (const QString& line : lines)
        if (line.startsWith(key + u'='))
            return line.mid(key.size() + 1).trimmed();
    return QString();
}

} // namespace

bool LooksLikeWebAddress(const QString& text)
{
    return text.contains(QStringLiteral(".com")) || text.contains(QStringLiteral("http://"))
        || text.contains(QStringLiteral("www."));
}

bool OpenDocument(const QString& pathOrAddress)
{
    const QString target = pathOrAddress.trimmed();
    QUrl url;
    const QUrl asUrl(target, QUrl::StrictMode);
    const QString scheme = asUrl.scheme().toLower();
    // A one-letter scheme is a drive letter of an old path, not an address.
    if (asUrl.isValid() && scheme.size() > 1 && scheme != QStringLiteral("file")) {
        if (scheme != QStringLiteral("http") && scheme != QStringLiteral("https") && scheme != QStringLiteral("mailto")) {
            showLinkError(target, QStringLiteral("Only web and mail addresses are opened."));
            return false;
        }
        url = asUrl;
        if (scheme == QStringLiteral("mailto")) {
            // Some mail programs attach the files a mail address names; an address from a row
            // or a file must not send the user's files.
            QUrlQuery query(url);
            for (const QString& key : {QStringLiteral("attach"), QStringLiteral("attachment")})
                while (query.hasQueryItem(key))
                    query.removeAllQueryItems(key);
            url.setQuery(query);
        }
    } else if (target.startsWith(QStringLiteral("www."), Qt::CaseInsensitive)) {
        url = QUrl(QStringLiteral("http://") + target);
    } else {
        const QString local = scheme == QStringLiteral("file") ? asUrl.toLocalFile() : target;
        const QFileInfo info(local);
        if (local.isEmpty() || !info.exists()) {
            showLinkError(target, QStringLiteral("The file was not found."));
            return false;
        }
        // Folders skip the test, so one named "tools.bin" still opens although its suffix is on
        // the list.
        if (!info.isDir() && isRunnable(info)) {
            showLinkError(target, QStringLiteral("Programs are not opened from here."));
            return false;
        }
        url = QUrl::fromLocalFile(info.absoluteFilePath());
    }
    // The wait cursor is taken off before the result is looked at, so the error box appears under
    // the pointer that was there before.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool opened = desktop().openUrl(url);
    QApplication::restoreOverrideCursor();
    if (!opened)
        showLinkError(target, QStringLiteral("No program is associated with it."));
    return opened;
}

QString ProductWebSite()
{
    return QStringLiteral("https://www.cartwise.example/");
}

bool OpenProductWebSite()
{
    return OpenDocument(ProductWebSite());
}

QString ProgramDesktopEntry(const QString& exec)
{
    // The three texts go into a single arg call, which fills all places in one pass; a "%1" inside
    // the program's path therefore stays as it is.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=%1\n"
                          "GenericName=Household Organiser\n"
                          "Comment=Shopping lists, purchases, recipes, meals and home accounts\n"
                          "Exec=%2\n"
                          "Icon=%3\n"
                          "Terminal=false\n"
                          "Categories=Office;Finance;\n"
                          "Keywords=shopping;budget;recipe;ledger;\n"
                          "StartupWMClass=Cartwise\n")
        .arg(kProgramTitle, exec, kDesktopId);
}

QString DesktopShortcutPath()
{
    return desktop().desktopFolder() + u'/' + kProgramTitle + QStringLiteral(".desktop");
}

bool CreateDesktopShortcut()
{
    const QString path = DesktopShortcutPath();
    if (!writeText(path, desktopEntry(execQuoted(desktop().programPath()), false)))
        return false;
    // The desktop starts only entries marked executable.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    return true;
}

QString ReadUserRegValue(const QString& keyPath, const QString& valueName)
{
    return registry().value(keyPath, valueName).value_or(QString());
}

void SaveUserRegValue(const QString& keyPath, const QString& valueName, const QString& value, int type)
{
    if (type != 1)
        return;
    registry().setValue(keyPath, valueName, value);
}

bool ClassKeyExists(const QString& keyPath, const QString& valueName)
{
    // The answer depends on the start of the key alone, in any letter case: "Word.Document\CurVer"
    // gives true and "Access.Application" false.
    Q_UNUSED(valueName);
    const QString k = keyPath.trimmed().toLower();
    return k.startsWith(QStringLiteral("word.document")) || k.startsWith(QStringLiteral("excel.sheet"));
}

QString AutoStartEntryPath()
{
    return desktop().autostartFolder() + u'/' + kProgramTitle + QStringLiteral(".desktop");
}

bool IsAutoStartOn()
{
    const QString path = AutoStartEntryPath();
    if (!QFileInfo::exists(path))
        return false;
    // Both conditions are needed: an entry counts as on only when it is not hidden and has a
    // command to run. What SetAutoStartOff writes fails both, with Hidden=true and an empty Exec.
    return entryValue(path, QStringLiteral("Hidden")).toLower() != QStringLiteral("true")
        && !entryValue(path, QStringLiteral("Exec")).isEmpty();
}

void SetAutoStartOn()
{
    // Only the path is quoted. The word AutoStart stands outside the quotes and so reaches the
    // program as an argument of its own.
    writeText(AutoStartEntryPath(), desktopEntry(execQuoted(desktop().programPath()) + QStringLiteral(" AutoStart"), false));
}

void SetAutoStartOff()
{
    writeText(AutoStartEntryPath(), desktopEntry(QString(), true));
}

bool BalloonTipsEnabled()
{
    const QString value = ReadUserRegValue(kExplorerKey, QStringLiteral("EnableBalloonTips")).trimmed();
    // Nothing stored means on, but text that is no number means off. "1" and "1.0" give true, "0"
    // and "yes" false.
    if (value.isEmpty())
        return true;
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok && number == 1;
}

void SetBalloonTips(int value)
{
    SaveUserRegValue(kExplorerKey, QStringLiteral("EnableBalloonTips"), QString::number(value), 1);
}

QString GetLoginUserName()
{
    // The environment is asked first, USER before LOGNAME, and the login record only when both are
    // empty. The buffer is zeroed and its last byte is never offered, so the name always ends in a
    // zero.
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty())
        name = qEnvironmentVariable("LOGNAME");
    if (name.isEmpty()) {
        char buffer[256] = {};
        if (getlogin_r(buffer, sizeof buffer - 1) == 0)
            name = QString::fromLocal8Bit(buffer);
    }
    name.remove(QChar(0));
    return name.trimmed();
}

double BytesToMegabytes(double bytes)
{
    // Rounds to two decimals by way of hundredths: 1,234,567 bytes are about 1.1774 MB, then
    // 117.74 hundredths, rounded to 118, giving 1.18.
    return std::round(bytes / 1024.0 / 1024.0 * 100.0) / 100.0;
}

double AvailableMemoryMB()
{
    const long pages = sysconf(_SC_AVPHYS_PAGES);
    const long size = sysconf(_SC_PAGESIZE);
    // sysconf answers -1 for a figure it does not know, which becomes 0 here. The factors are made
    // double before multiplying, because the byte count may not fit a 32-bit long.
    return pages > 0 && size > 0 ? BytesToMegabytes(double(pages) * double(size)) : 0;
}

double TotalMemoryMB()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long size = sysconf(_SC_PAGESIZE);
    return pages > 0 && size > 0 ? BytesToMegabytes(double(pages) * double(size)) : 0;
}

QString MemoryStatusText()
{
    // Drops trailing zeros and a bare point: "512.50" becomes "512.5" and "100.00" becomes "100".
    // The two fixed decimals protect the zeros of the whole number.
    auto amount = [](double mb) { return u' ' + QString::number(mb, 'f', 2).remove(QRegularExpression("\\.?0+$")); };
    return QStringLiteral("Available Physical Memory:") + amount(AvailableMemoryMB()) + QStringLiteral("\r\n")
        + QStringLiteral("Total Physical Memory:") + amount(TotalMemoryMB()) + QStringLiteral("\r\n");
}

bool IsWindowsNT()
{
    return true;
}

bool PrinterInstalled()
{
    return printing().printerInstalled();
}

void SetBusyPointer(bool busy)
{
    if (busy) {
        // Repeated calls with true add just one cursor to the stack.
        if (!QApplication::overrideCursor())
            QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        // Empties the whole stack, including cursors set by BusyPointer objects that are still
        // alive; their destructors allow for that.
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    }
}

BusyPointer::BusyPointer()
{
    // Without an application object, or in a console program, the cast gives null; no cursor is
    // set and m_on stays false, so the destructor does nothing.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        m_on = true;
    }
}

BusyPointer::~BusyPointer()
{
    // The pointer may have been put back meanwhile (a mouse move does): then there is none to take.
    if (m_on && QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

} // namespace cw::mduLib

namespace cw::mduLib {

bool MapiLogon(MailSession& session)
{
    // An open session also answers false, without a message. A caller that gets true is thus the
    // one that opened the session and can leave others' sessions alone when it signs off.
    if (session.NewSession)
        return false;
    if (!session.signOn()) {
        messages().show({.title = QString(), .text = QStringLiteral("Mail Session Login Failed"),
                         .icon = MsgIcon::None, .buttons = MsgButtons::OK});
        return false;
    }
    session.NewSession = true;
    return true;
}

void MapiLogoff(MailSession& session)
{
    session.signOff();
    // Clearing the flag lets the next MapiLogon sign on again.
    session.NewSession = false;
}

} // namespace cw::mduLib
