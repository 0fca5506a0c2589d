#include "lib/Money.h"
#include "lib/mduLibNumbers.h"

#include "tests/support/LocaleScope.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace cw;
using namespace cw::mduLib;
using cw::test::LocaleScope;

namespace {

const char* named(AmountRead read)
{
    switch (read) {
    case AmountRead::Amount: return "Amount";
    case AmountRead::Blank: return "Blank";
    case AmountRead::NoNumber: return "NoNumber";
    case AmountRead::BeyondRange: return "BeyondRange";
    }
    return "?";
}

} // namespace

// One reader for every amount a person or a file gives, in the form it was written in: within the
// range it is taken to the cent, beyond it is said as such (never stored as another number, nor
// taken as no number), and a text of another form is no number, never read as a guess.
TEST(MoneyReader, EveryFormIsReadToTheCentAndHeldToTheRange)
{
    const FigureForm typed = FigureForm::Locale();
    const FigureForm c = FigureForm::C();
    const FigureForm point = FigureForm::Written(u'.');
    const FigureForm comma = FigureForm::Written(u',');
    struct Case { const char* name; const char* locale; QString text; FigureForm form; AmountRead read; double amount; };
    const Case cases[] = {
        {"typed with groups", "en_US", "1,234.50", typed, AmountRead::Amount, 1234.5},
        {"typed with the currency sign", "en_US", "$2.50", typed, AmountRead::Amount, 2.5},
        {"typed in German", "de_DE", "1.234,50", typed, AmountRead::Amount, 1234.5},
        {"the top, typed", "en_US", "999,999,999.99", typed, AmountRead::Amount, 999999999.99},
        {"the bottom, typed in German", "de_DE", "-999.999.999,99", typed, AmountRead::Amount, -999999999.99},
        {"a cent above the top", "en_US", "1,000,000,000.00", typed, AmountRead::BeyondRange, 0},
        {"twenty digits, typed", "de_DE", "12345678901234567890", typed, AmountRead::BeyondRange, 0},
        {"twenty nines in a program's file", "en_US", "99999999999999999999", c, AmountRead::BeyondRange, 0},
        {"below the bottom in a program's file", "de_DE", "-1000000000", c, AmountRead::BeyondRange, 0},
        {"twenty nines in a file's own form", "de_DE", QString::fromUtf8("£99999999999999999999.00"), point, AmountRead::BeyondRange, 0},
        {"a program's file, to the cent", "de_DE", "-150.255", c, AmountRead::Amount, -150.26},
        {"a file's own form, German", "en_US", QString::fromUtf8("1.234,50 €"), comma, AmountRead::Amount, 1234.5},
        {"a file's own form, Swiss", "en_US", QString::fromUtf8("CHF 1’234.50"), point, AmountRead::Amount, 1234.5},
        {"a word after the figure", "en_US", "12x", typed, AmountRead::NoNumber, 0},
        {"English typed in German", "de_DE", "1,234.50", typed, AmountRead::NoNumber, 0},
        {"a group in a program's file", "en_US", "1,234", c, AmountRead::NoNumber, 0},
        {"blanks", "en_US", "  ", point, AmountRead::Blank, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const LocaleScope locale{QLocale(QString::fromLatin1(k.locale))};
        double amount = -7;
        const AmountRead read = ReadAmount(k.text, k.form, amount);
        EXPECT_STREQ(named(read), named(k.read));
        // Only an amount taken is given; anything else leaves the caller's value as it was.
        EXPECT_EQ(amount, k.read == AmountRead::Amount ? k.amount : -7);
    }
}

// A quantity has no range of its own: a line is held by its total, to the cent, either way.
TEST(MoneyReader, ALineIsHeldByItsTotal)
{
    struct Case { const char* name; double qty; double price; bool holds; };
    const Case cases[] = {
        {"the top", 99999999.999, 10, true},
        {"a cent above it", 100000000, 10, false},
        {"a credit line at the bottom", -1, 999999999.99, true},
        {"a huge quantity at no price", 1e20, 0, true},
        {"a huge quantity at a cent", 1e20, 0.01, false},
        {"a quantity past what a whole-cents type keeps", 1e17, 1, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(Money::HoldsLineTotal(k.qty, k.price), k.holds);
    }
}
