/*
 * Opens, walks, edits, deletes and checks the rows of a table through one current record set,
 * m_rs. SetDatabase has to come first, because the methods that open something go through m_db.
 * ExecuteSQL, the lookups, the counts and the sums each put their own result into m_rs, so calling
 * one of them leaves the row the object stood on. An edit runs StartUpdate (or AddNew or Edit),
 * then PutField, then Update, with nothing in between that reopens m_rs. Many methods turn a
 * DataError into a message box and a neutral answer such as false, 0 or -1, but a few let it pass
 * to the caller.
 */
#include "tables/common/clsTable.h"

#include "data/DataMessages.h"
#include "data/JetSql.h"
#include "data/StoredNumber.h"
#include "data/clsDatabase.h"
#include "lib/Globals.h"
#include "lib/mduDesktop.h"
#include "lib/mduLibNumbers.h"
#include "lib/mduLibSql.h"
#include "platform/VbValue.h"

#include <QFile>
#include <QLocale>

#include <cmath>

namespace cw {

namespace {

const QString kSource = QStringLiteral("Cartwise data engine");

// Stands for a missing database object as well as a missing record set, so both show the same
// error 91.
DataError noRecordset() { return DataError(91, QStringLiteral("Object variable or With block variable not set."), kSource); }

// Decides what counts as a number for the whole class. Null, invalid and blank values do not, nor
// do dates, which fall to the default case; callers have to handle those themselves.
bool readNumber(const QVariant& v, double& out)
{
    if (!v.isValid() || v.isNull()) return false;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        out = StoredNumber(v);
        return true;
    case QMetaType::Bool:
        // True counts as -1, as in Visual Basic and Access, so SignedNumberText gives "-1" for
        // true and " 0" for false.
        out = v.toBool() ? -1 : 0;
        return true;
    case QMetaType::QString: {
        const QString s = v.toString().trimmed();
        if (s.isEmpty()) return false;
        // The C form the engine and the program write, else the user's own as a cell shows it.
        return mduLib::ReadCNumber(s, out) || mduLib::ReadNumber(s, out);
    }
    default: return false;
    }
}

QString numberText(double d)
{
    return mduLib::CNumberText(d);
}

// A time of exactly midnight is left out, so a date without a time and the same date at midnight
// give the same text.
QString dateText(const QDateTime& d)
{
    QString s = mduLib::DateText(d.date());
    if (d.time() != QTime(0, 0)) s += u' ' + d.time().toString(QStringLiteral("H:mm:ss"));
    return s;
}

} // namespace

// The place of the sign is kept as a blank: 5 gives " 5" and -5 gives "-5". A value that is not a
// number comes back as its own text. The undo lines and the statements built below use this form.
QString clsTable::SignedNumberText(const QVariant& value)
{
    double d = 0;
    if (!readNumber(value, d)) return value.toString();
    return (d < 0 ? QString() : QStringLiteral(" ")) + numberText(d);
}

QString clsTable::PlainNumberText(const QVariant& value)
{
    double d = 0;
    if (!readNumber(value, d)) return value.toString();
    return numberText(d);
}

clsTable::clsTable()
{
    // The name goes into statements, the undo file's path and the messages, and with "ID" appended
    // it is the key column, so it is not left blank.
    if (m_tableName.trimmed().isEmpty()) m_tableName = QStringLiteral("clsTable");
}

clsTable::~clsTable() = default;

void clsTable::SetDatabase(clsDatabase* dbDatabase) { m_db = dbDatabase; }

// The gate to the current record set: it throws instead of returning a null reference. Methods
// with a try block turn that into a box; those without one pass it on.
Recordset& clsTable::rs()
{
    if (!m_rs) throw noRecordset();
    return *m_rs;
}

// Has no try block, so the caller must be ready for a DataError when no set is open.
void clsTable::SetBookmarkToLastModified() { rs().SetBookmark(rs().LastModified()); }

