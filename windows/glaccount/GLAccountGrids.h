#pragma once

#include "lib/mduLib.h"

#include <QString>
#include <QStringList>

// The ledger account window's tab caption for today's postings, its grids' headers and its money
// texts: shared by the window's files.

namespace cw::glAccountGrids {

inline const QString kCurrent = QStringLiteral("Current");

inline QStringList postingHeaders()
{
    return {"No.", "Date", "GL Period", "Transaction", "Amount", "Linked Acc", "Frequency", "Notes", ""};
}

inline QStringList historyHeaders()
{
    return {"No.", "Date", "GL Period", "Transaction", "Amount", "Balance", "Notes", ""};
}

inline QString money(double amount)
{
    return mduLib::FormatMoney(amount);
}

inline double moneyOf(QString text)
{
    return text.trimmed().isEmpty() ? 0.0 : mduLib::MoneyTextToDouble(text);
}

} // namespace cw::glAccountGrids
