// The list, grid and tree fillers of the table object. Each runs its query as the object's
// current record set (replacing whatever was open) and walks it from the first row.
//
// A number (or a text that reads as one) shows as its number text in the user's locale, which
// the column formats and the windows read back with that locale; anything else as its text. A
// failure inside a grid or tree filler shows one error box naming the filler and leaves what was
// filled so far; FillList lets its failures reach the caller.

#include "tables/common/clsTable.h"

#include "controls/ctlComboBox.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlFlexGrid.h"
#include "data/DataError.h"
#include "data/Recordset.h"
#include "data/StoredNumber.h"
#include "lib/MduAppMsgBox.h"
#include "lib/mduConstant.h"
#include "lib/mduDesktop.h"
#include "lib/mduLibNumbers.h"
#include "lib/mduLibSql.h"
#include "platform/VbValue.h"
#include "tables/common/TreeNodeKeys.h"

#include <QComboBox>
#include <QListWidget>
#include <QSet>
#include <QTreeWidget>

#include <type_traits>

namespace cw {

namespace {

const QString kDefaultSeparator = QStringLiteral("   ");

bool isNumberType(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// How a field value shows in a list, grid cell or tree node. A number is written in the user's
// locale: the column formats and the windows read the cell back with that locale.
QString valueText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    if (isNumberType(value))
        return mduLib::NumberText(StoredNumber(value));
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        if (vb::IsNumeric(text))
            return mduLib::NumberText(vb::CDbl(text));
        return text;
    }
    return vb::CStr(value);
}

// The signed number text of a key: a blank before a key that is not negative.
QString signedKeyText(const QVariant& value)
{
    if (!isNumberType(value) && !vb::IsNumeric(value))
        return valueText(value);
    return clsTable::SignedNumberText(isNumberType(value) ? value : QVariant(vb::CDbl(value)));
}

qint32 keyValue(const QVariant& value)
{
    return vb::CLng(value);
}

// One error box for a filler's failure, naming the filler; the fill keeps what it wrote.
void showFillError(const QString& procedure, const QString& message, const std::exception& failure)
{
    ErrorInfo error;
    if (const auto* data = dynamic_cast<const DataError*>(&failure)) {
        error.number = data->number;
        error.source = data->source;
        error.description = data->description;
    } else {
        error.number = 13;   // the type mismatch a conversion raises
        error.source = QStringLiteral("Cartwise");
        error.description = QString::fromStdString(failure.what());
    }
    MduAppMsgBox::ShowError(error, procedure, message);
}

// A field-name text names one field, or several joined by "+" (or "/", or ","); names trimmed.
QStringList separateFieldNames(const QString& text)
{
    QChar separator = QLatin1Char(',');
    if (text.contains(QLatin1Char('+')))
        separator = QLatin1Char('+');
    else if (text.contains(QLatin1Char('/')))
        separator = QLatin1Char('/');
    QStringList names = text.split(separator);
    for (QString& name : names)
        name = name.trimmed();
    return names;
}

QString element(const QStringList& list, qsizetype index)
{
    return index >= 0 && index < list.size() ? list.at(index) : QString();
}

// A cell text under its column's format (a "$" anywhere makes it the locale's money text).
QString formatCell(const QString& text, const QString& format)
{
    const QVariant value = vb::IsNumeric(text) ? QVariant(vb::CDbl(text)) : QVariant(text);
    return mduConstant::FormatValue(value, format);
}

// Lists: a combo box (the controls' list with its sorted adding, or any combo) or a list widget.
class ListTarget
{
public:
    explicit ListTarget(QWidget* widget)
        : m_list(qobject_cast<ctlComboBox*>(widget)),
          m_combo(qobject_cast<QComboBox*>(widget)),
          m_listWidget(qobject_cast<QListWidget*>(widget))
    {
        if (!m_combo && !m_listWidget)
            throw vb::ConversionError("FillList: the control is no list");
    }

    void clear()
    {
        if (m_list)
            m_list->Clear();
        else if (m_combo)
            m_combo->clear();
        else
            m_listWidget->clear();
    }

