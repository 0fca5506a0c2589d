#include "windows/purchase/frmPurchase.h"

#include "controls/CBalloonToolTip.h"
#include "controls/TypeCombo.h"
#include "controls/ctlComboBox.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlFlexGrid.h"
#include "controls/ctlNumericText.h"
#include "controls/ctlRichText.h"
#include "data/DataMessages.h"
#include "data/DatabaseGlobals.h"
#include "lib/Globals.h"
#include "lib/MduAppMsgBox.h"
#include "lib/TextFileIo.h"
#include "lib/mduExport.h"
#include "lib/mduFiles.h"
#include "lib/mduConstant.h"
#include "lib/mduDesktop.h"
#include "lib/mduFormSettings.h"
#include "lib/mduFormWidgets.h"
#include "lib/mduLib.h"
#include "platform/Clock.h"
#include "platform/KeyCodes.h"
#include "platform/MessageService.h"
#include "platform/VbValue.h"
#include "shell/MainWindowApi.h"
#include "shell/WindowRegistry.h"
#include "shell/mduCartwise.h"
#include "shell/services/mduGridServices.h"
#include "shell/services/mduHistory.h"
#include "shell/services/mduPopup.h"
#include "shell/services/mduShortcuts.h"
#include "shell/services/mduStatus.h"
#include "tables/catalogue/clsProduct.h"
#include "tables/catalogue/clsQtyUnit.h"
#include "tables/catalogue/clsShop.h"
#include "platform/Printing.h"
#include "shell/ShellGlobals.h"
#include "tables/common/clsSummary.h"
#include "tables/shopping/mduPurchaseList.h"
#include "tables/shopping/mduShoppingListTotals.h"

#include <QApplication>
#include <QChartView>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabWidget>

#include <cmath>

