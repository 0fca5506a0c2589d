/*
 * Adds up the shopping list's work table and sets a cost against the grocery budget. The sums come
 * straight from ShoppingListBuffer, with the arithmetic of a line left to mduLineValues. The
 * budget side runs in steps: a list name gives a period type, the period type and date choose an
 * amount column, ReadBudget fetches that column, and StandingAgainst turns the result and a cost
 * into the texts to show. No state is kept between calls.
 */
#include "tables/shopping/mduShoppingListTotals.h"

#include "data/DataMessages.h"
#include "lib/mduLib.h"
#include "data/StoredNumber.h"
#include "platform/VbValue.h"
#include "tables/shopping/ShoppingListBuffer.h"
#include "tables/shopping/mduLineValues.h"

namespace cw::mduShoppingListTotals {

double LineTotal(const QString& qty, const QString& normal, const QString& special)
{
    return mduLineValues::LineTotal(qty, normal, special);
}

StoredFigures OfWorkTable(clsDatabase& product)
{
    StoredFigures figures;
    // Fields are read by position below, so the order of this column list must match the indexes 0
    // to 5.
    auto rs = product.OpenRecordSetOrThrow(
        QStringLiteral("select ShoppingItem, Shop, Unit, Qty, Normal, Special from ShoppingListBuffer"));
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const QString item = vb::CStr(rs->Field(0));
        // Rows with a blank item count in neither the items nor the amount, whereas
        // CostAtNormalPrices takes them in, so the two sums can differ.
        if (item.trimmed().isEmpty())
            continue;
        const double qty = StoredNumber(rs->Field(3));
        const double normal = StoredNumber(rs->Field(4));
        ++figures.items;
        // A special price of 0 makes LineTotal fall back on the normal price, which keeps this sum
        // at normal prices while lineTotals uses the special ones.
        figures.amount += mduLineValues::LineTotal(qty, normal, 0);
        // Twin rows of one line (a rebuild may repeat an item) show one line: their totals add up.
        figures.lineTotals[ShoppingListBuffer::LineKey(item, vb::CStr(rs->Field(1)), vb::CStr(rs->Field(2)))] +=
            mduLineValues::LineTotal(qty, normal, StoredNumber(rs->Field(5)));
    }
    // Whole cents added as doubles: taken to the cent once more, the sum moves no cent.
    figures.amount = mduLib::RoundToCents(figures.amount);
    return figures;
}

double CostAtNormalPrices(clsDatabase& product)
{
    return mduLineValues::CostOfLines(product, QStringLiteral("select Qty, Normal from ShoppingListBuffer")).Amount();
}

QString PeriodTypeFromListName(const QString& listName)
{
    // The tests run in a fixed order, and the first hit wins wherever the word stands: "Monthly
    // list with weekly extras" gives "Weekly".
    const QString name = listName.toLower();
    if (name.contains(QLatin1String("weekly")))
        return QStringLiteral("Weekly");
    if (name.contains(QLatin1String("fortnightly")))
        return QStringLiteral("Fortnightly");
    if (name.contains(QLatin1String("monthly")) || name.contains(QLatin1String("fourweek")))
        return QStringLiteral("Monthly");
    if (name.contains(QLatin1String("quarterly")))
        return QStringLiteral("Quarterly");
    if (name.contains(QLatin1String("yearly")))
        return QStringLiteral("Yearly");
    if (name.contains(QLatin1String("one off")))
        return QStringLiteral("One Off");
    return QStringLiteral("Weekly");
}

QString BudgetAmountColumn(const QString& periodType, int month)
{
    if (periodType == QLatin1String("Monthly"))
        return QStringLiteral("Amount%1").arg(month);
    // Integer division groups the months by three: May gives (5 - 1) / 3 + 1 = 2, so "Amount2",
    // and December gives 11 / 3 + 1 = 4.
    if (periodType == QLatin1String("Quarterly"))
        return QStringLiteral("Amount%1").arg((month - 1) / 3 + 1);
    return QStringLiteral("Amount1");
}

std::optional<Budget> ReadBudget(clsDatabase& ledger, const QString& periodType, qint32 accountID, const QDate& on)
{
    // The column name goes into the SQL as it is, not as a literal, so it must come from
    // BudgetAmountColumn and not from typed text.
    const QString column = BudgetAmountColumn(periodType, on.month());
    try {
        auto rs = ledger.OpenRecordSetOrThrow(mduLib::BuildSelectSql(
            QStringLiteral("qryBudgetDetails"),
            QStringLiteral("BudgetDetail.%1 as Amount, BudgetDetail.Name as LineName").arg(column),
            QStringLiteral("PeriodType.Name=") + mduLib::SqlTextLiteral(periodType) +
                QStringLiteral(" and BudgetDetail.GLAccountID=%1").arg(accountID),
            QString()));
        // Only the first row is used; further budget lines for the same account and period type
        // are not added to it.
        if (rs->IsEOF())
            return std::nullopt;
        Budget b;
        b.amount = rs->Field(QStringLiteral("Amount")).toDouble();
        b.lineName = vb::CStr(rs->Field(QStringLiteral("LineName")));
        return b;
    } catch (const DataError& e) {
        // A failed read is shown here and then looks to the caller like a missing budget, so
        // StandingAgainst reports "No Budget" for it.
        data::ShowError(&e, QStringLiteral("ShowBudgetFigure"), QString());
        return std::nullopt;
    }
}

BudgetStanding StandingAgainst(const std::optional<Budget>& budget, double cost)
{
    BudgetStanding standing;
    if (!budget) {
        standing.amountText = QStringLiteral("None");
        standing.caption = QStringLiteral("No Budget");
        return standing;
    }
    // To the cent, as it shows: a cost that spends its budget exactly overspends nothing.
    standing.difference = mduLib::RoundToCents(budget->amount - cost);
    // A budget of 250.00 and a cost of 262.40 give -12.40, which is Over; a difference of exactly
    // 0 counts as Saving.
    standing.kind = standing.difference < 0 ? BudgetStanding::Kind::Over : BudgetStanding::Kind::Saving;
    standing.amountText = mduLib::FormatMoney(budget->amount);
    standing.caption = standing.kind == BudgetStanding::Kind::Over ? QStringLiteral("Over Spending") : QStringLiteral("Saving As");
    standing.differenceText = mduLib::FormatMoney(standing.difference);
    return standing;
}

QString StandingNote(const BudgetStanding& standing, const QString& periodType)
{
    switch (standing.kind) {
    case BudgetStanding::Kind::Over: return QStringLiteral("The cost of the purchase is over the budget.");
    case BudgetStanding::Kind::NoBudget:
        return QStringLiteral("There is no %1 budget for groceries in this period: nothing to compare the cost with.")
            .arg(periodType);
    case BudgetStanding::Kind::Saving: break;
    }
    return QString();
}

} // namespace cw::mduShoppingListTotals
