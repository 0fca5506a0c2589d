/*
 * Drives the budget window through its own controls against a seeded household database, then
 * compares grid cells, labels and status text with the rows stored. A test adds further rows
 * first, calls open(), edits through the typing and clicking helpers, queues an answer in boxes
 * ahead of the action that asks, and calls settle() so that deferred work is done before it looks.
 * Reads of the database go through value() and count(), past the window, so an expectation on a
 * cell and one on a row are independent proofs. The global gLedgerDatabase, the scripted boxes and
 * the fixed clock are shared by the fixture and the window. Tests that change the locale do so
 * around the typing and the checks, because amounts are written and read in the current one.
 */
#include "tests/windows/WindowTest.h"
#include "tests/windows/TypedNumberForms.h"
#include "tests/windows/ledgershared/LedgerWindowChecks.h"

#include "controls/TypeCombo.h"
#include "controls/ctlComboBox.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlFlexGrid.h"
#include "data/DatabaseGlobals.h"
#include "data/clsDatabase.h"
#include "shell/WindowRegistry.h"
#include "tables/common/clsqryGeneral.h"
#include "tests/support/LocaleScope.h"
#include "tests/support/ScriptedClock.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/ScriptedPrinting.h"
#include "tests/support/RandomBytes.h"
#include "tests/support/db/HouseholdDump.h"
#include "lib/mduFormSettings.h"
#include "lib/mduLibDates.h"
#include "lib/mduLibNumbers.h"
#include "lib/Globals.h"
#include "lib/TextFileIo.h"
#include "shell/ShellGlobals.h"
#include "windows/budget/frmBudget.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <memory>

namespace cw::test {
namespace {

using namespace mduBudgetSheet;

// The answer that accepts a box. The deletion test queues 2 instead, and the record then stays.
constexpr int kOk = 1;

// The dollar sign and two decimals are fixed here, but the separators and the negative form come
// from the default QLocale. Tests that switch locale therefore compare with FormatCurrencyText or
// with a local money of their own.
QString money(double amount)
{
    return QLocale().toCurrencyString(amount, QStringLiteral("$"), 2);
}

// Holds budget 1, whose detail IDs 1 to 5 equal their line numbers. As grid row 0 is the header,
// row 3 is both the third line and BudgetDetailID 3 ("Power"), and many expectations rely on that
// match. A seeded line put between them would shift the rows but not the IDs.
class BudgetWindowTest : public WindowTest {
protected:
    void beforeMainWindow() override
    {
        // "Home", monthly: income, its total, two costs and the expense total.
        addBudget(1, "Home", 3);
        // 3000 goes into each of the twelve months. Both totals below are stored as 0, so a total
        // of 280 on the sheet can only be the window's own sum of 80 and 200.
        addLine(1, 1, "Salary", 3000, 1);
        addLine(2, 1, "TOTAL INCOME", 0, 2, "T");
        addLine(3, 1, "Power", 80, 3);
        addLine(4, 1, "Rates", 200, 4);
        addLine(5, 1, "TOTAL EXPENSE", 0, 5, "T");
    }

    // Gives false when the statement fails. Setup wraps it in ASSERT_TRUE, so a missing row shows
    // up here and not as a puzzling cell later.
    static bool exec(const QString& sql) { return gLedgerDatabase->Execute(sql); }
    // The period type sets how many periods the sheet has: 3 is monthly with twelve, 2 quarterly
    // with four, 1 yearly with one. The function returns void because ASSERT_TRUE needs that, and
    // a failure leaves only this helper, not the calling test.
    static void addBudget(int id, const QString& name, int periodType)
    {
        // Apostrophes are doubled so that a name such as O'Neill's stays one SQL literal.
        ASSERT_TRUE(exec(QStringLiteral("INSERT INTO Budget (BudgetID, Name, Description, PeriodTypeID, Notes, Status) "
                                        "VALUES (%1, '%2', '', %3, '', '')")
                             .arg(id)
                             .arg(QString(name).replace("'", "''"))
                             .arg(periodType)));
    }
    // Writes the same amount into all twelve columns, even for a budget with fewer periods, and
    // leaves the line without a ledger account. The name goes into the statement as it is, so it
    // must not hold an apostrophe. Status "T" marks a total line, "P" an ordinary one.
    static void addLine(int id, int budget, const QString& name, double amount, int lineNumber,
                        const QString& status = "P")
    {
        // Each amount brings its own leading comma, which is why the statement has "0%4": account
        // 0 followed by ", 80, 80" and so on. A plain %1 formats a double with a decimal point in
        // any locale, as SQL needs.
        QString amounts;
        for (int i = 1; i <= 12; ++i)
            amounts += QStringLiteral(", %1").arg(amount);
        ASSERT_TRUE(exec(QStringLiteral("INSERT INTO BudgetDetail (BudgetDetailID, BudgetID, Name, GLAccountID, Amount1, "
                                        "Amount2, Amount3, Amount4, Amount5, Amount6, Amount7, Amount8, Amount9, "
                                        "Amount10, Amount11, Amount12, LineNumber, Status) VALUES (%1, %2, '%3', 0%4, "
                                        "%5, '%6')")
                             .arg(id)
                             .arg(budget)
                             .arg(name, amounts)
                             .arg(lineNumber)
                             .arg(status)));
    }

    static QVariant value(const QString& sql)
    {
        clsqryGeneral q;
        q.SetDatabase(gLedgerDatabase);
        return q.ExecuteSQL(sql) ? q.GetValue(QStringLiteral("V")) : QVariant();
    }
    // The text is put straight after FROM, so it may carry a WHERE clause behind the table name.
    static int count(const QString& from) { return value(QStringLiteral("SELECT Count(*) AS V FROM ") + from).toInt(); }

    // Open > Budget with every deferred step run now: a later one would clear the changed flag
    // under the test.
    frmBudget* open() { return openByCommand<frmBudget>(1, 10, 3); }

    // The tabs used here are 0 for the details with the three totals, 1 for the sheet, 2 for the
    // summary, 3 for the graph and 4 for the history. Settling afterwards lets work started by the
    // change of tab finish before a cell is clicked.
    static void showTab(frmBudget* w, int tab)
    {
        w->sstDetails()->setCurrentIndex(tab);
        settle();
    }

    // Selects the whole text first, so that the keys replace the name shown instead of adding to
    // it. Real key events are sent so that the combo box sees typing and not a value set by code.
    static void typeName(frmBudget* w, const QString& text)
    {
        w->cboName()->setFocus();
        w->cboName()->lineEdit()->selectAll();
        QTest::keyClicks(w->cboName()->lineEdit(), text);
        settle();
    }

    QString status() { return main().statusMessage(); }

