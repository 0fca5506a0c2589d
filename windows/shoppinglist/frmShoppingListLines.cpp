// The shopping list window's lines: the work table behind the two list grids, filling the grids
// from it, writing an edited line back, striking and deleting lines, the usage history and the totals
// with their budget comparison.

#include "windows/shoppinglist/frmShoppingList.h"
#include "windows/shoppinglist/frmShoppingListPrivate.h"

#include "controls/CBalloonToolTip.h"
#include "controls/TypeCombo.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlFlexGrid.h"
#include "controls/ctlRichText.h"
#include "data/DataError.h"
#include "data/DataMessages.h"
#include "data/DatabaseGlobals.h"
#include "lib/MduAppMsgBox.h"
#include "lib/mduConstant.h"
#include "lib/mduDesktop.h"
#include "lib/mduFormSettings.h"
#include "lib/mduFormWidgets.h"
#include "lib/mduLib.h"
#include "platform/Clock.h"
#include "platform/KeyCodes.h"
#include "platform/MessageService.h"
#include "platform/Progress.h"
#include "platform/VbValue.h"
#include "data/Recordset.h"
#include "shell/MainWindowApi.h"
#include "shell/ShellGlobals.h"
#include "shell/WindowRegistry.h"
#include "shell/mduCartwise.h"
#include "shell/services/mduGridServices.h"
#include "shell/services/mduStatus.h"
#include "shell/services/mduTranslate.h"
#include "tables/catalogue/clsCategory.h"
#include "tables/catalogue/clsProduct.h"
#include "tables/catalogue/clsQtyUnit.h"
#include "tables/catalogue/clsShop.h"
#include "tables/shopping/ShoppingListQueries.h"
#include "tables/shopping/clsShoppinglist.h"
#include "tables/shopping/mduShoppingCatalogue.h"
#include "tables/shopping/mduShoppingListFile.h"
#include "tables/shopping/mduShoppingListSave.h"
#include "tables/shopping/mduShoppingListTotals.h"
#include "tables/shopping/mduPurchasePeriods.h"
#include "windows/shoppinglist/mduShoppingListLayout.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <optional>
#include <cmath>

