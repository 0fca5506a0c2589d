// The bank account window's controls: the tabs built, laid out in twips and wired to the window.

#include "windows/bank/frmBankAccount.h"

#include "controls/TypeCombo.h"
#include "controls/ctlComboBox.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlFlexGrid.h"
#include "controls/ctlNumericText.h"
#include "controls/ctlRichText.h"
#include "data/DatabaseGlobals.h"
#include "data/clsDatabase.h"
#include "lib/MduAppMsgBox.h"
#include "lib/mduConstant.h"
#include "lib/mduFormSettings.h"
#include "lib/mduFormWidgets.h"
#include "lib/mduLib.h"
#include "lib/mduLibDates.h"
#include "platform/Clock.h"
#include "platform/MessageService.h"
#include "platform/VbValue.h"
#include "shell/ShellGlobals.h"
#include "shell/WindowRegistry.h"
#include "shell/services/mduStatus.h"
#include "tables/bank/mduBankAccount.h"
#include "windows/ledgershared/mduLedgerWindow.h"

#include <QApplication>
#include <QScopedValueRollback>
#include <QChartView>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include <cmath>
#include <optional>

namespace cw {

namespace {

// The labels of the details tab, by their index in the window's label array: the account's
// (left column) at their place, the terms' (right column) at their top, beside Frame2's left.
struct LabelPlace {
    const char* caption;
    int left, top, width;
};
const LabelPlace kLabels[10] = {
    {"Description:", 240, 840, 1260},  {"Description:", 0, 0, 0},      {"Account No.:", 240, 1680, 1260},
    {"Account Type:", 240, 2040, 1260}, {"Opening Date:", 0, 480, 1680}, {"Opening Balance:", 0, 840, 1680},
    {"Account Fee:", 0, 1200, 1680},   {"Interest Rate:", 0, 1560, 1680}, {"Bank:", 240, 2400, 1260},
    {"GL Account:", 0, 3660, 1680},
};

// The two columns of the Details tab, in twips of the tab control. Frame1 holds the account (its
// labels at 240, its boxes from 1560 on, as wide as Frame1 leaves them); Frame2 holds the terms
// (their boxes kTermsBox right of its left), then the conditions and the ledger account under them.
constexpr int kFrame1Left = 120;
constexpr int kAccountBoxLeft = 1560;
constexpr int kTermsBox = 1740;
constexpr int kTermsBoxWidth = 1680;
constexpr int kFrame2Width = kTermsBox + kTermsBoxWidth;

} // namespace

// --- Building ------------------------------------------------------------------------------------

void frmBankAccount::buildDetailsTab()
{
    QWidget* page = TabPage(0);
    for (int i = 0; i < 10; ++i) {
        if (i == 1)
            continue;
        m_label3[i] = new QLabel(QString::fromLatin1(kLabels[i].caption), page);
        m_label3[i]->setObjectName(QStringLiteral("Label3_%1").arg(i));
        PlaceTwips(m_label3[i], kLabels[i].left, kLabels[i].top, kLabels[i].width, 255);
        m_label3[i]->installEventFilter(this);
        if (i >= 4 && i != 8)
            m_label3[i]->setCursor(Qt::PointingHandCursor);
    }
    m_txtDescription = new QPlainTextEdit(page);
    m_txtDescription->setObjectName(QStringLiteral("txtDescription"));
    m_cboAccountNumber = new TypeCombo(page);
    m_cboAccountNumber->setObjectName(QStringLiteral("cboAccountNumber"));
    m_cboAccountNumber->setEditable(true);
    m_cboAccountType = new TypeCombo(page);
    m_cboAccountType->setObjectName(QStringLiteral("cboAccountType"));
    m_cboBank = new TypeCombo(page);
    m_cboBank->setObjectName(QStringLiteral("cboBank"));
    m_cboBank->setEditable(true);

    m_txtOpeningDate = new QLineEdit(page);
    m_txtOpeningDate->setObjectName(QStringLiteral("txtOpeningDate"));
    ctlNumericText** boxes[3] = {&m_ctlOpeningBal, &m_ctlBankFee, &m_ctlInterestRate};
    const char* names[3] = {"ctlOpeningBal", "ctlBankFee", "ctlInterestRate"};
    for (int i = 0; i < 3; ++i) {
        auto* box = new ctlNumericText(page);
        box->setObjectName(QString::fromLatin1(names[i]));
        box->setFormatPatten(QStringLiteral("0.00"));
        box->setSmallFloatChange(1);
        box->setMax(10);
        box->setText(QStringLiteral("0"));
        *boxes[i] = box;
    }
    m_lblPeriod = new QLabel(QStringLiteral("Statement Period:"), page);
    m_lblPeriod->setObjectName(QStringLiteral("lblStatementPeriod"));
    m_cboStatementPeriod = new ctlComboBox(page, false, false);
    m_cboStatementPeriod->setObjectName(QStringLiteral("cboStatementPeriod"));

    m_lblConditions = new QLabel(QStringLiteral("Conditions:"), page);
    m_lblConditions->setObjectName(QStringLiteral("Label1_2"));
    m_txtConditions = new QPlainTextEdit(page);
    m_txtConditions->setObjectName(QStringLiteral("txtConditions"));
    m_cboGLAccounts = new TypeCombo(page);
    m_cboGLAccounts->setObjectName(QStringLiteral("cboGLAccounts"));
    SizeDetailsFrames();
}

void frmBankAccount::SizeDetailsFrames()
{
    // Frame1 takes what the terms leave of the tab's width; the account's boxes fill it.
    const int frame1Width = int(mduFormLib::FitSize(TwipsRect(sstDetails()).width(), 4100, 0));
    const int boxWidth = int(mduFormLib::FitSize(frame1Width, 1700, 0));
    PlaceTwips(cboName(), kAccountBoxLeft, 420, boxWidth, 315);
    PlaceTwips(m_txtDescription, kAccountBoxLeft, 780, boxWidth, 795);
    PlaceTwips(m_cboAccountNumber, kAccountBoxLeft, 1620, boxWidth, 315);
    PlaceTwips(m_cboAccountType, kAccountBoxLeft, 1980, boxWidth, 315);
    PlaceTwips(m_cboBank, kAccountBoxLeft, 2340, boxWidth, 315);

    // Frame2 follows Frame1, the conditions and the ledger account at its left.
    const int frame2 = kFrame1Left + frame1Width + 200;
    for (int i : {4, 5, 6, 7, 9})
        PlaceTwips(m_label3[i], frame2, kLabels[i].top, kLabels[i].width, 255);
    PlaceTwips(m_lblPeriod, frame2, 1920, 1680, 255);
    PlaceTwips(m_txtOpeningDate, frame2 + kTermsBox, 420, kTermsBoxWidth, 315);
    PlaceTwips(m_ctlOpeningBal, frame2 + kTermsBox, 780, kTermsBoxWidth, 315);
    PlaceTwips(m_ctlBankFee, frame2 + kTermsBox, 1140, kTermsBoxWidth, 315);
    PlaceTwips(m_ctlInterestRate, frame2 + kTermsBox, 1500, kTermsBoxWidth, 315);
    PlaceTwips(m_cboStatementPeriod, frame2 + kTermsBox, 1860, kTermsBoxWidth, 315);
    PlaceTwips(m_lblConditions, frame2, 2280, 1680, 255);
    PlaceTwips(m_txtConditions, frame2, 2580, kFrame2Width, 1020);
    PlaceTwips(m_cboGLAccounts, frame2, 3960, kFrame2Width, 315);
}

void frmBankAccount::setupLineGrid(ctlEditGrid* grid, bool withFrequency)
{
    grid->setCols(11);
    grid->setRows(50);
    grid->setFixedCols(1);
    grid->Setup();
    setupHeaders(grid);
    // The statement lines have no pay-by or frequency of their own to show.
    const int widths[11] = {400, 1100, withFrequency ? 3050 : 1800, withFrequency ? 800 : 0, 800, 800, 1300,
                            withFrequency ? 1000 : 0, 0, 0, 0};
    for (int c = 0; c < 11; ++c)
        grid->setColWidth(c, widths[c]);
    // Dates step by a day, a description is typed or taken from those used before (the register's
    // list; the statement's stays empty), pay-by and frequency come from lists and the amounts
    // step by one; the balance and the hidden columns are the window's.
    grid->SetCellCtl(1, ctlEditGrid::KindNumber);
    grid->SetCellCtl(2, ctlEditGrid::KindEditList);
    grid->SetCellCtl(3, withFrequency ? ctlEditGrid::KindList : ctlEditGrid::KindNone);
    grid->SetCellCtl(4, ctlEditGrid::KindNumber);
    grid->SetCellCtl(5, ctlEditGrid::KindNumber);
    grid->SetCellCtl(6, ctlEditGrid::KindNone);
    grid->SetCellCtl(7, withFrequency ? ctlEditGrid::KindList : ctlEditGrid::KindNone);
    for (int c = 8; c <= 10; ++c)
        grid->SetCellCtl(c, ctlEditGrid::KindNone);
    grid->setColAlignment(4, 7);
    grid->setColAlignment(5, 7);
    grid->setColAlignment(6, 7);
    // The running balance is kept as a number and made text when its row is looked at.
    grid->SetColValueFormat(6, [](double balance) { return mduRegister::BalanceText(balance); });
}

void frmBankAccount::setupHeaders(ctlEditGrid* grid)
{
    const bool withFrequency = grid == m_grdBATrans;
    const QStringList names = {"No.", "Date", "Description", "Payby", "Debit", "Credit", "Balance",
                               withFrequency ? "Frequency" : "", "", "", "", ""};
    grid->SetupColHeaders(names, names);
}

void frmBankAccount::buildRegisterTab()
{
    m_grdBATrans = new ctlEditGrid(TabPage(1));
    m_grdBATrans->setObjectName(QStringLiteral("grdBATrans"));
    PlaceTwips(m_grdBATrans, 110, 420, 8555, 4175);
    setupLineGrid(m_grdBATrans, true);
    // The later parts of a long register's fill, one per turn of the event loop.
    m_fillTimer = new QTimer(this);
    m_fillTimer->setSingleShot(true);
    m_fillTimer->setInterval(0);
    connect(m_fillTimer, &QTimer::timeout, this, [this] {
        if (stepRegisterFill())
            m_fillTimer->start();
    });
}

void frmBankAccount::buildStatementTab()
{
    auto* label = new QLabel(QStringLiteral("Statement Date:"), TabPage(4));
    label->setObjectName(QStringLiteral("lblStatementDate"));
    PlaceTwips(label, 110, 420, 1800, 255);
    m_tvStatement = new QTreeWidget(TabPage(4));
    m_tvStatement->setObjectName(QStringLiteral("tvStatement"));
    m_tvStatement->setHeaderHidden(true);
    m_tvStatement->setRootIsDecorated(false);
    m_tvStatement->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    PlaceTwips(m_tvStatement, 110, 720, 1800, 3875);
    PlaceTwips(grdItem(), 2000, 420, 6665, 4175);
    setupLineGrid(grdItem(), false);
    // The frame's first splitter divides the statement tree from the statement's lines here, not
    // on the register tab, which has no tree.
    mduLedgerWindow::PlaceSplitterBetween(*this, m_tvStatement, grdItem());
}

void frmBankAccount::wireWindow()
{
    const auto changed = [this] { RefreshButtonsOnChange(); };
    // The frame keeps the description within what its column holds.
    connect(m_txtDescription, &QPlainTextEdit::textChanged, this, changed);
    connect(m_cboGLAccounts, &QComboBox::currentIndexChanged, this, changed);
    connect(m_txtConditions, &QPlainTextEdit::textChanged, this, changed);
    connect(m_txtOpeningDate, &QLineEdit::textChanged, this, changed);
    connect(m_txtOpeningDate, &QLineEdit::editingFinished, this, [this] {
        if (!vb::IsDate(m_txtOpeningDate->text().trimmed()))
            m_txtOpeningDate->setText(vb::ShortDateText(today()));
    });
    for (ctlNumericText* box : {m_ctlOpeningBal, m_ctlBankFee, m_ctlInterestRate})
        connect(box, &ctlNumericText::Change, this, changed);
    // A double click on a box opens the same helper as a click on its label.
    m_txtOpeningDate->installEventFilter(this);
    connect(m_ctlOpeningBal, &ctlNumericText::DblClick, this, [this] { UseFieldHelper(5); });
    connect(m_ctlBankFee, &ctlNumericText::DblClick, this, [this] { UseFieldHelper(6); });
    connect(m_ctlInterestRate, &ctlNumericText::DblClick, this, [this] { UseFieldHelper(7); });
    // Leaving the type or the period box without a choice chooses for the user, so a save always
    // stores a type and a period that exist.
    m_cboAccountType->installEventFilter(this);
    m_cboStatementPeriod->installEventFilter(this);
    connect(m_cboAccountType, &TypeCombo::Click, this, [this] {
        if (LoadState() != 2 || m_cboAccountType->ListIndex() < 0)
            return;
        QStringList types;
        for (int i = 0; i < m_cboAccountType->count(); ++i)
            types << m_cboAccountType->itemText(i);
        const QString renamed = mduBankAccount::ReplaceAccountTypeInName(cboName()->currentText(), types,
                                                                         m_cboAccountType->itemText(m_cboAccountType->ListIndex()));
        if (renamed != cboName()->currentText())
            cboName()->setText(renamed);
        RefreshButtonsOnChange();
    });
    connect(m_tvStatement, &QTreeWidget::itemClicked, this, [this] {
        LoadStatementLines();
        SyncClosingDate();
        cmdSave()->setEnabled(IsLatestStatementSelected());
        SetSaveCaptionReconcile();
    });
    // A user at the register finds it whole: a fill under way finishes before the grid's own
    // handlers and the window's see the key or the click.
    connect(m_grdBATrans, &ctlEditGrid::MouseDown, this, [this] { FinishRegisterFill(); });
    connect(m_grdBATrans, &ctlEditGrid::KeyDown, this, [this] { FinishRegisterFill(); });
    connect(m_grdBATrans, &ctlEditGrid::KeyPress, this, [this] { FinishRegisterFill(); });
    // A drag over the register ends in a click, which collapses the selection to the row where
    // the drag ended: Space or "Set Selected" then picks that line, not every line dragged over.
    connect(m_grdBATrans, &ctlEditGrid::Click, this, [this] {
        if (m_grdBATrans->MouseRow() > 0)
            collapseSelection(m_grdBATrans);
    });
    for (ctlEditGrid* grid : {m_grdBATrans, grdItem()}) {
        connect(grid, &ctlEditGrid::RowColChange, this, [this, grid] { onRowColChange(grid); });
        connect(grid, &ctlEditGrid::CellEdited, this,
                [this, grid](int row, int col) { CheckTypedCell(grid, row, col); });
        connect(grid, &ctlEditGrid::DblClick, this, [this, grid] { onGridDblClick(grid); });
        connect(grid, &ctlEditGrid::KeyDown, this, [this, grid](int& keyCode, int& shift) {
            if (keyCode != 32 && keyCode != 45 && keyCode != 46)
                return;
            if (grid == m_grdBATrans)
                HandleRegisterKey(keyCode, shift);
            else
                HandleStatementKey(keyCode);
            // The window's own keys: the grid neither moves nor removes a row of its own.
            keyCode = 0;
        });
        connect(grid, &ctlEditGrid::KeyPress, this, [this, grid](int& keyAscii) {
            // A key typed on a row that takes none is never dropped without a word: it starts a
            // new line at the register's foot, or the status bar says why not.
            if (keyAscii > 32 && LoadState() == 2 && !RowTakesTyping(grid, grid->Row())) {
                if (!TypeOnLineWithoutTyping(grid))
                    keyAscii = 0;
                return;
            }
            if (keyAscii != 32)
                return;
            // The blank picks the line; it starts no edit of the current cell. The row becomes
            // editable again, as its kind allows, once the key is handled.
            keyAscii = 0;
            grid->SetEditableRow(false);
            QTimer::singleShot(0, grid, [this, grid] {
                grid->SetEditableRow(RowTakesTyping(grid, grid->Row()));
            });
        });
        connect(grid, &ctlEditGrid::MouseDown, this, [this, grid](int& button, int&, float&, float&) {
            onNumberPress(grid, button);
            if (button == 2)
                ShowBankPopupMenu(grid->objectName());
        });
        connect(grid, &ctlEditGrid::MouseUp, this,
                [this, grid](int& button, int&, float&, float&) { onNumberRelease(grid, button); });
    }
    m_tvStatement->installEventFilter(this);
    m_tvStatement->viewport()->installEventFilter(this);
}

bool frmBankAccount::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick && watched == m_txtOpeningDate) {
        UseFieldHelper(4);
        return true;
    }
    // Opening a box's own list takes the focus for a moment: that is no leaving of the box.
    if (event->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        if (watched == m_cboAccountType)
            ChooseAccountTypeIfNone();
        else if (watched == m_cboStatementPeriod)
            ChooseStatementPeriodIfNone();
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        for (int i = 0; i < 10; ++i)
            if (watched == m_label3[i]) {
                UseFieldHelper(i);
                return true;
            }
    }
    if (event->type() == QEvent::MouseButtonPress && m_tvStatement && watched == m_tvStatement->viewport()
        && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        m_tvStatement->setFocus();
        ShowBankPopupMenu(QStringLiteral("tvStatement"));
        return true;
    }
    return frmRecordFrame::eventFilter(watched, event);
}

} // namespace cw