    // Today is 20 May 2025 for the window. The date in the backup's file name and the year whose
    // postings the balloon adds up both depend on it.
    ScriptedClock clock{QDate(2025, 5, 20)};
};

// The seeded lines fill rows 1 to 5 and the window itself adds row 6 for the net. Income of 3000
// less costs of 280 leaves 2720.
TEST_F(BudgetWindowTest, OpenBudgetShowsTheMonthlySheetWithItsTotals)
{
    frmBudget* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Home - Budget");
    EXPECT_EQ(w->cboPeriodType()->currentText(), "Monthly");
    ctlEditGrid* grid = w->grdBudget();
    // Four columns stand in front of the periods, so twelve months make 16 and run from column 4
    // to 15. By the same count a quarterly sheet has 8 columns and a yearly one 5.
    ASSERT_EQ(grid->Cols(), 16);
    EXPECT_EQ(grid->TextMatrix(0, 4), "January");
    EXPECT_EQ(grid->TextMatrix(0, 15), "December");
    EXPECT_EQ(grid->TextMatrix(3, ColItem), "Power");
    EXPECT_EQ(grid->TextMatrix(3, 15), money(80));
    EXPECT_EQ(grid->TextMatrix(5, 4), money(280));
    // The sheet ends with its expense total, which keeps its sum; the net goes to a new line.
    EXPECT_EQ(grid->TextMatrix(6, ColItem), "TOTAL");
    // The net is written without a sign and marked CR for a surplus. A shortfall carries DR, as
    // 160 does in the spending budget further down.
    EXPECT_EQ(grid->TextMatrix(6, 4), money(2720) + " CR");
    EXPECT_EQ(w->lblAmount(0)->text(), money(3000));
    EXPECT_EQ(w->lblAmount(1)->text(), money(280));
    EXPECT_EQ(w->lblAmount(2)->text(), money(2720));
    // The font and colour getters describe the current cell, so row and column have to be set
    // before they are read. The later setRow(6) keeps column 4.
    grid->setRow(5);
    grid->setCol(4);
    EXPECT_TRUE(grid->CellFontBold());
    EXPECT_EQ(grid->CellForeColor(), 0x0000FF);   // the shipped expense colour, red
    grid->setRow(6);
    EXPECT_FALSE(grid->CellFontBold()) << "the net line the sheet gained is not stored yet";
    // The net line added while loading is the window's own work and must not count as an edit, or
    // just opening a budget would ask for a save.
    EXPECT_FALSE(w->RecordChanged());
    EXPECT_EQ(w->cmdSave()->text(), "&Update");
    showTab(w, 0);
    saveGrab(w, "budget-details");
    showTab(w, 1);
    grid->setRow(1);
    saveGrab(w, "budget-monthly");
}

// A fortnightly 260 is 26 payments, or 6760 a year, and a twelfth of that is 563.33. With Rates at
// 200 the expense total becomes 763.33.
TEST_F(BudgetWindowTest, AnEstimateAtItsOwnFrequencyIsSavedAsMonths)
{
    frmBudget* w = open();
    ASSERT_NE(w, nullptr);
    showTab(w, 1);
    ctlEditGrid* grid = w->grdBudget();
    // The frequency is in place before the estimate is typed, so the conversion has both when the
    // entry ends.
    grid->setTextMatrix(3, ColFreq, "Fortnightly");
    typeCell(grid, 3, ColEstimate, "260");
    // Clicking another cell ends the edit, and the months are filled from the estimate by then.
    clickCell(grid, 1, ColItem);
    for (int c = 4; c < 16; ++c)
        EXPECT_EQ(grid->TextMatrix(3, c), money(563.33)) << c;
    EXPECT_EQ(grid->TextMatrix(5, 4), money(763.33));
    EXPECT_TRUE(w->RecordChanged());

    // Queued before the click, so that a box raised while the save runs finds its answer ready.
    boxes.answer(kOk);
    w->cmdSave()->click();
    settle();
    EXPECT_FALSE(w->RecordChanged());
    // The last month is read because it shows that the whole row was stored, not just its first
    // columns. The value is the rounded 563.33, not 563.333.
    EXPECT_EQ(value("SELECT Amount12 AS V FROM BudgetDetail WHERE BudgetDetailID=3").toDouble(), 563.33);
    EXPECT_EQ(count("BudgetDetail WHERE BudgetID=1"), 6);   // the net line is stored too
    EXPECT_EQ(value("SELECT Status AS V FROM BudgetDetail WHERE BudgetID=1 AND Name='TOTAL'").toString(), "T");
    grid->setRow(6);
    grid->setCol(4);
    EXPECT_TRUE(grid->CellFontBold()) << "stored, the net line is bold like the other totals";
    // Every line that is not a total has its ledger account: the shipped ones by name, new ones
    // numbered; a total line only ties to an account of its name the chart already holds.
    EXPECT_EQ(count("BudgetDetail WHERE BudgetID=1 AND GLAccountID<=0 AND Status<>'T'"), 0);
    // There are three total lines, and TOTAL INCOME is the one that found an account of its name,
    // which leaves two without.
    EXPECT_EQ(count("BudgetDetail WHERE BudgetID=1 AND GLAccountID<=0"), 2) << "TOTAL EXPENSE and TOTAL";
    EXPECT_EQ(count("GLAccount WHERE Name IN ('TOTAL', 'TOTAL EXPENSE')"), 0);
    // Salary was seeded with account 0, so the 8 comes from matching its name against the chart
    // during the save.
    EXPECT_EQ(value("SELECT GLAccountID AS V FROM BudgetDetail WHERE Name='Salary'").toInt(), 8);
}

// In English and in German the sheet shows a stored 419.16 as that amount, an Update without an
// edit stores it unchanged, and estimates typed the locale's way ("260,00" a fortnight, "87,65" a
// month) fill and store their months to the cent. German read the sheet's own "419.16" as 41916.
TEST_F(BudgetWindowTest, AmountsShownTypedAndStoredAreTheSameInEveryLocale)
{
    // Holds the same two estimates as a person of each locale types them, one to be entered by the
    // fortnight and one by the month.
    struct Case { const char* locale; QString fortnight; QString month; };
    const Case cases[] = {{"en_US", "260.00", "87.65"}, {"de_DE", "260,00", "87,65"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        // Set before the window opens, so that the sheet is written and read in this locale from
        // the start, and undone at the end of each pass.
        const LocaleScope scope{QLocale(QLatin1String(c.locale))};
        QString amounts;
        for (int i = 1; i <= 12; ++i)
            amounts += QStringLiteral("%1Amount%2=419.16").arg(i > 1 ? ", " : "").arg(i);
        // Puts both lines back to known amounts, as the pass before has saved 563.33 and 87.65
        // into them.
        ASSERT_TRUE(exec(QStringLiteral("UPDATE BudgetDetail SET %1 WHERE BudgetDetailID=3").arg(amounts)));
        // The replace changes the string in place, which is fine because the first statement has
        // already used it. Together 419.16 and 324.9 give the 744.06 expected as expense total.
        ASSERT_TRUE(exec(QStringLiteral("UPDATE BudgetDetail SET %1 WHERE BudgetDetailID=4").arg(amounts.replace("419.16", "324.9"))));
        frmBudget* w = open();
        ASSERT_NE(w, nullptr);
        showTab(w, 1);
        ctlEditGrid* grid = w->grdBudget();
        EXPECT_EQ(grid->TextMatrix(3, 4), mduLib::FormatCurrencyText(419.16));
        EXPECT_EQ(grid->TextMatrix(4, 15), mduLib::FormatCurrencyText(324.9));
        EXPECT_EQ(grid->TextMatrix(5, 4), mduLib::FormatCurrencyText(744.06));
        EXPECT_EQ(w->lblAmount(1)->text(), mduLib::FormatCurrencyText(744.06));

        // This save follows no edit. It still sends what the sheet holds back to the database, so
        // a misread separator would show as changed rows.
        boxes.answer(kOk);
        w->cmdSave()->click();
        settle();
        for (int i = 1; i <= 12; ++i) {
            EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT Amount%1 AS V FROM BudgetDetail WHERE BudgetDetailID=3").arg(i)).toDouble(), 419.16) << i;
            EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT Amount%1 AS V FROM BudgetDetail WHERE BudgetDetailID=4").arg(i)).toDouble(), 324.9) << i;
        }

        grid->setTextMatrix(3, ColFreq, "Fortnightly");
        typeCell(grid, 3, ColEstimate, c.fortnight);
        grid->setTextMatrix(4, ColFreq, "Monthly");
        typeCell(grid, 4, ColEstimate, c.month);
        clickCell(grid, 1, ColItem);
        // Column 9 is June, a month in the middle of the row. The 87.65 a month comes back
        // unchanged, as twelve payments spread over twelve months.
        EXPECT_EQ(grid->TextMatrix(3, 9), mduLib::FormatCurrencyText(563.33));
        EXPECT_EQ(grid->TextMatrix(4, 9), mduLib::FormatCurrencyText(87.65));
        boxes.answer(kOk);
        w->cmdSave()->click();
        settle();
        EXPECT_DOUBLE_EQ(value("SELECT Amount12 AS V FROM BudgetDetail WHERE BudgetDetailID=3").toDouble(), 563.33);
        EXPECT_DOUBLE_EQ(value("SELECT Amount12 AS V FROM BudgetDetail WHERE BudgetDetailID=4").toDouble(), 87.65);
        saveGrab(w->window(), QStringLiteral("budget-figures-") + QLatin1String(c.locale));
        // Closes the widget that holds the window, so the next pass opens a fresh one under its
        // own locale.
        qobject_cast<QWidget*>(w->parent())->close();
        settle();
    }
}

// A monthly line's Estimate typed in every form a person of each locale types a number in (the
// table the number boxes are typed from): its months store it to the cent and show it again as
// the same amount; a text that is no number is refused with a word at the cell and stores nothing.
TEST_F(BudgetWindowTest, AnEstimateTypedInEveryFormOfEachLocaleIsStoredToTheCent)
{
    // Remembers the locale of the window now open. It is opened again only when the table moves to
    // another locale, so forms of one locale that follow each other share a window and its saved
    // rows.
    const char* shownLocale = nullptr;
    frmBudget* w = nullptr;
    std::unique_ptr<LocaleScope> scope;
    // Clears the changed flag before closing, so the close has no unsaved edit to ask about.
    const auto close = [&w] {
        w->setRecordChanged(false);
        qobject_cast<QWidget*>(w->parent())->close();
        settle();
    };
    for (const TypedForm& f : kTypedNumberForms) {
        SCOPED_TRACE(std::string(f.locale) + ", " + f.form + ": " + f.typed.toStdString());
        if (!shownLocale || qstrcmp(shownLocale, f.locale) != 0) {
            if (w)
                close();
            // The old scope has to end before the new one begins. With a plain assignment the new
            // scope would be built first and the old one destroyed after it, putting the earlier
            // locale back over the new.
            scope.reset();
            scope = std::make_unique<LocaleScope>(QLocale(QString::fromLatin1(f.locale)));
            shownLocale = f.locale;
            w = open();
            ASSERT_NE(w, nullptr);
            showTab(w, 1);
        }
        ctlEditGrid* grid = w->grdBudget();
        // Read anew for every form, because the form before may have stored its own amount in this
        // row.
        const double before = value("SELECT Amount1 AS V FROM BudgetDetail WHERE BudgetDetailID=3").toDouble();
        grid->setTextMatrix(3, ColFreq, "Monthly");
        clickCell(grid, 3, ColEstimate);
        // The click has opened the cell's editor, so the keys go to whichever widget has the focus
        // and not to the grid.
        typeKeysToFocus(f.typed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        settle();
        clickCell(grid, 1, ColItem);
        // Taken before the save, so it tells of this entry and not of anything the save does to
        // the grid.
        const QString word = grid->LastEntryReplaced();
        boxes.answer(kOk);
        w->cmdSave()->click();
        settle();
        const double stored = value("SELECT Amount1 AS V FROM BudgetDetail WHERE BudgetDetailID=3").toDouble();
        if (!f.number) {
            EXPECT_TRUE(word.contains(f.typed)) << "the refused text is named: " << word.toStdString();
            EXPECT_EQ(stored, before) << "a refused estimate stores nothing";
            continue;
        }
        // Monthly is the sheet's own period, so the estimate reaches each month unconverted and
        // only rounding to cents can alter it. The comparison is exact on purpose.
        const double cents = mduLib::RoundToCents(f.value);
        EXPECT_EQ(stored, cents);
        EXPECT_EQ(value("SELECT Amount12 AS V FROM BudgetDetail WHERE BudgetDetailID=3").toDouble(), cents);
        // Shown again, the month reads back as the same amount.
        EXPECT_EQ(grid->TextMatrix(3, FirstPeriodCol), mduLib::FormatCurrencyText(cents));
    }
    // With an empty table no window would have been opened.
    if (w) {
        saveGrab(w->window(), QStringLiteral("budget-estimate-forms"));
        close();
    }
}

// A budget line's name typed longer than its field was refused at the save with the engine's
// "field is too small"; now the cell takes no more than the field holds (225 characters), and
// the line is saved with what the cell shows.
TEST_F(BudgetWindowTest, ALineNameTypedLongerThanItsFieldStopsAtTheFieldsSize)
{
    frmBudget* w = open();
    ASSERT_NE(w, nullptr);
    showTab(w, 1);
    ctlEditGrid* grid = w->grdBudget();
    QString typed;
    // Ten pieces of 13 characters and thirteen of 14 make 312, well past the limit of 225.
    for (int i = 0; typed.size() < 300; ++i)
        typed += QStringLiteral("Power bill %1 ").arg(i);
    typeCell(grid, 3, ColItem, typed);
    const QString kept = typed.left(225);
    EXPECT_EQ(grid->TextMatrix(3, ColItem), kept);
    saveGrab(w, QStringLiteral("budget-long-line-name"));

    boxes.answer(kOk);
    w->cmdSave()->click();
    settle();
    EXPECT_FALSE(w->RecordChanged());
    // The cut falls right after "Power bill ", as 130 + 84 + 11 is 225, so the cell's text ends in
    // a space. The stored name is compared without it.
    EXPECT_EQ(value("SELECT Name AS V FROM BudgetDetail WHERE BudgetDetailID=3").toString().toStdString(), kept.trimmed().toStdString());
}

// Lets the first write of the save fail, then the second and so on, until a save gets through.
// After each failure the database, the grid and the name list must be as they were, which shows
// that a save is stored whole or not at all.
TEST_F(BudgetWindowTest, AFailedSaveLeavesTheBudgetTheListAndTheEditsAsTheyWere)
{
    frmBudget* w = open();
    ASSERT_NE(w, nullptr);
    showTab(w, 1);
    ctlEditGrid* grid = w->grdBudget();
    typeCell(grid, 4, 4, "250");
    typeCell(grid, 3, 4, "90");
    // A row's data is its stored detail ID. They are noted because a failed save must not leave a
    // new key on the net line, which would then pass for a stored one.
    QList<qint32> keys;
    for (int r = 1; r <= 6; ++r)
        keys << grid->RowData(r);
    const int accounts = count("GLAccount");

    // The limit of 60 only keeps the loop from running on if no save succeeds; the checks after it
    // would then fail.
    int n = 1;
    for (; n < 60; ++n) {
        // Switched on just for this click and off again with 0 straight after, so the failure hits
        // a write of the save and nothing else.
        gLedgerDatabase->SetFailOnNthWrite(n);
        boxes.answer(kOk);
        w->cmdSave()->click();
        settle();
        gLedgerDatabase->SetFailOnNthWrite(0);
        // Either sign of success ends the loop, and the checks below then decide whether the save
        // was complete.
        if (status() == "Record saved." || !w->RecordChanged())
            break;
        EXPECT_EQ(status(), "Record not saved.") << "write " << n;
        // Five and not six: the net line's new row must have gone with the rest. Likewise Rates
        // keeps 200 in the table while the cell keeps the typed 250.
        EXPECT_EQ(count("BudgetDetail WHERE BudgetID=1"), 5) << "write " << n;
        EXPECT_EQ(value("SELECT Amount1 AS V FROM BudgetDetail WHERE BudgetDetailID=4").toDouble(), 200) << "write " << n;
        EXPECT_EQ(count("GLAccount"), accounts) << "write " << n;
        EXPECT_EQ(grid->TextMatrix(4, 4), money(250)) << "write " << n;
        for (int r = 1; r <= 6; ++r)
            EXPECT_EQ(grid->RowData(r), keys[r - 1]) << "write " << n << " row " << r;
        EXPECT_EQ(w->cboName()->count(), 1) << "write " << n;
    }
    // The loop ends on the first write number that the save no longer reaches, so more than 3
    // means that at least three separate writes were made to fail.
    EXPECT_GT(n, 3);
    EXPECT_FALSE(w->RecordChanged());
    EXPECT_EQ(value("SELECT Amount1 AS V FROM BudgetDetail WHERE BudgetDetailID=4").toDouble(), 250);
    EXPECT_EQ(value("SELECT Amount1 AS V FROM BudgetDetail WHERE BudgetDetailID=3").toDouble(), 90);
    // Only the successful save gives the net line its key.
    EXPECT_GT(grid->RowData(6), 0);
}

TEST_F(BudgetWindowTest, ANewBudgetTakesAFreePeriodTypeAndIsAddedToTheList)
{
    frmBudget* w = open();
    ASSERT_NE(w, nullptr);
    w->cmdNew()->click();
    settle();
    typeName(w, "Car");
    // Monthly is the other budget's: it is not offered.
    QStringList offered;
    for (int i = 0; i < w->cboPeriodType()->count(); ++i)
        offered << w->cboPeriodType()->itemText(i);
    EXPECT_FALSE(offered.contains("Monthly"));
    EXPECT_TRUE(offered.contains("Quarterly"));
    // Qt sends activated() for a user's choice and not for an index set by code, so the test sends
    // it itself to make the window rebuild its columns.
    w->cboPeriodType()->setListIndex(w->cboPeriodType()->findText("Quarterly"));
    emit w->cboPeriodType()->activated(w->cboPeriodType()->ListIndex());
    settle();
    ASSERT_EQ(w->grdBudget()->Cols(), 8);
    EXPECT_EQ(w->grdBudget()->TextMatrix(0, 7), "Quarter 4");
    showTab(w, 1);
    ctlEditGrid* grid = w->grdBudget();
    // The item column stays in view as the grid scrolls, and takes what is typed all the same.
    ASSERT_EQ(grid->FixedCols(), 2);
    typeCell(grid, 1, ColItem, "Insurance");
    EXPECT_EQ(grid->TextMatrix(1, ColItem), "Insurance");
    grid->setTextMatrix(1, ColFreq, "Yearly");
    typeCell(grid, 1, ColEstimate, "1200");
    clickCell(grid, 2, ColItem);
    // A yearly 1200 over four quarters is 300 each, and column 7 is the last of them.
    EXPECT_EQ(grid->TextMatrix(1, 7), money(300));

    boxes.answer(kOk);
    w->cmdSave()->click();
    settle();
    EXPECT_EQ(status(), "Record saved.");
    // The saved name joins the list behind "Home", which stands at index 0.
    EXPECT_EQ(w->cboName()->findText("Car"), 1);
    EXPECT_EQ(value("SELECT PeriodTypeID AS V FROM Budget WHERE Name='Car'").toInt(), 2);
    EXPECT_EQ(value("SELECT Amount4 AS V FROM BudgetDetail WHERE Name='Insurance'").toDouble(), 300);
    // A quarterly budget uses four of the twelve amount columns, so the fifth holds nothing.
    EXPECT_EQ(value("SELECT Amount5 AS V FROM BudgetDetail WHERE Name='Insurance'").toDouble(), 0);
}

// A new user's first budget: two lines of spending typed into the grid and saved. The lines are
// expenses (the budget has no income section), the sheet's own "TOTAL" line is no account, and
// the totals show the lines.
TEST_F(BudgetWindowTest, ANewSpendingBudgetStoresItsLinesAsExpensesAndNoTotalAccount)
{
    frmBudget* w = open();
    ASSERT_NE(w, nullptr);
    // Looked up before anything is saved, so the later check can tell the account that was already
    // there from one created by the save.
    const qint32 groceries = value("SELECT GLAccountID AS V FROM GLAccount WHERE Name='Groceries'").toInt();
    ASSERT_GT(groceries, 0);
    clickAt(w->cmdNew(), w->cmdNew()->rect().center());
    settle();
    typeName(w, "Week");
    w->cboPeriodType()->setListIndex(w->cboPeriodType()->findText("Weekly"));
    emit w->cboPeriodType()->activated(w->cboPeriodType()->ListIndex());
    settle();
    showTab(w, 1);
    ctlEditGrid* grid = w->grdBudget();
    typeCell(grid, 1, ColItem, "Groceries");
    typeCell(grid, 1, FirstPeriodCol, "120");
    typeCell(grid, 2, ColItem, "Eating Out");
    typeCell(grid, 2, FirstPeriodCol, "40");
    clickCell(grid, 3, ColItem);
    // The total moves along with the lines: two typed lines put it on row 3. With no income, 120
    // and 40 make a debit of 160.
    EXPECT_EQ(grid->TextMatrix(3, ColItem), "TOTAL");
    EXPECT_EQ(grid->TextMatrix(3, FirstPeriodCol), money(160) + " DR");
    saveGrab(w, "budget-new-spending");

    boxes.answer(kOk);
    clickAt(w->cmdSave(), w->cmdSave()->rect().center());
    settle();
    EXPECT_EQ(status(), "Record saved.");
    EXPECT_EQ(count("GLAccount WHERE Name='TOTAL'"), 0) << "a total line is no account";
    // Class 2 is the expense class. "Eating Out" gets it although the budget has no section that
    // says so, and "Groceries" keeps it.
    EXPECT_EQ(value("SELECT GLAccountClassID AS V FROM GLAccount WHERE Name='Eating Out'").toInt(), 2);
    EXPECT_EQ(value("SELECT GLAccountClassID AS V FROM GLAccount WHERE GLAccountID=" + QString::number(groceries)).toInt(), 2);
    EXPECT_EQ(value("SELECT GLAccountID AS V FROM BudgetDetail WHERE Name='Groceries'").toInt(), groceries);
    // In this SQL dialect & joins texts, so one value shows both the total's status and that it
    // has no account.
    EXPECT_EQ(value("SELECT Status & '|' & GLAccountID AS V FROM BudgetDetail WHERE Name='TOTAL'").toString(), "T|0");
    // The share of the line in its period's total: 40 of 160 is a quarter.
    EXPECT_FLOAT_EQ(value("SELECT Amount1P AS V FROM BudgetDetail WHERE Name='Eating Out'").toFloat(), 0.25f);

    showTab(w, 0);
    EXPECT_EQ(w->lblAmount(0)->text(), money(0));
    EXPECT_EQ(w->lblAmount(1)->text(), money(160));
    // The label shows income less expense with a minus sign, 0 less 160, where the grid marks the
    // same figure DR.
    EXPECT_EQ(w->lblAmount(2)->text(), money(-160));
    saveGrab(w, "budget-new-spending-details");
}

// Covers the two calls other windows use: ShowBudget picks a budget by its period type and brings
// up the sheet, and SetBudgetLine writes an amount into the line of a given name. Three budgets of
// different period types make the choice visible.
TEST_F(BudgetWindowTest, ShowBudgetAndSetBudgetLineFromOtherWindows)
{
    addBudget(2, "Council", 2);
    addLine(10, 2, "Rates", 0, 1);
    addLine(11, 2, "TOTAL EXPENSE", 0, 2, "T");
    addBudget(3, "Annual", 1);
    addLine(20, 3, "Holiday", 3000, 1);
    frmBudget* w = open();
    ASSERT_NE(w, nullptr);

    // The space after the period's name must not stop the match.
    w->ShowBudget("Yearly ", "Holiday");
    settle();
    EXPECT_EQ(w->cboName()->currentText(), "Annual");
    EXPECT_EQ(w->grdBudget()->Cols(), 5);
    EXPECT_EQ(w->sstDetails()->currentIndex(), 1);

    // "2025" names no period type, so the budget shown stays.
    w->ShowBudget("2025", "Holiday");
    EXPECT_EQ(w->cboName()->currentText(), "Annual");

    w->ShowBudget("Quarterly", "Rates");
    settle();
    ASSERT_EQ(w->cboName()->currentText(), "Council");
    // The amount counts as a yearly one and loses its sign: 2400 over four quarters is 600.
    w->SetBudgetLine("Rates", -2400);
    ctlEditGrid* grid = w->grdBudget();
    EXPECT_EQ(grid->TextMatrix(1, ColEstimate), money(2400));
    EXPECT_EQ(grid->TextMatrix(1, ColFreq), "Yearly");
    for (int c = 4; c < 8; ++c)
        EXPECT_EQ(grid->TextMatrix(1, c), money(600)) << c;
    EXPECT_TRUE(w->cmdSave()->isEnabled());

    // A name that no line has changes nothing, so the first quarter still holds 600.
    w->SetBudgetLine("Nothing like it", 100);
    EXPECT_EQ(grid->TextMatrix(1, 4), money(600));
}

// The first attempt is declined and must leave both budgets; the second is accepted. The ledger
// accounts may have postings of their own, so their number must not change either time.
TEST_F(BudgetWindowTest, DeletingABudgetTakesItsLinesAndLeavesTheAccounts)
{
    addBudget(2, "Yacht", 2);
    addLine(10, 2, "Insurance", 300, 1);
    frmBudget* w = open();
    ASSERT_NE(w, nullptr);
    const int accounts = count("GLAccount");
    boxes.answer(2);
    w->cmdDelete()->click();
    settle();
    EXPECT_EQ(status(), "Record not deleted.");
    EXPECT_EQ(count("Budget"), 2);
    boxes.answer(kOk);
    w->cmdDelete()->click();
    settle();
    EXPECT_EQ(status(), "Record deleted.");
    EXPECT_EQ(count("Budget WHERE BudgetID=1"), 0);
    EXPECT_EQ(count("BudgetDetail WHERE BudgetID=1"), 0);
    EXPECT_EQ(count("GLAccount"), accounts);
    // The budget that now stands in the deleted one's place is shown.
    ASSERT_EQ(w->cboName()->count(), 1);
    EXPECT_EQ(w->cboName()->currentText(), "Yacht");
    EXPECT_EQ(w->grdBudget()->TextMatrix(1, ColItem), "Insurance");
}

// FormPrint is called by name through the meta-object and prints the grid that has the focus. The
// scripted printer writes files into a temporary folder, where they can be counted.
TEST_F(BudgetWindowTest, PrintPrintsTheFocusedGridOrNothing)
{
    QTemporaryDir folder;
    ScriptedPrinting printer(folder.path());
    frmBudget* w = open();
    ASSERT_NE(w, nullptr);
    w->txtDescription()->setFocus();
    QMetaObject::invokeMethod(w, "FormPrint");
    EXPECT_TRUE(printer.files().isEmpty()) << "a focused text box prints nothing";

    for (const auto& [tab, grid] : {std::pair{1, w->grdBudget()}, std::pair{4, w->grdItem()}}) {
        // The tab comes first, since a widget on a hidden page cannot take the focus.
        showTab(w, tab);
        grid->setFocus();
        settle();
        // The files add up over both passes, so each pass checks for exactly one more than before.
        const qsizetype before = printer.files().size();
        QMetaObject::invokeMethod(w, "FormPrint");
        ASSERT_EQ(printer.files().size(), before + 1) << grid->objectName().toStdString();
        EXPECT_EQ(ScriptedPrinting::pageCount(printer.files().back()), 1);
    }
}

// A budget line is typed across its periods: Tab from the last one (December) goes back to the
// same line's Budget Item with the figure typed kept, where the grids' own Tab runs on to the next
// line; Tab before the last period still steps to the next one.
TEST_F(BudgetWindowTest, TabFromTheLastPeriodGoesBackToTheSameLinesBudgetItem)
{
    frmBudget* w = open();
    ASSERT_NE(w, nullptr);
    showTab(w, 1);
    ctlEditGrid* grid = w->grdBudget();
    const int last = grid->Cols() - 1;
    struct Case { const char* name; int col; int nextCol; };
    // On a monthly sheet these are columns 15 and 14. The second case makes sure that only the
    // last period has the special step.
    const Case cases[] = {{"the last period", last, ColItem}, {"the period before it", last - 1, last}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clickCell(grid, 3, c.col);
        ASSERT_TRUE(grid->isEditing());
        // Selects what the editor holds, so that 90 replaces the 80 instead of being added to it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("90"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        settle();
        QWidget* focus = QApplication::focusWidget();
        // The focus may sit on an editor inside the grid, so being anywhere below the grid is
        // enough.
        EXPECT_TRUE(focus && grid->isAncestorOf(focus));
        EXPECT_EQ(grid->Row(), 3);
        EXPECT_EQ(grid->Col(), c.nextCol);
        EXPECT_EQ(grid->TextMatrix(3, c.col), money(90));
    }
    saveGrab(w, "budget-tab-last-period");
}

// Positions are in twips. The handle may not come nearer than 400 to either edge of the tab, so a
// drop at 105 lands on 400 and one past the right edge lands 400 short of it.
TEST_F(BudgetWindowTest, TheHistorySplitterDividesTreeAndGridWhereItIsDropped)
{
    frmBudget* w = open();
    ASSERT_NE(w, nullptr);
    showTab(w, 4);
    QWidget* handle = w->imgSplitter(0);
    ASSERT_TRUE(handle->isVisible());
    ASSERT_EQ(handle->parentWidget(), w->TabPage(4));
    const QRect tab = frmRecordFrame::TwipsRect(w->sstDetails());
    struct Case {
        const char* name;
        int dropAt;   // twips from the tab's left
        int expected;
    };
    for (const Case& c : {Case{"in the middle", 3610, 3610}, Case{"too far left", 105, 400},
                          Case{"past the right edge", tab.left() + tab.width() + 600, tab.left() + tab.width() - 400}}) {
        dragSplitter(handle, c.dropAt);
        const int left = frmRecordFrame::TwipsRect(handle).left();
        EXPECT_EQ(left, c.expected) << c.name;
        EXPECT_TRUE(handle->isVisible()) << c.name;
        EXPECT_FALSE(w->picSplitter(0)->isVisible()) << c.name;
        // The tree ends 130 left of the handle and the grid begins 80 right of it. With the handle
        // at 3610 the tree is 3480 wide and the grid starts at 3690.
        EXPECT_EQ(frmRecordFrame::TwipsRect(w->tvHistory()).width(), qMax(0, left - 130)) << c.name;
        EXPECT_EQ(frmRecordFrame::TwipsRect(w->grdItem()).left(), left + 80) << c.name;
    }

    // The last case has left the handle at its rightmost place, and that is the position expected
    // here.
    expectSplitterStaysOnResize(w, tab.left() + tab.width() - 400, w->grdItem());
    saveGrab(w, "budget-history-split");
}


// Both snapshots carry the same time, so only their keys keep them and their lines apart.
TEST_F(BudgetWindowTest, TwoSnapshotsInOneSecondKeepTheirOwnLines)
{
    frmBudget* w = open();
    ASSERT_NE(w, nullptr);
    const qint32 first = w->SaveBudgetHistory();
    const qint32 second = w->SaveBudgetHistory();
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    EXPECT_NE(first, second);
    // Five is the number of stored lines. The net line on the sheet has not been saved and is not
    // in the snapshot.
    EXPECT_EQ(count(QStringLiteral("BudgetHistoryDetail WHERE BudgetHistoryID=%1").arg(first)), 5);
    EXPECT_EQ(count(QStringLiteral("BudgetHistoryDetail WHERE BudgetHistoryID=%1").arg(second)), 5);

    showTab(w, 4);
    ASSERT_EQ(w->tvHistory()->topLevelItemCount(), 2);
    EXPECT_EQ(w->grdItem()->TextMatrix(3, 1), "Power");
    // The history grid has two columns in front of the months, so December is column 13 here and
    // not 15.
    EXPECT_EQ(w->grdItem()->TextMatrix(0, 13), "December");
    w->DeleteBudgetHistory(second);
    EXPECT_EQ(w->tvHistory()->topLevelItemCount(), 1);
    EXPECT_EQ(count("BudgetHistory"), 1);
    // Deleting one snapshot must take its own five lines and leave the other's.
    EXPECT_EQ(count(QStringLiteral("BudgetHistoryDetail WHERE BudgetHistoryID=%1").arg(first)), 5);
    EXPECT_EQ(count(QStringLiteral("BudgetHistoryDetail WHERE BudgetHistoryID=%1").arg(second)), 0);
    saveGrab(w, "budget-history");
}

// The budget's name holds a path that leads one folder up, which the backup must not follow. The
// second half writes a sheet to a file and reads it back.
TEST_F(BudgetWindowTest, ASavesBackupStaysInItsFolderAndReadsBackToTheSameGrid)
{
    addBudget(2, "../x", 2);
    addLine(10, 2, "Rates", 600, 1);
    frmBudget* w = open();
    ASSERT_NE(w, nullptr);
    w->cboName()->setListIndex(w->cboName()->findText("../x"));
    settle();
    // The description has the focus as the user saves: the backup holds the periods all the same.
    w->txtDescription()->setFocus();
    w->txtDescription()->setPlainText("Council");
    boxes.answer(kOk);
    w->cmdSave()->click();
    settle();
    const QDir backup(gDocFolder + "Tallybook/backup");
    // Hidden files are listed too, because a name that begins with a dot is hidden on Unix and
    // would otherwise be missed.
    const QStringList files = backup.entryList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(files.size(), 1) << files.join(", ").toStdString();
    // The slash has become an underscore, and the day, month, year and time follow the name
    // without a gap.
    EXPECT_EQ(files[0], ".._x20-05-2025120000.txt");
    QStringList lines;
    ASSERT_TRUE(textio::ReadLines(backup.filePath(files[0]), lines));
    // A line is the item, one amount for each period and a closing mark; a quarterly budget
    // therefore has four amounts.
    EXPECT_EQ(lines.value(0), "Rates,600,600,600,600,D");

    // The monthly budget's file reads back to the grid it was written from.
    w->cboName()->setListIndex(w->cboName()->findText("Home"));
    settle();
    ctlEditGrid* grid = w->grdBudget();
    // An item holding a comma, a number after it or a quote is one field of the file.
    grid->setTextMatrix(3, ColItem, QStringLiteral("Holiday, 2026"));
    QStringList before;
    // Item, first month and last month are enough to show a shifted or lost column, also on the
    // total rows.
    for (int r = 1; r <= 6; ++r)
        before << grid->TextMatrix(r, ColItem) + "|" + grid->TextMatrix(r, 4) + "|" + grid->TextMatrix(r, 15);
    QTemporaryDir dir;
    const QString file = dir.filePath("Budget.txt");
    ASSERT_TRUE(w->WriteBudgettoFile(file, grid));
    ASSERT_TRUE(w->ReadBudgetFile(file));
    QStringList after;
    for (int r = 1; r <= 6; ++r)
        after << grid->TextMatrix(r, ColItem) + "|" + grid->TextMatrix(r, 4) + "|" + grid->TextMatrix(r, 15);
    EXPECT_EQ(after, before);
    // Lines read from a file are new to the budget and carry -1, although this row had stored key
    // 3 before.
    EXPECT_EQ(grid->RowData(3), -1);
}

TEST_F(BudgetWindowTest, AFileWhoseColumnsDoNotFitIsRefusedWithTheGridKept)
{
    frmBudget* w = open();
    ASSERT_NE(w, nullptr);
    QTemporaryDir dir;
    struct Case { const char* name; QStringList lines; const char* says; };
    const Case cases[] = {
        {"estimate and frequency in front of twelve months",
         {"Power,80,0,80,80,80,80,80,80,80,80,80,80,80,80,D"}, "14 amounts"},
        {"lines that disagree",
         {"Power,80,80,80,80,80,80,80,80,80,80,80,80,D", "Rates,200,200,200,200,D"}, "line 1 holds 12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath("Budget.txt");
        ASSERT_TRUE(textio::WriteLinesAtomically(file, c.lines));
        // Forgets the boxes of the case before, so that a count of one belongs to this read alone.
        boxes.clear();
        EXPECT_FALSE(w->ReadBudgetFile(file));
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_TRUE(boxes.lastText().contains(c.says)) << boxes.lastText().toStdString();
        EXPECT_EQ(w->grdBudget()->Cols(), 16);
        EXPECT_EQ(w->grdBudget()->TextMatrix(3, 4), money(80));
        // The row still has its stored key 3. A file taken in would have put -1 there.
        EXPECT_EQ(w->grdBudget()->RowData(3), 3);
    }
}

// A file that is no budget file (empty, binary, another tool's columns, one line of megabytes, a
// good file with one bad line) is refused whole through Import > Budget, with one box naming the
// line: the grid keeps its lines, nothing asks to be saved, and the household is as it was.
TEST_F(BudgetWindowTest, AFileThatIsNoBudgetIsRefusedWholeAndChangesNothing)
{
    const QByteArray random = test::RandomBytes(8 * 1024, 71);
    struct Case { const char* name; QByteArray bytes; const char* says; };
    // The huge item is 5 x 1024 x 1024 characters, the 5,242,880 of its message. In the last case
    // two good lines come before the bad one, and they must not reach the grid either.
    const Case cases[] = {
        {"empty file", QByteArray(), "the file holds no budget lines"},
        {"blank lines", "\r\n   \r\n", "the file holds no budget lines"},
        {"random bytes", random, "holds characters that are no text"},
        {"another tool's columns", "Date;Payee;Amount\r\n2026-01-02;Grocer;12.50\r\n", "holds 0 amounts"},
        {"one huge line", QByteArray(5 * 1024 * 1024, 'x') + ",2,D\r\n", "the item of line 1 is 5,242,880 characters long"},
        {"good file with one bad line",
         "Power,80,80,80,80,80,80,80,80,80,80,80,80,D\r\nRates,200,200,200,200,200,200,200,200,200,200,200,200,D\r\n"
         "Water\x01,10,10,10,10,10,10,10,10,10,10,10,10,D\r\n",
         "line 3 holds characters that are no text"},
    };
    frmBudget* w = open();
    ASSERT_NE(w, nullptr);
    // The messages write numbers with the locale's grouping, so the commas in 5,242,880 need a
    // fixed locale.
    const test::LocaleScope scope{QLocale(QLatin1String("en_US"))};
    // Taken after the window is open, so anything that opening stores is not mistaken for a change
    // made by the import.
    const testdb::HouseholdDump before = testdb::HouseholdDump::ofHousehold();
    // Collects every cell with the header row, so a change in the columns or their captions shows
    // as well as one in the lines.
    auto gridText = [w] {
        QStringList cells;
        ctlEditGrid* grid = w->grdBudget();
        for (int r = 0; r < grid->Rows(); ++r)
            for (int c = 0; c < grid->Cols(); ++c)
                cells << grid->TextMatrix(r, c);
        return cells;
    };
    const QStringList shown = gridText();
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath("Budget.txt");
        {
            // The inner block closes the file, and so writes it out, before the import reads it.
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.bytes);
        }
        boxes.clear();
        boxes.answerFile(file);
        EXPECT_TRUE(WindowRegistry::instance().runCommand(5, 3));
        settle();
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_TRUE(boxes.lastText().contains(QLatin1String(c.says))) << boxes.lastText().toStdString();
        // The box must stay short even when the item at fault is megabytes long, so it may not
        // repeat the item.
        EXPECT_LT(boxes.lastText().size(), 400);
        EXPECT_EQ(gridText(), shown);
        EXPECT_FALSE(w->RecordChanged());
        EXPECT_EQ(testdb::describe(testdb::compare(before, testdb::HouseholdDump::ofHousehold())), "");
    }
}

// A mapped file's figures are in the file's own form, a point before the cents, whatever the
// user's locale: in German "1200.40" was read as 120040.
TEST_F(BudgetWindowTest, AMappedImportReadsEachSectionWithItsTotalLine)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("Budget.txt");
    // Items stand in the second column and amounts in the third. The amounts come plain, quoted
    // with a thousands comma and with a dollar sign; 3000 and 1234.50 make the file's 4234.50, and
    // 1200.40 and 150.25 its 1350.65.
    ASSERT_TRUE(textio::WriteLinesAtomically(source, {"Household budget,,", ",Income,", ",Salary,3000", ",Interest,\"1,234.50\"",
                                              ",Total Income,4234.50", ",Outgoings,", ",Rent,1200.40", ",Power,$150.25",
                                              ",Totals,1350.65"}));
    ASSERT_TRUE(QDir().mkpath(gIniFolder + "TallybookMapping"));
    // Each mapping line names a section and a column, and the last names the text that closes the
    // import's final section.
    ASSERT_TRUE(textio::WriteLinesAtomically(gIniFolder + "TallybookMapping/Budget.ini", {"Income=1", "Outgoings=1", "Totals"}));
    for (const char* locale : {"en_US", "en_GB", "de_DE", "de_CH", "fr_FR"}) {
        SCOPED_TRACE(locale);
        const test::LocaleScope scope{QLocale(QLatin1String(locale))};
        frmBudget* w = open();
        ASSERT_NE(w, nullptr);
        boxes.answerFile(source);
        EXPECT_TRUE(WindowRegistry::instance().runCommand(5, 3));
        settle();
        ctlEditGrid* grid = w->grdBudget();
        // The grid writes amounts with the locale's own currency.
        auto money = [](double amount) { return QLocale().toCurrencyString(amount, QLocale().currencySymbol(), 2); };
        QStringList items;
        for (int r = 1; r < grid->Rows() && !grid->TextMatrix(r, ColItem).isEmpty(); ++r)
            items << grid->TextMatrix(r, ColItem);
        // The title line brings no row. Each section gives its heading, its lines and a total
        // named after it, whatever the file calls that total, and the net follows at the end.
        EXPECT_EQ(items, (QStringList{"Income", "Salary", "Interest", "Income Totals", "Outgoings", "Rent", "Power",
                                      "Outgoings Totals", "TOTAL"}));
        EXPECT_EQ(grid->TextMatrix(2, 4), money(3000));
        EXPECT_EQ(grid->TextMatrix(3, 4), money(1234.5));
        // The file has one amount for a line, and it is repeated in every month up to December.
        EXPECT_EQ(grid->TextMatrix(3, 15), money(1234.5));
        EXPECT_EQ(grid->TextMatrix(6, 4), money(1200.4));
        EXPECT_EQ(grid->TextMatrix(7, 10), money(150.25));
        // What the cells show reads back as the file's figures.
        EXPECT_EQ(mduLib::NumberOf(grid->TextMatrix(3, 15), -1), 1234.5);
        EXPECT_EQ(mduLib::NumberOf(grid->TextMatrix(6, 4), -1), 1200.4);
        EXPECT_EQ(grid->RowData(2), -1);
        EXPECT_TRUE(w->RecordChanged());
        // The import is not saved, so the flag is cleared to let the window close without a
        // question before the next locale.
        w->setRecordChanged(false);
        w->parentWidget()->close();
        settle();
    }
}

// A column out of range in the mapping file was converted to int (undefined, an abort under the
// sanitizers); it is refused with its line named and the budget as it was.
TEST_F(BudgetWindowTest, AMappingColumnOutOfRangeIsRefusedWithItsLine)
{
    frmBudget* w = open();
    ASSERT_NE(w, nullptr);
    QTemporaryDir dir;
    const QString source = dir.filePath("Budget.txt");
    ASSERT_TRUE(textio::WriteLinesAtomically(source, {",Income,", ",Salary,3000", ",Total Income,3000"}));
    ASSERT_TRUE(QDir().mkpath(gIniFolder + "TallybookMapping"));
    struct Case { const char* name; const char* line; };
    // Besides a value too large for an int, a negative and a fraction, 10000 tries the upper limit
    // from just above, so 9999 is the last column accepted.
    const Case cases[] = {{"beyond an int", "Income=1e40"}, {"negative", "Income=-3"}, {"not whole", "Income=1.5"},
                          {"just past the last column", "Income=10000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(textio::WriteLinesAtomically(gIniFolder + "TallybookMapping/Budget.ini", {"", c.line, "Totals"}));
        boxes.clear();
        EXPECT_FALSE(w->ReadMappedBudgetFile(source));
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_TRUE(boxes.lastText().contains(QStringLiteral("line 2 of the mapping file (\"%1\")").arg(c.line)))
            << boxes.lastText().toStdString();
        EXPECT_EQ(w->grdBudget()->TextMatrix(3, 4), money(80));
        EXPECT_FALSE(w->RecordChanged());
    }
}

// Copying goes through the grid's popup menu, where every budget is a target and the one shown is
// grayed. Weekly amounts of 25 become 1300 a year, which the monthly target spreads as 108.33.
TEST_F(BudgetWindowTest, CopyBudgetToConvertsYearlyAmountsIntoTheTarget)
{
    addBudget(2, "Car", 5);
    addLine(10, 2, "Fuel", 25, 1);
    frmBudget* w = open();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->cboName()->currentText(), "Car");
    w->cboName()->setListIndex(w->cboName()->findText("Home"));
    settle();
    const QList<mduFormLib::PopupGroup> menu = w->BudgetGridMenu();
    ASSERT_EQ(menu.size(), 21);
    // The copy menu is the last of the 21 groups.
    const QList<mduFormLib::PopupSubItem>& copy = menu[20].items;
    struct Item { const char* caption; qint32 id; bool grayed; };
    const Item expected[] = {{"Car", 100, false}, {"Home", 101, true}, {"History", 103, false},
                             {"Text File", 104, false}, {"MS Word", 105, false}, {"MS Excel", 106, false}};
    ASSERT_EQ(copy.size(), 7);
    // The menu's first entry is not compared, so entry i of the table is matched with entry i + 1
    // of the menu.
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(expected[i].caption);
        EXPECT_EQ(copy[i + 1].caption, expected[i].caption);
        EXPECT_EQ(copy[i + 1].id, expected[i].id);
        EXPECT_EQ(copy[i + 1].grayed, expected[i].grayed);
    }

