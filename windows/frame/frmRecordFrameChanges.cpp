// What differs from the stored record: the bound fields, the cells typed at and the lines of the
// watched grids, worked out by comparing, and the record taken as stored once shown or saved.

#include "windows/frame/frmRecordFrame.h"

#include "controls/MoneyTextBox.h"
#include "controls/TypeCombo.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlFlexGrid.h"
#include "controls/ctlNumericText.h"
#include "controls/ctlRichText.h"
#include "data/DataError.h"
#include "data/DataMessages.h"
#include "data/HouseholdChanges.h"
#include "data/Recordset.h"
#include "data/clsDatabase.h"
#include "lib/MduAppMsgBox.h"
#include "lib/mduConstant.h"
#include "lib/mduFormWidgets.h"
#include "lib/mduLib.h"
#include "platform/MessageService.h"
#include "shell/services/mduStatus.h"
#include "tables/common/TableClassRegistry.h"
#include "tables/common/clsTableClass.h"
#include "tables/common/mduRecordSave.h"
#include "windows/frame/frmRecordFrame.h"
#include "windows/frame/frmRecordFramePrivate.h"

#include <QAbstractButton>
#include <QApplication>
#include <QChartView>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>

#include <memory>
#include <utility>

namespace cw {

using namespace recordframe_detail;

void frmRecordFrame::ChangedByGridCell(ctlEditGrid* grid)
{
    Q_UNUSED(grid);
    if (m_loadState != 2)
        return;
    if (UsesRecordModel()) {
        UpdateRecordChanged();
        return;
    }
    if (!m_takingCell && !m_typingCell)
        m_typingOnly = {};
    m_recordChanged = true;
    m_nameOnlyChange = false;
    if (HasName())
        m_cmdSave->setEnabled(true);
}

frmRecordFrame::CellKey frmRecordFrame::cellKeyOf(const ctlEditGrid* grid, int row, int col)
{
    const qint32 data = grid->RowData(row);
    return {data > 0 ? qint64(data) * 2 : qint64(grid->Grid()->rowSerial(row)) * 2 + 1, col};
}

int frmRecordFrame::cellRow(const ctlEditGrid* grid, const CellKey& key)
{
    if (key.first % 2 != 0)
        return grid->Grid()->rowOfSerial(quint64(key.first / 2));
    const qint64 data = key.first / 2;
    for (int r = 1; r < grid->Rows(); ++r)
        if (grid->RowData(r) == data)
            return r;
    return -1;
}

void frmRecordFrame::NoteCell(ctlEditGrid* grid, int row, int col, const QString& before, bool typing)
{
    if (row < 0 || row >= grid->Rows())
        return;
    const CellKey key = cellKeyOf(grid, row, col);
    QHash<CellKey, QString>& starts = m_cellStart[grid];
    if (!starts.contains(key))
        starts.insert(key, before);
    if (typing || grid->TextMatrix(row, col) != starts.value(key))
        m_cellsChanged[grid].insert(key);
    else
        m_cellsChanged[grid].remove(key);
}

void frmRecordFrame::GridCellTyping(ctlEditGrid* grid, bool differs)
{
    if (m_loadState != 2)
        return;
    // A cell being typed in is a change from the first key, and none once its editor reads what
    // the cell held when the record was shown.
    const int row = grid->Row();
    const int col = grid->Col();
    if (row >= 0 && row < grid->Rows() && col >= 0 && col < grid->Cols())
        NoteCell(grid, row, col, grid->TextMatrix(row, col), differs);
    if (UsesRecordModel()) {
        UpdateRecordChanged();
        return;
    }
    if (differs) {
        // The first key is the change: Update lights now, so the toolbar's Save, which presses
        // only an enabled button, stores what is still being typed.
        if (!m_recordChanged)
            m_typingOnly = {grid, m_cmdSave->isEnabled(), m_cmdSave->text()};
        const QScopedValueRollback<bool> typing(m_typingCell, true);
        LinesPart().GridCellEdited(grid);
        return;
    }
    UndoTypingIfBack();
}

void frmRecordFrame::GridCellTaken(ctlEditGrid* grid, int row, int col, const QString& before)
{
    if (m_loadState != 2)
        return;
    NoteCell(grid, row, col, before, false);
    if (UsesRecordModel())
        UpdateRecordChanged();
    else
        UndoTypingIfBack();
}

void frmRecordFrame::CellSetByCode(ctlEditGrid* grid, int row, int col, const QString& before)
{
    if (!grid || col < 0 || col >= grid->Cols())
        return;
    NoteCell(grid, row, col, before, false);
    if (m_loadState != 2)
        return;
    if (UsesRecordModel())
        UpdateRecordChanged();
    else
        UndoTypingIfBack();
}

void frmRecordFrame::UndoTypingIfBack()
{
    // The record was unchanged until a cell was typed in, and every cell typed at holds again
    // what it held (typed back, taken or not, or undone with Escape): the record is as stored.
    if (!m_typingOnly.grid || !m_recordChanged || AnyCellChanged())
        return;
    const TypingOnly before = m_typingOnly;
    m_typingOnly = {};
    m_recordChanged = false;
    m_nameOnlyChange = false;
    m_cmdSave->setText(before.saveCaption);
    m_cmdSave->setEnabled(before.saveEnabled);
    LinesPart().GridTypingUndone(before.grid);
}

void frmRecordFrame::BindField(QWidget* widget, const QString& column, RecordModel::Kind kind, RecordModel::Reader read)
{
    if (!widget)
        return;
    m_model.bind(widget, column, kind, std::move(read));
    const auto edited = [this] {
        if (m_loadState == 2)
            UpdateRecordChanged();
    };
    if (auto* number = qobject_cast<ctlNumericText*>(widget))
        connect(number, &ctlNumericText::Change, this, edited);
    else if (auto* line = qobject_cast<QLineEdit*>(widget))
        connect(line, &QLineEdit::textChanged, this, edited);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
        connect(plain, &QPlainTextEdit::textChanged, this, edited);
    else if (auto* text = qobject_cast<QTextEdit*>(widget))
        connect(text, &QTextEdit::textChanged, this, edited);
    else if (auto* date = qobject_cast<QDateTimeEdit*>(widget))
        connect(date, &QDateTimeEdit::dateTimeChanged, this, edited);
    else if (auto* list = qobject_cast<QComboBox*>(widget)) {
        connect(list, &QComboBox::currentIndexChanged, this, edited);
        connect(list, &QComboBox::editTextChanged, this, edited);
    } else if (auto* check = qobject_cast<QAbstractButton*>(widget))
        connect(check, &QAbstractButton::toggled, this, edited);
}

bool frmRecordFrame::NameDiffers() const
{
    // While a question about leaving for a chosen name is answered, the box reads that name; the
    // record shown keeps its own.
    if (!m_leavingName.isEmpty())
        return false;
    return m_cboName->currentText().trimmed() != m_model.name().trimmed();
}

bool frmRecordFrame::AnyCellChanged() const
{
    // Each cell noted changed is looked at as it stands now: a cell being typed differs from its
    // first key; a cell of a line taken out, or of a row emptied since (a line deleted), is no
    // change of its own, and a cell holding again what it held is none.
    for (auto it = m_cellsChanged.constBegin(); it != m_cellsChanged.constEnd(); ++it) {
        const ctlEditGrid* grid = it.key();
        const QHash<CellKey, QString> starts = m_cellStart.value(grid);
        for (const CellKey& key : it.value()) {
            const int row = cellRow(grid, key);
            if (row < 0)
                continue;
            if (grid->isTypingChange() && grid->Row() == row && grid->Col() == key.second)
                return true;
            if (grid->TextMatrix(row, key.second) != starts.value(key))
                return true;
        }
    }
    return false;
}

bool frmRecordFrame::AnyCellChangedIn(const ctlEditGrid* grid) const
{
    const auto cells = m_cellsChanged.constFind(grid);
    return cells != m_cellsChanged.constEnd() && !cells.value().isEmpty();
}

bool frmRecordFrame::LineChanged(const ctlEditGrid* grid, int row) const
{
    if (!grid || row < 0 || row >= grid->Rows())
        return false;
    const qint64 line = cellKeyOf(grid, row, 0).first;
    const auto cells = m_cellsChanged.constFind(grid);
    if (cells == m_cellsChanged.constEnd())
        return false;
    for (const CellKey& key : cells.value())
        if (key.first == line)
            return true;
    return false;
}

bool frmRecordFrame::CellChanged(const ctlEditGrid* grid, int row, int col) const
{
    if (!grid || row < 0 || row >= grid->Rows())
        return false;
    const CellKey key = cellKeyOf(grid, row, col);
    const auto cells = m_cellsChanged.constFind(grid);
    return cells != m_cellsChanged.constEnd() && cells.value().contains(key);
}

QString frmRecordFrame::CellShownText(const ctlEditGrid* grid, int row, int col) const
{
    if (!grid || row < 0 || row >= grid->Rows())
        return QString();
    const CellKey key = cellKeyOf(grid, row, col);
    const auto starts = m_cellStart.constFind(grid);
    if (starts != m_cellStart.constEnd())
        if (const auto it = starts.value().constFind(key); it != starts.value().constEnd())
            return it.value();
    return grid->TextMatrix(row, col);
}

void frmRecordFrame::ForgetTypedCells()
{
    m_cellStart.clear();
    m_cellsChanged.clear();
    m_linesUnstored = false;
    TakeLinesAsShown();
}

void frmRecordFrame::WatchLines(ctlEditGrid* grid, LineReader read, bool ordered)
{
    if (!grid || !read)
        return;
    WatchedLines watched;
    watched.grid = grid;
    watched.read = std::move(read);
    watched.ordered = ordered;
    m_watchedLines.append(std::move(watched));
}

frmRecordFrame::LineReader frmRecordFrame::GridLineReader(const ctlEditGrid* grid, std::function<bool(int)> isLine,
                                                     QList<int> columns)
{
    QPointer<const ctlEditGrid> g(grid);
    return [g, isLine = std::move(isLine), columns = std::move(columns)]() -> std::optional<QList<ShownLine>> {
        QList<ShownLine> lines;
        if (!g)
            return lines;
        for (int r = 1; r < g->Rows(); ++r) {
            if (g->RowProposed(r) || !isLine(r))
                continue;
            ShownLine line;
            line.key = qMax<qint32>(g->RowData(r), 0);
            if (line.key == 0) {
                QStringList cells;
                for (const int c : columns)
                    cells << g->TextMatrix(r, c);
                line.text = cells.join(QLatin1Char('\t'));
            }
            lines.append(std::move(line));
        }
        return lines;
    };
}

void frmRecordFrame::TakeLinesAsShown(const ctlEditGrid* grid)
{
    for (WatchedLines& watched : m_watchedLines) {
        if (!watched.grid || (grid && watched.grid != grid))
            continue;
        const std::optional<QList<ShownLine>> now = watched.read();
        watched.asStored = now.value_or(QList<ShownLine>{});
        watched.pending = !now;
        watched.differs = false;
    }
}

void frmRecordFrame::ForgetStoredLine(const ctlEditGrid* grid, qint64 key)
{
    for (WatchedLines& watched : m_watchedLines)
        if (watched.grid == grid)
            watched.asStored.removeIf([key](const ShownLine& line) { return line.key == key; });
}

bool frmRecordFrame::linesDiffer(const WatchedLines& watched, const QList<ShownLine>& now)
{
    // Stored lines by their keys: one taken out, or changed as the reader sees it, differs; a
    // stored line the record did not show before (a refill of lines another window stored) is
    // no change of this one. Lines not stored by what they hold, in any order.
    QHash<qint64, int> at;
    QStringList madeNow, madeBefore;
    for (int i = 0; i < now.size(); ++i) {
        if (now[i].key > 0)
            at.insert(now[i].key, i);
        else
            madeNow << now[i].text;
    }
    int last = -1;
    for (const ShownLine& line : watched.asStored) {
        if (line.key <= 0) {
            madeBefore << line.text;
            continue;
        }
        const auto it = at.constFind(line.key);
        if (it == at.constEnd() || now[it.value()].text != line.text)
            return true;
        if (watched.ordered) {
            if (it.value() < last)
                return true;
            last = it.value();
        }
    }
    if (madeNow.size() != madeBefore.size())
        return true;
    madeNow.sort();
    madeBefore.sort();
    return madeNow != madeBefore;
}

bool frmRecordFrame::LinesChanged() const
{
    bool changed = false;
    for (const WatchedLines& watched : m_watchedLines) {
        if (!watched.grid)
            continue;
        const std::optional<QList<ShownLine>> now = watched.read();
        if (now && watched.pending) {
            watched.asStored = *now;
            watched.pending = false;
        }
        const bool differs = now ? linesDiffer(watched, *now) : watched.differs;
        // The verdict is kept for a grid that stops showing its lines.
        watched.differs = differs;
        changed = changed || differs;
    }
    return changed;
}

void frmRecordFrame::UpdateRecordChanged()
{
    if (!UsesRecordModel() || m_loadState != 2)
        return;
    const bool fields = m_model.differs() || AnyCellChanged() || LinesChanged() || RecordPart().DetailsChanged() || m_linesUnstored;
    const bool name = NameDiffers();
    m_recordChanged = fields || name;
    m_nameOnlyChange = name && !fields;
    // Update lights on a change and goes off once the record is as stored again.
    SetEditButtonsEnabled(m_recordChanged && HasName());
}

void frmRecordFrame::TakeStoredRecord(qint32 key)
{
    clsTableClass* table = MainTable();
    clsDatabase* db = RecordPart().FrameDatabase();
    if (!table || !db || key == -1)
        return;
    try {
        const std::unique_ptr<Recordset> row =
            db->OpenLookup(table->TableName(), table->TableName() + QStringLiteral("ID"), key);
        if (!row || row->IsEOF())
            return;
        m_model.load(*row, row->Field(table->TableName() + QStringLiteral("ID")), row->Field(QStringLiteral("Name")).toString());
        m_model.takeShownAsStart();
        m_shownKey = key;
        ForgetTypedCells();
    } catch (const DataError&) {
        // The record stays as the model held it; the next showing reads it.
    }
}

void frmRecordFrame::TakeSavedRecord(const std::optional<QString>& shownName, qint32 key, const QString& name)
{
    if (!shownName) {
        TakeStoredRecord(key);
        return;
    }
    const int chosen = m_cboName->ListIndex();
    if (chosen >= 0 && m_cboName->ItemData(chosen) == m_model.key().toInt() && m_cboName->itemText(chosen).trimmed() != name) {
        const QSignalBlocker block(m_cboName);
        m_cboName->setItemText(chosen, name);
        m_cboName->setEditText(name);
    }
}

void frmRecordFrame::ShowNullDatesEmpty()
{
    clsTableClass* table = MainTable();
    for (const RecordModel::Field& f : m_model.fields()) {
        const std::optional<DescribedColumn> column = table ? describedColumn(table->TableName(), f.column) : std::nullopt;
        const bool date = column ? column->type == TableColumnType::Date : f.kind == RecordModel::Kind::Date;
        if (!date || !m_model.loaded(f.column).isNull())
            continue;
        if (auto* box = qobject_cast<QLineEdit*>(f.widget.data()))
            box->clear();
    }
}

void frmRecordFrame::TakeShownRecord()
{
    clsTableClass* table = MainTable();
    if (!table)
        return;
    const Recordset* row = table->TableObject().CurrentRecordset();
    if (!row || row->IsEOF() || row->IsBOF())
        return;
    const QString keyColumn = table->TableName() + QStringLiteral("ID");
    m_model.load(*row, row->Field(keyColumn), row->Field(QStringLiteral("Name")).toString());
}

} // namespace cw
