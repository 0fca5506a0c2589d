/*
 * Steps a date on by one period of a given frequency, and cycles through the frequency names
 * stored in the ledger database.
 */
#include "tables/ledger/mduPeriodType.h"

#include "tables/ledger/clsPeriodType.h"

namespace cw::mduPeriodType {

bool repeats(int periodTypeID)
{
    return periodTypeID >= Yearly && periodTypeID <= Weekly;
}

std::optional<QDate> nextPeriodDate(int periodTypeID, const QDate& date)
{
    if (!date.isValid())
        return std::nullopt;
    switch (periodTypeID) {
    case Yearly: return date.addYears(1);
    // Qt clamps a day the target month lacks: 30 November plus three months gives the last day of
    // February.
    case Quarterly: return date.addMonths(3);
    case Monthly: return date.addMonths(1);
    case Fortnightly: return date.addDays(14);
    case Weekly: return date.addDays(7);
    default: return std::nullopt;
    }
}

QString PeriodTypeNameCycle::next(clsDatabase& ledgerDatabase)
{
    ++m_counter;
    clsPeriodType periodType;
    periodType.SetDatabase(&ledgerDatabase);
    const bool found = periodType.ExecuteSQL(QStringLiteral("select * from PeriodType where %1=%2")
                                                 .arg(periodType.GetPeriodTypeIDFieldName(0))
                                                 .arg(m_counter));
    // Reset only after the query, so type 6 is still read before the next call starts again at 1.
    // A missing row also uses up its turn and gives an empty name.
    if (m_counter > Weekly)
        m_counter = 0;
    return found ? periodType.GetName() : QString();
}

QString NextPeriodTypeName(clsDatabase& ledgerDatabase)
{
    static PeriodTypeNameCycle cycle;
    return cycle.next(ledgerDatabase);
}

} // namespace cw::mduPeriodType
