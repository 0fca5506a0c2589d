#include "windows/meal/frmMealOrganizer.h"

#include "controls/FigureColumns.h"
#include "controls/TypeCombo.h"
#include "controls/ctlComboBox.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlFlexGrid.h"
#include "controls/ctlRichText.h"
#include "data/DataError.h"
#include "data/DataMessages.h"
#include "data/DatabaseGlobals.h"
#include "data/Recordset.h"
#include "lib/MduAppMsgBox.h"
#include "lib/mduConstant.h"
#include "lib/mduDesktop.h"
#include "lib/mduFormSettings.h"
#include "lib/mduFormWidgets.h"
#include "lib/mduLib.h"
#include "lib/mduLibDates.h"
#include "platform/MessageService.h"
#include "platform/Printing.h"
#include "platform/VbValue.h"
#include "shell/MainWindowApi.h"
#include "shell/ShellGlobals.h"
#include "shell/WindowRegistry.h"
#include "shell/mduControl.h"
#include "shell/services/mduSendTo.h"
#include "shell/services/mduStatus.h"
#include "tables/common/clsSummary.h"
#include "windows/meal/mduMealLayout.h"

#include <QApplication>
#include <QChartView>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>

namespace cw {

namespace {

// A start date that reads as no day leaves the first meal on today's date: the status line says so.
void tellUnreadStartDate(const QString& startDate, const QDate& today)
{
    QDate start;
    if (!startDate.trimmed().isEmpty() && !mduMealPlan::StartDayDate(startDate, today, start))
        mduLib::ShowStatusMessage(QStringLiteral("The Start Date \"%1\" is no date (%2): the first meal takes today's date.")
                                      .arg(startDate.trimmed(), mduMealPlan::StartDateHint()));
}

// The start date as its column stores it: a date, none for an empty box, and the text itself for
// one that reads as no date, which the save refuses (it differs from every stored date, so the
// list counts as changed).
QVariant storedStartDate(const QString& shown, const QDate& today)
{
    if (shown.trimmed().isEmpty())
        return QVariant(QMetaType(QMetaType::QDateTime));
    QDate date;
    if (!mduMealPlan::StartDayDate(shown, today, date))
        return QVariant(shown);
    return QVariant(date.startOfDay());
}

constexpr int kOk = 1;
constexpr int kMealCols = 8;
constexpr int kItemCols = 7;
constexpr int kGridRows = 50;
constexpr int kDesignTabWidth = 8775;
constexpr int kDesignTabHeight = 4815;

QStringList mealHeaders()
{
    // One entry more than the grid has columns: the header set-up reads all but the last.
    return {QStringLiteral("No."),        QStringLiteral("Meal Date"),  QStringLiteral("Meal Type"),
            QStringLiteral("Recipe"),     QStringLiteral("Meal Notes"), QStringLiteral("Recipe Book Location"),
            QString(),                    QString(),                    QString()};
}

QStringList itemHeaders()
{
    return {QStringLiteral("No."),  QStringLiteral("Shopping Item"), QStringLiteral("Qty"), QStringLiteral("Unit"),
            QStringLiteral("Category"), QString(), QString(), QString()};
}

// The two sort columns of each "Order by" item and header double-click, by grid column.
QString orderOfColumn(int col)
{
    switch (col) {
    case 1: return QStringLiteral("MealItem.MealTime, MealItem.MealTypeID");
    case 2: return QStringLiteral("MealType.Name, MealItem.MealTime");
    case 3: return QStringLiteral("MealItem.RecipeName, MealItem.MealTime");
    case 4: return QStringLiteral("MealItem.Notes, MealItem.MealTime");
    case 5: return QStringLiteral("MealItem.RecipeDatabase, MealItem.MealTime");
    default: return QString();
    }
}

void place(frmRecordFrame* w, QWidget* control, const QRect& r)
{
    w->PlaceTwips(control, r.left(), r.top(), r.width(), r.height());
}

} // namespace

frmMealOrganizer::frmMealOrganizer(QWidget* parent) : frmRecordFrame(parent)
{
    setObjectName(QStringLiteral("frmMealOrganizer"));
    setWindowTitle(QStringLiteral("Meal Organizer"));
    m_meal.SetDatabase(gProductDatabase);
    buildMealControls();
    SetupMealGrid();
    SetupItemGrid();
}

frmMealOrganizer::~frmMealOrganizer() = default;

mduMealPlan::RecipeBooks& frmMealOrganizer::books() const
{
    // The books are kept with the product database they feed; another one (a household opened
    // since) starts them afresh.
    if (!m_books || &m_books->Product() != gProductDatabase)
        m_books = std::make_unique<mduMealPlan::RecipeBooks>(*gProductDatabase, mduControl::DatabasePassword(), gRecipesFolder);
    return *m_books;
}

bool frmMealOrganizer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == tvGraphName() && event->type() == QEvent::KeyRelease)
        RefreshGraphFromNode();
    return frmRecordFrame::eventFilter(watched, event);
}

