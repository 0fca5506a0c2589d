/*
 * Runs the reads of mduAccountPostings against test databases: an account's postings of a period,
 * the account on the other side of a posting, the amounts of repeating rules and the amounts of
 * budgets. The tests seed the ledger with plain insert statements, so the reads are checked apart
 * from the code that writes postings. The fixture adds three accounts and sizes a grid before a
 * test runs; pair() stores two linked postings, and shown() turns a filled grid back into text
 * that can be compared.
 */
#include "controls/ctlEditGrid.h"
#include "lib/mduLibSql.h"
#include "tables/ledger/mduAccountPostings.h"
#include "tests/tables/MoneyDatabases.h"

#include <gtest/gtest.h>

using namespace cw;
namespace ap = cw::mduAccountPostings;

namespace {

// GoogleTest builds a new fixture for each test, so databases, grid and account ids start afresh
// and fixed posting keys such as 10 and 20 can be used again in another test.
class AccountPostings : public ::testing::Test {
protected:
    // The grid starts with row 0 alone, which shown() skips as the headings; a fill has to add the
    // posting rows itself.
    void SetUp() override
    {
        phone = db.addGLAccount("Phone", 2);
        cheque = db.addGLAccount("Cheque", 4);
        cash = db.addGLAccount("Cash", 4);
        grid.setRows(1);
        grid.setCols(4);
    }

    // A pair of postings keyed `id` and `id` + 1, linked both ways: `account` takes `amount`.
    void pair(int id, qint32 account, qint32 other, const QString& description, double amount, const QDate& day)
    {
        // Keys are given by hand so that the first posting can name the second before it is
        // stored. Period type 6 is the one the grid shows as One Off.
        const QString insert = QStringLiteral(
            "insert into GLAccountTransaction (GLAccountTransactionID, Description, GLAccountID, Amount, Month, Year, "
            "TransactionDate, PeriodTypeID, LinkedTransactionID) values (%1, %2, %3, %4, %5, %6, %7, 6, %8)");
        // pair(10, phone, cheque, ..., -40, ...) stores -40 on Phone as 10 and 40 on Cheque as 11,
        // each naming the other. The chained arg calls fill the lowest marker left, so their order
        // must follow the numbers in the statement. A failed insert leaves this helper but not the
        // test that called it.
        for (const auto& [key, a, sign, linked] : {std::tuple{id, account, 1, id + 1}, std::tuple{id + 1, other, -1, id}})
            ASSERT_TRUE(db.ledger().Execute(insert.arg(key)
                                                .arg(mduLib::SqlTextLiteral(description))
                                                .arg(a)
                                                .arg(sign * amount)
                                                .arg(day.month())
                                                .arg(day.year())
                                                .arg(mduLib::SqlDateLiteral(day))
                                                .arg(linked)));
    }

    // Gives one text per posting row: description, linked account and the row data, which is the
    // posting's key. It stops at the first row without a description, so a blank row at the end
    // does not count.
    QStringList shown() const
    {
        QStringList out;
        for (int r = 1; r < grid.Rows() && !grid.TextMatrix(r, 1).isEmpty(); ++r)
            out << grid.TextMatrix(r, 1) + "|" + grid.TextMatrix(r, 2) + "|" + QString::number(grid.RowData(r));
        return out;
    }

    test::MoneyDatabases db;
    ctlEditGrid grid;
    qint32 phone = 0, cheque = 0, cash = 0;
    // Column 0 takes no field, so description, linked account and frequency fall in columns 1 to
    // 3, where shown() and the frequency check read them.
    const mduJournalGrid::GridColumns columns{{QString(), "GLAccountTransaction.Description", "GLAccount.Name", "PeriodType.Name"},
                                              {"No.", "Transaction", "Linked", "Frequency", ""},
                                              QString()};
};

} // namespace

// Phone has postings in March and April 2025 and in March 2024, and pair 50 does not touch Phone
// at all. An extra row in a result therefore tells whether the account, the month or the year was
// ignored.
TEST_F(AccountPostings, APeriodShowsTheAccountsPostingsWithTheirOtherSide)
{
    pair(10, phone, cheque, "March bill", -40, QDate(2025, 3, 5));
    pair(20, phone, cash, "Top-up", -10, QDate(2025, 3, 20));
    pair(30, phone, cheque, "April bill", -41, QDate(2025, 4, 5));
    pair(40, phone, cheque, "Last year's bill", -39, QDate(2024, 3, 5));
    pair(50, cash, cheque, "Cash out", 100, QDate(2025, 3, 6));

    struct Case {
        const char* name;
        int year;
        int month;
        QStringList rows;
    };
    // Month 0 asks for the whole year. The rows are expected in date order, which is also key
    // order here.
    const Case cases[] = {
        {"one month", 2025, 3, {"March bill|Cheque|10", "Top-up|Cash|20"}},
        {"the whole year", 2025, 0, {"March bill|Cheque|10", "Top-up|Cash|20", "April bill|Cheque|30"}},
        {"a month of no postings", 2025, 7, {}},
    };
    // The same grid is filled again and again, so the last case also shows that a fill clears the
    // three rows left by the one before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ap::FillPostings(db.ledger(), &grid, phone, c.year, c.month, columns);
        EXPECT_EQ(shown(), c.rows);
    }
    // The last case left the grid without postings, so March is filled once more before the
    // frequency of row 1 is read.
    ap::FillPostings(db.ledger(), &grid, phone, 2025, 3, columns);
    EXPECT_EQ(grid.TextMatrix(1, 3), QStringLiteral("One Off"));
}

