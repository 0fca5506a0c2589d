#pragma once

#include <QStringList>
#include <QVariant>

class QTreeView;

// Small text helpers: placeholders, line breaks, word wrap, quoted fields, accelerator marks,
// and the texts the main window stores for its toolbar.

namespace cw::mduLib {

// The first occurrence of `find` replaced (exact case); the text unchanged when there is none.
QString ReplaceFirst(const QString& text, const QString& find, const QString& value);
QString ReplaceQuestionMark(const QString& text, const QString& value);
QString ReplaceDoubleQuestionMark(const QString& text, const QString& value);
// The text without leading and trailing blanks; tabs and line breaks stay, unlike QString::trimmed.
QString TrimBlanks(const QString& text);
// True when the text holds a control or format character (a right-to-left override, a zero
// width joiner), a line or paragraph separator, or half of a surrogate pair: characters that
// make two different names look alike or one name look like another.
bool HasControlOrFormatCharacter(const QString& text);
// The text and CR LF, unless the text is blank.
QString AppendNewLine(const QString& text);
QString IntToText(qint64 number);
// A leading blank for zero and positive numbers, the minus sign for negative ones (" 7", "-7");
// keys in conditions, line numbers and error numbers are written so.
QString SignedNumberText(qint64 number);
QString SignedNumberText(double number);
inline QString SignedNumberText(int number) { return SignedNumberText(static_cast<qint64>(number)); }
QString RemoveAmpersand(const QString& caption);
// Breaks the text into lines of at most `width` characters at blanks (each blank at a break
// becomes CR LF).
QString WrapText(const QString& text, int width);
// Rebuilds a field that was in double quotes and split at its commas: parts[start] (without
// its opening quote) up to the first part that ends in a quote, joined with nothing between.
// `parts` counts from 1; element 0 is not read.
QString JoinQuotedParts(const QStringList& parts, int start);
inline QString NullText() { return QString(); }

// 1 "Top", 2 "Bottom", 3 "Left", 4 "Right", else "None"; "Hide:" in front when not visible.
QString ToolbarPositionName(int alignment, bool visible);
// 2 when the text holds "Large Size", else 1.
int ToolbarSizeCode(const QString& text);

// The larger of the two; the number when they are equal or the value is no number.
double MaxOfVariant(const QVariant& value, double number);
template <typename T>
bool IsNothing(const T* object) { return object == nullptr; }
void ExpandAllTreeNodes(QTreeView* tree, bool expanded);
inline void DoNothing() {}

} // namespace cw::mduLib
