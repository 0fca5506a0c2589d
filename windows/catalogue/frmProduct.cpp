#include "windows/catalogue/frmProduct.h"

#include "controls/TypeCombo.h"
#include "controls/ctlComboBox.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlFlexGrid.h"
#include "controls/ctlNumericText.h"
#include "controls/ctlRichText.h"
#include "data/DatabaseGlobals.h"
#include "data/Recordset.h"
#include "lib/MduAppMsgBox.h"
#include "lib/mduFormSettings.h"
#include "lib/mduFormWidgets.h"
#include "lib/mduLibDates.h"
#include "lib/mduLibNumbers.h"
#include "lib/mduLibSql.h"
#include "platform/Clock.h"
#include "platform/MessageService.h"
#include "platform/Printing.h"
#include "platform/VbValue.h"
#include "shell/WindowRegistry.h"
#include "shell/services/mduHistory.h"
#include "shell/services/mduStatus.h"
#include "tables/catalogue/mduCatalogue.h"

#include <QApplication>
#include <QChartView>
#include <QFileInfo>
#include <QSignalBlocker>

#include <charconv>
#include <functional>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>

namespace cw {

namespace {

// The Purch History grid's columns: row number, date, quantity, unit, shop.
constexpr int kHistoryWidths[5] = {500, 1000, 2100, 2200, 2300};
QStringList historyHeadings()
{
    return {QStringLiteral("No."), QStringLiteral("Date"), QStringLiteral("Qty"), QStringLiteral("Unit"),
            QStringLiteral("Shop")};
}

constexpr int kDescriptionLimit = 100;

ctlComboBox* list(QWidget* parent, const QString& name)
{
    auto* c = new ctlComboBox(parent, false, false);
    c->setObjectName(name);
    return c;
}

QLineEdit* box(QWidget* parent, const QString& name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

// A stored single as the box shows it: the float's own shortest digits (0.1, not
// 0.100000001490116) through the one number boundary, so the box reads it back unchanged.
QString numberText(float value)
{
    char digits[32];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
    double shown = value;
    std::from_chars(digits, end.ptr, shown);
    return mduLib::NumberText(shown);
}

// A number box from -1,000,000 to 1,000,000 that starts at 0; its arrows step by one.
ctlNumericText* numberBox(QWidget* parent, const QString& name)
{
    auto* number = new ctlNumericText(parent);
    number->setObjectName(name);
    number->setMin(-1000000);
    number->setMax(1000000);
    number->setSmallFloatChange(1);
    number->setText(QStringLiteral("0"));
    return number;
}

// Puts a number into a box as the window writes it (in the user's number format), without
// telling the change handling: showing or clearing a product is no edit.
void showNumber(ctlNumericText* number, const QString& text)
{
    const QSignalBlocker block(number);
    number->textBox()->setText(text.isEmpty() ? QStringLiteral("0") : text);
}

// The number a box or a nutrition cell holds. A blank one holds none, which the product stores
// as 0, as a new product's boxes and the nutrition template show it; a text that is no number
// never reaches here: the boxes take no letter, the grid refuses one in the column, and the save
// checks what is left (ValidateAllFields) before anything is read.
float numberOf(const QString& text)
{
    return text.trimmed().isEmpty() ? 0.0f : float(mduLib::NumberOf(text.trimmed(), 0));
}

// Whether a nutrition cell holds what the product can store: a number, or nothing.
bool holdsNumberOrNothing(const QString& text)
{
    double value = 0;
    return text.trimmed().isEmpty() || mduLib::ReadNumber(text.trimmed(), value);
}

} // namespace

frmProduct::frmProduct(QWidget* parent) : frmRecordFrame(parent)
{
    setObjectName(QStringLiteral("frmProduct"));
    setWindowTitle(QStringLiteral("Product Details"));
    for (clsTableClass* t : std::initializer_list<clsTableClass*>{&m_product, &m_producer, &m_category, &m_qtyUnit,
                                                                   &m_weightUnit, &m_query})
        t->SetDatabase(gProductDatabase);
    // The name list reads the key and the name alone: the index on Name holds both, where every
    // column of 5,000 products (notes and all) cost the window's opening a look-up per row.
    m_nameListSql = mduLib::BuildSelectSql(QStringLiteral("Product"), QStringLiteral("ProductID, Name"), QString(),
                                           QStringLiteral("Name"));

    sstDetails()->setTabText(1, QStringLiteral("Other"));
    // "Other" divides no tree from a grid: the frame's splitter of that tab is not shown.
    for (QWidget* part : {imgSplitter(0), picSplitter(0)})
        if (part)
            part->hide();
    sstDetails()->setTabText(4, QStringLiteral("Purch History"));

    // Details.
    QWidget* details = TabPage(0);
    PlaceLabel(details, QStringLiteral("lblDescription"), QStringLiteral("Description:"), 240, 840, 1150);
    m_txtDescription = box(details, QStringLiteral("txtDescription"));
    PlaceTwips(m_txtDescription, 1400, 780, 3600, 315);
    PlaceLabel(details, QStringLiteral("lblProducer"), QStringLiteral("Producer:"), 240, 1200, 1150);
    m_cboProducer = list(details, QStringLiteral("cboProducer"));
    PlaceTwips(m_cboProducer, 1400, 1140, 3600, 315);
    PlaceLabel(details, QStringLiteral("lblCategory"), QStringLiteral("Category:"), 240, 1560, 1150);
    m_cboCategory = list(details, QStringLiteral("cboCategory"));
    PlaceTwips(m_cboCategory, 1400, 1500, 3600, 315);
    m_cboFavourite = new ctlComboBox(details, true, false);
    m_cboFavourite->setObjectName(QStringLiteral("cboFavourite"));
    m_cboFavourite->setEditText(QStringLiteral("Favourite"));
    PlaceTwips(m_cboFavourite, 1400, 1860, 3600, 315);
    m_movie = createMediaPlayer(details);
    m_movie->widget()->setObjectName(QStringLiteral("aniMovie"));
    PlaceTwips(m_movie->widget(), 5100, 420, 3400, 2600);
    connect(m_movie.get(), &MediaPlayer::clicked, this, [this] {
        if (m_movie->isPlaying())
            m_movie->stop();
        else
            m_movie->play();
    });
    connect(m_movie.get(), &MediaPlayer::failed, this,
            [this](const QString& reason) { movieFailed(m_movie->fileName(), reason); });

    // Other: weight and quantity, ingredients, nutrition, last modified.
    QWidget* other = TabPage(1);
    auto* frame2 = new QGroupBox(other);
    frame2->setObjectName(QStringLiteral("Frame2"));
    PlaceTwips(frame2, 120, 420, 4300, 1500);
    m_lblWeight = mduFormLib::NamedLabel(other, QStringLiteral("lblWeight"), QStringLiteral("Weight:"));
    m_lblWeight->setCursor(Qt::PointingHandCursor);
    PlaceTwips(m_lblWeight, 240, 600, 900, 255);
    m_txtWeight = numberBox(other, QStringLiteral("txtWeight"));
    PlaceTwips(m_txtWeight, 1200, 540, 1000, 315);
    m_txtWeight->SetWidth(1000);   // the arrows inside the box, clear of the unit caption beside it
    PlaceLabel(other, QStringLiteral("lblWeightUnit"), QStringLiteral("Weight Unit:"), 2300, 600, 1150);
    m_cboWeightUnit = list(other, QStringLiteral("cboWeightUnit"));
    PlaceTwips(m_cboWeightUnit, 3460, 540, 900, 315);
    m_lblQty = mduFormLib::NamedLabel(other, QStringLiteral("lblQty"), QStringLiteral("Quality:"));
    m_lblQty->setCursor(Qt::PointingHandCursor);
    PlaceTwips(m_lblQty, 240, 1020, 900, 255);
    m_txtQty = numberBox(other, QStringLiteral("txtQty"));
    PlaceTwips(m_txtQty, 1200, 960, 1000, 315);
    m_txtQty->SetWidth(1000);   // the arrows inside the box, clear of the unit caption beside it
    PlaceLabel(other, QStringLiteral("lblQtyUnit"), QStringLiteral("Qty Unit:"), 2300, 1020, 1150);
    m_cboQtyUnit = list(other, QStringLiteral("cboQtyUnit"));
    PlaceTwips(m_cboQtyUnit, 3460, 960, 900, 315);
    frame2->lower();

    auto* frame5 = new QGroupBox(other);
    frame5->setObjectName(QStringLiteral("Frame5"));
    PlaceTwips(frame5, 120, 1980, 4300, 1500);
    m_cboIngredients = new ctlComboBox(other, true, true);
    m_cboIngredients->setObjectName(QStringLiteral("cboIngredients"));
    PlaceTwips(m_cboIngredients, 240, 2100, 3200, 315);
    m_cmdAddIngredient = new QPushButton(QStringLiteral("+"), other);
    m_cmdAddIngredient->setObjectName(QStringLiteral("cmdAddIngredient"));
    m_cmdAddIngredient->setEnabled(false);
    PlaceTwips(m_cmdAddIngredient, 3540, 2100, 600, 315);
    m_lblMadeOf = mduFormLib::NamedLabel(other, QStringLiteral("lblMadeOf"), QStringLiteral("Ingredients:"));
    PlaceTwips(m_lblMadeOf, 240, 2520, 1200, 255);
    m_txtIngredients = box(other, QStringLiteral("txtIngredients"));
    PlaceTwips(m_txtIngredients, 240, 2820, 3900, 315);
    frame5->lower();

    m_fraNutrition = new QGroupBox(QStringLiteral("Nutrition Information:"), other);
    m_fraNutrition->setObjectName(QStringLiteral("fraNutrition"));
    PlaceTwips(m_fraNutrition, 4560, 420, 4000, 3060);
    m_grdNutrition = new ctlEditGrid(m_fraNutrition);
    m_grdNutrition->setObjectName(QStringLiteral("grdNutrition"));
    m_grdNutrition->setCols(4);
    m_grdNutrition->setRows(9);
    m_grdNutrition->setScrollBars(3);
    m_grdNutrition->setColWidth(0, 400);
    m_grdNutrition->setColWidth(2, 500);
    m_grdNutrition->setColWidth(3, 500);
    m_grdNutrition->setColWidth(1, 3800 - 1000 - 350);
    m_grdNutrition->Setup();
    m_grdNutrition->SetCellCtl(1, ctlEditGrid::KindList);
    m_grdNutrition->SetCellCtl(2, ctlEditGrid::KindNumber);
    // A quantity of a nutrient is a number: a word typed there is refused at the cell.
    m_grdNutrition->SetColNumbersOnly(2);
    m_grdNutrition->SetCellCtl(3, ctlEditGrid::KindList);
    m_grdNutrition->SetColComboOption(QString());
    m_grdNutrition->setGeometry(mduFormLib::TwipsToPixels(100), mduFormLib::TwipsToPixels(300),
                                mduFormLib::TwipsToPixels(3800), mduFormLib::TwipsToPixels(2650));

    auto* frame3 = new QGroupBox(QStringLiteral("Other"), other);
    frame3->setObjectName(QStringLiteral("Frame3"));
    PlaceTwips(frame3, 120, 3540, 4300, 700);
    PlaceLabel(other, QStringLiteral("Label12"), QStringLiteral("Last Modified:"), 240, 3840, 1200);
    m_lblLastModified = mduFormLib::NamedLabel(other, QStringLiteral("lblLastModified"), QString());
    PlaceTwips(m_lblLastModified, 1500, 3840, 2800, 255);
    frame3->lower();

    // Purch History.
    ctlEditGrid* history = grdItem();
    history->setCols(5);
    history->setRows(30);
    history->setScrollBars(3);
    for (int c = 0; c < 5; ++c)
        history->setColWidth(c, kHistoryWidths[c]);
    history->Setup();
    history->SetupColHeaders({QString(), QStringLiteral("Date"), QStringLiteral("Qty"), QStringLiteral("Unit"),
                              QStringLiteral("Shop"), QString()},
                             historyHeadings());

    // Tab goes from the name through the details in their order.
    DesignTabOrder({cboName(), m_txtDescription, m_cboProducer, m_cboCategory, m_cboFavourite});

    // The product's fields, each bound to its column: what differs from the stored product is the
    // change. A list with nothing chosen keeps what the row holds; a blank number box stores 0.
    const auto numberIn = [](ctlNumericText* number) {
        return [number]() -> std::optional<QVariant> { return QVariant(double(numberOf(number->Text()))); };
    };
    BindField(m_txtDescription, QStringLiteral("Description"));
    BindField(m_cboProducer, QStringLiteral("ProducerID"));
    BindField(m_cboCategory, QStringLiteral("CategoryID"));
    BindField(m_txtQty, QStringLiteral("Qty"), RecordModel::Kind::Number, numberIn(m_txtQty));
    BindField(m_cboQtyUnit, QStringLiteral("QtyUnitID"));
    BindField(m_txtWeight, QStringLiteral("Weight"), RecordModel::Kind::Number, numberIn(m_txtWeight));
    BindField(m_cboWeightUnit, QStringLiteral("WeightUnitID"));
    BindField(rtbNotes(), QStringLiteral("Notes"));
    // The nutrition lines are the product's ProductNutritionalItem rows; a product without any
    // shows the facts as a template (its rows keyed by the fact), which no save reads back.
    LineBinding nutrition;
    nutrition.database = &gProductDatabase;
    nutrition.table = QStringLiteral("ProductNutritionalItem");
    nutrition.keyColumn = QStringLiteral("ProductNutritionalItemID");
    nutrition.columns = {{1, QStringLiteral("NutritionaFactID"), {}}, {2, QStringLiteral("Qty"), {}}};
    nutrition.isLine = [this](int row) {
        return !NutritionIsTemplate() && !m_grdNutrition->TextMatrix(row, 1).isEmpty();
    };
    nutrition.readShown = LinesReadBySql(&gProductDatabase, m_grdNutrition, mduProduct::NutritionReadBackSql(), {1, 2});
    BindLines(m_grdNutrition, std::move(nutrition));
    BindNoStoredLines(grdItem(), QStringLiteral("the product's purchase history, shown as it was bought"));
    connect(m_txtDescription, &QLineEdit::textEdited, this, &frmProduct::limitDescription);
    connect(m_cboCategory, qOverload<int>(&QComboBox::activated), this, [this] {
        ApplyCategoryKind();
        showNumber(m_txtWeight, QStringLiteral("1"));
        showNumber(m_txtQty, QStringLiteral("1"));
        UpdateRecordChanged();
    });
    connect(m_cboIngredients, &QComboBox::currentTextChanged, this, &frmProduct::RefreshIngredientButton);
    connect(m_cmdAddIngredient, &QPushButton::clicked, this, [this] {
        ApplyIngredientButton();
        RefreshIngredientButton();
    });
    m_lblQty->installEventFilter(this);
    m_lblWeight->installEventFilter(this);
}

frmProduct::~frmProduct() = default;

// --- Fields --------------------------------------------------------------------------------------

std::optional<qint32> frmProduct::chosenKey(const ctlComboBox* c)
{
    const int index = c->ListIndex();
    if (index < 0)
        return std::nullopt;
    return c->ItemData(index);
}

void frmProduct::selectByData(ctlComboBox* c, qint32 key)
{
    for (int i = 0; i < c->count(); ++i)
        if (c->ItemData(i) == key) {
            c->setListIndex(i);
            return;
        }
    // A product without a stored unit (or producer) shows none: a choice left over from the list's
    // filling or the product shown before would read as an edit and ask to save an unchanged product.
    c->setListIndex(-1);
}

mduProduct::ProductFields frmProduct::fields() const
{
    mduProduct::ProductFields f;
    f.name = cboName()->currentText();
    f.description = m_txtDescription->text();
    f.producerID = chosenKey(m_cboProducer);
    f.categoryID = chosenKey(m_cboCategory);
    f.qty = numberOf(m_txtQty->Text());
    f.qtyUnitID = chosenKey(m_cboQtyUnit);
    f.weight = numberOf(m_txtWeight->Text());
    f.weightUnitID = chosenKey(m_cboWeightUnit);
    f.notes = rtbNotes()->TextRTF();
    return f;
}

QList<mduProduct::NutritionRow> frmProduct::nutritionRows() const
{
    QList<mduProduct::NutritionRow> rows;
    for (int row = 1; row < m_grdNutrition->Rows(); ++row) {
        const QString name = m_grdNutrition->TextMatrix(row, 1);
        if (name.isEmpty())
            break;
        rows.append({name, numberOf(m_grdNutrition->TextMatrix(row, 2)), m_grdNutrition->RowData(row)});
    }
    return rows;
}

bool frmProduct::NutritionIsTemplate() const
{
    return m_grdNutrition->property("Tag").toString() == QStringLiteral("1");
}

void frmProduct::limitDescription(const QString& text)
{
    // Typing stops at the limit; a longer text stored earlier (the column takes 255) stays whole.
    if (text.size() > kDescriptionLimit && text.size() > m_shownDescription.size()) {
        const int cursor = m_txtDescription->cursorPosition();
        m_txtDescription->setText(m_shownDescription);
        m_txtDescription->setCursorPosition(qMin(cursor, int(m_shownDescription.size())));
        mduLib::ShowStatusMessage(QStringLiteral("This box holds at most %1 characters; what was typed past them was not taken.")
                                      .arg(kDescriptionLimit));
        return;
    }
    m_shownDescription = text;
}

bool frmProduct::ValidateAllFields()
{
    const struct Check {
        QWidget* control;
        std::function<bool()> ok;
    } checks[] = {
        {m_txtDescription, [&] { return m_product.IsValidDescription(m_txtDescription->text(), QStringLiteral("Description"), true); }},
        {m_cboProducer, [&] {
             return m_cboProducer->ListIndex() < 0 ||
                    m_product.IsValidProducerID(m_producer.GetIDByName(m_cboProducer->currentText()), QStringLiteral("ProducerID"), true);
         }},
        {m_cboCategory, [&] {
             return m_cboCategory->ListIndex() < 0 ||
                    m_product.IsValidCategoryID(m_category.GetIDByName(m_cboCategory->currentText()), QStringLiteral("CategoryID"), true);
         }},
        {m_txtQty, [&] { return m_txtQty->Text().trimmed().isEmpty() || m_product.IsValidQty(m_txtQty->Text(), QStringLiteral("Qty"), true); }},
        {m_txtWeight, [&] {
             return m_txtWeight->Text().trimmed().isEmpty() || m_product.IsValidWeight(m_txtWeight->Text(), QStringLiteral("Weight"), true);
         }},
    };
    for (const Check& c : checks) {
        if (!c.ok()) {
            sstDetails()->setCurrentIndex(c.control->parentWidget() == TabPage(1) ? 1 : 0);
            c.control->setFocus();
            return false;
        }
    }
    return ValidateNutritionRows();
}

bool frmProduct::ValidateNutritionRows()
{
    // The grid refuses a word typed in the Qty column; a text that reached it some other way is
    // named here, before anything is written, instead of being stored as 0.
    for (int row = 1; row < m_grdNutrition->Rows(); ++row) {
        const QString name = m_grdNutrition->TextMatrix(row, 1);
        if (name.isEmpty())
            break;
        const QString qty = m_grdNutrition->TextMatrix(row, 2);
        if (holdsNumberOrNothing(qty))
            continue;
        sstDetails()->setCurrentIndex(1);
        m_grdNutrition->setRow(row);
        m_grdNutrition->setCol(2);
        messages().show({.title = windowTitle(),
                         .text = QStringLiteral("The quantity of %1 (nutrition line %2), \"%3\", is not a number. Type "
                                                "the quantity as a number, then save again.")
                                     .arg(name.trimmed())
                                     .arg(row)
                                     .arg(qty.trimmed()),
                         .icon = MsgIcon::Exclamation});
        m_grdNutrition->SetFocus();
        return false;
    }
    return true;
}

void frmProduct::ShowRecord()
{
    const qint16 state = m_loadState;
    m_loadState = 1;
    m_shownDescription = m_product.GetDescription();
    m_txtDescription->setText(m_shownDescription);
    selectByData(m_cboProducer, m_product.GetProducerID());
    selectByData(m_cboCategory, m_product.GetCategoryID());
    // The category first: its kind decides the nutrition panel, then the stored weight and
    // quantity are shown over the category's defaults.
    ApplyCategoryKind();
    selectByData(m_cboQtyUnit, m_product.GetQtyUnitID());
    selectByData(m_cboWeightUnit, m_product.GetWeightUnitID());
    showNumber(m_txtWeight, numberText(m_product.GetWeight()));
    showNumber(m_txtQty, numberText(m_product.GetQty()));
    rtbNotes()->setTextRTF(m_product.GetNotes());
    m_lblLastModified->setText(mduLib::StoredDateText(m_product.GetLastModified(), true));
    m_txtIngredients->clear();
    m_loadState = state;
    ShowProductMovie();
    FillNutritionGrid();
}

void frmProduct::ClearFields(int iStart)
{
    Q_UNUSED(iStart);
    m_shownDescription.clear();
    m_txtDescription->clear();
    showNumber(m_txtQty, QString());
    showNumber(m_txtWeight, QString());
    for (ctlComboBox* c : {m_cboProducer, m_cboCategory, m_cboQtyUnit, m_cboWeightUnit})
        c->setListIndex(-1);
    m_lblLastModified->setText(vb::GeneralDateText(appClock().now()));
}

QList<QPair<QString, QVariant>> frmProduct::OwnColumns() const
{
    return {{QStringLiteral("LastModified"), appClock().now()}};
}

qint32 frmProduct::NewRecordKey()
{
    m_newKey = mduCatalogue::GetNewProductID(*gProductDatabase);
    return m_newKey;
}

bool frmProduct::OpenRecordForUpdate(qint32 key, const QString& name)
{
    QString oldName;
    for (int i = 0; i < cboName()->count() && oldName.isEmpty(); ++i)
        if (cboName()->ItemData(i) == key)
            oldName = cboName()->itemText(i);
    if (!frmRecordFrame::OpenRecordForUpdate(key, name))
        return false;
    emit mduProduct::productNews().productRenamed(key, oldName, name);
    return true;
}

bool frmProduct::PutAllFields()
{
    if (!HasName())
        return false;
    const Recordset* rs = m_product.TableObject().CurrentRecordset();
    // A row being added takes the key NewRecordKey gave; a row being edited keeps its own.
    const bool adding = rs && rs->EditMode() == 2;
    return mduProduct::PutProductFields(m_product, fields(), adding ? std::optional<qint32>(m_newKey) : std::nullopt,
                                        appClock().now());
}

bool frmProduct::SaveDetails(qint32 key)
{
    return mduProduct::WriteNutritionRows(*gProductDatabase, key, nutritionRows(), NutritionIsTemplate()).has_value();
}

void frmProduct::AfterSave()
{
    // The grid takes the stored rows and their keys, so saving again rewrites them instead of
    // adding the template a second time.
    FillNutritionGrid();
}

void frmProduct::DeleteRecord()
{
    if (MduAppMsgBox::AskRecordAction(windowTitle(), QStringLiteral("Delete")) != AnswerOK) {
        ShowMessage(106);
        return;
    }
    const QString name = cboName()->currentText();
    const qint32 id = m_product.GetIDByName(name);
    if (id == -1)
        return;
    const mduProduct::DeleteResult result = mduProduct::DeleteProduct(*gProductDatabase, id);
    if (result == mduProduct::DeleteResult::HasShoppingItems) {
        messages().show({.title = windowTitle(),
                         .text = QStringLiteral("%1 is sold at shops (shopping items) and was not deleted.").arg(name),
                         .icon = MsgIcon::Exclamation});
    }
    if (result != mduProduct::DeleteResult::Deleted) {
        ShowMessage(106);
        return;
    }
    ShowNextAfterDelete();
}

// --- Lists and steps -----------------------------------------------------------------------------

QVector<TriggerSlot> frmProduct::TriggerPlan() const
{
    return {{0, 0}, {1, 20}, {2, 0}, {3, 100}, {4, 100}, {5, 100}, {6, 100}};
}

void frmProduct::RunWindowStep(int k)
{
    auto fill = [this](auto& table, ctlComboBox* c, const QString& tableName) {
        ShowMessage(107);
        c->Clear();
        table.FillList(c, mduLib::BuildSelectSql(tableName, QString(), QString(), QString()), tableName + QStringLiteral("ID"),
                       QStringLiteral("Name"));
        mduLib::ShowStatusMessage(QString());
    };
    switch (k) {
    case 2: fill(m_producer, m_cboProducer, QStringLiteral("Producer")); break;
    case 3: fill(m_category, m_cboCategory, QStringLiteral("Category")); break;
    case 4:
        fill(m_weightUnit, m_cboWeightUnit, QStringLiteral("WeightUnit"));
        fill(m_qtyUnit, m_cboQtyUnit, QStringLiteral("QtyUnit"));
        break;
    case 5: fill(m_query, m_cboIngredients, QStringLiteral("Ingredient")); break;
    case 6: FillNutritionGrid(); break;
    default: break;
    }
    // A product shown before its lists were filled gets its choices now.
    // The key is looked up before the table opens: a look-up by name leaves a query as the current set.
    const qint32 shown = k >= 2 && k <= 4 && cboName()->ListIndex() >= 0 ? m_product.GetIDByName(cboName()->currentText()) : -1;
    if (shown != -1) {
        m_product.OpenRecordSet(QStringLiteral("Product"), 1);
        if (m_product.SeekRecord(QStringLiteral("PrimaryKey"), mduLib::CNumberText(shown))) {
            const qint16 state = m_loadState;
            m_loadState = 1;
            selectByData(m_cboProducer, m_product.GetProducerID());
            selectByData(m_cboCategory, m_product.GetCategoryID());
            ApplyCategoryKind();
            selectByData(m_cboQtyUnit, m_product.GetQtyUnitID());
            selectByData(m_cboWeightUnit, m_product.GetWeightUnitID());
            m_loadState = state;
        }
    }
}

void frmProduct::FillNutritionGrid()
{
    ShowMessage(107);
    m_grdNutrition->setProperty("Tag", QStringLiteral("0"));
    const int index = cboName()->ListIndex();
    const qint32 key = index >= 0 ? cboName()->ItemData(index) : -1;
    const QStringList fieldsOf = {QString(), QStringLiteral("NutritionFact.Name"), QStringLiteral("Qty"),
                                  QStringLiteral("NutritionQtyUnit.Name"), QString()};
    const QStringList headers = {QString(), QStringLiteral("Name"), QStringLiteral("Qty"), QStringLiteral("Unit")};
    m_grdNutrition->Clear();
    qint32 rows = 0;
    if (key != -1) {
        rows = m_query.FillGridSeveralCol(m_grdNutrition, mduProduct::NutritionGridSql(key),
                                          QStringLiteral("ProductNutritionalItemID"), fieldsOf, headers, false);
    }
    if (rows <= 0) {
        m_grdNutrition->Clear();
        m_query.FillGridSeveralCol(m_grdNutrition, mduProduct::NutritionTemplateSql(), QStringLiteral("NutritionFactID"),
                                   fieldsOf, headers, false);
        m_grdNutrition->setProperty("Tag", QStringLiteral("1"));
    }
    mduLib::ShowStatusMessage(QString());
}

void frmProduct::ApplyCategoryKind()
{
    const qint32 id = m_category.GetIDByName(m_cboCategory->currentText());
    const bool madeOf = id == -1 || m_category.GetNutritionFactInd() == QStringLiteral("N");
    m_fraNutrition->setVisible(!madeOf);
    m_lblMadeOf->setText(madeOf ? QStringLiteral("Made Of:") : QStringLiteral("Ingredients:"));
}

void frmProduct::RefreshIngredientButton()
{
    const QString name = m_cboIngredients->currentText();
    m_cmdAddIngredient->setEnabled(!name.isEmpty());
    if (!name.isEmpty())
        m_cmdAddIngredient->setText(mduProduct::IsIngredientListed(m_txtIngredients->text(), name) ? QStringLiteral("-")
                                                                                                   : QStringLiteral("+"));
}

void frmProduct::ApplyIngredientButton()
{
    const QString name = m_cboIngredients->currentText();
    if (m_cmdAddIngredient->text() == QStringLiteral("+"))
        m_txtIngredients->setText(mduProduct::AddIngredient(m_txtIngredients->text(), name));
    else if (m_cmdAddIngredient->text() == QStringLiteral("-"))
        m_txtIngredients->setText(mduProduct::RemoveIngredient(m_txtIngredients->text(), name));
}

void frmProduct::ShowProductMovie()
{
    const qint32 id = m_product.GetIDByName(cboName()->currentText());
    const QString file = id != -1 ? mduProduct::MovieFile(*gProductDatabase, id) : QString();
    if (file.isEmpty() || !QFileInfo::exists(file)) {
        m_movie->close();
        return;
    }
    if (m_movie->open(file))
        m_movie->play();
    else
        movieFailed(file, QStringLiteral("The file cannot be read as a movie."));
}

void frmProduct::movieFailed(const QString& file, const QString& reason)
{
    // The product is shown all the same: the movie is forgotten and the record stays editable.
    m_movie->close();
    MduAppMsgBox::ShowError(std::nullopt, QString(),
                            reason + QStringLiteral("\r\nChoose another movie file for this product.\r\nFile: ") + file);
    SetButtonsEditMode();
}

void frmProduct::RefreshItemTab()
{
    ShowMessage(107);
    ctlEditGrid* history = grdItem();
    // Clearing the grid clears its heading row too: without them the columns read as nothing.
    history->Clear();
    const QStringList headings = historyHeadings();
    for (int c = 0; c < int(headings.size()); ++c)
        history->setTextMatrix(0, c, headings[c]);
    const qint32 id = m_product.GetIDByName(cboName()->currentText());
    if (id != -1) {
        const auto lines = mduFormLib::ConfirmedPurchaseLines(id);
        if (history->Rows() < lines.size() + 1)
            history->setRows(int(lines.size()) + 1);
        int row = 1;
        for (const auto& line : lines) {
            history->setTextMatrix(row, 0, mduLib::NumberText(row));
            history->setTextMatrix(row, 1, vb::ShortDateText(line.date.date()));
            history->setTextMatrix(row, 2, mduLib::NumberText(line.qty));
            history->setTextMatrix(row, 3, line.unit);
            history->setTextMatrix(row, 4, line.shopName);
            ++row;
        }
    }
    mduLib::ShowStatusMessage(QString());
}

void frmProduct::ZibbaAssistance(int iStep)
{
    if (QWidget* placed = mduFormLib::PlacedWindow(this))
        placed->showNormal();
    if (iStep == 1 || iStep == 2) {
        WindowRegistry& registry = WindowRegistry::instance();
        if (registry.hasForm(QStringLiteral("frmCategory")))
            registry.openForm(QStringLiteral("frmCategory"));
        if (iStep == 1)
            RunTriggerIfPending(1);
        sstDetails()->setCurrentIndex(iStep == 1 ? 1 : 4);
    }
    raiseChildWindow(this);
    setFocus();
}

void frmProduct::FormPrint()
{
    QWidget* focus = QApplication::focusWidget();
    if (!printing().printerInstalled() || !focus || !isAncestorOf(focus))
        return;
    if (!PrintFocusedControl({grdItem(), grdSummary(), chaGraph()}))
        sstDetails()->setCurrentIndex(4);
}

void frmProduct::ShowLinkProductDetails(const QString& sProductName)
{
    cboName()->setText(sProductName);
    ProcessTypedName();
    sclRecordMove()->setValue(cboName()->ListIndex() + 1);
}

void frmProduct::ReturnFromCalculator(QWidget* aControl, const QString& Value)
{
    if (auto* box = qobject_cast<QLineEdit*>(aControl))
        box->setText(Value);
    else if (auto* number = qobject_cast<ctlNumericText*>(aControl))
        number->textBox()->setText(Value);
    else if (aControl)
        aControl->setProperty("text", Value);
}

void frmProduct::openCalculator(QWidget* target)
{
    WindowRegistry& registry = WindowRegistry::instance();
    if (!registry.hasForm(QStringLiteral("frmCalculator")))
        return;
    // The call is matched by its argument types: given a widget and whole-number places it found
    // no method, and the calculator stood open with Set disabled, writing nothing back.
    if (QWidget* calculator = registry.openForm(QStringLiteral("frmCalculator")))
        QMetaObject::invokeMethod(calculator, "UseCalculator", Qt::DirectConnection, Q_ARG(QObject*, target),
                                  Q_ARG(QString, objectName()), Q_ARG(double, 0), Q_ARG(double, 0), Q_ARG(int, 0));
}

bool frmProduct::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == m_lblQty) {
            openCalculator(m_txtQty);
            return true;
        }
        if (watched == m_lblWeight) {
            openCalculator(m_txtWeight);
            return true;
        }
    }
    return frmRecordFrame::eventFilter(watched, event);
}

