#pragma once

#include "controls/ctlComboBox.h"
#include "controls/TypeAhead.h"
#include "controls/ctlFlexGrid.h"

#include <QHash>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

#include <optional>
#include <QWidget>

#include <functional>
#include <map>
#include <vector>

class QLineEdit;
class QPlainTextEdit;

// The editable grid of the record windows: a plain grid (`ctlGrid`) with small editors laid
// over the current cell. Row 0 is the header row, column 0 the line number, column 1 the name
// column by which row operations decide whether a row is empty, and each row's RowData holds
// the key of the record it shows (0 none, -1 a pasted copy to be stored as a new record).
//
// Editor kinds per column: 1 drop-down list, 2 number with up-down steps (dates step by a
// day), 3 free text in which a two-number sum is worked out, 4 editable list with type-ahead,
// -1 or 0 none. Cell texts written through TextMatrix and every committed edit are formatted
// by the column's mask (SetColFormat).
//
// Events are Qt signals with the grid's names, raised before the grid's own handling of the
// same notification; arguments passed by reference may be changed by a handler (connect
// directly) and the grid then goes on with the changed value. Properties of the inner grid
// pass through under their names (`Rows()` reads, `setRows()` writes); the rest are reached
// through `Grid()`. Its kin: ctlNumericText (a number box with arrows) and CBalloonToolTip
// (the program's one balloon, gBalloonToolTip).

namespace cw {

class ctlUpDown;

class ctlEditGrid : public QWidget {
    Q_OBJECT
public:
    enum EditorKind { KindNone = -1, KindUnset = 0, KindList = 1, KindNumber = 2, KindText = 3, KindEditList = 4 };
    // Codes of RowOperation.
    enum RowOp { OpCut = 1, OpCopy = 4, OpPaste = 5, OpDelete = 6, OpHasContent = -1, OpEmpty = -2 };

    explicit ctlEditGrid(QWidget* parent = nullptr);
    ~ctlEditGrid() override;

    ctlFlexGrid* Grid() const { return m_grid; }

    // ---- set-up and columns --------------------------------------------------------------
    void Setup();
    void SetCellCtl(int iCol, int iCtrType);
    void SetCellCtlID(int iCol, int iCtrType);
    void SetCellCtlVisible(int iCol, bool iFlag);
    void SetColFormat(const QString& sInColFormat);
    // Header row from the captions, else the field names; a column with both blank is hidden.
    // The last element of the names is not used (the lists the fillers pass end with a spare).
    void SetupColHeaders(const QStringList& sGridColNames, const QStringList& sColHeaders);
    void SetCellColMove(bool iFlag) { m_moveDownOnEnter = iFlag; }
    void SetEditableRow(bool iEditable) { m_rowsEditable = iEditable; }
    // Tab from a row's last cell with an editor goes back to the row's first one instead of on to
    // the next row: a window whose rows are each one line of figures typed across keeps the user
    // on the line. Off unless a window turns it on.
    void SetTabWrapsInRow(bool wraps) { m_tabWrapsInRow = wraps; }
    bool TabWrapsInRow() const { return m_tabWrapsInRow; }
    void SetGridSize();
    void SetGridWidthByCaller(int iWidth);
    void AutoColFit();
    void SetFocus();
    int EditorKind(int iCol) const;
    bool ColumnEditable(int iCol) const;
    QString ColumnFormat(int iCol) const;
    int ColumnTextLength(int iCol) const;
    // The most characters the cell editor of a column takes: the size of the text field the
    // column is stored in (clsDatabase::TextFieldSizes), so a save never meets a field too small
    // for what was typed. 0 takes any length (the default).
    void SetColMaxLength(int iCol, int length);
    // The column holds numbers and nothing else, as a column of money by its mask holds amounts: a
    // word typed there is refused at the cell, which keeps what it held, instead of reaching a
    // window that reads it as a number. A column of quantities that takes words ("some") says
    // nothing here and keeps its window's own rule.
    void SetColNumbersOnly(int iCol, bool only = true);
    bool ColumnNumbersOnly(int iCol) const;
    // The column holds amounts of money, as one whose mask is money ("Currency") does: an amount
    // typed or set there beyond the range money is taken in (Money::Holds) is refused at the cell,
    // which keeps what it held, and the balloon says the range. A figure no double holds to the
    // cent is never stored as another number.
    void SetColMoney(int iCol, bool money = true);
    // Two columns of money the other way (credit and debit): a figure below 0 typed into one
    // stands as money in the other, the typed cell emptied, and "Entry Moved" says so at the
    // cell it went to. `other` -1 ends the pair of `iCol`.
    void SetColOpposite(int iCol, int other);
    int ColumnOpposite(int iCol) const;
    bool ColumnMoney(int iCol) const;
    // The columns a line's total is made of: its quantity and the prices it is taken at (a normal
    // and a special price). A quantity or price typed or entered so that the quantity times one of
    // the line's prices lies beyond the range money is taken in (Money::HoldsLineTotal) is refused
    // at that cell, which keeps what it held, and the balloon says the range: a quantity has no
    // range of its own, and such a total would be stored capped, as another number.
    void SetLineTotalColumns(int qtyCol, const QList<int>& priceCols);

