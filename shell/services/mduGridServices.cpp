/*
 * Fills, adjusts and exports the grids of the record windows. The two FillGrid overloads lay a
 * summary out in two name and value column pairs, one reading the comma text and the other
 * ready-made pairs, and both start from prepareSummaryGrid. The edit-grid helpers set up a line
 * grid, widen its columns, clear or recolour a row, move to a row and build its popup items. The
 * exports write a file first and then pass its path to openExport, which opens it and reports the
 * outcome to the user.
 */
#include "shell/services/mduGridServices.h"

#include "controls/ctlEditGrid.h"
#include "controls/ctlFlexGrid.h"
#include "lib/mduConstant.h"
#include "lib/mduExport.h"
#include "lib/mduFormSettings.h"
#include "lib/mduFormWidgets.h"
#include "platform/Desktop.h"
#include "platform/MessageService.h"
#include "platform/VbValue.h"
#include "shell/MainWindowApi.h"
#include "shell/services/mduPopup.h"
#include "shell/services/mduStatus.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QUrl>

namespace cw::mduFormLib {
namespace {

// A number that is not negative gets a space where the minus sign would stand: 5 gives " 5" and -5
// gives "-5".
QString signedNumberText(qint64 n)
{
    return n < 0 ? QString::number(n) : u' ' + QString::number(n);
}

// The texts are read through the grid pointer when the reader is called, not copied here, so the
// grid must outlive the returned cells.
GridCells cellsOf(ctlEditGrid* grid, const QList<int>& columns)
{
    return {grid->Rows(), grid->Cols(), [grid](int r, int c) { return grid->TextMatrix(r, c); }, columns};
}

// Opens what an export wrote with the desktop's program for it, and says which file it is: in
// the status bar when it opened, else in a box that offers the file's folder (no program for
// the file, as on a desktop without a spreadsheet). An export that wrote nothing says so.
QString openExport(const QString& path, const QString& missingText)
{
    const QString title = QStringLiteral("Export");
    if (path.isEmpty()) {
        const QString folder = ExportFolder();
        messages().show({.title = title,
                         .text = QStringLiteral("Nothing was exported: no file could be written to %1. Check that the disk "
                                                "has room and the folder can be written.")
                                     .arg(folder.isEmpty() ? QStringLiteral("the export folder") : QDir::toNativeSeparators(folder)),
                         .icon = MsgIcon::Critical});
        return path;
    }
    const QString shown = QDir::toNativeSeparators(path);
    if (desktop().openUrl(QUrl::fromLocalFile(path))) {
        mduLib::ShowStatusMessage(QStringLiteral("Exported to %1.").arg(shown));
        return path;
    }
    // The path goes to the status bar before the box is shown, so it is told whichever answer the
    // user gives.
    mduLib::ShowStatusMessage(missingText + QStringLiteral(": exported to %1.").arg(shown));
    const int answer = messages().show({.title = title,
                                        .text = QStringLiteral("The export was written to %1, but no program to open it was "
                                                               "found.\n\nDo you want to open its folder?")
                                                    .arg(shown),
                                        .icon = MsgIcon::Question,
                                        .buttons = MsgButtons::YesNo});
    if (answer == AnswerYes && !desktop().openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath())))
        messages().show({.title = title,
                         .text = QStringLiteral("The folder %1 could not be opened.").arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath())),
                         .icon = MsgIcon::Exclamation});
    return path;
}

// A summary grid emptied for `rows` rows: two name and value column pairs side by side, the
// values right-aligned, each pair headed by the two parts of the header.
void prepareSummaryGrid(ctlFlexGrid* grid, const QStringList& headers, int rows)
{
    grid->Clear();
    // Columns are only added: a grid that already has more than four keeps them.
    if (grid->Cols() < 4)
        grid->setCols(4);
    grid->setGridLines(0);
    grid->setColAlignment(1, 4);
    grid->setColAlignment(3, 4);
    grid->setRows(rows);
    grid->setTextMatrix(0, 0, headers.value(0));
    grid->setTextMatrix(0, 2, headers.value(0));
    grid->setTextMatrix(0, 1, headers.value(1));
    grid->setTextMatrix(0, 3, headers.value(1));
}

} // namespace

