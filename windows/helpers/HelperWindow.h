#pragma once

#include "shell/WindowRegistry.h"

#include <QMetaType>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>

// What the small helper windows (find, calendar, calculator) share: state that lives for the
// whole run while the window itself comes and goes, and their place in the frame.

namespace cw {

// The run-long state object of a form, kept by the window registry; made on first use.
template <typename State>
std::shared_ptr<State> helperState(const QString& formName)
{
    QVariant& slot = WindowRegistry::instance().formState(formName)[QStringLiteral("state")];
    if (!slot.canConvert<std::shared_ptr<State>>() || !slot.value<std::shared_ptr<State>>())
        slot = QVariant::fromValue(std::make_shared<State>());
    return slot.value<std::shared_ptr<State>>();
}

// A fixed-size helper: no minimize or maximize box, the size in twips, its frame kept above the
// record windows unless `inFront` is false. Call once it sits in the frame.
void placeHelperWindow(QWidget* window, int widthTwips, int heightTwips, bool inFront = true);
// The window's frame: the MDI sub-window that holds it, or the window itself.
QWidget* helperFrame(QWidget* window);
// Esc in `window` that none of its controls takes runs `close`, as Esc closes a dialog; its lists
// and grids, which take every key, pass Esc on unless a cell is being typed in. Call once the
// window's controls are made.
void closeOnEscape(QWidget* window, std::function<void()> close);
// Calls `changed(true)` when the window becomes the active child, `changed(false)` when it
// stops being it.
void watchActivation(QWidget* window, std::function<void(bool active)> changed);

// The base of the helper windows: once the registry has put the window into the frame it is
// sized, kept in front and told of its activations.
class HelperWindow : public QWidget {
    Q_OBJECT
public:
    HelperWindow(const QString& formName, int widthTwips, int heightTwips, QWidget* parent = nullptr);
    // A helper as large as a record window stands among them rather than in front of them.
    HelperWindow(const QString& formName, int widthTwips, int heightTwips, bool inFront, QWidget* parent = nullptr);

protected:
    // The window sits in the frame now (its first opening).
    virtual void placed() {}
    // Esc pressed anywhere in the window: it closes, as its Close does.
    virtual void escapePressed();
    virtual void activationChanged(bool active) { Q_UNUSED(active); }

private:
    int m_width;
    int m_height;
    bool m_inFront = true;
    bool m_placed = false;
};

} // namespace cw
