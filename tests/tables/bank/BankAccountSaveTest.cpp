/*
 * Saves bank accounts through mduBankAccount::SaveAccount on fresh databases and reads the result
 * back with look-ups, row counts and plain selects. A save touches the bank, the account and its
 * ledger link, so the cases check the three together, on success, on saving again and on a failure
 * at each write in turn. The shared holidayFund record carries quotes in its texts to show that
 * they are stored and found unchanged. Replacing the type inside an account name is checked
 * separately and needs no database.
 */
#include "tables/bank/clsBankAccount.h"
#include "tables/bank/mduBankAccount.h"
#include "tests/tables/MoneyDatabases.h"

#include <gtest/gtest.h>

using namespace cw;

namespace {

int count(clsDatabase& db, const QString& table)
{
    clsBankAccount any;   // any table class counts rows of any table through its SQL
    any.SetDatabase(&db);
    // A failed query gives -1, which cannot be mistaken for an empty table. Count(*) returns one
    // row even when nothing matches, so the field can be read at once.
    if (!any.ExecuteSQL("select Count(*) as N from " + table))
        return -1;
    return any.TableObject().GetField("N").toInt();
}

// The name has both kinds of quote, and the account number would read as a condition if it became
// part of the SQL text. The opening balance is negative so that a lost sign shows.
mduBankAccount::AccountFields holidayFund(qint32 glAccount)
{
    mduBankAccount::AccountFields f;
    f.name = "Joe's \"Pies\"";
    f.description = "Savings for the trip";
    f.bankName = "O'Brien & Sons";
    f.accountNumber = "x' or '1'='1";
    f.accountTypeID = 2;
    f.openingBalance = -40;
    f.openingDate = QDate(2025, 1, 1);
    f.statementPeriodID = 3;
    f.glAccountID = glAccount;
    return f;
}

} // namespace

TEST(BankAccountSave, BankAccountAndLedgerLinkAreStoredAsTyped)
{
    test::MoneyDatabases db;
    const qint32 gl = db.addGLAccount("Holiday", 4, "1200");
    const qint32 other = db.addGLAccount("Spare", 4, "1300");
    const auto saved = mduBankAccount::SaveAccount(db.accounts(), holidayFund(gl));
    ASSERT_TRUE(saved);

    clsBankAccount account;
    account.SetDatabase(&db.accounts());
    EXPECT_EQ(account.GetIDByName("Joe's \"Pies\""), *saved);
    EXPECT_EQ(account.GetNameByID(*saved), "Joe's \"Pies\"");
    EXPECT_TRUE(mduBankAccount::AccountNumberExists(db.accounts(), "x' or '1'='1"));
    // The look-up minds letter case, and the next text, which would be true for any row as a
    // condition, finds nothing because it is compared as a plain value.
    EXPECT_FALSE(mduBankAccount::AccountNumberExists(db.accounts(), "X' OR '1'='1"));
    EXPECT_FALSE(mduBankAccount::AccountNumberExists(db.accounts(), "' or ''='"));
    EXPECT_EQ(mduBankAccount::LinkedLedgerAccount(db.accounts(), *saved), gl);

    // Saved again under the same name with another ledger account: the same rows, rewritten.
    ASSERT_EQ(mduBankAccount::SaveAccount(db.accounts(), holidayFund(other)), saved);
    // The second save returned the same key, and one row in each table shows that the link was
    // moved to the other ledger account, not added beside the old one.
    EXPECT_EQ(count(db.accounts(), "BankAccount"), 1);
    EXPECT_EQ(count(db.ledger(), "GLAccountToBankAccount"), 1);
    EXPECT_EQ(mduBankAccount::LinkedLedgerAccount(db.accounts(), *saved), other);
    ASSERT_TRUE(account.ExecuteSQL(QStringLiteral("select * from BankAccount where BankAccountID=%1").arg(*saved)));
    EXPECT_EQ(account.GetOpeningBalance(), -40);
    EXPECT_EQ(account.GetAccountNumber(), "x' or '1'='1");
}

