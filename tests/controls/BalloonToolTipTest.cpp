#include "controls/CBalloonToolTip.h"

#include "lib/mduDesktop.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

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

// A balloon shown at a place goes when what it speaks of is gone from the person's eyes: it stayed
// until another balloon or a tab change, and showed over the next window opened. The next click,
// its window hidden or deactivated, or another window shown or come forward ends it; keys (the
// word stands while the person mends what it speaks of), a mouse moving about and the balloon's
// own window coming forward again do not.
TEST_F(BalloonToolTip, ABalloonAtAPlaceGoesWhenItsWindowIsNoLongerBeforeThePerson)
{
    enum class What { AnotherWindowOpens, AnotherWindowComesForward, AnotherInnerWindowOpens, ItsInnerWindowCloses,
                      ItsWindowHides, AKey, AClickElsewhere, AMouseMove, ItsWindowComesForwardAgain };
    struct Case { const char* name; What what; bool stays; };
    const Case cases[] = {
        {"another window opens", What::AnotherWindowOpens, false},
        {"another window comes forward", What::AnotherWindowComesForward, false},
        {"another window opens inside the frame", What::AnotherInnerWindowOpens, false},
        {"its window inside the frame closes", What::ItsInnerWindowCloses, false},
        {"its window hides", What::ItsWindowHides, false},
        {"a key", What::AKey, true},
        {"a click elsewhere", What::AClickElsewhere, false},
        {"the mouse moves", What::AMouseMove, true},
        {"its window comes forward again", What::ItsWindowComesForwardAgain, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The program's frame: its record windows are windows inside it.
        QWidget frameWindow;
        frameWindow.resize(600, 400);
        auto* area = new QMdiArea(&frameWindow);
        area->resize(600, 400);
        auto* inner = area->addSubWindow(new QWidget);
        auto* box = new QLineEdit(inner->widget());
        inner->resize(300, 200);
        QWidget other;
        other.resize(200, 100);
        if (c.what == What::AnotherWindowComesForward || c.what == What::ItsWindowComesForwardAgain) {
            other.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
        }
        frameWindow.show();
        inner->show();
        frameWindow.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frameWindow));
        box->setFocus();

        CBalloonToolTip tip;
        tip.ShowBalloonWarning(box, QStringLiteral("Key Not Taken"), QStringLiteral("\"1.2.\" cannot be a number"), 300, 300);
        ASSERT_EQ(visibleBalloons(), 1);
        std::unique_ptr<QWidget> opened;
        switch (c.what) {
        case What::AnotherWindowOpens:
            opened = std::make_unique<QWidget>();
            opened->show();
            break;
        case What::AnotherWindowComesForward:
            other.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
            break;
        case What::AnotherInnerWindowOpens:
            area->addSubWindow(new QWidget)->show();
            break;
        case What::ItsInnerWindowCloses:
            inner->close();
            break;
        case What::ItsWindowHides:
            frameWindow.hide();
            break;
        case What::AKey:
            QTest::keyClick(box, Qt::Key_Backspace);
            break;
        case What::AClickElsewhere:
            QTest::mouseClick(area->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(500, 350));
            break;
        case What::AMouseMove:
            QTest::mouseMove(box, QPoint(2, 2));
            break;
        case What::ItsWindowComesForwardAgain:
            other.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
            tip.ShowBalloonWarning(box, QStringLiteral("Key Not Taken"), QStringLiteral("again"), 300, 300);
            frameWindow.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&frameWindow));
            break;
        }
        EXPECT_EQ(visibleBalloons(), c.stays ? 1 : 0);
        EXPECT_EQ(tip.Shown(), c.stays);
    }
}

