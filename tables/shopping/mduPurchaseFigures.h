#pragma once

#include "data/clsDatabase.h"

#include <QHash>

// The figures a purchase's header derives from its lines: the total cost, the item count and the
// withdrawal that follows them. One rule for every road that stores a purchase's lines (the
// purchase window's save, a shopping list made into a purchase or merged into one).
//
// Guarantees:
// - The figures are read from the purchase's lines as stored, inside the caller's transaction,
//   so a stored header equals its stored lines whatever the window showed (a struck line still
//   counted on screen, a line still being left).
// - Only a figure that differs from what the header holds is written; a confirmed purchase's
//   withdrawal, posted to its bank account, is never changed here.

namespace cw::mduPurchaseFigures {

struct Figures {
    double totalAmount = 0;   // the lines' Qty x NormalPrice, each to the cent, summed
    int totalItem = 0;        // the number of lines
    QHash<qint32, double> lineTotals;   // each line's total at its special price where it has one, by PurchaseDetailID
};

// The figures of the purchase's stored lines (PurchaseDetail); zero for none. Throws DataError.
Figures OfStoredLines(clsDatabase& product, qint32 purchaseID);

// The withdrawal proposed for a purchase: total cost plus delivery cost, each to cents, rounded
// to a whole amount with halves to the even one.
double DefaultWithdrawAmount(double totalCost, double deliveryCost);

// Writes the figures of the purchase's stored lines into its header, within the caller's
// transaction. With `withdrawalFollows` (the window showed its own proposal for the withdrawal,
// not an amount the user typed) an unconfirmed purchase's withdrawal becomes the one proposed
// for the stored lines; otherwise it stays as stored. False when a write failed (the caller's
// transaction then rolls back); throws DataError on a failed read.
[[nodiscard]] bool StoreFiguresOfLines(clsDatabase& product, qint32 purchaseID, bool withdrawalFollows);

} // namespace cw::mduPurchaseFigures