    // Goes back to the source, since the copy takes the lines of the budget on show. The id 101 is
    // the one the menu gave "Home".
    w->cboName()->setListIndex(w->cboName()->findText("Car"));
    settle();
    w->PopupSubMenuAction("grdBudget", 101);
    settle();
    EXPECT_EQ(w->cboName()->currentText(), "Home");
    ctlEditGrid* grid = w->grdBudget();
    EXPECT_EQ(grid->TextMatrix(1, ColItem), "Fuel");
    EXPECT_EQ(grid->TextMatrix(1, ColEstimate), money(1300));
    EXPECT_EQ(grid->TextMatrix(1, ColFreq), "Yearly");
    EXPECT_EQ(grid->TextMatrix(1, 4), money(108.33));
    EXPECT_EQ(grid->TextMatrix(1, 15), money(108.33));
    EXPECT_TRUE(w->RecordChanged());
    EXPECT_EQ(count("BudgetDetail WHERE BudgetID=1 AND Name='Fuel'"), 0);   // stored only when saved
}

// Copy Budget To > MS Excel: the TOTAL row's balances, shown with their credit or debit mark, go
// into the sheet as numbers, as the lines above them do, a debit below zero.
TEST_F(BudgetWindowTest, CopyBudgetToMsExcelWritesTheTotalRowAsNumbers)
{
    // Income of 215 a month against costs of 280: the budget runs 65 short.
    ASSERT_TRUE(exec("UPDATE BudgetDetail SET Amount1=215, Amount2=215, Amount3=215, Amount4=215, Amount5=215, Amount6=215, "
                     "Amount7=215, Amount8=215, Amount9=215, Amount10=215, Amount11=215, Amount12=215 WHERE BudgetDetailID=1"));
    QTemporaryDir user;
    const QString keptUserFolder = gUserFolder;
    // The window writes its sheet below this global folder. The closing slash is part of the
    // value, and the old folder is put back at the end.
    gUserFolder = user.path() + "/";
    test::ScriptedDesktop desktop;
    frmBudget* w = open();
    ASSERT_NE(w, nullptr);
    ctlEditGrid* grid = w->grdBudget();
    // Looks for the net row by its item, so the later cell reference follows the row wherever the
    // sheet puts it.
    int total = -1;
    for (int r = 1; r < grid->Rows() && total < 0; ++r)
        if (grid->TextMatrix(r, ColItem) == "TOTAL")
            total = r;
    ASSERT_GT(total, 0);
    ASSERT_EQ(grid->TextMatrix(total, 4), money(65) + " DR");
    qint32 excel = 0;
    // The entry's id is taken from the menu by its caption, so the test does not depend on the
    // entry's number.
    const QList<mduFormLib::PopupGroup> menu = w->BudgetGridMenu();
    for (const mduFormLib::PopupSubItem& item : menu[20].items)
        if (item.caption == "MS Excel")
            excel = item.id;
    ASSERT_GT(excel, 0);
    w->PopupSubMenuAction("grdBudget", excel);
    settle();
    ASSERT_EQ(desktop.opened().size(), 1);
    // The workbook is a zip package, and unzip -p writes one part of it to standard output.
    auto part = [&](const char* name) {
        QProcess unzip;
        unzip.start("unzip", {"-p", desktop.opened()[0].toLocalFile(), QString::fromLatin1(name)});
        unzip.waitForFinished();
        return QString::fromUtf8(unzip.readAllStandardOutput());
    };
    const QString sheet = part("xl/worksheets/sheet1.xml");
    // The header is row 1, the budget's row r the sheet's row r + 1; its first month in column B.
    EXPECT_TRUE(sheet.contains(QStringLiteral("<c r=\"B%1\"><v>-65</v></c>").arg(total + 1))) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains(QStringLiteral("<c r=\"B2\"><v>215</v></c>"))) << sheet.toStdString();
    // Text cells keep their words in this part, so a balance written as text would leave its DR
    // here.
    EXPECT_FALSE(part("xl/sharedStrings.xml").contains("DR"));
    gUserFolder = keptUserFolder;
}

