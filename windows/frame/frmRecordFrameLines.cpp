#include "windows/frame/frmRecordFrame.h"

#include "controls/ctlEditGrid.h"
#include "controls/ctlFlexGrid.h"
#include "data/DataError.h"
#include "data/DataMessages.h"
#include "data/Recordset.h"
#include "data/clsDatabase.h"
#include "lib/mduLib.h"
#include "tables/common/clsTable.h"
#include "tables/common/clsTableClass.h"

#include <QMetaType>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace cw {

void frmRecordFrame::BindLines(ctlEditGrid* grid, LineBinding binding)
{
    if (!grid)
        return;
    for (BoundLines& bound : m_lineBindings)
        if (bound.grid == grid) {
            bound.binding = std::move(binding);
            return;
        }
    m_lineBindings.append({grid, std::move(binding)});
}

void frmRecordFrame::BindNoStoredLines(ctlEditGrid* grid, const QString& why)
{
    LineBinding binding;
    binding.noStoredLines = why.isEmpty() ? QStringLiteral("it shows no stored lines") : why;
    BindLines(grid, std::move(binding));
}

QString frmRecordFrame::MainTableName()
{
    clsTableClass* table = MainTable();
    return table ? table->TableName() : QString();
}

const LineBinding* frmRecordFrame::LineBindingOf(const ctlEditGrid* grid) const
{
    for (const BoundLines& bound : m_lineBindings)
        if (bound.grid == grid)
            return &bound.binding;
    return nullptr;
}

QList<QPair<ctlEditGrid*, const LineBinding*>> frmRecordFrame::LineBindings() const
{
    QList<QPair<ctlEditGrid*, const LineBinding*>> all;
    for (const BoundLines& bound : m_lineBindings)
        if (bound.grid)
            all.append({bound.grid.data(), &bound.binding});
    return all;
}

namespace {

bool isBoundLine(const LineBinding& b, const ctlEditGrid* grid, int row)
{
    return row >= 1 && row < grid->Rows() && !grid->RowProposed(row) && (!b.isLine || b.isLine(row));
}

QString lineNameOf(const LineBinding& b, const ctlEditGrid* grid, int row)
{
    if (b.lineName)
        return b.lineName(row);
    const QString number = grid->TextMatrix(row, 0).trimmed();
    // The row's place as the row-number column would show it: a count, never an amount.
    return QStringLiteral("line %1").arg(number.isEmpty() ? QString::number(row) : number);
}

// The stored value as a cell of the column shows it, when the binding gives no way of its own:
// as a fill of the grid writes it, through the column's mask.
QString shownOf(const LineColumn& c, ctlEditGrid* grid, const QVariant& stored)
{
    if (c.shown)
        return c.shown(stored);
    return grid->FormatCellText(clsTable::CellText(stored), c.col);
}

// Whether the cell shows what the household holds: the same text, or the same number written
// another way the locale reads alike (a figure typed with its group marks, "1'220.5").
bool sameCellText(const QString& stored, const QString& shown)
{
    const QString a = stored.trimmed();
    const QString b = shown.trimmed();
    if (a == b)
        return true;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double x = mduLib::NumberOf(a, nan);
    const double y = mduLib::NumberOf(b, nan);
    return !std::isnan(x) && !std::isnan(y) && std::fabs(x - y) <= 1e-9 * std::max(1.0, std::fabs(x));
}

// The cell texts the household holds for the lines of those keys, by grid column; a key missing
// is a line the household does not hold. Nothing when the lines could not be read.
std::optional<QHash<qint64, QHash<int, QString>>> storedShown(const LineBinding& b, ctlEditGrid* grid,
                                                             const QList<qint64>& keys)
{
    if (keys.isEmpty())
        return QHash<qint64, QHash<int, QString>>{};
    clsDatabase* db = b.database ? *b.database : nullptr;
    if (!b.readShown && (!db || b.table.isEmpty() || b.keyColumn.isEmpty()))
        return std::nullopt;
    QHash<qint64, QHash<int, QString>> held;
    try {
        if (b.readShown)
            return b.readShown(keys);
        // By key, one line at a time: a save writes a few lines of a long register, and reading
        // only those keeps the read-back as cheap as the save.
        for (const qint64 key : keys) {
            const std::unique_ptr<Recordset> row = db->OpenLookup(b.table, b.keyColumn, key);
            if (!row || row->IsEOF())
                continue;
            QHash<int, QString>& cells = held[key];
            for (const LineColumn& c : b.columns)
                cells.insert(c.col, shownOf(c, grid, c.column.isEmpty() ? QVariant() : row->Field(c.column)));
        }
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("ReadBack"), b.table);
        return std::nullopt;
    }
    return held;
}

} // namespace