namespace cw {

namespace {

constexpr int kOk = 1;
constexpr int kLeft = 1;
constexpr int kRight = 7;
constexpr int kNameLength = 30;
const QString kTitle = QStringLiteral("Purchase");
const QString kStatementTip = QStringLiteral("It is not allowed to change this reconcilled bank account transaction.");

// Runs code with the window's load state set, restoring it afterwards.
class LoadStateScope {
public:
    LoadStateScope(qint16& state, qint16 value) : m_state(state), m_old(state) { m_state = value; }
    ~LoadStateScope() { m_state = m_old; }

private:
    qint16& m_state;
    qint16 m_old;
};

QDate dateOf(const QString& text)
{
    return vb::IsDate(text.trimmed()) ? vb::CDate(text.trimmed()).date() : QDate();
}

// A stored date, or none for a row that holds no date (older rows, rows other programs wrote).
QDate storedDate(const QVariant& value)
{
    if (value.isNull() || !vb::IsDate(value))
        return QDate();
    return vb::CDate(value).date();
}

} // namespace

frmPurchase::frmPurchase(QWidget* parent) : frmRecordFrame(parent), m_buffer(*gProductDatabase)
{
    setObjectName(QStringLiteral("frmPurchase"));
    setWindowTitle(kTitle);
    m_purchase.SetDatabase(gProductDatabase);
    const QStringList tabs = {QStringLiteral("Purch Details"), QStringLiteral("Purchase List"), QStringLiteral("Summary"),
                              QStringLiteral("Graph"), QStringLiteral("Print Preview"), QStringLiteral("Notes")};
    for (int tab = 0; tab < tabs.size(); ++tab)
        sstDetails()->setTabText(tab, tabs[tab]);
    buildDetailsTab();
    buildLinesTab();
    buildButtons();
    wireWindow();
    m_purchaseDateTag = vb::ShortDateText(cw::today());
    m_deliveryDateTag = m_purchaseDateTag;
    m_txtPurchaseDate->setText(m_purchaseDateTag);
    m_txtDeliveryDate->setText(m_deliveryDateTag);
}

frmPurchase::~frmPurchase() = default;

// --- Controls ------------------------------------------------------------------------------------

void frmPurchase::buildDetailsTab()
{
    QWidget* page = TabPage(0);
    if (auto* label = findChild<QLabel*>(QStringLiteral("lblName")))
        PlaceTwips(label, 240, 480, 900, 255);
    PlaceTwips(cboName(), 1440, 420, 3000, 315);
    auto* lblDescription = 
        mduFormLib::NamedLabel(page, QStringLiteral("lblDescription"), QStringLiteral("Description:"));
    PlaceTwips(lblDescription, 240, 840, 1150, 255);
    m_txtDescription = new QPlainTextEdit(page);
    m_txtDescription->setObjectName(QStringLiteral("txtDescription"));
    PlaceTwips(m_txtDescription, 1440, 780, 3000, 900);

    // The budget frame: what the lines cost against the period's budget.
    const QString captions[4] = {QStringLiteral("Budget:"), QStringLiteral("Difference:"), QStringLiteral("Total Cost:"),
                                 QStringLiteral("Total Items:")};
    for (int i = 0; i < 4; ++i) {
        m_label1[i] = mduFormLib::NamedLabel(page, QStringLiteral("Label1_%1").arg(i), captions[i]);
        PlaceTwips(m_label1[i], 240, 1860 + i * 330, 1900, 255);
    }
    m_lblTotalItem[1] = mduFormLib::NamedLabel(page, QStringLiteral("lblTotalItem_1"), mduLib::FormatMoneyAmount(0));
    m_lblTotalCost[1] = mduFormLib::NamedLabel(page, QStringLiteral("lblTotalCost_1"), mduLib::FormatMoneyAmount(0));
    m_lblTotalCost[0] = mduFormLib::NamedLabel(page, QStringLiteral("lblTotalCost_0"), mduLib::FormatMoneyAmount(0));
    m_lblTotalItem[0] = mduFormLib::NamedLabel(page, QStringLiteral("lblTotalItem_0"), QStringLiteral("0"));
    QLabel* values[4] = {m_lblTotalItem[1], m_lblTotalCost[1], m_lblTotalCost[0], m_lblTotalItem[0]};
    for (int i = 0; i < 4; ++i) {
        values[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        PlaceTwips(values[i], 2200, 1860 + i * 330, 1400, 255);
    }
    m_label1[0]->setCursor(Qt::PointingHandCursor);
    // The budget balloon follows the pointer over the labels, buttons held or not.
    for (QLabel* label : m_label1)
        label->setMouseTracking(true);

    // Dates and delivery.
    m_lblPurchaseDate = 
        mduFormLib::NamedLabel(page, QStringLiteral("lblPurchaseDate"), QStringLiteral("Purchase Date:"));
    m_lblDeliveryDate = 
        mduFormLib::NamedLabel(page, QStringLiteral("lblDeliveryDate"), QStringLiteral("Delivery Date:"));
    m_lblDeliveryCost = 
        mduFormLib::NamedLabel(page, QStringLiteral("lblDeliveryCost"), QStringLiteral("Delivery Cost:"));
    m_lblWithdraw = mduFormLib::NamedLabel(page, QStringLiteral("lblWithdraw"), QStringLiteral("Withdraw Amount:"));
    for (QLabel* l : {m_lblPurchaseDate, m_lblDeliveryDate, m_lblDeliveryCost, m_lblWithdraw})
        l->setCursor(Qt::PointingHandCursor);
    PlaceTwips(m_lblPurchaseDate, 4700, 480, 1700, 255);
    PlaceTwips(m_lblDeliveryDate, 4700, 840, 1700, 255);
    PlaceTwips(m_lblDeliveryCost, 4700, 1200, 1700, 255);
    m_txtPurchaseDate = new QLineEdit(page);
    m_txtPurchaseDate->setObjectName(QStringLiteral("txtPurchaseDate"));
    PlaceTwips(m_txtPurchaseDate, 6500, 420, 1500, 315);
    m_txtDeliveryDate = new QLineEdit(page);
    m_txtDeliveryDate->setObjectName(QStringLiteral("txtDeliveryDate"));
    PlaceTwips(m_txtDeliveryDate, 6500, 780, 1500, 315);
    m_txtDeliveryCost = new ctlNumericText(page);
    m_txtDeliveryCost->setObjectName(QStringLiteral("txtDeliveryCost"));
    PlaceTwips(m_txtDeliveryCost, 6500, 1140, 1500, 315);

    // The bank frame.
    auto* lblBank = mduFormLib::NamedLabel(page, QStringLiteral("Label1_6"), QStringLiteral("Bank:"));
    auto* lblAccount = mduFormLib::NamedLabel(page, QStringLiteral("Label1_4"), QStringLiteral("Bank Account:"));
    auto* lblPayBy = mduFormLib::NamedLabel(page, QStringLiteral("Label4"), QStringLiteral("Pay by:"));
    lblAccount->setCursor(Qt::PointingHandCursor);
    PlaceTwips(lblBank, 4700, 1620, 1700, 255);
    PlaceTwips(lblAccount, 4700, 1980, 1700, 255);
    PlaceTwips(lblPayBy, 4700, 3000, 1700, 255);
    PlaceTwips(m_lblWithdraw, 4700, 3360, 1700, 255);
    m_cboBank = new ctlComboBox(page, false, false);
    m_cboBank->setObjectName(QStringLiteral("cboBank"));
    PlaceTwips(m_cboBank, 6500, 1560, 2100, 315);
    m_lstBankAccounts = new QListWidget(page);
    m_lstBankAccounts->setObjectName(QStringLiteral("lstBankAccounts"));
    PlaceTwips(m_lstBankAccounts, 6500, 1920, 2100, 960);
    m_cboPayBy = new ctlComboBox(page, false, false);
    m_cboPayBy->setObjectName(QStringLiteral("cboPayBy"));
    PlaceTwips(m_cboPayBy, 6500, 2940, 2100, 315);
    m_txtWithdrawAmt = new ctlNumericText(page);
    m_txtWithdrawAmt->setObjectName(QStringLiteral("txtWithdrawAmt"));
    PlaceTwips(m_txtWithdrawAmt, 6500, 3300, 1500, 315);
    for (ctlNumericText* box : {m_txtWithdrawAmt, m_txtDeliveryCost}) {
        box->setSmallFloatChange(1);
        box->setFormatPatten(QStringLiteral("0.00"));
        box->setText(QStringLiteral("0"));
    }
}

void frmPurchase::buildLinesTab()
{
    m_grdPurchase = new ctlEditGrid(TabPage(1));
    m_grdPurchase->setObjectName(QStringLiteral("grdPurchase"));
    PlaceTwips(m_grdPurchase, 120, 420, 8525, 4165);
    SetupPurchaseGrid();
    // The frame's tab-1 splitter and its tab-4 list have nothing to do here: tab 4 is the preview.
    for (QWidget* w : {picSplitter(0), imgSplitter(0), static_cast<QWidget*>(grdItem())})
        w->hide();
    m_rtbPrintPreview = new ctlRichText(TabPage(4));
    m_rtbPrintPreview->setObjectName(QStringLiteral("rtbPrintPreview"));
    // Lines deleted from the preview are struck at the next fill of the grid.
    m_rtbPrintPreview->setReadOnly(false);
    // The list's columns line up only while its lines are not wrapped.
    m_rtbPrintPreview->setLineWrapMode(QTextEdit::NoWrap);
    PlaceTwips(m_rtbPrintPreview, 140, 480, 8495, 4165);
}

void frmPurchase::SetupPurchaseGrid()
{
    constexpr int None = ctlEditGrid::KindNone;
    constexpr int Number = ctlEditGrid::KindNumber;
    constexpr int List = ctlEditGrid::KindList;
    const mduFormLib::LineGridColumn columns[PurchaseColumnCount] = {
        {400, None, 0},       {3370, None, kLeft}, {400, Number, kLeft}, {800, List, 0},  {750, Number, kRight},
        {0, Number, kRight},  {750, None, kRight}, {1000, None, 0},      {2000, List, 0}, {1500, None, 0},
        {0, None, 0},         {0, None, 0},        {0, None, 0},         {0, None, 0}};
    mduFormLib::SetupLineGrid(m_grdPurchase, columns, QStringLiteral(",,,,Currency,Currency,Currency,,,,,"));
    m_grdPurchase->SetupColHeaders(QStringList(PurchaseColumnHeaders()) << QString(), PurchaseColumnHeaders());
}

void frmPurchase::buildButtons()
{
    // Repick, Print and Cancel stand where the frame's New, Refresh and Delete stand.
    struct Button {
        QPushButton** slot;
        QPushButton* frameButton;
        const char* name;
        const char* caption;
    };
    const Button buttons[3] = {{&m_cmdRepick, cmdNew(), "cmdRepick", "&Repick"},
                               {&m_cmdPrint, cmdRefresh(), "cmdPrint", "&Print"},
                               {&m_cmdCancel, cmdDelete(), "cmdCancel", "&Cancel"}};
    for (const Button& b : buttons) {
        auto* button = new QPushButton(QString::fromLatin1(b.caption), this);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setFont(b.frameButton->font());
        const QRect r = TwipsRect(b.frameButton);
        PlaceTwips(button, r.left(), r.top(), r.width(), r.height());
        button->setEnabled(false);
        b.frameButton->hide();
        *b.slot = button;
    }
}

void frmPurchase::wireWindow()
{
    // Save acts on a mouse press of any button; the frame's click handling is replaced.
    disconnect(cmdSave(), &QPushButton::clicked, this, nullptr);
    cmdSave()->installEventFilter(this);
    connect(m_cmdRepick, &QPushButton::clicked, this, &frmPurchase::Repick);
    connect(m_cmdPrint, &QPushButton::clicked, this, [this] { FormPrint(); });
    connect(m_cmdCancel, &QPushButton::clicked, this, [this] { CancelPurchase(false); });
    // The frame's typed-name handling ends with its own caption; ours follows it.
    connect(cboName()->lineEdit(), &QLineEdit::returnPressed, this, [this] { UpdateCaption(cboName()->currentText()); });

    connect(m_txtDescription, &QPlainTextEdit::textChanged, this, [this] { MarkChanged(); });
    connect(rtbNotes(), &QTextEdit::textChanged, this, [this] {
        if (m_loadState == 2)
            SetButtonStates();
    });
    connect(m_txtPurchaseDate, &QLineEdit::textChanged, this, [this] { onDateEdited(m_txtPurchaseDate); });
    connect(m_txtDeliveryDate, &QLineEdit::textChanged, this, [this] { onDateEdited(m_txtDeliveryDate); });
    connect(m_txtPurchaseDate, &QLineEdit::editingFinished, this, [this] { onDateLeft(m_txtPurchaseDate); });
    connect(m_txtDeliveryDate, &QLineEdit::editingFinished, this, [this] { onDateLeft(m_txtDeliveryDate); });
    connect(m_txtDeliveryCost, &ctlNumericText::Change, this, [this] { MarkChanged(); });
    connect(m_txtWithdrawAmt, &ctlNumericText::Change, this, [this] { MarkChanged(); });
    connect(m_txtWithdrawAmt, &ctlNumericText::DblClick, this, [this] { UseCalculatorOn(m_txtWithdrawAmt); });
    connect(m_txtDeliveryCost, &ctlNumericText::DblClick, this, [this] { UseCalculatorOn(m_txtDeliveryCost); });
    if (auto* edit = m_txtWithdrawAmt->findChild<QLineEdit*>())
        connect(edit, &QLineEdit::editingFinished, this, &frmPurchase::onWithdrawLeft);

    connect(m_cboBank, &QComboBox::currentIndexChanged, this, [this] {
        FillBankAccountList();
        MarkChanged();
        if (m_lstBankAccounts->count() > 0 && m_lstBankAccounts->currentRow() < 0)
            m_lstBankAccounts->setCurrentRow(0);
    });
    connect(m_lstBankAccounts, &QListWidget::currentRowChanged, this, [this] {
        SelectAccountPayBy();
        MarkChanged();
    });
    connect(m_cboPayBy, &QComboBox::currentIndexChanged, this, [this] { MarkChanged(); });

    connect(m_grdPurchase, &ctlEditGrid::RowColChange, this, &frmPurchase::onGridRowColChange);
    connect(m_grdPurchase, &ctlEditGrid::KeyDown, this, [this](int& keyCode, int& shift) { onGridKey(keyCode, shift); });
    connect(m_grdPurchase, &ctlEditGrid::MouseDown, this,
            [this](int& button, int& shift, float&, float&) { onGridMouseDown(button, shift); });
    connect(m_grdPurchase, &ctlEditGrid::MouseUp, this,
            [this](int& button, int& shift, float&, float&) { onGridMouseUp(button, shift); });
    connect(m_grdPurchase, &ctlEditGrid::DblClick, this, &frmPurchase::onGridDblClick);
    connect(m_grdPurchase, &ctlEditGrid::MouseMove, this,
            [this](int& button, int& shift, float& x, float&) { ShowLineTip(button, shift, int(x)); });
    connect(m_grdPurchase, &ctlEditGrid::LostFocus, this, [this] {
        if (m_loadState == 2 && PurchaseEditable())
            UpdatePurchaseLine(m_grdPurchase->Row());
    });

    for (QWidget* w : std::initializer_list<QWidget*>{m_label1[0], m_label1[1], m_label1[2], m_label1[3],
                                                      findChild<QLabel*>(QStringLiteral("Label1_4")),
                                                      m_lblPurchaseDate, m_lblDeliveryDate, m_lblDeliveryCost,
                                                      m_lblWithdraw, m_txtPurchaseDate, m_txtDeliveryDate,
                                                      m_rtbPrintPreview->viewport()})
        if (w)
            w->installEventFilter(this);
}

// --- Loading and the name list -------------------------------------------------------------------

void frmPurchase::RunDeferredTask(int k)
{
    if (k == 1) {
        // The lists a shown purchase selects its bank fields and line editors from come first.
        LoadStateScope scope(m_loadState, 1);
        FillBankList();
        // The methods are listed before the bank fields are reset, so that the window's "Pay By"
        // setting is what a new purchase shows rather than the first method of the list.
        FillPayByList();
        ResetBankFields();
        FillUnitAndShopLists();
    }
    frmRecordFrame::RunDeferredTask(k);
}

void frmPurchase::RunWindowStep(int k)
{
    if (k == 1 && cboName()->ListIndex() < 0) {
        ShowPurchaseBudget(QString());
        SetButtonStates();
    }
}

QString frmPurchase::NameListSql() const
{
    if (!m_nameListSql.isEmpty())
        return m_nameListSql;
    // The order comes from the user's settings file: only columns of the table are taken.
    const QString order = mduLib::GetPropertyTail(QStringLiteral("Name Sorted Order"), WindowSettings()).trimmed();
    static const QRegularExpression columns(
        QStringLiteral("^(PurchaseID|Name|PurchaseDate|DeliveryDate|TotalAmount|Status)( +(asc|desc))?"
                       "( *, *(PurchaseID|Name|PurchaseDate|DeliveryDate|TotalAmount|Status)( +(asc|desc))?)*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QString orderBy = columns.match(order).hasMatch() ? order : QStringLiteral("PurchaseDate desc, PurchaseID desc");
    return mduLib::BuildSelectSql(QStringLiteral("Purchase"), QString(), QString(), orderBy);
}

void frmPurchase::FillNameList()
{
    ShowMessage(107);
    {
        const QSignalBlocker block(cboName());
        m_purchase.FillList(cboName(), NameListSql(), QStringLiteral("PurchaseID"), QStringLiteral("Name"));
        cboName()->setCurrentIndex(-1);
        cboName()->setEditText(QString());
    }
    SetRecordCount(cboName()->count());
    if (cboName()->count() > 0) {
        // The purchase still being edited comes first; else the first of the list.
        const QString unconfirmed = m_purchase.GetLastUnconfirmPurchaseName();
        const int index = unconfirmed.isEmpty() ? 0 : cboName()->findText(unconfirmed, Qt::MatchFixedString | Qt::MatchCaseSensitive);
        if (index >= 0) {
            cboName()->setListIndex(index);
            sclRecordMove()->setValue(index + 1);
        }
    }
    SetRecordCount(cboName()->count());
    mduLib::ShowStatusMessage(QString());
}

void frmPurchase::ShowPurchaseHistory(qint32 PurchaseID)
{
    activateWindow();
    RunTriggerIfPending(1);
    for (int i = 0; i < cboName()->count(); ++i) {
        if (cboName()->ItemData(i) == PurchaseID) {
            cboName()->setListIndex(i);
            cboName()->setText(cboName()->itemText(i));
            return;
        }
    }
}

qint32 frmPurchase::CurrentPurchaseID()
{
    const int index = cboName()->ListIndex();
    if (index >= 0)
        return cboName()->ItemData(index);
    // A purchase whose name follows its new date is found by the name it is stored under.
    return m_renamedFrom.isEmpty() ? -1 : m_purchase.GetIDByName(m_renamedFrom);
}

QString frmPurchase::PurchaseStatus(qint32 id)
{
    if (id <= 0 || m_purchase.GetNameByID(id).isEmpty())
        return QString();
    return m_purchase.GetStatus();
}

bool frmPurchase::UnconfirmedPurchase(const QString& sPurchaseName)
{
    Q_UNUSED(sPurchaseName);
    return PurchaseStatus(CurrentPurchaseID()) != QLatin1String("C");
}

bool frmPurchase::PurchaseEditable()
{
    return UnconfirmedPurchase(QString());
}

// --- Showing and clearing ------------------------------------------------------------------------

void frmPurchase::ShowRecord()
{
    // Every field is read before anything else moves the table object off the row.
    clsTable& row = m_purchase.TableObject();
    const qint32 id = vb::CLng(row.GetField(QStringLiteral("PurchaseID")));
    const QString description = vb::CStr(row.GetField(QStringLiteral("Description")));
    const QDate purchaseDate = storedDate(row.GetField(QStringLiteral("PurchaseDate")));
    const QDate deliveryDate = storedDate(row.GetField(QStringLiteral("DeliveryDate")));
    const double deliveryCost = row.GetField(QStringLiteral("DeliveryCost")).toDouble();
    const QString notes = vb::CStr(row.GetField(QStringLiteral("Notes")));
    m_renamedFrom.clear();

    m_buffer.loadPurchase(id);
    m_txtPurchaseDate->setText(purchaseDate.isValid() ? vb::ShortDateText(purchaseDate) : QString());
    m_purchaseDateTag = m_txtPurchaseDate->text();
    m_txtDeliveryDate->setText(deliveryDate.isValid() ? vb::ShortDateText(deliveryDate) : QString());
    m_deliveryDateTag = m_txtDeliveryDate->text();
    m_txtDeliveryCost->setText(QString::number(deliveryCost, 'f', 2));
    m_txtDescription->setPlainText(description);
    rtbNotes()->setTextRTF(notes);
    m_notesAsLoaded = rtbNotes()->TextRTF();
    FillPurchaseGrid();
    m_linesChanged = false;
    RefreshPurchaseTotals();
    LoadBankFields(id);
}

void frmPurchase::AfterRecordSelected()
{
    ShowLineEditors(PurchaseEditable());
    UpdateCaption(cboName()->currentText());
    SetButtonStates();
}

void frmPurchase::ClearFields(int iStart)
{
    Q_UNUSED(iStart);
    const QString today = vb::ShortDateText(cw::today());
    m_txtDescription->clear();
    m_txtPurchaseDate->setText(today);
    m_purchaseDateTag = today;
    m_txtDeliveryDate->setText(today);
    m_deliveryDateTag = today;
    m_txtDeliveryCost->setText(QStringLiteral("0"));
    m_lblTotalCost[0]->setText(mduLib::FormatMoney(0));
    m_lblTotalCost[1]->setText(mduLib::FormatMoney(0));
    m_lblTotalItem[1]->setText(mduLib::FormatMoney(0));
    m_lblTotalItem[0]->setText(QStringLiteral("0"));
    m_rtbPrintPreview->clear();
    m_previewItems.clear();
    m_grdPurchase->GridClear();
    m_previousRow = 0;
    UpdateCaption(QString());
    mduFormLib::SelectListItemByData(m_cboPayBy, 1);
    m_txtWithdrawAmt->setText(QStringLiteral("0"));
    ResetBankFields();
    if (!m_keepBuffer)
        m_buffer.clear();
    m_linesChanged = false;
    m_notesAsLoaded.clear();
    ShowLineEditors(true);
}

void frmPurchase::UpdateCaption(const QString& name)
{
    QString caption = GetFormCaption().isEmpty() ? kTitle : GetFormCaption();
    if (!name.isEmpty()) {
        const bool unconfirmed = UnconfirmedPurchase(name);
        caption += QStringLiteral(" - ") + name +
                   (unconfirmed ? QStringLiteral("(Unconfirmed)") : QStringLiteral("(Confirmed)"));
        m_txtWithdrawAmt->setEnabled(unconfirmed);
    }
    setWindowTitle(caption);
}

void frmPurchase::NameChanged()
{
    MarkChanged();
    SetButtonStates();
    UpdateCaption(cboName()->currentText());
}

void frmPurchase::MarkChanged()
{
    // The frame sets the changed flag after the buttons were set: the caption follows it here.
    RefreshButtonsOnChange();
    if (m_loadState == 2)
        SetButtonStates();
}

void frmPurchase::SetChanged(bool changed)
{
    setRecordChanged(m_loadState == 2 && changed);
    SetButtonStates();
}

void frmPurchase::ShowLineEditors(bool editable)
{
    for (int c : {PColItem, PColQty, PColUnit, PColShop, PColNormal, PColSpecial})
        m_grdPurchase->SetCellCtlVisible(c, editable);
    m_grdPurchase->SetEditableRow(editable);
}

mduPurchaseConfirm::Header frmPurchase::ReadHeader()
{
    mduPurchaseConfirm::Header h;
    h.name = cboName()->currentText().trimmed();
    h.description = m_txtDescription->toPlainText();
    h.purchaseDate = dateOf(m_txtPurchaseDate->text());
    if (!h.purchaseDate.isValid())
        h.purchaseDate = dateOf(m_purchaseDateTag);
    h.deliveryDate = dateOf(m_txtDeliveryDate->text());
    if (!h.deliveryDate.isValid())
        h.deliveryDate = dateOf(m_deliveryDateTag);
    h.deliveryCost = moneyOf(m_txtDeliveryCost->Text());
    h.totalAmount = moneyOf(m_lblTotalCost[0]->text());
    h.totalItem = m_lblTotalItem[0]->text().toInt();
    h.bankAccountID = selectedBankAccountID();
    h.payByID = selectedPayByID();
    h.withdrawAmount = moneyOf(m_txtWithdrawAmt->Text());
    h.notes = rtbNotes()->TextRTF();
    return h;
}

double frmPurchase::moneyOf(const QString& text) const
{
    QString copy = text.trimmed();
    if (copy.isEmpty())
        return 0;
    return mduLib::MoneyTextToDouble(copy);
}

bool frmPurchase::FindFirstUnsavedField()
{
    const qint32 id = CurrentPurchaseID();
    if (id <= 0 || m_purchase.GetNameByID(id).isEmpty())
        return true;
    clsTable& row = m_purchase.TableObject();
    if (m_txtDescription->toPlainText() != vb::CStr(row.GetField(QStringLiteral("Description"))))
        return false;
    if (dateOf(m_txtPurchaseDate->text()) != storedDate(row.GetField(QStringLiteral("PurchaseDate"))))
        return false;
    if (dateOf(m_txtDeliveryDate->text()) != storedDate(row.GetField(QStringLiteral("DeliveryDate"))))
        return false;
    if (qAbs(moneyOf(m_txtDeliveryCost->Text()) - row.GetField(QStringLiteral("DeliveryCost")).toDouble()) > 0.004)
        return false;
    if (m_linesChanged)
        return false;
    return rtbNotes()->TextRTF() == m_notesAsLoaded;
}

// --- Dates ---------------------------------------------------------------------------------------

void frmPurchase::onDateEdited(QLineEdit* box)
{
    if (m_loadState != 2)
        return;
    const QString& tag = box == m_txtPurchaseDate ? m_purchaseDateTag : m_deliveryDateTag;
    if (box->text() != tag && dateOf(box->text()).isValid())
        MarkChanged();
}

void frmPurchase::onDateLeft(QLineEdit* box)
{
    if (m_loadState != 2)
        return;
    QString& tag = box == m_txtPurchaseDate ? m_purchaseDateTag : m_deliveryDateTag;
    if (!dateOf(box->text()).isValid()) {
        box->setText(tag);
        return;
    }
    if (box->text() == tag)
        return;
    tag = box->text();
    if (box == m_txtPurchaseDate) {
        RenameByPurchaseDate();
        RefreshPurchaseTotals();
    }
}

void frmPurchase::RenameByPurchaseDate()
{
    if (m_loadState != 2)
        return;
    const QString newName = mduPurchaseConfirm::MakePurchaseName(*gProductDatabase, m_txtPurchaseDate->text(), true);
    const int index = cboName()->ListIndex();
    if (index >= 0 && cboName()->itemText(index) == cboName()->currentText()) {
        // The list carries the new name at once; the row keeps its name until the purchase is saved.
        const qint32 id = CurrentPurchaseID();
        m_renamedFrom = cboName()->currentText();
        const QSignalBlocker block(cboName());
        cboName()->removeItem(index);
        cboName()->AddItem(newName);
        cboName()->setItemData(cboName()->count() - 1, id);
        cboName()->setCurrentIndex(-1);
        cboName()->setEditText(newName);
    } else {
        cboName()->setText(newName);
    }
    MarkChanged();
    SetButtonStates();
    UpdateCaption(cboName()->currentText());
}

// --- Buttons -------------------------------------------------------------------------------------

void frmPurchase::SetEditButtonsEnabled(bool enabled)
{
    m_saveEnabled = enabled;
    cmdSave()->setEnabled(enabled && !cboName()->currentText().isEmpty());
    SetButtonStates();
}

void frmPurchase::SetButtonStates()
{
    if (!m_cmdRepick)
        return;
    m_cmdPrint->setEnabled(true);
    if (sclRecordMove()->value() == 0) {
        cmdSave()->setText(mduConstant::CaptionAdd());
        m_cmdCancel->setEnabled(false);
        m_cmdRepick->setEnabled(false);
        return;
    }
    if (cboName()->currentText().size() > kNameLength) {
        cmdSave()->setEnabled(false);
        mduLib::ShowStatusMessage(QStringLiteral("The name should be less than 30 characters"));
        return;
    }
    cmdSave()->setEnabled(m_saveEnabled && !cboName()->currentText().isEmpty());
    if (cboName()->ListIndex() < 0) {
        if (RecordChanged())
            cmdSave()->setText(mduConstant::CaptionUpdate());
        m_cmdCancel->setEnabled(false);
        m_cmdRepick->setEnabled(false);
        return;
    }
    m_cmdRepick->setEnabled(true);
    if (PurchaseStatus(CurrentPurchaseID()) == QLatin1String("C")) {
        cmdSave()->setText(mduConstant::CaptionUpdate());
        ShowMessage(111);
        m_cmdCancel->setEnabled(false);
        return;
    }
    m_cmdCancel->setEnabled(true);
    if (RecordChanged()) {
        cmdSave()->setText(mduConstant::CaptionUpdate());
        return;
    }
    cmdSave()->setText(mduConstant::CaptionConfirm());
    ApplyBudgetControl();
}

void frmPurchase::ClickCmdSave()
{
    if (!cboName()->currentText().isEmpty())
        PressSave();
}

void frmPurchase::SaveButtonClick()
{
    PressSave();
}

void frmPurchase::PressSave()
{
    if (cboName()->currentText().isEmpty())
        return;
    QString action = cmdSave()->text();
    action.remove(QLatin1Char('&'));
    if (MduAppMsgBox::AskRecordAction(windowTitle(), action) != kOk) {
        SetChanged(false);
        return;
    }
    {
        LoadStateScope scope(m_loadState, 1);
        SaveRecordCycle();
    }
    UpdateCaption(cboName()->currentText());
    SetChanged(false);
    SetButtonStates();
}

bool frmPurchase::SaveRecordCycle()
{
    // The line the user is on counts as left.
    const int row = m_grdPurchase->Row();
    if (row > 0 && !m_grdPurchase->TextMatrix(row, PColItem).trimmed().isEmpty())
        UpdatePurchaseLine(row);

    mduPurchaseConfirm::SaveRequest request;
    request.purchaseID = CurrentPurchaseID();
    request.header = ReadHeader();
    request.confirm = cmdSave()->text() == mduConstant::CaptionConfirm();
    request.ledger.groceryAccountID = mduCartwise::GetDefaultID(QStringLiteral("Grocery Shopping Acc"));
    request.ledger.controlBankAccountID = mduCartwise::GetDefaultID(QStringLiteral("Control Bank Account"));
    request.ledger.fiscalStartMonth = mduCartwise::GLPeriodStartOn();
    request.today = cw::today();
    if (request.header.name.size() > kNameLength) {
        mduLib::ShowStatusMessage(QStringLiteral("The name should be less than 30 characters"));
        return false;
    }
    const mduPurchaseConfirm::SaveResult result =
        mduPurchaseConfirm::SavePurchase(*gProductDatabase, *gBankDatabase, *gLedgerDatabase, request);
    if (!result.saved) {
        if (!result.refusal.isEmpty())
            tellUser(result.refusal);
        if (result.alreadyConfirmed) {
            // What the other confirmation stored is what holds: show it, locked as confirmed.
            setRecordChanged(false);
            m_saveEnabled = false;
            m_linesChanged = false;
            if (const int index = cboName()->currentIndex(); index >= 0)
                cboName()->setListIndex(index);
            return false;
        }
        // The window keeps what the user typed; the lines stay in the work table.
        ShowMessage(103);
        return false;
    }
    m_renamedFrom.clear();
    setRecordChanged(false);
    m_saveEnabled = false;
    m_linesChanged = false;
    const QString name = request.header.name;
    int index = -1;
    for (int i = 0; i < cboName()->count(); ++i)
        if (cboName()->itemText(i) == name)
            index = i;
    {
        const QSignalBlocker block(cboName());
        if (index < 0) {
            cboName()->AddItem(name);
            index = cboName()->count() - 1;
        }
        cboName()->setItemData(index, result.purchaseID);
        cboName()->setCurrentIndex(-1);
    }
    SetRecordCount(cboName()->count());
    // Showing it again reads back what was stored: the lines as saved, a confirmation's lock.
    cboName()->setListIndex(index);
    SyncRecordScroll();
    ShowMessage(102);
    setRecordChanged(false);
    return true;
}

bool frmPurchase::CancelPurchase(bool keepBuffer)
{
    if (!UnconfirmedPurchase(cboName()->currentText()))
        return false;
    QString action = m_cmdCancel->text();
    action.remove(QLatin1Char('&'));
    const qint32 id = m_purchase.GetIDByName(cboName()->currentText());
    if (MduAppMsgBox::AskRecordAction(windowTitle(), action) != kOk || id == -1
        || !mduPurchaseConfirm::DeletePurchase(*gProductDatabase, id)) {
        ShowMessage(106);
        return false;
    }
    const int found = mduFormLib::SelectListItemByText(cboName());
    {
        const QSignalBlocker block(cboName());
        if (found >= 0)
            cboName()->RemoveItem(found);
        cboName()->setCurrentIndex(-1);
    }
    m_keepBuffer = keepBuffer;
    ClearAllFields(1);
    m_keepBuffer = false;
    m_saveEnabled = false;
    if (!keepBuffer) {
        // The purchase that takes its place is shown whole: a cleared window left under its name
        // would save empty lines over it.
        SyncRecordScroll();
        cboName()->setListIndex(sclRecordMove()->value() - 1);
        if (cboName()->ListIndex() < 0)
            sclRecordMove()->setValue(0);
    }
    ShowMessage(105);
    SetButtonStates();
    return true;
}

void frmPurchase::Repick()
{
    // The lines and the name are taken before a cancel could show another purchase.
    const QString name = cboName()->currentText();
    CancelPurchase(true);
    const bool unconfirmed = UnconfirmedPurchase(name);
    if (QWidget* list = WindowRegistry::instance().openForm(QStringLiteral("frmShoppingList")))
        QMetaObject::invokeMethod(list, "Repick", Qt::DirectConnection, Q_ARG(QString, name), Q_ARG(bool, unconfirmed));
    {
        const QSignalBlocker block(cboName());
        cboName()->setCurrentIndex(-1);
        cboName()->setEditText(QString());
    }
    ClearAllFields(1);
    sclRecordMove()->setValue(0);
    SyncRecordScroll();
    SetButtonStates();
}

void frmPurchase::ApplyWindowSettings()
{
    const float step = float(vb::Val(mduLib::GetProperty(QStringLiteral("Small Change"), WindowSettings())));
    m_txtWithdrawAmt->setSmallFloatChange(step);
    m_txtDeliveryCost->setSmallFloatChange(step);
}

// --- Purchases made from other windows -----------------------------------------------------------

void frmPurchase::MakePurchase(qint32 lShoppingListID, const QString& strShoppingListName)
{
    RunTriggerIfPending(1);
    LoadStateScope scope(m_loadState, 1);
    const QString today = vb::ShortDateText(cw::today());
    m_txtPurchaseDate->setText(today);
    m_purchaseDateTag = today;
    m_txtWithdrawAmt->setText(QStringLiteral("0"));
    const QString base = mduPurchaseConfirm::MakePurchaseName(*gProductDatabase, today, false);
    const qint32 existing = m_purchase.GetIDByName(base);

    mduPurchaseConfirm::ListPurchase request;
    request.header = ReadHeader();
    request.header.description =
        QStringLiteral("This purchase was prepared on ") + today + QStringLiteral(" by the shopping list - ") +
        strShoppingListName;
    request.header.purchaseDate = cw::today();
    if (!request.header.deliveryDate.isValid())
        request.header.deliveryDate = request.header.purchaseDate;
    request.header.withdrawAmount = 0;
    request.shoppingListID = lShoppingListID;
    // Only "No" turns it off: a household without the key stores the purchase confirmed.
    request.status = mduLib::YesNoToBool(mduLib::GetProperty(QStringLiteral("Auto Confirm"), WindowSettings()))
                         ? QStringLiteral("C")
                         : QStringLiteral("T");
    bool merged = false;
    QString target = base;
    if (existing > 0) {
        if (PurchaseStatus(existing) != QLatin1String("C") && MduAppMsgBox::AskMergeList(base)) {
            merged = true;
            request.mergeInto = existing;
        } else {
            target = mduPurchaseConfirm::MakePurchaseName(*gProductDatabase, today, true);
        }
    }
    request.header.name = target;
    const qint32 id = mduPurchaseConfirm::StorePurchaseFromList(*gProductDatabase, request);
    if (id <= 0) {
        ShowMessage(103);
        return;
    }
    int index = -1;
    for (int i = 0; i < cboName()->count(); ++i)
        if (cboName()->itemText(i) == target)
            index = i;
    {
        const QSignalBlocker block(cboName());
        if (index < 0) {
            cboName()->AddItem(target);
            index = cboName()->count() - 1;
        }
        cboName()->setItemData(index, id);
        cboName()->setCurrentIndex(-1);
    }
    SetRecordCount(cboName()->count());
    m_loadState = 2;
    cboName()->setListIndex(index);
    SyncRecordScroll();
    Q_UNUSED(merged);
    sstDetails()->setCurrentIndex(0);
}

void frmPurchase::AddShoppingItemToPurchase(const QString& sProduct, const QString& sShop, const QString& sQty,
                                            const QString& sQtyUnit, const QString& sNormalPrice,
                                            const QString& sSpecialPrice)
{
    RunTriggerIfPending(1);
    // A posted purchase keeps the lines it was posted with.
    if (!PurchaseEditable()) {
        ShowMessage(111);
        return;
    }
    QString shop = sShop.trimmed();
    if (shop.isEmpty()) {
        clsShop shops;
        shops.SetDatabase(gProductDatabase);
        shop = shops.GetNameByID(mduCartwise::GetDefaultID(QStringLiteral("Shop")));
        m_buffer.ensureShoppingItem(sProduct, shop, moneyOf(sNormalPrice), true);
    }
    for (int row = 1; row < m_grdPurchase->Rows(); ++row) {
        const QString item = m_grdPurchase->TextMatrix(row, PColItem);
        const QString at = m_grdPurchase->TextMatrix(row, PColShop);
        if (item.isEmpty() && at.isEmpty())
            break;
        if (item == sProduct && at == shop) {
            MduAppMsgBox::ShowWarning(QString(), sProduct + QStringLiteral(" is already in line") + QString::number(row));
            return;
        }
    }
    const PurchaseBuffer::WriteResult r = m_buffer.insertLine(CurrentPurchaseID(), sProduct, shop, sQty, sQtyUnit,
                                                              sNormalPrice, sSpecialPrice);
    if (!r.written) {
        if (!r.refusal.isEmpty())
            tellUser(r.refusal);
        return;
    }
    FillPurchaseGrid();
    RefreshPurchaseTotals();
    MarkChanged();
    m_linesChanged = true;
    sstDetails()->setCurrentIndex(1);
}

void frmPurchase::ZibbaAssistance(int iStep)
{
    if (QWidget* placed = mduFormLib::PlacedWindow(this))
        placed->showNormal();
    activateWindow();
    WindowRegistry& registry = WindowRegistry::instance();
    switch (iStep) {
    case 1:
        sstDetails()->setCurrentIndex(1);
        break;
    case 2:
        sstDetails()->setCurrentIndex(4);
        FormPrint();
        break;
    case 3:
        for (const QString& helper : {QStringLiteral("frmCalendar"), QStringLiteral("frmCalculator")})
            if (QWidget* w = registry.findForm(helper))
                mduFormLib::PlacedWindow(w)->close();
        sstDetails()->setCurrentIndex(1);
        break;
    default:
        break;
    }
    activateWindow();
}

// --- Bank fields ---------------------------------------------------------------------------------

void frmPurchase::FillBankList()
{
    const QSignalBlocker block(m_cboBank);
    m_cboBank->Clear();
    try {
        auto rs = gBankDatabase->OpenRecordSetOrThrow(
            QStringLiteral("select distinct Bank.Name, Bank.BankID from qryBankAccount order by Bank.Name"));
        for (; !rs->IsEOF(); rs->MoveNext()) {
            m_cboBank->AddItem(vb::CStr(rs->Field(0)));
            m_cboBank->setItemData(m_cboBank->NewIndex(), vb::CLng(rs->Field(1)));
        }
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("FillBankList"), QString());
    }
    if (m_cboBank->count() > 0)
        m_cboBank->setListIndex(0);
    FillBankAccountList();
}

void frmPurchase::FillBankAccountList()
{
    const QSignalBlocker block(m_lstBankAccounts);
    m_lstBankAccounts->clear();
    const int bank = m_cboBank->ListIndex();
    if (bank >= 0) {
        try {
            auto rs = gBankDatabase->OpenRecordSetOrThrow(
                QStringLiteral("select BankAccountID, AccountNumber from BankAccount where BankID=%1 order by "
                               "BankAccountID")
                    .arg(m_cboBank->ItemData(bank)));
            for (; !rs->IsEOF(); rs->MoveNext()) {
                const QString text = vb::CStr(rs->Field(1));
                if (text.contains(QLatin1String("Unknown")))
                    continue;
                auto* item = new QListWidgetItem(text, m_lstBankAccounts);
                item->setData(Qt::UserRole, vb::CLng(rs->Field(0)));
            }
        } catch (const DataError& e) {
            data::ShowError(&e, QStringLiteral("FillBankAccountList"), QString());
        }
    }
    if (m_lstBankAccounts->count() == 0)
        mduLib::ShowStatusMessage(QStringLiteral("No bank account for the selected bank. "));
}

void frmPurchase::FillPayByList()
{
    const QSignalBlocker block(m_cboPayBy);
    m_cboPayBy->Clear();
    try {
        auto rs = gBankDatabase->OpenRecordSetOrThrow(QStringLiteral("select PayByID, Name from PayBy order by PayByID"));
        for (; !rs->IsEOF(); rs->MoveNext()) {
            m_cboPayBy->AddItem(vb::CStr(rs->Field(1)));
            m_cboPayBy->setItemData(m_cboPayBy->NewIndex(), vb::CLng(rs->Field(0)));
        }
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("FillPayByList"), QString());
    }
    if (m_cboPayBy->count() > 0)
        m_cboPayBy->setListIndex(0);
}

void frmPurchase::ResetBankFields()
{
    for (QWidget* w : std::initializer_list<QWidget*>{m_cboBank, m_lstBankAccounts, m_cboPayBy}) {
        w->setEnabled(true);
        w->setToolTip(QString());
    }
    if (m_lstBankAccounts->count() > 0)
        m_lstBankAccounts->setCurrentRow(0);
    const QString payBy = mduLib::GetProperty(QStringLiteral("Pay By"), WindowSettings());
    if (!payBy.isEmpty() && payBy != QLatin1String("0"))
        mduFormLib::SelectComboText(m_cboPayBy, payBy);
}

void frmPurchase::SelectAccountPayBy()
{
    const qint32 account = selectedBankAccountID();
    qint32 method = 1;
    try {
        auto rs = gBankDatabase->OpenRecordSetOrThrow(
            QStringLiteral("select PayByID from BankAccountTransaction where BankAccountID=%1 order by "
                           "BankAccountTransactionID desc")
                .arg(account),
            0, 1);
        if (!rs->IsEOF() && vb::CLng(rs->Field(0)) > 0)
            method = vb::CLng(rs->Field(0));
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("SelectAccountPayBy"), QString());
    }
    mduFormLib::SelectListItemByData(m_cboPayBy, method);
}

void frmPurchase::LoadBankFields(qint32 purchaseID)
{
    if (purchaseID <= 0)
        return;
    qint32 account = 0;
    qint32 method = 0;
    double withdraw = 0;
    bool posted = false;
    try {
        auto rs = gBankDatabase->OpenRecordSetOrThrow(
            QStringLiteral("select BankAccountID, PayByID, Amount from BankAccountTransaction where PurchaseID=%1")
                .arg(purchaseID));
        if (!rs->IsEOF()) {
            posted = true;
            account = vb::CLng(rs->Field(0));
            method = vb::CLng(rs->Field(1));
            withdraw = qAbs(rs->Field(2).toDouble());
        }
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("LoadBankFields"), QString());
    }
    if (!posted && !m_purchase.GetNameByID(purchaseID).isEmpty()) {
        clsTable& row = m_purchase.TableObject();
        account = vb::CLng(row.GetField(QStringLiteral("BankAccountID")));
        method = vb::CLng(row.GetField(QStringLiteral("PayByID")));
        withdraw = qAbs(row.GetField(QStringLiteral("WithdrawAmount")).toDouble());
    }
    try {
        auto rs = gBankDatabase->OpenRecordSetOrThrow(
            QStringLiteral("select BankID from BankAccount where BankAccountID=%1").arg(account));
        if (!rs->IsEOF()) {
            const QSignalBlocker block(m_cboBank);
            mduFormLib::SelectListItemByData(m_cboBank, vb::CLng(rs->Field(0)));
        }
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("LoadBankFields"), QString());
    }
    FillBankAccountList();
    mduFormLib::SelectListItemByData(m_lstBankAccounts, account);
    if (m_lstBankAccounts->currentRow() < 0 && m_lstBankAccounts->count() > 0)
        m_lstBankAccounts->setCurrentRow(0);
    mduFormLib::SelectListItemByData(m_cboPayBy, method);
    m_txtWithdrawAmt->setText(QString::number(withdraw, 'f', 2));
    if (posted && mduPurchaseConfirm::IsPostingInStatement(*gBankDatabase, purchaseID)) {
        for (QWidget* w : std::initializer_list<QWidget*>{m_cboBank, m_lstBankAccounts, m_cboPayBy, m_txtWithdrawAmt}) {
            w->setEnabled(false);
            w->setToolTip(kStatementTip);
        }
    }
    SetDefaultWithdrawAmount();
}