// iType is handed on by reference, so the database object can change the caller's variable.
// Without a database the method reports and returns, and m_rs stays as it was.
bool clsTable::OpenRecordSet(const QString& sTable, qint16& iType)
{
    if (!m_db) {
        const DataError e = noRecordset();
        data::ShowError(&e, QStringLiteral("OpenRecordset"), QString());
        return false;
    }
    qint16 option = 0, lock = 0;
    return m_db->OpenRecordSet(sTable, m_rs, iType, option, lock);
}

bool clsTable::OpenRecordSet(const QString& sTable, int iType)
{
    // The other overload needs a variable to refer to. The number is narrowed to 16 bits, and a
    // type written back into t is lost to the caller.
    qint16 t = qint16(iType);
    return OpenRecordSet(sTable, t);
}

// Meant for statements that return rows, which end up in m_rs. Statements that change rows go
// through m_db->Execute instead, as in MarkDeletion.
bool clsTable::ExecuteSQL(const QString& sSql)
{
    try {
        if (!m_db) throw noRecordset();
        qint16 type = 0, option = 0, lock = 0;
        return m_db->OpenRecordSet(sSql, m_rs, type, option, lock);
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("ExecuteSQL"), sSql);
        return false;
    }
}

bool clsTable::executeFirstRow(const QString& sSql)
{
    // Reports as ExecuteSQL does (the database object's box), but reads only the first row now:
    // the lookups that use it want that row of a long, ordered query.
    try {
        if (!m_db) throw noRecordset();
        // The assignment happens only after the open has succeeded. When it throws, m_rs still
        // holds the earlier set, so callers must test the result before they read a field.
        m_rs = m_db->OpenRecordSetOrThrow(sSql, dbOpenSnapshot, 1);
        return !m_rs->IsEOF();
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("OpenRecordset"), QString());
        return false;
    }
}

// Opens an edit on the row with this key, or a new row when there is none. It returns true in both
// cases, so the caller cannot tell which it was. The open set must have the index "PrimaryKey",
// and nothing is saved until Update.
bool clsTable::StartUpdate(qint32 PrimaryKey)
{
    try {
        Recordset& r = rs();
        r.SetIndex(QStringLiteral("PrimaryKey"));
        r.Seek(QStringLiteral("="), {PrimaryKey});
        // -1 asks for a new row even if a row with the key -1 exists. A key that is not found also
        // starts a new row, and the key itself is not stored here.
        if (r.NoMatch() || PrimaryKey == -1) r.AddNew();
        else r.Edit();
        return true;
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("StartUpdate of ") + m_tableName, QString());
        return false;
    }
}

bool clsTable::AddNew()
{
    try {
        rs().AddNew();
        return true;
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("AddNew of ") + m_tableName, QString());
        return false;
    }
}

bool clsTable::Edit()
{
    try {
        rs().Edit();
        return true;
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("Edit of ") + m_tableName, QString());
        return false;
    }
}

bool clsTable::Update()
{
    try {
        Recordset& r = rs();
        r.Update();
        // Saving need not leave the set on the saved row, above all after AddNew. Moving to the
        // last modified row lets the caller read it straight away, for instance to learn its new
        // ID.
        r.SetBookmark(r.LastModified());
        return true;
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("Update of ") + m_tableName, QString());
        return false;
    }
}

void clsTable::appendUndoLine(const QString& line)
{
    // Without an undo folder (a program not set up yet) nothing is written rather than a file
    // named after the table landing in whatever the current folder is.
    if (gUndoFolder.isEmpty()) return;
    // Folder and name are joined without a separator, so gUndoFolder has to end in one. Each table
    // name gets its own file.
    const QString path = gUndoFolder + m_tableName;
    QFile f(path);
    const bool existed = f.exists();
    if (!f.open(QIODevice::Append)) return;  // not reported: the delete goes on
    // Access is narrowed to the owner only when this call creates the file; permissions set later
    // on an existing file are left alone.
    if (!existed) f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    f.write(line.toUtf8());
    f.write("\r\n");
}