// A numeric element closes a pair and any other belongs to a name. "H" or an empty flow fills
// across, so A,1,B,2,C,3,D,4 puts A and B in row 1 and C and D in row 2; any other flow fills
// down, with A and B on the left and C and D on the right.
void FillGrid(ctlFlexGrid* grid, const QString& header, const QString& summary, const QString& dataFormat,
              const QString& flow)
{
    if (!grid)
        return;
    const QString direction = flow.isEmpty() ? QStringLiteral("H") : flow;
    const QStringList elements = summary.split(u',');
    const QStringList headers = header.split(u',');
    const qsizetype n = elements.size();

    prepareSummaryGrid(grid, headers, qMax<int>(vb::CLng(n / 2.0 + 1), 50));

    int row = 1;
    int col = 0;
    bool rightHalf = false;
    auto cell = [&](int r, int c) -> QString { return r < grid->Rows() ? grid->TextMatrix(r, c) : QString(); };
    auto put = [&](int r, int c, const QString& text) {
        // The starting row count allows two elements to a pair, but a number without a name also
        // takes a whole pair. With 200 bare numbers filled downwards the grid starts at 101 rows,
        // the left half takes 50 and the right half needs 150, so rows are added as they are
        // reached.
        if (r >= grid->Rows())
            grid->setRows(r + 1);
        grid->setTextMatrix(r, c, text);
    };
    put(row, col, QString());
    for (const QString& element : elements) {
        if (!vb::IsNumeric(element)) {
            const QString current = cell(row, col);
            // A name is gathered in its own cell: an element that follows another without a number
            // between them is joined on with the comma the split removed.
            put(row, col, current.isEmpty() ? element : current + u',' + element);
            continue;
        }
        ++col;
        put(row, col, mduConstant::FormatValue(element, dataFormat));
        ++col;
        if (direction == QStringLiteral("H")) {
            if (col >= 4) {
                ++row;
                col = 0;
            }
        } else {
            ++row;
            if (!rightHalf) {
                col = 0;
                // Two elements to a pair and two halves make a quarter of the elements the left
                // half's length: with 8 elements, row 3 is past 2 and the filling moves to the top
                // of the right half.
                if (row > n / 4.0) {
                    rightHalf = true;
                    row = 1;
                    col = 2;
                }
            } else {
                col = 2;
            }
        }
        put(row, col, QString());
    }
    grid->setColWidth(0, 2850);
    grid->setColWidth(2, 2850);
    grid->setColWidth(1, 1250);
    grid->setColWidth(3, 1250);
}

// Names are written without a test for numbers, so a year stays in the name column. A pair without
// a value leaves its value cell empty.
void FillGrid(ctlFlexGrid* grid, const QString& header, const QList<SummaryPair>& pairs, const QString& dataFormat,
              const QString& flow)
{
    if (!grid)
        return;
    const bool across = flow.isEmpty() || flow == QStringLiteral("H");
    const QStringList headers = header.split(u',');
    const qsizetype n = pairs.size();

    // This loop never adds rows, so the count must cover the longer half and the heading: 101
    // pairs filled downwards put 50 on the left and 51 on the right, which needs 52 rows.
    prepareSummaryGrid(grid, headers, qMax<int>(int((n + 1) / 2) + 1, 50));

    int row = 1;
    int col = 0;
    for (const SummaryPair& pair : pairs) {
        grid->setTextMatrix(row, col, pair.name);
        grid->setTextMatrix(row, col + 1, pair.value ? mduConstant::FormatValue(*pair.value, dataFormat) : QString());
        if (across) {
            col += 2;
            if (col >= 4) {
                col = 0;
                ++row;
            }
        } else {
            ++row;
            if (col == 0 && row > n / 2.0) {
                row = 1;
                col = 2;
            }
        }
    }
    grid->setColWidth(0, 2850);
    grid->setColWidth(2, 2850);
    grid->setColWidth(1, 1250);
    grid->setColWidth(3, 1250);
}

// Returns the total width added, in twips, so a caller can allow for it. Columns are never
// narrowed, and those of width 0 stay hidden: a column of 600 that needs 750 adds 150.
int FitColumnsToHeadings(ctlEditGrid* grid, int firstCol)
{
    int added = 0;
    if (!grid)
        return added;
    const QFontMetrics metrics = grid->Grid()->horizontalHeader()->fontMetrics();
    for (int c = firstCol; c < grid->Cols(); ++c) {
        const QString heading = grid->TextMatrix(0, c).trimmed();
        if (heading.isEmpty() || grid->ColWidth(c) <= 0)
            continue;
        // The header's margins on both sides of the text.
        const int needed = PixelsToTwips(metrics.horizontalAdvance(heading) + 10);
        if (grid->ColWidth(c) < needed) {
            added += needed - grid->ColWidth(c);
            grid->setColWidth(c, needed);
        }
    }
    return added;
}

void DoFlowChartMenuItem(int code, ctlFlexGrid* grid)
{
    QWidget* active = mainWindow() ? mainWindow()->activeChild() : nullptr;
    switch (code) {
    case 1:
        if (grid)
            QApplication::clipboard()->setText(grid->Clip());
        break;
    case 2: PrintActiveWindow(); break;
    case 4:
    case 5:
        // The window is called by method name, so it must offer an invokable RefreshSummary taking
        // one QString. The direct connection runs it before this function returns.
        if (active)
            QMetaObject::invokeMethod(active, "RefreshSummary", Qt::DirectConnection,
                                      Q_ARG(QString, code == 4 ? QStringLiteral("H") : QStringLiteral("V")));
        break;
    default: break;
    }
}