void frmPurchase::SetDefaultWithdrawAmount()
{
    if (moneyOf(m_txtWithdrawAmt->Text()) != 0)
        return;
    const double amount =
        mduPurchaseConfirm::DefaultWithdrawAmount(moneyOf(m_lblTotalCost[0]->text()), moneyOf(m_txtDeliveryCost->Text()));
    m_txtWithdrawAmt->setText(QString::number(amount, 'f', 2));
}

qint32 frmPurchase::selectedBankAccountID() const
{
    const QListWidgetItem* item = m_lstBankAccounts->currentItem();
    if (!item && m_lstBankAccounts->count() > 0)
        item = m_lstBankAccounts->item(0);
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

qint32 frmPurchase::selectedPayByID() const
{
    const int index = m_cboPayBy->ListIndex();
    return index >= 0 ? m_cboPayBy->ItemData(index) : 0;
}

void frmPurchase::onWithdrawLeft()
{
    // Read in the user's locale and shown again through the box's mask, so "12.345,60" in a
    // decimal-comma locale keeps its value.
    for (ctlNumericText* box : {m_txtWithdrawAmt, m_txtDeliveryCost}) {
        const double amount = moneyOf(box->Text());
        const QSignalBlocker block(box);
        box->setText(QString::number(amount, 'f', 2));
    }
}

// --- Lines ---------------------------------------------------------------------------------------

void frmPurchase::FillUnitAndShopLists()
{
    const auto fill = [this](int column, const QString& sql) {
        ctlComboBox* list = m_grdPurchase->GetComboCtl(column);
        if (!list)
            return;
        list->Clear();
        try {
            auto rs = gProductDatabase->OpenRecordSetOrThrow(sql);
            for (; !rs->IsEOF(); rs->MoveNext()) {
                list->AddItem(vb::CStr(rs->Field(1)));
                list->setItemData(list->NewIndex(), vb::CLng(rs->Field(0)));
            }
        } catch (const DataError& e) {
            data::ShowError(&e, QStringLiteral("FillUnitAndShopLists"), QString());
        }
    };
    fill(PColUnit, QStringLiteral("select QtyUnitID, Name from QtyUnit"));
    fill(PColShop, QStringLiteral("select ShopID, Name from Shop"));
}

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
    for (int c = 1; c < PurchaseColumnCount && c < line.cells.size(); ++c)
        m_grdPurchase->setTextMatrix(row, c, line.cells.at(c));
    m_grdPurchase->setRowData(row, line.shoppingItemID);
}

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
        SetChanged(true);
        RefreshPurchaseTotals();
    }
}

