/*
 * Runs a settings window of five pages: system facts and password, file locations, default
 * choices, window properties and shortcut keys. Load fills the pages once, with m_loadState
 * telling the handlers to ignore changes until it is done. Edits on any page set the one flag
 * m_pending, and SaveTab writes the page it is given when that flag is set. Page changes, the
 * stepper, the Save button and closing all pass through SaveTab, so the page being left must be
 * saved before the flag can stand for another.
 */
#include "windows/helpers/frmReferences.h"

#include "controls/ctlEditGrid.h"
#include "controls/ctlFlexGrid.h"
#include "data/DatabaseGlobals.h"
#include "lib/Globals.h"
#include "lib/MduAppMsgBox.h"
#include "lib/mduDesktop.h"
#include "lib/mduFormSettings.h"
#include "lib/mduFormWidgets.h"
#include "lib/mduLibDates.h"
#include "lib/mduLibNumbers.h"
#include "lib/mduLibSettings.h"
#include "lib/mduLibSql.h"
#include "platform/KeyCodes.h"
#include "platform/MessageService.h"
#include "platform/VbValue.h"
#include "shell/MainWindowApi.h"
#include "shell/ShellGlobals.h"
#include "shell/mduCartwise.h"
#include "shell/services/mduHelp.h"
#include "shell/services/mduShortcuts.h"
#include "shell/services/mduStatus.h"
#include "shell/services/mduTranslate.h"
#include "tables/catalogue/clsCategory.h"
#include "tables/catalogue/clsCategorySubGroup.h"
#include "tables/catalogue/clsCategorySuperGroup.h"
#include "tables/catalogue/clsProduct.h"
#include "tables/catalogue/clsQtyUnit.h"
#include "tables/catalogue/clsShop.h"
#include "tables/catalogue/clsWeightUnit.h"
#include "tables/common/clsMenuItem.h"
#include "tables/common/clsMessage.h"
#include "tables/common/mduReferenceQueries.h"
#include "tables/ledger/clsGLAccount.h"
#include "tables/shopping/clsPurchase.h"
#include "tables/shopping/clsShoppinglist.h"

#include <algorithm>

#include <QApplication>
#include <QTabBar>
#include <QComboBox>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <QGroupBox>
#include <QKeyEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>

namespace cw {
namespace {

constexpr int kTabs = 5;
constexpr VbColor kFixedBack = 0xC0FFF0;   // RGB 240, 255, 192 as 0xBBGGRR

// 0xBBGGRR of an RGB triple.
constexpr VbColor bgr(int r, int g, int b)
{
    // Puts blue in the high byte and red in the low one: bgr(224, 255, 255) gives 0xFFFFE0 and
    // bgr(0, 0, 128) gives 0x800000.
    return (b << 16) | (g << 8) | r;
}

QString dateText(const QVariant& value)
{
    // A value that is no date is shown as its own text, so a table without a date leaves its cell
    // empty.
    const QDateTime when = value.toDateTime();
    // Four-digit years as every grid writes them: "16.12.26" reads as another century.
    return when.isValid() ? vb::GeneralDateText(when) : value.toString();
}

// The System record's days are kept as ISO texts ("2026-12-16T01:21:12"); shown, they are
// the user's short date as every grid writes it.
QString systemDayText(const QString& iso)
{
    // A text with a day and no time gets a second try as a plain date. One that neither form can
    // read is shown unchanged.
    QDateTime when = QDateTime::fromString(iso, Qt::ISODate);
    if (!when.isValid())
        when = QDate::fromString(iso, Qt::ISODate).startOfDay();
    return when.isValid() ? vb::ShortDateText(when.date()) : iso;
}

} // namespace

frmReferences::frmReferences(QWidget* parent) : HelperWindow(QStringLiteral("frmReferences"), 9100, 6000, false, parent)
{
    setWindowTitle(QStringLiteral("References"));
    // Both arrays start with one blank record, so they are not empty before settings have been
    // loaded.
    m_ownSettings = SettingsArray{SettingRecord{}};
    m_working = SettingsArray{SettingRecord{}};
    buildControls();
    // Keys go to whichever child has the focus, so the filter sits on the application and
    // eventFilter picks out the events of this window. Qt drops the filter when the window is
    // destroyed.
    qApp->installEventFilter(this);
    Load();
}

frmReferences::~frmReferences() = default;

// Positions and sizes in this window are given in twips, 1440 to the inch, and are turned into
// pixels here.
void frmReferences::place(QWidget* control, int left, int top, int width, int height)
{
    control->setGeometry(mduFormLib::TwipsToPixels(left), mduFormLib::TwipsToPixels(top), mduFormLib::TwipsToPixels(width),
                         mduFormLib::TwipsToPixels(height));
}

void frmReferences::buildControls()
{
    m_sstDetails = new QTabWidget(this);
    m_sstDetails->setObjectName(QStringLiteral("sstDetails"));
    place(m_sstDetails, 60, 60, 8860, 4860);
    const char* captions[kTabs] = {"System", "File Location", "Defaults", "Properties", "Keyboard"};
    // The order of the captions is the order of the tab constants: the build calls below, SaveTab
    // and the stepper all find a page by its index.
    for (int t = 0; t < kTabs; ++t) {
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("TabPage%1").arg(t));
        m_sstDetails->addTab(page, QString::fromLatin1(captions[t]));
    }
    buildSystemTab(m_sstDetails->widget(SystemTab));
    buildPathTab(m_sstDetails->widget(FileLocationTab));
    buildDefaultsTab(m_sstDetails->widget(DefaultsTab));
    buildPropertiesTab(m_sstDetails->widget(PropertiesTab));
    buildKeyboardTab(m_sstDetails->widget(KeyboardTab));

    m_sclRecordMove = new QScrollBar(Qt::Horizontal, this);
    m_sclRecordMove->setObjectName(QStringLiteral("sclRecordMove"));
    place(m_sclRecordMove, 120, 5020, 2400, 300);
    m_lblPercent = new QLabel(this);
    m_lblPercent->setObjectName(QStringLiteral("lblPercent"));
    place(m_lblPercent, 2640, 5020, 900, 300);
    auto button = [this](const char* name, const char* caption, int left) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        place(b, left, 4980, 1100, 380);
        return b;
    };
    m_cmdSave = button("cmdSave", "&Save", 5160);
    m_cmdRefresh = button("cmdRefresh", "&Refresh", 6360);
    m_cmdClose = button("cmdClose", "&Close", 7560);

    // A move over the window or its tab control puts the normal pointer back, so a busy pointer
    // some work left behind never stays.
    setMouseTracking(true);
    m_sstDetails->setMouseTracking(true);
    m_sstDetails->tabBar()->setMouseTracking(true);
    for (int t = 0; t < kTabs; ++t)
        m_sstDetails->widget(t)->setMouseTracking(true);
    // The signals are connected after the pages have been added, because adding the first page
    // already changes the current index and would run onTabChanged during the build.
    connect(m_sstDetails, &QTabWidget::currentChanged, this, &frmReferences::onTabChanged);
    connect(m_sclRecordMove, &QScrollBar::valueChanged, this, &frmReferences::onStepper);
    // Mode -1 saves without asking, since pressing the button is the answer already.
    connect(m_cmdSave, &QPushButton::clicked, this, [this] { SaveTab(m_sstDetails->currentIndex(), -1); });
    // Refresh rereads the stored state: the defaults into their lists, or the menus with their
    // keys. What it does depends on the page in front.
    connect(m_cmdRefresh, &QPushButton::clicked, this, [this] {
        if (m_sstDetails->currentIndex() == DefaultsTab)
            RefreshDefaults();
        else if (m_sstDetails->currentIndex() == KeyboardTab)
            FillMenuList();
    });
    connect(m_cmdClose, &QPushButton::clicked, this, [this] { helperFrame(this)->close(); });
}

