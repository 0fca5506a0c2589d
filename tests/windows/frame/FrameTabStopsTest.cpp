#include "tests/windows/frame/FrameFixture.h"

#include <QPushButton>

using namespace cw;
using namespace cw::test;

namespace {

class FrameTabStops : public FrameFixture {};

QString policies(const QList<QPointer<QWidget>>& controls)
{
    QStringList out;
    for (const QPointer<QWidget>& c : controls)
        if (c)
            out << c->objectName() + QLatin1Char('=') + QString::number(int(c->focusPolicy()));
    return out.join(QLatin1Char(' '));
}

} // namespace

// Taken out of the tab order, no control of the window is a tab stop; put back, each has the
// policy it had, a click-only button and the name box's parts (which hand their policy on to
// each other) included.
TEST_F(FrameTabStops, EachControlGetsItsOwnFocusPolicyBack)
{
    frmTestRecord* w = openLoaded();
    auto* clickOnly = new QPushButton(QStringLiteral("Click"), w->TabPage(0));
    clickOnly->setObjectName(QStringLiteral("cmdClickOnly"));
    clickOnly->setFocusPolicy(Qt::ClickFocus);
    QList<QPointer<QWidget>> controls;
    for (QWidget* c : w->findChildren<QWidget*>())
        controls.append(c);
    const QString before = policies(controls);

    w->setTabStops(false);
    for (const QPointer<QWidget>& c : std::as_const(controls))
        EXPECT_FALSE(c->focusPolicy() & Qt::TabFocus) << c->objectName().toStdString();
    w->setTabStops(false);
    w->setTabStops(true);
    EXPECT_EQ(policies(controls).toStdString(), before.toStdString());
    EXPECT_EQ(clickOnly->focusPolicy(), Qt::ClickFocus);
}