// Writes the row to the table's undo file and then deletes it. The order matters: the values can
// only be read while the row exists, and an error while the line is being built leaves the row in
// place. Each delete appends two lines, the column names and then the values with the time of
// deletion.
bool clsTable::Delete()
{
    try {
        Recordset& r = rs();
        // The seek and the read move the clone, so r stays on the row that is to be deleted.
        std::unique_ptr<Recordset> clone = r.Clone();
        QStringList names;
        for (int i = 0; i < clone->FieldCount(); ++i) names.append(clone->FieldName(i));
        appendUndoLine(names.join(u','));
        clone->SetIndex(QStringLiteral("PrimaryKey"));
        // The key column is the table name with "ID" appended, so a table Recipe must have a
        // column RecipeID.
        const QVariant key = r.Field(m_tableName + QStringLiteral("ID"));
        clone->Seek(QStringLiteral("="), {key});
        if (clone->NoMatch()) throw DataError(dataerr::NoCurrentRecord, QStringLiteral("No current record."), kSource);
        // The result is indexed by column first and row second, so rows[f][0] is column f of the
        // one row read.
        const QVector<QVector<QVariant>> rows = clone->GetRows(1);
        if (rows.isEmpty() || rows[0].isEmpty()) throw DataError(dataerr::NoCurrentRecord, QStringLiteral("No current record."), kSource);
        double first = 0;
        // The first column has to be numeric. A Null or a text there stops the delete with a type
        // mismatch.
        if (!readNumber(rows[0][0], first)) throw DataError(13, QStringLiteral("Type mismatch."), kSource);
        QString line = SignedNumberText(rows[0][0]);
        for (int f = 1; f < rows.size(); ++f) {
            const QVariant& v = rows[f][0];
            double d = 0;
            // With the columns 7, Null and "x" the line starts " 7,'x'", so values cannot be
            // matched to the column names by counting commas.
            if (!v.isValid() || v.isNull()) continue;  // a Null leaves no place behind
            // Dates are tested first because readNumber refuses them and they would end up as
            // quoted text. A text column holding digits is written as a number: "12" gives ", 12"
            // without apostrophes.
            if (v.typeId() == QMetaType::QDateTime) line += u',' + dateText(v.toDateTime());
            else if (readNumber(v, d)) line += u',' + SignedNumberText(d);
            else line += QStringLiteral(",'") + v.toString() + u'\'';
        }
        const int cr = int(line.indexOf(QChar(13)));
        if (cr >= 0) line.replace(cr, 1, QStringLiteral("<r>"));
        const QDateTime now = QDateTime::currentDateTime();
        // The date is passed with a midnight time so that dateText leaves the time out; the time
        // then follows after two blanks, even when it is 0:00:00.
        line += u',' + dateText(QDateTime(now.date(), QTime(0, 0))) + QStringLiteral("  ") + now.time().toString(QStringLiteral("H:mm:ss"));
        appendUndoLine(line);
        m_lastDeletedRow = line;
        r.Delete();
        return true;
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("Delete of ") + m_tableName, QString());
        return false;
    }
}

// Puts the matching rows into m_rs and tells whether there is one. A missing row and a failure
// both give false, but only the failure shows a box.
bool clsTable::lookup(const QString& sTableName, const QString& column, const QVariant& value)
{
    // The value is bound, never spliced into the statement.
    try {
        if (!m_db) throw noRecordset();
        m_rs = m_db->OpenLookup(sTableName, column, value);
        return !m_rs->IsEOF();
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("OpenRecordset"), QString());
        return false;
    }
}

// Gives -1 when no row has the name. A row whose ID is Null gives 0, because GetField turns a Null
// number into 0.
qint32 clsTable::GetIDByName(const QString& sTableName, const QString& sName)
{
    // One bound value, so a name that starts with an apostrophe, or holds SQL, finds exactly its
    // row or none.
    if (!lookup(sTableName, QStringLiteral("Name"), sName)) return -1;
    const QVariant v = GetField(sTableName + QStringLiteral("ID"));
    return v.toInt();
}

QString clsTable::GetNameByID(const QString& sTableName, qint32 lID)
{
    if (!lookup(sTableName, sTableName + QStringLiteral("ID"), lID)) return QString();
    return GetField(QStringLiteral("Name")).toString();
}