void frmReferences::buildSystemTab(QWidget* page)
{
    auto* facts = new QGroupBox(page);
    facts->setObjectName(QStringLiteral("fraSystem"));
    place(facts, 120, 60, 8560, 1200);
    m_fraSystem = facts;

    auto* password = new QGroupBox(page);
    password->setObjectName(QStringLiteral("fraPassword"));
    place(password, 120, 1320, 8560, 720);
    const char* labels[2] = {"Password:", "Verify:"};
    // The second label and box stand 3960 twips to the right of the first, at 4200 and 5160. Both
    // boxes share one handler, since it is their agreement that counts.
    for (int i = 0; i < 2; ++i) {
        auto* label = new QLabel(QString::fromLatin1(labels[i]), password);
        label->setObjectName(QStringLiteral("lblPassword_%1").arg(i));
        place(label, 240 + i * 3960, 300, 900, 300);
        m_txtPassword[i] = new QLineEdit(password);
        m_txtPassword[i]->setObjectName(QStringLiteral("txtPassword_%1").arg(i));
        m_txtPassword[i]->setEchoMode(QLineEdit::Password);
        place(m_txtPassword[i], 1200 + i * 3960, 270, 2600, 330);
        connect(m_txtPassword[i], &QLineEdit::textChanged, this, &frmReferences::onPasswordChanged);
    }

    auto* details = new QLabel(QStringLiteral("Database Details:"), page);
    details->setObjectName(QStringLiteral("lblDatabaseDetails"));
    place(details, 120, 2100, 2400, 255);
    m_grdTableState = new ctlFlexGrid(page);
    m_grdTableState->setObjectName(QStringLiteral("grdTableState"));
    place(m_grdTableState, 120, 2370, 8560, 2040);
    // One heading row and ten numbered rows; FillTableState clears and fills rows 1 to 10.
    m_grdTableState->setRows(11);
    m_grdTableState->setCols(5);
    m_grdTableState->setFixedRows(1);
    m_grdTableState->setFixedCols(1);
    m_grdTableState->setBackColorFixed(kFixedBack);
    const int widths[5] = {400, 2000, 1300, 2300, 2300};
    const char* headings[5] = {"No.", "File Name", "Total Records", "Last Updated", "Date Created"};
    for (int c = 0; c < 5; ++c) {
        m_grdTableState->setColWidth(c, widths[c]);
        m_grdTableState->setTextMatrix(0, c, QString::fromLatin1(headings[c]));
    }
}

void frmReferences::buildPathTab(QWidget* page)
{
    m_grdPath = new ctlFlexGrid(page);
    m_grdPath->setObjectName(QStringLiteral("grdPath"));
    place(m_grdPath, 120, 120, 8560, 4260);
    m_grdPath->setRows(21);
    m_grdPath->setCols(3);
    m_grdPath->setFixedRows(1);
    m_grdPath->setFixedCols(1);
    m_grdPath->setBackColorFixed(kFixedBack);
    const int widths[3] = {400, 2530, 5490};
    const char* headings[3] = {"No.", "Name", "Path"};
    for (int c = 0; c < 3; ++c) {
        m_grdPath->setColWidth(c, widths[c]);
        m_grdPath->setTextMatrix(0, c, QString::fromLatin1(headings[c]));
    }
    m_grdPath->setColAlignment(1, 1);
    m_grdPath->setColAlignment(2, 1);
    // A press with a button goes on with the cell under the pointer and the modifier keys;
    // PathGridCtrlClick decides whether it means anything.
    connect(m_grdPath, &ctlFlexGrid::MouseDown, this, [this](int& button, int& shift, float&, float&) {
        if (button != 0)
            PathGridCtrlClick(m_grdPath->MouseRow(), m_grdPath->MouseCol(), shift);
    });
}

void frmReferences::buildDefaultsTab(QWidget* page)
{
    auto* scroll = new QScrollArea(page);
    scroll->setObjectName(QStringLiteral("scrDefaults"));
    place(scroll, 120, 60, 8560, 4340);
    scroll->setFrameShape(QFrame::NoFrame);
    // Made without a parent because the scroll area takes ownership in setWidget. The area does
    // not resize it, so FillDefaults must give it a size once the lists are laid out.
    m_fraDefaults = new QWidget;
    m_fraDefaults->setObjectName(QStringLiteral("fraDefaults"));
    scroll->setWidget(m_fraDefaults);
}

void frmReferences::buildPropertiesTab(QWidget* page)
{
    auto* windowFrame = new QGroupBox(QStringLiteral("Window"), page);
    windowFrame->setObjectName(QStringLiteral("fraWindow"));
    place(windowFrame, 120, 60, 2400, 4340);
    m_lstForms = new QListWidget(windowFrame);
    m_lstForms->setObjectName(QStringLiteral("lstForms"));
    place(m_lstForms, 120, 300, 2160, 3900);

    auto* propertiesFrame = new QGroupBox(QStringLiteral("Properties"), page);
    propertiesFrame->setObjectName(QStringLiteral("fraProperties"));
    place(propertiesFrame, 2640, 60, 6040, 4340);
    m_grdProperty = new ctlEditGrid(propertiesFrame);
    m_grdProperty->setObjectName(QStringLiteral("grdProperty"));
    place(m_grdProperty, 100, 300, 5840, 3900);
    m_grdProperty->setRows(20);
    m_grdProperty->setCols(2);
    m_grdProperty->setFixedRows(1);
    m_grdProperty->setFixedCols(0);
    m_grdProperty->Setup();
    m_grdProperty->SetColFormat(QStringLiteral(",,"));
    // Shares of the window's design width of 9100 twips: 35 percent is 3185, and 25.8 percent is
    // 2347 after the integer division.
    m_grdProperty->setColWidth(0, 9100 * 35 / 100);
    m_grdProperty->setColWidth(1, 9100 * 258 / 1000);
    m_grdProperty->setColAlignment(1, 1);
    m_grdProperty->setBackColorFixed(kFixedBack);
    m_grdProperty->setForeColorFixed(bgr(0, 0, 128));
    m_grdProperty->setBackColor(bgr(224, 255, 255));
    // The value column is given both a list and a text editor. PreparePropertyEditor picks between
    // them for the row entered, while the property names in column 0 take no editor.
    m_grdProperty->SetCellCtl(1, ctlEditGrid::KindList);
    m_grdProperty->SetCellCtl(1, ctlEditGrid::KindText);
    m_grdProperty->SetCellCtl(0, ctlEditGrid::KindNone);
    m_grdProperty->setTextMatrix(0, 0, QStringLiteral("Property"));
    m_grdProperty->setTextMatrix(0, 1, QStringLiteral("Value"));
    connect(m_grdProperty, &ctlEditGrid::RowColChange, this, &frmReferences::PropertyRowChange);
    connect(m_grdProperty, &ctlEditGrid::MouseDown, this, [this](int& button, int&, float& x, float& y) {
        // Only the right button, number 2, opens the menu. The keyboard is moved to the window
        // first, away from the cell.
        if (button != 2)
            return;
        setFocus();
        // The menu opens where the button went down (the desktop's twips), not wherever the
        // pointer has moved since.
        const QPoint at = m_grdProperty->Grid()->mapToGlobal(
            QPoint(mduFormLib::TwipsToPixels(qRound(x)), mduFormLib::TwipsToPixels(qRound(y))));
        // The first, empty text fills position 0, so the one real item has number 1, which is what
        // PopupMenuAction tests for.
        if (MainWindowApi* main = mainWindow())
            main->ShowPopupMenu({QString(), QStringLiteral("Load Default Properties")}, QStringLiteral("grdProperty"), 0,
                                mduFormLib::PixelsToTwips(at.x()), mduFormLib::PixelsToTwips(at.y()));
    });
    // The item carries the number of its entry as data, so loading does not depend on the row it
    // stands in. Row -1 means no selection and is passed over.
    connect(m_lstForms, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            LoadWindowSettings(m_lstForms->item(row)->data(Qt::UserRole).toInt());
    });
}

