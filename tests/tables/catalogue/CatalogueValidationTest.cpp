/*
 * Checks the IsValid methods of the catalogue classes, which decide whether a typed value may be
 * stored and show a message when it may not. No database is set on the objects, so the checks
 * depend on the value alone. ScriptedMessageService records the messages, and the tests compare
 * both the result and the text. The text and number checks are tables of lambdas run through one
 * loop; the dates are tested directly.
 */
#include "tables/catalogue/clsCategory.h"
#include "tables/catalogue/clsCategoryLocation.h"
#include "tables/catalogue/clsCategorySubGroup.h"
#include "tables/catalogue/clsCategorySuperGroup.h"
#include "tables/catalogue/clsIngredient.h"
#include "tables/catalogue/clsNutritionFact.h"
#include "tables/catalogue/clsProducer.h"
#include "tables/catalogue/clsProduct.h"
#include "tables/catalogue/clsProductNutritionalItem.h"
#include "tables/catalogue/clsQtyUnit.h"
#include "tables/catalogue/clsShop.h"
#include "tables/catalogue/clsWeightUnit.h"
#include "tables/catalogue/clsqryProducer.h"
#include "tests/support/ScriptedMessageService.h"

#include <gtest/gtest.h>

#include <functional>

using namespace cw;
using cw::test::ScriptedMessageService;

