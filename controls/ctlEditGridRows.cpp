/*
 * Works on whole rows of the editable grid: filling, clearing, inserting, cutting and pasting,
 * sorting, styling and turning rows into text. The cells, record keys and styles stay in m_grid,
 * where row 0 holds the headings and column 0 the line numbers, so loops over data start at 1.
 * What this class remembers about a row, such as a pending cut or a proposal, is held by the row's
 * serial, which survives inserts and removals above it. Filled rows are expected to stand together
 * from row 1: LastEditRow stops at the first gap, and AddRowDetail appends there. Methods that
 * shift rows usually close the cell editors first and add blank rows at the end afterwards, so the
 * grid keeps its length.
 */
#include "controls/ctlEditGrid.h"

#include "controls/ctlEditGridShared.h"
#include "controls/ctlUpDown.h"
#include "platform/MessageService.h"
#include "platform/VbValue.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QStyle>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <limits>

namespace cw {

using namespace editgrid;

// ---- rows -----------------------------------------------------------------------------------

bool ctlEditGrid::cellBlank(int row, int col) const { return isBlank(m_grid->TextMatrix(row, col)); }

// Column 0 is left out, so a row that carries nothing but its line number counts as empty.
bool ctlEditGrid::rowFilled(int row) const
{
    for (int c = 1; c < m_grid->Cols(); ++c)
        if (!cellBlank(row, c))
            return true;
    return false;
}

// The flex grid's Clear empties row 0 as well, so the headings are read out first and written back
// afterwards. It touches cells only: the record keys stay on the rows here, whereas Clear() below
// sets them to 0.
void ctlEditGrid::GridClear()
{
    const int cols = m_grid->Cols();
    QStringList header;
    for (int c = 0; c < cols; ++c)
        header << m_grid->TextMatrix(0, c);
    HideCellEditors();
    m_grid->Clear();
    ForgetChosenCells();
    m_proposed.clear();
    for (int c = 0; c < cols; ++c)
        m_grid->setTextMatrix(0, c, header[c]);
    // With only the heading row left there is no row 1 to make current.
    if (m_grid->Rows() > 1)
        m_grid->setRow(1);
    m_grid->setColSel(1);
    // The rows a pending cut pointed at are gone from sight; a paste must not remove one.
    cancelPendingCut();
}

// Unlike GridClear this does not put the headings back, and it takes the record key off each row
// below them.
void ctlEditGrid::Clear()
{
    ClearCellCtl();
    HideCellEditors();
    m_grid->Clear();
    ForgetChosenCells();
    // Rows keep their serials through a clear, so proposals left here would still match the
    // emptied rows.
    m_proposed.clear();
    for (int r = 1; r < m_grid->Rows(); ++r)
        m_grid->setRowData(r, 0);
    m_editRow = 1;
    m_enterRow = 1;
    m_enterCol = 1;
    // A refill puts other records in the rows: a pending cut would remove the wrong one.
    cancelPendingCut();
}

// The typed entry and the proposals are found by row serial. A row out of range has serial 0,
// which also stands for no typed entry, hence the test against 0 before the two are compared.
void ctlEditGrid::ClearRow(int iRow)
{
    ClearCellCtl();
    // The line is given up: what was typed on it went elsewhere or nowhere, not into its cells.
    if (m_typedEntry.row != 0 && m_typedEntry.row == m_grid->rowSerial(iRow))
        m_typedEntry = TypedEntry();
    m_proposed.remove(m_grid->rowSerial(iRow));
    // Starts at column 1 so that the line number stays on the emptied row.
    for (int c = 1; c < m_grid->Cols(); ++c)
        m_grid->setTextMatrix(iRow, c, QString());
    m_grid->setRowData(iRow, 0);
}

void ctlEditGrid::AddItem(const QString& Item, int Index)
{
    m_grid->AddItem(Item, Index);
    // Rows() already counts the new row here. In a grid that had 5 rows, Index -1, 5 and 9 all end
    // as row 5, the place where the flex grid put it.
    const int row = (Index < 0 || Index >= m_grid->Rows()) ? m_grid->Rows() - 1 : Index;
    m_grid->setRowHeight(row, kStandardRowHeight);
}

// The flex grid refuses to remove the last row below its fixed rows; the editors are closed and
// the cell control cleared in that case too.
void ctlEditGrid::RemoveItem(int Index)
{
    HideCellEditors();
    m_grid->RemoveItem(Index);
    ClearCellCtl();
}

// A LineNo above 0 names the row to overwrite; otherwise the row after the last filled one is
// taken, and finding it renumbers the filled rows on the way.
void ctlEditGrid::AddRowDetail(const QStringList& sContents, qint32 lRowKey, bool iSetRowNum, int LineNo)
{
    HideCellEditors();
    const int target = LineNo > 0 ? LineNo : LastEditRow() + 1;
    m_editRow = target;
    // Keeps a spare row under the target. With 10 rows, target 8 fits, target 9 grows the grid to
    // 30, and target 40 grows it to 61.
    if (m_grid->Rows() <= target + 1) {
        const int old = m_grid->Rows();
        m_grid->setRows(std::max(old, target + 1) + kGrowBy);
        for (int r = old; r < m_grid->Rows(); ++r)
            m_grid->setRowHeight(r, kStandardRowHeight);
    }
    m_grid->setRowData(target, lRowKey);
    if (iSetRowNum)
        m_grid->setTextMatrix(target, 0, QString::number(target));
    // Entry i goes to column i, so sContents[0] is never written; entries beyond the last column
    // are dropped.
    for (int i = 1; i < sContents.size() && i < m_grid->Cols(); ++i) {
        m_grid->setTextMatrix(target, i, sContents[i]);
        noteTextLength(i, int(sContents[i].size()));
    }
}

void ctlEditGrid::CopyRow(int lFrom, int lTo)
{
    // Only one growth step is taken, so lTo must lie less than kGrowBy rows past the end.
    if (lTo >= m_grid->Rows())
        m_grid->setRows(m_grid->Rows() + kGrowBy);
    for (int c = 1; c < m_grid->Cols(); ++c)
        m_grid->setTextMatrix(lTo, c, m_grid->TextMatrix(lFrom, c));
    // The copy is numbered one above its source: "7" gives "8". A source without a number leaves
    // the target's column 0 as it was.
    const QString number = m_grid->TextMatrix(lFrom, 0);
    if (isLocaleNumber(number))
        m_grid->setTextMatrix(lTo, 0, QString::number(qint64(std::llround(vb::Val(number))) + 1));
    m_grid->setRowData(lTo, m_grid->RowData(lFrom));
}

// Opens a row at the current one. With iKeepOldLine -1 the new row starts as a copy of the row
// pushed down, otherwise it is blank. The result is 0 in either case.
int ctlEditGrid::InsertOneLine(int iKeepOldLine)
{
    const int at = m_grid->Row();
    if (at < 1 || at >= m_grid->Rows())
        return 0;
    // insertBlankRows moves the current row down along with its record, so the selection is noted
    // here and put back by placeCurrent at the end.
    const int row = m_grid->Row(), col = m_grid->Col(), rowSel = m_grid->RowSel(), colSel = m_grid->ColSel();
    HideCellEditors();
    // Every row from the current one down moves one place, blank rows as well, so a row
    // below a gap is never left standing twice. The last row must be free to drop off.
    const int last = m_grid->Rows() - 1;
    // Free means no record key and no text in any column, the line number included.
    bool lastFree = m_grid->RowData(last) == 0;
    for (int c = 0; c < m_grid->Cols() && lastFree; ++c)
        lastFree = cellBlank(last, c);
    if (!lastFree) {
        m_grid->setRows(m_grid->Rows() + kGrowBy);
        for (int r = last + 1; r < m_grid->Rows(); ++r)
            m_grid->setRowHeight(r, kStandardRowHeight);
    }
    const QString ownNumber = m_grid->TextMatrix(at, 0);
    // One row in and one off the end leaves the count as it was. When the grid has just grown, the
    // row dropped is one of the new blank ones.
    m_grid->insertBlankRows(at, 1);
    m_grid->removeRows(m_grid->Rows() - 1, 1);
    m_grid->setRowHeight(at, kStandardRowHeight);
    // The moved rows keep their data and styles; their line numbers grow with them.
    for (int r = at + 1; r < m_grid->Rows(); ++r) {
        const QString number = m_grid->TextMatrix(r, 0);
        if (isLocaleNumber(number))
            m_grid->setTextMatrix(r, 0, QString::number(qint64(std::llround(vb::Val(number))) + 1));
    }
    if (iKeepOldLine == -1) {
        m_grid->copyWholeRow(at + 1, at);
    }
    m_grid->setTextMatrix(at, 0, ownNumber);
    m_grid->placeCurrent(row, col, rowSel, colSel);
    return 0;
}

// Removes the selected rows, whichever end the selection was started from. A selection that
// reaches the heading row removes nothing.
void ctlEditGrid::DeleteGridRows()
{
    HideCellEditors();
    const int n = m_grid->Rows();
    const int lo = std::min(m_grid->Row(), m_grid->RowSel());
    const int hi = std::max(m_grid->Row(), m_grid->RowSel());
    if (lo < 1)
        return;
    m_grid->removeRows(lo, hi - lo + 1);
    // Growing back to n adds blank rows with new serials at the end: rows 2 to 4 out of 10 go, and
    // three empty ones follow the remaining seven.
    m_grid->setRows(n);
}

void ctlEditGrid::DropRow(int row)
{
    const int rows = m_grid->Rows();
    if (row < 1 || row >= rows)
        return;
    m_grid->removeRows(row, 1);
    m_grid->setRows(rows);
    m_grid->setRowHeight(rows - 1, kStandardRowHeight);
    // The lines under it move up and are numbered by their new place, wherever the current row
    // went: renumbered from the current row down, a move below the dropped row left 1, 2, 4, 4.
    for (int r = row; r < rows; ++r)
        if (!cellBlank(r, 0))
            m_grid->setTextMatrix(r, 0, QString::number(r));
}

// Only the first row whose column 1 matches exactly is removed; the loop must end there, since the
// rows below have moved up.
void ctlEditGrid::RemoveItemByName(const QString& sItemName)
{
    for (int r = 1; r < m_grid->Rows(); ++r) {
        if (m_grid->TextMatrix(r, 1) == sItemName) {
            RemoveItem(r);
            return;
        }
    }
}

// A cut only remembers the row; the paste removes it. Cut and copy both take the text and record
// key of the current row at that moment.
int ctlEditGrid::RowOperation(int iOperation)
{
    switch (iOperation) {
    case OpCut:
        m_cutPending = true;
        // The serial, not the row number, so rows inserted or sorted before the paste do not make
        // it remove another row.
        m_cutSerial = m_grid->rowSerial(m_grid->Row());
        m_clipText = m_grid->Clip();
        m_clipRowData = m_grid->RowData(m_grid->Row());
        return 0;
    case OpCopy:
        cancelPendingCut();
        m_clipText = m_grid->Clip();
        m_clipRowData = m_grid->RowData(m_grid->Row());
        return 0;
    case OpPaste: {
        HideCellEditors();
        // A cut row that has since gone gives -1, and the paste then goes on as a plain one from
        // the remembered text.
        const int source = m_cutPending ? m_grid->rowOfSerial(m_cutSerial) : -1;
        if (source >= 1) {
            // Removal leaves one row fewer and InsertOneLine either keeps that count or adds
            // kGrowBy: 30 rows become 29 or 49. One row is added afterwards in both cases.
            const int rowsBefore = m_grid->Rows();
            m_grid->removeRows(source, 1);
            // Removing first lets the current row follow its record: with row 2 cut and row 5
            // current, the insert happens at row 4. The copy made here is overwritten by the clip
            // text, the remembered key and plain styles.
            InsertOneLine(-1);
            m_grid->setClip(m_clipText);
            m_grid->setRowData(m_grid->Row(), m_clipRowData);
            m_grid->resetRowStyles(m_grid->Row());
            RefreshItemNumber();
            // The removed row comes back as an empty one at the end.
            const int add = std::max(1, rowsBefore - m_grid->Rows());
            const int old = m_grid->Rows();
            m_grid->setRows(old + add);
            for (int r = old; r < m_grid->Rows(); ++r)
                m_grid->setRowHeight(r, kStandardRowHeight);
        } else if (!m_clipText.isEmpty()) {
            m_grid->setClip(m_clipText);
            // A copied row does not take its source's record key, so two rows never share one
            // through this paste.
            m_grid->setRowData(m_grid->Row(), -1);
        }
        // A row pasted over is the person's line, whatever the window had proposed there.
        m_proposed.remove(m_grid->rowSerial(m_grid->Row()));
        // A cut is spent after one paste, so a second paste cannot remove a row again.
        cancelPendingCut();
        return 0;
    }
    case OpDelete: {
        HideCellEditors();
        const int row = m_grid->Row();
        if (row >= 1 && row < m_grid->Rows()) {
            m_grid->removeRows(row, 1);
            m_grid->setRows(m_grid->Rows() + 1);
            m_grid->setRowHeight(m_grid->Rows() - 1, kStandardRowHeight);
        }
        cancelPendingCut();
        return 0;
    }
    case OpHasContent:
        return m_clipText.isEmpty() ? 0 : -1;
    case OpEmpty:
        m_clipText.clear();
        return -1;
    default:
        return 0;
    }
}

// A value not found gives Rows(), one past the last row, and not 0 or -1 as other searches do.
int ctlEditGrid::GetSelRow(const QString& sValue, int iCol) const
{
    for (int r = 1; r < m_grid->Rows(); ++r)
        if (m_grid->TextMatrix(r, iCol) == sValue)
            return r;
    return m_grid->Rows();
}

// Skips the line being edited, which would otherwise match itself. 0 is free to mean no duplicate
// because row 0 is the heading.
int ctlEditGrid::Duplicate(const QString& sText, int iCol, int lCurrLineNo) const
{
    for (int r = 1; r < m_grid->Rows(); ++r)
        if (r != lCurrLineNo && m_grid->TextMatrix(r, iCol) == sText)
            return r;
    return 0;
}

// Renumbers while it counts, so it changes column 0. With rows 1, 2 and 4 filled it returns 2 and
// leaves row 4's number alone; with row 1 empty it returns 0.
int ctlEditGrid::LastEditRow()
{
    int last = 0;
    for (int r = 1; r < m_grid->Rows(); ++r) {
        if (!rowFilled(r))
            break;
        m_grid->setTextMatrix(r, 0, QString::number(r));
        last = r;
    }
    return last;
}

int ctlEditGrid::RefreshItemNumber() { return LastEditRow(); }

void ctlEditGrid::SetLastLineNumber(int lLineNo)
{
    m_grid->setTextMatrix(GetLastEditRow(), 0, QString::number(lLineNo));
}

void ctlEditGrid::SetLineNumber(int lCurLine, int lLineNo)
{
    m_grid->setTextMatrix(lCurLine, 0, QString::number(lLineNo));
}

// Only rows from the current one down are renumbered, and a blank number stays blank.
void ctlEditGrid::ResetLineNumber()
{
    for (int r = std::max(1, m_grid->Row()); r < m_grid->Rows(); ++r)
        if (!cellBlank(r, 0))
            m_grid->setTextMatrix(r, 0, QString::number(r));
}

void ctlEditGrid::Sort(int SortID)
{
    HideCellEditors();
    m_grid->setSort(SortID);
    // An ascending text sort puts empty keys on top; packing moves the filled rows back up.
    PackGrid();
}

void ctlEditGrid::PackGrid()
{
    // Whole rows move, their record keys and styles with their texts, so a save after a sort
    // still writes each record from its own row.
    const int key = m_grid->Col();
    // The search never looks again at rows already taken. With keys "", A, "", B: row 1 takes A
    // from row 2, next becomes 3, row 2 takes B from row 4, and rows 3 and 4 end empty. The filled
    // rows keep their order.
    int next = 0;
    for (int r = 1; r < m_grid->Rows(); ++r) {
        if (!cellBlank(r, key))
            continue;
        if (next == 0)
            next = r + 1;
        int found = -1;
        for (int i = std::max(next, r + 1); i < m_grid->Rows(); ++i) {
            if (!cellBlank(i, key)) {
                found = i;
                break;
            }
        }
        if (found < 0)
            continue;
        m_grid->copyWholeRow(found, r);
        // The source is emptied with its line number, key and styles, otherwise the record would
        // stand in two rows.
        for (int c = 0; c < m_grid->Cols(); ++c)
            m_grid->setTextMatrix(found, c, QString());
        m_grid->setRowData(found, 0);
        m_grid->resetRowStyles(found);
        next = found + 1;
    }
}

// ---- row styles, selection and texts --------------------------------------------------------

void ctlEditGrid::SetRowStrikeThrough(bool iFlag)
{
    // The strike is meant for the whole row, so all columns are selected and fill style 1 is on
    // just for the one call; back at 0, later cell settings do not spread over a selection.
    m_grid->setCol(0);
    m_grid->setColSel(m_grid->Cols() - 1);
    m_grid->setFillStyle(1);
    m_grid->setCellFontStrikeThrough(iFlag);
    m_grid->setFillStyle(0);
}

void ctlEditGrid::ToggleRowStrikeThrough()
{
    HideCellEditors();
    m_grid->setCol(0);
    m_grid->setColSel(m_grid->Cols() - 1);
    // Read before anything is set: column 0 decides for the whole row, so a partly struck row
    // becomes uniform.
    const bool struck = m_grid->CellFontStrikeThrough();
    m_grid->setFillStyle(1);
    m_grid->setCellFontStrikeThrough(!struck);
    m_grid->setFillStyle(0);
}

// The names must match exactly as spelled here. Any other text, an empty one included, sets all
// four styles at once. The given row stays current afterwards.
void ctlEditGrid::SetRowStyle(int iRow, const QString& strStyle, bool iSet)
{
    m_grid->setRow(iRow);
    m_grid->setCol(0);
    m_grid->setColSel(m_grid->Cols() - 1);
    m_grid->setFillStyle(1);
    if (strStyle == QLatin1String("Bold")) {
        m_grid->setCellFontBold(iSet);
    } else if (strStyle == QLatin1String("Italic")) {
        m_grid->setCellFontItalic(iSet);
    } else if (strStyle == QLatin1String("StrickThrough")) {
        m_grid->setCellFontStrikeThrough(iSet);
    } else if (strStyle == QLatin1String("UnderLine")) {
        m_grid->setCellFontUnderline(iSet);
    } else {
        m_grid->setCellFontStrikeThrough(iSet);
        m_grid->setCellFontUnderline(iSet);
        m_grid->setCellFontItalic(iSet);
        m_grid->setCellFontBold(iSet);
    }
    m_grid->setFillStyle(0);
}

void ctlEditGrid::SetCellForeColor(int lRow, int lCol, VbColor lColor)
{
    m_grid->setRow(lRow);
    m_grid->setCol(lCol);
    m_grid->setCellForeColor(lColor);
}

// Column 0 keeps its colour. The current column is put back at the end, but lRow remains the
// current row; PaintRowForeColor takes the range directly instead.
void ctlEditGrid::SetRowForeColor(int lRow, VbColor lColor)
{
    m_grid->setRow(lRow);
    const int col = m_grid->Col();
    m_grid->setCol(1);
    m_grid->setColSel(m_grid->Cols() - 1);
    m_grid->setFillStyle(1);
    m_grid->setCellForeColor(lColor);
    m_grid->setFillStyle(0);
    m_grid->setCol(col);
}

void ctlEditGrid::PaintRowForeColor(int lRow, VbColor lColor)
{
    m_grid->setRowForeColor(lRow, 1, m_grid->Cols() - 1, lColor);
}

// A height of 0 or less means the standard one, and heightUsed, which may be null, reports what
// was applied. A negative iStart begins at the heading row.
void ctlEditGrid::SetRowHeight(int Height, int iStart, int* heightUsed)
{
    if (Height <= 0)
        Height = kStandardRowHeight;
    if (heightUsed)
        *heightUsed = Height;
    for (int r = std::max(0, iStart); r < m_grid->Rows(); ++r)
        m_grid->setRowHeight(r, Height);
}

void ctlEditGrid::SelectOneRow()
{
    m_grid->setCol(0);
    m_grid->setColSel(m_grid->Cols() - 1);
}

void ctlEditGrid::SelectGridAll()
{
    m_grid->setRow(1);
    m_grid->setCol(0);
    m_grid->setRowSel(m_grid->Rows() - 1);
    m_grid->setColSel(m_grid->Cols() - 1);
}

void ctlEditGrid::SelectGridNone()
{
    m_grid->setRowSel(0);
    m_grid->setColSel(0);
    m_grid->setRow(0);
    m_grid->setCol(0);
}

QString ctlEditGrid::GetHightLightValue() const
{
    return m_grid->TextMatrix(m_grid->RowSel(), m_grid->ColSel());
}

// The clip text is written over the selection, so everything below the headings has to be selected
// first.
void ctlEditGrid::SetGridClip(const QString& sText)
{
    SelectGridAll();
    m_grid->setClip(sText);
    SelectGridNone();
}

QString ctlEditGrid::CurrentRowStr()
{
    m_grid->setCol(0);
    m_grid->setColSel(m_grid->Cols() - 1);
    return m_grid->Clip();
}

// The caller's separator is trimmed in place. A separator of whitespace alone, "\r\n" included,
// trims to nothing and is replaced by a line break.
QString ctlEditGrid::Grid2Str(QString& sSaparator)
{
    const int highLight = m_grid->HighLight();
    Q_UNUSED(highLight);
    m_grid->setHighLight(0);
    sSaparator = sSaparator.trimmed();
    const QString separator = sSaparator.isEmpty() ? QStringLiteral("\r\n") : sSaparator;
    QString out;
    for (int r = 1; r < m_grid->Rows(); ++r) {
        m_grid->setRow(r);
        m_grid->setCol(0);
        m_grid->setColSel(m_grid->Cols() - 1);
        out += m_grid->Clip();
        out += separator;
        // The first row with an empty column 1 ends the text, but is itself still part of it,
        // separator included.
        if (m_grid->TextMatrix(r, 1).isEmpty())
            break;
    }
    m_grid->setHighLight(2);
    return out;
}

QString ctlEditGrid::Grid2Str(const QString& sSaparator)
{
    // Works on a copy, so this caller's string is not trimmed.
    QString separator = sSaparator;
    return Grid2Str(separator);
}

QString ctlEditGrid::RowToStr(int lRow, const QString& iEndCol) const
{
    // The end column is itself left out: "3" gives columns 0, 1 and 2. A text that reads as 0
    // gives the whole row.
    const int end = int(std::llround(vb::Val(iEndCol)));
    QString out = m_grid->TextMatrix(lRow, 0);
    for (int c = 1; c < m_grid->Cols(); ++c) {
        if (end > 0 && end == c)
            break;
        out += QLatin1Char(',');
        out += m_grid->TextMatrix(lRow, c);
    }
    return out;
}

void ctlEditGrid::StrToRow(const QString& sStr, int lLine)
{
    if (lLine < 0 || lLine >= m_grid->Rows())
        return;
    // Field 0 is the line number written by RowToStr; it is skipped, so the target row keeps its
    // own. Fields beyond the last column are dropped.
    const QStringList fields = sStr.split(QLatin1Char(','));
    // A text with fewer fields than the grid has columns empties the columns it lacks.
    for (int c = 1; c < m_grid->Cols(); ++c)
        m_grid->setTextMatrix(lLine, c, c < fields.size() ? fields[c] : QString());
}

// Texts that are no number are passed over rather than ending the sum.
double ctlEditGrid::ColTotal(int iCol) const
{
    double sum = 0;
    for (int r = 1; r < m_grid->Rows(); ++r) {
        const QString text = m_grid->TextMatrix(r, iCol);
        if (!text.isEmpty() && vb::IsNumeric(text))
            sum += plainValue(text);
    }
    return sum;
}

} // namespace cw
