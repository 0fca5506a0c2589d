#include "tables/shopping/mduShoppingListFile.h"

#include "lib/TextFileIo.h"
#include "tables/shopping/ShoppingListBuffer.h"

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
        return item + QStringLiteral(", ") + category;
    case 2:
        return item + QStringLiteral(", ") + category + QStringLiteral(",   ") + field(cells, ColQty);
    default:
        return QStringList{item, category, field(cells, ColQty), field(cells, ColUnit), field(cells, ColNormal)}.join(
            QLatin1Char(','));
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

} // namespace cw::mduShoppingListFile
