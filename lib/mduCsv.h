#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Comma-separated text the standard way, for every file of the program that joins fields with
// commas (shopping lists, budgets): a field holding a comma, a double quote or a line break is
// written in double quotes with its quotes doubled, so "Tomatoes, canned" comes back as one field.
//
// The reader takes quoted and unquoted fields. Files of earlier versions wrote every field
// unquoted: such a field is read as it stands, blanks and any quote inside it included, so those
// files read as they always did. A quoted field may follow blanks after the comma (the shopping
// list's short layouts write ", " between fields) and may hold line breaks.

namespace cw::mduCsv {

// The field as written: quoted when it must be, else unchanged.
QString Field(const QString& text);
// The fields as one line, joined by `separator` (a comma, optionally followed by blanks).
QString Line(const QStringList& fields, const QString& separator = QStringLiteral(","));

// The records of comma-separated text: a record ends at CR LF, LF or a lone CR outside quotes.
// A line with nothing on it is a record of one empty field. A quote left open runs to the end of
// the text; `openRecord`, when given, then gets the index of the record it opened in (else -1):
// such a text was cut short, and its last field is not what was written.
QList<QStringList> ParseRecords(const QString& text, qsizetype* openRecord = nullptr);
// The same, and where the record left open begins in the text (`openStart`), so a reader of a
// file a part at a time can read that record again with the part that follows.
QList<QStringList> ParseRecords(const QString& text, qsizetype& openRecord, qsizetype& openStart);
// The fields of one line (a line break inside it is taken as part of a field).
QStringList ParseLine(const QString& line);

// True when the text holds a character no text file of the program holds: a control character
// other than tab and line breaks, or the stand-in for bytes that could not be decoded. Such a line
// comes from a binary file read as text, and no import takes it.
bool HoldsNoText(const QString& text);

} // namespace cw::mduCsv