void frmReferences::buildKeyboardTab(QWidget* page)
{
    auto* label = new QLabel(QStringLiteral("Category:"), page);
    label->setObjectName(QStringLiteral("lblCategory"));
    place(label, 120, 120, 2300, 255);
    m_lstMenuMain = new QListWidget(page);
    m_lstMenuMain->setObjectName(QStringLiteral("lstMenuMain"));
    place(m_lstMenuMain, 120, 400, 2300, 3980);
    m_grdMenuItem = new ctlEditGrid(page);
    m_grdMenuItem->setObjectName(QStringLiteral("grdMenuItem"));
    place(m_grdMenuItem, 2540, 120, 6140, 4260);
    m_grdMenuItem->setRows(17);
    m_grdMenuItem->setCols(3);
    m_grdMenuItem->setFixedRows(1);
    m_grdMenuItem->setFixedCols(0);
    m_grdMenuItem->Setup();
    m_grdMenuItem->SetColFormat(QStringLiteral(",,,"));
    m_grdMenuItem->setColWidth(0, 400);
    m_grdMenuItem->setColWidth(1, 3150);
    m_grdMenuItem->setColWidth(2, 2300);
    m_grdMenuItem->setColAlignment(1, 1);
    m_grdMenuItem->setColAlignment(2, 1);
    m_grdMenuItem->SetCellColMove(true);
    m_grdMenuItem->setBackColorSel(bgr(0, 0, 255));
    m_grdMenuItem->setBackColor(bgr(224, 255, 255));
    m_grdMenuItem->setBackColorFixed(kFixedBack);
    // The key column is written by the key handler alone: no cell takes typing.
    for (int c = 0; c < 3; ++c)
        m_grdMenuItem->SetCellCtl(c, ctlEditGrid::KindNone);
    connect(m_grdMenuItem, &ctlEditGrid::KeyDown, this, [this](int& keyCode, int& shift) {
        const int code = keyCode;
        // Moving through the rows stays moving; every other key names a shortcut.
        const bool navigation = shift == 0 && (code == 9 || code == 13 || (code >= 33 && code <= 40));
        if (navigation)
            return;
        MenuItemKeyDown(code, shift);
        keyCode = 0;
    });
    connect(m_grdMenuItem, &ctlEditGrid::Click, this, [this] {
        // A click on a heading selects the whole column: the grid is ordered by it.
        if (m_grdMenuItem->Row() != 1 || m_grdMenuItem->RowSel() <= 1)
            return;
        // Column 1 orders the rows by name and column 2 by key. FillMenuItemGrid reads the rows
        // again in that order instead of sorting the cells.
        if (m_grdMenuItem->Col() == 1)
            FillMenuItemGrid(QStringLiteral("MenuName"));
        else if (m_grdMenuItem->Col() == 2)
            FillMenuItemGrid(QStringLiteral("Keys"));
    });
    connect(m_lstMenuMain, &QListWidget::currentRowChanged, this, [this](int row) {
        // The category already shown is not loaded again, and changes while the window fills
        // itself are passed over.
        if (row >= 0 && row != m_menuShown && m_loadState == 2)
            onMenuChosen();
    });
}

// --- Life ---------------------------------------------------------------------------------------

void frmReferences::Load()
{
    // Counting the tables of a large household takes a moment.
    const mduLib::BusyPointer busy;
    // State 1 means the window is being filled and 2 that it is ready. markPending,
    // onDefaultChosen and the category list act only in state 2, so filling the controls does not
    // count as an edit.
    m_loadState = 1;
    m_pending = false;
    m_cmdSave->setVisible(true);
    m_cmdRefresh->setVisible(false);
    m_cmdRefresh->setEnabled(false);
    m_cmdSave->setEnabled(false);
    m_cmdClose->setEnabled(true);
    ClearAllFields(1);

    // The window becomes the parent of each table object and so deletes it. The database is set
    // here, before any of the filling steps below runs a query.
    auto bind = [this](clsTableClass* table, clsDatabase* db) {
        table->setParent(this);
        table->SetDatabase(db);
        return table;
    };
    // The order is the row order of the Database Details grid: the first table gets row 1, the
    // ninth row 9. The picks by index below depend on it too.
    m_stateTables = {bind(new clsProduct, gProductDatabase),         bind(new clsCategory, gProductDatabase),
                     bind(new clsCategorySubGroup, gProductDatabase), bind(new clsCategorySuperGroup, gProductDatabase),
                     bind(new clsShop, gProductDatabase),            bind(new clsQtyUnit, gProductDatabase),
                     bind(new clsWeightUnit, gProductDatabase),      bind(new clsShoppinglist, gProductDatabase),
                     bind(new clsPurchase, gProductDatabase)};
    // Four of the tables serve the Defaults page as well: positions 4, 5, 7 and 6 are shops,
    // quantity units, shopping lists and weight units. The accounts come from the ledger database.
    // FillDefaults looks them up by table name, so a new kind of default needs its table in this
    // list.
    m_defaultTables = {m_stateTables[4], m_stateTables[5], m_stateTables[7], m_stateTables[6],
                       bind(new clsGLAccount, gLedgerDatabase)};

    FillSystemFacts();
    FillTableState();
    FillPathGrid();
    FillDefaults();
    FillWindowList();
    FillMenuList();
    // Translation waits until the system lines and the default labels exist, because the steps
    // above create them. From here on a caption may differ from the key it was made from.
    mduFormLib::TranslateForm(this);
    // A value other than 0 loads the settings without touching the colours; placed and
    // activationChanged pass 0 and paint the background.
    SetProperties(1);
    showButtonsFor(SystemTab);
    // Set last: from here on changes in the controls count as the user's.
    m_loadState = 2;
}

void frmReferences::placed()
{
    SetProperties(0);
}

