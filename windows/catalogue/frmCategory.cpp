/*
 * Shows and edits product categories, with a details tab, a tree of category groups beside a grid
 * of categories, and a list of the category's products. The name box is the hub: choosing in the
 * tree or grid sets it, and a newly selected record loads its location and moves the tree to its
 * group. Categories, groups, shops and locations are in the product database, while the account of
 * a sub group is in the ledger. The location and account have their own remembered values, renewed
 * after each load and save, to tell whether they changed. The combo lists are filled in window
 * step 1, which must run before a record can show its sub group and account.
 */
#include "windows/catalogue/frmCategory.h"

#include "controls/TypeCombo.h"
#include "controls/ctlComboBox.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlFlexGrid.h"
#include "controls/ctlRichText.h"
#include "data/DatabaseGlobals.h"
#include "data/Recordset.h"
#include "lib/Globals.h"
#include "lib/MduAppMsgBox.h"
#include "lib/mduFormSettings.h"
#include "lib/mduFormWidgets.h"
#include "lib/mduLibDates.h"
#include "lib/mduLibNumbers.h"
#include "lib/mduLibSettings.h"
#include "lib/mduLibSql.h"
#include "lib/mduLibText.h"
#include "platform/Clock.h"
#include "platform/MessageService.h"
#include "platform/Printing.h"
#include "platform/VbValue.h"
#include "shell/ShellGlobals.h"
#include "shell/WindowRegistry.h"
#include "shell/mduCartwise.h"
#include "shell/services/mduBalloons.h"
#include "shell/services/mduHistory.h"
#include "shell/services/mduStatus.h"
#include "tables/common/TreeNodeKeys.h"

#include <QApplication>
#include <QChartView>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTreeWidget>

