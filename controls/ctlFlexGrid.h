#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QString>
#include <QTableView>

#include <cstdint>
#include <functional>
#include <vector>

// The plain grid the program shows its rows in: a table of texts with fixed header rows and
// columns, a current cell and a selection block, per-cell font styles and colours, a 32-bit
// value kept with every row, sizes in twips and sort codes. The editable grid wraps one; the
// record windows' summary grids are plain ones. Row 0 (the fixed row) is drawn as the column
// header and column 0 (the fixed column) as the row header, so both stay in view while the
// cells scroll. Properties keep the names the windows use: `Rows()` reads, `setRows()` writes.

namespace cw {

// Colours travel as 32-bit values: red in the low byte, then green and blue; a value with the
// top bit set names a system colour by the index in its low byte (8 window text, 5 window
// background, 13 highlight, 14 highlighted text, 15 button face, 18 button text).
using VbColor = qint32;
QColor vbColorToQColor(VbColor color);
VbColor qColorToVbColor(const QColor& color);
constexpr VbColor vbRgb(int red, int green, int blue) { return VbColor(red | (green << 8) | (blue << 16)); }
constexpr VbColor vbSystemColor(int index) { return VbColor(0x80000000u | unsigned(index)); }

// Twips (1/1440 inch) against the screen's pixels; 15 twips a pixel at 96 dots per inch.
double twipsPerPixelX();
double twipsPerPixelY();
int twipsToPixelsX(double twips);
int twipsToPixelsY(double twips);
int pixelsToTwipsX(int pixels);
int pixelsToTwipsY(int pixels);

class FlexGridModel;

struct PrintedTable;

class ctlFlexGrid : public QTableView {
    Q_OBJECT
public:
    // Sort codes of `setSort`.
    enum SortCode { SortNone = 0, GenericAscending = 1, GenericDescending = 2, NumericAscending = 3,
                    NumericDescending = 4, NoCaseAscending = 5, NoCaseDescending = 6,
                    StringAscending = 7, StringDescending = 8, SortCustom = 9 };

    explicit ctlFlexGrid(QWidget* parent = nullptr);
    ~ctlFlexGrid() override;

    // Shape. Growing adds empty rows or columns at the end; shrinking drops them.
    int Rows() const;
    void setRows(int rows);
    int Cols() const;
    void setCols(int cols);
    int FixedRows() const { return m_fixedRows; }
    void setFixedRows(int rows);
    int FixedCols() const { return m_fixedCols; }
    void setFixedCols(int cols);

    // Cell texts. A row or column outside the grid reads "" and is not written.
    QString TextMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString& text);
    // Cells written as they were read, made text by a formatter only when the cell is first read
    // (TextMatrix, Clip, sorting, finding) or painted, then kept as text: a fill of thousands of
    // rows formats the few in view. A raw text goes through the grid's text formatter (the
    // editable grid's column masks); a number through its column's number formatter. Writing a
    // plain text over such a cell replaces it. Formatters must be set before cells use them.
    using TextFormatter = std::function<QString(int col, const QString& raw)>;
    using NumberFormatter = std::function<QString(double value)>;
    void setTextFormatter(TextFormatter formatter) { m_textFormatter = std::move(formatter); }
    void setColNumberFormatter(int col, NumberFormatter formatter);
    void setRawTextMatrix(int row, int col, const QString& raw);
    void setNumberMatrix(int row, int col, double value);
    // Makes every cell still waiting for its formatter text now: before a formatter changes.
    void formatPendingCells();
    // Cell by number: row * Cols + col.
    QString TextArray(int index) const;
    void setTextArray(int index, const QString& text);
    // The current cell's text.
    QString Text() const { return TextMatrix(m_row, m_col); }
    void setText(const QString& text);
    // The selection block as text: a tab between cells, a carriage return between rows.
    // Writing fills the block from its top left cell; what lies outside the block is dropped.
    QString Clip() const;
    void setClip(const QString& text);

    qint32 RowData(int row) const;
    void setRowData(int row, qint32 value);
    qint32 ColData(int col) const;
    void setColData(int col, qint32 value);