void frmMealOrganizer::buildMealControls()
{
    // The arrow keys move through the graph names as a click does: the graph follows on release.
    tvGraphName()->installEventFilter(this);
    sstDetails()->setTabText(1, QStringLiteral("Meal List"));
    sstDetails()->setTabText(4, QStringLiteral("Shopping Item"));
    // The meal grid fills its tab: the frame's tree splitter has nothing to divide here.
    imgSplitter(0)->hide();
    picSplitter(0)->hide();
    // As long as the columns hold: Meal.Name 30, Meal.Description 100, Meal.StartDate 10.
    cboName()->lineEdit()->setMaxLength(30);

    const meallayout::DetailsRects d = meallayout::Details(kDesignTabWidth);
    m_lblDescription = new QLabel(QStringLiteral("Description:"), TabPage(0));
    m_lblDescription->setObjectName(QStringLiteral("lblDescription0"));
    m_txtDescription = new QLineEdit(TabPage(0));
    m_txtDescription->setObjectName(QStringLiteral("txtDescription"));
    m_txtDescription->setMaxLength(100);
    m_lblStartDate = new QLabel(QStringLiteral("Start Date:"), TabPage(0));
    m_lblStartDate->setObjectName(QStringLiteral("lblStartDate"));
    m_txtStartDate = new QLineEdit(TabPage(0));
    m_txtStartDate->setObjectName(QStringLiteral("txtStartDate"));
    // A whole date in the locale's order ("17.12.2026" in German), or a day and month of this year.
    m_txtStartDate->setMaxLength(10);
    m_txtStartDate->setPlaceholderText(mduMealPlan::StartDateHint());
    m_lblLastModifiedCaption = new QLabel(QStringLiteral("Last Modified:"), TabPage(0));
    m_lblLastModifiedCaption->setObjectName(QStringLiteral("lblLastModifiedCaption"));
    m_lblLastModified = new QLabel(TabPage(0));
    m_lblLastModified->setObjectName(QStringLiteral("lblLastModified0"));
    place(this, m_lblDescription, d.descriptionLabel);
    place(this, m_txtDescription, d.description);
    place(this, m_lblStartDate, d.startDateLabel);
    place(this, m_txtStartDate, d.startDate);
    place(this, m_lblLastModifiedCaption, d.lastModifiedLabel);
    place(this, m_lblLastModified, d.lastModified);
    m_txtDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_grdMeal = new ctlEditGrid(TabPage(1));
    m_grdMeal->setObjectName(QStringLiteral("grdMeal"));
    place(this, m_grdMeal, meallayout::MealGrid(kDesignTabWidth, kDesignTabHeight));

    // The list's fields as its row stores them: a change is what differs from the row, so a
    // box typed back is none, and a save writes only what differs (an untouched Null stays).
    // The start date is a date: the box is read as the date it stands for.
    BindField(m_txtDescription, QStringLiteral("Description"));
    BindField(m_txtStartDate, QStringLiteral("StartDate"), RecordModel::Kind::Date, [this]() -> std::optional<QVariant> {
        return storedStartDate(m_txtStartDate->text(), mduLib::NowVariant().date());
    });
    BindField(rtbNotes(), QStringLiteral("Notes"));
    // The meal grid's rows are the list's MealItem rows, read back as the grid is filled (the
    // date in the locale's form, the type and recipe by name); a list holds a few, read whole.
    LineBinding meals;
    meals.database = &gProductDatabase;
    meals.table = QStringLiteral("MealItem");
    meals.keyColumn = QStringLiteral("MealItemID");
    meals.columns = {{ColDate, QStringLiteral("MealTime"), {}},
                     {ColType, QStringLiteral("MealTypeID"), {}},
                     {ColRecipe, QStringLiteral("RecipeName"), {}},
                     {ColNotes, QStringLiteral("Notes"), {}}};
    meals.isLine = [this](int row) { return !m_grdMeal->TextMatrix(row, ColRecipe).trimmed().isEmpty(); };
    meals.readShown = [this](const QList<qint64>& keys) -> std::optional<QHash<qint64, QHash<int, QString>>> {
        if (!Model().isStored())
            return std::nullopt;
        const QSet<qint64> asked(keys.cbegin(), keys.cend());
        QHash<qint64, QHash<int, QString>> shown;
        for (const mduMealPlan::MealRow& row :
             mduMealPlan::ReadMealRows(*gProductDatabase, Model().key().toInt(), QString(), gRecipesFolder))
            if (asked.contains(row.mealItemID))
                shown.insert(row.mealItemID, {{ColDate, row.mealDate},
                                              {ColType, row.mealType},
                                              {ColRecipe, row.recipeName},
                                              {ColNotes, row.notes}});
        return shown;
    };
    BindLines(m_grdMeal, std::move(meals));
    BindNoStoredLines(grdItem(), QStringLiteral("the shopping items the planned recipes call for, worked out from them"));

    // Every change of a meal cell made while the list is shown (typed, stepped or picked) is
    // weighed against the rows as shown (DetailsChanged); the fills run in load state 1, and the
    // defaults a row takes as it is entered are no edit.
    connect(m_grdMeal->Grid()->model(), &QAbstractItemModel::dataChanged, this, [this] {
        if (!m_fillingGrid)
            RefreshButtonsOnChange();
    });
    connect(m_grdMeal, &ctlEditGrid::KeyDown, this, [this](int& keyCode, int& shift) { onMealKeyDown(keyCode, shift); });
    connect(m_grdMeal, &ctlEditGrid::DblClick, this, [this] { onMealDblClick(); });
    connect(m_grdMeal, &ctlEditGrid::RowColChange, this, [this] { onMealRowColChange(); });
    m_grdMeal->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grdMeal, &QWidget::customContextMenuRequested, this, [this] {
        m_grdMeal->SetFocus();
        ShowControlPopup(QStringLiteral("grdMeal"));
    });

    ctlEditGrid* items = grdItem();
    // The Shopping Item tab chosen by a click hands the keyboard to its grid, so Space picks the
    // line it stands on: a tab bar takes no focus from a click, and the key went to the box left
    // last, the name box or the meal grid.
    connect(sstDetails()->tabBar(), &QTabBar::tabBarClicked, this, [this](int index) {
        if (index == 4)
            QMetaObject::invokeMethod(this, [this] {
                if (sstDetails()->currentIndex() == 4)
                    grdItem()->SetFocus();
            }, Qt::QueuedConnection);
    });
    connect(items, &ctlEditGrid::KeyDown, this, [this](int& keyCode, int&) {
        if (keyCode == 32) {
            ToggleItemPick();
            keyCode = 0;
        }
    });
    connect(items, &ctlEditGrid::MouseDown, this, [this](int& button, int&, float&, float&) {
        if (button == 1)
            ToggleItemPick();
    });
    connect(items, &ctlEditGrid::MouseMove, this, [this](int&, int&, float& x, float&) { onItemMouseMove(x); });
    items->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(items, &QWidget::customContextMenuRequested, this, [this] {
        grdItem()->SetFocus();
        ShowControlPopup(QStringLiteral("grdItem"));
    });
}

