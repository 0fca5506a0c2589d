/*
 * Gives typed access to the columns of the producer and country query whose names need a table
 * prefix. Getters and putters pass a fixed column name to the shared m_table and convert its
 * variant answer, while the IsValid checks only test a value and write nothing.
 */
#include "tables/catalogue/clsqryProducer.h"

namespace cw {

namespace {
// Name and CountryID exist in both tables, so the prefix is what keeps a read or write on the
// right one.
const QString kProducerName = QStringLiteral("Producer.Name");
const QString kProducerCountryID = QStringLiteral("Producer.CountryID");
const QString kCountryCountryID = QStringLiteral("Country.CountryID");
const QString kCountryName = QStringLiteral("Country.Name");
} // namespace

QString clsqryProducer::GetProducerName()
{
    return ToText(m_table->GetField(kProducerName));
}

qint32 clsqryProducer::GetProducerCountryID()
{
    return ToInt32(m_table->GetField(kProducerCountryID));
}

qint32 clsqryProducer::GetCountryCountryID()
{
    return ToInt32(m_table->GetField(kCountryCountryID));
}

QString clsqryProducer::GetCountryName()
{
    return ToText(m_table->GetField(kCountryName));
}

bool clsqryProducer::PutProducerName(const QString& Value)
{
    return m_table->PutField(kProducerName, Value).toBool();
}

bool clsqryProducer::PutProducerCountryID(qint32 Value)
{
    // Writes the producer's side only; Country.CountryID has its own putter.
    return m_table->PutField(kProducerCountryID, Value).toBool();
}

bool clsqryProducer::PutCountryCountryID(qint32 Value)
{
    return m_table->PutField(kCountryCountryID, Value).toBool();
}

bool clsqryProducer::PutCountryName(const QString& Value)
{
    return m_table->PutField(kCountryName, Value).toBool();
}

bool clsqryProducer::IsValidProducerName(const QString& Value, const QString& sFieldName, bool IngorBlank)
{
    return m_table->IsValidString(Value, 50, sFieldName, IngorBlank);
}

bool clsqryProducer::IsValidProducerCountryID(const QVariant& Value, const QString& sFieldName, bool IngorZero)
{
    // Takes a QVariant so that input can be checked before it is turned into the qint32 the putter
    // wants.
    return m_table->IsValidNumeric(Value, sFieldName, IngorZero);
}

bool clsqryProducer::IsValidCountryCountryID(const QVariant& Value, const QString& sFieldName, bool IngorZero)
{
    return m_table->IsValidNumeric(Value, sFieldName, IngorZero);
}

bool clsqryProducer::IsValidCountryName(const QString& Value, const QString& sFieldName, bool IngorBlank)
{
    return m_table->IsValidString(Value, 50, sFieldName, IngorBlank);
}

} // namespace cw