namespace cw {

using namespace shoppinglist_detail;

// --- The work table and the grids ----------------------------------------------------------------

void frmShoppingList::TakeListAsShown()
{
    ForgetListChanges();
    // What is shown now is the list as stored (the model still saves against its row).
    if (m_loadState == 2)
        setRecordChanged(false);
    else
        m_recordChanged = false;
}

void frmShoppingList::LinesEdited()
{
    if (m_loadState != 2)
        return;
    UpdateRecordChanged();
}

void frmShoppingList::ForgetListChanges()
{
    m_linesAsRead = m_buffer.linesByKey();
}

bool frmShoppingList::LinesDifferFromRead() const
{
    if (!m_linesAsRead)
        return true;
    // Counted first: lines where none were read (an import), or none left of those read, differ
    // without the lines read. (Only then: twin rows of one line count once as read.)
    const bool noneNow = m_buffer.countRows() == 0;
    if (m_linesAsRead->isEmpty() || noneNow)
        return m_linesAsRead->isEmpty() != noneNow;
    const std::optional<QHash<QString, QVariantList>> now = m_buffer.linesByKey();
    if (!now || now->size() != m_linesAsRead->size())
        return true;
    for (auto it = now->cbegin(); it != now->cend(); ++it) {
        const auto read = m_linesAsRead->constFind(it.key());
        if (read == m_linesAsRead->cend() || !ShoppingListBuffer::SameLine(read.value(), it.value()))
            return true;
    }
    return false;
}

bool frmShoppingList::RefusedLineShown() const
{
    const int tab = sstDetails()->currentIndex();
    if (tab != 0 && tab != 1)
        return false;
    const ctlEditGrid* grid = listGrid(tab);
    for (int r = 1; r < grid->Rows(); ++r) {
        const QString item = grid->TextMatrix(r, ColItem).trimmed();
        if (!item.isEmpty() && !m_buffer.ItemNameRefusal(item).isEmpty())
            return true;
    }
    return false;
}

bool frmShoppingList::DetailsChanged() const
{
    const bool nameKept = m_typedNameCancelled && m_shownIndex >= 0
                          && cboName()->currentText().trimmed() != m_model.name().trimmed();
    return nameKept || LinesDifferFromRead() || RefusedLineShown();
}

void frmShoppingList::DiscardChanges()
{
    // The lines as read stay those of the list as stored: what replaces the lines on screen (the
    // list shown next) takes its own.
}


void frmShoppingList::TakeListRow(qint32 listID)
{
    if (listID < 0 || !ShoppingListQueries::ReadList(*m_lists, listID))
        return;
    if (const Recordset* row = m_lists->TableObject().CurrentRecordset(); row && !row->IsEOF())
        m_model.load(*row, row->Field(QStringLiteral("ShoppingListID")), vb::CStr(row->Field(QStringLiteral("Name"))));
}

void frmShoppingList::GridCellEdited(ctlEditGrid* grid)
{
    FrameLines::GridCellEdited(grid);
    if (m_loadState == 2)
        SetEditButtonsEnabled(m_recordChanged);
}

void frmShoppingList::GridTypingUndone(ctlEditGrid* grid)
{
    Q_UNUSED(grid);
    SetEditButtonsEnabled(m_recordChanged);
}

void frmShoppingList::RebuildListBuffer()
{
    const qint16 state = m_loadState;
    m_loadState = 1;
    ShowMessage(107);
    ReturnAllItemsToPickup();
    // The lines shown before are gone, and with them what was chosen on them.
    m_lessons.clear();
    const qint32 id = m_lists->GetIDByName(cboName()->currentText());
    if (id >= 0) {
        m_buffer.rebuildFromList(id);
        ShowNotes(id);
        // The purchases made from the list are read when their tab shows (RefreshCurrentTab).
        if (sstDetails()->currentIndex() == 4)
            FillUsageHistory(id);
    }
    TakeListItemsFromOffers();
    mduLib::ShowStatusMessage(QString());
    m_loadState = state == 1 ? 1 : 2;
}

void frmShoppingList::ShowNotes(qint32 listID)
{
    if (!ShoppingListQueries::ReadList(*m_lists, listID))
        return;
    rtbNotes()->setTextRTF(m_lists->GetNotes());
    // The row just read is the record the model holds: no second read.
    if (const Recordset* row = m_lists->TableObject().CurrentRecordset(); row && !row->IsEOF())
        m_model.load(*row, row->Field(QStringLiteral("ShoppingListID")), vb::CStr(row->Field(QStringLiteral("Name"))));
}

QString frmShoppingList::PickupCategory() const
{
    const QTreeWidgetItem* node = m_tvProducts->currentItem();
    if (!node)
        return QString();
    return node->parent() ? node->parent()->text(0) : node->text(0);
}

void frmShoppingList::FillListGrid(int iGrid, const QString& orderBy)
{
    ctlEditGrid* grid = listGrid(iGrid);
    if (!grid)
        return;
    const qint16 state = m_loadState;
    m_loadState = 1;
    std::optional<QString> category;
    if (iGrid == 0 && mduLib::GetProperty(QStringLiteral("Show Pickup Category"), WindowSettings()) != QLatin1String("All"))
        category = PickupCategory();
    const QList<QStringList> rows = m_buffer.lines(category, orderBy);
    grid->GridClear();
    if (grid->Rows() < rows.size() + 2)
        grid->setRows(int(rows.size()) + 20);
    for (int r = 0; r < rows.size(); ++r) {
        grid->setTextMatrix(r + 1, ColNo, mduLib::NumberText(r + 1));
        for (int c = ColItem; c <= ColStatus; ++c)
            grid->setTextMatrix(r + 1, c, rows[r].value(c));
    }
    if (iGrid == 1) {
        // Struck lines are struck in the full list; any other status reads as a normal line. A
        // long list takes a moment: the status line says so and the pointer is busy meanwhile.
        mduLib::ShowStatusMessage(QStringLiteral("Refreshing List ..."));
        {
            const mduLib::BusyPointer busy;
            for (int r = 1; r < grid->Rows(); ++r) {
                grid->setRow(r);
                const bool struck = grid->TextMatrix(r, ColStatus) == QLatin1String("S");
                if (r <= rows.size() && !struck)
                    grid->setTextMatrix(r, ColStatus, QStringLiteral("N"));
                grid->SetRowStrikeThrough(struck);
            }
        }
        mduLib::ShowStatusMessage(QString());
    }
    m_rowLines[iGrid].clear();
    m_unwrittenRows[iGrid].clear();
    for (int r = 0; r < rows.size(); ++r)
        m_rowLines[iGrid].insert(r + 1, {rows[r].value(ColItem).trimmed(), rows[r].value(ColShop), rows[r].value(ColUnit),
                                         rows[r].value(ColNo), rows[r].value(ColProductID)});
    const int last = grid->LastEditRow();
    grid->setRow(last < grid->Rows() - 1 ? last + 1 : last);
    grid->setCol(ColItem);
    grid->setTopRow(1);
    grid->SetLastEditRow();
    m_previousGridRow[iGrid] = grid->Row();
    grid->SetEditableRow(true);
    m_loadState = state;
}

void frmShoppingList::CompleteGridLine(int iGrid, int row, bool categoryKnown, bool setTexts)
{
    ctlEditGrid* grid = listGrid(iGrid);
    if (!grid || row < 1)
        return;
    for (int c : {ColShop, ColQty, ColNormal, ColSpecial, ColUnit, ColStatus}) {
        const QString text = grid->TextMatrix(row, c);
        // A blank unit is the catalogue's unit of the item (Apples by the kg) before the
        // household's default unit, which only stands in for an item the catalogue lacks.
        const QString known = c == ColUnit && text.isEmpty()
                                  ? mduShoppingCatalogue::LookUpItemUnit(*gProductDatabase,
                                                                         grid->TextMatrix(row, ColItem).trimmed())
                                  : text;
        const QString value = DefaultCellValue(c, known, m_lineDefaults);
        if (!setTexts || value != text)
            grid->setTextMatrix(row, c, value);
        // A quantity that reached the cell other than by leaving it (the line saved while still
        // in it) is replaced here: said too, not stored unsaid.
        if (c == ColQty && !text.trimmed().isEmpty() && value != text)
            grid->SayEntryReplaced(row, c, text, value);
    }
    clsCategory categories;
    categories.SetDatabase(gProductDatabase);
    QString category = grid->TextMatrix(row, ColCategory);
    const bool inCatalogue = categories.GetIDByName(category) != -1;
    // A category only the list's lines name came with an imported list and is made when the list
    // is saved: until then its lines keep it, on either grid.
    const bool pending = !categoryKnown && !inCatalogue && m_buffer.holdsNewCategory(category);
    if (!categoryKnown && !pending && (iGrid == 0 || !inCatalogue)) {
        const QString held = category;
        category.clear();
        try {
            category = ShoppingListQueries::CategoryOfProduct(*gProductDatabase, grid->TextMatrix(row, ColItem).trimmed());
        } catch (const DataError&) {
            category.clear();
        }
        // The pickup view shows a line in its product's category; a product the catalogue lacks
        // until the list's save has none yet and keeps the category its line holds.
        if (iGrid == 0 && category.isEmpty() && inCatalogue)
            category = held;
    }
    if (iGrid == 1 && category.isEmpty() && row > 1)
        category = grid->TextMatrix(row - 1, ColCategory);
    if (iGrid == 1 && category.isEmpty())
        category = categories.GetNameByID(1);
    grid->setTextMatrix(row, ColCategory, category);
}

void frmShoppingList::GiveUpShownLine(int iGrid, const ShownLine& previous, int exceptRow)
{
    // The line leaves the work table unless a row of the grid shows it still: rows showing one
    // line show its number. The item's lines at other shops or in other units are other lines and
    // stay.
    const QString held = m_buffer.lineNumberHolding(previous.item, previous.shop, previous.unit);
    if (held.isEmpty())
        return;
    for (auto it = m_rowLines[iGrid].cbegin(); it != m_rowLines[iGrid].cend(); ++it)
        if (it.key() != exceptRow && it.value().no.trimmed() == held)
            return;
    m_buffer.deleteLine(previous.item, previous.shop, previous.unit);
}

void frmShoppingList::NoteLineWritten(int iGrid, int row, const QStringList& cells, bool changed, bool setTexts)
{
    ctlEditGrid* grid = listGrid(iGrid);
    m_rowLines[iGrid].insert(row, {cells.at(ColItem), cells.at(ColShop), cells.at(ColUnit), cells.at(ColNo), cells.at(ColProductID)});
    for (int c : {ColItem, ColQty, ColNormal, ColSpecial})
        if (!setTexts || grid->TextMatrix(row, c) != cells.at(c))
            grid->setTextMatrix(row, c, cells.at(c));
    if (changed && m_loadState == 2) {
        LinesEdited();
    }
}

bool frmShoppingList::LeavesShownLine(int iGrid, int row, const QStringList& cells)
{
    const auto shown = m_rowLines[iGrid].constFind(row);
    if (shown == m_rowLines[iGrid].cend() || shown->item.isEmpty())
        return false;
    return m_buffer.lineNumberHolding(cells.value(ColItem), cells.value(ColShop), cells.value(ColUnit)) != shown->no.trimmed();
}

bool frmShoppingList::SaveGridRowToBuffer(int iGrid, int row, bool* changed)
{
    if (changed)
        *changed = false;
    ctlEditGrid* grid = listGrid(iGrid);
    if (!grid || row < 1 || row >= grid->Rows())
        return true;
    // The line's total follows its quantity and prices as they stand now: the calculator writes
    // a price straight into the cell, and the total shown was the old price's.
    if (grid == m_grdAll && !grid->TextMatrix(row, ColItem).trimmed().isEmpty())
        SetLineTotal(row);
    QStringList cells;
    for (int c = 0; c < ListColumnCount; ++c)
        cells.append(grid->TextMatrix(row, c));
    QString item = cells.at(ColItem).trimmed();
    if (item.isEmpty())
        return true;
    // The row writes the line it showed, in that line's place and with its product, whatever the
    // product is called now; an item typed over it is another product, found by its name. A row
    // that showed no line is a new line after the last.
    const auto shown = m_rowLines[iGrid].constFind(row);
    const bool showedLine = shown != m_rowLines[iGrid].cend() && !shown->item.isEmpty();
    const ShownLine was = showedLine ? *shown : ShownLine{};
    cells[ColNo] = was.no;
    // The work table holds one line per item, shop and unit: a line typed over to another line's
    // would take that line's place and drop its quantity. The row keeps the line it showed, and
    // the person is told which line holds the other. One keyed read answers that and whether the
    // row left the line it showed (its key is held by no line, or by another).
    QString holder = m_buffer.lineNumberHolding(cells.at(ColItem), cells.at(ColShop), cells.at(ColUnit));
    if (showedLine && !holder.isEmpty() && holder != was.no.trimmed()) {
        MessageBox box;
        box.title = QStringLiteral("Shopping List");
        box.text = QStringLiteral("%1 at %2 in %3 is already line %4 of the list. Change that line's quantity, "
                                  "or give this line another item, shop or unit.")
                       .arg(cells.at(ColItem).trimmed(), cells.at(ColShop).trimmed(), cells.at(ColUnit).trimmed(), holder);
        box.icon = MsgIcon::Exclamation;
        const QString kept[] = {was.item, was.shop, was.unit};
        messages().show(box);
        const int columns[] = {ColItem, ColShop, ColUnit};
        for (int k = 0; k < 3; ++k) {
            grid->setTextMatrix(row, columns[k], kept[k]);
            cells[columns[k]] = kept[k];
        }
        item = cells.at(ColItem).trimmed();
        holder = was.no.trimmed();
    }
    // A new row naming a line the list holds is that line: written, it would take the line's
    // place and drop the quantity the line held.
    if (!showedLine && !holder.isEmpty())
        return JoinToLine(iGrid, row, cells, changed);
    // A row whose item, shop or unit was typed over stands for the new line only: the line it
    // showed goes first, so the new line can take its number, and comes back if the write does
    // not happen. Only then is a transaction held open across the write, which may raise a box.
    std::optional<Transaction> transaction;
    if (showedLine && holder != was.no.trimmed()) {
        transaction.emplace(QList<clsDatabase*>{gProductDatabase}, Transaction::Report);
        GiveUpShownLine(iGrid, was, row);
    }
    cells[ColProductID] = showedLine && was.item.compare(item, Qt::CaseInsensitive) == 0 ? was.productID : QString();
    const ShoppingListBuffer::WriteResult result = m_buffer.writeLine(cells, GetFormCaption());
    if (transaction && result.outcome == ShoppingListBuffer::WriteOutcome::Written && !transaction->commit()) {
        m_unwrittenRows[iGrid].insert(row);
        return false;
    }
    if (result.outcome == ShoppingListBuffer::WriteOutcome::Written || result.outcome == ShoppingListBuffer::WriteOutcome::Skipped)
        m_unwrittenRows[iGrid].remove(row);
    else
        m_unwrittenRows[iGrid].insert(row);
    switch (result.outcome) {
    case ShoppingListBuffer::WriteOutcome::Written:
        if (showedLine && !transaction) {
            // The line written again in its place: changed while it reads otherwise than when
            // the list was shown, so a cell typed back makes it the stored line again.
            NoteLineWritten(iGrid, row, cells, false);
            LinesEdited();
            if (m_loadState == 2)
                SetEditButtonsEnabled(m_recordChanged);
        } else {
            NoteLineWritten(iGrid, row, cells, result.changed);
        }
        NoteLineLesson(iGrid, row);
        if (changed)
            *changed = result.changed;
        return true;
    case ShoppingListBuffer::WriteOutcome::Skipped:
        return true;
    default:
        // Refused or failed: the work table holds what it held, the grid line what was typed.
        return false;
    }
}

bool frmShoppingList::JoinToLine(int iGrid, int row, QStringList& cells, bool* changed)
{
    ctlEditGrid* grid = listGrid(iGrid);
    // A row the person typed gives the quantity typed on it, not the default its completion put
    // there; a row filled for them (a pick) gives the quantity it was filled with.
    if (grid->CellChosen(row, ColItem) && !grid->CellChosen(row, ColQty))
        cells[ColQty].clear();
    const QString named = QStringLiteral("%1 at %2 in %3").arg(cells.at(ColItem).trimmed(), cells.at(ColShop).trimmed(),
                                                               cells.at(ColUnit).trimmed());
    const ShoppingListBuffer::WriteResult result = m_buffer.writeNewLine(cells, GetFormCaption());
    if (result.outcome == ShoppingListBuffer::WriteOutcome::Skipped) {
        m_unwrittenRows[iGrid].remove(row);
        return true;
    }
    if (result.outcome != ShoppingListBuffer::WriteOutcome::Written) {
        m_unwrittenRows[iGrid].insert(row);
        return false;
    }
    m_unwrittenRows[iGrid].remove(row);
    if (changed)
        *changed = result.changed;
    if (!result.joined) {
        // The line was gone by the write: the row is a line of its own.
        NoteLineWritten(iGrid, row, cells, result.changed);
        NoteLineLesson(iGrid, row);
        return true;
    }
    // The row is given up; a row of this grid showing the line shows its quantity now (the
    // pickup view shows one category, and the line may stand in another).
    const QString holder = cells.at(ColNo).trimmed();
    int heldRow = -1;
    for (auto it = m_rowLines[iGrid].cbegin(); it != m_rowLines[iGrid].cend() && heldRow < 0; ++it)
        if (it.key() != row && it.value().no.trimmed() == holder)
            heldRow = it.key();
    grid->ClearRow(row);
    m_rowLines[iGrid].remove(row);
    if (heldRow >= 1) {
        grid->setTextMatrix(heldRow, ColQty, cells.at(ColQty));
        if (grid == m_grdAll)
            SetLineTotal(heldRow);
    }
    if (result.changed && m_loadState == 2) {
        LinesEdited();
    }
    mduLib::ShowStatusMessage(named + QStringLiteral(" is already line %1 of the list: its quantity is ").arg(holder) +
                              (result.changed ? QStringLiteral("now ") : QString()) + cells.at(ColQty));
    return true;
}

bool frmShoppingList::OfferQuantityToJoin(int iGrid, int row)
{
    ctlEditGrid* grid = listGrid(iGrid);
    // Enter moves down from every item typed, so a list is typed an item a line. A new row naming
    // a line the list holds would join it there with nothing added, and the quantity typed next
    // would land on the row below: the row stays, at its quantity, as Tab from the item leaves it,
    // and joins the line when it is left.
    if (!grid->MovingOnEnter() || grid->Col() != ColItem || grid->CellChosen(row, ColQty))
        return false;
    const auto shown = m_rowLines[iGrid].constFind(row);
    if (shown != m_rowLines[iGrid].cend() && !shown->item.isEmpty())
        return false;
    const QString item = grid->TextMatrix(row, ColItem).trimmed();
    const QString shop = grid->TextMatrix(row, ColShop);
    const QString unit = grid->TextMatrix(row, ColUnit);
    const QString holder = m_buffer.lineNumberHolding(item, shop, unit);
    if (holder.isEmpty())
        return false;
    // Blank, as the quantity Tab reaches: the default would read as a quantity to add.
    grid->setTextMatrix(row, ColQty, QString());
    m_previousGridRow[iGrid] = row;
    grid->setRow(row);
    grid->setCol(ColQty);
    mduLib::ShowStatusMessage(QStringLiteral("%1 at %2 in %3 is already line %4 of the list: a quantity typed here is "
                                             "added to it")
                                  .arg(item, shop.trimmed(), unit.trimmed(), holder));
    return true;
}

bool frmShoppingList::SaveLastEditedRow()
{
    const int tab = sstDetails()->currentIndex();
    if (tab != 0 && tab != 1)
        return true;
    ctlEditGrid* grid = listGrid(tab);
    // The line being edited may lie inside the block as well as at its end: both are written.
    const int current = grid->Row();
    const int last = grid->LastEditRow();
    // A line typed and saved without leaving it is completed as leaving it would: without its
    // shop it would be dropped from the stored list.
    for (int r : {current, last})
        if (r >= 1 && r < grid->Rows() && !grid->TextMatrix(r, ColItem).trimmed().isEmpty()
            && grid->TextMatrix(r, ColShop).trimmed().isEmpty())
            CompleteGridLine(tab, r);
    bool written = true;
    // The rows whose write the disk refused are written now, before the lines being edited.
    const QList<int> unwritten(m_unwrittenRows[tab].cbegin(), m_unwrittenRows[tab].cend());
    for (int r : unwritten)
        if (r != current && r != last && r >= 1 && r < grid->Rows())
            written = SaveGridRowToBuffer(tab, r) && written;
    if (current >= 1 && current != last)
        written = SaveGridRowToBuffer(tab, current) && written;
    return SaveGridRowToBuffer(tab, last) && written;
}

void frmShoppingList::onGridRowColChange(int iGrid)
{
    if (m_loadState != 2)
        return;
    ctlEditGrid* grid = listGrid(iGrid);
    const int p = m_previousGridRow[iGrid];
    const int r = grid->Row();
    const int lastEdit = grid->LastEditRow();
    const QString item = p >= 1 && p < grid->Rows() ? grid->TextMatrix(p, ColItem).trimmed() : QString();
    if (iGrid == 1 && !item.isEmpty() && !m_buffer.ValidateItemName(item, GetFormCaption()))
        return;
    if (p > 0 && p < grid->Rows() && !item.isEmpty() && grid->RowSel() != p) {
        // The line left is completed wherever the user went, a click far below the list
        // included: a line without a shop would be dropped at the save.
        CompleteGridLine(iGrid, p);
        if (iGrid == 1)
            FillLastNormalPrice(p);
        if (OfferQuantityToJoin(iGrid, p))
            return;
        SaveGridRowToBuffer(iGrid, p);
        RefreshTotals();
        RemovePickupNode(item);
    }
    // A typed item is on the list now, so the item drop-down no longer offers it.
    if (iGrid == 1 && !item.isEmpty())
        TakeFromItemCombo({item});
    m_previousGridRow[iGrid] = grid->RowSel();
    grid->SetEditableRow(!grid->TextMatrix(grid->RowSel(), ColItem).isEmpty() || r == lastEdit + 1);
}

void frmShoppingList::FillLastNormalPrice(int row)
{
    ctlEditGrid* grid = m_grdAll;
    // The cell holds the price as the locale's money text ("$2.50", "2,50 €"): read in the locale,
    // so that only a line without a price takes the last one paid at its shop.
    QString price = grid->TextMatrix(row, ColNormal);
    if (mduLib::MoneyTextToDouble(price) != 0)
        return;
    const double last = mduShoppingCatalogue::GetLastNormalPrice(*gProductDatabase, grid->TextMatrix(row, ColItem).trimmed(),
                                                                 grid->TextMatrix(row, ColShop));
    grid->setTextMatrix(row, ColNormal, mduLib::FormatCurrencyText(last));
}

void frmShoppingList::NoteLineLesson(int iGrid, int row)
{
    ctlEditGrid* grid = listGrid(iGrid);
    mduShoppingListSave::LineLesson lesson;
    lesson.item = grid->TextMatrix(row, ColItem).trimmed();
    lesson.shop = grid->TextMatrix(row, ColShop);
    auto chosen = [&](int col) {
        return iGrid == 1 && grid->CellChosen(row, col) ? std::optional<QString>(grid->TextMatrix(row, col))
                                                        : std::nullopt;
    };
    lesson.category = chosen(ColCategory);
    lesson.qty = chosen(ColQty);
    lesson.unit = chosen(ColUnit);
    lesson.normalTyped = grid->CellChosen(row, ColNormal);
    if (lesson.item.isEmpty() || (!lesson.category && !lesson.qty && !lesson.unit && !lesson.normalTyped))
        return;
    if (m_lessons.isEmpty() || !(m_lessons.back() == lesson))
        m_lessons.append(lesson);
}

void frmShoppingList::RenameLinesOfProduct(qint32 productID, const QString& oldName, const QString& newName)
{
    const QString from = oldName.trimmed();
    const QString to = newName.trimmed();
    const QString id = mduLib::CNumberText(productID);
    if (from.isEmpty() || to.isEmpty() || m_buffer.renameProduct(productID, from, to) <= 0)
        return;
    // The choices kept for the save name their lines by item.
    for (mduShoppingListSave::LineLesson& lesson : m_lessons)
        if (lesson.item.trimmed().compare(from, Qt::CaseInsensitive) == 0)
            lesson.item = to;
    // The lines take the new name where they stand; their numbers keep them there at the next
    // refill, so the row the person comes back to, and types on, is still this product's.
    const qint16 state = m_loadState;
    m_loadState = 1;
    for (int iGrid : {0, 1}) {
        ctlEditGrid* grid = listGrid(iGrid);
        for (int r = 1; r < grid->Rows(); ++r) {
            const auto shown = m_rowLines[iGrid].find(r);
            const bool ofProduct = shown != m_rowLines[iGrid].end() && shown->productID == id;
            if (!ofProduct && grid->TextMatrix(r, ColItem).trimmed().compare(from, Qt::CaseInsensitive) != 0)
                continue;
            grid->setTextMatrix(r, ColItem, to);
            if (shown != m_rowLines[iGrid].end() && (ofProduct || shown->item.compare(from, Qt::CaseInsensitive) == 0)) {
                shown->item = to;
                shown->productID = id;
            }
        }
    }
    m_loadState = state;
}

bool frmShoppingList::CheckTypedLine(const QString& sName)
{
    ctlEditGrid* grid = m_grdAll;
    const int r = grid->Row();
    if (r < 1 || r >= grid->Rows())
        return false;
    const QString name = sName.trimmed();
    if (name.isEmpty()) {
        grid->ClearRow(r);
        return false;
    }
    // A name the list cannot hold stays as typed and is said in the status bar, not in a box: the
    // focus leaves for a click (on Save, a tab, another window), and a box raised now would
    // swallow that click. Save says it in its box, once.
    if (const QString refusal = m_buffer.ItemNameRefusal(name); !refusal.isEmpty()) {
        mduLib::ShowStatusMessage(refusal);
        return false;
    }
    CompleteGridLine(1, r);
    FillLastNormalPrice(r);
    // A unit or category the user typed stays; the catalogue, the line above and the list's
    // first entry fill only what is blank.
    struct Fill {
        int col;
        QString (*lookUp)(clsDatabase&, const QString&);
    };
    for (const Fill& f : {Fill{ColUnit, &mduShoppingCatalogue::LookUpItemUnit},
                          Fill{ColCategory, &mduShoppingCatalogue::LookUpItemCategory}}) {
        QString value = grid->TextMatrix(r, f.col).trimmed();
        if (!value.isEmpty() && value != QLatin1String("zzzUnknown"))
            continue;
        value = f.lookUp(*gProductDatabase, name);
        if (value.isEmpty() && r > 1)
            value = grid->TextMatrix(r - 1, f.col);
        if (value.isEmpty())
            value = grid->SetCellDefault(f.col);
        grid->setTextMatrix(r, f.col, value);
    }
    return true;
}

void frmShoppingList::onFullListLostFocus()
{
    // A closing window has emptied the work table already; the focus leaving with it writes nothing.
    if (m_loadState >= 5)
        return;
    ctlEditGrid* grid = m_grdAll;
    const int r = grid->Row();
    const QString item = r >= 1 && r < grid->Rows() ? grid->TextMatrix(r, ColItem) : QString();
    if (item.trimmed().isEmpty() || r > grid->LastEditRow() + 1)
        return;
    if (!CheckTypedLine(item))
        return;
    SaveGridRowToBuffer(1, r);
    SaveLastEditedRow();
    RefreshTotals();
}

void frmShoppingList::onPickupGridLostFocus()
{
    if (m_loadState != 2)
        return;
    // The pickup view is filled again from the work table when the window comes back to the
    // front: a price typed on its line reaches the table as the focus leaves, or the refill
    // would show the old one and the save store it.
    ctlEditGrid* grid = m_grdSelect;
    const int r = grid->Row();
    if (r < 1 || r >= grid->Rows() || grid->TextMatrix(r, ColItem).trimmed().isEmpty())
        return;
    CompleteGridLine(0, r);
    if (SaveGridRowToBuffer(0, r))
        RefreshTotals();
}

bool frmShoppingList::ToggleStrikeThrough(ctlEditGrid* grid)
{
    const int r = grid->Row();
    if ((grid->Col() != 0 && grid->Col() != ColItem) || r < 1 || r > grid->LastEditRow())
        return false;
    const bool struck = grid->TextMatrix(r, ColStatus) != QLatin1String("S");
    grid->setTextMatrix(r, ColStatus, struck ? QStringLiteral("S") : QStringLiteral("N"));
    grid->SetRowStrikeThrough(struck);
    return true;
}

void frmShoppingList::onListKey(int iGrid, int& keyCode, int& shift)
{
    Q_UNUSED(shift);
    ctlEditGrid* grid = listGrid(iGrid);
    if (keyCode == 46) {
        keyCode = 0;
        DeleteGridLines(iGrid);
        if (iGrid == 1)
            RefreshTotals();
    } else if (keyCode == 32 && iGrid == 1 && !grid->isEditing()) {
        if (ToggleStrikeThrough(grid))
            SaveGridRowToBuffer(1, grid->Row());
    }
}

void frmShoppingList::onFullListMouseDown(int button, int shift)
{
    if (button == 2) {
        ShowControlPopup(QStringLiteral("grdShoppingListAll"));
        return;
    }
    m_strikeAnchor = 0;
    if (shift != 2 || m_grdAll->TextMatrix(m_grdAll->Row(), ColItem).isEmpty())
        return;
    m_grdAll->setCol(0);
    if (ToggleStrikeThrough(m_grdAll)) {
        SaveGridRowToBuffer(1, m_grdAll->Row());
        RefreshTotals();
    }
    m_strikeAnchor = m_grdAll->Row();
}

void frmShoppingList::onFullListMouseUp(int button, int shift)
{
    Q_UNUSED(button);
    if (shift != 2) {
        m_grdAll->setRow(m_grdAll->RowSel());
        return;
    }
    // Ctrl held while dragging: every further line of the drag is switched as the first was.
    const int c = m_strikeAnchor;
    const int end = m_grdAll->RowSel();
    m_strikeAnchor = 0;
    if (c < 1 || end == c)
        return;
    const int step = end > c ? 1 : -1;
    for (int d = c + step; d != end + step; d += step) {
        if (m_grdAll->TextMatrix(d, ColItem).trimmed().isEmpty())
            continue;
        m_grdAll->setRow(d);
        m_grdAll->setCol(0);
        if (ToggleStrikeThrough(m_grdAll))
            SaveGridRowToBuffer(1, d);
    }
    m_previousGridRow[1] = m_grdAll->Row();
    RefreshTotals();
}

void frmShoppingList::DeleteGridLines(int iGrid)
{
    ctlEditGrid* grid = listGrid(iGrid);
    QList<int> struck;
    for (int r = 1; r < grid->Rows(); ++r)
        if (grid->TextMatrix(r, ColStatus) == QLatin1String("S") && !grid->TextMatrix(r, ColItem).trimmed().isEmpty())
            struck.append(r);
    QList<int> doomed;
    if (struck.size() > 1) {
        if (!MduAppMsgBox::AskDeleteMarkedRows(GetFormCaption(), struck.size())) {
            grid->SetFocus();
            return;
        }
        doomed = struck;
    } else {
        const int r = grid->RowSel();
        const QString item = grid->TextMatrix(r, ColItem).trimmed();
        if (r < 1 || item.isEmpty())
            return;
        if (!MduAppMsgBox::AskDeleteRow(item, grid->TextMatrix(r, ColCategory), r))
            return;
        doomed = {r};
    }
    // A failed delete shows its own error box; the grid is filled again from the work table, so
    // the line stays in view, and before "changed" is worked out: the rows deleted may hold cells
    // typed since the list was shown.
    for (int r : doomed)
        RemoveBufferLine(grid, r);
    ShowMessage(105);
    FillListGrid(iGrid);
    LinesEdited();
    RefreshTotals();
}

void frmShoppingList::FillUsageHistory(qint32 listID)
{
    ctlEditGrid* grid = grdUsageHistory();
    const QStringList headers = {QStringLiteral("No."), QStringLiteral("Date"), QStringLiteral("Description"),
                                 QStringLiteral("Total Amount"), QStringLiteral("Total Items"), QString()};
    if (listID < 0) {
        grid->Clear();
        for (int c = 0; c < 5; ++c)
            grid->setTextMatrix(0, c, headers[c]);
        mduFormLib::FitColumnsToHeadings(grid, 3);
        return;
    }
    const QStringList columns = {QString(), QStringLiteral("PurchaseDate"), QStringLiteral("Description"),
                                 QStringLiteral("TotalAmount"), QStringLiteral("TotalItem"), QString()};
    m_lists->TableObject().FillGridSeveralCol(grid, ShoppingListQueries::PurchasesOfListSql(listID),
                                              QStringLiteral("PurchaseID"), columns, headers, true);
    mduFormLib::FitColumnsToHeadings(grid, 3);
    grid->setTopRow(1);
}

void frmShoppingList::RefreshTotals()
{
    RefreshTotalsFrom(1);
}

void frmShoppingList::RefreshTotalsFrom(int firstRow)
{
    // The amount is the work table's, normal prices of every line, each line to the cent; the
    // Total column shows each line at its special price where it has one.
    double amount = 0;
    try {
        amount = mduShoppingListTotals::CostAtNormalPrices(*gProductDatabase);
    } catch (const DataError&) {
        amount = 0;
    }
    const int last = m_grdAll->LastEditRow();
    int count = 0;
    for (int r = 1; r <= last; ++r) {
        if (m_grdAll->TextMatrix(r, ColItem).trimmed().isEmpty()) {
            for (int c = 1; c < m_grdAll->Cols(); ++c)
                m_grdAll->setTextMatrix(r, c, QString());
            continue;
        }
        if (r >= firstRow)
            SetLineTotal(r);
        ++count;
    }
    ShowTotals(count, amount);
    ShowBudgetFigure(QString());
}

void frmShoppingList::ShowStoredTotals()
{
    mduShoppingListTotals::StoredFigures stored;
    try {
        stored = mduShoppingListTotals::OfWorkTable(*gProductDatabase);
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("RefreshTotals"), QString());
        return;
    }
    // Each line's Total is its stored line's; a line the household does not hold shows none, so a
    // row whose write was refused does not pass for stored.
    const int last = m_grdAll->LastEditRow();
    for (int r = 1; r <= last; ++r) {
        const QString item = m_grdAll->TextMatrix(r, ColItem).trimmed();
        if (item.isEmpty())
            continue;
        const auto total = stored.lineTotals.constFind(ShoppingListBuffer::LineKey(
            item, m_grdAll->TextMatrix(r, ColShop), m_grdAll->TextMatrix(r, ColUnit)));
        const QString text = total == stored.lineTotals.cend() ? QString() : mduLib::FormatCurrencyText(*total);
        // A long list saved after an import shows its totals already: only a figure that differs is set.
        if (m_grdAll->TextMatrix(r, ColTotal) != text)
            m_grdAll->setTextMatrix(r, ColTotal, text);
    }
    ShowTotals(stored.items, stored.amount);
    ShowBudgetFigure(QString());
}

