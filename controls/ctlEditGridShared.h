#pragma once

#include "lib/mduLibNumbers.h"
#include "platform/VbValue.h"

#include <QLocale>
#include <QString>

namespace cw {
class ctlFlexGrid;
}

// What the editable grid's source files share: the standard row height, the fill's growth step and
// the readings of cell texts. Private to controls/ctlEditGrid*.cpp.

namespace cw::editgrid {

inline constexpr int kStandardRowHeight = 285;   // twips
inline constexpr int kGrowBy = 20;               // rows added when a fill reaches the last row
// AutoColFit gives 100 twips a character; a column never grows past this, whatever the text.
inline constexpr int kMaxAutoFitWidth = 32700;

// A drop-down list editor's property: Delete was pressed in it. The person empties the cell, which
// a list left without a choice otherwise keeps as it was.
inline constexpr const char* kListEmptied = "cwListEmptied";

inline bool isBlank(const QString& text) { return text.trimmed().isEmpty(); }

// A mask of money ("Currency", "$#,##0.00"): the column holds amounts and nothing else. A mask
// of digits ("0") is no such sign: the journal's transaction names carry one from of old.
bool isMoneyMask(const QString& mask);

// Whether a text typed into column `col` of `grid` (its mask `format`), whose cell held `before`,
// is refused as a figure the locale cannot read: under a money mask, or in a column that holds
// numbers only (`numbersOnly`), any text that is no number here ("12.5x", "abc", "12.50" in German,
// "1.2.3", which reads as a date); in another column that holds
// figures (the cell held one, or it is empty among cells that all hold figures) digits and
// separators that make no number here ("1,5" in English), a date among them; in a column whose
// editor is the number box with arrows (`numberEditor`), a text that is neither a figure nor a
// date ("abc" over a quantity). Such a text is never read in another form: the cell keeps
// `before`, and the person is told.
bool refusesTypedFigure(const ctlFlexGrid& grid, const QString& format, bool numbersOnly, bool numberEditor, int col,
                        const QString& before, const QString& typed);

// Whether a text typed into a money column reads as an amount beyond the range money is taken in
// (Money::Holds): "99999999999999999999", or 12'345'678'901'234'567.89 in Swiss German.
bool isAmountBeyondRange(const QString& typed);

inline bool isLocaleNumber(const QString& text)
{
    return !isBlank(text) && vb::IsNumeric(text);
}

// The text of a double a cell holds for reading back (the user's locale, no group separators).
inline QString shortNumberText(double value) { return mduLib::NumberText(value); }

// Texts of number cells that the numeric tests pass but the plain reading stops early on
// (such as a money text) still add what their leading number says, as the windows expect.
inline double plainValue(const QString& text) { return vb::Val(text); }

} // namespace cw::editgrid
