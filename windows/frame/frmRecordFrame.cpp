#include "windows/frame/frmRecordFrame.h"

#include "controls/FigureColumns.h"
#include "controls/CBalloonToolTip.h"
#include "controls/MoneyTextBox.h"
#include "controls/TypeCombo.h"
#include "controls/ctlComboBox.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlFlexGrid.h"
#include "controls/ctlNumericText.h"
#include "controls/ctlRichText.h"
#include "data/DatabaseGlobals.h"
#include "data/HouseholdChanges.h"
#include "data/DataError.h"
#include "data/Recordset.h"
#include "data/clsDatabase.h"
#include "lib/mduConstant.h"
#include "lib/mduDesktop.h"
#include "lib/mduFormSettings.h"
#include "lib/mduFormWidgets.h"
#include "lib/mduLib.h"
#include "platform/KeyCodes.h"
#include "shell/MainWindowApi.h"
#include "shell/ShellGlobals.h"
#include "shell/services/mduBalloons.h"
#include "shell/services/mduHelp.h"
#include "shell/services/mduHistory.h"
#include "shell/services/mduShortcuts.h"
#include "shell/services/mduStatus.h"
#include "shell/services/mduTranslate.h"
#include "tables/catalogue/clsProduct.h"
#include "tables/common/TableClassRegistry.h"
#include "tables/common/clsMessage.h"
#include "tables/common/clsTableClass.h"
#include "windows/frame/frmRecordFramePrivate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <memory>

namespace cw {

using recordframe_detail::kPickedByHand;

namespace {

const char* const kTwips = "twips";

// Button lefts of the design, in the order New, Refresh, Save, Close, Delete.
constexpr int kButtonLefts[5] = {240, 1560, 2835, 4080, 5400};
constexpr int kButtonWidth = 855;
constexpr int kButtonHeight = 375;
constexpr int kButtonTop = 5040;

QWidget* splitterWidget(QWidget* parent, const QString& name, bool handle)
{
    auto* w = new QWidget(parent);
    w->setObjectName(name);
    w->setAutoFillBackground(true);
    if (handle) {
        w->setCursor(Qt::SizeHorCursor);
    } else {
        QPalette p = w->palette();
        p.setColor(QPalette::Window, Qt::darkGray);
        w->setPalette(p);
        w->hide();
    }
    return w;
}

// A box its window marked with kOwnLengthCheck, or the line of such a combo box.
bool checksOwnLength(const QLineEdit* box)
{
    const char* key = frmRecordFrame::kOwnLengthCheck;
    return box->property(key).toBool() || (box->parent() && box->parent()->property(key).toBool());
}

// A multi-line box takes no more than `size` characters: what a key or a paste adds beyond them is
// taken off again just before the cursor, where it went in, so the text already there stays whole.
template <typename Box>
void limitMultiLineBox(Box* box, int size)
{
    const char* key = "cwMaxLength";
    const bool wired = box->property(key).isValid();
    box->setProperty(key, size);
    if (wired)
        return;
    QObject::connect(box, &Box::textChanged, box, [box, key] {
        const int limit = box->property(key).toInt();
        const int excess = int(box->toPlainText().size()) - limit;
        if (limit <= 0 || excess <= 0)
            return;
        QTextCursor cursor = box->textCursor();
        const int end = cursor.position() >= excess ? cursor.position() : int(box->toPlainText().size());
        cursor.setPosition(end - excess);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        box->setTextCursor(cursor);
        // What was cut off is said, as a one-line box says it, never taken away unsaid.
        mduLib::ShowStatusMessage(QStringLiteral("This box holds at most %1 characters; what was typed past them "
                                                 "was not taken.")
                                      .arg(limit));
    });
}

// Keys past a box's limit are dropped by the box itself: the status bar says so, so a long
// name is not cut short without a word.
void sayWhenFull(QLineEdit* box)
{
    static const char* const kWired = "cwSaysWhenFull";
    if (box->property(kWired).toBool())
        return;
    box->setProperty(kWired, true);
    QObject::connect(box, &QLineEdit::inputRejected, box, [box] {
        if (box->text().size() >= box->maxLength())
            mduLib::ShowStatusMessage(QStringLiteral("This box holds at most %1 characters; what was typed past them "
                                                     "was not taken.")
                                          .arg(box->maxLength()));
    });
}

// Every text box of the main table's text fields (the name box, "txt" + the column's name, one
// line or several, and an editable "cbo" + the column's name, in any letter case) takes no more
// characters than the field holds, so a save never meets a field too small for what was typed.
void limitTextsToFields(QWidget& frame, clsTableClass* table, clsDatabase* db, QLineEdit* nameBox)
{
    if (!table || !db || !db->IsOpen())
        return;
    try {
        const QHash<QString, int> sizes = db->TextFieldSizes(table->TableName());
        for (auto field = sizes.constBegin(); field != sizes.constEnd(); ++field) {
            const QString& column = field.key();
            const int size = field.value();
            QList<QLineEdit*> boxes;
            for (QLineEdit* box : frame.findChildren<QLineEdit*>())
                if (box->objectName().compare(QStringLiteral("txt") + column, Qt::CaseInsensitive) == 0)
                    boxes << box;
            for (QComboBox* box : frame.findChildren<QComboBox*>())
                if (box->isEditable() && box->objectName().compare(QStringLiteral("cbo") + column, Qt::CaseInsensitive) == 0)
                    boxes << box->lineEdit();
            if (column == QLatin1String("name"))
                boxes << nameBox;
            for (QLineEdit* box : boxes)
                if (box && box->maxLength() > size && !checksOwnLength(box)) {
                    box->setMaxLength(size);
                    sayWhenFull(box);
                }
            const QString name = QStringLiteral("txt") + column;
            for (QPlainTextEdit* box : frame.findChildren<QPlainTextEdit*>())
                if (box->objectName().compare(name, Qt::CaseInsensitive) == 0 && !box->property(frmRecordFrame::kOwnLengthCheck).toBool())
                    limitMultiLineBox(box, size);
            for (QTextEdit* box : frame.findChildren<QTextEdit*>())
                if (box->objectName().compare(name, Qt::CaseInsensitive) == 0 && !box->property(frmRecordFrame::kOwnLengthCheck).toBool())
                    limitMultiLineBox(box, size);
        }
    } catch (const DataError&) {
        // A window whose table cannot be read reports it as it loads its records.
    }
}

} // namespace

void frmRecordFrame::BindFieldsToTheirColumns()
{
    clsTableClass* table = MainTable();
    if (!table || !UsesRecordModel())
        return;
    m_model.setTable(table->TableName());
    for (const RecordModel::Field& f : m_model.fields()) {
        const std::optional<DescribedColumn> column = describedColumn(table->TableName(), f.column);
        if (!f.widget || !column)
            continue;
        m_model.describe(f.column, column->money, column->type == TableColumnType::Text ? column->size : 0);
        auto* list = qobject_cast<QComboBox*>(f.widget.data());
        QLineEdit* line = list ? (list->isEditable() ? list->lineEdit() : nullptr) : qobject_cast<QLineEdit*>(f.widget.data());
        if (column->money) {
            // A money column is read as every amount is: in the user's locale, in the range.
            if (auto* number = qobject_cast<ctlNumericText*>(f.widget.data()))
                number->setHoldsMoney(true);
            else if (line)
                HoldMoneyIn(line);
            continue;
        }
        if (column->type != TableColumnType::Text || column->size <= 0)
            continue;
        if (line) {
            // A box its window limited already says so too when a key goes past it.
            if (!checksOwnLength(line)) {
                line->setMaxLength(std::min(line->maxLength(), column->size));
                sayWhenFull(line);
            }
        } else if (f.widget->property(kOwnLengthCheck).toBool()) {
            continue;
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(f.widget.data())) {
            limitMultiLineBox(plain, column->size);
        } else if (auto* text = qobject_cast<QTextEdit*>(f.widget.data()); text && f.kind != RecordModel::Kind::RichText) {
            limitMultiLineBox(text, column->size);
        }
    }
}

void frmRecordFrame::BindCellsToTheirColumns()
{
    for (const auto& [grid, binding] : LineBindings()) {
        if (!binding->showsStoredLines())
            continue;
        for (const LineColumn& c : binding->columns) {
            const std::optional<DescribedColumn> column = describedColumn(c.table.isEmpty() ? binding->table : c.table, c.column);
            if (!column || c.col < 0)
                continue;
            if (column->money)
                grid->SetColMoney(c.col);
            else if (column->type == TableColumnType::Text && column->size > 0)
                grid->SetColMaxLength(c.col, column->size);
        }
    }
}

frmRecordFrame::frmRecordFrame(QWidget* parent) : QWidget(parent)
{
    buildControls();
    wireControls();
}

frmRecordFrame::~frmRecordFrame() = default;

// --- Controls ------------------------------------------------------------------------------------

void frmRecordFrame::buildControls()
{
    m_sstDetails = new QTabWidget(this);
    m_sstDetails->setObjectName(QStringLiteral("sstDetails"));
    const QStringList captions = {QStringLiteral("Details"), QString(), QStringLiteral("Summary"),
                                  QStringLiteral("Graph"), QString(), QStringLiteral("Notes")};
    for (int tab = 0; tab < 6; ++tab) {
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("sstDetailsTab%1").arg(tab));
        m_sstDetails->addTab(page, captions[tab]);
    }
    PlaceTwips(m_sstDetails, 120, 120, 8775, 4815);