std::function<std::optional<QHash<qint64, QHash<int, QString>>>(const QList<qint64>&)>
LinesReadBySql(clsDatabase* const* database, ctlEditGrid* grid, QString select, QList<int> cols,
               QHash<int, std::function<QString(const QVariant&)>> shown)
{
    QPointer<ctlEditGrid> g(grid);
    return [database, g, select = std::move(select), cols = std::move(cols),
            shown = std::move(shown)](const QList<qint64>& keys) -> std::optional<QHash<qint64, QHash<int, QString>>> {
        clsDatabase* db = database ? *database : nullptr;
        if (!db || !g)
            return std::nullopt;
        QHash<qint64, QHash<int, QString>> held;
        if (keys.isEmpty())
            return held;
        // The keys are the grid's row data, numbers written as numbers.
        QStringList numbers;
        for (const qint64 key : keys)
            numbers << mduLib::CNumberText(int(key));
        const std::unique_ptr<Recordset> rs =
            db->OpenRecordSetOrThrow(select + QStringLiteral(" IN (") + numbers.join(QLatin1Char(',')) + u')', dbOpenSnapshot);
        for (; !rs->IsEOF(); rs->MoveNext()) {
            QHash<int, QString>& cells = held[rs->Field(0).toLongLong()];
            for (int i = 0; i < cols.size(); ++i) {
                const QVariant value = rs->Field(i + 1);
                const auto own = shown.constFind(cols[i]);
                cells.insert(cols[i], own != shown.constEnd() ? (*own)(value)
                                                              : g->FormatCellText(clsTable::CellText(value), cols[i]));
            }
        }
        return held;
    };
}

void frmRecordFrame::TakeLinesMeant()
{
    m_linesMeant.clear();
    for (const BoundLines& bound : m_lineBindings) {
        ctlEditGrid* grid = bound.grid;
        const LineBinding& b = bound.binding;
        // A grid whose lines are kept by what they hold is read back by the window itself.
        if (!grid || !b.showsStoredLines() || (b.keyColumn.isEmpty() && !b.readShown) || !AnyLineMeant(grid))
            continue;
        MeantLines meant;
        meant.grid = grid;
        for (int c = 0; c < grid->Cols(); ++c)
            meant.headers << grid->TextMatrix(0, c);
        const QHash<int, QSet<int>> typed = m_cellsMeant.value(grid);
        for (int r = 1; r < grid->Rows(); ++r) {
            const qint64 key = qMax<qint32>(grid->RowData(r), 0);
            if (!isBoundLine(b, grid, r))
                continue;
            // A stored line is read back for the cells typed in it; a line added (lines were made,
            // or typed into a new row) for each bound cell it shows. A long grid of lines nobody
            // touched is never read.
            const auto cells = typed.constFind(r);
            const bool added = key == 0 && (cells != typed.constEnd() || m_everyLineMeant)
                               && !grid->TextMatrix(r, 1).trimmed().isEmpty();
            if (cells == typed.constEnd() && !added)
                continue;
            MeantLine line;
            line.key = key;
            line.serial = grid->Grid()->rowSerial(r);
            line.name = lineNameOf(b, grid, r);
            for (const LineColumn& c : b.columns)
                if (added || cells.value().contains(c.col))
                    line.shown.insert(c.col, grid->TextMatrix(r, c.col));
            if (!line.shown.isEmpty())
                meant.lines.append(std::move(line));
        }
        // A stored line taken out is read back as gone: the lines as stored that the grid's
        // watcher no longer finds, by the watcher's keys.
        if (m_everyLineMeant)
            for (const WatchedLines& watched : m_watchedLines) {
                if (watched.grid != grid)
                    continue;
                const std::optional<QList<ShownLine>> now = watched.read();
                if (!now)
                    continue;
                QSet<qint64> kept;
                for (const ShownLine& line : *now)
                    kept.insert(line.key);
                for (const ShownLine& line : watched.asStored)
                    if (line.key > 0 && !kept.contains(line.key))
                        meant.removed.append(line.key);
            }
        if (!meant.lines.isEmpty() || !meant.removed.isEmpty())
            m_linesMeant.append(std::move(meant));
    }
}

