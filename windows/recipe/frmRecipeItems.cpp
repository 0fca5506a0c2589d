/*
 * Runs the two grids of the recipe window: the shopping items, which can be edited, and the meals
 * in which the recipe is used, which are only listed. Item lines are read from the recipe
 * database, while products, units and categories come from the product database. A line typed or
 * added is completed from the catalogue, and a name the catalogue lacks is made a product on the
 * way. Lines stand without gaps from row 1, and several loops stop at the first empty one. The
 * lines as first shown, the keys of removed lines and the count of picked lines are kept beside
 * the grid and must be updated along with it.
 */
#include "windows/recipe/frmRecipe.h"
#include "windows/recipe/frmRecipeParts.h"

#include "controls/TypeCombo.h"
#include "controls/ctlComboBox.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlFlexGrid.h"
#include "controls/ctlRichText.h"
#include "data/DataError.h"
#include "data/DataMessages.h"
#include "data/DatabaseGlobals.h"
#include "data/Recordset.h"
#include "lib/Globals.h"
#include "lib/MduAppMsgBox.h"
#include "lib/mduConstant.h"
#include "lib/mduFormSettings.h"
#include "lib/mduFormWidgets.h"
#include "lib/mduLib.h"
#include "lib/mduLibSql.h"
#include "lib/mduLibSettings.h"
#include "lib/mduDesktop.h"
#include "lib/mduFiles.h"
#include "lib/mduRtf.h"
#include "lib/TextFileIo.h"
#include "platform/Media.h"
#include "platform/MessageService.h"
#include "platform/Printing.h"
#include "platform/VbValue.h"
#include "shell/MainWindowApi.h"
#include "shell/ShellGlobals.h"
#include "shell/WindowRegistry.h"
#include "shell/services/mduHistory.h"
#include "shell/services/mduPopup.h"
#include "shell/mduCartwise.h"
#include "shell/services/mduStatus.h"
#include "tables/recipe/clsRecipe.h"
#include "tables/recipe/mduRecipePreview.h"
#include "tables/recipe/mduRecipeProduct.h"
#include "tables/recipe/mduRecipeLists.h"
#include "tables/recipe/mduRecipeWeb.h"
#include "windows/recipe/RecipeBrowser.h"
#include "windows/recipe/mduRecipeLayout.h"

#include <QDir>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QResizeEvent>
#include <QTabWidget>
#include <QTreeWidget>

