// The buttons of the record windows: their modes and enabling, New and Clear, Refresh and Save.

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

void frmRecordFrame::SetButtonsNewMode()
{
    m_cmdNew->setText(mduConstant::CaptionClear());
    m_cmdSave->setText(mduConstant::CaptionAdd());
    m_cmdDelete->setEnabled(false);
}

bool frmRecordFrame::InNewMode() const
{
    return m_cmdNew->text() == mduConstant::CaptionClear();
}

bool frmRecordFrame::HasName() const
{
    return !m_cboName->currentText().trimmed().isEmpty();
}

void frmRecordFrame::SetButtonsEditMode()
{
    m_cmdNew->setText(mduConstant::CaptionNew());
    m_cmdSave->setText(mduConstant::CaptionUpdate());
    m_cmdDelete->setEnabled(RecordPart().CanDeleteRecord());
}

void frmRecordFrame::ShowNextAfterDelete(const std::function<void()>& disableEditing)
{
    const int index = mduFormLib::SelectListItemByText(m_cboName);
    if (index >= 0)
        m_cboName->removeItem(index);
    ClearAllFields(1);
    if (disableEditing)
        disableEditing();
    else
        SetEditButtonsEnabled(false);
    SyncRecordScroll();
    m_cboName->setListIndex(m_sclRecordMove->value() - 1);
    ShowMessage(105);
}

void frmRecordFrame::SetEditButtonsEnabled(bool enabled)
{
    const bool hasName = HasName();
    m_cmdNew->setEnabled(hasName || InNewMode());
    m_cmdRefresh->setEnabled(hasName);
    m_cmdSave->setEnabled(enabled);
}

void frmRecordFrame::SetButtonsForName()
{
    if (HasName()) {
        m_cmdDelete->setText(mduConstant::CaptionDelete());
        m_cmdDelete->setEnabled(RecordPart().CanDeleteRecord());
        SetEditButtonsEnabled(true);
    } else {
        SetEditButtonsEnabled(false);
        m_cmdDelete->setEnabled(false);
    }
    m_cmdRefresh->setEnabled(false);
}

void frmRecordFrame::RefreshButtonsOnChange()
{
    if (m_loadState != 2)
        return;
    if (UsesRecordModel()) {
        UpdateRecordChanged();
        return;
    }
    SetEditButtonsEnabled(HasName());
    m_recordChanged = true;
    m_nameOnlyChange = false;
    // A change beyond the cells: typing a cell back no longer makes the record as stored.
    m_typingOnly = {};
}

void frmRecordFrame::onNewClick()
{
    const QString caption = m_cmdNew->text();
    if (caption != mduConstant::CaptionNew() && caption != mduConstant::CaptionClear())
        return;
    if (!LeaveRecord(caption == mduConstant::CaptionNew() ? QStringLiteral("starting a new record")
                                                          : QStringLiteral("clearing")))
        return;
    if (caption == mduConstant::CaptionNew()) {
        SetButtonsNewMode();
        SetEditButtonsEnabled(true);
        const bool barMoves = m_sclRecordMove->value() != m_sclRecordMove->minimum();
        {
            // Value 0 through the scroll handler empties the name box and clears the fields; the
            // record was left above, and is not asked about again.
            FlagScope left(m_recordLeft);
            m_sclRecordMove->setValue(m_sclRecordMove->minimum());
        }
        // The new record starts nameless also where the bar stood at no record already (a name
        // typed for a record not stored, the fields typed for it): a name left in the box would
        // be taken, as the focus leaves it, for the record to show or rename.
        if (!barMoves) {
            EmptyNameBox();
            ClearAllFields(1);
            SetEditButtonsEnabled(false);
        }
        m_cboName->setFocus();
    } else if (caption == mduConstant::CaptionClear()) {
        // Clear starts a new record afresh, with no name: a name left in the box kept a record
        // chosen behind the emptied fields, so the next name typed read as its rename and the
        // emptied fields as its changes. A name typed next asks to be added.
        {
            const QSignalBlocker bar(m_sclRecordMove);
            m_sclRecordMove->setValue(m_sclRecordMove->minimum());
        }
        EmptyNameBox();
        ClearAllFields(1);
        m_cboName->setFocus();
        SetButtonsEditMode();
        SetButtonsForName();
    }
}

void frmRecordFrame::EmptyNameBox()
{
    const QSignalBlocker block(m_cboName);
    m_cboName->setCurrentIndex(-1);
    m_cboName->setEditText(QString());
}

void frmRecordFrame::onRefreshClick()
{
    RefreshButtonClick();
}

void frmRecordFrame::RefreshButtonClick()
{
    if (m_cboName->ListIndex() < 0)
        return;
    if (!LeaveRecord(QStringLiteral("Refreshing")))
        return;
    LoadSelectedRecord();
    RecordPart().ReloadRecordDetails();
    setRecordChanged(false);
}

void frmRecordFrame::onSaveClick()
{
    SaveButtonClick();
}

void frmRecordFrame::SaveButtonClick()
{
    if (!ValidateAllFields())
        return;
    ConfirmAndSave(true);
}

void frmRecordFrame::ClickCmdSave()
{
    // A status of an earlier save never stands for this one.
    mduLib::ShowStatusMessage(QString());
    // File > Save without a name in the name box has no record to save, as Save is not offered.
    if (!HasName())
        return;
    // As a click on the button: the focus leaves a grid cell still in its editor first, so the
    // cell is written and the window takes its line before the save. A Save held back takes no
    // focus, so the window takes it then: the cell is written either way, and what was typed may
    // be what enables Save.
    for (QWidget* w = QApplication::focusWidget(); w && w != this; w = w->parentWidget())
        if (qobject_cast<ctlEditGrid*>(w)) {
            QWidget* to = m_cmdSave->isEnabled() ? static_cast<QWidget*>(m_cmdSave) : this;
            to->setFocus(Qt::OtherFocusReason);
            break;
        }
    LeaveTypedCells();
    // The toolbar's Save is the button's: what the button would not do, it does not do either.
    if (m_cmdSave->isEnabled())
        PressSaveButton();
}

void frmRecordFrame::PressSaveButton()
{
    m_cmdSave->click();
}

void frmRecordFrame::ClearAllFields(int iStart)
{
    m_loadState = 1;
    m_grdSummary->Clear();
    m_chaGraph->hide();
    SetCaptionName(m_cboName->currentText());
    m_rtbNotes->clear();
    RecordPart().ClearFields(iStart);
    m_shownKey = -1;
    if (UsesRecordModel()) {
        m_model.loadNew();
        ForgetTypedCells();
    }
    m_loadState = 2;
    setRecordChanged(false);
}

} // namespace cw
