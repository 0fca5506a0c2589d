#pragma once

#include "tables/common/clsTableClass.h"

namespace cw {

// The ad-hoc query object: runs any SQL a window or routine builds and reads the result row by
// row. It is a table class bound to no table; its table object is named "clsqryGeneralTable",
// which the name lookups use whatever TableName() is later set to.
//
// Callers follow one shape: ExecuteSQL(sql) (false: no rows, or a failed query already
// reported), Move("First"), GetValue(field) per column (qualified names as the SQL yields them),
// Move("Next") until false.
class clsqryGeneral : public clsTableClass
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit clsqryGeneral(QObject* parent = nullptr);

    Q_INVOKABLE bool OpenRecordSet(const QString& sTable, qint16 iType);
    [[nodiscard]] Q_INVOKABLE bool Update();
    [[nodiscard]] Q_INVOKABLE bool Delete();
    [[nodiscard]] Q_INVOKABLE bool StartUpdate(qint32 PrimaryKey);
    Q_INVOKABLE qint32 GetIDByName(const QString& sName);
    Q_INVOKABLE QString GetNameByID(qint32 lID);
    Q_INVOKABLE bool DuplicateName(const QString& sName);
    Q_INVOKABLE bool SeekRecord(const QString& sIndexName, const QString& sSeekFor);
    Q_INVOKABLE bool Move(const QString& sDirection);
    Q_INVOKABLE bool Find(const QString& sDirection, const QString& sToBeFind);
    // The value of a column of the current row (a null number or date reads 0, a null text "").
    Q_INVOKABLE QVariant GetValue(const QString& sFieldName);
    Q_INVOKABLE bool GetRecord(const QString& Index, const QString& Key, const QVariant& Condition = QVariant());
    Q_INVOKABLE bool GetRecords(const QVariant& Index = QVariant(), const QVariant& Key = QVariant(),
                                const QVariant& Condition = QVariant());
    Q_INVOKABLE bool ExecuteSQL(const QString& sSql);
    bool FillList(QWidget* ctlList, const QString& sSql, QString& sKeyColName, QString& sColName, QString& sSeparater);
    Q_INVOKABLE bool FillList(QWidget* ctlList, const QString& sSql, const QString& sKeyColName, const QString& sColName,
                              const QString& sSeparater = QString());
    Q_INVOKABLE bool FillTreeView(QTreeWidget* ctlTreeView, const QStringList& sKeyNames, const QStringList& sFieldNames,
                                  const QString& sSql);
    // Up to lNumRow rows from the current one, as [field][row].
    QVector<QVector<QVariant>> GetRows(qint32 lNumRow);
    bool FillArray(QStringList& sArray, const QString& sSql, QStringList& sFieldNames);
    // The query object passes the column formats on, unlike the table classes.
    qint32 FillGridSeveralCol(QWidget* ctlGrid, const QString& sSql, const QString& sKeyColName,
                              const QStringList& sGridColNames, const QStringList& sColHeaders, bool iSetRowNum,
                              QString& sSeparater, const QString& sColFormat);
    Q_INVOKABLE qint32 FillGridSeveralCol(QWidget* ctlGrid, const QString& sSql, const QString& sKeyColName,
                                          const QStringList& sGridColNames, const QStringList& sColHeaders,
                                          bool iSetRowNum, const QString& sSeparater = QString(),
                                          const QString& sColFormat = QString());
    Q_INVOKABLE bool FillGridSingleCol(QWidget* ctlGrid, const QString& sSql, const QString& sKeyColName,
                                       const QStringList& sColNames, const QStringList& sColHeaders);
    Q_INVOKABLE bool FillListWithFieldDef(QWidget* ctlList);
    Q_INVOKABLE double GetSum(const QString& sTable, const QString& sFieldName, const QString& sWhere);
    // "Name1,Count1,Name2,Count2,..." from the columns Name and Count of every row.
    Q_INVOKABLE QString GetSummary(const QString& sSql);
    // The same rows as (name, value) pairs: a numeric name stays a name.
    QList<clsTable::SummaryRow> GetSummaryRows(const QString& sSql) { return m_table->GetSummaryRows(sSql); }
    Q_INVOKABLE QVariant MarkDeletion(qint32 lkey);
    Q_INVOKABLE QVariant ResetDeletion(qint32 lkey);
    Q_INVOKABLE QVariant RemoveDeletedItem(const QString& sCondition);
    Q_INVOKABLE qint32 RecordCount();
    Q_INVOKABLE float PercentPosition();
    Q_INVOKABLE QVariant FieldType(const QString& sField);
    Q_INVOKABLE double GetCount(const QString& sTable, const QString& sWhere);

private:
    static QString TableLiteral() { return QStringLiteral("clsqryGeneralTable"); }
};

} // namespace cw
