#pragma once

#include "data/DataError.h"
#include "data/Recordset.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>

class QTreeWidget;
class QWidget;

// The table object: one table or saved query of one database object, and one current record
// set whose current row GetField reads and PutField writes. Every table class owns one and
// forwards to it; the ad-hoc query object runs its SQL through one.
//
// - Every lookup, count, sum and filler replaces the current record set by a snapshot; StartUpdate,
//   SeekRecord, Delete and IDExists need the table opened as a table-type set (OpenRecordSet(T, 1)).
// - A failure shows one error box (or the database object's own box) and gives the neutral result
//   (false, 0, -1, an empty text); SetBookmarkToLastModified, PercentPosition, GetRows,
//   LastUpdated and DateCreated pass their failures on as DataError.
// - Names typed by a user reach the SQL only as one quoted value that the engine binds, so
//   O'Brien, 's Bakery or x' or 1=1 or Name=' find exactly their row or none.
// - Delete appends the row to the table's undo log (owner-only file) before it deletes it.

namespace cw {

class clsDatabase;

class clsTable {
public:
    clsTable();
    ~clsTable();
    clsTable(const clsTable&) = delete;
    clsTable& operator=(const clsTable&) = delete;

    QString TableName() const { return m_tableName; }
    void TableName(const QString& vData) { m_tableName = vData; }
    void SetDatabase(clsDatabase* dbDatabase);
    clsDatabase* Database() const { return m_db; }

    void SetBookmarkToLastModified();
    // Type 0 becomes 4 (snapshot) in the caller's variable.
    bool OpenRecordSet(const QString& sTable, qint16& iType);
    bool OpenRecordSet(const QString& sTable, int iType = 0);
    [[nodiscard]] bool StartUpdate(qint32 PrimaryKey);
    [[nodiscard]] bool AddNew();
    [[nodiscard]] bool Edit();
    [[nodiscard]] bool Update();
    [[nodiscard]] bool Delete();

    // The row whose Name is exactly this text (letter case aside); a name is never trimmed or
    // flattened on the way, so a row stored with outer blanks by an older version is found by
    // its own spelling and no other.
    qint32 GetIDByName(const QString& sTableName, const QString& sName);
    QString GetNameByID(const QString& sTableName, qint32 lID);
    qint32 GetLastID(const QString& sTableName);
    qint32 GetLastEditID(const QString& sTableName);
    // True, with the box, when the name as it would be stored (StoredName) is taken.
    bool DuplicateName(const QString& sTableName, const QString& sName);
    // A name as the Name columns store it: without outer white space.
    static QString StoredName(const QString& name);
    // An amount as a money column stores it: to the cent, halves away from zero
    // (mduLib::RoundToCents). Only a value being written passes here; a row nobody touched keeps
    // what it holds.
    static double StoredMoney(double amount);
    bool SeekRecord(const QString& sIndexName, const QString& sSeekFor);
    bool MoveRecord(const QString& sDirection);
    bool FindRecord(const QString& sDirection, const QString& sToBeFind);
    qint32 RecordCount();
    float PercentPosition();
    bool ExecuteSQL(const QString& sSql);
    bool IDExists(qint32 ID);
    qint32 GetCount(const QString& sTable, const QString& sWhere);
    double GetSum(const QString& sTable, const QString& sFieldName, const QString& sWhere);
    QString GetSummary(const QString& sSql);
    // The rows of a summary statement as (Name, Count) pairs in the statement's order. A name stays
    // a name whatever it holds (a year is the text "2024"); a null count reads 0. A failure shows
    // the error box and returns the pairs read before it.
    struct SummaryRow {
        QString name;
        double count = 0;
    };
    QList<SummaryRow> GetSummaryRows(const QString& sSql);
    // A Null reads 0 for number and date fields (types 3 to 8) and an empty text for the rest.
    QVariant GetField(const QString& sFieldName);
    QVariant PutField(const QString& sFieldName, const QVariant& vValue);

