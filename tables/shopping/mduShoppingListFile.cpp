#include "tables/shopping/mduShoppingListFile.h"

#include "lib/TextFileIo.h"
#include "lib/mduCsv.h"
#include "lib/mduLibDates.h"
#include "lib/mduLibNumbers.h"
#include "platform/Spreadsheet.h"
#include "tables/shopping/ShoppingListBuffer.h"

#include <QFileInfo>
#include <QLocale>

#include <algorithm>

namespace cw::mduShoppingListFile {

namespace {

QString field(const QStringList& cells, int column)
{
    return column < cells.size() ? cells.at(column).trimmed() : QString();
}

} // namespace

QString FileLine(const QStringList& cells, int layout)
{
    const QString item = field(cells, ColItem);
    const QString category = field(cells, ColCategory);
    switch (layout) {
    case 1:
        return mduCsv::Line({item, category}, QStringLiteral(", "));
    case 2:
        return mduCsv::Line({item, category}, QStringLiteral(", ")) + QStringLiteral(",   ")
               + mduCsv::Field(field(cells, ColQty));
    default:
        // The shop goes last, so a file of an earlier version (five fields) reads as before.
        return mduCsv::Line(
            {item, category, field(cells, ColQty), field(cells, ColUnit), field(cells, ColNormal), field(cells, ColShop)});
    }
}

QStringList FileLines(const QList<QStringList>& rows, int layout)
{
    QStringList lines;
    for (const QStringList& cells : rows) {
        if (field(cells, ColItem).isEmpty())
            break;
        lines.append(FileLine(cells, layout));
    }
    return lines;
}

bool WriteShoppingListFile(const QString& path, const QList<QStringList>& rows, int layout)
{
    return textio::WriteLinesAtomically(path, FileLines(rows, layout));
}

namespace {

bool isBlankChar(QChar c)
{
    return c == u' ' || c == QChar(0x00A0) || c == QChar(0x202F) || c == u'\t';
}

// A figure in any form a list file may hold it: the user's locale's, or a decimal point or comma
// with the other grouping.
bool readsAsFigure(const QString& text)
{
    double value = 0;
    return mduLib::ReadNumber(text, value) || ReadFileFigure(text, u'.', value) || ReadFileFigure(text, u',', value);
}

// The first of the lines read in a layout that stands as no shopping list line: an item or
// category without a letter, a Qty or Normal that is no figure in any form; the count of lines
// when every one stands. A list read in the wrong layout fails here, as a word comes where a
// figure is looked for or a figure where a name is.
qsizetype firstLineNotOfAList(const QList<ImportedLine>& lines)
{
    auto wordless = [](const QString& text) {
        const QString t = text.trimmed();
        return !t.isEmpty() && std::none_of(t.cbegin(), t.cend(), [](QChar c) { return c.isLetter(); });
    };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const ImportedLine& line = lines[i];
        if (wordless(line.item) || wordless(line.category))
            return i;
        for (const QString* figure : {&line.qty, &line.normal})
            if (!figure->trimmed().isEmpty() && !readsAsFigure(*figure))
                return i;
    }
    return lines.size();
}

bool readsAsList(const QList<ImportedLine>& lines)
{
    return !lines.isEmpty() && firstLineNotOfAList(lines) == lines.size();
}

// Whether a line is the heading: its text holds "Name:". The mark holds no comma, so it stands
// within one field, and the fields are looked at without joining them again.
bool holdsHeading(const QStringList& fields)
{
    // The colon, looked for a character at a time, spares the search for the word in the fields
    // of every other line.
    return std::any_of(fields.cbegin(), fields.cend(),
                       [](const QString& f) { return f.contains(u':') && f.contains(QLatin1String("Name:")); });
}

// Whether every line of the file has the fields the export writes: five (files of earlier
// versions) or six. The first line holding "Name:" and blank lines are no list lines.
bool hasWrittenShape(const QList<QStringList>& rows)
{
    bool headingSeen = false;
    bool any = false;
    for (const QStringList& fields : rows) {
        if (std::all_of(fields.cbegin(), fields.cend(), [](const QString& f) { return f.trimmed().isEmpty(); }))
            continue;
        if (!headingSeen && holdsHeading(fields)) {
            headingSeen = true;
            continue;
        }
        if (fields.size() != 5 && fields.size() != 6)
            return false;
        any = true;
    }
    return any;
}

// The layout the file is read in: the one its ending names, unless the file is one the program
// wrote (it has the written fields) and cannot be read as a list by its ending. An export may be
// named anything, "Weekly.csv" too, and is read back as the same list; a file that reads as a list
// by its ending is read so, as before. Of two layouts that both fail, the one that reads more
// lines before its first bad one is the file's: the export with one bad line far down is refused
// for that line, not for its first line's category read as a quantity.
ReadLayout layoutOfContent(const QString& path, const QList<QStringList>& rows)
{
    const ReadLayout byEnding = LayoutOfFile(path);
    if (byEnding == ReadLayout::Written || !hasWrittenShape(rows))
        return byEnding;
    // The record of the file at which a layout's reading fails; past the end when it never does.
    auto failsAt = [&rows](ReadLayout layout) {
        QList<int> numbers;
        const QList<ImportedLine> lines = ParseFields(rows, layout, &numbers);
        const qsizetype bad = firstLineNotOfAList(lines);
        return lines.isEmpty() ? 0 : bad < lines.size() ? numbers.at(bad) : int(rows.size()) + 1;
    };
    const int named = failsAt(byEnding);
    if (named > rows.size())
        return byEnding;
    return failsAt(ReadLayout::Written) > named ? ReadLayout::Written : byEnding;
}

} // namespace

