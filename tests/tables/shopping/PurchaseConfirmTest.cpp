/*
 * Exercises the saving of a purchase across three databases: product, bank and ledger. Lines go
 * into a PurchaseBuffer, SavePurchase stores them as an unconfirmed purchase with status T, and a
 * second SavePurchase with confirm set turns it to C and posts a bank row and linked pairs of
 * ledger rows. Tests compare text dumps of the tables from before and after a call, so that a
 * refused or failed save shows up as any row changed. The rest covers the buffer's own line rules,
 * purchases made from a shopping list, purchase names, the default withdrawal and a confirmation
 * killed half way.
 */
#include "tables/shopping/PurchaseBuffer.h"
#include "tables/shopping/ShoppingListBuffer.h"
#include "tables/shopping/mduPurchaseConfirm.h"
#include "lib/mduLib.h"
#include "tests/support/KillAt.h"
#include "tests/support/ScriptedMessageService.h"
#include "tests/support/db/BooksAgree.h"
#include "tests/support/db/TestHousehold.h"
#include "tests/tables/shopping/ShoppingListTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace cw;
using cw::test::dumpRows;
using cw::test::LocaleScope;
using cw::test::ScriptedMessageService;
using cw::testdb::DatabaseKind;
using cw::testdb::TestHousehold;
namespace confirm = cw::mduPurchaseConfirm;

namespace {

// The two dates lie in different months, so a Month of 11 in a posted row can only come from the
// purchase date, and a transaction date in December only from the day of confirming.
const QDate kPurchaseDate(2026, 11, 20);
const QDate kToday(2026, 12, 14);

// The shipped household: Everyday Account (bank account 1) links to ledger account 1; Fresh Food
// (sub group 1) posts to Groceries (13), Cleaning (5) to Household Supplies (14).
confirm::LedgerDefaults defaults()
{
    // The first two numbers are fallbacks: 13 takes the other cost and any sub group without an
    // account of its own, 22 takes the bank side of a bank account without a ledger link. The
    // refusal test below sets each to 0 in turn, which means there is no fallback.
    return {13, 22, 1};
}

// Writes under purchase -1, the one not stored yet. A failed ASSERT_TRUE leaves only this helper,
// not the calling test, which then runs on without the line.
void addLine(PurchaseBuffer& buffer, const QString& product, const QString& qty, const QString& normal,
             const QString& special = QStringLiteral("0"), const QString& status = QStringLiteral("N"))
{
    const PurchaseBuffer::WriteResult r = buffer.insertLine(-1, product, QStringLiteral("FreshMart"), qty,
                                                            QStringLiteral("each"), normal, special, status);
    ASSERT_TRUE(r.written) << product.toStdString() << ": " << r.refusal.toStdString();
}

// Milk 2 x 3.10 (Fresh Food), Dishwashing Liquid 1 x 3.30 at a special 2.50 (Cleaning), and
// Apples struck through: lines worth 8.70 to post, a total cost of 16.69 at normal prices.
void fillRoadLines(PurchaseBuffer& buffer)
{
    addLine(buffer, QStringLiteral("Milk"), "2", "3.10");
    addLine(buffer, QStringLiteral("Dishwashing Liquid"), "1", "3.30", "2.50");
    // Status P strikes the line through: it stays in the buffer but must not reach PurchaseDetail
    // or the postings.
    addLine(buffer, QStringLiteral("Apples"), "2", "4.99", "0", "P");
}

// With the default id of -1 SavePurchase stores a new purchase; with the id of a stored one it
// saves that purchase again. Tests that need an odd account, day or withdrawal change single
// fields of the result before passing it on.
confirm::SaveRequest request(const QString& name, double withdraw, bool confirming, qint32 id = -1)
{
    confirm::SaveRequest r;
    r.purchaseID = id;
    r.header.name = name;
    r.header.description = QStringLiteral("Saturday shop");
    r.header.purchaseDate = kPurchaseDate;
    r.header.deliveryDate = kPurchaseDate;
    r.header.totalAmount = 16.69;
    r.header.totalItem = 3;
    r.header.bankAccountID = 1;
    r.header.payByID = 2;
    r.header.withdrawAmount = withdraw;
    r.confirm = confirming;
    r.ledger = defaults();
    r.today = kToday;
    return r;
}

// Header rows come first, detail rows after them, in one list, so a single comparison covers both
// tables. PurchaseDetailID is not selected: detail rows written anew with the same values compare
// equal.
QStringList purchaseRows(clsDatabase& db)
{
    return dumpRows(db, QStringLiteral("select PurchaseID, Name, Status, WithdrawAmount from Purchase order by PurchaseID")) +
           dumpRows(db, QStringLiteral("select PurchaseID, ShoppingItemID, Qty, NormalPrice, SpecialPrice, Total from "
                                       "PurchaseDetail order by PurchaseID, ShoppingItemID"));
}

// The key is selected as well, so a row deleted and inserted again under another id counts as a
// change. It has to stay the first field, because the statement test cuts it out of the row text.
QStringList bankRows(clsDatabase& db)
{
    return dumpRows(db, QStringLiteral("select BankAccountTransactionID, BankAccountID, PayByID, PurchaseID, Description, "
                                       "Amount, Month, TransactionDate, Source, SourceID, SourceSubID, PeriodTypeID "
                                       "from BankAccountTransaction order by BankAccountTransactionID"));
}

// The account has to stay the second field, right after the key: the test that moves a purchase to
// another bank account rewrites it by that position.
QStringList ledgerRows(clsDatabase& db)
{
    return dumpRows(db, QStringLiteral("select GLAccountTransactionID, GLAccountID, Amount, Description, "
                                       "LinkedTransactionID, SourceSubID from GLAccountTransaction order by "
                                       "GLAccountTransactionID"));
}

double sumOf(clsDatabase& db, const QString& sql)
{
    const QStringList rows = dumpRows(db, sql);
    return rows.isEmpty() ? 0 : rows.first().toDouble();
}

// A stored, unconfirmed purchase with the road's lines, and the buffer holding them.
qint32 storeUnconfirmed(TestHousehold& home, PurchaseBuffer& buffer, const QString& name)
{
    // The lines are written for purchase -1 and the request carries -1 too, which is how the save
    // finds them. The checks are EXPECT because gtest's ASSERT macros cannot be used in a function
    // that returns a value; callers needing a valid id check it themselves.
    fillRoadLines(buffer);
    const confirm::SaveResult saved =
        confirm::SavePurchase(home.product(), home.bank(), home.ledger(), request(name, 0, false));
    EXPECT_TRUE(saved.saved);
    EXPECT_EQ(saved.status, QStringLiteral("T"));
    return saved.purchaseID;
}

// The same, then confirmed with 10 withdrawn.
qint32 storeConfirmed(TestHousehold& home, PurchaseBuffer& buffer, const QString& name)
{
    // Takes two saves, since the confirmation needs the id that the first one hands out.
    const qint32 id = storeUnconfirmed(home, buffer, name);
    EXPECT_TRUE(confirm::SavePurchase(home.product(), home.bank(), home.ledger(), request(name, 10, true, id)).saved);
    return id;
}

} // namespace

