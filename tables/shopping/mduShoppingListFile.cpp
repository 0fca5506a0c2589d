#include "tables/shopping/mduShoppingListFile.h"

#include "lib/TextFileIo.h"
#include "lib/mduCsv.h"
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
        return mduCsv::Line({item, category, field(cells, ColQty), field(cells, ColUnit), field(cells, ColNormal)});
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

ReadLayout LayoutOfFile(const QString& path)
{
    const QString ending = path.right(4).toLower();
    if (ending == QLatin1String(".csv") || ending == QLatin1String(".xls"))
        return ReadLayout::Columns;
    if (ending == QLatin1String(".out"))
        return ReadLayout::Names;
    return ReadLayout::Written;
}

QList<ImportedLine> ParseFields(const QList<QStringList>& rows, ReadLayout layout)
{
    QList<ImportedLine> lines;
    bool headingSeen = false;
    for (const QStringList& fields : rows) {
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
                    lines.append({name});
            continue;
        }
        auto at = [&fields](int i) { return i < fields.size() ? fields.at(i) : QString(); };
        ImportedLine line;
        if (fields.size() <= 1) {
            line.item = at(0);
        } else if (layout == ReadLayout::Columns) {
            line = {at(0), at(8), at(1), at(2), at(3), at(5)};
        } else {
            line = {at(0), at(1), at(2), at(3), QString(), at(4)};
        }
        lines.append(line);
    }
    return lines;
}

ReadOutcome ReadShoppingListFile(const QString& path, QList<ImportedLine>& lines)
{
    lines.clear();
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return ReadOutcome::Missing;
    const ReadLayout layout = LayoutOfFile(path);
    QList<QStringList> rows;
    if (path.right(4).compare(QLatin1String(".xls"), Qt::CaseInsensitive) == 0) {
        if (!ReadSpreadsheet(path, rows))
            return ReadOutcome::Unreadable;
    } else {
        QStringList text;
        if (!textio::ReadLines(path, text))
            return ReadOutcome::Unreadable;
        // A quoted field may hold a line break, so the lines are read as one text.
        rows = mduCsv::ParseRecords(text.join(QLatin1Char('\n')));
    }
    lines = ParseFields(rows, layout);
    return ReadOutcome::Read;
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
