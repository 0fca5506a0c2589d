#pragma once

#include "windows/frame/FramePart.h"

#include <QList>
#include <QString>
#include <QVector>
#include <QtGlobal>

namespace cw {

class TypeCombo;

// One step of the deferred loading: `Pending` is the slot's own number until its step ran, then 0;
// `Interval` the timer's interval after the step (below 1 means 100 ms).
struct TriggerSlot {
    qint16 Pending = 0;
    qint32 Interval = 0;
};

// How a window is laid out, loaded and kept: its tabs' sizers, the steps of its deferred loading,
// its settings and type-ahead boxes, and what it keeps when it closes. Each hook has the frame's
// default.
struct FrameLayout : FramePart {
protected:
    friend class frmRecordFrame;

    // Sizers of the window's tabs 0, 1 and 4 (the frame lays out Summary, Graph and Notes).
    virtual void SizeTab(int tab) { Q_UNUSED(tab); }
    // The slots of the deferred loading; index 0 is never pending.
    virtual QVector<TriggerSlot> TriggerPlan() const;
    // The window's own step of the deferred loading (steps beyond the frame's 1 and 2, and step 1's
    // lists besides the name list).
    virtual void RunWindowStep(int k) { Q_UNUSED(k); }
    // The window's own settings keys, applied by SetProperties(0).
    virtual void ApplyWindowSettings() {}
    // The window's type-ahead boxes besides the name box.
    virtual QList<TypeCombo*> TypeAheadBoxes() const { return {}; }
    // The name the window's settings are kept under (its settings file, the Form Properties
    // popup): the form name, unless the window keeps one per mode.
    virtual QString SettingsName() const;
    // What the window keeps at Unload (before the placement is written).
    virtual void KeepAtUnload() {}
};

} // namespace cw