ReadLayout LayoutOfFile(const QString& path)
{
    const QString ending = path.right(4).toLower();
    if (ending == QLatin1String(".csv") || ending == QLatin1String(".xls"))
        return ReadLayout::Columns;
    if (ending == QLatin1String(".out"))
        return ReadLayout::Names;
    return ReadLayout::Written;
}

QList<ImportedLine> ParseFields(const QList<QStringList>& rows, ReadLayout layout, QList<int>* lineNumbers)
{
    QList<ImportedLine> lines;
    lines.reserve(rows.size());
    bool headingSeen = false;
    if (lineNumbers) {
        lineNumbers->clear();
        lineNumbers->reserve(rows.size());
    }
    int number = 0;
    auto append = [&](ImportedLine&& line) {
        lines.append(std::move(line));
        if (lineNumbers)
            lineNumbers->append(number);
    };
    for (const QStringList& fields : rows) {
        ++number;
        // A sheet row keeps its empty cells: it is blank when every field is.
        if (std::all_of(fields.cbegin(), fields.cend(), [](const QString& f) { return QStringView(f).trimmed().isEmpty(); }))
            continue;
        if (!headingSeen && holdsHeading(fields)) {
            headingSeen = true;
            continue;
        }
        if (layout == ReadLayout::Names) {
            for (const QString& name : fields)
                if (!QStringView(name).trimmed().isEmpty())
                    append({.item = name});
            continue;
        }
        auto at = [&fields](int i) { return i < fields.size() ? fields.at(i) : QString(); };
        ImportedLine line;
        if (fields.size() <= 1) {
            line.item = at(0);
        } else if (layout == ReadLayout::Columns) {
            line = {at(0), at(8), at(1), at(2), at(3), at(5)};
        } else {
            line = {at(0), at(1), at(2), at(3), at(5), at(4)};
        }
        append(std::move(line));
    }
    return lines;
}

ReadOutcome ReadShoppingListFile(const QString& path, QList<ImportedLine>& lines, QList<int>* lineNumbers, int* cutLine)
{
    lines.clear();
    qsizetype openRecord = -1;
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return ReadOutcome::Missing;
    QList<QStringList> rows;
    bool workbook = path.right(4).compare(QLatin1String(".xls"), Qt::CaseInsensitive) == 0;
    auto readText = [&] {
        // A quoted field may hold a line break, so the lines are read as one text.
        QString text;
        if (!textio::ReadText(path, text))
            return false;
        rows = mduCsv::ParseRecords(text, &openRecord);
        return true;
    };
    if (workbook && !ReadSpreadsheet(path, rows)) {
        // An export named ".xls" is the program's own text file: it is read as one, and any
        // other file that is no workbook stays unreadable.
        if (!readText() || !hasWrittenShape(rows) || !readsAsList(ParseFields(rows, ReadLayout::Written))) {
            rows.clear();
            return ReadOutcome::Unreadable;
        }
        workbook = false;
    } else if (!workbook && !readText()) {
        return ReadOutcome::Unreadable;
    }
    // A file that ends inside a quoted field was cut short: its last line would go in as an item
    // of its own, named by half a name and with no quantity or price.
    if (openRecord >= 0) {
        if (cutLine)
            *cutLine = int(openRecord) + 1;
        return ReadOutcome::CutShort;
    }
    const ReadLayout layout = workbook ? ReadLayout::Columns : layoutOfContent(path, rows);
    lines = ParseFields(rows, layout, lineNumbers);
    if (!workbook)
        TakeFiguresAsWritten(lines);
    if (workbook) {
        // A workbook's figure cells come in the C form ("1.5"), where a list line's figures are
        // the user's locale's: read in German, "1.5" would be no number.
        for (ImportedLine& line : lines) {
            for (QString* figure : {&line.qty, &line.normal}) {
                double value = 0;
                if (mduLib::ReadCNumber(*figure, value))
                    *figure = mduLib::NumberText(value);
            }
        }
    }
    return ReadOutcome::Read;
}

