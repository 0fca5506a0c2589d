/*
 * Checks that PurchaseBuffer hands its lines back sorted by the column asked for, and in the order
 * they were written where the column orders nothing or values tie. Four lines go in once through
 * insertLine, and lines() then reads them back for one column after another, compared by item name
 * alone. The cases share that one buffer, so reading in one order must not disturb the next.
 */
#include "tables/shopping/PurchaseBuffer.h"
#include "tests/support/ScriptedMessageService.h"
#include "tests/support/db/TestHousehold.h"

#include <gtest/gtest.h>

using namespace cw;
using cw::test::ScriptedMessageService;
using cw::testdb::TestHousehold;

TEST(PurchaseBufferOrder, TheLinesComeInTheOrderOfTheColumnAskedForElseAsWritten)
{
    TestHousehold home;
    ScriptedMessageService boxes;
    PurchaseBuffer buffer(home.product());
    // Written in an order none of the columns gives: Milk (Dairy), Apples (Fruit) and Bread
    // (Bakery) at FreshMart, Toothpaste (Toothpaste) at Chemist Plus.
    struct Line {
        const char* product;
        const char* shop;
        const char* qty;
        const char* normal;
    };
    // Toothpaste and Wholemeal Bread tie at quantity 1, and three lines share FreshMart, so the
    // tie cases depend on this order: swapping rows here changes the lists expected below.
    const Line written[] = {{"Milk", "FreshMart", "2", "3.10"},
                            {"Apples", "FreshMart", "3", "4.99"},
                            {"Toothpaste", "Chemist Plus", "1", "4.20"},
                            {"Wholemeal Bread", "FreshMart", "1", "4.10"}};
    for (const Line& l : written)
        ASSERT_TRUE(buffer.insertLine(-1, QString::fromLatin1(l.product), QString::fromLatin1(l.shop), QString::fromLatin1(l.qty),
                                      QStringLiteral("each"), QString::fromLatin1(l.normal), QStringLiteral("0"))
                        .written)
            << l.product;

    struct Case {
        const char* name;
        int column;
        QStringList items;
    };
    const QStringList asWritten = {"Milk", "Apples", "Toothpaste", "Wholemeal Bread"};
    const Case cases[] = {
        {"item", PColItem, {"Apples", "Milk", "Toothpaste", "Wholemeal Bread"}},
        {"quantity, ties as written", PColQty, {"Toothpaste", "Wholemeal Bread", "Milk", "Apples"}},
        {"normal price", PColNormal, {"Milk", "Wholemeal Bread", "Toothpaste", "Apples"}},
        {"shop, ties as written", PColShop, {"Toothpaste", "Milk", "Apples", "Wholemeal Bread"}},
        {"category", PColCategory, {"Wholemeal Bread", "Milk", "Apples", "Toothpaste"}},
        {"a column that orders nothing", PColUnit, asWritten},
        {"no column", -1, asWritten},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList items;
        for (const PurchaseLine& line : buffer.lines(PurchaseBuffer::OrderByColumn(c.column)))
            items.append(line.cells.value(PColItem));
        EXPECT_EQ(items, c.items);
    }
    // Inserting and reading must both stay silent; a message box raised anywhere above fails here.
    EXPECT_TRUE(boxes.shown().isEmpty());
}