QStringList frmRecordFrame::BoundLinesNotStored()
{
    QStringList named;
    const QList<MeantLines> all = std::exchange(m_linesMeant, {});
    for (const MeantLines& meant : all) {
        ctlEditGrid* grid = meant.grid;
        const LineBinding* b = LineBindingOf(grid);
        if (!grid || !b)
            continue;
        // Where each line stands now: the save may have refilled the grid, or given a line added
        // its key.
        QHash<qint64, int> rowOfKey;
        for (int r = 1; r < grid->Rows(); ++r)
            if (grid->RowData(r) > 0)
                rowOfKey.insert(grid->RowData(r), r);
        QList<qint64> keys;
        QList<qint64> lineKeys;
        for (const MeantLine& line : meant.lines) {
            qint64 key = line.key;
            if (key == 0) {
                const int row = grid->Grid()->rowOfSerial(line.serial);
                key = row >= 1 ? qMax<qint32>(grid->RowData(row), 0) : 0;
                // A grid refilled by the save keeps its rows and gives them other lines: the row
                // the line was typed on is that line only while it shows what was typed there.
                if (key > 0)
                    for (auto cell = line.shown.constBegin(); cell != line.shown.constEnd(); ++cell)
                        if (!sameCellText(grid->TextMatrix(row, cell.key()), cell.value())) {
                            key = 0;
                            break;
                        }
            }
            lineKeys.append(key);
            if (key > 0)
                keys.append(key);
        }
        const std::optional<QHash<qint64, QHash<int, QString>>> held = storedShown(*b, grid, keys);
        if (!held) {
            named.append(QStringLiteral("the lines of the grid: they could not be read back"));
            continue;
        }
        auto header = [&meant](int col) { return meant.headers.value(col).trimmed(); };
        for (int i = 0; i < meant.lines.size(); ++i) {
            const MeantLine& line = meant.lines[i];
            const qint64 key = lineKeys[i];
            // A line added that the save neither kept in the grid nor keyed (a refill shows the
            // lines as stored) is not the frame's to find.
            if (key <= 0)
                continue;
            const auto stored = held->constFind(key);
            const int rowNow = rowOfKey.value(key, -1);
            if (stored == held->constEnd()) {
                named.append(QStringLiteral("%1: the household holds no such line").arg(line.name));
                continue;
            }
            for (auto cell = line.shown.constBegin(); cell != line.shown.constEnd(); ++cell) {
                const QString storedText = stored.value().value(cell.key());
                if (sameCellText(storedText, cell.value()))
                    continue;
                named.append(QStringLiteral("%1: %2").arg(line.name, header(cell.key())));
                if (rowNow < 0)
                    continue;
                // The cell shows what the person typed (a refill showed the household's), and is
                // a change the next save writes.
                if (grid->TextMatrix(rowNow, cell.key()) != cell.value())
                    grid->setTextMatrix(rowNow, cell.key(), cell.value());
                KeepCellUnstored(grid, rowNow, cell.key(), storedText);
            }
        }
        // A stored line taken out is looked for by its key in its table, whatever reads the lines.
        if (!meant.removed.isEmpty()) {
            clsDatabase* db = b->database ? *b->database : nullptr;
            try {
                for (const qint64 key : meant.removed) {
                    if (!db || b->table.isEmpty() || b->keyColumn.isEmpty())
                        break;
                    const std::unique_ptr<Recordset> row = db->OpenLookup(b->table, b->keyColumn, key);
                    if (row && !row->IsEOF())
                        named.append(QStringLiteral("a line taken out: the household still holds it (%1 %2)")
                                         .arg(b->keyColumn)
                                         .arg(key));
                }
            } catch (const DataError& e) {
                data::ShowError(&e, QStringLiteral("ReadBack"), b->table);
                named.append(QStringLiteral("the lines taken out: they could not be read back"));
            }
        }
    }
    return named;
}

} // namespace cw
