/*
 * Hands table and query work to m_table, the table object inherited from clsTableClass, so that
 * windows and routines can run SQL without a table class of their own. The methods keep nothing
 * themselves: the open result, the current row and any pending edit belong to m_table. Move,
 * GetValue and GetRows take no argument naming a result, so what they return depends on which call
 * ran before them on the same object. Results come back as m_table gives them, apart from one
 * conversion in FillListWithFieldDef.
 */
#include "tables/common/clsqryGeneral.h"

namespace cw {

// TableLiteral() is static, so it can be called here while the base class is still unconstructed.
// A function that read this object's members could not be used in its place.
clsqryGeneral::clsqryGeneral(QObject* parent) : clsTableClass(TableLiteral(), parent)
{
}

bool clsqryGeneral::OpenRecordSet(const QString& sTable, qint16 iType)
{
    return m_table->OpenRecordSet(sTable, iType);
}

bool clsqryGeneral::Update()
{
    return m_table->Update();
}

bool clsqryGeneral::Delete()
{
    return m_table->Delete();
}

bool clsqryGeneral::StartUpdate(qint32 PrimaryKey)
{
    return m_table->StartUpdate(PrimaryKey);
}

// The lookup passes the fixed literal as the table name, not a name given by the caller.
// GetNameByID and DuplicateName do the same, so the three agree on where they look.
qint32 clsqryGeneral::GetIDByName(const QString& sName)
{
    return m_table->GetIDByName(TableLiteral(), sName);
}

QString clsqryGeneral::GetNameByID(qint32 lID)
{
    return m_table->GetNameByID(TableLiteral(), lID);
}

bool clsqryGeneral::DuplicateName(const QString& sName)
{
    return m_table->DuplicateName(TableLiteral(), sName);
}

bool clsqryGeneral::SeekRecord(const QString& sIndexName, const QString& sSeekFor)
{
    return m_table->SeekRecord(sIndexName, sSeekFor);
}

bool clsqryGeneral::Move(const QString& sDirection)
{
    return m_table->MoveRecord(sDirection);
}

bool clsqryGeneral::Find(const QString& sDirection, const QString& sToBeFind)
{
    return m_table->FindRecord(sDirection, sToBeFind);
}

QVariant clsqryGeneral::GetValue(const QString& sFieldName)
{
    return m_table->GetField(sFieldName);
}

bool clsqryGeneral::GetRecord(const QString& Index, const QString& Key, const QVariant& Condition)
{
    return m_table->GetRecord(Index, Key, Condition);
}

bool clsqryGeneral::GetRecords(const QVariant& Index, const QVariant& Key, const QVariant& Condition)
{
    return m_table->GetRecords(Index, Key, Condition);
}

bool clsqryGeneral::ExecuteSQL(const QString& sSql)
{
    return m_table->ExecuteSQL(sSql);
}

// Three modifiable QString variables select this overload. A literal, a const string or a missing
// separator cannot bind to these references, so such a call goes to the overload below.
bool clsqryGeneral::FillList(QWidget* ctlList, const QString& sSql, QString& sKeyColName, QString& sColName,
                             QString& sSeparater)
{
    return m_table->FillList(ctlList, sSql, sKeyColName, sColName, sSeparater);
}

bool clsqryGeneral::FillList(QWidget* ctlList, const QString& sSql, const QString& sKeyColName, const QString& sColName,
                             const QString& sSeparater)
{
    return m_table->FillList(ctlList, sSql, sKeyColName, sColName, sSeparater);
}

bool clsqryGeneral::FillTreeView(QTreeWidget* ctlTreeView, const QStringList& sKeyNames, const QStringList& sFieldNames,
                                 const QString& sSql)
{
    return m_table->FillTreeView(ctlTreeView, sKeyNames, sFieldNames, sSql);
}

// The outer index is the field, so with the result in r, r[0][2] is the first field of the third
// row read. Looping over the outer vector walks columns, not records.
QVector<QVector<QVariant>> clsqryGeneral::GetRows(qint32 lNumRow)
{
    return m_table->GetRows(lNumRow);
}

bool clsqryGeneral::FillArray(QStringList& sArray, const QString& sSql, QStringList& sFieldNames)
{
    return m_table->FillArray(sArray, sSql, sFieldNames);
}

qint32 clsqryGeneral::FillGridSeveralCol(QWidget* ctlGrid, const QString& sSql, const QString& sKeyColName,
                                         const QStringList& sGridColNames, const QStringList& sColHeaders,
                                         bool iSetRowNum, QString& sSeparater, const QString& sColFormat)
{
    return m_table->FillGridSeveralCol(ctlGrid, sSql, sKeyColName, sGridColNames, sColHeaders, iSetRowNum, sSeparater,
                                       sColFormat);
}

// Differs from the overload above only in taking the separator by const reference. This is the one
// that accepts a literal or the header's default arguments, and the one registered for calls by
// name through Qt's meta-object system.
qint32 clsqryGeneral::FillGridSeveralCol(QWidget* ctlGrid, const QString& sSql, const QString& sKeyColName,
                                         const QStringList& sGridColNames, const QStringList& sColHeaders,
                                         bool iSetRowNum, const QString& sSeparater, const QString& sColFormat)
{
    return m_table->FillGridSeveralCol(ctlGrid, sSql, sKeyColName, sGridColNames, sColHeaders, iSetRowNum, sSeparater,
                                       sColFormat);
}

bool clsqryGeneral::FillGridSingleCol(QWidget* ctlGrid, const QString& sSql, const QString& sKeyColName,
                                      const QStringList& sColNames, const QStringList& sColHeaders)
{
    return m_table->FillGridSingleCol(ctlGrid, sSql, sKeyColName, sColNames, sColHeaders);
}

// The table object's answer is narrowed to a bool here, so an invalid variant reads as false.
bool clsqryGeneral::FillListWithFieldDef(QWidget* ctlList)
{
    return m_table->FillListWithFieldDef(ctlList).toBool();
}

double clsqryGeneral::GetSum(const QString& sTable, const QString& sFieldName, const QString& sWhere)
{
    return m_table->GetSum(sTable, sFieldName, sWhere);
}

QString clsqryGeneral::GetSummary(const QString& sSql)
{
    return m_table->GetSummary(sSql);
}

QVariant clsqryGeneral::MarkDeletion(qint32 lkey)
{
    return m_table->MarkDeletion(lkey);
}

QVariant clsqryGeneral::ResetDeletion(qint32 lkey)
{
    return m_table->ResetDeletion(lkey);
}

QVariant clsqryGeneral::RemoveDeletedItem(const QString& sCondition)
{
    return m_table->RemoveDeletedItem(sCondition);
}

qint32 clsqryGeneral::RecordCount()
{
    return m_table->RecordCount();
}

float clsqryGeneral::PercentPosition()
{
    return m_table->PercentPosition();
}

QVariant clsqryGeneral::FieldType(const QString& sField)
{
    return m_table->FieldType(sField);
}

// The count is a double, unlike the qint32 of RecordCount, so convert it before using it as an
// index or a loop limit.
double clsqryGeneral::GetCount(const QString& sTable, const QString& sWhere)
{
    return m_table->GetCount(sTable, sWhere);
}

} // namespace cw
