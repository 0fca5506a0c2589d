#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

class QKeyEvent;

// Shortcut keys the user gives menu commands: the Keyboard table names key codes and modifier
// states, the MenuItem table maps a shortcut text to a menu group and item, and the main window
// runs that item. Key codes are the virtual-key codes (A-Z 65-90, F1-F12 112-123, space 32);
// modifiers Shift 1, Ctrl 2, Alt 4 and their sums.

namespace cw::mduFormLib {

// The modifier's name, " + " and the key's name (the key's name alone without a modifier name);
// "Invalid" for a key code without a name, empty for a space bar without one.
QString ShortcutText(int keyCode, int modifiers);
// F2 to F12 are always looked up; other keys only with a modifier and never the space bar.
// The command found runs through the main window's DoSoftwareMenuItem(group, index). F1 is the
// windows' own (context help).
void HandleShortcutKey(int keyCode, int modifiers);
// The main window's menu actions carry the same keys as shortcuts, which run on the key press;
// the release that follows reaches the window's key-up handler too. The main window notes each
// press its shortcuts took, and HandleShortcutKey lets that key's next release pass: one press,
// one run.
void NoteShortcutPress(int keyCode);

// The access letter (upper case) of each of the menu bar's menus, named in their order: a menu
// takes its first letter unless a menu before it took that letter; then it takes the first letter
// of its name that begins no menu's name and that no menu before it took. The Window menu, which
// the main window adds last, is named too.
QList<QChar> MenuAccessLetters(const QStringList& menuNames);
// A menu's caption with its access letter marked by "&".
QString MenuCaption(const QString& name, QChar letter);

// The virtual-key code and modifier state of a key event, for windows that pass their own keys.
int VirtualKeyCode(const QKeyEvent* event);
int ModifierFlags(const QKeyEvent* event);

} // namespace cw::mduFormLib