// Follows one purchase through both saves. The first may touch only the product database; the
// second sets the status and posts. Of the 10 withdrawn, 6.20 and 2.50 belong to lines, which
// leaves 10 - 8.70 = 1.30 as other cost, so three pairs or six ledger rows are due.
TEST(PurchaseConfirm, SavingStoresTheUnstruckLinesAndConfirmingPostsBankAndLinkedLedgerPairs)
{
    TestHousehold home;
    ScriptedMessageService boxes;
    PurchaseBuffer buffer(home.product());
    const qint32 id = storeUnconfirmed(home, buffer, QStringLiteral("Saturday"));
    EXPECT_TRUE(bankRows(home.bank()).isEmpty()) << "an unconfirmed purchase posts nothing";
    EXPECT_EQ(dumpRows(home.product(), QStringLiteral("select Total from PurchaseDetail order by Total")),
              (QStringList{"2.5", "6.2"}))
        << "the struck line stays out; the special price makes the total";

    const confirm::SaveResult done =
        confirm::SavePurchase(home.product(), home.bank(), home.ledger(), request(QStringLiteral("Saturday"), 10, true, id));
    ASSERT_TRUE(done.saved) << done.refusal.toStdString();
    EXPECT_EQ(done.purchaseID, id);
    EXPECT_EQ(dumpRows(home.product(), QStringLiteral("select Status from Purchase")), QStringList{"C"});

    const QStringList bank = bankRows(home.bank());
    ASSERT_EQ(bank.size(), 1);
    // Compared from the second field on, because the row's own key does not matter here. The
    // purchase id fills three places (PurchaseID, SourceID and SourceSubID), and one arg call
    // replaces every %1. Month 11 follows the purchase date while the transaction date is the day
    // of confirming.
    EXPECT_TRUE(bank.first().endsWith(QStringLiteral("|1|2|%1|Purchase - Saturday|-10|11|%2|frmPurchase|%1|%1|6")
                                          .arg(id)
                                          .arg(vb::CStr(kToday.startOfDay()))))
        << bank.first().toStdString();

    // Fresh Food 6.20 and Cleaning 2.50 to their expense accounts, the rest of the 10 withdrawn as
    // "Other Cost" on the default grocery account, each against the account's ledger link.
    const QStringList ledger = dumpRows(home.ledger(), QStringLiteral("select GLAccountID, Amount, Description, SourceSubID, "
                                                                      "Month, Week, Quarter, Source, SourceID from "
                                                                      "GLAccountTransaction order by GLAccountTransactionID"));
    // All six rows share these closing fields. SourceSubID, just before them, tells the pairs
    // apart: 1 and 5 are the sub groups, and 0 marks the other cost, which belongs to none.
    const QString tail = QStringLiteral("|11|44|4|frmPurchase|%1").arg(id);
    EXPECT_EQ(ledger, (QStringList{"13|6.2|Fresh Food|1" + tail, "1|-6.2|Fresh Food|1" + tail,
                                   "14|2.5|Cleaning|5" + tail, "1|-2.5|Cleaning|5" + tail,
                                   "13|1.3|Other Cost - Saturday|0" + tail, "1|-1.3|Other Cost - Saturday|0" + tail}));
    // Amounts such as 6.2 and 1.3 have no exact binary form, so the sums are compared with a
    // tolerance instead of for equality.
    EXPECT_NEAR(sumOf(home.ledger(), QStringLiteral("select Sum(Amount) from GLAccountTransaction")), 0, 1e-9);
    EXPECT_NEAR(sumOf(home.ledger(), QStringLiteral("select Sum(Amount) from GLAccountTransaction where GLAccountID=1")), -10,
                1e-9)
        << "the bank-side legs add up to the bank row";
    // The join keeps a row only if its partner points back at it and carries the opposite amount.
    // Three pairs counted from both ends give 6; a single one-way link would lower the count.
    EXPECT_EQ(dumpRows(home.ledger(), QStringLiteral("select Count(*) from GLAccountTransaction a inner join "
                                                     "GLAccountTransaction b on a.LinkedTransactionID = "
                                                     "b.GLAccountTransactionID where b.LinkedTransactionID = "
                                                     "a.GLAccountTransactionID and a.Amount = -b.Amount")),
              QStringList{"6"})
        << "every leg names its partner and the partner names it back";
}