    // The controls' own list takes its items in one insertion at flush(), called once the rows
    // are read (or a failure stops the reading: the list keeps what was read before it).
    void add(const QString& text, qint32 data)
    {
        if (m_list) {
            m_texts.append(text);
            m_values.append(data);
        } else if (m_combo) {
            m_combo->addItem(text, data);
        } else {
            auto* item = new QListWidgetItem(text, m_listWidget);
            item->setData(Qt::UserRole, data);
        }
    }

    void flush()
    {
        if (m_list)
            m_list->AddItems(m_texts, m_values);
        m_texts.clear();
        m_values.clear();
    }

    int count() const { return m_combo ? m_combo->count() : m_listWidget->count(); }

    void select(int index)
    {
        if (m_combo)
            m_combo->setCurrentIndex(index);
        else
            m_listWidget->setCurrentRow(index);
    }

private:
    ctlComboBox* m_list;
    QComboBox* m_combo;
    QListWidget* m_listWidget;
    QStringList m_texts;
    QList<qint32> m_values;
};

// Grids: the editable grid, or the plain grid the summaries use.
template <typename Grid>
constexpr bool kIsEditGrid = std::is_same_v<Grid, ctlEditGrid>;

// Keeps the grid from repainting row by row while it is filled.
template <typename Grid>
class NoRedraw
{
public:
    explicit NoRedraw(Grid& grid) : m_grid(grid) { m_grid.setRedraw(false); }
    ~NoRedraw() { m_grid.setRedraw(true); }
    NoRedraw(const NoRedraw&) = delete;
    NoRedraw& operator=(const NoRedraw&) = delete;

private:
    Grid& m_grid;
};

template <typename Grid>
void growBy20(Grid& grid)
{
    grid.setRows(grid.Rows() + 20);
    if constexpr (kIsEditGrid<Grid>)
        grid.SetRowHeight(0, grid.Rows() - 20);   // the new rows get the standard height
}

} // namespace

QString clsTable::CellText(const QVariant& value)
{
    return valueText(value);
}

// --- lists -----------------------------------------------------------------------------------

bool clsTable::FillList(QWidget* ctlList, const QString& sSql, QString& sKeyColName, QString& sColName,
                        QString& sSeparater)
{
    mduLib::BusyPointer busy;
    if (sSeparater.isEmpty())
        sSeparater = kDefaultSeparator;
    if (sKeyColName.isEmpty())
        sKeyColName = sColName;
    else if (sColName.isEmpty())
        sColName = sKeyColName;

    const QStringList fields = separateFieldNames(sColName);
    ListTarget list(ctlList);
    list.clear();

    const QString sql = sSql.isEmpty() ? mduLib::BuildSelectSql(TableName(), QStringLiteral("*"), QString(), QString()) : sSql;
    const bool noKey = sKeyColName == QLatin1String("Not Required");
    try {
        if (ExecuteSQL(sql)) {
            bool onRow = MoveRecord(QStringLiteral("First"));
            while (onRow && !CurrentRecordset()->IsEOF()) {
                QStringList values;
                values.reserve(fields.size());
                for (const QString& field : fields)
                    values << valueText(GetField(field));
                const QString text = values.join(sSeparater);
                const qint32 data = noKey ? -1 : keyValue(GetField(sKeyColName));
                // Rows standing for "Unknown" placeholders are never offered in a list.
                if (!text.contains(QLatin1String("Unknown")))
                    list.add(text, data);
                onRow = MoveRecord(QStringLiteral("Next"));
            }
        }
    } catch (...) {
        list.flush();
        throw;
    }
    list.flush();
    // A single item stays unselected, so choosing it still raises the list's click.
    list.select(list.count() > 1 ? 0 : -1);
    return true;
}

bool clsTable::FillList(QWidget* ctlList, const QString& sSql, const QString& sKeyColName, const QString& sColName,
                        const QString& sSeparater)
{
    QString key = sKeyColName, col = sColName, separator = sSeparater;
    return FillList(ctlList, sSql, key, col, separator);
}

