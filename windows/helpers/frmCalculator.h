#pragma once

#include "windows/helpers/CalculatorMachine.h"
#include "windows/helpers/HelperWindow.h"

#include <QPointer>

#include <memory>

class QEventLoop;
class QLabel;
class QPushButton;

namespace cw {

// What the calculator keeps for the run: its arithmetic (operands survive closing) and the grid
// column a bulk entry fills.
struct CalculatorState {
    CalculatorMachine machine;
    QPointer<QObject> bulkTarget;
    int bulkCol = 0;
};

// The Calculator window: a four-function calculator that serves a number field once
// (UseCalculator waits until Set or Esc) or fills a grid column row by row (bulk entry).
class frmCalculator : public HelperWindow {
    Q_OBJECT
public:
    explicit frmCalculator(QWidget* parent = nullptr);
    ~frmCalculator() override;

    // Waits, with the program's events running, until Set (the read-out goes into aControl when
    // it still has its name), Esc, the window closing or another UseCalculator call; unless
    // iNotUnload is -1 the window then closes. The caller's name and PosX, PosY are not used.
    Q_INVOKABLE void UseCalculator(QObject* aControl, const QString& sCallerName = QString(), double PosX = 0,
                                   double PosY = 0, int iNotUnload = 0);
    Q_INVOKABLE void UseCalculatorForBulkEntry(QObject* aControl, int iCol);
    // The read-out into the bulk target's current row, then on to the next row.
    Q_INVOKABLE void SetValue();
    Q_INVOKABLE void PopupMenuAction(const QString& ActiveBy, int Index);

    CalculatorMachine& machine() { return m_state->machine; }
    bool waiting() const { return m_loop != nullptr; }
    // A button press as a click on it; `caption` as on the buttons ("7", ".", "%", "C", "CE",
    // "/", "+", "*", "-", "=", "Set").
    void press(const QString& caption);

protected:
    void activationChanged(bool active) override;
    // Esc is the calculator's own key (CE, the end of a wait) before it closes the window.
    void escapePressed() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    enum class WaitEnd { None, Set, Escape, Closed };
    void operatorStep(const QString& op);
    // True when the key is the calculator's (key preview).
    bool keyPressed(const QKeyEvent* event);
    void showReadout();
    void loadValueFromTarget();
    void endWait(WaitEnd how);
    void showPopup();

    std::shared_ptr<CalculatorState> m_state;
    QLabel* m_readout = nullptr;
    QPushButton* m_equals = nullptr;
    QPushButton* m_set = nullptr;
    QPushButton* m_one = nullptr;
    QEventLoop* m_loop = nullptr;
    WaitEnd m_waitEnd = WaitEnd::None;
};

} // namespace cw

Q_DECLARE_METATYPE(std::shared_ptr<cw::CalculatorState>)
