// The save of the record windows: every road to it, the one transaction, and the read-back that
// says whether the household holds what the window shows.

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

namespace {

// The main table as a table-type set. An empty table opens without a row, which is no failure:
// the first record of a table is added to it.
bool openForWrite(clsTable& t)
{
    if (t.OpenRecordSet(t.TableName(), 1))
        return true;
    const Recordset* rs = t.CurrentRecordset();
    return rs && rs->Type() == dbOpenTable && rs->Name().compare(t.TableName(), Qt::CaseInsensitive) == 0 && rs->IsEOF();
}

} // namespace

frmRecordFrame::SaveResult frmRecordFrame::ConfirmAndSave(bool fieldsChecked)
{
    const QString action = m_cmdSave->text().mid(1);
    if (MduAppMsgBox::AskRecordAction(windowTitle(), action) != kOk)
        return Cancelled;
    return ValidateAndSave(fieldsChecked) ? Saved : NotSaved;
}

bool frmRecordFrame::ValidateAndSave(bool fieldsChecked)
{
    // A money box still typed in when the save was pressed is judged as leaving it would.
    for (const RecordModel::Field& f : m_model.fields())
        if (auto* box = qobject_cast<QLineEdit*>(f.widget.data()))
            SettleMoneyText(box);
    if (!CheckNameGiven() || (!fieldsChecked && !ValidateAllFields()) || !Validation()) {
        ShowMessage(103);
        return false;
    }
    if (!SaveAndReadBack())
        return false;
    AfterOwnSave();
    return true;
}

bool frmRecordFrame::SaveAndReadBack()
{
    // What the save is to store, taken before it: the bound fields that differ from the row as
    // read (of a new record, from what its fields showed as it started): what was typed.
    QStringList meant;
    if (UsesRecordModel())
        for (const mduRecordSave::ColumnChange& c : m_model.changes())
            meant.append(c.column);
    m_cellsMeant.clear();
    for (auto it = m_cellsChanged.cbegin(); it != m_cellsChanged.cend(); ++it) {
        if (it.value().isEmpty())
            continue;
        // A changed cell is keyed by its line (the row's data, or the row itself): one pass over
        // the rows finds where each line stands.
        const ctlEditGrid* grid = it.key();
        QHash<qint64, int> rowOfLine;
        for (int r = 0; r < grid->Rows(); ++r)
            rowOfLine.insert(cellKeyOf(grid, r, 0).first, r);
        for (const CellKey& key : it.value()) {
            const auto row = rowOfLine.constFind(key.first);
            if (row != rowOfLine.constEnd())
                m_cellsMeant[grid][row.value()].insert(key.second);
        }
    }
    m_everyLineMeant = LinesChanged() || RecordPart().DetailsChanged() || m_linesUnstored;
    TakeLinesMeant();
    bool saved = false;
    std::optional<QString> said;
    {
        const QScopedValueRollback<bool> hold(m_holdSaved, true);
        m_savedText.reset();
        saved = SaveRecordCycle();
        said = m_savedText;
        m_savedText.reset();
    }
    if (!saved)
        return false;
    if (!ReadBackSaved(meant))
        return false;
    if (said)
        mduLib::ShowStatusMessage(*said);
    return true;
}

bool frmRecordFrame::ReadBackSaved(const QStringList& meant)
{
    QStringList unstored;
    clsTableClass* table = MainTable();
    clsDatabase* db = RecordPart().FrameDatabase();
    if (UsesRecordModel() && m_model.isStored() && table && db) {
        const QString keyColumn = table->TableName() + QStringLiteral("ID");
        try {
            const std::unique_ptr<Recordset> row = db->OpenLookup(table->TableName(), keyColumn, m_model.key());
            if (!row || row->IsEOF()) {
                unstored.append(QStringLiteral("the record itself: the household holds no %1 of that name")
                                    .arg(GetFormCaption()));
            } else {
                for (const QString& column : m_model.readBack(*row, meant))
                    unstored.append(RecordPart().FieldCaption(column));
            }
        } catch (const DataError& e) {
            // The data layer said why; the record counts as not stored.
            data::ShowError(&e, QStringLiteral("ReadBack"), table->TableName());
            unstored.append(QStringLiteral("the record itself: it could not be read back"));
        }
    }
    QStringList lines = BoundLinesNotStored();
    lines += LinesPart().LinesNotStored();
    m_linesUnstored = !lines.isEmpty();
    unstored += lines;
    if (unstored.isEmpty())
        return true;
    MessageBox box;
    box.title = GetFormCaption();
    box.text = QStringLiteral("Not all that the window shows was saved. The household holds something else for:\n\n%1"
                              "\n\nWhat you typed is still in the window; save it again.")
                   .arg(unstored.join(QLatin1Char('\n')));
    box.icon = MsgIcon::Exclamation;
    messages().show(box);
    ShowMessage(103);
    // The typing stays a change: Update stays lit for the next save to store it.
    if (UsesRecordModel()) {
        UpdateRecordChanged();
    } else {
        m_recordChanged = true;
        SetEditButtonsEnabled(HasName());
    }
    return false;
}

