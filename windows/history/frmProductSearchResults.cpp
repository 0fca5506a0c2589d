// The search window's finds: the search sources, the runs that fill the result tree and grids,
// picking, dragging and sending the picked rows, the last-purchase balloons, the summaries' text
// and the popup menus.

#include "windows/history/frmProductSearch.h"

#include "controls/CBalloonToolTip.h"
#include "controls/TypeCombo.h"
#include "controls/ctlComboBox.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlFlexGrid.h"
#include "controls/ctlRichText.h"
#include "tables/catalogue/clsProduct.h"
#include "tables/common/mduSearchResults.h"
#include "data/DataError.h"
#include "data/DatabaseGlobals.h"
#include "data/Recordset.h"
#include "data/clsDatabase.h"
#include "lib/ControlDrag.h"
#include "lib/MduAppMsgBox.h"
#include "lib/clsString.h"
#include "lib/mduDesktop.h"
#include "lib/mduFormLib.h"
#include "lib/mduFormSettings.h"
#include "lib/mduFormWidgets.h"
#include "lib/mduLibDates.h"
#include "lib/mduLibNumbers.h"
#include "lib/mduLibSettings.h"
#include "lib/mduLibSql.h"
#include "lib/mduLibText.h"
#include "platform/Clock.h"
#include "platform/MessageService.h"
#include "shell/ShellGlobals.h"
#include "shell/WindowRegistry.h"
#include "shell/services/mduBalloons.h"
#include "shell/services/mduGridServices.h"
#include "shell/services/mduHistory.h"
#include "shell/services/mduSendTo.h"
#include "shell/services/mduStatus.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QLegend>
#include <QComboBox>
#include <QDrag>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <functional>

