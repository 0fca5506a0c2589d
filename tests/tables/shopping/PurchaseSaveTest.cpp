// A save of a stored purchase as the purchase window makes it: the purchase read when shown, its
// lines left row by row in the work table, the header as the window then shows it, and the save.
// Every row of the household is compared before and after.

#include "tables/shopping/PurchaseBuffer.h"
#include "tables/shopping/mduPurchaseConfirm.h"
#include "tests/support/ScriptedMessageService.h"
#include "tests/support/db/HouseholdDump.h"
#include "tests/support/db/TestHousehold.h"
#include "tests/tables/shopping/ShoppingListTestSupport.h"

#include <gtest/gtest.h>

using namespace cw;
using cw::test::dumpRows;
using cw::test::ScriptedMessageService;
using cw::testdb::AllowedChange;
using cw::testdb::DatabaseKind;
using cw::testdb::HouseholdDump;
using cw::testdb::RowChange;
using cw::testdb::TestHousehold;
namespace confirm = cw::mduPurchaseConfirm;

namespace {

HouseholdDump dumpOf(TestHousehold& home)
{
    return HouseholdDump::ofFiles({home.path(DatabaseKind::Product), home.path(DatabaseKind::Bank),
                                   home.path(DatabaseKind::Ledger)});
}

// The changes since `before` that `allowed` does not allow, one line each; "" when none.
std::string unmeant(TestHousehold& home, const HouseholdDump& before, const std::vector<AllowedChange>& allowed)
{
    return testdb::describe(testdb::unexpected(testdb::compare(before, dumpOf(home)), allowed)).toStdString();
}

AllowedChange columnsOf(const char* table, QStringList columns, qint64 id)
{
    return {.table = QString::fromLatin1(table), .columns = std::move(columns),
            .row = [id](const RowChange& c) { return c.id() == id; }};
}

// A week's shopping of years of use, confirmed and posted: no delivery date, delivery cost or
// notes stored (Null), a Dairy line at a special price whose stored total was worked out before
// the price was taken to the cent (3 x 2.664 = 7.99, where 3 x 2.66 = 7.98), and a bank
// transaction of its own amount and description, as the bank window left it.
void seedPostedWeek(TestHousehold& home)
{
    home.insert(DatabaseKind::Product, QStringLiteral("Purchase"),
                QStringLiteral("PurchaseID,Name,Description,PurchaseDate,TotalAmount,TotalItem,Week,Month,Year,"
                               "BankAccountID,PayByID,WithdrawAmount,Status"),
                {QStringLiteral("7, 'Shopping 2025-12-26', '', #2025-12-26#, 19.58, 3, 52, 12, 2025, 1, 2, 19.58, 'C'")});
    home.insert(DatabaseKind::Product, QStringLiteral("PurchaseDetail"),
                QStringLiteral("PurchaseDetailID,PurchaseID,ShoppingItemID,Qty,Unit,NormalPrice,SpecialPrice,Total"),
                {QStringLiteral("701, 7, 6, 3, 'each', 3.33, 2.66, 7.99"), QStringLiteral("702, 7, 17, 2, 'each', 3.3, 0, 6.6"),
                 QStringLiteral("703, 7, 1, 1, 'each', 4.99, 0, 4.99")});
    home.insert(DatabaseKind::Bank, QStringLiteral("BankAccountTransaction"),
                QStringLiteral("BankAccountTransactionID,BankAccountID,PayByID,PurchaseID,Description,Amount,"
                               "TransactionDate,PeriodTypeID,Source"),
                {QStringLiteral("50, 1, 2, 7, 'Shopping 2025-12-26', -72.59, #2025-12-26#, 6, 'frmPurchase'")});
}

// The purchase shown as the window shows it: its lines in the work table, each line left once
// (which writes it back as the grid shows it), and the purchase as read.
confirm::Loaded showPurchase(TestHousehold& home, PurchaseBuffer& buffer, qint32 id)
{
    EXPECT_TRUE(buffer.loadPurchase(id));
    for (PurchaseLine line : buffer.lines())
        EXPECT_TRUE(buffer.updateLine(id, line).written);
    return confirm::ReadStored(home.product(), home.bank(), id);
}

confirm::SaveRequest saveOf(const confirm::Loaded& loaded, qint32 id)
{
    confirm::SaveRequest request;
    request.purchaseID = id;
    request.header = loaded.shown;
    request.loaded = loaded;
    request.ledger = {13, 22, 1};
    request.today = QDate(2026, 1, 5);
    return request;
}

} // namespace

