#pragma once

#include "tests/windows/LayoutFaults.h"
#include "windows/frame/frmRecordFrame.h"

#include <QMdiSubWindow>
#include <QStringList>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace cw::test {

// Shows a record window at its default size and then maximised, and on each size every tab of
// it in turn: `check(tab, maximised)` runs once the tab shows (`settle` lets it lay out), and
// the layout faults there fail the test.
template <typename Settle, typename Check>
void CheckEveryTabAtBothSizes(frmRecordFrame* window, Settle settle, Check check)
{
    auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    ASSERT_NE(frame, nullptr);
    for (const bool maximised : {false, true}) {
        SCOPED_TRACE(maximised ? "maximised" : "default size");
        if (maximised)
            frame->showMaximized();
        else
            frame->showNormal();
        settle();
        for (int tab = 0; tab < window->sstDetails()->count(); ++tab) {
            SCOPED_TRACE(window->sstDetails()->tabText(tab).toStdString());
            window->sstDetails()->setCurrentIndex(tab);
            settle();
            const QStringList wrong = layoutFaults(window, {}, kWholeInside);
            EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QStringLiteral(" | ")).toStdString();
            check(tab, maximised);
        }
    }
}

} // namespace cw::test
