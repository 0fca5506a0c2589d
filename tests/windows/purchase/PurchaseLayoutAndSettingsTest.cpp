// The purchase window's tabs at their sizes, its deferred steps, its settings menu and its tab order.

#include "tests/windows/purchase/PurchaseWindowFixture.h"
#include "cw_test_paths.h"
#include "tests/windows/LayoutFaults.h"

#include "controls/CBalloonToolTip.h"
#include "controls/TypeCombo.h"
#include "controls/ctlComboBox.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlFlexGrid.h"
#include "controls/ctlNumericText.h"
#include "data/DatabaseGlobals.h"
#include "lib/mduConstant.h"
#include "lib/mduFormLib.h"
#include "lib/TextFileIo.h"
#include "lib/mduExport.h"
#include "lib/mduFormSettings.h"
#include "platform/VbValue.h"
#include "shell/WindowRegistry.h"
#include "shell/mduCartwise.h"
#include "tests/support/LocaleScope.h"
#include "tests/support/ScriptedClock.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/ScriptedPrinting.h"
#include "tests/support/db/HouseholdDump.h"
#include "controls/ctlRichText.h"
#include "lib/mduLib.h"
#include "shell/ShellGlobals.h"
#include "tests/tables/shopping/ShoppingListTestSupport.h"
#include "windows/frame/frmRecordFrame.h"
#include "windows/budget/frmBudget.h"
#include "windows/budget/mduBudgetSheet.h"
#include "windows/purchase/frmPurchase.h"
#include "windows/shoppinglist/frmShoppingList.h"
#include "tests/support/ShownPopup.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QTextCursor>
#include <QTextDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QComboBox>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTextEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTabWidget>
#include <QChart>
#include <QChartView>
#include <QTest>
#include <QTreeWidget>

#include <cmath>

using namespace cw;
using namespace cw::test;
using namespace cw::test::purchasetest;

// The details tab follows the window's width; at the default size and maximised in a 1600 x 1000
// main window, no control of any tab lies over another or leaves the window.
TEST_F(PurchaseWindow, EveryTabKeepsItsControlsApartAtTheDefaultSizeAndMaximised)
{
    frmPurchase* w = purchaseFromList(false);
    ASSERT_NE(w, nullptr);
    auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_NE(frame, nullptr);
    const auto twips = [](QWidget* c) { return frmRecordFrame::TwipsRect(c); };
    const auto checkEveryTab = [&](const QString& size) {
        for (int tab = 0; tab < w->sstDetails()->count(); ++tab) {
            SCOPED_TRACE((size + QStringLiteral(", tab %1")).arg(tab).toStdString());
            w->sstDetails()->setCurrentIndex(tab);
            settle();
            EXPECT_EQ(test::layoutFaults(w, {}, test::kWholeInside), QStringList());
        }
        w->sstDetails()->setCurrentIndex(0);
        settle();
        auto* frame1 = w->findChild<QWidget*>(QStringLiteral("Frame1"));
        ASSERT_NE(frame1, nullptr);
        const int tabWidth = twips(w->sstDetails()).width();
        EXPECT_EQ(twips(frame1).width(), tabWidth - 4100);
        EXPECT_EQ(twips(w->findChild<QWidget*>(QStringLiteral("Frame2_1"))).width(), tabWidth - 4100);
        EXPECT_EQ(twips(w->cboName()).width(), tabWidth - 4100 - 1700);
        EXPECT_EQ(twips(w->txtDescription()).width(), tabWidth - 4100 - 1700);
        const int right = twips(frame1).left() + twips(frame1).width() + 200;
        EXPECT_EQ(twips(w->findChild<QWidget*>(QStringLiteral("Frame2_0"))).left(), right);
        EXPECT_EQ(twips(w->findChild<QWidget*>(QStringLiteral("Frame3_1"))).left(), right);
        saveGrab(frame, QStringLiteral("purchase-details-") + size);
    };
    checkEveryTab(QStringLiteral("default"));

    main().resize(1600, 1000);
    settle();
    frame->showMaximized();
    settle();
    ASSERT_GT(twips(w->sstDetails()).width(), 15000) << "maximised";
    checkEveryTab(QStringLiteral("maximised"));
}


