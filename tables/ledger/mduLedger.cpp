#include "tables/ledger/mduLedger.h"

namespace cw::mduLedger {

int FiscalMonth(int month, int startMonth)
{
    if (startMonth < 1 || startMonth > 12)
        startMonth = 1;
    // Counting months from the start month round the year; the older rule
    // (month + start - 1, else month - start + 1) was right only for January and July.
    return ((month - startMonth + 12) % 12) + 1;
}

int QuarterOfMonth(int month)
{
    return (month - 1) / 3 + 1;
}

int LedgerWeek(int month)
{
    return 4 * month;
}

} // namespace cw::mduLedger
