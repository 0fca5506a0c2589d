// The name list and the name box of the record windows: filling the list, choosing, typing and
// renaming a name, and showing the record chosen.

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
#include "windows/frame/frmRecordFramePrivate.h"

#include <QAbstractButton>
#include <QApplication>
#include <QChartView>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <memory>
#include <utility>
#include <QMouseEvent>
#include <QTimer>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabWidget>

namespace cw {

using namespace recordframe_detail;

qint32 frmRecordFrame::CurrentRecordID() const
{
    const int index = m_cboName->ListIndex();
    return index >= 0 ? m_cboName->ItemData(index) : -1;
}

// --- Name list -----------------------------------------------------------------------------------

QString frmRecordFrame::NameListSql() const
{
    return m_nameListSql;
}

void frmRecordFrame::SetNameListSql(const QString& sSql)
{
    if (sSql.trimmed().isEmpty())
        return;
    m_nameListSql = sSql;
    ClearAllFields(1);
    FillNameList();
}

void frmRecordFrame::FillNameList()
{
    clsTableClass* table = const_cast<frmRecordFrame*>(this)->MainTable();
    if (!table)
        return;
    ShowMessage(107);
    const QString kept = m_cboName->currentText();
    {
        // The fill's own choice of an entry is no user's choice: the first record is chosen below.
        const QSignalBlocker block(m_cboName);
        const QString key = table->TableName() + QStringLiteral("ID");
        table->TableObject().FillList(m_cboName, NameListSql(), key, QStringLiteral("Name"));
        m_cboName->setCurrentIndex(-1);
        m_cboName->setEditText(kept);
    }
    SetRecordCount(m_cboName->count());
    mduLib::ShowStatusMessage(QString());
    SelectFirstRecord();
    // Nothing stored: there is no record to update or delete, whatever the load left.
    if (m_cboName->count() == 0 && !HasName()) {
        m_cmdSave->setText(mduConstant::CaptionAdd());
        m_cmdDelete->setEnabled(false);
    }
}

void frmRecordFrame::SelectFirstRecord()
{
    if (!HasName() && m_cboName->count() > 0) {
        m_cboName->setListIndex(0);
        m_sclRecordMove->setValue(1);
    }
}

void frmRecordFrame::SetRecordCount(int n)
{
    {
        const QSignalBlocker block(m_sclRecordMove);
        m_sclRecordMove->setMaximum(n);
    }
    m_lblPercent->setText(QStringLiteral("%1/%2").arg(m_sclRecordMove->value()).arg(m_sclRecordMove->maximum()));
}

void frmRecordFrame::SyncRecordScroll()
{
    SetRecordCount(m_cboName->count());
    const int index = m_cboName->ListIndex();
    if (index < 0) {
        if (m_sclRecordMove->value() > m_sclRecordMove->maximum())
            m_sclRecordMove->setValue(m_sclRecordMove->maximum());
    } else {
        m_sclRecordMove->setValue(index + 1);
    }
    SetRecordCount(m_cboName->count());
}

// --- The name box --------------------------------------------------------------------------------

void frmRecordFrame::onNameChanged()
{
    if (m_cboName->currentText().trimmed() != m_typedNameAnswered)
        m_typedNameAnswered.clear();
    const bool changedBefore = m_recordChanged && !m_nameOnlyChange;
    NameChanged();
    m_nameOnlyChange = m_recordChanged && !changedBefore;
}

void frmRecordFrame::NameChanged()
{
    SetButtonsForName();
    RefreshButtonsOnChange();
    SetCaptionName(m_cboName->currentText());
}

void frmRecordFrame::onNameSelected()
{
    const int index = m_cboName->ListIndex();
    const int shown = m_sclRecordMove->value() - 1;
    if (UsesRecordModel() && m_loadState == 2)
        UpdateRecordChanged();
    // Another name chosen from the list leaves the shown record: the same question as any other
    // way of leaving it. The record bar asked already when it moved (its value is the choice).
    // The shown record's own name chosen again by the person shows it again from its row: that
    // too would drop what was typed, and asks first. Code that assigns the shown name means to
    // show the record again, as the frame's rename does.
    const bool picked = m_cboName->property(kPickedByHand).toBool();
    m_cboName->setProperty(kPickedByHand, false);
    const bool again = picked && index == shown && index >= 0 && m_cboName->ItemData(index) == m_shownKey;
    if ((index != shown || again) && m_loadState == 2 && !m_inScroll && m_recordChanged && !m_nameOnlyChange) {
        const QString typedBefore = m_nameTextBefore;
        bool stays = false;
        if (UsesRecordModel() && m_model.isStored()) {
            // The question and a save under Yes are about the record the model holds, under its
            // own name, whatever the box reads now: nothing on the screen moves while it is asked.
            m_leavingName = m_model.name().trimmed();
            stays = !LeaveRecord(again ? QStringLiteral("showing it again") : QStringLiteral("opening another record"));
            m_leavingName.clear();
        } else {
            {
                // The box goes back to the shown record while the question is asked: a save under
                // Yes stores that record under its own name.
                const QSignalBlocker block(m_cboName);
                m_cboName->setListIndex(shown);
                m_cboName->setEditText(shown >= 0 ? m_cboName->itemText(shown) : typedBefore);
            }
            stays = !LeaveRecord(again ? QStringLiteral("showing it again") : QStringLiteral("opening another record"));
        }
        if (stays) {
            // Cancel: the list shows the record still on screen, as it was before the choice.
            {
                const QSignalBlocker block(m_cboName);
                m_cboName->setListIndex(shown);
                m_cboName->setEditText(again ? m_cboName->itemText(shown) : typedBefore);
            }
            SetCaptionName(m_cboName->currentText());
            LeavingPart().StayedOnShownRecord();
            return;
        }
        const QSignalBlocker block(m_cboName);
        m_cboName->setCurrentIndex(index);
    }
    if (index < 0) {
        ClearAllFields(1);
        return;
    }
    LoadSelectedRecord();
    if (m_sclRecordMove->maximum() < index + 1)
        SetRecordCount(index + 1);
    m_sclRecordMove->setValue(index + 1);
    SetRecordCount(m_cboName->count());
    RecordPart().AfterRecordSelected();
    RefreshCurrentTab();
    emit recordShown();
}

void frmRecordFrame::onNameKey(int keyCode, int shift)
{
    Q_UNUSED(shift);
    if (keyCode != 13)
        return;
    ProcessTypedName();
    m_sclRecordMove->setValue(m_cboName->ListIndex() + 1);
}

bool frmRecordFrame::LoadSelectedRecord()
{
    clsTableClass* table = MainTable();
    const qint32 key = CurrentRecordID();
    if (!table || m_cboName->ListIndex() < 0 || key == -1)
        return false;
    clsTable& t = table->TableObject();
    if (!t.OpenRecordSet(t.TableName(), 1) || !t.SeekRecord(QStringLiteral("PrimaryKey"), mduLib::CNumberText(key)))
        return false;
    // What the row holds is read before the window shows it: showing may move the table's set.
    if (UsesRecordModel())
        TakeShownRecord();
    m_shownKey = key;
    const qint16 state = m_loadState;
    m_loadState = 1;
    RecordPart().ShowRecord();
    if (UsesRecordModel())
        ShowNullDatesEmpty();
    m_loadState = state;
    if (UsesRecordModel()) {
        m_model.takeShownAsStart();
        ForgetTypedCells();
    }
    setRecordChanged(false);
    SetButtonsEditMode();
    mduLib::ShowStatusMessage(QString());
    SetCaptionName(m_cboName->currentText());
    m_householdShown = data::HouseholdChangeCount();
    m_householdMovedUnderTyping = false;
    return true;
}

void frmRecordFrame::ShowWhatTheHouseholdHolds()
{
    // Only between the person's actions: a question or a dialog on screen (whose closing activates
    // the window again) or the window's own filling is in the middle of one.
    if (!m_loaded || m_loadState != 2 || m_showingAgain || QApplication::activeModalWidget())
        return;
    if (data::HouseholdChangeCount() == m_householdShown)
        return;
    if (m_cboName->ListIndex() < 0 || m_shownKey == -1) {
        m_householdShown = data::HouseholdChangeCount();
        return;
    }
    // Never over the person's typing: a changed record, or a cell being typed in, stays as it is,
    // and its own save shows the household afterwards.
    bool typing = false;
    for (const ctlEditGrid* grid : findChildren<ctlEditGrid*>())
        typing = typing || grid->isEditing();
    if (UsesRecordModel() && !typing)
        UpdateRecordChanged();
    if (typing || m_recordChanged) {
        m_householdMovedUnderTyping = true;
        return;
    }
    ShowStoredRecordAgain();
}

void frmRecordFrame::ShowStoredRecordAgain()
{
    const QScopedValueRollback<bool> again(m_showingAgain, true);
    if (!LoadSelectedRecord())
        return;
    RecordPart().ReloadRecordDetails();
    setRecordChanged(false);
    m_householdShown = data::HouseholdChangeCount();
}

void frmRecordFrame::AfterOwnSave()
{
    // The save wrote what was shown; what another window stored while the typing was on screen
    // is shown now that nothing typed can be lost.
    if (m_householdMovedUnderTyping && !m_recordChanged)
        ShowStoredRecordAgain();
    m_householdMovedUnderTyping = false;
    m_householdShown = data::HouseholdChangeCount();
}

void frmRecordFrame::ProcessTypedName()
{
    // The question box takes the focus from the name box, whose leaving comes back here while it
    // is asked; a second box would ask again, and its answer undo the first.
    if (m_askingTypedName || m_askingToLeave)
        return;
    const QString text = m_cboName->currentText().trimmed();
    if (text != m_cboName->currentText())
        m_cboName->setText(text);
    if (text.isEmpty())
        return;
    // A listed name is chosen as a pick from the list is: the selection event shows its record.
    // The database tells no letter case apart, so neither does the list: "weekly" is "Weekly".
    if (const int listed = ListedNameIndex(text); listed >= 0 && m_cboName->itemText(listed).trimmed() != text)
        m_cboName->setText(m_cboName->itemText(listed).trimmed());
    if (const int found = mduFormLib::SelectListItemByText(m_cboName); found >= 0) {
        // Leaving the name box on the shown record's own name loads nothing: its unsaved edits stay.
        // The record shown is the one the frame showed, not the one the record bar points at: a
        // move of the bar asks first, and the box may lose the focus to that question.
        if (found != m_sclRecordMove->value() - 1 && (m_shownKey == -1 || m_cboName->ItemData(found) != m_shownKey))
            m_cboName->setListIndex(found);
        return;
    }
    // The first answer to a typed name stands, whichever road brings the name back (Enter,
    // leaving the box): Cancel left the shown record chosen, and it stays so.
    if (text == m_typedNameAnswered)
        return;
    if (SelectRecordByName())
        return;
    if (m_cmdSave->text() == mduConstant::CaptionAdd())
        return;
    ShowMessage(104);
    const auto asking = AskingAboutTypedName(text);

    int answer;
    const bool recordShown = m_sclRecordMove->value() > 0;
    bool focusStays = false;   // a failed check has put the focus on the field it names
    if (!recordShown) {
        answer = MduAppMsgBox::AskAddNewRecord(text);
    } else {
        const int current = m_sclRecordMove->value() - 1;
        const QString oldName = m_cboName->itemText(current);
        answer = MduAppMsgBox::AskRename(oldName, text);
        // A rename that stores the whole record checks it first: a record its checks refuse is
        // neither renamed nor saved.
        const bool checked = answer != kYes || !RecordPart().RenameSavesRecord() || (ValidateAllFields() && Validation());
        if (answer == kYes && checked && OpenRecordForUpdate(m_cboName->ItemData(current), text)) {
            if (m_model.isStored() && m_model.key().toInt() == m_cboName->ItemData(current))
                m_model.setName(text);
            m_cboName->setItemText(current, text);
            m_cboName->setText(m_cboName->itemText(current));
            // Shown again from its row, the record would lose the edits its save is to store. A
            // window on the model knows its record under the new name: nothing is read again.
            if (const int found = mduFormLib::SelectListItemByText(m_cboName);
                found >= 0 && !RecordPart().RenameSavesRecord() && !UsesRecordModel())
                m_cboName->setListIndex(found);
            RecordPart().AfterRename();
        } else if (answer == kYes) {
            // The record keeps its name, and the name box shows it again, selected for
            // retyping as after Cancel; the record stays shown with its unsaved edits.
            const QSignalBlocker block(m_cboName);
            m_cboName->setListIndex(current);
            m_cboName->setText(oldName);
            answer = kCancel;
            if (!checked) {
                ShowMessage(103);
                focusStays = true;
            }
        } else if (answer != kNo) {
            // Cancel leaves the window as it was, the typed text aside: the shown record stays
            // the chosen one, so nothing moves the record bar and nothing asks to save.
            const QSignalBlocker block(m_cboName);
            m_cboName->setListIndex(current);
            m_cboName->setEditText(text);
        }
    }
    if (answer == kYes) {
        if (recordShown) {
            if (RecordPart().RenameSavesRecord())
                SaveAndReadBack();   // checked before the rename
        } else if (!RecordPart().RenameSavesRecord()) {
            ValidateAndSave();
        } else {
            // The new name waits for the Save button, which adds the record under it; closing
            // first asks whether to save it.
            SetButtonsNewMode();
            SetEditButtonsEnabled(true);
            m_recordChanged = true;
        }
    } else if (answer == kNo) {
        ClearAllFields(1);
        SetButtonsNewMode();
        {
            // No record is shown any more: the bar says so without asking to save what was just cleared.
            const QSignalBlocker block(m_sclRecordMove);
            m_sclRecordMove->setValue(m_cboName->ListIndex() + 1);
        }
        SetRecordCount(m_cboName->count());
        // The typed name is a new record's: Save adds it, and closing asks before it is dropped.
        SetEditButtonsEnabled(true);
        m_recordChanged = true;
    } else if (!focusStays) {
        m_cboName->setSelStart(0);
        m_cboName->setSelLength(int(m_cboName->currentText().size()));
        m_cboName->setFocus();
    }
    SetCaptionName(m_cboName->currentText());
}

bool frmRecordFrame::SelectRecordByName()
{
    clsTableClass* table = MainTable();
    const QString name = m_cboName->currentText();
    const qint32 id = table ? table->TableObject().GetIDByName(table->TableName(), name) : -1;
    if (id == -1) {
        // No record is chosen; the fields keep what the user typed for the new name (a rename
        // answered No, or a new record, saves them under it).
        const QSignalBlocker block(m_cboName);
        m_cboName->setListIndex(-1);
        return false;
    }
    // The record may be listed already under its stored name in another letter case: it is chosen
    // there, not listed twice.
    int index = -1;
    for (int i = 0; i < m_cboName->count() && index < 0; ++i)
        if (m_cboName->ItemData(i) == id)
            index = i;
    if (index >= 0) {
        m_cboName->setText(m_cboName->itemText(index));
    } else {
        m_cboName->AddItem(name);
        index = m_cboName->count() - 1;
        m_cboName->setItemData(index, id);
        SetRecordCount(m_cboName->count());
    }
    m_cboName->setListIndex(index);
    return true;
}

int frmRecordFrame::ListedNameIndex(const QString& name) const
{
    const QString wanted = name.trimmed();
    for (int i = 0; i < m_cboName->count(); ++i)
        if (m_cboName->itemText(i).trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool frmRecordFrame::OpenRecordForUpdate(qint32 key, const QString& name)
{
    clsTableClass* table = MainTable();
    if (!table)
        return false;
    clsTable& t = table->TableObject();
    if (!t.OpenRecordSet(t.TableName(), 1) || !t.StartUpdate(key))
        return false;
    if (!t.PutField(QStringLiteral("Name"), name).toBool())
        return false;
    return t.Update();
}

void frmRecordFrame::SetCaptionName(const QString& name)
{
    if (m_formCaption.isEmpty())
        m_formCaption = windowTitle();
    setWindowTitle(name.isEmpty() ? m_formCaption : name + QStringLiteral(" - ") + m_formCaption);
}

} // namespace cw