void frmProduct::SizeTab(int tab)
{
    if (tab == 4) {
        // The record frame stretches column 1 over the tab, as it does where that column holds
        // names; here it is the date, and the quantity, unit and shop went out of view. The date
        // keeps its width and the shop takes what the tab leaves.
        ctlEditGrid* history = grdItem();
        history->setColWidth(1, kHistoryWidths[1]);
        const int others = kHistoryWidths[0] + kHistoryWidths[1] + kHistoryWidths[2] + kHistoryWidths[3];
        history->setColWidth(4, int(mduFormLib::FitSize(TwipsRect(history).width(), others + 300, kHistoryWidths[4])));
        history->SetGridSize();
        return;
    }
    if (tab != 0)
        return;
    const QRect sst = TwipsRect(sstDetails());
    const int frameWidth = int(mduFormLib::FitSize(sst.width(), 4100, 0));
    const int boxWidth = int(mduFormLib::FitSize(frameWidth, 1700, 0));
    for (QWidget* w : std::initializer_list<QWidget*>{cboName(), m_txtDescription, m_cboProducer, m_cboCategory, m_cboFavourite}) {
        const QRect r = TwipsRect(w);
        PlaceTwips(w, 1400, r.top(), boxWidth, r.height());
    }
    const QRect movie = TwipsRect(m_movie->widget());
    PlaceTwips(m_movie->widget(), 120 + frameWidth + 200, movie.top(), movie.width(), movie.height());
}

} // namespace cw