// Only the description typed is written: the confirmed purchase keeps its total and withdrawal,
// Null stays Null in its delivery date, delivery cost and notes, no line is rewritten (the stored
// totals keep their cents), and its bank transaction keeps what the bank window left in it. The
// save rewrote the whole row from the window (total, withdrawal, a delivery date, '' over Null),
// every line's total from its rounded price, and the bank transaction's description.
TEST(PurchaseSave, ADescriptionSavedAloneWritesTheDescriptionAlone)
{
    TestHousehold home;
    ScriptedMessageService boxes;
    seedPostedWeek(home);
    PurchaseBuffer buffer(home.product());
    const confirm::Loaded loaded = showPurchase(home, buffer, 7);
    ASSERT_EQ(loaded.shown.withdrawAmount, 72.59) << "the window shows the bank transaction's amount";
    const HouseholdDump before = dumpOf(home);

    confirm::SaveRequest request = saveOf(loaded, 7);
    request.header.description = QStringLiteral("Christmas shop");
    const confirm::SaveResult result = confirm::SavePurchase(home.product(), home.bank(), home.ledger(), request);
    ASSERT_TRUE(result.saved) << result.refusal.toStdString();
    EXPECT_FALSE(result.linesChanged);
    EXPECT_EQ(unmeant(home, before, {columnsOf("Purchase", {"Description"}, 7), {.table = QStringLiteral("PurchaseBuffer")}}), "");
    EXPECT_EQ(dumpRows(home.product(), QStringLiteral("select Description from Purchase where PurchaseID=7")),
              QStringList{"Christmas shop"});
}

// A line struck and saved by Update is deleted, and the header's total, item count and the
// withdrawal that followed the lines become those of the lines stored; the list's purchase and
// every save take them by the one rule. The save is all or nothing: failed at any of its
// writes, it leaves every file as it was. The struck line's row went and the header kept the
// three lines' figures.
TEST(PurchaseSave, AStruckLineSavedLeavesTheHeaderEqualToItsStoredLines)
{
    TestHousehold home;
    ScriptedMessageService boxes;
    // Milk 2 x 3.10, Dishwashing Liquid 1 x 3.30, Apples 2 x 4.99: 19.48 for 3 items, and the
    // withdrawal proposed for it, 19.
    home.insert(DatabaseKind::Product, QStringLiteral("Purchase"),
                QStringLiteral("PurchaseID,Name,Description,PurchaseDate,DeliveryDate,DeliveryCost,TotalAmount,TotalItem,"
                               "Week,Month,Year,BankAccountID,PayByID,WithdrawAmount,Notes,Status"),
                {QStringLiteral("8, 'Saturday', 'market', #2026-11-21#, #2026-11-21#, 0, 19.48, 3, 47, 11, 2026, 1, 2, 19, "
                                "'', 'T'")});
    home.insert(DatabaseKind::Product, QStringLiteral("PurchaseDetail"),
                QStringLiteral("PurchaseDetailID,PurchaseID,ShoppingItemID,Qty,Unit,NormalPrice,SpecialPrice,Total"),
                {QStringLiteral("801, 8, 6, 2, 'L', 3.1, 0, 6.2"), QStringLiteral("802, 8, 17, 1, 'bottle', 3.3, 0, 3.3"),
                 QStringLiteral("803, 8, 1, 2, 'kg', 4.99, 0, 9.98")});
    PurchaseBuffer buffer(home.product());
    const confirm::Loaded loaded = showPurchase(home, buffer, 8);
    for (PurchaseLine line : buffer.lines()) {
        if (line.detailID() != 803)
            continue;
        line.cells[PColStatus] = QStringLiteral("P");
        ASSERT_TRUE(buffer.updateLine(8, line).written);
    }
    confirm::SaveRequest request = saveOf(loaded, 8);
    // The window still counts the struck line in its labels; its withdrawal is its own proposal.
    request.header.withdrawProposed = true;
    const HouseholdDump before = dumpOf(home);
    const QStringList buffered = dumpRows(home.product(), QStringLiteral("select * from PurchaseBuffer order by PurchaseDetailID"));

    bool saved = false;
    for (int n = 1; n <= 40 && !saved; ++n) {
        SCOPED_TRACE("write " + std::to_string(n));
        boxes.clear();
        home.product().SetFailOnNthWrite(n);
        const confirm::SaveResult result = confirm::SavePurchase(home.product(), home.bank(), home.ledger(), request);
        home.product().SetFailOnNthWrite(0);
        saved = result.saved;
        if (saved)
            break;
        EXPECT_FALSE(boxes.shown().isEmpty()) << "the failure is shown";
        EXPECT_EQ(unmeant(home, before, {}), "") << "a failed save left a write behind";
        EXPECT_EQ(dumpRows(home.product(), QStringLiteral("select * from PurchaseBuffer order by PurchaseDetailID")), buffered);
    }
    ASSERT_TRUE(saved);
    EXPECT_EQ(dumpRows(home.product(), QStringLiteral("select TotalAmount, TotalItem, WithdrawAmount from Purchase where "
                                                      "PurchaseID=8")),
              QStringList{"9.5|2|10"});
    EXPECT_EQ(dumpRows(home.product(), QStringLiteral("select PurchaseDetailID from PurchaseDetail where PurchaseID=8 "
                                                      "order by PurchaseDetailID")),
              (QStringList{"801", "802"}));
    EXPECT_EQ(unmeant(home, before,
                      {columnsOf("Purchase", {"TotalAmount", "TotalItem", "WithdrawAmount"}, 8),
                       {.table = QStringLiteral("PurchaseDetail"), .row = [](const RowChange& c) { return c.id() == 803; },
                        .removed = true, .changed = false},
                       {.table = QStringLiteral("PurchaseBuffer")}}),
              "");
}