// Works on the row under the mouse and adds nothing when that is the heading row, lies outside the
// grid or has an empty cell in `col`. Otherwise the row is also selected, and an empty itemText is
// filled in for the caller as well as for the caption.
void GridRowPopupItems(QStringList& items, ctlEditGrid* grid, int col, bool currentlyNormal, QString& itemText)
{
    if (!grid)
        return;
    const int row = grid->MouseRow();
    if (row <= 0 || row >= grid->Rows() || grid->TextMatrix(row, col).isEmpty())
        return;
    grid->setRow(row);
    if (itemText.isEmpty())
        itemText = QStringLiteral("Item ") + signedNumberText(row);
    items.append(QStringLiteral("-"));
    items.append(currentlyNormal ? SetBasicItemCaption(itemText) : SetNormalItemCaption(itemText));
}

// The row is emptied but stays in place. Row 0 passes the check, so a caller that wants to keep
// the headings must pass 1 or more.
void ClearGridRow(ctlEditGrid* grid, int row)
{
    if (!grid || row < 0 || row >= grid->Rows())
        return;
    for (int c = 0; c < grid->Cols(); ++c)
        grid->Grid()->setTextMatrix(row, c, QString());
}

void MoveGridRow(ctlEditGrid* grid, int code)
{
    if (!grid)
        return;
    switch (code) {
    case 1:
        grid->setRow(1);
        grid->setTopRow(1);
        break;
    case 2: {
        const int middle = vb::CInt(grid->LastEditRow() / 2.0);
        grid->setRow(middle);
        if (middle > 0)
            grid->setTopRow(middle);
        break;
    }
    case 3: {
        const int last = grid->LastEditRow();
        const int rowHeight = grid->RowHeight(1);
        const int fitting = rowHeight > 0 ? grid->Height() / rowHeight : 0;
        // Puts the last filled row at the bottom with one line left for the headings: with the
        // last row at 60 and 20 lines fitting, the top is 42, and rows 42 to 60 take the other 19
        // lines.
        const int top = last - fitting + 2;
        if (top < 2)
            return;
        grid->setTopRow(top);
        grid->setRow(last);
        break;
    }
    default: break;
    }
}

// A column's place in `columns` is its number in the grid, so the order of the array is the order
// on screen.
void SetupLineGrid(ctlEditGrid* grid, std::span<const LineGridColumn> columns, const QString& colFormat)
{
    if (!grid)
        return;
    const int count = int(columns.size());
    grid->setCols(count);
    grid->setRows(50);
    grid->setScrollBars(3);
    grid->setBackColorFixed(0xC0FFF0);
    grid->setBackColor(0xFFFFE0);
    grid->setBackColorSel(0xFF0000);
    for (int c = 0; c < count; ++c)
        grid->setColWidth(c, columns[c].width);
    // The editors and alignments go on the columns the set-up made.
    grid->Setup();
    for (int c = 0; c < count; ++c) {
        grid->SetCellCtl(c, columns[c].editor);
        // An alignment of 0 means the column keeps what it has after Setup.
        if (columns[c].alignment != 0)
            grid->setColAlignment(c, columns[c].alignment);
    }
    grid->SetCellColMove(true);
    grid->SetColFormat(colFormat);
}

// Colour is set through the current cell, so the grid's position moves along the row. The column
// is put back afterwards, but the current row stays at `row`. Column 0 keeps its colour.
void SetGridRowForeColor(ctlFlexGrid* grid, int row, qint32 colour)
{
    if (!grid || row < 0 || row >= grid->Rows())
        return;
    const int keepCol = grid->Col();
    grid->setRow(row);
    for (int c = 1; c < grid->Cols(); ++c) {
        grid->setCol(c);
        grid->setCellForeColor(colour);
    }
    grid->setCol(keepCol);
}

// Returns the path of the written file even when no program could open it; an empty result means
// there was no grid or nothing was written.
QString ExportGridToExcel(ctlEditGrid* grid, const QString& name, const QList<int>& columns)
{
    if (!grid)
        return QString();
    return openExport(WriteGridWorkbook(cellsOf(grid, columns), name), QStringLiteral("Excel Application is not found"));
}

QString ExportGridToWord(ctlEditGrid* grid, const QString& name, const QList<int>& columns)
{
    if (!grid)
        return QString();
    return openExport(WriteGridDocument(cellsOf(grid, columns), name), QStringLiteral("Word Application is not found"));
}

} // namespace cw::mduFormLib
