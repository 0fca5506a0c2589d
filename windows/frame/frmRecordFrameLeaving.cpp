// Leaving the shown record: the record bar, the one question before another record is shown or
// the window closes, and the program closing.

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

bool frmRecordFrame::FindFirstUnsavedField()
{
    // Only the change handlers decide whether a stored record changed; a name that is not stored
    // has nothing saved to compare with.
    return true;
}

void frmRecordFrame::onRecordScroll(int value)
{
    if (m_inScroll)
        return;
    FlagScope scope(m_inScroll);
    const int shownIndex = m_cboName->ListIndex();
    if (m_loadState != 1 && shownIndex != value - 1 && !m_recordLeft
        && !LeaveRecord(QStringLiteral("opening another record"))) {
        // Cancelled or failed: the record and the user's edits stay; the bar goes back to it.
        m_sclRecordMove->setValue(shownIndex + 1);
        SetRecordCount(m_cboName->count());
        return;
    }
    if (LeavingPart().BarAtNoRecordStartsNew() && value == 0)
        SetButtonsNewMode();
    // At no record the name box names none: the name of the record left would otherwise stay in
    // it, and leaving the box would choose that record again.
    if (value == 0)
        EmptyNameBox();
    SetEditButtonsEnabled(value != 0);
    // The selection event follows every assignment; one already showing the record is not loaded twice.
    if (shownIndex != value - 1 || value == 0)
        m_cboName->setListIndex(value - 1);
    SetRecordCount(m_cboName->count());
}

bool frmRecordFrame::MoveAsksFirst()
{
    if (m_loadState == 1)
        return false;
    if (UsesRecordModel()) {
        UpdateRecordChanged();
        return m_recordChanged;
    }
    return m_recordChanged || !FindFirstUnsavedField();
}

void frmRecordFrame::onRecordBarAction(int action)
{
    Q_UNUSED(action);
    // A question asked from inside the bar's own press takes the release with its box: the bar
    // never hears it, its auto-repeat steps on after every answer and asks again, and after OK it
    // walks through the records by itself. So the bar stays on the shown record for now, and the
    // move is asked about once the press is over, once however long the arrow is held.
    if (m_inScroll || !MoveAsksFirst())
        return;
    const int target = m_sclRecordMove->sliderPosition();
    m_sclRecordMove->setSliderPosition(m_sclRecordMove->value());
    if (m_barMovePending || target == m_sclRecordMove->value())
        return;
    m_barMovePending = true;
    QTimer::singleShot(0, this, [this, target] { moveAfterBarPress(target); });
}

void frmRecordFrame::moveAfterBarPress(int target)
{
    m_barMovePending = false;
    // The box is about to take the pointer: the bar lets its press go now, so that it neither
    // repeats its step behind the box nor takes a later move as a drag.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(-1, -1), QPointF(-1, -1), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(m_sclRecordMove, &release);
    // The value handler (the frame's or the window's own) asks once; Cancel puts the bar back.
    m_sclRecordMove->setValue(target);
}

int frmRecordFrame::AskSaveBeforeLeaving(const QString& occasion)
{
    // Asked on a name chosen in the list, the question is about the record still shown, under its own name.
    if (!m_leavingName.isEmpty())
        return MduAppMsgBox::AskSaveBeforeClosing(m_leavingName + QStringLiteral(" - ") + GetFormCaption(), occasion);
    const bool named = HasName();
    return MduAppMsgBox::AskSaveBeforeClosing(named ? windowTitle() : QStringLiteral("the new ") + GetFormCaption(), occasion);
}

void frmRecordFrame::LeaveTypedCells()
{
    for (ctlEditGrid* grid : findChildren<ctlEditGrid*>())
        grid->LeaveEditedCell();
}

int frmRecordFrame::AskToLeave(const QString& occasion)
{
    LeaveTypedCells();
    // A new record is changed by what was typed into it, named or not; the comparison with the
    // stored record needs a name to find it by. A window on the record model compares with what
    // it read when it showed the record.
    if (UsesRecordModel())
        UpdateRecordChanged();
    else if (!m_recordChanged && HasName())
        m_recordChanged = !FindFirstUnsavedField();
    if (!m_recordChanged)
        return 0;
    // The box takes the focus from whatever had it, the name box included: that leaving is no
    // typed name to look up.
    QScopedValueRollback<bool> asking(m_askingToLeave, true);
    const int answer = AskSaveBeforeLeaving(occasion);
    if (answer != kYes && answer != kNo && occasion.isEmpty())
        ShowMessage(201);
    return answer;
}

bool frmRecordFrame::LeaveRecord(const QString& occasion)
{
    if (m_loadState == 1)
        return true;
    if (std::exchange(m_closingWithoutSave, false)) {
        LeaveTypedCells();
        LeavingPart().DiscardChanges();
        setRecordChanged(false);
        ShowMessage(103);
        return true;
    }
    const int answer = AskToLeave(occasion);
    if (answer == 0)
        return true;
    if (answer == kYes) {
        // The record is checked as Save checks it; a record that fails a check or the save stays
        // on screen with what the user typed.
        return LeavingPart().SaveBeforeLeaving();
    }
    if (answer == kNo) {
        LeavingPart().DiscardChanges();
        setRecordChanged(false);
        ShowMessage(103);
        return true;
    }
    return false;
}

int frmRecordFrame::AskBeforeProgramCloses()
{
    if (m_loadState == 1)
        return 0;
    LeavingPart().PrepareToClose();
    return AskToLeave(QString());
}

bool frmRecordFrame::TakeClosingAnswer(int answer)
{
    if (answer == kYes)
        return LeavingPart().SaveBeforeLeaving();
    m_closingWithoutSave = answer == kNo;
    return true;
}

} // namespace cw