// Two windows on one purchase and its bank transaction. What the bank window stored meanwhile
// (the transaction's description and amount) and what another purchase window stored (the
// notes) stay: the save writes only the columns it changed, where they still hold what it read.
// A column both changed is not written over: nothing is saved, the column and what it holds now
// are named, and a save that reads it as it now is stores the typing over it.
TEST(PurchaseSave, WhatAnotherWindowStoredMeanwhileIsNotWrittenOver)
{
    TestHousehold home;
    ScriptedMessageService boxes;
    seedPostedWeek(home);
    PurchaseBuffer buffer(home.product());
    confirm::Loaded loaded = showPurchase(home, buffer, 7);
    ASSERT_TRUE(home.exec(DatabaseKind::Bank, QStringLiteral("update BankAccountTransaction set Description = 'Christmas "
                                                             "groceries', Amount = -80 where BankAccountTransactionID = 50")));
    ASSERT_TRUE(home.exec(DatabaseKind::Product, QStringLiteral("update Purchase set Notes = 'from the other window' where "
                                                                "PurchaseID = 7")));
    HouseholdDump before = dumpOf(home);

    confirm::SaveRequest request = saveOf(loaded, 7);
    request.header.description = QStringLiteral("Christmas shop");
    request.header.payByID = 1;
    confirm::SaveResult result = confirm::SavePurchase(home.product(), home.bank(), home.ledger(), request);
    ASSERT_TRUE(result.saved) << result.refusal.toStdString();
    EXPECT_EQ(unmeant(home, before, {columnsOf("Purchase", {"Description", "PayByID"}, 7),
                                     columnsOf("BankAccountTransaction", {"PayByID"}, 50), {.table = QStringLiteral("PurchaseBuffer")}}),
              "");
    EXPECT_EQ(dumpRows(home.bank(), QStringLiteral("select PayByID, Description, Amount from BankAccountTransaction")),
              QStringList{"1|Christmas groceries|-80"});

    // Both windows changed the description, and the bank window the method: nothing is written.
    loaded = showPurchase(home, buffer, 7);
    ASSERT_TRUE(home.exec(DatabaseKind::Product, QStringLiteral("update Purchase set Description = 'Boxing Day' where "
                                                                "PurchaseID = 7")));
    ASSERT_TRUE(home.exec(DatabaseKind::Bank, QStringLiteral("update BankAccountTransaction set PayByID = 3 where "
                                                             "BankAccountTransactionID = 50")));
    before = dumpOf(home);
    struct Case {
        const char* name;
        bool description;
        bool method;
        QString named;
    };
    const Case cases[] = {
        {"the purchase's description", true, false, QStringLiteral("Description now reads \"Boxing Day\"")},
        // The method by the name the person chooses it by, not its key.
        {"the bank transaction's method", false, true, QStringLiteral("Pay by now reads \"Credit Card\"")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        request = saveOf(loaded, 7);
        if (c.description)
            request.header.description = QStringLiteral("Christmas and Boxing Day");
        if (c.method)
            request.header.payByID = 2;
        result = confirm::SavePurchase(home.product(), home.bank(), home.ledger(), request);
        EXPECT_FALSE(result.saved);
        ASSERT_EQ(result.conflicts.size(), 1);
        EXPECT_TRUE(result.refusal.contains(c.named)) << result.refusal.toStdString();
        EXPECT_EQ(unmeant(home, before, {}), "") << "a refused save wrote";
    }

    // Told, the person saves again: the purchase as read now takes the other window's value.
    request = saveOf(loaded, 7);
    request.header.description = QStringLiteral("Christmas and Boxing Day");
    for (const confirm::Conflict& c : confirm::SavePurchase(home.product(), home.bank(), home.ledger(), request).conflicts)
        request.loaded->purchase.insert(c.column, c.now);
    result = confirm::SavePurchase(home.product(), home.bank(), home.ledger(), request);
    ASSERT_TRUE(result.saved) << result.refusal.toStdString();
    EXPECT_EQ(unmeant(home, before, {columnsOf("Purchase", {"Description"}, 7), {.table = QStringLiteral("PurchaseBuffer")}}), "");
}
