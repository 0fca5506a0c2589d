#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Sheets for the spreadsheet program are written as .xlsx files (libxlsxwriter) and then opened
// on the desktop, instead of driving a running spreadsheet program; older .xls workbooks are
// read directly (libfreexl).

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

// Reads the first sheet of an older .xls workbook (libfreexl) into rows of cell texts, row 1
// first, each row as wide as the sheet's used range: numbers as the sheet would show them in
// general format (3, 1.2), dates as yyyy-mm-dd, empty cells empty. Nothing is written to disk.
// The library reads in a child process, so a workbook that crashes it ends only that process.
// False, with the reason in error, when the file is not a workbook it can read.
bool ReadSpreadsheet(const QString& path, QList<QStringList>& rows, QString* error = nullptr);

} // namespace cw