// Goes through three later saves of a confirmed purchase: a changed withdrawal is refused, a
// changed bank account moves the existing postings, and once the bank row is on a statement
// nothing posted changes any more. Each step builds on the state the one before it left.
TEST(PurchaseConfirm, SavingAConfirmedPurchaseAgainUpdatesItsBankRowAndPostsNoMoreLedgerPairs)
{
    TestHousehold home;
    ScriptedMessageService boxes;
    // This second account gets no ledger link, so moving the purchase to it must send the bank
    // side to control account 22.
    home.insert(DatabaseKind::Bank, QStringLiteral("BankAccount"), QStringLiteral("BankAccountID,Name,BankID,AccountNumber"),
                {QStringLiteral("2, 'Second', 1, '2'")});
    PurchaseBuffer buffer(home.product());
    const qint32 id = storeUnconfirmed(home, buffer, QStringLiteral("Saturday"));
    ASSERT_TRUE(confirm::SavePurchase(home.product(), home.bank(), home.ledger(),
                                      request(QStringLiteral("Saturday"), 10, true, id)).saved);
    QStringList ledger = ledgerRows(home.ledger());
    const QStringList confirmedBank = bankRows(home.bank());
    // Runs the comparison afresh at each call, because it captures the household by reference; an
    // empty text means that bank and ledger agree.
    const auto booksApart = [&] { return testdb::booksDisagree(home.ledger(), home.bank()).join('\n').toStdString(); };

    // The withdrawal was posted as confirmed; a changed one has no posting to follow it.
    confirm::SaveRequest again = request(QStringLiteral("Saturday"), 12, false, id);
    const confirm::SaveResult refused = confirm::SavePurchase(home.product(), home.bank(), home.ledger(), again);
    EXPECT_FALSE(refused.saved);
    EXPECT_TRUE(refused.refusal.contains(QStringLiteral("its withdrawal stands as it was confirmed"))) << refused.refusal.toStdString();
    EXPECT_EQ(bankRows(home.bank()), confirmedBank);
    EXPECT_EQ(ledgerRows(home.ledger()), ledger);

    // Paid from another account: the one bank row moves, and the postings' bank side with it,
    // from the everyday account's ledger account (1) to the control account (22).
    again.header.withdrawAmount = 10;
    again.header.bankAccountID = 2;
    // The save happens three days later, yet the row expected below still carries kToday: an
    // update keeps the transaction date of the confirmation.
    again.today = kToday.addDays(3);
    const confirm::SaveResult result = confirm::SavePurchase(home.product(), home.bank(), home.ledger(), again);
    ASSERT_TRUE(result.saved) << result.refusal.toStdString();
    EXPECT_EQ(result.status, QStringLiteral("C"));
    const QStringList bank = bankRows(home.bank());
    ASSERT_EQ(bank.size(), 1) << "the purchase's one bank row is updated, not doubled";
    EXPECT_TRUE(bank.first().contains(
        QStringLiteral("|2|2|%1|Purchase - Saturday|-10|11|%2|").arg(id).arg(vb::CStr(kToday.startOfDay()))))
        << bank.first().toStdString();
    // Turns the old dump into the expected one. A row starting "2|1|-6.2" becomes "2|22|-6.2",
    // while "1|13|6.2" stays, since the pattern wants the whole second field to be 1. Keys,
    // amounts and partner links must be unchanged, which is what shows that rows were updated and
    // not posted again.
    ledger.replaceInStrings(QRegularExpression(QStringLiteral("^(\\d+)\\|1\\|")), QStringLiteral("\\1|22|"));
    EXPECT_EQ(ledgerRows(home.ledger()), ledger) << "no pair is posted again";
    EXPECT_EQ(booksApart(), "");

    // Once the bank row is on a statement it keeps what was reconciled.
    home.insert(DatabaseKind::Bank, QStringLiteral("StatementAccountTransaction"),
                QStringLiteral("StatementAccountTransactionID,StatemetID,BankAccountTransactionID"),
                {QStringLiteral("1, 1, %1").arg(bank.first().section('|', 0, 0))});
    // Guards the step below: if the inserted statement row did not count as holding this posting,
    // the unchanged rows would prove nothing about statements.
    ASSERT_EQ(confirm::IsPostingInStatement(home.bank(), id), true);
    // Both the account and the withdrawal differ from what was posted. Unlike the changed
    // withdrawal before the statement, this save succeeds, but the bank row and all ledger rows
    // keep their values.
    again.header.bankAccountID = 1;
    again.header.withdrawAmount = 20;
    EXPECT_TRUE(confirm::SavePurchase(home.product(), home.bank(), home.ledger(), again).saved);
    EXPECT_EQ(bankRows(home.bank()), bank);
    EXPECT_EQ(ledgerRows(home.ledger()), ledger);
    EXPECT_EQ(booksApart(), "");
}

// Covers a confirmation requested from stale knowledge. What decides is the status stored in the
// database, not what the caller last saw, and the result says so through its own flag besides the
// refusal text.
TEST(PurchaseConfirm, ASecondConfirmationOfTheSamePurchasePostsNothingAndSaysSo)
{
    TestHousehold home;
    ScriptedMessageService boxes;
    PurchaseBuffer buffer(home.product());
    // Two windows showed the purchase unconfirmed; the first one's Confirm went through.
    const qint32 id = storeConfirmed(home, buffer, QStringLiteral("Saturday"));
    const QStringList purchase = purchaseRows(home.product());
    const QStringList bank = bankRows(home.bank());
    const QStringList ledger = ledgerRows(home.ledger());
    ASSERT_EQ(ledger.size(), 6);

    // Asks for 12 where 10 was confirmed, so that a second confirmation that overwrote the first
    // would show in the dumps even if it added no row.
    const confirm::SaveResult second = confirm::SavePurchase(home.product(), home.bank(), home.ledger(),
                                                             request(QStringLiteral("Saturday"), 12, true, id));
    EXPECT_FALSE(second.saved);
    EXPECT_TRUE(second.alreadyConfirmed);
    EXPECT_TRUE(second.refusal.contains(QStringLiteral("confirmed already"))) << second.refusal.toStdString();
    EXPECT_EQ(purchaseRows(home.product()), purchase);
    EXPECT_EQ(bankRows(home.bank()), bank);
    EXPECT_EQ(ledgerRows(home.ledger()), ledger);
}