bool frmRecordFrame::LineMeant(const ctlEditGrid* grid, int row) const
{
    return m_everyLineMeant || m_cellsMeant.value(grid).contains(row);
}

bool frmRecordFrame::AnyLineMeant(const ctlEditGrid* grid) const
{
    return m_everyLineMeant || !m_cellsMeant.value(grid).isEmpty();
}

bool frmRecordFrame::CellMeant(const ctlEditGrid* grid, int row, int col) const
{
    const auto cells = m_cellsMeant.constFind(grid);
    if (cells != m_cellsMeant.constEnd()) {
        const auto typed = cells.value().constFind(row);
        if (typed != cells.value().constEnd())
            return typed.value().contains(col);
    }
    return m_everyLineMeant;
}

void frmRecordFrame::KeepCellUnstored(ctlEditGrid* grid, int row, int col, const QString& stored)
{
    if (!grid || row < 0 || row >= grid->Rows() || col < 0 || col >= grid->Cols())
        return;
    m_cellStart[grid].insert(cellKeyOf(grid, row, col), stored);
    NoteCell(grid, row, col, stored, false);
}

bool frmRecordFrame::CheckNameGiven()
{
    if (HasName())
        return true;
    MessageBox box;
    box.title = GetFormCaption();
    box.text = QStringLiteral("A name is required: type the name of the new %1 in the Name box, then save it.")
                   .arg(GetFormCaption());
    box.icon = MsgIcon::Exclamation;
    messages().show(box);
    m_cboName->setFocus();
    return false;
}

bool frmRecordFrame::SaveRecordCycle()
{
    clsTableClass* table = MainTable();
    clsDatabase* db = RecordPart().FrameDatabase();
    if (!table || !db)
        return false;
    clsTable& t = table->TableObject();
    // Yes to leaving for a name chosen in the list stores the record shown, under its own name.
    if (UsesRecordModel() && !m_leavingName.isEmpty()) {
        const std::optional<bool> saved = SaveShownRecord(m_leavingName);
        if (saved && *saved) {
            RecordPart().AfterSave();
            ShowMessage(102);
        }
        return saved.value_or(false);
    }
    // Saved without leaving the name box, a name typed with blanks around it is not trimmed yet:
    // the row is found, stored and listed under the trimmed name, or every save would add a row.
    const QString name = m_cboName->currentText().trimmed();
    if (name != m_cboName->currentText()) {
        const QSignalBlocker block(m_cboName);
        m_cboName->setText(name);
    }
    qint32 key = t.GetIDByName(t.TableName(), name);
    // A rename answered Cancel leaves the record shown and chosen under the name typed over it:
    // Update stores that record under the typed name, never a copy of it beside the original.
    const int chosen = m_cboName->ListIndex();
    const bool renamesChosen = key == -1 && chosen >= 0 && m_cmdSave->text() == mduConstant::CaptionUpdate()
                               && m_cboName->ItemData(chosen) != -1 && m_cboName->itemText(chosen).trimmed() != name;
    if (renamesChosen)
        key = m_cboName->ItemData(chosen);

    // The record the model holds: its changed columns, where the row still holds what was read.
    std::optional<bool> savedShown;
    if (UsesRecordModel() && m_model.isStored() && (key == m_model.key().toInt() || (key == -1 && chosen >= 0 && m_cboName->ItemData(chosen) == m_model.key().toInt())))
        savedShown = SaveShownRecord(name);
    if (savedShown && !*savedShown)
        return false;
    if (key == -1 && !savedShown)
        key = RecordPart().NewRecordKey();

    bool written = savedShown.value_or(false);
    qint32 savedKey = savedShown ? m_model.key().toInt() : -1;
    if (!savedShown) try {
        Transaction transaction({db});
        written = openForWrite(t) && t.StartUpdate(key)
                  && t.PutField(QStringLiteral("Name"), name).toBool() && RecordPart().PutAllFields() && PutUntouchedTextsAsNull(t)
                  && t.Update();
        if (written) {
            t.SetBookmarkToLastModified();
            savedKey = t.GetField(t.TableName() + QStringLiteral("ID")).toInt();
            written = RecordPart().SaveDetails(savedKey);
        }
        if (written)
            transaction.commit();
    } catch (const DataError& e) {
        // The write that failed showed its own box; a failure of the transaction itself is shown here once.
        data::ShowError(&e, QStringLiteral("SaveRecord"), t.TableName());
        written = false;
    }
    if (!written) {
        ShowMessage(103);
        return false;
    }

    if (renamesChosen) {
        const QSignalBlocker block(m_cboName);
        m_cboName->setItemText(chosen, name);
        m_cboName->setEditText(name);
        m_typedNameAnswered.clear();
    }
    // A record added (or stored whole under another name) is the record shown from now on: the
    // model reads it as stored, so listing and choosing it asks nothing.
    if (UsesRecordModel() && !savedShown)
        TakeStoredRecord(savedKey);
    RecordPart().AfterSave();
    m_recordChanged = false;
    SetEditButtonsEnabled(false);
    if (mduFormLib::SelectListItemByText(m_cboName) < 0) {
        m_cboName->AddItem(name);
        const int index = m_cboName->count() - 1;
        SetRecordCount(m_cboName->count());
        m_cboName->setItemData(index, t.GetIDByName(t.TableName(), name));
        m_cboName->setListIndex(index);
        SyncRecordScroll();
    }
    ShowMessage(102);
    // Choosing the new name in the list shows the stored record again, and that showing may pass
    // through the change handlers: what is shown now is what was stored, so nothing is changed.
    setRecordChanged(false);
    SetEditButtonsEnabled(false);
    return true;
}

