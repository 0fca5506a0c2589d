#pragma once

namespace cw {

class frmRecordFrame;

// What the frame's hook interfaces (FrameRecord, FrameLeaving, FrameLines, FrameTabs, FrameLayout)
// share: the record window they belong to. A window takes an interface by deriving from it beside
// frmRecordFrame, publicly, once: the frame finds it on the window at every call, so a window
// overrides only the hooks it has, and a window that takes none gets each default.
class FramePart {
public:
    virtual ~FramePart() = default;

protected:
    FramePart() = default;
    FramePart(const FramePart&) = default;
    FramePart& operator=(const FramePart&) = default;

    // The window the part belongs to, for the defaults that go by what it shows.
    frmRecordFrame& RecordFrame() const;

private:
    friend class frmRecordFrame;
    // Set for the frame's own defaults, which stand beside the window rather than in it.
    frmRecordFrame* m_frame = nullptr;
};

} // namespace cw