// Sorting by ID downwards puts the highest ID in the first row, the only one read. An empty table
// gives -1.
qint32 clsTable::GetLastID(const QString& sTableName)
{
    const QString sql = QStringLiteral("Select * from ") + sTableName + QStringLiteral(" order by ") + sTableName + QStringLiteral("ID ") +
                        QStringLiteral(" Desc ");
    if (!executeFirstRow(sql)) return -1;
    return GetField(sTableName + QStringLiteral("ID")).toInt();
}

// Finds the lowest ID and returns it only when it is negative: the IDs -3, -1 and 4 give -3, while
// 1 and 2 give -1. The answer -1 therefore means either that the lowest ID is -1 or that no ID is
// negative.
qint32 clsTable::GetLastEditID(const QString& sTableName)
{
    const QString sql = QStringLiteral("Select * from ") + sTableName + QStringLiteral(" order by ") + sTableName + QStringLiteral("ID ") +
                        QStringLiteral(" Asc");
    if (!executeFirstRow(sql)) return -1;
    const qint32 id = GetField(sTableName + QStringLiteral("ID")).toInt();
    return id < 0 ? id : -1;
}

// DuplicateName and IsValidNameString both use this form, so " Soup " is looked up and measured as
// "Soup".
QString clsTable::StoredName(const QString& name) { return name.trimmed(); }
double clsTable::StoredMoney(double amount) { return mduLib::RoundToCents(amount); }

// Call this before StartUpdate, not between it and Update, because the lookup replaces m_rs and
// the open edit with it. The box shows the name as typed, while the search uses the trimmed one.
bool clsTable::DuplicateName(const QString& sTableName, const QString& sName)
{
    const qint32 id = GetIDByName(sTableName, StoredName(sName));
    // Only a row with a positive ID counts as a duplicate; -1 is the answer for no row, and rows
    // with a negative or zero ID are passed over.
    if (id > 0) {
        data::ShowError(nullptr, sTableName + QStringLiteral(" details"), QStringLiteral("Duplicate Name ") + sName);
        return true;
    }
    return false;
}

bool clsTable::SeekRecord(const QString& sIndexName, const QString& sSeekFor)
{
    try {
        Recordset& r = rs();
        // The index has to be chosen before the seek, since the key is compared with that index's
        // columns.
        r.SetIndex(sIndexName);
        r.Seek(QStringLiteral("="), {sSeekFor});
        if (r.NoMatch()) {
            // One box for a miss; where the set stands afterwards is not defined.
            data::ShowError(nullptr, QStringLiteral("Record is not found with key ") + sSeekFor, QString());
            return false;
        }
        return true;
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("SeekRecord of ") + m_tableName, QString());
        return false;
    }
}

// The direction words must match exactly, including case. Each branch tests for the end or the
// beginning before it moves, so an empty set answers false without a move, and the result tells
// whether the set now stands on a row.
bool clsTable::MoveRecord(const QString& sDirection)
{
    try {
        Recordset& r = rs();
        if (sDirection == u"First") {
            if (r.IsEOF()) return false;
            r.MoveFirst();
            return !r.IsBOF() && !r.NoMatch();
        }
        if (sDirection == u"Last") {
            if (r.IsEOF()) return false;
            r.MoveLast();
            return !r.IsEOF() && !r.NoMatch();
        }
        if (sDirection == u"Prev") {
            if (r.IsBOF()) return false;
            r.MovePrevious();
            return !r.IsBOF() && !r.NoMatch();
        }
        if (sDirection == u"Next") {
            if (r.IsEOF()) return false;
            r.MoveNext();
            return !r.IsEOF() && !r.NoMatch();
        }
        data::ShowWarning(nullptr, m_tableName, QStringLiteral("Wrong Move Direction ") + sDirection);
        return false;
    } catch (const DataError& e) {
        data::ShowError(&e, m_tableName, QString());
        return false;
    }
}

