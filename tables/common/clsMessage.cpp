/*
 * Reads and writes rows of the message table through the shared table object m_table, and turns
 * stored message texts into finished ones. Most methods hand their arguments straight on; the
 * getters and putters work on the record set's current row, so a row must have been found or
 * started first. The lookups by ID or type seek a row, read its text and pass it through
 * FillPlaceholders, which puts the caller's words in place of each "%s".
 */
#include "tables/common/clsMessage.h"

#include "lib/mduLibNumbers.h"

namespace cw {

namespace {
const QString kMessageTable = QStringLiteral("Message");
}

clsMessage::clsMessage(QObject* parent) : clsTableClass(QString(), TableObjectName::Default, parent)
{
}

bool clsMessage::OpenRecordSet(const QString& sTable, qint16 iType)
{
    return m_table->OpenRecordSet(sTable, iType);
}

bool clsMessage::Update()
{
    return m_table->Update();
}

bool clsMessage::StartUpdate(qint32 PrimaryKey)
{
    return m_table->StartUpdate(PrimaryKey);
}

bool clsMessage::SeekRecord(const QString& sIndexName, const QString& sSeekFor)
{
    return m_table->SeekRecord(sIndexName, sSeekFor);
}

bool clsMessage::Move(const QString& sDirection)
{
    return m_table->MoveRecord(sDirection);
}

bool clsMessage::Find(const QString&, const QString&)
{
    return false;
}

bool clsMessage::GetRecord(const QString& Index, const QString& Key, const QVariant& Condition)
{
    return m_table->GetRecord(Index, Key, Condition);
}

bool clsMessage::GetRecords(const QVariant& Index, const QVariant& Key, const QVariant& Condition)
{
    return m_table->GetRecords(Index, Key, Condition);
}

bool clsMessage::ExecuteSQL(const QString&)
{
    return false;
}

bool clsMessage::FillList(QWidget* ctlList, const QString& sSql, QString& sKeyColName, QString& sColName,
                          QString& sSeparater)
{
    return m_table->FillList(ctlList, sSql, sKeyColName, sColName, sSeparater);
}

bool clsMessage::FillList(QWidget* ctlList, const QString& sSql, const QString& sKeyColName, const QString& sColName,
                          const QString& sSeparater)
{
    return m_table->FillList(ctlList, sSql, sKeyColName, sColName, sSeparater);
}

// The table object's count is passed through NarrowRowCount because this method answers in 16
// bits.
qint16 clsMessage::FillGridSeveralCol(QWidget* ctlGrid, const QString& sSql, const QString& sKeyColName,
                                      const QStringList& sGridColNames, const QStringList& sColHeaders, bool iSetRowNum,
                                      const QString& sSeparater)
{
    return NarrowRowCount(m_table->FillGridSeveralCol(ctlGrid, sSql, sKeyColName, sGridColNames, sColHeaders, iSetRowNum,
                                                      sSeparater, QString()));
}

bool clsMessage::FillGridSingleCol(QWidget* ctlGrid, const QString& sSql, const QString& sKeyColName,
                                   const QStringList& sColNames, const QStringList& sColHeaders)
{
    return m_table->FillGridSingleCol(ctlGrid, sSql, sKeyColName, sColNames, sColHeaders);
}

qint32 clsMessage::RecordCount()
{
    return m_table->RecordCount();
}

float clsMessage::PercentPosition()
{
    return m_table->PercentPosition();
}

qint32 clsMessage::GetMessageID()
{
    return ToInt32(m_table->GetField(QStringLiteral("MessageID")));
}

QString clsMessage::GetMessageType()
{
    return ToText(m_table->GetField(QStringLiteral("MessageType")));
}

QString clsMessage::GetMessage()
{
    return ToText(m_table->GetField(QStringLiteral("Message")));
}

// Gives the text as stored, with each "%s" left in it, and an empty string when the ID is not
// found.
QString clsMessage::GetMessageOnly(const QString& sMessageID)
{
    // A new table-type record set on every call: nothing is cached, so an edited row shows at once.
    m_table->OpenRecordSet(kMessageTable, 1);
    if (!m_table->SeekRecord(QStringLiteral("PrimaryKey"), sMessageID))
        return QString();
    return GetMessage();
}

// Does not open the table itself, unlike the lookups by ID, so it depends on an earlier call
// having left the message table open. An unknown type gives an empty text.
QString clsMessage::GetMessageByType(const QString& sMessageType, const QStringList& sReplace)
{
    // Seeks in the record set already open; a call before any lookup finds nothing to seek in.
    if (!m_table->SeekRecord(QStringLiteral("MessageType"), sMessageType))
        return FillPlaceholders(QString(), sReplace);
    return FillPlaceholders(GetMessage(), sReplace);
}

QString clsMessage::GetMessageByID(qint32 sMessageID, const QStringList& sReplace)
{
    return FindMessage(QStringLiteral("PrimaryKey"), mduLib::CNumberText(sMessageID), sReplace);
}

// The answer of OpenRecordSet is not looked at: the seek decides whether there is a text, and a
// miss gives an empty one. After a hit the record set stays on the row found, so GetMessageType
// and GetMessageID then read that same message.
QString clsMessage::FindMessage(const QString& sIndexName, const QString& sSeekFor, const QStringList& sReplace)
{
    m_table->OpenRecordSet(kMessageTable, 1);
    QString text;
    if (m_table->SeekRecord(sIndexName, sSeekFor))
        text = GetMessage();
    return FillPlaceholders(text, sReplace);
}

// PutField answers with a variant, reduced here to success or failure. As with the other two
// putters, the value belongs between StartUpdate and Update.
bool clsMessage::PutMessageID(qint32 Value)
{
    return m_table->PutField(QStringLiteral("MessageID"), Value).toBool();
}

bool clsMessage::PutMessageType(const QString& Value)
{
    return m_table->PutField(QStringLiteral("MessageType"), Value).toBool();
}

bool clsMessage::PutMessage(const QString& Value)
{
    return m_table->PutField(QStringLiteral("Message"), Value).toBool();
}

bool clsMessage::IsValidMessageID(const QVariant& MessageID, const QString& sFieldName, bool IngorZero)
{
    return m_table->IsValidNumeric(MessageID, sFieldName, IngorZero);
}

bool clsMessage::IsValidMessageType(const QString& MessageType, const QString& sFieldName, bool IngorBlank)
{
    return m_table->IsValidString(MessageType, 30, sFieldName, IngorBlank);
}

// The limit of 200 applies to the text as stored, with its placeholders; the filled-in message can
// be longer.
bool clsMessage::IsValidMessage(const QString& Message, const QString& sFieldName, bool IngorBlank)
{
    return m_table->IsValidString(Message, 200, sFieldName, IngorBlank);
}

// Entry 0 of `sReplace` is never used; the words start at entry 1. With {"", "Milk", "3"}, "%s: %s
// left" becomes "Milk: 3 left". A placeholder beyond the last entry is removed, and an empty list
// removes them all.
QString clsMessage::FillPlaceholders(const QString& text, const QStringList& sReplace)
{
    static const QLatin1String placeholder("%s");
    const qsizetype upper = sReplace.size() - 1;
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    qsizetype k = 0;
    for (qsizetype at = text.indexOf(placeholder); at >= 0; at = text.indexOf(placeholder, from)) {
        ++k;
        out += QStringView(text).mid(from, at - from);
        // A list with a single word (two entries, so `upper` is 1) repeats it at every
        // placeholder: {"", "Milk"} turns "%s or %s" into "Milk or Milk".
        if (upper == 1)
            out += sReplace.at(1);
        else if (k <= upper)
            out += sReplace.at(k);
        // The search goes on in the original text, behind the placeholder, so a "%s" inside an
        // inserted word is left as it is.
        from = at + placeholder.size();
    }
    // Adds what follows the last placeholder, or the whole text when it has none.
    out += QStringView(text).mid(from);
    return out;
}

} // namespace cw