    // ---- cell text and edit state --------------------------------------------------------
    QString TextMatrix(int Row, int Col) const;
    void setTextMatrix(int Row, int Col, const QString& New_TextMatrix);
    // A text entered into a cell by the person's hand outside the cell's editor (the calculator's
    // bulk entry): the cell takes it as from its editor, raising CellEdited and CellEditedFrom
    // when it differs, so the window's line rules and its "changed" follow as for typing.
    void TakeEnteredText(int Row, int Col, const QString& text);
    QString TextArray(int index) const { return m_grid->TextArray(index); }
    void setTextArray(int index, const QString& text);
    int GetLastEditRow();
    void SetLastEditRow();
    bool RowChanges() const { return m_grid->Row() != m_editRow; }
    int LastEnterRow() const { return m_enterRow; }
    int LastEnterCol() const { return m_enterCol; }
    // Whether the cell change being raised (RowColChange) is the move Enter makes, rather than a
    // click, an arrow or Tab: a window may keep a row that Enter would leave unfinished.
    bool MovingOnEnter() const { return m_movingOnEnter; }
    // The column mask applied to a text: "//" reads as empty. A text written to a masked column
    // is kept as written and masked when the cell is first read or painted (a change of the
    // masks first masks what waits), so a long fill masks only the rows in view.
    QString FormatCellText(const QString& text, int col);
    // A column of numbers made text by `format` when a cell is first read or painted; such a
    // cell is written with setValueMatrix and reads as format(value), as if that text had been
    // written. Writing a text over it replaces the value.
    void SetColValueFormat(int iCol, std::function<QString(double)> format);
    void setValueMatrix(int Row, int Col, double value);

    // ---- in-cell editors -----------------------------------------------------------------
    void ClearCellCtl();
    void AddCellComboItem(int Index, const QString& sItem);
    void AddCellComboEditItem(int Index, const QString& sItem);
    ctlComboBox* GetCellCombo(int iCol) const;
    ctlComboBox* GetComboCtl(int Index) const { return GetCellCombo(Index); }
    ctlComboBox* GetCellComboEdit(int iCol) const;
    ctlComboBox* GetComboEditCtl(int Index) const { return GetCellComboEdit(Index); }
    QLineEdit* GetCellTextBox(int iCol = 0) const;
    ctlUpDown* GetCellUpDown() const { return m_upDown; }
    void ClearCellCombo(int iCol);
    void ClearCellComboEdit(int iCol);
    QString SetCellDefault(int iCol) const;
    QString GetComboEditText() const;
    void SetComboEditText(const QString& sText);
    void AddComboEditItem(const QString& sItem);
    void RemoveComboEditItem(const QString& sItem);
    void ShowInfo(int X, int Y, const QString& sInfo);
    void HideInfo();
    // Whether an editor is open over the current cell.
    bool isEditing() const;
    // Whether the open editor reads other than its cell: the user is typing a change the cell
    // has not taken yet (CellBeingTyped says when this turns).
    bool isTypingChange() const { return m_typingChange; }
    // The cell being typed in is left as a move to another cell leaves it: what was typed is
    // written and LeaveCell raised, so the window's rules for the line (a recalculation, a
    // completion) have run before a question or a save reads the record. Nothing without an
    // open editor.
    void LeaveEditedCell();
    // The text that a text-cell commit makes of typed text: the value of an exact sum of two
    // numbers ("12*3" -> "36"), else the text unchanged. A division by zero shows a message
    // and leaves the text as typed.
    static QString EvaluateCellArithmetic(const QString& text, bool* divisionByZero = nullptr);

