/*
 * Shows and edits one shop at a time on a tabbed record frame, with its details, its contact and,
 * on tab 4, a category tree beside a grid of the shop's shopping items. ShowRecord fills the boxes
 * from m_shop, and fields() gathers them again for both the validation and the save. The tree's
 * current node becomes an SQL condition, which LoadShopItems joins with the shop's key and the
 * remembered sort order, so the tree has to be filled before the grid. Both wait until tab 4 is in
 * front. Which rows are selected is kept only as text colour in the grid, and the delete and
 * send-to actions read it back row by row.
 */
#include "windows/catalogue/frmShop.h"

#include "controls/TypeCombo.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlFlexGrid.h"
#include "controls/ctlRichText.h"
#include "data/DatabaseGlobals.h"
#include "lib/MduAppMsgBox.h"
#include "lib/mduDesktop.h"
#include "lib/mduFormLib.h"
#include "lib/mduFormSettings.h"
#include "lib/mduFormWidgets.h"
#include "lib/mduLibDates.h"
#include "lib/mduLibNumbers.h"
#include "lib/mduLibSettings.h"
#include "lib/mduLibSql.h"
#include "platform/Clock.h"
#include "platform/VbValue.h"
#include "platform/Mail.h"
#include "platform/MessageService.h"
#include "shell/MainWindowApi.h"
#include "shell/ShellGlobals.h"
#include "shell/WindowRegistry.h"
#include "shell/services/mduStatus.h"
#include "tables/common/clsSummary.h"
#include "tables/common/TreeNodeKeys.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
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

// Caption of the tree's root and also the test for it: GetCategoryCondition and LoadShopItems
// recognise the node by this text, so the caption may change only here.
const QString kAllCategories = QStringLiteral("All Categories");

// Item grid columns (shop's shopping items).
constexpr int kColName = 1;
constexpr int kColPrice = 2;
constexpr int kColUnit = 3;
// The last column. DeleteSelectedShoppingItem blanks everything from kColName to this one, so the
// item columns have to stay contiguous.
constexpr int kColCategory = 4;

// The order must match the kCol constants, with column 0 for the row number. The texts are also
// read back from grid row 0 to caption the sort items of the popup.
QStringList gridHeaders()
{
    return {QStringLiteral("No."), QStringLiteral("Shopping Item"), QStringLiteral("Price"), QStringLiteral("Unit"),
            QStringLiteral("Category")};
}

// Runs parallel to gridHeaders; the first entry is empty because the row number comes from no
// field. The qualified names keep the three Name columns apart.
QStringList gridFields()
{
    return {QString(), QStringLiteral("Product.Name"), QStringLiteral("NormalPrice"), QStringLiteral("QtyUnit.Name"),
            QStringLiteral("Category.Name"), QString()};
}

} // namespace