QVariant clsTable::FillListWithFieldDef(QWidget* ctlList)
{
    try {
        ListTarget list(ctlList);
        list.clear();
        // The table's own fields, listed also when it has no rows.
        OpenRecordSet(TableName(), 4);
        const Recordset* rs = CurrentRecordset();
        if (!rs)
            return false;
        for (int i = 0; i < rs->FieldCount(); ++i)
            list.add(rs->FieldName(i), rs->FieldType(i));
        list.flush();
        return true;
    } catch (const std::exception& e) {
        showFillError(QStringLiteral("FillListWithFieldDef"), QString(), e);
        return false;
    }
}

// --- grids -----------------------------------------------------------------------------------

namespace {

template <typename Grid>
qint32 fillGridSeveralCol(clsTable& table, Grid& grid, const QString& sSql, const QString& sKeyColName,
                          const QStringList& sGridColNames, const QStringList& sColHeaders, bool iSetRowNum,
                          const QString& separator, const QString& sColFormat)
{
    const QStringList formats = sColFormat.split(QLatin1Char(','));
    NoRedraw<Grid> noRedraw(grid);
    grid.Clear();
    if constexpr (kIsEditGrid<Grid>)
        grid.SetupColHeaders(sGridColNames, sColHeaders);
    else
        Q_UNUSED(sColHeaders);
    if (!table.ExecuteSQL(sSql))
        return 0;

    mduLib::BusyPointer busy;
    const QString key = sKeyColName.trimmed();
    QList<QStringList> columnFields(grid.Cols());
    for (int c = 1; c < grid.Cols(); ++c)
        if (!element(sGridColNames, c).isEmpty())
            columnFields[c] = separateFieldNames(element(sGridColNames, c));

    qint32 row = 0;
    bool onRow = table.MoveRecord(QStringLiteral("First"));
    while (onRow && !table.CurrentRecordset()->IsEOF()) {
        ++row;
        if (row > grid.Rows() - 1)
            growBy20(grid);
        if (iSetRowNum)
            grid.setTextMatrix(row, 0, mduLib::NumberText(row));
        for (int c = 1; c < grid.Cols(); ++c) {
            if (columnFields[c].isEmpty())
                continue;
            QStringList values;
            for (const QString& field : columnFields[c])
                values << valueText(table.GetField(field));
            QString text = values.join(separator);
            // Every entry of the format list applies to its column, the last one included.
            const QString format = element(formats, c).trimmed();
            if (!format.isEmpty())
                text = formatCell(text, format);
            grid.setTextMatrix(row, c, text);
        }
        if (!key.isEmpty())
            grid.setRowData(row, keyValue(table.GetField(key)));
        onRow = table.MoveRecord(QStringLiteral("Next"));
    }
    return row;
}

} // namespace

qint32 clsTable::FillGridSeveralCol(QWidget* ctlGrid, const QString& sSql, const QString& sKeyColName,
                                    const QStringList& sGridColNames, const QStringList& sColHeaders, bool iSetRowNum,
                                    QString& sSeparater, const QString& sColFormat)
{
    if (sSeparater.isEmpty())
        sSeparater = kDefaultSeparator;
    try {
        if (auto* edit = qobject_cast<ctlEditGrid*>(ctlGrid))
            return fillGridSeveralCol(*this, *edit, sSql, sKeyColName, sGridColNames, sColHeaders, iSetRowNum, sSeparater, sColFormat);
        if (auto* flex = qobject_cast<ctlFlexGrid*>(ctlGrid))
            return fillGridSeveralCol(*this, *flex, sSql, sKeyColName, sGridColNames, sColHeaders, iSetRowNum, sSeparater, sColFormat);
        throw vb::ConversionError("the control is no grid");
    } catch (const std::exception& e) {
        showFillError(QStringLiteral("FillGridSeveralCol"), QString(), e);
        return 0;
    }
}

qint32 clsTable::FillGridSeveralCol(QWidget* ctlGrid, const QString& sSql, const QString& sKeyColName,
                                    const QStringList& sGridColNames, const QStringList& sColHeaders, bool iSetRowNum,
                                    const QString& sSeparater, const QString& sColFormat)
{
    QString separator = sSeparater;
    return FillGridSeveralCol(ctlGrid, sSql, sKeyColName, sGridColNames, sColHeaders, iSetRowNum, separator, sColFormat);
}