// Turning to the Summary or Graph tab before the second deferred step ran lists the window's
// summaries at once, not at the timer's next tick.
TEST_F(PurchaseWindow, TheSummaryAndGraphTabsRunTheirDeferredStepAtOnce)
{
    frmPurchase* w = openPurchase();
    ASSERT_NE(w, nullptr);
    for (int tab : {2, 3}) {
        SCOPED_TRACE(tab);
        w->sstDetails()->setCurrentIndex(0);
        settle();
        // The window as it stands before its timer's first tick.
        w->timTrigger()->stop();
        w->InitTriggers();
        w->sstDetails()->setCurrentIndex(tab);
        settle();
        EXPECT_EQ(w->Triggers().value(2).Pending, 0);
        EXPECT_GT(w->Triggers().value(1).Pending, 0) << "the name list's step waits for the details tab";
        EXPECT_GT(tab == 2 ? w->cboSummaryName()->count() : w->tvGraphName()->topLevelItemCount(), 0);
    }
}

namespace {

// Answers the window's settings menu as a hand does: the submenu of `setting` opened and its
// item `choice` taken, by the arrow keys, Right and Enter, or by clicks on the two items. The
// menu waits for its answer, so the press that opened it returns after it.
class SettingsMenuAnswer {
public:
    SettingsMenuAnswer(QString setting, QString choice, bool byMouse)
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this, setting, choice, byMouse] {
            auto* menu = qobject_cast<QMenu*>(cw::test::shownPopup());
            if (!menu)
                return;
            const bool submenu = menu->menuAction() && menu->menuAction()->text() == setting;
            const QString wanted = submenu ? choice : setting;
            QAction* item = nullptr;
            for (QAction* a : menu->actions())
                if (a->text() == wanted)
                    item = a;
            if (!item) {
                QTest::keyClick(menu, Qt::Key_Escape);
                return;
            }
            if (byMouse) {
                const QPoint at = menu->actionGeometry(item).center();
                QTest::mouseMove(menu, at);
                QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, at);
            } else {
                for (int n = 0; n < menu->actions().size() && menu->activeAction() != item; ++n)
                    QTest::keyClick(menu, Qt::Key_Down);
                QTest::keyClick(menu, submenu ? Qt::Key_Return : Qt::Key_Right);
            }
            if (submenu) {
                chosen = true;
                m_timer.stop();
            }
        });
        m_timer.start();
    }
    bool chosen = false;

private:
    QTimer m_timer;
};

// A free spot of the details tab, where no control stands: the window's own surface.
QPoint freeSpot(QWidget* page)
{
    for (int y = page->height() - 4; y > 0; y -= 6)
        for (int x = page->width() - 4; x > 0; x -= 6)
            if (!page->childAt(x, y))
                return QPoint(x, y);
    ADD_FAILURE() << "the details tab has no free spot";
    return QPoint(1, 1);
}

QString storedSetting(const QString& key)
{
    SettingsArray settings;
    mduLib::LoadPropertyFile(mduFormLib::UserSettingsPath(QStringLiteral("frmPurchase")), settings);
    return mduLib::GetProperty(key, settings);
}

} // namespace