frmShop::frmShop(QWidget* parent) : frmRecordFrame(parent)
{
    setObjectName(QStringLiteral("frmShop"));
    setWindowTitle(QStringLiteral("Shop"));
    m_shop.SetDatabase(gProductDatabase);
    m_query.SetDatabase(gProductDatabase);
    m_nameListSql = mduLib::BuildSelectSql(QStringLiteral("Shop"), QString(), QString(), QStringLiteral("Name "));

    // Tabs are addressed by number throughout: 1 and 4 recur in TabPage, ShowRecord,
    // ValidateAllFields and SizeTab, so moving a tab means changing all of these together.
    sstDetails()->setTabText(1, QStringLiteral("Other"));
    sstDetails()->setTabText(4, QStringLiteral("Shopping Item"));

    // Details.
    QWidget* details = TabPage(0);
    PlaceLabel(details, QStringLiteral("lblDescription0"), QStringLiteral("Description:"), 240, 840, 1150);
    m_txtDescription = new QLineEdit(details);
    m_txtDescription->setObjectName(QStringLiteral("txtDescription"));
    PlaceTwips(m_txtDescription, 1400, 780, 3600, 315);
    PlaceLabel(details, QStringLiteral("lblWebsite"), QStringLiteral("Website:"), 240, 1200, 1150);
    m_txtWebSite = new QLineEdit(details);
    m_txtWebSite->setObjectName(QStringLiteral("txtWebSite"));
    m_txtWebSite->setToolTip(QStringLiteral("Double-click to open the web site"));
    PlaceTwips(m_txtWebSite, 1400, 1140, 3600, 315);
    PlaceLabel(details, QStringLiteral("lblEmail"), QStringLiteral("Email:"), 240, 1560, 1150);
    m_txteMailAddress = new QLineEdit(details);
    m_txteMailAddress->setObjectName(QStringLiteral("txteMailAddress"));
    m_txteMailAddress->setToolTip(QStringLiteral("Double-click to write to the shop"));
    PlaceTwips(m_txteMailAddress, 1400, 1500, 3600, 315);
    // Tab goes from the name through the details in their order.
    DesignTabOrder({cboName(), m_txtDescription, m_txtWebSite, m_txteMailAddress});
    PlaceLabel(details, QStringLiteral("Label12"), QStringLiteral("Last Modified:"), 5100, 480, 1400);
    m_lblLastModified = mduFormLib::NamedLabel(details, QStringLiteral("lblLastModified"), QString());
    PlaceTwips(m_lblLastModified, 5100, 780, 2800, 255);

    // Other: the contact.
    QWidget* other = TabPage(1);
    auto* frame2 = new QGroupBox(QStringLiteral("Contact"), other);
    frame2->setObjectName(QStringLiteral("Frame2"));
    PlaceTwips(frame2, 120, 420, 5000, 2300);
    // Each top is that of the matching box in twips; the label is set 60 lower to line up with the
    // text, so Address has its box at 720 and its label at 780.
    const struct { const char* caption; const char* name; int top; } rows[] = {
        {"Address:", "lblAddress", 720}, {"Suburb:", "lblSuburb", 1080}, {"Postcode:", "lblPostcode", 1440},
        {"PhoneNo:", "lblPhoneNo", 1800}, {"FaxNo:", "lblFaxNo", 2160}};
    for (const auto& r : rows)
        PlaceLabel(other, QString::fromLatin1(r.name), QString::fromLatin1(r.caption), 240, r.top + 60, 950);
    m_txtAddress = new QLineEdit(other);
    m_txtAddress->setObjectName(QStringLiteral("txtAddress"));
    PlaceTwips(m_txtAddress, 1400, 720, 3600, 315);
    m_cboSuburb = new QComboBox(other);
    m_cboSuburb->setObjectName(QStringLiteral("cboSuburb"));
    m_cboSuburb->setEditable(true);
    PlaceTwips(m_cboSuburb, 1400, 1080, 3600, 315);
    m_cboPostcode = new QComboBox(other);
    m_cboPostcode->setObjectName(QStringLiteral("cboPostcode"));
    m_cboPostcode->setEditable(true);
    PlaceTwips(m_cboPostcode, 1400, 1440, 3600, 315);
    m_txtPhoneNo = new QLineEdit(other);
    m_txtPhoneNo->setObjectName(QStringLiteral("txtPhoneNo"));
    PlaceTwips(m_txtPhoneNo, 1400, 1800, 3600, 315);
    m_txtFaxNo = new QLineEdit(other);
    m_txtFaxNo->setObjectName(QStringLiteral("txtFaxNo"));
    PlaceTwips(m_txtFaxNo, 1400, 2160, 3600, 315);
    // The labels and boxes are siblings of the group box, not its children, so it goes to the back
    // to keep from covering them. ValidateAllFields also relies on the boxes having the tab page
    // as their direct parent.
    frame2->lower();

    // The input limits; the web site and the two boxes without one are checked at the save.
    m_txtDescription->setMaxLength(100);
    // QLineEdit applies maxLength to setText as well as to typing, so a limit shorter than a
    // stored value would show that value cut and make it differ from the record.
    m_txteMailAddress->setMaxLength(100);
    m_txtAddress->setMaxLength(30);
    m_txtPhoneNo->setMaxLength(30);
    m_txtFaxNo->setMaxLength(30);

    // Shopping Item: the category tree beside the price grid.
    QWidget* items = TabPage(4);
    PlaceLabel(items, QStringLiteral("lblCategory"), QStringLiteral("Category"), 120, 450, 2000, 195);
    m_tvCategory = new QTreeWidget(items);
    m_tvCategory->setObjectName(QStringLiteral("tvCategory"));
    m_tvCategory->setHeaderHidden(true);
    // With this policy Qt opens no menu of its own and hands the right-button press to the widget,
    // where eventFilter turns it into the popup.
    m_tvCategory->setContextMenuPolicy(Qt::PreventContextMenu);
    PlaceTwips(m_tvCategory, 120, 720, 2400, 3800);
    ctlEditGrid* grid = grdItem();
    grid->setCols(5);
    grid->setRows(50);
    grid->setBackColorFixed(vbRgb(240, 255, 192));
    grid->setBackColorSel(vbRgb(0, 0, 255));
    grid->setBackColor(vbRgb(224, 255, 255));
    grid->setScrollBars(3);
    // Widths in twips by column. SizeSplitGridColumns later recomputes the 5000 of the item name
    // and repeats the other four as literals, so a change here has to be made there too.
    const int widths[5] = {400, 5000, 1000, 800, 2000};
    for (int c = 0; c < 5; ++c) {
        grid->setColWidth(c, widths[c]);
        grid->setColAlignment(c, c == kColPrice ? 7 : 1);
    }
    grid->Setup();
    // One format per column, parted by commas: the two leading commas skip columns 0 and 1, so
    // Currency falls on column 2, kColPrice. LoadShopItems passes the same string when it fills
    // the grid.
    grid->SetColFormat(QStringLiteral(",,Currency,,,,,,"));
    grid->SetupColHeaders(gridFields(), gridHeaders());
    PlaceTwips(grid, 2620, 420, 6050, 4175);
    // "Other" divides no tree from a grid; the frame's first splitter divides this tab's
    // category tree from the price grid instead.
    for (QWidget* part : {picSplitter(0), imgSplitter(0)}) {
        // The tree ends at 120 + 2400 = 2520, so 2540 leaves a gap of 20, the same gap SizeTab
        // keeps when the tree's width changes.
        part->setParent(items);
        PlaceTwips(part, 2540, 335, 60, 4800);
    }
    // Qt hides a widget when its parent changes, so the handle has to be shown again after
    // setParent; raising it keeps it reachable between tree and grid.
    imgSplitter(0)->show();
    imgSplitter(0)->raise();

    // The shop's fields, each bound to its column: what differs from the stored shop is the change.
    BindField(m_txtDescription, QStringLiteral("Description"));
    BindField(m_txtWebSite, QStringLiteral("Website"));
    BindField(m_txteMailAddress, QStringLiteral("emailaddress"));
    BindField(m_txtAddress, QStringLiteral("Address"));
    BindField(m_cboSuburb, QStringLiteral("Suburb"));
    BindField(m_cboPostcode, QStringLiteral("Postcode"));
    BindField(m_txtPhoneNo, QStringLiteral("PhoneNo"));
    BindField(m_txtFaxNo, QStringLiteral("FaxNo"));
    BindField(rtbNotes(), QStringLiteral("Notes"));
    BindNoStoredLines(grdItem(), QStringLiteral("the shop's shopping items, listed by category to choose from; "
                                                "each is changed in its own window"));
    m_txtWebSite->installEventFilter(this);
    m_txteMailAddress->installEventFilter(this);
    // Key events go to the tree itself, which holds the focus, so this filter is the one that sees
    // the key releases eventFilter acts on.
    m_tvCategory->installEventFilter(this);
    // A press lands on the tree's viewport, not on the tree: its menu is watched there.
    m_tvCategory->viewport()->installEventFilter(this);
    // The empty sort keeps the order chosen last. This signal covers the mouse only; moves by
    // keyboard are picked up in eventFilter.
    connect(m_tvCategory, &QTreeWidget::itemClicked, this,
            [this] { LoadShopItems(QString(), GetCategoryCondition()); });
    connect(grid, &ctlEditGrid::DblClick, this, [this] {
        ctlEditGrid* g = grdItem();
        // Row 0 is the header, where a double-click sorts; on an item row it switches that row's
        // mark.
        if (g->MouseRow() == 0) {
            const int col = g->MouseCol();
            // The number and unit columns give an empty text and leave the grid as it is, without
            // a new query.
            const QString sort = col == kColName    ? QStringLiteral("Product.Name")
                                 : col == kColPrice ? QStringLiteral("NormalPrice")
                                 : col == kColCategory ? QStringLiteral("Category.Name")
                                                       : QString();
            if (!sort.isEmpty())
                LoadShopItems(sort, GetCategoryCondition());
        } else {
            ToggleRowSelection();
        }
    });
    connect(grid, &ctlEditGrid::KeyDown, this, [this](int& keyCode, int&) {
        // 32 is the space bar, which does for the current row what a double-click does.
        if (keyCode == 32)
            ToggleRowSelection();
    });
    connect(grid, &ctlEditGrid::MouseDown, this, [this](int& button, int&, float&, float&) {
        if (button == 2) {
            grdItem()->setFocus();
            ShowControlPopup(QStringLiteral("grdItem"));
        }
    });
    connect(grid, &ctlEditGrid::MouseMove, this, [this](int&, int& shift, float&, float&) { ShowItemBalloon(shift, false); });
    // Until ShowRecord puts a stored date there, the label shows the current time.
    stampClearTime();
}

