#include "tables/shopping/mduShoppingListFile.h"

#include "lib/TextFileIo.h"
#include "lib/mduCsv.h"
#include "lib/mduLibNumbers.h"
#include "platform/Spreadsheet.h"
#include "tables/shopping/ShoppingListBuffer.h"

#include <QFileInfo>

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

// Whether the lines read in a layout stand as a shopping list's lines: each item and category
// holds a letter, each Qty and Normal is empty or a number. A list read in the wrong layout fails
// here, as a word comes where a figure is looked for or a figure where a name is.
bool readsAsList(const QList<ImportedLine>& lines)
{
    auto wordless = [](const QString& text) {
        const QString t = text.trimmed();
        return !t.isEmpty() && std::none_of(t.cbegin(), t.cend(), [](QChar c) { return c.isLetter(); });
    };
    for (const ImportedLine& line : lines) {
        if (wordless(line.item) || wordless(line.category))
            return false;
        for (const QString* figure : {&line.qty, &line.normal}) {
            double value = 0;
            if (!figure->trimmed().isEmpty() && !mduLib::ReadNumber(*figure, value))
                return false;
        }
    }
    return !lines.isEmpty();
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
        if (!headingSeen && fields.join(QLatin1Char(',')).contains(QLatin1String("Name:"))) {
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
// wrote (it has the written fields and reads as a list in their order) and cannot be read as a
// list by its ending. An export may be named anything, "Weekly.csv" too, and is read back as the
// same list; a file that reads as a list by its ending is read so, as before.
ReadLayout layoutOfContent(const QString& path, const QList<QStringList>& rows)
{
    const ReadLayout byEnding = LayoutOfFile(path);
    if (byEnding == ReadLayout::Written || !hasWrittenShape(rows) || readsAsList(ParseFields(rows, byEnding)))
        return byEnding;
    return readsAsList(ParseFields(rows, ReadLayout::Written)) ? ReadLayout::Written : byEnding;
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
    bool headingSeen = false;
    if (lineNumbers)
        lineNumbers->clear();
    int number = 0;
    auto append = [&](const ImportedLine& line) {
        lines.append(line);
        if (lineNumbers)
            lineNumbers->append(number);
    };
    for (const QStringList& fields : rows) {
        ++number;
        // A sheet row keeps its empty cells: it is blank when every field is.
        if (std::all_of(fields.cbegin(), fields.cend(), [](const QString& f) { return f.trimmed().isEmpty(); }))
            continue;
        const QString whole = fields.join(QLatin1Char(','));
        if (!headingSeen && whole.contains(QLatin1String("Name:"))) {
            headingSeen = true;
            continue;
        }
        if (layout == ReadLayout::Names) {
            for (const QString& name : fields)
                if (!name.trimmed().isEmpty())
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
        append(line);
    }
    return lines;
}

ReadOutcome ReadShoppingListFile(const QString& path, QList<ImportedLine>& lines, QList<int>* lineNumbers)
{
    lines.clear();
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return ReadOutcome::Missing;
    QList<QStringList> rows;
    bool workbook = path.right(4).compare(QLatin1String(".xls"), Qt::CaseInsensitive) == 0;
    auto readText = [&] {
        QStringList text;
        if (!textio::ReadLines(path, text))
            return false;
        // A quoted field may hold a line break, so the lines are read as one text.
        rows = mduCsv::ParseRecords(text.join(QLatin1Char('\n')));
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
    const ReadLayout layout = workbook ? ReadLayout::Columns : layoutOfContent(path, rows);
    lines = ParseFields(rows, layout, lineNumbers);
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
    if (std::all_of(lines.cbegin(), lines.cend(), [](const ImportedLine& l) { return l.item.trimmed().isEmpty(); }))
        return QStringLiteral("The file holds no shopping list lines.");
    // A field's text in the message: enough to find it in the file, never the whole of a huge one.
    auto shown = [](const QString& text) {
        const QString trimmed = text.trimmed();
        return trimmed.size() > 40 ? trimmed.left(40) + QStringLiteral("...") : trimmed;
    };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const ImportedLine& line = lines[i];
        const QString where = QStringLiteral("Line %1").arg(lineNumbers.value(i, int(i) + 1));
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
                return QStringLiteral("%1 holds characters that are no text: the file is no shopping list.").arg(where);
        for (const auto& f : fields)
            if (f.limit > 0 && f.text.trimmed().size() > f.limit)
                return QStringLiteral("%1: the %2 \"%3\" is %L4 characters long, where it may hold %5.")
                    .arg(where, QLatin1String(f.name), shown(f.text))
                    .arg(f.text.trimmed().size())
                    .arg(f.limit);
        const QString item = line.item.trimmed();
        if (!item.isEmpty() && std::none_of(item.cbegin(), item.cend(), [](QChar c) { return c.isLetter(); }))
            return QStringLiteral("%1: the item \"%2\" has no letter, so it is no shopping item.").arg(where, shown(item));
        // A word in a figure's column is another tool's columns read as ours: the line would go
        // in with a quantity of 1 and no price, and the catalogue would learn them.
        const struct {
            const char* name;
            const QString& text;
        } figures[] = {{"Qty", line.qty}, {"Normal", line.normal}};
        for (const auto& f : figures) {
            double figure = 0;
            if (!f.text.trimmed().isEmpty() && !mduLib::ReadNumber(f.text, figure))
                return QStringLiteral("%1: the %2 \"%3\" is no number, so the file is no shopping list.")
                    .arg(where, QLatin1String(f.name), shown(f.text));
        }
    }
    return QString();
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