    // Details: the name box.
    m_lblName = new QLabel(QStringLiteral("Name:"), TabPage(0));
    m_lblName->setObjectName(QStringLiteral("lblName"));
    PlaceTwips(m_lblName, 240, 480, 900, 255);
    m_cboName = new TypeCombo(TabPage(0));
    m_cboName->setObjectName(QStringLiteral("cboName"));
    PlaceTwips(m_cboName, 1200, 420, 3600, 315);

    // Summary.
    auto* lblSummaryName = new QLabel(QStringLiteral("Name:"), TabPage(2));
    lblSummaryName->setObjectName(QStringLiteral("lblSummaryName"));
    PlaceTwips(lblSummaryName, 120, 480, 600, 255);
    m_cboSummaryName = new ctlComboBox(TabPage(2), false, false);
    m_cboSummaryName->setObjectName(QStringLiteral("cboSummaryName"));
    PlaceTwips(m_cboSummaryName, 720, 420, 3600, 315);
    m_sclSummary = new QScrollBar(Qt::Horizontal, TabPage(2));
    m_sclSummary->setObjectName(QStringLiteral("sclSummary"));
    m_sclSummary->setRange(0, 0);
    PlaceTwips(m_sclSummary, 4400, 420, 735, 315);
    auto* lblDescription = new QLabel(QStringLiteral("Description:"), TabPage(2));
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    PlaceTwips(lblDescription, 120, 780, 1000, 255);
    m_lblSummaryDesc = new QLabel(TabPage(2));
    m_lblSummaryDesc->setObjectName(QStringLiteral("lblSummaryDesc"));
    m_lblSummaryDesc->setWordWrap(true);
    PlaceTwips(m_lblSummaryDesc, 1200, 780, 7300, 285);
    m_grdSummary = new ctlFlexGrid(TabPage(2));
    m_grdSummary->setObjectName(QStringLiteral("grdSummary"));
    m_grdSummary->setCols(4);
    m_grdSummary->setRows(50);
    m_grdSummary->setFixedCols(0);
    for (int col = 0; col < 4; ++col)
        m_grdSummary->setColWidth(col, col % 2 == 0 ? 2850 : 1250);
    PlaceTwips(m_grdSummary, 120, 1080, 8525, 3565);

    // Graph.
    auto* lblGraphName = new QLabel(QStringLiteral("Name"), TabPage(3));
    lblGraphName->setObjectName(QStringLiteral("lblGraphName"));
    PlaceTwips(lblGraphName, 120, 450, 2000, 195);
    m_tvGraphName = new QTreeWidget(TabPage(3));
    m_tvGraphName->setObjectName(QStringLiteral("tvGraphName"));
    m_tvGraphName->setHeaderHidden(true);
    m_tvGraphName->setRootIsDecorated(false);
    PlaceTwips(m_tvGraphName, 120, 770, 2000, 1500);
    m_lblGraphType = new QLabel(QStringLiteral("Graph Type"), TabPage(3));
    m_lblGraphType->setObjectName(QStringLiteral("Label2_0"));
    PlaceTwips(m_lblGraphType, 120, 2370, 2000, 195);
    m_tvGraphTypes = new QTreeWidget(TabPage(3));
    m_tvGraphTypes->setObjectName(QStringLiteral("tvGraphTypes"));
    m_tvGraphTypes->setHeaderHidden(true);
    m_tvGraphTypes->setRootIsDecorated(false);
    PlaceTwips(m_tvGraphTypes, 120, 2670, 2000, 1500);
    m_chaGraph = new QChartView(new QChart, TabPage(3));
    m_chaGraph->setObjectName(QStringLiteral("chaGraph"));
    m_chaGraph->setRenderHint(QPainter::Antialiasing);
    m_chaGraph->hide();

    for (int i = 0; i < 2; ++i) {
        QWidget* page = TabPage(i == 0 ? 1 : 3);
        m_picSplitter[i] = splitterWidget(page, QStringLiteral("picSplitter%1").arg(i), false);
        m_imgSplitter[i] = splitterWidget(page, QStringLiteral("imgSplitter%1").arg(i), true);
        m_imgSplitter[i]->setProperty("Index", i);
        const int left = i == 0 ? 3000 : 2160;
        PlaceTwips(m_picSplitter[i], left, 420, 60, 4000);
        PlaceTwips(m_imgSplitter[i], left, 420, 60, 4000);
    }
    PlaceTwips(m_chaGraph, 2260, 420, 6400, 4165);

