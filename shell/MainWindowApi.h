#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

// What the window services take from the main window. The main window implements it and
// installs itself at start; tests install a double. Child windows are reached as widgets and
// their members by name (Q_INVOKABLE members through the meta-object system).

namespace cw {

class MailSession;

// The font dialog's answer, as the rich-text font command applies it.
struct FontChoice {
    QFont font;  // family, point size, bold, italic, underline, strike-through
    QColor colour;
};

class MainWindowApi {
public:
    virtual ~MainWindowApi() = default;

    // The main window itself (parent of dialogs, the base of tips placement).
    virtual QWidget* window() = 0;

    // Status bar: panel 1 back to the resting icon.
    virtual void ShowEye() = 0;
    // Status bar: the text of panel 2; its tag (the kind of message) is cleared.
    virtual void setStatusMessage(const QString& text) = 0;

    // The shared popup menu: shows positions 1 to the last of the list (empty captions hidden,
    // "-" a separator) at x, y in twips of the screen, or at the mouse when both are 0; when the
    // user picks an item, calls PopupMenuAction(activateBy, position) on the active window.
    virtual void ShowPopupMenu(const QStringList& items, const QString& activateBy, int flags = 0, int x = 0,
                               int y = 0, const QString& disable = QString()) = 0;
    // Runs item `index` of menu group `group` exactly as the menu bar and toolbar do.
    virtual void DoSoftwareMenuItem(int group, int index) = 0;

    // The font dialog with screen and printer fonts and effects; false when cancelled.
    virtual bool ShowFontDialog(FontChoice& choice) = 0;
    // Hides the picture of the start screen (before the tips are shown at start).
    virtual void HideStartPicture() = 0;
    // The mail session of the main window's mail commands.
    virtual MailSession& mailSession() = 0;

    // The open child windows in the program's window order (the main window not included).
    virtual QList<QWidget*> childWindows() const = 0;
    // The active child window, or nullptr.
    virtual QWidget* activeChild() const = 0;
};

// The installed main window, or nullptr (before start-up, or in tests that install none).
MainWindowApi* mainWindow();
// Takes no ownership; pass nullptr when the main window goes.
void installMainWindow(MainWindowApi* window);

} // namespace cw
