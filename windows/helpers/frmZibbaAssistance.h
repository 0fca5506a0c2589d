#pragma once

#include "windows/helpers/HelperWindow.h"
#include "windows/helpers/mduTour.h"

class QLabel;
class QTextEdit;
class QTimer;
class QToolButton;

namespace cw {

// The assistant: a small window in the frame's bottom-right corner, above the windows it
// drives, that walks through the tour file step by step and lets a record window demonstrate a
// step through its ZibbaAssistance hook.
class frmZibbaAssistance : public HelperWindow {
    Q_OBJECT
public:
    explicit frmZibbaAssistance(QWidget* parent = nullptr);

    Q_INVOKABLE QString GetFormCaption() const { return windowTitle(); }

    int CurrentStep() const { return m_current; }
    QLabel* lblHeading() const { return m_heading; }
    QTextEdit* txtInstruction() const { return m_instruction; }
    QToolButton* imgDirection(int i) const { return m_direction[i]; }
    const QVector<mduTour::Step>& Steps() const { return m_steps; }
    // The click on direction image `index` (0 Next, 1 Previous).
    void GoStep(int index);
    // The windows whose hook the tour calls.
    static bool DrivesWindow(const QString& name);

protected:
    void placed() override;
    void activationChanged(bool active) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onTick();
    void ShowStep(int step);

    QVector<mduTour::Step> m_steps;
    int m_current = 0;
    QLabel* m_heading = nullptr;
    QTextEdit* m_instruction = nullptr;
    QToolButton* m_direction[2] = {nullptr, nullptr};
    QLabel* m_picture = nullptr;
    QTimer* m_timer = nullptr;
};

} // namespace cw