// --- Grids ---------------------------------------------------------------------------------------

void frmMealOrganizer::SetupMealGrid()
{
    ctlEditGrid* g = m_grdMeal;
    g->setCols(kMealCols);
    g->setRows(kGridRows);
    g->setFixedRows(1);
    g->setFixedCols(0);
    g->setBackColorFixed(0xC0FFF0);
    g->setScrollBars(3);
    const int widths[kMealCols] = {400, 2500, 1200, 4500, 5000, 3000, 0, 0};
    for (int c = 0; c < kMealCols; ++c)
        g->setColWidth(c, widths[c]);
    // The date keeps the least its layout gives it, the recipe and its notes their own widths,
    // filled or empty: past them the list scrolls.
    FigureColumns::SetColFloor(g->Grid(), ColDate, 2500);
    FigureColumns::SetColFloor(g->Grid(), ColRecipe, widths[ColRecipe]);
    FigureColumns::SetColFloor(g->Grid(), ColNotes, widths[ColNotes]);
    g->Setup();
    g->SetCellCtl(ColDate, ctlEditGrid::KindNumber);
    g->SetCellCtl(ColType, ctlEditGrid::KindList);
    g->SetCellCtl(ColNotes, ctlEditGrid::KindText);
    g->SetColFormat(QStringLiteral(",,,,,,,,"));
    g->SetCellColMove(true);
    for (int c = 0; c <= ColNotes; ++c)
        g->setColAlignment(c, 1);
    g->setBackColorSel(0xFF0000);
    g->SetupColHeaders(mealHeaders(), mealHeaders());
    g->setBackColor(0xFFFFE0);
    g->SetEditableRow(false);
    g->SetClosedLineHint(QStringLiteral("a meal line starts with a recipe sent here (the recipe's Send to Meal List)"));
}

void frmMealOrganizer::SetupItemGrid()
{
    ctlEditGrid* g = grdItem();
    g->setCols(kItemCols);
    g->setRows(kGridRows);
    g->setFixedRows(1);
    g->setFixedCols(0);
    g->setBackColorFixed(0xC0FFF0);
    g->setScrollBars(3);
    const int widths[kItemCols] = {400, 2020, 500, 800, 3000, 0, 0};
    for (int c = 0; c < kItemCols; ++c)
        g->setColWidth(c, widths[c]);
    g->Setup();
    for (int c = 0; c < kItemCols; ++c)
        g->SetCellCtl(c, ctlEditGrid::KindNone);
    g->SetColFormat(QStringLiteral(",,,,"));
    g->SetCellColMove(true);
    for (int c = ItemProduct; c <= ItemCategory; ++c)
        g->setColAlignment(c, 1);
    g->setBackColorSel(0xFF0000);
    g->SetupColHeaders(itemHeaders(), itemHeaders());
    g->setBackColor(0xFFFFE0);
}

void frmMealOrganizer::FillMealTypeCombo()
{
    ctlComboBox* types = m_grdMeal->GetComboCtl(ColType);
    if (!types)
        return;
    m_grdMeal->ClearCellCombo(ColType);
    try {
        for (const QString& name : mduMealPlan::MealTypeNames(*gProductDatabase))
            m_grdMeal->AddCellComboItem(ColType, name);
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("FillMealTypeCombo"), QStringLiteral("MealType"));
    }
}

QString frmMealOrganizer::openBook() const
{
    return gRecipeDatabase ? gRecipeDatabase->DatabaseLongName() : gRecipeDatabasePath;
}

QList<mduMealPlan::MealRow> frmMealOrganizer::GridRows() const
{
    QList<mduMealPlan::MealRow> rows;
    const ctlEditGrid* g = m_grdMeal;
    for (int r = 1; r < g->Rows(); ++r) {
        mduMealPlan::MealRow row;
        row.mealItemID = g->RowData(r);
        row.mealDate = g->TextMatrix(r, ColDate).trimmed();
        row.mealType = g->TextMatrix(r, ColType).trimmed();
        row.recipeName = g->TextMatrix(r, ColRecipe);
        row.notes = g->TextMatrix(r, ColNotes);
        row.recipeDatabase = g->TextMatrix(r, ColBook).trimmed();
        row.recipeID = g->TextMatrix(r, ColRecipeID).toInt();
        rows.append(row);
    }
    return rows;
}

void frmMealOrganizer::FillMealGrid(const QString& sName, const QString& order)
{
    ShowMessage(107);
    const qint32 id = m_meal.GetIDByName(sName);
    QList<mduMealPlan::MealRow> rows;
    try {
        mduMealPlan::RefreshRecipeNames(books(), id);
        rows = mduMealPlan::ReadMealRows(*gProductDatabase, id, order, gRecipesFolder);
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("FillMealGrid"), sName);
    }
    const qint16 state = m_loadState;
    m_loadState = 1;
    m_fillingGrid = true;
    ctlEditGrid* g = m_grdMeal;
    g->Clear();
    // A free row below the last stored one takes the next recipe added.
    g->setRows(qMax(kGridRows, int(rows.size()) + 20));
    g->SetupColHeaders(mealHeaders(), mealHeaders());
    for (int r = 1; r < g->Rows(); ++r)
        g->setRowData(r, 0);
    for (int i = 0; i < rows.size(); ++i) {
        const mduMealPlan::MealRow& row = rows[i];
        const int r = i + 1;
        g->setTextMatrix(r, ColNo, mduLib::NumberText(r));
        g->setTextMatrix(r, ColDate, row.mealDate);
        g->setTextMatrix(r, ColType, row.mealType);
        g->setTextMatrix(r, ColRecipe, row.recipeName);
        g->setTextMatrix(r, ColNotes, row.notes);
        g->setTextMatrix(r, ColBook, row.recipeDatabase);
        g->setTextMatrix(r, ColRecipeID, mduLib::NumberText(row.recipeID));
        g->setRowData(r, row.mealItemID);
    }
    m_fillingGrid = false;
    m_loadState = state;
    TakeRowsAsShown();
    mduLib::ShowStatusMessage(QString());
}