    // Current cell and selection. Setting Row or Col collapses the selection to the current
    // cell; a change of cell raises LeaveCell before and EnterCell, RowColChange after it.
    int Row() const { return m_row; }
    void setRow(int row);
    int Col() const { return m_col; }
    void setCol(int col);
    int RowSel() const { return m_rowSel; }
    void setRowSel(int row);
    int ColSel() const { return m_colSel; }
    void setColSel(int col);
    int TopRow() const;
    void setTopRow(int row);
    int LeftCol() const;
    void setLeftCol(int col);
    // Scrolls the cell into sight, as a key that moves to it does.
    void showCell(int row, int col);
    // The cell under the mouse pointer; -1 when the pointer is not over the grid.
    int MouseRow() const { return m_mouseRow; }
    int MouseCol() const { return m_mouseCol; }

    // Sizes in twips. A column of width 0 is hidden.
    int RowHeight(int row) const;
    void setRowHeight(int row, int twips);
    int ColWidth(int col) const;
    void setColWidth(int col, int twips);
    int RowHeightMin() const { return m_rowHeightMin; }
    void setRowHeightMin(int twips) { m_rowHeightMin = twips; }
    // Position of the current cell relative to the grid, in twips.
    int CellLeft() const;
    int CellTop() const;
    int CellWidth() const;
    int CellHeight() const;
    int RowPos(int row) const;
    int ColPos(int col) const;
    bool RowIsVisible(int row) const;
    bool ColIsVisible(int col) const;
    // Moves a row or column to another place.
    void setRowPosition(int row, int position);
    void setColPosition(int col, int position);

    // Alignments: 0 left top, 1 left centre, 2 left bottom, 3 centre top, 4 centre, 5 centre
    // bottom, 6 right top, 7 right centre, 8 right bottom, 9 general (numbers right, texts left).
    int ColAlignment(int col) const;
    void setColAlignment(int col, int alignment);
    int FixedAlignment(int col) const;
    void setFixedAlignment(int col, int alignment);

    // Styles of the current cell, or of the whole selection while FillStyle is 1 (repeat).
    int FillStyle() const { return m_fillStyle; }
    void setFillStyle(int style) { m_fillStyle = style; }
    bool CellFontBold() const;
    void setCellFontBold(bool on);
    bool CellFontItalic() const;
    void setCellFontItalic(bool on);
    bool CellFontUnderline() const;
    void setCellFontUnderline(bool on);
    bool CellFontStrikeThrough() const;
    void setCellFontStrikeThrough(bool on);
    VbColor CellForeColor() const;
    void setCellForeColor(VbColor color);
    // The fore colour of cells col1 to col2 of a row, the current cell left where it is: moving
    // it scrolls and lays the view out, which colouring a long grid row by row cannot afford.
    void setRowForeColor(int row, int col1, int col2, VbColor color);
    VbColor CellBackColor() const;
    void setCellBackColor(VbColor color);

