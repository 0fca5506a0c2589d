// The general ledger's reports: the balance sheet and transaction list, the report tab and its
// menus, summaries, graphs and balloons, the journal's list file and the report tree's splitter.

#include "tests/support/ClippedTexts.h"
#include "tests/support/LocaleScope.h"
#include "tests/windows/ledger/GeneralLedgerWindowFixture.h"
#include "tests/windows/ledgershared/LedgerWindowChecks.h"

#include "controls/ctlComboBox.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlFlexGrid.h"
#include "controls/TypeCombo.h"
#include "data/DatabaseGlobals.h"
#include "data/clsDatabase.h"
#include "lib/mduFormWidgets.h"
#include "platform/VbValue.h"
#include "shell/WindowRegistry.h"
#include "shell/mduCartwise.h"
#include "tables/common/clsqryGeneral.h"
#include "tests/support/ScriptedClock.h"
#include "tests/support/db/HouseholdDump.h"
#include "tests/tables/shopping/ShoppingListTestSupport.h"
#include "windows/budget/frmBudget.h"
#include "windows/budget/mduBudgetSheet.h"
#include "windows/ledger/frmGeneralLedger.h"
#include "lib/mduLibDates.h"
#include "lib/TextFileIo.h"
#include "lib/mduFormSettings.h"

#include <QApplication>
#include <QChartView>
#include <QTreeWidget>

#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