QString ImportProblem(const QList<ImportedLine>& lines, const QList<int>& lineNumbers, const FieldLimits& limits)
{
    if (std::all_of(lines.cbegin(), lines.cend(), [](const ImportedLine& l) { return QStringView(l.item).trimmed().isEmpty(); }))
        return QStringLiteral("The file holds no shopping list lines.");
    // A field's text in the message: enough to find it in the file, never the whole of a huge one.
    auto shown = [](const QString& text) {
        const QString trimmed = text.trimmed();
        return trimmed.size() > 40 ? trimmed.left(40) + QStringLiteral("...") : trimmed;
    };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const ImportedLine& line = lines[i];
        // Made only for the line at fault.
        const auto where = [&] { return QStringLiteral("Line %1").arg(lineNumbers.value(i, int(i) + 1)); };
        const struct {
            const char* name;
            const QString& text;
            int limit;
        } fields[] = {{"Shopping Item", line.item, limits.item},
                      {"Category", line.category, limits.category},
                      {"Unit", line.unit, limits.unit},
                      {"Shop", line.shop, limits.shop},
                      {"Qty", line.qty, 0},
                      {"Normal", line.normal, 0}};
        for (const auto& f : fields)
            if (mduCsv::HoldsNoText(f.text))
                return QStringLiteral("%1 holds characters that are no text: the file is no shopping list.").arg(where());
        for (const auto& f : fields)
            if (f.limit > 0 && QStringView(f.text).trimmed().size() > f.limit)
                return QStringLiteral("%1: the %2 \"%3\" is %L4 characters long, where it may hold %5.")
                    .arg(where(), QLatin1String(f.name), shown(f.text))
                    .arg(f.text.trimmed().size())
                    .arg(f.limit);
        const QStringView item = QStringView(line.item).trimmed();
        if (!item.isEmpty() && std::none_of(item.cbegin(), item.cend(), [](QChar c) { return c.isLetter(); }))
            return QStringLiteral("%1: the item \"%2\" has no letter, so it is no shopping item.").arg(where(), shown(line.item));
        // A word in a figure's column is another tool's columns read as ours: the line would go
        // in with a quantity of 1 and no price, and the catalogue would learn them.
        const struct {
            const char* name;
            const QString& text;
        } figures[] = {{"Qty", line.qty}, {"Normal", line.normal}};
        for (const auto& f : figures) {
            double figure = 0;
            if (!QStringView(f.text).trimmed().isEmpty() && !mduLib::ReadNumber(f.text, figure))
                return QStringLiteral("%1: the %2 \"%3\" is no number, so the file is no shopping list.")
                    .arg(where(), QLatin1String(f.name), shown(f.text));
        }
    }
    return QString();
}