    // ---- keys, navigation, type-ahead and the column menu --------------------------------
    void SetTypeCheckingTime(int iValue);
    int TypeCheckingTime() const { return m_typeahead.delay(); }
    void SetColComboOption(const QString& sOption);
    ctlComboBox* ColumnMenu() const { return m_colCombo; }

    // ---- rows ----------------------------------------------------------------------------
    void GridClear();
    void Clear();
    // Empties the row's cells and row data: the line is given up, so an entry typed on it and not
    // yet looked at is no replaced entry.
    void ClearRow(int iRow);
    void AddItem(const QString& Item, int Index = -1);
    void RemoveItem(int Index);
    void AddRowDetail(const QStringList& sContents, qint32 lRowKey, bool iSetRowNum, int LineNo);
    void CopyRow(int lFrom, int lTo);
    int InsertOneLine(int iKeepOldLine);
    void DeleteGridRows();
    // Takes the row out, the rows below moving up (the current row with its row) and an empty row
    // coming in at the foot, so the grid keeps its size; each numbered row from it down takes its
    // new place as its number.
    void DropRow(int row);
    void RemoveItemByName(const QString& sItemName);
    int RowOperation(int iOperation);
    int GetSelRow(const QString& sValue, int iCol) const;
    int Duplicate(const QString& sText, int iCol, int lCurrLineNo) const;
    int LastEditRow();
    int RefreshItemNumber();
    void SetLastLineNumber(int lLineNo);
    void SetLineNumber(int lCurLine, int lLineNo);
    void ResetLineNumber();
    void Sort(int SortID);
    void PackGrid();

    // ---- row styles, selection, row texts and totals -------------------------------------
    void SetRowStrikeThrough(bool iFlag);
    void ToggleRowStrikeThrough();
    bool IsRowStrikeThrough() const { return m_grid->CellFontStrikeThrough(); }
    void SetRowStyle(int iRow, const QString& strStyle, bool iSet);
    void SetCellForeColor(int lRow, int lCol, VbColor lColor);
    void SetRowForeColor(int lRow, VbColor lColor);
    // The same colour for columns 1 to the last, the current row and column left as they are:
    // for colouring many rows at once, where SetRowForeColor would move through each of them.
    void PaintRowForeColor(int lRow, VbColor lColor);
    // Rows iStart to the last get the height; 0 or less means the standard 285 twips, which
    // then also goes back through `heightUsed`.
    void SetRowHeight(int Height, int iStart, int* heightUsed = nullptr);
    void SelectOneRow();
    void SelectGridAll();
    void SelectGridNone();
    QString GetHightLightValue() const;
    QString GetGridClip() const { return m_grid->Clip(); }
    void SetGridClip(const QString& sText);
    void Str2Gird(const QString& sText) { m_grid->setClip(sText); }
    QString CurrentRowStr();
    QString Grid2Str(QString& sSaparator);
    QString Grid2Str(const QString& sSaparator);
    QString RowToStr(int lRow, const QString& iEndCol) const;
    void StrToRow(const QString& sStr, int lLine);
    double ColTotal(int iCol) const;

