#include "windows/recipe/frmRecipe.h"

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

namespace {

constexpr int kOk = 1;
constexpr int kItemCols = 11;
constexpr int kItemRows = 40;
// The button captions while a recipe's web page is shown.
const QString kBackCaption = QStringLiteral("Back");
const QString kForwardCaption = QStringLiteral("Forward");
const QString kPrintCaption = QStringLiteral("Print");
const QString kPrintDialogTitle = QStringLiteral("Print Recipe");
constexpr int kMaxNameLength = 255;
const QString kNameTooLong = QStringLiteral("The name should be less than 255 characters");

enum NodeKind { KindAll = 1, KindHeading, KindValue, KindOther };
constexpr int RoleKind = Qt::UserRole;
constexpr int RoleClass = Qt::UserRole + 1;
constexpr int RoleKey = Qt::UserRole + 2;

QStringList itemHeaders()
{
    // One entry more than the grid has columns: the header set-up reads all but the last.
    return {QStringLiteral("No."), QStringLiteral("Qty"), QStringLiteral("Unit"), QStringLiteral("Ingredient"),
            QStringLiteral("Shopping Item"), QStringLiteral("Qty"), QStringLiteral("Unit"), QStringLiteral("Category"),
            QString(), QString(), QString(), QString()};
}

QStringList usageHeaders()
{
    return {QStringLiteral("No."), QStringLiteral("Meal Date"), QStringLiteral("Meal Type"), QStringLiteral("Meal List"),
            QStringLiteral("Meal Notes"), QString()};
}

ctlRichText* richText(QWidget* parent, const char* name)
{
    auto* box = new ctlRichText(parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

QString nodeKey(const QTreeWidgetItem* node)
{
    if (!node)
        return QString();
    return QStringLiteral("%1:%2:%3")
        .arg(node->data(0, RoleKind).toInt())
        .arg(node->data(0, RoleClass).toInt())
        .arg(node->data(0, RoleKey).toInt());
}

} // namespace

frmRecipe::frmRecipe(QWidget* parent) : frmRecordFrame(parent), m_recipe(std::make_unique<clsRecipe>())
{
    setObjectName(QStringLiteral("frmRecipe"));
    setWindowTitle(QStringLiteral("Recipe"));
    m_recipe->SetDatabase(gRecipeDatabase);
    buildRecipeControls();
    // A name past what the book holds is typed and then refused with its own message.
    cboName()->setProperty(kOwnLengthCheck, true);
    SetupShoppingItemGrid();
    SetupUsageGrid();
    connect(sstDetails(), &QTabWidget::currentChanged, this, [this] { ArrangeRecipeTab(); });
    // The frame's New handles its own captions; "Back" is the web page's.
    connect(cmdNew(), &QPushButton::clicked, this, [this] {
        if (cmdNew()->text() == kBackCaption)
            m_browser->GoBack();
    });
}

frmRecipe::~frmRecipe() = default;

void frmRecipe::buildRecipeControls()
{
    const QStringList captions = {QStringLiteral("Details"),       QStringLiteral("Instructions"),
                                  QStringLiteral("Shopping Item"), QStringLiteral("Usage"),
                                  QStringLiteral("Print Preview"), QStringLiteral("Notes")};
    for (int tab = 0; tab < 6; ++tab)
        sstDetails()->setTabText(tab, captions[tab]);
    // The frame's summary, graph and item lists have no place in this window.
    for (QWidget* w : TabPage(2)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        w->hide();
    for (QWidget* w : TabPage(3)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        w->hide();
    for (QWidget* w : TabPage(4)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        w->hide();
    for (QWidget* w : TabPage(1)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        w->hide();
    if (auto* lblName = findChild<QLabel*>(QStringLiteral("lblName")))
        lblName->setText(QStringLiteral("Recipe:"));

    const recipelayout::DetailsRects d = recipelayout::Details(recipelayout::kDesignTabWidth, recipelayout::kDesignTabHeight);
    m_lblCategory = new QLabel(QStringLiteral("Recipe Category:"), TabPage(0));
    m_lblCategory->setObjectName(QStringLiteral("Label1"));
    m_tvRecipeAssn = new QTreeWidget(TabPage(0));
    m_tvRecipeAssn->setObjectName(QStringLiteral("tvRecipeAssn"));
    m_tvRecipeAssn->setHeaderHidden(true);
    m_tvRecipeAssn->setContextMenuPolicy(Qt::CustomContextMenu);
    for (int i = 0; i < 3; ++i) {
        static const char* texts[] = {"Description:", "Ingredients:", "Instructions:"};
        auto* label = new QLabel(QLatin1String(texts[i]), TabPage(i == 2 ? 1 : 0));
        label->setObjectName(QStringLiteral("lblDescription%1").arg(i));
        m_lblDescription << label;
    }
    m_rtbDescription = richText(TabPage(0), "rtbDescription");
    m_rtbIngredient = richText(TabPage(0), "rtbIngredient");
    m_rtbInstruction = richText(TabPage(1), "rtbInstruction");
    PlaceTwips(m_lblCategory, d.categoryLabel.left(), d.categoryLabel.top(), d.categoryLabel.width(), d.categoryLabel.height());
    m_rtbPrintPreview = richText(TabPage(4), "rtbPrintPreview");
    m_mpInstruction = createMediaPlayer(TabPage(1));
    if (QWidget* picture = m_mpInstruction ? m_mpInstruction->widget() : nullptr)
        picture->setObjectName(QStringLiteral("mpInstruction"));
    m_rtbPrintPreview->setReadOnly(true);
    // The web page of a recipe named by its address takes the preview's place.
    m_browser = new RecipeBrowser(TabPage(4));
    m_browser->hide();
    connect(m_browser, &RecipeBrowser::BeforeNavigate, this, [this] {
        mduLib::ShowStatusMessage(cboName()->currentText() + QStringLiteral(" loading ..."));
    });
    connect(m_browser, &RecipeBrowser::DocumentComplete, this, [this] {
        if (m_browser->Busy())
            return;
        const qint16 state = m_loadState;
        m_loadState = 1;
        cboName()->setText(m_browser->Domain());
        m_loadState = state;
        mduLib::ShowStatusMessage(QString());
    });

    m_grdShoppingItem = new ctlEditGrid(TabPage(2));
    m_grdShoppingItem->setObjectName(QStringLiteral("grdShoppingItem"));
    m_grdUsage = new ctlEditGrid(TabPage(3));
    m_grdUsage->setObjectName(QStringLiteral("grdUsage"));
    // The frame's splitters divide this window's panes: the second (made for the graph tab) moves
    // to Details, between the classifications and the texts; the first stays on Instructions,
    // between the text and the video.
    for (QWidget* part : {picSplitter(1), imgSplitter(1)})
        part->setParent(TabPage(0));
    imgSplitter(0)->show();
    imgSplitter(1)->show();
    SizeTab(0);
    SizeTab(1);
    SizeTab(4);
    ArrangeRecipeTab();

    for (ctlRichText* box : {m_rtbDescription, m_rtbIngredient, m_rtbInstruction})
        connect(box, &QTextEdit::textChanged, this, [this] { RefreshButtonsOnChange(); });
    connect(m_tvRecipeAssn, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { ClickTreeNode(node); });
    connect(m_tvRecipeAssn, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* node) { onTreeItemChanged(node); });
    connect(m_tvRecipeAssn, &QWidget::customContextMenuRequested, this,
            [this] { ShowControlPopup(QStringLiteral("tvRecipeAssn")); });
    for (ctlRichText* box : {m_rtbDescription, m_rtbIngredient, m_rtbInstruction, m_rtbPrintPreview}) {
        box->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(box, &QWidget::customContextMenuRequested, this, [this, box] { ShowControlPopup(box->objectName()); });
    }
    m_grdUsage->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grdUsage, &QWidget::customContextMenuRequested, this, [this] { ShowControlPopup(QStringLiteral("grdUsage")); });
    m_grdShoppingItem->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grdShoppingItem, &QWidget::customContextMenuRequested, this,
            [this] { ShowControlPopup(QStringLiteral("grdShoppingItem")); });
    connect(m_grdShoppingItem, &ctlEditGrid::LeaveCell, this, [this] { FillShoppingItemRow(m_grdShoppingItem->Row()); });
    connect(m_grdShoppingItem, &ctlEditGrid::LostFocus, this, [this] { FillShoppingItemRow(m_grdShoppingItem->Row()); });
    connect(m_grdShoppingItem, &ctlEditGrid::RowColChange, this, [this] { onItemRowColChange(); });
    connect(m_grdShoppingItem, &ctlEditGrid::DblClick, this, [this] { ToggleShoppingItemSelection(); });
    connect(m_grdShoppingItem, &ctlEditGrid::KeyDown, this, [this](int& keyCode, int& shift) { onItemKeyDown(keyCode, shift); });
    connect(m_grdShoppingItem, &ctlEditGrid::MouseMove, this,
            [this](int&, int& shift, float& x, float&) { ShowShoppingItemBalloon(shift, x); });
    connect(m_grdShoppingItem, &ctlEditGrid::MouseDown, this, [this](int& button, int&, float&, float&) {
        if (button == 1 && m_grdShoppingItem->Col() == ColProduct)
            LoadProductChoices();
    });
}

// --- The frame's hooks -------------------------------------------------------------------------

clsTableClass* frmRecipe::MainTable()
{
    // The book can be reopened under a new database object; the table follows the open one.
    m_recipe->SetDatabase(gRecipeDatabase);
    return m_recipe.get();
}

clsDatabase* frmRecipe::FrameDatabase() const
{
    return gRecipeDatabase;
}

QString frmRecipe::NameListSql() const
{
    if (!m_nameListSql.isEmpty())
        return m_nameListSql;
    return mduRecipe::AllRecipesSql(
        mduRecipe::RecipeListOrder(mduLib::GetProperty(QStringLiteral("Name Sorted Order"), WindowSettings())));
}

void frmRecipe::ShowRecord()
{
    ShowMessage(107);
    m_rtbDescription->setTextRTF(m_recipe->GetDescription());
    m_rtbInstruction->setTextRTF(m_recipe->GetInstruction());
    m_rtbIngredient->setTextRTF(m_recipe->GetIngredient());
    rtbNotes()->setTextRTF(m_recipe->GetNotes());
    m_removedItems.clear();
    FillShoppingItemGrid();
    FillUsageGrid();
    PlayRecipeVideo();
    if (m_treeAll) {
        if (!m_rememberedChecks.isEmpty()) {
            UncheckRecipeAssn();
            m_rememberedChecks.clear();
        }
    } else {
        RefreshRecipeTree();
    }
    if (sstDetails()->currentIndex() == 4 && !IsWebAddress())
        ComposePrintPreview();
    mduLib::ShowStatusMessage(QString());
    ShowWebPage();
}

void frmRecipe::ClearFields(int)
{
    for (ctlRichText* box : {m_rtbDescription, m_rtbIngredient, m_rtbInstruction, m_rtbPrintPreview})
        box->clear();
    m_grdShoppingItem->Clear();
    m_grdShoppingItem->SetupColHeaders(itemHeaders(), itemHeaders());
    m_grdUsage->Clear();
    m_grdUsage->SetupColHeaders(usageHeaders(), usageHeaders());
    m_selectedCount = 0;
    m_removedItems.clear();
    // No recipe: none of the user's checks belong to it any more.
    if (m_treeAll) {
        m_rememberedChecks.clear();
        UncheckRecipeAssn();
    }
}

bool frmRecipe::PutAllFields()
{
    return m_recipe->PutDescription(m_rtbDescription->TextRTF()) && m_recipe->PutIngredient(m_rtbIngredient->TextRTF())
           && m_recipe->PutInstruction(m_rtbInstruction->TextRTF()) && m_recipe->PutNotes(rtbNotes()->TextRTF())
           && m_recipe->PutStatus(QString());
}

bool frmRecipe::SaveDetails(qint32 key)
{
    // Inside the save's transaction: a failed write throws and takes the recipe row back too.
    mduRecipe::SaveRecipeClasses(*gRecipeDatabase, key, checkedValues(), uncheckedValues());
    QList<mduRecipe::RecipeItemLine> lines;
    for (int r = 1; r < m_grdShoppingItem->Rows(); ++r) {
        lines.append({m_grdShoppingItem->RowData(r), m_grdShoppingItem->TextMatrix(r, ColProduct),
                      m_grdShoppingItem->TextMatrix(r, ColQty), m_grdShoppingItem->TextMatrix(r, ColUnit)});
    }
    mduRecipe::SaveRecipeItems(*gRecipeDatabase, *gProductDatabase, key, lines, m_removedItems);
    return true;
}

void frmRecipe::AfterSave()
{
    // Committed: the rows read back with their keys, the removals done.
    m_removedItems.clear();
    FillShoppingItemGrid();
    if (!m_treeAll)
        CheckRecipeClasses();
}

void frmRecipe::DeleteRecord()
{
    if (cmdDelete()->text() == kForwardCaption) {
        m_browser->GoForward();
        return;
    }
    const QString name = cboName()->currentText();
    if (MduAppMsgBox::AskRecordAction(windowTitle(), cmdDelete()->text().mid(1)) != kOk) {
        ShowMessage(106);
        return;
    }
    const qint32 id = m_recipe->GetIDByName(name);
    QString error;
    if (id == -1 || !mduRecipe::DeleteRecipe(*gRecipeDatabase, id, &error)) {
        if (!error.isEmpty()) {
            DataError e(dataerr::Engine, error);
            data::ShowError(&e, QStringLiteral("DeleteRecipe"), name);
        }
        ShowMessage(106);
        return;
    }
    const int index = cboName()->findText(name);
    if (index >= 0)
        cboName()->RemoveItem(index);
    cboName()->setText(QString());
    ClearAllFields(1);
    SetEditButtonsEnabled(false);
    SyncRecordScroll();
    ShowMessage(105);
}

void frmRecipe::RunWindowStep(int k)
{
    if (k == 1) {
        m_treeAll = true;
        FillRecipeTree();
        SetTreeFilter(m_tvRecipeAssn->topLevelItem(0));
        FillShoppingItemLists();
        // An empty book: the first name typed is the new recipe's, without a question.
        if (cboName()->count() == 0 && cboName()->currentText().isEmpty())
            cmdSave()->setText(mduConstant::CaptionAdd());
    }
}

void frmRecipe::NameChanged()
{
    frmRecordFrame::NameChanged();
    if (cboName()->currentText().isEmpty())
        cmdSave()->setText(mduConstant::CaptionAdd());
    UpdateButtonsForName();
    if (NameTooLong())
        mduLib::ShowStatusMessage(kNameTooLong);
}

bool frmRecipe::NameTooLong() const
{
    return cboName()->currentText().size() > kMaxNameLength;
}

void frmRecipe::SetEditButtonsEnabled(bool enabled)
{
    // A name the recipe book cannot hold is neither saved nor deleted under.
    frmRecordFrame::SetEditButtonsEnabled(enabled && !NameTooLong());
    if (NameTooLong())
        cmdDelete()->setEnabled(false);
}

bool frmRecipe::SaveRecordCycle()
{
    // File > Save and the closing question save without the Save button: the name is checked here too.
    if (NameTooLong()) {
        mduLib::ShowStatusMessage(kNameTooLong);
        return false;
    }
    return frmRecordFrame::SaveRecordCycle();
}

void frmRecipe::ApplyWindowSettings() {}

void frmRecipe::resizeEvent(QResizeEvent* event)
{
    frmRecordFrame::resizeEvent(event);
    ArrangeRecipeTab();
}

void frmRecipe::SizeTab(int tab)
{
    const QRect sst = TwipsRect(sstDetails());
    const int width = sst.width() > 0 ? sst.width() : recipelayout::kDesignTabWidth;
    const int height = sst.height() > 0 ? sst.height() : recipelayout::kDesignTabHeight;
    auto place = [this](QWidget* w, const QRect& r) { PlaceTwips(w, r.left(), r.top(), r.width(), r.height()); };
    auto placeSplitter = [this](int index, int left, const QRect& beside) {
        for (QWidget* part : {picSplitter(index), imgSplitter(index)})
            PlaceTwips(part, left, beside.top(), 60, beside.height());
    };
    if (tab == 0) {
        const recipelayout::DetailsRects d = recipelayout::Details(width, height, m_detailsSplit);
        placeSplitter(1, m_detailsSplit, d.tree);
        place(m_lblCategory, d.categoryLabel);
        place(m_tvRecipeAssn, d.tree);
        place(m_lblDescription[0], d.descriptionLabel);
        place(m_rtbDescription, d.description);
        place(m_lblDescription[1], d.ingredientLabel);
        place(m_rtbIngredient, d.ingredient);
    } else if (tab == 1) {
        const recipelayout::PaneRects p = recipelayout::SinglePane(width, height);
        place(m_lblDescription[2], p.label);
        const recipelayout::SplitRects split = recipelayout::InstructionSplit(p.box, m_instructionSplit);
        placeSplitter(0, m_instructionSplit, split.text);
        place(m_rtbInstruction, split.text);
        if (m_mpInstruction && m_mpInstruction->widget())
            place(m_mpInstruction->widget(), split.video);
    } else if (tab == 4) {
        place(m_rtbPrintPreview, recipelayout::SinglePane(width, height).full);
        place(m_browser, recipelayout::SinglePane(width, height).full);
    }
}

void frmRecipe::DropSplitter(int index)
{
    // Splitter 1 divides the Details tab, splitter 0 the Instructions tab.
    QWidget* bar = picSplitter(index);
    const int left = recipelayout::DropSplitterLeft(TwipsRect(bar).left(), mduFormLib::PixelsToTwips(width()));
    bar->hide();
    (index == 1 ? m_detailsSplit : m_instructionSplit) = left;
    SizeTab(index == 1 ? 0 : 1);
    imgSplitter(index)->show();
}

void frmRecipe::MoveSplitter(int index, int left)
{
    const QRect bar = TwipsRect(picSplitter(index));
    PlaceTwips(picSplitter(index), left, bar.top(), bar.width(), bar.height());
    DropSplitter(index);
}

void frmRecipe::ArrangeRecipeTab()
{
    const QRect sst = TwipsRect(sstDetails());
    const int width = sst.width() > 0 ? sst.width() : recipelayout::kDesignTabWidth;
    const int height = sst.height() > 0 ? sst.height() : recipelayout::kDesignTabHeight;
    const QRect grid = recipelayout::SinglePane(width, height).full;
    for (ctlEditGrid* g : {m_grdShoppingItem, m_grdUsage})
        PlaceTwips(g, grid.left(), grid.top(), grid.width(), grid.height());
    m_grdShoppingItem->setColWidth(ColProduct, recipelayout::ProductColumnWidth(grid.width()));
}

// --- Shopping items ----------------------------------------------------------------------------

void frmRecipe::SetupShoppingItemGrid()
{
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

void frmRecipe::FillShoppingItemLists()
{
    for (const auto& [col, table] : {std::pair{int(ColUnit), QStringLiteral("QtyUnit")},
                                     std::pair{int(ColCategory), QStringLiteral("Category")}}) {
        ctlComboBox* list = m_grdShoppingItem->GetCellCombo(col);
        if (!list)
            continue;
        list->clear();
        try {
            std::unique_ptr<Recordset> rs = gProductDatabase->OpenRecordSetOrThrow(
                QStringLiteral("SELECT %1ID, Name FROM %1 ORDER BY Name").arg(table));
            for (; !rs->IsEOF(); rs->MoveNext()) {
                const QString name = rs->Field(1).toString();
                if (name.contains(QLatin1String("Unknown")))
                    continue;
                list->addItem(name, rs->Field(0));
            }
        } catch (const DataError& e) {
            data::ShowError(&e, QStringLiteral("FillShoppingItemLists"), table);
        }
    }
}

void frmRecipe::FillShoppingItemGrid()
{
    ctlEditGrid* g = m_grdShoppingItem;
    g->Clear();
    g->setRows(kItemRows);
    g->SetupColHeaders(itemHeaders(), itemHeaders());
    m_selectedCount = 0;
    m_previousRow = -1;
    for (int r = 1; r < g->Rows(); ++r)
        g->setRowData(r, 0);
    const qint32 id = m_recipe->GetIDByName(cboName()->currentText());
    if (id < 0)
        return;
    try {
        std::unique_ptr<Recordset> rs = gRecipeDatabase->OpenRecordSetOrThrow(
            QStringLiteral("SELECT RecipeItem.RecipeItemID, RecipeItem.Description, Product.Name, RecipeItem.Qty, "
                           "QtyUnit.Name, Category.Name, RecipeItem.ProductID FROM RecipeItem "
                           "LEFT JOIN Product ON RecipeItem.ProductID = Product.ProductID "
                           "LEFT JOIN QtyUnit ON RecipeItem.QtyUnitID = QtyUnit.QtyUnitID "
                           "LEFT JOIN Category ON Product.CategoryID = Category.CategoryID "
                           "WHERE RecipeItem.RecipeID = %1 ORDER BY RecipeItem.RecipeItemID")
                .arg(id));
        int r = 1;
        for (; !rs->IsEOF(); rs->MoveNext(), ++r) {
            if (r >= g->Rows())
                g->setRows(g->Rows() + 20);
            const QString product = rs->Field(2).toString();
            g->setTextMatrix(r, ColNo, QString::number(r));
            g->setTextMatrix(r, 3, rs->Field(1).toString());
            g->setTextMatrix(r, ColProduct, product.isEmpty() ? rs->Field(1).toString() : product);
            g->setTextMatrix(r, ColQty, QString::number(rs->Field(3).toDouble()));
            g->setTextMatrix(r, ColUnit, rs->Field(4).toString());
            g->setTextMatrix(r, ColCategory, rs->Field(5).toString());
            g->setTextMatrix(r, ColProductID, rs->Field(6).toString());
            g->setRowData(r, rs->Field(0).toInt());
        }
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("FillShoppingItemGrid"), cboName()->currentText());
    }
}

void frmRecipe::FillShoppingItemRow(int row)
{
    ctlEditGrid* g = m_grdShoppingItem;
    if (row < 1 || row >= g->Rows())
        return;
    const QString name = g->TextMatrix(row, ColProduct).trimmed();
    if (name.isEmpty())
        return;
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
    const mduRecipe::RecipeProductResult made =
        mduRecipe::EnsureRecipeProduct(*gProductDatabase, name, category, QStringLiteral("1"), unit,
                                       mduRecipe::ProductOrigin::RecipeWindow);
    if (!made.ok() || made.productID == -1)
        return;
    try {
        std::unique_ptr<Recordset> rs = gProductDatabase->OpenRecordSetOrThrow(
            QStringLiteral("SELECT Category.Name, QtyUnit.Name FROM Product "
                           "LEFT JOIN Category ON Product.CategoryID = Category.CategoryID "
                           "LEFT JOIN QtyUnit ON Product.QtyUnitID = QtyUnit.QtyUnitID WHERE Product.ProductID = %1")
                .arg(made.productID));
        if (rs->IsEOF())
            return;
        g->setTextMatrix(row, ColCategory, rs->Field(0).toString());
        g->setTextMatrix(row, ColUnit, rs->Field(1).toString());
        g->setTextMatrix(row, 1, QStringLiteral("0"));
        bool numeric = false;
        g->TextMatrix(row, ColQty).trimmed().toDouble(&numeric);
        if (!numeric)
            g->setTextMatrix(row, ColQty, QStringLiteral("1"));
        if (g->TextMatrix(row, ColNo).isEmpty())
            g->setTextMatrix(row, ColNo, QString::number(row));
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("FillShoppingItemRow"), name);
    }
}

void frmRecipe::onItemRowColChange()
{
    ctlEditGrid* g = m_grdShoppingItem;
    const int row = g->Row();
    if (g->TextMatrix(row, ColCategory).isEmpty() && m_previousRow > 0 && m_previousRow != row)
        FillShoppingItemRow(m_previousRow);
    m_previousRow = row;
    // Rows are filled one after the other: a row opens once the one above it is used.
    g->SetEditableRow(row <= 1 || !g->TextMatrix(row - 1, ColNo).isEmpty());
    RefreshButtonsOnChange();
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

void frmRecipe::AddShoppingItemToRecipe(const QString& sProductName)
{
    ctlEditGrid* g = m_grdShoppingItem;
    const int row = g->LastEditRow() + 1;
    if (row > g->Rows() - 5)
        g->setRows(g->Rows() + 10);
    g->setTextMatrix(row, ColProduct, sProductName);
    FillShoppingItemRow(row);
    m_recordChanged = true;
    SetEditButtonsEnabled(true);
}

void frmRecipe::SetShoppingItemSelection(int row, bool select)
{
    ctlEditGrid* g = m_grdShoppingItem;
    const bool was = !g->TextMatrix(row, ColPick).isEmpty();
    if (was != select)
        m_selectedCount += select ? 1 : -1;
    g->setTextMatrix(row, ColPick, select ? QStringLiteral("X") : QString());
    g->SetRowForeColor(row, select ? VbColor(SelectedColor()) : VbColor(0));
}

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

void frmRecipe::removeItemRow(int row)
{
    ctlEditGrid* g = m_grdShoppingItem;
    if (!g->TextMatrix(row, ColPick).isEmpty())
        --m_selectedCount;
    m_removedItems.append(g->RowData(row));
    g->RemoveItem(row);
    g->setRows(g->Rows() + 1);
    g->LastEditRow();
    RefreshButtonsOnChange();
}

void frmRecipe::DeleteShoppingItemRows()
{
    ctlEditGrid* g = m_grdShoppingItem;
    if (m_selectedCount > 0) {
        if (MduAppMsgBox::AskRecordAction(QStringLiteral("Recipe Shopping Item"), QStringLiteral("Delete")) != kOk)
            return;
        int row = 1;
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

void frmRecipe::LoadProductChoices()
{
    const QString text = m_rtbIngredient->toPlainText();
    if (!text.isEmpty() && text != m_lastMatchedIngredient) {
        const QString filter = mduRecipe::ProductFilter(text);
        ctlComboBox* list = m_grdShoppingItem->GetCellComboEdit(ColProduct);
        if (list) {
            list->clear();
            if (!filter.isEmpty()) {
                ShowMessage(107);
                try {
                    std::unique_ptr<Recordset> rs = gProductDatabase->OpenRecordSetOrThrow(
                        QStringLiteral("SELECT ProductID, Name FROM Product WHERE ") + filter + QStringLiteral(" ORDER BY Name"));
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
    const qint32 id = cboName()->ListIndex() < 0 ? -1 : CurrentRecordID();
    if (id < 0 || !gProductDatabase || !gRecipeDatabase)
        return;
    try {
        std::unique_ptr<Recordset> rs = gProductDatabase->OpenRecordSetOrThrow(
            QStringLiteral("SELECT MealItem.MealTime, MealType.Name, Meal.Name, MealItem.Notes FROM qryMealItem "
                           "WHERE MealItem.RecipeID = %1 AND MealItem.RecipeDatabase = %2 ORDER BY MealItem.MealTime, MealType.Name")
                .arg(id)
                .arg(mduLib::SqlTextLiteral(gRecipeDatabase->DatabaseLongName())));
        int r = 1;
        for (; !rs->IsEOF(); rs->MoveNext(), ++r) {
            if (r >= g->Rows())
                g->setRows(g->Rows() + 20);
            g->setTextMatrix(r, 0, QString::number(r));
            g->setTextMatrix(r, 1, rs->Field(0).toDate().toString(QStringLiteral("dd/MM/yyyy")));
            g->setTextMatrix(r, 2, rs->Field(1).toString());
            g->setTextMatrix(r, 3, rs->Field(2).toString());
            g->setTextMatrix(r, 4, rs->Field(3).toString());
        }
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("FillUsageGrid"), cboName()->currentText());
    }
}

// --- Classifications ---------------------------------------------------------------------------

void frmRecipe::FillRecipeTree()
{
    m_fillingTree = true;
    m_tvRecipeAssn->clear();
    auto addRoot = [this](const QString& text, int kind, int cls) {
        auto* node = new QTreeWidgetItem(m_tvRecipeAssn, {text});
        node->setData(0, RoleKind, kind);
        node->setData(0, RoleClass, cls);
        node->setData(0, RoleKey, 0);
        return node;
    };
    addRoot(QStringLiteral("All Recipes"), KindAll, -1);
    for (int c = 0; c < int(mduRecipe::kRecipeClasses.size()); ++c) {
        QTreeWidgetItem* heading = addRoot(QLatin1String(mduRecipe::kRecipeClasses[c].heading), KindHeading, c);
        try {
            std::unique_ptr<Recordset> rs = gRecipeDatabase->OpenRecordSetOrThrow(
                QStringLiteral("SELECT %1ID, Name FROM %1 ORDER BY Name").arg(QLatin1String(mduRecipe::kRecipeClasses[c].table)));
            for (; !rs->IsEOF(); rs->MoveNext()) {
                auto* value = new QTreeWidgetItem(heading, {rs->Field(1).toString()});
                value->setData(0, RoleKind, KindValue);
                value->setData(0, RoleClass, c);
                value->setData(0, RoleKey, rs->Field(0).toInt());
                value->setForeground(0, QColor(0, 0, 255));
            }
        } catch (const DataError& e) {
            data::ShowError(&e, QStringLiteral("FillRecipeTree"), heading->text(0));
        }
    }
    addRoot(QStringLiteral("Other Recipes"), KindOther, -1);
    SetTreeCheckBoxes(m_treeCheckBoxes);
    m_tvRecipeAssn->setCurrentItem(m_tvRecipeAssn->topLevelItem(0));
    RecheckRememberedNodes();
    m_fillingTree = false;
}

void frmRecipe::CheckRecipeClasses()
{
    m_fillingTree = true;
    m_tvRecipeAssn->clear();
    const qint32 id = m_recipe->GetIDByName(cboName()->currentText());
    QList<mduRecipe::ClassValue> stored;
    try {
        if (id >= 0)
            stored = mduRecipe::RecipeClassValues(*gRecipeDatabase, id);
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("CheckRecipeClasses"), cboName()->currentText());
    }
    for (int c = 0; c < int(mduRecipe::kRecipeClasses.size()); ++c) {
        auto* heading = new QTreeWidgetItem(m_tvRecipeAssn, {QLatin1String(mduRecipe::kRecipeClasses[c].heading)});
        heading->setData(0, RoleKind, KindHeading);
        heading->setData(0, RoleClass, c);
        heading->setData(0, RoleKey, 0);
        QList<QTreeWidgetItem*> values;
        for (const mduRecipe::ClassValue& v : stored) {
            if (v.cls != c)
                continue;
            std::unique_ptr<Recordset> rs = gRecipeDatabase->OpenLookup(
                QLatin1String(mduRecipe::kRecipeClasses[c].table), QLatin1String(mduRecipe::kRecipeClasses[c].table) + QStringLiteral("ID"), v.key);
            auto* value = new QTreeWidgetItem({rs->IsEOF() ? QString::number(v.key) : rs->Field(QStringLiteral("Name")).toString()});
            value->setData(0, RoleKind, KindValue);
            value->setData(0, RoleClass, c);
            value->setData(0, RoleKey, v.key);
            value->setForeground(0, QColor(0, 0, 255));
            values << value;
        }
        std::sort(values.begin(), values.end(), [](auto* a, auto* b) { return a->text(0) < b->text(0); });
        heading->addChildren(values);
    }
    SetTreeCheckBoxes(true);
    for (QTreeWidgetItemIterator it(m_tvRecipeAssn); *it; ++it)
        if ((*it)->parent())
            (*it)->setCheckState(0, Qt::Checked);
    if (m_tvRecipeAssn->topLevelItemCount() > 0)
        m_tvRecipeAssn->setCurrentItem(m_tvRecipeAssn->topLevelItem(0));
    m_fillingTree = false;
}

void frmRecipe::RefreshRecipeTree()
{
    if (m_treeAll)
        FillRecipeTree();
    else
        CheckRecipeClasses();
    if (m_treeExpanded)
        m_tvRecipeAssn->expandAll();
    else
        m_tvRecipeAssn->collapseAll();
}

void frmRecipe::SetTreeShowsAll(bool all)
{
    m_treeAll = all;
    RefreshRecipeTree();
}

void frmRecipe::SetTreeCheckBoxes(bool shown)
{
    m_treeCheckBoxes = shown;
    const bool filling = m_fillingTree;
    m_fillingTree = true;
    for (QTreeWidgetItemIterator it(m_tvRecipeAssn); *it; ++it) {
        if (shown) {
            (*it)->setFlags((*it)->flags() | Qt::ItemIsUserCheckable);
            if (!(*it)->data(0, Qt::CheckStateRole).isValid())
                (*it)->setCheckState(0, Qt::Unchecked);
        } else {
            (*it)->setData(0, Qt::CheckStateRole, QVariant());
        }
    }
    m_fillingTree = filling;
    if (shown)
        RecheckRememberedNodes();
}

void frmRecipe::UncheckRecipeAssn()
{
    const bool filling = m_fillingTree;
    m_fillingTree = true;
    for (QTreeWidgetItemIterator it(m_tvRecipeAssn); *it; ++it)
        if ((*it)->data(0, Qt::CheckStateRole).isValid())
            (*it)->setCheckState(0, Qt::Unchecked);
    m_fillingTree = filling;
}

void frmRecipe::RememberCheckedNodes()
{
    m_rememberedChecks.clear();
    QStringList texts;
    for (QTreeWidgetItemIterator it(m_tvRecipeAssn); *it; ++it) {
        if ((*it)->checkState(0) != Qt::Checked || !(*it)->data(0, Qt::CheckStateRole).isValid())
            continue;
        const QString parent = (*it)->parent() ? (*it)->parent()->text(0) : QString();
        m_rememberedChecks.append({parent, (*it)->text(0)});
        texts << (*it)->text(0) + u';';
    }
    if (!texts.isEmpty())
        mduLib::ShowStatusMessage(m_lblCategory->text() + u' ' + texts.join(QString()));
}

void frmRecipe::RecheckRememberedNodes()
{
    if (!m_treeCheckBoxes)
        return;
    const bool filling = m_fillingTree;
    m_fillingTree = true;
    for (QTreeWidgetItemIterator it(m_tvRecipeAssn); *it; ++it) {
        const QString parent = (*it)->parent() ? (*it)->parent()->text(0) : QString();
        if (m_rememberedChecks.contains({parent, (*it)->text(0)}))
            (*it)->setCheckState(0, Qt::Checked);
    }
    m_fillingTree = filling;
}

void frmRecipe::onTreeItemChanged(QTreeWidgetItem*)
{
    if (m_fillingTree)
        return;
    RememberCheckedNodes();
    RefreshButtonsOnChange();
}

QTreeWidgetItem* frmRecipe::FindTreeNode(const QString& heading, const QString& value) const
{
    for (QTreeWidgetItemIterator it(m_tvRecipeAssn); *it; ++it) {
        QTreeWidgetItem* node = *it;
        if (value.isEmpty() && !node->parent() && node->text(0) == heading)
            return node;
        if (!value.isEmpty() && node->parent() && node->parent()->text(0) == heading && node->text(0) == value)
            return node;
    }
    return nullptr;
}

bool frmRecipe::SetTreeFilter(QTreeWidgetItem* node)
{
    if (!node)
        return false;
    const QString key = nodeKey(node);
    if (key == m_chosenNodeKey)
        return false;
    const int cls = node->data(0, RoleClass).toInt();
    switch (node->data(0, RoleKind).toInt()) {
    case KindAll: m_nameListSql.clear(); break;
    case KindOther: m_nameListSql = mduRecipe::OtherRecipesSql(); break;
    case KindHeading: m_nameListSql = mduRecipe::ClassRecipesSql(cls); break;
    case KindValue: m_nameListSql = mduRecipe::ValueRecipesSql({cls, node->data(0, RoleKey).toInt()}); break;
    default: return false;
    }
    m_chosenNodeKey = key;
    return true;
}

void frmRecipe::ClickTreeNode(QTreeWidgetItem* node)
{
    // With check boxes shown a click only checks.
    if (m_treeCheckBoxes || !node)
        return;
    m_tvRecipeAssn->setCurrentItem(node);
    if (!SetTreeFilter(node))
        return;
    ClearAllFields(1);
    cboName()->setText(QString());
    FillNameList();
}

QList<mduRecipe::ClassValue> frmRecipe::checkedValues() const
{
    QList<mduRecipe::ClassValue> values;
    for (QTreeWidgetItemIterator it(m_tvRecipeAssn); *it; ++it) {
        QTreeWidgetItem* node = *it;
        if (node->data(0, RoleKind).toInt() == KindValue && node->data(0, Qt::CheckStateRole).isValid()
            && node->checkState(0) == Qt::Checked)
            values.append({node->data(0, RoleClass).toInt(), node->data(0, RoleKey).toInt()});
    }
    return values;
}

QList<mduRecipe::ClassValue> frmRecipe::uncheckedValues() const
{
    // Only the recipe view shows what is stored: a value unchecked there is no longer linked.
    QList<mduRecipe::ClassValue> values;
    if (m_treeAll)
        return values;
    for (QTreeWidgetItemIterator it(m_tvRecipeAssn); *it; ++it) {
        QTreeWidgetItem* node = *it;
        if (node->data(0, RoleKind).toInt() == KindValue && node->checkState(0) != Qt::Checked)
            values.append({node->data(0, RoleClass).toInt(), node->data(0, RoleKey).toInt()});
    }
    return values;
}

// --- Popups ------------------------------------------------------------------------------------

QStringList frmRecipe::PopupItems(const QString& control)
{
    // Positions are fixed: a blank caption hides its item and keeps the numbers of the later ones.
    if (control == QLatin1String("tvRecipeAssn")) {
        QStringList items = {QString(),
                             QStringLiteral("Normal Split"), QStringLiteral("Maximized Split"),
                             QStringLiteral("Minimized Split"), QStringLiteral("-"),
                             m_treeExpanded ? QStringLiteral("Collapse All") : QStringLiteral("Expand All"),
                             QStringLiteral("Find"),
                             QStringLiteral("-"),
                             m_treeCheckBoxes ? QStringLiteral("Hide Checkbox") : QStringLiteral("Show Checkbox"),
                             m_treeAll ? QStringLiteral("Show Selected") : QString(),
                             m_treeAll ? QString() : QStringLiteral("Show All"),
                             QString(), QString(), QString()};
        addMealItems(items);
        return items;
    }
    if (control == QLatin1String("rtbDescription") || control == QLatin1String("rtbIngredient")
        || control == QLatin1String("rtbNotes")) {
        QStringList items = mduFormLib::TextEditMenuItems();
        addMealItems(items);
        return items;
    }
    if (control == QLatin1String("rtbInstruction")) {
        QStringList items = mduFormLib::TextEditMenuItems();
        items << QStringLiteral("-") << QStringLiteral("Normal Split") << QStringLiteral("Maximized Split")
              << QStringLiteral("Minimized Split") << QString() << QString();
        addMealItems(items);
        return items;
    }
    if (control == QLatin1String("rtbPrintPreview")) {
        QStringList items = mduFormLib::TextEditMenuItems();
        bool mail = false;
        if (MainWindowApi* main = mainWindow())
            QMetaObject::invokeMethod(main->window(), "EMainInstall", Qt::DirectConnection, Q_RETURN_ARG(bool, mail));
        const bool selected = m_rtbPrintPreview->textCursor().hasSelection();
        items << QStringLiteral("-") << QStringLiteral("Save to a File")
              << (mail ? QStringLiteral("Send to eMail") : QString())
              << (mail ? QStringLiteral("Send to eMail with attachment") : QString())
              << (selected ? QStringLiteral("-") : QString())
              << (selected ? QStringLiteral("Send to Recipe Name") : QString())
              << (selected ? QStringLiteral("Send to Recipe Description") : QString())
              << (selected ? QStringLiteral("Send to Recipe Ingredient") : QString())
              << (selected ? QStringLiteral("Send to Recipe Instruction") : QString());
        addMealItems(items);
        return items;
    }
    if (control == QLatin1String("grdShoppingItem")) {
        ClearSendToItems();
        QStringList items = {QString(), QStringLiteral("Select All"), QStringLiteral("Select None"), QString(),
                             QStringLiteral("Find")};
        AddSendToOpenWindowsItems(items, false);
        AddSendToShoppingListItems(items);
        return items;
    }
    if (control == QLatin1String("grdUsage")) {
        // The meal organiser takes the meal list; without it the item is hidden.
        const bool organiser = WindowRegistry::instance().hasForm(QStringLiteral("frmMealOrganizer"));
        return {QString(), QStringLiteral("Find"), organiser ? QStringLiteral("-") : QString(),
                organiser ? QStringLiteral("Send to Meal List") : QString()};
    }
    return {};
}

void frmRecipe::addMealItems(QStringList& items)
{
    m_mealLists.clear();
    // Items of a window the program does not have stay hidden.
    if (!WindowRegistry::instance().hasForm(QStringLiteral("frmMealOrganizer")))
        return;
    m_mealLists = mduFormLib::MealNames();
    if (m_mealLists.size() <= 1)
        return;
    items << QStringLiteral("-");
    for (int i = 1; i < m_mealLists.size(); ++i)
        items << mduFormLib::SendToMealOrganizerCaption(m_mealLists[i]);
}

void frmRecipe::sendToMealAt(int index, int first)
{
    // The lists as the menu showed them: position k of the list stands at first + k.
    const int k = index - first;
    if (k < 1 || k >= m_mealLists.size() || cboName()->ListIndex() < 0)
        return;
    QWidget* organiser = WindowRegistry::instance().openForm(QStringLiteral("frmMealOrganizer"));
    if (!organiser)
        return;
    QMetaObject::invokeMethod(organiser, "AddRecipeToMeal", Qt::DirectConnection, Q_ARG(QString, cboName()->currentText()),
                              Q_ARG(qint32, qint32(cboName()->ItemData(cboName()->ListIndex()))),
                              Q_ARG(QString, m_mealLists[k].name));
}

void frmRecipe::PopupMenuAction(const QString& ActiveBy, int Index)
{
    if (ActiveBy == QLatin1String("rtbNotes") && Index >= 10) {
        sendToMealAt(Index, 10);
        return;
    }
    frmRecordFrame::PopupMenuAction(ActiveBy, Index);
}

void frmRecipe::PopupAction(const QString& control, int index)
{
    if (control == QLatin1String("tvRecipeAssn")) {
        switch (index) {
        case 1: MoveSplitter(1, recipelayout::kDetailsSplit); break;
        case 2: MoveSplitter(1, 999999); break;
        case 3: MoveSplitter(1, 0); break;
        case 5:
            m_treeExpanded = !m_treeExpanded;
            if (m_treeExpanded)
                m_tvRecipeAssn->expandAll();
            else
                m_tvRecipeAssn->collapseAll();
            break;
        case 6: FindIn(m_tvRecipeAssn); break;
        case 8: SetTreeCheckBoxes(!m_treeCheckBoxes); break;
        case 9:
        case 10:
            SetTreeShowsAll(!m_treeAll);
            if (!m_treeAll)
                m_tvRecipeAssn->expandAll();
            break;
        default: sendToMealAt(index, 14); break;
        }
        return;
    }
    if (control == QLatin1String("rtbDescription") || control == QLatin1String("rtbIngredient")) {
        if (index <= 9)
            mduFormLib::DoTextEditMenuItem(index, control == QLatin1String("rtbDescription") ? m_rtbDescription : m_rtbIngredient);
        else
            sendToMealAt(index, 10);
        return;
    }
    if (control == QLatin1String("rtbInstruction")) {
        if (index <= 9)
            mduFormLib::DoTextEditMenuItem(index, m_rtbInstruction);
        else if (index >= 11 && index <= 13)
            MoveSplitter(0, index == 11 ? recipelayout::kInstructionSplit : index == 12 ? 99999 : 0);
        else
            sendToMealAt(index, 16);
        return;
    }
    if (control == QLatin1String("rtbPrintPreview")) {
        if (index <= 9)
            mduFormLib::DoTextEditMenuItem(index, m_rtbPrintPreview);
        else if (index == 11)
            SaveRecipeText();
        else if (index == 12)
            MailRecipe();
        else if (index == 13)
            MailRecipeFile();
        else if (index >= 15 && index <= 18)
            previewSelectionTo(index);
        else
            sendToMealAt(index, 19);
        return;
    }
    if (control == QLatin1String("grdUsage")) {
        if (index == 1) {
            FindIn(m_grdUsage);
        } else if (index == 3) {
            const QString meal = m_grdUsage->TextMatrix(m_grdUsage->Row(), 3).trimmed();
            if (!meal.isEmpty() && WindowRegistry::instance().hasForm(QStringLiteral("frmMealOrganizer")))
                if (QWidget* organiser = WindowRegistry::instance().openForm(QStringLiteral("frmMealOrganizer")))
                    QMetaObject::invokeMethod(organiser, "SetCurrentMealList", Qt::DirectConnection, Q_ARG(QString, meal));
        }
        return;
    }
    if (control == QLatin1String("grdShoppingItem")) {
        switch (index) {
        case 1: SelectAllShoppingItems(true); return;
        case 2: SelectAllShoppingItems(false); return;
        case 4: FindIn(m_grdShoppingItem); return;
        default: break;
        }
        // The targets as the menu was built: a purchase closed meanwhile shifts nothing.
        const SendToTarget target = SendToTargetAt(index);
        if (target.kind == SendToTarget::Purchase) {
            SendSelectedItemsToPurchase();
        } else if (target.kind == SendToTarget::ShoppingList) {
            WindowRegistry& registry = WindowRegistry::instance();
            QWidget* list = registry.hasForm(QStringLiteral("frmShoppingList"))
                                ? registry.openForm(QStringLiteral("frmShoppingList"))
                                : nullptr;
            if (list) {
                QMetaObject::invokeMethod(list, "Prepare", Qt::DirectConnection, Q_ARG(qint32, target.list.id));
                AddSelectedItemToShoppingList();
            }
        }
        activateWindow();
    }
}

void frmRecipe::previewSelectionTo(int index)
{
    const QString selected = m_rtbPrintPreview->textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n');
    if (selected.isEmpty())
        return;
    switch (index) {
    case 15: cboName()->setText(selected); break;
    case 16: m_rtbDescription->setPlainText(m_rtbDescription->toPlainText() + selected); break;
    case 17: m_rtbIngredient->setPlainText(m_rtbIngredient->toPlainText() + selected); break;
    case 18: m_rtbInstruction->setPlainText(m_rtbInstruction->toPlainText() + selected); break;
    default: break;
    }
}

QList<int> frmRecipe::itemRowsToSend() const
{
    QList<int> rows;
    const ctlEditGrid* g = m_grdShoppingItem;
    for (int r = 1; r < g->Rows() && !g->TextMatrix(r, ColProduct).trimmed().isEmpty(); ++r)
        if (m_selectedCount == 0 || !g->TextMatrix(r, ColPick).trimmed().isEmpty())
            rows << r;
    return rows;
}

void frmRecipe::AddSelectedItemToShoppingList()
{
    QWidget* list = WindowRegistry::instance().findForm(QStringLiteral("frmShoppingList"));
    if (!list)
        return;
    const ctlEditGrid* g = m_grdShoppingItem;
    for (int r : itemRowsToSend()) {
        QMetaObject::invokeMethod(list, "AddShoppingListDirectly", Qt::DirectConnection, Q_ARG(QString, g->TextMatrix(r, ColProduct)),
                                  Q_ARG(QString, QString()), Q_ARG(QString, g->TextMatrix(r, ColCategory)),
                                  Q_ARG(QString, QStringLiteral("0")), Q_ARG(QString, QStringLiteral("0")),
                                  Q_ARG(QString, g->TextMatrix(r, ColUnit)), Q_ARG(QString, g->TextMatrix(r, ColQty)));
    }
    QMetaObject::invokeMethod(list, "RefreshTotals", Qt::DirectConnection);
}

void frmRecipe::SendSelectedItemsToPurchase()
{
    QWidget* purchase = WindowRegistry::instance().findForm(QStringLiteral("frmPurchase"));
    if (!purchase)
        return;
    const ctlEditGrid* g = m_grdShoppingItem;
    for (int r : itemRowsToSend()) {
        QMetaObject::invokeMethod(purchase, "AddShoppingItemToPurchase", Qt::DirectConnection,
                                  Q_ARG(QString, g->TextMatrix(r, ColProduct)), Q_ARG(QString, QString()),
                                  Q_ARG(QString, g->TextMatrix(r, ColQty)), Q_ARG(QString, g->TextMatrix(r, ColUnit)),
                                  Q_ARG(QString, QStringLiteral("0")), Q_ARG(QString, QStringLiteral("0")));
    }
}

// --- Preview -----------------------------------------------------------------------------------

void frmRecipe::ComposePrintPreview()
{
    if (cboName()->currentText().isEmpty())
        return;
    const QString templ = mduRecipe::RecipeTemplateFile(gRecipeBookFolder, gDocFolder);
    QStringList lines;
    if (templ.isEmpty() || !textio::ReadLines(templ, lines)) {
        // No template: no old recipe is left on the tab, and the user learns what is missing.
        m_rtbPrintPreview->clear();
        mduLib::ShowStatusMessage(QStringLiteral("The print template recipe.rtf is in neither %1 nor %2.")
                                      .arg(QDir::toNativeSeparators(gRecipeBookFolder), QDir::toNativeSeparators(gDocFolder)));
        return;
    }
    const mduRecipe::RecipeTexts recipe{cboName()->currentText(), m_rtbDescription->toPlainText(),
                                        m_rtbIngredient->toPlainText(), m_rtbInstruction->toPlainText()};
    m_rtbPrintPreview->setTextRTF(mduRecipe::ComposeRecipeRtf(lines.join(QStringLiteral("\r\n")), recipe));
}

void frmRecipe::RefreshItemTab()
{
    if (!IsWebAddress())
        ComposePrintPreview();
}

bool frmRecipe::IsWebAddress() const
{
    return mduLib::LooksLikeWebAddress(cboName()->currentText());
}

void frmRecipe::ShowWebPage()
{
    if (!IsWebAddress()) {
        m_browser->hide();
        m_rtbPrintPreview->show();
        return;
    }
    m_rtbPrintPreview->hide();
    m_browser->show();
    m_browser->Navigate(mduRecipe::AddHttpPrefix(cboName()->currentText()));
    sstDetails()->setCurrentIndex(4);
    UpdateButtonsForName();
}

void frmRecipe::RefreshCurrentTab()
{
    frmRecordFrame::RefreshCurrentTab();
    const int tab = sstDetails()->currentIndex();
    if (tab == 0 || tab == 1)
        ExtractFromBrowser();
    // On the preview of a shown recipe, Refresh prints it.
    cmdRefresh()->setText(tab == 4 && !cboName()->currentText().isEmpty() ? kPrintCaption : QStringLiteral("&Refresh"));
    UpdateButtonsForName();
}

void frmRecipe::UpdateButtonsForName()
{
    // The preview of a shown recipe is printed by Refresh, which the name's buttons otherwise
    // leave disabled.
    if (cmdRefresh()->text() == kPrintCaption)
        cmdRefresh()->setEnabled(!cboName()->currentText().isEmpty());
    // A recipe's web page on the preview tab: New and Delete move back and forward through the
    // pages it led to.
    if (sstDetails()->currentIndex() == 4 && IsWebAddress()) {
        cmdNew()->setText(kBackCaption);
        cmdDelete()->setText(kForwardCaption);
        cmdDelete()->setEnabled(true);
        return;
    }
    if (cmdNew()->text() == kBackCaption)
        cmdNew()->setText(mduConstant::CaptionNew());
    if (cmdDelete()->text() == kForwardCaption) {
        cmdDelete()->setText(mduConstant::CaptionDelete());
        cmdDelete()->setEnabled(!cboName()->currentText().isEmpty());
    }
    if (NameTooLong()) {
        cmdSave()->setEnabled(false);
        cmdDelete()->setEnabled(false);
    }
}

void frmRecipe::RefreshButtonClick()
{
    if (cmdRefresh()->text() == kPrintCaption)
        FormPrint();
    else
        frmRecordFrame::RefreshButtonClick();
}

void frmRecipe::ExtractFromBrowser()
{
    // By now the name box holds the page's domain; a page that has not come yet gives nothing.
    if (!IsWebAddress() || !m_browser->HasDocument())
        return;
    QString mapping = m_browser->Domain();
    ExtractRecipe(m_browser->InnerText(), mapping);
}

void frmRecipe::ExtractRecipe(const QString& sDoc, QString& sMappingFile)
{
    sMappingFile = mduRecipe::WebMappingFile(gIniFolder, sMappingFile);
    SettingsArray records;
    if (QFileInfo::exists(sMappingFile))
        mduLib::LoadPropertyFile(sMappingFile, records);
    m_rtbDescription->clear();
    const mduRecipe::WebRecipe recipe = mduRecipe::ExtractRecipe(sDoc, records);
    if (recipe.name)
        cboName()->setText(*recipe.name);
    m_rtbDescription->setPlainText(recipe.description);
    if (recipe.ingredients)
        m_rtbIngredient->setPlainText(*recipe.ingredients);
    if (recipe.instructions)
        m_rtbInstruction->setPlainText(*recipe.instructions);
}

void frmRecipe::FormPrint()
{
    if (cboName()->currentText().isEmpty() || !printing().printerInstalled())
        return;
    if (IsWebAddress()) {
        if (m_browser->HasDocument())
            PrintTextBox(m_browser, kPrintDialogTitle, windowTitle());
        return;
    }
    // Showing the preview composes it; shown already, it prints as it stands, the user's
    // selection and edits included. The template's formatting prints with it.
    if (sstDetails()->currentIndex() != 4) {
        sstDetails()->setCurrentIndex(4);
        ComposePrintPreview();
    }
    PrintTextBox(m_rtbPrintPreview, kPrintDialogTitle, windowTitle());
}

namespace {

// The mail attachment lives in a folder of this run only: another user's or run's file is
// never sent, and nothing is left in the household's folders.
QString sessionMailFolder()
{
    static QTemporaryDir folder;
    return folder.isValid() ? folder.path() + u'/' : QString();
}

bool writePlainText(const QString& path, const QString& text)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    file.write(text.toUtf8());
    return file.commit();
}

} // namespace

bool frmRecipe::SaveRecipeText()
{
    // The recipe's name is proposed when it can name a file of the book's folder.
    const QString name = cboName()->currentText().trimmed();
    const QString proposed = gRecipeBookFolder + (mduRecipe::IsPlainFileName(name) ? name + QStringLiteral(".txt") : QString());
    return !mduLib::SaveTextToChosenFile(QStringLiteral("Save Recipe"), proposed, m_rtbPrintPreview->toPlainText(),
                                         QStringLiteral("The recipe"))
                .isEmpty();
}

void frmRecipe::MailRecipe()
{
    if (MainWindowApi* main = mainWindow())
        QMetaObject::invokeMethod(main->window(), "SendEmail", Qt::DirectConnection,
                                  Q_ARG(QString, QStringLiteral("Recipe: ") + cboName()->currentText()),
                                  Q_ARG(QString, m_rtbPrintPreview->toPlainText()));
}

void frmRecipe::MailRecipeFile()
{
    const QString folder = sessionMailFolder();
    const QString file = folder + QStringLiteral("recipe.txt");
    if (folder.isEmpty() || !writePlainText(file, m_rtbPrintPreview->toPlainText()))
        return;
    if (MainWindowApi* main = mainWindow())
        QMetaObject::invokeMethod(main->window(), "SendEmailWithFile", Qt::DirectConnection,
                                  Q_ARG(QString, QStringLiteral("Recipe: ") + cboName()->currentText()), Q_ARG(QString, file));
}

void frmRecipe::PlayRecipeVideo()
{
    if (!m_mpInstruction || !gRecipeDatabase)
        return;
    // Only the source is set: the video plays when the user starts it.
    const QString folder = QFileInfo(gRecipeDatabase->DatabaseLongName()).absolutePath();
    const QString file = mduRecipe::RecipeVideoFile(folder, cboName()->currentText());
    if (m_mpInstruction->fileName() != file && !m_mpInstruction->open(file))
        m_mpInstruction->close();
}

// --- Members called by name --------------------------------------------------------------------

qint32 frmRecipe::shownRecipeID()
{
    return m_recipe->GetIDByName(cboName()->currentText());
}

void frmRecipe::ReloadData()
{
    if (LoadState() != 1 && RecordChanged())
        ConfirmAndSave();
    cboName()->clear();
    cboName()->setText(QString());
    ClearAllFields(1);
    m_nameListSql.clear();
    m_chosenNodeKey.clear();
    InitTriggers();
}

void frmRecipe::SetCurrentRecipe(const QString& sRecipe, const QString& sRecipeDB)
{
    m_loadState = 1;
    if (sRecipeDB != gRecipeDatabasePath) {
        const QString previousPath = gRecipeDatabasePath;
        const QString previousFolder = gRecipeBookFolder;
        if (gRecipeDatabase && gRecipeDatabase->IsOpen())
            gRecipeDatabase->CloseDatabase();
        gRecipeDatabasePath = sRecipeDB;
        gRecipeBookFolder = QFileInfo(sRecipeDB).absolutePath() + u'/';
        if (!mduCartwise::OpenRecipeDatabase()) {
            gRecipeDatabasePath = previousPath;
            gRecipeBookFolder = previousFolder;
            const bool back = mduCartwise::OpenRecipeDatabase();
            MessageBox box;
            box.title = windowTitle();
            box.icon = MsgIcon::Exclamation;
            box.text = QStringLiteral("The recipe book %1 could not be opened.").arg(QFileInfo(sRecipeDB).fileName())
                       + (back ? QStringLiteral(" %1 stays open.").arg(QFileInfo(previousPath).fileName()) : QString());
            messages().show(box);
            m_loadState = 2;
            return;
        }
        cboName()->clear();
        cboName()->setText(QString());
        ClearAllFields(1);
        m_nameListSql.clear();
        m_chosenNodeKey.clear();
        InitTriggers();
    }
    Load();
    show();
    RunTriggerIfPending(1);
    m_loadState = 1;
    cboName()->setText(sRecipe);
    const int index = mduFormLib::SelectListItemByText(cboName());
    if (index >= 0)
        sclRecordMove()->setValue(index + 1);
    m_recordChanged = false;
    m_loadState = 2;
}

void frmRecipe::ZibbaAssistance(int)
{
    if (QWidget* placed = mduFormLib::PlacedWindow(this))
        placed->showNormal();
}

} // namespace cw
