/*
 * Checks that the summary grid and the chart of the shopping list window report on the list
 * currently shown. The helpers pick a summary, graph or chart type the way a user would, and the
 * tests then read the result back from the description label, the grid cells and the chart title.
 * The grid and the chart sit on separate tabs, 2 and 3 of sstDetails, and each keeps its own
 * choice of name.
 */
#include "tests/windows/shoppinglist/StoredListsFixture.h"

#include "controls/ctlComboBox.h"
#include "controls/ctlFlexGrid.h"

#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace cw;
using namespace cw::test;

namespace {

class ShoppingListSummary : public StoredListsFixture {
protected:
    static void chooseSummary(frmShoppingList* w, const QString& name)
    {
        const int index = w->cboSummaryName()->findText(name);
        // findText gives -1 for an absent name. A failed ASSERT here leaves only this helper, so
        // the calling test still runs on.
        ASSERT_GE(index, 0) << name.toStdString();
        w->cboSummaryName()->setCurrentIndex(index);
    }

    static void chooseGraph(frmShoppingList* w, const QString& name)
    {
        const QList<QTreeWidgetItem*> found = w->tvGraphName()->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        w->tvGraphName()->setCurrentItem(found[0]);
        w->RefreshGraphFromNode();
    }

    static void clickChartType(frmShoppingList* w, int index)
    {
        QTreeWidgetItem* node = w->tvGraphTypes()->topLevelItem(index);
        ASSERT_NE(node, nullptr);
        // Emitting the signal runs the click handler without needing the node to be scrolled into
        // view.
        emit w->tvGraphTypes()->itemClicked(node, 0);
    }

    // The name and value pairs of the four-column grid: down its left half, then its right.
    static QStringList summaryRows(frmShoppingList* w)
    {
        QStringList out;
        // Row 0 is skipped, and each half ends at its first blank name, so a blank left half does
        // not stop the right one being read.
        for (int c : {0, 2})
            for (int r = 1; r < w->grdSummary()->Rows() && !w->grdSummary()->TextMatrix(r, c).isEmpty(); ++r)
                out << w->grdSummary()->TextMatrix(r, c) + u'|' + w->grdSummary()->TextMatrix(r, c + 1);
        return out;
    }
};

} // namespace

// The shipped summaries about the stored list, "?" its key on both tabs.
TEST_F(ShoppingListSummary, ShippedSummariesShowTheListShownOnBothTabs)
{
    frmShoppingList* w = openOn(2);
    ASSERT_NE(w, nullptr);
    chooseSummary(w, "Lines by Category");
    EXPECT_EQ(w->lblSummaryDesc()->text(), QString("Lines of Weekly by category"));
    EXPECT_EQ(summaryRows(w).size(), 2) << summaryRows(w).join(", ").toStdString();
    chooseSummary(w, "Cost by Shop");
    // Milk, 2 at $3.10, makes the $6.20; Apples, 1 at $4.50, the other line.
    EXPECT_EQ(summaryRows(w), (QStringList{"FreshMart|$6.20", "Valley Markets|$4.50"}));

    w->sstDetails()->setCurrentIndex(3);
    chooseGraph(w, "Cost by Shop");
    EXPECT_TRUE(w->chaGraph()->isVisible());
    EXPECT_EQ(w->chaGraph()->chart()->title(), QString("Cost of Weekly by shop at normal prices"));
    saveGrab(w, "shoppinglist-graph-tab");
}

TEST_F(ShoppingListSummary, ChartTypeFollowsTheGraphNameAndHidesWithoutAList)
{
    frmShoppingList* w = openOn(3);
    ASSERT_NE(w, nullptr);
    chooseGraph(w, "Lines by Category");
    // A summary chosen on the other tab since does not replace the chart's.
    w->sstDetails()->setCurrentIndex(2);
    chooseSummary(w, "Cost by Shop");
    w->sstDetails()->setCurrentIndex(3);
    clickChartType(w, 1);
    EXPECT_TRUE(w->chaGraph()->isVisible());
    // The title must still name the graph picked before the combo box changed to "Cost by Shop".
    EXPECT_EQ(w->chaGraph()->chart()->title(), QString("Lines of Weekly by category"));

    // A new list has no key to draw.
    w->sstDetails()->setCurrentIndex(0);
    QTest::mouseClick(w->cmdNew(), Qt::LeftButton);
    // An index below 0 means no stored list is selected, which the hidden chart below depends on.
    ASSERT_LT(w->cboName()->ListIndex(), 0);
    w->sstDetails()->setCurrentIndex(3);
    clickChartType(w, 0);
    EXPECT_FALSE(w->chaGraph()->isVisible());
}