// sToBeFind is a condition such as Name = 'Soup', not a bare value. An unknown direction gives
// false without the warning that MoveRecord shows.
bool clsTable::FindRecord(const QString& sDirection, const QString& sToBeFind)
{
    try {
        Recordset& r = rs();
        if (sDirection == u"First") r.FindFirst(sToBeFind);
        else if (sDirection == u"Last") r.FindLast(sToBeFind);
        else if (sDirection == u"Prev") r.FindPrevious(sToBeFind);
        else if (sDirection == u"Next") r.FindNext(sToBeFind);
        else return false;
        return !r.NoMatch();
    } catch (const DataError& e) {
        data::ShowError(&e, m_tableName, QString());
        return false;
    }
}

qint32 clsTable::RecordCount()
{
    try {
        Recordset& r = rs();
        // A set that cannot be restarted is not counted, so 0 does not prove that it is empty.
        return r.Restartable() ? r.RecordCount() : 0;
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("RecordCount"), e.source);
        return 0;
    }
}

float clsTable::PercentPosition() { return rs().PercentPosition(); }

bool clsTable::IDExists(qint32 ID)
{
    // No box: a missing row is the usual answer, and a failure answers the same.
    try {
        if (!m_db) return false;
        // Opened as a table because Seek works on an index. The call replaces m_rs, so it too must
        // stay out of an edit in progress.
        m_rs = m_db->OpenRecordSetOrThrow(m_tableName, dbOpenTable);
        Recordset& r = rs();
        r.SetIndex(QStringLiteral("PrimaryKey"));
        r.Seek(QStringLiteral("="), {ID});
        return !r.NoMatch();
    } catch (const DataError&) {
        return false;
    }
}

// The answer is 0 both for no matching rows and for a failed query. The value is read through the
// alias Count given in the statement.
qint32 clsTable::GetCount(const QString& sTable, const QString& sWhere)
{
    try {
        if (!ExecuteSQL(mduLib::BuildSelectSql(sTable, QStringLiteral("Count(*) as Count"), sWhere, QString()))) return 0;
        return rs().Field(QStringLiteral("Count")).toInt();
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("GetCount"), m_tableName + QStringLiteral(" Count"));
        return 0;
    }
}

double clsTable::GetSum(const QString& sTable, const QString& sFieldName, const QString& sWhere)
{
    try {
        // Opens the table without the condition first; if that answers false, the sum is not tried
        // and the result is 0.
        if (!ExecuteSQL(mduLib::BuildSelectSql(sTable, QString(), QString(), QString()))) return 0;
        if (!ExecuteSQL(mduLib::BuildSelectSql(sTable, QStringLiteral("sum(") + sFieldName + QStringLiteral(") as Sum"), sWhere, QString()))) return 0;
        const QVariant v = rs().Field(QStringLiteral("Sum"));
        return StoredNumber(v);
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("GetSum"), m_tableName + QStringLiteral(" Sum"));
        return 0;
    }
}

// The statement must deliver the columns Name and Count. The rows are joined in one line, such as
// "Dairy,3,Fruit,5"; a numeric name keeps its sign place, so 2024 gives " 2024,3". After an error
// partway, the pairs collected so far are returned.
QString clsTable::GetSummary(const QString& sSql)
{
    mduLib::BusyPointer busy;
    QString out;
    try {
        if (!ExecuteSQL(sSql)) return QString();
        bool more = MoveRecord(QStringLiteral("First"));
        bool first = true;
        while (more && !rs().IsEOF()) {
            const QVariant name = rs().Field(QStringLiteral("Name"));
            const QVariant count = rs().Field(QStringLiteral("Count"));
            double d = 0;
            const QString nameText = readNumber(name, d) ? SignedNumberText(name) : name.toString();
            if (!first) out += u',';
            // A Null count is written as 0, so every name is followed by a count.
            out += nameText + u',' + PlainNumberText(count.isNull() ? QVariant(0) : count);
            first = false;
            more = MoveRecord(QStringLiteral("Next"));
        }
        return out;
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("GetSummary"), m_tableName + QStringLiteral(" Count"));
        return out;
    }
}

