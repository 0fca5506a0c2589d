#pragma once

// The bank window's tests' household and the fixture they share: the shipped everyday account
// opened on 1 January 2025 and empty, the lines a test stores in it, and the window opened by its
// menu command.

#include "tests/windows/WindowTest.h"
#include "tests/windows/SqlValues.h"

#include "controls/TypeCombo.h"
#include "controls/ctlComboBox.h"
#include "controls/ctlEditGrid.h"
#include "data/DatabaseGlobals.h"
#include "data/Recordset.h"
#include "data/clsDatabase.h"
#include "platform/VbValue.h"
#include "tables/common/clsqryGeneral.h"
#include "tests/support/ScriptedClock.h"
#include "windows/bank/frmBankAccount.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <initializer_list>
#include <memory>

namespace cw::test::banktest {

constexpr int kColDate = 1, kColDescription = 2, kColDebit = 4, kColCredit = 5, kColBalance = 6;

// A balance cell: the currency text of the amount and its mark.
inline QString balance(double amount, const char* mark)
{
    // The mark follows a digit straight away and stands apart from a currency sign that ends the
    // amount ("$315.00DR", "315,00 € DR").
    const QString money = vb::CurrencyText(amount);
    return money + (money.back().isDigit() ? QString() : QStringLiteral(" ")) + QString::fromLatin1(mark);
}

// The shipped everyday account opens on 1 January 2025 with nothing in it.
inline void startEverydayAccountEmpty()
{
    ASSERT_TRUE(gBankDatabase->Execute(
        QStringLiteral("UPDATE BankAccount SET OpeningDate=#2025-01-01#, OpeningBalance=0 WHERE BankAccountID=1")));
}

// A stored transaction of the everyday account.
inline void addTransaction(int id, const QString& date, double amount, const QString& description)
{
    ASSERT_TRUE(gBankDatabase->Execute(QStringLiteral("INSERT INTO BankAccountTransaction (BankAccountTransactionID, "
                                                      "BankAccountID, Description, PayByID, Amount, TransactionDate, "
                                                      "PeriodTypeID, Source) VALUES (%1, 1, '%2', 2, %3, #%4#, 6, "
                                                      "'frmBankAccount')")
                                           .arg(id)
                                           .arg(description)
                                           .arg(amount)
                                           .arg(date)));
}

// Every row of a table as text, for a before-and-after comparison.
inline QStringList tableRows(const QString& sql)
{
    QStringList rows;
    std::unique_ptr<Recordset> rs;
    if (!gBankDatabase->OpenRecordSet(sql, rs, 4))
        return {QStringLiteral("cannot read: ") + sql};
    for (; !rs->IsEOF(); rs->MoveNext()) {
        QStringList row;
        for (int i = 0; i < rs->FieldCount(); ++i)
            row << rs->Field(i).toString();
        rows << row.join(QLatin1Char('|'));
    }
    return rows;
}

class BankWindowTest : public WindowTest {
protected:
    void beforeMainWindow() override
    {
        startEverydayAccountEmpty();
    }

    static bool exec(const QString& sql) { return gBankDatabase->Execute(sql); }

    static QVariant value(clsDatabase* db, const QString& sql) { return sqlValue(db, sql); }
    static int count(clsDatabase* db, const QString& from) { return sqlCount(db, from); }
    static int transactions(qint32 account = 1)
    {
        return count(gBankDatabase, QStringLiteral("BankAccountTransaction WHERE BankAccountID=%1").arg(account));
    }

    // A stored transaction of the everyday account.
    static void addTransaction(int id, const QString& date, double amount, const QString& description)
    {
        ASSERT_TRUE(exec(QStringLiteral("INSERT INTO BankAccountTransaction (BankAccountTransactionID, BankAccountID, "
                                        "Description, PayByID, Amount, TransactionDate, PeriodTypeID, Source) VALUES "
                                        "(%1, 1, '%2', 2, %3, #%4#, 6, 'frmBankAccount')")
                             .arg(id)
                             .arg(description)
                             .arg(amount)
                             .arg(date)));
    }

    // The everyday account's groceries (-15, key 1) and salary (100, key 2), and a second account,
    // "Savings": 10.00 on 1 January 2025 and an interest credit of 5.00 (key 3).
    static void addTwoAccounts()
    {
        addTransaction(1, "2025-01-03", -15, "Groceries");
        addTransaction(2, "2025-01-05", 100, "Salary");
        ASSERT_TRUE(exec("INSERT INTO BankAccount (BankAccountID, Name, AccountNumber, OpeningBalance, OpeningDate) "
                         "VALUES (2, 'Savings', '22-2', 10, #2025-01-01#)"));
        ASSERT_TRUE(exec("INSERT INTO BankAccountTransaction (BankAccountTransactionID, BankAccountID, Description, "
                         "PayByID, Amount, TransactionDate, PeriodTypeID, Source) VALUES (3, 2, 'Interest', 2, 5, "
                         "#2025-01-10#, 6, 'frmBankAccount')"));
    }

    // Open > Bank Account, loaded as its first ticks would load it.
    frmBankAccount* open() { return openByCommand<frmBankAccount>(1, 16); }

    // Typed into an editable box as a user types, replacing what it held.
    static void typeText(QComboBox* box, const QString& text)
    {
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), text);
        settle();
    }

    // The account of that name chosen in the name list, as a user picks it.
    static void choose(frmBankAccount* w, const QString& name)
    {
        w->cboName()->setListIndex(w->cboName()->findText(name));
        settle();
    }

    // The event loop turned until a long register's fill is done.
    static void settleRegister(frmBankAccount* w)
    {
        for (int i = 0; i < 100 && w->RegisterFillPending(); ++i)
            settle();
        EXPECT_FALSE(w->RegisterFillPending());
    }

    static void showTab(frmBankAccount* w, int tab)
    {
        w->sstDetails()->setCurrentIndex(tab);
        settle();
    }

    // A user leaving a line: the grid's current row moves to another one.
    static void moveTo(ctlEditGrid* grid, int row)
    {
        grid->setRow(row);
        settle();
    }

    // The register's lines `rows` marked with Space, as a user picks them, and checked in by the
    // Save button.
    static void checkIn(frmBankAccount* w, std::initializer_list<int> rows)
    {
        ctlEditGrid* grid = w->grdBATrans();
        for (int row : rows) {
            moveTo(grid, row);
            QTest::keyClick(grid->Grid(), Qt::Key_Space);
        }
        settle();
        ASSERT_EQ(w->cmdSave()->text(), "&Check In");
        w->cmdSave()->click();
        settle();
    }

    // The text entered into the cell as a person's entry, as a helper window enters one.
    static void typeInto(ctlEditGrid* grid, int row, int col, const QString& text)
    {
        moveTo(grid, row);
        grid->TakeEnteredText(row, col, text);
    }

    static int closingRow(const ctlEditGrid* grid)
    {
        for (int r = 1; r < grid->Rows(); ++r)
            if (grid->TextMatrix(r, 8) == QLatin1String("9999999"))
                return r;
        return -1;
    }

    QString status() { return main().statusMessage(); }

    ScriptedClock clock{QDate(2025, 1, 15)};
};

} // namespace cw::test::banktest