void frmShoppingList::SetLineTotal(int row)
{
    m_grdAll->setTextMatrix(row, ColTotal,
                            mduLib::FormatCurrencyText(mduShoppingListTotals::LineTotal(
                                m_grdAll->TextMatrix(row, ColQty), m_grdAll->TextMatrix(row, ColNormal),
                                m_grdAll->TextMatrix(row, ColSpecial))));
}

void frmShoppingList::ShowTotals(int itemCount, double amount)
{
    // The design padded the count to a column of a fixed-width font; ours is proportional.
    m_lblTotals[0]->setText(QStringLiteral("Total Item: ") + mduLib::NumberText(itemCount) +
                            QStringLiteral("    Total Amount:  "));
    m_lblTotals[0]->adjustSize();
    const QRect r = TwipsRect(m_lblTotals[0]);
    const int width = mduFormLib::PixelsToTwips(m_lblTotals[0]->width());
    PlaceTwips(m_lblTotals[0], r.left(), r.top(), width, r.height());
    const QRect a = TwipsRect(m_lblTotals[1]);
    m_lblTotals[1]->setText(mduLib::FormatMoney(amount));
    // As wide as the amount needs: a fixed width reached under the budget captions beside it.
    const int amountWidth = mduFormLib::PixelsToTwips(m_lblTotals[1]->sizeHint().width()) + 30;
    PlaceTwips(m_lblTotals[1], r.left() + width, a.top(), amountWidth, a.height());
    m_amount = amount;
}