// A balloon stands for what it speaks of, clear of it and whole on the screen: on a small screen of
// 320 by 240 pixels, a balloon of 200 by 60 hangs below a cell, stands above it where the screen
// ends first, and moves sideways rather than run off an edge, its stem still at the cell.
TEST(BalloonPlacement, ABalloonStandsClearOfItsCellAndOnTheScreen)
{
    const QRect screen(0, 0, 320, 240);
    const QSize size(200, 60);
    struct Case { const char* name; QRect cell; bool centered; QRect frame; bool stemUp; int stemX; };
    const Case cases[] = {
        {"room below", QRect(40, 50, 60, 20), false, QRect(66, 70, 200, 60), true, 4},
        {"the screen ends below: above", QRect(40, 200, 60, 20), false, QRect(66, 140, 200, 60), false, 4},
        {"near the right edge: moved left", QRect(260, 50, 60, 20), false, QRect(120, 70, 200, 60), true, 170},
        {"centred at the left edge: moved right", QRect(0, 50, 40, 20), true, QRect(0, 70, 200, 60), true, 20},
        {"a tall area: the side with more room, on the screen", QRect(100, 30, 60, 200), false, QRect(120, 0, 200, 60), false, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CBalloonToolTip::Placement place = CBalloonToolTip::placeBeside(size, c.cell, screen, c.centered);
        EXPECT_EQ(place.frame, c.frame);
        EXPECT_EQ(place.stemUp, c.stemUp);
        EXPECT_EQ(place.stemX, c.stemX);
        EXPECT_TRUE(screen.contains(place.frame));
        if (c.name != std::string_view("a tall area: the side with more room, on the screen"))
            EXPECT_FALSE(place.frame.intersects(c.cell));
    }
    // The text wraps before it runs wider than the screen.
    QFont font;
    EXPECT_LE(CBalloonToolTip::textWidthFor(screen, font), 300);
    EXPECT_GE(CBalloonToolTip::textWidthFor(QRect(0, 0, 1600, 1000), font), 40 * QFontMetrics(font).averageCharWidth());
}

// A balloon takes no click: the desktop gives a click on it to the control under it (the window
// is transparent for input), and that click ends the balloon. Only its close box takes a click,
// which closes it. A long text is wrapped to stand on the screen.
TEST_F(BalloonToolTip, ABalloonTakesNoClickButItsCloseBoxAndFitsTheScreen)
{
    CBalloonToolTip tip;
    const QString longText = QString(QStringLiteral("a word ")).repeated(200).trimmed();
    tip.ShowBalloonInfo(window.get(), QStringLiteral("Milk"), longText, 300, 300, 0);
    QWidget* balloon = tip.tipWindow();
    ASSERT_NE(balloon, nullptr);
    EXPECT_TRUE(balloon->windowFlags().testFlag(Qt::WindowTransparentForInput));
    const QRect free = balloon->screen()->availableGeometry();
    EXPECT_TRUE(free.contains(balloon->frameGeometry())) << "the balloon runs off the screen";
    auto* close = balloon->findChild<QToolButton*>(QStringLiteral("balloonClose"));
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(close->isVisible());
    EXPECT_TRUE(close->isWindow());
    EXPECT_FALSE(close->windowFlags().testFlag(Qt::WindowTransparentForInput));
    EXPECT_TRUE(balloon->frameGeometry().contains(close->frameGeometry())) << "the close box stands on the balloon";

    // On X the desktop finds, at the balloon's middle, the window under it: a person's click goes
    // there. (The offscreen desktop knows no windows that let clicks through.)
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        QApplication::processEvents();
        QWidget* under = QApplication::widgetAt(balloon->geometry().center());
        EXPECT_EQ(under ? under->window() : nullptr, window.get());
    }
    // A click on the window under the balloon ends it.
    QTest::mouseClick(window.get(), Qt::LeftButton, Qt::NoModifier, window->mapFromGlobal(balloon->geometry().center()));
    EXPECT_EQ(visibleBalloons(), 0);
    EXPECT_FALSE(tip.Shown());

    tip.ShowBalloonInfo(window.get(), QStringLiteral("Milk"), QStringLiteral("bought Monday"), 300, 300, 0);
    close = tip.tipWindow()->findChild<QToolButton*>(QStringLiteral("balloonClose"));
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton, Qt::NoModifier, close->rect().center());
    EXPECT_EQ(visibleBalloons(), 0);
    EXPECT_FALSE(tip.Shown());

    // A word of one line stands in a box of its title and that line, not a tall empty one that
    // covers what lies under it (and does not fit a small screen).
    tip.ShowWarningBeside(window.get(), QStringLiteral("Entry Replaced"),
                          QStringLiteral("\"abc\" cannot be taken in Debit; it holds \"0.00\" instead."), QRect(100, 100, 50, 18));
    const int lines = 2 * QFontMetrics(tip.tipWindow()->font()).height();
    EXPECT_LT(tip.tipWindow()->height(), lines + 60);
}

} // namespace
} // namespace cw::test