QList<mduMealPlan::MealRow> frmMealOrganizer::RowsShownNow() const
{
    return mduMealPlan::RowsToSave(GridRows());
}

void frmMealOrganizer::TakeRowsAsShown()
{
    m_rowsShown.clear();
    for (const mduMealPlan::MealRow& row : RowsShownNow())
        if (row.mealItemID > 0)
            m_rowsShown.insert(row.mealItemID, row);
}

bool frmMealOrganizer::DetailsChanged() const
{
    // The rows are kept by key: a row added or removed, or one showing other than it did, is a
    // change; a cell typed back, or rows only ordered otherwise, is none.
    const QList<mduMealPlan::MealRow> now = RowsShownNow();
    if (now.size() != m_rowsShown.size())
        return true;
    for (const mduMealPlan::MealRow& row : now) {
        const auto shown = m_rowsShown.constFind(row.mealItemID);
        if (row.mealItemID <= 0 || shown == m_rowsShown.constEnd() || !(*shown == row))
            return true;
    }
    return false;
}

QList<QPair<QString, QVariant>> frmMealOrganizer::OwnColumns() const
{
    // A save dates the list, and takes away a mark set elsewhere; a list without one keeps its
    // Status as stored.
    QList<QPair<QString, QVariant>> own = {{QStringLiteral("LastModified"), QDateTime(mduLib::NowVariant().date(), QTime(0, 0))}};
    if (!m_statusShown.isEmpty())
        own.append({QStringLiteral("Status"), QString()});
    return own;
}

void frmMealOrganizer::FillMealShoppingItems()
{
    mduLib::ShowStatusMessage(QString());
    QList<mduMealPlan::ItemLine> lines;
    try {
        mduMealPlan::BuildCurMealItems(books(), GridRows());
        lines = mduMealPlan::ReadCurMealItems(*gProductDatabase);
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("FillMealShoppingItems"), cboName()->currentText());
    }
    // The items of the rows on screen, also for a list not saved yet.
    ctlEditGrid* g = grdItem();
    g->Clear();
    g->setRows(qMax(kGridRows, int(lines.size()) + 1));
    g->SetupColHeaders(itemHeaders(), itemHeaders());
    for (int i = 0; i < lines.size(); ++i) {
        const int r = i + 1;
        g->setTextMatrix(r, ItemNo, mduLib::NumberText(r));
        g->setTextMatrix(r, ItemProduct, lines[i].product);
        g->setTextMatrix(r, ItemQty, lines[i].qty);
        g->setTextMatrix(r, ItemUnit, lines[i].unit);
        g->setTextMatrix(r, ItemCategory, lines[i].category);
        g->setTextMatrix(r, ItemProductID, mduLib::NumberText(lines[i].productID));
        g->PaintRowForeColor(r, 0);
    }
    // The colour is painted without moving the current cell row by row: each move scrolled the
    // grid, and each scroll asked the X server where the pointer is. The cell ends on the first
    // line, which the grid shows at its top: Space picks a line the user sees, where on the last
    // one of a long list the pick fell out of sight.
    if (!lines.isEmpty())
        g->setRow(1);
    g->setTopRow(1);
}

void frmMealOrganizer::SetNewRowDefaults()
{
    ctlEditGrid* g = m_grdMeal;
    const int r = g->Row();
    if (r < 1)
        return;
    // What a row shows as it is entered is no edit of the list: only what the user types, steps
    // or picks differs from the stored list, so typing undone with Escape leaves it unchanged.
    // The defaults are saved with the list when the user saves it for an edit of their own.
    const QScopedValueRollback<bool> filling(m_fillingGrid, true);
    const QList<mduMealPlan::MealRow> before = GridRows();
    // A stored row given a default as it is entered shows it as the list's own.
    const auto defaultsShown = qScopeGuard([this, before] {
        const QList<mduMealPlan::MealRow> after = GridRows();
        for (int i = 0; i < before.size() && i < after.size(); ++i) {
            const auto shown = m_rowsShown.find(before[i].mealItemID);
            if (before[i].mealItemID <= 0 || shown == m_rowsShown.end())
                continue;
            if (before[i].mealDate != after[i].mealDate)
                shown->mealDate = after[i].mealDate;
            if (before[i].mealType != after[i].mealType)
                shown->mealType = after[i].mealType;
            if (before[i].recipeDatabase != after[i].recipeDatabase)
                shown->recipeDatabase = after[i].recipeDatabase;
        }
    });
    const QDate today = mduLib::NowVariant().date();
    const QString own = g->TextMatrix(r, ColDate).trimmed();
    if (own.isEmpty() || !vb::IsDate(own)) {
        QString previousDate;
        QString previousType;
        if (r > 1) {
            previousDate = g->TextMatrix(r - 1, ColDate).trimmed();
            if (previousDate.isEmpty() || !vb::IsDate(previousDate)) {
                previousDate = mduMealPlan::DateText(today);
                g->setTextMatrix(r - 1, ColDate, previousDate);
            }
            previousType = g->TextMatrix(r - 1, ColType);
        }
        g->setTextMatrix(r, ColDate,
                         mduMealPlan::NewRowDate(r, m_txtStartDate->text(), previousDate, previousType, today));
        if (r == 1)
            tellUnreadStartDate(m_txtStartDate->text(), today);
    }
    if (g->TextMatrix(r, ColType).trimmed().isEmpty()) {
        const QString type = mduMealPlan::DefaultMealTypeName(*gProductDatabase);
        if (!type.isEmpty())
            g->setTextMatrix(r, ColType, type);
    }
    if (g->TextMatrix(r, ColBook).trimmed().isEmpty())
        g->setTextMatrix(r, ColBook, openBook());
}