// --- Fields --------------------------------------------------------------------------------------

mduShop::ShopFields frmShop::fields() const
{
    mduShop::ShopFields f;
    f.name = cboName()->currentText();
    f.description = m_txtDescription->text();
    f.address = m_txtAddress->text();
    f.suburb = m_cboSuburb->currentText();
    f.postcode = m_cboPostcode->currentText();
    f.phoneNo = m_txtPhoneNo->text();
    f.faxNo = m_txtFaxNo->text();
    f.website = m_txtWebSite->text();
    f.emailAddress = m_txteMailAddress->text();
    // Notes are taken as RTF, the form ShowRecord hands to setTextRTF, so their formatting
    // survives a save.
    f.notes = rtbNotes()->TextRTF();
    return f;
}

// Leads from a failed check back to the box to correct. The switch has no default, so a compiler
// that warns about unhandled enumerators can point out a new field; one without a case ends as
// nullptr, which ValidateAllFields allows for.
QWidget* frmShop::fieldControl(mduShop::Field field) const
{
    using F = mduShop::Field;
    switch (field) {
    case F::Name: return cboName();
    case F::Description: return m_txtDescription;
    case F::Website: return m_txtWebSite;
    case F::EmailAddress: return m_txteMailAddress;
    case F::Address: return m_txtAddress;
    case F::Suburb: return m_cboSuburb;
    case F::Postcode: return m_cboPostcode;
    case F::PhoneNo: return m_txtPhoneNo;
    case F::FaxNo: return m_txtFaxNo;
    }
    return nullptr;
}

// Stops at the first field that fails, so several wrong fields are corrected one save at a time.
bool frmShop::ValidateAllFields()
{
    const std::optional<mduShop::Field> failing = mduShop::FirstInvalidField(*gProductDatabase, fields());
    if (!failing)
        return true;
    QWidget* control = fieldControl(*failing);
    // The tab comes to the front before the focus is set, so that the box is visible when it
    // receives it. Only a direct child of page 1 selects "Other"; a box nested deeper, or no box
    // at all, would select tab 0.
    sstDetails()->setCurrentIndex(control && control->parentWidget() == TabPage(1) ? 1 : 0);
    if (control)
        control->setFocus();
    return false;
}

