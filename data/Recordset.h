#pragma once

#include "data/DataError.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>

// The record set: what the callers use of the engine's record sets, on SQLite.
//
// - Table type (1): a live view of one table. A seek is one indexed statement; moves read one
//   row at a time; AddNew/Edit/Update/Delete write through at once.
// - Dynaset (2) and snapshot (4): the rows of a query, read completely when the set is opened
//   (no cursor stays open between calls). A snapshot is read-only; a dynaset over one table
//   writes its edits through to the table.
// Failures raise DataError with the engine's numbers (3021 no current record, 3027 read-only,
// 3163 text too long, 3265 no such field ...); the table object traps them.

namespace cw {

namespace engine {
class Connection;
struct Column;
struct FieldSet;
struct Result;
}

enum RecordsetType : qint16 { dbOpenTable = 1, dbOpenDynaset = 2, dbOpenSnapshot = 4 };
enum RecordsetOption : qint16 { dbConsistent = 32, dbFailOnError = 128 };
enum LockType : qint16 { dbOptimistic = 3 };
enum FieldTypeCode : qint16 {
    dbBoolean = 1, dbByte = 2, dbInteger = 3, dbLong = 4, dbCurrency = 5, dbSingle = 6, dbDouble = 7, dbDate = 8,
    dbText = 10, dbLongBinary = 11, dbMemo = 12
};
enum EditModeCode { dbEditNone = 0, dbEditInProgress = 1, dbEditAdd = 2 };

class Recordset {
public:
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    qint16 Type() const { return m_type; }
    QString Name() const { return m_name; }   // the table, query or SQL it was opened on
    bool Updatable() const { return m_updatable; }

    // Fields, in the order of the table or query.
    int FieldCount() const;
    QString FieldName(int i) const;
    qint16 FieldType(int i) const;   // 1 Boolean ... 12 Memo
    int FieldSize(int i) const;      // maximum characters of a text field, 0 otherwise
    // The position of a field: its name in any letter case, or Table.Column for a column of a
    // query over several tables (Product.Name on qryPurchase); -1 when there is none.
    int FieldIndex(const QString& name) const;
    // Values: Null is an invalid QVariant; dates come as QDateTime, whole numbers as int,
    // Booleans as -1/0, currency and reals as double, texts as QString.
    QVariant Field(const QString& name) const;  // throws 3265 for an unknown name, 3021 without a row
    QVariant Field(int i) const;
    void SetField(const QString& name, const QVariant& value);  // needs AddNew or Edit

    bool IsBOF() const;
    bool IsEOF() const;
    bool NoMatch() const { return m_noMatch; }
    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();
    // The engine's count: exact for a table; for a query the rows visited so far (all after MoveLast).
    qint32 RecordCount();
    qint32 AbsolutePosition() const;        // -1 without a current row
    float PercentPosition() const;
    bool Restartable() const { return true; }

    // Table type only.
    QString Index() const { return m_index; }
    void SetIndex(const QString& indexName);    // "PrimaryKey" or an index made with CREATE INDEX
    void Seek(const QString& comparison, const QVariantList& keys);  // "=", ">=", ">", "<=", "<"

    // Dynaset and snapshot: criteria in the callers' SQL (Name = 'Milk').
    void FindFirst(const QString& criteria);
    void FindLast(const QString& criteria);
    void FindNext(const QString& criteria);
    void FindPrevious(const QString& criteria);

    void AddNew();
    void Edit();
    void Update();
    void CancelUpdate();
    void Delete();   // the deleted row stays current; reading it raises 3167
    int EditMode() const { return m_editMode; }

    QVariant Bookmark() const;
    void SetBookmark(const QVariant& bookmark);
    QVariant LastModified() const;   // the bookmark of the row last added or changed (3021 when none)

    std::unique_ptr<Recordset> Clone() const;
    // Up to n rows from the current one, as [field][row]; the current row moves past them.
    QVector<QVector<QVariant>> GetRows(int n);

    void Close();

private:
    friend class clsDatabase;
    Recordset() = default;
    static std::unique_ptr<Recordset> openTable(const std::shared_ptr<engine::Connection>& c, const QString& table);
    static std::unique_ptr<Recordset> openQuery(const std::shared_ptr<engine::Connection>& c, const QString& sql, qint16 type,
                                                int firstRows = 0);
    void ensureComplete();
    static std::unique_ptr<Recordset> openLookup(const std::shared_ptr<engine::Connection>& c, const QString& table,
                                                 const QString& column, const QVariant& value);

    engine::Connection& conn() const;
    void requireCurrent() const;
    void requireTable(const char* what) const;
    void loadTableRow(const QString& whereSql, const QVariantList& params, const QString& order);
    void readCurrent(const QString& sql, const QVariantList& params);
    bool readRowById(qint64 rowid);
    void ensureOrder();
    void positionTable(int index);
    void find(const QString& criteria, int start, int step);
    QVariant convertForField(int i, const QVariant& v) const;
    QString orderBy(bool descending) const;
    int materializedNext(int from, int step) const;

    std::shared_ptr<engine::Connection> m_conn;
    qint16 m_type = dbOpenSnapshot;
    QString m_name;
    QString m_table;        // the base table for writes; empty when read-only
    bool m_updatable = false;
    std::shared_ptr<const engine::FieldSet> m_fields;
    const QList<engine::Column>& cols() const;

    // Materialized rows (dynaset, snapshot).
    QVector<QVector<QVariant>> m_rows;
    QVector<qint64> m_rowids;
    QVector<bool> m_deletedRows;
    int m_pos = -1;            // -1 before the first row, size() after the last
    int m_maxVisited = -1;
    bool m_complete = true;    // false: only the first rows were read; the rest is read on the first move

    // Table type.
    QString m_index;
    QStringList m_indexCols;
    QHash<QString, QString> m_seekSql;
    QVector<qint64> m_order;   // rowids in index order, read when moves need them
    bool m_orderLoaded = false;
    int m_orderPos = -1;
    QVector<QVariant> m_current;
    qint64 m_currentRowid = 0;
    bool m_hasCurrent = false;
    bool m_bof = true;
    bool m_eof = true;

    bool m_noMatch = false;
    bool m_currentDeleted = false;
    int m_editMode = dbEditNone;
    QVector<QVariant> m_buffer;
    QVector<bool> m_dirty;
    QVariant m_lastModified;
    bool m_closed = false;
};

} // namespace cw
