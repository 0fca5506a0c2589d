// The purchase window's lines: the grid over the work table, its row writes, strikes, deletions,
// ordering, balloons and the totals.

#include "windows/purchase/frmPurchase.h"
#include "windows/purchase/frmPurchaseParts.h"

#include "controls/TypeCombo.h"
#include "controls/ctlComboBox.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlRichText.h"
#include "data/DataMessages.h"
#include "data/DatabaseGlobals.h"
#include "lib/MduAppMsgBox.h"
#include "lib/mduFormSettings.h"
#include "lib/mduLib.h"
#include "platform/VbValue.h"
#include "shell/WindowRegistry.h"
#include "shell/mduCartwise.h"
#include "shell/services/mduStatus.h"
#include "tables/catalogue/clsQtyUnit.h"
#include "tables/shopping/LineChoiceQueries.h"
#include "tables/shopping/mduPurchaseFigures.h"

#include <QLabel>
#include <QPushButton>

#include <cmath>

namespace cw {

using namespace frmPurchaseParts;

// --- Lines ---------------------------------------------------------------------------------------

void frmPurchase::FillUnitAndShopLists()
{
    // The error is caught inside the lambda, so a failed units query still lets the shops list be
    // filled. The failed list is left with whatever was read after Clear.
    const auto fill = [this](int column, const QString& sql) {
        ctlComboBox* list = m_grdPurchase->GetComboCtl(column);
        if (!list)
            return;
        list->Clear();
        try {
            auto rs = gProductDatabase->OpenRecordSetOrThrow(sql);
            for (; !rs->IsEOF(); rs->MoveNext()) {
                list->AddItem(vb::CStr(rs->Field(1)));
                // NewIndex is the position the name just added was given, which ties the ID in
                // field 0 to the right entry even if the list places names in its own order.
                list->setItemData(list->NewIndex(), vb::CLng(rs->Field(0)));
            }
        } catch (const DataError& e) {
            data::ShowError(&e, QStringLiteral("FillUnitAndShopLists"), QString());
        }
    };
    fill(PColUnit, LineChoiceQueries::UnitsSql());
    fill(PColShop, LineChoiceQueries::ShopsSql());
}

// Copies one grid row into a PurchaseLine, with all its cells and the shopping item ID that
// travels as row data. putLine is the way back, but it leaves column 0 alone.
PurchaseLine frmPurchase::lineAt(int row) const
{
    PurchaseLine line;
    for (int c = 0; c < PurchaseColumnCount; ++c)
        line.cells << m_grdPurchase->TextMatrix(row, c);
    line.shoppingItemID = m_grdPurchase->RowData(row);
    return line;
}

void frmPurchase::putLine(int row, const PurchaseLine& line)
{
    // Starts at column 1, so writing a line back never touches column 0. The second limit lets a
    // line with fewer cells than the grid has columns leave the remaining columns as they are.
    for (int c = 1; c < PurchaseColumnCount && c < line.cells.size(); ++c)
        m_grdPurchase->setTextMatrix(row, c, line.cells.at(c));
    m_grdPurchase->setRowData(row, line.shoppingItemID);
}

// Scans the whole grid because blank rows may lie between lines: with items in rows 1, 2 and 5 the
// result is 5. Without any item it is 0, which no line uses, as lines start at row 1.
int frmPurchase::lastLineRow() const
{
    int last = 0;
    for (int r = 1; r < m_grdPurchase->Rows(); ++r)
        if (!m_grdPurchase->TextMatrix(r, PColItem).trimmed().isEmpty())
            last = r;
    return last;
}

void frmPurchase::FillPurchaseGrid(const QString& orderBy)
{
    // A line struck because it left the preview is a change the user made: Save offers to drop it.
    if (FillGridFromBuffer(orderBy)) {
        // Runs after FillGridFromBuffer has returned and its load state has ended. When nothing
        // was struck, the totals are not recalculated here, so callers that changed lines refresh
        // them on their own.
        LinesEdited();
        RefreshPurchaseTotals();
    }
}

// Rebuilds the grid from the buffer in the given order and returns true only when at least one
// line was struck because its text had gone from the print preview. Grid row numbers change with
// the order, so anything kept by row is reset here.
bool frmPurchase::FillGridFromBuffer(const QString& orderBy)
{
    // State 1 keeps onGridRowColChange quiet: it acts only in state 2. Otherwise the setRow calls
    // below would count as the user leaving a row, and half-loaded rows would be written back.
    LoadStateScope scope(m_loadState, 1);
    bool struckFromPreview = false;
    const QList<PurchaseLine> lines = m_buffer.lines(orderBy);
    ctlEditGrid* grid = m_grdPurchase;
    grid->GridClear();
    // The set holds row numbers, which mean other lines once the grid is refilled.
    m_unwrittenRows.clear();
    // Row data holds shopping item IDs, so it is zeroed for rows that may get no line this time.
    for (int r = 1; r < grid->Rows(); ++r)
        grid->setRowData(r, 0);
    // One row more than the lines is needed for the heading. 49 lines fit the starting 50 rows,
    // while 50 lines need 51 and so get 70.
    int rows = 50;
    while (rows < lines.size() + 1)
        rows += 20;
    grid->setRows(rows);
    for (int i = 0; i < lines.size(); ++i) {
        const int row = i + 1;
        grid->setTextMatrix(row, PColNo, lines[i].cells.at(PColNo));
        putLine(row, lines[i]);
    }
    // The strike marks follow the stored status of each line, and strike a line the user took
    // out of the print preview.
    const QString preview = m_rtbPrintPreview->toPlainText();
    // An empty preview must not be compared: it contains no item text, so it would make remembered
    // lines look dropped. A purchase that can't be edited is left out too, as striking changes its
    // lines.
    const bool readPreview = !preview.trimmed().isEmpty() && PurchaseEditable();
    const int keepRow = 1;
    for (int r = 1; r <= lines.size(); ++r) {
        // SetRowStrikeThrough takes no row, so the row to be marked has to be made current first.
        grid->setRow(r);
        grid->setCol(0);
        if (readPreview && grid->TextMatrix(r, PColStatus) != QLatin1String("P") && PreviewDropped(r, preview)) {
            // The status goes into the grid before the write, because UpdatePurchaseLine reads the
            // line from the grid cells.
            grid->setTextMatrix(r, PColStatus, QStringLiteral("P"));
            UpdatePurchaseLine(r);
            struckFromPreview = true;
        }
        grid->SetRowStrikeThrough(grid->TextMatrix(r, PColStatus) == QLatin1String("P"));
    }
    grid->setRow(keepRow);
    grid->setTopRow(1);
    // Row changes were ignored during the fill, so the remembered row is set by hand. A stale one
    // would make the next move write or blank a row the user never left.
    m_previousRow = grid->Row();
    mduLib::ShowStatusMessage(QString());
    return struckFromPreview;
}

QString frmPurchase::DefaultUnitName()
{
    clsQtyUnit units;
    units.SetDatabase(gProductDatabase);
    return units.GetNameByID(mduCartwise::GetDefaultID(QStringLiteral("QtyUnit")));
}

// Writes one grid row to the buffer and shows the line again as it stands after the write. False
// means that nothing was written: the row is the heading, has no item or detail ID, or was
// refused. Callers use this to decide whether totals need refreshing.
bool frmPurchase::UpdatePurchaseLine(int row)
{
    if (row < 1 || m_grdPurchase->TextMatrix(row, PColItem).trimmed().isEmpty())
        return false;
    PurchaseLine line = lineAt(row);
    if (line.detailID() < 0)
        return false;
    const PurchaseBuffer::WriteResult r = m_buffer.updateLine(CurrentPurchaseID(), line, DefaultUnitName());
    if (!r.written) {
        if (!r.refusal.isEmpty())
            mduLib::ShowStatusMessage(r.refusal);
        // A refused row keeps the user's text in the grid and is remembered as unwritten until a
        // later write succeeds or the grid is refilled.
        m_unwrittenRows.insert(row);
        return false;
    }
    m_unwrittenRows.remove(row);
    putLine(row, line);
    return true;
}

// Moving to another row is what commits the row left behind. If it has an item it is written to
// the buffer, and totals and the changed mark follow only when that write succeeds.
void frmPurchase::onGridRowColChange()
{
    if (m_loadState != 2)
        return;
    ctlEditGrid* grid = m_grdPurchase;
    const int previous = m_previousRow;
    const int selected = grid->RowSel();
    if (previous != selected && previous > 0) {
        if (!grid->TextMatrix(previous, PColItem).trimmed().isEmpty()) {
            if (PurchaseEditable() && UpdatePurchaseLine(previous)) {
                RefreshPurchaseTotals();
                MarkChanged();
            }
        } else {
            // A row left without an item is no line, so loose entries such as a quantity typed
            // alone are wiped.
            for (int c = 1; c < grid->Cols(); ++c)
                grid->setTextMatrix(previous, c, QString());
        }
    }
    m_previousRow = selected;
    // A row can be edited in place only when it already has an item and the purchase is still open
    // to changes.
    grid->SetEditableRow(!grid->TextMatrix(selected, PColItem).trimmed().isEmpty() && PurchaseEditable());
}

// Switches the current row between status P, struck, and N. Only the grid is changed: the caller
// must follow a true result with UpdatePurchaseLine, or the buffer keeps the old status.
bool frmPurchase::ToggleLineStrike()
{
    ctlEditGrid* grid = m_grdPurchase;
    const int r = grid->Row();
    if (r < 1 || r > lastLineRow() || grid->TextMatrix(r, PColItem).trimmed().isEmpty())
        return false;
    // A confirmed purchase's lines were posted as they stand.
    if (!PurchaseEditable()) {
        ShowMessage(111);
        return false;
    }
    const bool strike = grid->TextMatrix(r, PColStatus) != QLatin1String("P");
    grid->setTextMatrix(r, PColStatus, strike ? QStringLiteral("P") : QStringLiteral("N"));
    grid->setCol(0);
    grid->SetRowStrikeThrough(strike);
    return true;
}

void frmPurchase::onGridMouseDown(int button, int shift)
{
    if (button == 2) {
        ShowControlPopup(QStringLiteral("grdPurchase"));
        return;
    }
    // Cleared first and set again only after a successful strike, so a refused click leaves no
    // anchor and releasing the button strikes nothing more.
    m_strikeAnchor = 0;
    if (shift != 2 || m_grdPurchase->TextMatrix(m_grdPurchase->Row(), PColItem).trimmed().isEmpty())
        return;
    const int row = m_grdPurchase->Row();
    if (ToggleLineStrike()) {
        UpdatePurchaseLine(row);
        LinesEdited();
        RefreshPurchaseTotals();
        m_strikeAnchor = row;
    }
}

void frmPurchase::onGridMouseUp(int button, int shift)
{
    Q_UNUSED(button);
    ctlEditGrid* grid = m_grdPurchase;
    if (shift != 2) {
        grid->setRow(grid->RowSel());
        return;
    }
    // Ctrl held while dragging: every further line of the drag is switched as the first was.
    const int anchor = m_strikeAnchor;
    const int end = grid->RowSel();
    m_strikeAnchor = 0;
    if (anchor < 1 || end == anchor)
        return;
    // The anchor was switched on mouse down and is skipped here. Dragging from row 3 to 6 handles
    // 4, 5 and 6; dragging from 6 up to 3 handles 5, 4 and 3.
    const int step = end > anchor ? 1 : -1;
    for (int r = anchor + step; r != end + step; r += step) {
        if (grid->TextMatrix(r, PColItem).trimmed().isEmpty())
            continue;
        {
            // ToggleLineStrike works on the current row, so the row has to move. The load state
            // stops that move from being handled as the user leaving a row, and it ends before the
            // toggle.
            LoadStateScope scope(m_loadState, 1);
            grid->setRow(r);
        }
        if (ToggleLineStrike())
            UpdatePurchaseLine(r);
    }
    m_previousRow = grid->Row();
    LinesEdited();
    RefreshPurchaseTotals();
}

void frmPurchase::onGridKey(int& keyCode, int& shift)
{
    Q_UNUSED(shift);
    // A key enables Save as Enter does, past the budget gate: the person's own road past a budget
    // that holds Confirm back.
    EnableSaveButton();
    // 46 is the code of the Delete key. It is set to zero below before the checks, so the key
    // counts as used even when no line may be deleted.
    if (keyCode != 46)
        return;
    keyCode = 0;
    // Lines of a stored purchase that is confirmed are not deleted.
    if (m_purchase.GetIDByName(cboName()->currentText()) == -1 || !PurchaseEditable())
        return;
    DeletePurchaseLines();
}

// Two or more struck lines are deleted as a set after one question. With fewer, the selected row
// is meant, struck or not: if only row 4 is struck and row 7 is selected, the question is about
// row 7. Callers check PurchaseEditable beforehand, as this method does not.
void frmPurchase::DeletePurchaseLines()
{
    ctlEditGrid* grid = m_grdPurchase;
    QList<int> struck;
    for (int r = 1; r < grid->Rows(); ++r)
        if (grid->TextMatrix(r, PColStatus) == QLatin1String("P") && !grid->TextMatrix(r, PColDetailID).isEmpty())
            struck << r;
    QList<qint32> ids;
    if (struck.size() >= 2) {
        if (!MduAppMsgBox::AskDeleteMarkedRows(windowTitle(), struck.size())) {
            grid->SetFocus();
            return;
        }
        // The IDs are collected before anything is deleted, because the refill afterwards gives
        // the remaining lines new row numbers.
        for (int r : struck)
            ids << grid->TextMatrix(r, PColDetailID).toInt();
    } else {
        const int row = grid->RowSel();
        const QString product = grid->TextMatrix(row, PColItem);
        const qint32 id = lineAt(row).detailID();
        if (row < 1 || product.trimmed().isEmpty() || id < 0)
            return;
        if (!MduAppMsgBox::AskDeleteRow(product, grid->TextMatrix(row, PColCategory), row)) {
            MduAppMsgBox::ShowError(std::nullopt, windowTitle(), Message(106) + QStringLiteral("\n") + product);
            return;
        }
        ids << id;
    }
    // The struck lines go together or not at all; a refusal is told once, by the data layer's box
    // or here, and the status bar says the lines were not deleted, never that they were.
    const PurchaseBuffer::DeleteResult deleted = m_buffer.deleteLines(ids);
    if (!deleted.deleted) {
        if (!deleted.refusal.isEmpty())
            tellUser(deleted.refusal);
        ShowMessage(106);
        return;
    }
    ShowMessage(105);
    FillPurchaseGrid();
    RefreshPurchaseTotals();
    LinesEdited();
}

void frmPurchase::ShowLineTip(int button, int shift, int x)
{
    ctlEditGrid* grid = m_grdPurchase;
    const bool wanted = mduFormLib::AutoShowBalloonTips(WindowSettings()) || shift == 1;
    // The limit is in twips, so the pixel width is converted first. In a grid 9000 twips wide, the
    // balloon closes from x = 8500 on. Shift value 1 asks for the balloon even when the setting is
    // off.
    if (!wanted || x >= mduFormLib::PixelsToTwips(grid->width()) - 500) {
        CloseLineBalloon();
        return;
    }
    ShowLineBalloon(grid, PColItem,
                    {{PColItem, "Show Last Purchase Details", 0, 30},
                     {PColQty, "Show Last Purchase Quantity", 2, 0},
                     {PColNormal, "Show Last Purchase Price", 3, 0},
                     {PColShop, "Show Last Shop", 4, 0}},
                    button, x);
}

void frmPurchase::onGridDblClick()
{
    ctlEditGrid* grid = m_grdPurchase;
    // Row 0 is the heading. A double-click there sorts by its column, or does nothing if the
    // column has no order, and never reaches the calculator.
    if (grid->MouseRow() == 0) {
        const QString order = PurchaseBuffer::OrderByColumn(grid->Col());
        if (!order.isEmpty())
            FillPurchaseGrid(order);
        return;
    }
    if ((grid->Col() != PColQty && grid->Col() != PColNormal) || !PurchaseEditable())
        return;
    if (QWidget* calculator = WindowRegistry::instance().openForm(QStringLiteral("frmCalculator")))
        QMetaObject::invokeMethod(calculator, "UseCalculatorForBulkEntry", Qt::DirectConnection,
                                  Q_ARG(QObject*, grid), Q_ARG(int, grid->Col()));
}

// Takes the cost from the buffer but counts lines in the grid. An edited row must therefore go
// through UpdatePurchaseLine first, or the two figures describe different states.
void frmPurchase::RefreshPurchaseTotals()
{
    const double total = m_buffer.totalCost();
    int count = 0;
    for (int r = 1; r < m_grdPurchase->Rows(); ++r) {
        if (m_grdPurchase->TextMatrix(r, PColItem).trimmed().isEmpty())
            continue;
        // A struck line is out of the purchase: counted, and costed, no more, as after the save.
        if (m_grdPurchase->TextMatrix(r, PColStatus) != QLatin1String("P"))
            ++count;
        // Struck rows get a line total as well. With five lines, two of them struck, five totals
        // are shown but the count is 3.
        const double line = PurchaseBuffer::LineTotal(m_grdPurchase->TextMatrix(r, PColQty),
                                                      m_grdPurchase->TextMatrix(r, PColNormal),
                                                      m_grdPurchase->TextMatrix(r, PColSpecial));
        m_grdPurchase->setTextMatrix(r, PColTotal, mduLib::FormatMoney(line));
    }
    m_lblTotalItem[0]->setText(mduLib::NumberText(count));
    m_lblTotalCost[0]->setText(mduLib::FormatMoney(total));
    FollowCostWithWithdraw(total);
    ShowPurchaseBudget(QString());
    SetButtonStates();
}

// Shows the figures of the lines stored in the database, where RefreshPurchaseTotals uses the
// buffer and the grid. Without a stored purchase, or when reading fails, the totals on screen stay
// as they are.
void frmPurchase::ShowStoredTotals()
{
    const qint32 id = CurrentPurchaseID();
    if (id <= 0 || !gProductDatabase)
        return;
    mduPurchaseFigures::Figures stored;
    try {
        stored = mduPurchaseFigures::OfStoredLines(*gProductDatabase, id);
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("RefreshPurchaseTotals"), QString());
        return;
    }
    // Each line's Total is its stored line's; a line the purchase does not hold shows none.
    for (int r = 1; r < m_grdPurchase->Rows(); ++r) {
        if (m_grdPurchase->TextMatrix(r, PColItem).trimmed().isEmpty())
            continue;
        // Lines are matched by detail ID and not by position, so the grid may be in any order.
        const auto total = stored.lineTotals.constFind(lineAt(r).detailID());
        m_grdPurchase->setTextMatrix(r, PColTotal,
                                     total == stored.lineTotals.cend() ? QString() : mduLib::FormatMoney(*total));
    }
    m_lblTotalItem[0]->setText(mduLib::NumberText(stored.totalItem));
    m_lblTotalCost[0]->setText(mduLib::FormatMoney(stored.totalAmount));
    FollowCostWithWithdraw(stored.totalAmount);
    ShowPurchaseBudget(QString());
    SetButtonStates();
}

} // namespace cw
