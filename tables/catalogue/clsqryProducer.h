#pragma once

#include "tables/catalogue/clsqryProducerBase.h"

namespace cw {

// Producers beside their country (saved query qryProducer). The query's columns that both
// tables have carry the table's name ("Producer.Name", "Country.Name"); their members run the
// two names together (GetProducerName, GetCountryName).
class clsqryProducer : public clsqryProducerBase
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit clsqryProducer(QObject* parent = nullptr) : clsqryProducerBase(parent) {}

    // The e-mail column is stored as "eMailAddress"; its members keep the callers' spelling.
    Q_INVOKABLE QString Getemailaddress() { return GeteMailAddress(); }
    Q_INVOKABLE bool Putemailaddress(const QString& Value) { return PuteMailAddress(Value); }
    Q_INVOKABLE bool IsValidemailaddress(const QString& Value, const QString& sFieldName, bool IngorBlank)
    {
        return IsValideMailAddress(Value, sFieldName, IngorBlank);
    }

    Q_INVOKABLE QString GetProducerName();
    Q_INVOKABLE qint32 GetProducerCountryID();
    Q_INVOKABLE qint32 GetCountryCountryID();
    Q_INVOKABLE QString GetCountryName();

    Q_INVOKABLE bool PutProducerName(const QString& Value);
    Q_INVOKABLE bool PutProducerCountryID(qint32 Value);
    Q_INVOKABLE bool PutCountryCountryID(qint32 Value);
    Q_INVOKABLE bool PutCountryName(const QString& Value);

    Q_INVOKABLE bool IsValidProducerName(const QString& Value, const QString& sFieldName, bool IngorBlank);
    Q_INVOKABLE bool IsValidProducerCountryID(const QVariant& Value, const QString& sFieldName, bool IngorZero);
    Q_INVOKABLE bool IsValidCountryCountryID(const QVariant& Value, const QString& sFieldName, bool IngorZero);
    Q_INVOKABLE bool IsValidCountryName(const QString& Value, const QString& sFieldName, bool IngorBlank);
};

} // namespace cw