TEST(BankAccountSave, AFailingWriteLeavesNoBankAccountOrLink)
{
    // The household starts with banks of its own. Their number is taken from a separate database,
    // so the loop can tell that a failed save left no bank behind.
    const int banks = [] {
        test::MoneyDatabases db;
        return count(db.accounts(), "Bank");
    }();
    // Each run fails one write later, until a run has fewer writes than that and succeeds.
    for (int failing = 1;; ++failing) {
        SCOPED_TRACE(failing);
        // Ends the loop with a failure if the save never succeeds.
        ASSERT_LT(failing, 20);
        test::MoneyDatabases db;
        const qint32 gl = db.addGLAccount("Holiday", 4, "1200");
        // Set only after the ledger account exists, so the count starts with the save's own
        // writes. It goes back to 0 before the tables are read.
        db.failAccountsWrite(failing);
        const auto saved = mduBankAccount::SaveAccount(db.accounts(), holidayFund(gl));
        db.failAccountsWrite(0);
        if (saved) {
            // Success at run n means the save made fewer than n writes, so 4 here stands for at
            // least three.
            EXPECT_GE(failing, 4);   // bank, account and link rows were all written
            break;
        }
        EXPECT_EQ(count(db.accounts(), "Bank"), banks);
        EXPECT_EQ(count(db.accounts(), "BankAccount"), 0);
        EXPECT_EQ(count(db.ledger(), "GLAccountToBankAccount"), 0);
    }
}

TEST(BankAccountName, ChoosingATypeReplacesTheTypeTheNameHolds)
{
    struct Case {
        const char* name;
        QString account;
        QStringList types;
        QString chosen;
        QString expected;
    };
    // The name is cut where the type is found and the chosen type is put there, so whatever
    // followed is lost: "Savings of Joe" becomes "Cheque". The list's order decides, not the
    // position in the name. An empty type is found at position 0, so it replaces the whole of
    // "Holiday Fund".
    const Case cases[] = {
        {"type inside the name", "Home Savings", {"Cheque", "Savings"}, "Cheque", "Home Cheque"},
        {"type at the name's start", "Savings of Joe", {"Cheque", "Savings"}, "Cheque", "Cheque"},
        {"first listed type found wins", "Joint Cheque Savings", {"Savings", "Cheque"}, "Credit", "Joint Cheque Credit"},
        {"letter case counts", "home savings", {"Cheque", "Savings"}, "Cheque", "home savings"},
        {"no type in the name", "Holiday Fund", {"Cheque", "Savings"}, "Cheque", "Holiday Fund"},
        {"an empty type matches at the start", "Holiday Fund", {"Cheque", "", "Savings"}, "Savings", "Savings"},
        {"an empty name stays empty", "", {"", "Savings"}, "Savings", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mduBankAccount::ReplaceAccountTypeInName(c.account, c.types, c.chosen), c.expected);
    }
}

// Money is stored to the cent by the one rule of money columns (halves away from zero), so a sum
// of doubles such as the year-end's carried balance leaves no noise in the books; a rate is no
// money and keeps its decimals, and a row nobody wrote keeps what it holds.
TEST(BankAccountSave, MoneyIsStoredToTheCentAndOnlyWhereItIsWritten)
{
    test::MoneyDatabases db;
    const qint32 gl = db.addGLAccount("Holiday", 4, "1200");
    const qint32 untouched = db.addBankAccount("Untouched");
    // The long fraction is put in by plain SQL, past the save, so that this row can show whether
    // saving another account touches it.
    ASSERT_TRUE(db.accounts().Execute(
        QStringLiteral("update BankAccount set OpeningBalance=-599642.779999999 where BankAccountID=%1").arg(untouched)));

    mduBankAccount::AccountFields f = holidayFund(gl);
    f.openingBalance = -599642.779999999;
    // The double nearest to 2.675 lies slightly below it, so rounding its exact binary value would
    // give 2.67. The expected 2.68 needs the half cent to be recognised.
    f.accountFee = 2.675;
    f.interestRate = 2.12345;
    const auto saved = mduBankAccount::SaveAccount(db.accounts(), f);
    ASSERT_TRUE(saved);

    struct Case { const char* name; qint32 account; const char* column; double stored; };
    const Case cases[] = {
        {"year-end noise, rounded", *saved, "OpeningBalance", -599642.78},
        {"half a cent, away from zero", *saved, "AccountFee", 2.68},
        {"a rate keeps its decimals", *saved, "InterestRate", 2.12345},
        {"a row nobody wrote", untouched, "OpeningBalance", -599642.779999999},
    };
    clsBankAccount account;
    account.SetDatabase(&db.accounts());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(account.ExecuteSQL(
            QStringLiteral("select %1 as V from BankAccount where BankAccountID=%2").arg(c.column).arg(c.account)));
        // The comparison is exact because a tolerance could hide the very noise the test looks
        // for.
        EXPECT_EQ(account.TableObject().GetField("V").toDouble(), c.stored);
    }
}