bool frmPurchase::FillGridFromBuffer(const QString& orderBy)
{
    LoadStateScope scope(m_loadState, 1);
    bool struckFromPreview = false;
    const QList<PurchaseLine> lines = m_buffer.lines(orderBy);
    ctlEditGrid* grid = m_grdPurchase;
    grid->GridClear();
    for (int r = 1; r < grid->Rows(); ++r)
        grid->setRowData(r, 0);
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
    const bool readPreview = !preview.trimmed().isEmpty() && PurchaseEditable();
    const int keepRow = 1;
    for (int r = 1; r <= lines.size(); ++r) {
        grid->setRow(r);
        grid->setCol(0);
        if (readPreview && grid->TextMatrix(r, PColStatus) != QLatin1String("P") && PreviewDropped(r, preview)) {
            grid->setTextMatrix(r, PColStatus, QStringLiteral("P"));
            UpdatePurchaseLine(r);
            struckFromPreview = true;
        }
        grid->SetRowStrikeThrough(grid->TextMatrix(r, PColStatus) == QLatin1String("P"));
    }
    grid->setRow(keepRow);
    grid->setTopRow(1);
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
        return false;
    }
    putLine(row, line);
    return true;
}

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
                m_linesChanged = true;
            }
        } else {
            for (int c = 1; c < grid->Cols(); ++c)
                grid->setTextMatrix(previous, c, QString());
        }
    }
    m_previousRow = selected;
    grid->SetEditableRow(!grid->TextMatrix(selected, PColItem).trimmed().isEmpty() && PurchaseEditable());
}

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
    m_strikeAnchor = 0;
    if (shift != 2 || m_grdPurchase->TextMatrix(m_grdPurchase->Row(), PColItem).trimmed().isEmpty())
        return;
    const int row = m_grdPurchase->Row();
    if (ToggleLineStrike()) {
        UpdatePurchaseLine(row);
        SetChanged(true);
        m_linesChanged = true;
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
    const int step = end > anchor ? 1 : -1;
    for (int r = anchor + step; r != end + step; r += step) {
        if (grid->TextMatrix(r, PColItem).trimmed().isEmpty())
            continue;
        {
            LoadStateScope scope(m_loadState, 1);
            grid->setRow(r);
        }
        if (ToggleLineStrike())
            UpdatePurchaseLine(r);
    }
    m_previousRow = grid->Row();
    SetChanged(true);
    RefreshPurchaseTotals();
}