namespace cw {

using namespace recipeparts;

// --- Shopping items ----------------------------------------------------------------------------

void frmRecipe::SetupShoppingItemGrid()
{
    // Columns of width 0 are out of sight but still hold data for a line, so a column must not be
    // dropped because its width is 0. The widths follow the column order, and a new column needs
    // its place in this array as well as in the headers.
    ctlEditGrid* g = m_grdShoppingItem;
    g->setCols(kItemCols);
    g->setRows(kItemRows);
    g->setFixedRows(1);
    g->setFixedCols(0);
    g->setScrollBars(3);
    const int widths[kItemCols] = {400, 0, 0, 0, 2400, 500, 800, 3000, 0, 0, 0};
    for (int c = 0; c < kItemCols; ++c)
        g->setColWidth(c, widths[c]);
    g->Setup();
    g->SetCellCtl(ColProduct, ctlEditGrid::KindEditList);
    g->SetCellCtl(ColQty, ctlEditGrid::KindNumber);
    g->SetCellCtl(ColUnit, ctlEditGrid::KindList);
    g->SetCellCtl(ColCategory, ctlEditGrid::KindList);
    g->SetColFormat(QStringLiteral(",,,,"));
    g->SetCellColMove(true);
    for (int c = ColProduct; c <= ColCategory; ++c)
        g->setColAlignment(c, 1);
    g->setBackColorSel(0xFF0000);
    g->SetupColHeaders(itemHeaders(), itemHeaders());
    g->setBackColor(0xFFFFE0);
}

void frmRecipe::SetupUsageGrid()
{
    ctlEditGrid* g = m_grdUsage;
    g->setCols(5);
    g->setRows(50);
    g->setFixedRows(1);
    g->setFixedCols(0);
    g->setScrollBars(3);
    g->setBackColorFixed(0xC0FFF0);
    const int widths[5] = {400, 1000, 1000, 3000, 2800};
    for (int c = 0; c < 5; ++c)
        g->setColWidth(c, widths[c]);
    g->setColAlignment(3, 1);
    g->Setup();
    g->SetCellColMove(true);
    g->SetupColHeaders(usageHeaders(), usageHeaders());
}

// Fills the drop-down lists of the unit and category cells. Each table is read in its own try
// block, so when one fails the other list is still filled.
void frmRecipe::FillShoppingItemLists()
{
    for (const auto& [col, table] : {std::pair{int(ColUnit), QStringLiteral("QtyUnit")},
                                     std::pair{int(ColCategory), QStringLiteral("Category")}}) {
        ctlComboBox* list = m_grdShoppingItem->GetCellCombo(col);
        if (!list)
            continue;
        list->clear();
        try {
            std::unique_ptr<Recordset> rs = gProductDatabase->OpenRecordSetOrThrow(mduRecipeLists::KeyedNamesSql(table));
            for (; !rs->IsEOF(); rs->MoveNext()) {
                const QString name = rs->Field(1).toString();
                // Placeholder names are not offered. This matters beyond the list itself, because
                // FillShoppingItemRow takes the first entry as the default for an empty cell.
                if (name.contains(QLatin1String("Unknown")))
                    continue;
                list->addItem(name, rs->Field(0));
            }
        } catch (const DataError& e) {
            data::ShowError(&e, QStringLiteral("FillShoppingItemLists"), table);
        }
    }
}

// Shows the stored items of the recipe from row 1 on and takes them as the baseline for later
// comparison. With no recipe found the grid stays empty and so does the baseline.
void frmRecipe::FillShoppingItemGrid()
{
    ctlEditGrid* g = m_grdShoppingItem;
    g->Clear();
    g->setRows(kItemRows);
    g->SetupColHeaders(itemHeaders(), itemHeaders());
    // The count and the previous row speak of the old lines. Left as they were, a delete would
    // look for picks that are gone, and the first move in the grid would complete a line of the
    // new recipe.
    m_selectedCount = 0;
    m_previousRow = -1;
    for (int r = 1; r < g->Rows(); ++r)
        g->setRowData(r, 0);
    m_itemsShown.clear();
    m_productShown.clear();
    // The record shown, not the name box: after a Yes to leaving for a chosen name the box
    // already reads that name while the shown recipe is saved.
    const qint32 id = Model().isStored() ? Model().key().toInt() : m_recipe->GetIDByName(cboName()->currentText());
    if (id < 0)
        return;
    try {
        std::unique_ptr<Recordset> rs = gRecipeDatabase->OpenRecordSetOrThrow(mduRecipeLists::RecipeItemsSql(id));
        int r = 1;
        for (; !rs->IsEOF(); rs->MoveNext(), ++r) {
            // Row 0 is the header, so the last usable row is Rows() - 1. With 50 rows, r = 50 is
            // the first that does not fit, and the grid grows to 70 before anything is written.
            if (r >= g->Rows())
                g->setRows(g->Rows() + 20);
            const QString product = rs->Field(2).toString();
            g->setTextMatrix(r, ColNo, mduLib::NumberText(r));
            g->setTextMatrix(r, 3, rs->Field(1).toString());
            // An item without a product name falls back on the text stored with the item itself.
            // The product cell must not be empty, since an empty one marks the end of the lines.
            g->setTextMatrix(r, ColProduct, product.isEmpty() ? rs->Field(1).toString() : product);
            g->setTextMatrix(r, ColQty, mduLib::NumberText(rs->Field(3).toDouble()));
            g->setTextMatrix(r, ColUnit, rs->Field(4).toString());
            g->setTextMatrix(r, ColCategory, rs->Field(5).toString());
            g->setTextMatrix(r, ColProductID, rs->Field(6).toString());
            g->setRowData(r, rs->Field(0).toInt());
            // Keeps the category and unit of each product as they were when shown, under the
            // product's key. An item without a product has nothing to keep.
            if (!rs->Field(6).isNull())
                m_productShown.insert(rs->Field(6).toInt(), {rs->Field(5).toString(), rs->Field(7).toString()});
        }
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("FillShoppingItemGrid"), cboName()->currentText());
    }
    // Must come after the rows are written, since the snapshot is read back from the grid and not
    // from the recordset. Both sides of a later comparison thus have the same text form.
    takeItemsAsShown();
}

// Reads the lines as text for comparison, up to the first row without a product. Product and
// quantity are trimmed, so "2 " and "2" are the same and a stray blank is no change.
QList<QStringList> frmRecipe::itemLinesNow() const
{
    QList<QStringList> lines;
    const ctlEditGrid* g = m_grdShoppingItem;
    for (int r = 1; r < g->Rows(); ++r) {
        const QString product = g->TextMatrix(r, ColProduct).trimmed();
        if (product.isEmpty())
            break;
        // The line's key is an integer held only to compare lines as they were shown, never a figure
        // a person reads, so it needs no locale's form.
        lines.append({QString::number(g->RowData(r)), product, g->TextMatrix(r, ColQty).trimmed(),
                      g->TextMatrix(r, ColUnit), g->TextMatrix(r, ColCategory)});
    }
    return lines;
}