void frmReferences::activationChanged(bool active)
{
    if (!active)
        return;
    // The value -1 reports the window as the active one; closeEvent sends 0 for the same caption.
    if (MainWindowApi* main = mainWindow())
        QMetaObject::invokeMethod(main->window(), "UpdateOpenedWindowItem", Qt::DirectConnection,
                                  Q_ARG(QString, windowTitle()), Q_ARG(int, -1));
    mduLib::ShowStatusMessage(QString());
    SetProperties(0);
}

void frmReferences::SetProperties(int intSetup)
{
    mduFormLib::LoadFormSettings(objectName(), m_ownSettings);
    if (intSetup == 0)
        mduFormLib::SetFormBackColour(this, mduLib::GetProperty(QStringLiteral("Background Color"), m_ownSettings));
}

void frmReferences::SetFormProperty()
{
    // LoadWindowSettings gets another window's live settings through a method of this name, and
    // mousePressEvent calls this one so that the property menu finds the right settings.
    gWindowSettings = m_ownSettings;
}

void frmReferences::ClearAllFields(int iStart)
{
    Q_UNUSED(iStart);
    ResetFields();
}

void frmReferences::ResetFields()
{
    LoadPassword();
    // A new scroll bar stands at 0, so a minimum of 1 moves it to 1. The signal is blocked because
    // onStepper would take that for a page change.
    m_sclRecordMove->blockSignals(true);
    m_sclRecordMove->setMinimum(1);
    m_sclRecordMove->setSingleStep(1);
    m_sclRecordMove->blockSignals(false);
    SetRecordCount(kTabs);
}

void frmReferences::SetRecordCount(int n)
{
    // A lower maximum could move the value and so change the page, hence the block. With the first
    // page in front the label reads "1/5".
    m_sclRecordMove->blockSignals(true);
    m_sclRecordMove->setMaximum(n);
    m_sclRecordMove->blockSignals(false);
    m_lblPercent->setText(QStringLiteral("%1/%2").arg(m_sclRecordMove->value()).arg(n));
}

void frmReferences::ClickCmdSave()
{
    // Mode 0 asks before saving, unlike the Save button, which passes -1.
    SaveTab(m_sstDetails->currentIndex(), 0);
}

void frmReferences::SetDefaultShoppinglist()
{
    // Brings up the Properties page and the third line of its window list. This depends on the
    // order of PropertyEntries. Both steps run the usual handlers, so pending edits of the page
    // being left are settled and the settings are loaded.
    m_sstDetails->setCurrentIndex(PropertiesTab);
    m_lstForms->setCurrentRow(2);
}

void frmReferences::closeEvent(QCloseEvent* event)
{
    // Closing saves a pending change without a question, and does so first, while the controls
    // still hold it.
    SaveTab(m_sstDetails->currentIndex(), -1);
    if (MainWindowApi* main = mainWindow())
        QMetaObject::invokeMethod(main->window(), "UpdateOpenedWindowItem", Qt::DirectConnection,
                                  Q_ARG(QString, windowTitle()), Q_ARG(int, 0));
    HelperWindow::closeEvent(event);
}

void frmReferences::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        // The settings are put into gWindowSettings before the menu opens, so that the main window
        // finds those of this window.
        SetFormProperty();
        if (MainWindowApi* main = mainWindow())
            QMetaObject::invokeMethod(main->window(), "ChildFormPropertyPopup", Qt::DirectConnection,
                                      Q_ARG(QString, objectName()));
    }
    HelperWindow::mousePressEvent(event);
}

bool frmReferences::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::MouseMove && widget
        && (widget == this || widget == m_sstDetails || widget == m_sstDetails->tabBar()
            || m_sstDetails->indexOf(widget) >= 0))
        mduLib::SetBusyPointer(false);
    // The filter sees events for the whole application, and a key press not accepted by a child is
    // offered to its parents in turn. Going on only for the widget that has the focus, inside this
    // window, makes one key act once.
    const bool ours = widget && (widget == this || isAncestorOf(widget)) && widget == QApplication::focusWidget();
    if (!ours)
        return HelperWindow::eventFilter(watched, event);
    // Qt sends this event before it tries the menu shortcuts. Accepting it turns the press into an
    // ordinary key for the focused widget, so the menu command does not run.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* ke = static_cast<QKeyEvent*>(event);
        // Ctrl+B is this window's balloon switch, not the menu's bank account; the shortcut grid
        // takes every key as the shortcut being given.
        const bool balloons = VirtualKeyCode(ke) == 66 && ShiftFlags(ke->modifiers()) == 2;
        if (balloons || m_grdMenuItem->isAncestorOf(widget)) {
            event->accept();
            return true;
        }
    } else if (event->type() == QEvent::KeyPress) {
        if (VirtualKeyCode(static_cast<QKeyEvent*>(event)) == 13)
            mduLib::ShowStatusMessage(QString());
    } else if (event->type() == QEvent::KeyRelease) {
        const auto* ke = static_cast<QKeyEvent*>(event);
        // The commands act on release. A held key sends repeated releases marked as auto-repeat,
        // which are skipped, so holding F1 opens the help once.
        if (!ke->isAutoRepeat()) {
            const int code = VirtualKeyCode(ke);
            const int shift = ShiftFlags(ke->modifiers());
            // Code 112 is F1, and 66 with shift 2 is Ctrl+B, which turns the balloon tips over.
            // Other keys go to the program's shortcut table.
            if (code == 112)
                mduFormLib::ShowContextHelp();
            else if (code == 66 && shift == 2)
                mduLib::SetBalloonTips(mduLib::BalloonTipsEnabled() ? 0 : 1);
            else
                mduFormLib::HandleShortcutKey(code, shift);
        }
    }
    return HelperWindow::eventFilter(watched, event);
}

// --- Tabs and the pending change ----------------------------------------------------------------

void frmReferences::markPending()
{
    // Changes made while Load fills the controls are not the user's and leave the flag alone.
    if (m_loadState == 2)
        m_pending = true;
}

// Saves the given page if a change is pending. The page is passed in because at a page change the
// tab control already shows the new one. Mode -1 saves at once; any other mode asks first, and a
// refusal drops the pending mark so that the question does not come back at the next step.
void frmReferences::SaveTab(int tab, int mode)
{
    if (!m_pending)
        return;
    if (mode != -1) {
        // The caption without its leading "&" gives the word for the question.
        const QString action = m_cmdSave->text().mid(1);
        if (MduAppMsgBox::AskRecordAction(windowTitle(), action) != 1) {
            m_pending = false;
            return;
        }
    }
    switch (tab) {
    case SystemTab:
        SavePassword();
        break;
    case DefaultsTab:
        if (!mduCartwise::SaveDefaults())
            messages().show({.title = windowTitle(),
                             .text = QStringLiteral("The defaults file %1cartwise could not be written; it keeps its "
                                                    "earlier defaults.")
                                         .arg(gDefaultFolder),
                             .icon = MsgIcon::Exclamation});
        break;
    case PropertiesTab:
        SaveWindowSettings();
        break;
    case KeyboardTab:
        SaveShortcutKeys();
        break;
    default:
        m_cmdSave->setVisible(false);
        break;
    }
    m_pending = false;
    // Save is turned off only while the saved page is still in front, since after a page change
    // the button belongs to another page. The System page is left out: SavePassword turns the
    // button off itself once the password is stored.
    if (m_sstDetails->currentIndex() == tab && tab != SystemTab)
        m_cmdSave->setEnabled(false);
}

