// The purchase window's spine: its controls and wiring, loading and the name list, showing and
// clearing a purchase, the header fields and dates, the guided tour, the layout and the closing.

#include "windows/purchase/frmPurchase.h"
#include "windows/purchase/frmPurchaseParts.h"

#include "controls/TypeCombo.h"
#include "controls/ctlComboBox.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlNumericText.h"
#include "controls/ctlRichText.h"
#include "data/DataMessages.h"
#include "data/DatabaseGlobals.h"
#include "lib/MduAppMsgBox.h"
#include "lib/mduConstant.h"
#include "lib/mduFormSettings.h"
#include "lib/mduFormWidgets.h"
#include "lib/mduLib.h"
#include "platform/Clock.h"
#include "platform/KeyCodes.h"
#include "platform/MessageService.h"
#include "platform/VbValue.h"
#include "shell/WindowRegistry.h"
#include "shell/services/mduGridServices.h"
#include "shell/services/mduShortcuts.h"
#include "shell/services/mduStatus.h"
#include "tables/ledger/mduBudgetSave.h"
#include "tables/shopping/PurchaseQueries.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabWidget>

#include <cmath>

namespace cw {

using namespace frmPurchaseParts;

namespace {

constexpr int kLeft = 1;
constexpr int kRight = 7;
const QString kTitle = QStringLiteral("Purchase");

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
    // The header fields a person types, each bound to its column: a change is what differs from
    // the purchase as it was read. A date being typed that reads as none yet keeps the stored one.
    const auto dateIn = [](QLineEdit* box) -> RecordModel::Reader {
        return [box]() -> std::optional<QVariant> {
            const QDate date = dateOf(box->text());
            if (!date.isValid())
                return std::nullopt;
            return QVariant(date.startOfDay());
        };
    };
    BindField(m_txtDescription, QStringLiteral("Description"));
    BindField(rtbNotes(), QStringLiteral("Notes"));
    BindField(m_txtPurchaseDate, QStringLiteral("PurchaseDate"), RecordModel::Kind::Date, dateIn(m_txtPurchaseDate));
    BindField(m_txtDeliveryDate, QStringLiteral("DeliveryDate"), RecordModel::Kind::Date, dateIn(m_txtDeliveryDate));
    BindField(m_txtDeliveryCost, QStringLiteral("DeliveryCost"), RecordModel::Kind::Number,
              [this]() -> std::optional<QVariant> { return QVariant(moneyOf(m_txtDeliveryCost->Text())); });
    BindField(m_txtWithdrawAmt, QStringLiteral("WithdrawAmount"), RecordModel::Kind::Number,
              [this]() -> std::optional<QVariant> { return QVariant(moneyOf(m_txtWithdrawAmt->Text())); });
    // The lines are compared with how they were read: a stored line by its purchase detail and
    // its cells (a strike too), a line not stored yet by what it holds. A line added and deleted
    // again is no change.
    WatchLines(m_grdPurchase, [this]() -> std::optional<QList<ShownLine>> {
        QList<ShownLine> lines;
        const int last = lastLineRow();
        for (int r = 1; r <= last; ++r) {
            if (m_grdPurchase->TextMatrix(r, PColItem).trimmed().isEmpty())
                continue;
            const PurchaseLine line = lineAt(r);
            // The line number is the grid's, not the line's.
            lines.append({qMax<qint32>(line.detailID(), 0), line.cells.mid(1).join(QLatin1Char('\t'))});
        }
        return lines;
    });
    // A purchase's lines are its PurchaseDetail rows, one per shopping item: a row's data is its
    // shopping item, by which the purchase's stored line is found. A struck line is left out of
    // the purchase by its save.
    LineBinding details;
    details.database = &gProductDatabase;
    details.table = QStringLiteral("PurchaseDetail");
    details.keyColumn = QStringLiteral("PurchaseDetailID");
    details.columns = {{PColQty, QStringLiteral("Qty"), {}},
                       {PColUnit, QStringLiteral("Unit"), {}},
                       {PColNormal, QStringLiteral("NormalPrice"), {}},
                       {PColSpecial, QStringLiteral("SpecialPrice"), {}},
                       {PColTotal, QStringLiteral("Total"), {}}};
    details.isLine = [this](int row) {
        return row <= lastLineRow() && !m_grdPurchase->TextMatrix(row, PColItem).trimmed().isEmpty()
               && m_grdPurchase->TextMatrix(row, PColStatus) != QLatin1String("P");
    };
    details.readShown = [this](const QList<qint64>& keys) -> std::optional<QHash<qint64, QHash<int, QString>>> {
        if (!Model().isStored())
            return std::nullopt;
        QList<qint32> items;
        for (const qint64 key : keys)
            items << qint32(key);
        QHash<qint64, QHash<int, QString>> shown;
        const QHash<qint32, QHash<int, QString>> stored =
            PurchaseBuffer::StoredCells(*gProductDatabase, Model().key().toInt(), items);
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            shown.insert(it.key(), it.value());
        return shown;
    };
    BindLines(m_grdPurchase, std::move(details));
    BindNoStoredLines(grdItem(), QStringLiteral("hidden: the purchase's fourth tab shows its print preview"));
}

frmPurchase::~frmPurchase() = default;

// --- Controls ------------------------------------------------------------------------------------

void frmPurchase::buildDetailsTab()
{
    QWidget* page = TabPage(0);
    // The four frames of the tab: name and description (Frame1), the budget figures (Frame2_1),
    // the dates and delivery (Frame2_0) and the payment (Frame3_1). Each lies under the controls
    // it frames; ArrangeDetailsTab widens the left ones and moves the right ones with the window.
    const auto frame = [this, page](const char* name, int left, int top, int width, int height) {
        auto* box = new QGroupBox(page);
        box->setObjectName(QString::fromLatin1(name));
        PlaceTwips(box, left, top, width, height);
        box->lower();
        return box;
    };
    m_frame1 = frame("Frame1", 120, 380, 4650, 1480);
    m_frame21 = frame("Frame2_1", 120, 1920, 4650, 1480);
    m_frame20 = frame("Frame2_0", 4970, 380, 3740, 1260);
    m_frame31 = frame("Frame3_1", 4970, 1700, 3740, 2220);

    if (auto* label = findChild<QLabel*>(QStringLiteral("lblName")))
        PlaceTwips(label, 240, 540, 900, 255);
    PlaceTwips(cboName(), 1440, 480, 2950, 315);
    auto* lblDescription = 
        mduFormLib::NamedLabel(page, QStringLiteral("lblDescription"), QStringLiteral("Description:"));
    PlaceTwips(lblDescription, 240, 900, 1150, 255);
    m_txtDescription = new QPlainTextEdit(page);
    m_txtDescription->setObjectName(QStringLiteral("txtDescription"));
    PlaceTwips(m_txtDescription, 1440, 840, 2950, 900);

    // The budget frame: what the lines cost against the period's budget.
    const QString captions[4] = {QStringLiteral("Budget:"), QStringLiteral("Difference:"), QStringLiteral("Total Cost:"),
                                 QStringLiteral("Total Items:")};
    for (int i = 0; i < 4; ++i) {
        m_label1[i] = mduFormLib::NamedLabel(page, QStringLiteral("Label1_%1").arg(i), captions[i]);
        PlaceTwips(m_label1[i], 240, 2040 + i * 330, 1900, 255);
    }
    m_lblTotalItem[1] = mduFormLib::NamedLabel(page, QStringLiteral("lblTotalItem_1"), mduLib::FormatMoneyAmount(0));
    m_lblTotalCost[1] = mduFormLib::NamedLabel(page, QStringLiteral("lblTotalCost_1"), mduLib::FormatMoneyAmount(0));
    m_lblTotalCost[0] = mduFormLib::NamedLabel(page, QStringLiteral("lblTotalCost_0"), mduLib::FormatMoneyAmount(0));
    m_lblTotalItem[0] = mduFormLib::NamedLabel(page, QStringLiteral("lblTotalItem_0"), QStringLiteral("0"));
    // The figures reach to the frame's inner edge, so a total of millions with its currency sign
    // and group separators (CHF 1'234'567.89, -1 234 567,89 €) still shows whole.
    QLabel* values[4] = {m_lblTotalItem[1], m_lblTotalCost[1], m_lblTotalCost[0], m_lblTotalItem[0]};
    for (int i = 0; i < 4; ++i) {
        values[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        PlaceTwips(values[i], 2200, 2040 + i * 330, 2450, 255);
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
    PlaceTwips(m_lblPurchaseDate, 5020, 540, 1680, 255);
    PlaceTwips(m_lblDeliveryDate, 5020, 900, 1680, 255);
    PlaceTwips(m_lblDeliveryCost, 5020, 1260, 1680, 255);
    m_txtPurchaseDate = new QLineEdit(page);
    m_txtPurchaseDate->setObjectName(QStringLiteral("txtPurchaseDate"));
    PlaceTwips(m_txtPurchaseDate, 6710, 480, 1500, 315);
    m_txtDeliveryDate = new QLineEdit(page);
    m_txtDeliveryDate->setObjectName(QStringLiteral("txtDeliveryDate"));
    PlaceTwips(m_txtDeliveryDate, 6710, 840, 1500, 315);
    m_txtDeliveryCost = new ctlNumericText(page);
    m_txtDeliveryCost->setObjectName(QStringLiteral("txtDeliveryCost"));
    PlaceTwips(m_txtDeliveryCost, 6710, 1200, 1500, 315);

    // The bank frame.
    auto* lblBank = mduFormLib::NamedLabel(page, QStringLiteral("Label1_6"), QStringLiteral("Bank:"));
    auto* lblAccount = mduFormLib::NamedLabel(page, QStringLiteral("Label1_4"), QStringLiteral("Bank Account:"));
    auto* lblPayBy = mduFormLib::NamedLabel(page, QStringLiteral("Label4"), QStringLiteral("Pay by:"));
    lblAccount->setCursor(Qt::PointingHandCursor);
    PlaceTwips(lblBank, 5020, 1860, 1680, 255);
    PlaceTwips(lblAccount, 5020, 2220, 1680, 255);
    PlaceTwips(lblPayBy, 5020, 3180, 1680, 255);
    PlaceTwips(m_lblWithdraw, 5020, 3540, 1680, 255);
    m_cboBank = new ctlComboBox(page, false, false);
    m_cboBank->setObjectName(QStringLiteral("cboBank"));
    PlaceTwips(m_cboBank, 6710, 1800, 1960, 315);
    m_lstBankAccounts = new QListWidget(page);
    m_lstBankAccounts->setObjectName(QStringLiteral("lstBankAccounts"));
    PlaceTwips(m_lstBankAccounts, 6710, 2160, 1960, 900);
    m_cboPayBy = new ctlComboBox(page, false, false);
    m_cboPayBy->setObjectName(QStringLiteral("cboPayBy"));
    PlaceTwips(m_cboPayBy, 6710, 3120, 1960, 315);
    m_txtWithdrawAmt = new ctlNumericText(page);
    m_txtWithdrawAmt->setObjectName(QStringLiteral("txtWithdrawAmt"));
    m_txtWithdrawAmt->setAllowNegative(false);   // what is taken from the bank; the window shows its size
    PlaceTwips(m_txtWithdrawAmt, 6710, 3480, 1500, 315);
    for (ctlNumericText* box : {m_txtWithdrawAmt, m_txtDeliveryCost}) {
        box->setSmallFloatChange(1);
        box->setFormatPatten(QStringLiteral("0.00"));
        box->setText(QStringLiteral("0"));
    }
    // Tab goes down the name's column, then down the dates and the payment; Tab in the
    // description goes on to the next field instead of into the text.
    m_txtDescription->setTabChangesFocus(true);
    DesignTabOrder({cboName(), m_txtDescription, m_txtPurchaseDate, m_txtDeliveryDate, m_txtDeliveryCost, m_cboBank,
                    m_lstBankAccounts, m_cboPayBy, m_txtWithdrawAmt});
    m_rightFrameControls = {m_frame20,        m_frame31,         m_lblPurchaseDate, m_lblDeliveryDate,
                            m_lblDeliveryCost, m_txtPurchaseDate, m_txtDeliveryDate, m_txtDeliveryCost,
                            lblBank,           lblAccount,        lblPayBy,          m_lblWithdraw,
                            m_cboBank,         m_lstBankAccounts, m_cboPayBy,        m_txtWithdrawAmt};
}

void frmPurchase::ArrangeDetailsTab()
{
    const QRect sst = TwipsRect(sstDetails());
    QRect frame1 = TwipsRect(m_frame1);
    frame1.setWidth(int(mduFormLib::FitSize(sst.width(), 4100, 0)));
    PlaceTwips(m_frame1, frame1.left(), frame1.top(), frame1.width(), frame1.height());
    const QRect budget = TwipsRect(m_frame21);
    PlaceTwips(m_frame21, budget.left(), budget.top(), frame1.width(), budget.height());
    const int boxWidth = int(mduFormLib::FitSize(frame1.width(), 1700, 0));
    for (QWidget* box : std::initializer_list<QWidget*>{cboName(), m_txtDescription}) {
        const QRect r = TwipsRect(box);
        PlaceTwips(box, r.left(), r.top(), boxWidth, r.height());
    }
    // The budget figures keep reaching the frame's inner edge as it widens.
    const int figureWidth = int(mduFormLib::FitSize(frame1.width(), 2200, 0));
    for (QLabel* figure : {m_lblTotalItem[1], m_lblTotalCost[1], m_lblTotalCost[0], m_lblTotalItem[0]}) {
        const QRect r = TwipsRect(figure);
        PlaceTwips(figure, r.left(), r.top(), figureWidth, r.height());
    }
    // The dates and the payment frames keep 200 twips from Frame1's right edge, their controls
    // moving with them.
    const int shift = frame1.left() + frame1.width() + 200 - TwipsRect(m_frame20).left();
    if (shift == 0)
        return;
    for (QWidget* w : m_rightFrameControls) {
        const QRect r = TwipsRect(w);
        PlaceTwips(w, r.left() + shift, r.top(), r.width(), r.height());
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
    m_grdPurchase->SetLineTotalColumns(PColQty, {PColNormal, PColSpecial});
    m_grdPurchase->SetupColHeaders(QStringList(PurchaseColumnHeaders()) << QString(), PurchaseColumnHeaders());
    m_grdPurchase->SetClosedLineHint(QStringLiteral("the line has no item"));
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

    // A budget saved in the budget window changes the figure shown and, through it, the Confirm
    // gate: both follow at once rather than at the next click of a tab.
    connect(&mduBudgetSave::budgetNews(), &mduBudgetSave::BudgetNews::budgetsChanged, this, [this] {
        if (!IsLoaded())
            return;
        ShowPurchaseBudget(QString());
        SetButtonStates();
    });

    connect(m_txtDescription, &QPlainTextEdit::textChanged, this, [this] { MarkChanged(); });
    // Notes typed are a change like any other field's: leaving the purchase asks about them.
    connect(rtbNotes(), &QTextEdit::textChanged, this, [this] {
        if (m_loadState == 2)
            MarkChanged();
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

    // A bank field changed by the person (the window fills and chooses them on its own too).
    const auto byPerson = [this](QWidget* field) {
        if (m_loadState != 2)
            return false;
        QWidget* focus = QApplication::focusWidget();
        if (focus == field || field->isAncestorOf(focus))
            return true;
        const auto* list = qobject_cast<QComboBox*>(field);
        return list && list->view() && list->view()->isVisible();
    };
    connect(m_cboBank, &QComboBox::currentIndexChanged, this, [this, byPerson] {
        if (byPerson(m_cboBank))
            m_bankEdited = true;
        FillBankAccountList();
        MarkChanged();
        if (m_lstBankAccounts->count() > 0 && m_lstBankAccounts->currentRow() < 0)
            m_lstBankAccounts->setCurrentRow(0);
    });
    connect(m_lstBankAccounts, &QListWidget::currentRowChanged, this, [this, byPerson] {
        if (byPerson(m_lstBankAccounts))
            m_bankEdited = true;
        SelectAccountPayBy();
        MarkChanged();
    });
    connect(m_cboPayBy, &QComboBox::currentIndexChanged, this, [this, byPerson] {
        if (byPerson(m_cboPayBy))
            m_bankEdited = true;
        MarkChanged();
    });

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
    // The order comes from the user's settings file.
    return PurchaseQueries::NameListSql(mduLib::GetPropertyTail(QStringLiteral("Name Sorted Order"), WindowSettings()));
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
    // No purchase shown: the fields as they stand start a new one, which nothing changed yet.
    if (!Model().isStored() && cboName()->ListIndex() < 0)
        setRecordChanged(false);
    mduLib::ShowStatusMessage(QString());
}

void frmPurchase::ShowPurchaseHistory(qint32 PurchaseID)
{
    activateWindow();
    RunTriggerIfPending(1);
    for (int i = 0; i < cboName()->count(); ++i) {
        if (cboName()->ItemData(i) == PurchaseID) {
            // The choice asks about a changed purchase first; Cancel keeps it on screen under
            // its own name.
            cboName()->setListIndex(i);
            if (cboName()->ListIndex() == i)
                cboName()->setText(cboName()->itemText(i));
            return;
        }
    }
}

qint32 frmPurchase::CurrentPurchaseID()
{
    if (m_leavingID > 0)
        return m_leavingID;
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
    m_reviewBeforeConfirm = false;

    m_buffer.loadPurchase(id);
    m_txtPurchaseDate->setText(purchaseDate.isValid() ? vb::ShortDateText(purchaseDate) : QString());
    m_purchaseDateTag = m_txtPurchaseDate->text();
    m_txtDeliveryDate->setText(deliveryDate.isValid() ? vb::ShortDateText(deliveryDate) : QString());
    m_deliveryDateTag = m_txtDeliveryDate->text();
    m_txtDeliveryCost->setText(mduLib::AmountText(deliveryCost));
    m_txtDescription->setPlainText(description);
    rtbNotes()->setTextRTF(notes);
    FillPurchaseGrid();
    RefreshPurchaseTotals();
    LoadBankFields(id);
    m_bankEdited = false;
    m_passedGate = false;
}

bool frmPurchase::DetailsChanged() const
{
    if (!m_bankEdited)
        return false;
    if (!m_loaded)
        return true;
    const mduPurchaseConfirm::Header& was = m_loaded->shown;
    return selectedBankAccountID() != was.bankAccountID || selectedPayByID() != was.payByID;
}

void frmPurchase::AfterRecordSelected()
{
    ShowLineEditors(PurchaseEditable());
    UpdateCaption(cboName()->currentText());
    SetButtonStates();
    KeepLoaded();
}

void frmPurchase::KeepLoaded()
{
    m_loaded.reset();
    const qint32 id = CurrentPurchaseID();
    if (id <= 0)
        return;
    try {
        m_loaded = mduPurchaseConfirm::ReadStored(*gProductDatabase, *gBankDatabase, id);
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("KeepLoaded"), QString());
        return;
    }
    if (m_loaded->purchase.isEmpty()) {
        m_loaded.reset();
        return;
    }
    m_loaded->shown = ReadHeader();
}

void frmPurchase::AfterRename()
{
    // The row holds the new name now; the next save still finds the name changed from the one
    // shown, and writes it into the bank transaction's description too.
    if (m_loaded)
        m_loaded->purchase.insert(QStringLiteral("Name"), cboName()->currentText().trimmed());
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
    m_bankEdited = false;
    m_passedGate = false;
    m_reviewBeforeConfirm = false;
    m_loaded.reset();
    ShowLineEditors(true);
}

int frmPurchase::AskSaveBeforeLeaving(const QString& occasion)
{
    if (!Model().isStored() || CurrentPurchaseID() == Model().key().toInt())
        return frmRecordFrame::AskSaveBeforeLeaving(occasion);
    const bool unconfirmed = PurchaseStatus(Model().key().toInt()) != QLatin1String("C");
    return MduAppMsgBox::AskSaveBeforeClosing(CaptionFor(Model().name().trimmed(), unconfirmed), occasion);
}

QString frmPurchase::CaptionFor(const QString& name, bool unconfirmed) const
{
    QString caption = GetFormCaption().isEmpty() ? kTitle : GetFormCaption();
    if (!name.isEmpty())
        caption += QStringLiteral(" - ") + name + (unconfirmed ? QStringLiteral("(Unconfirmed)") : QStringLiteral("(Confirmed)"));
    return caption;
}

void frmPurchase::UpdateCaption(const QString& name)
{
    const bool unconfirmed = !name.isEmpty() && UnconfirmedPurchase(name);
    if (!name.isEmpty())
        m_txtWithdrawAmt->setEnabled(unconfirmed);
    setWindowTitle(CaptionFor(name, unconfirmed));
}

void frmPurchase::StayedOnShownRecord()
{
    // The buttons and the caption followed the name chosen while its question was asked (Cancel
    // grey and "confirmed" for a confirmed one): they are the shown purchase's again.
    mduLib::ShowStatusMessage(QString());
    SetButtonStates();
    UpdateCaption(cboName()->currentText());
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

void frmPurchase::GridCellEdited(ctlEditGrid* grid)
{
    if (m_loadState == 2 && !RecordChanged())
        m_saveEnabledBeforeTyping = m_saveEnabled;
    FrameLines::GridCellEdited(grid);
    if (m_loadState != 2)
        return;
    // The window's own word on Save follows the frame's: a save turned it off, and the buttons
    // set from it would take back the Save a cell typed after that save lit, so the toolbar's
    // Save stored nothing of the second typing. A cell typed back leaves the record as stored.
    m_saveEnabled = RecordChanged() || m_passedGate;
    SetButtonStates();
}

void frmPurchase::GridTypingUndone(ctlEditGrid* grid)
{
    Q_UNUSED(grid);
    // The frame put the button back as it was; the window's word on it goes back with it.
    m_saveEnabled = m_saveEnabledBeforeTyping;
}

void frmPurchase::LinesEdited()
{
    // Lines struck, deleted, added or struck for leaving the preview: compared with the lines as
    // read, as the frame does for every grid, so a line struck and struck back is no change.
    UpdateRecordChanged();
    // A line struck or deleted is a change Save stores, as a typed cell is (GridCellEdited): a
    // save before it had turned Save off, and the Update it captioned stayed grayed.
    if (m_loadState == 2)
        m_saveEnabled = RecordChanged() || m_passedGate;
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
    h.withdrawProposed = m_defaultWithdraw && mduLib::SameCents(h.withdrawAmount, *m_defaultWithdraw);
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

void frmPurchase::ApplyWindowSettings()
{
    const float step = float(mduLib::CNumberOf(mduLib::GetProperty(QStringLiteral("Small Change"), WindowSettings())));
    m_txtWithdrawAmt->setSmallFloatChange(step);
    m_txtDeliveryCost->setSmallFloatChange(step);
    // "Period Type" and "Budget Control" chosen in the settings menu show at once: the budget of
    // the period type and, through it, whether Confirm is open.
    if (IsLoaded() && m_loadState == 2) {
        ShowPurchaseBudget(QString());
        SetButtonStates();
    }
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
    if (tab == 0) {
        ArrangeDetailsTab();
    } else if (tab == 1) {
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

void frmPurchase::Activate()
{
    frmRecordFrame::Activate();
    if (IsLoaded())
        RefreshCurrentTab();
}

void frmPurchase::showEvent(QShowEvent* event)
{
    frmRecordFrame::showEvent(event);
    // The frame answers the frame window's activation with its own Activate; this window's
    // refreshes its tab as well.
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!sub || sub->property("cwPurchaseActivateWired").toBool())
        return;
    sub->setProperty("cwPurchaseActivateWired", true);
    disconnect(sub, &QMdiSubWindow::aboutToActivate, this, &frmRecordFrame::Activate);
    connect(sub, &QMdiSubWindow::aboutToActivate, this, &frmPurchase::Activate);
}

void frmPurchase::resizeEvent(QResizeEvent* event)
{
    frmRecordFrame::resizeEvent(event);
    placeButtons();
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
    if (event->type() == QEvent::KeyPress && IsLoaded()) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget == QApplication::focusWidget() && (widget == this || isAncestorOf(widget))
            && VirtualKeyCode(static_cast<QKeyEvent*>(event)) == 13) {
            // The frame enables Save through the button states, where the budget gate has the
            // last word; Enter itself passes the gate.
            const bool taken = frmRecordFrame::eventFilter(watched, event);
            EnableSaveButton();
            return taken;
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

} // namespace cw