void frmRecipe::takeItemsAsShown()
{
    m_itemsShown = itemLinesNow();
}

// Completes one line from its product name: finds or makes the product, then fills in category,
// unit, quantity and line number where the line leaves them open. A header row, a row outside the
// grid or an empty name is passed over.
void frmRecipe::FillShoppingItemRow(int row)
{
    ctlEditGrid* g = m_grdShoppingItem;
    if (row < 1 || row >= g->Rows())
        return;
    const QString name = g->TextMatrix(row, ColProduct).trimmed();
    if (name.isEmpty())
        return;
    // Gives the first entry of a cell's list as the default, or an empty text when the cell has no
    // list or the list is empty.
    auto firstOf = [g](int col) {
        ctlComboBox* list = g->GetCellCombo(col);
        return list && list->count() > 0 ? list->itemText(0) : QString();
    };
    QString category = g->TextMatrix(row, ColCategory);
    if (category.isEmpty())
        category = firstOf(ColCategory);
    QString unit = g->TextMatrix(row, ColUnit);
    if (unit.isEmpty())
        unit = firstOf(ColUnit);
    // A name the catalogue lacks becomes a product as its line is completed. A product it knows
    // is only shown: what the person chooses on the line reaches it with the recipe's save, and
    // a cell tabbed through untouched never does.
    mduRecipe::RecipeProductResult made;
    // A failed lookup ends the method here and is not read as "not found". Going on would make a
    // second product for a name the catalogue may already have.
    try {
        made.productID = mduRecipe::KeyByName(*gProductDatabase, QStringLiteral("Product"), name);
        made.outcome = mduRecipe::RecipeProductResult::Outcome::Catalogue;
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("FillShoppingItemRow"), name);
        return;
    }
    // Only -1 means the name is unknown. The new product gets the line's category and unit, or the
    // defaults chosen above, and a quantity of 1.
    if (made.productID == -1)
        made = mduRecipe::EnsureRecipeProduct(*gProductDatabase, name, category, QStringLiteral("1"), unit,
                                              mduRecipe::ProductOrigin::RecipeWindow);
    if (!made.ok() || made.productID == -1)
        return;
    try {
        std::unique_ptr<Recordset> rs =
            gProductDatabase->OpenRecordSetOrThrow(mduRecipeLists::ProductCategoryAndUnitSql(made.productID));
        if (rs->IsEOF())
            return;
        // Only the first sight of a product is recorded. Completing the line again must not
        // replace what was shown at first with newer values.
        if (!m_productShown.contains(made.productID))
            m_productShown.insert(made.productID, {rs->Field(0).toString(), rs->Field(1).toString()});
        // A category the person chose stays on the line until the save teaches it.
        if (!g->CellChosen(row, ColCategory))
            g->setTextMatrix(row, ColCategory, rs->Field(0).toString());
        // The line's unit is its own: one stored with the item or chosen in the cell stays while
        // the line names the same product, or leaving the unit's cell would undo the choice.
        // Another product, or a line new to the grid, brings the product's own unit.
        const QString shownFor = g->TextMatrix(row, ColProductID);
        // This must be read before the product key is written below. If the line already names
        // product 7 and its unit is "kg", a lookup that gives 7 again keeps "kg"; changing the
        // name to product 9 brings that product's unit.
        if (shownFor != mduLib::NumberText(made.productID) || g->TextMatrix(row, ColUnit).trimmed().isEmpty())
            g->setTextMatrix(row, ColUnit, rs->Field(1).toString());
        g->setTextMatrix(row, ColProductID, mduLib::NumberText(made.productID));
        g->setTextMatrix(row, 1, QStringLiteral("0"));
        // The quantity is typed in the user's locale: "0,5" is half, not a text to replace.
        double qty = 0;
        // An empty cell or a text that is no number becomes 1, while a number that can be read
        // stays exactly as typed.
        if (!mduLib::ReadNumber(g->TextMatrix(row, ColQty).trimmed(), qty))
            g->setTextMatrix(row, ColQty, QStringLiteral("1"));
        // The line number also marks the row as used: onItemRowColChange opens the next row for
        // editing only when this cell is filled, and selecting all lines stops at the first row
        // without it.
        if (g->TextMatrix(row, ColNo).isEmpty())
            g->setTextMatrix(row, ColNo, mduLib::NumberText(row));
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("FillShoppingItemRow"), name);
    }
}

