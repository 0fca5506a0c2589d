#pragma once

#include "platform/VbValue.h"

#include <QLocale>
#include <QString>

// What the editable grid's source files share: the standard row height, the fill's growth step and
// the readings of cell texts. Private to controls/ctlEditGrid*.cpp.

namespace cw::editgrid {

inline constexpr int kStandardRowHeight = 285;   // twips
inline constexpr int kGrowBy = 20;               // rows added when a fill reaches the last row
// AutoColFit gives 100 twips a character; a column never grows past this, whatever the text.
inline constexpr int kMaxAutoFitWidth = 32700;

inline bool isBlank(const QString& text) { return text.trimmed().isEmpty(); }

inline bool isLocaleNumber(const QString& text)
{
    return !isBlank(text) && vb::IsNumeric(text);
}

// The shortest text of a double in the user's locale, at most 15 significant digits, without
// group separators so that the text reads back as the same number.
inline QString shortNumberText(double value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', 15);
}

// Texts of number cells that the numeric tests pass but the plain reading stops early on
// (such as a money text) still add what their leading number says, as the windows expect.
inline double plainValue(const QString& text) { return vb::Val(text); }

} // namespace cw::editgrid
