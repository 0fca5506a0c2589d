#include "tests/support/LocaleScope.h"
#include "tests/windows/WindowTest.h"
#include "tests/windows/roads/GridRoads.h"

#include "controls/ctlEditGrid.h"
#include "controls/ctlFlexGrid.h"
#include "windows/bank/frmBankAccount.h"
#include "windows/ledger/frmGeneralLedger.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

// Maximised, in English and German, on the household of ten years: a report's names read whole
// the first time it shows, and a summary's amounts stand beside their names inside the grid.

namespace cw::test {
namespace {

// The texts of the rows in view that their column cuts, as "header: text", each cell in the font
// it shows in.
QStringList cutInView(const ctlFlexGrid* grid)
{
    QStringList cut;
    const QAbstractItemModel* model = grid->model();
    const int top = grid->rowAt(0);
    int bottom = grid->rowAt(grid->viewport()->height() - 1);
    if (bottom < 0)
        bottom = model->rowCount() - 1;
    for (int col = 0; col < model->columnCount(); ++col) {
        if (grid->isColumnHidden(col) || grid->columnWidth(col) < 8)
            continue;
        for (int row = std::max(top, 0); row <= bottom; ++row) {
            const QModelIndex index = model->index(row, col);
            const QString text = index.data().toString().trimmed();
            const QVariant font = index.data(Qt::FontRole);
            const QFontMetrics metrics(font.isValid() ? font.value<QFont>() : grid->font());
            if (!text.isEmpty() && metrics.horizontalAdvance(text) + 6 > grid->columnWidth(col))
                cut << model->headerData(col, Qt::Horizontal).toString() + QStringLiteral(": ") + text;
        }
    }
    cut.removeDuplicates();
    return cut;
}

class ReportNamesWhole : public WindowTest {
protected:
    void beforeDatabasesOpen() override { copyTenYearHousehold(household()); }

    static void maximise(QWidget* w)
    {
        w->parentWidget()->showMaximized();
        settle();
    }
    static void showTab(frmRecordFrame* w, int tab)
    {
        QTabBar* tabs = w->sstDetails()->tabBar();
        clickAt(tabs, tabs->tabRect(tab).center());
        settle();
        settle();
    }
    static void close(frmRecordFrame* w)
    {
        w->setRecordChanged(false);
        qobject_cast<QMdiSubWindow*>(w->parentWidget())->close();
        settle();
    }
};

const QLocale kLocales[] = {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany)};

} // namespace

// The general ledger's Report tab, first shown: the transaction list's accounts read whole
// ("Everyday…" stood beside a description half the grid wide), and so do the names of a report of
// every month, bold totals included.
TEST_F(ReportNamesWhole, TheLedgerReportsShowTheirAccountNamesWholeTheFirstTime)
{
    main().resize(1440, 900);
    for (const QLocale& locale : kLocales) {
        SCOPED_TRACE(locale.name().toStdString());
        const LocaleScope scope(locale);
        auto* w = openByCommand<frmGeneralLedger>(1, 12, 3);
        ASSERT_NE(w, nullptr);
        maximise(w);
        showTab(w, 4);
        ctlFlexGrid* report = w->grdItem()->Grid();
        ASSERT_EQ(report->model()->headerData(3, Qt::Horizontal).toString(), "GL Account");
        ASSERT_FALSE(report->model()->index(0, 3).data().toString().isEmpty()) << "the year's postings are listed";
        EXPECT_EQ(cutInView(report), QStringList());
        saveGrab(w, QStringLiteral("ledger-report-first-") + locale.name());

        QTreeWidget* tree = w->tvHistory();
        QTreeWidgetItem* monthly = nullptr;
        for (QTreeWidgetItemIterator it(tree); *it && !monthly; ++it)
            if ((*it)->text(0) == QLatin1String("Monthly") && (*it)->parent()->parent()->text(0) == QLatin1String("Income & Expenses"))
                monthly = *it;
        ASSERT_NE(monthly, nullptr);
        clickTreeNode(tree, monthly->data(0, Qt::UserRole).toString());
        settle();
        const QStringList cut = cutInView(report).filter(QRegularExpression(QStringLiteral("^GL Account: ")));
        EXPECT_EQ(cut, QStringList());
        close(w);
    }
}

// The bank window's Summary tab: the months take the room their names need, no half of the grid
// each (590 pixels for "2016-11"), so both amount columns stand whole inside the grid.
TEST_F(ReportNamesWhole, TheBankSummaryKeepsItsAmountsBesideTheirMonthsInsideTheGrid)
{
    main().resize(1440, 900);
    for (const QLocale& locale : kLocales) {
        SCOPED_TRACE(locale.name().toStdString());
        const LocaleScope scope(locale);
        auto* w = openByCommand<frmBankAccount>(1, 16);
        ASSERT_NE(w, nullptr);
        maximise(w);
        showTab(w, 2);
        ctlFlexGrid* summary = w->grdSummary();
        ASSERT_EQ(summary->model()->columnCount(), 4);
        ASSERT_FALSE(summary->model()->index(0, 3).data().toString().isEmpty()) << "two months a row";
        int total = 0;
        for (int col = 0; col < 4; ++col)
            total += summary->columnWidth(col);
        EXPECT_LE(total, summary->viewport()->width()) << "the last amount goes past the grid's edge";
        const QFontMetrics metrics(summary->font());
        for (int col : {0, 2})
            EXPECT_LE(summary->columnWidth(col), std::max(twipsToPixelsX(2850), metrics.horizontalAdvance("2016-11") + 20)) << col;
        EXPECT_EQ(cutInView(summary), QStringList());
        saveGrab(w, QStringLiteral("bank-summary-maximised-") + locale.name());
        close(w);
    }
}

} // namespace cw::test