    // The window's item list and the notes.
    m_grdItem = new ctlEditGrid(TabPage(4));
    m_grdItem->setObjectName(QStringLiteral("grdItem"));
    PlaceTwips(m_grdItem, 110, 420, 8555, 4175);
    m_rtbNotes = new ctlRichText(TabPage(5));
    m_rtbNotes->setObjectName(QStringLiteral("rtbNotes"));
    PlaceTwips(m_rtbNotes, 140, 480, 8495, 4165);

    // Buttons, record scroll bar and its label.
    QFont buttonFont(QStringLiteral("Monotype Corsiva"));
    buttonFont.setPointSizeF(9.75);
    buttonFont.setBold(true);
    buttonFont.setItalic(true);
    const QString buttonNames[5] = {QStringLiteral("cmdNew"), QStringLiteral("cmdRefresh"), QStringLiteral("cmdSave"),
                                    QStringLiteral("cmdClose"), QStringLiteral("cmdDelete")};
    const QString buttonCaptions[5] = {QStringLiteral("&New"), QStringLiteral("&Refresh"), QStringLiteral("&Add"),
                                       QStringLiteral("&Close"), QStringLiteral("&Delete")};
    QPushButton** buttons[5] = {&m_cmdNew, &m_cmdRefresh, &m_cmdSave, &m_cmdClose, &m_cmdDelete};
    for (int i = 0; i < 5; ++i) {
        auto* b = new QPushButton(buttonCaptions[i], this);
        b->setObjectName(buttonNames[i]);
        b->setFont(buttonFont);
        PlaceTwips(b, kButtonLefts[i], kButtonTop, kButtonWidth, kButtonHeight);
        *buttons[i] = b;
    }
    m_sclRecordMove = new QScrollBar(Qt::Horizontal, this);
    m_sclRecordMove->setObjectName(QStringLiteral("sclRecordMove"));
    m_sclRecordMove->setRange(0, 0);
    PlaceTwips(m_sclRecordMove, 7920, kButtonTop, 975, kButtonHeight);
    m_lblPercent = new QLabel(QStringLiteral("0/0"), this);
    m_lblPercent->setObjectName(QStringLiteral("lblPercent"));
    m_lblPercent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    PlaceTwips(m_lblPercent, 6945, kButtonTop + 100, 975, 195);

    m_timTrigger = new QTimer(this);
    m_timTrigger->setObjectName(QStringLiteral("timTrigger"));
    m_timTrigger->setInterval(1000);
}

void frmRecordFrame::wireControls()
{
    connect(m_timTrigger, &QTimer::timeout, this, &frmRecordFrame::onTimer);
    connect(m_cboName, &TypeCombo::Click, this, &frmRecordFrame::onNameSelected);
    connect(m_cboName, &TypeCombo::Change, this, &frmRecordFrame::onNameChanged);
    connect(m_cboName->lineEdit(), &QLineEdit::textChanged, this, [this](const QString& text) {
        m_nameTextBefore = m_nameText;
        m_nameText = text;
    });
    // Enter reaches the combo box and its line edit both; the line edit reports it once.
    connect(m_cboName->lineEdit(), &QLineEdit::returnPressed, this, [this] { onNameKey(13, 0); });
    m_cboName->installEventFilter(this);
    // A name chosen by the person in the list, not assigned by code: its release or Enter is seen
    // before the list takes it (onNameSelected asks before showing the shown record again).
    m_cboName->view()->installEventFilter(this);
    m_cboName->view()->viewport()->installEventFilter(this);
    connect(m_sclRecordMove, &QScrollBar::valueChanged, this, &frmRecordFrame::onRecordScroll);
    connect(m_sclRecordMove, &QScrollBar::actionTriggered, this, &frmRecordFrame::onRecordBarAction);
    connect(m_cmdNew, &QPushButton::clicked, this, &frmRecordFrame::onNewClick);
    connect(m_cmdRefresh, &QPushButton::clicked, this, &frmRecordFrame::onRefreshClick);
    connect(m_cmdSave, &QPushButton::clicked, this, &frmRecordFrame::onSaveClick);
    connect(m_cmdDelete, &QPushButton::clicked, this, [this] { RecordPart().DeleteRecord(); });
    connect(m_cmdClose, &QPushButton::clicked, this, [this] { mduFormLib::PlacedWindow(this)->close(); });
    connect(m_cboSummaryName, &QComboBox::currentIndexChanged, this, [this] { onSummaryNameClick(); });
    connect(m_sclSummary, &QScrollBar::valueChanged, this, &frmRecordFrame::onSummaryScroll);
    connect(m_sstDetails, &QTabWidget::currentChanged, this, &frmRecordFrame::onTabChanged);
    connect(m_tvGraphName, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { onGraphNameClick(node); });
    connect(m_tvGraphTypes, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { onGraphTypeClick(node); });
    connect(m_rtbNotes, &QTextEdit::textChanged, this, [this] { RefreshButtonsOnChange(); });
    m_rtbNotes->installEventFilter(this);
    m_rtbNotes->viewport()->installEventFilter(this);
    m_grdSummary->viewport()->installEventFilter(this);
    m_chaGraph->viewport()->installEventFilter(this);
    for (QWidget* handle : m_imgSplitter)
        handle->installEventFilter(this);
}

QWidget* frmRecordFrame::TabPage(int tab) const
{
    return m_sstDetails ? m_sstDetails->widget(tab) : nullptr;
}

QRect frmRecordFrame::TwipsRect(const QWidget* control)
{
    return control ? control->property(kTwips).toRect() : QRect();
}

int frmRecordFrame::pageOffsetTwips() const
{
    QWidget* page = TabPage(0);
    if (!page)
        return 0;
    // The tab strip lies above the pages; the design measures from the tab control's top edge.
    const int y = page->geometry().top() > 0 ? page->geometry().top() : m_sstDetails->tabBar()->sizeHint().height() + 2;
    return mduFormLib::PixelsToTwips(y);
}

void frmRecordFrame::PlaceTwips(QWidget* control, int left, int top, int width, int height)
{
    if (!control)
        return;
    control->setProperty(kTwips, QRect(left, top, qMax(0, width), qMax(0, height)));
    ShowTwips(control);
}

QLabel* frmRecordFrame::PlaceLabel(QWidget* parent, const QString& name, const QString& text, int left, int top,
                                   int width, int height)
{
    QLabel* label = mduFormLib::NamedLabel(parent, name, text);
    PlaceTwips(label, left, top, width, height);
    return label;
}