namespace {

template <typename Grid>
bool fillGridSingleCol(clsTable& table, Grid& grid, const QString& sSql, const QString& sKeyColName,
                       const QStringList& sColNames)
{
    if (!table.ExecuteSQL(sSql))
        return true;   // an empty result leaves the grid as it was
    mduLib::BusyPointer busy;
    NoRedraw<Grid> noRedraw(grid);
    grid.Clear();
    const QString key = sKeyColName.trimmed();
    qint32 row = 0;
    bool onRow = table.MoveRecord(QStringLiteral("First"));
    while (onRow && !table.CurrentRecordset()->IsEOF()) {
        ++row;
        if (row > grid.Rows() - 1)
            growBy20(grid);
        for (int c = 1; c < grid.Cols(); ++c) {
            const QString field = element(sColNames, c);
            if (field.isEmpty())
                continue;
            grid.setTextMatrix(row, c, valueText(table.GetField(field)));
            grid.setRowData(row, keyValue(table.GetField(key)));
        }
        onRow = table.MoveRecord(QStringLiteral("Next"));
    }
    return true;
}

} // namespace

bool clsTable::FillGridSingleCol(QWidget* ctlGrid, const QString& sSql, const QString& sKeyColName,
                                 const QStringList& sColNames, const QStringList& sColHeaders)
{
    Q_UNUSED(sColHeaders);   // no header is written
    try {
        if (auto* edit = qobject_cast<ctlEditGrid*>(ctlGrid))
            return fillGridSingleCol(*this, *edit, sSql, sKeyColName, sColNames);
        if (auto* flex = qobject_cast<ctlFlexGrid*>(ctlGrid))
            return fillGridSingleCol(*this, *flex, sSql, sKeyColName, sColNames);
        throw vb::ConversionError("the control is no grid");
    } catch (const std::exception& e) {
        showFillError(QStringLiteral("FillGridSingleCol"), QString(), e);
        return false;
    }
}

bool clsTable::AddlGridSeveralCol(QWidget* ctlGrid, const QString& sSql, const QString& sKeyColName,
                                  const QStringList& sGridColNames, const QStringList& sColHeaders, QString& sSeparater)
{
    if (sSeparater.isEmpty())
        sSeparater = kDefaultSeparator;
    try {
        auto* edit = qobject_cast<ctlEditGrid*>(ctlGrid);
        if (!edit)
            throw vb::ConversionError("the control is no editable grid");
        edit->Clear();
        edit->SetupColHeaders(sGridColNames, sColHeaders);
        if (!ExecuteSQL(sSql))
            return true;
        if (edit->Rows() <= 1)
            edit->setRows(edit->Rows() + 20);
        if (MoveRecord(QStringLiteral("First"))) {
            for (int c = 1; c < edit->Cols(); ++c) {
                if (element(sGridColNames, c).isEmpty())
                    continue;
                QStringList values;
                for (const QString& field : separateFieldNames(element(sGridColNames, c)))
                    values << valueText(GetField(field));
                edit->setTextMatrix(1, c, values.join(sSeparater));
            }
            edit->setRowData(1, keyValue(GetField(sKeyColName.trimmed())));
        }
        return true;
    } catch (const std::exception& e) {
        showFillError(QStringLiteral("AddlGridSeveralCol"), QString(), e);
        return false;
    }
}

// --- trees -----------------------------------------------------------------------------------

