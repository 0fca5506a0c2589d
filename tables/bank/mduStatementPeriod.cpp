/*
 * Converts between period text, a kept step code and a Step, and does the date arithmetic for
 * statement periods. Both parsers share unitOf for the letter and accept only counts above zero,
 * so a parsed Step moves forward. addStep finds the start of the next period and lastDay builds on
 * it.
 */
#include "tables/bank/mduStatementPeriod.h"

#include "lib/mduLibNumbers.h"

#include <algorithm>

namespace cw::mduStatementPeriod {
namespace {

std::optional<Unit> unitOf(QChar letter)
{
    switch (letter.toLower().unicode()) {
    case 'd': return Unit::Day;
    case 'm': return Unit::Month;
    // A lower-case "y" once meant a day of the year and stepped one day; a period
    // written "1 year" means a year.
    case 'y': return Unit::Year;
    default: return std::nullopt;
    }
}

} // namespace

std::optional<Step> parsePeriodText(const QString& text)
{
    const QString trimmed = text.trimmed();
    // Only a plain space separates count and unit: "14 Day" splits at index 2 into 14 and "Day",
    // while a tab between them gives nothing.
    const qsizetype blank = trimmed.indexOf(QLatin1Char(' '));
    if (blank <= 0)
        return std::nullopt;
    bool ok = false;
    const int count = trimmed.left(blank).toInt(&ok);
    if (!ok || count <= 0)
        return std::nullopt;
    const QString word = trimmed.mid(blank + 1).trimmed();
    if (word.isEmpty())
        return std::nullopt;
    const std::optional<Unit> unit = unitOf(word.front());
    if (!unit)
        return std::nullopt;
    return Step{*unit, count};
}

std::optional<Step> parseStepCode(const QString& code)
{
    const QString trimmed = code.trimmed();
    if (trimmed.size() < 2)
        return std::nullopt;
    const std::optional<Unit> unit = unitOf(trimmed.front());
    if (!unit)
        return std::nullopt;
    bool ok = false;
    // Everything after the letter must be a number: "d14" gives 14 days, "d14x" nothing.
    const int count = trimmed.mid(1).toInt(&ok);
    if (!ok || count <= 0)
        return std::nullopt;
    return Step{*unit, count};
}

QString stepCode(const Step& step)
{
    const QChar letter = step.unit == Unit::Day ? QLatin1Char('D')
                         : step.unit == Unit::Month ? QLatin1Char('M')
                                                    : QLatin1Char('Y');
    return letter + mduLib::CNumberText(step.count);
}

QDate addStep(const QDate& from, const Step& step)
{
    switch (step.unit) {
    case Unit::Day: return from.addDays(step.count);
    case Unit::Month: return from.addMonths(step.count);
    case Unit::Year: return from.addYears(step.count);
    }
    return from;
}

QDate lastDay(const QDate& from, const Step& step)
{
    // From 1 March, one month steps to 1 April, so the answer is 31 March. The max matters for a
    // hand-built Step whose count is zero or negative.
    return std::max(from, addStep(from, step).addDays(-1));
}

} // namespace cw::mduStatementPeriod