    // ---- pass-through properties of the inner grid ---------------------------------------
    int Rows() const { return m_grid->Rows(); }
    void setRows(int v) { m_grid->setRows(v); }
    int Cols() const { return m_grid->Cols(); }
    void setCols(int v) { m_grid->setCols(v); }
    int FixedRows() const { return m_grid->FixedRows(); }
    void setFixedRows(int v) { m_grid->setFixedRows(v); }
    int FixedCols() const { return m_grid->FixedCols(); }
    void setFixedCols(int v) { m_grid->setFixedCols(v); }
    int Row() const { return m_grid->Row(); }
    void setRow(int v) { m_grid->setRow(v); }
    int Col() const { return m_grid->Col(); }
    void setCol(int v) { m_grid->setCol(v); }
    int RowSel() const { return m_grid->RowSel(); }
    void setRowSel(int v) { m_grid->setRowSel(v); }
    int ColSel() const { return m_grid->ColSel(); }
    void setColSel(int v) { m_grid->setColSel(v); }
    int TopRow() const { return m_grid->TopRow(); }
    void setTopRow(int v) { m_grid->setTopRow(v); }
    int LeftCol() const { return m_grid->LeftCol(); }
    void setLeftCol(int v) { m_grid->setLeftCol(v); }
    int MouseRow() const { return m_grid->MouseRow(); }
    int MouseCol() const { return m_grid->MouseCol(); }
    qint32 RowData(int row) const { return m_grid->RowData(row); }
    void setRowData(int row, qint32 v) { m_grid->setRowData(row, v); }
    qint32 ColData(int col) const { return m_grid->ColData(col); }
    void setColData(int col, qint32 v) { m_grid->setColData(col, v); }
    int RowHeight(int row) const { return m_grid->RowHeight(row); }
    void setRowHeight(int row, int twips) { m_grid->setRowHeight(row, twips); }
    int ColWidth(int col) const { return m_grid->ColWidth(col); }
    void setColWidth(int col, int twips) { m_grid->setColWidth(col, twips); }
    int ColAlignment(int col) const { return m_grid->ColAlignment(col); }
    void setColAlignment(int col, int v) { m_grid->setColAlignment(col, v); }
    int FixedAlignment(int col) const { return m_grid->FixedAlignment(col); }
    void setFixedAlignment(int col, int v) { m_grid->setFixedAlignment(col, v); }
    int RowHeightMin() const { return m_grid->RowHeightMin(); }
    void setRowHeightMin(int v) { m_grid->setRowHeightMin(v); }
    int CellLeft() const { return m_grid->CellLeft(); }
    int CellTop() const { return m_grid->CellTop(); }
    int CellWidth() const { return m_grid->CellWidth(); }
    int CellHeight() const { return m_grid->CellHeight(); }
    int RowPos(int row) const { return m_grid->RowPos(row); }
    int ColPos(int col) const { return m_grid->ColPos(col); }
    bool RowIsVisible(int row) const { return m_grid->RowIsVisible(row); }
    bool ColIsVisible(int col) const { return m_grid->ColIsVisible(col); }
    int RowPosition(int) const { return 0; }
    void setRowPosition(int row, int pos) { m_grid->setRowPosition(row, pos); }
    int ColPosition(int) const { return 0; }
    void setColPosition(int col, int pos) { m_grid->setColPosition(col, pos); }
    QString Text() const { return m_grid->Text(); }
    void setText(const QString& v) { m_grid->setText(v); }
    QString Clip() const { return m_grid->Clip(); }
    void setClip(const QString& v) { m_grid->setClip(v); }
    int FillStyle() const { return m_grid->FillStyle(); }
    void setFillStyle(int v) { m_grid->setFillStyle(v); }
    bool CellFontBold() const { return m_grid->CellFontBold(); }
    void setCellFontBold(int v) { m_grid->setCellFontBold(v != 0); }
    bool CellFontItalic() const { return m_grid->CellFontItalic(); }
    void setCellFontItalic(bool v) { m_grid->setCellFontItalic(v); }
    bool CellFontUnderline() const { return m_grid->CellFontUnderline(); }
    void setCellFontUnderline(bool v) { m_grid->setCellFontUnderline(v); }
    bool CellFontStrikeThrough() const { return m_grid->CellFontStrikeThrough(); }
    void setCellFontStrikeThrough(bool v) { m_grid->setCellFontStrikeThrough(v); }
    VbColor CellForeColor() const { return m_grid->CellForeColor(); }
    void setCellForeColor(VbColor v) { m_grid->setCellForeColor(v); }
    VbColor CellBackColor() const { return m_grid->CellBackColor(); }
    void setCellBackColor(VbColor v) { m_grid->setCellBackColor(v); }
    VbColor ForeColor() const { return m_grid->ForeColor(); }
    void setForeColor(VbColor v) { m_grid->setForeColor(v); }
    VbColor BackColor() const { return m_grid->BackColor(); }
    void setBackColor(VbColor v) { m_grid->setBackColor(v); }
    VbColor BackColorFixed() const { return m_grid->BackColorFixed(); }
    void setBackColorFixed(VbColor v) { m_grid->setBackColorFixed(v); }
    VbColor ForeColorFixed() const { return m_grid->ForeColorFixed(); }
    void setForeColorFixed(VbColor v) { m_grid->setForeColorFixed(v); }
    VbColor BackColorSel() const { return m_grid->BackColorSel(); }
    void setBackColorSel(VbColor v) { m_grid->setBackColorSel(v); }
    VbColor ForeColorSel() const { return m_grid->ForeColorSel(); }
    void setForeColorSel(VbColor v) { m_grid->setForeColorSel(v); }
    VbColor GridColor() const { return m_grid->GridColor(); }
    void setGridColor(VbColor v) { m_grid->setGridColor(v); }
    int GridLines() const { return m_grid->GridLines(); }
    void setGridLines(int v) { m_grid->setGridLines(v); }
    int HighLight() const { return m_grid->HighLight(); }
    void setHighLight(int v) { m_grid->setHighLight(v); }
    int FocusRect() const { return m_grid->FocusRect(); }
    void setFocusRect(int v) { m_grid->setFocusRect(v); }
    int ScrollBars() const { return m_grid->ScrollBars(); }
    void setScrollBars(int v) { m_grid->setScrollBars(v); }
    int SelectionMode() const { return m_grid->SelectionMode(); }
    void setSelectionMode(int v) { m_grid->setSelectionMode(v); }
    int AllowUserResizing() const { return m_grid->AllowUserResizing(); }
    void setAllowUserResizing(int v) { m_grid->setAllowUserResizing(v); }
    bool WordWrap() const { return m_grid->WordWrap(); }
    void setWordWrap(bool v) { m_grid->setWordWrap(v); }
    bool Redraw() const { return m_grid->Redraw(); }
    void setRedraw(bool v) { m_grid->setRedraw(v); }
    int MergeCells() const { return m_grid->MergeCells(); }
    void setMergeCells(int v) { m_grid->setMergeCells(v); }
    QString FormatString() const { return m_grid->FormatString(); }
    void setFormatString(const QString& v) { m_grid->setFormatString(v); }
    int MousePointer() const { return m_grid->MousePointer(); }
    void setMousePointer(int v) { m_grid->setMousePointer(v); }
    int PictureType() const { return m_grid->PictureType(); }
    void setPictureType(int v) { m_grid->setPictureType(v); }
    QPixmap Picture() const { return m_grid->Picture(); }
    QString ToolTipText() const { return m_grid->ToolTipText(); }
    void setToolTipText(const QString& v) { m_grid->setToolTipText(v); }
    void SetToolTipText(const QString& New_ToolTipText) { m_grid->setToolTipText(New_ToolTipText); }
    bool Enabled() const { return isEnabled(); }
    void setEnabled(bool v) { QWidget::setEnabled(v); }
    QFont Font() const { return m_grid->font(); }
    void setFont(const QFont& font) { m_grid->setFont(font); }
    int Orientation() const { return m_orientation; }
    void setOrientation(int v) { m_orientation = v; }
    // Placement in the window and the inner grid's height, in twips.
    int Left() const { return pixelsToTwipsX(x()); }
    int Top() const { return pixelsToTwipsY(y()); }
    int Width() const { return pixelsToTwipsX(width()); }
    int Height() const { return pixelsToTwipsY(m_grid->height()); }
    void Refresh() { m_grid->Refresh(); }