namespace cw {

namespace {

// This text is also the node's key and the test by which the click, tick and grid code recognise
// the node, so all of them have to use this constant.
const QString kAllCategories = QStringLiteral("All Categories");
// The last of the item grid's 8 columns. It has width 0, so a pick is seen only by the row's
// colour, while sendPicked reads the mark from here.
constexpr int kPickCol = 7;

QStringList categoryGridHeaders()
{
    return {QStringLiteral("No."), QStringLiteral("Category"), QString(), QString(), QString()};
}

// The fields of each grid column (0: the row number), with the spare last entry the fillers expect.
QStringList categoryGridFields()
{
    return {QString(), QStringLiteral("Category.Name"), QString(), QString(), QString(), QString()};
}

// Nine entries for eight columns, matched by position with itemGridHeaders. The unit in column 3
// is not visible but is still loaded, because sendPicked passes it on.
QStringList itemGridFields()
{
    return {QString(), QStringLiteral("Product.Name"), QString(), QStringLiteral("QtyUnit.Name"), QString(), QString(),
            QString(), QString(), QString()};
}

QStringList itemGridHeaders()
{
    return {QStringLiteral("No."), QStringLiteral("Product"), QStringLiteral("Qty"), QStringLiteral("Qty Unit"),
            QString(), QString(), QString(), QStringLiteral("Pick")};
}

void setupGridLook(ctlEditGrid* grid)
{
    grid->setBackColorFixed(vbRgb(240, 255, 192));
    grid->setBackColor(vbRgb(224, 255, 255));
    grid->setBackColorSel(vbRgb(0, 0, 255));
    grid->setScrollBars(3);
}

} // namespace

frmCategory::frmCategory(QWidget* parent) : frmRecordFrame(parent)
{
    setObjectName(QStringLiteral("frmCategory"));
    setWindowTitle(QStringLiteral("Category"));
    // These objects all read the product database; ledger data is fetched through gLedgerDatabase
    // where it is needed.
    for (clsTableClass* t : std::initializer_list<clsTableClass*>{&m_category, &m_subGroup, &m_superGroup, &m_product, &m_query})
        t->SetDatabase(gProductDatabase);

    sstDetails()->setTabText(1, QStringLiteral("Category List"));
    sstDetails()->setTabText(4, QStringLiteral("Shopping Item"));

    // Details.
    QWidget* details = TabPage(0);
    PlaceLabel(details, QStringLiteral("Label3_0"), QStringLiteral("Description:"), 240, 840, 1150);
    m_txtDescription = new QLineEdit(details);
    m_txtDescription->setObjectName(QStringLiteral("txtDescription"));
    m_txtDescription->setMaxLength(255);
    PlaceTwips(m_txtDescription, 1400, 780, 3600, 315);

    auto* frame11 = new QGroupBox(details);
    frame11->setObjectName(QStringLiteral("Frame1_1"));
    PlaceTwips(frame11, 120, 1260, 8400, 1300);
    PlaceLabel(details, QStringLiteral("Label3_2"), QStringLiteral("Category Super Group:"), 240, 1440, 2150);
    m_lblSuperGroup = mduFormLib::NamedLabel(details, QStringLiteral("lblSuperGroup"), QStringLiteral("Super Group"));
    PlaceTwips(m_lblSuperGroup, 2450, 1440, 1250, 255);
    PlaceLabel(details, QStringLiteral("Label1"), QStringLiteral("Category Sub Group:"), 3750, 1440, 1950);
    m_cboSubGroup = new ctlComboBox(details, false, true);
    m_cboSubGroup->setObjectName(QStringLiteral("cboSubGroup"));
    PlaceTwips(m_cboSubGroup, 5700, 1380, 2700, 315);
    m_lblAccount = mduFormLib::NamedLabel(details, QStringLiteral("Label3_3"), QStringLiteral("Sub Group GL Account:"));
    m_lblAccount->setCursor(Qt::PointingHandCursor);
    PlaceTwips(m_lblAccount, 240, 1920, 2150, 255);
    m_cboGLAccount = new ctlComboBox(details, false, false);
    m_cboGLAccount->setObjectName(QStringLiteral("cboGLAccount"));
    PlaceTwips(m_cboGLAccount, 2450, 1860, 3000, 315);
    // The labels and boxes inside the frame are its siblings, not its children, so the frame has
    // to lie behind them or it could cover them.
    frame11->lower();

    PlaceLabel(details, QStringLiteral("Label12_0"), QStringLiteral("Last Modified:"), 5100, 480, 1400);
    m_lblLastModified = mduFormLib::NamedLabel(details, QStringLiteral("lblLastModified"), QString());
    PlaceTwips(m_lblLastModified, 6500, 480, 2000, 255);
    PlaceLabel(details, QStringLiteral("Label12_2"), QStringLiteral("Category Location:"), 240, 2820, 1800);
    m_cboCategoryLocation = new TypeCombo(details);
    m_cboCategoryLocation->setObjectName(QStringLiteral("cboCategoryLocation"));
    PlaceTwips(m_cboCategoryLocation, 2100, 2760, 2200, 315);
    PlaceLabel(details, QStringLiteral("Label12_1"), QStringLiteral("Shop:"), 4500, 2820, 600);
    m_cboShop = new TypeCombo(details);
    m_cboShop->setObjectName(QStringLiteral("cboShop"));
    PlaceTwips(m_cboShop, 5150, 2760, 2400, 315);
    // Tab goes from the name through the details in their order.
    DesignTabOrder({cboName(), m_txtDescription, m_cboSubGroup, m_cboGLAccount, m_cboCategoryLocation, m_cboShop});

    // Category List.
    QWidget* list = TabPage(1);
    PlaceLabel(list, QStringLiteral("lblCategoryGroups"), QStringLiteral("Category Groups"), 120, 450, 2800, 195);
    m_tvCategoryGroups = new QTreeWidget(list);
    m_tvCategoryGroups->setObjectName(QStringLiteral("tvCategoryGroups"));
    m_tvCategoryGroups->setHeaderHidden(true);
    m_tvCategoryGroups->setContextMenuPolicy(Qt::PreventContextMenu);
    PlaceTwips(m_tvCategoryGroups, 120, 720, 2860, 3800);
    m_grdCategory = new ctlEditGrid(list);
    m_grdCategory->setObjectName(QStringLiteral("grdCategory"));
    m_grdCategory->setCols(5);
    m_grdCategory->setRows(50);
    setupGridLook(m_grdCategory);
    m_grdCategory->setColWidth(0, 400);
    // Only the number and the category name are visible; the other three columns have no width.
    for (int c = 2; c <= 4; ++c)
        m_grdCategory->setColWidth(c, 0);
    m_grdCategory->Setup();
    m_grdCategory->SetColFormat(QStringLiteral(",,,,,,,,"));
    for (int c = 0; c < 5; ++c)
        m_grdCategory->setColAlignment(c, 1);
    m_grdCategory->SetupColHeaders(categoryGridFields(),
                                   categoryGridHeaders());
    PlaceTwips(m_grdCategory, 3100, 420, 5560, 4175);

    // Shopping Item: the products of the category.
    ctlEditGrid* items = grdItem();
    items->setCols(8);
    items->setRows(50);
    setupGridLook(items);
    // The columns with width 0 still hold data: the unit and the pick mark are read from them.
    const int widths[8] = {400, 7800, 0, 0, 0, 0, 0, 0};
    for (int c = 0; c < 8; ++c)
        items->setColWidth(c, widths[c]);
    items->Setup();
    items->SetColFormat(QStringLiteral(",,,,,,,,"));
    for (int c = 0; c <= 3; ++c)
        items->setColAlignment(c, 1);
    items->SetupColHeaders(itemGridFields(),
                           itemGridHeaders());

    // Without the general ledger the account cannot be chosen; ArrangeDetailsTab hides both
    // controls as well.
    m_cboGLAccount->setEnabled(gGeneralLedgerEnabled);
    m_lblAccount->setEnabled(gGeneralLedgerEnabled);

    // The category's fields, each bound to its column: what differs from the stored category is
    // the change. Its location and its sub group's account are kept apart (DetailsChanged).
    BindField(m_txtDescription, QStringLiteral("Description"));
    BindField(m_cboSubGroup, QStringLiteral("CategorySubGroupID"));
    BindField(rtbNotes(), QStringLiteral("Notes"));
    BindNoStoredLines(m_grdCategory, QStringLiteral("the categories of a group, listed to choose one; a category's "
                                                    "own fields are its boxes"));
    BindNoStoredLines(grdItem(), QStringLiteral("the products of the category, listed; each is changed in its own window"));
    // The activated signal comes from a choice by the user, not from code setting the index, so
    // loading a record does not run this.
    connect(m_cboSubGroup, qOverload<int>(&QComboBox::activated), this, [this] {
        showSuperGroupName();
        // The account shown is the chosen sub group's, so the save links what the user sees.
        ShowSubGroupAccount();
        // Comes after the account is shown, because DetailsChanged compares the account box with
        // the account last loaded.
        UpdateRecordChanged();
    });
    connect(m_cboGLAccount, qOverload<int>(&QComboBox::activated), this, [this] {
        UpdateRecordChanged();
        cmdDelete()->setEnabled(CanDeleteRecord() && cboName()->ListIndex() >= 0);
    });
    connect(m_cboCategoryLocation, &TypeCombo::Click, this, [this] { UpdateRecordChanged(); });
    connect(m_cboCategoryLocation, &TypeCombo::Change, this, [this] { UpdateRecordChanged(); });
    connect(m_cboShop, &TypeCombo::Click, this, [this] {
        // The chosen shop's stored location goes in before the comparison, so that looking at
        // another shop does not count as an edit.
        onLocationShopSelected();
        UpdateRecordChanged();
    });
    connect(m_tvCategoryGroups, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) {
        // A group node fills the grid and takes the category from it. "All Categories" instead
        // goes to the first name in the list, provided there is one.
        if (cboName()->count() == 0 || node->text(0) != kAllCategories) {
            ShowGroupNodeCategories();
            selectCategoryFromGrid();
        } else {
            cboName()->setListIndex(0);
            // Selecting a name can move the tree to that category's sub group through
            // SyncGroupTree, so the clicked node is made current again before the grid is filled
            // from it.
            m_tvCategoryGroups->setCurrentItem(node);
            ShowGroupNodeCategories();
        }
    });
    connect(m_tvCategoryGroups, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* node) {
        // The tree also reports changes of an item that are not ticks, and without boxes there is
        // nothing to carry over.
        if (!m_checkBoxes)
            return;
        const bool checked = node->checkState(0) == Qt::Checked;
        // A ticked sub group needs its super group ticked too. Clearing the sub group leaves the
        // super group as it is.
        if (checked && node->parent()) {
            // Without the block, ticking the parent would call this handler again.
            const QSignalBlocker block(m_tvCategoryGroups);
            node->parent()->setCheckState(0, Qt::Checked);
        }
        if (node->text(0) == kAllCategories)
            SetAllNodesChecked(checked);
    });
    connect(m_grdCategory, &ctlEditGrid::RowColChange, this, [this] { selectCategoryFromGrid(); });
    connect(m_grdCategory, &ctlEditGrid::KeyDown, this, [this](int&, int&) { SetEditButtonsEnabled(true); });
    connect(m_grdCategory, &ctlEditGrid::MouseDown, this, [this](int& button, int&, float&, float&) {
        if (button == 2) {
            m_grdCategory->setFocus();
            ShowControlPopup(QStringLiteral("grdCategory"));
        }
    });
    connect(items, &ctlEditGrid::KeyDown, this, [this](int& keyCode, int&) {
        // 32 is the space bar, which toggles the pick just as a left click does.
        if (keyCode == 32)
            TogglePick();
    });
    connect(items, &ctlEditGrid::MouseDown, this, [this](int& button, int&, float&, float&) {
        if (button == 1) {
            TogglePick();
        } else if (button == 2) {
            grdItem()->setFocus();
            ShowControlPopup(QStringLiteral("grdItem"));
        }
    });
    connect(items, &ctlEditGrid::MouseMove, this,
            [this](int&, int& shift, float&, float&) { ShowItemBalloon(shift, true); });
    m_tvCategoryGroups->installEventFilter(this);
    // A press lands on the tree's viewport, not on the tree: its menu is watched there.
    m_tvCategoryGroups->viewport()->installEventFilter(this);
    // A label has no click signal, so eventFilter watches for the mouse release and opens the
    // account window.
    m_lblAccount->installEventFilter(this);
}

