/*
 * Drives a record window through its staged loading, then checks how its controls are laid out. A
 * window from openWindow still has its load steps pending, so a test runs them by calling
 * RunNextTrigger, by turning the event loop or by selecting the Details tab; openLoaded has
 * already called RunNextTrigger three times. The layout tests change the form size, the current
 * tab, a splitter or a caption and read the result back in twips through TwipsRect.
 */
#include "tests/windows/frame/FrameFixture.h"

#include "controls/TypeCombo.h"
#include "controls/ctlComboBox.h"
#include "controls/ctlFlexGrid.h"
#include "lib/mduFormSettings.h"

#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

using namespace cw;
using namespace cw::test;

namespace {

class FrameLoading : public FrameFixture {};

} // namespace

TEST_F(FrameLoading, NothingIsReadBeforeTheFirstStepAndDetailsRunsItEarly)
{
    // This row is associated with frmTestRecord, so it is the one entry expected once step 2 fills
    // the summary list.
    home.insert(testdb::DatabaseKind::Product, "Summary", "Name,Description,Association,Sql,HeaderString,Dataformat",
                {"'Count', 'Count of ?', 'frmTestRecord', 'select Name, 1 as [Count] from Product where ProductID=?', "
                 "'Product,Count', '0'"});
    auto w = openWindow();
    ASSERT_TRUE(w->IsLoaded());
    EXPECT_EQ(w->namesFilled, 0);
    EXPECT_EQ(w->cboName()->count(), 0);
    EXPECT_EQ(w->timTrigger()->interval(), 0) << "the first step waits for the next turn of the event loop only";
    EXPECT_TRUE(w->timTrigger()->isActive());

    // Another tab runs no step; Details runs step 1 at once and leaves the timer alone.
    w->sstDetails()->setCurrentIndex(2);
    EXPECT_EQ(w->namesFilled, 0);
    // Going through tab 2 first makes this a real change of tab: QTabWidget emits currentChanged
    // only when the index differs.
    w->sstDetails()->setCurrentIndex(0);
    EXPECT_EQ(w->namesFilled, 1);
    EXPECT_EQ(w->Triggers()[1].Pending, 0);
    EXPECT_EQ(w->cboName()->count(), 20);
    EXPECT_EQ(w->cboName()->currentText(), QString("Apples")) << "the first record is shown";
    EXPECT_EQ(w->recordsShown, 1);
    EXPECT_EQ(w->cboSummaryName()->count(), 0);
    EXPECT_EQ(w->timTrigger()->interval(), 0);

    // The next tick finds step 1 done and runs step 2.
    w->RunNextTrigger();
    // Still 1: the step that Details ran early is not run again by the timer's tick.
    EXPECT_EQ(w->namesFilled, 1);
    EXPECT_EQ(w->cboSummaryName()->count(), 1);
    EXPECT_EQ(w->tvGraphName()->topLevelItemCount(), 1);
    EXPECT_EQ(w->tvGraphTypes()->currentItem()->text(0), QString("2D Bar"));
    EXPECT_EQ(w->timTrigger()->interval(), 1000);
    w->RunNextTrigger();
    EXPECT_EQ(w->timTrigger()->interval(), 100) << "step 3 asks for no interval: the 100 ms floor";
    w->RunNextTrigger();
    EXPECT_EQ(w->timTrigger()->interval(), 100);
    EXPECT_FALSE(w->RecordChanged()) << "filling the window never marks the record changed";
}

TEST_F(FrameLoading, TheFirstStepRunsAtTheFirstTurnOfTheEventLoop)
{
    auto w = openWindow();
    EXPECT_EQ(w->namesFilled, 0);
    // No waiting: a window opened by a menu command shows its list without a second's pause.
    for (int turn = 0; turn < 3 && w->namesFilled == 0; ++turn)
        QCoreApplication::processEvents();
    EXPECT_EQ(w->namesFilled, 1);
    EXPECT_EQ(w->cboName()->count(), 20);
    // Here the tick itself ran step 1 and so set the interval; in the test above Details ran it
    // and the interval stayed 0.
    EXPECT_EQ(w->timTrigger()->interval(), 1) << "after step 1 the plan's own interval holds";
}