TEST_F(BudgetWindowTest, TheBalloonShowsThisYearsPostingsOfTheLinesAccount)
{
    exec("INSERT INTO GLAccount (GLAccountID, Name, Description, GLAccountNumber, GLAccountTypeID, GLAccountClassID) "
         "VALUES (50, 'Power', 'Power', '5900', 0, 2)");
    exec("UPDATE BudgetDetail SET GLAccountID=50 WHERE BudgetDetailID=3");
    // The first two postings fall in May 2025 and make 95. The 40 belongs to 2024 and must stay
    // out.
    const struct { int id; double amount; int year; } postings[] = {{900, 80, 2025}, {901, 15, 2025}, {902, 40, 2024}};
    for (const auto& p : postings)
        ASSERT_TRUE(exec(QStringLiteral("INSERT INTO GLAccountTransaction (GLAccountTransactionID, GLAccountID, Amount, "
                                        "[Month], [Year], Quarter) VALUES (%1, 50, %2, 5, %3, 2)")
                             .arg(p.id)
                             .arg(p.amount)
                             .arg(p.year)));
    frmBudget* w = open();
    ASSERT_NE(w, nullptr);
    // With January in column 4, column 8 is May, the month of the postings.
    const auto tip = w->ActualsAt(3, 8);
    ASSERT_TRUE(tip.has_value());
    EXPECT_EQ(tip->title, "Power");
    EXPECT_EQ(tip->message, "GL Account: Power\r\nThe Total of May: $95.00");
    EXPECT_FALSE(w->ActualsAt(3, ColEstimate).has_value());
    EXPECT_FALSE(w->ActualsAt(2, 8).has_value());   // a total line's account is no posting account
}