    // Stored design settings: names compared without regard to letter case ("colwidth0").
    void InitProperties() { m_orientation = 0; }
    void ReadProperties(const QVariantMap& bag);
    QVariantMap WriteProperties() const;

    // Bad input the grid lets through is replaced by the windows' own rules (a negative quantity
    // becomes 1, a date that is none keeps the previous one); the person is told at the cell, in a balloon,
    // what was typed and what the cell holds instead, and EntryReplaced carries the same words
    // for a status bar. The grid notes each typed entry and looks at its cell once the window's
    // handlers have run; a window whose rule replaces an entry later may say so itself.
    void SayEntryReplaced(int row, int col, const QString& typed, const QString& kept);
    // An entry the window's rule moved from the cell it was typed in to another cell of its row (a
    // negative debit that is money in, shown as the credit): said at the cell it went to, in the
    // words that say where it went, in place of the word that the typed cell lost the entry.
    void SayEntryMoved(int row, int fromCol, int toCol, const QString& typed);
    // The words of the last replacement said (empty when none was).
    QString LastEntryReplaced() const { return m_lastReplaced; }
    // A word typed in a drop-down list cell that no item starts with: the cell keeps `kept`, and
    // the person is told so at the cell, as for a replaced entry.
    void SayNoChoice(int row, int col, const QString& typed, const QString& kept);
    // The same for keys an editor refused because the column holds no more characters.
    void SayEntryTooLong(int col, int length);
    // A key typed on a cell of a column with no editor is not taken: the balloon at the cell
    // says so, and KeyNotTaken carries the same words for a status bar.
    // A key typed on a line the window keeps closed (`lineClosed`, SetEditableRow false) is told
    // the same way, with what opens the line (SetClosedLineHint: "choose its item first").
    void SayKeyNotTaken(int col, QChar key, bool lineClosed = false);
    void SetClosedLineHint(const QString& hint) { m_closedLineHint = hint; }
    QString LastKeyNotTaken() const { return m_lastKeyNotTaken; }
    // Whether `kept` stands for what was `typed`: the same text but for letter case or a
    // completion of it, the same number or amount, or the same date.
    static bool SameEntry(const QString& typed, const QString& kept);

