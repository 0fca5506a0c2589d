#include "controls/ctlEditGrid.h"
#include "shell/MainWindowApi.h"
#include "shell/ShellGlobals.h"
#include "shell/WindowRegistry.h"
#include "shell/mduCartwise.h"
#include "shell/services/mduHelp.h"
#include "windows/helpers/frmCalculator.h"
#include "windows/helpers/frmCalendar.h"
#include "windows/helpers/frmDeleteManager.h"
#include "windows/helpers/frmFind.h"
#include "windows/helpers/frmHelp.h"
#include "windows/helpers/frmMessageBoard.h"
#include "windows/helpers/frmReferences.h"
#include "windows/helpers/frmSearch.h"
#include "windows/helpers/frmSpellingCheck.h"
#include "windows/helpers/frmTips.h"
#include "windows/helpers/frmVideo.h"
#include "windows/helpers/frmZibbaAssistance.h"

#include <QApplication>
#include <QFileInfo>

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

// Edit > Check Spelling and Other > Check Spelling: the focused text of the active child window.
void checkSpelling()
{
    MainWindowApi* main = mainWindow();
    QWidget* child = main ? main->activeChild() : nullptr;
    QWidget* focus = QApplication::focusWidget();
    if (!child || !focus || !child->isAncestorOf(focus))
        return;
    QObject* target = frmSpellingCheck::CheckableControl(focus, child);
    if (!target || frmSpellingCheck::TextOf(target).trimmed().isEmpty())
        return;
    if (QWidget* check = WindowRegistry::instance().openForm(QStringLiteral("frmSpellingCheck")))
        QMetaObject::invokeMethod(check, "Check", Qt::DirectConnection, Q_ARG(QObject*, target));
}

} // namespace

void registerHelperWindows()
{
    WindowRegistry& registry = WindowRegistry::instance();
    registry.registerForm(QStringLiteral("frmFind"), [] { return new frmFind; });
    registry.registerForm(QStringLiteral("frmCalendar"), [] { return new frmCalendar; });
    registry.registerForm(QStringLiteral("frmCalculator"), [] { return new frmCalculator; });
    registry.registerForm(QStringLiteral("frmReferences"), [] { return new frmReferences; });
    registry.registerForm(QStringLiteral("frmSearch"), [] { return new frmSearch; });
    registry.registerForm(QStringLiteral("frmMessageBoard"), [] { return new frmMessageBoard; });
    registry.registerForm(QStringLiteral("frmTips"), [] { return new frmTips; });
    registry.registerForm(QStringLiteral("frmDeleteManager"), [] { return new frmDeleteManager; });
    registry.registerForm(QStringLiteral("frmSpellingCheck"), [] { return new frmSpellingCheck; });
    registry.registerForm(QStringLiteral("frmVideo"), [] { return new frmVideo; });
    registry.registerForm(QStringLiteral("frmZibbaAssistance"), [] { return new frmZibbaAssistance; });
    mduFormLib::RegisterTipsWindow([](QWidget*) { return WindowRegistry::instance().openForm(QStringLiteral("frmTips")); });
    mduFormLib::RegisterHelpWindow([]() -> QWidget* { return frmHelp::Open(); });

    // Edit > Find searches the grid being edited; on anything else it has nothing to search.
    registry.registerCommand(3, 7, [] {
        ctlEditGrid* grid = activeEditGrid();
        if (!grid) {
            // Asked again from Find itself, Find stays on its search with its text selected.
            QWidget* find = WindowRegistry::instance().findForm(QStringLiteral("frmFind"));
            MainWindowApi* main = mainWindow();
            if (find && main && main->activeChild() == find && find->isVisible())
                QMetaObject::invokeMethod(find, "BringBack", Qt::DirectConnection);
            return;
        }
        if (QWidget* find = WindowRegistry::instance().openForm(QStringLiteral("frmFind")))
            QMetaObject::invokeMethod(find, "FindText", Qt::DirectConnection, Q_ARG(QObject*, grid), Q_ARG(int, 0),
                                      Q_ARG(int, 0));
    });
    // Open > Search only chooses the mode of the product search window: without it there is
    // nothing to open.
    registry.registerCommand(
        1, 3, [] { WindowRegistry::instance().openForm(QStringLiteral("frmSearch")); },
        [] { return WindowRegistry::instance().hasForm(QStringLiteral("frmProductSearch")); });
    // View > Message Board: the generated messages made afresh, then every message.
    registry.registerCommand(4, 4, [] {
        mduCartwise::GenerateMessages();
        if (MainWindowApi* main = mainWindow())
            main->HideStartPicture();
        if (QWidget* board = WindowRegistry::instance().openForm(QStringLiteral("frmMessageBoard")))
            QMetaObject::invokeMethod(board, "ShowMessageBoard", Qt::DirectConnection, Q_ARG(int, 0));
    });
    registry.registerCommand(3, 8, checkSpelling);
    registry.registerCommand(7, 4, checkSpelling);
    registry.registerCommand(6, 1, QStringLiteral("frmReferences"));
    registry.registerCommand(6, 7, QStringLiteral("frmDeleteManager"));
    registry.registerCommand(9, 3, [] {
        if (MainWindowApi* main = mainWindow())
            main->HideStartPicture();
        mduFormLib::ShowTips();
    });
    // Help > Training Videos: chosen again while the window is open, the videos listed already
    // are passed over and the new ones added.
    registry.registerCommand(9, 4, [] {
        auto* video = qobject_cast<frmVideo*>(WindowRegistry::instance().openForm(QStringLiteral("frmVideo")));
        if (!video)
            return;
        for (const QString& path : frmVideo::VideoFiles(gVideoFolder))
            video->AddVideoList(QFileInfo(path).fileName(), path);
    });
    registry.registerCommand(7, 1, QStringLiteral("frmCalendar"));
    registry.registerCommand(7, 2, QStringLiteral("frmCalculator"));
}

} // namespace cw