// Makes the first write fail, then the second, and so on, for each of the three databases in turn.
// Whichever file refuses, all three must read as before, so a failure late in one file has to take
// back what was already written to the others.
TEST(PurchaseConfirm, AFailedWriteAnywhereLeavesEveryFileAsItWasAndALaterConfirmationPostsOnce)
{
    TestHousehold home;
    ScriptedMessageService boxes;
    PurchaseBuffer buffer(home.product());
    const qint32 id = storeUnconfirmed(home, buffer, QStringLiteral("Saturday"));
    struct File { const char* name; clsDatabase* db; };
    const File files[] = {{"product", &home.product()}, {"accounts", &home.bank()}, {"ledger", &home.ledger()}};
    for (const File& file : files) {
        // Taken anew for each file, because the reset at the end of a round puts back only the
        // status and the postings; other fields that the confirmation stored, such as the
        // withdrawal, may differ from the first round.
        const QStringList purchase = purchaseRows(home.product());
        const QStringList bank = bankRows(home.bank());
        const QStringList ledger = ledgerRows(home.ledger());
        bool confirmed = false;
        // Ends once n is larger than the number of writes the confirmation makes to this file, for
        // then nothing fails and the save goes through. The same purchase is tried again after
        // every failure, so leftovers of one attempt would disturb the next. The bound of 60 only
        // keeps the loop finite.
        for (int n = 1; n <= 60; ++n) {
            SCOPED_TRACE(std::string(file.name) + " write " + std::to_string(n));
            boxes.clear();
            file.db->SetFailOnNthWrite(n);
            const confirm::SaveResult r = confirm::SavePurchase(home.product(), home.bank(), home.ledger(),
                                                                request(QStringLiteral("Saturday"), 10, true, id));
            // Zero switches the failure off before the dumps and the reset below use the same
            // databases.
            file.db->SetFailOnNthWrite(0);
            if (r.saved) {
                confirmed = true;
                break;
            }
            EXPECT_FALSE(boxes.shown().isEmpty()) << "the failure is shown";
            EXPECT_EQ(purchaseRows(home.product()), purchase);
            EXPECT_EQ(bankRows(home.bank()), bank);
            EXPECT_EQ(ledgerRows(home.ledger()), ledger);
        }
        // Fails if all 60 tries were refused: the confirmation then needs more writes than the
        // loop allows, and the bound has to grow.
        ASSERT_TRUE(confirmed) << file.name;
        EXPECT_EQ(bankRows(home.bank()).size(), 1);
        EXPECT_EQ(ledgerRows(home.ledger()).size(), 6) << "posted exactly once";
        // Back to unconfirmed for the next file's round.
        ASSERT_TRUE(home.exec(DatabaseKind::Product, QStringLiteral("update Purchase set Status='T'")));
        ASSERT_TRUE(home.exec(DatabaseKind::Bank, QStringLiteral("delete from BankAccountTransaction")));
        ASSERT_TRUE(home.exec(DatabaseKind::Ledger, QStringLiteral("delete from GLAccountTransaction")));
    }
}