void frmShop::ShowRecord()
{
    const qint16 state = m_loadState;
    // SetEditButtonsEnabled judges the Delete button only in state 2, so it leaves that button
    // alone while the boxes are half filled. The state found on entry is put back rather than a
    // fixed one, as the caller may be in the middle of a load itself.
    m_loadState = 1;
    m_txtDescription->setText(m_shop.GetDescription());
    m_txtWebSite->setText(m_shop.GetWebsite());
    m_txteMailAddress->setText(m_shop.Getemailaddress());
    m_txtAddress->setText(m_shop.GetAddress());
    // setEditText shows the text without looking it up in the list, so a suburb or postcode the
    // list does not hold still appears as stored.
    m_cboSuburb->setEditText(m_shop.GetSuburb());
    m_cboPostcode->setEditText(m_shop.GetPostcode());
    m_txtPhoneNo->setText(m_shop.GetPhoneNo());
    m_txtFaxNo->setText(m_shop.GetFaxNo());
    rtbNotes()->setTextRTF(m_shop.GetNotes());
    m_lblLastModified->setText(mduLib::StoredDateText(m_shop.GetLastModified(), true));
    m_loadState = state;
    // The shop's items are read when their tab shows (RefreshItemTab): behind another tab they
    // were read for nobody at every shop shown, the window's opening included. The hidden grid
    // keeps no rows of the shop shown before.
    if (sstDetails()->currentIndex() == 4) {
        LoadShopItems(QString(), GetCategoryCondition());
    } else {
        grdItem()->Clear();
        // The headings are set again after Clear, as in LoadShopItems, so an empty grid still has
        // the texts PopupItems reads for its captions.
        grdItem()->SetupColHeaders(gridFields(), gridHeaders());
    }
}

void frmShop::ClearFields(int iStart)
{
    // All the boxes are cleared whatever iStart says; the name box is not among them.
    Q_UNUSED(iStart);
    for (QLineEdit* box : {m_txtDescription, m_txtWebSite, m_txteMailAddress, m_txtAddress, m_txtPhoneNo, m_txtFaxNo})
        box->clear();
    // Clears only the text being edited; the entries of the list stay.
    m_cboSuburb->setEditText(QString());
    m_cboPostcode->setEditText(QString());
    rtbNotes()->TakeShownAsGiven();
    stampClearTime();
}

// For display only: the time that is stored is read from the clock again in PutAllFields and
// OwnColumns.
void frmShop::stampClearTime()
{
    m_lblLastModified->setText(vb::GeneralDateText(appClock().now()));
}

bool frmShop::PutAllFields()
{
    // A nameless shop cannot be found again by name; the save stops here and rolls back.
    if (!HasName())
        return false;
    // The values go into m_shop from the same fields() that ValidateAllFields checks, so a box
    // added to the window has to be added there to be both checked and saved.
    return mduShop::PutShopFields(m_shop, fields(), appClock().now());
}

// LastModified is shown in a label and bound to no box, so comparing the bound fields cannot
// supply it; it is given here with the time of the call.
QList<QPair<QString, QVariant>> frmShop::OwnColumns() const
{
    return {{QStringLiteral("LastModified"), appClock().now()}};
}

void frmShop::SetEditButtonsEnabled(bool enabled)
{
    // The frame goes first because it sets the buttons in general; Delete is then settled again by
    // this window's own rule. In state 2 that button follows CanDeleteRecord alone, whatever
    // enabled says.
    frmRecordFrame::SetEditButtonsEnabled(enabled);
    if (m_loadState == 2)
        cmdDelete()->setEnabled(CanDeleteRecord());
}

// No query is made: the names in the box stand for the stored shops, so two entries allow a delete
// and one refuses it.
bool frmShop::CanDeleteRecord()
{
    // A new shop has nothing stored to delete, and the only shop cannot go.
    return HasName() && !InNewMode() && cboName()->count() > 1;
}

// Only a result of Deleted moves on to the next record. Every other way out, be it a refused
// question, an unknown name or a shop in use, ends with message 106 and leaves the record on show.
void frmShop::DeleteRecord()
{
    const QString name = cboName()->currentText();
    if (MduAppMsgBox::AskRecordAction(windowTitle(), QStringLiteral("Delete")) != AnswerOK) {
        ShowMessage(106);
        return;
    }
    const qint32 id = m_shop.GetIDByName(name);
    QStringList usedBy;
    // A name without a key gives -1 and counts as NotFound, so DeleteShop is never called with
    // that value.
    const mduShop::DeleteResult result = id == -1 ? mduShop::DeleteResult::NotFound
                                                  : mduShop::DeleteShop(*gProductDatabase, id, &usedBy);
    if (result == mduShop::DeleteResult::InUse) {
        // Both texts go into one arg call, which replaces the marks in a single pass; with chained
        // calls a shop name containing "%2" would have the list of users written into it.
        messages().show({.title = windowTitle(),
                         .text = QStringLiteral("%1 is still used by: %2.\nIt was not deleted.").arg(name, usedBy.join(QStringLiteral(", "))),
                         .icon = MsgIcon::Exclamation});
    }
    if (result != mduShop::DeleteResult::Deleted) {
        ShowMessage(106);
        return;
    }
    ShowNextAfterDelete();
}