void frmMealOrganizer::onMealKeyDown(int& keyCode, int&)
{
    if (keyCode != 46)
        return;
    ctlEditGrid* g = m_grdMeal;
    const int r = g->Row();
    if (r < 1 || g->isEditing())
        return;
    keyCode = 0;
    const int rows = g->Rows();
    g->RemoveItem(r);
    g->setRows(rows);
    for (int i = 1; i < g->Rows(); ++i)
        if (!g->TextMatrix(i, ColRecipe).isEmpty())
            g->setTextMatrix(i, ColNo, mduLib::NumberText(i));
    FillMealShoppingItems();
    RefreshButtonsOnChange();
    g->SetFocus();
}

void frmMealOrganizer::onMealDblClick()
{
    ctlEditGrid* g = m_grdMeal;
    if (g->MouseRow() == 0) {
        const QString order = orderOfColumn(g->Col());
        if (!order.isEmpty())
            OrderMealGrid(order);
        return;
    }
    if (g->Col() == ColDate) {
        if (QWidget* calendar = WindowRegistry::instance().openForm(QStringLiteral("frmCalendar")))
            QMetaObject::invokeMethod(calendar, "UseCalendarForBulkEntry", Qt::DirectConnection,
                                      Q_ARG(QObject*, m_grdMeal), Q_ARG(int, ColDate));
    }
}

void frmMealOrganizer::onMealRowColChange()
{
    ctlEditGrid* g = m_grdMeal;
    const int r = g->Row();
    const bool filled = r >= 1 && !g->TextMatrix(r, ColRecipe).isEmpty();
    if (m_loadState == 2 && filled && r <= g->LastEditRow() + 1)
        SetNewRowDefaults();
    g->SetEditableRow(filled);
}

void frmMealOrganizer::OrderMealGrid(const QString& order)
{
    if (!LeaveRecord(QStringLiteral("Sorting")))
        return;
    FillMealGrid(cboName()->currentText(), order);
    FillMealShoppingItems();
    setRecordChanged(false);
}

// --- Picks and sends -----------------------------------------------------------------------------

void frmMealOrganizer::SetItemPick(int row, bool pick)
{
    ctlEditGrid* g = grdItem();
    if (row < 1 || row >= g->Rows() || g->TextMatrix(row, ItemNo).isEmpty())
        return;
    g->setTextMatrix(row, ItemPick, pick ? QStringLiteral("X") : QString());
    g->SetRowForeColor(row, pick ? SelectedColor() : 0);
}

void frmMealOrganizer::ToggleItemPick()
{
    ctlEditGrid* g = grdItem();
    const int r = g->Row();
    if (r < 1)
        return;
    if (g->TextMatrix(r, ItemPick).isEmpty()) {
        SetItemPick(r, true);
    } else {
        g->setTextMatrix(r, ItemPick, QString());
        g->SetRowForeColor(r, 0);
    }
}

void frmMealOrganizer::PickAllItems(bool pick)
{
    ctlEditGrid* g = grdItem();
    for (int r = 1; r < g->Rows(); ++r) {
        SetItemPick(r, pick);
        if (g->TextMatrix(r, ItemNo).isEmpty())
            break;
    }
}

void frmMealOrganizer::SendPickedItems(const QString& form, bool markedX,
                                       const std::function<void(QWidget*, int)>& send)
{
    QWidget* target = WindowRegistry::instance().findForm(form);
    if (!target)
        return;
    mduLib::SetBusyPointer(true);
    // The list names every line that grew once the send is over, not only the last one's.
    const bool list = form == QLatin1String("frmShoppingList");
    if (list)
        QMetaObject::invokeMethod(target, "StartAdding", Qt::DirectConnection);
    for (const int r : PickedItemRows(markedX)) {
        send(target, r);
        QApplication::processEvents();
    }
    if (list)
        QMetaObject::invokeMethod(target, "EndAdding", Qt::DirectConnection);
    mduLib::SetBusyPointer(false);
}

QList<int> frmMealOrganizer::PickedItemRows(bool markedX) const
{
    const ctlEditGrid* g = grdItem();
    QList<int> rows;
    for (int r = 1; r < g->Rows(); ++r) {
        if (g->TextMatrix(r, ItemProduct).isEmpty())
            break;
        const QString pick = g->TextMatrix(r, ItemPick);
        if (markedX ? pick == QLatin1String("X") : !pick.isEmpty())
            rows << r;
    }
    return rows;
}

void frmMealOrganizer::AddSelectedShoppingItemToShoppingList()
{
    ctlEditGrid* g = grdItem();
    SendPickedItems(QStringLiteral("frmShoppingList"), true, [g](QWidget* list, int r) {
        // The item's own category: the list files it under that aisle, not under the meal list.
        QMetaObject::invokeMethod(list, "AddShoppingListDirectly", Qt::DirectConnection,
                                  Q_ARG(QString, g->TextMatrix(r, ItemProduct)), Q_ARG(QString, QString()),
                                  Q_ARG(QString, g->TextMatrix(r, ItemCategory)), Q_ARG(QString, QStringLiteral("0")),
                                  Q_ARG(QString, QStringLiteral("0")), Q_ARG(QString, g->TextMatrix(r, ItemUnit)),
                                  Q_ARG(QString, g->TextMatrix(r, ItemQty)));
    });
}

