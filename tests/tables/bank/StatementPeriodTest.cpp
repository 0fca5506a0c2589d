/*
 * Pins down the date arithmetic that statements and repeating rules rest on. A period text or a
 * short code is parsed into a Step of a unit and a count; addStep gives the first day of the next
 * period and lastDay the day before it. nextPeriodDate does the same kind of step for numbered
 * period types, and gives no date for a type that does not repeat.
 */
#include "tables/bank/mduStatementPeriod.h"
#include "tables/ledger/mduPeriodType.h"

#include <gtest/gtest.h>

using namespace cw;
using mduStatementPeriod::Step;
using mduStatementPeriod::Unit;

TEST(StatementPeriod, PeriodTextsAndCodes)
{
    // A text that lacks a number or a known unit gives no step at all rather than a default one.
    // Units match in either case, singular or plural.
    struct Case { const char* name; QString text; std::optional<Step> step; };
    const Case cases[] = {
        {"one month", "1 Month", Step{Unit::Month, 1}},
        {"fourteen days", "14 Day", Step{Unit::Day, 14}},
        {"capital year", "1 Year", Step{Unit::Year, 1}},
        {"lower-case year steps a year", "1 year", Step{Unit::Year, 1}},
        {"lower-case months", "3 months", Step{Unit::Month, 3}},
        {"no number", "Month", std::nullopt},
        {"unknown unit", "2 Weeks", std::nullopt},
        {"no unit", "5 ", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mduStatementPeriod::parsePeriodText(c.text), c.step);
    }
    EXPECT_EQ(mduStatementPeriod::parseStepCode("m1"), (Step{Unit::Month, 1}));
    EXPECT_EQ(mduStatementPeriod::parseStepCode("d14"), (Step{Unit::Day, 14}));
    EXPECT_EQ(mduStatementPeriod::parseStepCode("0"), std::nullopt);
    // Codes are read in lower case too, but written with a capital letter, so "m1" comes back as
    // "M1".
    EXPECT_EQ(mduStatementPeriod::stepCode(Step{Unit::Month, 1}), "M1");
}

// A period's last day is the day before the next one starts, so no day is in two statements.
TEST(StatementPeriod, StepsKeepTheDayOrTakeTheMonthEnd)
{
    struct Case { const char* name; QDate from; Step step; QDate next; QDate last; };
    // A day the target month lacks becomes that month's last day: 31 January plus one month is 28
    // February, or 29 February in a leap year. The period then ends one day earlier, on the 27th
    // or 28th, because that clamped day already belongs to the next period.
    const Case cases[] = {
        {"31 January + 1 month", QDate(2023, 1, 31), Step{Unit::Month, 1}, QDate(2023, 2, 28), QDate(2023, 2, 27)},
        {"31 January + 1 month, leap year", QDate(2024, 1, 31), Step{Unit::Month, 1}, QDate(2024, 2, 29), QDate(2024, 2, 28)},
        {"1 January + 1 month: to the month's end", QDate(2025, 1, 1), Step{Unit::Month, 1}, QDate(2025, 2, 1), QDate(2025, 1, 31)},
        {"1 March + 14 days", QDate(2023, 3, 1), Step{Unit::Day, 14}, QDate(2023, 3, 15), QDate(2023, 3, 14)},
        {"a week over the year's end", QDate(2025, 12, 29), Step{Unit::Day, 7}, QDate(2026, 1, 5), QDate(2026, 1, 4)},
        {"1 April + 1 month", QDate(2023, 4, 1), Step{Unit::Month, 1}, QDate(2023, 5, 1), QDate(2023, 4, 30)},
        {"29 February + 1 year", QDate(2024, 2, 29), Step{Unit::Year, 1}, QDate(2025, 2, 28), QDate(2025, 2, 27)},
        {"one day: the day itself", QDate(2025, 3, 1), Step{Unit::Day, 1}, QDate(2025, 3, 2), QDate(2025, 3, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mduStatementPeriod::addStep(c.from, c.step), c.next);
        EXPECT_EQ(mduStatementPeriod::lastDay(c.from, c.step), c.last);
    }
}

TEST(PeriodTypes, NextPeriodDateOnlyForRepeatingTypes)
{
    struct Case { const char* name; int type; QDate from; std::optional<QDate> next; };
    // Types 1 to 5 repeat; type 6 and unknown numbers give nullopt, so a caller has to handle
    // having no next date. Quarterly from 30 November 2023 lands on 29 February 2024, as that
    // February has no 30th.
    const Case cases[] = {
        {"yearly", 1, QDate(2023, 3, 1), QDate(2024, 3, 1)},
        {"quarterly", 2, QDate(2023, 11, 30), QDate(2024, 2, 29)},
        {"monthly from 31 January", 3, QDate(2023, 1, 31), QDate(2023, 2, 28)},
        {"fortnightly over the year end", 4, QDate(2022, 12, 30), QDate(2023, 1, 13)},
        {"weekly", 5, QDate(2023, 3, 1), QDate(2023, 3, 8)},
        {"one-off never repeats", 6, QDate(2023, 3, 1), std::nullopt},
        {"unknown type -1", -1, QDate(2023, 3, 1), std::nullopt},
        {"unknown type 0", 0, QDate(2023, 3, 1), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mduPeriodType::nextPeriodDate(c.type, c.from), c.next);
    }
}
