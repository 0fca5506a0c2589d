#pragma once

#include "lib/mduLibNumbers.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The shopping-list text file as the export and the backup after a save write it: one line per
// list line, fields joined by commas, a field holding a comma, quote or line break quoted (files
// of earlier versions, never quoted, read as before), written UTF-8 with CR LF line ends; and the
// list files an import reads: that layout, comma-separated columns (".csv"), a list of names
// (".out") or the first sheet of an ".xls" workbook, read as UTF-8 or Windows-1252 line by line.

namespace cw::mduShoppingListFile {

// The file line of one list line (cells by grid column, trimmed): layout 1 "item, category",
// layout 2 "item, category,   qty", any other layout (0) "item,category,qty,unit,normal price,shop".
QString FileLine(const QStringList& cells, int layout);

// The lines of a list grid's rows in order, up to the first row whose item is blank.
QStringList FileLines(const QList<QStringList>& rows, int layout);

// Writes FileLines to `path` through a temporary file renamed over it, so a failed write leaves
// an older file whole. False when it could not be written.
bool WriteShoppingListFile(const QString& path, const QList<QStringList>& rows, int layout);

// How the lines of a file read are laid out, by the file's ending in any letter case. A file the
// program wrote is read in the written layout whatever its ending (ReadShoppingListFile).
enum class ReadLayout {
    Written,   // item, category, qty, unit, normal price, shop (what FileLine writes; older files end at the price)
    Columns,   // ".csv" and ".xls": the full list's columns from "Shopping Item" on
    Names,     // ".out": item names separated by commas, on one line or several
};
ReadLayout LayoutOfFile(const QString& path);

// One line of a list file. Texts as they stand in the file, blanks included.
struct ImportedLine {
    QString item;
    QString category;
    QString qty;
    QString unit;
    QString shop;
    QString normal;
    bool operator==(const ImportedLine&) const = default;
};

// The lines of a file already split into fields (a text line at its commas outside quotes, a sheet row by
// cell): a blank line and the first line holding "Name:" (the heading) are left out; a line of
// one field is one item, the whole line; a field a line lacks is empty. In the Names layout
// every field is an item of its own.
// With `lineNumbers`, each line's record of the file (from 1) goes there, for the messages.
QList<ImportedLine> ParseFields(const QList<QStringList>& rows, ReadLayout layout, QList<int>* lineNumbers = nullptr);

enum class ReadOutcome {
    Read,
    Missing,
    Unreadable,
    CutShort,       // the text ends inside a quoted field: the file was cut, its last line is not what was written
    TooLarge,       // the file is larger than any list file can be: refused before a byte is read
    TooManyLines,   // the file runs past the most lines a list holds (`line` the first beyond them)
    LineTooLong,    // a line runs on past the longest a list file's line can be (`line` the one)
    NoText,         // a line holds characters that are no text (`line` the first): a binary file
    Cancelled,      // the person stopped the reading
};

// What no list file goes beyond. The most lines a list holds keep its grid, its work table and
// the import's own copies within a few hundred megabytes; a line of a list file is a few hundred
// bytes at most, so a file of a gigabyte is many times the longest list and is refused before it
// is read. A line of names (".out") may be long, but not a megabyte.
inline constexpr int kMostLines = 200000;
inline constexpr qint64 kLargestFile = qint64(1) << 30;
inline constexpr qsizetype kLongestLine = qsizetype(1) << 20;

// Where a read stopped short of a list: the line at fault (from 1), and the file's size.
struct ReadStop {
    int line = 0;
    qint64 size = 0;
};

// The reader reports the bytes read of the file's size, a block at a time; false from it stops
// the reading (Cancelled).
using ReadStep = std::function<bool(qint64 read, qint64 size)>;

// Reads a list file as a stream, a block at a time, so memory stays at the lines a list may hold
// whatever the file's size: the user's file is never rewritten and no temporary file is made. A
// file too large, with too many lines, a line too long or one that is no text is refused where
// that is seen, without reading on; `step` hears of each block and may stop the read. The
// layout is the file's ending's, unless the file has the fields the program writes and reads as
// a list only in their order: then it is the program's own file under another name
// (an export saved as "Weekly.csv" or ".xls") and is read as written. Where neither layout reads
// as a list, the one that reads further is taken, so the line refused is the one at fault.
// CutShort gives the line whose quoted field is never closed to `cutLine`.
//
// A text file whose last line has no line break after it gives that line to `unended` (its
// record from 1 and its fields as a line; record 0 when the last line has its break or is blank):
// every file the program writes ends each line with CR LF, so such a line may be cut short
// (a price "£10" of what read "£102.56") and the person is asked before it is taken.
struct UnendedLine {
    int line = 0;
    QString text;
};
ReadOutcome ReadShoppingListFile(const QString& path, QList<ImportedLine>& lines, QList<int>* lineNumbers = nullptr,
                                 int* cutLine = nullptr, UnendedLine* unended = nullptr, const ReadStep& step = {},
                                 ReadStop* stop = nullptr);

// A figure of a list file read in the form it was written in (the number module's reader).
using mduLib::ReadFileFigure;

// The decimal sign the file's figures were written with, told by its prices (written to the
// cent, "£1.20", "1,20 €") or else by its quantities ("1.5"); the user's locale's when the file
// does not tell or its figures disagree.
QChar DecimalMarkOfLines(const QList<ImportedLine>& lines);

// The Qty and Normal of each line as the user's locale reads them, where the file wrote them in
// another form: a list exported in English ("£1.20", "1.5") and read in German becomes "1,20 €"
// and "1,5". A figure that is no number in the file's form, and a price beyond the range money is
// taken in, stay as they stand, for ImportProblem to name.
void TakeFiguresAsWritten(QList<ImportedLine>& lines);

// The longest text of each field a list line stores (its columns in the list's work table).
struct FieldLimits {
    int item = 50;
    int category = 50;
    int unit = 30;
    int shop = 30;
};

// Why the lines read from a file are no shopping list, for one box: the file holds no line, or
// the first line that is none and why (characters that are no text, as in a binary file read as
// text; an item without a letter; a field longer than its column, or a Qty or Normal that is no
// number in the user's locale, named; a Normal beyond the range money is taken in, or a Qty and
// Normal whose line total would be, by the one money reader, with the range said). Empty when
// every line may be imported. An import refuses such a file whole, before the window or the
// catalogue changes.
QString ImportProblem(const QList<ImportedLine>& lines, const QList<int>& lineNumbers, const FieldLimits& limits);

// The list a file becomes: its name without the folder and without the part from its last ".".
QString ListNameOfFile(const QString& path);

} // namespace cw::mduShoppingListFile
