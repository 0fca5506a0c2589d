/*
 * Works out what a budget line is from its text and turns its estimates into amounts, shares and
 * yearly figures. The kind lineKind finds is what lineStatus and accountTypeOf translate for
 * storage. Nothing is stored or read here, so results depend on the arguments alone.
 */
#include "tables/ledger/mduBudget.h"

#include <cmath>

namespace cw::mduBudget {

LineKind lineKind(const QString& text)
{
    // Only this test trims: "  1. Food" is a heading, while the two below need their word at the
    // very start.
    if (text.trimmed().left(3).contains(QLatin1Char('.')))
        return LineKind::Heading;
    if (text.startsWith(QLatin1String("Total")))
        return LineKind::Subtotal;
    if (text.startsWith(QLatin1String("TOTAL")))
        return LineKind::Total;
    return LineKind::Item;
}

QString lineStatus(LineKind kind)
{
    switch (kind) {
    case LineKind::Heading: return QStringLiteral("H");
    case LineKind::Subtotal: return QStringLiteral("S");
    case LineKind::Total: return QStringLiteral("T");
    case LineKind::Item: break;
    }
    return QStringLiteral("P");
}

int accountTypeOf(LineKind kind)
{
    switch (kind) {
    case LineKind::Heading: return 1;
    case LineKind::Subtotal:
    case LineKind::Total: return 2;
    case LineKind::Item: break;
    }
    return 0;
}

bool startsExpenseSection(const QString& text)
{
    return text.contains(QLatin1String("TOTAL INCOME"));
}

bool hasIncomeSection(const QStringList& lineTexts)
{
    for (const QString& text : lineTexts)
        if (startsExpenseSection(text))
            return true;
    return false;
}

float frequencyFactor(int lineDividValue, int budgetDividValue)
{
    const int divisor = budgetDividValue == 0 ? 1 : budgetDividValue;
    return static_cast<float>(lineDividValue) / static_cast<float>(divisor);
}

// An estimate of 1200 a year (1) in a monthly budget (12) is 1200 * 1/12, about 100; the
// single-precision factor leaves a tiny error.
double convertEstimate(double estimate, int lineDividValue, int budgetDividValue)
{
    return estimate * static_cast<double>(frequencyFactor(lineDividValue, budgetDividValue));
}

int amountColumns(int periodTypeColumn)
{
    if (periodTypeColumn == 12)
        return 12;
    if (periodTypeColumn == 4)
        return 4;
    return 1;
}

// Column 4 with DividValue 4 adds four amounts; column 1 with DividValue 52 takes the first amount
// times 52.
double yearlyFigure(const std::array<double, 12>& amounts, int periodTypeColumn, int dividValue)
{
    if (periodTypeColumn == dividValue) {
        double sum = 0;
        for (int i = 0; i < amountColumns(periodTypeColumn); ++i)
            sum += amounts[static_cast<size_t>(i)];
        return sum;
    }
    return amounts[0] * dividValue;
}

float share(double amount, double sectionTotal)
{
    if (sectionTotal <= 0)
        return 0.0f;
    return static_cast<float>(amount / sectionTotal);
}

} // namespace cw::mduBudget
