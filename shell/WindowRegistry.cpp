/*
 * Maps form names to factories and menu positions to commands, so windows can be opened by name or
 * by menu item. A command with a form name ends in openForm, which raises the open window or makes
 * one; any other command runs its own function. Registration has to come first, since a lookup
 * finds only what is registered by then. Open windows are held by QPointer, so one that was closed
 * and deleted reads as not open and is made afresh.
 */
#include "shell/WindowRegistry.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace cw {

namespace {
// Constant-initialised, so it is set before any dynamic initialiser may hand a registration.
WindowRegistration gRegistration = nullptr;
} // namespace

void setWindowRegistration(WindowRegistration registerAll)
{
    gRegistration = registerAll;
}

bool registerProgramWindows()
{
    if (!gRegistration)
        return false;
    gRegistration();
    return true;
}

WindowRegistry& WindowRegistry::instance()
{
    static WindowRegistry registry;
    return registry;
}

void WindowRegistry::registerForm(const QString& formName, FormFactory make)
{
    m_factories.insert(formName, std::move(make));
}

void WindowRegistry::registerCommand(int group, int index, const QString& formName)
{
    m_commands.insert({group, index}, Command{formName, {}, {}});
}

void WindowRegistry::registerCommand(int group, int index, std::function<void()> run, std::function<bool()> available)
{
    m_commands.insert({group, index}, Command{QString(), std::move(run), std::move(available)});
}

bool WindowRegistry::hasCommand(int group, int index) const
{
    const auto it = m_commands.constFind({group, index});
    if (it == m_commands.constEnd())
        return false;
    // A form command counts as present only while its form has a factory, so either of the two may
    // be registered first.
    if (!it->formName.isEmpty())
        return hasForm(it->formName);
    return it->run && (!it->available || it->available());
}

bool WindowRegistry::runCommand(int group, int index)
{
    if (!hasCommand(group, index))
        return false;
    // Copied: the command may register or clear commands while it runs.
    const Command command = m_commands.value({group, index});
    if (!command.formName.isEmpty())
        return openForm(command.formName) != nullptr;
    command.run();
    return true;
}

QString WindowRegistry::commandForm(int group, int index) const
{
    return m_commands.value({group, index}).formName;
}

QPair<int, int> WindowRegistry::formCommand(const QString& formName) const
{
    // The hash has no fixed order, so the smallest pair is kept: with (3, 2) and (2, 5) both
    // opening the form, the result is (2, 5). Group 0 stands for none found yet.
    QPair<int, int> found{0, 0};
    for (auto it = m_commands.constBegin(); it != m_commands.constEnd(); ++it)
        if (it->formName == formName && (found.first == 0 || it.key() < found))
            found = it.key();
    return found;
}

QStringList WindowRegistry::formNames() const
{
    QStringList names = m_factories.keys();
    names.sort();
    return names;
}

bool WindowRegistry::hasForm(const QString& formName) const
{
    return m_factories.contains(formName);
}

QWidget* WindowRegistry::sendTarget(const QString& formName)
{
    if (QWidget* open = findForm(formName))
        return open;
    return openForm(formName);
}

QWidget* WindowRegistry::openForm(const QString& formName)
{
    if (QWidget* open = findForm(formName)) {
        raiseChildWindow(open);
        emit formOpened(formName, open);
        return open;
    }
    const auto it = m_factories.constFind(formName);
    if (it == m_factories.constEnd())
        return nullptr;
    QWidget* window = (*it)();
    if (!window)
        return nullptr;
    if (window->objectName().isEmpty())
        window->setObjectName(formName);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Entered before the window is shown, so code that runs during the showing already finds it
    // and makes no second one.
    m_open.insert(formName, window);
    if (m_host)
        m_host(window);
    else
        window->show();
    emit formOpened(formName, window);
    return window;
}

QWidget* WindowRegistry::findForm(const QString& formName) const
{
    const QPointer<QWidget> window = m_open.value(formName);
    return window.data();
}

QVariantMap& WindowRegistry::formState(const QString& formName)
{
    // The first use adds an empty map. Adding another form's state may move the entries, so the
    // reference must not be kept.
    return m_state[formName];
}

// The windows themselves are not closed, and the host stays set.
void WindowRegistry::clear()
{
    m_factories.clear();
    m_commands.clear();
    m_open.clear();
    m_state.clear();
}

void raiseChildWindow(QWidget* window)
{
    if (!window)
        return;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
        // Only a minimized window is set back to normal, so a maximized one stays maximized.
        if (sub->isMinimized())
            sub->showNormal();
        sub->show();
        window->show();
        if (QMdiArea* area = sub->mdiArea())
            area->setActiveSubWindow(sub);
        sub->raise();
        return;
    }
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace cw
