/*
 * Runs the mduCleanUp lists and its bank transaction delete against the product, bank and ledger
 * databases of a household that the base fixture supplies as home. The list tests insert rows with
 * known keys, ask for a list and compare what comes back with the expected keys; the delete test
 * compares row counts before and after each try. Two helpers carry the results: one turns a list's
 * items into strings, the other reads a single number from a query.
 */
#include "tables/common/mduCleanUp.h"
#include "tests/tables/HouseholdTest.h"

#include <algorithm>
#include <memory>

namespace cw::test {
namespace {

class CleanUpLists : public HouseholdTest {};

// A key is the item's text, a colon and the row's ID, so one string checks both what is shown and
// which row it stands for. A text may hold a colon itself: "Baker: O'Neill" gives "Baker:
// O'Neill:32", which is why the whole text is matched as the prefix. A mismatch is recorded as a
// failure, but the list is still built to its end.
QStringList keysOf(const QList<mduCleanUp::Item>& items)
{
    QStringList keys;
    for (const mduCleanUp::Item& item : items) {
        EXPECT_TRUE(item.key.startsWith(item.text + u':')) << item.key.toStdString();
        keys << item.key;
    }
    return keys;
}

// Gives the first field of the first row. A query that cannot be opened gives -1, a value no
// count(*) can have, so a failed query is not mistaken for zero rows.
int count(clsDatabase& db, const QString& sql)
{
    std::unique_ptr<Recordset> rs;
    return db.OpenRecordSet(sql, rs, 4) ? rs->Field(0).toInt() : -1;
}


// Only the user's own products are offered, and of those only the ones no purchase and no
// shopping list reaches through a shopping item.
TEST_F(CleanUpLists, UnusedProductsAreTheOwnOnesNothingBuysOrLists)
{
    // Each product is a case of its own: -5 has a shopping item that nothing uses, -6 is reached
    // by a purchase through item 901, -7 by a shopping list through item 902, and -8 has no
    // shopping item at all. So -5 and -8 are left.
    home.insert(DatabaseKind::Product, QStringLiteral("Product"), QStringLiteral("ProductID,Name"),
                {QStringLiteral("-5, 'Home-made jam'"), QStringLiteral("-6, 'Bought soap'"),
                 QStringLiteral("-7, 'Listed tea'"), QStringLiteral("-8, 'Own bread'")});
    home.insert(DatabaseKind::Product, QStringLiteral("ShoppingItem"), QStringLiteral("ShoppingItemID,ShopID,ProductID"),
                {QStringLiteral("900, 1, -5"), QStringLiteral("901, 1, -6"), QStringLiteral("902, 1, -7")});
    home.insert(DatabaseKind::Product, QStringLiteral("Purchase"), QStringLiteral("PurchaseID,Name,Status"),
                {QStringLiteral("1, 'Week 1', 'C'")});
    home.insert(DatabaseKind::Product, QStringLiteral("ShoppingList"), QStringLiteral("ShoppingListID,Name"),
                {QStringLiteral("1, 'Weekly'")});
    home.insert(DatabaseKind::Product, QStringLiteral("PurchaseDetail"), QStringLiteral("PurchaseID,ShoppingItemID,Qty"),
                {QStringLiteral("1, 901, 1")});
    home.insert(DatabaseKind::Product, QStringLiteral("ShoppingListItem"), QStringLiteral("ShoppingListID,ShoppingItemID"),
                {QStringLiteral("1, 902")});

    // Sorting makes the comparison independent of the order the list comes in; this test settles
    // only which products are in it.
    QStringList keys = keysOf(mduCleanUp::UnusedProducts(home.product()));
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (QStringList{QStringLiteral("Home-made jam:-5"), QStringLiteral("Own bread:-8")}));
}

TEST_F(CleanUpLists, TransactionsComeByDescriptionAndHistoriesByDate)
{
    // The lists are compared whole below, so rows already in these tables have to go first.
    home.exec(DatabaseKind::Bank, QStringLiteral("delete from BankAccountTransaction"));
    home.exec(DatabaseKind::Ledger, QStringLiteral("delete from GLAccountTransaction"));
    home.exec(DatabaseKind::Ledger, QStringLiteral("delete from BudgetHistory"));
    home.insert(DatabaseKind::Ledger, QStringLiteral("GLAccountTransaction"),
                QStringLiteral("GLAccountTransactionID,Description,GLAccountID,Amount"),
                {QStringLiteral("41, 'Rent', 1, 500"), QStringLiteral("42, 'Gift', 1, 20")});
    // By name "After the move" would come first, so the expected order 51, 52 cannot come from
    // sorting by name.
    home.insert(DatabaseKind::Ledger, QStringLiteral("BudgetHistory"), QStringLiteral("BudgetHistoryID,Name,HistoryDate"),
                {QStringLiteral("51, 'Zero-based', #2025-01-01#"), QStringLiteral("52, 'After the move', #2026-01-01#")});
    // In key order 31 would come first, by description 32 does. The doubled apostrophe is stored
    // as a single one.
    home.insert(DatabaseKind::Bank, QStringLiteral("BankAccountTransaction"),
                QStringLiteral("BankAccountTransactionID,BankAccountID,TransactionDate,Description,Amount"),
                {QStringLiteral("31, 1, #2026-03-01#, 'Window cleaner', -15"),
                 QStringLiteral("32, 1, #2026-01-01#, 'Baker: O''Neill', -4")});

    EXPECT_EQ(keysOf(mduCleanUp::BankTransactions(home.bank())),
              (QStringList{QStringLiteral("Baker: O'Neill:32"), QStringLiteral("Window cleaner:31")}));
    EXPECT_EQ(keysOf(mduCleanUp::LedgerTransactions(home.ledger())),
              (QStringList{QStringLiteral("Gift:42"), QStringLiteral("Rent:41")}));
    EXPECT_EQ(keysOf(mduCleanUp::BudgetHistories(home.ledger())),
              (QStringList{QStringLiteral("Zero-based:51"), QStringLiteral("After the move:52")}));
}

// A plain bank transaction goes with its statement line, or nothing goes when a write fails; the
// bank side of a ledger posting is refused with words that name it and where it goes.
TEST_F(CleanUpLists, ABankTransactionGoesWholeOrIsRefusedWhenAPostingOwnsIt)
{
    clsDatabase& bank = home.bank();
    // Source and SourceSubID tell the two rows apart: 9201 points to a ledger posting, 9202 to
    // none, its SourceSubID being 0. Only 9202 gets a statement line.
    home.insert(DatabaseKind::Bank, QStringLiteral("BankAccountTransaction"),
                QStringLiteral("BankAccountTransactionID,BankAccountID,TransactionDate,Description,Amount,Source,SourceSubID"),
                {QStringLiteral("9201, 1, #2026-03-01#, 'Float topped up', 40, 'frmGLAccount', 9001"),
                 QStringLiteral("9202, 1, #2026-03-02#, 'Window cleaner', -15, 'frmBankAccount', 0")});
    home.insert(DatabaseKind::Bank, QStringLiteral("StatementAccountTransaction"),
                QStringLiteral("StatementAccountTransactionID,StatemetID,BankAccountTransactionID,LineNumber"),
                {QStringLiteral("9301, 1, 9202, 1")});
    // Counts afresh at each call, in the order 9201, 9202, statement line of 9202, so {1, 1, 1}
    // means that nothing has gone.
    const auto rows = [&bank] {
        return QList<int>{
            count(bank, QStringLiteral("select count(*) from BankAccountTransaction where BankAccountTransactionID=9201")),
            count(bank, QStringLiteral("select count(*) from BankAccountTransaction where BankAccountTransactionID=9202")),
            count(bank, QStringLiteral("select count(*) from StatementAccountTransaction where BankAccountTransactionID=9202")),
        };
    };

    QString refusal;
    EXPECT_FALSE(mduCleanUp::DeleteBankTransaction(bank, 9201, &refusal));
    EXPECT_TRUE(refusal.startsWith(QStringLiteral("\"Float topped up\" is the bank side of a ledger posting")))
        << refusal.toStdString();
    EXPECT_TRUE(refusal.contains(QStringLiteral("\"Clear All GL Transactions\""))) << refusal.toStdString();
    EXPECT_EQ(rows(), (QList<int>{1, 1, 1}));

    // With the second write failing, the first has already been done. Counts that are still 1, 1,
    // 1 show that it was taken back and not left as half a delete.
    bank.SetFailOnNthWrite(2);
    EXPECT_FALSE(mduCleanUp::DeleteBankTransaction(bank, 9202, nullptr));
    // Zero turns the failure off again before the same delete is repeated.
    bank.SetFailOnNthWrite(0);
    EXPECT_EQ(rows(), (QList<int>{1, 1, 1}));

    // The same key can be deleted now because the failed try left both its rows in place. The null
    // pointer is accepted where no refusal text is wanted. Row 9201 is untouched throughout.
    EXPECT_TRUE(mduCleanUp::DeleteBankTransaction(bank, 9202, nullptr));
    EXPECT_EQ(rows(), (QList<int>{1, 0, 0}));
}

} // namespace
} // namespace cw::test