namespace cw {

namespace sc = mduSearchCondition;

namespace {

// The captions double as node identities: ClickTreeNode and RecipeQueryForNode compare a node's
// text with them, so a changed wording must stay the same on both sides.
const QString kAllCategories = QStringLiteral("All Categories");
const QString kAllRecipes = QStringLiteral("All Recipes");
const QString kOtherRecipes = QStringLiteral("Other Recipes");

// Result grid columns.
constexpr int kColNo = 0;
// These indexes must agree with the column lists given to FillGridSeveralCol. In
// FillProductResultGrid, for example, "Category.Name" stands at position 3 and "QtyUnit.Name" at
// position 7, and the sends read category and unit back from there.
constexpr int kColName = 1;
constexpr int kColCategory = 3;
constexpr int kColUnit = 7;
// Item grid columns.
constexpr int kItemShop = 2;
// The same agreement holds for the item grid: FillItemGrid puts "NormalPrice" at position 3 and
// "Category.Name" at 5. For recipes it names no field for shop, price and special.
constexpr int kItemPrice = 3;
constexpr int kItemSpecial = 4;
constexpr int kItemCategory = 5;
constexpr int kItemUnit = 7;

// Ties a heading's caption to its data: text is matched against the node, query is selected from
// when the node is clicked, and table supplies the values below the heading and the condition for
// one of them.
struct Heading {
    const char* text;
    const char* query;
    const char* table;
};
// The recipe tree's classification headings, top to bottom, each with the saved query of its node.
const Heading kHeadings[] = {
    {"Cuisine", "qryRecipeCuisine", "Cuisine"},
    {"Course", "qryRecipeCourse", "Course"},
    {"Cooking Method", "qryRecipeCookingMethod", "CookingMethod"},
    {"Season Occasion", "qryRecipeSeasonOccasion", "SeasonOccasion"},
    {"Special Diet", "qryRecipeSpecialDiet", "SpecialDiet"},
};

// Looks a heading up by exact, case-sensitive caption. The pointer leads into the static table, so
// callers may keep it and must not delete it; a caption that is no heading gives nullptr, which
// callers have to test.
const Heading* headingOf(const QString& text)
{
    for (const Heading& h : kHeadings)
        if (text == QLatin1String(h.text))
            return &h;
    return nullptr;
}

// One list serves the fixed headings in FormatItemGrid and the fill in FillItemGrid, so both name
// the eight columns alike. The order has to follow the item column constants.
QStringList itemHeaders()
{
    return {QStringLiteral("No."), QStringLiteral("Shopping Item"), QStringLiteral("Shop"), QStringLiteral("Price"),
            QStringLiteral("Special"), QStringLiteral("Category"), QStringLiteral("Pick"), QString()};
}

// The grid colours its current cell, so the row is coloured by walking the current cell over
// columns 1 to the last. Column 0 keeps its colour. Afterwards the coloured row is the current
// one, in the column that was current before, or in column 1 if that was column 0.
void colourFlexRow(ctlFlexGrid* grid, int row, VbColor colour)
{
    const int keepRow = grid->Row();
    const int keepCol = grid->Col();
    for (int c = 1; c < grid->Cols(); ++c) {
        grid->setRow(row);
        grid->setCol(c);
        grid->setCellForeColor(colour);
    }
    grid->setRow(row);
    grid->setCol(keepCol < 1 ? 1 : keepCol);
    Q_UNUSED(keepRow);
}

} // namespace


// --- Search sources ------------------------------------------------------------------------------

void frmProductSearch::FillSearchSourceList()
{
    // The selection is remembered by the source's ID, not by its position, because refilling may
    // move the entry. With nothing selected keep is -1, and the search for the old entry is
    // skipped.
    const int keep = m_cboSearchSource->currentIndex() >= 0 ? m_cboSearchSource->ItemData(m_cboSearchSource->currentIndex()) : -1;
    m_cboSearchSource->Clear();
    m_query.FillList(m_cboSearchSource, mduSearchResults::SearchSourcesSql(), QStringLiteral("SearchSourceID"),
                     QStringLiteral("Name"));
    if (keep >= 0)
        mduFormLib::SelectListItemByData(m_cboSearchSource, keep);
    // If the remembered source has gone from the list, or none was selected, the first entry is
    // taken, so that a list with entries has a selection. An empty list stays at -1, for which
    // GetSearchSourceTable returns an empty name.
    if (m_cboSearchSource->currentIndex() < 0 && m_cboSearchSource->count() > 0)
        m_cboSearchSource->setCurrentIndex(0);
}

// Turns the selected source's ID into the table or query name to search. An empty result means
// that no search can run, and the callers test for it before building SQL. The lookup runs on
// m_query, the same object that fills the tree and grid, so it must be finished before such a fill
// begins.
QString frmProductSearch::GetSearchSourceTable()
{
    const int index = m_cboSearchSource->currentIndex();
    if (index < 0)
        return QString();
    const qint32 id = m_cboSearchSource->ItemData(index);
    QString table;
    // A failed lookup leaves table empty and goes through the same check as a name that was read.
    if (m_query.ExecuteSQL(mduSearchResults::SearchSourceSql(id)))
        table = m_query.GetValue(QStringLiteral("SearchSource")).toString().trimmed();
    // The name is spliced into every statement of the search as the table to select from.
    if (!sc::IsSearchSource(modeDatabase(), table)) {
        mduLib::ShowStatusMessage(QStringLiteral("The search source \"%1\" names no table or query of this database.")
                                      .arg(m_cboSearchSource->currentText()));
        return QString();
    }
    return table;
}

// --- Results -------------------------------------------------------------------------------------

void frmProductSearch::FormatResultGrid()
{
    m_grdResult->setBackColorFixed(0xC0FFF0);
    m_grdResult->setCols(8);
    m_grdResult->setFixedRows(1);
    m_grdResult->setFixedCols(0);
    // One row is the fixed heading, so at least two are needed to have a row for results. A grid
    // that already holds more rows keeps them.
    if (m_grdResult->Rows() < 2)
        m_grdResult->setRows(2);
    m_grdResult->setColWidth(0, 500);
    m_grdResult->setColWidth(1, 4850);
    // Columns 2 to 7 get no width but still hold text: the sends read category and unit from them.
    // A picked row is therefore recognised on screen by its text colour, which SetResultPick sets.
    for (int c = 2; c < 8; ++c)
        m_grdResult->setColWidth(c, 0);
    m_grdResult->setColAlignment(1, 1);
    m_grdResult->setBackColorSel(0xFF0000);
    m_grdResult->setBackColor(0xFFFFE0);
}

// The searches and ClickTreeNode write the headings after they have cleared and filled the grid.
// In other modes than products and recipes nothing is written.
void frmProductSearch::SetResultGridHeaders()
{
    if (m_mode != sc::kProducts && m_mode != sc::kRecipes)
        return;
    m_grdResult->setTextMatrix(0, 0, QStringLiteral("No."));
    m_grdResult->setTextMatrix(0, 1, m_mode == sc::kProducts ? QStringLiteral("Product") : QStringLiteral("Recipe"));
    m_grdResult->setTextMatrix(0, 2, QStringLiteral("Pick"));
}

void frmProductSearch::FormatItemGrid()
{
    ctlEditGrid* grid = grdItem();
    grid->Grid()->setBackColorFixed(0xC0FFF0);
    grid->Grid()->setScrollBars(3);
    grid->setRows(50);
    grid->setCols(8);
    // Columns 6 and 7, the pick mark and the unit, start without width; the sends and pick tests
    // read them as text all the same.
    static const int widths[] = {500, 3350, 2000, 500, 620, 850, 0, 0};
    for (int c = 0; c < 8; ++c)
        grid->setColWidth(c, widths[c]);
    grid->Setup();
    // The format list goes by position: three empty entries come first, so "Currency" falls on
    // columns 3 and 4, the price and the special.
    grid->SetColFormat(QStringLiteral(",,,Currency,Currency,,"));
    grid->SetCellColMove(true);
    grid->Grid()->setBackColorSel(0xFF0000);
    grid->Grid()->setBackColor(0xFFFFE0);
    grid->SetupColHeaders(itemHeaders(), itemHeaders());
    // "Price" and "Special" get the width their headings need; the name column gives it back.
    mduFormLib::FitColumnsToHeadings(grid, 2);
}

// Puts the count in place of the first "%1" of the message. A message without that mark is shown
// as it is, without a number.
void frmProductSearch::ShowResultCount(int count)
{
    QString text = Message(110);
    const qsizetype at = text.indexOf(QStringLiteral("%1"));
    if (at >= 0)
        text.replace(at, 2, mduLib::NumberText(count));
    mduLib::ShowStatusMessage(text);
}

// Runs a whole product search: the condition is built once and used for both the tree and the
// grid, so the categories offered belong to the same finds as the rows. The grid is cleared first
// because the fill returns early on an empty condition or source, and old rows would otherwise
// stay.
void frmProductSearch::RunProductSearch()
{
    mduLib::BusyPointer busy;
    m_grdResult->Clear();
    const QString where = BuildSearchCondition();
    FillResultCategoryTree(where);
    FillProductResultGrid(where, mduSearchResults::ProductOrder());
    SetResultGridHeaders();
}

// Builds two levels from one statement, subgroups on top and their categories below. ClickTreeNode
// relies on this shape: a node with a parent is taken as a category, a top node other than "All
// Categories" as a subgroup.
void frmProductSearch::FillResultCategoryTree(const QString& where)
{
    m_tvCategory->clear();
    const QString source = GetSearchSourceTable();
    if (source.isEmpty())
        return;
    const QString sql = mduSearchResults::CategoryTreeSql(source, where);
    if (!m_query.FillTreeView(m_tvCategory, {QString(), QStringLiteral("CategorySubGroupID"), QStringLiteral("Category.CategoryID")},
                              {QString(), QStringLiteral("CategorySubGroup.Name"), QStringLiteral("Category.Name")}, sql))
        return;
    // Without finds the tree stays empty; "All Categories" is added just when there is a category
    // level to gather.
    if (m_tvCategory->topLevelItemCount() == 0)
        return;
    auto* all = new QTreeWidgetItem(QStringList{kAllCategories});
    all->setData(0, Qt::UserRole, kAllCategories);
    m_tvCategory->insertTopLevelItem(0, all);
    m_tvCategory->setCurrentItem(all);
}

// Expects a cleared grid and a condition that is not blank. A blank condition is refused rather
// than listing the whole source, so a click on "All Categories" without a search condition leaves
// the grid empty.
void frmProductSearch::FillProductResultGrid(const QString& where, const QString& order)
{
    if (where.trimmed().isEmpty())
        return;
    const QString source = GetSearchSourceTable();
    if (source.isEmpty())
        return;
    // The position in the list is the grid column and an empty entry names no field for it.
    // "ProductID" is given apart from the columns as the key of the rows.
    const qint32 count = m_query.FillGridSeveralCol(
        m_grdResult, mduSearchResults::ResultsSql(source, where, order), QStringLiteral("ProductID"),
        {QString(), QStringLiteral("Product.Name"), QString(), QStringLiteral("Category.Name"), QString(), QString(), QString(),
         QStringLiteral("QtyUnit.Name"), QString()},
        {}, true);
    ShowResultCount(count);
    m_grdResult->setTopRow(1);
}

// The recipe counterpart of RunProductSearch. The tree is built even when the search source gives
// no name, since its headings read their own saved queries; just the grid depends on the source.
void frmProductSearch::RunRecipeSearch()
{
    mduLib::BusyPointer busy;
    m_grdResult->Clear();
    const QString where = BuildSearchCondition();
    FillRecipeSearchTree(where);
    const QString source = GetSearchSourceTable();
    if (!source.isEmpty())
        FillRecipeResultGrid(source, where, mduSearchResults::RecipeOrder());
    SetResultGridHeaders();
}

void frmProductSearch::FillRecipeSearchTree(const QString& where)
{
    // Sorting is switched off before nodes are added, because a sorted tree would place them by
    // caption, and "All Recipes", the headings and "Other Recipes" have to keep the order in which
    // they are added.
    m_tvCategory->setSortingEnabled(false);
    m_tvCategory->clear();
    auto addTop = [this](const QString& text) {
        auto* node = new QTreeWidgetItem(m_tvCategory, QStringList{text});
        node->setData(0, Qt::UserRole, text);
        return node;
    };
    QTreeWidgetItem* all = addTop(kAllRecipes);
    clsDatabase* db = modeDatabase();
    for (const Heading& h : kHeadings) {
        // The heading is added before its values are read, so all five headings appear even
        // without a database or when a query fails.
        QTreeWidgetItem* heading = addTop(QLatin1String(h.text));
        if (!db)
            continue;
        const QString table = QLatin1String(h.table);
        const QString sql = mduSearchResults::RecipeHeadingValuesSql(QLatin1String(h.query), table, where);
        try {
            std::unique_ptr<Recordset> rs = db->OpenRecordSetOrThrow(sql);
            for (; !rs->IsEOF(); rs->MoveNext()) {
                const QString name = rs->Field(1).toString();
                auto* value = new QTreeWidgetItem(heading, QStringList{name});
                // The node stores name and key together, as in "Italian:3" for a value named
                // Italian with key 3, while its caption is the name alone. RecipeQueryForNode and
                // RecipeNodeCondition go by the caption.
                value->setData(0, Qt::UserRole, name + QLatin1Char(':') + rs->Field(0).toString().trimmed());
                value->setForeground(0, QColor(0, 0, 255));
            }
        } catch (const DataError& e) {
            // A heading whose query cannot be read keeps no values; the other headings go on.
            mduLib::ShowStatusMessage(e.description);
        }
    }
    addTop(kOtherRecipes);
    m_tvCategory->setCurrentItem(all);
}

// Unlike FillProductResultGrid this accepts an empty condition, because a click on a tree node
// names a saved query that may be listed whole. The table is either the search source or that
// saved query.
void frmProductSearch::FillRecipeResultGrid(const QString& table, const QString& where, const QString& order)
{
    if (table.isEmpty())
        return;
    const qint32 count = m_query.FillGridSeveralCol(m_grdResult, mduSearchResults::ResultsSql(table, where, order),
                                                    QStringLiteral("RecipeID"),
                                                    {QString(), QStringLiteral("Recipe.Name"), QString(), QString(),
                                                     QString(), QString(), QString(), QString(), QString()},
                                                    {}, true);
    ShowResultCount(count);
    m_grdResult->setTopRow(1);
}

// Chooses the saved query to select from. A value node uses its parent's: "Italian" below
// "Cuisine" gives "qryRecipeCuisine", and so does the heading itself. The narrowing to one value
// comes from RecipeNodeCondition. No current node, or an unknown caption, gives an empty string.
QString frmProductSearch::RecipeQueryForNode() const
{
    const QTreeWidgetItem* node = m_tvCategory->currentItem();
    if (!node || node->text(0).isEmpty())
        return QString();
    const QString text = node->text(0);
    if (text == kAllRecipes)
        return QStringLiteral("qryRecipe");
    if (text == kOtherRecipes)
        return QStringLiteral("qryRecipeOthers");
    const Heading* h = node->parent() ? headingOf(node->parent()->text(0)) : headingOf(text);
    return h ? QLatin1String(h->query) : QString();
}

// Only a value below a heading yields a condition. For a top node the result is empty, so a click
// on "Cuisine" lists what its query holds, limited by the search condition alone.
QString frmProductSearch::RecipeNodeCondition() const
{
    const QTreeWidgetItem* node = m_tvCategory->currentItem();
    if (!node || !node->parent())
        return QString();
    const Heading* h = headingOf(node->parent()->text(0));
    if (!h)
        return QString();
    return mduSearchResults::RecipeNodeCondition(QLatin1String(h->table), node->text(0));
}

// Refills the result grid for the clicked node without rebuilding the tree, so the user can go
// from node to node within one search. The current search condition is read anew for each click.
void frmProductSearch::ClickTreeNode(QTreeWidgetItem* node)
{
    if (!node)
        return;
    // Must come first: RecipeNodeCondition, RecipeQueryForNode and FillItemGrid are not given the
    // node but read the tree's current item.
    m_tvCategory->setCurrentItem(node);
    if (m_mode == sc::kRecipes) {
        // Node and search condition are joined, so the click narrows the finds. For "All Recipes"
        // the node's part is empty and the search condition stands alone.
        const QString condition = sc::AndParts({RecipeNodeCondition(), BuildSearchCondition()});
        const QString query = RecipeQueryForNode();
        m_grdResult->Clear();
        if (!query.isEmpty())
            FillRecipeResultGrid(query, condition, mduSearchResults::RecipeOrder());
        FillItemGrid();
    } else if (node->text(0) == kAllCategories) {
        m_grdResult->Clear();
        FillProductResultGrid(BuildSearchCondition(), QString());
    } else if (node->parent()) {
        // A category's name goes in as a literal; an empty search condition adds nothing.
        m_grdResult->Clear();
        FillProductResultGrid(sc::AndParts({BuildSearchCondition(), mduSearchResults::CategoryNodeCondition(node->text(0))}),
                              QString());
    } else {
        // A subgroup lists no products; only its categories do.
        m_grdResult->Clear();
    }
    SetResultGridHeaders();
}

// Fills the item grid for the current mode. An empty sql is the sign that there is nothing to
// list: no valid source or no condition for products, no query for the current node for recipes,
// or another mode. The grid is then cleared, so that items of an earlier search do not remain.
void frmProductSearch::FillItemGrid()
{
    ShowMessage(107);
    const QString where = BuildSearchCondition();
    QString sql;
    QStringList columns;
    if (m_mode == sc::kProducts) {
        const QString source = GetSearchSourceTable();
        if (!source.isEmpty() && !where.isEmpty())
            sql = mduSearchResults::ProductItemsSql(source, where);
        columns = {QString(), QStringLiteral("Product.Name"), QStringLiteral("Shop.Name"), QStringLiteral("NormalPrice"),
                   QString(), QStringLiteral("Category.Name"), QString(), QStringLiteral("QtyUnit.Name"), QString()};
    } else if (m_mode == sc::kRecipes) {
        const QString query = RecipeQueryForNode();
        // For recipes an empty condition is allowed, as in FillRecipeResultGrid; the product
        // branch demands one.
        if (!query.isEmpty())
            sql = mduSearchResults::RecipeItemsSql(query, where);
        columns = {QString(), QStringLiteral("Product.Name"), QString(), QString(), QString(),
                   QStringLiteral("Category.Name"), QString(), QStringLiteral("QtyUnit.Name"), QString()};
    }
    if (sql.isEmpty()) {
        grdItem()->Clear();
    } else {
        // The recipe book's product items read the product tables linked into it.
        clsqryGeneral items;
        items.SetDatabase(m_mode == sc::kRecipes ? gRecipeDatabase : gProductDatabase);
        items.FillGridSeveralCol(grdItem(), sql, QString(), columns, itemHeaders(), true);
    }
    // Takes away the message shown at the start, on both paths, since filling may take noticeable
    // time and the text would otherwise remain.
    mduLib::ShowStatusMessage(QString());
}

// --- Picks and sends -----------------------------------------------------------------------------

void frmProductSearch::SetResultPick(int row, bool pick)
{
    if (row < 1 || row >= m_grdResult->Rows() || m_grdResult->TextMatrix(row, kColNo).isEmpty())
        return;
    m_grdResult->setTextMatrix(row, kResultPickCol, pick ? QStringLiteral("X") : QString());
    colourFlexRow(m_grdResult, row, pick ? SelectedColor() : 0);
}

// Same rules as SetResultPick, for the item grid, which can colour a row in one call without
// moving its current cell here.
void frmProductSearch::SetItemPick(int row, bool pick)
{
    ctlEditGrid* grid = grdItem();
    if (row < 1 || row >= grid->Rows() || grid->TextMatrix(row, kColNo).isEmpty())
        return;
    grid->setTextMatrix(row, kItemPickCol, pick ? QStringLiteral("X") : QString());
    grid->SetRowForeColor(row, pick ? SelectedColor() : 0);
}

// Goes down to the first row without a number, which marks the end of the filled rows.
// SetResultPick ignores that row itself, so testing after the call does no harm.
void frmProductSearch::SetAllResultPicks(bool pick)
{
    for (int row = 1; row < m_grdResult->Rows(); ++row) {
        SetResultPick(row, pick);
        if (m_grdResult->TextMatrix(row, kColNo).isEmpty())
            break;
    }
}

void frmProductSearch::SetAllItemPicks(bool pick)
{
    ctlEditGrid* grid = grdItem();
    for (int row = 1; row < grid->Rows(); ++row) {
        SetItemPick(row, pick);
        if (grid->TextMatrix(row, kColNo).isEmpty())
            break;
    }
}

// Looks at the pick column of the whole grid and stops at the first mark, not at the first empty
// row. The popup menu and the dragging depend on the answer.
bool frmProductSearch::resultPicked() const
{
    for (int row = 1; row < m_grdResult->Rows(); ++row)
        if (!m_grdResult->TextMatrix(row, kResultPickCol).isEmpty())
            return true;
    return false;
}

bool frmProductSearch::itemPicked() const
{
    for (int row = 1; row < grdItem()->Rows(); ++row)
        if (!grdItem()->TextMatrix(row, kItemPickCol).isEmpty())
            return true;
    return false;
}

// Moves the picked results to the shopping list: each is handed over and then taken out of the
// grid. Results carry no shop and no prices, so an empty shop and "0" for both prices are passed.
// Without a list window to send to, the picks stay untouched.
void frmProductSearch::AddSelectedItemToShoppingList()
{
    QWidget* list = WindowRegistry::instance().sendTarget(QStringLiteral("frmShoppingList"));
    if (!list)
        return;
    mduLib::BusyPointer busy;
    int row = 1;
    // The row number advances only past unpicked rows. With picks in rows 2 and 3, row 2 is sent
    // and removed, the former row 3 becomes row 2 and is examined next; advancing after a removal
    // would skip it.
    while (row < m_grdResult->Rows()) {
        if (m_grdResult->TextMatrix(row, kResultPickCol).isEmpty()) {
            ++row;
            continue;
        }
        if (m_grdResult->TextMatrix(row, kColName).isEmpty())
            break;
        // The method is found by name and argument types at run time, so a changed signature in
        // the list window is not noticed by the compiler. The direct connection makes the call
        // finish before the row is removed.
        QMetaObject::invokeMethod(list, "AddShoppingListDirectly", Qt::DirectConnection,
                                  Q_ARG(QString, m_grdResult->TextMatrix(row, kColName)), Q_ARG(QString, QString()),
                                  Q_ARG(QString, m_grdResult->TextMatrix(row, kColCategory)),
                                  Q_ARG(QString, QStringLiteral("0")), Q_ARG(QString, QStringLiteral("0")),
                                  Q_ARG(QString, m_grdResult->TextMatrix(row, kColUnit)), Q_ARG(QString, QString()));
        // The sent row leaves the grid; the one below moves up into its place. The grid's only
        // row cannot be removed: the grid is emptied instead.
        if (!m_grdResult->RemoveItem(row)) {
            m_grdResult->Clear();
            SetResultGridHeaders();
            break;
        }
    }
    QMetaObject::invokeMethod(list, "RefreshTotals", Qt::DirectConnection);
}

// Works like AddSelectedItemToShoppingList but for the item grid, passing on the shop, price and
// special of the row where the grid has them.
void frmProductSearch::AddSelectedShoppingItemToShoppingList()
{
    QWidget* list = WindowRegistry::instance().sendTarget(QStringLiteral("frmShoppingList"));
    if (!list)
        return;
    mduLib::BusyPointer busy;
    ctlEditGrid* grid = grdItem();
    // Every row is examined, the last one too: a pick there is sent like any other.
    int row = 1;
    while (row < grid->Rows()) {
        if (grid->TextMatrix(row, kItemPickCol).isEmpty()) {
            ++row;
            continue;
        }
        if (grid->TextMatrix(row, kColName).isEmpty())
            break;
        QMetaObject::invokeMethod(list, "AddShoppingListDirectly", Qt::DirectConnection,
                                  Q_ARG(QString, grid->TextMatrix(row, kColName)),
                                  Q_ARG(QString, grid->TextMatrix(row, kItemShop)),
                                  Q_ARG(QString, grid->TextMatrix(row, kItemCategory)),
                                  Q_ARG(QString, grid->TextMatrix(row, kItemPrice)),
                                  Q_ARG(QString, grid->TextMatrix(row, kItemSpecial)),
                                  Q_ARG(QString, grid->TextMatrix(row, kItemUnit)), Q_ARG(QString, QString()));
        // Two rows are the heading and one item. That last item row is emptied instead of removed,
        // which keeps a row below the heading, and as nothing can follow it the loop ends.
        if (grid->Rows() <= 2) {
            grid->ClearRow(row);
            break;
        }
        grid->RemoveItem(row);
    }
}

namespace {

// A picked row as the purchase window takes it: shop, price and special ("0" where the grid has
// none).
struct PurchasePick {
    QString shop;
    QString price = QStringLiteral("0");
    QString special = QStringLiteral("0");
};

// Sends the picked rows of a grid, up to its first empty row, to the purchase window, one of each
// product in the unit of its row.
template <typename Grid>
void sendPicksToPurchase(Grid* grid, int pickCol, int nameCol, int unitCol,
                         const std::function<PurchasePick(int)>& pickAt)
{
    // The window is asked for once, before the loop; without one nothing is sent. The picks stay
    // marked afterwards, unlike those sent to the shopping list, so sending twice hands the rows
    // over twice.
    QWidget* purchase = WindowRegistry::instance().sendTarget(QStringLiteral("frmPurchase"));
    if (!purchase)
        return;
    mduLib::BusyPointer busy;
    for (int row = 1; row < grid->Rows(); ++row) {
        // An unpicked row without a name ends the walk, while an unpicked row with a name is
        // merely passed over. pickAt is called for picked rows only.
        const bool picked = !grid->TextMatrix(row, pickCol).isEmpty();
        if (!picked && grid->TextMatrix(row, nameCol).isEmpty())
            break;
        if (!picked)
            continue;
        const PurchasePick pick = pickAt(row);
        QMetaObject::invokeMethod(purchase, "AddShoppingItemToPurchase", Qt::DirectConnection,
                                  Q_ARG(QString, grid->TextMatrix(row, nameCol)), Q_ARG(QString, pick.shop),
                                  Q_ARG(QString, QStringLiteral("1")), Q_ARG(QString, grid->TextMatrix(row, unitCol)),
                                  Q_ARG(QString, pick.price), Q_ARG(QString, pick.special));
    }
}

} // namespace

// The item grid of a product search shows shop and prices, so they are read from the row. The grid
// pointer is captured by value, and the lambda is used only during this call.
void frmProductSearch::AddSelectedShoppingItemToPurchase()
{
    ctlEditGrid* grid = grdItem();
    sendPicksToPurchase(grid, kItemPickCol, kColName, kItemUnit, [grid](int row) {
        return PurchasePick{grid->TextMatrix(row, kItemShop), grid->TextMatrix(row, kItemPrice),
                            grid->TextMatrix(row, kItemSpecial)};
    });
}

// The result grid has neither shop nor prices, so the defaults of PurchasePick are sent: an empty
// shop and "0" twice.
void frmProductSearch::sendResultsToPurchase()
{
    sendPicksToPurchase(m_grdResult, kResultPickCol, kColName, kColUnit, [](int) { return PurchasePick{}; });
}

void frmProductSearch::sendRecipeItemsToPurchase()
{
    sendPicksToPurchase(grdItem(), kItemPickCol, kColName, kItemUnit, [](int) { return PurchasePick{}; });
}

// Hands over names alone. The grid is told by its control name: "grdResult" means the results, any
// other name the items. The first row without a name ends the walk, and the picks remain.
void frmProductSearch::AddSelectedShoppingItemToRecipe(const QString& gridName)
{
    WindowRegistry& registry = WindowRegistry::instance();
    QWidget* recipe = registry.findForm(QStringLiteral("frmRecipe"));
    if (!recipe)
        return;
    const bool result = gridName == QLatin1String("grdResult");
    const int rows = result ? m_grdResult->Rows() : grdItem()->Rows();
    for (int row = 1; row < rows; ++row) {
        const QString name = result ? m_grdResult->TextMatrix(row, kColName) : grdItem()->TextMatrix(row, kColName);
        if (name.isEmpty())
            break;
        const QString pick = result ? m_grdResult->TextMatrix(row, kResultPickCol) : grdItem()->TextMatrix(row, kItemPickCol);
        if (!pick.isEmpty())
            QMetaObject::invokeMethod(recipe, "AddShoppingItemToRecipe", Qt::DirectConnection, Q_ARG(QString, name));
    }
}

void frmProductSearch::startDrag(QWidget* grid, const QString& name)
{
    // Disarmed before the drag begins: exec runs until the drop, the release may never reach the
    // grid as a mouse event, and a flag still set would start another drag with the next movement.
    // Qt disposes of the QDrag object itself.
    m_dragArmed = false;
    auto* drag = new QDrag(grid);
    drag->setMimeData(mduFormLib::ControlDragData(name, {}));
    drag->exec(Qt::CopyAction);
}

// Connects the mouse and keyboard of both grids. A press decides whether a drag may start, a
// movement starts it or else offers a balloon, and a release over the result grid calls it off.
// Meant to run once, since each further run would connect every handler again.
void frmProductSearch::wireGrids()
{
    connect(m_grdResult, &ctlFlexGrid::MouseDown, this, [this](int& button, int&, float&, float&) {
        if (button == 2) {
            const int row = m_grdResult->MouseRow();
            // While rows are picked, the current row follows the pointer before the menu opens;
            // the recipe commands of the menu act on the current row.
            if (resultPicked() && row > 0)
                m_grdResult->setRow(row);
            ShowControlPopup(QStringLiteral("grdResult"));
            return;
        }
        if (button != 1 || m_mode != sc::kProducts)
            return;
        const int row = m_grdResult->Row();
        // A drag is allowed when the press falls on the pick column of a row with a name, or when
        // something is picked already. The press only arms it, so a plain click still works as a
        // click.
        m_dragArmed = (!m_grdResult->TextMatrix(row, kColName).isEmpty() && m_grdResult->MouseCol() == kResultPickCol)
                      || resultPicked();
    });
    connect(m_grdResult, &ctlFlexGrid::MouseMove, this, [this](int&, int& shift, float&, float&) {
        if (m_dragArmed) {
            startDrag(m_grdResult, QStringLiteral("grdResult"));
            return;
        }
        showResultBalloon(shift);
    });
    // The pointer over the results tree tells the search's condition in the status bar.
    m_tvCategory->viewport()->setMouseTracking(true);
    // Mouse events of an item view arrive at its viewport, not at the tree widget, so tracking and
    // filter are set there. Without tracking, movements would be reported only while a button is
    // held.
    m_tvCategory->viewport()->installEventFilter(this);
    connect(m_grdResult, &ctlFlexGrid::MouseUp, this, [this](int&, int&, float&, float&) { m_dragArmed = false; });
    connect(m_grdResult, &ctlFlexGrid::DblClick, this, [this] {
        const int row = m_grdResult->Row();
        SetResultPick(row, m_grdResult->TextMatrix(row, kResultPickCol).isEmpty());
    });
    // Key 32 does what the double click does: it reverses the pick of the current row.
    connect(m_grdResult, &ctlFlexGrid::KeyDown, this, [this](int& key, int&) {
        if (key != 32)
            return;
        const int row = m_grdResult->Row();
        SetResultPick(row, m_grdResult->TextMatrix(row, kResultPickCol).isEmpty());
    });

    ctlEditGrid* items = grdItem();
    connect(items, &ctlEditGrid::MouseDown, this, [this, items](int& button, int&, float&, float&) {
        if (button == 2) {
            const int row = items->MouseRow();
            if (itemPicked() && row > 0)
                items->setRow(row);
            ShowControlPopup(QStringLiteral("grdItem"));
            return;
        }
        // The heading row neither arms a drag nor changes whether one is armed.
        if (button != 1 || items->MouseRow() < 1)
            return;
        const int row = items->Row();
        m_dragArmed = (!items->TextMatrix(row, kColName).isEmpty() && items->MouseCol() == kItemPickCol) || itemPicked();
    });
    connect(items, &ctlEditGrid::MouseMove, this, [this, items](int&, int& shift, float&, float&) {
        if (m_dragArmed) {
            startDrag(items, QStringLiteral("grdItem"));
            return;
        }
        showItemBalloon(shift);
    });
    connect(items, &ctlEditGrid::Click, this, [this, items] {
        // A click picks and never unpicks.
        if (items->TextMatrix(items->Row(), kItemPickCol).isEmpty())
            SetItemPick(items->Row(), true);
    });
    connect(items, &ctlEditGrid::DblClick, this, [this, items] {
        SetItemPick(items->Row(), items->TextMatrix(items->Row(), kItemPickCol).isEmpty());
    });
    connect(items, &ctlEditGrid::KeyDown, this, [this, items](int& key, int&) {
        if (key == 32)
            SetItemPick(items->Row(), items->TextMatrix(items->Row(), kItemPickCol).isEmpty());
    });
}

// Shows the last purchase of the product under the pointer. With automatic tips switched off it
// does so only while bit 0 of shift is set. A row without a name, or the setting switched off,
// takes the open balloon away.
void frmProductSearch::showResultBalloon(int shift)
{
    if (m_mode != sc::kProducts || !gBalloonToolTip)
        return;
    if (!mduFormLib::AutoShowBalloonTips(WindowSettings()) && (shift & 1) == 0)
        return;
    const int row = m_grdResult->MouseRow();
    const QString name = row > 0 ? m_grdResult->TextMatrix(row, kColName).trimmed() : QString();
    m_grdResult->setToolTipText(QString());
    if (name.isEmpty() || !GetShowLastPurchase(1)) {
        gBalloonToolTip->Destroy();
        return;
    }
    clsqryGeneral product;
    product.SetDatabase(gProductDatabase);
    // Stays -1 if the lookup fails, and a missing value reads as 0, so the test for a positive ID
    // covers both.
    qint32 id = -1;
    if (product.ExecuteSQL(mduSearchResults::ProductByNameSql(name)))
        id = product.GetValue(QStringLiteral("ProductID")).toInt();
    // Movements come in quick succession, so a product whose balloon was the last one shown is not
    // shown again; otherwise the balloon would be rebuilt at each step within a row.
    if (id <= 0 || id == m_lastBalloonProduct)
        return;
    m_lastBalloonProduct = id;
    gBalloonToolTip->ShowBalloonInfoXY(m_grdResult, name, mduFormLib::LastPurchaseDetails(id, 0), 30);
}

void frmProductSearch::showItemBalloon(int shift)
{
    if (!gBalloonToolTip || (!mduFormLib::AutoShowBalloonTips(WindowSettings()) && (shift & 1) == 0))
        return;
    ctlEditGrid* items = grdItem();
    // The work below looks up settings and reads the database, so it is done only on entering
    // another cell and not for every movement within one.
    if (!PointerEnteredAnotherCell(items))
        return;
    const int row = items->MouseRow();
    const int col = items->MouseCol();
    items->setToolTip(QString());
    const QString name = row > 0 ? items->TextMatrix(row, kColName).trimmed() : QString();
    if (name.isEmpty())
        return;
    // Each column's balloon under its own setting ("Show Last Purchase Details", "Show Last
    // Shop", "Show Last Purchase Price"); the kinds of LastPurchaseDetails: 0 the whole last
    // purchase, 4 its shop, 3 its price.
    static const struct {
        int column;
        const char* setting;
        int kind;
    } kTips[] = {{kColName, "Show Last Purchase Details", 0}, {kItemShop, "Show Last Shop", 4},
                 {kItemPrice, "Show Last Purchase Price", 3}};
    // The column under the pointer selects at most one entry. Over the price column, for example,
    // the setting "Show Last Purchase Price" is asked and kind 3 is shown; columns outside the
    // table show nothing.
    for (const auto& tip : kTips) {
        if (tip.column != col)
            continue;
        if (!mduLib::YesNoToBool(mduLib::GetProperty(QLatin1String(tip.setting), WindowSettings())))
            return;
        clsProduct products;
        products.SetDatabase(gProductDatabase);
        const qint32 id = products.GetIDByName(name);
        mduFormLib::ShowBalloon(this, name, mduFormLib::LastPurchaseDetails(id, tip.kind),
                                items->Left() + items->ColPos(col) + 230, PointerRowBottom(items), 30);
        return;
    }
}

// --- Summaries -----------------------------------------------------------------------------------

QString frmProductSearch::SummarySql(const QString& sql) const
{
    // The summaries run over the finds: "??" is the search source, the next "?" the condition.
    // Without a condition the tab keeps what it showed.
    const QString where = sc::Where(m_mode, ConditionRows(), m_showAll);
    if (where.isEmpty())
        return QString();
    // The cast is needed because GetSearchSourceTable runs its lookup through the window's query
    // object and so is not const.
    const QString source = const_cast<frmProductSearch*>(this)->GetSearchSourceTable();
    if (source.isEmpty())
        return QString();
    return mduLib::ReplaceQuestionMark(mduLib::ReplaceDoubleQuestionMark(sql, source), where);
}

// --- Popups --------------------------------------------------------------------------------------

QStringList frmProductSearch::PopupItems(const QString& control)
{
    ClearSendToItems();
    QStringList items;
    if (control == QLatin1String("tvCategory")) {
        items = {QString(), QStringLiteral("Expand All"), QStringLiteral("Collapse All"), QStringLiteral("Find")};
        const QTreeWidgetItem* node = m_tvCategory->currentItem();
        // The entry for category details lands at position 5 and is offered just for a category
        // node of a product search, whose caption is what gets sent.
        if (m_mode == sc::kProducts && node && node->parent())
            items << QStringLiteral("-") << QStringLiteral("Send to Category Details");
    } else if (control == QLatin1String("lstSearchHistory")) {
        items = {QString(), QStringLiteral("Select All"), QStringLiteral("Select None"), QStringLiteral("-"),
                 QStringLiteral("Delete All")};
    } else if (control == QLatin1String("grdResult")) {
        items = {QString(), QStringLiteral("Select All"), QStringLiteral("Select None"), QString(), QStringLiteral("Find")};
        if (m_mode == sc::kRecipes) {
            items << QStringLiteral("-") << QStringLiteral("Send to Recipe Details: ") + mduFormLib::OpenRecipeNames();
            // Emptied on each build, so that names from an earlier menu are not used when the meal
            // organiser is unavailable.
            m_mealLists.clear();
            // Without a meal organiser in the program the meal items stay away.
            if (WindowRegistry::instance().hasForm(QStringLiteral("frmMealOrganizer")))
                m_mealLists = mduFormLib::MealNames();
            if (m_mealLists.size() > 1) {
                items << QStringLiteral("-");
                // Meal names are counted from 1. Separators and the recipe entry take positions 5
                // to 7, so name 1 stands at 8, name 2 at 9, which sendRecipeToMeal reckons back.
                for (int i = 1; i < m_mealLists.size(); ++i)
                    items << mduFormLib::SendToMealOrganizerCaption(m_mealLists[i]);
            }
        } else if (resultPicked()) {
            AddSendToOpenWindowsItems(items, WindowRegistry::instance().findForm(QStringLiteral("frmRecipe")) != nullptr);
            AddSendToShoppingListItems(items);
        }
    } else if (control == QLatin1String("grdItem")) {
        items = {QString(), QStringLiteral("Select All"), QStringLiteral("Select None"), QStringLiteral("Find")};
        // Send commands need something to send, so they appear only while a row is picked.
        if (itemPicked()) {
            AddSendToOpenWindowsItems(items, WindowRegistry::instance().findForm(QStringLiteral("frmRecipe")) != nullptr);
            AddSendToShoppingListItems(items);
        }
    }
    return items;
}

// Carries out the entry at the position given, for the control whose menu was shown. Positions
// that are separators match no branch and do nothing, as does an unknown control.
void frmProductSearch::PopupAction(const QString& control, int index)
{
    if (control == QLatin1String("tvCategory")) {
        if (index == 1 || index == 2)
            mduLib::ExpandAllTreeNodes(m_tvCategory, index == 1);
        else if (index == 3)
            FindIn(m_tvCategory);
        else if (index == 5 && m_tvCategory->currentItem())
            if (QWidget* category = WindowRegistry::instance().sendTarget(QStringLiteral("frmCategory")))
                QMetaObject::invokeMethod(category, "SetCurrentCategory", Qt::DirectConnection,
                                          Q_ARG(QString, m_tvCategory->currentItem()->text(0)));
        return;
    }
    if (control == QLatin1String("lstSearchHistory")) {
        if (index == 1 || index == 2)
            for (int i = 0; i < m_lstSearchHistory->count(); ++i)
                m_lstSearchHistory->item(i)->setCheckState(index == 1 ? Qt::Checked : Qt::Unchecked);
        else if (index == 4)
            m_lstSearchHistory->clear();
        // Runs after every choice in this menu, because checking, unchecking and clearing all
        // change what the list offers to the buttons.
        RefreshButtons(true);
        return;
    }
    const bool result = control == QLatin1String("grdResult");
    if (!result && control != QLatin1String("grdItem"))
        return;
    if (index == 1 || index == 2) {
        if (result)
            SetAllResultPicks(index == 1);
        else
            SetAllItemPicks(index == 1);
        return;
    }
    // "Find" stands at 4 in the result menu and at 3 in the item menu, so the grid has to be
    // considered with the number.
    if ((result && index == 4) || (!result && index == 3)) {
        FindIn(result ? static_cast<QWidget*>(m_grdResult) : static_cast<QWidget*>(grdItem()));
        return;
    }
    // Recipe results have their own entries and leave here. They act on the current row, not on
    // the picks, and never reach the send targets below.
    if (result && m_mode == sc::kRecipes) {
        const QString name = m_grdResult->TextMatrix(m_grdResult->Row(), kColName);
        if (index == 6 && !name.isEmpty())
            if (QWidget* recipe = WindowRegistry::instance().hasForm(QStringLiteral("frmRecipe"))
                                      ? WindowRegistry::instance().openForm(QStringLiteral("frmRecipe"))
                                      : nullptr)
                QMetaObject::invokeMethod(recipe, "SetCurrentRecipe", Qt::DirectConnection, Q_ARG(QString, name),
                                          Q_ARG(QString, gRecipeDatabasePath));
        if (index >= 8)
            sendRecipeToMeal(index);
        return;
    }
    // Positions after the fixed commands vary with the open windows and lists, so they are
    // resolved through the entries that PopupItems gathered for the menu last built.
    const SendToTarget target = SendToTargetAt(index);
    switch (target.kind) {
    case SendToTarget::Purchase:
        // A result grid arriving here belongs to a product search, as recipes have returned above.
        // Recipe items are kept apart from product items because they have no shop or prices to
        // pass on.
        if (result)
            sendResultsToPurchase();
        else if (m_mode == sc::kRecipes)
            sendRecipeItemsToPurchase();
        else
            AddSelectedShoppingItemToPurchase();
        break;
    case SendToTarget::Recipe:
        AddSelectedShoppingItemToRecipe(control);
        break;
    case SendToTarget::ShoppingList:
        if (QWidget* list = WindowRegistry::instance().sendTarget(QStringLiteral("frmShoppingList"))) {
            // If the list cannot be prepared nothing is sent, and the picked rows stay in the grid
            // with their marks.
            if (!PrepareShoppingList(list, target.list.id))
                break;
            if (result)
                AddSelectedItemToShoppingList();
            else
                AddSelectedShoppingItemToShoppingList();
        }
        break;
    case SendToTarget::None: break;
    }
    setFocus();
}

// Adds the recipe of the current row to the chosen meal. It uses the names stored when the menu
// was built rather than reading them again, so the position still means the meal the user saw.
void frmProductSearch::sendRecipeToMeal(int index)
{
    // The meal lists as the menu showed them: the first stands at position 8.
    const int k = index - 7;
    const int row = m_grdResult->Row();
    const QString name = m_grdResult->TextMatrix(row, kColName);
    if (k < 1 || k >= m_mealLists.size() || name.isEmpty())
        return;
    QWidget* organiser = WindowRegistry::instance().openForm(QStringLiteral("frmMealOrganizer"));
    if (!organiser)
        return;
    // The row's key is the recipe's own, also where two recipes share a name.
    QMetaObject::invokeMethod(organiser, "AddRecipeToMeal", Qt::DirectConnection, Q_ARG(QString, name),
                              Q_ARG(int, int(m_grdResult->RowData(row))), Q_ARG(QString, m_mealLists[k].name));
}

} // namespace cw