// --- Name list -----------------------------------------------------------------------------------

QString frmCategory::NameListSql() const
{
    // Two switches decide the filter: the user's setting, and m_purchasedOnlyOff, which overrides
    // it once the filtered list has come out empty.
    return mduCategory::NameListSql(!m_purchasedOnlyOff && GetShowPurchasedOnly(),
                                    mduLib::LookupValue(QStringLiteral("Name Sorted Order"), WindowSettings()));
}

void frmCategory::SetNameListSql()
{
    // The statement is built from the settings whenever the list is filled (NameListSql).
}

void frmCategory::FillNameList()
{
    // Fills the list, and fills it a second time without the purchased filter if the first try
    // gave nothing. The flag has to be set before the second fill, because NameListSql reads it;
    // otherwise the same empty list would come back.
    frmRecordFrame::FillNameList();
    if (cboName()->count() > 0 || m_purchasedOnlyOff || !GetShowPurchasedOnly())
        return;
    // Nothing bought yet: every category is listed from now on, and the setting says so.
    m_purchasedOnlyOff = true;
    SettingsArray settings = WindowSettings();
    mduLib::SetPropertyAndSave(QStringLiteral("Show Purchased Only"), QStringLiteral("No"), settings,
                               gUserFolder + mduLib::WithIniExtension(objectName()));
    frmRecordFrame::FillNameList();
}

qint32 frmCategory::selectedCategoryID() const
{
    const int index = cboName()->ListIndex();
    // The key is kept as item data of the name list. -1 stands for no selection, which includes a
    // typed name that was not picked from the list, and the callers test for that value.
    return index >= 0 ? cboName()->ItemData(index) : -1;
}

// --- Fields --------------------------------------------------------------------------------------

mduCategory::CategoryFields frmCategory::fields() const
{
    mduCategory::CategoryFields f;
    f.name = cboName()->currentText();
    f.description = m_txtDescription->text();
    const int sub = m_cboSubGroup->ListIndex();
    // No sub group is passed on as 0 here, unlike the -1 that stands for no selection elsewhere in
    // this window.
    f.subGroupID = sub >= 0 ? m_cboSubGroup->ItemData(sub) : 0;
    f.notes = rtbNotes()->TextRTF();
    return f;
}

bool frmCategory::LoadSelectedRecord()
{
    const bool found = frmRecordFrame::LoadSelectedRecord();
    // Depends on which category is selected, so it runs after the base class has loaded the
    // record, and also when none was found.
    setSubGroupEnabled();
    return found;
}

void frmCategory::ShowRecord()
{
    const qint16 state = m_loadState;
    // Set for the time the boxes are filled from code. The previous value is put back at the end
    // instead of a fixed one, so a load inside another load leaves the outer state intact.
    m_loadState = 1;
    // Remembered for OwnColumns, which adds the Status column to a save only when this text is not
    // empty.
    m_statusShown = m_category.GetStatus();
    m_txtDescription->setText(m_category.GetDescription());
    m_lblLastModified->setText(mduLib::StoredDateText(m_category.GetLastModified(), false));
    const qint32 subGroup = m_category.GetCategorySubGroupID();
    rtbNotes()->setTextRTF(m_category.GetNotes());
    showSubGroup(subGroup);
    ShowSubGroupAccount();
    // Taken after the account is shown. A sub group without a link shows the default account, and
    // that must not look like a change made by the user.
    m_accountShown = chosenAccount();
    m_loadState = state;
}

qint32 frmCategory::chosenAccount() const
{
    const int account = m_cboGLAccount->ListIndex();
    return account >= 0 ? m_cboGLAccount->ItemData(account) : -1;
}

bool frmCategory::DetailsChanged() const
{
    // The aisle location and the sub group's account are written after the category: a change
    // of either is a change to save, and typed back it is none.
    return m_cboCategoryLocation->currentText() != m_locationShown || chosenAccount() != m_accountShown;
}

QList<QPair<QString, QVariant>> frmCategory::OwnColumns() const
{
    // Saving takes a deletion mark set elsewhere away; a category without one keeps its Status.
    if (m_statusShown.isEmpty())
        return {};
    return {{QStringLiteral("Status"), QString()}};
}

void frmCategory::ClearFields(int iStart)
{
    Q_UNUSED(iStart);
    m_txtDescription->clear();
    m_lblLastModified->clear();
    m_cboCategoryLocation->setText(QString());
    // A new category may be put in any sub group, so the box is freed from the lock that
    // setSubGroupEnabled may have left on it.
    m_cboSubGroup->setEnabled(true);
    m_statusShown.clear();
    m_locationShown.clear();
    // The account box is not cleared, so its present choice becomes the value to compare with, and
    // an empty form has no pending change.
    m_accountShown = chosenAccount();
}

void frmCategory::showSubGroup(qint32 subGroupID)
{
    mduFormLib::SelectListItemByData(m_cboSubGroup, subGroupID);
    showSuperGroupName();
}

void frmCategory::showSuperGroupName()
{
    // The lookup also places m_subGroup on the record found, from which the super group's key is
    // read below, so it must come first. With an unknown name the label keeps its text.
    const qint32 id = m_subGroup.GetIDByName(m_cboSubGroup->currentText());
    if (id == -1)
        return;
    m_lblSuperGroup->setText(m_superGroup.GetNameByID(m_subGroup.GetCategorySuperGroupID()));
}

void frmCategory::ShowSubGroupAccount()
{
    const int sub = m_cboSubGroup->ListIndex();
    // -1 means that there is no sub group or no account linked to it; in both cases the default
    // grocery account is offered instead.
    qint32 account = sub >= 0 ? mduCategory::SubGroupAccount(*gLedgerDatabase, m_cboSubGroup->ItemData(sub)) : -1;
    if (account == -1)
        account = mduCartwise::GetDefaultID(QStringLiteral("Grocery Shopping Acc"));
    mduFormLib::SelectListItemByData(m_cboGLAccount, account);
}

void frmCategory::setSubGroupEnabled()
{
    const qint32 id = selectedCategoryID();
    // Once a category has products its sub group is locked. With no selection or no valid key the
    // earlier tests decide and the products are not queried.
    m_cboSubGroup->setEnabled(cboName()->ListIndex() < 0 || id <= 0 ||
                              mduCategory::CategoryHasNoProducts(*gProductDatabase, id));
}

bool frmCategory::CanDeleteRecord()
{
    const qint32 id = selectedCategoryID();
    // Also true with nothing selected, so a caller that enables the delete button has to test for
    // a selection itself, as the account box's handler does.
    return id == -1 || mduCategory::CategoryHasNoProducts(*gProductDatabase, id);
}

qint32 frmCategory::NewRecordKey()
{
    // Kept for PutAllFields, which writes it into the new row, so this has to run before the
    // fields of a new category are put.
    m_newKey = mduCategory::NewCategoryKey(*gProductDatabase);
    return m_newKey;
}

