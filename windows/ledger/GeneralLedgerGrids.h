#pragma once

#include "controls/ctlFlexGrid.h"

#include <QString>
#include <QStringList>

// The general ledger window's grid colours, the journal's headers and formats and the Save
// button's park and post captions: shared by the window's files.

namespace cw::generalLedgerGrids {

inline constexpr VbColor kFixedColour = 0xC0FFF0;
inline constexpr VbColor kCellColour = 0xFFFFE0;
inline constexpr VbColor kSelectionColour = 0xFF0000;
inline const QString kPark = QStringLiteral("&Park");
inline const QString kPost = QStringLiteral("&Post");
inline const QString kJournalFormats = QStringLiteral(",,0,,,Currency,Currency,Currency,");
// Header lists end with a spare, which the grid's header set-up does not use.
inline QStringList journalHeaders()
{
    return {"No.", "Date", "Transaction", "GL Period", "GL Account", "Credit", "Debit", "Balance", "Notes", ""};
}

} // namespace cw::generalLedgerGrids
