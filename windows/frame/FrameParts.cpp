// The defaults of the frame's hook interfaces that go by what the window shows.

#include "windows/frame/frmRecordFrame.h"

#include "controls/TypeCombo.h"
#include "controls/ctlEditGrid.h"
#include "data/DatabaseGlobals.h"
#include "lib/mduFormWidgets.h"
#include "tables/common/clsSummary.h"
#include "windows/ledgershared/mduLedgerWindow.h"

#include <QLabel>

namespace cw {

frmRecordFrame& FramePart::RecordFrame() const
{
    // A part the window takes is the window itself; only the frame's own defaults are told.
    if (m_frame)
        return *m_frame;
    // The hook interfaces do not derive from the frame, so the cast goes across the whole window
    // object at run time. It needs a part that really sits in a frmRecordFrame; a part standing
    // alone must have m_frame set first, as PartOf does.
    return *dynamic_cast<frmRecordFrame*>(const_cast<FramePart*>(this));
}

// --- FrameRecord ---------------------------------------------------------------------------------

clsDatabase* FrameRecord::FrameDatabase() const
{
    return gProductDatabase;
}

QString FrameRecord::FieldCaption(const QString& column) const
{
    // The label the window shows beside the field ("Description:"), else the column's words.
    if (const RecordModel::Field* f = RecordFrame().Model().fieldOf(column); f && f->widget)
        for (QLabel* label : RecordFrame().findChildren<QLabel*>())
            if (label->buddy() == f->widget || label->objectName().compare(QStringLiteral("lbl") + column, Qt::CaseInsensitive) == 0)
                return label->text().remove(u'&').remove(u':').trimmed();
    // A space goes in only where a capital follows a small letter: "PhoneNo" becomes "Phone No",
    // and "ShopID" becomes "Shop ID" because the D follows a capital.
    QString words;
    for (int i = 0; i < column.size(); ++i) {
        if (i > 0 && column[i].isUpper() && column[i - 1].isLower())
            words += u' ';
        words += column[i];
    }
    return words;
}

// --- FrameLeaving --------------------------------------------------------------------------------

bool FrameLeaving::SaveBeforeLeaving()
{
    return RecordFrame().ValidateAndSave();
}

void FrameLeaving::PrepareToClose()
{
    RecordFrame().LeaveTypedCells();
}

// --- FrameLines ----------------------------------------------------------------------------------

void FrameLines::GridCellEdited(ctlEditGrid* grid)
{
    RecordFrame().ChangedByGridCell(grid);
}

int FrameLines::SplitGridColumnWidth(int gridWidth) const
{
    return int(mduFormLib::FitSize(gridWidth, 700, 0));
}

void FrameLines::SizeSplitGridColumns(ctlEditGrid* grid, int gridWidth)
{
    // A grid with column 0 alone has nothing to size. The width comes from a virtual hook, so a
    // window can override just that and keep this method.
    if (grid->Cols() > 1)
        grid->setColWidth(1, SplitGridColumnWidth(gridWidth));
}

// --- FrameTabs -----------------------------------------------------------------------------------

QString FrameTabs::SummarySql(const QString& sql) const
{
    if (SummariesByName())
        return mduLedgerWindow::SummarySqlForName(sql, RecordFrame().cboName()->currentText());
    return clsSummary::FillSql(sql, RecordFrame().CurrentRecordID());
}

bool FrameTabs::HasSummarySubject() const
{
    return SummariesByName() || RecordFrame().cboName()->ListIndex() >= 0;
}

QString FrameTabs::SummaryCaptionFor(const QString& description, const QString& sql) const
{
    if (SummariesByName())
        return mduLedgerWindow::SummaryCaptionForName(description, sql, RecordFrame().cboName()->currentText());
    // Goes through the virtual hook, so a window that overrides only SummaryCaption is still
    // heard; the statement plays no part on this path.
    return SummaryCaption(description);
}

QString FrameTabs::SummaryCaption(const QString& description) const
{
    return clsSummary::FillCaption(description, RecordFrame().cboName()->currentText());
}

// --- FrameLayout ---------------------------------------------------------------------------------

QVector<TriggerSlot> FrameLayout::TriggerPlan() const
{
    // After step 1 the timer waits 1 ms and after step 2 it waits 1000 ms; the 0 after step 3
    // means the 100 ms fallback. Step 3 is beyond the frame's own two, so it goes to
    // RunWindowStep.
    return {{0, 0}, {1, 1}, {2, 1000}, {3, 0}};
}

QString FrameLayout::SettingsName() const
{
    return RecordFrame().FormName();
}

// --- Finding the parts ---------------------------------------------------------------------------

template <class Part>
Part& frmRecordFrame::PartOf(Part& own) const
{
    // The window's own interface comes first. While the frame's constructor runs, the object is
    // not yet the derived window, so a call made there gets the default part.
    if (auto* taken = dynamic_cast<Part*>(const_cast<frmRecordFrame*>(this)))
        return *taken;
    // The default part is no window, so RecordFrame would have nothing to cast to without this
    // pointer.
    own.m_frame = const_cast<frmRecordFrame*>(this);
    return own;
}

FrameRecord& frmRecordFrame::RecordPart() const
{
    return PartOf(m_ownRecordPart);
}

FrameLeaving& frmRecordFrame::LeavingPart() const
{
    return PartOf(m_ownLeavingPart);
}

FrameLines& frmRecordFrame::LinesPart() const
{
    return PartOf(m_ownLinesPart);
}

FrameTabs& frmRecordFrame::TabsPart() const
{
    return PartOf(m_ownTabsPart);
}

FrameLayout& frmRecordFrame::LayoutPart() const
{
    return PartOf(m_ownLayoutPart);
}

} // namespace cw
