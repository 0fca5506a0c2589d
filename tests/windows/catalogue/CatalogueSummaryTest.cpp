/*
 * Opens the product, category and shop windows and checks that a summary chosen for one record
 * gives the same caption above the grid and on the graph. One parameterised body serves the three
 * cases, each with its own command, record and expected texts. The record has to be chosen before
 * the summary, because the caption names it, as in "Normal price of Apples by shop".
 */
#include "controls/TypeCombo.h"
#include "controls/ctlComboBox.h"
#include "controls/ctlFlexGrid.h"
#include "shell/WindowRegistry.h"
#include "tests/windows/WindowTest.h"
#include "windows/frame/frmRecordFrame.h"

#include <QChartView>
#include <QLabel>
#include <QTabWidget>
#include <QTreeWidget>

using namespace cw;
using namespace cw::test;

namespace {

// Each catalogue window's shipped summary, on the test household's record, in the grid and the graph.
struct SummaryCase {
    const char* form;
    int command;
    const char* record;
    const char* summary;
    const char* caption;
    const char* header;
};

class CatalogueSummary : public WindowTest, public ::testing::WithParamInterface<SummaryCase> {};

TEST_P(CatalogueSummary, ShippedRowFillsTheGridAndTheGraph)
{
    const SummaryCase c = GetParam();
    ASSERT_TRUE(WindowRegistry::instance().runCommand(1, c.command));
    settle();
    auto* w = qobject_cast<frmRecordFrame*>(WindowRegistry::instance().findForm(QString::fromLatin1(c.form)));
    ASSERT_TRUE(w);
    w->Activate();
    for (int i = 0; i < 7; ++i)
        w->RunNextTrigger();
    // findText() gives -1 for a name that is not listed; the check below stops the test before
    // such an index reaches the list.
    const int index = w->cboName()->findText(QString::fromLatin1(c.record));
    ASSERT_GE(index, 0);
    w->cboName()->setListIndex(index);
    settle();

    w->sstDetails()->setCurrentIndex(2);
    const int entry = w->cboSummaryName()->findText(QString::fromLatin1(c.summary));
    ASSERT_GE(entry, 0);
    w->cboSummaryName()->setCurrentIndex(entry);
    settle();
    EXPECT_EQ(w->lblSummaryDesc()->text(), QString::fromLatin1(c.caption));
    // Row 0 holds the headings, so row 1 is the first row of data.
    EXPECT_EQ(w->grdSummary()->TextMatrix(0, 0), QString::fromLatin1(c.header));
    EXPECT_FALSE(w->grdSummary()->TextMatrix(1, 0).isEmpty()) << "the record has rows to summarise";
    saveGrab(w, QString::fromLatin1(c.form) + QStringLiteral("-summary"));

    const QList<QTreeWidgetItem*> node = w->tvGraphName()->findItems(QString::fromLatin1(c.summary), Qt::MatchExactly);
    ASSERT_EQ(node.size(), 1);
    w->tvGraphName()->setCurrentItem(node[0]);
    w->sstDetails()->setCurrentIndex(3);
    settle();
    // A tab page that is not in front is hidden, so this also shows that tab 3 came up.
    EXPECT_TRUE(w->chaGraph()->isVisible());
    EXPECT_EQ(w->chaGraph()->chart()->title(), QString::fromLatin1(c.caption));
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.lastText().toStdString();
}

// The form name ends each test's name, so it must differ between the cases.
INSTANTIATE_TEST_SUITE_P(
    Windows, CatalogueSummary,
    ::testing::Values(SummaryCase{"frmProduct", 4, "Apples", "Prices by Shop", "Normal price of Apples by shop", "Shop"},
                      SummaryCase{"frmCategory", 5, "Dairy", "Products by Unit", "Products of Dairy by quantity unit", "Unit"},
                      SummaryCase{"frmShop", 6, "FreshMart", "Items by Category", "Shopping items of FreshMart by category",
                                  "Category"}),
    [](const auto& info) { return std::string(info.param.form); });

} // namespace