void frmMealOrganizer::AddSelectedShoppingItemToPurchase()
{
    ctlEditGrid* g = grdItem();
    SendPickedItems(QStringLiteral("frmPurchase"), false, [g](QWidget* purchase, int r) {
        QMetaObject::invokeMethod(purchase, "AddShoppingItemToPurchase", Qt::DirectConnection,
                                  Q_ARG(QString, g->TextMatrix(r, ItemProduct)), Q_ARG(QString, QString()),
                                  Q_ARG(QString, QStringLiteral("1")), Q_ARG(QString, g->TextMatrix(r, ItemUnit)),
                                  Q_ARG(QString, QStringLiteral("0")), Q_ARG(QString, QStringLiteral("0")));
    });
}

void frmMealOrganizer::onItemMouseMove(float x)
{
    ctlEditGrid* g = grdItem();
    // The balloon points at the lower edge of the row under the pointer counted from the grid's
    // first row, whether or not the grid is scrolled.
    ShowItemBalloonAt(g, {ItemProduct}, qRound(x) + 270, TwipsRect(g).top() + (g->MouseRow() + 1) * g->RowHeight(1));
}

// --- The frame's hooks ---------------------------------------------------------------------------

QString frmMealOrganizer::NameListSql() const
{
    return mduMealPlan::MealListSql();
}

void frmMealOrganizer::ShowRecord()
{
    m_statusShown = m_meal.GetStatus();
    m_txtDescription->setText(m_meal.GetDescription());
    const QDateTime changed = m_meal.GetLastModified();
    m_lblLastModified->setText(changed.isValid() && changed.date().year() > 1900 ? mduMealPlan::DateText(changed.date())
                                                                                   : QString());
    const QDateTime start = m_meal.GetStartDate();
    m_txtStartDate->setText(start.isValid() ? mduMealPlan::DateText(start.date()) : QString());
    rtbNotes()->setTextRTF(m_meal.GetNotes());
    FillMealGrid(cboName()->currentText(), QString());
    FillMealShoppingItems();
    // Meals whose book has gone would drop out of the shopping items without a word.
    if (const QString missing = mduMealPlan::MissingBooksText(mduMealPlan::MissingBooks(GridRows(), gRecipesFolder));
        !missing.isEmpty())
        messages().show({.title = QStringLiteral("Recipe Book Not Found"), .text = missing, .icon = MsgIcon::Exclamation});
}

void frmMealOrganizer::ClearFields(int)
{
    m_txtDescription->clear();
    m_txtStartDate->clear();
    m_fillingGrid = true;
    m_grdMeal->Clear();
    m_grdMeal->SetupColHeaders(mealHeaders(), mealHeaders());
    for (int r = 1; r < m_grdMeal->Rows(); ++r)
        m_grdMeal->setRowData(r, 0);
    m_fillingGrid = false;
    grdItem()->Clear();
    grdItem()->SetupColHeaders(itemHeaders(), itemHeaders());
    m_rowsShown.clear();
    m_statusShown.clear();
}

bool frmMealOrganizer::PutAllFields()
{
    const QDateTime today(mduLib::NowVariant().date(), QTime(0, 0));
    // A column the list holds none in stays none while the window shows it empty: a Null shows
    // as the empty box, and a save must not write texts nobody typed. A new list is written whole.
    const Recordset* rs = m_meal.TableObject().CurrentRecordset();
    const bool adding = !rs || rs->EditMode() == dbEditAdd;
    const auto keepsNull = [&](const char* column, const QString& shown) {
        return !adding && shown.isEmpty() && rs->Field(QString::fromLatin1(column)).isNull();
    };
    const QVariant startDate = storedStartDate(m_txtStartDate->text(), today.date());
    const QString notes = rtbNotes()->TextRTF();
    return (keepsNull("Description", m_txtDescription->text()) || m_meal.PutDescription(m_txtDescription->text()))
           && m_meal.PutLastModified(today)
           && (startDate.isNull() ? keepsNull("StartDate", QString()) || m_meal.TableObject().PutField(QStringLiteral("StartDate"), QVariant()).toBool()
                                  : m_meal.PutStartDate(startDate.toDateTime()))
           && (keepsNull("Notes", notes) || m_meal.PutNotes(notes))
           // A save leaves the status empty; one that holds none is empty already.
           && (keepsNull("Status", QString()) || m_meal.PutStatus(QString()));
}

bool frmMealOrganizer::SaveDetails(qint32 key)
{
    const QList<mduMealPlan::MealRow> rows = GridRows();
    const QList<int> saved = mduMealPlan::RowIndexesToSave(rows);
    QList<mduMealPlan::MealRow> toSave;
    for (int i : saved)
        toSave.append(rows[i]);
    const QList<qint32> keys = mduMealPlan::SaveMealItems(*gProductDatabase, key, toSave, gRecipesFolder);
    // The keys reach the grid once the save is committed: a row added now is the stored row the
    // next save keeps, not a row to add again.
    m_savedRowKeys.clear();
    for (int i = 0; i < saved.size() && i < keys.size(); ++i)
        m_savedRowKeys.append({saved[i] + 1, keys[i]});
    return true;
}

void frmMealOrganizer::AfterSave()
{
    for (const auto& [row, key] : std::as_const(m_savedRowKeys))
        if (row < m_grdMeal->Rows())
            m_grdMeal->setRowData(row, key);
    m_savedRowKeys.clear();
    // The rows are stored as shown now, each under its key.
    TakeRowsAsShown();
    m_statusShown.clear();
}

bool frmMealOrganizer::CheckMealDates()
{
    // Every date is checked before anything is written: a bad one names its row, and the list
    // keeps what the user typed, still marked as changed.
    const QList<mduMealPlan::MealRow> rows = GridRows();
    const int bad = mduMealPlan::FirstBadDateRow(rows);
    if (bad < 0)
        return true;
    MduAppMsgBox::ShowWarning(windowTitle(), QStringLiteral("Row %1: \"%2\" is not a meal date. Nothing was saved.")
                                                 .arg(bad + 1)
                                                 .arg(rows[bad].mealDate));
    ShowMessage(103);
    return false;
}

