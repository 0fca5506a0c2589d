#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>
#include <QUrl>

// What the program asks of the desktop: open a document or address with the program the user
// chose for it, start a helper program, and the folders where the desktop looks for start-up
// entries and shortcuts. The rules about what may be opened live above this; the desktop
// opens what it is given.

namespace cw {

class IDesktop {
public:
    virtual ~IDesktop() = default;
    // Hands the address to the desktop's associated program; false when none could be started.
    virtual bool openUrl(const QUrl& url) = 0;
    // Starts a program found on the search path, detached, with the arguments as separate
    // words (no shell reads them); false when it could not be started.
    virtual bool startProgram(const QString& program, const QStringList& arguments) = 0;
    // True when the program is on the search path.
    virtual bool programAvailable(const QString& program) const = 0;
    // The desktop entry that opens addresses of the scheme ("mailto"); empty when none is set up,
    // so that nothing would open them.
    virtual QString schemeHandler(const QString& scheme) const = 0;
    // The folder of the user's start-up entries (XDG autostart) and the user's desktop folder.
    virtual QString autostartFolder() const = 0;
    virtual QString desktopFolder() const = 0;
    // The running program's file.
    virtual QString programPath() const = 0;
};

// The programs' own icon, the picture the desktop entries name, for every window's title bar.
QIcon programIcon();

// The desktop installed for the whole program; the real one unless a test installed its own.
IDesktop& desktop();
// Takes no ownership; pass nullptr to go back to the real desktop.
void installDesktop(IDesktop* desktop);

} // namespace cw
