#pragma once

#include "data/clsDatabase.h"

#include <QDate>
#include <QString>

#include <optional>

// The frequencies of the system by their fixed identifiers: 1 yearly, 2 quarterly,
// 3 monthly, 4 fortnightly, 5 weekly, 6 one-off.

namespace cw::mduPeriodType {

inline constexpr int Yearly = 1;
inline constexpr int Quarterly = 2;
inline constexpr int Monthly = 3;
inline constexpr int Fortnightly = 4;
inline constexpr int Weekly = 5;
inline constexpr int OneOff = 6;

// True for the types that repeat (1 to 5).
bool repeats(int periodTypeID);

// The date one period after `date` for a repeating type; nothing for any other type, so a
// rule of an unknown type can never stay due for ever.
std::optional<QDate> nextPeriodDate(int periodTypeID, const QDate& date);

// Steps through the period type names 1, 2, 3, 4, 5, 6, 1, ... of the ledger database.
class PeriodTypeNameCycle {
public:
    QString next(clsDatabase& ledgerDatabase);

private:
    int m_counter = 0;
};

// Successive calls give the names of the period types 1, 2, 3, 4, 5, 6, 1, ... read from
// the ledger database (the budget label of the shopping list and purchase windows steps
// through them). The counter lives for the whole run.
QString NextPeriodTypeName(clsDatabase& ledgerDatabase);

} // namespace cw::mduPeriodType
