// A cell still being typed in when the window is closed is a change like any other: closing asks
// about it, and Yes stores it. A click that changes nothing marks nothing.

#include "controls/ctlEditGrid.h"
#include "data/DatabaseGlobals.h"
#include "controls/TypeCombo.h"
#include "platform/Clock.h"
#include "platform/VbValue.h"
#include "tables/common/clsqryGeneral.h"
#include "tests/support/ScriptedClock.h"
#include "tests/windows/WindowTest.h"
#include "windows/bank/frmBankAccount.h"
#include "windows/budget/frmBudget.h"
#include "windows/budget/mduBudgetSheet.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace cw::test {
namespace {

constexpr int kYes = 6;
constexpr int kCancel = 2;
constexpr int kBankDebit = 4;

QVariant valueOf(clsDatabase* db, const QString& sql)
{
    clsqryGeneral q;
    q.SetDatabase(db);
    return q.ExecuteSQL(sql) ? q.GetValue(QStringLiteral("V")) : QVariant();
}

class CellBeingTyped : public WindowTest {
protected:
    void beforeMainWindow() override
    {
        ASSERT_TRUE(gBankDatabase->Execute(
            "UPDATE BankAccount SET OpeningDate=#2025-01-01#, OpeningBalance=0 WHERE BankAccountID=1"));
        ASSERT_TRUE(gBankDatabase->Execute(
            "INSERT INTO BankAccountTransaction (BankAccountTransactionID, BankAccountID, Description, PayByID, "
            "Amount, TransactionDate, PeriodTypeID, Source) VALUES (1, 1, 'Internet', 2, -86.37, #2025-01-03#, 6, "
            "'frmBankAccount')"));
        ASSERT_TRUE(gLedgerDatabase->Execute("INSERT INTO Budget (BudgetID, Name, Description, PeriodTypeID, Notes, "
                                             "Status) VALUES (1, 'Home', '', 3, '', '')"));
        QString amounts;
        for (int i = 1; i <= 12; ++i)
            amounts += QStringLiteral(", 80");
        ASSERT_TRUE(gLedgerDatabase->Execute(
            QStringLiteral("INSERT INTO BudgetDetail (BudgetDetailID, BudgetID, Name, GLAccountID, Amount1, Amount2, "
                           "Amount3, Amount4, Amount5, Amount6, Amount7, Amount8, Amount9, Amount10, Amount11, "
                           "Amount12, LineNumber, Status) VALUES (1, 1, 'Power', 0%1, 1, 'P')")
                .arg(amounts)));
        ASSERT_TRUE(gLedgerDatabase->Execute("INSERT INTO Budget (BudgetID, Name, Description, PeriodTypeID, Notes, "
                                             "Status) VALUES (2, 'Zed', '', 1, '', '')"));
        // Zed's lines close with their totals, as a budget made in the window does.
        int line = 0;
        for (const char* name : {"Rent", "TOTAL EXPENSE", "TOTAL"}) {
            ++line;
            ASSERT_TRUE(gLedgerDatabase->Execute(
                QStringLiteral("INSERT INTO BudgetDetail (BudgetDetailID, BudgetID, Name, GLAccountID, Amount1, "
                               "LineNumber, Status) VALUES (%1, 2, '%2', 0, 500, %3, '')")
                    .arg(10 + line)
                    .arg(QLatin1String(name))
                    .arg(line)));
        }
    }

