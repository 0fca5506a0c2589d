#include "controls/FigureColumns.h"
#include "platform/VbValue.h"
#include "tests/support/LocaleScope.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace cw::test {
namespace {

// What a column counts as a figure decides whether it widens to its texts or gives its room back:
// a date and time read as a name was cut.
TEST(FigureText, ADateWithItsTimeOfDayIsAFigureAndANameWithDigitsIsNot)
{
    struct Case {
        const char* name;
        const char* locale;
        QString text;
        bool figure;
    };
    const Case cases[] = {
        {"date", "en_US", QStringLiteral("12/16/2026"), true},
        {"date and morning time", "en_US", QStringLiteral("12/16/2026 6:58:32 AM"), true},
        {"date and afternoon time, no seconds", "en_US", QStringLiteral("12/16/2026 11:05 PM"), true},
        {"mark after a narrow space", "en_US", QStringLiteral("12/16/2026 6:58:32\u202fAM"), true},
        {"mark in small letters", "en_US", QStringLiteral("12/16/2026 6:58:32 am"), true},
        {"time alone", "en_US", QStringLiteral("6:58:32 AM"), true},
        {"date with its month named, 24 h", "C", QStringLiteral("16 Dec 2026 18:58:32"), true},
        {"German date", "de_DE", QStringLiteral("16.12.2026"), true},
        {"German date and time", "de_DE", QStringLiteral("16.12.2026 06:58:32"), true},
        {"English mark in German", "de_DE", QStringLiteral("16.12.2026 6:58:32 AM"), true},
        {"name with a number", "en_US", QStringLiteral("Flat 4"), false},
        {"name before a time", "en_US", QStringLiteral("Open 9:30 AM"), false},
        {"a mark word before a time", "en_US", QStringLiteral("Dr 9:30 AM"), false},
        {"name ending in AM", "en_US", QStringLiteral("Route 66 AM"), false},
        {"mark alone", "en_US", QStringLiteral("AM"), false},
        {"German name with a number", "de_DE", QStringLiteral("Haus 12"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LocaleScope scope{QLocale(QLatin1String(c.locale))};
        EXPECT_EQ(FigureColumns::IsFigureText(c.text), c.figure) << c.text.toStdString();
    }
}

// The program's own date and time texts, morning and afternoon, in locales with a 12-hour clock
// (Greek marks it in its own words) and with a 24-hour one.
TEST(FigureText, TheProgramsDateAndTimeTextsAreFiguresOnEitherClock)
{
    for (const char* name : {"C", "en_US", "en_GB", "de_DE", "en_AU", "el_GR"}) {
        SCOPED_TRACE(name);
        const LocaleScope scope{QLocale(QLatin1String(name))};
        for (const QTime time : {QTime(6, 58, 32), QTime(18, 58, 32)}) {
            const QString text = vb::GeneralDateText(QDateTime(QDate(2026, 12, 16), time));
            EXPECT_TRUE(FigureColumns::IsFigureText(text)) << text.toStdString();
        }
    }
}

} // namespace
} // namespace cw::test