TEST_F(BudgetWindowTest, TheBudgetLinesSummaryFindsABudgetByANameWithApostrophes)
{
    addBudget(2, "O'Neill's", 1);
    addLine(10, 2, "Gift", 50, 1);
    addLine(11, 2, "Flowers", 20, 2);
    frmBudget* w = open();
    ASSERT_NE(w, nullptr);
    w->cboName()->setListIndex(w->cboName()->findText("O'Neill's"));
    settle();
    showTab(w, 2);
    ASSERT_EQ(w->cboSummaryName()->currentText(), "Budget Lines");
    // The lines lie side by side in this view: "Gift" starts in column 0 and "Flowers" in column 2
    // of the same row.
    w->RefreshSummary("H");
    settle();
    EXPECT_EQ(w->lblSummaryDesc()->text(), "Lines of O'Neill's");
    EXPECT_EQ(w->grdSummary()->TextMatrix(1, 0), "Gift");
    EXPECT_EQ(w->grdSummary()->TextMatrix(1, 2), "Flowers");
}

// The statement's placeholder is "??": the question mark that ends the description is text, on the
// Summary tab and over the graph alike.
TEST_F(BudgetWindowTest, TheSummaryCaptionFillsThePlaceholderTheStatementUses)
{
    // The description ends in a single question mark, which must come through unfilled, while the
    // statement still gets the budget's name.
    ASSERT_TRUE(exec("UPDATE Summary SET Description='Which lines are over plan?' WHERE Name='Budget Lines'"));
    addLine(10, 1, "Gift", 50, 6);
    frmBudget* w = open();
    ASSERT_NE(w, nullptr);
    w->cboName()->setListIndex(w->cboName()->findText("Home"));
    settle();
    showTab(w, 2);
    ASSERT_EQ(w->cboSummaryName()->currentText(), "Budget Lines");
    w->RefreshSummary("H");
    settle();
    EXPECT_EQ(w->lblSummaryDesc()->text(), "Which lines are over plan?");
    EXPECT_EQ(w->grdSummary()->TextMatrix(1, 0), "Salary") << "the statement still takes the budget's name";

    // Without the recursive flag findItems looks at top-level nodes only, so the summary has to
    // stand directly in the tree.
    const QList<QTreeWidgetItem*> node = w->tvGraphName()->findItems("Budget Lines", Qt::MatchExactly);
    ASSERT_EQ(node.size(), 1);
    w->tvGraphName()->setCurrentItem(node[0]);
    showTab(w, 3);
    ASSERT_TRUE(w->chaGraph()->isVisible());
    EXPECT_EQ(w->chaGraph()->chart()->title(), "Which lines are over plan?");
}

