#pragma once

#include "data/clsDatabase.h"

#include <QDateTime>
#include <QString>

// The planned purchases of the purchased item window's Item History tab (FuturePurchaseItemList):
// one row per product, day, shop and quantity the household means to buy. A planned product and
// shop that have no shopping item yet get one, so the plan can go to a shopping list.

namespace cw::mduFuturePurchase {

struct PlannedRow {
    qint32 key = -1;      // FuturePurchaseItemListID; -1 while the row is not stored
    QString product;      // Product.Name
    QString shop;         // Shop.Name
    double qty = 0;
    QDateTime date;
};

enum class SaveResult { Saved, UnknownProduct, UnknownShop, Failed };

// Adds or updates the row (by its key; a key not stored adds a row) and the shopping item of its
// product at its shop when there is none, in one transaction: a product or shop that no row has
// writes nothing. On Saved `row.key` is the stored key; otherwise it stays as it was.
SaveResult SavePlannedRow(clsDatabase& product, PlannedRow& row);

// The box text for a refused row.
QString RefusalText(SaveResult result, const PlannedRow& row);

// Deletes the stored row of that key (kept in the undo log); false when there is none or the
// delete failed.
bool DeletePlannedRow(clsDatabase& product, qint32 key);

// The average days between the product's purchases as the new planned row's step: 7 when the
// history gives none.
constexpr int kDefaultPlanStep = 7;

// The product's planned rows with their product, unit and shop, by day.
QString PlannedRowsSql(qint32 productId);
// The read-back of stored planned rows (key, quantity, day, shop), which the caller completes
// with the keys it asks for.
QString PlannedRowsReadBackSql();

} // namespace cw::mduFuturePurchase
