// The lists and look-ups the bank account window offers, read from a fresh household.

#include "tables/bank/mduBankAccountQueries.h"
#include "tests/support/db/TestHousehold.h"
#include "tests/tables/MoneyDatabases.h"

#include <gtest/gtest.h>

#include <QComboBox>

#include <functional>

using namespace cw;

namespace {

// Texts and keys run in parallel: index i of both belongs to row i of the box, so comparing the
// two lists checks order, count and pairing.
struct Listed {
    QStringList texts;
    QList<qint32> keys;
};

Listed listed(const QComboBox& box)
{
    Listed out;
    for (int i = 0; i < box.count(); ++i) {
        out.texts << box.itemText(i);
        // Item data that is missing or no number reads as 0, which none of the written-out key
        // lists expects.
        out.keys << box.itemData(i).toInt();
    }
    return out;
}

} // namespace

TEST(BankAccountQueries, EachChoiceListComesInItsOwnOrderWithItsKeys)
{
    test::MoneyDatabases db;
    // Acme Bank has the higher key but the earlier name, so the expected keys {2, 1} fail if the
    // list comes in key order.
    db.household().exec(testdb::DatabaseKind::Bank, "insert into Bank (BankID, Name) values (2, 'Acme Bank')");
    // Zed is added before Amy so that the order of adding and the order of the texts disagree.
    // Wallet and Cheque below do the same for the ledger accounts.
    const qint32 zed = db.addBankAccount("Zed");
    const qint32 amy = db.addBankAccount("Amy");
    const qint32 wallet = db.addGLAccount("Wallet", 4);
    const qint32 cheque = db.addGLAccount("Cheque", 4);
    db.addGLAccount("Groceries", 2);
    // A heading of the bank class takes no postings, so no account links to it.
    const qint32 heading = db.addGLAccount("Bank Accounts", 4);
    db.household().exec(testdb::DatabaseKind::Ledger,
                        QStringLiteral("update GLAccount set GLAccountTypeID=1 where GLAccountID=%1").arg(heading));

    using Fill = std::function<bool(QWidget*)>;
    struct Case {
        const char* name;
        Fill fill;
        QStringList texts;
        QList<qint32> keys;
    };
    // As text "14 Day" would sort before "7 Day", so the statement periods match only in key
    // order. The lambdas hold db by reference and run while it is still in scope.
    const Case cases[] = {
        {"account types by name", [&](QWidget* w) { return mduBankAccountQueries::FillAccountTypes(db.accounts(), w); },
         {"Cash", "Credit Card", "Everyday Account", "Savings Account", "Term Deposit"}, {4, 3, 1, 2, 5}},
        {"banks by name", [&](QWidget* w) { return mduBankAccountQueries::FillBanks(db.accounts(), w); },
         {"Acme Bank", "Household Bank"}, {2, 1}},
        {"account numbers by number", [&](QWidget* w) { return mduBankAccountQueries::FillAccountNumbers(db.accounts(), w); },
         {"Amy", "Zed"}, {amy, zed}},
        {"statement periods by key", [&](QWidget* w) { return mduBankAccountQueries::FillStatementPeriods(db.accounts(), w); },
         {"7 Day", "14 Day", "1 Month", "3 Month", "6 Month", "1 Year"}, {1, 2, 3, 4, 5, 6}},
        {"bank-class posting accounts by name",
         [&](QWidget* w) { return mduBankAccountQueries::FillBankLedgerAccounts(db.ledger(), w); }, {"Cheque", "Wallet"},
         {cheque, wallet}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new box for each case keeps the rows of one list out of the next comparison.
        QComboBox box;
        EXPECT_TRUE(c.fill(&box));
        const Listed got = listed(box);
        EXPECT_EQ(got.texts, c.texts);
        EXPECT_EQ(got.keys, c.keys);
    }

    // Key and name are joined into one text, so a single comparison covers both and a mismatch
    // prints readably.
    const auto names = [](const QList<mduBankAccountQueries::Choice>& choices) {
        QStringList out;
        for (const auto& c : choices)
            out << QStringLiteral("%1 %2").arg(c.id).arg(c.name);
        return out;
    };
    EXPECT_EQ(names(mduBankAccountQueries::PayByMethods(db.accounts())),
              (QStringList{"1 Cash", "2 EFTPOS", "3 Credit Card", "4 Cheque", "5 Direct Debit", "6 Transfer"}));
    EXPECT_EQ(names(mduBankAccountQueries::PeriodTypes(db.accounts())),
              (QStringList{"1 Yearly", "2 Quarterly", "3 Monthly", "4 Fortnightly", "5 Weekly", "6 One Off"}));
}

TEST(BankAccountQueries, UsedDescriptionsAreEachListedOnceSortedWithoutEmptyOnes)
{
    test::MoneyDatabases db;
    const qint32 a = db.addBankAccount("Everyday");
    const qint32 b = db.addBankAccount("Savings");
    const QDate day(2024, 5, 1);
    EXPECT_TRUE(mduBankAccountQueries::UsedDescriptions(db.accounts()).isEmpty());
    // Five lines with two texts to offer: "Rent" comes twice and must show once, and the empty
    // text and the invalid QVariant must not show at all. The apostrophe has to survive both the
    // write and the read.
    for (const QVariant& d : {QVariant("Rent"), QVariant("O'Brien & Sons"), QVariant("Rent"), QVariant(""), QVariant()})
        ASSERT_GT(db.addBankLine(a, d, day, -10, 1), 0);
    ASSERT_GT(db.addBankLine(b, "Bread", day, -10, 1), 0);
    // Every account's lines count: a description typed in one account is offered in all.
    EXPECT_EQ(mduBankAccountQueries::UsedDescriptions(db.accounts()), (QStringList{"Bread", "O'Brien & Sons", "Rent"}));
}

TEST(BankAccountQueries, NewestPayByIsThatOfTheLatestLineOfTheAccount)
{
    test::MoneyDatabases db;
    const qint32 a = db.addBankAccount("Everyday");
    const qint32 b = db.addBankAccount("Savings");
    const qint32 empty = db.addBankAccount("Empty");
    // Methods 4 and 6 share the newest date, 1 March, and the later key decides for 6, "Transfer".
    // The February line is added last of all, so going by key alone would give method 2.
    ASSERT_GT(db.addBankLine(a, "Later key, older date", QDate(2024, 1, 5), -10, 2), 0);
    ASSERT_GT(db.addBankLine(a, "Newest date", QDate(2024, 3, 1), -10, 4), 0);
    ASSERT_GT(db.addBankLine(a, "Newest date, later key", QDate(2024, 3, 1), -10, 6), 0);
    ASSERT_GT(db.addBankLine(a, "Older again", QDate(2024, 2, 1), -10, 2), 0);
    // Another account's newer line and a newest line without a method.
    ASSERT_GT(db.addBankLine(b, "Other account", QDate(2024, 4, 1), -10, 2), 0);
    ASSERT_GT(db.addBankLine(b, "No method", QDate(2024, 6, 1), -10, 0), 0);

    EXPECT_EQ(mduBankAccountQueries::NewestPayBy(db.accounts(), a), std::optional<QString>("Transfer"));
    // The newest line of this account is the one of 1 June with method 0. The answer is then no
    // method, not the method 2 of the April line before it.
    EXPECT_EQ(mduBankAccountQueries::NewestPayBy(db.accounts(), b), std::nullopt);
    EXPECT_EQ(mduBankAccountQueries::NewestPayBy(db.accounts(), empty), std::nullopt);
}
