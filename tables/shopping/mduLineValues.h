#pragma once

#include <QString>

// The numbers of a list or purchase line as its grid shows them, read in the user's locale, and
// as a statement carries them. The shopping list and the purchase work tables store numbers, so
// their sums add up whatever the locale wrote into the grid.

namespace cw::mduLineValues {

// The number a quantity text stands for in the user's locale ("1,5" in a decimal-comma one); 0
// when it is none.
double ReadNumber(const QString& text);
// The amount a money text stands for ("$2.50"); 0 for a blank text.
double ReadMoney(const QString& text);
// A number as a statement text carries it: a point for the decimals whatever the locale.
QString NumberLiteral(double value);

} // namespace cw::mduLineValues