    static void showTab(frmRecordFrame* w, int tab)
    {
        QTabBar* tabs = w->sstDetails()->tabBar();
        clickAt(tabs, tabs->tabRect(tab).center());
        settle();
    }
    // The cell clicked and typed into, its editor left open, or Enter pressed after the keys.
    static void typeKeys(ctlEditGrid* grid, int row, int col, const QString& text, bool enter)
    {
        activate(grid);
        clickCell(grid, row, col);
        QTest::keyClicks(QApplication::focusWidget(), text);
        if (enter)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        settle();
    }
    static void pressClose(frmRecordFrame* w)
    {
        activate(w);
        clickAt(w->cmdClose(), w->cmdClose()->rect().center());
        settle();
    }
    ScriptedClock clock{QDate(2025, 1, 15)};
};

// The register: a debit typed over a stored line, then Close, with the editor still open or after
// Enter kept the row. Cancel keeps the window and the typed value; Yes stores it.
TEST_F(CellBeingTyped, ClosingTheRegisterAsksAboutTheCellBeingTyped)
{
    struct Case {
        const char* name;
        bool enter;
        int answer;
        double stored;
    };
    const Case cases[] = {
        {"editor open, Cancel", false, kCancel, -86.37},
        {"after Enter, Cancel", true, kCancel, -86.37},
        {"editor open, Yes", false, kYes, -90},
        {"after Enter, Yes", true, kYes, -90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        auto* w = openByCommand<frmBankAccount>(1, 16);
        ASSERT_NE(w, nullptr);
        showTab(w, 1);
        ctlEditGrid* grid = w->grdBATrans();
        ASSERT_EQ(grid->TextMatrix(2, 2), QStringLiteral("Internet"));
        ASSERT_FALSE(w->RecordChanged());
        typeKeys(grid, 2, kBankDebit, QStringLiteral("90"), c.enter);
        boxes.answer(c.answer);
        QPointer<frmBankAccount> alive(w);
        pressClose(w);
        ASSERT_EQ(questions().size(), 1) << questions().join(" / ").toStdString();
        EXPECT_TRUE(questions()[0].startsWith(QStringLiteral("Will you save"))) << questions()[0].toStdString();
        EXPECT_EQ(valueOf(gBankDatabase, "SELECT Amount AS V FROM BankAccountTransaction WHERE BankAccountTransactionID=1")
                      .toDouble(),
                  c.stored);
        EXPECT_EQ(valueOf(gBankDatabase, "SELECT Count(*) AS V FROM BankAccountTransaction").toInt(), 1);
        if (c.answer == kCancel) {
            ASSERT_TRUE(alive);
            EXPECT_EQ(vb::CDbl(grid->TextMatrix(2, kBankDebit)), 90.0);
            w->setRecordChanged(false);
            w->parentWidget()->close();
            settle();
        } else {
            EXPECT_FALSE(alive);
            ASSERT_TRUE(gBankDatabase->Execute(
                "UPDATE BankAccountTransaction SET Amount=-86.37 WHERE BankAccountTransactionID=1"));
        }
    }
}

// The budget: a month's amount typed and Close with its editor open asks, and Yes stores it; the
// first click into the grid after opening, and leaving that cell, changes nothing and asks nothing.
TEST_F(CellBeingTyped, TheBudgetAsksAboutATypedCellAndNotAboutAClick)
{
    {
        auto* w = openByCommand<frmBudget>(1, 10, 3);
        ASSERT_NE(w, nullptr);
        showTab(w, 1);
        ctlEditGrid* grid = w->grdBudget();
        ASSERT_EQ(grid->TextMatrix(1, 1), QStringLiteral("Power"));
        clickCell(grid, 1, 4);
        clickCell(grid, 1, 5);
        clickCell(grid, 1, 1);
        EXPECT_FALSE(w->RecordChanged());
        QPointer<frmBudget> alive(w);
        pressClose(w);
        EXPECT_TRUE(boxes.shown().isEmpty()) << questions().join(" / ").toStdString();
        EXPECT_FALSE(alive);
    }
    {
        auto* w = openByCommand<frmBudget>(1, 10, 3);
        ASSERT_NE(w, nullptr);
        showTab(w, 1);
        ctlEditGrid* grid = w->grdBudget();
        typeKeys(grid, 1, 4, QStringLiteral("95"), false);
        boxes.answer(kYes);
        pressClose(w);
        ASSERT_EQ(questions().size(), 1) << questions().join(" / ").toStdString();
        EXPECT_TRUE(questions()[0].startsWith(QStringLiteral("Will you save"))) << questions()[0].toStdString();
        EXPECT_EQ(valueOf(gLedgerDatabase, "SELECT Amount1 AS V FROM BudgetDetail WHERE BudgetID=1 AND Name='Power'")
                      .toDouble(),
                  95.0);
        EXPECT_EQ(valueOf(gLedgerDatabase, "SELECT Amount2 AS V FROM BudgetDetail WHERE BudgetID=1 AND Name='Power'")
                      .toDouble(),
                  80.0);
    }
}

// A month typed and taken with Enter, then another budget chosen in the name box: the one question
// of every way of leaving, on the real box answered by a key. Escape keeps the budget and the typed
// month on screen with the name list on it; Yes stores the month and shows the budget chosen.
TEST_F(CellBeingTyped, ChoosingAnotherBudgetFromTheNameListAsksAboutTheTypedMonth)
{
    struct Case {
        const char* name;
        int key;
        QString shown;
        double stored;
    };
    const Case cases[] = {
        {"Escape", Qt::Key_Escape, "Home", 80},
        {"Y", Qt::Key_Y, "Zed", 95},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* w = openByCommand<frmBudget>(1, 10, 3);
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w->cboName()->currentText(), QStringLiteral("Home"));
        showTab(w, 1);
        ctlEditGrid* grid = w->grdBudget();
        typeKeys(grid, 1, mduBudgetSheet::FirstPeriodCol, QStringLiteral("95"), true);
        RealMessageBoxes real;
        real.press(c.key);
        // The name box stands on the Details tab.
        showTab(w, 0);
        chooseFromNameList(w, 1);
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
        ASSERT_EQ(real.shown().size(), 1);
        EXPECT_TRUE(real.shown()[0].text.startsWith(QStringLiteral("Will you save Home")));
        EXPECT_TRUE(real.shown()[0].text.endsWith(QStringLiteral(" before opening another record?")));
        EXPECT_EQ(w->cboName()->currentText(), c.shown);
        EXPECT_EQ(w->lblPercent()->text(), c.shown == QStringLiteral("Home") ? QStringLiteral("1/2") : QStringLiteral("2/2"));
        EXPECT_EQ(valueOf(gLedgerDatabase, "SELECT Amount1 AS V FROM BudgetDetail WHERE BudgetID=1 AND Name='Power'")
                      .toDouble(),
                  c.stored);
        if (c.shown == QStringLiteral("Home")) {
            EXPECT_TRUE(w->RecordChanged());
            EXPECT_EQ(vb::CDbl(grid->TextMatrix(1, mduBudgetSheet::FirstPeriodCol)), 95.0);
            w->setRecordChanged(false);
        }
        w->parentWidget()->close();
        settle();
    }
}

// A new line's estimate typed and Close with its editor open, Yes: the line is recalculated as
// leaving the cell recalculates it before the question, so the months shown are the months stored.
TEST_F(CellBeingTyped, ClosingTheBudgetOnANewLinesEstimateStoresTheLineAsShown)
{
    auto* w = openByCommand<frmBudget>(1, 10, 3);
    ASSERT_NE(w, nullptr);
    showTab(w, 1);
    ctlEditGrid* grid = w->grdBudget();
    ASSERT_EQ(grid->TextMatrix(2, mduBudgetSheet::ColItem), QString());
    clickCell(grid, 2, mduBudgetSheet::ColItem);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Entertainment"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("80"));
    settle();
    ASSERT_TRUE(grid->isEditing());
    boxes.answer(kYes);
    QPointer<frmBudget> alive(w);
    pressClose(w);
    ASSERT_EQ(questions().size(), 1) << questions().join(" / ").toStdString();
    EXPECT_FALSE(alive);
    for (const char* month : {"Amount1", "Amount6", "Amount12"})
        EXPECT_EQ(valueOf(gLedgerDatabase, QStringLiteral("SELECT %1 AS V FROM BudgetDetail WHERE BudgetID=1 AND "
                                                          "Name='Entertainment'")
                                               .arg(QLatin1String(month)))
                      .toDouble(),
                  80.0)
            << month;
}

// The rows below TOTAL are read-only: a click there opens no editor, and keys change nothing.
TEST_F(CellBeingTyped, TheBudgetRowsBelowTotalOpenNoEditor)
{
    auto* w = openByCommand<frmBudget>(1, 10, 3);
    ASSERT_NE(w, nullptr);
    chooseFromNameList(w, 1);
    ASSERT_EQ(w->cboName()->currentText(), QStringLiteral("Zed"));
    showTab(w, 1);
    ctlEditGrid* grid = w->grdBudget();
    int total = -1;
    for (int r = 1; r < grid->Rows() && total < 0; ++r)
        if (grid->TextMatrix(r, mduBudgetSheet::ColItem) == QStringLiteral("TOTAL"))
            total = r;
    ASSERT_GT(total, 0);
    ASSERT_LT(total + 2, grid->Rows());
    for (int row : {total + 1, total + 2}) {
        for (int col : {mduBudgetSheet::ColItem, mduBudgetSheet::ColEstimate, mduBudgetSheet::FirstPeriodCol}) {
            SCOPED_TRACE(QStringLiteral("row %1, column %2").arg(row).arg(col).toStdString());
            clickCell(grid, row, col);
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("5"));
            settle();
            EXPECT_FALSE(grid->isEditing());
            EXPECT_FALSE(w->RecordChanged());
        }
    }
    QPointer<frmBudget> alive(w);
    pressClose(w);
    EXPECT_TRUE(boxes.shown().isEmpty()) << questions().join(" / ").toStdString();
    EXPECT_FALSE(alive);
}

} // namespace
} // namespace cw::test
