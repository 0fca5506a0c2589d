#pragma once

#include <QString>
#include <QStringList>

namespace cw {
class ctlEditGrid;
}

// Ledger account list files: one line per grid row, the row's description and a tail telling a
// heading ("H"), a total ("T") or a detail line (",0,"). Both ledger windows write them; the
// ledger account window reads them back into its posting grid.

namespace cw::mduLedgerList {

// The lines of the grid's rows from row 1 to the first row without a description. A row whose
// heading-test cell is empty is a heading; one whose description begins "TOTAL" (any case) a total.
QStringList ListLines(const ctlEditGrid& grid, int descriptionCol, int headingTestCol);

// One line read back: the description and what the row's other cells become.
struct ListRow {
    QString description;
    bool bold = false;
    bool clearAmounts = false;   // columns from the amount column on are emptied (a heading)
    bool zeroAmounts = false;    // columns from the amount column on read "0"
    QString dateCell;            // column 1
    QString periodCell;          // column 2
};
// A line that is not blank after trimming. Descriptions that held commas come back joined by
// single commas; blank fields are dropped.
ListRow ParseListLine(const QString& line);

} // namespace cw::mduLedgerList
