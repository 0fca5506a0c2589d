#pragma once

#include "tables/common/clsTableClass.h"

namespace cw {

// The message catalogue: the texts the windows show, looked up by number in a database's
// Message table, with "%s" placeholders filled from a list. Its table object keeps its default
// name; every lookup opens "Message" afresh, so the catalogue may be bound to any database.
class clsMessage : public clsTableClass
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit clsMessage(QObject* parent = nullptr);

    // True when the opened record set has rows.
    Q_INVOKABLE bool OpenRecordSet(const QString& sTable, qint16 iType);
    [[nodiscard]] Q_INVOKABLE bool Update();
    [[nodiscard]] Q_INVOKABLE bool StartUpdate(qint32 PrimaryKey);
    Q_INVOKABLE bool SeekRecord(const QString& sIndexName, const QString& sSeekFor);
    Q_INVOKABLE bool Move(const QString& sDirection);
    // The catalogue neither finds nor runs statements: both do nothing and return false.
    Q_INVOKABLE bool Find(const QString& sDirection, const QString& sToBeFind);
    Q_INVOKABLE bool GetRecord(const QString& Index, const QString& Key, const QVariant& Condition = QVariant());
    Q_INVOKABLE bool GetRecords(const QVariant& Index = QVariant(), const QVariant& Key = QVariant(),
                                const QVariant& Condition = QVariant());
    Q_INVOKABLE bool ExecuteSQL(const QString& sSql);
    bool FillList(QWidget* ctlList, const QString& sSql, QString& sKeyColName, QString& sColName, QString& sSeparater);
    Q_INVOKABLE bool FillList(QWidget* ctlList, const QString& sSql, const QString& sKeyColName, const QString& sColName,
                              const QString& sSeparater = QString());
    Q_INVOKABLE qint16 FillGridSeveralCol(QWidget* ctlGrid, const QString& sSql, const QString& sKeyColName,
                                          const QStringList& sGridColNames, const QStringList& sColHeaders,
                                          bool iSetRowNum, const QString& sSeparater = QString());
    Q_INVOKABLE bool FillGridSingleCol(QWidget* ctlGrid, const QString& sSql, const QString& sKeyColName,
                                       const QStringList& sColNames, const QStringList& sColHeaders);
    Q_INVOKABLE qint32 RecordCount();
    Q_INVOKABLE float PercentPosition();

    Q_INVOKABLE qint32 GetMessageID();
    Q_INVOKABLE QString GetMessageType();
    Q_INVOKABLE QString GetMessage();

    // The text of message number sMessageID (its decimal digits); "" when there is none.
    Q_INVOKABLE QString GetMessageOnly(const QString& sMessageID);
    // The text of the row found on the index "MessageType" in the record set already open,
    // placeholders filled. Element 1 of sReplace is the first replacement.
    Q_INVOKABLE QString GetMessageByType(const QString& sMessageType, const QStringList& sReplace);
    // The text of message number sMessageID, placeholders filled.
    Q_INVOKABLE QString GetMessageByID(qint32 sMessageID, const QStringList& sReplace);

    Q_INVOKABLE bool PutMessageID(qint32 Value);
    Q_INVOKABLE bool PutMessageType(const QString& Value);
    Q_INVOKABLE bool PutMessage(const QString& Value);
    Q_INVOKABLE bool IsValidMessageID(const QVariant& MessageID, const QString& sFieldName, bool IngorZero);
    Q_INVOKABLE bool IsValidMessageType(const QString& MessageType, const QString& sFieldName, bool IngorBlank);
    Q_INVOKABLE bool IsValidMessage(const QString& Message, const QString& sFieldName, bool IngorBlank);

    // Fills the "%s" placeholders of a text in one pass from left to right: with one replacement
    // (upper index 1) every placeholder gets it; otherwise the k-th placeholder gets element k,
    // or "" when the list is shorter. Replacements are not searched again, so a value holding
    // "%s" is put in as it is.
    static QString FillPlaceholders(const QString& text, const QStringList& sReplace);

private:
    QString FindMessage(const QString& sIndexName, const QString& sSeekFor, const QStringList& sReplace);
};

} // namespace cw