void frmReferences::showButtonsFor(int tab)
{
    // The File Location page has nothing to save. On the System page Save stays hidden until
    // something is typed in a password box, when onPasswordChanged shows it.
    if (tab == SystemTab || tab == FileLocationTab) {
        m_cmdSave->setVisible(false);
        m_cmdRefresh->setVisible(false);
        return;
    }
    m_cmdSave->setVisible(true);
    // At a page change SaveTab has run before this, so Save starts disabled on the new page.
    m_cmdSave->setEnabled(m_pending);
    m_cmdRefresh->setVisible(true);
    m_cmdRefresh->setEnabled(true);
}

void frmReferences::onTabChanged(int tab)
{
    // The tab control has already switched, so the page being left is known only from
    // m_currentTab. It is saved in asking mode before the buttons are set for the new page,
    // because they follow m_pending.
    const int left = m_currentTab;
    m_currentTab = tab;
    SaveTab(left, 0);
    if (tab == FileLocationTab)
        FillTableState();
    showButtonsFor(tab);
    // The stepper counts from 1: the Keyboard page, index 4, puts it at 5 and the label at "5/5".
    // Its signal is blocked so that it does not ask for the page change a second time.
    m_sclRecordMove->blockSignals(true);
    m_sclRecordMove->setValue(tab + 1);
    m_sclRecordMove->blockSignals(false);
    SetRecordCount(kTabs);
}

void frmReferences::onStepper(int value)
{
    // Values 1 to 5 stand for pages 0 to 4. The change of index runs onTabChanged, so stepping
    // saves and asks just as a click on a tab does.
    m_sstDetails->setCurrentIndex(value - 1);
    SetRecordCount(kTabs);
}

// --- System -------------------------------------------------------------------------------------

void frmReferences::LoadPassword()
{
    // The stored password is a hash: nothing of it is shown, the boxes start empty.
    for (QLineEdit* box : m_txtPassword) {
        // Signals are blocked because clearing a box would run onPasswordChanged, which shows the
        // Save button.
        box->blockSignals(true);
        box->clear();
        box->blockSignals(false);
    }
}

void frmReferences::onPasswordChanged()
{
    // Save is enabled only while both boxes hold the same text and the System page is in front.
    // After "abc" and "ab" it is off; the third letter in the second box turns it on and marks the
    // change.
    const bool same = m_txtPassword[0]->text() == m_txtPassword[1]->text();
    m_cmdSave->setVisible(true);
    m_cmdSave->setEnabled(same && m_sstDetails->currentIndex() == SystemTab);
    if (same && m_sstDetails->currentIndex() == SystemTab)
        markPending();
}

void frmReferences::SavePassword()
{
    // Any result other than Saved leaves the typed texts in the boxes and the Save button as it
    // was.
    const auto result = mduReferences::SaveProgramPassword(m_txtPassword[0]->text(), m_txtPassword[1]->text());
    if (result != mduReferences::PasswordSave::Saved)
        return;
    // The boxes are emptied one after the other with their signals blocked. Between the two steps
    // they differ, and at the end they agree again, which onPasswordChanged would take for new
    // input.
    m_txtPassword[1]->blockSignals(true);
    m_txtPassword[1]->clear();
    m_txtPassword[1]->blockSignals(false);
    m_txtPassword[0]->blockSignals(true);
    m_txtPassword[0]->clear();
    m_txtPassword[0]->blockSignals(false);
    m_cmdSave->setEnabled(false);
    clsMessage message;
    message.SetDatabase(gProductDatabase);
    // The wording comes from stored message 314, with a fixed sentence in its place when that
    // gives no text.
    const QString text = message.GetMessageOnly(QStringLiteral("314"));
    mduLib::ShowStatusMessage(text.isEmpty() ? QStringLiteral("The password has been saved.") : text);
}

void frmReferences::FillSystemFacts()
{
    // The lines go in pairs: true starts a new line on the left and false adds the right half to
    // it. The numbers must run upwards from 0, because a line is placed from the one added before
    // it.
    AddSystemLine(QStringLiteral("System Name:"), QStringLiteral("Cartwise"), 0, true);
    AddSystemLine(QStringLiteral("DB Backup Date:"), systemDayText(gLastBackupDate), 1, false);
    AddSystemLine(QStringLiteral("Version:"), mduLib::AppVersionText(), 2, true);
    AddSystemLine(QStringLiteral("DB Repairing Date:"), systemDayText(gLastRepairDate), 3, false);
    AddSystemLine(QStringLiteral("Location:"), gVersionLocation, 4, true);
    AddSystemLine(QStringLiteral("          Current Year:"), gCurrentYear, 5, false);
}

void frmReferences::AddSystemLine(const QString& label, const QString& value, int index, bool newLine)
{
    auto* caption = new QLabel(label, m_fraSystem);
    caption->setObjectName(QStringLiteral("lblSystemSet_%1").arg(index));
    auto* text = new QLabel(value, m_fraSystem);
    text->setObjectName(QStringLiteral("lblSystemSetValue_%1").arg(index));
    // The captions of this font need more room than the design's 1200 twips: the right pair sits
    // further right than a design pair would.
    int top = 240;
    int labelLeft = 240;
    int valueLeft = 1900;
    if (index > 0) {
        const QRect previous = m_lblSystemSet.last()->geometry();
        const int previousTop = mduFormLib::PixelsToTwips(previous.top());
        if (newLine) {
            top = previousTop + 300;
        } else {
            top = previousTop;
            labelLeft += 3760;
            valueLeft += 4400;
        }
    }
    place(caption, labelLeft, top, newLine ? 1600 : 2300, 255);
    place(text, valueLeft, top, newLine ? 2000 : 2200, 255);
    caption->show();
    text->show();
    m_lblSystemSet << caption;
    m_lblSystemSetValue << text;
}

void frmReferences::FillTableState()
{
    // The old rows are emptied first, so nothing of an earlier fill stays when the counts are read
    // again.
    for (int row = 1; row <= 10; ++row)
        for (int c = 0; c < 5; ++c)
            m_grdTableState->setTextMatrix(row, c, QString());
    for (int i = 0; i < m_stateTables.size(); ++i)
        AddTableState(m_stateTables[i], i + 1);
    // Row 10 has a number but no table: the nine tables end at row 9.
    m_grdTableState->setTextMatrix(10, 0, QStringLiteral("10"));
}