bool frmCategory::PutAllFields()
{
    if (!HasName())
        return false;
    const Recordset* rs = m_category.TableObject().CurrentRecordset();
    // Edit mode 2 is a row being added. Only then is the new key handed over; an existing row gets
    // no key, so its own is not rewritten.
    const bool adding = rs && rs->EditMode() == 2;
    return mduCategory::PutCategoryFields(m_category, fields(), adding ? std::optional<qint32>(m_newKey) : std::nullopt,
                                          appClock().now());
}

void frmCategory::AfterSave()
{
    // The record saved is the one shown, whatever the name box reads (Yes to leaving it for
    // another name chosen in the list); a new one is found by its name.
    const qint32 id = Model().isStored() ? Model().key().toInt() : m_category.GetIDByName(cboName()->currentText());
    if (!m_cboCategoryLocation->currentText().isEmpty()) {
        qint32 shopID = -1;
        const mduCategory::LocationResult result = mduCategory::SaveCategoryLocation(
            *gProductDatabase, id, m_cboCategoryLocation->currentText(), m_cboShop->currentText(), &shopID);
        // The category itself is already saved at this point, so only the location is reported as
        // not stored.
        if (result == mduCategory::LocationResult::NoShop) {
            messages().show({.title = windowTitle(),
                             .text = QStringLiteral("The location was not stored: choose the shop it belongs to."),
                             .icon = MsgIcon::Exclamation});
        } else if (result == mduCategory::LocationResult::Stored) {
            // A location or shop typed for the first time joins its list, so it can be chosen
            // without filling the lists again.
            if (m_cboCategoryLocation->findText(m_cboCategoryLocation->currentText()) < 0)
                m_cboCategoryLocation->AddItem(m_cboCategoryLocation->currentText());
            if (m_cboShop->findText(m_cboShop->currentText()) < 0) {
                m_cboShop->AddItem(m_cboShop->currentText());
                // The shop needs its key as item data, because LoadCategoryLocation and
                // onLocationShopSelected work by key. The location is used by its text alone and
                // gets none.
                m_cboShop->setItemData(m_cboShop->count() - 1, shopID);
            }
        }
    }
    const int sub = m_cboSubGroup->ListIndex();
    const int account = m_cboGLAccount->ListIndex();
    // The link belongs to the sub group, not to this category, so another account chosen here then
    // shows for every category in that sub group.
    if (sub >= 0 && account >= 0)
        mduCategory::SaveSubGroupAccountLink(*gLedgerDatabase, m_cboSubGroup->ItemData(sub), m_cboGLAccount->ItemData(account));
    // What is shown now becomes the value to compare with, so DetailsChanged reports nothing until
    // the next edit.
    m_locationShown = m_cboCategoryLocation->currentText();
    m_accountShown = chosenAccount();
    m_statusShown.clear();
}

void frmCategory::DeleteRecord()
{
    // The button's caption goes into the question, without the ampersand that marks its shortcut
    // key.
    const QString caption = cmdDelete()->text().remove(u'&');
    if (MduAppMsgBox::AskRecordAction(windowTitle(), caption) != AnswerOK) {
        ShowMessage(106);
        return;
    }
    const qint32 id = m_category.GetIDByName(cboName()->currentText());
    // A name that is not found never reaches the delete. Any result other than Deleted leaves the
    // record on show with the same message as a refusal.
    if (id == -1 || mduCategory::DeleteCategory(*gProductDatabase, id) != mduCategory::DeleteResult::Deleted) {
        ShowMessage(106);
        return;
    }
    ShowNextAfterDelete();
}

void frmCategory::AfterRecordSelected()
{
    LoadCategoryLocation();
    SyncGroupTree();
}

void frmCategory::ReloadRecordDetails()
{
    // The category is still the same, so the tree and grid are left alone, unlike in
    // AfterRecordSelected.
    LoadCategoryLocation();
}

// --- Steps and settings --------------------------------------------------------------------------

void frmCategory::fillLists()
{
    ShowMessage(107);
    m_cboSubGroup->Clear();
    m_subGroup.FillList(m_cboSubGroup, mduCategory::SubGroupListSql(), QStringLiteral("CategorySubGroupID"),
                        QStringLiteral("Name"));
    m_cboGLAccount->Clear();
    // The accounts are in the ledger, while m_query is tied to the product database, so this list
    // gets a query object of its own.
    clsqryGeneral ledger;
    ledger.SetDatabase(gLedgerDatabase);
    ledger.FillList(m_cboGLAccount, mduCategory::ExpenseAccountListSql(), QStringLiteral("GLAccountID"), QStringLiteral("Name"));
    m_cboShop->Clear();
    m_query.FillList(m_cboShop, mduCategory::ShopListSql(), QStringLiteral("ShopID"), QStringLiteral("Name"));
    m_cboCategoryLocation->Clear();
    m_query.FillList(m_cboCategoryLocation, mduCategory::LocationListSql(), QStringLiteral("CategoryLocationID"),
                     QStringLiteral("Name"));
    mduLib::ShowStatusMessage(QString());
}

void frmCategory::RunWindowStep(int k)
{
    if (k != 1)
        return;
    // The order matters. Boxes that select by key find nothing until their lists are filled, so
    // the record is loaded again after this. The tree must exist before SyncGroupTree can move to
    // the category's group.
    fillLists();
    // The first category was shown before its sub group and account lists were filled.
    if (cboName()->ListIndex() >= 0)
        LoadSelectedRecord();
    FillCategoryGroupTree(!m_purchasedOnlyOff && GetShowPurchasedOnly());
    SyncGroupTree();
    selectCategoryGridRow();
    // fillLists emptied the shop and location boxes, so the values of the shown category are put
    // back last.
    LoadCategoryLocation();
}

void frmCategory::ApplyWindowSettings()
{
    m_checkBoxes = mduLib::GetProperty(QStringLiteral("Show Category Group"), WindowSettings()).trimmed() == QStringLiteral("All");
    // Before window step 1 has run, the tree is left alone, since RunWindowStep fills it with the
    // mode just read. Afterwards a changed setting needs the refill here.
    if (Triggers().size() > 1 && Triggers()[1].Pending == 0)
        FillCategoryGroupTree(!m_purchasedOnlyOff && GetShowPurchasedOnly());
}

QList<TypeCombo*> frmCategory::TypeAheadBoxes() const
{
    return {m_cboShop, m_cboCategoryLocation};
}

void frmCategory::KeepAtUnload()
{
    // The filtered tree carries no ticks, so there is a selection to keep only when the boxes are
    // shown.
    if (m_checkBoxes)
        mduCartwise::SaveCheckedSelection(m_tvCategoryGroups);
}

// --- Group tree and category grid ----------------------------------------------------------------

