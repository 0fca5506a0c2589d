#pragma once

#include <QDate>
#include <QString>

#include <optional>

// The step from a statement's first day to its last: a count of days, months or years.
// It comes either from a row of the statement period list ("1 Month", "14 Day") or from a
// kept code of a unit letter and a count ("m1", "d14").

namespace cw::mduStatementPeriod {

enum class Unit { Day, Month, Year };

struct Step {
    Unit unit = Unit::Month;
    int count = 1;
    bool operator==(const Step&) const = default;
};

// One month: the step when nothing else names one.
inline constexpr Step DefaultStep{Unit::Month, 1};

// A period text of the list: the whole number before the first blank, then the unit word,
// of which only the first letter counts, in either case ("1 Year" and "1 year" both step a
// year). Nothing when the text has no leading number or its unit is not a day, month or year.
std::optional<Step> parsePeriodText(const QString& text);

// A kept step code: a unit letter d, m or y (either case) followed by the count.
std::optional<Step> parseStepCode(const QString& code);

// The code of a step, as the bank window keeps it: "M1", "D14", "Y1".
QString stepCode(const Step& step);

// The date one step after `from`. Months and years keep the day of the month, or take the
// last day of the target month when that day does not exist there (31 Jan + 1 month = 28/29 Feb).
QDate addStep(const QDate& from, const Step& step);

// The last day of a statement period that starts on `from`: the day before the next period
// starts (addStep), so that one statement ends where the next begins and no day falls in two of
// them. Never before `from`.
QDate lastDay(const QDate& from, const Step& step);

} // namespace cw::mduStatementPeriod
