/*
 * Works out which bound fields of a record differ from the stored row, so that a save can write
 * just those columns. bind gives each control a reader; load or loadNew then sets the baseline in
 * m_loaded, and takeShownAsStart notes in m_start what the controls showed at first. A field is
 * changed when its control differs from both. load empties m_start, so takeShownAsStart belongs
 * after the controls have been filled. After a save, takeWritten and readBack move the baseline
 * on. Both maps use the column name in lower case as key.
 */
#include "windows/frame/RecordModel.h"

#include "controls/ctlComboBox.h"
#include "controls/ctlNumericText.h"
#include "controls/ctlRichText.h"
#include "data/Recordset.h"
#include "lib/mduLibNumbers.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace cw {

namespace {

RecordModel::Kind kindOf(const QWidget* w)
{
    using K = RecordModel::Kind;
    if (qobject_cast<const ctlRichText*>(w))
        return K::RichText;
    if (qobject_cast<const ctlNumericText*>(w))
        return K::Number;
    if (qobject_cast<const QAbstractButton*>(w))
        return K::Check;
    if (qobject_cast<const QDateTimeEdit*>(w))
        return K::Date;
    // An editable list may hold text that is no entry, so its text is the value; a fixed list
    // gives the data of its chosen entry.
    if (const auto* list = qobject_cast<const QComboBox*>(w))
        return list->isEditable() ? K::ListText : K::ListData;
    return K::Text;
}

RecordModel::Reader readerOf(QWidget* widget, RecordModel::Kind kind)
{
    using K = RecordModel::Kind;
    // The typed readers below use this pointer without testing it, so the callers ask for the
    // field's widget before they read.
    QPointer<QWidget> w(widget);
    switch (kind) {
    case K::RichText:
        return [w]() -> std::optional<QVariant> { return QVariant(static_cast<ctlRichText*>(w.data())->TextRTF()); };
    case K::Number:
        return [w]() -> std::optional<QVariant> {
            const QString text = static_cast<ctlNumericText*>(w.data())->Text().trimmed();
            double value = 0;
            // Blank or unreadable text reads as Null, not as 0.
            if (text.isEmpty() || !mduLib::ReadNumber(text, value))
                return QVariant();
            return QVariant(value);
        };
    case K::Check:
        // Checked reads as -1, the Visual Basic and DAO form of True.
        return [w]() -> std::optional<QVariant> { return QVariant(static_cast<QAbstractButton*>(w.data())->isChecked() ? -1 : 0); };
    case K::Date:
        return [w]() -> std::optional<QVariant> { return QVariant(static_cast<QDateTimeEdit*>(w.data())->dateTime()); };
    case K::ListData:
        return [w]() -> std::optional<QVariant> {
            const auto* list = static_cast<QComboBox*>(w.data());
            const int index = list->currentIndex();
            // No choice is "no answer", which differs from a Null value: fieldChanged counts it as
            // unchanged, so an empty list does not overwrite the stored key.
            if (index < 0)
                return std::nullopt;
            if (const auto* own = qobject_cast<const ctlComboBox*>(list))
                return QVariant(own->ItemData(index));
            const QVariant data = list->itemData(index);
            return data.isValid() ? data : QVariant(list->itemText(index));
        };
    case K::ListText:
        return [w]() -> std::optional<QVariant> { return QVariant(static_cast<QComboBox*>(w.data())->currentText()); };
    case K::Text:
    case K::Auto:
        break;
    }
    return [w]() -> std::optional<QVariant> {
        if (const auto* line = qobject_cast<const QLineEdit*>(w.data()))
            return QVariant(line->text());
        if (const auto* plain = qobject_cast<const QPlainTextEdit*>(w.data()))
            return QVariant(plain->toPlainText());
        if (const auto* text = qobject_cast<const QTextEdit*>(w.data()))
            return QVariant(text->toPlainText());
        if (const auto* list = qobject_cast<const QComboBox*>(w.data()))
            return QVariant(list->currentText());
        return QVariant(w ? w->property("text") : QVariant());
    };
}

// Stands in while a field's type is still 0, that is, until takeFieldTypes has found its column in
// a record set.
qint16 defaultType(RecordModel::Kind kind)
{
    using K = RecordModel::Kind;
    switch (kind) {
    case K::Number: return dbDouble;
    case K::Check: return dbBoolean;
    case K::Date: return dbDate;
    case K::ListData: return dbLong;
    case K::RichText: return dbMemo;
    default: return dbText;
    }
}

} // namespace

void RecordModel::bind(QWidget* widget, const QString& column, Kind kind, Reader read)
{
    if (!widget)
        return;
    if (kind == Kind::Auto)
        kind = kindOf(widget);
    Field f;
    f.widget = widget;
    f.column = column;
    f.kind = kind;
    // A reader passed in replaces the standard one, but the kind still decides the default type
    // used for comparing.
    f.read = read ? std::move(read) : readerOf(widget, kind);
    m_fields.append(std::move(f));
}

