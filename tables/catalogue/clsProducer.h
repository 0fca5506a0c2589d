#pragma once

#include "tables/catalogue/clsProducerBase.h"

namespace cw {

// Producers of the catalogue. The e-mail column is stored as "eMailAddress"; its members keep
// the spelling the product window calls (Getemailaddress ...), and column names match without
// regard to case. The table has no country name, yet the product window checks a typed one
// before it looks the country up, so the class carries that check too.
class clsProducer : public clsProducerBase
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit clsProducer(QObject* parent = nullptr) : clsProducerBase(parent) {}

    Q_INVOKABLE QString Getemailaddress() { return GeteMailAddress(); }
    Q_INVOKABLE bool Putemailaddress(const QString& Value) { return PuteMailAddress(Value); }
    Q_INVOKABLE bool IsValidemailaddress(const QString& Value, const QString& sFieldName, bool IngorBlank)
    {
        return IsValideMailAddress(Value, sFieldName, IngorBlank);
    }

    // A country name is at most 50 characters, as Country.Name holds it.
    Q_INVOKABLE bool IsValidCountryName(const QString& CountryName, const QString& sFieldName, bool IngorBlank)
    {
        return m_table->IsValidString(CountryName, 50, sFieldName, IngorBlank);
    }
};

} // namespace cw