// Each step does the same here: the window is brought back to its normal size and given the focus.
void frmShop::ZibbaAssistance(int iStep)
{
    Q_UNUSED(iStep);
    if (QWidget* placed = mduFormLib::PlacedWindow(this))
        placed->showNormal();
    setFocus();
}

void frmShop::ApplyWindowSettings()
{
    // Only the exact word "All", after trimming, gives "1": " All " does, while "all" or an empty
    // setting gives "0". FillCategoryTree reads the mark, so it has to be set before the tree is
    // filled below.
    m_showAllMark = mduLib::GetProperty(QStringLiteral("Show Category"), WindowSettings()).trimmed() ==
                            QStringLiteral("All")
                        ? QStringLiteral("1")
                        : QStringLiteral("0");
    // The tree stands on the Shopping Item tab, which fills it whenever it shows (RefreshItemTab);
    // behind another tab it was filled at every activation of the window for nobody to see.
    if (sstDetails()->currentIndex() == 4)
        FillCategoryTree();
}

// --- Summaries -----------------------------------------------------------------------------------

// A shop's summary may name the shop by "??": the name box text goes in as one quoted SQL text, in
// the grid as in the graph, so both read the same rows of one summary; else "?" takes the key.
QString frmShop::SummarySql(const QString& sql) const
{
    // The doubled mark is tested first because it also contains the single "?" that the frame's
    // version fills with the key.
    if (sql.contains(QLatin1String("??")))
        return clsSummary::FillSql(sql, cboName()->currentText(), clsSummary::Placeholder::Double);
    return FrameTabs::SummarySql(sql);
}

QString frmShop::SummaryCaption(const QString& description) const
{
    return clsSummary::FillCaption(description, cboName()->currentText(), clsSummary::Placeholder::Double);
}

// --- E-mail and web site -------------------------------------------------------------------------

bool frmShop::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == m_txteMailAddress) {
            sendEmail();
            // Returning true keeps the double-click from the box, which would otherwise select the
            // word under the pointer.
            return true;
        }
        if (watched == m_txtWebSite) {
            openWebsite();
            return true;
        }
    }
    // The event type is tested before the cast, which holds only for mouse events. As the press is
    // consumed, the tree does not move to the node under the pointer, so the current category and
    // the grid's rows stay as they are.
    if (m_tvCategory && watched == m_tvCategory->viewport() && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        m_tvCategory->setFocus();
        ShowControlPopup(QStringLiteral("tvCategory"));
        return true;
    }
    // By the time the key is released the tree has already moved its current node, so the
    // condition read here is the new one. The event still goes on to the frame.
    if (watched == m_tvCategory && event->type() == QEvent::KeyRelease)
        LoadShopItems(QString(), GetCategoryCondition());
    return frmRecordFrame::eventFilter(watched, event);
}

void frmShop::sendEmail()
{
    const QString address = m_txteMailAddress->text().trimmed();
    // The mail session belongs to the main window, so without one, or without an address, nothing
    // is sent and no message appears.
    if (address.isEmpty() || !mainWindow())
        return;
    MailSession& mail = mainWindow()->mailSession();
    // A session is open only between signOn and signOff: a failed sign-on returns before sending
    // and has nothing to close, while a successful one is closed right after the send.
    if (!mail.signOn()) {
        messages().show({.title = QStringLiteral("E-mail"), .text = QStringLiteral("Mail Session Login Failed"),
                         .icon = MsgIcon::Exclamation});
        return;
    }
    mail.send({.recipients = {address}, .subject = QString(), .body = QString(), .attachments = {}});
    mail.signOff();
}

void frmShop::openWebsite()
{
    // An empty result means that the text yields no address to open, and the double-click then
    // does nothing.
    const QString address = mduShop::WebAddress(m_txtWebSite->text());
    if (!address.isEmpty())
        mduLib::OpenDocument(address);
}

// --- Shopping items ------------------------------------------------------------------------------

void frmShop::FillCategoryTree()
{
    // Two choices shape the tree: the selection list in force and the show-all mark. A change of
    // either is seen only when the tree is filled again.
    const QString sql = mduShop::CategoryTreeSql(mduLib::LookupValue(QStringLiteral("SelectionList"), gSelectionList),
                                                 m_showAllMark == QStringLiteral("1"));
    mduShop::FillCategoryTree(m_query, m_tvCategory, sql, kAllCategories);
}

QString frmShop::selectedNodeKey() const
{
    const QTreeWidgetItem* node = m_tvCategory->currentItem();
    return node ? TreeNodeKey(node) : QString();
}

QString frmShop::GetCategoryCondition() const
{
    const QTreeWidgetItem* node = m_tvCategory->currentItem();
    // An empty condition stands for the root and for no current node alike. LoadShopItems tells
    // the two apart by looking at the node itself, so the empty text does not always mean that
    // everything is listed.
    if (m_tvCategory->topLevelItemCount() == 0 || !node || node->text(0) == kAllCategories)
        return QString();
    return mduShop::CategoryCondition(TreeNodeKey(node));
}

