#pragma once

#include <QList>
#include <QString>

#include <functional>

class QTextDocument;

// Export of a grid's lines to a spreadsheet (.xlsx) or a word-processor document (.odt). The
// file is always one of our own in the export folder (<user folder>Export/), named by the kind
// and the time; the record's name only titles the sheet or document, so a list name can never
// choose where a file is written.

namespace cw::mduFormLib {

// A grid as the exports read it: row 0 is the header row, column 0 the line number.
struct GridCells {
    int rows = 0;
    int cols = 0;
    std::function<QString(int row, int col)> text;
    // The columns taken, in this order, when a grid names them (a budget grid's item and every
    // period, where the last two are amounts); empty: columns 1 to cols - 3.
    QList<int> columns = {};
};

// The cells the exports take: rows 1 on until the first whose column 1 is empty, the grid's own
// columns or else columns 1 to cols - 3 (most grids' last two columns are working columns).
QList<QStringList> ExportedCells(const GridCells& grid);

// The header row of those cells: the grid's row 0 in the columns ExportedCells takes.
QStringList ExportedHeader(const GridCells& grid);
// A cell as the workbook takes it: a text that reads as a number or amount in the user's locale
// ("$7.54", "1.234,50 €", "(12.00)") becomes the number in the C form ("7.54"), which the sheet
// stores as a number a spreadsheet can sum; so does a balance marked "CR" or "DR" ("$2,034.68 DR"
// gives "-2034.68"). Any other text stays as it is.
QString WorkbookCell(const QString& text);
// The folder exports are written to, created when missing.
QString ExportFolder();

// Writes the header row and the cells, amounts as numbers (WorkbookCell), to a new workbook
// whose one sheet is named after `name` (made acceptable as a sheet name). The file's path, or
// empty when it could not be written.
QString WriteGridWorkbook(const GridCells& grid, const QString& name);
// Writes a document holding one table of rows x cols cells (row 0 and the last columns stay
// empty, as the table is made as large as the grid), titled `name`, with margins of 20 points
// left and 10 right on a portrait page 620 points wide. The file's path, or empty on failure.
QString WriteGridDocument(const GridCells& grid, const QString& name);

// Writes a copy of `source` (its text and formatting) as a document titled `name` on the same
// page as WriteGridDocument's. The file's path, or empty on failure.
QString WriteTextDocument(const QTextDocument& source, const QString& name);

} // namespace cw::mduFormLib
