#pragma once

#include "tests/windows/LayoutFaults.h"
#include "windows/frame/frmRecordFrame.h"

#include <gtest/gtest.h>

#include <QMdiSubWindow>
#include <QStringList>
#include <QTabWidget>
#include <QWidget>

#include <functional>

namespace cw::test {

// The blocks of a record window's shown tab and of its button row: none lies over another and
// none reaches past the window's edge, nor past its tab but a splitter, which the tab cuts off
// where the rows of buttons begin.
inline void expectShownTabFits(frmRecordFrame* window)
{
    const QStringList faults = layoutFaults(window, {}, kBlocksApart);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("\n")).toStdString();
}

// Every tab of the window at its first-open size and then maximised inside `main`, which is
// made 1600 x 1000 first.
inline void expectEveryTabFits(frmRecordFrame* window, QWidget* main, const std::function<void()>& settle)
{
    auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    for (bool maximised : {false, true}) {
        if (maximised) {
            main->resize(1600, 1000);
            settle();
            if (sub)
                sub->showMaximized();
            settle();
        }
        for (int tab = 0; tab < window->sstDetails()->count(); ++tab) {
            SCOPED_TRACE(testing::Message() << (maximised ? "maximised" : "default size") << ", tab " << tab);
            window->sstDetails()->setCurrentIndex(tab);
            settle();
            expectShownTabFits(window);
        }
    }
}

} // namespace cw::test