void frmRecordFrame::ShowTwips(QWidget* control)
{
    const QRect r = TwipsRect(control);
    int top = r.top();
    if (m_sstDetails && control->parentWidget() != this && control != m_sstDetails)
        top -= pageOffsetTwips();
    control->setGeometry(mduFormLib::TwipsToPixels(r.left()), mduFormLib::TwipsToPixels(top),
                         mduFormLib::TwipsToPixels(r.width()), mduFormLib::TwipsToPixels(r.height()));
}

// --- Load, settings and activation ------------------------------------------------------------

void frmRecordFrame::InitFormSize()
{
    mduFormLib::SetFormSize(this, kDesignWidth, kDesignHeight);
    // The controls stand where the design placed them for this size, and a tab's columns give up
    // their room as the window narrows: smaller, by hand or by Window > Tile, the details' second
    // column ran over the first ("Opening Date:" over "Name:"). No window of the frame goes below it.
    mduFormLib::PlacedWindow(this)->setMinimumSize(mduFormLib::TwipsToPixels(kDesignWidth),
                                                   mduFormLib::TwipsToPixels(kDesignHeight));
    m_formCaption = windowTitle();
}

void frmRecordFrame::Load()
{
    if (m_loaded)
        return;
    m_loaded = true;
    InitFormSize();
    m_recordChanged = false;
    m_loadState = 1;
    SetButtonsEditMode();
    SetEditButtonsEnabled(false);
    m_grdSummary->setColAlignment(0, 1);
    m_grdSummary->setColAlignment(2, 1);
    InitTriggers();
    limitTextsToFields(*this, MainTable(), RecordPart().FrameDatabase(), m_cboName->lineEdit());
    BindFieldsToTheirColumns();
    BindCellsToTheirColumns();
    // The bound columns' types, so a field compares with its column as the column stores values
    // also before any record was read.
    if (clsTableClass* table = MainTable(); UsesRecordModel() && table && RecordPart().FrameDatabase() && RecordPart().FrameDatabase()->IsOpen()) {
        try {
            if (const std::unique_ptr<Recordset> none =
                    RecordPart().FrameDatabase()->OpenLookup(table->TableName(), table->TableName() + QStringLiteral("ID"), QVariant()))
                m_model.takeFieldTypes(*none);
        } catch (const DataError&) {
            // The first record read gives them.
        }
    }
    SetProperties(1);
    mduFormLib::TranslateForm(this);
    installKeyPreview(this);
    // What is typed into a cell is a change of the record as much as what is typed into a box:
    // leaving or closing asks about it, whether or not the window takes the line in yet.
    for (ctlEditGrid* grid : findChildren<ctlEditGrid*>()) {
        connect(grid, &ctlEditGrid::CellEdited, this, [this, grid] {
            // A cell taken: typed back later, it may still leave the record as stored.
            const QScopedValueRollback<bool> taking(m_takingCell, true);
            LinesPart().GridCellEdited(grid);
        });
        // A cell being typed in is a change from the first key, and no change once typed back or
        // undone with Escape: the one rule for every record window.
        connect(grid, &ctlEditGrid::CellBeingTyped, this, [this, grid](bool differs) { GridCellTyping(grid, differs); });
        // A cell taken is a change while it differs from what it held when the record was shown:
        // typed back, even after Enter, it is none again.
        connect(grid, &ctlEditGrid::CellEditedFrom, this,
                [this, grid](int row, int col, const QString& before) { GridCellTaken(grid, row, col, before); });
        // The balloon at the cell goes with the next move; the status bar keeps the word where
        // the windows' own refusals stand.
        connect(grid, &ctlEditGrid::KeyNotTaken, this, [](const QString& text) { mduLib::ShowStatusMessage(text); });
    }
    SetRecordCount(0);
    m_loadState = 2;
    // The window took its size while loading, when resizes are not arranged; a window first shown
    // at that size gets no resize of its own, and its first tab would keep the design's places.
    ArrangeCurrentTab();
    m_recordChanged = false;
    // The first step runs as soon as the event loop turns after the show, so a window never sits
    // empty on the screen for a second; each step then sets the interval before the next one.
    m_timTrigger->setInterval(0);
    m_timTrigger->start();
}

void frmRecordFrame::installKeyPreview(QWidget* root)
{
    // The window sees every key before the focused control does.
    root->installEventFilter(this);
    for (QWidget* child : root->findChildren<QWidget*>())
        child->installEventFilter(this);
}

void frmRecordFrame::SetProperties(int intSetup)
{
    mduFormLib::LoadFormSettings(LayoutPart().SettingsName(), m_windowSettings);
    if (intSetup != 0) {
        mduFormLib::ApplyWindowDefaultSize(this, mduLib::GetProperty(QStringLiteral("Window Default Size"), m_windowSettings));
        mduFormLib::RestoreWindowPlacement(this, m_windowSettings);
        return;
    }
    mduFormLib::SetFormBackColour(this, mduLib::GetProperty(QStringLiteral("Background Color"), m_windowSettings));
    m_selectedColor = mduFormLib::ColourValue(mduLib::GetProperty(QStringLiteral("Selected Color"), m_windowSettings));
    const double delay = mduLib::CNumberOf(mduLib::GetProperty(QStringLiteral("Type Ahead in Seconds"), m_windowSettings)) * 1000.0;
    m_cboName->setTypeAheadDelay(delay);
    for (TypeCombo* box : LayoutPart().TypeAheadBoxes())
        if (box)
            box->setTypeAheadDelay(delay);
    LayoutPart().ApplyWindowSettings();
}

void frmRecordFrame::SetFormProperty()
{
    gWindowSettings = m_windowSettings;
}

void frmRecordFrame::Activate()
{
    if (MainWindowApi* main = mainWindow())
        QMetaObject::invokeMethod(main->window(), "UpdateOpenedWindowItem", Qt::DirectConnection,
                                  Q_ARG(QString, windowTitle()), Q_ARG(int, -1));
    mduLib::ShowStatusMessage(QString());
    SetProperties(0);
    // Come back to, the window shows what the household holds now: another window may have
    // changed the record shown, or rows it lists, meanwhile.
    ShowWhatTheHouseholdHolds();
}

void frmRecordFrame::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    bool firstShow = false;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        if (!sub->property("cwActivateWired").toBool()) {
            sub->setProperty("cwActivateWired", true);
            connect(sub, &QMdiSubWindow::aboutToActivate, this, &frmRecordFrame::Activate);
            firstShow = true;
        }
    }
    Load();
    GiveNameBoxFirstFocus();
    // The first activation came before the wiring above: the window's settings (the selected
    // colour, the type-ahead delay) apply now, not only once the user comes back to the window.
    if (firstShow)
        SetProperties(0);
    // The tab strip's height is known only once the tab control is laid out.
    for (QWidget* w : findChildren<QWidget*>())
        if (w->property(kTwips).isValid())
            ShowTwips(w);
}