namespace {

// One text column's check: the validator (value, IngorBlank) and the longest text it accepts.
struct TextMaximum {
    const char* name;
    // Binds one object and one method, with the blank flag fixed at false, so the loop only has to
    // pass a text.
    std::function<bool(const QString&)> check;
    // Length in characters. It is the last length accepted and also the number shown in the
    // message.
    int max;
};

// The windows check what the user typed against the column sizes; a maximum one off lets a save
// fail in the database or refuses a text that fits.
TEST(CatalogueValidation, TextColumnsTakeTheirMaximumAndRefuseOneMore)
{
    // The lambdas below capture these objects by reference, so they must be declared first and
    // live until the loop ends.
    clsProduct product;
    clsProducer producer;
    clsqryProducer qryProducer;
    clsCategorySuperGroup superGroup;
    clsCategorySubGroup subGroup;
    clsCategory category;
    clsShop shop;
    clsCategoryLocation location;
    clsQtyUnit qtyUnit;
    clsWeightUnit weightUnit;
    clsNutritionFact nutrition;
    clsProductNutritionalItem productNutrition;
    clsIngredient ingredient;
    // The label that the validators put at the start of their message; the expected text below
    // begins with the same word.
    const QString f = QStringLiteral("Field");

    // The same column name has different limits in different classes: Name takes 50 characters in
    // Product, 30 in Shop and 20 in CategoryLocation. A limit therefore belongs to class and
    // column together, and a changed column size needs its own row changed here.
    const TextMaximum cases[] = {
        {"Product Name", [&](const QString& v) { return product.IsValidName(v, f, false); }, 50},
        {"Product Description", [&](const QString& v) { return product.IsValidDescription(v, f, false); }, 255},
        {"Product Status", [&](const QString& v) { return product.IsValidStatus(v, f, false); }, 1},
        {"Producer Name", [&](const QString& v) { return producer.IsValidName(v, f, false); }, 50},
        {"Producer Postcode", [&](const QString& v) { return producer.IsValidPostcode(v, f, false); }, 10},
        {"Producer Website", [&](const QString& v) { return producer.IsValidWebsite(v, f, false); }, 100},
        {"Producer e-mail", [&](const QString& v) { return producer.IsValidemailaddress(v, f, false); }, 100},
        {"Producer Notes", [&](const QString& v) { return producer.IsValidNotes(v, f, false); }, 4690},
        {"Producer country name", [&](const QString& v) { return producer.IsValidCountryName(v, f, false); }, 50},
        {"qryProducer producer name", [&](const QString& v) { return qryProducer.IsValidProducerName(v, f, false); }, 50},
        {"qryProducer country name", [&](const QString& v) { return qryProducer.IsValidCountryName(v, f, false); }, 50},
        {"qryProducer MovieFile", [&](const QString& v) { return qryProducer.IsValidMovieFile(v, f, false); }, 100},
        {"CategorySuperGroup Name", [&](const QString& v) { return superGroup.IsValidName(v, f, false); }, 20},
        {"CategorySuperGroup Description", [&](const QString& v) { return superGroup.IsValidDescription(v, f, false); }, 255},
        {"CategorySubGroup Name", [&](const QString& v) { return subGroup.IsValidName(v, f, false); }, 20},
        {"Category Name", [&](const QString& v) { return category.IsValidName(v, f, false); }, 50},
        {"Category Description", [&](const QString& v) { return category.IsValidDescription(v, f, false); }, 255},
        {"Category NutritionFactInd", [&](const QString& v) { return category.IsValidNutritionFactInd(v, f, false); }, 1},
        {"Shop Name", [&](const QString& v) { return shop.IsValidName(v, f, false); }, 30},
        {"Shop Postcode", [&](const QString& v) { return shop.IsValidPostcode(v, f, false); }, 10},
        {"Shop Website", [&](const QString& v) { return shop.IsValidWebsite(v, f, false); }, 200},
        {"Shop e-mail", [&](const QString& v) { return shop.IsValidemailaddress(v, f, false); }, 100},
        {"CategoryLocation Name", [&](const QString& v) { return location.IsValidName(v, f, false); }, 20},
        {"QtyUnit Name", [&](const QString& v) { return qtyUnit.IsValidName(v, f, false); }, 30},
        {"WeightUnit Name", [&](const QString& v) { return weightUnit.IsValidName(v, f, false); }, 30},
        {"NutritionFact Name", [&](const QString& v) { return nutrition.IsValidName(v, f, false); }, 30},
        {"NutritionFact Description", [&](const QString& v) { return nutrition.IsValidDescription(v, f, false); }, 100},
        {"NutritionFact Status (a unit, not a letter)", [&](const QString& v) { return nutrition.IsValidStatus(v, f, false); }, 30},
        {"ProductNutritionalItem PerUnit", [&](const QString& v) { return productNutrition.IsValidPerUnit(v, f, false); }, 100},
        {"Ingredient Name", [&](const QString& v) { return ingredient.IsValidName(v, f, false); }, 30},
        {"Ingredient Description", [&](const QString& v) { return ingredient.IsValidDescription(v, f, false); }, 255},
        {"Ingredient Status", [&](const QString& v) { return ingredient.IsValidStatus(v, f, false); }, 1},
    };
    for (const TextMaximum& c : cases) {
        SCOPED_TRACE(c.name);
        // A new service per case, so that the count of one message below covers this case only.
        ScriptedMessageService boxes;
        // Builds a text of exactly max characters. For Product Name, 50 letters must pass without
        // a message and 51 must be refused.
        EXPECT_TRUE(c.check(QString(c.max, QLatin1Char('x'))));
        EXPECT_TRUE(boxes.shown().isEmpty());
        EXPECT_FALSE(c.check(QString(c.max + 1, QLatin1Char('x'))));
        // Exactly one message per refusal. The test stops here if there is none, before the last
        // text is read.
        ASSERT_EQ(boxes.shown().size(), 1);
        // The two blanks before the number are part of the message. The number is max itself: 51
        // letters in Product Name give "Field is not less than  50", although 50 are accepted.
        EXPECT_EQ(boxes.lastText(), QStringLiteral("Field is not less than  ") + QString::number(c.max));
    }
}

// Quantity and weight were once checked by validators that refused every value; they check a
// number now, like the unit columns beside them.
TEST(CatalogueValidation, QuantityAndWeightAreCheckedAsNumbers)
{
    clsProduct product;
    clsProductNutritionalItem productNutrition;
    struct Case {
        const char* name;
        // The flag says whether zero is allowed; it is passed on as the validator's last argument.
        std::function<bool(const QVariant&, bool)> check;
    };
    // Weight is labelled "Qty" as well, so that the three cases can share the expected messages in
    // the loop.
    const Case cases[] = {
        {"Product Qty", [&](const QVariant& v, bool zero) { return product.IsValidQty(v, QStringLiteral("Qty"), zero); }},
        {"Product Weight", [&](const QVariant& v, bool zero) { return product.IsValidWeight(v, QStringLiteral("Qty"), zero); }},
        {"ProductNutritionalItem Qty",
         [&](const QVariant& v, bool zero) { return productNutrition.IsValidQty(v, QStringLiteral("Qty"), zero); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedMessageService boxes;
        // A number and a text that reads as a number are both accepted, since the value arrives as
        // a QVariant.
        EXPECT_TRUE(c.check(2.5, false));
        EXPECT_TRUE(c.check(QStringLiteral("1.5"), false));
        // Zero passes only because the flag is true; the same value with false is refused below.
        EXPECT_TRUE(c.check(0, true));
        // Must stand before the refusals, because their messages stay in the list.
        EXPECT_TRUE(boxes.shown().isEmpty());
        // A text that is no number gets its own message, different from the one for a zero that is
        // not allowed.
        EXPECT_FALSE(c.check(QStringLiteral("two"), false));
        EXPECT_EQ(boxes.lastText(), QStringLiteral("Qty is not numeric "));
        EXPECT_FALSE(c.check(0, false));
        EXPECT_EQ(boxes.lastText(), QStringLiteral("Qty is zero "));
    }
}

// The three outcomes of a date check: a valid date passes, a text that is no date is refused, and
// an empty value is refused with a message of its own when the last argument is false.
TEST(CatalogueValidation, ProducerDatesAreCheckedAsDates)
{
    clsProducer producer;
    ScriptedMessageService boxes;
    // The date is written month first: 13 can only be the day.
    EXPECT_TRUE(producer.IsValidLastModified(QStringLiteral("12/13/2026"), QStringLiteral("Modified"), false));
    EXPECT_FALSE(producer.IsValidLastModified(QStringLiteral("yesterday-ish"), QStringLiteral("Modified"), false));
    EXPECT_EQ(boxes.lastText(), QStringLiteral("Modified is not Date "));
    // An empty value is reported as empty and not as a wrong date, so the user can tell a missing
    // entry from a mistyped one.
    EXPECT_FALSE(producer.IsValidLastModified(QString(), QStringLiteral("Modified"), false));
    EXPECT_EQ(boxes.lastText(), QStringLiteral("Modified is empty "));
}

} // namespace