bool ReadFileFigure(const QString& text, QChar mark, double& value)
{
    QStringView t = QStringView(text).trimmed();
    // A currency sign or a three-letter code ("CHF", "EUR") with its blanks, before or after.
    auto isSign = [](QChar c) { return c.category() == QChar::Symbol_Currency || isBlankChar(c); };
    auto stripCode = [](QStringView v, bool front) {
        const QStringView code = front ? v.left(3) : v.right(3);
        if (v.size() > 3 && std::all_of(code.cbegin(), code.cend(), [](QChar c) { return c >= u'A' && c <= u'Z'; }))
            return front ? v.sliced(3) : v.chopped(3);
        return v;
    };
    t = stripCode(t, true);
    t = stripCode(t, false);
    while (!t.isEmpty() && isSign(t.front()))
        t = t.sliced(1);
    while (!t.isEmpty() && isSign(t.back()))
        t.chop(1);
    bool negative = false;
    if (t.startsWith(u'-') || t.startsWith(QChar(0x2212))) {
        negative = true;
        t = t.sliced(1);
    }
    // Whole part: digits, grouped by three after its first group; then the mark and digits.
    QString whole;
    QString fraction;
    int groupDigits = -1;   // digits since the last group separator; -1 before any
    int leading = 0;        // digits before the first separator
    bool inFraction = false;
    for (QChar c : t) {
        if (c.isDigit() && c.unicode() < 128) {
            (inFraction ? fraction : whole) += c;
            if (!inFraction) {
                if (groupDigits >= 0)
                    ++groupDigits;
                else
                    ++leading;
            }
        } else if (c == mark && !inFraction) {
            if (groupDigits >= 0 && groupDigits != 3)
                return false;
            inFraction = true;
        } else if (!inFraction && (c == u'.' || c == u',' || c == u'\'' || c == QChar(0x2019) || isBlankChar(c))) {
            if ((groupDigits < 0 && (leading < 1 || leading > 3)) || (groupDigits >= 0 && groupDigits != 3))
                return false;
            groupDigits = 0;
        } else {
            return false;
        }
    }
    if ((!inFraction && groupDigits >= 0 && groupDigits != 3) || (whole.isEmpty() && fraction.isEmpty()))
        return false;
    if (inFraction && fraction.isEmpty())
        return false;
    double read = 0;
    if (!mduLib::ReadCNumber((whole.isEmpty() ? QStringLiteral("0") : whole) + (fraction.isEmpty() ? QString() : u'.' + fraction), read))
        return false;
    value = negative ? -read : read;
    return true;
}

QChar DecimalMarkOfLines(const QList<ImportedLine>& lines)
{
    const QChar own = QLocale().decimalPoint().front();
    // The mark before the last digits of a figure: two digits after it in a price written to the
    // cent, any number of digits in a quantity that has one mark only ("1.5"; "1,500" tells nothing).
    // Scanned by hand, not by a pattern: a long list asks it of every line.
    auto markOf = [](const QString& text, bool price) -> QChar {
        auto isMark = [](QChar c) { return c == u'.' || c == u','; };
        qsizetype end = text.size();
        while (end > 0 && !text[end - 1].isDigit())
            --end;
        if (price) {
            // "...d.dd": a digit, the mark, two digits, then no digit.
            if (end < 4 || !isMark(text[end - 3]) || !text[end - 2].isDigit() || !text[end - 4].isDigit())
                return QChar();
            for (qsizetype i = end; i < text.size(); ++i)
                if (isMark(text[i]))
                    return QChar();
            return text[end - 3];
        }
        // One mark only, between digits, not followed by exactly three (a group: "1,500").
        qsizetype at = -1;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (!isMark(text[i]))
                continue;
            if (at >= 0)
                return QChar();
            at = i;
        }
        if (at <= 0 || at >= end - 1 || !text[at - 1].isDigit() || end - at - 1 == 3)
            return QChar();
        for (qsizetype i = at + 1; i < end; ++i)
            if (!text[i].isDigit())
                return QChar();
        return text[at];
    };
    for (bool price : {true, false}) {
        QChar found;
        for (const ImportedLine& line : lines) {
            const QChar mark = markOf(price ? line.normal : line.qty, price);
            if (mark.isNull())
                continue;
            if (!found.isNull() && mark != found)
                return own;
            found = mark;
        }
        if (!found.isNull())
            return found;
    }
    return own;
}

void TakeFiguresAsWritten(QList<ImportedLine>& lines)
{
    const QChar mark = DecimalMarkOfLines(lines);
    const bool ownForm = mark == QLocale().decimalPoint().front();
    for (ImportedLine& line : lines) {
        for (QString* figure : {&line.qty, &line.normal}) {
            double value = 0;
            // A figure that reads in the user's locale as the file wrote it stands as it is.
            if (figure->trimmed().isEmpty() || (ownForm && mduLib::ReadNumber(*figure, value)))
                continue;
            if (!ReadFileFigure(*figure, mark, value))
                continue;
            *figure = figure == &line.normal ? mduLib::FormatCurrencyText(value) : mduLib::NumberText(value);
        }
    }
}

QString ListNameOfFile(const QString& path)
{
    QString name = path;
    const qsizetype slash = qMax(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    if (slash >= 0)
        name = name.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 ? name.left(dot) : name;
}

} // namespace cw::mduShoppingListFile