// --- Deferred loading ----------------------------------------------------------------------------


void frmRecordFrame::InitTriggers()
{
    m_triggers = LayoutPart().TriggerPlan();
}

void frmRecordFrame::onTimer()
{
    RunNextTrigger();
    AutoSpeakWindow();
}

void frmRecordFrame::RunNextTrigger()
{
    const int last = int(m_triggers.size()) - 1;
    for (int k = 1; k <= last; ++k) {
        for (int i = 1; i <= last; ++i) {
            if (m_triggers[i].Pending != k)
                continue;
            RunDeferredTask(i);
            const qint32 interval = m_triggers[i].Interval;
            m_timTrigger->setInterval(interval < 1 ? 100 : interval);
            return;
        }
    }
}

void frmRecordFrame::ArmTrigger(int k, qint32 interval)
{
    if (k < 1 || k >= m_triggers.size())
        return;
    m_triggers[k] = {qint16(k), interval};
    if (!m_timTrigger->isActive())
        m_timTrigger->start();
}

void frmRecordFrame::RunTriggerIfPending(int k)
{
    if (k >= 0 && k < m_triggers.size() && m_triggers[k].Pending >= 1)
        RunDeferredTask(k);
}

void frmRecordFrame::RunDeferredTask(int k)
{
    if (k < 0 || k >= m_triggers.size())
        return;
    // A new record nobody has typed at yet starts from what it shows once its lists are filled
    // and its defaults set: a household with no record of the window's own opens unchanged.
    const bool untouchedNew = UsesRecordModel() && !m_model.isStored() && !m_recordChanged;
    m_loadState = 1;
    switch (k) {
    case 1:
        FillNameList();
        LayoutPart().RunWindowStep(1);
        break;
    case 2:
        FillSummaryList();
        FillGraphNameTree();
        mduFormLib::FillChartTypeTree(m_tvGraphTypes);
        LayoutPart().RunWindowStep(2);
        break;
    default:
        LayoutPart().RunWindowStep(k);
        break;
    }
    m_triggers[k].Pending = 0;
    m_loadState = 2;
    // What a step wrote (postings that fell due) is what the window shows.
    if (m_shownKey != -1 && !m_householdMovedUnderTyping)
        m_householdShown = data::HouseholdChangeCount();
    // A step fills lists, it types nothing: a window on the model works out whether what the user
    // may have typed meanwhile differs, the others start unchanged.
    if (UsesRecordModel()) {
        if (untouchedNew && !m_model.isStored())
            m_model.takeShownAsStart();
        UpdateRecordChanged();
    } else {
        setRecordChanged(false);
    }
}

void frmRecordFrame::AutoSpeakWindow()
{
    if (!mduLib::YesNoToBool(mduLib::GetProperty(QStringLiteral("Auto Speak Item"), m_windowSettings)))
        return;
    if (MainWindowApi* main = mainWindow())
        QMetaObject::invokeMethod(main->window(), "AutoSpeak", Qt::DirectConnection, Q_ARG(QString, FormName()));
}

bool frmRecordFrame::GetShowPurchasedOnly() const
{
    return mduLib::YesNoToBool(mduLib::GetProperty(QStringLiteral("Show Purchased Only"), m_windowSettings));
}

bool frmRecordFrame::GetShowLastPurchase(int kind) const
{
    const QString key = kind == 1 ? QStringLiteral("Show Last Purchase Details") : QStringLiteral("Show Last Purchase Quantity");
    return mduLib::YesNoToBool(mduLib::GetProperty(key, m_windowSettings));
}

void frmRecordFrame::SetTabStops(bool flag)
{
    // Each control gets back its own policy, not one shared by all: a control made without a tab
    // stop must not gain one. A control with a focus proxy hands a new policy on to its proxy, so
    // every policy is kept, and the proxies get theirs back after the controls that hand on.
    if (flag) {
        std::stable_partition(m_takenTabStops.begin(), m_takenTabStops.end(),
                              [](const auto& taken) { return taken.first && taken.first->focusProxy(); });
        for (const auto& [widget, policy] : std::as_const(m_takenTabStops))
            if (widget)
                widget->setFocusPolicy(policy);
        m_takenTabStops.clear();
        return;
    }
    if (!m_takenTabStops.isEmpty())
        return;
    const QList<QWidget*> widgets = findChildren<QWidget*>();
    for (QWidget* w : widgets)
        m_takenTabStops.append({w, w->focusPolicy()});
    for (QWidget* w : widgets)
        if (w->focusPolicy() & Qt::TabFocus)
            w->setFocusPolicy(Qt::FocusPolicy(w->focusPolicy() & ~Qt::TabFocus));
}

// --- Layout --------------------------------------------------------------------------------------

void frmRecordFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_loadState == 2)
        ArrangeCurrentTab();
}

void frmRecordFrame::ArrangeCurrentTab()
{
    const int tab = m_sstDetails->currentIndex();
    if (tab < 0 || tab > 5)
        return;
    SizeDetailsTab();
    switch (tab) {
    case 2: SizeSummaryTab(); break;
    case 3: ArrangeSplitPanes(); break;
    case 5: SizeNotesBox(); break;
    case 4:
        // A tab whose grid shares it with a tree (the bank's statements, the ledgers' history and
        // reports, the budget's history) is laid out by its window: there column 1 is a date or a
        // number, and stretched over the grid it pushed the description and amounts out of view.
        if (!TabPage(4)->findChild<QTreeWidget*>(QString(), Qt::FindDirectChildrenOnly))
            SizeItemGrid();
        LayoutPart().SizeTab(4);
        break;
    default: LayoutPart().SizeTab(tab); break;
    }
    ArrangeButtons();
}


void frmRecordFrame::SizeDetailsTab()
{
    // The window's size is the placed window's (the MDI frame's), as the placement stores it.
    QWidget* placed = mduFormLib::PlacedWindow(this);
    const int width = mduFormLib::PixelsToTwips(placed->width());
    const int height = mduFormLib::PixelsToTwips(placed->height());
    QRect r = TwipsRect(m_sstDetails);
    r.setWidth(int(mduFormLib::FitSize(width, 350, 0)));
    r.setHeight(int(mduFormLib::FitSize(height, 1200, 0)));
    PlaceTwips(m_sstDetails, r.left(), r.top(), r.width(), r.height());
}

void frmRecordFrame::ArrangeButtons()
{
    const QRect sst = TwipsRect(m_sstDetails);
    const int top = sst.top() + sst.height() + 130;
    for (QPushButton* b : {m_cmdNew, m_cmdClose, m_cmdRefresh, m_cmdSave, m_cmdDelete}) {
        const QRect r = TwipsRect(b);
        PlaceTwips(b, r.left(), top, r.width(), r.height());
    }
    FitButtonWidths();
    QRect bar = TwipsRect(m_sclRecordMove);
    bar.moveTo(sst.left() + int(mduFormLib::FitSize(sst.width(), bar.width(), 0)), top);
    PlaceTwips(m_sclRecordMove, bar.left(), bar.top(), bar.width(), bar.height());
    const QRect label = TwipsRect(m_lblPercent);
    PlaceTwips(m_lblPercent, int(mduFormLib::FitSize(bar.left(), label.width(), 0)), bar.top() + 100, label.width(),
               label.height());
}

