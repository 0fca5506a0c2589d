#pragma once

#include <QString>
#include <QStringList>

#include <span>

#include "shell/services/mduCharts.h"

namespace cw {
class ctlEditGrid;
class ctlFlexGrid;
}

// The grid services of the record windows: the four-column summary grid, the summary grid's and
// the line grid's popup commands, moving through long ledgers, blanking a line, and exporting a
// grid's lines to a spreadsheet or a document opened on the desktop.

namespace cw::mduFormLib {

// Lays out a summary text as name and value pairs in a four-column grid: "H" runs two pairs per
// row, "V" runs down the left half and then down the right half. Values pass through the data
// format; names that hold commas stay whole in one cell. At least 50 rows.
void FillGrid(ctlFlexGrid* grid, const QString& header, const QString& summary, const QString& dataFormat,
              const QString& flow);
// The same from pairs read as they came from the summary's rows: every pair takes one name cell
// and one value cell, so a name that is a number (a year) stays in the name column. "V" runs down
// the left half while the row does not pass half the number of pairs.
void FillGrid(ctlFlexGrid* grid, const QString& header, const QList<SummaryPair>& pairs, const QString& dataFormat,
              const QString& flow);
// Widens each shown column from `firstCol` on that is narrower than its heading (row 0): a cut
// heading hides which column is which. The other columns keep their widths. Returns the twips
// added, for a column that takes what the others leave to give back.
int FitColumnsToHeadings(ctlEditGrid* grid, int firstCol = 1);
// 1 puts the selected cells on the clipboard, 2 prints the active window, 4 and 5 call
// RefreshSummary("H") or ("V") on the active window.
void DoFlowChartMenuItem(int code, ctlFlexGrid* grid);

// Over a non-empty cell of the column in the row under the mouse: makes that row current and
// adds "-" and "Set <item> to be Basic Item" (currentlyNormal) or "... Normal Item" to the list.
// An empty item text becomes "Item" and the row as a signed number text, in the caller's variable too.
void GridRowPopupItems(QStringList& items, ctlEditGrid* grid, int col, bool currentlyNormal, QString& itemText);
// One column of a line grid: its width in twips, the kind of its cell editor (ctlEditGrid's
// Kind values) and its alignment (0 keeps the grid's own).
struct LineGridColumn {
    int width;
    int editor;
    int alignment;
};
// Sets up the shopping list's and the purchase's line grids alike: 50 rows, both scroll bars, the
// light green fixed row, light yellow cells, a blue selection, the given columns (movable) and
// their formats ("$0.00" and the like, comma-separated by column).
void SetupLineGrid(ctlEditGrid* grid, std::span<const LineGridColumn> columns, const QString& colFormat);
// Every cell of the row becomes "".
void ClearGridRow(ctlEditGrid* grid, int row);
// 1 top, 2 middle, 3 bottom of the lines that hold data.
void MoveGridRow(ctlEditGrid* grid, int code);
// Text colour (0xBBGGRR) of the row's cells from column 1 on; the current column is kept.
void SetGridRowForeColor(ctlFlexGrid* grid, int row, qint32 colour);

// The grid's lines to a new workbook or document of our own, opened on the desktop; when that
// fails the status bar says "Excel Application is not found" or "Word Application is not found".
// The file's path, or empty. `columns` names the grid's columns to take, in order; empty takes
// columns 1 to the third from last.
QString ExportGridToExcel(ctlEditGrid* grid, const QString& name, const QList<int>& columns = {});
QString ExportGridToWord(ctlEditGrid* grid, const QString& name, const QList<int>& columns = {});

} // namespace cw::mduFormLib