// Phone has 10 and 20 under one description, with Cheque and Cash on their other sides. By
// description the newest counts, 20, hence Cash; for the whole account the oldest counts, 10,
// hence Cheque. Keys and dates grow together here, so the test does not settle which of them
// decides.
TEST_F(AccountPostings, TheOtherSideOfADescriptionIsTheNewestOneAndOfTheAccountTheOldest)
{
    EXPECT_EQ(ap::LinkedAccountOfOldest(db.ledger(), phone), std::nullopt);
    pair(10, phone, cheque, "Tom's phone", -40, QDate(2025, 3, 5));
    pair(20, phone, cash, "Tom's phone", -10, QDate(2025, 3, 20));
    pair(30, cash, phone, "Refund", 5, QDate(2025, 3, 21));

    EXPECT_EQ(ap::LinkedAccountOfDescription(db.ledger(), phone, "Tom's phone"), std::optional<QString>("Cash"));
    // Seen from Cheque the same pair is found through posting 11, whose linked posting stands on
    // Phone.
    EXPECT_EQ(ap::LinkedAccountOfDescription(db.ledger(), cheque, "Tom's phone"), std::optional<QString>("Phone"));
    // The description must match as a whole; a beginning of it finds nothing.
    EXPECT_EQ(ap::LinkedAccountOfDescription(db.ledger(), phone, "Tom"), std::nullopt);
    EXPECT_EQ(ap::LinkedAccountOfOldest(db.ledger(), phone), std::optional<QString>("Cheque"));
}

// The blank at the end of "Tom's plan " is gone from the key that comes back, and Cash's rule of
// 99 must not replace Phone's -15.5 under the same description.
TEST_F(AccountPostings, RuleAmountsAreTheAccountsOwnByDescription)
{
    const QString insert = QStringLiteral(
        "insert into RepeatGLAccTransaction (Description, GLAccountID, Amount, PeriodTypeID) values (%1, %2, %3, 3)");
    ASSERT_TRUE(db.ledger().Execute(insert.arg(mduLib::SqlTextLiteral("Tom's plan ")).arg(phone).arg(-25)));
    ASSERT_TRUE(db.ledger().Execute(insert.arg(mduLib::SqlTextLiteral("Line rental")).arg(phone).arg(-15.5)));
    ASSERT_TRUE(db.ledger().Execute(insert.arg(mduLib::SqlTextLiteral("Line rental")).arg(cash).arg(99)));

    const QHash<QString, double> rules = ap::RuleAmountsByDescription(db.ledger(), phone);
    EXPECT_EQ(rules, (QHash<QString, double>{{"Tom's plan", -25}, {"Line rental", -15.5}}));
}

// The period type picks the budget and the column picks the amount. Type 2 with column 4 reads 34,
// where the monthly budget has 0; type 3 with column 12 reads 22, where the quarterly one has 0,
// so a mix-up of budgets shows.
TEST_F(AccountPostings, ABudgetOfAPeriodTypeGivesTheAmountOfTheColumnAsked)
{
    ASSERT_TRUE(db.ledger().Execute(
        QStringLiteral("insert into Budget (BudgetID, Name, PeriodTypeID) values (1, 'Quarters', 2), (2, 'Months', 3)")));
    ASSERT_TRUE(db.ledger().Execute(
        QStringLiteral("insert into BudgetDetail (BudgetID, Name, GLAccountID, Amount1, Amount2, Amount4, Amount12) values "
                       "(1, 'Phone quarters', %1, 30, 31, 34, 0), (2, 'Phone months', %1, 10, 11, 0, 22)")
            .arg(phone)));

    struct Case {
        const char* name;
        int periodType;
        int column;
        std::optional<double> amount;
        QString line;
    };
    const Case cases[] = {
        {"fourth quarter", 2, 4, 34, "Phone quarters"},
        {"second month", 3, 2, 11, "Phone months"},
        {"December", 3, 12, 22, "Phone months"},
        {"no yearly budget names the account", 1, 1, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<ap::BudgetAmount> budget = ap::BudgetOfPeriodType(db.ledger(), phone, c.periodType, c.column);
        // Asserted rather than expected, because both optionals are dereferenced below.
        ASSERT_EQ(budget.has_value(), c.amount.has_value());
        if (budget) {
            EXPECT_EQ(budget->amount, *c.amount);
            EXPECT_EQ(budget->lineName, c.line);
        }
    }
    // A monthly budget exists but has no line for Cash, which gives nullopt and not an amount of
    // 0.
    EXPECT_EQ(ap::BudgetOfPeriodType(db.ledger(), cash, 3, 1), std::nullopt);
}
