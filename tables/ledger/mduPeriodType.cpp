#include "tables/ledger/mduPeriodType.h"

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
    case Quarterly: return date.addMonths(3);
    case Monthly: return date.addMonths(1);
    case Fortnightly: return date.addDays(14);
    case Weekly: return date.addDays(7);
    default: return std::nullopt;
    }
}

} // namespace cw::mduPeriodType