void RecordModel::takeFieldTypes(const Recordset& set)
{
    for (Field& f : m_fields) {
        const int i = set.FieldIndex(f.column);
        if (i >= 0)
            f.fieldType = set.FieldType(i);
    }
}

void RecordModel::describe(const QString& column, bool money, int textSize)
{
    for (Field& f : m_fields)
        if (f.column.compare(column, Qt::CaseInsensitive) == 0) {
            f.money = money;
            f.textSize = textSize;
        }
}

void RecordModel::load(const Recordset& row, const QVariant& key, const QString& name)
{
    takeFieldTypes(row);
    m_key = key;
    m_name = name;
    m_loaded.clear();
    m_start.clear();
    // A column the row lacks gets no entry, and its baseline then reads as an invalid QVariant.
    for (const Field& f : std::as_const(m_fields))
        if (row.FieldIndex(f.column) >= 0)
            m_loaded.insert(f.column.toLower(), row.Field(f.column));
}

void RecordModel::loadNew()
{
    m_key = QVariant();
    m_name.clear();
    m_loaded.clear();
    m_start.clear();
    // What the controls show now becomes the baseline, so they must be cleared and given their
    // defaults first; a new record then starts out unchanged.
    for (const Field& f : std::as_const(m_fields))
        if (f.widget)
            m_loaded.insert(f.column.toLower(), f.read().value_or(QVariant()));
    takeShownAsStart();
}

void RecordModel::takeShownAsStart()
{
    m_start.clear();
    for (const Field& f : std::as_const(m_fields))
        if (f.widget)
            m_start.insert(f.column.toLower(), f.read());
}

std::optional<QVariant> RecordModel::shown(const Field& f) const
{
    if (!f.widget)
        return std::nullopt;
    return f.read();
}

bool RecordModel::fieldChanged(const Field& f) const
{
    const std::optional<QVariant> now = shown(f);
    if (!now)
        return false;
    const qint16 type = f.fieldType ? f.fieldType : defaultType(f.kind);
    const QString key = f.column.toLower();
    // Typing a field back to its stored value ends here as unchanged, whatever it showed at first.
    if (mduRecordSave::SameStored(*now, m_loaded.value(key), type))
        return false;
    // A field that shows a stored value its own way (a Null as 0) and still shows it so.
    const auto start = m_start.constFind(key);
    // With Null stored and 0 shown from the start, a 0 still on screen is no change, while a typed
    // 5 is. With no start entry, or one that had no answer, differing from the stored value is
    // enough.
    return start == m_start.constEnd() || !start.value() || !mduRecordSave::SameStored(*now, *start.value(), type);
}

QList<mduRecordSave::ColumnChange> RecordModel::changes() const
{
    QList<mduRecordSave::ColumnChange> out;
    for (const Field& f : m_fields) {
        if (!fieldChanged(f))
            continue;
        const qint16 type = f.fieldType ? f.fieldType : defaultType(f.kind);
        out.append({f.column, m_loaded.value(f.column.toLower()), shown(f).value_or(QVariant()), type});
    }
    return out;
}

bool RecordModel::differs() const
{
    for (const Field& f : m_fields)
        if (fieldChanged(f))
            return true;
    return false;
}

void RecordModel::takeWritten(const QList<mduRecordSave::ColumnChange>& written)
{
    for (const mduRecordSave::ColumnChange& c : written) {
        const QString key = c.column.toLower();
        // The baseline takes the form the database keeps for that type, not the raw value, so that
        // later comparisons are made against what the row holds.
        m_loaded.insert(key, mduRecordSave::StoredForm(c.value, c.fieldType));
        if (const Field* f = fieldOf(c.column))
            m_start.insert(key, shown(*f));
    }
}

// Takes the row as the new baseline for every bound column it has, and returns those of the meant
// columns whose controls show something else.
QStringList RecordModel::readBack(const Recordset& row, const QStringList& meant)
{
    takeFieldTypes(row);
    QStringList unstored;
    for (const Field& f : std::as_const(m_fields)) {
        if (row.FieldIndex(f.column) < 0)
            continue;
        const QString key = f.column.toLower();
        m_loaded.insert(key, row.Field(f.column));
        if (!meant.contains(f.column, Qt::CaseInsensitive))
            continue;
        const std::optional<QVariant> now = shown(f);
        const qint16 type = f.fieldType ? f.fieldType : defaultType(f.kind);
        if (!now || mduRecordSave::SameStored(*now, m_loaded.value(key), type))
            continue;
        // What the field shows is no longer what it showed when the record was shown: changed.
        m_start.remove(key);
        unstored.append(f.column);
    }
    return unstored;
}

// Ignores case and gives null for an unbound column. The pointer leads into m_fields, so it should
// not be kept across a later bind.
const RecordModel::Field* RecordModel::fieldOf(const QString& column) const
{
    for (const Field& f : m_fields)
        if (f.column.compare(column, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

} // namespace cw