bool clsTable::FillTreeView(QTreeWidget* ctlTreeView, const QStringList& sKeyNames, const QStringList& sFieldNames,
                            const QString& sSql)
{
    try {
        const bool twoLevels = sFieldNames.size() == 3;   // upper index exactly 2
        const QString nameField1 = sFieldNames.size() > 1 ? sFieldNames.at(1) : QStringLiteral("Name");
        const QString keyField1 = element(sKeyNames, 1);
        const QString nameField2 = element(sFieldNames, 2);
        const QString keyField2 = element(sKeyNames, 2);

        ctlTreeView->clear();
        const QString sql = sSql.isEmpty() ? mduLib::BuildSelectSql(TableName(), QString(), QString(), QString()) : sSql;
        if (!ExecuteSQL(sql))
            return true;

        mduLib::BusyPointer busy;
        TreeNodeKeys keys(ctlTreeView);
        QString lastKey1;
        bool first = true;
        QTreeWidgetItem* node1 = nullptr;
        QString lastName2, lastKey2;
        bool onRow = MoveRecord(QStringLiteral("First"));
        while (onRow && !CurrentRecordset()->IsEOF()) {
            const QString key1 = signedKeyText(GetField(keyField1));
            if (first || key1 != lastKey1) {
                first = false;
                lastKey1 = key1;
                const QString name1 = valueText(GetField(nameField1));
                node1 = keys.add(nullptr, name1 + QLatin1Char(':') + key1, name1, TreeNodeKeys::SortedChildren);
                // A new group starts its second level afresh, even when its first name equals
                // the last name of the group before.
                lastName2.clear();
                lastKey2.clear();
            }
            if (twoLevels && node1) {
                const QString name2 = valueText(GetField(nameField2));
                const QString key2 = name2 + QLatin1Char(':') + signedKeyText(GetField(keyField2));
                // A node per change of name or key: two entries of one name keep their own nodes.
                if (name2 != lastName2 || key2 != lastKey2) {
                    lastName2 = name2;
                    lastKey2 = key2;
                    keys.add(node1, key2, name2, TreeNodeKeys::SortedChildren);
                }
            }
            onRow = MoveRecord(QStringLiteral("Next"));
        }
        return true;
    } catch (const std::exception& e) {
        showFillError(QStringLiteral("FillTreeView"), QString(), e);
        return false;
    }
}

bool clsTable::FillTreeViewChildren(QTreeWidget* ctlTreeView, const QString& sParent, const QString& sColName,
                                    const QString& sSql)
{
    QString text;
    try {
        const QString sql = sSql.isEmpty() ? mduLib::BuildSelectSql(TableName(), QString(), QString(), QString()) : sSql;
        if (!ExecuteSQL(sql))
            return true;
        mduLib::BusyPointer busy;
        TreeNodeKeys keys(ctlTreeView);
        QTreeWidgetItem* parent = keys.find(sParent);
        const QString keyField = TableName() + QStringLiteral("ID");
        bool onRow = MoveRecord(QStringLiteral("First"));
        while (onRow && !CurrentRecordset()->IsEOF()) {
            text = valueText(GetField(sColName));
            if (!parent)
                throw vb::ConversionError(("no node has the key " + sParent).toStdString());
            const QString key = text + QLatin1Char(':') + valueText(GetField(keyField)).trimmed();
            if (QTreeWidgetItem* child = keys.add(parent, key, text))
                child->setForeground(0, QColor(0, 0, 255));
            onRow = MoveRecord(QStringLiteral("Next"));
        }
        return true;
    } catch (const std::exception& e) {
        showFillError(QStringLiteral("FillTreeViewChildren"), text, e);
        return false;
    }
}

// --- arrays ----------------------------------------------------------------------------------

bool clsTable::FillArray(QStringList& sArray, const QString& sSql, QStringList& sFieldNames)
{
    try {
        if (sFieldNames.size() <= 1)
            sFieldNames = QStringList{QString(), QStringLiteral("Name")};
        const QString sql = sSql.isEmpty() ? mduLib::BuildSelectSql(TableName(), QString(), QString(), QString()) : sSql;
        if (!ExecuteSQL(sql))
            return false;
        mduLib::BusyPointer busy;
        const qsizetype n = sFieldNames.size() - 1;
        qsizetype position = 1;
        bool copied = false;
        bool onRow = MoveRecord(QStringLiteral("First"));
        while (onRow && !CurrentRecordset()->IsEOF()) {
            // Indexes 0 to position + n: element 0 and the one after the last value stay empty.
            sArray.resize(position + n + 1);
            for (qsizetype i = 0; i < n; ++i)
                sArray[position + i] = valueText(GetField(sFieldNames.at(i + 1)));
            position += n;
            copied = true;
            onRow = MoveRecord(QStringLiteral("Next"));
        }
        return copied;
    } catch (const std::exception& e) {
        showFillError(QStringLiteral("FillArray"), QString(), e);
        return false;
    }
}

} // namespace cw