    // Whole-grid looks.
    VbColor ForeColor() const { return m_foreColor; }
    void setForeColor(VbColor color);
    VbColor BackColor() const { return m_backColor; }
    void setBackColor(VbColor color);
    VbColor BackColorFixed() const { return m_backColorFixed; }
    void setBackColorFixed(VbColor color);
    VbColor ForeColorFixed() const { return m_foreColorFixed; }
    void setForeColorFixed(VbColor color);
    VbColor BackColorSel() const { return m_backColorSel; }
    void setBackColorSel(VbColor color);
    VbColor ForeColorSel() const { return m_foreColorSel; }
    void setForeColorSel(VbColor color);
    VbColor GridColor() const { return m_gridColor; }
    void setGridColor(VbColor color);
    VbColor GridColorFixed() const { return m_gridColorFixed; }
    void setGridColorFixed(VbColor color) { m_gridColorFixed = color; }
    // 0 none, 1 flat, 2 inset, 3 raised.
    int GridLines() const { return m_gridLines; }
    void setGridLines(int lines);
    int GridLinesFixed() const { return m_gridLinesFixed; }
    void setGridLinesFixed(int lines) { m_gridLinesFixed = lines; }
    int GridLineWidth() const { return m_gridLineWidth; }
    void setGridLineWidth(int width) { m_gridLineWidth = width; }
    // 0 never, 1 always, 2 while the grid has the focus.
    int HighLight() const { return m_highLight; }
    void setHighLight(int mode);
    int FocusRect() const { return m_focusRect; }
    void setFocusRect(int mode) { m_focusRect = mode; }
    // 0 none, 1 horizontal, 2 vertical, 3 both.
    int ScrollBars() const { return m_scrollBars; }
    void setScrollBars(int bars);
    // 0 free, 1 by row, 2 by column.
    int SelectionMode() const { return m_selectionMode; }
    void setSelectionMode(int mode) { m_selectionMode = mode; }
    int AllowUserResizing() const { return m_allowUserResizing; }
    void setAllowUserResizing(int mode);
    bool WordWrap() const { return m_wordWrap; }
    void setWordWrap(bool on);
    bool ScrollTrack() const { return m_scrollTrack; }
    void setScrollTrack(bool on) { m_scrollTrack = on; }
    bool Redraw() const { return m_redraw; }
    void setRedraw(bool on);
    int TextStyle() const { return m_textStyle; }
    void setTextStyle(int style) { m_textStyle = style; }
    int TextStyleFixed() const { return m_textStyleFixed; }
    void setTextStyleFixed(int style) { m_textStyleFixed = style; }
    int MergeCells() const { return m_mergeCells; }
    void setMergeCells(int mode) { m_mergeCells = mode; }
    bool MergeRow(int row) const;
    void setMergeRow(int row, bool on);
    bool MergeCol(int col) const;
    void setMergeCol(int col, bool on);
    QString FormatString() const { return m_formatString; }
    void setFormatString(const QString& format);
    int Appearance() const { return m_appearance; }
    void setAppearance(int appearance) { m_appearance = appearance; }
    int BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(int style);
    int MousePointer() const { return m_mousePointer; }
    void setMousePointer(int pointer);
    int PictureType() const { return m_pictureType; }
    void setPictureType(int type) { m_pictureType = type; }
    // The grid as drawn.
    QPixmap Picture();
    // The grid as it prints: the header row and every row under it down to the last that holds
    // text, in the columns shown, each cell's text and alignment as drawn; no scroll bar, no
    // cell editor, whatever part of it is in view.
    PrintedTable printedTable() const;
    QString ToolTipText() const { return toolTip(); }
    void setToolTipText(const QString& text) { setToolTip(text); }
    float FontWidth() const { return m_fontWidth; }
    void setFontWidth(float width) { m_fontWidth = width; }
    int Version() const { return 1; }

    // Rows as a whole. AddItem inserts before `index` (at the end when -1) with the cells of
    // `item` separated by tabs; RemoveItem refuses to remove the last non-fixed row.
    void AddItem(const QString& item, int index = -1);
    bool RemoveItem(int index);
    // Empties every cell and its font styles and colours; row data and the shape stay.
    void Clear();
    // Sorts rows Row..RowSel (all non-fixed rows when they are the same) by the columns
    // Col..ColSel; each row travels whole, with its data, heights and styles. Code 9 asks the
    // Compare signal for each pair.
    void setSort(int code);
    void Refresh() { viewport()->update(); }

    // For the editable grid: the whole-row style reset of a fresh line and the identity of a
    // row that follows it through sorts and moves (0 when the row does not exist).
    void resetRowStyles(int row);
    quint64 rowSerial(int row) const;
    // Puts the current cell and selection back after a row operation, raising no events.
    void placeCurrent(int row, int col, int rowSel, int colSel);
    int rowOfSerial(quint64 serial) const;
    // Moves a block of whole rows: removes `count` rows at `from` and inserts `count` blank
    // rows at `to` (counted after the removal); used for inserting and deleting lines.
    void insertBlankRows(int at, int count);
    void removeRows(int at, int count);
    // Copies a row's texts, data and styles onto another row.
    void copyWholeRow(int from, int to);
    // Rectangle of a cell in this widget's coordinates (pixels); empty for a hidden cell.
    QRect cellRect(int row, int col) const;
    // Visual selection refresh after a batch of changes made with signals blocked.
    void syncView();

signals:
    void Click();
    void DblClick();
    void KeyDown(int& KeyCode, int& Shift);
    void KeyPress(int& KeyAscii);
    void KeyUp(int& KeyCode, int& Shift);
    void MouseDown(int& Button, int& Shift, float& X, float& Y);
    void MouseMove(int& Button, int& Shift, float& X, float& Y);
    void MouseUp(int& Button, int& Shift, float& X, float& Y);
    void SelChange();
    void Scroll();
    void RowColChange();
    void LeaveCell();
    void EnterCell();
    void Compare(int Row1, int Row2, int& Cmp);
    void OLECompleteDrag(int& Effect);
    // The row or column count or a column width changed.
    void shapeChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    friend class FlexGridModel;
    struct Cell {
        QString text;       // with PendingRaw: the raw text the formatter has not seen yet
        double number = 0;  // with PendingNumber: the value whose text is not made yet
        VbColor fore = 0;
        VbColor back = 0;
        quint8 flags = 0;   // bits: Bold, Italic, Underline, Strike, HasFore, HasBack, PendingRaw, PendingNumber
    };
    enum CellFlag : quint8 { Bold = 1, Italic = 2, Underline = 4, Strike = 8, HasFore = 16, HasBack = 32,
                             PendingRaw = 64, PendingNumber = 128 };
    static constexpr quint8 kPending = PendingRaw | PendingNumber;
    struct RowRec {
        std::vector<Cell> cells;
        qint32 data = 0;
        int heightTwips = -1;   // -1: the grid's standard height
        quint64 serial = 0;
        bool merge = false;
    };
    struct ColRec {
        int widthTwips = -1;    // -1: the grid's standard width
        int alignment = 9;
        int fixedAlignment = 9;
        qint32 data = 0;
        bool merge = false;
        NumberFormatter numberFormatter;
    };

