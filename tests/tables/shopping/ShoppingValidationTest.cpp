/*
 * Checks the input validators of the shopping tables without opening a window or a database in the
 * test code. Each validator takes a value, the field label that begins its message, and a flag
 * that lets blanks through; it answers with a bool and, on refusal, a message that a
 * ScriptedMessageService records. The tests therefore check both the answer and the exact wording,
 * spaces included. The text limits run through one table of cases, while blank names and numeric
 * quantities have tests of their own.
 */
#include "tables/shopping/clsDefaultMessage.h"
#include "tables/shopping/clsFuturePurchaseItemList.h"
#include "tables/shopping/clsMeal.h"
#include "tables/shopping/clsMealItem.h"
#include "tables/shopping/clsMealType.h"
#include "tables/shopping/clsMessageBoard.h"
#include "tables/shopping/clsPurchase.h"
#include "tables/shopping/clsPurchaseDetail.h"
#include "tables/shopping/clsPurchasedItemList.h"
#include "tables/shopping/clsShoppingItem.h"
#include "tables/shopping/clsShoppingListItem.h"
#include "tables/shopping/clsShoppinglist.h"
#include "tests/support/ScriptedMessageService.h"

#include <gtest/gtest.h>

#include <functional>

using namespace cw;
using cw::test::ScriptedMessageService;

namespace {

// One row of the limit table: a label for failure output, the validator to call, and the greatest
// length in characters it must still accept.
struct TextMaximum {
    const char* name;
    // The validators belong to different classes, so each is wrapped in a lambda of this one
    // signature and a single loop can run them all.
    std::function<bool(const QString&)> check;
    int max;
};

TEST(ShoppingValidation, TextColumnsTakeTheirMaximumAndRefuseOneMore)
{
    clsShoppinglist list;
    clsShoppingListItem listItem;
    clsShoppingItem item;
    clsPurchase purchase;
    clsPurchaseDetail detail;
    clsPurchasedItemList history;
    clsFuturePurchaseItemList future;
    clsMeal meal;
    clsMealItem mealItem;
    clsMealType mealType;
    clsMessageBoard board;
    clsDefaultMessage defaultMessage;
    const QString f = QStringLiteral("Field");

    // The lambdas capture the table objects and the label by reference, so those locals must
    // outlive this array. The last argument, false, means blanks are not allowed. A new limited
    // column needs only a new row here.
    const TextMaximum cases[] = {
        {"ShoppingList Name", [&](const QString& v) { return list.IsValidName(v, f, false); }, 50},
        {"ShoppingList Status", [&](const QString& v) { return list.IsValidStatus(v, f, false); }, 1},
        {"ShoppingListItem PurchaseQtyUnit", [&](const QString& v) { return listItem.IsValidPurchaseQtyUnit(v, f, false); }, 30},
        {"ShoppingItem Status", [&](const QString& v) { return item.IsValidStatus(v, f, false); }, 1},
        {"Purchase Name", [&](const QString& v) { return purchase.IsValidName(v, f, false); }, 30},
        {"Purchase Description", [&](const QString& v) { return purchase.IsValidDescription(v, f, false); }, 255},
        {"Purchase Status", [&](const QString& v) { return purchase.IsValidStatus(v, f, false); }, 1},
        {"PurchaseDetail Unit", [&](const QString& v) { return detail.IsValidUnit(v, f, false); }, 30},
        {"PurchasedItemList Name", [&](const QString& v) { return history.IsValidName(v, f, false); }, 50},
        {"PurchasedItemList Description", [&](const QString& v) { return history.IsValidDescription(v, f, false); }, 255},
        {"FuturePurchaseItemList ShopID (a text)", [&](const QString& v) { return future.IsValidShopID(v, f, false); }, 50},
        {"Meal Name", [&](const QString& v) { return meal.IsValidName(v, f, false); }, 30},
        {"Meal Description", [&](const QString& v) { return meal.IsValidDescription(v, f, false); }, 100},
        {"MealItem RecipeName", [&](const QString& v) { return mealItem.IsValidRecipeName(v, f, false); }, 50},
        {"MealItem RecipeDatabase", [&](const QString& v) { return mealItem.IsValidRecipeDatabase(v, f, false); }, 255},
        {"MealType Name", [&](const QString& v) { return mealType.IsValidName(v, f, false); }, 30},
        {"MessageBoard DisplayMode", [&](const QString& v) { return board.IsValidDisplayMode(v, f, false); }, 1},
        {"MessageBoard DefaultMessageDatabase",
         [&](const QString& v) { return board.IsValidDefaultMessageDatabase(v, f, false); }, 20},
        {"DefaultMessage ColumnName", [&](const QString& v) { return defaultMessage.IsValidColumnName(v, f, false); }, 255},
    };
    for (const TextMaximum& c : cases) {
        SCOPED_TRACE(c.name);
        // The validators are not handed this object, yet their messages arrive in it, so it has to
        // exist before the first check. A new one for each case starts the count at zero.
        ScriptedMessageService boxes;
        // The limit itself is allowed: for a maximum of 1, "7" passes and "77" is refused. For
        // ShopID this passes fifty digits, far more than an integer type holds, so the column is
        // held to a length and not to a numeric range.
        EXPECT_TRUE(c.check(QString(c.max, QLatin1Char('7'))));
        EXPECT_TRUE(boxes.shown().isEmpty());
        EXPECT_FALSE(c.check(QString(c.max + 1, QLatin1Char('7'))));
        // An assertion and not an expectation: without exactly one message the text below would
        // mean nothing, so the test ends here and the remaining cases do not run.
        ASSERT_EQ(boxes.shown().size(), 1);
        // The message names the maximum, not the length that was entered, after two spaces: 31
        // characters against 30 give "Field is not less than  30".
        EXPECT_EQ(boxes.lastText(), QStringLiteral("Field is not less than  ") + QString::number(c.max));
    }
}

// The shopping-list window refuses to save a list without a name through this check.
TEST(ShoppingValidation, BlankListNameIsRefusedUnlessBlanksAreAllowed)
{
    clsShoppinglist list;
    ScriptedMessageService boxes;
    // Spaces alone count as blank, so a name of three spaces is refused although its length is not
    // zero.
    EXPECT_FALSE(list.IsValidName(QStringLiteral("   "), QStringLiteral("List Name"), false));
    EXPECT_EQ(boxes.lastText(), QStringLiteral("List Name is empty "));
    // With the flag set to true even a null QString passes.
    EXPECT_TRUE(list.IsValidName(QString(), QStringLiteral("List Name"), true));
}

// The quantity of a list line was once checked by a validator that refused every value.
TEST(ShoppingValidation, ListLineQuantityIsCheckedAsANumber)
{
    clsShoppingListItem line;
    ScriptedMessageService boxes;
    // A quantity may come as a number, fractions included, or as text that reads as one.
    EXPECT_TRUE(line.IsValidPurchaseQty(1.5, QStringLiteral("Qty"), false));
    EXPECT_TRUE(line.IsValidPurchaseQty(QStringLiteral("3"), QStringLiteral("Qty"), false));
    // Checked before the refusal below, so a message raised for either valid quantity cannot be
    // mistaken for the expected one.
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_FALSE(line.IsValidPurchaseQty(QStringLiteral("a few"), QStringLiteral("Qty"), false));
    EXPECT_EQ(boxes.lastText(), QStringLiteral("Qty is not numeric "));
}

} // namespace
