#pragma once

#include "platform/VbValue.h"
#include "tables/bank/mduRegister.h"

#include <QDate>
#include <QString>

// What the bank window's two line grids agree on, whichever file of the window fills, edits or
// checks in their lines: the order numbers that mark the balance lines, the rows a grid keeps and
// how a typed date reads.

namespace cw::bankLineRows {

inline const QString kOpening = QString::fromLatin1(mduRegister::OpeningOrder);
inline const QString kClosing = QString::fromLatin1(mduRegister::ClosingOrder);

// A line grid keeps empty rows under its closing line, as its first 50 rows and then 20 more at a
// time: a line inserted above the closing line moves it into a row the grid has, in reach of its
// scroll bar, and the grid does not shrink to its lines.
inline constexpr int kLineGridRows = 50;
inline constexpr int kLineGridGrowth = 20;

inline int lineGridRows(int rowsUsed)
{
    if (rowsUsed <= kLineGridRows)
        return kLineGridRows;
    return kLineGridRows + (rowsUsed - kLineGridRows + kLineGridGrowth - 1) / kLineGridGrowth * kLineGridGrowth;
}

inline QDate dateOfText(const QString& text)
{
    const QString t = text.trimmed();
    return !t.isEmpty() && vb::IsDate(t) ? vb::CDate(t).date() : QDate();
}

} // namespace cw::bankLineRows
