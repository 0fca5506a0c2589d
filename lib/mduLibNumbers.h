#pragma once

#include <QString>

// How a number travels as text between the program and its cells and boxes. A number that goes
// into a grid cell, a text box or a label and is read back later is written and read with the
// user's locale, both ways: a text written with a point and read in a locale that groups digits
// with a point is how 419.16 becomes 41916.
//
// Texts kept for the program itself (settings, keys in SQL, files) stay in the C form and are
// read with vb::Val or QString::toDouble; a text a person sees or types is never read so.

namespace cw::mduLib {

// A number as a cell or box holds it for reading back: the user's locale, no group separators,
// at most 15 significant digits and never an exponent ("419,16" in German, "419.16" in English,
// "1954795,3"). vb::CDbl, vb::IsNumeric and ReadNumber read it back as the same number.
QString NumberText(double value);
// An amount in a box the user edits: two decimals in the user's locale, no group separators
// ("12,50").
QString AmountText(double amount);
// A quantity or rate in a box the user edits: up to `decimals` places in the user's locale,
// trailing zeros dropped, no group separators ("0,5", "2", "2,25").
QString DecimalText(double value, int decimals);

// Reads a cell's or box's text the way the locale writes numbers: group separators, the
// currency symbol, a sign or brackets allowed. False, and `value` untouched, when it is none.
bool ReadNumber(const QString& text, double& value);
// The number a cell's or box's text stands for; `otherwise` when it is none (blank, a word).
double NumberOf(const QString& text, double otherwise = 0);

// Whether two amounts come to the same cents, each rounded half away from zero: a total added up
// in doubles and the same total read back from a box differ in the last bits, never in the cents.
bool SameCents(double a, double b);

} // namespace cw::mduLib