// Takes the same kind of statement as GetSummary but keeps each pair apart, with the count as a
// number. Numeric names come without the leading blank here: "2024", not " 2024".
QList<clsTable::SummaryRow> clsTable::GetSummaryRows(const QString& sSql)
{
    mduLib::BusyPointer busy;
    QList<SummaryRow> rows;
    try {
        if (!ExecuteSQL(sSql)) return rows;
        bool more = MoveRecord(QStringLiteral("First"));
        while (more && !rs().IsEOF()) {
            const QVariant name = rs().Field(QStringLiteral("Name"));
            const QVariant count = rs().Field(QStringLiteral("Count"));
            double value = 0;
            double number = 0;
            const QString nameText = readNumber(name, number) ? PlainNumberText(name) : name.toString();
            // A Null count leaves value at 0.
            if (!count.isNull() && !readNumber(count, value)) value = StoredNumber(count);
            rows.append({nameText, value});
            more = MoveRecord(QStringLiteral("Next"));
        }
        return rows;
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("GetSummary"), m_tableName + QStringLiteral(" Count"));
        return rows;
    }
}

// Callers do not have to test for Null: a Null in a numeric or date column within the range below
// reads as 0, and in a text column as "". An invalid QVariant means that the read failed and a box
// was shown.
QVariant clsTable::GetField(const QString& sFieldName)
{
    try {
        Recordset& r = rs();
        const int i = r.FieldIndex(sFieldName);
        if (i < 0) throw DataError(dataerr::ItemNotFound, QStringLiteral("Item not found in this collection."), kSource);
        const QVariant v = r.Field(i);
        if (!v.isNull()) return v;
        const qint16 t = r.FieldType(i);
        if (t >= dbInteger && t <= dbDate) return 0;
        return QString();
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("GetField"), m_tableName + u' ' + sFieldName);
        return QVariant();
    }
}

// The row must already be open for change through StartUpdate, AddNew or Edit. The returned
// QVariant holds only true or false, not the stored value.
QVariant clsTable::PutField(const QString& sFieldName, const QVariant& vValue)
{
    try {
        rs().SetField(sFieldName, vValue);
        return true;
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("PutField"), m_tableName + u' ' + sFieldName);
        return false;
    }
}

// Has no try block: without an open set the error 91 reaches the caller.
QVector<QVector<QVariant>> clsTable::GetRows(qint32 lNumRow) { return rs().GetRows(lNumRow); }

// First step of a deletion in two stages: the row stays and its Status becomes 'D'. ResetDeletion
// takes the mark back, and RemoveDeletedItem deletes marked rows for good. For key 12 in Recipe
// the condition reads RecipeID= 12.
QVariant clsTable::MarkDeletion(qint32 lkey)
{
    try {
        if (!m_db) throw noRecordset();
        return m_db->Execute(QStringLiteral("Update ") + m_tableName + QStringLiteral(" set Status = 'D' where ") + m_tableName +
                                 QStringLiteral("ID=") + SignedNumberText(lkey),
                             0);
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("MarkDeletion"), QString());
        return false;
    }
}

QVariant clsTable::ResetDeletion(qint32 lkey)
{
    try {
        if (!m_db) throw noRecordset();
        // Space(0) is an empty text in Jet SQL. The test for 'D' leaves a row with another status
        // untouched.
        return m_db->Execute(QStringLiteral("Update ") + m_tableName + QStringLiteral(" set Status = Space(0) where Status = 'D' and ") +
                                 m_tableName + QStringLiteral("ID=") + SignedNumberText(lkey),
                             0);
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("ResetDeletion"), QString());
        return false;
    }
}

QVariant clsTable::RemoveDeletedItem(const QString& sCondition)
{
    try {
        if (!m_db) throw noRecordset();
        // The condition is appended as it stands, so it must not be empty. One that contains "or"
        // needs its own parentheses: "and" binds tighter, and rows without the mark would
        // otherwise be deleted too.
        return m_db->Execute(QStringLiteral("Delete from ") + m_tableName + QStringLiteral(" where Status = 'D' and ") + sCondition, 0);
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("RemoveDeletedItem"), QString());
        return false;
    }
}