void frmPurchase::onGridKey(int& keyCode, int& shift)
{
    Q_UNUSED(shift);
    m_saveEnabled = true;
    cmdSave()->setEnabled(!cboName()->currentText().isEmpty());
    if (keyCode != 46)
        return;
    keyCode = 0;
    // Lines of a stored purchase that is confirmed are not deleted.
    if (m_purchase.GetIDByName(cboName()->currentText()) == -1 || !PurchaseEditable())
        return;
    DeletePurchaseLines();
    m_linesChanged = true;
}

void frmPurchase::DeletePurchaseLines()
{
    ctlEditGrid* grid = m_grdPurchase;
    QList<int> struck;
    for (int r = 1; r < grid->Rows(); ++r)
        if (grid->TextMatrix(r, PColStatus) == QLatin1String("P") && !grid->TextMatrix(r, PColDetailID).isEmpty())
            struck << r;
    if (struck.size() >= 2) {
        if (!MduAppMsgBox::AskDeleteMarkedRows(windowTitle(), struck.size())) {
            grid->SetFocus();
            return;
        }
        for (int r : struck)
            m_buffer.deleteLine(grid->TextMatrix(r, PColDetailID).toInt());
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
        if (!m_buffer.deleteLine(id)) {
            MduAppMsgBox::ShowError(std::nullopt, windowTitle(), Message(106));
            return;
        }
    }
    ShowMessage(105);
    FillPurchaseGrid();
    RefreshPurchaseTotals();
    SetChanged(true);
}