// The window's settings menu takes: Budget Control set to No by the keys opens Confirm of a
// purchase over its budget, and Period Type set to Fortnightly by the mouse shows that
// budget; each is in the settings file and still holds in the window opened again. A choice
// was kept in memory only and the window read its unchanged file again, so Confirm stayed grey.
TEST_F(PurchaseWindow, ASettingChosenInTheSettingsMenuIsAppliedAndKept)
{
    exec(gLedgerDatabase, "update BudgetDetail set Amount1=0.01 where Name='Groceries'");
    frmPurchase* w = purchaseFromList();
    ASSERT_NE(w, nullptr);
    activate(w);
    ASSERT_EQ(w->cmdSave()->text(), QStringLiteral("C&onfirm"));
    ASSERT_FALSE(w->cmdSave()->isEnabled()) << "over the budget of a cent";
    const auto rightPressOnTheWindow = [](frmPurchase* window) {
        clickAt(window->TabPage(0), freeSpot(window->TabPage(0)), Qt::RightButton);
    };

    {
        SettingsMenuAnswer answer(QStringLiteral("Budget Control"), QStringLiteral("No"), false);
        rightPressOnTheWindow(w);
        settle();
        ASSERT_TRUE(answer.chosen);
    }
    EXPECT_EQ(storedSetting(QStringLiteral("Budget Control")).toStdString(), "No");
    EXPECT_EQ(w->cmdSave()->text(), QStringLiteral("C&onfirm"));
    EXPECT_TRUE(w->cmdSave()->isEnabled()) << "Budget Control No opens Confirm at once";

    {
        SettingsMenuAnswer answer(QStringLiteral("Period Type"), QStringLiteral("Fortnightly"), true);
        rightPressOnTheWindow(w);
        settle();
        ASSERT_TRUE(answer.chosen);
    }
    EXPECT_EQ(storedSetting(QStringLiteral("Period Type")).toStdString(), "Fortnightly");
    EXPECT_EQ(w->budgetLabel()->text().toStdString(), "Fortnightly Budget:");

    // Closed and opened again, the window holds both choices.
    mduFormLib::PlacedWindow(w)->close();
    settle();
    w = openPurchase();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->budgetLabel()->text().toStdString(), "Fortnightly Budget:");
    EXPECT_EQ(w->cmdSave()->text(), QStringLiteral("C&onfirm"));
    EXPECT_TRUE(w->cmdSave()->isEnabled());
    saveGrab(w->parentWidget(), QStringLiteral("purchase-settings-menu-taken"));
}

// Tab from the name goes on through the details in the order they stand, so what is typed after
// a Tab lands in the field a person expects and a blank presses no button.
TEST_F(PurchaseWindow, TabFromTheNameGoesThroughTheDetailsInTheirOrder)
{
    frmPurchase* w = purchaseFromList(false);
    ASSERT_NE(w, nullptr);
    activate(w);
    w->sstDetails()->setCurrentIndex(0);
    settle();
    const QString name = w->cboName()->currentText();
    QLineEdit* box = w->cboName()->lineEdit();
    clickAt(box, box->rect().center());
    settle();
    const QStringList order = {QStringLiteral("txtDescription"), QStringLiteral("txtPurchaseDate"),
                               QStringLiteral("txtDeliveryDate"), QStringLiteral("txtDeliveryCost"),
                               QStringLiteral("cboBank"),         QStringLiteral("lstBankAccounts"),
                               QStringLiteral("cboPayBy"),        QStringLiteral("txtWithdrawAmt")};
    // The control the focus is in: a combo box's line edit, a number box's edit stand for it.
    const auto focusName = [w, &order] {
        QWidget* focus = QApplication::focusWidget();
        for (const QString& control : order)
            if (QWidget* c = w->findChild<QWidget*>(control); c && (c == focus || c->isAncestorOf(focus)))
                return control;
        return focus ? focus->objectName() : QStringLiteral("none");
    };
    QStringList walked;
    for (int i = 0; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        settle();
        walked << focusName();
        if (i == 0) {
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Sunday market"));
            settle();
        }
    }
    EXPECT_EQ(walked.join(u' ').toStdString(), order.join(u' ').toStdString());
    EXPECT_TRUE(w->txtDescription()->toPlainText().contains(QStringLiteral("Sunday market")));
    EXPECT_EQ(w->cboName()->currentText(), name);
}
