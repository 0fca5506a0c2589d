#include "tables/shopping/mduShoppingListFile.h"

#include "lib/CsvFileReader.h"
#include "lib/Money.h"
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

// A figure in any form a list file may hold it: the user's locale's, or a decimal point or comma
// with the other grouping.
bool readsAsFigure(const QString& text)
{
    double value = 0;
    return mduLib::ReadNumber(text, value) || mduLib::ReadFileFigure(text, u'.', value)
           || mduLib::ReadFileFigure(text, u',', value);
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

// A line's Normal by the one money reader: in the user's locale, as TakeFiguresAsWritten leaves
// every price of the file that is an amount. One it left in the file's own form is no amount in
// either form a file writes, or one beyond the range, which is said as such.
mduLib::AmountRead readListAmount(const QString& text, double& amount)
{
    const mduLib::AmountRead read = mduLib::ReadAmount(text, mduLib::FigureForm::Locale(), amount);
    if (read != mduLib::AmountRead::NoNumber)
        return read;
    double ignored = 0;
    for (const QChar mark : {QChar(u'.'), QChar(u',')})
        if (mduLib::ReadAmount(text, mduLib::FigureForm::Written(mark), ignored) == mduLib::AmountRead::BeyondRange)
            return mduLib::AmountRead::BeyondRange;
    return read;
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

namespace {

// The records of a text file read block by block. Stops at the first record beyond the most
// lines, longer than a line may be, or holding what is no text, and when `step` says stop.
ReadOutcome readRecords(const QString& path, QList<QStringList>& rows, qsizetype& openRecord, bool& lastLineEnded,
                        const ReadStep& step, ReadStop& stop)
{
    CsvFileReader reader(path);
    if (!reader.open())
        return ReadOutcome::Unreadable;
    stop.size = reader.size();
    if (step && !step(0, reader.size()))
        return ReadOutcome::Cancelled;
    for (;;) {
        const qsizetype before = rows.size();
        const CsvFileReader::Next next = reader.read(rows, kLongestLine);
        if (next == CsvFileReader::Next::Failed)
            return ReadOutcome::Unreadable;
        if (next == CsvFileReader::Next::TooLong) {
            stop.line = int(rows.size()) + 1;
            return ReadOutcome::LineTooLong;
        }
        if (next == CsvFileReader::Next::End)
            break;
        if (rows.size() > kMostLines) {
            stop.line = kMostLines + 1;
            return ReadOutcome::TooManyLines;
        }
        for (qsizetype r = before; r < rows.size(); ++r)
            for (const QString& field : std::as_const(rows[r]))
                if (mduCsv::HoldsNoText(field)) {
                    stop.line = int(r) + 1;
                    return ReadOutcome::NoText;
                }
        if (step && !step(reader.bytesRead(), reader.size()))
            return ReadOutcome::Cancelled;
    }
    openRecord = reader.openRecord();
    lastLineEnded = reader.lastLineEnded();
    return ReadOutcome::Read;
}

} // namespace

ReadOutcome ReadShoppingListFile(const QString& path, QList<ImportedLine>& lines, QList<int>* lineNumbers, int* cutLine,
                                 UnendedLine* unended, const ReadStep& step, ReadStop* stop)
{
    lines.clear();
    if (lineNumbers)
        lineNumbers->clear();
    if (unended)
        *unended = {};
    ReadStop stopped;
    if (!stop)
        stop = &stopped;
    *stop = {};
    qsizetype openRecord = -1;
    bool lastLineEnded = true;
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return ReadOutcome::Missing;
    stop->size = info.size();
    if (info.size() > kLargestFile)
        return ReadOutcome::TooLarge;
    QList<QStringList> rows;
    bool workbook = path.right(4).compare(QLatin1String(".xls"), Qt::CaseInsensitive) == 0;
    ReadOutcome textRead = ReadOutcome::Read;
    auto readText = [&] {
        textRead = readRecords(path, rows, openRecord, lastLineEnded, step, *stop);
        if (textRead != ReadOutcome::Read)
            rows.clear();
        return textRead == ReadOutcome::Read;
    };
    if (workbook && !ReadSpreadsheet(path, rows)) {
        // An export named ".xls" is the program's own text file: it is read as one, and any
        // other file that is no workbook stays unreadable.
        if (!readText())
            return textRead == ReadOutcome::Cancelled ? textRead : ReadOutcome::Unreadable;
        if (!hasWrittenShape(rows) || !readsAsList(ParseFields(rows, ReadLayout::Written))) {
            rows.clear();
            return ReadOutcome::Unreadable;
        }
        workbook = false;
    } else if (!workbook && !readText()) {
        return textRead;
    }
    if (workbook && rows.size() > kMostLines) {
        stop->line = kMostLines + 1;
        return ReadOutcome::TooManyLines;
    }
    // A file that ends inside a quoted field was cut short: its last line would go in as an item
    // of its own, named by half a name and with no quantity or price.
    if (openRecord >= 0) {
        if (cutLine)
            *cutLine = int(openRecord) + 1;
        return ReadOutcome::CutShort;
    }
    if (!workbook && !lastLineEnded && unended && !rows.isEmpty()
        && std::any_of(rows.last().cbegin(), rows.last().cend(), [](const QString& f) { return !f.trimmed().isEmpty(); }))
        *unended = {int(rows.size()), mduCsv::Line(rows.last())};
    const ReadLayout layout = workbook ? ReadLayout::Columns : layoutOfContent(path, rows);
    QList<int> ownNumbers;
    if (!lineNumbers)
        lineNumbers = &ownNumbers;
    lines = ParseFields(rows, layout, lineNumbers);
    rows = QList<QStringList>();
    // A line of names may hold many: the list still holds no more than the most lines.
    if (lines.size() > kMostLines) {
        stop->line = lineNumbers->at(kMostLines);
        lines.clear();
        lineNumbers->clear();
        return ReadOutcome::TooManyLines;
    }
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
        double qty = 0;
        if (!QStringView(line.qty).trimmed().isEmpty() && !mduLib::ReadNumber(line.qty, qty))
            return QStringLiteral("%1: the Qty \"%2\" is no number, so the file is no shopping list.").arg(where(), shown(line.qty));
        double normal = 0;
        switch (readListAmount(line.normal, normal)) {
        case mduLib::AmountRead::NoNumber:
            return QStringLiteral("%1: the Normal \"%2\" is no number, so the file is no shopping list.")
                .arg(where(), shown(line.normal));
        case mduLib::AmountRead::BeyondRange:
            return QStringLiteral("%1: the Normal \"%2\" cannot be taken: an amount runs from %3.")
                .arg(where(), shown(line.normal), Money::RangeText());
        default:
            break;
        }
        // The line's total as the list will make it: a quantity that is none, or below 0, counts 1.
        if (!Money::HoldsLineTotal(QStringView(line.qty).trimmed().isEmpty() || qty < 0 ? 1 : qty, normal))
            return QStringLiteral("%1: the Qty \"%2\" at the Normal \"%3\" makes a line total that cannot be taken: an "
                                  "amount runs from %4.")
                .arg(where(), shown(line.qty), shown(line.normal), Money::RangeText());
    }
    return QString();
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
            // A price beyond the range money is taken in stays as the file wrote it, for
            // ImportProblem to name as it stands.
            if (figure == &line.normal) {
                if (mduLib::ReadAmount(*figure, mduLib::FigureForm::Written(mark), value) == mduLib::AmountRead::Amount)
                    *figure = mduLib::FormatCurrencyText(value);
                continue;
            }
            if (ReadFileFigure(*figure, mark, value))
                *figure = mduLib::NumberText(value);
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