// Every case lacks one thing a posting needs. The refusal must come before the first write, so the
// stored purchase keeps its status and both posting tables stay empty.
TEST(PurchaseConfirm, AConfirmationWithNowhereToPostIsRefusedBeforeAnythingIsWritten)
{
    struct Case {
        const char* name;
        qint32 bankAccountID;
        qint32 payByID;
        confirm::LedgerDefaults ledger;
        bool dropLinks;
    };
    // The first two cases leave the ledger side complete and take away the account or the method.
    // The last two set one fallback to 0, which matters only with the links deleted as well,
    // because a link is enough to post without the fallback.
    const Case cases[] = {
        {"no bank account", 0, 2, {13, 22, 1}, false},
        {"no pay-by method", 1, 0, {13, 22, 1}, false},
        {"no ledger link and no control account", 1, 2, {13, 0, 1}, true},
        {"a sub group without an account and no grocery default", 1, 2, {0, 22, 1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestHousehold home;
        ScriptedMessageService boxes;
        if (c.dropLinks) {
            home.exec(DatabaseKind::Ledger, QStringLiteral("delete from GLAccountToBankAccount"));
            home.exec(DatabaseKind::Ledger, QStringLiteral("delete from GLAccountToCategory"));
        }
        PurchaseBuffer buffer(home.product());
        // Storing works even without links and fallbacks, since an unconfirmed save posts nothing;
        // only the confirming request below carries the case's values.
        const qint32 id = storeUnconfirmed(home, buffer, QStringLiteral("Saturday"));
        const QStringList purchase = purchaseRows(home.product());
        confirm::SaveRequest r = request(QStringLiteral("Saturday"), 10, true, id);
        r.header.bankAccountID = c.bankAccountID;
        r.header.payByID = c.payByID;
        r.ledger = c.ledger;
        const confirm::SaveResult result = confirm::SavePurchase(home.product(), home.bank(), home.ledger(), r);
        EXPECT_FALSE(result.saved);
        EXPECT_FALSE(result.refusal.isEmpty());
        EXPECT_EQ(purchaseRows(home.product()), purchase);
        EXPECT_TRUE(bankRows(home.bank()).isEmpty());
        EXPECT_TRUE(ledgerRows(home.ledger()).isEmpty());
    }
}

// Takes amounts and names through to the stored rows, where a sign, a digit group or a quote could
// go wrong on the way into an SQL statement.
TEST(PurchaseConfirm, NamesAndWithdrawalsAreStoredExactly)
{
    struct Case {
        const char* name;
        QString purchaseName;
        double withdraw;
        QString bankAmount;
    };
    // The bank amount is the withdrawal with its sign turned: -5 is stored as 5, money coming in,
    // and 12345.60 as -12345.6 without a thousands separator.
    const Case cases[] = {
        {"a negative withdrawal is negated, never spliced", QStringLiteral("Refund"), -5, "5"},
        {"thousands and cents", QStringLiteral("Big shop"), 12345.60, "-12345.6"},
        {"both quote kinds in the name", QStringLiteral("Bob's \"big\" shop"), 10, "-10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestHousehold home;
        ScriptedMessageService boxes;
        PurchaseBuffer buffer(home.product());
        const qint32 id = storeUnconfirmed(home, buffer, c.purchaseName);
        ASSERT_TRUE(confirm::SavePurchase(home.product(), home.bank(), home.ledger(),
                                          request(c.purchaseName, c.withdraw, true, id)).saved);
        EXPECT_EQ(dumpRows(home.product(), QStringLiteral("select Name from Purchase")), QStringList{c.purchaseName});
        EXPECT_EQ(dumpRows(home.bank(), QStringLiteral("select Description, Amount from BankAccountTransaction")),
                  QStringList{"Purchase - " + c.purchaseName + "|" + c.bankAmount});
        // The lines always take 8.70 from account 1, and the other cost makes up the difference.
        // For a withdrawal of -5 it must bring back 13.70, since -8.70 + 13.70 = 5; for 12345.60
        // it takes another 12336.90.
        EXPECT_NEAR(sumOf(home.ledger(), QStringLiteral("select Sum(Amount) from GLAccountTransaction where GLAccountID=1")),
                    -c.withdraw, 1e-6);
    }
}

// DeletePurchase answers true only when it removed a purchase, so a confirmed one and one already
// deleted both give false.
TEST(PurchaseConfirm, CancellingDeletesAnUnconfirmedPurchaseOnly)
{
    TestHousehold home;
    ScriptedMessageService boxes;
    PurchaseBuffer buffer(home.product());
    const qint32 id = storeConfirmed(home, buffer, QStringLiteral("Saturday"));
    const QStringList confirmed = purchaseRows(home.product());
    EXPECT_FALSE(confirm::DeletePurchase(home.product(), id)) << "a posted purchase cannot be cancelled";
    EXPECT_EQ(purchaseRows(home.product()), confirmed);

    // A second, unconfirmed purchase beside the confirmed one: deleting it has to leave the
    // other's header and detail rows exactly as they were.
    const qint32 second = confirm::SavePurchase(home.product(), home.bank(), home.ledger(),
                                                request(QStringLiteral("Sunday"), 0, false)).purchaseID;
    ASSERT_GT(second, id);
    EXPECT_TRUE(confirm::DeletePurchase(home.product(), second));
    EXPECT_EQ(purchaseRows(home.product()), confirmed);
    EXPECT_FALSE(confirm::DeletePurchase(home.product(), second)) << "gone already";
}

// The last argument decides whether a taken name is avoided. With false the plain name comes back
// even though a purchase has it; with true a number is appended as soon as the plain name is
// taken.
TEST(PurchaseConfirm, PurchaseNamesTakeTheFirstFreeNumber)
{
    TestHousehold home;
    ScriptedMessageService boxes;
    clsDatabase& db = home.product();
    const QString base = QStringLiteral("Purchased On 14/12/2026");
    EXPECT_EQ(confirm::MakePurchaseName(db, QStringLiteral("14/12/2026"), true), base);
    // Leaves a gap at 1 by storing the plain name and number 2. The search must fill the gap first
    // and, once 1 is taken as well, step over 2 to reach 3. The two spaces before the dash are
    // part of the name, and without them the numbers would not be recognised as taken.
    home.insert(DatabaseKind::Product, QStringLiteral("Purchase"), QStringLiteral("Name,Status"),
                {mduLib::SqlTextLiteral(base) + ", 'T'", mduLib::SqlTextLiteral(base + "  - 2") + ", 'T'"});
    EXPECT_EQ(confirm::MakePurchaseName(db, QStringLiteral("14/12/2026"), false), base);
    EXPECT_EQ(confirm::MakePurchaseName(db, QStringLiteral("14/12/2026"), true), base + "  - 1");
    home.insert(DatabaseKind::Product, QStringLiteral("Purchase"), QStringLiteral("Name,Status"),
                {mduLib::SqlTextLiteral(base + "  - 1") + ", 'T'"});
    EXPECT_EQ(confirm::MakePurchaseName(db, QStringLiteral("14/12/2026"), true), base + "  - 3");
}

// Builds a purchase straight from the shopping list, without a PurchaseBuffer. Header and lines
// count differently: the header adds up normal prices, 14.97 + 6.20 = 21.17, while a line's Total
// uses the special price where there is one, 3 x 4.00 = 12 for the apples.
TEST(PurchaseConfirm, AListBecomesAPurchaseWithItsUnstruckLinesAndTheirTotals)
{
    TestHousehold home;
    ScriptedMessageService boxes;
    clsDatabase& db = home.product();
    ShoppingListBuffer list(db);
    const auto write = [&](const QString& item, const QString& qty, const QString& normal, const QString& special,
                           const QString& status) {
        // The cells go by position, so the empty strings hold the places of columns this test does
        // not fill; dropping one would shift the prices and the status into the wrong columns.
        QStringList cells = {QString(), item, qty, QStringLiteral("each"), QStringLiteral("FreshMart"), QString(),
                             normal, special, QString(), QString(), status, QString()};
        ASSERT_EQ(list.writeLine(cells).outcome, ShoppingListBuffer::WriteOutcome::Written);
    };
    write(QStringLiteral("Milk"), "2", "3.10", "", "N");
    write(QStringLiteral("Apples"), "3", "4.99", "4.00", "N");
    // S is the struck status on a shopping list, so the bananas must be missing from the detail
    // rows and from the count of two.
    write(QStringLiteral("Bananas"), "1", "3.90", "", "S");

    confirm::ListPurchase made;
    made.header.name = QStringLiteral("Purchased On 14/12/2026");
    made.header.purchaseDate = kToday;
    made.header.deliveryDate = kToday;
    // What the purchase window's labels held from the purchase it showed before.
    made.header.totalAmount = 937.65;
    made.header.totalItem = 30;
    made.shoppingListID = 0;
    const qint32 id = confirm::StorePurchaseFromList(db, made);
    ASSERT_GT(id, 0);
    EXPECT_EQ(dumpRows(db, QStringLiteral("select ShoppingListID, Status, Month, TotalAmount, TotalItem from Purchase")),
              QStringList{"0|T|12|21.17|2"})
        << "the header's total and count are its lines' (3 x 4.99 + 2 x 3.10, two lines)";
    EXPECT_EQ(dumpRows(db, QStringLiteral("select ShoppingItemID, Qty, NormalPrice, SpecialPrice, Total from PurchaseDetail "
                                          "order by ShoppingItemID")),
              (QStringList{"5|3|4.99|4|12", "6|2|3.1|0|6.2"}));

    // Stores the same list a second time, now into the purchase just made. The header has to be
    // worked out again over all four lines, 2 x 21.17 = 42.34, and the stale 937.65 and 30 still
    // in the request must not show up.
    made.mergeInto = id;
    ASSERT_EQ(confirm::StorePurchaseFromList(db, made), id);
    EXPECT_EQ(dumpRows(db, QStringLiteral("select Count(*) from PurchaseDetail where PurchaseID=%1").arg(id)),
              QStringList{"4"})
        << "a merge appends the list's lines, twice where a product is on both";
    EXPECT_EQ(dumpRows(db, QStringLiteral("select TotalAmount, TotalItem from Purchase")), QStringList{"42.34|4"});
}

// A purchase an older version stored, unconfirmed: its lines' totals unrounded (2.5 x 3.49 as
// 8.725000000000001) and its header summed once from them (2477.84 under a window that showed
// 2,477.85). Shown again and confirmed, each line shows and posts its cents, the header becomes
// the sum of its lines, and the other cost is the rest of the withdrawal to the cent.
TEST(PurchaseConfirm, APurchaseStoredWithUnroundedTotalsConfirmsAsItsLinesAddUp)
{
    TestHousehold home;
    ScriptedMessageService boxes;
    // Written straight into the tables, because a purchase saved through the buffer would have its
    // totals rounded already.
    home.insert(DatabaseKind::Product, QStringLiteral("Purchase"),
                QStringLiteral("PurchaseID,Name,PurchaseDate,TotalAmount,TotalItem,WithdrawAmount,Status"),
                {QStringLiteral("4, 'Woche', #2026-11-20#, 2477.84, 2, 2478, 'T'")});
    home.insert(DatabaseKind::Product, QStringLiteral("PurchaseDetail"),
                QStringLiteral("PurchaseDetailID,PurchaseID,ShoppingItemID,Qty,Unit,NormalPrice,SpecialPrice,Total"),
                {QStringLiteral("41, 4, 6, 2.5, 'L', 3.49, 0, 8.725000000000001"),
                 QStringLiteral("42, 4, 9, 2, 'loaf', 1234.56, 0, 2469.12")});
    PurchaseBuffer buffer(home.product());
    // Loading is where the rounding happens: 8.725000000000001 becomes 8.73 in the buffer, and
    // 8.73 + 2469.12 gives the 2477.85 checked next.
    ASSERT_TRUE(buffer.loadPurchase(4));
    EXPECT_EQ(dumpRows(home.product(), QStringLiteral("select Total from PurchaseBuffer order by PurchaseDetailID")),
              (QStringList{"8.73", "2469.12"}));
    EXPECT_EQ(buffer.totalCost(), 2477.85);

    confirm::SaveRequest r = request(QStringLiteral("Woche"), 2478, true, 4);
    // Read before the save, so the request carries the purchase as it stood in the databases, with
    // the old header total of 2477.84.
    r.loaded = confirm::ReadStored(home.product(), home.bank(), 4);
    const confirm::SaveResult done = confirm::SavePurchase(home.product(), home.bank(), home.ledger(), r);
    ASSERT_TRUE(done.saved) << done.refusal.toStdString();
    EXPECT_EQ(dumpRows(home.product(), QStringLiteral("select TotalAmount, Status from Purchase")), QStringList{"2477.85|C"});
    // Positive amounts pick the expense side of each pair. Both products fall under Fresh Food, so
    // their lines are added into one posting of 2477.85, and 2478 - 2477.85 leaves 0.15. Left
    // unrounded, the line total would carry a fraction of a cent into both amounts.
    EXPECT_EQ(dumpRows(home.ledger(), QStringLiteral("select Description, Amount from GLAccountTransaction where Amount > 0 "
                                                     "order by GLAccountTransactionID")),
              (QStringList{"Fresh Food|2477.85", "Other Cost - Woche|0.15"}));
    EXPECT_NEAR(sumOf(home.ledger(), QStringLiteral("select Sum(Amount) from GLAccountTransaction where GLAccountID=1")), -2478,
                1e-9);
}

// A quantity that is negative or no number becomes 1, but a plain 0 is kept and gives a total of
// 0. A price that is no number counts as 0, a currency sign is accepted, and an empty special
// price leaves the normal one in force.
TEST(PurchaseBufferLines, LeftLinesAreNormalisedAndStoredAsNumbers)
{
    struct Case {
        const char* name;
        QString qty, normal, special;
        QString storedQty, storedTotal;
    };
    const Case cases[] = {
        {"negative quantity", "-2", "3.10", "0", "1", "3.1"},
        {"quantity no number", "abc", "3.10", "0", "1", "3.1"},
        {"zero quantity stays", "0", "3.10", "0", "0", "0"},
        {"price no number", "2", "abc", "0", "2", "0"},
        {"special price wins", "2", "3.10", "1.50", "2", "3"},
        {"money text", "2", "$3.10", "", "2", "6.2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestHousehold home;
        ScriptedMessageService boxes;
        PurchaseBuffer buffer(home.product());
        addLine(buffer, QStringLiteral("Milk"), "1", "3.10");
        QList<PurchaseLine> lines = buffer.lines();
        ASSERT_EQ(lines.size(), 1);
        // Needs to be a copy that can be changed: updateLine writes the normalised values back
        // into the line it is given, which the check on the quantity cell relies on.
        PurchaseLine line = lines.first();
        line.cells[PColQty] = c.qty;
        line.cells[PColNormal] = c.normal;
        line.cells[PColSpecial] = c.special;
        ASSERT_TRUE(buffer.updateLine(-1, line).written);
        EXPECT_EQ(line.cells[PColQty], c.storedQty) << "the grid shows what was stored";
        EXPECT_EQ(dumpRows(home.product(), QStringLiteral("select Qty, Total from PurchaseBuffer")),
                  QStringList{c.storedQty + "|" + c.storedTotal});
    }
}

// A product must exist already, but a shop that does not sell it yet is no obstacle: the shopping
// item is created on the way, with the price typed into the line.
TEST(PurchaseBufferLines, UnknownProductsAreRefusedAndANewShopGetsItsShoppingItem)
{
    TestHousehold home;
    ScriptedMessageService boxes;
    clsDatabase& db = home.product();
    PurchaseBuffer buffer(db);
    const PurchaseBuffer::WriteResult unknown =
        buffer.insertLine(-1, QStringLiteral("Unicorn Milk"), QStringLiteral("FreshMart"), "1", "each", "1", "0");
    EXPECT_FALSE(unknown.written);
    EXPECT_FALSE(unknown.refusal.isEmpty());
    EXPECT_EQ(buffer.countLines(), 0);

    // Chemist Plus (shop 4) sells no milk yet: the line makes the shopping item.
    const PurchaseBuffer::WriteResult made =
        buffer.insertLine(-1, QStringLiteral("Milk"), QStringLiteral("Chemist Plus"), "1", "each", "2.75", "0");
    ASSERT_TRUE(made.written);
    EXPECT_EQ(dumpRows(db, QStringLiteral("select NormalPrice, Notes from ShoppingItem where ShopID=4 and ProductID=5")),
              QStringList{"2.75|Created by Purchase"});
    EXPECT_EQ(buffer.lines().value(0).cells.value(PColShop), QStringLiteral("Chemist Plus"));
    EXPECT_NEAR(buffer.totalCost(), 2.75, 1e-9);
    EXPECT_TRUE(buffer.deleteLines({made.detailID}).deleted);
    // The same id a second time, when its line no longer exists. The delete must report that as a
    // refusal with a reason instead of passing it off as success.
    const PurchaseBuffer::DeleteResult again = buffer.deleteLines({made.detailID});
    EXPECT_FALSE(again.deleted);
    EXPECT_FALSE(again.refusal.isEmpty()) << "a line already gone is said in words";
}

// Struck lines deleted together go together or not at all: a refused write after the first
// line, or a line gone meanwhile, leaves every line in place and answers false.
TEST(PurchaseBufferLines, DeletingSeveralLinesIsAllOrNothing)
{
    TestHousehold home;
    ScriptedMessageService boxes;
    clsDatabase& db = home.product();
    PurchaseBuffer buffer(db);
    const qint32 milk = buffer.insertLine(-1, QStringLiteral("Milk"), QStringLiteral("FreshMart"), "1", "each", "2", "0").detailID;
    const qint32 apples = buffer.insertLine(-1, QStringLiteral("Apples"), QStringLiteral("FreshMart"), "1", "kg", "3", "0").detailID;
    ASSERT_GT(milk, 0);
    ASSERT_GT(apples, 0);

    // The second write is refused, so the milk line's delete has already gone through when the
    // apples fail. Only a transaction around both can bring the milk back.
    db.SetFailOnNthWrite(2);
    EXPECT_FALSE(buffer.deleteLines({milk, apples}).deleted);
    db.SetFailOnNthWrite(0);
    EXPECT_EQ(buffer.countLines(), 2) << "the first line's delete is taken back";

    // No line has the id apples + 100, so this fails without any write being refused, by way of a
    // missing line after a valid one.
    const PurchaseBuffer::DeleteResult gone = buffer.deleteLines({milk, apples + 100});
    EXPECT_FALSE(gone.deleted);
    EXPECT_FALSE(gone.refusal.isEmpty());
    EXPECT_EQ(buffer.countLines(), 2);

    // The same two ids as in the failed attempts: this succeeds only if those left nothing half
    // done.
    EXPECT_TRUE(buffer.deleteLines({milk, apples}).deleted);
    EXPECT_EQ(buffer.countLines(), 0);
}

TEST(PurchaseConfirm, TheDefaultWithdrawalRoundsHalvesToEven)
{
    struct Case { const char* name; double total, delivery, expected; };
    // 12.50 lies exactly between 12 and 13 and goes to the even 12, and 13.50 goes to 14; rounding
    // halves up would give 13 for the first. The delivery cost is added before rounding: 10.20 +
    // 4.95 = 15.15 gives 15.
    const Case cases[] = {
        {"half down to even", 12.50, 0, 12}, {"half up to even", 13.50, 0, 14}, {"with delivery", 10.20, 4.95, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(confirm::DefaultWithdrawAmount(c.total, c.delivery), c.expected);
    }
}

// The program killed (SIGKILL) at every sync and journal deletion of a confirmation: afterwards
// each file passes its check and the purchase is wholly unconfirmed with no postings, or wholly
// confirmed with its bank row and its six ledger rows.
TEST(PurchaseConfirm, AConfirmationKilledAtAnyMomentLeavesTheFilesBeforeOrAfter)
{
    TestHousehold home;
    ScriptedMessageService boxes;
    qint32 id = -1;
    {
        // The buffer refers to the product database, so it lives in a block of its own and is gone
        // before closeAll.
        PurchaseBuffer buffer(home.product());
        id = storeUnconfirmed(home, buffer, QStringLiteral("Saturday"));
    }
    ASSERT_GT(id, 0);
    // The files are copied as plain files from here on, which needs every connection closed so
    // that the copies are complete.
    home.closeAll();
    const QList<DatabaseKind> kinds = {DatabaseKind::Product, DatabaseKind::Bank, DatabaseKind::Ledger};
    QDir folder(home.databasesFolder());
    folder.mkdir(QStringLiteral("pristine"));
    for (DatabaseKind kind : kinds)
        ASSERT_TRUE(QFile::copy(home.path(kind), folder.filePath(QStringLiteral("pristine/") + QFileInfo(home.path(kind)).fileName())));
    // Removes every file in the folder, including a journal that a killed run left behind, for
    // that would otherwise be applied to the fresh copy. The pristine folder survives, as only
    // files are listed. Removing first is also needed because QFile::copy does not overwrite an
    // existing file.
    const auto restore = [&] {
        for (const QString& entry : folder.entryList(QDir::Files))
            QFile::remove(folder.filePath(entry));
        for (DatabaseKind kind : kinds)
            QFile::copy(folder.filePath(QStringLiteral("pristine/") + QFileInfo(home.path(kind)).fileName()), home.path(kind));
    };
    // Opens connections of its own, because the household's are closed and each killed run has to
    // start from the files alone. Its result tells a confirmation that went through from one that
    // could not open a database or was refused.
    const auto work = [&]() -> bool {
        clsDatabase product, accounts, ledger;
        if (!product.OpenTheDatabase(home.path(DatabaseKind::Product), "Admin", cw::testdb::password())
            || !accounts.OpenTheDatabase(home.path(DatabaseKind::Bank), "Admin", cw::testdb::password())
            || !ledger.OpenTheDatabase(home.path(DatabaseKind::Ledger), "Admin", cw::testdb::password()))
            return false;
        return confirm::SavePurchase(product, accounts, ledger, request(QStringLiteral("Saturday"), 10, true, id)).saved;
    };
    // Both texts read as purchase status, number of bank rows and number of ledger rows. Anything
    // else, for instance C|1|0, is a confirmation that reached only some of the files.
    const QString before = QStringLiteral("T|0|0");
    const QString after = QStringLiteral("C|1|6");
    // Opens all three files again the way the program would after a crash and then reads the
    // state. The inner block closes them before CheckCopy goes over each file, where an empty text
    // means that nothing was found wrong.
    const auto check = [&](const QString& moment) -> QString {
        SCOPED_TRACE(moment.toStdString());
        QString now;
        {
            clsDatabase product, accounts, ledger;
            EXPECT_TRUE(product.OpenTheDatabase(home.path(DatabaseKind::Product), "Admin", cw::testdb::password()));
            EXPECT_TRUE(accounts.OpenTheDatabase(home.path(DatabaseKind::Bank), "Admin", cw::testdb::password()));
            EXPECT_TRUE(ledger.OpenTheDatabase(home.path(DatabaseKind::Ledger), "Admin", cw::testdb::password()));
            now = dumpRows(product, QStringLiteral("select Status from Purchase")).value(0) + "|" +
                  dumpRows(accounts, QStringLiteral("select Count(*) from BankAccountTransaction")).value(0) + "|" +
                  dumpRows(ledger, QStringLiteral("select Count(*) from GLAccountTransaction")).value(0);
        }
        for (DatabaseKind kind : kinds)
            EXPECT_EQ(clsDatabase::CheckCopy(home.path(kind), cw::testdb::password()), QString());
        EXPECT_TRUE(now == before || now == after) << now.toStdString();
        return now;
    };

    // One run without a fault comes first: it shows that the work succeeds by itself, and the
    // counters read after it tell how many writes, syncs and deletions there are to be killed at.
    engine::setFileFault({});
    ASSERT_TRUE(work());
    const int writes = engine::fileWrites();
    const int syncs = engine::fileSyncs();
    const int deletes = engine::fileDeletes();
    EXPECT_EQ(check(QStringLiteral("undisturbed")), after);

    int sawBefore = 0;
    int sawAfter = 0;
    // Besides the syncs and deletions, the first, the middle and the last write are picked: with
    // 40 writes these would be 1, 20 and 40. The files are restored before each moment, since a
    // run that got through would leave the purchase confirmed and the next one refused.
    for (const cw::test::KillMoment& moment : cw::test::KillMoments(syncs, deletes, writes, {1, writes / 2, writes})) {
        restore();
        const cw::test::ChildEnd end = cw::test::RunKilledAt(moment.fault, work);
        EXPECT_NE(end, cw::test::ChildEnd::Failed) << moment.name.toStdString();
        (check(moment.name) == before ? sawBefore : sawAfter) += 1;
    }
    // Both outcomes must have occurred. If all kills fell before the confirmation took hold, or
    // all after it, the loop would pass without having tested the passage from one state to the
    // other.
    EXPECT_GT(sawBefore, 0);
    EXPECT_GT(sawAfter, 0);
}
