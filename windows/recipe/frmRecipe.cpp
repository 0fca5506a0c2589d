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
#include "windows/recipe/frmRecipeBook.h"
#include "windows/recipe/mduRecipeLayout.h"

#include <QDir>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QResizeEvent>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

namespace cw {

using namespace recipeparts;

namespace {

ctlRichText* richText(QWidget* parent, const char* name)
{
    auto* box = new ctlRichText(parent);
    box->setObjectName(QLatin1String(name));
    return box;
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
    m_rtbPrintPreview->installEventFilter(this);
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

    // The recipe's texts as its row stores them: a change is what differs from the row, so a
    // text typed back is none, and a save writes only what differs (an untouched Null stays).
    BindField(m_rtbDescription, QStringLiteral("Description"));
    BindField(m_rtbIngredient, QStringLiteral("Ingredient"));
    BindField(m_rtbInstruction, QStringLiteral("Instruction"));
    BindField(rtbNotes(), QStringLiteral("Notes"));
    // The shopping items are the recipe's RecipeItem rows, each shown by its product's name (else
    // its own description), its quantity and unit; the usage lists the meals that planned it.
    LineBinding items;
    items.database = &gRecipeDatabase;
    items.table = QStringLiteral("RecipeItem");
    items.keyColumn = QStringLiteral("RecipeItemID");
    items.columns = {{ColProduct, QStringLiteral("Description"), {}},
                     {ColQty, QStringLiteral("Qty"), {}},
                     {ColUnit, QStringLiteral("QtyUnitID"), {}}};
    items.isLine = [this](int row) { return !m_grdShoppingItem->TextMatrix(row, ColProduct).trimmed().isEmpty(); };
    items.readShown = [](const QList<qint64>& keys) -> std::optional<QHash<qint64, QHash<int, QString>>> {
        QHash<qint64, QHash<int, QString>> shown;
        std::unique_ptr<Recordset> rs =
            gRecipeDatabase->OpenRecordSetOrThrow(mduRecipeLists::ShownItemsSql(keys), dbOpenSnapshot);
        for (; !rs->IsEOF(); rs->MoveNext()) {
            const QString product = rs->Field(2).toString();
            shown.insert(rs->Field(0).toLongLong(), {{ColProduct, product.isEmpty() ? rs->Field(1).toString() : product},
                                                     {ColQty, mduLib::NumberText(rs->Field(3).toDouble())},
                                                     {ColUnit, rs->Field(4).toString()}});
        }
        return shown;
    };
    BindLines(m_grdShoppingItem, std::move(items));
    BindNoStoredLines(m_grdUsage, QStringLiteral("the meals that planned the recipe, which the meal organizer stores"));
    BindNoStoredLines(grdItem(), QStringLiteral("the recipe window keeps no lines on this tab"));
    connect(m_tvRecipeAssn, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { ClickTreeNode(node); });
    m_tvRecipeAssn->viewport()->installEventFilter(this);
    connect(m_tvRecipeAssn, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* node) { onTreeItemChanged(node); });
    connect(m_tvRecipeAssn, &QWidget::customContextMenuRequested, this,
            [this] { ShowControlPopup(QStringLiteral("tvRecipeAssn")); });
    for (ctlRichText* box : {m_rtbDescription, m_rtbIngredient, m_rtbInstruction, m_rtbPrintPreview}) {
        box->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(box, &QWidget::customContextMenuRequested, this, [this, box] {
            box->setFocus();
            ShowControlPopup(box->objectName());
        });
        // A text box lets a right press pass on to the window, which would answer it with the
        // window-settings menu before the box's own menu: the box keeps the press.
        box->viewport()->installEventFilter(this);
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
    m_statusShown = m_recipe->GetStatus();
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
    takeClassesAsStored();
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
    m_itemsShown.clear();
    m_productShown.clear();
    m_classesStored.clear();
    m_statusShown.clear();
    // No recipe: none of the user's checks belong to it any more.
    if (m_treeAll) {
        m_rememberedChecks.clear();
        UncheckRecipeAssn();
    }
}

bool frmRecipe::PutAllFields()
{
    // A text the recipe holds none of stays none while its box shows it empty: a Null shows as the
    // empty box, and a save must not write texts nobody typed. A new recipe is written whole.
    const Recordset* rs = m_recipe->TableObject().CurrentRecordset();
    const bool adding = !rs || rs->EditMode() == dbEditAdd;
    const auto put = [&](const char* column, const QString& shown, bool (clsRecipe::*putField)(const QString&)) {
        if (!adding && shown.isEmpty() && rs->Field(QString::fromLatin1(column)).isNull())
            return true;
        return (m_recipe.get()->*putField)(shown);
    };
    // A save leaves the status empty; one that holds none is empty already.
    return put("Description", m_rtbDescription->TextRTF(), &clsRecipe::PutDescription)
           && put("Ingredient", m_rtbIngredient->TextRTF(), &clsRecipe::PutIngredient)
           && put("Instruction", m_rtbInstruction->TextRTF(), &clsRecipe::PutInstruction)
           && put("Notes", rtbNotes()->TextRTF(), &clsRecipe::PutNotes) && put("Status", QString(), &clsRecipe::PutStatus);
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

bool frmRecipe::DetailsChanged() const
{
    // The item lines are kept by key: a line added, removed or showing other than it did is a
    // change, one typed back is none; so is a link the tree's checks would add or take away.
    return itemLinesNow() != m_itemsShown || classesChanged();
}

QList<QPair<QString, QVariant>> frmRecipe::OwnColumns() const
{
    // A save takes away a mark set elsewhere; a recipe without one keeps its Status as stored.
    if (m_statusShown.isEmpty())
        return {};
    return {{QStringLiteral("Status"), QString()}};
}

void frmRecipe::AfterSave()
{
    // The recipe is stored: the household's own products learn the units and categories the
    // person chose on its lines, and nothing else.
    for (int r = 1; r < m_grdShoppingItem->Rows(); ++r) {
        const QString name = m_grdShoppingItem->TextMatrix(r, ColProduct).trimmed();
        if (name.isEmpty())
            continue;
        auto chosen = [&](int col) {
            return m_grdShoppingItem->CellChosen(r, col) ? std::optional<QString>(m_grdShoppingItem->TextMatrix(r, col))
                                                         : std::nullopt;
        };
        const qint32 productID = m_grdShoppingItem->TextMatrix(r, ColProductID).toInt();
        const auto shown = m_productShown.constFind(productID);
        const mduRecipe::RecipeProductResult taught = mduRecipe::TeachRecipeProduct(
            *gProductDatabase, name, chosen(ColCategory), chosen(ColUnit),
            shown == m_productShown.constEnd() ? std::nullopt : std::optional<mduRecipe::ProductShown>(*shown));
        if (!taught.ok())
            MduAppMsgBox::ShowError(std::nullopt, windowTitle(), name + QStringLiteral(": ") + taught.error);
    }
    // Committed: the rows read back with their keys, the removals done.
    m_removedItems.clear();
    FillShoppingItemGrid();
    if (!m_treeAll)
        CheckRecipeClasses();
    takeClassesAsStored();
    m_statusShown.clear();
}

void frmRecipe::DeleteRecord()
{
    if (cmdDelete()->text() == kForwardCaption) {
        m_browser->GoForward();
        return;
    }
    // A name of another book's list would delete the open book's recipe of that name.
    if (followOpenBook())
        return;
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
    // The recipe now at the deleted one's place is shown, so the user goes on from there.
    ShowNextAfterDelete();
}

void frmRecipe::RunWindowStep(int k)
{
    if (k == 1) {
        m_treeAll = true;
        FillRecipeTree();
        SetTreeFilter(m_tvRecipeAssn->topLevelItem(0));
        FillShoppingItemLists();
        // An empty book: the first name typed is the new recipe's, without a question.
        if (cboName()->count() == 0 && !HasName())
            cmdSave()->setText(mduConstant::CaptionAdd());
    }
}

void frmRecipe::NameChanged()
{
    frmRecordFrame::NameChanged();
    if (!HasName())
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
    // The shown recipe came from a book that is closed now: saved, it would land in the open one.
    if (!listsOpenBook()) {
        MessageBox box;
        box.title = windowTitle();
        box.icon = MsgIcon::Exclamation;
        box.text = QStringLiteral("The recipe book %1 was opened in the meantime; %2 belongs to another book and "
                                  "was not saved into it.")
                       .arg(QFileInfo(gRecipeDatabasePath).completeBaseName(), cboName()->currentText());
        messages().show(box);
        followOpenBook();
        return false;
    }
    // File > Save and the closing question save without the Save button: the name is checked here too.
    if (NameTooLong()) {
        mduLib::ShowStatusMessage(kNameTooLong);
        return false;
    }
    return frmRecordFrame::SaveRecordCycle();
}

void frmRecipe::ApplyWindowSettings() {}

bool frmRecipe::eventFilter(QObject* watched, QEvent* event)
{
    if (m_tvRecipeAssn && watched == m_tvRecipeAssn->viewport() && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        const QTreeWidgetItem* current = m_tvRecipeAssn->currentItem();
        m_nodeAtPress = current ? recipeparts::NodeKey(current) : QString();
        m_treePressed = true;
    }
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
        for (ctlRichText* box : {m_rtbDescription, m_rtbIngredient, m_rtbInstruction, m_rtbPrintPreview})
            if (box && watched == box->viewport())
                return true;
    // While the preview has the focus the Tab key stays in it: the other controls leave the tab
    // order and come back when it loses the focus.
    if (watched == m_rtbPrintPreview && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        SetTabStops(event->type() == QEvent::FocusOut);
    // The preview is read-only, so it would hand Tab on to the next control of the program.
    if (watched == m_rtbPrintPreview && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
            return true;
    }
    return frmRecordFrame::eventFilter(watched, event);
}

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
        if (!m_detailsSplitPlaced)
            m_detailsSplit = recipelayout::DetailsShareSplit(width);
        const recipelayout::DetailsRects d = recipelayout::Details(width, height, m_detailsSplit);
        placeSplitter(1, m_detailsSplit, d.tree);
        place(m_lblCategory, d.categoryLabel);
        place(m_tvRecipeAssn, d.tree);
        place(m_lblDescription[0], d.descriptionLabel);
        place(m_rtbDescription, d.description);
        place(m_lblDescription[1], d.ingredientLabel);
        place(m_rtbIngredient, d.ingredient);
        auto* lblName = findChild<QLabel*>(QStringLiteral("lblName"));
        const int labelWidth = lblName ? mduFormLib::PixelsToTwips(lblName->sizeHint().width()) : 0;
        const recipelayout::NameRects name =
            recipelayout::NameRow(mduFormLib::PixelsToTwips(this->width()), labelWidth, m_detailsSplit);
        if (lblName)
            place(lblName, name.label);
        const int nameWidth = name.box.width() > 0 ? name.box.width() : TwipsRect(cboName()).width();
        PlaceTwips(cboName(), name.box.left(), name.box.top(), nameWidth, name.box.height());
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
    if (index == 1)
        m_detailsSplitPlaced = true;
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
    // The usage notes take what the other columns leave: with all of them at their first width
    // the grid drew no wider than at the first size, however wide the window.
    int others = 300;
    for (int c = 0; c < m_grdUsage->Cols(); ++c)
        if (c != 4)
            others += m_grdUsage->ColWidth(c);
    m_grdUsage->setColWidth(4, std::max(grid.width() - others, 2800));
    m_grdUsage->SetGridSize();
}

// --- Members called by name --------------------------------------------------------------------

qint32 frmRecipe::shownRecipeID()
{
    return m_recipe->GetIDByName(cboName()->currentText());
}

void frmRecipe::ReloadData()
{
    // Edits of a recipe of the book that was closed cannot be saved into the open one: they were
    // asked about before the switch (LeaveBeforeBookChange). A recipe of the open book is left
    // through the one question; Cancel keeps it on screen.
    if (RecordsListed() && listsOpenBook() && !LeaveRecord(QStringLiteral("listing the recipe book again")))
        return;
    resetToOpenBook();
}

bool frmRecipe::LeaveBeforeBookChange()
{
    if (!RecordsListed() || !listsOpenBook())
        return true;
    return LeaveRecord(QStringLiteral("opening another recipe book"));
}

bool frmRecipe::listsOpenBook() const
{
    return m_listedBook.isEmpty()
        || QFileInfo(m_listedBook).absoluteFilePath().compare(QFileInfo(gRecipeDatabasePath).absoluteFilePath(),
                                                              Qt::CaseInsensitive) == 0;
}

void frmRecipe::resetToOpenBook()
{
    cboName()->clear();
    cboName()->setText(QString());
    ClearAllFields(1);
    m_nameListSql.clear();
    m_chosenNodeKey.clear();
    // Empty, the list holds nothing of another book; the open book's recipes follow with step 1.
    m_listedBook = gRecipeDatabasePath;
    InitTriggers();
}

bool frmRecipe::followOpenBook()
{
    if (listsOpenBook())
        return false;
    resetToOpenBook();
    mduLib::ShowStatusMessage(QStringLiteral("The recipe book %1 is open now: its recipes are listed.")
                                  .arg(QFileInfo(gRecipeDatabasePath).completeBaseName()));
    RunTriggerIfPending(1);
    return true;
}

void frmRecipe::FillNameList()
{
    m_listedBook = gRecipeDatabasePath;
    frmRecordFrame::FillNameList();
}

bool frmRecipe::LoadSelectedRecord()
{
    // The list was read from a book that is closed now: its keys name other recipes of the open
    // book. The open book is listed instead, once the selection's own handling has ended.
    if (!listsOpenBook()) {
        QTimer::singleShot(0, this, [this] { followOpenBook(); });
        return false;
    }
    return frmRecordFrame::LoadSelectedRecord();
}

bool frmRecipe::OpenRecordForUpdate(qint32 key, const QString& name)
{
    if (followOpenBook())
        return false;
    return frmRecordFrame::OpenRecordForUpdate(key, name);
}

void frmRecipe::SetCurrentRecipe(const QString& sRecipe, const QString& sRecipeDB)
{
    // Another recipe shown, of this book or of another, is a way away from the one shown: it is
    // left through the one question, and Cancel keeps it with all that was typed. The windows on
    // the open book leave it too before another book opens.
    if (RecordsListed() && !LeaveRecord(QStringLiteral("showing ") + sRecipe.trimmed()))
        return;
    if (sRecipeDB != gRecipeDatabasePath && frmRecipeBook::s_beforeOpen && !frmRecipeBook::s_beforeOpen())
        return;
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
        resetToOpenBook();
    }
    Load();
    show();
    RunTriggerIfPending(1);
    m_loadState = 2;
    // The recipe is shown as choosing its name shows it, its row read: the fields are that
    // recipe's and the record model holds it. Its name put in the box alone left the first
    // recipe's fields under it, and leaving it asked about a change nobody made.
    int index = -1;
    for (int i = 0; i < cboName()->count() && index < 0; ++i)
        if (cboName()->itemText(i).trimmed() == sRecipe.trimmed())
            index = i;
    if (index >= 0) {
        cboName()->setListIndex(index);
    } else {
        m_loadState = 1;
        cboName()->setText(sRecipe);
        m_loadState = 2;
    }
    setRecordChanged(false);
}

void frmRecipe::ZibbaAssistance(int)
{
    if (QWidget* placed = mduFormLib::PlacedWindow(this))
        placed->showNormal();
}

} // namespace cw