void frmCategory::FillCategoryGroupTree(bool purchasedOnly)
{
    // Building the tree sets check states, and each would otherwise reach the itemChanged handler,
    // which ticks parents or, for "All Categories", the whole tree. The block ends with the
    // function.
    const QSignalBlocker block(m_tvCategoryGroups);
    const QString selection = mduLib::LookupValue(QStringLiteral("SelectionList"), gSelectionList);
    m_tvCategoryGroups->clear();
    m_tvCategoryGroups->setSortingEnabled(false);
    m_tvCategoryGroups->setProperty("Checkboxes", m_checkBoxes);
    const QString superSql = mduCategory::SuperGroupTreeSql(purchasedOnly);
    QList<QPair<QString, qint32>> supers;
    // The first record is read without a further Move, so the loop tests only after each row; an
    // unsuccessful query leaves just the "All Categories" node.
    if (m_superGroup.ExecuteSQL(superSql)) {
        do
            supers.append({m_superGroup.GetName(), m_superGroup.GetCategorySuperGroupID()});
        while (m_superGroup.Move(QStringLiteral("Next")));
    }
    for (const auto& [name, id] : supers) {
        auto* root = new QTreeWidgetItem(m_tvCategoryGroups, QStringList{name});
        // The sub groups are attached to their super group by this name, so the key is set before
        // they are filled in.
        root->setData(0, kTreeNodeKeyRole, name);
        // Without boxes the query is limited to the stored selection; with boxes all sub groups
        // are asked for, so that they can be ticked.
        m_subGroup.FillTreeViewChildren(m_tvCategoryGroups, name, QStringLiteral("Name"),
                                        mduCategory::SubGroupTreeSql(id, selection, !m_checkBoxes, purchasedOnly));
    }
    auto* all = new QTreeWidgetItem(m_tvCategoryGroups, QStringList{kAllCategories});
    all->setData(0, kTreeNodeKeyRole, kAllCategories);
    // Qt draws a check box only on an item that has a check state, so giving each node an
    // unchecked state is what makes the boxes appear.
    if (m_checkBoxes)
        for (QTreeWidgetItemIterator it(m_tvCategoryGroups); *it; ++it)
            (*it)->setCheckState(0, Qt::Unchecked);
    // There is a first node in any case, because "All Categories" has been added by now.
    m_tvCategoryGroups->setCurrentItem(m_tvCategoryGroups->topLevelItem(0));
    mduFormLib::ApplySelectionToTree(m_tvCategoryGroups, selection);
    // The filtered tree keeps the listed groups but shows no boxes: a tick there would look
    // like a choice the user can change, and none of it is stored.
    if (!m_checkBoxes)
        for (QTreeWidgetItemIterator it(m_tvCategoryGroups); *it; ++it)
            (*it)->setData(0, Qt::CheckStateRole, QVariant());
}