namespace cw::test {
namespace {

using namespace ledgertest;

// Postings of three years and an opening balance feed one quarterly sheet, then sixty postings in
// March feed one month's list. The first half checks how balances carry forward from year to year,
// the second that a list longer than a screen still closes with its total row.
TEST_F(GeneralLedgerWindowTest, TheQuarterlyBalanceSheetShowsBalancesWithTheirMovementsAndAFullTransactionListEndsInItsTotal)
{
    exec("update GLAccount set OpeningBalance=1000 where Name='Savings Account'");
    post("Savings Account", QDate(2023, 6, 1), 200);
    post("Savings Account", QDate(2024, 6, 1), 300);
    post("Savings Account", QDate(2025, 2, 1), 400);
    // The modulo keeps the sixty dates between 1 and 28 March, so they all land in the month
    // listed below. At 1 each they must total $60.00.
    for (int i = 0; i < 60; ++i)
        post("Groceries", QDate(2025, 3, 1 + i % 28), 1);
    addLedger("Month end", 1);
    G* w = open();
    ASSERT_NE(w, nullptr);
    showTab(w, 4);
    showReport(w, "2025:BalanceHeaderQuarterly:2025");
    ctlEditGrid* g = w->grdItem();
    // Seven columns: the name stands in column 1, the balance brought forward in column 2 and the
    // four quarters in columns 3 to 6.
    EXPECT_EQ(g->Cols(), 7);
    EXPECT_EQ(g->TextMatrix(0, 3), "Quarter1");
    // Row 0 holds the headings, so 0 can stand for "not found" and the assertion after the loop
    // catches it.
    int savings = 0;
    for (int r = 1; r < g->Rows(); ++r)
        if (g->TextMatrix(r, 1) == "Savings Account")
            savings = r;
    ASSERT_GT(savings, 0);
    // Brought forward into 2025 is the opening 1000 plus 200 from 2023 and 300 from 2024, which
    // makes 1500. February's 400 then lifts the first quarter to 1900, and the balloon gives that
    // 400 as the quarter's movement.
    EXPECT_EQ(g->TextMatrix(savings, 2), mduLib::FormatSignedMoney(1500, true));
    EXPECT_EQ(g->TextMatrix(savings, 3), mduLib::FormatSignedMoney(1900, true));
    EXPECT_EQ(w->MovementTipText(savings, 3), "Account Quarter1 Movement=$400.00");
    // The brought-forward column has no period of its own, so it has no movement to tell.
    EXPECT_TRUE(w->MovementTipText(savings, 2).isEmpty());
    saveGrab(w, "generalledger-balance-sheet-quarterly");

    showReport(w, "2025:HeaderMarch:3");
    // One heading row, sixty postings and the total make at least 62 rows, which puts the total in
    // row 61.
    EXPECT_GE(g->Rows(), 62);
    EXPECT_EQ(g->TextMatrix(61, G::ColTransaction), "Total");
    EXPECT_EQ(g->TextMatrix(61, G::ColCredit), "$60.00");
    EXPECT_EQ(g->TextMatrix(0, G::ColBalance), "Balance");
    // CellFontBold takes no cell as argument and answers for the current one, so row and column
    // are set first.
    g->setRow(61);
    g->setCol(2);
    EXPECT_TRUE(g->CellFontBold());
}

// The Transaction column offers the descriptions this window posted before; reading them from every
// posting of every year waits until the Journal tab, where they are typed, is shown.
TEST_F(GeneralLedgerWindowTest, TheJournalOffersThePostedDescriptionsOnceItsTabIsShown)
{
    // The two postings differ only in description and source. They are inserted directly because
    // the fixture's post() writes a fixed description and no source, and the source is what
    // decides whether a description is offered here.
    for (const auto& [description, source] : {std::pair{"Rent", "frmGeneralLedger"}, std::pair{"Bank fee", "frmBankAccount"}})
        ASSERT_TRUE(exec(QStringLiteral("insert into GLAccountTransaction (GLAccountID, Amount, TransactionDate, [Year], Month, "
                                        "Quarter, GLPeriodID, Description, Source) select GLAccountID, 5, #2025-03-01#, 2025, 3, "
                                        "1, 3, '%1', '%2' from GLAccount where Name='Housing'")
                             .arg(description, source)));
    addLedger("Month end", 1);
    G* w = open();
    ASSERT_NE(w, nullptr);
    const ctlComboBox* list = w->grdJournal()->GetCellComboEdit(G::ColTransaction);
    ASSERT_NE(list, nullptr);
    // An empty list at this point proves that opening the window did not read the postings yet;
    // showing the tab below is what fills it.
    EXPECT_EQ(list->count(), 0);
    showTab(w, 1);
    EXPECT_GE(list->findText("Rent"), 0);
    // findText answers -1 when nothing matches, so a negative index means that the description
    // posted from the bank account window is left out.
    EXPECT_LT(list->findText("Bank fee"), 0);
}

// The Report tab comes to the front before this year's list is read, and a report the user asks
// for at once is the one that stays: the list read afterwards must not cover the chart.
TEST_F(GeneralLedgerWindowTest, TheReportTabShowsThisYearsListOnceShownAndAChartAskedForAtOnceStays)
{
    exec("update GLAccount set OpeningBalance=1000 where Name='Savings Account'");
    post("Groceries", QDate(2025, 3, 2), 12.5);
    G* w = open();
    ASSERT_NE(w, nullptr);
    ctlEditGrid* g = w->grdItem();
    // The tab is switched directly and not with showTab, which would settle and let the waiting
    // read run. The next check has to see the grid before that read.
    w->sstDetails()->setCurrentIndex(4);
    EXPECT_TRUE(g->TextMatrix(1, G::ColTransaction).isEmpty()) << "the list was read before the tab was shown";
    settle();
    EXPECT_EQ(w->GetReportKind(), mduLedgerReport::TransactionList);
    // The "x" is the description post() gives its postings, so this row is the one stored above
    // and not a placeholder.
    EXPECT_EQ(g->TextMatrix(1, G::ColTransaction), "x");
    // A positive amount goes to the credit column and leaves the debit blank. As the first row of
    // the list, its balance equals its own amount.
    EXPECT_EQ(QStringList({g->TextMatrix(1, G::ColCredit), g->TextMatrix(1, G::ColDebit), g->TextMatrix(1, G::ColBalance)}),
              QStringList({"$12.50", "", "$12.50"}));
    EXPECT_EQ(g->TextMatrix(2, G::ColTransaction), "Total");
    // The bold total is styled, not chosen: the list shows with no row chosen.
    EXPECT_EQ(g->Row(), 0);
    saveGrab(w, "generalledger-report-tab");

    // Leaving the tab and coming back without settling makes the list's read pending again, so the
    // click on the chart's node arrives while it still waits. Calling showTab for the return would
    // let the list finish first and the test would no longer cover that order.
    showTab(w, 1);
    w->sstDetails()->setCurrentIndex(4);
    clickTreeNode(w->tvHistory(), "AccountingChartHeader:");
    ASSERT_EQ(w->GetReportKind(), mduLedgerReport::AccountingChart);
    ASSERT_EQ(g->Cols(), 5);
    QMap<QString, int> rowOf;
    for (int r = 1; r < g->Rows(); ++r)
        rowOf.insert(g->TextMatrix(r, 2), r);
    // All three names are checked before the map is indexed, because QMap's operator[] adds a
    // missing key with the value 0 and the checks below would then quietly read the heading row.
    ASSERT_TRUE(rowOf.contains("Savings Account") && rowOf.contains("INCOME") && rowOf.contains("Groceries"));
    EXPECT_EQ(g->TextMatrix(rowOf["Savings Account"], 1), "1100");
    // Savings Account shows its opening balance of 1000. Groceries shows $0.00 although 12.50 was
    // posted to it in March, so this column does not count that posting.
    EXPECT_EQ(g->TextMatrix(rowOf["Savings Account"], 4), "$1,000.00");
    EXPECT_EQ(g->TextMatrix(rowOf["Groceries"], 4), "$0.00");
    EXPECT_LT(rowOf["INCOME"], rowOf["Groceries"]);
    // This must come before the loop below, which moves the current row itself to read the font of
    // a cell.
    EXPECT_EQ(g->Row(), 0);
    EXPECT_TRUE(test::ClippedTexts(g).filter(QStringLiteral("header:")).isEmpty()) << test::ClippedTexts(g).join(u'|').toStdString();
    for (const auto& [name, bold] : {std::pair{"INCOME", true}, std::pair{"Savings Account", false}}) {
        g->setRow(rowOf[name]);
        g->setCol(2);
        EXPECT_EQ(g->CellFontBold(), bold) << name;
    }
    saveGrab(w, "generalledger-accounting-chart");
}

TEST_F(GeneralLedgerWindowTest, TheReportMenuOfAnIncomeAndExpensesAccountSendsAndGeneratesItsBudget)
{
    // The clock stands on the first day of the year, before the window opens, so that exactly one
    // day of spending lies behind the estimate checked at the end.
    clock.set(QDateTime(QDate(2025, 1, 1), QTime(12, 0)));
    post("Groceries", QDate(2025, 1, 1), -12.50);
    exec("INSERT INTO Budget (BudgetID, Name, Description, PeriodTypeID, Notes, Status) VALUES (1, 'Home', '', 3, '', '')");
    exec("INSERT INTO Budget (BudgetID, Name, Description, PeriodTypeID, Notes, Status) VALUES (2, 'Year', '', 1, '', '')");
    // The yearly budget already holds a Groceries line with an amount of 0, so the estimate found
    // later can only come from generating it.
    exec("INSERT INTO BudgetDetail (BudgetDetailID, BudgetID, Name, GLAccountID, Amount1, LineNumber, Status) VALUES "
         "(1, 2, 'Groceries', 13, 0, 1, 'P')");
    addLedger("Month end", 1);
    G* w = open();
    ASSERT_NE(w, nullptr);
    showTab(w, 4);
    showReport(w, "2025:IEHeaderMonthly:2025");
    ctlEditGrid* g = w->grdItem();
    int groceries = 0;
    for (int r = 1; r < g->Rows(); ++r)
        if (g->TextMatrix(r, 1) == "Groceries")
            groceries = r;
    ASSERT_GT(groceries, 0);
    g->setRow(groceries);
    // The menu is built for the grid's current row, so the row is chosen before the menu is asked
    // for. Its captions name that row's account and the period of the report shown.
    const QStringList menu = captions(w->GridMenu(g->objectName()));
    EXPECT_TRUE(menu.contains("Send to Groceries Account"));
    EXPECT_TRUE(menu.contains("Send to Groceries Budget"));
    EXPECT_TRUE(menu.contains("Generate Monthly Budget"));
    // A total row names no account: neither sends nor a separator after "Goto Bottom".
    g->setRow(groceries + 1);
    EXPECT_EQ(captions(w->GridMenu(g->objectName())), (QStringList{"Print", "Find", "Goto Top", "Goto Middle", "Goto Bottom"}));

    showReport(w, "2025:IEHeader:Year");
    // The yearly report has its own rows, so the Groceries row is looked up again and made
    // current. The menu action further down is passed no row and depends on this choice.
    for (int r = 1; r < g->Rows(); ++r)
        if (g->TextMatrix(r, 1) == "Groceries")
            g->setRow(r);
    EXPECT_TRUE(captions(w->GridMenu(g->objectName())).contains("Generate Yearly Budget"));
    w->PopupSubMenuAction(g->objectName(), 23);
    settle();
    // The cast gives null both when no such window is registered and when the one found is of
    // another type, so the assertion covers both.
    auto* budget = qobject_cast<frmBudget*>(WindowRegistry::instance().findForm("frmBudget"));
    ASSERT_NE(budget, nullptr);
    ctlEditGrid* lines = budget->grdBudget();
    int line = 0;
    for (int r = 1; r < lines->Rows(); ++r)
        if (lines->TextMatrix(r, mduBudgetSheet::ColItem) == "Groceries")
            line = r;
    ASSERT_GT(line, 0);
    EXPECT_EQ(lines->TextMatrix(line, mduBudgetSheet::ColFreq), "Yearly");
    QString estimate = lines->TextMatrix(line, mduBudgetSheet::ColEstimate);
    // The 12.50 spent on the one day so far is scaled to a year of 365 days: 12.50 * 365 =
    // 4562.50. The posting is negative, but the budget shows the estimate as a positive amount.
    EXPECT_EQ(mduLib::MoneyTextToDouble(estimate), 4562.50);
}

TEST_F(GeneralLedgerWindowTest, TheBalanceSheetSummaryAndGraphReadTheYearTheyNameBuiltAfresh)
{
    exec("update GLAccount set OpeningBalance=1000 where Name='Savings Account'");
    post("Savings Account", QDate(2024, 6, 1), 300);
    post("Savings Account", QDate(2025, 2, 1), 400);
    addLedger("Month end", 1);
    G* w = open();
    ASSERT_NE(w, nullptr);
    // Another report leaves last year's months in the period table.
    showTab(w, 4);
    showReport(w, "2024:BalanceHeaderMonthly:2024");
    // The summary grid keeps the name in column 0 and the amount in column 1. A missing account
    // gives -1, which none of the expected balances equals, so it fails the comparison instead of
    // passing for an empty balance.
    const auto savingsIn = [](const ctlFlexGrid* g) -> double {
        for (int r = 1; r < g->Rows(); ++r)
            if (g->TextMatrix(r, 0) == "Savings Account") {
                QString text = g->TextMatrix(r, 1);
                return mduLib::MoneyTextToDouble(text);
            }
        return -1;
    };
    showTab(w, 2);
    ASSERT_EQ(w->cboSummaryName()->currentText(), "Balance Sheet Yearly");
    // The opening 1000, 300 from 2024 and 400 from 2025 make 1700. Had the summary used the 2024
    // months left in the period table, the 400 would be missing and it would read 1300.
    EXPECT_EQ(savingsIn(w->grdSummary()), 1700);

    // A posting made since shows at the next display.
    post("Savings Account", QDate(2025, 3, 1), 50);
    w->RefreshSummary(QString());
    EXPECT_EQ(savingsIn(w->grdSummary()), 1750);
    saveGrab(w, "generalledger-summary-balance-sheet");

    // A movement report of 2024 replaces the contents of the period table once more, so the graph
    // cannot get by with the rows the summary built.
    showReport(w, "2024:MovementHeaderQuarterly:2024");
    showTab(w, 3);
    EXPECT_TRUE(w->chaGraph()->isVisible());
    // The graph's figures are checked in the period table it reads, not in the drawing. The sum
    // must again be 1750, the balance including the 50 posted in between.
    EXPECT_EQ(value(gLedgerDatabase, "select Sum(Balance) as V from GLPeriodSummary where Position=1 and ColumnIndex=1 "
                                     "and GLAccountClassID in (4,5,6,7) and Name='Savings Account'")
                  .toDouble(),
              1750);
}

TEST_F(GeneralLedgerWindowTest, TheIncomeAndExpensesBalloonShowsTheBudgetOfThePeriodHovered)
{
    post("Groceries", QDate(2025, 3, 1), 20);
    // Transport gets a posting so that it has a row in the report, but no budget line. Its balloon
    // must then say $0.00 and not stay empty.
    post("Transport", QDate(2025, 3, 1), 10);
    exec("INSERT INTO Budget (BudgetID, Name, Description, PeriodTypeID, Notes, Status) VALUES (1, 'Home', '', 3, '', '')");
    exec("INSERT INTO Budget (BudgetID, Name, Description, PeriodTypeID, Notes, Status) VALUES (2, 'Year', '', 1, '', '')");
    // Each budget line carries two different amounts so that a wrong pick shows: March must take
    // Amount3 of the monthly budget, 42 and not 11, and the year Amount1 of the yearly budget, 500
    // and not 7.
    exec("INSERT INTO BudgetDetail (BudgetDetailID, BudgetID, Name, GLAccountID, Amount1, Amount3, LineNumber, Status) VALUES "
         "(1, 1, 'Groceries', 13, 11, 42, 1, 'P')");
    exec("INSERT INTO BudgetDetail (BudgetDetailID, BudgetID, Name, GLAccountID, Amount1, Amount3, LineNumber, Status) VALUES "
         "(2, 2, 'Groceries', 13, 500, 7, 1, 'P')");
    addLedger("Month end", 1);
    G* w = open();
    ASSERT_NE(w, nullptr);
    showTab(w, 4);
    ctlEditGrid* g = w->grdItem();
    // Gives 0, the heading row, when the account is not in the report; callers assert a greater
    // row before using it.
    const auto rowOf = [g](const QString& name) {
        for (int r = 1; r < g->Rows(); ++r)
            if (g->TextMatrix(r, 1) == name)
                return r;
        return 0;
    };
    // The column counts from the name in column 1. In the monthly report January is column 2,
    // which makes March column 4; in the yearly report column 2 is the year to date.
    struct Case {
        const char* name;
        const char* key;
        const char* account;
        int col;
        QString tip;
    } const cases[] = {
        {"a month reads its own amount", "2025:IEHeaderMonthly:2025", "Groceries", 4,
         "Budget " + QLocale().monthName(3) + " is $42.00"},
        {"a year reads the yearly budget", "2025:IEHeader:Year", "Groceries", 2, "Budget Year to Date is $500.00"},
        {"no budget line reads nothing", "2025:IEHeaderMonthly:2025", "Transport", 4,
         "Budget " + QLocale().monthName(3) + " is $0.00"},
        {"the name column shows none", "2025:IEHeaderMonthly:2025", "Groceries", 1, ""},
    };
    // Each case shows its report anew, and the row is looked up after that because the layouts
    // differ between reports.
    for (const Case& c : cases) {
        showReport(w, c.key);
        const int row = rowOf(c.account);
        ASSERT_GT(row, 0) << c.name;
        EXPECT_EQ(w->BudgetTipText(row, c.col), c.tip) << c.name;
    }
    // A total row names no account.
    showReport(w, "2025:IEHeaderMonthly:2025");
    int total = 0;
    // The loop stops at the first row whose name starts with "Total"; going on would end at the
    // last one.
    for (int r = 1; r < g->Rows() && total == 0; ++r)
        if (g->TextMatrix(r, 1).startsWith("Total"))
            total = r;
    ASSERT_GT(total, 0);
    EXPECT_TRUE(w->BudgetTipText(total, 4).isEmpty());
}

TEST_F(GeneralLedgerWindowTest, TheJournalColumnsFollowTheLedgerTypeAndAReportsNameColumnItsLayout)
{
    const qint32 id = addLedger("Month end", 1);
    addLine(id, QDate(2025, 3, 3), "Transfer", "Groceries", 5, 0);
    addLedger("Rules", 3);
    G* w = open();
    ASSERT_NE(w, nullptr);
    select(w, "Month end");
    showTab(w, 1);
    // Resizes the frame around the window, given in twips and converted to pixels, and returns the
    // width the tabs then really have. The expected column widths are worked out from that result,
    // as the tabs do not get the whole width of the frame.
    const auto resize = [this, w](int twips) {
        w->parentWidget()->resize(mduFormLib::TwipsToPixels(twips), w->parentWidget()->height());
        settle();
        return frmRecordFrame::TwipsRect(w->sstDetails()).width();
    };
    int sst = resize(14000);
    ctlEditGrid* g = w->grdJournal();
    // The period is as wide as its heading needs, at least the designed 800 twips, and takes what
    // it needs beyond them from the description.
    EXPECT_GE(g->ColWidth(G::ColPeriod), 800);
    EXPECT_EQ(g->ColWidth(G::ColNotes), 1500);
    // The two columns are checked as a sum, since what the period gains the description loses.
    // With tabs 13000 twips wide they share 13000 - 9100 + 800 = 4700, so a period of 900 leaves
    // 3800. Below 11300 the floor of 2200 for the description applies.
    EXPECT_EQ(test::nameColumnFault(g, g->ColWidth(G::ColTransaction) + g->ColWidth(G::ColPeriod), std::max(sst - 9100, 2200) + 800)
                  .toStdString(),
              "");
    EXPECT_TRUE(test::ClippedTexts(g).filter(QStringLiteral("header:")).isEmpty()) << test::ClippedTexts(g).join(u'|').toStdString();

    // A rule ledger has neither period nor notes.
    select(w, "Rules");
    showTab(w, 1);
    sst = resize(15000);
    // Both columns fold to zero width, and the description takes the space: the sum taken off the
    // tab width drops from 9100 to 7050.
    EXPECT_EQ(g->ColWidth(G::ColPeriod), 0);
    EXPECT_EQ(g->ColWidth(G::ColNotes), 0);
    EXPECT_EQ(test::nameColumnFault(g, g->ColWidth(G::ColTransaction), std::max(sst - 7050, 2200)).toStdString(), "");
    saveGrab(w, "generalledger-rules-wide");

    showTab(w, 4);
    showReport(w, "2025:BalanceHeaderMonthly:2025");
    // Twelve months after the three leading columns make 15.
    ASSERT_EQ(w->grdItem()->Cols(), 15);
    // The other columns need far more than the tabs offer here, so the difference is negative and
    // the name column rests on its floor of 2200 twips.
    EXPECT_EQ(test::nameColumnFault(w->grdItem(), w->grdItem()->ColWidth(1), std::max(sst - 22700, 2200)).toStdString(), "");
    EXPECT_GE(w->grdItem()->ColWidth(2), 1400);
    EXPECT_TRUE(test::ClippedTexts(w->grdItem()).filter(QStringLiteral("header:")).isEmpty())
        << test::ClippedTexts(w->grdItem()).join(u'|').toStdString();
    showReport(w, "2025:HeaderMarch:3");
    // In the transaction list the description is column 2, with a floor of 2000 twips. The tabs
    // keep the width measured after the last resize, so that value still holds.
    EXPECT_EQ(test::nameColumnFault(w->grdItem(), w->grdItem()->ColWidth(2), std::max(sst - 8800, 2000)).toStdString(), "");
}

TEST_F(GeneralLedgerWindowTest, TheJournalWritesItsListFileAndTheReportTreeSendsItsNodeToTheEditor)
{
    const qint32 id = addLedger("Month end", 1);
    addLine(id, QDate(2025, 3, 3), "Transfer, monthly", "Savings Account", 20, 0);
    addLine(id, QDate(2025, 3, 3), "Transfer, monthly", "Groceries", 0, 20);
    G* w = open();
    ASSERT_NE(w, nullptr);
    showTab(w, 1);
    QTemporaryDir dir;
    const QString file = dir.filePath("month end.txt");
    // The answer to the file question is laid ready before the export starts, because the export
    // asks for the name while it runs.
    boxes.answerFile(file);
    ASSERT_TRUE(w->ExportGLAccount(w->grdJournal()));
    QStringList lines;
    ASSERT_TRUE(textio::ReadLines(file, lines));
    // A line without a credit reads as a heading, as the list's kinds go by the credit column.
    EXPECT_EQ(lines, (QStringList{"Transfer, monthly,0,", "Transfer, monthly,H"}));

    // A file that cannot be written is named.
    boxes.clear();
    // The folder does not exist in the fresh temporary directory, so the file cannot be created
    // there. The export must return false and tell the user.
    boxes.answerFile(dir.filePath("missing/folder/list.txt"));
    EXPECT_FALSE(w->ExportGLAccount(w->grdJournal()));
    EXPECT_TRUE(boxes.lastText().startsWith("Exporting ")) << boxes.lastText().toStdString();

    showTab(w, 4);
    showReport(w, "2025:HeaderMarch:3");
    w->PopupMenuAction("tvHistory", 2);
    settle();
    // The node's month moves to the tab in position 1, which comes to the front and takes the
    // month's name as its caption, written in the locale's language.
    EXPECT_EQ(w->sstDetails()->currentIndex(), 1);
    EXPECT_EQ(w->sstDetails()->tabText(1), QLocale().monthName(3));
}

// The border between the report tree and the report is the user's to drag; a resize keeps it where it was dropped.
TEST_F(GeneralLedgerWindowTest, TheSplitterOfTab4DividesTreeAndGridWhereItIsDropped)
{
    G* w = open();
    ASSERT_NE(w, nullptr);
    w->parentWidget()->resize(1100, 700);
    showTab(w, 4);
    // The helper returns where the border was dropped, and the resize check needs that position,
    // so the two run in this order.
    const int dropped = expectSplitterDividesTreeAndGrid(w, w->tvHistory(), w->grdItem());
    expectSplitterStaysOnResize(w, dropped, w->grdItem());
    saveGrab(w, "general-ledger-split");
}

// The reports are of the whole ledger file: choosing another ledger with the Report tab in front
// shows that ledger without reading the report again; coming back to the tab reads it.
TEST_F(GeneralLedgerWindowTest, ChoosingALedgerWithTheReportInFrontLeavesTheReportAsItIs)
{
    post("Groceries", QDate(2025, 3, 1), 20);
    addLedger("Month end", 1);
    const qint32 year = addLedger("Year end", 1);
    addLine(year, QDate(2025, 3, 3), "Closing", "Savings Account", 100, 0);
    G* w = open();
    ASSERT_NE(w, nullptr);
    select(w, "Month end");
    showTab(w, 4);
    showReport(w, "2025:IEHeader:Year");
    // The table must hold rows first; otherwise finding it empty later would prove nothing.
    ASSERT_GT(count(gLedgerDatabase, "GLPeriodSummary"), 0);
    const QString shown = w->grdItem()->TextMatrix(1, 1);
    // Emptying the table behind the report turns it into a marker: any new reading of the report
    // fills it again, while the grid keeps the text it already shows.
    exec("delete from GLPeriodSummary");

    select(w, "Year end");
    EXPECT_EQ(w->windowTitle(), "Year end - General Ledger");
    // The journal grid already holds the new ledger's line although its tab is behind, so only the
    // report was left alone.
    EXPECT_EQ(w->grdJournal()->TextMatrix(1, G::ColTransaction), "Closing");
    EXPECT_EQ(count(gLedgerDatabase, "GLPeriodSummary"), 0) << "the period table was built again";
    EXPECT_EQ(w->grdItem()->TextMatrix(1, 1), shown);

    // The tab has to be left first, because choosing the index that is already current does not
    // make a QTabWidget signal a change.
    showTab(w, 1);
    showTab(w, 4);
    EXPECT_GT(count(gLedgerDatabase, "GLPeriodSummary"), 0) << "the tab shown again reads its report";
    // Refresh reads the report in front again.
    exec("delete from GLPeriodSummary");
    QTest::mouseClick(w->cmdRefresh(), Qt::LeftButton);
    settle();
    EXPECT_GT(count(gLedgerDatabase, "GLPeriodSummary"), 0) << "Refresh";
}


// A report's cell balloon shows while the left button is held over it, or with "Auto Show
// Balloon Tips" on at any pointer move; anything else takes it away.
TEST_F(GeneralLedgerWindowTest, TheReportBalloonShowsWithTheLeftButtonHeldOrAutoTips)
{
    post("Groceries", QDate(2025, 3, 1), 20);
    exec("INSERT INTO Budget (BudgetID, Name, Description, PeriodTypeID, Notes, Status) VALUES (1, 'Home', '', 3, '', '')");
    exec("INSERT INTO BudgetDetail (BudgetDetailID, BudgetID, Name, GLAccountID, Amount1, Amount3, LineNumber, Status) VALUES "
         "(1, 1, 'Groceries', 13, 11, 42, 1, 'P')");
    addLedger("Month end", 1);
    TestBalloon tip;
    G* w = open();
    ASSERT_NE(w, nullptr);
    showTab(w, 4);
    showReport(w, "2025:IEHeaderMonthly:2025");
    ctlEditGrid* g = w->grdItem();
    int row = 0;
    for (int r = 1; r < g->Rows() && row == 0; ++r)
        if (g->TextMatrix(r, 1) == "Groceries")
            row = r;
    ASSERT_GT(row, 0);
    // Qt delivers mouse events over cells to the grid's viewport, so the pointer moves are sent
    // there and the positions are in its coordinates.
    QWidget* cells = g->Grid()->viewport();
    const QPoint march = ledger::cellCentre(g, row, 4);
    // Set explicitly, so that the checks without a button do not depend on the setting's default.
    setWindowSetting(w, "Auto Show Balloon Tips", "No");

    movePointer(cells, march);
    EXPECT_FALSE(tip.balloon.Shown()) << "nothing held";
    // The pointer is shifted by two pixels to make this a real move within the same cell; Shift
    // alone must not bring the balloon up.
    movePointer(cells, march + QPoint(2, 0), Qt::ShiftModifier);
    EXPECT_FALSE(tip.balloon.Shown()) << "Shift";
    ledger::dragOverCell(g, row, row, 4);
    EXPECT_TRUE(tip.balloon.Shown()) << "the left button held";
    EXPECT_EQ(tip.balloon.TipText(), "Budget " + QLocale().monthName(3) + " is $42.00");
    saveGrabWithBalloon(w, "generalledger-report-balloon");
    ledger::releaseOverCell(g, row, 4);
    // Letting go is followed by another move, since it is the move without a button that has to
    // take the balloon away.
    movePointer(cells, march + QPoint(4, 0));
    EXPECT_FALSE(tip.balloon.Shown()) << "the button let go";

    setWindowSetting(w, "Auto Show Balloon Tips", "Yes");
    // No button is held here, and the same plain move that showed nothing at the start now
    // suffices.
    movePointer(cells, march);
    EXPECT_TRUE(tip.balloon.Shown()) << "Auto Show Balloon Tips";
}

} // namespace
} // namespace cw::test