// Opens the object's own table to read its columns, which replaces m_rs. The name is compared with
// case, and an invalid QVariant means no such column or no table.
QVariant clsTable::FieldType(const QString& sField)
{
    if (!OpenRecordSet(m_tableName, 0)) return QVariant();
    Recordset& r = *m_rs;
    for (int i = 0; i < r.FieldCount(); ++i) {
        if (r.FieldName(i) == sField) return QVariant(qint16(r.FieldType(i)));
    }
    return QVariant();
}

// IngorZero set to true lets a zero pass. A blank value fails as not numeric whatever the flag
// says.
bool clsTable::IsValidNumeric(const QVariant& vValue, const QString& sName, bool IngorZero)
{
    double d = 0;
    if (!readNumber(vValue, d)) {
        data::ShowError(nullptr, QString(), sName + QStringLiteral(" is not numeric "));
        return false;
    }
    if (d == 0 && !IngorZero) {
        data::ShowError(nullptr, QString(), sName + QStringLiteral(" is zero "));
        return false;
    }
    return true;
}

bool clsTable::IsValidString(const QString& vValue, qint16 MaxLen, const QString& sName, bool IngorBlank)
{
    if (vValue.trimmed().isEmpty()) {
        if (IngorBlank) return true;
        data::ShowError(nullptr, QString(), sName + QStringLiteral(" is empty "));
        return false;
    }
    // A maximum of 0 is a memo column's: no limit.
    if (MaxLen > 0 && vValue.size() > MaxLen) {
        data::ShowError(nullptr, QString(), sName + QStringLiteral(" is not less than ") + SignedNumberText(int(MaxLen)));
        return false;
    }
    return true;
}

bool clsTable::IsValidNameString(const QString& vValue, qint16 MaxLen, const QString& sName, bool IngorBlank)
{
    // The name is searched as typed, before trimming, so a line break at its very end is refused
    // too instead of being cut off silently.
    for (const QChar c : vValue) {
        const bool lineBreak = c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == QChar(0x85) ||
                               c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph;
        if (lineBreak) {
            // A name is looked up, listed and compared as one line.
            data::ShowError(nullptr, QString(), sName + QStringLiteral(" cannot hold a line break "));
            return false;
        }
    }
    return IsValidString(StoredName(vValue), MaxLen, sName, IngorBlank);
}

bool clsTable::IsValidDate(const QString& dValue, const QString& sName, bool IngorBlank)
{
    if (dValue.trimmed().isEmpty()) {
        if (IngorBlank) return true;
        data::ShowError(nullptr, QString(), sName + QStringLiteral(" is empty "));
        return false;
    }
    if (!vb::IsDate(dValue)) {
        data::ShowError(nullptr, QString(), sName + QStringLiteral(" is not Date "));
        return false;
    }
    return true;
}

// Selects the row of m_tableName whose key column equals a number and leaves it in m_rs. The key
// is read as a number and written out again, so a text such as "abc" gives a type mismatch instead
// of reaching the statement.
bool clsTable::GetRecord(const QString& sKeyField, const QString& Key, const QVariant& Condition)
{
    Q_UNUSED(Condition);
    try {
        double d = 0;
        if (!readNumber(Key, d)) throw DataError(13, QStringLiteral("Type mismatch."), kSource);
        const QString condition = mduLib::SqlCondition(sKeyField, SignedNumberText(d), false);
        return ExecuteSQL(mduLib::BuildSelectSql(m_tableName, QString(), condition, QString()));
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("GetRecord"), QString());
        return false;
    }
}

// Ignores its arguments, reads nothing and leaves m_rs alone.
bool clsTable::GetRecords(const QVariant&, const QVariant&, const QVariant&) { return false; }

QDateTime clsTable::LastUpdated()
{
    if (!m_db) throw noRecordset();
    const QVariant v = m_db->LastUpdated(m_tableName);
    // A missing date becomes 30 December 1899, the zero of the OLE date type, so callers get a
    // valid date. Without a database the error goes to the caller.
    return v.isNull() ? QDateTime(QDate(1899, 12, 30), QTime(0, 0)) : v.toDateTime();
}

QVariant clsTable::DateCreated()
{
    if (!m_db) throw noRecordset();
    // Unlike LastUpdated, this hands a Null on as it is.
    return m_db->DateCreated(m_tableName);
}

} // namespace cw