void frmCategory::SetAllNodesChecked(bool checked)
{
    // A change on the "All Categories" node would otherwise call this function again through the
    // itemChanged handler.
    const QSignalBlocker block(m_tvCategoryGroups);
    for (QTreeWidgetItemIterator it(m_tvCategoryGroups); *it; ++it)
        (*it)->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

void frmCategory::ShowGroupNodeCategories()
{
    QTreeWidgetItem* node = m_tvCategoryGroups->currentItem();
    // Three cases: a sub group lists its categories, "All Categories" lists them all, and a super
    // group empties the grid, since it holds categories only through its sub groups.
    if (node) {
        if (node->parent()) {
            FillCategoryGrid(node->text(0));
        } else if (node->text(0) == kAllCategories) {
            // Makes room for the full list. A grid that already has more rows keeps them.
            if (m_grdCategory->Rows() < 350)
                m_grdCategory->setRows(350);
            FillCategoryGrid(QString());
        } else {
            m_grdCategory->Clear();
            m_grdCategory->SetupColHeaders(categoryGridFields(),
                                           categoryGridHeaders());
        }
    }
    grdItem()->Clear();
    grdItem()->SetupColHeaders(itemGridFields(),
                               itemGridHeaders());
    // The product grid has just been emptied. Forgetting the name makes FillItemGrid read the
    // products again even if the category is still the same one.
    m_lastListedCategory.clear();
}

void frmCategory::FillCategoryGrid(const QString& subGroupName)
{
    ShowMessage(107);
    // No name means no restriction at all: the full list also shows categories without purchases.
    // The purchased filter applies only within a sub group.
    std::optional<qint32> subGroupID;
    bool purchasedOnly = false;
    if (!subGroupName.trimmed().isEmpty()) {
        subGroupID = m_subGroup.GetIDByName(subGroupName);
        purchasedOnly = !m_purchasedOnlyOff && GetShowPurchasedOnly();
    }
    m_grdCategory->Clear();
    m_query.FillGridSeveralCol(m_grdCategory,
                               mduCategory::CategoryGridSql(subGroupID, purchasedOnly),
                               QStringLiteral("CategoryID"),
                               categoryGridFields(),
                               categoryGridHeaders(), true);
    m_grdCategory->setTopRow(1);
    // The refill replaced the rows, so the row of the category in the name box has to be found
    // again.
    selectCategoryGridRow();
    mduLib::ShowStatusMessage(QString());
}

void frmCategory::selectCategoryGridRow()
{
    const QString name = cboName()->currentText();
    for (int row = 1; row < m_grdCategory->Rows(); ++row)
        if (!name.isEmpty() && m_grdCategory->TextMatrix(row, 1) == name) {
            // Moving the row would otherwise raise RowColChange and start selectCategoryFromGrid
            // while the grid is only following the name box. If no row matches, the current row
            // stays.
            const QSignalBlocker block(m_grdCategory);
            m_grdCategory->setRow(row);
            return;
        }
}

void frmCategory::selectCategoryFromGrid()
{
    const QString name = m_grdCategory->TextMatrix(m_grdCategory->Row(), 1);
    // The equal name ends the circle in which the name box moves the grid and the grid sets the
    // name box.
    if (name.trimmed().isEmpty() || name == cboName()->currentText())
        return;
    const qint32 id = m_category.GetIDByName(name);
    // The list entry is found by key. The full grid can hold a category that a purchased-only name
    // list leaves out; then no entry matches and the selection stays.
    for (int i = 0; i < cboName()->count(); ++i)
        if (cboName()->ItemData(i) == id) {
            cboName()->setListIndex(i);
            return;
        }
}

void frmCategory::SyncGroupTree()
{
    const qint32 id = selectedCategoryID();
    if (id == -1)
        return;
    // A separate object does this lookup, so m_category is not moved off the record being shown.
    clsCategory category;
    category.SetDatabase(gProductDatabase);
    if (category.GetNameByID(id).isEmpty())
        return;
    const qint32 subGroupID = category.GetCategorySubGroupID();
    const QString subName = m_subGroup.GetNameByID(subGroupID);
    if (subName.isEmpty())
        return;
    // Relies on the lookup just above, which left m_subGroup on the category's sub group.
    const QString superName = m_superGroup.GetNameByID(m_subGroup.GetCategorySuperGroupID());
    // The walk meets a super group before its children, so the branch is opened first and the sub
    // group then becomes current. If a filtered tree lacks the sub group, the super group stays
    // current and the category grid is not refilled.
    for (QTreeWidgetItemIterator it(m_tvCategoryGroups); *it; ++it) {
        QTreeWidgetItem* node = *it;
        if (!node->parent() && node->text(0) == superName) {
            node->setExpanded(true);
            m_tvCategoryGroups->setCurrentItem(node);
        } else if (node->parent() && node->text(0) == subName) {
            m_tvCategoryGroups->setCurrentItem(node);
            // Setting the current item from code does not raise itemClicked, so the grid is filled
            // by a direct call.
            ShowGroupNodeCategories();
            break;
        }
    }
}

// --- Products of the category --------------------------------------------------------------------

void frmCategory::RefreshItemTab()
{
    FillItemGrid();
}

void frmCategory::FillItemGrid()
{
    ShowMessage(107);
    const QString name = cboName()->currentText();
    ctlEditGrid* items = grdItem();
    // The products are read only when the category has changed since the last fill. Returning to
    // the tab with the same category therefore keeps the rows and the picks made in them.
    if (cboName()->ListIndex() >= 0 && !name.trimmed().isEmpty() && name != m_lastListedCategory) {
        items->Clear();
        m_query.FillGridSeveralCol(items,
                                   mduCategory::CategoryProductsSql(selectedCategoryID()),
                                   QStringLiteral("ProductID"),
                                   itemGridFields(),
                                   itemGridHeaders(), true);
        items->setTopRow(1);
    } else if (name.trimmed().isEmpty()) {
        items->Clear();
        items->SetupColHeaders(itemGridFields(),
                               itemGridHeaders());
    }
    m_lastListedCategory = name;
    mduLib::ShowStatusMessage(QString());
}

void frmCategory::SetPick(int row, bool pick)
{
    ctlEditGrid* items = grdItem();
    // Refuses the caption row, rows outside the grid and empty rows, so callers may pass the
    // current row as it is.
    if (row < 1 || row >= items->Rows() || items->TextMatrix(row, 0).isEmpty())
        return;
    items->setTextMatrix(row, kPickCol, pick ? QStringLiteral("X") : QString());
    items->SetRowForeColor(row, pick ? SelectedColor() : 0);
}

void frmCategory::TogglePick()
{
    const int row = grdItem()->Row();
    SetPick(row, grdItem()->TextMatrix(row, kPickCol).isEmpty());
}

// --- Locations -----------------------------------------------------------------------------------

void frmCategory::LoadCategoryLocation()
{
    const qint32 id = m_category.GetIDByName(cboName()->currentText());
    // The default shop is handed over along with the category, and the result names both the
    // location and the shop to show with it.
    const mduCategory::ShopLocation shown =
        mduCategory::FindCategoryLocation(*gProductDatabase, id, mduCartwise::GetDefaultID(QStringLiteral("Shop")));
    const qint16 state = m_loadState;
    m_loadState = 1;
    m_cboCategoryLocation->setText(shown.location);
    mduFormLib::SelectListItemByData(m_cboShop, shown.shopID);
    // Read back from the box, because DetailsChanged later compares with the text of that same
    // box.
    m_locationShown = m_cboCategoryLocation->currentText();
    m_loadState = state;
    // Runs with the earlier load state restored and the new comparison value in place, so a change
    // still pending for the old location is not reported for this one.
    UpdateRecordChanged();
}

void frmCategory::onLocationShopSelected()
{
    const int index = m_cboShop->ListIndex();
    if (index < 0)
        return;
    const qint32 id = m_category.GetIDByName(cboName()->currentText());
    // With no location stored for that shop the text stays, so one already typed can be saved for
    // the newly chosen shop.
    if (const std::optional<QString> location = mduCategory::LocationInShop(*gProductDatabase, id, m_cboShop->ItemData(index))) {
        // The stored location of the shop chosen: shown, not typed.
        m_cboCategoryLocation->setText(*location);
        m_locationShown = *location;
    }
}

// --- Public members ------------------------------------------------------------------------------

void frmCategory::SetCurrentCategory(const QString& sCategory)
{
    if (QWidget* placed = mduFormLib::PlacedWindow(this))
        placed->show();
    show();
    // The lists must be filled before a category is chosen, or its sub group and account could not
    // be selected. A step that has already run is not repeated.
    RunTriggerIfPending(1);
    // The load state covers only the setting of the text; the record itself is chosen below
    // through the list index. A name that is not in the list stays in the box with no record
    // selected by this call.
    m_loadState = 1;
    cboName()->setText(sCategory);
    m_loadState = 2;
    const int index = mduFormLib::SelectListItemByText(cboName());
    if (index >= 0)
        cboName()->setListIndex(index);
    RefreshCurrentTab();
    UpdateRecordChanged();
    setFocus();
}

void frmCategory::FormPrint()
{
    if (!printing().printerInstalled())
        return;
    // A focused grid or chart is what gets printed. The product list is only the fallback for
    // focus anywhere else.
    if (QWidget* focused = FocusedControl({m_grdCategory, grdItem(), grdSummary(), chaGraph()})) {
        PrintControl(focused);
        return;
    }
    // From anywhere else (the Details tab, the name box, the group tree) Print prints the shown
    // category's products as the Shopping Item tab lists them, and leaves the user on the tab
    // they were on. It used to bring that tab up and print nothing, which read as a print that
    // had silently failed; with nothing to print a box now says why.
    FillItemGrid();
    ctlEditGrid* items = grdItem();
    int products = 0;
    // The list ends at the first row without a product name, since the grid has more rows than
    // products. The count serves only to tell whether there is anything to print.
    for (int row = 1; row < items->Rows() && !items->TextMatrix(row, 1).isEmpty(); ++row)
        ++products;
    if (cboName()->ListIndex() < 0 || products == 0) {
        MessageBox box;
        box.title = GetFormCaption();
        box.text = cboName()->ListIndex() < 0
                       ? QStringLiteral("There is nothing to print: choose a category, and Print prints its products.")
                       : QStringLiteral("There is nothing to print: the category %1 has no products.").arg(cboName()->currentText());
        box.icon = MsgIcon::Information;
        messages().show(box);
        return;
    }
    PrintControl(items);
}

void frmCategory::ZibbaAssistance(int iStep)
{
    if (QWidget* placed = mduFormLib::PlacedWindow(this))
        placed->showNormal();
    if (iStep == 1) {
        // The tree is filled in this step, so it has to run before the tab is shown and the nodes
        // are expanded.
        RunTriggerIfPending(1);
        sstDetails()->setCurrentIndex(1);
        m_tvCategoryGroups->expandAll();
    } else if (iStep == 2) {
        sstDetails()->setCurrentIndex(4);
    }
    setFocus();
}

void frmCategory::PopupSubMenuAction(const QString& ActiveBy, int Index)
{
    Q_UNUSED(ActiveBy);
    Q_UNUSED(Index);
}

// --- Popups and send-to --------------------------------------------------------------------------

QStringList frmCategory::PopupItems(const QString& control)
{
    // PopupAction acts on the position in this list: here 1 expands, 2 collapses, 3 switches the
    // mode and 4 finds. A new entry in between shifts the numbers there. Entry 3 names the mode
    // that it leads to, not the present one.
    if (control == QStringLiteral("tvCategoryGroups"))
        return {QString(), QStringLiteral("Expand All"), QStringLiteral("Collapse All"),
                m_checkBoxes ? QStringLiteral("Show Selected") : QStringLiteral("Show All"), QStringLiteral("Find"), QString()};
    if (control == QStringLiteral("grdCategory"))
        return {QString(), QStringLiteral("Find")};
    if (control == QStringLiteral("grdItem")) {
        QStringList items = {QString(), QStringLiteral("Select All"), QStringLiteral("Select None"), QStringLiteral("-"),
                             QStringLiteral("Find")};
        // The send-to targets are rebuilt with each menu, so that the index of a chosen entry
        // leads SendToTargetAt to the window or list shown in this menu.
        ClearSendToItems();
        AddSendToOpenWindowsItems(items, true);
        AddSendToShoppingListItems(items);
        return items;
    }
    return {};
}

void frmCategory::PopupAction(const QString& control, int index)
{
    if (control == QStringLiteral("tvCategoryGroups")) {
        if (index == 1)
            m_tvCategoryGroups->expandAll();
        else if (index == 2)
            m_tvCategoryGroups->collapseAll();
        else if (index == 3) {
            // The ticks are saved before the mode changes, because the refill discards the nodes
            // and the filtered tree is built from the stored selection.
            if (m_checkBoxes)
                mduCartwise::SaveCheckedSelection(m_tvCategoryGroups);
            m_checkBoxes = !m_checkBoxes;
            FillCategoryGroupTree(!m_purchasedOnlyOff && GetShowPurchasedOnly());
        } else if (index == 4) {
            FindIn(m_tvCategoryGroups);
        }
        return;
    }
    if (control == QStringLiteral("grdCategory")) {
        if (index == 1)
            FindIn(m_grdCategory);
        return;
    }
    if (control != QStringLiteral("grdItem"))
        return;
    // Entry 1 picks and entry 2 unpicks, from the top down to the first row without a number.
    if (index == 1 || index == 2) {
        for (int row = 1; row < grdItem()->Rows() && !grdItem()->TextMatrix(row, 0).isEmpty(); ++row)
            SetPick(row, index == 1);
        return;
    }
    if (index == 4) {
        FindIn(grdItem());
        return;
    }
    // The fixed entries have been dealt with above, so the index can only be a send-to target or
    // the separator.
    const SendToTarget target = SendToTargetAt(index);
    if (target.kind == SendToTarget::Purchase)
        AddSelectedShoppingItemToPurchase();
    else if (target.kind == SendToTarget::Recipe)
        AddSelectedShoppingItemToRecipe();
    else if (target.kind == SendToTarget::ShoppingList) {
        WindowRegistry& registry = WindowRegistry::instance();
        if (QWidget* list = registry.hasForm(QStringLiteral("frmShoppingList"))
                                ? registry.openForm(QStringLiteral("frmShoppingList"))
                                : nullptr) {
            // The products are sent only once the window has the chosen list ready; if that does
            // not succeed, nothing is added.
            if (PrepareShoppingList(list, target.list.id))
                AddSelectedShoppingItemToShoppingList();
        }
    }
    // Sending may have opened another window, so the focus is brought back to this one.
    setFocus();
}

void frmCategory::sendPicked(const QString& form)
{
    // Finds a window that is already open and does not open one; with none open the picks are not
    // sent.
    QWidget* target = WindowRegistry::instance().findForm(form);
    if (!target)
        return;
    ctlEditGrid* items = grdItem();
    for (int row = 1; row < items->Rows() && !items->TextMatrix(row, 1).isEmpty(); ++row) {
        if (items->TextMatrix(row, kPickCol).isEmpty())
            continue;
        // One call goes out per picked row, so picks in rows 1 and 3 make two calls.
        const QString product = items->TextMatrix(row, 1);
        const QString unit = items->TextMatrix(row, 3);
        // The target's method is called by name at run time, which spares this file the other
        // windows' headers. The compiler checks neither name nor arguments: after a rename in the
        // target the call merely fails and returns false, so both sides must be changed together.
        if (form == QStringLiteral("frmShoppingList"))
            QMetaObject::invokeMethod(target, "AddShoppingListDirectly", Q_ARG(QString, product), Q_ARG(QString, QString()),
                                      Q_ARG(QString, cboName()->currentText()), Q_ARG(QString, QStringLiteral("0")),
                                      Q_ARG(QString, QStringLiteral("0")), Q_ARG(QString, unit), Q_ARG(QString, QString()));
        else if (form == QStringLiteral("frmPurchase"))
            QMetaObject::invokeMethod(target, "AddShoppingItemToPurchase", Q_ARG(QString, product), Q_ARG(QString, QString()),
                                      Q_ARG(QString, QStringLiteral("1")), Q_ARG(QString, unit),
                                      Q_ARG(QString, QStringLiteral("0")), Q_ARG(QString, QStringLiteral("0")));
        else
            QMetaObject::invokeMethod(target, "AddShoppingItemToRecipe", Q_ARG(QString, product));
    }
}

void frmCategory::AddSelectedShoppingItemToShoppingList() { sendPicked(QStringLiteral("frmShoppingList")); }
void frmCategory::AddSelectedShoppingItemToPurchase() { sendPicked(QStringLiteral("frmPurchase")); }
void frmCategory::AddSelectedShoppingItemToRecipe() { sendPicked(QStringLiteral("frmRecipe")); }

// --- Events and layout ---------------------------------------------------------------------------

bool frmCategory::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Ctrl+D on a watched control imports Category.csv from the default folder. The key is
        // used up even when there is no such file.
        if (key->key() == Qt::Key_D && key->modifiers() == Qt::ControlModifier) {
            const QString file = gDefaultFolder + QStringLiteral("Category.csv");
            if (QFile::exists(file))
                mduCartwise::ImportTableFile(file);
            return true;
        }
    }
    if (m_tvCategoryGroups && watched == m_tvCategoryGroups->viewport() && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        m_tvCategoryGroups->setFocus();
        ShowControlPopup(QStringLiteral("tvCategoryGroups"));
        // Reporting the press as handled keeps it from the tree, so a right click opens the menu
        // without changing the current node.
        return true;
    }
    // Moving through the tree by keyboard does not raise itemClicked, so the grid follows on key
    // release. The event then goes on to the base class.
    if (watched == m_tvCategoryGroups && event->type() == QEvent::KeyRelease)
        ShowGroupNodeCategories();
    if (watched == m_lblAccount && event->type() == QEvent::MouseButtonRelease) {
        const int account = m_cboGLAccount->ListIndex();
        WindowRegistry& registry = WindowRegistry::instance();
        // Opens the account window only if an account is chosen, the ledger is in use and that
        // window is registered.
        if (account >= 0 && m_lblAccount->isEnabled() && registry.hasForm(QStringLiteral("frmGLAccount")))
            if (QWidget* window = registry.openForm(QStringLiteral("frmGLAccount")))
                QMetaObject::invokeMethod(window, "ShowGLAccount", Q_ARG(qint32, m_cboGLAccount->ItemData(account)));
        return true;
    }
    return frmRecordFrame::eventFilter(watched, event);
}