void frmReferences::AddTableState(clsTableClass* table, int row)
{
    // Members by name, so any table class serves.
    QString name;
    // A method called by name that the object does not have leaves the result variable untouched,
    // so the preset values (empty name, false, 0, no date) are what the row then shows.
    QMetaObject::invokeMethod(table, "TableName", Qt::DirectConnection, Q_RETURN_ARG(QString, name));
    const QString sql = mduReferenceQueries::TableRowsSql(name);
    bool found = false;
    QMetaObject::invokeMethod(table, "ExecuteSQL", Qt::DirectConnection, Q_RETURN_ARG(bool, found), Q_ARG(QString, sql));
    bool moved = false;
    // The count is read after a move to the last record. When the query finds nothing both steps
    // are skipped and the total stays 0.
    if (found)
        QMetaObject::invokeMethod(table, "Move", Qt::DirectConnection, Q_RETURN_ARG(bool, moved),
                                  Q_ARG(QString, QStringLiteral("Last")));
    qint32 count = 0;
    if (found)
        QMetaObject::invokeMethod(table, "RecordCount", Qt::DirectConnection, Q_RETURN_ARG(qint32, count));
    QDateTime updated;
    QDateTime created;
    QMetaObject::invokeMethod(table, "LastUpdated", Qt::DirectConnection, Q_RETURN_ARG(QDateTime, updated));
    QMetaObject::invokeMethod(table, "DateCreated", Qt::DirectConnection, Q_RETURN_ARG(QDateTime, created));
    m_grdTableState->setTextMatrix(row, 0, mduLib::NumberText(row));
    m_grdTableState->setTextMatrix(row, 1, name);
    m_grdTableState->setTextMatrix(row, 2, mduLib::NumberText(count));
    m_grdTableState->setTextMatrix(row, 3, dateText(updated));
    m_grdTableState->setTextMatrix(row, 4, dateText(created));
}

// --- File locations -----------------------------------------------------------------------------

void frmReferences::FillPathGrid()
{
    m_grdPath->setRows(21);
    // Each path names its own row by number, so gaps are allowed; the grid has room for numbers 1
    // to 20.
    for (const mduReferences::PathRow& r : mduReferences::PathRows()) {
        m_grdPath->setTextMatrix(r.number, 0, mduLib::NumberText(r.number));
        m_grdPath->setTextMatrix(r.number, 1, r.name);
        m_grdPath->setTextMatrix(r.number, 2, QDir::toNativeSeparators(r.path));
    }
}

void frmReferences::PathGridCtrlClick(int row, int col, int shift)
{
    // Only a click with Ctrl alone (shift 2) on a data row goes further. The text of the very cell
    // clicked, whichever column it is in, is what RestoreDatabase receives.
    if (shift != 2 || row < 1 || col < 0)
        return;
    mduReferences::RestoreDatabase(m_grdPath->TextMatrix(row, col));
}

// --- Defaults -----------------------------------------------------------------------------------

void frmReferences::FillDefaults()
{
    // The old labels and lists are deleted before new ones are made, so a second call does not lay
    // them on top of each other.
    qDeleteAll(m_lblDefault);
    qDeleteAll(m_cboDefault);
    m_lblDefault.clear();
    m_cboDefault.clear();
    const QList<mduReferences::DefaultRow> rows = mduReferences::DefaultRows(gDefaults);
    int labelTop = 360;
    int listTop = 360;
    int bottom = 0;
    // A label wraps its key between words, never inside one: in a larger face a one-word key
    // ("ShoppingList") was wider than the label and cut, so the labels widen to their widest word
    // and the lists move over by as much.
    const QFontMetrics metrics(m_fraDefaults->font());
    int labelWidth = 1620;
    for (const mduReferences::DefaultRow& row : rows)
        for (const QString& word : row.key.split(u' ', Qt::SkipEmptyParts))
            labelWidth = std::max(labelWidth, mduFormLib::PixelsToTwips(metrics.horizontalAdvance(word) + 4));
    // The extra width moves the columns. With labels of 1800 twips, wider is 180: the left list
    // starts at 2100, the right label at 4400 and the right list at 6280. The frame grows to 8760,
    // which leaves room for the list that ends at 8480.
    const int wider = labelWidth - 1620;
    for (int index = 0; index < rows.size(); ++index) {
        const mduReferences::DefaultRow& row = rows[index];
        auto* label = new QLabel(row.key, m_fraDefaults);
        label->setObjectName(QStringLiteral("lblDefault_%1").arg(index));
        label->setWordWrap(true);
        auto* list = new QComboBox(m_fraDefaults);
        list->setObjectName(QStringLiteral("cboDefault_%1").arg(index));
        list->setProperty("defaultKey", row.key);
        // Two to a line: the left one starts a line, the right one keeps its top.
        const bool newLine = index % 2 == 0;
        // A label takes the lines its key needs ("Grocery Shopping Acc" wraps, in a larger face
        // onto three); the next line starts below the tallest label of this one.
        const int labelHeight =
            std::max(435, mduFormLib::PixelsToTwips(label->heightForWidth(mduFormLib::TwipsToPixels(labelWidth))));
        if (index > 0 && newLine) {
            // The next line starts at least 420 twips lower, or below the tallest control of this
            // one. From 360 with a label height of 435, bottom is 795, and that wins over 780. The
            // lists move by the same step and so stay beside their labels.
            const int next = std::max(labelTop + 420, bottom);
            listTop += next - labelTop;
            labelTop = next;
        }
        // The fifth entry begins the third line. It gets an extra gap of 100 twips, and its list
        // is lined up with its label again.
        if (index == 4) {
            labelTop += 100;
            listTop = labelTop;
        }
        place(label, newLine ? 240 : 4220 + wider, labelTop, labelWidth, labelHeight);
        place(list, newLine ? 1920 + wider : 5920 + 2 * wider, listTop, 2200, 315);
        // The left entry starts the measure afresh and the right one keeps the larger of the two,
        // so bottom describes the current line only.
        bottom = std::max({newLine ? 0 : bottom, labelTop + labelHeight, listTop + 315});

        // The row names its table, and the object is searched by that name. When none matches, the
        // list stays empty and nothing can be chosen in it.
        clsTableClass* table = nullptr;
        for (clsTableClass* t : m_defaultTables)
            if (t->TableName() == row.table)
                table = t;
        if (table) {
            QString sql = mduReferenceQueries::DefaultListSql(row.table, row.condition);
            bool filled = false;
            QMetaObject::invokeMethod(table, "FillList", Qt::DirectConnection, Q_RETURN_ARG(bool, filled),
                                      Q_ARG(QWidget*, list), Q_ARG(QString, sql), Q_ARG(QString, row.keyColumn),
                                      Q_ARG(QString, QStringLiteral("Name")), Q_ARG(QString, QString()));
            QString zeroName;
            QMetaObject::invokeMethod(table, "GetNameByID", Qt::DirectConnection, Q_RETURN_ARG(QString, zeroName),
                                      Q_ARG(qint32, 0));
            // The name the table gives for id 0 is added after the stored rows with the value 0,
            // so that this choice can be picked too.
            list->addItem(zeroName, 0);
        }
        // A combo box selects its first item by itself when it is filled. Clearing that first
        // keeps a stored default that is not in the list from showing as some other item.
        list->setCurrentIndex(-1);
        mduFormLib::SelectListItemByData(list, mduCartwise::GetDefaultID(row.key));
        // activated fires for choices of the user, not for changes by the program, so setting the
        // stored value above or in RefreshDefaults marks nothing.
        connect(list, qOverload<int>(&QComboBox::activated), this, [this, index] { onDefaultChosen(index); });
        m_lblDefault << label;
        m_cboDefault << list;
    }
    // The scroll area takes this size as it is, so it must cover the last line; 120 twips are left
    // below it.
    m_fraDefaults->resize(mduFormLib::TwipsToPixels(8400 + 2 * wider), mduFormLib::TwipsToPixels(bottom + 120));
}

