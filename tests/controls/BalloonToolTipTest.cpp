#include "controls/CBalloonToolTip.h"

#include "lib/mduDesktop.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace cw::test {
namespace {

class BalloonToolTip : public ::testing::Test {
protected:
    void SetUp() override
    {
        mduLib::SetBalloonTips(1);
        window = std::make_unique<QWidget>();
        window->resize(400, 300);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override { mduLib::SetBalloonTips(1); }

    int visibleBalloons() const
    {
        QApplication::processEvents();
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QStringLiteral("balloonTip") && w->isVisible())
                ++n;
        return n;
    }
    QString shownText(const CBalloonToolTip& tip) const
    {
        return tip.tipWindow()->findChild<QLabel*>(QStringLiteral("balloonText"))->text();
    }

    std::unique_ptr<QWidget> window;
};

TEST_F(BalloonToolTip, InformationBalloonReplacesTheLastOne)
{
    CBalloonToolTip tip;
    tip.ShowBalloonInfo(window.get(), QStringLiteral("Milk"), QStringLiteral("first"), 1500, 300, 0);
    tip.ShowBalloonInfo(window.get(), QStringLiteral("Milk"), QStringLiteral("second"), 1500, 300, 0);
    EXPECT_EQ(visibleBalloons(), 1);
    EXPECT_TRUE(tip.Shown());
    EXPECT_EQ(shownText(tip), QStringLiteral("second"));
    EXPECT_TRUE(tip.CloseBox());
    EXPECT_TRUE(tip.tipWindow()->findChild<QToolButton*>(QStringLiteral("balloonClose"))->isVisible());
    EXPECT_EQ(tip.BackColor(), vbRgb(192, 255, 192));
    EXPECT_EQ(tip.Icon(), CBalloonToolTip::IconInfo);
}

TEST_F(BalloonToolTip, SwitchedOffShowsNothing)
{
    mduLib::SetBalloonTips(0);
    CBalloonToolTip tip;
    tip.ShowBalloonInfo(window.get(), QStringLiteral("t"), QStringLiteral("m"), 100, 100, 0);
    EXPECT_EQ(tip.tipWindow(), nullptr);
    EXPECT_FALSE(tip.Shown());
    // The pointer variant does not ask the switch.
    tip.ShowBalloonInfoXY(window.get(), QStringLiteral("t"), QStringLiteral("m"), 0);
    EXPECT_TRUE(tip.Shown());
}

TEST_F(BalloonToolTip, DestroyIsSafeTwiceAndWithoutBalloon)
{
    CBalloonToolTip tip;
    tip.Destroy();
    EXPECT_FALSE(tip.Shown());
    tip.ShowBalloonError(window.get(), QStringLiteral("Error"), QStringLiteral("bad"), 300, 300);
    EXPECT_EQ(tip.ForeColor(), vbRgb(255, 0, 0));
    tip.Destroy();
    tip.Destroy();
    EXPECT_FALSE(tip.Shown());
    EXPECT_EQ(visibleBalloons(), 0);
}

TEST_F(BalloonToolTip, TwipsBecomeClientPixelsAndTheBalloonPointsThere)
{
    if (twipsPerPixelX() != 15.0 || twipsPerPixelY() != 15.0)
        GTEST_SKIP() << "the screen is not at 96 dots per inch";
    EXPECT_EQ(CBalloonToolTip::twipsToClientPixels(1500, 300), QPoint(99, 19));
    CBalloonToolTip tip;
    tip.setPopupOnDemand(true);
    tip.CreateToolTip(window.get());
    tip.Move(1500, 300);
    const QPoint point = window->mapToGlobal(QPoint(99, 19));
    EXPECT_TRUE(QRect(point - QPoint(20, 20), QSize(40, 40)).contains(tip.tipWindow()->pos()));
}

TEST_F(BalloonToolTip, InformationTextIsWrappedButAReloadIsNot)
{
    CBalloonToolTip tip;
    const QString text = QStringLiteral("bought last on Monday at the corner shop");
    tip.ShowBalloonInfo(window.get(), QStringLiteral("Milk"), text, 300, 300, 15);
    EXPECT_TRUE(shownText(tip).contains(QLatin1Char('\n')));
    tip.ReloadBalloonInfo(text, 300, 300);
    EXPECT_EQ(shownText(tip), text);
}

TEST_F(BalloonToolTip, TitleReachesTheBalloonOnlyWithAnIcon)
{
    CBalloonToolTip tip;
    tip.setPopupOnDemand(true);
    tip.CreateToolTip(window.get());
    tip.setTitle(QStringLiteral("Later"));
    QLabel* title = tip.tipWindow()->findChild<QLabel*>(QStringLiteral("balloonTitle"));
    EXPECT_EQ(title->text(), QString());
    tip.CreateToolTip(window.get());
    title = tip.tipWindow()->findChild<QLabel*>(QStringLiteral("balloonTitle"));
    EXPECT_EQ(title->text(), QStringLiteral("Later"));
    tip.setIcon(CBalloonToolTip::IconWarning);
    tip.setTitle(QStringLiteral("Now"));
    EXPECT_EQ(title->text(), QStringLiteral("Now"));
}

} // namespace
} // namespace cw::test
