#include "tables/shopping/PurchaseBuffer.h"
#include "tables/shopping/mduPurchaseConfirm.h"
#include "tests/support/ScriptedMessageService.h"
#include "tests/support/db/BooksAgree.h"
#include "tests/support/db/TestHousehold.h"

#include <gtest/gtest.h>

using namespace cw;
using cw::test::ScriptedMessageService;
using cw::testdb::DatabaseKind;
using cw::testdb::TestHousehold;
namespace confirm = cw::mduPurchaseConfirm;

// The oracle the roads end on reads a confirmed purchase's bank row beside its postings: it holds
// with what a confirmation writes, and names each way the two files can come apart.

namespace {

// The shipped household: Everyday Account (bank account 1) links to ledger account 1; Fresh Food
// posts to Groceries (13); "Bank Control" (22) takes the bank side of unlinked bank accounts.
confirm::SaveRequest request(qint32 id, double withdraw, bool confirming)
{
    confirm::SaveRequest r;
    r.purchaseID = id;
    r.header.name = QStringLiteral("Saturday");
    r.header.purchaseDate = QDate(2026, 11, 20);
    r.header.deliveryDate = r.header.purchaseDate;
    r.header.bankAccountID = 1;
    r.header.payByID = 2;
    r.header.withdrawAmount = withdraw;
    r.confirm = confirming;
    r.ledger = {13, 22, 1};
    r.today = QDate(2026, 12, 14);
    return r;
}

// Milk 2 x 3.10, confirmed with 10 withdrawn: Fresh Food 6.20 and Other Cost 3.80 against the
// everyday account's ledger account.
qint32 confirmedPurchase(TestHousehold& home)
{
    PurchaseBuffer buffer(home.product());
    const PurchaseBuffer::WriteResult line = buffer.insertLine(-1, QStringLiteral("Milk"), QStringLiteral("FreshMart"),
                                                               "2", QStringLiteral("each"), "3.10", "0", "N");
    EXPECT_TRUE(line.written) << line.refusal.toStdString();
    const confirm::SaveResult stored = confirm::SavePurchase(home.product(), home.bank(), home.ledger(), request(-1, 0, false));
    EXPECT_TRUE(stored.saved) << stored.refusal.toStdString();
    const confirm::SaveResult posted =
        confirm::SavePurchase(home.product(), home.bank(), home.ledger(), request(stored.purchaseID, 10, true));
    EXPECT_TRUE(posted.saved) << posted.refusal.toStdString();
    return stored.purchaseID;
}

} // namespace

TEST(PurchaseBooks, TheOracleHoldsForAConfirmationAndNamesEachWayApart)
{
    struct Case {
        const char* name;
        DatabaseKind kind;
        const char* sql;   // %1: the purchase
        const char* said;  // a part of the line that says it; empty: the books agree
    };
    const Case cases[] = {
        {"as confirmed", DatabaseKind::Bank, "update BankAccountTransaction set Amount=-10 where PurchaseID=%1", ""},
        {"bank row changed", DatabaseKind::Bank, "update BankAccountTransaction set Amount=-11 where PurchaseID=%1",
         "hold -11.00 where its bank-side postings add up to -10.00"},
        {"bank row deleted", DatabaseKind::Bank, "delete from BankAccountTransaction where PurchaseID=%1",
         "posts -10.00 on its bank side, and no bank row pays it"},
        {"bank leg on another account", DatabaseKind::Ledger,
         "update GLAccountTransaction set GLAccountID=22 where SourceID=%1 and Source='frmPurchase' and GLAccountID=1 "
         "and Description='Fresh Food'",
         "posts -6.20 of its bank side on ledger account 22"},
        {"bank row in another bank account", DatabaseKind::Bank,
         "update BankAccountTransaction set BankAccountID=2 where PurchaseID=%1",
         "posts -10.00 of its bank side on ledger account 1, which is the ledger account of another bank account"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestHousehold home;
        ScriptedMessageService boxes;
        home.insert(DatabaseKind::Bank, QStringLiteral("BankAccount"), QStringLiteral("BankAccountID,Name,BankID,AccountNumber"),
                    {QStringLiteral("2, 'Second', 1, '2'")});
        const qint32 id = confirmedPurchase(home);
        ASSERT_GT(id, 0);
        ASSERT_TRUE(home.exec(c.kind, QString::fromLatin1(c.sql).arg(id)));
        const QString apart = testdb::booksDisagree(home.ledger(), home.bank()).join(QLatin1Char('\n'));
        if (*c.said == 0)
            EXPECT_EQ(apart.toStdString(), "");
        else
            EXPECT_TRUE(apart.contains(QString::fromLatin1(c.said))) << apart.toStdString();
    }
}