bool frmMealOrganizer::CheckStartDate()
{
    // A start date is a date: one that reads as none is refused before anything is written, and
    // stays in its box to be put right.
    const QString shown = m_txtStartDate->text().trimmed();
    QDate date;
    if (shown.isEmpty() || mduMealPlan::StartDayDate(shown, mduLib::NowVariant().date(), date))
        return true;
    MduAppMsgBox::ShowWarning(windowTitle(), QStringLiteral("The Start Date \"%1\" is no date: type it as %2, or leave "
                                                            "it empty. Nothing was saved.")
                                                 .arg(shown, mduMealPlan::StartDateHint()));
    ShowMessage(103);
    return false;
}

bool frmMealOrganizer::ValidateAllFields()
{
    return CheckStartDate() && CheckMealDates();
}

bool frmMealOrganizer::SaveRecordCycle()
{
    // The Save button checked the dates before its question; the other ways to a save (the
    // scroll bar's question, a new name's) come here directly.
    if (!CheckStartDate() || !CheckMealDates() || !frmRecordFrame::SaveRecordCycle())
        return false;
    m_lblLastModified->setText(mduMealPlan::DateText(mduLib::NowVariant().date()));
    return true;
}

void frmMealOrganizer::DeleteRecord()
{
    const QString action = cmdDelete()->text().mid(1);
    if (MduAppMsgBox::AskRecordAction(windowTitle(), action) != kOk) {
        ShowMessage(106);
        return;
    }
    const qint32 id = m_meal.GetIDByName(cboName()->currentText());
    if (id == -1) {
        ShowMessage(106);
        return;
    }
    bool deleted = false;
    try {
        deleted = mduMealPlan::DeleteMealList(*gProductDatabase, id);
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("DeleteMealList"), cboName()->currentText());
        deleted = false;
    }
    if (!deleted) {
        ShowMessage(106);
        return;
    }
    ShowNextAfterDelete();
}

void frmMealOrganizer::RunWindowStep(int k)
{
    if (k == 1)
        FillMealTypeCombo();
}

void frmMealOrganizer::SizeTab(int tab)
{
    const QRect sst = TwipsRect(sstDetails());
    switch (tab) {
    case 0: {
        const meallayout::DetailsRects d = meallayout::Details(sst.width());
        const QRect name = TwipsRect(cboName());
        PlaceTwips(cboName(), d.nameBox.left(), name.top(), d.nameBox.width(), name.height());
        place(this, m_txtDescription, d.description);
        place(this, m_lblStartDate, d.startDateLabel);
        place(this, m_txtStartDate, d.startDate);
        place(this, m_lblLastModifiedCaption, d.lastModifiedLabel);
        place(this, m_lblLastModified, d.lastModified);
        break;
    }
    case 1: {
        const QRect grid = meallayout::MealGrid(sst.width(), sst.height());
        place(this, m_grdMeal, grid);
        m_grdMeal->setColWidth(ColRecipe, meallayout::MealGridRecipeWidth(grid.width()));
        m_grdMeal->SetGridSize();
        break;
    }
    case 4: {
        // The frame sized the grid; its name column follows the grid's width.
        ctlEditGrid* g = grdItem();
        g->setColWidth(ItemProduct, meallayout::ItemGridNameWidth(TwipsRect(g).width()));
        g->SetGridSize();
        break;
    }
    default: break;
    }
}

QString frmMealOrganizer::SummarySql(const QString& sql) const
{
    // The work table of the planned recipes' products is rebuilt, for the list shown, for each
    // display that reads it; the other summaries read the meal rows themselves.
    if (sql.contains(QLatin1String("RecipeProduct"), Qt::CaseInsensitive)) {
        try {
            mduMealPlan::BuildRecipeProduct(books(), CurrentRecordID());
        } catch (const DataError& e) {
            data::ShowError(&e, QStringLiteral("BuildRecipeProduct"), QStringLiteral("RecipeProduct"));
        }
    }
    return FrameTabs::SummarySql(sql);
}

// --- Popups and printing -------------------------------------------------------------------------

QStringList frmMealOrganizer::PopupItems(const QString& control)
{
    if (control == QLatin1String("grdItem")) {
        ClearSendToItems();
        QStringList items = {QString(), QStringLiteral("Select All"), QStringLiteral("Select None"), QStringLiteral("-"),
                             QStringLiteral("Find")};
        ctlEditGrid* g = grdItem();
        if (g->MouseRow() > 0)
            g->setRow(g->MouseRow());
        AddSendToOpenWindowsItems(items, false);
        AddSendToShoppingListItems(items);
        return items;
    }
    if (control == QLatin1String("grdMeal")) {
        ctlEditGrid* g = m_grdMeal;
        QStringList items = {QString()};
        for (int c = ColDate; c <= ColBook; ++c)
            items << QStringLiteral("Order by  ") + g->TextMatrix(0, c);
        items << QStringLiteral("-")
              << (g->TextMatrix(0, ColBook).trimmed().isEmpty() ? QString() : QStringLiteral("Set Menu Date"))
              << QStringLiteral("Find") << QStringLiteral("-")
              << QStringLiteral("Recipe Details: ") + g->TextMatrix(g->Row(), ColRecipe);
        return items;
    }
    return {};
}

