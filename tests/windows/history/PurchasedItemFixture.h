#pragma once

#include "tests/support/db/TestHousehold.h"

#include <QStringList>

namespace cw::test {

// The purchase history the purchased item window is tried on, over the shipped catalogue, with
// today 18 March 2026:
// - Milk: confirmed at Corner Grocer on 1 Dec 2025 (2), at FreshMart on 1 Feb 2026 (1) and at
//   10:30 on 1 Mar 2026 (4);
// - Apples: confirmed at Valley Markets on 1 Dec 2025 (3) and 1 Feb 2026 (1 and 5 on one day);
//   planned at Valley Markets on 10 Apr and 20 Mar 2026;
// - Cheddar Cheese: confirmed at FreshMart on 5 Jan 2024 and at "Joe's Deli" on 5 Mar 2026;
// - Wholemeal Bread: only in an unconfirmed purchase of 10 Mar 2026;
// - Bananas: never bought, planned at Valley Markets on 25 Mar 2026 (2);
// - Spaghetti: confirmed at FreshMart on 1 Jun 2025 only.
inline void seedPurchaseHistory(testdb::TestHousehold& home)
{
    using K = testdb::DatabaseKind;
    home.insert(K::Product, "Shop", "ShopID,Name", {"5, 'Joe''s Deli'"});
    home.insert(K::Product, "ShoppingItem", "ShoppingItemID,ShopID,ProductID,NormalPrice", {"30, 5, 6, 7.5"});
    home.insert(K::Product, "Purchase", "PurchaseID,Name,PurchaseDate,Year,Status",
                {"101, 'December', #12/1/2025#, 2025, 'C'", "102, 'February', #2/1/2026#, 2026, 'C'",
                 "103, 'March', #2026-03-01 10:30:00#, 2026, 'C'", "104, 'Old', #1/5/2024#, 2024, 'C'",
                 "105, 'Deli', #3/5/2026#, 2026, 'C'", "106, 'Open', #3/10/2026#, 2026, 'T'",
                 "107, 'June', #6/1/2025#, 2025, 'C'"});
    home.insert(K::Product, "PurchaseDetail", "PurchaseDetailID,PurchaseID,ShoppingItemID,Qty,Unit,NormalPrice,Total",
                {"201, 101, 22, 2, 'L', 3.4, 6.8", "202, 101, 1, 3, 'kg', 4.5, 13.5", "203, 102, 6, 1, 'L', 3.1, 3.1",
                 "204, 102, 1, 1, 'kg', 4.5, 4.5", "205, 102, 1, 5, 'kg', 4.4, 22", "206, 103, 6, 4, 'L', 3.1, 12.4",
                 "207, 104, 7, 1, 'each', 6.5, 6.5", "208, 105, 30, 2, 'each', 7.5, 15",
                 "209, 106, 9, 1, 'loaf', 4.2, 4.2", "210, 107, 13, 3, 'pkt', 1.8, 5.4"});
    home.insert(K::Product, "FuturePurchaseItemList", "FuturePurchaseItemListID,ProductID,Qty,PurchaseDate,ShopID,Status",
                {"301, 1, 6, #4/10/2026#, '3', ''", "302, 1, 2, #3/20/2026#, '3', ''", "303, 2, 2, #3/25/2026#, '3', ''"});
}

} // namespace cw::test
