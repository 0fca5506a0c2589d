#include "controls/FigureColumns.h"
#include "controls/ctlFlexGrid.h"
#include "platform/VbValue.h"
#include "tests/support/LocaleScope.h"

#include <QDateTime>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTest>

#include <algorithm>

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
        {"Swiss balance", "de_CH", QStringLiteral("1\u2019234.50\u00a0CHF CR"), true},
        {"Swiss amount, currency behind", "de_CH", QStringLiteral("1\u2019234.50 CHF"), true},
        {"French balance", "fr_FR", QStringLiteral("5\u202f000,25\u00a0\u20ac CR"), true},
        {"amount with a minus sign", "en_US", QStringLiteral("\u2212598,342.79"), true},
        {"Swiss name with a number", "de_CH", QStringLiteral("Konto 12 CHFX"), false},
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

// A grid too narrow for a name and a date with its time: the date column widens to its texts and
// the name gives the room back, in English (12-hour clock) and German (24-hour clock). Counted as
// names, the English dates gave room back with the name and were cut.
TEST(FigureText, AColumnOfDatesWithTheirTimeIsWidenedAndKeepsItsRoom)
{
    for (const char* name : {"en_US", "de_DE"}) {
        SCOPED_TRACE(name);
        const LocaleScope scope{QLocale(QLatin1String(name))};
        QWidget window;
        window.resize(300, 200);
        auto* grid = new ctlFlexGrid(&window);
        grid->setGeometry(0, 0, 300, 200);
        grid->setCols(3);
        grid->setRows(4);
        grid->setFixedRows(1);
        grid->setFixedCols(1);
        grid->setColWidth(0, 300);
        grid->setColWidth(1, 3600);
        grid->setColWidth(2, 1000);
        grid->setTextMatrix(0, 1, QStringLiteral("Book"));
        grid->setTextMatrix(0, 2, QStringLiteral("Opened"));
        int widest = 0;
        for (int row = 1; row < 4; ++row) {
            const QString when = vb::GeneralDateText(QDateTime(QDate(2026, 12, 10 + row), QTime(6 * row, 58, 32)));
            grid->setTextMatrix(row, 1, QStringLiteral("Family favourites %1").arg(row));
            grid->setTextMatrix(row, 2, when);
            widest = std::max(widest, QFontMetrics(grid->font()).horizontalAdvance(when));
        }
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        auto* fitter = grid->findChild<FigureColumns*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_NE(fitter, nullptr);
        fitter->fit();
        EXPECT_GE(grid->ColWidth(2), pixelsToTwipsX(widest)) << grid->TextMatrix(3, 2).toStdString();
        EXPECT_LT(grid->ColWidth(1), 3600) << "the name gives the room back";
    }
}

// A long grid: line 1000 showed "000" (and 4364 "364") in a number column fitted to nothing,
// and an amount grown past the first rows' was cut ("5466…") once scrolled into view. The number
// column fits the longest number wherever it stands; an amount column fits what comes into view
// and keeps that width when scrolled back.
TEST(FigureText, TheNumbersOfALongGridAndTheAmountsScrolledToShowWhole)
{
    const LocaleScope scope{QLocale(QStringLiteral("de_DE"))};
    QWidget window;
    window.resize(400, 300);
    auto* grid = new ctlFlexGrid(&window);
    grid->setGeometry(0, 0, 400, 300);
    grid->setCols(3);
    grid->setRows(1201);
    grid->setColWidth(0, 300);
    grid->setColWidth(1, 2000);
    grid->setColWidth(2, 800);
    grid->setTextMatrix(0, 1, QStringLiteral("Description"));
    grid->setTextMatrix(0, 2, QStringLiteral("Debit"));
    for (int row = 1; row <= 1200; ++row) {
        grid->setTextMatrix(row, 0, QString::number(row));
        grid->setTextMatrix(row, 1, QStringLiteral("Card %1").arg(row));
        grid->setTextMatrix(row, 2, vb::CurrencyText(row * row * 0.37));
    }
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* fitter = grid->findChild<FigureColumns*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(fitter, nullptr);
    fitter->fit();
    const auto needs = [&](const QFontMetrics& metrics, const QString& text) { return pixelsToTwipsX(metrics.horizontalAdvance(text)); };
    EXPECT_GE(grid->ColWidth(0), needs(grid->verticalHeader()->fontMetrics(), QStringLiteral("1200")));
    EXPECT_LT(grid->ColWidth(2), needs(grid->fontMetrics(), grid->TextMatrix(1200, 2))) << "the first rows' amounts are short";

    grid->setTopRow(1190);
    QCoreApplication::processEvents();
    fitter->fit();
    const int scrolled = grid->ColWidth(2);
    EXPECT_GE(scrolled, needs(grid->fontMetrics(), grid->TextMatrix(1200, 2))) << grid->TextMatrix(1200, 2).toStdString();
    grid->setTopRow(1);
    QCoreApplication::processEvents();
    fitter->fit();
    EXPECT_EQ(grid->ColWidth(2), scrolled) << "the column keeps its width when scrolled back";
}

} // namespace
} // namespace cw::test
