#pragma once

#include "tables/shopping/clsqryShoppingItemBase.h"

namespace cw {

// Shopping items with the names of their product, shop, unit and category (saved query
// qryShoppingItem). Beyond the pattern it reads any column of the current row by name, fills
// text arrays, and fills grids with column formats.
class clsqryShoppingItem : public clsqryShoppingItemBase
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit clsqryShoppingItem(QObject* parent = nullptr) : clsqryShoppingItemBase(parent) {}

    Q_INVOKABLE QVariant GetField(const QString& sFieldName) { return m_table->GetField(sFieldName); }

    bool FillArray(QStringList& sArray, const QString& sSql, QStringList& sFieldNames)
    {
        return m_table->FillArray(sArray, sSql, sFieldNames);
    }

    // Unlike the pattern's filler, this one passes the column formats on and returns the table
    // object's row count unnarrowed.
    qint32 FillGridSeveralCol(QWidget* ctlGrid, const QString& sSql, const QString& sKeyColName,
                              const QStringList& sGridColNames, const QStringList& sColHeaders, bool iSetRowNum,
                              QString& sSeparater, const QString& sColFormat)
    {
        return m_table->FillGridSeveralCol(ctlGrid, sSql, sKeyColName, sGridColNames, sColHeaders, iSetRowNum,
                                           sSeparater, sColFormat);
    }
    Q_INVOKABLE qint32 FillGridSeveralCol(QWidget* ctlGrid, const QString& sSql, const QString& sKeyColName,
                                          const QStringList& sGridColNames, const QStringList& sColHeaders,
                                          bool iSetRowNum, const QString& sSeparater = QString(),
                                          const QString& sColFormat = QString())
    {
        return m_table->FillGridSeveralCol(ctlGrid, sSql, sKeyColName, sGridColNames, sColHeaders, iSetRowNum,
                                           sSeparater, sColFormat);
    }
};

} // namespace cw