    // Rows shed by one setRows from this many on are kept in m_shedRows until the event loop has
    // turned or the grid grows by this many at once.
    static constexpr int kManyRows = 256;
    void releaseShedRows();

    RowRec newRow() ;
    // The cell's text, made by its formatter first when it is still pending (a cache: the cell
    // reads the same afterwards, so reading it stays a const act).
    const QString& cellText(int row, int col) const;
    void formatCell(Cell& cell, int col) const;
    bool validCell(int row, int col) const { return row >= 0 && row < Rows() && col >= 0 && col < Cols(); }
    int headerRows() const { return m_fixedRows > 0 ? 1 : 0; }
    int headerCols() const { return m_fixedCols > 0 ? 1 : 0; }
    // Model index of a grid cell (invalid for the header row and column) and back.
    QModelIndex indexOf(int row, int col) const;
    void cellAt(const QPoint& viewportPos, int& row, int& col) const;
    void setCurrentCell(int row, int col, bool extend);
    void applySelection();
    void applyRowHeight(int row);
    void applyColWidth(int col);
    void applyHeaderVisibility();
    void applyPalette();
    void cellChanged(int row, int col);
    void rowsChanged(int first, int last);
    template <typename F> void forEachStyledCell(F f);
    Cell* currentCell();
    const Cell* currentCell() const;
    int standardRowHeightTwips() const;
    int standardColWidthTwips() const;
    void navigate(int key, Qt::KeyboardModifiers mods);
    void sortRows(int code);
    void setMouseCell(const QPoint& viewportPos);
    void emitMouse(int which, QMouseEvent* event, const QPoint& gridPos);

    FlexGridModel* m_model = nullptr;
    TextFormatter m_textFormatter;
    std::vector<RowRec> m_rows;
    std::vector<RowRec> m_shedRows;
    bool m_shedQueued = false;
    std::vector<ColRec> m_cols;
    quint64 m_nextSerial = 1;
    int m_fixedRows = 1;
    int m_fixedCols = 1;
    int m_row = 1;
    int m_col = 1;
    int m_rowSel = 1;
    int m_colSel = 1;
    int m_mouseRow = -1;
    int m_mouseCol = -1;
    int m_rowHeightMin = 0;
    int m_fillStyle = 0;
    VbColor m_foreColor = vbSystemColor(8);
    VbColor m_backColor = vbSystemColor(5);
    VbColor m_backColorFixed = vbSystemColor(15);
    VbColor m_foreColorFixed = vbSystemColor(18);
    VbColor m_backColorSel = vbSystemColor(13);
    VbColor m_foreColorSel = vbSystemColor(14);
    VbColor m_gridColor = vbRgb(192, 192, 192);
    VbColor m_gridColorFixed = 0;
    int m_gridLines = 1;
    int m_gridLinesFixed = 2;
    int m_gridLineWidth = 1;
    int m_highLight = 1;
    int m_focusRect = 1;
    int m_scrollBars = 3;
    int m_selectionMode = 0;
    int m_allowUserResizing = 0;
    bool m_wordWrap = false;
    bool m_scrollTrack = false;
    bool m_redraw = true;
    int m_textStyle = 0;
    int m_textStyleFixed = 0;
    int m_mergeCells = 0;
    QString m_formatString;
    int m_appearance = 1;
    int m_borderStyle = 1;
    int m_mousePointer = 0;
    int m_pictureType = 0;
    float m_fontWidth = 0;
    bool m_dragSelecting = false;
    bool m_inCellChange = false;
};

} // namespace cw
