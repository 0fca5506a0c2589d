#pragma once

#include <QString>

namespace cw {
class MailSession;
}

// The program's dealings with the desktop: opening documents and web addresses, the
// automatic start entry, the balloon-tip switch, a desktop shortcut, registry values, the
// user name and the memory figures.

namespace cw::mduLib {

// Opens a document or web address with the program the desktop associates with it. Only
// http, https and mailto addresses, web addresses without scheme ("www.shop.com") and existing
// documents or folders are opened; a program, a script or a desktop entry is refused, because
// the text may come from a database row or an imported file. A refusal or a failure shows the
// "ExecuteLink" box and answers false.
bool OpenDocument(const QString& pathOrAddress);
// True when the text contains ".com", "http://" or "www." (letter case matters).
bool LooksLikeWebAddress(const QString& text);
QString ProductWebSite();
bool OpenProductWebSite();
// The name of the program's desktop entry, icon and metainfo as installed.
inline const QString kDesktopId = QStringLiteral("example.cartwise.Cartwise");
// The program's desktop entry with `exec` as its command line: the installed entry
// (dist/example.cartwise.Cartwise.desktop, Exec=Cartwise) and the ones written here are this one.
QString ProgramDesktopEntry(const QString& exec);
// A desktop entry on the user's desktop, named after the program, starting the program
// without arguments. False when it could not be written.
bool CreateDesktopShortcut();

// Registry values under the user's part of the shared store; empty when missing.
QString ReadUserRegValue(const QString& keyPath, const QString& valueName);
// Writes a string value (type 1); other types write nothing.
void SaveUserRegValue(const QString& keyPath, const QString& valueName, const QString& value, int type = 1);
// True when the office program of the class is available: "Word.Document\CurVer" asks for a
// program that opens .odt documents, "Excel.Sheet\CurVer" for one that opens .xlsx sheets.
// Both are written as files and opened on the desktop, so both answer true when the desktop
// can open files at all.
bool ClassKeyExists(const QString& keyPath, const QString& valueName);

// The automatic start: an XDG autostart entry that starts the program with "AutoStart".
bool IsAutoStartOn();
void SetAutoStartOn();
// Leaves the entry in place, switched off, as the run entry's empty text did.
void SetAutoStartOff();

// The balloon-tip switch; a missing or empty value counts as on.
bool BalloonTipsEnabled();
void SetBalloonTips(int value);

// The user of the session, trimmed; empty when the system gives none.
QString GetLoginUserName();
// "Available Physical Memory:" amount CR LF "Total Physical Memory:" amount CR LF, in megabytes.
QString MemoryStatusText();
double AvailableMemoryMB();
double TotalMemoryMB();
double BytesToMegabytes(double bytes);
// Speech is offered on every supported system.
bool IsWindowsNT();
bool PrinterInstalled();

// Where the automatic-start entry and the desktop shortcut are written.
QString AutoStartEntryPath();
QString DesktopShortcutPath();

// True shows the busy pointer over the program, false the normal one.
void SetBusyPointer(bool busy);

// The busy pointer for the life of a scope: shown when made (in a program with a screen), taken
// away when the scope ends, also by an error, so no failure leaves it spinning behind a box.
// Scopes nest: each takes away only its own.
class BusyPointer {
public:
    BusyPointer();
    ~BusyPointer();
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

private:
    bool m_on = false;
};

// Signs on to the mail program when no session is open: true when this call opened it. With no
// mail program "Mail Session Login Failed" is shown and the answer is false.
bool MapiLogon(MailSession& session);
void MapiLogoff(MailSession& session);

} // namespace cw::mduLib