    // Whether the cell holds what the person typed or chose in its editor: a commit that changed
    // the cell marks it, and a later write of another text by code takes the mark away. A cell a
    // window filled in, or a drop-down tabbed through untouched, is no choice: a save teaches the
    // catalogue only from chosen cells. Clearing the grid forgets every mark.
    bool CellChosen(int row, int col) const;
    void ForgetChosenCells();

    // A row the window filled in for a line the person has not made yet (a date, a period, a
    // balancing amount, "No Description"): a proposal, no line. It counts in no balance or total
    // and is stored nowhere until the person types into one of its cells (or a helper window
    // enters a text there for them, or a row is pasted over it), which makes it theirs. The mark
    // follows the row through moves and sorts and goes with it; clearing the grid forgets it.
    void ProposeRow(int row);
    bool RowProposed(int row) const;

signals:
    void EntryReplaced(const QString& text);
    void KeyNotTaken(const QString& text);
    void Click();
    void DblClick();
    void KeyDown(int& KeyCode, int& Shift);
    void KeyPress(int& KeyAscii);
    void KeyUp(int& KeyCode, int& Shift);
    void MouseDown(int& Button, int& Shift, float& X, float& Y);
    void MouseMove(int& Button, int& Shift, float& X, float& Y);
    void MouseUp(int& Button, int& Shift, float& X, float& Y);
    void Validate(bool& Cancel);
    void SelChange();
    void Scroll();
    void RowColChange();
    // Declared for the windows; a drag of rows between grids is not offered.
    void OLEStartDrag(QVariant& Data, int& AllowedEffects);
    void OLESetData(QVariant& Data, int& DataFormat);
    void OLEGiveFeedback(int& Effect, bool& DefaultCursors);
    void OLEDragOver(QVariant& Data, int& Effect, int& Button, int& Shift, float& X, float& Y, int& State);
    void OLEDragDrop(QVariant& Data, int& Effect, int& Button, int& Shift, float& X, float& Y);
    void OLECompleteDrag(int& Effect);
    void LeaveCell();
    void EnterCell();
    void DropDown();
    void Compare(int Row1, int Row2, int& Cmp);
    // A cell editor wrote a text other than the cell held: the user changed the cell.
    void CellEdited(int row, int col);
    // The same, with the text the cell held before: raised right after CellEdited, so a record
    // window can tell a cell typed back to its first text from one still changed.
    void CellEditedFrom(int row, int col, const QString& before);
    // The open editor came to read other than its cell (true: a key, a paste, a pick, an arrow's
    // step), or back to what the cell holds, or it closed (false). Raised when this turns only. A
    // change the cell takes raises CellEdited before the editor closes.
    void CellBeingTyped(bool differs);
    // The focus came into the grid or one of its editors, or left them all.
    void GotFocus();
    void LostFocus();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct ColumnEditor {
        int kind = 0;
        bool editable = false;
        bool numbersOnly = false;
        bool money = false;
        int opposite = -1;   // the column of money the other way (a credit's debit)
    };

