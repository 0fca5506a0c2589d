#pragma once

#include <QString>
#include <QStringList>

#include <functional>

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

// Writes the list of the grid's rows to the file, with the status texts of an export; false when
// the file could not be written.
bool WriteListFile(const QString& file, const ctlEditGrid& grid, int descriptionCol, int headingTestCol);

// A window's list export: with a record shown (`recordName`) the user chooses a file in the
// documents folder and `write` writes it; a failed write is named in a box. Without a record the
// user hears `nothingToExport` and nothing is written. True when the list was written.
bool ExportList(const QString& recordName, const QString& nothingToExport, const std::function<bool(const QString& file)>& write);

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