void frmPurchase::ShowLineTip(int button, int shift, int x)
{
    ctlEditGrid* grid = m_grdPurchase;
    const bool wanted = mduFormLib::AutoShowBalloonTips(WindowSettings()) || shift == 1;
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
    if (grid->MouseRow() == 0) {
        static const QHash<int, QString> orders = {
            {PColItem, QStringLiteral("Product.Name")},     {PColQty, QStringLiteral("PurchaseBuffer.Qty")},
            {PColNormal, QStringLiteral("PurchaseBuffer.NormalPrice")}, {PColLocation, QStringLiteral("ItemLocation")},
            {PColShop, QStringLiteral("Shop.Name")},        {PColCategory, QStringLiteral("Category.Name")}};
        const QString order = orders.value(grid->Col());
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

void frmPurchase::RefreshPurchaseTotals()
{
    const double total = m_buffer.totalCost();
    int count = 0;
    for (int r = 1; r < m_grdPurchase->Rows(); ++r) {
        if (m_grdPurchase->TextMatrix(r, PColItem).trimmed().isEmpty())
            continue;
        ++count;
        const double line = PurchaseBuffer::LineTotal(m_grdPurchase->TextMatrix(r, PColQty),
                                                      m_grdPurchase->TextMatrix(r, PColNormal),
                                                      m_grdPurchase->TextMatrix(r, PColSpecial));
        m_grdPurchase->setTextMatrix(r, PColTotal, mduLib::FormatMoney(line));
    }
    m_lblTotalItem[0]->setText(QString::number(count));
    m_lblTotalCost[0]->setText(mduLib::FormatMoney(total));
    ShowPurchaseBudget(QString());
    SetButtonStates();
}

// --- Budget --------------------------------------------------------------------------------------

void frmPurchase::ShowPurchaseBudget(const QString& periodType)
{
    QString name = periodType;
    if (name.isEmpty())
        name = mduLib::GetProperty(QStringLiteral("Period Type"), WindowSettings()).trimmed();
    if (name.isEmpty() || name == QLatin1String("0"))
        name = QStringLiteral("Weekly");
    m_label1[0]->setText(name + QStringLiteral(" Budget:"));
    QDate on = dateOf(m_txtPurchaseDate->text());
    if (!on.isValid())
        on = cw::today();
    // A period type without a budget line has a budget of 0, not the figures last shown.
    const std::optional<mduShoppingListTotals::Budget> budget = gLedgerDatabase
        ? mduShoppingListTotals::ReadBudget(*gLedgerDatabase, name,
                                            mduCartwise::GetDefaultID(QStringLiteral("Grocery Shopping Acc")), on)
        : std::nullopt;
    m_lblTotalItem[1]->setText(mduLib::FormatMoney(budget ? budget->amount : 0.0));
    m_budgetLineName = budget ? budget->lineName : QString();
    m_label1[0]->setProperty("Tag", m_budgetLineName);
    ShowBudgetDifference();
}

void frmPurchase::ShowBudgetDifference()
{
    const double cost = moneyOf(m_lblTotalCost[0]->text());
    const double budget = moneyOf(m_lblTotalItem[1]->text());
    const double difference = std::round((budget - cost) * 100.0) / 100.0;
    m_lblTotalItem[1]->setText(mduLib::FormatMoney(budget));
    QPalette palette = m_lblTotalCost[1]->palette();
    if (difference < 0) {
        palette.setColor(QPalette::WindowText, QColor(255, 0, 0));
        m_label1[1]->setText(QStringLiteral("Over Spending"));
        mduLib::ShowStatusMessage(QStringLiteral("The cost of the purchase is over the budget."));
    } else {
        palette.setColor(QPalette::WindowText, QColor(0, 192, 0));
        m_label1[1]->setText(QStringLiteral("Saving As"));
    }
    m_lblTotalCost[1]->setPalette(palette);
    m_lblTotalCost[1]->setText(mduLib::FormatMoney(difference));
}

void frmPurchase::ApplyBudgetControl()
{
    if (mduLib::YesNoToBool(mduLib::GetProperty(QStringLiteral("Budget Control"), WindowSettings())))
        cmdSave()->setEnabled(m_label1[1]->text() == QLatin1String("Saving As"));
    else
        cmdSave()->setEnabled(true);
}

void frmPurchase::OpenBudgetWindow()
{
    const QString caption = m_label1[0]->text();
    const QString period = caption.left(caption.indexOf(QStringLiteral(" Budget:")));
    if (QWidget* budget = WindowRegistry::instance().openForm(QStringLiteral("frmBudget")))
        QMetaObject::invokeMethod(budget, "ShowBudget", Qt::DirectConnection, Q_ARG(QString, period),
                                  Q_ARG(QString, m_budgetLineName));
}

void frmPurchase::CycleBudgetPeriod()
{
    ShowPurchaseBudget(mduCartwise::NextPeriodTypeName());
    if (cmdSave()->text() == mduConstant::CaptionConfirm())
        ApplyBudgetControl();
}

// --- Helpers -------------------------------------------------------------------------------------

void frmPurchase::UseCalculatorOn(QObject* box)
{
    if (QWidget* calculator = WindowRegistry::instance().openForm(QStringLiteral("frmCalculator")))
        QMetaObject::invokeMethod(calculator, "UseCalculator", Qt::DirectConnection, Q_ARG(QObject*, box),
                                  Q_ARG(QString, FormName()), Q_ARG(double, 0), Q_ARG(double, 0), Q_ARG(int, 0));
}

void frmPurchase::UseCalendarOn(QLineEdit* box)
{
    if (QWidget* calendar = WindowRegistry::instance().openForm(QStringLiteral("frmCalendar")))
        QMetaObject::invokeMethod(calendar, "UseCalendar", Qt::DirectConnection, Q_ARG(QObject*, box));
}

void frmPurchase::tellUser(const QString& text) const
{
    MessageBox box;
    box.title = windowTitle();
    box.text = text;
    box.icon = MsgIcon::Exclamation;
    messages().show(box);
}

void frmPurchase::SizeTab(int tab)
{
    const QRect sst = TwipsRect(sstDetails());
    if (tab == 1) {
        QRect r = TwipsRect(m_grdPurchase);
        const int width = int(mduFormLib::FitSize(sst.width(), 250, 0));
        PlaceTwips(m_grdPurchase, r.left(), r.top(), width, int(mduFormLib::FitSize(sst.height(), 580, 0)));
        m_grdPurchase->setColWidth(PColItem, int(mduFormLib::FitSize(width - 5900, 0, 2500)));
        m_grdPurchase->SetGridSize();
    } else if (tab == 4) {
        const QRect r = TwipsRect(m_rtbPrintPreview);
        PlaceTwips(m_rtbPrintPreview, r.left(), r.top(), int(mduFormLib::FitSize(sst.width(), 280, 0)),
                   int(mduFormLib::FitSize(sst.height(), 650, 0)));
    }
    placeButtons();
}

void frmPurchase::placeButtons()
{
    const QRect sst = TwipsRect(sstDetails());
    const int top = sst.top() + sst.height() + 130;
    for (QPushButton* b : {m_cmdRepick, m_cmdPrint, m_cmdCancel}) {
        if (!b)
            continue;
        const QRect r = TwipsRect(b);
        PlaceTwips(b, r.left(), top, r.width(), r.height());
    }
}

void frmPurchase::resizeEvent(QResizeEvent* event)
{
    frmRecordFrame::resizeEvent(event);
    placeButtons();
}

int frmPurchase::AskSaveAtClose()
{
    const QString caption = cmdSave()->text();
    if (caption == mduConstant::CaptionAdd())
        return MduAppMsgBox::AskAddNewRecord(windowTitle());
    if (caption == mduConstant::CaptionUpdate())
        return MduAppMsgBox::AskSaveBeforeClosing(windowTitle(), QString());
    return MduAppMsgBox::AskConfirm(windowTitle());
}

void frmPurchase::closeEvent(QCloseEvent* event)
{
    frmRecordFrame::closeEvent(event);
    if (event->isAccepted())
        m_buffer.clear();
}

bool frmPurchase::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        const auto* key = static_cast<QKeyEvent*>(event);
        if (widget && widget == QApplication::focusWidget() && (widget == this || isAncestorOf(widget))
            && VirtualKeyCode(key) == 80 && ShiftFlags(key->modifiers()) == 2) {
            // Ctrl+P in this window shows the product window: it wins over the menu's Ctrl+P of
            // File > Print, which the Print button and the menu itself still reach. The press is
            // noted as taken, so that its release runs no menu command either.
            event->accept();
            if (event->type() == QEvent::KeyPress) {
                mduFormLib::NoteShortcutPress(80);
                if (WindowRegistry::instance().hasForm(QStringLiteral("frmProduct")))
                    WindowRegistry::instance().openForm(QStringLiteral("frmProduct"));
            }
            return true;
        }
    }
    if (watched == cmdSave() && event->type() == QEvent::MouseButtonPress) {
        if (cmdSave()->isEnabled())
            PressSave();
        return true;
    }
    if (event->type() == QEvent::MouseMove) {
        const QRect budget = TwipsRect(m_label1[0]);
        for (int i = 0; i < 4; ++i)
            if (watched == m_label1[i])
                ShowBudgetBalloon(i, ShiftFlags(static_cast<QMouseEvent*>(event)->modifiers()),
                                  m_budgetLineName, budget.left() + budget.width(), TwipsRect(m_label1[1]).top());
    }
    if (event->type() == QEvent::MouseButtonPress) {
        auto* press = static_cast<QMouseEvent*>(event);
        if (watched == m_label1[0]) {
            if (press->modifiers() == Qt::ControlModifier)
                CycleBudgetPeriod();
            else
                OpenBudgetWindow();
            return true;
        }
        if (watched == findChild<QLabel*>(QStringLiteral("Label1_4"))) {
            const qint32 account = selectedBankAccountID();
            if (account > 0 && WindowRegistry::instance().hasForm(QStringLiteral("frmBankAccount")))
                if (QWidget* bank = WindowRegistry::instance().openForm(QStringLiteral("frmBankAccount")))
                    QMetaObject::invokeMethod(bank, "ShowBankAccount", Qt::DirectConnection, Q_ARG(qint32, account));
            return true;
        }
        if (watched == m_lblPurchaseDate || watched == m_lblDeliveryDate) {
            UseCalendarOn(watched == m_lblPurchaseDate ? m_txtPurchaseDate : m_txtDeliveryDate);
            return true;
        }
        if (watched == m_lblWithdraw || watched == m_lblDeliveryCost) {
            UseCalculatorOn(watched == m_lblWithdraw ? m_txtWithdrawAmt : m_txtDeliveryCost);
            return true;
        }
    }
    // While the preview has the focus the Tab key stays in its text: the other controls leave the
    // tab order and come back when it loses the focus.
    if (m_rtbPrintPreview && watched == m_rtbPrintPreview
        && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        SetTabStops(event->type() == QEvent::FocusOut);
    if (m_rtbPrintPreview && watched == m_rtbPrintPreview->viewport() && event->type() == QEvent::ContextMenu) {
        m_rtbPrintPreview->setFocus();
        ShowControlPopup(QStringLiteral("rtbPrintPreview"));
        return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick && (watched == m_txtPurchaseDate || watched == m_txtDeliveryDate)) {
        UseCalendarOn(static_cast<QLineEdit*>(watched));
        return true;
    }
    return frmRecordFrame::eventFilter(watched, event);
}

// --- The purchased list ------------------------------------------------------------------------

void frmPurchase::RefreshCurrentTab()
{
    if (sstDetails()->currentIndex() == 0) {
        LoadStateScope scope(m_loadState, 1);
        UpdatePurchaseLine(m_grdPurchase->Row());
        RefreshPurchaseTotals();
    } else if (sstDetails()->currentIndex() == 1) {
        // The fill loads under its own state, then marks the window changed when the preview
        // struck a line.
        FillPurchaseGrid();
    }
    frmRecordFrame::RefreshCurrentTab();
}

void frmPurchase::RefreshItemTab()
{
    ShowListView(GetListView());
}

QString frmPurchase::GetListView() const
{
    return mduLib::GetProperty(QStringLiteral("Shopping List View"), WindowSettings());
}

void frmPurchase::ShowListView(const QString& sView)
{
    m_rtbPrintPreview->clear();
    m_previewItems.clear();
    const QString path = gDocFolder + QStringLiteral("ShoppingList.rtf");
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        MduAppMsgBox::ShowError(std::nullopt, QString(), path + QStringLiteral(" is not found"));
        return;
    }
    // The template is 7-bit RTF: whatever is not ASCII in it is escaped.
    const QString templ = QString::fromLatin1(file.readAll());

    QList<QStringList> rows;
    for (int r = 1; r < m_grdPurchase->Rows(); ++r) {
        QStringList cells;
        for (int c = 0; c <= PColStatus; ++c)
            cells << m_grdPurchase->TextMatrix(r, c);
        rows << cells;
    }
    mduPurchaseList::ListValues values;
    values.purchaseName = cboName()->currentText();
    values.bankName = m_cboBank->currentText();
    values.withdrawAmount = m_txtWithdrawAmt->Text();
    values.showUnitPrice = mduLib::YesNoToBool(mduLib::GetProperty(QStringLiteral("Price List Show Unit Price"), WindowSettings()));
    const mduPurchaseList::RenderedList list = mduPurchaseList::RenderList(templ, sView, rows, values);
    m_previewLayout = sView;
    m_rtbPrintPreview->setTextRTF(list.rtf);
    for (int i = 0; i < list.listedRows.size(); ++i) {
        const int row = list.listedRows.at(i) + 1;
        m_previewItems.insert(m_grdPurchase->TextMatrix(row, PColDetailID) + QLatin1Char('|')
                                  + m_grdPurchase->TextMatrix(row, PColItem),
                              list.listedItems.at(i));
    }
}