void frmMealOrganizer::PopupAction(const QString& control, int index)
{
    if (control == QLatin1String("grdItem")) {
        switch (index) {
        case 1: PickAllItems(true); break;
        case 2: PickAllItems(false); break;
        case 4: FindIn(grdItem()); break;
        default: {
            const SendToTarget target = SendToTargetAt(index);
            if ((target.kind == SendToTarget::Purchase || target.kind == SendToTarget::ShoppingList)
                && PickedItemRows(target.kind == SendToTarget::ShoppingList).isEmpty()) {
                // Nothing brought to the front and nothing sent: the person is told what to pick.
                mduLib::ShowStatusMessage(QStringLiteral("No shopping item is picked to send: pick the items with a click "
                                                         "or Space first."));
                break;
            }
            if (target.kind == SendToTarget::Purchase) {
                AddSelectedShoppingItemToPurchase();
            } else if (target.kind == SendToTarget::ShoppingList) {
                QWidget* list = WindowRegistry::instance().openForm(QStringLiteral("frmShoppingList"));
                if (PrepareShoppingList(list, target.list.id)) {
                    m_lastShoppingList = target.list;
                    AddSelectedShoppingItemToShoppingList();
                }
            }
            break;
        }
        }
        // Whatever was chosen, the shared menu ticks the list the user last sent to, so the next
        // send can go to the same list at a glance. Before the first send nothing is ticked: the
        // bare caption prefix would match, and tick, every list.
        if (MainWindowApi* main = mainWindow())
            QMetaObject::invokeMethod(main->window(), "CheckPopupMenuItem", Qt::DirectConnection,
                                      Q_ARG(QString, m_lastShoppingList.name.isEmpty()
                                                         ? QString()
                                                         : mduFormLib::SendToShoppingListCaption(m_lastShoppingList)));
        return;
    }
    if (control == QLatin1String("grdMeal")) {
        ctlEditGrid* g = m_grdMeal;
        g->setRowSel(g->Row());
        if (index >= 1 && index <= 5) {
            OrderMealGrid(orderOfColumn(index));
            return;
        }
        switch (index) {
        case 7:
            if (g->Row() < 1)
                g->setRow(1);
            if (QWidget* calendar = WindowRegistry::instance().openForm(QStringLiteral("frmCalendar")))
                QMetaObject::invokeMethod(calendar, "UseCalendarForBulkEntry", Qt::DirectConnection,
                                          Q_ARG(QObject*, m_grdMeal), Q_ARG(int, ColDate));
            break;
        case 8: FindIn(m_grdMeal); break;
        case 10: {
            const QString recipe = g->TextMatrix(g->Row(), ColRecipe);
            if (recipe.isEmpty())
                break;
            if (QWidget* window = WindowRegistry::instance().openForm(QStringLiteral("frmRecipe")))
                QMetaObject::invokeMethod(window, "SetCurrentRecipe", Qt::DirectConnection, Q_ARG(QString, recipe),
                                          Q_ARG(QString, g->TextMatrix(g->Row(), ColBook)));
            break;
        }
        default: break;
        }
    }
}

void frmMealOrganizer::PopupSubMenuAction(const QString&, int) {}

void frmMealOrganizer::FormPrint()
{
    if (!printing().printerInstalled())
        return;
    if (!PrintFocusedControl({m_grdMeal, grdItem(), grdSummary(), chaGraph()}))
        sstDetails()->setCurrentIndex(4);
}

void frmMealOrganizer::ZibbaAssistance(int)
{
    if (QWidget* placed = mduFormLib::PlacedWindow(this))
        placed->showNormal();
}

// --- Members called by name ----------------------------------------------------------------------

void frmMealOrganizer::SetCurrentMealList(const QString& sMealList)
{
    if (QWidget* placed = mduFormLib::PlacedWindow(this))
        placed->show();
    Load();
    Activate();
    RunTriggerIfPending(1);
    if (cboName()->currentText() != sMealList && !LeaveRecord(QStringLiteral("Opening ") + sMealList))
        return;
    m_loadState = 1;
    cboName()->setText(sMealList);
    if (const int found = mduFormLib::SelectListItemByText(cboName()); found >= 0)
        cboName()->setListIndex(found);
    setRecordChanged(false);
    m_loadState = 2;
}

void frmMealOrganizer::AddRecipeToMeal(const QString& sRecipe, int lRecipeID, const QString& sMealList)
{
    if (QWidget* placed = mduFormLib::PlacedWindow(this))
        placed->show();
    Load();
    RunTriggerIfPending(1);
    RunTriggerIfPending(2);
    if (cboName()->currentText() != sMealList) {
        if (!LeaveRecord(QStringLiteral("Opening ") + sMealList))
            return;
        m_loadState = 1;
        cboName()->setText(sMealList);
        if (const int found = mduFormLib::SelectListItemByText(cboName()); found >= 0)
            cboName()->setListIndex(found);
        else
            FillMealGrid(sMealList, QString());
    }
    m_loadState = 1;
    m_fillingGrid = true;
    ctlEditGrid* g = m_grdMeal;
    int r = g->LastEditRow() + 1;
    if (r < 1)
        r = 1;
    if (!g->TextMatrix(r, ColRecipe).isEmpty())
        ++r;
    if (r >= g->Rows() - 1)
        g->setRows(r + 20);
    g->setRow(r);
    g->setTextMatrix(r, ColNo, mduLib::NumberText(r));
    g->setTextMatrix(r, ColRecipe, sRecipe);
    g->setTextMatrix(r, ColRecipeID, mduLib::NumberText(lRecipeID));
    g->setRowData(r, 0);
    SetNewRowDefaults();
    g->SetEditableRow(true);
    m_fillingGrid = false;
    FillMealShoppingItems();
    // The fill clears the status line: the word on a start date that reads as no day stays.
    if (r == 1)
        tellUnreadStartDate(m_txtStartDate->text(), mduLib::NowVariant().date());
    m_loadState = 2;
    RefreshButtonsOnChange();
}

void frmMealOrganizer::SetEditButtonsEnabled(bool enabled)
{
    frmRecordFrame::SetEditButtonsEnabled(enabled);
    // A list being typed as new (Save reads Add) has nothing stored to delete: No to the
    // typed-name question left Delete enabled on it.
    cmdDelete()->setEnabled(HasName() && cmdSave()->text() != mduConstant::CaptionAdd()
                            && CanDeleteRecord());
}

} // namespace cw