void frmReferences::onDefaultChosen(int index)
{
    if (m_loadState != 2)
        return;
    QComboBox* list = m_cboDefault.value(index);
    if (!list || list->currentIndex() < 0)
        return;
    // The row's own key, never its (translated) caption.
    mduCartwise::FindOrAddDefaultKey(list->property("defaultKey").toString(), list->currentData().toInt());
    markPending();
    m_cmdSave->setEnabled(true);
}

void frmReferences::RefreshDefaults()
{
    // The stored defaults are loaded first and then shown in the lists. The key comes from the
    // property set in FillDefaults, because the captions may be translated.
    mduCartwise::LoadDefaults();
    for (QComboBox* list : m_cboDefault) {
        list->setCurrentIndex(-1);
        mduFormLib::SelectListItemByData(list, mduCartwise::GetDefaultID(list->property("defaultKey").toString()));
    }
}

// --- Window settings ----------------------------------------------------------------------------

void frmReferences::FillWindowList()
{
    // Signals are blocked during the fill so that selecting the first row does not load its
    // settings as well; the call at the end loads them once. The list of entries must not be
    // empty, because its first element is used.
    m_lstForms->blockSignals(true);
    m_lstForms->clear();
    for (const mduReferences::PropertyEntry& e : mduReferences::PropertyEntries()) {
        auto* item = new QListWidgetItem(e.text, m_lstForms);
        item->setData(Qt::UserRole, e.number);
    }
    m_lstForms->setCurrentRow(0);
    m_lstForms->blockSignals(false);
    LoadWindowSettings(mduReferences::PropertyEntries().first().number);
}

// Finds the entry by the number stored with the selected item. It returns null without a selection
// or a matching number, and callers must test for that. The pointer leads into the list of
// PropertyEntries.
const mduReferences::PropertyEntry* frmReferences::selectedEntry() const
{
    const int row = m_lstForms->currentRow();
    if (row < 0)
        return nullptr;
    const int number = m_lstForms->item(row)->data(Qt::UserRole).toInt();
    for (const mduReferences::PropertyEntry& e : mduReferences::PropertyEntries())
        if (e.number == number)
            return &e;
    return nullptr;
}

// Puts the settings of one entry into m_working and shows them. This window's own settings come
// from memory, those of another open window from that window, and the rest from the settings file.
// Unsaved values of an open window are therefore what the user sees. An unknown number changes
// nothing.
void frmReferences::LoadWindowSettings(int entry)
{
    const mduReferences::PropertyEntry* chosen = nullptr;
    for (const mduReferences::PropertyEntry& e : mduReferences::PropertyEntries())
        if (e.number == entry)
            chosen = &e;
    if (!chosen)
        return;
    HidePropertyEditors();
    bool fromWindow = false;
    if (chosen->windowName == objectName()) {
        m_working = m_ownSettings;
        fromWindow = true;
    } else if (!chosen->windowName.isEmpty()) {
        MainWindowApi* main = mainWindow();
        for (QWidget* child : main ? main->childWindows() : QList<QWidget*>()) {
            // A window qualifies by its object name, by its search number when the entry has one,
            // and by having the method called below. When several qualify, the last one decides.
            if (child->objectName() != chosen->windowName)
                continue;
            if (chosen->searchID != 0 && child->property("FormSearchID").toInt() != chosen->searchID)
                continue;
            if (child->metaObject()->indexOfMethod("SetFormProperty()") < 0)
                continue;
            // The window writes its settings into the shared gWindowSettings. They are copied
            // right after the call, before another window can replace them.
            QMetaObject::invokeMethod(child, "SetFormProperty", Qt::DirectConnection);
            m_working = gWindowSettings;
            fromWindow = true;
        }
    }
    if (!fromWindow)
        mduFormLib::LoadFormSettings(chosen->fileName, m_working);
    // Row 0 means that no row is waiting to be stored. With the old number left in place, the next
    // move in the grid would write a cell back before any row of these settings had been entered.
    m_lastGridRow = 0;
    FillPropertyGrid();
}

void frmReferences::FillPropertyGrid()
{
    m_grdProperty->Clear();
    m_grdProperty->setTextMatrix(0, 0, QStringLiteral("Property"));
    m_grdProperty->setTextMatrix(0, 1, QStringLiteral("Value"));
    // Two more rows than settings, one for the heading and one blank at the end: 25 settings give
    // 27 rows. Short lists keep 20.
    m_grdProperty->setRows(std::max<int>(20, int(m_working.size()) + 2));
    for (int i = 1; i <= m_working.size(); ++i) {
        m_grdProperty->setTextMatrix(i, 0, m_working[i - 1].key);
        m_grdProperty->setTextMatrix(i, 1, mduReferences::PropertyCellText(m_working[i - 1]));
    }
    // Placing the cursor would otherwise run PropertyRowChange, which marks a change although
    // nothing has been edited.
    m_grdProperty->blockSignals(true);
    m_grdProperty->setRow(1);
    m_grdProperty->setCol(0);
    m_grdProperty->setTopRow(1);
    m_grdProperty->blockSignals(false);
}

void frmReferences::PropertyRowChange()
{
    // The text of the row being left is stored first, because m_working does not have it yet; then
    // the editor is made ready for the new row. Entering a row that holds a setting is enough to
    // enable Save and mark the page, while blank rows lose their editors.
    if (m_lastGridRow > 0)
        StorePropertyRow(m_lastGridRow);
    m_lastGridRow = m_grdProperty->Row();
    if (m_lastGridRow >= 1 && m_lastGridRow <= m_working.size() && !m_working[m_lastGridRow - 1].key.isEmpty()) {
        PreparePropertyEditor();
        m_cmdSave->setEnabled(true);
        markPending();
    } else {
        HidePropertyEditors();
    }
}

void frmReferences::StorePropertyRow(int row)
{
    if (row >= 1 && row <= m_working.size() && !m_working[row - 1].key.isEmpty()) {
        // Grid row n belongs to m_working[n - 1]. The cell is rewritten with the text that
        // StorePropertyValue returns, which need not be the text that was typed.
        const QString shown = mduReferences::StorePropertyValue(m_working, row, m_grdProperty->TextMatrix(row, 1));
        m_grdProperty->setTextMatrix(row, 1, shown);
    }
    // Rows below the last setting hold no data, so whatever has got into the current one is wiped.
    const int current = m_grdProperty->Row();
    if (current > m_working.size()) {
        m_grdProperty->setTextMatrix(current, 0, QString());
        m_grdProperty->setTextMatrix(current, 1, QString());
    }
}

void frmReferences::PreparePropertyEditor()
{
    // m_lastGridRow must lie between 1 and the number of settings; PropertyRowChange checks this
    // before it calls.
    const SettingRecord& record = m_working[m_lastGridRow - 1];
    m_grdProperty->ClearCellCombo(1);
    const QStringList options = mduReferences::PropertyOptions(record);
    for (const QString& option : options)
        m_grdProperty->AddCellComboItem(1, option);
    // Two or more options make the cell a list. With one or none there is nothing to choose from,
    // and it becomes a text field.
    m_grdProperty->SetCellCtlID(1, options.size() > 1 ? ctlEditGrid::KindList : ctlEditGrid::KindText);
    // A window's place and size take a figure: a word is refused at the cell, with the balloon.
    m_grdProperty->SetColNumbersOnly(1, mduReferences::PropertyTakesNumber(record));
}

