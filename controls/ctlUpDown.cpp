/*
 * Stacks two arrow buttons over the widget's whole area and passes their clicks on as signals,
 * changing no stored number.
 */
#include "controls/ctlUpDown.h"

#include <QToolButton>

namespace cw {

ctlUpDown::ctlUpDown(QWidget* parent) : QWidget(parent)
{
    m_up = new QToolButton(this);
    m_down = new QToolButton(this);
    m_up->setObjectName(QStringLiteral("upButton"));
    m_down->setObjectName(QStringLiteral("downButton"));
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {m_up, m_down}) {
        b->setFocusPolicy(Qt::NoFocus);
        // A button held down keeps emitting clicked, so one press can signal the owner many times.
        b->setAutoRepeat(true);
        b->setAutoRaise(false);
    }
    setFocusPolicy(Qt::NoFocus);
    connect(m_up, &QToolButton::clicked, this, &ctlUpDown::UpClick);
    connect(m_down, &QToolButton::clicked, this, &ctlUpDown::DownClick);
}

void ctlUpDown::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int half = height() / 2;
    m_up->setGeometry(0, 0, width(), half);
    // The lower button takes the odd pixel: height 21 gives 10 above, 11 below.
    m_down->setGeometry(0, half, width(), height() - half);
}

} // namespace cw
