#include "tests/windows/WindowTest.h"

#include "lib/mduFormSettings.h"
#include "windows/frame/frmRecordFrame.h"

#include <QTabWidget>

// Every splitter handle of every record window, dragged as a hand drags it.

namespace cw::test {
namespace {

using FrameSplitters = WindowTest;

TEST_F(FrameSplitters, EveryHandleOnEveryTabMovesWhereItIsDropped)
{
    const char* forms[] = {"frmBankAccount", "frmBudget", "frmCategory", "frmProduct", "frmShop", "frmGLAccount",
                           "frmGeneralLedger", "frmProductSearch", "frmPurchasedItem", "frmPurchase", "frmRecipe",
                           "frmMealOrganizer"};
    int dragged = 0;
    for (const char* form : forms) {
        SCOPED_TRACE(form);
        auto* w = qobject_cast<frmRecordFrame*>(openFormLoaded(QString::fromLatin1(form)));
        ASSERT_NE(w, nullptr);
        for (int tab = 0; tab < w->sstDetails()->count(); ++tab) {
            w->sstDetails()->setCurrentIndex(tab);
            settle();
            for (int i = 0; i < 2; ++i) {
                QWidget* handle = w->imgSplitter(i);
                if (!handle->isVisible())
                    continue;
                SCOPED_TRACE(testing::Message() << "tab " << tab << ", splitter " << i);
                const int from = frmRecordFrame::TwipsRect(handle).left();
                // Towards the middle of the window, well inside the limits of every splitter.
                const int middle = mduFormLib::PixelsToTwips(w->width()) / 2;
                const int to = from + (from < middle ? 600 : -600);
                dragSplitter(handle, to);
                EXPECT_NEAR(frmRecordFrame::TwipsRect(handle).left(), to, 30);
                EXPECT_TRUE(handle->isVisible());
                EXPECT_FALSE(w->picSplitter(i)->isVisible()) << "no bar is left behind";
                ++dragged;
            }
        }
        saveGrab(w, QStringLiteral("frame-splitters-%1").arg(form));
        mduFormLib::PlacedWindow(w)->close();
        settle();
    }
    // What a person meets: every splitter the windows show (see the test log).
    RecordProperty("handles", dragged);
    EXPECT_GT(dragged, 0);
}

} // namespace
} // namespace cw::test