    bool validColumn(int col) const { return col >= 0 && col < int(m_editors.size()); }
    int currentKind() const;
    ctlComboBox* currentListEditor() const;
    bool editingAllowed() const;
    void StartEditOnKey(int code);
    void BeginCellEdit(int code);
    void CommitCellEdit();
    void HideCellEditors();
    void CancelCellEditOnKey();
    void CancelCellEdit();
    void SelectOrAddComboEditItem(ctlComboBox* combo, const QString& text);
    void PlaceCellEditor(QWidget* editor, int kindOfPlace);
    void HandleNavigationKey(int key);
    void MoveToNextCell();
    void MoveToNextRow();
    // Tab and Shift+Tab: to the next (previous) cell with an editor, committing the cell left and
    // opening the one reached; false when there is none, the focus then to leave the grid.
    bool HandleTabKey(bool backwards);
    bool NextTabCell(bool backwards, int& row, int& col) const;
    bool tabStop(int col) const;
    bool holdsCellKeys(QObject* watched) const;
    // Whether the widget is the grid or one of its editors: what it types reaches the grid.
    bool holdsKeys(const QWidget* widget) const;
    void watchWindowClose();
    void commitBeforeClose();
    void StepUpDown(int direction);
    void AddColComboOption(int code);
    void ShowColumnMenu();
    void columnMenuChosen(int index);
    void HideAllEditors();
    void writeCurrentCell(const QString& text);
    // SayEntryReplaced with the balloon shown once the event loop turns (`balloonLater`); the
    // words and EntryReplaced go out at once either way.
    void SayEntryReplaced(int row, int col, const QString& typed, const QString& kept, bool balloonLater);
    // An amount refused in a money column for lying beyond the range: said as a replaced entry,
    // with the range, once the event loop turns.
    void SayAmountBeyondRange(int row, int col, const QString& typed, const QString& kept);
    // Whether `typed` in the cell would make the line's total beyond the range (SetLineTotalColumns).
    bool makesLineTotalBeyondRange(int row, int col, const QString& typed) const;
    void SayLineTotalBeyondRange(int row, int col, const QString& typed, const QString& kept);
    // Says `words` as the last replacement: EntryReplaced, and the balloon at the cell (once the
    // event loop turns with `balloonLater`), titled "Entry Replaced" unless `title` names another.
    void sayReplaced(int row, int col, const QString& words, bool balloonLater, const QString& title = QString());
    void showReplacedBalloon(int row, int col, const QString& title);
    bool rowFilled(int row) const;
    bool cellBlank(int row, int col) const;
    // The cell editor's limit for a column (QLineEdit's own when the column has none).
    int maxLengthOf(int col) const { return m_maxLengths.count(col) ? m_maxLengths.at(col) : 32767; }
    void noteTextLength(int col, int length);
    void cancelPendingCut() { m_cutSerial = 0; m_cutPending = false; }
    ctlComboBox* makeListEditor(bool editable, int col);
    void onFocusChanged(QWidget* old, QWidget* now);
    void editorFocusLost(QObject* editor);
    // Compares the open editor with its cell and raises CellBeingTyped when that turned.
    void noteEditorText();
    bool m_typingChange = false;