void frmRecordFrame::FitButtonWidths()
{
    // Our bold captions draw wider than the design's font: "&Purchase" lost its last letters in
    // the design width. A button grows to its caption, never below the design width; the design's
    // gaps between the buttons leave room for the longest caption of the windows.
    for (QPushButton* b : {m_cmdNew, m_cmdClose, m_cmdRefresh, m_cmdSave, m_cmdDelete}) {
        const QRect r = TwipsRect(b);
        const int width = std::max(kButtonWidth, mduFormLib::PixelsToTwips(b->sizeHint().width()));
        if (width != r.width())
            PlaceTwips(b, r.left(), r.top(), width, r.height());
    }
}

void frmRecordFrame::SizeNotesBox()
{
    const QRect sst = TwipsRect(m_sstDetails);
    const QRect r = TwipsRect(m_rtbNotes);
    PlaceTwips(m_rtbNotes, r.left(), r.top(), int(mduFormLib::FitSize(sst.width(), 280, 0)),
               int(mduFormLib::FitSize(sst.height(), 650, 0)));
}

namespace {

// The width a summary grid's name columns need for their widest text and heading, in twips.
int summaryNamesTwips(const ctlFlexGrid* grid)
{
    const QAbstractItemModel* model = grid->model();
    const int firstCol = grid->FixedCols() > 0 ? 1 : 0;
    const QFontMetrics cells(grid->font());
    const QFontMetrics heading(grid->horizontalHeader()->font());
    int widest = 0;
    for (const int col : {0, 2}) {
        if (col < firstCol || col - firstCol >= model->columnCount())
            continue;
        widest = std::max(widest, heading.horizontalAdvance(model->headerData(col - firstCol, Qt::Horizontal).toString()));
        for (int r = 0; r < model->rowCount(); ++r)
            widest = std::max(widest, cells.horizontalAdvance(model->index(r, col - firstCol).data().toString()));
    }
    // The cell's margins on both sides, as the grid draws them.
    return mduFormLib::PixelsToTwips(widest + 12);
}

} // namespace

void frmRecordFrame::SizeSummaryTab()
{
    const QRect sst = TwipsRect(m_sstDetails);
    if (m_summaryCol0Width <= 0)
        m_summaryCol0Width = m_grdSummary->ColWidth(0);
    QRect grid = TwipsRect(m_grdSummary);
    grid.setWidth(int(mduFormLib::FitSize(sst.width(), 250, 0)));
    grid.setHeight(int(mduFormLib::FitSize(sst.height(), 1250, 0)));
    PlaceTwips(m_grdSummary, grid.left(), grid.top(), grid.width(), grid.height());
    // The name columns share what the amounts leave, but take no more than their widest name:
    // maximised, a month ("2016-11") stood in 590 pixels, far from its amount, and the second
    // amount went past the grid's edge.
    const int share = int(mduFormLib::FitSize((grid.width() - 2850) / 2.0, 0, m_summaryCol0Width));
    const int col0 = std::clamp(summaryNamesTwips(m_grdSummary), m_summaryCol0Width, std::max(share, m_summaryCol0Width));
    m_grdSummary->setColWidth(0, col0);
    FigureColumns::SetColFloor(m_grdSummary, 0, m_summaryCol0Width);
    m_grdSummary->setColWidth(2, col0);
    // A caption that needs more than its room in the font shown pushes its field right, so that
    // the two never run together ("Description:Balance sheet").
    auto fieldLeft = [this](const char* caption, int designLeft) {
        const auto* label = TabPage(2)->findChild<QLabel*>(QLatin1String(caption));
        return label ? std::max(designLeft, TwipsRect(label).left() + mduFormLib::PixelsToTwips(label->sizeHint().width()) + 60)
                     : designLeft;
    };
    const QRect desc = TwipsRect(m_lblSummaryDesc);
    PlaceTwips(m_lblSummaryDesc, fieldLeft("lblDescription", 1200), desc.top(), desc.width(), desc.height());
    QRect list = TwipsRect(m_cboSummaryName);
    list.moveLeft(fieldLeft("lblSummaryName", 720));
    QRect bar = TwipsRect(m_sclSummary);
    bar.moveTo(grid.width() + grid.left() - bar.width() - 20, list.top());
    PlaceTwips(m_sclSummary, bar.left(), bar.top(), bar.width(), bar.height());
    PlaceTwips(m_cboSummaryName, list.left(), list.top(), qMax(0, bar.left() - list.left() - 40), list.height());
}

void frmRecordFrame::SizeItemGrid()
{
    const QRect sst = TwipsRect(m_sstDetails);
    const QRect r = TwipsRect(m_grdItem);
    const int width = int(mduFormLib::FitSize(sst.width(), 220, 0));
    PlaceTwips(m_grdItem, r.left(), r.top(), width, int(mduFormLib::FitSize(sst.height(), 640, 0)));
    if (m_grdItem->Cols() > 1) {
        m_grdItem->setColWidth(1, int(mduFormLib::FitSize(width, 400, 7800)));
        FigureColumns::SetColFloor(m_grdItem->Grid(), 1, 7800);
    }
    m_grdItem->SetGridSize();
}

void frmRecordFrame::ArrangeSplitPanes()
{
    const QRect sst = TwipsRect(m_sstDetails);
    QRect pic = TwipsRect(m_picSplitter[1]);
    pic.setHeight(int(mduFormLib::FitSize(sst.height(), 150, 0)));
    PlaceTwips(m_picSplitter[1], pic.left(), pic.top(), pic.width(), pic.height());
    const QRect img = TwipsRect(m_imgSplitter[1]);
    PlaceTwips(m_imgSplitter[1], img.left(), img.top(), img.width(), pic.height());
    const QRect chart = TwipsRect(m_chaGraph);
    PlaceTwips(m_chaGraph, pic.left() + 100, chart.top(),
               int(mduFormLib::FitSize(sst.left() + sst.width(), pic.left() + 300, 0)),
               int(mduFormLib::FitSize(sst.height(), 650, 0)));
    QRect names = TwipsRect(m_tvGraphName);
    names.moveTop(sst.top() + 650);
    names.setHeight(int(mduFormLib::FitSize(sst.height() / 2.4, 0, 1335)));
    PlaceTwips(m_tvGraphName, names.left(), names.top(), names.width(), names.height());
    QRect types = TwipsRect(m_tvGraphTypes);
    types.moveTop(names.top() + names.height() + 400);
    const QRect label = TwipsRect(m_lblGraphType);
    PlaceTwips(m_lblGraphType, label.left(), int(mduFormLib::FitSize(types.top(), 300, 0)), label.width(), label.height());
    types.setHeight(int(mduFormLib::FitSize(sst.height(), names.height() + 1300, 1500)));
    PlaceTwips(m_tvGraphTypes, types.left(), types.top(), types.width(), types.height());
}