void frmCategory::SizeTab(int tab)
{
    const QRect sst = TwipsRect(sstDetails());
    auto fit = [](int a, int b) { return int(mduFormLib::FitSize(a, b, 0)); };
    if (tab == 0) {
        ArrangeDetailsTab();
    } else if (tab == 1) {
        const QRect tree = TwipsRect(m_tvCategoryGroups);
        PlaceTwips(m_tvCategoryGroups, tree.left(), tree.top(), tree.width(), fit(sst.height(), 850));
        // The splitter runs the tab's height beside the tree, so it can be taken anywhere along it.
        for (QWidget* part : {picSplitter(0), imgSplitter(0)})
            PlaceTwips(part, tree.left() + tree.width() + 20, 335, 60, sst.height());
        // The grid starts 100 twips after the splitter's left edge. A tree at 120 with width 2860
        // puts the splitter at 3000 and the grid at 3100, as first placed in the constructor.
        const int left = tree.left() + tree.width() + 20 + 100;
        const int width = fit(sst.width(), tree.width() + 340);
        // The name column takes up the change in width, so that the grid's only wide column
        // follows the window.
        m_grdCategory->setColWidth(1, fit(width, 700));
        PlaceTwips(m_grdCategory, left, 420, width, fit(sst.height(), 620));
        m_grdCategory->SetGridSize();
    }
}

