#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Sheets for the spreadsheet program are written as .xlsx files (libxlsxwriter) and then opened
// on the desktop, instead of driving a running spreadsheet program.

namespace cw {

// A name the .xlsx format accepts as a sheet name: the characters []:*?/\ become "_", a leading
// or trailing apostrophe goes, at most 31 characters; "Sheet1" when nothing is left.
QString SanitizedSheetName(const QString& name);

// Writes the rows (row 1 first, column 1 first) to one sheet of a new workbook at path,
// replacing the file. A cell whose whole text is a plain decimal number is written as a number,
// as the spreadsheet program reads a typed number; every other text as text. False, with the
// reason in error, when the file could not be written.
bool WriteSpreadsheet(const QString& path, const QString& sheetName, const QList<QStringList>& rows,
                      QString* error = nullptr);

} // namespace cw
