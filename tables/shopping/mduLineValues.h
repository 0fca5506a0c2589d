#pragma once

#include "data/clsDatabase.h"
#include "lib/Money.h"

#include <QString>

// The numbers of a list or purchase line as its grid shows them, read in the user's locale, and
// as a statement carries them; and a line's total, made to the cent by one rule for the shopping
// list, the purchase and the ledger posting of a purchase. The shopping list and the purchase
// work tables store numbers, so their sums add up whatever the locale wrote into the grid.

namespace cw::mduLineValues {

// The number a quantity text stands for in the user's locale ("1,5" in a decimal-comma one); 0
// when it is none.
double ReadNumber(const QString& text);
// The amount a money text stands for ("$2.50"); 0 for a blank text.
double ReadMoney(const QString& text);
// A number as a statement text carries it: a point for the decimals whatever the locale.
QString NumberLiteral(double value);

// The total of a line as it is shown, stored and posted: its quantity times its special price
// when that is not 0, else times its normal price, to the cent (Money::LineTotal). Every line
// total of the list, the purchase and their work tables is made here.
double LineTotal(double qty, double normal, double special);
// The same for a line's texts as its grid shows them ("1,5", "$2.50"); a quantity or price that
// is no number counts 0.
double LineTotal(const QString& qty, const QString& normal, const QString& special);

// The sum of the lines' totals at their normal prices, each line to the cent first (LineTotal):
// `select` gives one row per line, its quantity in column 0 and its normal price in column 1
// (Null reads 0). The cost a list or purchase shows and stores is this sum, never one rounding of
// a sum of unrounded products. Throws DataError.
Money CostOfLines(clsDatabase& db, const QString& select);

// Every Total of `table`'s rows that `where` selects (all rows for an empty condition) to the
// cent: a missing one becomes the line's total (Qty, NormalPrice, SpecialPrice), one that holds
// more than cents (a row written before totals were made to the cent, or copied by SQL from
// quantity times price) its cents. A total that is cents already stays as it is. For the lines of
// PurchaseBuffer and PurchaseDetail, keyed by PurchaseDetailID. Throws DataError.
void SettleLineTotals(clsDatabase& db, const QString& table, const QString& where);

} // namespace cw::mduLineValues