bool frmRecordFrame::PutUntouchedTextsAsNull(clsTable& t)
{
    // A window puts each box's text, '' for one nobody typed into; the household's own rows
    // (the shipped ones, those written by the change of one field) hold Null there.
    if (!UsesRecordModel())
        return true;
    const Recordset* row = t.CurrentRecordset();
    for (const RecordModel::Field& f : m_model.fields()) {
        if (!f.widget || !row || row->FieldIndex(f.column) < 0 || m_model.fieldChanged(f))
            continue;
        bool empty = false;
        if (f.kind == RecordModel::Kind::RichText) {
            const auto* notes = qobject_cast<const QTextEdit*>(f.widget.data());
            empty = notes && notes->toPlainText().isEmpty();
        } else if (f.kind == RecordModel::Kind::Text || f.kind == RecordModel::Kind::ListText) {
            const std::optional<QVariant> shown = m_model.shown(f);
            empty = shown && shown->typeId() == QMetaType::QString && shown->toString().isEmpty();
        }
        if (empty && !t.PutField(f.column, QVariant()).toBool())
            return false;
    }
    return true;
}

std::optional<QString> frmRecordFrame::ShownRecordSaveName()
{
    clsTableClass* table = MainTable();
    if (!UsesRecordModel() || !m_model.isStored() || !table)
        return std::nullopt;
    if (!m_leavingName.isEmpty())
        return m_leavingName;
    const QString name = m_cboName->currentText().trimmed();
    const qint32 modelKey = m_model.key().toInt();
    const qint32 key = table->TableObject().GetIDByName(table->TableName(), name);
    const int chosen = m_cboName->ListIndex();
    if (key == modelKey || (key == -1 && chosen >= 0 && m_cboName->ItemData(chosen) == modelKey))
        return name;
    return std::nullopt;
}

std::optional<bool> frmRecordFrame::SaveShownRecord(const QString& name)
{
    clsTableClass* table = MainTable();
    clsDatabase* db = RecordPart().FrameDatabase();
    if (!table || !db || !m_model.isStored())
        return std::nullopt;
    clsTable& t = table->TableObject();
    const QString keyColumn = t.TableName() + QStringLiteral("ID");
    const QVariant key = m_model.key();
    QList<mduRecordSave::ColumnChange> changes = m_model.changes();
    if (name != m_model.name().trimmed())
        changes.prepend({QStringLiteral("Name"), m_model.name(), name, dbText});
    const bool anything = !changes.isEmpty() || AnyCellChanged() || LinesChanged() || RecordPart().DetailsChanged();
    mduRecordSave::UpdateResult result;
    bool written = false;
    try {
        Transaction transaction({db});
        result = mduRecordSave::UpdateChanged(*db, t.TableName(), keyColumn, key, changes,
                                              anything ? RecordPart().OwnColumns() : QList<QPair<QString, QVariant>>{});
        written = result.outcome == mduRecordSave::UpdateResult::Written ||
                  result.outcome == mduRecordSave::UpdateResult::Unchanged;
        // The window's details (its lines, its rows in other tables) go with the row, in the same
        // transaction; the main table's set is put on the row for them.
        if (written && t.OpenRecordSet(t.TableName(), 1))
            t.SeekRecord(QStringLiteral("PrimaryKey"), mduLib::CNumberText(key.toInt()));
        if (written)
            written = RecordPart().SaveDetails(key.toInt());
        if (written)
            transaction.commit();
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("SaveRecord"), t.TableName());
        written = false;
    }
    if (result.outcome == mduRecordSave::UpdateResult::Moved || result.outcome == mduRecordSave::UpdateResult::Gone) {
        MessageBox box;
        box.title = GetFormCaption();
        box.text = mduRecordSave::MovedMessage(m_model.name(), result.moved,
                                               [this](const QString& column) { return RecordPart().FieldCaption(column); });
        box.icon = MsgIcon::Exclamation;
        messages().show(box);
        ShowMessage(103);
        return false;
    }
    if (!written) {
        ShowMessage(103);
        return false;
    }
    m_model.takeWritten(changes);
    m_model.setName(name);
    ForgetTypedCells();
    return true;
}

} // namespace cw