void frmShoppingList::PlaceBudgetLabels()
{
    // From the grid's right edge leftwards, each label as wide as its text needs and ending just
    // before the one on its right; a figure keeps its design place while its neighbours leave
    // room. A long caption ("Over Spending") or amount pushes the labels on its left further left
    // instead of running under them. The group shares the totals' row while both fit; a monthly
    // list with five-digit figures, or German captions, does not fit one row at the window's first
    // size, and then the budget takes a row of its own under the totals and the grid starts a row
    // lower.
    const QRect totals = TwipsRect(m_lblTotals[1]);
    const int rowHeight = 300;
    const int rightEdge = m_budgetLeft[3] + 1000;
    auto placeRow = [&](int top) {
        int nextLeft = rightEdge + 60;
        for (int i = 3; i >= 0; --i) {
            const int width = mduFormLib::PixelsToTwips(m_lbBudget[i]->sizeHint().width()) + 30;
            int left = nextLeft - 60 - width;
            if (i % 2 == 1)
                left = std::min(m_budgetLeft[i], left);
            left = std::max(0, left);
            PlaceTwips(m_lbBudget[i], left, top, width, totals.height());
            nextLeft = left;
        }
        return nextLeft;
    };
    auto startGridAt = [&](int top) {
        const QRect grid = TwipsRect(m_grdAll);
        if (grid.top() == top)
            return;
        PlaceTwips(m_grdAll, grid.left(), top, grid.width(), std::max(0, grid.top() + grid.height() - top));
        m_grdAll->SetGridSize();
    };
    const int room = placeRow(totals.top()) - (totals.left() + totals.width() + 60);
    const QRect last = TwipsRect(m_lbBudget[3]);
    const int slack = rightEdge - (last.left() + last.width());
    if (room >= 0 || slack >= -room) {
        // Where the design places are too tight, the whole group moves right up to the grid's edge.
        if (room < 0) {
            for (QLabel* label : m_lbBudget) {
                const QRect r = TwipsRect(label);
                PlaceTwips(label, r.left() - room, r.top(), r.width(), r.height());
            }
        }
        startGridAt(totals.top() + rowHeight);
        return;
    }
    placeRow(totals.top() + rowHeight);
    startGridAt(totals.top() + 2 * rowHeight);
}