// Called as the current cell moves. It completes the line just left and decides whether the row
// now entered may be edited.
void frmRecipe::onItemRowColChange()
{
    ctlEditGrid* g = m_grdShoppingItem;
    const int row = g->Row();
    // A line left without its category is completed from the catalogue: that is a change when
    // it writes something; passing over a line is none.
    if (g->TextMatrix(row, ColCategory).isEmpty() && m_previousRow > 0 && m_previousRow != row) {
        // The whole row is compared as text before and after, so the buttons are refreshed only
        // when completing the line really altered a cell.
        const QString before = g->RowToStr(m_previousRow, QString());
        FillShoppingItemRow(m_previousRow);
        if (g->RowToStr(m_previousRow, QString()) != before)
            RefreshButtonsOnChange();
    }
    // Set only after the line left has been dealt with, because the test above needs the old
    // value. Row 1 is open at once; row 4, for example, opens when row 3 has its number.
    m_previousRow = row;
    // Rows are filled one after the other: a row opens once the one above it is used.
    g->SetEditableRow(row <= 1 || !g->TextMatrix(row - 1, ColNo).isEmpty());
}

void frmRecipe::ShowShoppingItemBalloon(int shift, float x)
{
    // Without the setting and without Shift alone a shown balloon is left as it is.
    if (!mduFormLib::AutoShowBalloonTips(WindowSettings()) && shift != 1)
        return;
    ctlEditGrid* g = m_grdShoppingItem;
    ShowItemBalloonAt(g, {ColProduct, ColQty}, qRound(x) + 230, PointerRowBottom(g));
}

void frmRecipe::onItemKeyDown(int& keyCode, int&)
{
    if (keyCode == 32)
        ToggleShoppingItemSelection();
    else if (keyCode == 46)
        DeleteShoppingItemRows();
}

// Puts a product on the first free line. The name has to be in the cell before the row is
// completed, since FillShoppingItemRow takes it from there.
void frmRecipe::AddShoppingItemToRecipe(const QString& sProductName)
{
    ctlEditGrid* g = m_grdShoppingItem;
    const int row = g->LastEditRow() + 1;
    // Keeps spare rows below the new line: in a grid of 50 rows, row 46 is the first to make it
    // grow, to 60.
    if (row > g->Rows() - 5)
        g->setRows(g->Rows() + 10);
    g->setTextMatrix(row, ColProduct, sProductName);
    FillShoppingItemRow(row);
    // A line added is a change of the recipe (DetailsChanged).
    RefreshButtonsOnChange();
}

void frmRecipe::SetShoppingItemSelection(int row, bool select)
{
    ctlEditGrid* g = m_grdShoppingItem;
    const bool was = !g->TextMatrix(row, ColPick).isEmpty();
    // The count moves only when the mark really changes. Selecting all lines when some are already
    // picked would otherwise count those twice, and DeleteShoppingItemRows relies on the count.
    if (was != select)
        m_selectedCount += select ? 1 : -1;
    g->setTextMatrix(row, ColPick, select ? QStringLiteral("X") : QString());
    g->SetRowForeColor(row, select ? VbColor(SelectedColor()) : VbColor(0));
}

// Turns the mark of the current row around. The header and rows without a product cannot be
// picked, so the count covers only real lines.
void frmRecipe::ToggleShoppingItemSelection()
{
    ctlEditGrid* g = m_grdShoppingItem;
    const int row = g->Row();
    if (row < 1 || g->TextMatrix(row, ColProduct).isEmpty())
        return;
    SetShoppingItemSelection(row, g->TextMatrix(row, ColPick).isEmpty());
}

void frmRecipe::SelectAllShoppingItems(bool select)
{
    ctlEditGrid* g = m_grdShoppingItem;
    for (int r = 1; r < g->Rows() && !g->TextMatrix(r, ColNo).isEmpty(); ++r)
        SetShoppingItemSelection(r, select);
}

// Takes one line out of the grid and notes its key. The pick mark and the key are read first,
// because after RemoveItem the same row number belongs to the next line.
void frmRecipe::removeItemRow(int row)
{
    ctlEditGrid* g = m_grdShoppingItem;
    if (!g->TextMatrix(row, ColPick).isEmpty())
        --m_selectedCount;
    m_removedItems.append(g->RowData(row));
    g->RemoveItem(row);
    // A blank row is added for the one removed, so the grid keeps its size. The loop in
    // DeleteShoppingItemRows counts on that.
    g->setRows(g->Rows() + 1);
    g->LastEditRow();
    RefreshButtonsOnChange();
}