// A double click on a line's number puts 0 into its empty periods; on its Estimate or first
// period it opens the calculator for bulk entry into that column, except on a total line.
TEST_F(BudgetWindowTest, ADoubleClickNormalisesALineOrOpensTheCalculatorOnItsColumn)
{
    // The factory hands out this one object, so the test can see what the window passes to the
    // calculator.
    auto* calculator = new ledger::CalculatorDouble;
    WindowRegistry::instance().registerForm("frmCalculator", [calculator] { return calculator; });
    frmBudget* w = open();
    ASSERT_NE(w, nullptr);
    showTab(w, 1);
    ctlEditGrid* g = w->grdBudget();
    ASSERT_EQ(g->TextMatrix(3, ColItem), "Power");
    // Empties February, so the double click has a period to fill.
    g->setTextMatrix(3, 5, QString());
    ledger::doubleClickCell(g, 3, ColNo);
    EXPECT_EQ(g->TextMatrix(3, 5), money(0));
    // Each expected text is the grid's name and the column to fill, 2 for the estimate and 4 for
    // the first period. An empty list means that the calculator stays closed.
    ledger::expectDoubleClicksOpen(g, calculator, {
        {"the estimate", 3, ColEstimate, {"grdBudget:2"}},
        {"the first period", 3, FirstPeriodCol, {"grdBudget:4"}},
        {"a total line's first period", 5, FirstPeriodCol, {}},
        {"the frequency", 3, ColFreq, {}},
    });
}

} // namespace
} // namespace cw::test