bool frmPurchase::PreviewDropped(int row, const QString& previewText) const
{
    // Only a line the preview was rendered with and that the user then took out of it counts:
    // a line added since, or one whose layout shows no item, keeps its status.
    const auto it = m_previewItems.constFind(m_grdPurchase->TextMatrix(row, PColDetailID) + QLatin1Char('|')
                                             + m_grdPurchase->TextMatrix(row, PColItem));
    return it != m_previewItems.constEnd() && !it->isEmpty() && !previewText.contains(*it);
}

void frmPurchase::FormPrint()
{
    if (!printing().printerInstalled())
        return;
    // The line grid, summary grid or chart with the focus prints as its picture; anything else
    // prints the list as the preview shows it.
    QWidget* focus = QApplication::focusWidget();
    for (QWidget* control : std::initializer_list<QWidget*>{m_grdPurchase, grdSummary(), chaGraph()})
        if (focus && control && (focus == control || control->isAncestorOf(focus))) {
            PrintFocusedControl({control});
            return;
        }
    // Showing the preview renders it; when it shows already, what the user edited in it prints.
    sstDetails()->setCurrentIndex(4);
    PrintList();
}

void frmPurchase::PrintList()
{
    PrintTextBox(m_rtbPrintPreview, QStringLiteral("Print Shopping List"), QStringLiteral("Shopping List"));
}

namespace {

const QString kMobileFileName = QStringLiteral("cartwiselist.csv");
const QString kMailSubject = QStringLiteral("Shopping List");

} // namespace

bool frmPurchase::ExportListToWord()
{
    const QString path = mduFormLib::WriteTextDocument(*m_rtbPrintPreview->document(), cboName()->currentText());
    if (!path.isEmpty() && mduLib::OpenDocument(path))
        return true;
    ShowMessage(5);
    return false;
}

bool frmPurchase::SaveListToTextFile()
{
    return !mduLib::SaveTextToChosenFile(QStringLiteral("Save Shopping List"), gUserFolder + QStringLiteral("Shopping List.txt"),
                                         m_rtbPrintPreview->toPlainText(), QStringLiteral("The list"))
                .isEmpty();
}

bool frmPurchase::MailUsable() const
{
    bool usable = false;
    if (MainWindowApi* main = mainWindow())
        QMetaObject::invokeMethod(main->window(), "EMainInstall", Qt::DirectConnection, Q_RETURN_ARG(bool, usable));
    return usable;
}

void frmPurchase::SendListAsText()
{
    if (MainWindowApi* main = mainWindow())
        QMetaObject::invokeMethod(main->window(), "SendEmail", Qt::DirectConnection, Q_ARG(QString, kMailSubject),
                                  Q_ARG(QString, m_rtbPrintPreview->toPlainText()));
}

void frmPurchase::SendListWithAttachment()
{
    const QString file = gDocFolder + QStringLiteral("shoppinglist.txt");
    if (!textio::WriteLinesAtomically(file, m_rtbPrintPreview->toPlainText().split(QLatin1Char('\n')))) {
        tellUser(QStringLiteral("The list could not be written to %1.").arg(QDir::toNativeSeparators(file)));
        return;
    }
    if (MainWindowApi* main = mainWindow())
        QMetaObject::invokeMethod(main->window(), "SendEmailWithFile", Qt::DirectConnection, Q_ARG(QString, kMailSubject),
                                  Q_ARG(QString, file));
}

bool frmPurchase::WriteShoppingListtoMobile(const QString& sFile)
{
    return WriteMobileLine(sFile, mduPurchaseList::MobileLineFromList(m_rtbPrintPreview->toPlainText()));
}