void frmRecipe::DeleteShoppingItemRows()
{
    ctlEditGrid* g = m_grdShoppingItem;
    // Picked lines go before the current one: if there are any, one question covers them all and
    // the current row plays no part unless it is picked too.
    if (m_selectedCount > 0) {
        if (MduAppMsgBox::AskRecordAction(QStringLiteral("Recipe Shopping Item"), QStringLiteral("Delete")) != kOk)
            return;
        int row = 1;
        // The row advances only when nothing was removed, as the next line moves up into the gap.
        // With rows 2 and 3 picked, row 2 is removed twice. Since the row count never shrinks, the
        // step counter is what bounds the loop.
        for (int steps = 1; steps < g->Rows() && row < g->Rows(); ++steps) {
            if (g->TextMatrix(row, ColProduct).isEmpty())
                break;
            if (!g->TextMatrix(row, ColPick).isEmpty())
                removeItemRow(row);
            else
                ++row;
        }
        return;
    }
    const int row = g->Row();
    if (row < 1 || g->TextMatrix(row, ColProduct).isEmpty())
        return;
    if (MduAppMsgBox::AskDeleteRow(g->TextMatrix(row, ColProduct), g->TextMatrix(row, ColCategory),
                                   g->TextMatrix(row, ColNo).toLongLong()))
        removeItemRow(row);
}

// Offers in the product cell the products that match the ingredient text. The same text is not
// matched twice in a row, which spares the query when nothing was typed in between.
void frmRecipe::LoadProductChoices()
{
    const QString text = m_rtbIngredient->toPlainText();
    if (!text.isEmpty() && text != m_lastMatchedIngredient) {
        const QString filter = mduRecipe::ProductFilter(text);
        ctlComboBox* list = m_grdShoppingItem->GetCellComboEdit(ColProduct);
        if (list) {
            list->clear();
            // The old choices are already cleared here, so a text that yields no filter leaves the
            // list empty instead of showing products of the previous text.
            if (!filter.isEmpty()) {
                ShowMessage(107);
                try {
                    std::unique_ptr<Recordset> rs =
                        gProductDatabase->OpenRecordSetOrThrow(mduRecipeLists::ProductChoicesSql(filter));
                    for (; !rs->IsEOF(); rs->MoveNext()) {
                        const QString name = rs->Field(1).toString();
                        if (!name.contains(QLatin1String("Unknown")))
                            list->addItem(name, rs->Field(0));
                    }
                } catch (const DataError& e) {
                    data::ShowError(&e, QStringLiteral("LoadProductChoices"), text);
                }
            }
        }
        // Set after a failed query as well, so the error is not shown again until the ingredient
        // text changes.
        m_lastMatchedIngredient = text;
        RefreshButtonsOnChange();
    }
    mduLib::ShowStatusMessage(QString());
}

// --- Usage -------------------------------------------------------------------------------------

void frmRecipe::FillUsageGrid()
{
    ctlEditGrid* g = m_grdUsage;
    g->Clear();
    g->SetupColHeaders(usageHeaders(), usageHeaders());
    // A name that is not an entry of the list gives -1, and the grid then shows its headers alone.
    const qint32 id = cboName()->ListIndex() < 0 ? -1 : CurrentRecordID();
    if (id < 0 || !gProductDatabase || !gRecipeDatabase)
        return;
    try {
        // Meals are kept in the product database, apart from the recipes. The recipe's key is
        // therefore passed with its recipe book, both in the stored form of the path and as the
        // full name.
        std::unique_ptr<Recordset> rs = gProductDatabase->OpenRecordSetOrThrow(mduRecipeLists::RecipeMealsSql(
            id, mduLib::StoredBookPath(gRecipeDatabase->DatabaseLongName(), gRecipesFolder),
            gRecipeDatabase->DatabaseLongName()));
        int r = 1;
        for (; !rs->IsEOF(); rs->MoveNext(), ++r) {
            if (r >= g->Rows())
                g->setRows(g->Rows() + 20);
            g->setTextMatrix(r, 0, mduLib::NumberText(r));
            g->setTextMatrix(r, 1, mduLib::StoredDateText(rs->Field(0).toDateTime(), false));
            g->setTextMatrix(r, 2, rs->Field(1).toString());
            // The popup menu of this grid reads column 3 of the current row as the name of the
            // meal list to open, so this column must keep its place.
            g->setTextMatrix(r, 3, rs->Field(2).toString());
            g->setTextMatrix(r, 4, rs->Field(3).toString());
        }
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("FillUsageGrid"), cboName()->currentText());
    }
}

} // namespace cw