TEST_F(FrameLoading, ResizeWhileLoadingMovesNothing)
{
    auto w = openLoaded();
    const QRect tabs = frmRecordFrame::TwipsRect(w->sstDetails());
    const QRect save = frmRecordFrame::TwipsRect(w->cmdSave());
    // Load state 1 stands for a window still loading, where a resize must leave the controls
    // alone; state 2 below lets the layout run.
    w->setLoadStateForTest(1);
    mduFormLib::SetFormSize(w, 12000, 8000);
    EXPECT_EQ(frmRecordFrame::TwipsRect(w->sstDetails()), tabs);
    EXPECT_EQ(frmRecordFrame::TwipsRect(w->cmdSave()), save);

    w->setLoadStateForTest(2);
    mduFormLib::SetFormSize(w, 12510, 8505);
    // The size is read back because twips pass through whole pixels and may not return as exactly
    // 12510 by 8505. At exactly that size the tabs would be 12160 wide, Save's top 7555 and the
    // scroll bar's right edge 12280.
    const int width = mduFormLib::PixelsToTwips(w->parentWidget()->width());
    const int height = mduFormLib::PixelsToTwips(w->parentWidget()->height());
    EXPECT_EQ(frmRecordFrame::TwipsRect(w->sstDetails()).width(), width - 350);
    EXPECT_EQ(frmRecordFrame::TwipsRect(w->cmdSave()).top(), 120 + height - 1200 + 130);
    EXPECT_EQ(frmRecordFrame::TwipsRect(w->sclRecordMove()).left() + frmRecordFrame::TwipsRect(w->sclRecordMove()).width(),
              120 + width - 350)
        << "the record scroll bar ends at the tab control's right edge";
}

TEST_F(FrameLoading, ATinyWindowGivesNoNegativeSizes)
{
    auto w = openLoaded();
    mduFormLib::SetFormSize(w, 1500, 1200);
    for (int tab = 0; tab < 6; ++tab) {
        SCOPED_TRACE(tab);
        w->sstDetails()->setCurrentIndex(tab);
        // The tab is made current first, so each pass lays out a different page before every
        // descendant widget is measured.
        w->ArrangeCurrentTab();
        for (QWidget* control : w->findChildren<QWidget*>()) {
            const QRect r = frmRecordFrame::TwipsRect(control);
            EXPECT_GE(r.width(), 0) << control->objectName().toStdString();
            EXPECT_GE(r.height(), 0) << control->objectName().toStdString();
        }
    }
    EXPECT_GE(frmRecordFrame::TwipsRect(w->tvGraphName()).height(), 1335);
    EXPECT_GE(frmRecordFrame::TwipsRect(w->tvGraphTypes()).height(), 1500);
    EXPECT_GE(w->grdSummary()->ColWidth(0), 2850) << "the name column keeps its design width";
}

TEST_F(FrameLoading, ASplitterSnapsToItsLimits)
{
    auto w = openLoaded();
    w->sstDetails()->setCurrentIndex(3);
    const QRect tabs = frmRecordFrame::TwipsRect(w->sstDetails());
    struct Case { const char* name; int dropAt; int expected; };
    // The limits lie 400 from the form's left and 400 inside the tab control's right edge: with
    // that edge at 9120, a drop at 9020 lands at 8720.
    const Case cases[] = {
        {"left of 400", 150, 400},
        {"inside", 3000, 3000},
        {"near the right edge", tabs.left() + tabs.width() - 100, tabs.left() + tabs.width() - 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect pic = frmRecordFrame::TwipsRect(w->picSplitter(1));
        // Stands in for the drag: the bar is put at the drop position, then DropSplitter limits it
        // and moves imgSplitter and the tree. The cases share one window, so the bar's rectangle
        // is read afresh each time.
        w->PlaceTwips(w->picSplitter(1), c.dropAt, pic.top(), pic.width(), pic.height());
        w->DropSplitter(1);
        EXPECT_EQ(frmRecordFrame::TwipsRect(w->imgSplitter(1)).left(), c.expected);
        // The tree ends 60 twips short of the splitter: with its left at 120 and the splitter at
        // 400 it is 220 wide.
        EXPECT_EQ(frmRecordFrame::TwipsRect(w->tvGraphName()).width(),
                  std::max(0, c.expected - frmRecordFrame::TwipsRect(w->tvGraphName()).left() - 60));
    }
}

// A caption longer than the design's button shows whole after the layout or a FitButtonWidths, and a
// short one keeps the design width.
TEST_F(FrameLoading, ButtonsWidenToTheirCaptions)
{
    auto w = openLoaded();
    // Close's width serves as the design width for New as well, so it is taken before any caption
    // changes.
    const int design = frmRecordFrame::TwipsRect(w->cmdClose()).width();
    w->cmdNew()->setText(QStringLiteral("&Purchase Everything"));
    w->FitButtonWidths();
    EXPECT_GE(w->cmdNew()->width(), w->cmdNew()->sizeHint().width());
    w->cmdNew()->setText(QStringLiteral("&New"));
    w->ArrangeCurrentTab();
    EXPECT_EQ(frmRecordFrame::TwipsRect(w->cmdNew()).width(), design);
    EXPECT_GE(w->cmdClose()->width(), w->cmdClose()->sizeHint().width());
}
