/*
 * Drives a record window's Summary and Graph tabs against summary definitions stored in the
 * product database, and checks the texts, grid cells, chart and printout that come out. The
 * fixture's constructor inserts the definitions before a test body opens a window, because windows
 * look them up by their own form name. Tests then move between tabs, records and summaries through
 * the widgets themselves, and read the results back from the same widgets or from the window's
 * summariesPrepared list. In the record scroll bar, value 0 means no record, 1 is Apples and 2 is
 * Bananas.
 */
#include "tests/windows/frame/FrameFixture.h"

#include "controls/TypeCombo.h"
#include "controls/ctlComboBox.h"
#include "controls/ctlFlexGrid.h"
#include "tests/support/ScriptedPrinting.h"
#include "cw_test_paths.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QCategoryAxis>
#include <QValueAxis>
#include <QGraphicsSimpleTextItem>
#include <QCoreApplication>

using namespace cw;
using namespace cw::test;

namespace {

class FrameSummary : public FrameFixture {
protected:
    // Association holds the form name, so frmTestRecord gets Shared at list index 0 and Years at
    // index 1, which the tests select by number. Each description but the last has two
    // placeholders, while each Sql has one, for the ProductID.
    FrameSummary()
    {
        // Two windows share a summary name; each must draw its own. "Years" names its rows by number.
        home.insert(testdb::DatabaseKind::Product, "Summary", "Name,Description,Association,Sql,HeaderString,Dataformat",
                    {"'Shared', '? and ?', 'frmOtherRecord', "
                     "'select Description as Name, 9 as [Count] from Product where ProductID=?', 'Text,Nine', '0'",
                     "'Shared', '? and ?', 'frmTestRecord', "
                     "'select Name, 7 as [Count] from Product where ProductID=?', 'Product,Seven', '0'",
                     "'Years', 'Years of ?', 'frmTestRecord', "
                     "'select 2023 as Name, 4 as [Count] from Product where ProductID=?', 'Year,Bought', '0'"});
    }

    // The names under the bars, as the x axis shows them.
    static QStringList barLabels(frmTestRecord* w)
    {
        // Axes of another kind are skipped, so a chart that treated the names as plain numbers
        // would yield an empty list here.
        QStringList out;
        for (QAbstractAxis* axis : w->chaGraph()->chart()->axes(Qt::Horizontal))
            if (auto* names = qobject_cast<QBarCategoryAxis*>(axis))
                out << names->categories();
        return out;
    }

