#pragma once

#include "tables/ledger/clsGLPeriodBase.h"

namespace cw {

// The key column is stored as "GLperiodID" with a lower-case p; the members keep the spelling
// GLPeriodID and read, write and name the stored column.
class clsGLPeriod : public clsGLPeriodBase
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit clsGLPeriod(QObject* parent = nullptr) : clsGLPeriodBase(parent) {}

    Q_INVOKABLE qint16 GetGLPeriodID() { return GetGLperiodID(); }
    Q_INVOKABLE bool PutGLPeriodID(qint16 Value) { return PutGLperiodID(Value); }
    Q_INVOKABLE bool IsValidGLPeriodID(const QVariant& Value, const QString& sFieldName, bool IngorZero)
    {
        return IsValidGLperiodID(Value, sFieldName, IngorZero);
    }
    // "GLperiodID", or "GLPeriod.GLperiodID" with the table prefix.
    Q_INVOKABLE QString GetGLPeriodIDFieldName(qint16 iTablePrefix) { return GetGLperiodIDFieldName(iTablePrefix); }
};

} // namespace cw