void frmRecordFrame::DropSplitter(int index)
{
    QWidget* pic = m_picSplitter[index];
    QWidget* img = m_imgSplitter[index];
    QRect imgRect = TwipsRect(img);
    const QRect picRect = TwipsRect(pic);
    imgRect.moveTop(picRect.top());
    pic->hide();
    const QRect sst = TwipsRect(m_sstDetails);
    int left = picRect.left();
    const int right = sst.left() + sst.width();
    if (left + 400 <= right) {
        if (left <= 400)
            left = 400;
    } else {
        left = right - 400;
    }
    imgRect.moveLeft(left);
    PlaceTwips(img, imgRect.left(), imgRect.top(), imgRect.width(), imgRect.height());
    img->show();
    if (index == 0) {
        if (QTreeWidget* tree = LinesPart().SplitTree()) {
            const QRect t = TwipsRect(tree);
            PlaceTwips(tree, t.left(), t.top(), int(mduFormLib::FitSize(left, t.left() + 20, 0)), t.height());
        }
        if (ctlEditGrid* grid = LinesPart().SplitGrid()) {
            const QRect g = TwipsRect(grid);
            const int width = int(mduFormLib::FitSize(right, left + 300, 0));
            PlaceTwips(grid, left + 80, g.top(), width, g.height());
            LinesPart().SizeSplitGridColumns(grid, width);
            grid->SetGridSize();
        }
        return;
    }
    const QRect names = TwipsRect(m_tvGraphName);
    const int treeWidth = int(mduFormLib::FitSize(left, names.left() + 60, 0));
    PlaceTwips(m_tvGraphName, names.left(), names.top(), treeWidth, names.height());
    const QRect types = TwipsRect(m_tvGraphTypes);
    PlaceTwips(m_tvGraphTypes, types.left(), types.top(), treeWidth, types.height());
    const QRect chart = TwipsRect(m_chaGraph);
    PlaceTwips(m_chaGraph, left + 100, chart.top(), int(mduFormLib::FitSize(right, left + 300, 0)), chart.height());
}

// --- Events --------------------------------------------------------------------------------------

