/*
 * Saves an edited record without overwriting what another window stored in the meantime.
 * UpdateChanged puts the values read earlier into the update's conditions, so the check and the
 * write are one statement. If no row matches, it reads the row again and uses SameStored to find
 * which columns really differ. The outcome is then written, gone or moved, and MovedMessage turns
 * the moved columns into text for the user. StoredForm and SameStored must agree on how each field
 * type is stored, or unchanged columns would be taken for changed ones.
 */
#include "tables/common/mduRecordSave.h"

#include "data/Recordset.h"
#include "data/StoredNumber.h"
#include "data/clsDatabase.h"
#include "lib/mduLibDates.h"
#include "lib/mduLibNumbers.h"

#include <QDateTime>
#include <QStringList>

#include <cmath>
#include <memory>
#include <optional>

namespace cw::mduRecordSave {

namespace {

// An empty string counts as no value, just like Null. A 0, a false or a string of spaces does
// count as a value.
bool isNone(const QVariant& v)
{
    return !v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

bool isNumberType(qint16 fieldType)
{
    switch (fieldType) {
    case dbBoolean: case dbByte: case dbInteger: case dbLong: case dbCurrency: case dbSingle: case dbDouble:
        return true;
    default:
        return false;
    }
}

bool isTextType(qint16 fieldType)
{
    return fieldType == dbText || fieldType == dbMemo;
}

// A number held as a text that reads as one ("4" from a box bound to a number column, in the C
// form the boxes hand over), or as a number.
std::optional<double> numberIn(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QString: {
        double d = 0;
        if (!mduLib::ReadCNumber(v.toString().trimmed(), d))
            return std::nullopt;
        return d;
    }
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return StoredNumber(v);
    // A bool variant ends up here and gives no number, which is why the Yes/No comparison in
    // SameStored falls back to toBool().
    default:
        return std::nullopt;
    }
}

QString shownText(const QVariant& v, qint16 fieldType)
{
    if (isNone(v))
        return QStringLiteral("nothing");
    // The time is shown only when it is not midnight, so a plain date appears without one.
    if (fieldType == dbDate && v.canConvert<QDateTime>())
        return mduLib::StoredDateText(v.toDateTime(), v.toDateTime().time() != QTime(0, 0));
    if (fieldType == dbBoolean)
        return v.toBool() ? QStringLiteral("Yes") : QStringLiteral("No");
    if (isNumberType(fieldType))
        if (const std::optional<double> d = numberIn(v))
            return mduLib::NumberText(*d);
    QString text = v.toString();
    // Cutting at 117 leaves room for the three dots: a text of 130 characters comes out at exactly
    // 120, before the quotes are added.
    if (text.size() > 120)
        text = text.left(117) + QStringLiteral("...");
    return QStringLiteral("\"") + text + QStringLiteral("\"");
}

} // namespace

bool SameStored(const QVariant& a, const QVariant& b, qint16 fieldType)
{
    const bool aNone = isNone(a);
    const bool bNone = isNone(b);
    if (aNone || bNone) {
        // A number column holds no text: Null is no value, and 0 is one.
        return aNone && bNone;
    }
    // Any nonzero number is true, so -1 and 1 are the same answer here although they differ as
    // numbers.
    if (fieldType == dbBoolean) {
        const auto truth = [](const QVariant& v) {
            const std::optional<double> d = numberIn(v);
            return d ? *d != 0 : v.toBool();
        };
        return truth(a) == truth(b);
    }
    if (isNumberType(fieldType)) {
        const std::optional<double> x = numberIn(a);
        const std::optional<double> y = numberIn(b);
        if (!x || !y)
            return a.toString() == b.toString();
        // A single holds fewer digits than a double: 0.1 read back from one is about 0.1000000015.
        // Narrowing both sides makes that equal to a typed 0.1.
        if (fieldType == dbSingle)
            return float(*x) == float(*y);
        // Currency is compared to four decimals as whole numbers: 12.3456 and 12.34561 both become
        // 123456 and are equal.
        if (fieldType == dbCurrency)
            return std::llround(*x * 10000.0) == std::llround(*y * 10000.0);
        return *x == *y;
    }
    if (fieldType == dbDate && a.canConvert<QDateTime>() && b.canConvert<QDateTime>()) {
        const QDateTime x = a.toDateTime();
        const QDateTime y = b.toDateTime();
        if (x.isValid() && y.isValid())
            return x == y;
    }
    return a.toString() == b.toString();
}

// Gives a value the form used both for writing and for the conditions in UpdateChanged. A Yes/No
// value becomes -1 or 0, a single is rounded to float precision, and Null becomes an invalid
// variant. An empty text is kept as it is.
QVariant StoredForm(const QVariant& value, qint16 fieldType)
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    if (fieldType == dbSingle)
        if (const std::optional<double> d = numberIn(value))
            return double(float(*d));
    if (fieldType == dbBoolean)
        return value.toBool() ? -1 : 0;
    return value;
}