void frmShop::LoadShopItems(const QString& sort, const QString& condition)
{
    // A sort is remembered until another is given: a double-click on the Price header passes
    // "NormalPrice", and a later click in the tree passes an empty text and still lists by price.
    // Until a first choice the order is "Product.Name".
    if (!sort.trimmed().isEmpty())
        m_itemSort = sort;
    const QString order = m_itemSort.isEmpty() ? QStringLiteral("Product.Name") : m_itemSort;
    ctlEditGrid* grid = grdItem();
    // Emptied before any test, so each path that lists nothing leaves headings only and no rows of
    // an earlier shop or category.
    grid->Clear();
    grid->SetupColHeaders(gridFields(), gridHeaders());
    if (m_tvCategory->topLevelItemCount() == 0)
        return;
    // Given after the return for an empty tree, so that it is always followed by the
    // ShowStatusMessage at the end.
    ShowMessage(107);
    const QTreeWidgetItem* node = m_tvCategory->currentItem();
    const int index = cboName()->ListIndex();
    // Items are listed for the root or for a node below another one. A top-level node other than
    // the root leaves the grid empty.
    const bool listable = node && (node->text(0) == kAllCategories || node->parent());
    // The index is -1 when the name is not an entry of the list, as with a new shop still being
    // typed; there is then no key to ask for.
    if (index >= 0 && listable) {
        const QString sql = mduShop::ShopItemsSql(cboName()->ItemData(index), condition, order);
        m_query.FillGridSeveralCol(grid, sql, QStringLiteral("ShoppingItemID"), gridFields(), gridHeaders(), true,
                                   QString(), QStringLiteral(",,Currency,,,,,,"));
        // Row 1 is the first below the header, so a new list starts from its top wherever the last
        // one was scrolled to.
        grid->setTopRow(1);
    }
    mduLib::ShowStatusMessage(QString());
}

void frmShop::RefreshItemTab()
{
    // The tree comes first: LoadShopItems stops at a tree without nodes, and the condition is
    // taken from the node that is current after the fill.
    FillCategoryTree();
    LoadShopItems(QString(), GetCategoryCondition());
}

bool frmShop::RowSelected(int row) const
{
    ctlEditGrid* grid = grdItem();
    if (row < 1 || row >= grid->Rows())
        return false;
    // CellForeColor reads the current cell, so the grid's position is moved to the row asked for
    // and then put back. A return between the two would leave the user's current row changed.
    const int keepRow = grid->Row();
    const int keepCol = grid->Col();
    grid->setRow(row);
    grid->setCol(kColPrice);
    // One cell answers for the row, as SetRowSelected colours the whole of it. Since 0 is the
    // colour of an unmarked row, a selection colour of 0 must not count, or every row would seem
    // marked.
    const bool marked = grid->CellForeColor() == SelectedColor() && SelectedColor() != 0;
    grid->setRow(keepRow);
    grid->setCol(keepCol);
    return marked;
}

void frmShop::SetRowSelected(int row, bool selected)
{
    ctlEditGrid* grid = grdItem();
    // A filled row has its number in column 0, so the header, rows out of range and the unused
    // rows at the end take no mark.
    if (row < 1 || row >= grid->Rows() || grid->TextMatrix(row, 0).isEmpty())
        return;
    grid->SetRowForeColor(row, selected ? SelectedColor() : 0);
}

void frmShop::ToggleRowSelection()
{
    const int row = grdItem()->Row();
    // No range check is needed here: for a row outside the items RowSelected answers false and
    // SetRowSelected does nothing.
    SetRowSelected(row, !RowSelected(row));
}

void frmShop::markAllRows(bool selected)
{
    ctlEditGrid* grid = grdItem();
    // Ends at the first row without a number. Deleted items keep theirs, so the loop passes over
    // them to the rows behind; they may be marked too, but the actions skip them for their empty
    // name.
    for (int row = 1; row < grid->Rows() && !grid->TextMatrix(row, 0).isEmpty(); ++row)
        SetRowSelected(row, selected);
}

void frmShop::DeleteSelectedShoppingItem()
{
    if (messages().show({.title = windowTitle(), .text = QStringLiteral("Do you want to delete selected items?"),
                         .icon = MsgIcon::Question, .buttons = MsgButtons::YesNo}) != AnswerYes)
        return;
    const int index = cboName()->ListIndex();
    if (index < 0)
        return;
    const qint32 shopID = cboName()->ItemData(index);
    ctlEditGrid* grid = grdItem();
    QList<qint32> marked;
    // RowData holds the item's key, and the first row without one ends the list. The name is
    // tested as well because a row deleted earlier keeps its key and loses only its texts.
    for (int row = 1; row < grid->Rows() && grid->RowData(row) > 0; ++row)
        if (!grid->TextMatrix(row, kColName).isEmpty() && RowSelected(row))
            marked << grid->RowData(row);
    if (marked.isEmpty())
        return;
    const mduShop::ItemDeletion result = mduShop::DeleteShoppingItems(*gProductDatabase, shopID, marked);
    if (!result.ok)
        return;
    // Deleted rows are blanked, not removed, so the numbers and keys of the others stay in place.
    // Items that were kept also stay marked: of five marked with two in use, three rows go blank
    // and the message names 2.
    for (int row = 1; row < grid->Rows() && grid->RowData(row) > 0; ++row) {
        if (!result.deleted.contains(grid->RowData(row)))
            continue;
        for (int col = kColName; col <= kColCategory; ++col)
            grid->setTextMatrix(row, col, QString());
        SetRowSelected(row, false);
    }
    if (!result.kept.isEmpty()) {
        messages().show({.title = windowTitle(),
                         .text = QStringLiteral("%1 selected item(s) are used by purchases or shopping lists and were kept.")
                                     .arg(result.kept.size()),
                         .icon = MsgIcon::Information});
    }
}

