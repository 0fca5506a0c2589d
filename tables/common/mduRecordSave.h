#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <functional>

// The save of a record a window showed: only the columns the person changed are written, and
// only where the row still holds what the window read when it showed the record. A window left
// open therefore never writes an old value over a newer one that another window stored: the row
// is found moved, nothing is written, and the caller is told which columns moved and what they
// hold now. Columns nobody changed are not written at all, so a Null stays Null.
//
// The writes run inside the caller's transaction; a failed write throws DataError, and the
// caller's transaction takes back everything written before it.

namespace cw {
class clsDatabase;
}

namespace cw::mduRecordSave {

// Whether two values of a column of that field type (FieldTypeCode: dbText, dbSingle ...) hold
// the same as the column stores it: Null and the empty text alike (a text box shows both empty,
// and a Null never stored as '' is no change), numbers by value at the column's precision (a
// single as a single, so the 0.1 a box shows is the 0.1 stored), dates by their moment,
// Booleans by truth, texts exactly.
bool SameStored(const QVariant& a, const QVariant& b, qint16 fieldType);

// A value as a column of that field type stores it: a single rounded to a single, a Boolean as
// -1 or 0, any other value as given.
QVariant StoredForm(const QVariant& value, qint16 fieldType);

// One column of the shown record: what the row held when the record was shown, and what is to be
// stored now.
struct ColumnChange {
    QString column;
    QVariant loaded;
    QVariant value;
    qint16 fieldType = 10;   // dbText
};

// A column that another window stored since the record was shown: what this window read then,
// and what the row holds now.
struct MovedColumn {
    QString column;
    QVariant loaded;
    QVariant stored;
    qint16 fieldType = 10;
};

struct [[nodiscard]] UpdateResult {
    enum Outcome {
        Written,     // the changed columns (and the save's own) are stored
        Unchanged,   // nothing to write: nothing was written
        Moved,       // another window stored some of the changed columns meanwhile: nothing written
        Gone         // the row is no longer there: nothing written
    };
    Outcome outcome = Unchanged;
    QList<MovedColumn> moved;   // Moved: the changed columns whose stored value is not the one read
};

// Writes the changed columns of the row of `table` whose `keyColumn` equals `key`, in one
// statement, where each of them still holds its loaded value (compared as SameStored does: a
// loaded Null or empty text matches either), together with the save's own columns (a date
// stamped, a mark taken away), which are written whatever they hold. No changes and no own
// columns write nothing. Throws DataError when the write fails.
UpdateResult UpdateChanged(clsDatabase& db, const QString& table, const QString& keyColumn, const QVariant& key,
                           const QList<ColumnChange>& changes, const QList<QPair<QString, QVariant>>& ownColumns = {});

// What a person is told when another window stored the record first: which fields moved, what
// each holds now, and that nothing was saved while the typing is kept. `fieldName` turns a
// column into the caption the window shows it under (the column itself when it gives nothing).
QString MovedMessage(const QString& recordName, const QList<MovedColumn>& moved,
                     const std::function<QString(const QString&)>& fieldName = {});

} // namespace cw::mduRecordSave
