#pragma once

#include "tables/shopping/clsPurchaseDetailBase.h"

namespace cw {

// The lines of a purchase: one shopping item bought, with quantity, unit and prices. Total, the
// line's amount, is stored with the line; the class only names it (GetTotalFieldName and the last
// name of FieldNameStr).
class clsPurchaseDetail : public clsPurchaseDetailBase
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit clsPurchaseDetail(QObject* parent = nullptr) : clsPurchaseDetailBase(parent) {}

    // Appends the rows of `sSourceTable` (a work table or query with the columns of PurchaseDetail)
    // that meet the condition `sWhere` (without "where"; blank for every row) as purchase lines.
    // The keys come from PurchaseDetail's own numbering, never from the source: a work table
    // numbers its lines itself, and its keys can equal those of other purchases' lines, which the
    // table would refuse. Any row the database refuses fails the whole statement (error box,
    // false, nothing inserted), so the caller's transaction rolls the save back instead of
    // reporting success with lines missing.
    Q_INVOKABLE bool InsertLinesFrom(const QString& sSourceTable, const QString& sWhere);

    // The column names InsertLinesFrom writes: every column of FieldNameStr but the key.
    Q_INVOKABLE QString LineFieldNameStr();
};

} // namespace cw