// --- Popups --------------------------------------------------------------------------------------

QStringList frmShop::PopupItems(const QString& control)
{
    if (control == QStringLiteral("tvCategory")) {
        // Building the menu switches the mark; choosing the item fills the tree with it.
        const bool showAll = m_showAllMark != QStringLiteral("1");
        // With the mark at "0", opening the menu sets it to "1" and captions the item "Show All";
        // at the next opening it returns to "0" and the caption is "Show Selected".
        m_showAllMark = showAll ? QStringLiteral("1") : QStringLiteral("0");
        return {QString(), QStringLiteral("Expand All"), QStringLiteral("Collapse All"),
                showAll ? QStringLiteral("Show All") : QStringLiteral("Show Selected"), QStringLiteral("Find")};
    }
    if (control == QStringLiteral("grdItem")) {
        // The position in this list is the index PopupAction switches on. The empty entry takes 0
        // and the separators count too, so "Select All" is 5, "Find" is 8 and "Delete" is 10.
        ctlEditGrid* grid = grdItem();
        // Item 3 sorts by the category, so it is captioned by the category column's header.
        QStringList items = {QString(),
                             QStringLiteral("Order by ") + grid->TextMatrix(0, kColName),
                             QStringLiteral("Order by ") + grid->TextMatrix(0, kColPrice),
                             QStringLiteral("Order by ") + grid->TextMatrix(0, kColCategory),
                             QStringLiteral("-"),
                             QStringLiteral("Select All"),
                             QStringLiteral("Select None"),
                             QStringLiteral("-"),
                             QStringLiteral("Find"),
                             QStringLiteral("-"),
                             QStringLiteral("Delete")};
        // The targets of the last menu are dropped before new ones are added. These follow
        // "Delete", so they begin at 11, past every fixed case in PopupAction.
        ClearSendToItems();
        AddSendToOpenWindowsItems(items, false);
        AddSendToShoppingListItems(items);
        return items;
    }
    return {};
}

void frmShop::PopupAction(const QString& control, int index)
{
    if (control == QStringLiteral("tvCategory")) {
        switch (index) {
        case 1: m_tvCategory->expandAll(); break;
        case 2: m_tvCategory->collapseAll(); break;
        case 3: FillCategoryTree(); break;
        case 4: FindIn(m_tvCategory); break;
        default: break;
        }
        return;
    }
    if (control != QStringLiteral("grdItem"))
        return;
    switch (index) {
    case 1: LoadShopItems(QStringLiteral("Product.Name"), GetCategoryCondition()); return;
    case 2: LoadShopItems(QStringLiteral("NormalPrice"), GetCategoryCondition()); return;
    case 3: LoadShopItems(QStringLiteral("Category.Name"), GetCategoryCondition()); return;
    case 5: markAllRows(true); return;
    case 6: markAllRows(false); return;
    case 8: FindIn(grdItem()); return;
    case 10: DeleteSelectedShoppingItem(); return;
    default: break;
    }
    // Only an index without a case of its own gets here; the fixed items have returned above.
    const SendToTarget target = SendToTargetAt(index);
    if (target.kind == SendToTarget::Purchase)
        AddSelectedShoppingItemToPurchase();
    else if (target.kind == SendToTarget::ShoppingList) {
        if (QWidget* list = WindowRegistry::instance().sendTarget(QStringLiteral("frmShoppingList"))) {
            // The lines are added only once the shopping list window has accepted the chosen list;
            // otherwise they could go to whichever list it has open.
            if (PrepareShoppingList(list, target.list.id))
                AddSelectedShoppingItemToShoppingList();
        }
    }
    setFocus();
}

void frmShop::AddSelectedShoppingItemToShoppingList()
{
    QWidget* list = WindowRegistry::instance().sendTarget(QStringLiteral("frmShoppingList"));
    if (!list)
        return;
    ctlEditGrid* grid = grdItem();
    // The same walk as in the delete: up to the first row without a key, passing over rows blanked
    // by a delete and rows without a mark.
    for (int row = 1; row < grid->Rows() && grid->RowData(row) > 0; ++row) {
        if (grid->TextMatrix(row, kColName).isEmpty() || !RowSelected(row))
            continue;
        // The unit column goes with the line; the quantity is left for the list to settle.
        QMetaObject::invokeMethod(list, "AddShoppingListDirectly", Q_ARG(QString, grid->TextMatrix(row, kColName)),
                                  Q_ARG(QString, cboName()->currentText()), Q_ARG(QString, grid->TextMatrix(row, kColCategory)),
                                  Q_ARG(QString, grid->TextMatrix(row, kColPrice)), Q_ARG(QString, QStringLiteral("0")),
                                  Q_ARG(QString, grid->TextMatrix(row, kColUnit)), Q_ARG(QString, QString()));
    }
}