void frmReferences::HidePropertyEditors()
{
    // Leaves the value column as a plain text editor without options or the figures-only rule, so
    // nothing of the last row carries over to the next.
    m_grdProperty->ClearCellCombo(1);
    m_grdProperty->ClearCellCtl();
    m_grdProperty->SetCellCtlID(1, ctlEditGrid::KindText);
    m_grdProperty->SetColNumbersOnly(1, false);
}

void frmReferences::SaveWindowSettings()
{
    const mduReferences::PropertyEntry* entry = selectedEntry();
    if (!entry)
        return;
    // A row is normally stored when it is left. The one the user is still in has to be stored
    // here, or its last edit would be missing from the file.
    StorePropertyRow(m_grdProperty->Row());
    // When the entry saved is this window's own, its settings in memory follow, but only after the
    // file has been written.
    if (mduReferences::SaveWindowSettingsFile(m_working, entry->fileName) && entry->windowName == objectName())
        m_ownSettings = m_working;
}

void frmReferences::PopupMenuAction(const QString& ActiveBy, int Index)
{
    if (ActiveBy != QStringLiteral("grdProperty") || Index != 1)
        return;
    const mduReferences::PropertyEntry* entry = selectedEntry();
    if (!entry)
        return;
    // The grid is filled again only when the defaults could be loaded; otherwise the values on
    // show stay. The row number goes back to 0 for the same reason as in LoadWindowSettings.
    if (mduReferences::LoadDefaultProperties(entry->fileName, m_working)) {
        m_lastGridRow = 0;
        FillPropertyGrid();
    }
}

// --- Shortcut keys ------------------------------------------------------------------------------

void frmReferences::FillMenuList()
{
    // The list is filled and its first line selected with signals blocked; the grid is then filled
    // by one direct call. m_menuShown stays -1 when there are no menus and otherwise names the row
    // whose commands the grid holds.
    m_lstMenuMain->blockSignals(true);
    m_lstMenuMain->clear();
    clsMenuItem menu;
    menu.SetDatabase(gProductDatabase);
    const QString sql = mduReferenceQueries::TopMenusSql();
    QMetaObject::invokeMethod(&menu, "FillList", Qt::DirectConnection, Q_ARG(QWidget*, m_lstMenuMain), Q_ARG(QString, sql),
                              Q_ARG(QString, QStringLiteral("MenuItemID")), Q_ARG(QString, QStringLiteral("MenuName")),
                              Q_ARG(QString, QString()));
    m_menuShown = -1;
    m_lstMenuMain->blockSignals(false);
    if (m_lstMenuMain->count() > 0) {
        m_lstMenuMain->blockSignals(true);
        m_lstMenuMain->setCurrentRow(0);
        m_lstMenuMain->blockSignals(false);
        m_menuShown = 0;
        FillMenuItemGrid(QStringLiteral("MenuItemID"));
    }
}

void frmReferences::onMenuChosen()
{
    // The grid still holds the keys of the category being left, so they are offered for saving
    // before the new rows replace them. If the user refuses, those edits are gone with the refill.
    SaveTab(KeyboardTab, 0);
    m_menuShown = m_lstMenuMain->currentRow();
    FillMenuItemGrid(QStringLiteral("MenuItemID"));
}

void frmReferences::FillMenuItemGrid(const QString& orderField)
{
    QListWidgetItem* menuItem = m_lstMenuMain->currentItem();
    if (!menuItem)
        return;
    const qint32 menuID = menuItem->data(Qt::UserRole).toInt();
    clsMenuItem menu;
    menu.SetDatabase(gProductDatabase);
    const QString sql = mduReferenceQueries::MenuItemsSql(menuID, orderField);
    QString separator;
    m_grdMenuItem->Clear();
    menu.FillGridSeveralCol(m_grdMenuItem, sql, QStringLiteral("MenuItemID"),
                            {QString(), QStringLiteral("MenuName"), QStringLiteral("Keys"), QString()},
                            {QString(), QStringLiteral("Function Name"), QStringLiteral("Key Combination")}, false,
                            separator);
    // The first column is given no width and so stays out of sight; the number that identifies a
    // command is taken from RowData.
    m_grdMenuItem->setColWidth(0, 0);
    m_grdMenuItem->setRow(1);
}

QList<mduReferences::ShortcutRow> frmReferences::shortcutRows() const
{
    QList<mduReferences::ShortcutRow> rows;
    // The first row without a name ends the list, as the rows after it are filler. Grid row r
    // becomes list entry r - 1, and the other shortcut methods count on that.
    for (int r = 1; r < m_grdMenuItem->Rows(); ++r) {
        if (m_grdMenuItem->TextMatrix(r, 1).isEmpty())
            break;
        rows.append({m_grdMenuItem->RowData(r), m_grdMenuItem->TextMatrix(r, 1), m_grdMenuItem->TextMatrix(r, 2)});
    }
    return rows;
}

void frmReferences::MenuItemKeyDown(int keyCode, int shift)
{
    const int row = m_grdMenuItem->Row();
    // A key pressed on the heading or on a filler row belongs to no command and is dropped.
    if (row < 1 || m_grdMenuItem->TextMatrix(row, 1).isEmpty())
        return;
    QString text;
    // Codes 46 and 8 are Delete and Backspace. They clear the cell only without a modifier; with
    // one they are tried as a shortcut.
    if ((keyCode == 46 || keyCode == 8) && shift == 0) {
        text = QString();   // Delete or Backspace takes the shortcut away
    } else {
        // All rows go along with the index of this one, grid row 3 being entry 2. A null result
        // means the keys pressed give no text for the cell, which then keeps what it has.
        text = mduReferences::ShortcutCellText(keyCode, shift, shortcutRows(), row - 1);
        if (text.isNull())
            return;
    }
    m_grdMenuItem->setTextMatrix(row, 2, text);
    m_cmdSave->setEnabled(true);
    markPending();
}

void frmReferences::SaveShortcutKeys()
{
    QList<mduReferences::ShortcutRow> rows = shortcutRows();
    const bool saved = mduReferences::SaveShortcutKeys(rows);
    // The key texts in rows are written back to the grid after the call, whether or not the save
    // worked, so the cells agree with the list. Entry i stands in grid row i + 1.
    for (int i = 0; i < rows.size(); ++i)
        m_grdMenuItem->setTextMatrix(i + 1, 2, rows[i].keys);
    if (!saved) {
        messages().show({.title = windowTitle(),
                         .text = QStringLiteral("The shortcut keys could not be saved; the commands keep their earlier keys."),
                         .icon = MsgIcon::Exclamation});
        // After a failed save the main window is not told, so the menus are not asked to take new
        // keys.
        return;
    }
    // The menus take the keys once, when they are built: they are told of the new ones.
    if (MainWindowApi* main = mainWindow())
        QMetaObject::invokeMethod(main->window(), "RefreshMenuShortcuts", Qt::DirectConnection);
}

} // namespace cw
