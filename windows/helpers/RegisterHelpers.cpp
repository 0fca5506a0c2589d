#include "controls/ctlEditGrid.h"
#include "shell/MainWindowApi.h"
#include "shell/WindowRegistry.h"
#include "windows/helpers/frmCalculator.h"
#include "windows/helpers/frmCalendar.h"
#include "windows/helpers/frmFind.h"
#include "windows/helpers/frmReferences.h"

#include <QApplication>

namespace cw {
namespace {

// The editable grid that holds the focus in the active child window, or nullptr.
ctlEditGrid* activeEditGrid()
{
    MainWindowApi* main = mainWindow();
    QWidget* child = main ? main->activeChild() : nullptr;
    for (QWidget* w = QApplication::focusWidget(); w && child; w = w->parentWidget()) {
        if (w == child)
            break;
        if (auto* grid = qobject_cast<ctlEditGrid*>(w))
            return child->isAncestorOf(grid) ? grid : nullptr;
    }
    return nullptr;
}

} // namespace

void registerHelperWindows()
{
    WindowRegistry& registry = WindowRegistry::instance();
    registry.registerForm(QStringLiteral("frmFind"), [] { return new frmFind; });
    registry.registerForm(QStringLiteral("frmCalendar"), [] { return new frmCalendar; });
    registry.registerForm(QStringLiteral("frmCalculator"), [] { return new frmCalculator; });
    registry.registerForm(QStringLiteral("frmReferences"), [] { return new frmReferences; });

    // Edit > Find searches the grid being edited; on anything else it has nothing to search.
    registry.registerCommand(3, 7, [] {
        ctlEditGrid* grid = activeEditGrid();
        if (!grid)
            return;
        if (QWidget* find = WindowRegistry::instance().openForm(QStringLiteral("frmFind")))
            QMetaObject::invokeMethod(find, "FindText", Qt::DirectConnection, Q_ARG(QObject*, grid), Q_ARG(int, 0),
                                      Q_ARG(int, 0));
    });
    registry.registerCommand(6, 1, QStringLiteral("frmReferences"));
    registry.registerCommand(7, 1, QStringLiteral("frmCalendar"));
    registry.registerCommand(7, 2, QStringLiteral("frmCalculator"));
}

} // namespace cw