    static void showGraph(frmTestRecord* w, const QString& node)
    {
        // The node name must match exactly one tree item. A failed ASSERT leaves just this helper,
        // so the calling test carries on with the graph unselected.
        const QList<QTreeWidgetItem*> found = w->tvGraphName()->findItems(node, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        w->tvGraphName()->setCurrentItem(found[0]);
        w->sstDetails()->setCurrentIndex(3);
    }
};

} // namespace

// Apples turns "? and ?" into "Apples and ?": the second mark stays as text. Grid row 0 holds the
// captions from HeaderString and data starts at row 1; the single result row still leaves the grid
// at 50 rows.
TEST_F(FrameSummary, TheRecordFillsOnlyTheFirstPlaceholder)
{
    frmTestRecord* w = openLoaded();
    w->sstDetails()->setCurrentIndex(2);
    ASSERT_EQ(w->cboSummaryName()->currentText(), QString("Shared"));
    EXPECT_EQ(w->lblSummaryDesc()->text(), QString("Apples and ?"));
    EXPECT_EQ(w->grdSummary()->TextMatrix(0, 0), QString("Product"));
    EXPECT_EQ(w->grdSummary()->TextMatrix(0, 1), QString("Seven"));
    EXPECT_EQ(w->grdSummary()->TextMatrix(1, 0), QString("Apples"));
    EXPECT_EQ(w->grdSummary()->TextMatrix(1, 1), QString("7"));
    EXPECT_EQ(w->grdSummary()->Rows(), 50);

    // Another record while the tab shows refreshes it.
    w->sclRecordMove()->setValue(2);
    EXPECT_EQ(w->lblSummaryDesc()->text(), QString("Bananas and ?"));
    EXPECT_EQ(w->grdSummary()->TextMatrix(1, 0), QString("Bananas"));
}

// Each caption of the Summary tab ends before its field in the font shown.
TEST_F(FrameSummary, TheCaptionsStandClearOfTheirFields)
{
    frmTestRecord* w = openLoaded();
    w->sstDetails()->setCurrentIndex(2);
    QCoreApplication::processEvents();
    // The casts give both pairs the same type, without which the braced list could not be deduced
    // for the loop.
    for (const auto& [caption, field] : {std::pair{"lblSummaryName", static_cast<QWidget*>(w->cboSummaryName())},
                                         std::pair{"lblDescription", static_cast<QWidget*>(w->lblSummaryDesc())}}) {
        auto* label = w->TabPage(2)->findChild<QLabel*>(QLatin1String(caption));
        ASSERT_NE(label, nullptr) << caption;
        // The text is measured rather than the label's own width. A caption at x 10 whose text is
        // 80 pixels wide needs its field at 93 or further right.
        EXPECT_GE(field->x(), label->x() + label->fontMetrics().horizontalAdvance(label->text()) + 3) << caption;
    }
}

// Loading chooses the first summary behind the Details tab; it is read when its tab is shown, not
// for a tab nobody sees yet.
TEST_F(FrameSummary, TheFirstSummaryIsMadeWhenItsTabIsShown)
{
    frmTestRecord* w = openLoaded();
    ASSERT_EQ(w->sstDetails()->currentIndex(), 0);
    EXPECT_EQ(w->cboSummaryName()->currentText(), QString("Shared"));
    EXPECT_TRUE(w->summariesPrepared.isEmpty());
    EXPECT_TRUE(w->grdSummary()->TextMatrix(1, 0).isEmpty());
    w->sstDetails()->setCurrentIndex(2);
    EXPECT_EQ(w->summariesPrepared, QStringList({"Shared"}));
    EXPECT_EQ(w->grdSummary()->TextMatrix(1, 0), QString("Apples"));
}

// Both windows stay open on the same product, so a definition looked up by name alone would give
// them equal bars. The other form's Sql selects the Description as its name, hence "Crisp red
// apples".
TEST_F(FrameSummary, EachWindowDrawsItsOwnSummaryOfASharedName)
{
    frmTestRecord* mine = openLoaded();
    frmTestRecord* other = openLoaded(QStringLiteral("frmOtherRecord"));
    showGraph(mine, "Shared");
    showGraph(other, "Shared");
    EXPECT_TRUE(mine->chaGraph()->isVisible());
    EXPECT_EQ(barLabels(mine), QStringList({"Apples"}));
    EXPECT_EQ(barLabels(other), QStringList({"Crisp red apples"}));
    EXPECT_EQ(mine->chaGraph()->chart()->title(), QString("Apples and ?"));
}

TEST_F(FrameSummary, YearsStayNames)
{
    frmTestRecord* w = openLoaded();
    w->sstDetails()->setCurrentIndex(2);
    w->cboSummaryName()->setCurrentIndex(1);
    ASSERT_EQ(w->cboSummaryName()->currentText(), QString("Years"));
    EXPECT_EQ(w->grdSummary()->TextMatrix(1, 0), QString("2023"));
    EXPECT_EQ(w->grdSummary()->TextMatrix(1, 1), QString("4"));
    EXPECT_EQ(w->sclSummary()->value(), 1) << "the bar beside the list follows it";

    showGraph(w, "Years");
    EXPECT_EQ(barLabels(w), QStringList({"2023"}));
    // A count ticks at whole numbers.
    auto* counts = qobject_cast<QCategoryAxis*>(w->chaGraph()->chart()->axes(Qt::Vertical).value(0));
    // An empty axis list gives a null pointer through value(0), so this also catches a chart
    // without a vertical axis.
    ASSERT_NE(counts, nullptr);
    // The one bar has a count of 4, and the axis runs one step beyond it, to 5.
    EXPECT_EQ(counts->categoriesLabels(), QStringList({"0", "1", "2", "3", "4", "5"}));
    EXPECT_EQ(counts->min(), 0);
    EXPECT_EQ(counts->max(), 5);

    // Maximised, the footnote stays below the plot and its axis, in the chart's bottom margin.
    w->parentWidget()->showMaximized();
    QCoreApplication::processEvents();
    QChart* chart = w->chaGraph()->chart();
    QGraphicsSimpleTextItem* footnote = nullptr;
    // The footnote is a direct child of the chart and is recognised by its text, so a change of
    // wording must be made here too.
    for (QGraphicsItem* item : chart->childItems())
        if (auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(item); text && text->text() == "Data as Number")
            footnote = text;
    ASSERT_NE(footnote, nullptr);
    // Mapped to its parent, the note is in the chart's coordinates, the same ones plotArea uses.
    // With the plot ending at 500, the note may start at 520 at the earliest.
    const QRectF note = footnote->mapRectToParent(footnote->boundingRect());
    EXPECT_GT(chart->size().height(), 300);
    EXPECT_GE(note.top(), chart->plotArea().bottom() + 20) << "the axis labels and title lie between";
    EXPECT_LE(note.bottom(), chart->size().height());

    // Saving an image does not create missing folders, so the folder is made first.
    QDir().mkpath(QStringLiteral(CW_BINARY_DIR "/test-artefacts"));
    EXPECT_TRUE(w->parentWidget()->grab().save(QStringLiteral(CW_BINARY_DIR "/test-artefacts/frame-graph-tab.png")));
}

TEST_F(FrameSummary, TheWindowPreparesEachSummaryByItsNameBeforeItShows)
{
    frmTestRecord* w = openLoaded();
    w->summariesPrepared.clear();
    w->sstDetails()->setCurrentIndex(2);
    w->cboSummaryName()->setCurrentIndex(1);
    showGraph(w, "Shared");
    // A new chart type draws the graph's own summary again.
    ASSERT_GT(w->tvGraphTypes()->topLevelItemCount(), 1);
    // Emitting the signal stands in for a mouse click on the second chart type. The four expected
    // names are the Summary tab opening, the switch to Years, the graph being shown, and this
    // redraw.
    emit w->tvGraphTypes()->itemClicked(w->tvGraphTypes()->topLevelItem(1), 0);
    EXPECT_EQ(w->summariesPrepared, QStringList({"Shared", "Years", "Shared", "Shared"}));

    // Without a record nothing is shown, so nothing is prepared.
    w->sclRecordMove()->setValue(0);
    // Cleared after the move to no record, so the check covers just the tab change that follows.
    w->summariesPrepared.clear();
    w->sstDetails()->setCurrentIndex(2);
    EXPECT_TRUE(w->summariesPrepared.isEmpty());
}

TEST_F(FrameSummary, NoRecordHidesTheChart)
{
    frmTestRecord* w = openLoaded();
    showGraph(w, "Shared");
    // Without this check the last expectation would also pass for a chart that had never appeared.
    ASSERT_TRUE(w->chaGraph()->isVisible());
    w->sclRecordMove()->setValue(0);
    EXPECT_FALSE(w->chaGraph()->isVisible());
}

TEST_F(FrameSummary, TheChartsPrintGivesTheWindowOnOnePage)
{
    QTemporaryDir folder;
    // Declared after the folder, so it is destroyed before the folder is deleted.
    ScriptedPrinting printer(folder.path());
    frmTestRecord* w = openLoaded();
    main.active = w;
    showGraph(w, "Shared");
    w->PopupMenuAction("chaGraph", 2);
    ASSERT_EQ(printer.files().size(), 1);
    EXPECT_EQ(ScriptedPrinting::pageCount(printer.files()[0]), 1);
    // The job name joins the record's name and the window's title.
    EXPECT_EQ(printer.jobs()[0], QString("Apples - Test Record"));
}
