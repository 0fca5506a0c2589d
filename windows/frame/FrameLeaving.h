#pragma once

#include "windows/frame/FramePart.h"

namespace cw {

// What a window adds to leaving its record (LeaveRecord): the answers to the question, closing,
// a choice in the name list given up, and the record bar at no record. Each hook has the frame's
// default.
struct FrameLeaving : FramePart {
protected:
    friend class frmRecordFrame;

    // Yes to the question: the record is checked and saved as Save would (without asking to
    // confirm); false keeps the record shown (the check or the save said why).
    virtual bool SaveBeforeLeaving();
    // No to the question: the changes are given up (the record shown next, or the window
    // closing, replaces them on screen).
    virtual void DiscardChanges() {}
    // What a window does before the question of its closing, so the question sees all that was
    // typed: the cells being typed in are left (a window with work beyond its cells adds to it).
    virtual void PrepareToClose();
    // Cancel on the question of a name chosen in the list: the list shows the record still on
    // screen again. A window whose state followed the choice while it was asked puts it back.
    virtual void StayedOnShownRecord() {}
    // Whether the record bar moved to no record (value 0) puts the buttons into new mode (the shop
    // window); elsewhere the name box's clearing does.
    virtual bool BarAtNoRecordStartsNew() const { return false; }
};

} // namespace cw