void frmCategory::ArrangeDetailsTab()
{
    const QRect sst = TwipsRect(sstDetails());
    auto fit = [](int a, int b) { return int(mduFormLib::FitSize(a, b, 0)); };
    // The width a control's text needs in twips, plus a margin of 60, so captions are not cut off
    // with a wider font.
    auto need = [](const QWidget* w) { return mduFormLib::PixelsToTwips(w->sizeHint().width()) + 60; };
    // Finds a label by the object name given in the constructor. The results go to need()
    // untested, so renaming a label there means changing it here too.
    auto label = [this](const char* name) { return findChild<QLabel*>(QLatin1String(name)); };
    // Changes place and width but keeps the height, and passes over a control that does not exist.
    auto move = [this](QWidget* w, int left, int top, int width) {
        if (w)
            PlaceTwips(w, left, top, width, TwipsRect(w).height());
    };

    // The name and description on the left grow with the tab.
    constexpr int frameLeft = 120;
    const int frameWidth = fit(sst.width(), 4100);
    const int boxWidth = fit(frameWidth, 1700);
    for (QWidget* w : std::initializer_list<QWidget*>{cboName(), m_txtDescription})
        move(w, 1400, TwipsRect(w).top(), boxWidth);

    // Right of them, moving with the width: the last-modified date, then the category's
    // location in a shop, one row each.
    const int columnLeft = frameLeft + frameWidth + 200;
    const int columnWidth = fit(sst.width(), columnLeft + 120);
    QLabel* location = label("Label12_2");
    QLabel* shop = label("Label12_1");
    QLabel* modified = label("Label12_0");
    // The widest of the three captions sets the left edge of all the boxes, so they line up.
    const int captionWidth = std::max({need(location), need(shop), need(modified)});
    const int boxLeft = columnLeft + captionWidth;
    const int columnBoxWidth = fit(columnLeft + columnWidth, boxLeft);
    move(modified, columnLeft, 480, captionWidth);
    move(m_lblLastModified, boxLeft, 480, columnBoxWidth);
    move(location, columnLeft, 900, captionWidth);
    move(m_cboCategoryLocation, boxLeft, 840, columnBoxWidth);
    move(shop, columnLeft, 1320, captionWidth);
    move(m_cboShop, boxLeft, 1260, columnBoxWidth);

    // Below both, the sub group with its super group and, with the general ledger, its account.
    auto* frame = findChild<QGroupBox*>(QStringLiteral("Frame1_1"));
    const bool ledger = gGeneralLedgerEnabled;
    // With the ledger the frame runs under both columns, as it also has to hold the account;
    // without it the frame is only as wide as the left column.
    const int groupWidth = ledger ? fit(columnLeft + columnWidth, frameLeft) : frameWidth;
    constexpr int frameTop = 1740;
    constexpr int firstRow = frameTop + 180;
    // The rows come out at 1920 and 2400. The labels sit 60 lower than the boxes beside them, to
    // line up with the text in them.
    constexpr int secondRow = firstRow + 480;
    QLabel* superCaption = label("Label3_2");
    QLabel* subCaption = label("Label1");
    move(superCaption, 240, firstRow + 60, need(superCaption));
    const int superLeft = 240 + need(superCaption);
    move(m_lblAccount, 240, secondRow + 60, need(m_lblAccount));
    // Far enough right to clear both captions, so the account box never covers its own caption and
    // does not start left of the super group's name.
    const int accountLeft = std::max(superLeft, 240 + need(m_lblAccount));
    int subLeft = 0;
    int subTop = 0;
    if (ledger) {
        // The sub group's caption starts at 3640 unless the super group's name needs more room.
        // From a superLeft of 2400, a name needing 900 ends at 3300 and leaves 3640, while one
        // needing 1500 pushes the caption to 3900.
        const int captionLeft = std::max(240 + 3400, superLeft + need(m_lblSuperGroup));
        move(m_lblSuperGroup, superLeft, firstRow + 60, fit(captionLeft, superLeft + 60));
        move(subCaption, captionLeft, firstRow + 60, need(subCaption));
        subLeft = captionLeft + std::max(1700, need(subCaption));
        subTop = firstRow;
        move(m_cboGLAccount, accountLeft, secondRow, fit(groupWidth - (accountLeft - frameLeft) - 200, 100));
    } else {
        move(m_lblSuperGroup, superLeft, firstRow + 60, fit(frameLeft + groupWidth, superLeft + 120));
        // Without the account the second row is free, so the sub group moves down into it and the
        // super group's name can use the rest of the first.
        move(subCaption, 240, secondRow + 60, need(subCaption));
        subLeft = std::max(accountLeft, 240 + need(subCaption));
        subTop = secondRow;
    }
    // The room from the box's left edge to the frame's right edge, less 200. In a frame 8000 wide
    // starting at 120, a box at 5400 has 8000 - 5280 - 200 = 2520, from which the further 100 is
    // taken.
    PlaceTwips(m_cboSubGroup, subLeft, subTop, fit(groupWidth - (subLeft - frameLeft) - 200, 100),
               TwipsRect(m_cboSubGroup).height());
    // The frame ends 480 below the top of the second row, which makes it 2400 + 480 - 1740 = 1140
    // high in both layouts.
    if (frame)
        PlaceTwips(frame, frameLeft, frameTop, groupWidth, secondRow + 480 - frameTop);
    m_lblAccount->setVisible(ledger);
    m_cboGLAccount->setVisible(ledger);
}

} // namespace cw

