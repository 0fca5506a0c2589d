/*
 * Turns the grid's stored colours, font styles and look codes into what Qt draws. Styles of single
 * cells live in the cell records as flag bits with two colour values; their setters pick the cells
 * through one shared helper, which also announces the change. Colours of the whole grid are kept
 * in members and pushed together into the palettes of the view and its two headers, so a setter
 * has to store its value before applying. The other look setters keep the code they were given and
 * translate it into a Qt property.
 */
#include "controls/ctlFlexGrid.h"

#include "controls/ctlFlexGridModel.h"

#include <QApplication>
#include <QHeaderView>
#include <QPalette>

#include <algorithm>

namespace cw {

// System colours are looked up in the application palette at each call, so the result is a
// snapshot that does not follow a later palette change. For example 0x8000000D has the top bit set
// and index 13, which gives the highlight colour; an index without a case falls back to the window
// colour.
QColor vbColorToQColor(VbColor color)
{
    const quint32 value = quint32(color);
    if (value & 0x80000000u) {
        const QPalette palette = QApplication::palette();
        switch (value & 0xff) {
        case 5: return palette.color(QPalette::Base);
        case 8: return palette.color(QPalette::Text);
        case 9: return palette.color(QPalette::WindowText);
        case 13: return palette.color(QPalette::Highlight);
        case 14: return palette.color(QPalette::HighlightedText);
        case 15: return palette.color(QPalette::Button);
        case 18: return palette.color(QPalette::ButtonText);
        case 23: return palette.color(QPalette::ToolTipText);
        case 24: return palette.color(QPalette::ToolTipBase);
        default: return palette.color(QPalette::Window);
        }
    }
    // Red sits in the low byte: 0x0000FF is pure red and 0xFF0000 pure blue.
    return QColor(int(value & 0xff), int((value >> 8) & 0xff), int((value >> 16) & 0xff));
}

// Alpha is dropped, and a system colour that went through vbColorToQColor comes back as plain RGB,
// no longer tied to the palette.
VbColor qColorToVbColor(const QColor& color)
{
    return vbRgb(color.red(), color.green(), color.blue());
}

ctlFlexGrid::Cell* ctlFlexGrid::currentCell()
{
    // The pointer goes into the row's cell vector, so it must not be kept across a change of rows
    // or columns.
    return validCell(m_row, m_col) ? &m_rows[size_t(m_row)].cells[size_t(m_col)] : nullptr;
}

const ctlFlexGrid::Cell* ctlFlexGrid::currentCell() const
{
    return validCell(m_row, m_col) ? &m_rows[size_t(m_row)].cells[size_t(m_col)] : nullptr;
}

// Applies f to the current cell, or to the whole selection block when FillStyle is 1, and then
// reports the change itself, so f only has to edit the cell. With no valid current cell and
// FillStyle 0 nothing happens.
template <typename F>
void ctlFlexGrid::forEachStyledCell(F f)
{
    if (m_fillStyle == 1) {
        // The selection may run upwards or leftwards from the current cell: Row 5 with RowSel 2
        // covers rows 2 to 5.
        const int r1 = std::min(m_row, m_rowSel), r2 = std::max(m_row, m_rowSel);
        const int c1 = std::min(m_col, m_colSel), c2 = std::max(m_col, m_colSel);
        for (int r = r1; r <= r2; ++r) {
            for (int c = c1; c <= c2; ++c)
                if (validCell(r, c))
                    f(m_rows[size_t(r)].cells[size_t(c)]);
        }
        // One report for the whole block instead of one per cell.
        rowsChanged(r1, r2);
        return;
    }
    if (Cell* cell = currentCell()) {
        f(*cell);
        cellChanged(m_row, m_col);
    }
}

namespace {
void setFlag(quint8& flags, quint8 bit, bool on)
{
    flags = on ? quint8(flags | bit) : quint8(flags & ~bit);
}
} // namespace

bool ctlFlexGrid::CellFontBold() const { const Cell* c = currentCell(); return c && (c->flags & Bold); }
bool ctlFlexGrid::CellFontItalic() const { const Cell* c = currentCell(); return c && (c->flags & Italic); }
bool ctlFlexGrid::CellFontUnderline() const { const Cell* c = currentCell(); return c && (c->flags & Underline); }
bool ctlFlexGrid::CellFontStrikeThrough() const { const Cell* c = currentCell(); return c && (c->flags & Strike); }

void ctlFlexGrid::setCellFontBold(bool on) { forEachStyledCell([on](Cell& c) { setFlag(c.flags, Bold, on); }); }
void ctlFlexGrid::setCellFontItalic(bool on) { forEachStyledCell([on](Cell& c) { setFlag(c.flags, Italic, on); }); }
void ctlFlexGrid::setCellFontUnderline(bool on) { forEachStyledCell([on](Cell& c) { setFlag(c.flags, Underline, on); }); }
void ctlFlexGrid::setCellFontStrikeThrough(bool on) { forEachStyledCell([on](Cell& c) { setFlag(c.flags, Strike, on); }); }

VbColor ctlFlexGrid::CellForeColor() const
{
    const Cell* c = currentCell();
    // 0 stands for "no own colour" but is also black, so the caller cannot tell the two apart.
    return c && (c->flags & HasFore) ? c->fore : 0;
}

void ctlFlexGrid::setCellForeColor(VbColor color)
{
    forEachStyledCell([color](Cell& c) {
        c.fore = color;
        // The flag, not the value, marks a cell as coloured, so black (0) can be set explicitly.
        setFlag(c.flags, HasFore, true);
    });
}

void ctlFlexGrid::setRowForeColor(int row, int col1, int col2, VbColor color)
{
    if (row < 0 || row >= Rows())
        return;
    bool any = false;
    // Columns past either edge are skipped, and col1 greater than col2 colours nothing.
    for (int c = std::max(col1, 0); c <= col2; ++c) {
        if (!validCell(row, c))
            continue;
        Cell& cell = m_rows[size_t(row)].cells[size_t(c)];
        cell.fore = color;
        setFlag(cell.flags, HasFore, true);
        any = true;
    }
    if (any)
        rowsChanged(row, row);
}

VbColor ctlFlexGrid::CellBackColor() const
{
    const Cell* c = currentCell();
    return c && (c->flags & HasBack) ? c->back : 0;
}

void ctlFlexGrid::setCellBackColor(VbColor color)
{
    forEachStyledCell([color](Cell& c) {
        c.back = color;
        setFlag(c.flags, HasBack, true);
    });
}

void ctlFlexGrid::resetRowStyles(int row)
{
    if (row < 0 || row >= Rows())
        return;
    // The pending bits must survive, since they say that the cell's text has still to be made by a
    // formatter. Flags 81 (PendingRaw, HasFore, Bold) become 64. The old colour values stay in the
    // cell but are no longer read by the getters once their flags are gone.
    for (Cell& c : m_rows[size_t(row)].cells)
        c.flags &= kPending;
    rowsChanged(row, row);
}

// ---- looks -------------------------------------------------------------------------------

void ctlFlexGrid::applyPalette()
{
    // Starting from the present palette keeps the roles that are not set here.
    QPalette p = palette();
    p.setColor(QPalette::Base, vbColorToQColor(m_backColor));
    p.setColor(QPalette::Text, vbColorToQColor(m_foreColor));
    p.setColor(QPalette::Highlight, vbColorToQColor(m_backColorSel));
    p.setColor(QPalette::HighlightedText, vbColorToQColor(m_foreColorSel));
    p.setColor(QPalette::Inactive, QPalette::Highlight, vbColorToQColor(m_backColorSel));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, vbColorToQColor(m_foreColorSel));
    setPalette(p);
    QPalette hp = horizontalHeader()->palette();
    hp.setColor(QPalette::Button, vbColorToQColor(m_backColorFixed));
    hp.setColor(QPalette::Window, vbColorToQColor(m_backColorFixed));
    hp.setColor(QPalette::ButtonText, vbColorToQColor(m_foreColorFixed));
    horizontalHeader()->setPalette(hp);
    // Both headers get the palette built from the horizontal one, so fixed row and fixed column
    // look alike.
    verticalHeader()->setPalette(hp);
    setShowGrid(m_gridLines != 0);
    viewport()->update();
}