void frmShop::AddSelectedShoppingItemToPurchase()
{
    QWidget* purchase = WindowRegistry::instance().sendTarget(QStringLiteral("frmPurchase"));
    if (!purchase)
        return;
    ctlEditGrid* grid = grdItem();
    for (int row = 1; row < grid->Rows() && grid->RowData(row) > 0; ++row) {
        if (grid->TextMatrix(row, kColName).isEmpty() || !RowSelected(row))
            continue;
        // The method is looked up by name at run time, so the compiler does not check the call: a
        // change to its name or to the number, types or order of its parameters has to be repeated
        // here by hand.
        QMetaObject::invokeMethod(purchase, "AddShoppingItemToPurchase", Q_ARG(QString, grid->TextMatrix(row, kColName)),
                                  Q_ARG(QString, cboName()->currentText()), Q_ARG(QString, QStringLiteral("1")),
                                  Q_ARG(QString, grid->TextMatrix(row, kColUnit)),
                                  Q_ARG(QString, grid->TextMatrix(row, kColPrice)), Q_ARG(QString, QStringLiteral("0")));
    }
}

// --- Layout --------------------------------------------------------------------------------------

void frmShop::SizeTab(int tab)
{
    const QRect sst = TwipsRect(sstDetails());
    auto fit = [](int a, int b, int least) { return int(mduFormLib::FitSize(a, b, least)); };
    if (tab == 0) {
        // All sizes are in twips. A tab control 10000 wide gives a frame width of 5900 and boxes
        // of 4200, and puts the date labels at 120 + 5900 + 200 = 6220. The least value of 0 keeps
        // a narrow window from giving negative sizes.
        const int frameWidth = fit(sst.width(), 4100, 0);
        const int boxWidth = fit(frameWidth, 1700, 0);
        // The list type is spelled out because the pointers are of different classes, from which a
        // plain braced list could not deduce one element type.
        for (QWidget* w : std::initializer_list<QWidget*>{cboName(), m_txtDescription, m_txteMailAddress, m_txtWebSite}) {
            const QRect r = TwipsRect(w);
            PlaceTwips(w, 1400, r.top(), boxWidth, r.height());
        }
        const int left = 120 + frameWidth + 200;
        PlaceTwips(findChild<QLabel*>(QStringLiteral("Label12")), left, 480, 1400, 255);
        PlaceTwips(m_lblLastModified, left, 780, 2800, 255);
    } else if (tab == 1) {
        const int frameWidth = fit(sst.width(), 4100, 0);
        const int boxWidth = fit(frameWidth, 1700, 0);
        // Found by its object name, as no member keeps it, so the name given in the constructor
        // has to stay "Frame2".
        auto* frame2 = findChild<QGroupBox*>(QStringLiteral("Frame2"));
        const QRect f = TwipsRect(frame2);
        PlaceTwips(frame2, f.left(), f.top(), frameWidth, f.height());
        for (QWidget* w : std::initializer_list<QWidget*>{m_txtAddress, m_txtPhoneNo, m_txtFaxNo, m_cboSuburb, m_cboPostcode}) {
            const QRect r = TwipsRect(w);
            PlaceTwips(w, r.left(), r.top(), boxWidth, r.height());
        }
    } else if (tab == 4) {
        // The tree keeps the width it has, and everything to its right is worked out from that
        // edge, so a changed tree width carries over to splitter and grid.
        const QRect tree = TwipsRect(m_tvCategory);
        PlaceTwips(m_tvCategory, tree.left(), tree.top(), tree.width(), fit(sst.height(), 850, 0));
        const int splitLeft = tree.left() + tree.width() + 20;
        for (QWidget* part : {picSplitter(0), imgSplitter(0)})
            PlaceTwips(part, splitLeft, 335, 60, sst.height());
        // With a tree 2400 wide in a tab control of 10000 the grid gets 7260. It starts at 2540 +
        // 100 = 2640 and so ends at 9900, leaving 100 at the right.
        const int gridWidth = fit(sst.width(), tree.width() + 340, 0);
        ctlEditGrid* grid = grdItem();
        SizeSplitGridColumns(grid, gridWidth);
        PlaceTwips(grid, splitLeft + 100, 420, gridWidth, fit(sst.height(), 620, 0));
        grid->SetGridSize();
    }
}

// The fixed columns take 4200 together: a grid of 8000 leaves 3800 for the name, while one of 6050
// would leave 1850 and gets 2000, so its columns are then wider than the grid.
void frmShop::SizeSplitGridColumns(ctlEditGrid* grid, int gridWidth)
{
    // The item name takes what the price, unit and category columns leave, never under 2000.
    grid->setColWidth(kColName, int(mduFormLib::FitSize(gridWidth - 400 - 1000 - 800 - 2000, 0, 2000)));
}

// This window runs no steps of its own, so every k is accepted and ignored.
void frmShop::RunWindowStep(int k)
{
    Q_UNUSED(k);
}

} // namespace cw