bool frmRecordFrame::eventFilter(QObject* watched, QEvent* event)
{
    // Splitter handles.
    for (int i = 0; i < 2; ++i) {
        if (watched != m_imgSplitter[i])
            continue;
        QWidget* pic = m_picSplitter[i];
        const QRect img = TwipsRect(m_imgSplitter[i]);
        // The handle stays shown while its bar follows the pointer: hidden, it would lose the
        // pointer's moves and its release, which belong to the widget pressed.
        if (event->type() == QEvent::MouseButtonPress) {
            const QRect p = TwipsRect(pic);
            PlaceTwips(pic, img.left() + 25, img.top(), p.width(), p.height());
            pic->show();
            pic->raise();
            return true;
        }
        if (event->type() == QEvent::MouseMove) {
            if (!pic->isVisible())
                return true;
            const auto* me = static_cast<QMouseEvent*>(event);
            const QRect p = TwipsRect(pic);
            PlaceTwips(pic, img.left() + mduFormLib::PixelsToTwips(qRound(me->position().x())), img.top(), p.width(),
                       p.height());
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            if (pic->isVisible())
                DropSplitter(i);
            return true;
        }
    }

    if (watched == m_cboName->view()->viewport() || watched == m_cboName->view()) {
        const bool pick = (event->type() == QEvent::MouseButtonRelease && watched != m_cboName->view())
                          || (event->type() == QEvent::KeyPress && watched == m_cboName->view()
                              && (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return
                                  || static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter));
        if (pick) {
            m_cboName->setProperty(kPickedByHand, true);
            // The choice it makes is handled at once; a press that chose nothing is forgotten.
            QTimer::singleShot(0, m_cboName, [box = m_cboName] { box->setProperty(kPickedByHand, false); });
        }
    }
    if (watched == m_cboName) {
        if (event->type() == QEvent::FocusIn)
            m_sstDetails->setCurrentIndex(0);
        else if (event->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            ProcessTypedName();
    }
    if (watched == m_rtbNotes && event->type() == QEvent::FocusIn)
        m_sstDetails->setCurrentIndex(5);
    if (watched == m_rtbNotes->viewport()) {
        // The box lets a right press pass on to the window, whose own press opens the
        // window-settings menu before the box's menu: the box keeps it.
        if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
            return true;
        if (event->type() == QEvent::ContextMenu) {
            m_rtbNotes->setFocus();
            ShowControlPopup(QStringLiteral("rtbNotes"));
            return true;
        }
    }
    if (watched == m_grdSummary->viewport() && event->type() == QEvent::ContextMenu) {
        m_grdSummary->setFocus();
        ShowControlPopup(QStringLiteral("grdSummary"));
        return true;
    }
    if (watched == m_chaGraph->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* me = static_cast<QMouseEvent*>(event);
        onChartPress(me->button(), me->position().toPoint(), me->modifiers());
    }

    // Key preview: the window's own keys, whichever control has the focus.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && (widget == this || isAncestorOf(widget)) && widget == QApplication::focusWidget()) {
            const auto* ke = static_cast<QKeyEvent*>(event);
            const int code = VirtualKeyCode(ke);
            const int shift = ShiftFlags(ke->modifiers());
            if (event->type() == QEvent::KeyPress && code == 13 && m_loaded) {
                // Enter lights no Update of its own: a change does (a cell it takes reports one),
                // and only for a record with a name to be stored under.
                SetEditButtonsEnabled(m_cmdSave->isEnabled() || (m_recordChanged && HasName()));
                mduLib::ShowStatusMessage(QString());
            } else if (event->type() == QEvent::KeyRelease && !ke->isAutoRepeat()) {
                if (code == 112)
                    mduFormLib::ShowContextHelp();
                else
                    mduFormLib::HandleShortcutKey(code, shift);
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmRecordFrame::mousePressEvent(QMouseEvent* event)
{
    // The settings menu belongs to the window's own surface. A view that lets a right press pass
    // on (the chart, the print preview) answers it with its own menu, which must open alone: the
    // settings menu would come first and hold the view's menu back until it was dismissed.
    bool onView = false;
    for (QWidget* w = childAt(event->position().toPoint()); w && w != this && !onView; w = w->parentWidget())
        onView = qobject_cast<QAbstractScrollArea*>(w) && !w->inherits("QScrollArea");
    if (event->button() == Qt::RightButton && !onView) {
        SetFormProperty();
        if (MainWindowApi* main = mainWindow())
            QMetaObject::invokeMethod(main->window(), "ChildFormPropertyPopup", Qt::DirectConnection,
                                      Q_ARG(QString, LayoutPart().SettingsName()));
    }
    QWidget::mousePressEvent(event);
}

void frmRecordFrame::mouseMoveEvent(QMouseEvent* event)
{
    mduLib::SetBusyPointer(false);
    QWidget::mouseMoveEvent(event);
}

void frmRecordFrame::closeEvent(QCloseEvent* event)
{
    const bool cancel = !LeaveRecord(QString());
    LayoutPart().KeepAtUnload();
    if (!cancel) {
        if (MainWindowApi* main = mainWindow())
            QMetaObject::invokeMethod(main->window(), "UpdateOpenedWindowItem", Qt::DirectConnection,
                                      Q_ARG(QString, windowTitle()), Q_ARG(int, 0));
    }
    mduFormLib::SaveWindowPlacement(this, mduFormLib::UserSettingsPath(mduLib::WithIniExtension(LayoutPart().SettingsName())),
                                    m_windowSettings);
    if (cancel) {
        event->ignore();
        return;
    }
    closeBalloon();
    m_timTrigger->stop();
    event->accept();
}

void frmRecordFrame::ShowItemBalloon(int shift, bool quantityColumn)
{
    ShowItemBalloon(m_grdItem, shift, quantityColumn, 230, 0);
}

void frmRecordFrame::ShowItemBalloon(ctlEditGrid* items, int shift, bool quantityColumn, int xOffset, int quantityLimit)
{
    if (!mduFormLib::AutoShowBalloonTips(m_windowSettings) && (shift & 1) == 0) {
        closeBalloon();
        return;
    }
    ShowItemBalloonAt(items, {1, quantityColumn ? 2 : -1, quantityLimit},
                      items->Left() + items->ColPos(items->MouseCol()) + xOffset, PointerRowBottom(items));
}

void frmRecordFrame::ShowItemBalloonAt(ctlEditGrid* grid, const ItemBalloonColumns& columns, int x, int y)
{
    if (!PointerEnteredAnotherCell(grid))
        return;
    const int row = grid->MouseRow();
    const int col = grid->MouseCol();
    grid->setToolTip(QString());
    const QString name = row > 0 ? grid->TextMatrix(row, columns.item).trimmed() : QString();
    if (name.isEmpty()) {
        closeBalloon();
        return;
    }
    clsProduct products;
    products.SetDatabase(gProductDatabase);
    const qint32 id = products.GetIDByName(name);
    if (col == columns.item && GetShowLastPurchase(1))
        mduFormLib::ShowBalloon(this, name, mduFormLib::LastPurchaseDetails(id, 0), x, y, 30);
    else if (col == columns.quantity && GetShowLastPurchase(2))
        mduFormLib::ShowBalloon(this, name, mduFormLib::LastPurchaseDetails(id, 2), x, y, columns.quantityLimit);
}

int frmRecordFrame::PointerRowBottom(const ctlEditGrid* grid)
{
    // With the grid scrolled, the rows above the top row are out of sight; row 0 stays in view.
    return grid->Top() + (grid->MouseRow() - grid->TopRow() + 2) * grid->RowHeight(1);
}

bool frmRecordFrame::PointerEnteredAnotherCell(const ctlEditGrid* grid)
{
    const QPair<int, int> cell{grid->MouseRow(), grid->MouseCol()};
    if (m_balloonGrid == grid && m_balloonCell == cell)
        return false;
    m_balloonGrid = grid;
    m_balloonCell = cell;
    return true;
}

void frmRecordFrame::ShowLineBalloon(ctlEditGrid* grid, int itemColumn, std::initializer_list<LastPurchaseTip> tips,
                                     int button, int pointerX)
{
    const int row = grid->MouseRow();
    const int col = grid->MouseCol();
    const int x = grid->Left() + pointerX + 170;
    const int y = PointerRowBottom(grid);
    if (m_lineBalloonGrid == grid && m_lineBalloonCell == qMakePair(row, col)) {
        if (gBalloonToolTip && gBalloonToolTip->Shown())
            gBalloonToolTip->Move(x, y);
        return;
    }
    m_lineBalloonGrid = grid;
    m_lineBalloonCell = {row, col};
    const QString name = row > 0 ? grid->TextMatrix(row, itemColumn).trimmed() : QString();
    qint32 id = -1;
    if (!name.isEmpty()) {
        clsProduct products;
        products.SetDatabase(gProductDatabase);
        id = products.GetIDByName(name);
    }
    for (const LastPurchaseTip& tip : tips) {
        if (tip.column != col || id == -1)
            continue;
        if (button == 1 || mduLib::YesNoToBool(mduLib::GetProperty(QLatin1String(tip.setting), m_windowSettings))) {
            mduFormLib::ShowBalloon(this, name, mduFormLib::LastPurchaseDetails(id, tip.kind), x, y, tip.width);
            return;
        }
        break;
    }
    closeBalloon();
}

void frmRecordFrame::CloseLineBalloon()
{
    closeBalloon();
    m_lineBalloonGrid = nullptr;
    m_lineBalloonCell = {-1, -1};
}

void frmRecordFrame::ShowBudgetBalloon(int label, int shift, const QString& budgetLine, int x, int y)
{
    // Shift over the caption shows the balloon once; further moves with Shift leave it standing
    // where it was shown.
    const bool showing = gBalloonToolTip && gBalloonToolTip->Shown();
    if (mduFormLib::AutoShowBalloonTips(m_windowSettings) || (label == 0 && shift == 1 && !showing))
        mduFormLib::ShowBalloon(this, QStringLiteral("Budget"), budgetLine, x, y, 0);
    else if ((shift & 1) == 0)
        closeBalloon();
}

void frmRecordFrame::closeBalloon()
{
    if (gBalloonToolTip)
        gBalloonToolTip->Destroy();
}

QString frmRecordFrame::Message(int number) const
{
    clsMessage message;
    message.SetDatabase(RecordPart().FrameDatabase());
    return message.GetMessageOnly(mduLib::CNumberText(number));
}

void frmRecordFrame::ShowMessage(int number) const
{
    if (number == 102) {
        ShowSavedMessage();
        return;
    }
    mduLib::ShowStatusMessage(Message(number));
}

void frmRecordFrame::ShowSavedMessage(const QString& more) const
{
    const QString text = more.isEmpty() ? Message(102) : Message(102) + QLatin1Char(' ') + more;
    // Inside a save the household has not been read back yet: only it says whether all is stored.
    if (m_holdSaved) {
        m_savedText = text;
        return;
    }
    mduLib::ShowStatusMessage(text);
}


} // namespace cw