    ctlFlexGrid* m_grid = nullptr;
    std::map<int, ctlComboBox*> m_combos;
    std::map<int, ctlComboBox*> m_comboEdits;
    QLineEdit* m_text = nullptr;
    ctlUpDown* m_upDown = nullptr;
    ctlComboBox* m_colCombo = nullptr;
    QPlainTextEdit* m_info = nullptr;
    TypeAheadPause m_typeahead;

    std::vector<ColumnEditor> m_editors;
    QStringList m_formats;
    bool m_formatsSet = false;
    std::vector<bool> m_masked;           // the column has a mask: its texts wait to be masked
    std::vector<int> m_textLengths;       // value columns note a text's length when it is made
    std::map<int, int> m_maxLengths;      // the cell editor's limit per column (SetColMaxLength)

    int m_editRow = 0;
    int m_enterRow = 0;
    int m_enterCol = 0;
    bool m_rowsEditable = true;
    bool m_moveDownOnEnter = false;
    bool m_movingOnEnter = false;
    bool m_tabWrapsInRow = false;
    int m_lineQtyCol = -1;
    QList<int> m_linePriceCols;
    int m_orientation = 0;


    QString m_clipText;
    qint32 m_clipRowData = 0;
    bool m_cutPending = false;
    quint64 m_cutSerial = 0;

    QList<QPointer<QObject>> m_closeWatch;   // the grid's ancestors, whose close commits the open cell
    int m_quietFocus = 0;     // editors being hidden by the grid itself commit nothing on focus loss
    bool m_hadFocus = false;
    bool m_dying = false;
    bool m_refitPending = false;

    // The entry last written from an editor, looked at once the window's handlers have run.
    void noteTypedEntry(int row, int col, const QString& typed);
    QRect cellArea(int row, int col) const;
    // The warning balloon at a cell of this grid, and its end once the current cell moves on.
    void showCellBalloon(const QString& title, const QString& text, const QRect& area);
    void dropMovedBalloon();
    void sayOnHiddenPage(const QString& title, const QString& text);
    std::optional<QPair<quint64, int>> m_balloonCell;
    void checkTypedEntry();
    void watchEditorLimit(QLineEdit* editor);
    struct TypedEntry {
        quint64 row = 0;   // the row's identity: its place may change before the entry is looked at
        int col = -1;
        QString typed;
    };
    TypedEntry m_typedEntry;
    // The cells the person changed through an editor, by row identity and column, with the text
    // the commit left in them.
    QHash<QPair<quint64, int>, QString> m_chosen;
    // The rows, by identity, that hold only what the window proposed.
    QSet<quint64> m_proposed;
    bool m_entryCheckQueued = false;
    QString m_lastReplaced;
    QString m_lastKeyNotTaken;
    QString m_closedLineHint;
};

} // namespace cw
