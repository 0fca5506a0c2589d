#pragma once

#include <QWidget>

class QToolButton;

// An up-down arrow pair that keeps no number of its own beyond Min, Max and Value: its owner
// steps whatever the arrows stand beside. The arrows never take the keyboard focus, so a
// click leaves the focus (and an open edit) in the text box beside them.

namespace cw {

class ctlUpDown : public QWidget {
    Q_OBJECT
public:
    explicit ctlUpDown(QWidget* parent = nullptr);

    int Min() const { return m_min; }
    void setMin(int value) { m_min = value; }
    int Max() const { return m_max; }
    void setMax(int value) { m_max = value; }
    int Value() const { return m_value; }
    void setValue(int value) { m_value = value; }

    QToolButton* upButton() const { return m_up; }
    QToolButton* downButton() const { return m_down; }

signals:
    void UpClick();
    void DownClick();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* m_up;
    QToolButton* m_down;
    int m_min = 0;
    int m_max = 0;
    int m_value = 0;
};

} // namespace cw
