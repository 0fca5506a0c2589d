#include "tests/windows/WindowTest.h"

#include "lib/Globals.h"
#include "lib/mduFormSettings.h"
#include "lib/mduLibSettings.h"
#include "windows/frame/frmRecordFrame.h"

#include <QFile>
#include <QMdiSubWindow>
#include <QPointer>

// Where a record window stands when it opens beside a maximized one, and what its settings file
// keeps of it.

namespace cw::test {
namespace {

class FramePlacement : public WindowTest {
protected:
    static QSize twipsOf(QWidget* placed)
    {
        return {mduFormLib::PixelsToTwips(placed->width()), mduFormLib::PixelsToTwips(placed->height())};
    }
    static QString stored(const QString& form, const QString& key)
    {
        SettingsArray settings;
        mduLib::LoadPropertyFile(mduFormLib::UserSettingsPath(form), settings);
        return mduLib::GetProperty(key, settings);
    }
    // Near: the twips go through whole pixels.
    static void expectNormalSize(QWidget* placed)
    {
        const QSize size = twipsOf(placed);
        EXPECT_NEAR(size.width(), 9100, 15);
        EXPECT_NEAR(size.height(), 6000, 15);
    }
};

TEST_F(FramePlacement, AWindowOpenedBesideAMaximizedOneRestoresToItsNormalSize)
{
    for (const QString form : {"frmCategory", "frmShop"}) {
        SCOPED_TRACE(form.toStdString());
        QWidget* first = openFormLoaded("frmBankAccount");
        ASSERT_NE(first, nullptr);
        mduFormLib::PlacedWindow(first)->showMaximized();
        settle();

        QPointer<QWidget> w = openFormLoaded(form);
        ASSERT_NE(w, nullptr);
        QWidget* placed = mduFormLib::PlacedWindow(w);
        ASSERT_NE(placed, w.data()) << "a sub-window";
        EXPECT_TRUE(placed->isMaximized()) << "it opens maximized, as the window beside it is";
        placed->showNormal();
        settle();
        expectNormalSize(placed);
        saveGrab(placed, "frame-restored-beside-maximized-" + form);

        // Closed maximized, it keeps the size it stored last; opened again it is as big.
        placed->showMaximized();
        settle();
        placed->close();
        settle();
        ASSERT_FALSE(w);
        EXPECT_EQ(stored(form, "Window Width"), "9100");
        EXPECT_EQ(stored(form, "Window Height"), "6000");
        mduFormLib::PlacedWindow(first)->close();
        settle();
    }
}

TEST_F(FramePlacement, ASizeTooSmallToUseIsNeitherStoredNorRestored)
{
    // A household whose settings already hold a title bar's size.
    {
        SettingsArray settings;
        const QString path = mduFormLib::UserSettingsPath("frmCategory");
        mduFormLib::LoadFormSettings("frmCategory", settings);
        mduLib::SetProperty("Window Width", "1800", settings);
        mduLib::SetProperty("Window Height", "420", settings);
        ASSERT_TRUE(mduLib::SavePropertyFile(settings, path));
    }
    QPointer<QWidget> w = openFormLoaded("frmCategory");
    ASSERT_NE(w, nullptr);
    QWidget* placed = mduFormLib::PlacedWindow(w);
    expectNormalSize(placed);

    // Made a sliver by hand, it stops at the size its controls were placed for, keeps its place
    // and stores that size once closed.
    placed->move(mduFormLib::TwipsToPixels(600), mduFormLib::TwipsToPixels(300));
    placed->resize(mduFormLib::TwipsToPixels(1800), mduFormLib::TwipsToPixels(420));
    settle();
    expectNormalSize(placed);
    placed->close();
    settle();
    ASSERT_FALSE(w);
    EXPECT_NEAR(stored("frmCategory", "Window Width").toInt(), 9100, 15) << "no sliver stored";
    EXPECT_EQ(stored("frmCategory", "Window Left"), "600");

    w = openFormLoaded("frmCategory");
    ASSERT_NE(w, nullptr);
    placed = mduFormLib::PlacedWindow(w);
    expectNormalSize(placed);
    EXPECT_NEAR(mduFormLib::PixelsToTwips(placed->x()), 600, 15);
}

} // namespace
} // namespace cw::test
