#pragma once

#include "windows/frame/FramePart.h"

#include <QString>
#include <QStringList>

namespace cw {

// The tabs beyond Details: the item tab, the Summary and Graph tabs driven by the window's
// Summary rows, and the window's own popups (the frame answers the notes box, the summary grid
// and the chart). Each hook has the frame's default.
struct FrameTabs : FramePart {
protected:
    friend class frmRecordFrame;

    // Tab 4's list filled again when it is shown or the record changes.
    virtual void RefreshItemTab() {}
    // A window's popup captions for one of its controls (position 0 unused); empty: not its own.
    virtual QStringList PopupItems(const QString& control) { Q_UNUSED(control); return {}; }
    // A window's action for item `index` of its own control's popup.
    virtual void PopupAction(const QString& control, int index) { Q_UNUSED(control); Q_UNUSED(index); }
    // A summary's statement and caption for the shown record, for the grid and the graph alike:
    // the first "?" of the statement takes the record's key, of the caption the name box text.
    virtual QString SummarySql(const QString& sql) const;
    // Whether the summary and graph tabs have something to show: a shown record, unless the
    // window's summaries are about something else. An empty SummarySql keeps what they show.
    virtual bool HasSummarySubject() const;
    // The ledger windows' summaries are about the name in the name box, whatever it holds: the
    // first "??" of the statement (else its first "?") takes that name as an SQL text, of the
    // caption the name itself; with an empty box both take an empty text. No record need be shown.
    virtual bool SummariesByName() const { return false; }
    virtual QString SummaryCaption(const QString& description) const;
    // The caption of a summary whose statement is `sql` (as stored): SummaryCaption unless the
    // window fills its caption the way the statement's placeholders tell.
    virtual QString SummaryCaptionFor(const QString& description, const QString& sql) const;
    // Runs before the summary or graph of that name reads its rows: a window whose summaries read
    // a work table builds it here.
    virtual void PrepareSummary(const QString& summaryName) { Q_UNUSED(summaryName); }
};

} // namespace cw