bool frmPurchase::WriteCustomShoppingListtoMobile(const QString& sFile, ctlEditGrid* ctlGrid)
{
    if (!ctlGrid)
        return false;
    QList<QStringList> rows;
    for (int r = 1; r < ctlGrid->Rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < ctlGrid->Cols(); ++c)
            cells << ctlGrid->TextMatrix(r, c);
        rows << cells;
    }
    QList<int> widths;
    for (int c = 0; c < ctlGrid->Cols(); ++c)
        widths << ctlGrid->ColWidth(c);
    return WriteMobileLine(sFile, mduPurchaseList::MobileLineFromRows(rows, widths));
}

bool frmPurchase::WriteMobileLine(const QString& sFile, const QString& line)
{
    mduLib::ShowStatusMessage(QStringLiteral("Exporting shopping items to ") + sFile + QStringLiteral(" ..."));
    if (!textio::WriteLinesAtomically(sFile, {line}))
        return false;
    mduLib::ShowStatusMessage(QStringLiteral("Saving shopping items to ") + sFile + QStringLiteral(" is completed."));
    return CopyMobileFile(sFile);
}

bool frmPurchase::CopyMobileFile(const QString& sFile)
{
    const QString location = mduLib::GetProperty(QStringLiteral("Mobile Location"), WindowSettings()).trimmed();
    // A folder counts as soon as it exists, also while it holds no file yet.
    if (!location.isEmpty() && QFileInfo(location).isDir()
        && mduLib::CopyFileConfirm(sFile, QDir(location).filePath(kMobileFileName), true))
        return true;
    const QString chosen = GetMobileLocation(location);
    if (chosen.isEmpty())
        return true;
    // The save dialog has asked before replacing a file already.
    mduLib::CopyFileConfirm(sFile, chosen, false);
    // The folder of the file picked, whatever its name: the next export copies into it.
    SettingsArray settings = WindowSettings();
    mduLib::SetProperty(QStringLiteral("Mobile Location"), QFileInfo(chosen).absolutePath() + QLatin1Char('/'), settings);
    if (mduLib::SavePropertyFile(settings, mduFormLib::UserSettingsPath(FormName())))
        SetProperties(0);
    return true;
}

QString frmPurchase::GetMobileLocation(const QString& Location)
{
    activateWindow();
    FileRequest request;
    request.title = QStringLiteral("Mobile Location");
    request.folder = (Location.isEmpty() ? gMobileFolder : Location) + kMobileFileName;
    request.filter = QStringLiteral("Shopping lists (*.csv)");
    request.save = true;
    QString path = messages().chooseFile(request);
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".csv");
    update();
    return path;
}

QString frmPurchase::SummarySql(const QString& sql) const
{
    if (sql.contains(QLatin1String("??")))
        return clsSummary::FillSql(sql, const_cast<frmPurchase*>(this)->CurrentPurchaseID(), clsSummary::Placeholder::Double);
    return clsSummary::FillSql(sql, cboName()->currentText());
}

QString frmPurchase::SummaryCaption(const QString& description) const
{
    return clsSummary::FillCaption(description, cboName()->currentText(), clsSummary::Placeholder::Double);
}

// --- Popups ------------------------------------------------------------------------------------

QStringList frmPurchase::PopupItems(const QString& control)
{
    if (control == QLatin1String("grdPurchase")) {
        QStringList items{QString(),
                          QStringLiteral("Order by shopping item"),
                          QStringLiteral("Order by quantity"),
                          QStringLiteral("Order by location"),
                          QStringLiteral("Order by shop"),
                          QStringLiteral("Order by normal price"),
                          QStringLiteral("Order by category"),
                          QStringLiteral("-"),
                          QStringLiteral("Copy"),
                          QStringLiteral("Delete"),
                          QStringLiteral("Print"),
                          QStringLiteral("Find"),
                          QStringLiteral("-"),
                          QStringLiteral("Set Quantity"),
                          QStringLiteral("Set Normal Price")};
        const bool excel = mduLib::ClassKeyExists(QStringLiteral("Excel.Sheet\\CurVer"), QString());
        items << (excel ? QStringLiteral("-") : QString()) << (excel ? QStringLiteral("Export to Excel") : QString());
        items << QStringLiteral("Send to Mobile");
        m_sendToLists.clear();
        QString itemText;
        const qsizetype before = items.size();
        mduFormLib::GridRowPopupItems(items, m_grdPurchase, PColItem, true, itemText);
        if (items.size() == before)
            return items;
        const mduFormLib::EntryList lists = mduFormLib::ShoppingListNames();
        if (lists.size() > 1) {
            items << QStringLiteral("-");
            for (int i = 1; i < lists.size(); ++i) {
                items << QStringLiteral("Send item %1 to Shopping list: %2").arg(m_grdPurchase->Row()).arg(lists[i].name);
                m_sendToLists.insert(int(items.size()) - 1, lists[i].id);
            }
        }
        return items;
    }
    if (control == QLatin1String("rtbPrintPreview")) {
        QStringList items = mduFormLib::TextEditMenuItems();
        while (items.size() < 10)
            items << QString();
        items = items.mid(0, 10);
        const bool word = mduLib::ClassKeyExists(QStringLiteral("Word.Document\\CurVer"), QString());
        const bool mail = MailUsable();
        items << QStringLiteral("-") << QStringLiteral("Print") << (word ? QStringLiteral("Export to MS Word") : QString())
              << QStringLiteral("Send to Mobile") << QStringLiteral("Save to a File")
              << (mail ? QStringLiteral("Send to eMail") : QString())
              << (mail ? QStringLiteral("Send to eMail with attachment") : QString());
        items << QStringLiteral("-");
        const QStringList options = mduLib::GetPropertyTail(QStringLiteral("Shopping List View"), WindowSettings())
                                        .split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const QString& option : options)
            items << QStringLiteral("View ") + option.trimmed();
        // The default item follows the view items wherever their number puts it.
        items << QString() << QStringLiteral("-") << QStringLiteral("Set shopping list view default");
        return items;
    }
    return {};
}

void frmPurchase::PopupAction(const QString& control, int index)
{
    if (control == QLatin1String("rtbPrintPreview")) {
        const QStringList options = mduLib::GetPropertyTail(QStringLiteral("Shopping List View"), WindowSettings())
                                        .split(QLatin1Char(','), Qt::SkipEmptyParts);
        const int setDefaultAt = 18 + int(options.size()) + 2;
        if (index >= 1 && index <= 9)
            mduFormLib::DoTextEditMenuItem(index, m_rtbPrintPreview);
        else if (index == 11)
            FormPrint();
        else if (index == 12)
            ExportListToWord();
        else if (index == 13)
            WriteShoppingListtoMobile(gMobileFolder + kMobileFileName);
        else if (index == 14)
            SaveListToTextFile();
        else if (index == 15)
            SendListAsText();
        else if (index == 16)
            SendListWithAttachment();
        else if (index == setDefaultAt) {
            SettingsArray settings = WindowSettings();
            mduLib::SetProperty(QStringLiteral("Shopping List View"), m_previewLayout, settings);
            if (mduLib::SavePropertyFile(settings, mduFormLib::UserSettingsPath(FormName())))
                SetProperties(0);
        } else if (index >= 18 && index < 18 + options.size()) {
            ShowListView(options.value(index - 18).trimmed());
        }
        return;
    }
    if (control != QLatin1String("grdPurchase"))
        return;
    static const QHash<int, QString> orders = {
        {1, QStringLiteral("Product.Name")},  {2, QStringLiteral("PurchaseBuffer.Qty")},
        {3, QStringLiteral("ItemLocation")},  {4, QStringLiteral("Shop.Name")},
        {5, QStringLiteral("PurchaseBuffer.NormalPrice")}, {6, QStringLiteral("Category.Name")}};
    if (orders.contains(index)) {
        FillPurchaseGrid(orders.value(index));
        return;
    }
    switch (index) {
    case 8: QApplication::clipboard()->setText(m_grdPurchase->GetGridClip()); return;
    case 9:
        if (PurchaseEditable())
            DeletePurchaseLines();
        return;
    case 10: FormPrint(); return;
    case 11: FindIn(m_grdPurchase); return;
    case 13: SetLineColumnByCalculator(PColQty); return;
    case 14: SetLineColumnByCalculator(PColNormal); return;
    case 16: mduFormLib::ExportGridToExcel(m_grdPurchase, cboName()->currentText()); return;
    case 17: WriteCustomShoppingListtoMobile(gMobileFolder + kMobileFileName, m_grdPurchase); return;
    case 19: {
        const QString product = m_grdPurchase->TextMatrix(m_grdPurchase->Row(), PColItem);
        if (!product.trimmed().isEmpty())
            gProductDatabase->Execute(QStringLiteral("update Product set Status='B' where Name=")
                                      + mduLib::SqlTextLiteral(product));
        return;
    }
    default: break;
    }
    if (m_sendToLists.contains(index)) {
        SendLineToShoppingList(m_sendToLists.value(index));
        setFocus();
    }
}

void frmPurchase::SetLineColumnByCalculator(int column)
{
    // Lines of a confirmed purchase were posted as they stand: as double-click and Delete, the
    // bulk entry leaves them alone.
    if (!PurchaseEditable()) {
        ShowMessage(111);
        return;
    }
    if (QWidget* calculator = WindowRegistry::instance().openForm(QStringLiteral("frmCalculator")))
        QMetaObject::invokeMethod(calculator, "UseCalculatorForBulkEntry", Qt::DirectConnection,
                                  Q_ARG(QObject*, m_grdPurchase), Q_ARG(int, column));
}

void frmPurchase::SendLineToShoppingList(qint32 listID)
{
    QWidget* list = WindowRegistry::instance().openForm(QStringLiteral("frmShoppingList"));
    if (!list)
        return;
    QMetaObject::invokeMethod(list, "Prepare", Qt::DirectConnection, Q_ARG(qint32, listID));
    const int row = m_grdPurchase->RowSel();
    const auto cell = [this, row](int c) { return m_grdPurchase->TextMatrix(row, c); };
    if (row < 1 || cell(PColItem).isEmpty())
        return;
    // The quantity stays empty: the list writes none into the new line.
    QMetaObject::invokeMethod(list, "AddShoppingListDirectly", Qt::DirectConnection, Q_ARG(QString, cell(PColItem)),
                              Q_ARG(QString, cell(PColShop)), Q_ARG(QString, cell(PColCategory)),
                              Q_ARG(QString, cell(PColNormal)), Q_ARG(QString, cell(PColSpecial)),
                              Q_ARG(QString, cell(PColUnit)), Q_ARG(QString, QString()));
}

} // namespace cw
