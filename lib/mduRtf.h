#pragma once

#include <QString>

class QTextDocument;
class QTextEdit;

// Notes, recipe texts, book descriptions and the purchase-list print template are stored as
// rich text format. This module reads and writes the part of that format a rich text box
// produces: paragraphs, bold, italic, underline, strike-through, font name and size, colour,
// alignment, bullets, \par and \line, and characters outside ASCII as \uN or as \'hh in the
// Windows-1252 code page. Everything else in a file (pictures, tables, styles) is skipped while
// its text is kept, so a foreign file shows its words even when its layout is lost.

namespace cw::mduRtf {

// True when the text starts (after blanks) with "{\rtf"; anything else is plain text.
bool LooksLikeRtf(const QString& text);

// Replaces the document's content by the RTF text. A text that is not RTF is set as plain
// text, so a note typed before it was ever saved as rich text still shows.
void ReadRtf(QTextDocument& document, const QString& rtf);

// The document as RTF: 7-bit text, every other character escaped, ending with "}".
QString WriteRtf(const QTextDocument& document);

// The words of an RTF text without its formatting, paragraphs joined by "\n".
QString RtfToPlainText(const QString& rtf);

// The plain text written as RTF with the document defaults, for texts that must be stored as RTF.
QString PlainTextToRtf(const QString& text);

// A plain text written as RTF text: braces and backslashes escaped, tabs and line breaks as
// control words, other characters as \'hh or \uN. A value filled into an RTF template
// (a purchase list's print template) goes through this, so a name holding "{" or "\" can
// neither break the template nor add formatting.
QString EscapeText(const QString& text);

// A stored note with one paragraph of plain text added at its end, its own text and formatting
// kept as they are (nothing of it is read and written again, so what this module does not know
// stays): a note that is no RTF gets the paragraph on a line of its own, an empty one becomes the
// paragraph as RTF.
QString WithParagraphAdded(const QString& note, const QString& paragraph);

// The `TextRTF` property of a rich text box, on any QTextEdit.
QString TextRTF(const QTextEdit& edit);
void SetTextRTF(QTextEdit& edit, const QString& rtf);

} // namespace cw::mduRtf