void frmShoppingList::OpenBudgetWindow()
{
    const QString caption = m_lbBudget[0]->text();
    const QString period = caption.left(caption.indexOf(QStringLiteral(" Budget:")));
    if (QWidget* budget = WindowRegistry::instance().openForm(QStringLiteral("frmBudget")))
        QMetaObject::invokeMethod(budget, "ShowBudget", Qt::DirectConnection, Q_ARG(QString, period),
                                  Q_ARG(QString, m_budgetLine));
}

void frmShoppingList::ShowBudgetFigure(const QString& periodType)
{
    const QString period =
        periodType.isEmpty() ? mduShoppingListTotals::PeriodTypeFromListName(cboName()->currentText()) : periodType;
    m_lbBudget[0]->setText(period + QStringLiteral(" Budget:"));
    std::optional<mduShoppingListTotals::Budget> budget;
    if (gLedgerDatabase)
        budget = mduShoppingListTotals::ReadBudget(*gLedgerDatabase, period,
                                                   mduCartwise::GetDefaultID(QStringLiteral("Grocery Shopping Acc")),
                                                   today());
    // No budget line for the period is no budget, never the figures of the last one.
    m_budgetLine = budget ? budget->lineName : QString();
    m_budgetAmount = budget ? budget->amount : 0;
    const mduShoppingListTotals::BudgetStanding standing = mduShoppingListTotals::StandingAgainst(budget, m_amount);
    m_lbBudget[1]->setText(standing.amountText);
    QPalette palette = m_lbBudget[3]->palette();
    palette.setColor(QPalette::WindowText, standing.kind == mduShoppingListTotals::BudgetStanding::Kind::Over
                                               ? QColor(Qt::red)
                                               : QColor(0, 0xC0, 0));
    m_lbBudget[3]->setPalette(palette);
    m_lbBudget[2]->setText(standing.caption);
    m_lbBudget[3]->setText(standing.differenceText);
    PlaceBudgetLabels();
}

} // namespace cw
