#pragma once

// What a user sees of a window's layout on each of its tabs: no two visible controls lie one over
// the other and none reaches past the window or the frame or page it stands in.

#include "tests/windows/LayoutFaults.h"

#include <QTabWidget>
#include <QWidget>

#include <initializer_list>

namespace cw::test {

// These windows are held to their edge within a pixel, tighter than every window is.
inline constexpr LayoutRule kTabLayoutRule{.edgeTolerance = 1, .overlapTolerance = 3};

// Shows each of `tabs` in turn at the window's first size, then maximised inside its main window
// resized to 1600 x 1000, and runs `check(maximised, tab)` on each once `settle` has let the
// layout happen.
template <class Settle, class Check>
void forEachTabAtBothSizes(QWidget* mainWindow, QWidget* window, QTabWidget* tabs, std::initializer_list<int> tabList,
                           Settle settle, Check check)
{
    for (const bool maximised : {false, true}) {
        if (maximised) {
            mainWindow->resize(1600, 1000);
            settle();
            window->parentWidget()->showMaximized();
        }
        settle();
        for (int tab : tabList) {
            tabs->setCurrentIndex(tab);
            settle();
            check(maximised, tab);
        }
    }
}

} // namespace cw::test
