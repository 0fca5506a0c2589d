#pragma once

#include <QHash>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

#include <functional>

// The windows of the program and the menu commands behind them. Each window folder tells the
// registry its form names (a factory each) and its menu commands; the main window asks the
// registry which commands exist and runs them, and opens windows by name (menus, recent windows,
// message links). The shell never includes a window's header.
//
// A form has at most one open window at a time: opening it again raises that window. Closing a
// window destroys it; what a window keeps for the whole run lives in formState().

namespace cw {

using FormFactory = std::function<QWidget*()>;

class WindowRegistry : public QObject {
    Q_OBJECT
public:
    static WindowRegistry& instance();

    // form name ("frmCategory") -> factory; registering a name again replaces its factory.
    void registerForm(const QString& formName, FormFactory make);
    // Menu command (group, index) -> opens the registered form (make or raise).
    void registerCommand(int group, int index, const QString& formName);
    // Menu command (group, index) -> any action; while `available` (optional) answers false the
    // item stays disabled and does not run.
    void registerCommand(int group, int index, std::function<void()> run, std::function<bool()> available = {});

    // Registered and available.
    bool hasCommand(int group, int index) const;
    // Runs the command; false when there is none or it is unavailable.
    bool runCommand(int group, int index);
    // The form a command opens, empty for commands that are actions.
    QString commandForm(int group, int index) const;
    // The first command that opens the form, {0, 0} when none does.
    QPair<int, int> formCommand(const QString& formName) const;

    bool hasForm(const QString& formName) const;
    // Every registered form name, sorted.
    QStringList formNames() const;
    // Makes the form's window (object name = the form name unless the factory set one, deleted
    // when closed) and hands it to the host (the main window's MDI area), or raises the open
    // one. nullptr when the form is unknown or its factory made nothing.
    QWidget* openForm(const QString& formName);
    // The open window of the form, or nullptr.
    QWidget* findForm(const QString& formName) const;
    // Where a send goes: the open window of the form as it stands (not raised), else the form
    // opened; nullptr when the form is unknown.
    QWidget* sendTarget(const QString& formName);
    // State a window keeps for the whole run, across closing and opening again.
    QVariantMap& formState(const QString& formName);

    // The main window places new windows; without a host a window shows on its own.
    using ChildHost = std::function<void(QWidget*)>;
    void setChildHost(ChildHost host) { m_host = std::move(host); }

    // Forgets forms, commands, open windows and kept state (tests start from nothing).
    void clear();

signals:
    // A window was made or raised by openForm.
    void formOpened(const QString& formName, QWidget* window);

private:
    WindowRegistry() = default;

    struct Command {
        QString formName;
        std::function<void()> run;
        std::function<bool()> available;
    };
    QHash<QString, FormFactory> m_factories;
    QHash<QPair<int, int>, Command> m_commands;
    QHash<QString, QPointer<QWidget>> m_open;
    QHash<QString, QVariantMap> m_state;
    ChildHost m_host;
};

// Every program that links the windows layer compiles in one small file that hands its
// registration to the shell here before main() runs; the start sequence runs it before the main
// window is made, so the program, the benchmarks and any other starter of Cartwise see the same
// windows. Programs without the windows layer (the shell's own tests) have none.
using WindowRegistration = void (*)();
void setWindowRegistration(WindowRegistration registerAll);
// Runs the handed registration; false when there is none.
bool registerProgramWindows();

// Shows a child window in front: the MDI sub-window that holds it, or the window itself.
void raiseChildWindow(QWidget* window);

} // namespace cw
