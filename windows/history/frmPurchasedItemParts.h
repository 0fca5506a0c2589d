#pragma once

// What the parts of the purchased item window (frmPurchasedItem*.cpp) share: the tree's top node,
// the item grid's separator caption, and the grids' columns, fields and headers.

#include <QString>
#include <QStringList>

namespace cw::purchaseditemparts {

inline const QString kAllCategories = QStringLiteral("All Categories");
inline const QString kFuturePurchase = QStringLiteral("Future Purchase");

// Stock grid columns.
inline constexpr int kStockName = 1;
inline constexpr int kStockMark = 5;

// Item grid columns.
inline constexpr int kItemName = 1;
inline constexpr int kItemQty = 2;
inline constexpr int kItemUnit = 3;
inline constexpr int kItemPrice = 4;
inline constexpr int kItemDate = 5;
inline constexpr int kItemShop = 6;

inline QStringList stockHeaders()
{
    return {QStringLiteral("No."), QStringLiteral("Purchased Item"), QStringLiteral("Last Purchased"),
            QStringLiteral("Pur/Days"), QStringLiteral("Purchase Required"), QString()};
}

inline QStringList stockFields()
{
    return {QString(), QStringLiteral("Product.Name"), QStringLiteral("LastPurchaseDate"), QStringLiteral("AverageDaysText"),
            QStringLiteral("PurchaseDateRequired"), QString(), QString()};
}

inline QStringList itemHeaders()
{
    return {QStringLiteral("No."), QStringLiteral("Purchased Item"), QStringLiteral("Qty"), QStringLiteral("Unit"),
            QStringLiteral("Price"), QStringLiteral("Purchase Date"), QStringLiteral("Shop"), QString()};
}

inline QStringList purchaseFields()
{
    return {QString(), QStringLiteral("Product.Name"), QStringLiteral("PurchaseDetail.Qty"), QStringLiteral("Unit"),
            QStringLiteral("PurchaseDetail.NormalPrice"), QStringLiteral("PurchaseDate"), QStringLiteral("Shop.Name"),
            QString(), QString()};
}

} // namespace cw::purchaseditemparts