UpdateResult UpdateChanged(clsDatabase& db, const QString& table, const QString& keyColumn, const QVariant& key,
                           const QList<ColumnChange>& changes, const QList<QPair<QString, QVariant>>& ownColumns)
{
    UpdateResult result;
    if (changes.isEmpty() && ownColumns.isEmpty())
        return result;
    QList<QPair<QString, QVariant>> set;
    // The key comes first, then one condition for each changed column. If a column was read as 4
    // and is now 7, the update sets 7 only where the key matches and the column still holds 4.
    QList<clsDatabase::RowCondition> where{{keyColumn, key}};
    for (const ColumnChange& c : changes) {
        set.append({c.column, StoredForm(c.value, c.fieldType)});
        // A text read as Null or empty is matched either way: neither holds anything the person saw.
        if (isTextType(c.fieldType) && isNone(c.loaded))
            where.append({c.column, QVariant(), true});
        else
            where.append({c.column, StoredForm(c.loaded, c.fieldType)});
    }
    // These columns are set but get no condition, so they overwrite whatever is stored and never
    // show up as moved.
    for (const auto& own : ownColumns)
        set.append(own);
    if (db.UpdateRowWhere(table, set, where) > 0) {
        result.outcome = UpdateResult::Written;
        return result;
    }
    // Nothing met the conditions: the row is gone, or some of its columns moved since it was read.
    const std::unique_ptr<Recordset> row = db.OpenLookup(table, keyColumn, key);
    if (!row || row->IsEOF()) {
        result.outcome = UpdateResult::Gone;
        return result;
    }
    for (const ColumnChange& c : changes) {
        const QVariant stored = row->Field(c.column);
        // This comparison is looser than the one made by the database, so a mere difference in
        // form is not reported to the user as a change.
        if (!SameStored(stored, c.loaded, c.fieldType))
            result.moved.append({c.column, c.loaded, stored, c.fieldType});
    }
    if (!result.moved.isEmpty()) {
        result.outcome = UpdateResult::Moved;
        return result;
    }
    // Every column still holds what was read, only in another form than the one compared (a
    // number kept as text): nothing moved, and the row is written as read.
    db.UpdateRowWhere(table, set, {{keyColumn, key}});
    result.outcome = UpdateResult::Written;
    return result;
}

QString MovedMessage(const QString& recordName, const QList<MovedColumn>& moved,
                     const std::function<QString(const QString&)>& fieldName)
{
    QStringList lines;
    for (const MovedColumn& m : moved) {
        // The fieldName callback may be unset or return an empty text; the raw column name is used
        // then.
        QString caption = fieldName ? fieldName(m.column) : QString();
        if (caption.isEmpty())
            caption = m.column;
        // One arg() call fills all three places at once, so a stored text that itself contains
        // "%1" is shown as it is. Chained calls would replace it.
        lines << QStringLiteral("%1 now holds %2 (it held %3 when it was shown here).")
                     .arg(caption, shownText(m.stored, m.fieldType), shownText(m.loaded, m.fieldType));
    }
    // An empty list means no column can be named, as when the row is gone, so the message speaks
    // of the whole record.
    QString text = lines.isEmpty()
                       ? QStringLiteral("%1 was deleted or changed in another window since it was shown here.").arg(recordName)
                       : QStringLiteral("%1 was changed in another window since it was shown here:\n").arg(recordName) +
                             lines.join(u'\n');
    return text + QStringLiteral("\n\nNothing was saved, and what you typed is still on the screen. Refresh shows what "
                                 "is stored now; type your change again there to save it.");
}

} // namespace cw::mduRecordSave
