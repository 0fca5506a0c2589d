#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// How the program's text files are read and written. Files written by the program are UTF-8
// with CR LF line ends; older files are 8-bit Windows-1252. Each line is decoded on its own,
// so a file that had UTF-8 lines appended to 1252 ones still reads right line by line.

namespace cw::textio {

// UTF-8 when the bytes are valid UTF-8, else Windows-1252. A UTF-8 byte-order mark is dropped.
QString DecodeLine(const QByteArray& bytes);
QByteArray EncodeLine(const QString& line);

// Splits at LF, dropping a CR before it; a last line without a line break is a line too, and
// a final line break does not make an empty last line. False when the file cannot be read.
bool ReadLines(const QString& path, QStringList& lines);
// The lines of ReadLines joined by LF, as one text. A file of valid UTF-8 (the program's own
// files) is decoded in one pass rather than line by line. With `lastLineEnded`: whether the
// file's last line has its line break (the program writes one after every line, so a file whose
// last line lacks it was cut short or made by hand); true for an empty file.
bool ReadText(const QString& path, QString& text, bool* lastLineEnded = nullptr);

// Valid UTF-8 decoded in one pass, each CR before an LF dropped: false, and `text` untouched,
// when the bytes hold a byte-order mark or bytes that are no UTF-8, which are decoded line by line.
bool DecodeWholeUtf8(QByteArrayView bytes, QString& text);

// Writes every line followed by CR LF through a temporary file renamed over `path` at the end,
// so the old file stays whole when anything fails.
bool WriteLinesAtomically(const QString& path, const QStringList& lines);

} // namespace cw::textio
