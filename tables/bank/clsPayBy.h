#pragma once

#include "tables/bank/clsPayByBase.h"

namespace cw {

// The key column is stored as "PaybyID"; the members keep the spelling PayByID that every
// caller uses. The name and key look-ups build "PayByID" from the table name, which reaches the
// same column because column names match without regard to case.
class clsPayBy : public clsPayByBase
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit clsPayBy(QObject* parent = nullptr) : clsPayByBase(parent) {}

    Q_INVOKABLE qint16 GetPayByID() { return GetPaybyID(); }
    Q_INVOKABLE bool PutPayByID(qint16 Value) { return PutPaybyID(Value); }
    Q_INVOKABLE bool IsValidPayByID(const QVariant& Value, const QString& sFieldName, bool IngorZero)
    {
        return IsValidPaybyID(Value, sFieldName, IngorZero);
    }
    // "PaybyID", or "PayBy.PaybyID" with the table prefix: the stored spelling.
    Q_INVOKABLE QString GetPayByIDFieldName(qint16 iTablePrefix) { return GetPaybyIDFieldName(iTablePrefix); }
};

} // namespace cw