void ctlFlexGrid::setForeColor(VbColor color) { m_foreColor = color; applyPalette(); }
void ctlFlexGrid::setBackColor(VbColor color) { m_backColor = color; applyPalette(); }
void ctlFlexGrid::setBackColorFixed(VbColor color) { m_backColorFixed = color; applyPalette(); }
void ctlFlexGrid::setForeColorFixed(VbColor color) { m_foreColorFixed = color; applyPalette(); }
void ctlFlexGrid::setBackColorSel(VbColor color) { m_backColorSel = color; applyPalette(); }
void ctlFlexGrid::setForeColorSel(VbColor color) { m_foreColorSel = color; applyPalette(); }
void ctlFlexGrid::setGridColor(VbColor color) { m_gridColor = color; applyPalette(); }
void ctlFlexGrid::setGridLines(int lines) { m_gridLines = lines; applyPalette(); }

void ctlFlexGrid::setHighLight(int mode)
{
    m_highLight = mode;
    applySelection();
}

void ctlFlexGrid::setScrollBars(int bars)
{
    m_scrollBars = bars;
    // The code is read as two bits, 1 horizontal and 2 vertical, so 3 allows both; an allowed bar
    // still shows only when the cells overflow.
    setHorizontalScrollBarPolicy((bars & 1) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy((bars & 2) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void ctlFlexGrid::setAllowUserResizing(int mode)
{
    m_allowUserResizing = mode;
    // Bit 1 frees the column widths, bit 2 the row heights.
    horizontalHeader()->setSectionResizeMode((mode & 1) ? QHeaderView::Interactive : QHeaderView::Fixed);
    verticalHeader()->setSectionResizeMode((mode & 2) ? QHeaderView::Interactive : QHeaderView::Fixed);
}

void ctlFlexGrid::setWordWrap(bool on)
{
    m_wordWrap = on;
    // The qualified name is needed: a plain call would find this method again and recurse without
    // end.
    QTableView::setWordWrap(on);
}

void ctlFlexGrid::setRedraw(bool on)
{
    // Calls are not counted: a single setRedraw(true) ends any number of setRedraw(false), and
    // repeating the present state costs nothing.
    if (m_redraw == on)
        return;
    m_redraw = on;
    setUpdatesEnabled(on);
    if (on) {
        m_model->rowsChanged(0, Rows() - 1);
        applySelection();
    }
}

void ctlFlexGrid::setFormatString(const QString& format)
{
    // "<Name|>Qty|^Notes": captions of row 0 separated by "|", with an alignment sign each.
    m_formatString = format;
    const QStringList parts = format.split(QLatin1Char('|'));
    // Splitting an empty string still yields one empty part, which would blank the caption of
    // column 0.
    if (format.isEmpty())
        return;
    // Columns are only added; those beyond the last caption keep their text and alignment.
    if (Cols() < parts.size())
        setCols(int(parts.size()));
    for (int c = 0; c < parts.size(); ++c) {
        QString caption = parts[c];
        // -1 means no sign was given and leaves the column's alignment alone. "<Name|>Qty|^Notes"
        // gives alignments 1, 7 and 4 with the captions Name, Qty and Notes.
        int align = -1;
        if (caption.startsWith(QLatin1Char('<'))) align = 1;
        else if (caption.startsWith(QLatin1Char('>'))) align = 7;
        else if (caption.startsWith(QLatin1Char('^'))) align = 4;
        if (align >= 0) {
            caption.remove(0, 1);
            setColAlignment(c, align);
        }
        if (Rows() > 0)
            setTextMatrix(0, c, caption);
    }
}

void ctlFlexGrid::setBorderStyle(int style)
{
    m_borderStyle = style;
    setFrameShape(style == 0 ? QFrame::NoFrame : QFrame::StyledPanel);
}

void ctlFlexGrid::setMousePointer(int pointer)
{
    m_mousePointer = pointer;
    switch (pointer) {
    case 11: viewport()->setCursor(Qt::WaitCursor); break;
    case 0: case 1: viewport()->unsetCursor(); break;
    default: viewport()->setCursor(Qt::ArrowCursor); break;
    }
}

// Renders the widget as it stands, so rows scrolled out of view are not in the picture.
QPixmap ctlFlexGrid::Picture() { return grab(); }

} // namespace cw