    // Lists, grids and trees (clsTableFill.cpp). A list is a combo box or a list widget, each
    // item with its row's key as item data; a grid is the editable grid or the plain grid, each
    // row with its key as row data; a tree keeps each node's key "<text>:<ID>"
    // (tables/common/TreeNodeKeys.h). Arrays of names are read from index 1.
    bool FillList(QWidget* ctlList, const QString& sSql, QString& sKeyColName, QString& sColName, QString& sSeparater);
    bool FillList(QWidget* ctlList, const QString& sSql, const QString& sKeyColName, const QString& sColName,
                  const QString& sSeparater = QString());
    qint32 FillGridSeveralCol(QWidget* ctlGrid, const QString& sSql, const QString& sKeyColName,
                              const QStringList& sGridColNames, const QStringList& sColHeaders, bool iSetRowNum,
                              QString& sSeparater, const QString& sColFormat);
    qint32 FillGridSeveralCol(QWidget* ctlGrid, const QString& sSql, const QString& sKeyColName,
                              const QStringList& sGridColNames, const QStringList& sColHeaders, bool iSetRowNum,
                              const QString& sSeparater = QString(), const QString& sColFormat = QString());
    bool FillGridSingleCol(QWidget* ctlGrid, const QString& sSql, const QString& sKeyColName,
                           const QStringList& sColNames, const QStringList& sColHeaders);
    bool AddlGridSeveralCol(QWidget* ctlGrid, const QString& sSql, const QString& sKeyColName,
                            const QStringList& sGridColNames, const QStringList& sColHeaders, QString& sSeparater);
    QVariant FillListWithFieldDef(QWidget* ctlList);
    bool FillTreeView(QTreeWidget* ctlTreeView, const QStringList& sKeyNames, const QStringList& sFieldNames,
                      const QString& sSql);
    bool FillTreeViewChildren(QTreeWidget* ctlTreeView, const QString& sParent, const QString& sColName,
                              const QString& sSql);
    bool FillArray(QStringList& sArray, const QString& sSql, QStringList& sFieldNames);

    // Up to lNumRow rows from the current one, as [field][row].
    QVector<QVector<QVariant>> GetRows(qint32 lNumRow);
    QVariant MarkDeletion(qint32 lkey);
    QVariant ResetDeletion(qint32 lkey);
    QVariant RemoveDeletedItem(const QString& sCondition);
    // The field-type number of the field named exactly so; empty when none or the table is empty.
    QVariant FieldType(const QString& sField);
    bool IsValidNumeric(const QVariant& vValue, const QString& sName, bool IngorZero);
    // MaxLen 0 means no limit (memo columns).
    bool IsValidString(const QString& vValue, qint16 MaxLen, const QString& sName, bool IngorBlank);
    bool IsValidDate(const QString& dValue, const QString& sName, bool IngorBlank);
    // IsValidString for a Name column, which also refuses a line break of any kind.
    bool IsValidNameString(const QString& vValue, qint16 MaxLen, const QString& sName, bool IngorBlank);
    bool GetRecord(const QString& sKeyField, const QString& Key, const QVariant& Condition = QVariant());
    bool GetRecords(const QVariant& Index = QVariant(), const QVariant& Key = QVariant(), const QVariant& Condition = QVariant());
    QDateTime LastUpdated();
    QVariant DateCreated();

    // The current record set (null before the first open), for the fillers and the query object.
    Recordset* CurrentRecordset() const { return m_rs.get(); }
    // The value line of the last row Delete logged.
    QString LastDeletedRow() const { return m_lastDeletedRow; }

    // The texts the undo log and the messages write numbers in: " 7" and "-7".
    static QString SignedNumberText(const QVariant& value);
    static QString PlainNumberText(const QVariant& value);
    // A field's value as the list, grid and tree fillers show it, for a caller that fills a grid
    // itself and must show what they would.
    static QString CellText(const QVariant& value);

private:
    Recordset& rs();
    bool executeFirstRow(const QString& sSql);
    bool lookup(const QString& sTableName, const QString& column, const QVariant& value);
    void appendUndoLine(const QString& line);

    QString m_tableName = QStringLiteral("clsTable");
    clsDatabase* m_db = nullptr;
    std::unique_ptr<Recordset> m_rs;
    QString m_lastDeletedRow;
};

} // namespace cw
