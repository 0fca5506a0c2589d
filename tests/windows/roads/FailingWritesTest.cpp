#include "tests/windows/roads/GridRoads.h"
#include "tests/windows/roads/RefusedWrites.h"

#include "controls/TypeCombo.h"
#include "controls/ctlRichText.h"
#include "data/DatabaseGlobals.h"
#include "data/Engine.h"
#include "tests/support/LocaleScope.h"

#include <QApplication>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <ostream>

// A household whose disk refuses every write for a while: each record window's save and each
// grid's cell write is tried on it. The refusal is told once, in words, nothing is said to be
// saved and what was typed stays on screen; once the disk takes writes again, one Update stores
// exactly what the window shows, and says so.

namespace cw::test {
namespace {

// --- Every record window's save -------------------------------------------------------------

struct WindowCase {
    const char* form;
    const char* table;              // the main table, keyed by <table>ID
    std::function<clsDatabase*()> db;
    const char* record = nullptr;   // a record stored first, for a table the household leaves empty
};

const WindowCase kWindows[] = {
    {"frmCategory", "Category", [] { return gProductDatabase; }},
    {"frmProduct", "Product", [] { return gProductDatabase; }},
    {"frmShop", "Shop", [] { return gProductDatabase; }},
    {"frmShoppingList", "ShoppingList", [] { return gProductDatabase; }},
    {"frmPurchase", "Purchase", [] { return gProductDatabase; }},
    {"frmPurchasedItem", "PurchasedItemList", [] { return gProductDatabase; },
     "insert into PurchasedItemList (Name, Description, ShopID, PurchaseHistoryPeriodID, PurchaseRequiredDaysID, "
     "UsageCount) values ('Weekly restock', 'Staples', 1, 1, 1, 0)"},
    {"frmProductSearch", "SearchSql", [] { return gProductDatabase; },
     "insert into SearchSql (Name, Description, SearchStr, SearchSourceID) values ('Apples', 'Fruit', '', 1)"},
    {"frmRecipe", "Recipe", [] { return gRecipeDatabase; }},
    {"frmMealOrganizer", "Meal", [] { return gProductDatabase; }},
    {"frmBankAccount", "BankAccount", [] { return gBankDatabase; }},
    {"frmBudget", "Budget", [] { return gLedgerDatabase; }},
    {"frmGLAccount", "GLAccount", [] { return gLedgerDatabase; }},
    {"frmGeneralLedger", "GeneralLedger", [] { return gLedgerDatabase; }},
};

void PrintTo(const WindowCase* c, std::ostream* os)
{
    *os << c->form;
}

class FailingWritesSave : public RoadsFixture, public ::testing::WithParamInterface<const WindowCase*> {
protected:
    Home home() const override { return Home::TenYears; }

    QString storedNotes(frmRecordFrame* w) const
    {
        const WindowCase& c = *GetParam();
        return valueOf(c.db(), QStringLiteral("select Notes from %1 where %1ID=%2").arg(QLatin1String(c.table)).arg(w->Model().key().toInt()));
    }
    void clickSave(frmRecordFrame* w)
    {
        activate(w);
        clickAt(w->cmdSave(), w->cmdSave()->rect().center());
        settle();
    }
};

TEST_P(FailingWritesSave, TheRefusalIsToldOnceAndTheNextUpdateStoresWhatIsShown)
{
    LocaleScope locale(QLocale(QLocale::English, QLocale::UnitedStates));
    if (GetParam()->record)
        ASSERT_TRUE(GetParam()->db()->Execute(QString::fromLatin1(GetParam()->record)));
    frmRecordFrame* w = openRecordWindow(QString::fromLatin1(GetParam()->form));
    ASSERT_NE(w, nullptr);
    // A window that opens on no record is given its first one, chosen from the name list.
    if (!w->Model().isStored() && w->cboName()->count() > 0)
        chooseFromNameList(w, 0);
    ASSERT_TRUE(w->Model().isStored()) << "the window shows no stored record";
    // The notes of the record shown, typed into as a person types: its tab clicked, then the box.
    int tab = -1;
    for (int i = 0; i < w->sstDetails()->count() && tab < 0; ++i)
        if (w->TabPage(i) && w->TabPage(i)->isAncestorOf(w->rtbNotes()))
            tab = i;
    ASSERT_GE(tab, 0);
    QTabBar* bar = w->sstDetails()->tabBar();
    clickAt(bar, bar->tabRect(tab).center());
    settle();
    clickAt(w->rtbNotes(), w->rtbNotes()->rect().center());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" Typed while the disk was full"));
    settle();
    const QString before = storedNotes(w);
    ASSERT_FALSE(before.contains(QLatin1String("Typed while the disk was full")));
    ASSERT_TRUE(w->cmdSave()->isEnabled());

    boxes.clear();
    {
        const StatusWords said(main());
        engine::setFileFault({.failAtWrite = 1});
        clickSave(w);
        engine::setFileFault({});
        const Told told = toldOf(boxes.shown());
        EXPECT_EQ(told.plain, 1) << "the refusal is told once: " << questions().join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(told.raw.join(QStringLiteral(" | ")).toStdString(), "");
        EXPECT_FALSE(said.savedSaid()) << said.all().toStdString();
    }
    EXPECT_EQ(storedNotes(w), before);
    EXPECT_TRUE(w->rtbNotes()->toPlainText().contains(QLatin1String("Typed while the disk was full")));
    EXPECT_TRUE(w->cmdSave()->isEnabled()) << "Update stays lit";

    // With room on the disk again, one Update stores what the window shows.
    settle();
    boxes.clear();
    const StatusWords said(main());
    clickSave(w);
    EXPECT_TRUE(storedNotes(w).contains(QLatin1String("Typed while the disk was full"))) << questions().join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(said.savedSaid()) << said.all().toStdString();
    EXPECT_FALSE(w->cmdSave()->isEnabled() && w->RecordChanged());
}

INSTANTIATE_TEST_SUITE_P(EveryRecordWindow, FailingWritesSave, ::testing::ValuesIn([] {
                             std::vector<const WindowCase*> v;
                             for (const WindowCase& c : kWindows)
                                 v.push_back(&c);
                             return v;
                         }()),
                         [](const ::testing::TestParamInfo<const WindowCase*>& info) { return std::string(info.param->form); });

// --- Every grid's cell write ------------------------------------------------------------------

class FailingWritesCell : public OneGridRoads {};

TEST_P(FailingWritesCell, TheRefusalIsToldOnceAndTheNextUpdateStoresTheCell)
{
    const GridCase& g = *GetParam();
    LocaleScope locale(QLocale(QLocale::English, QLocale::UnitedStates));
    Opened opened = g.open(*this, Home::New);
    ASSERT_NE(opened.window, nullptr);
    ASSERT_GE(opened.row, 1);
    const LineKey line = opened.line;
    const QString before = g.stored(line);

    boxes.clear();
    {
        const StatusWords said(main());
        // The disk is full from the typing on: the cell's own write, where the grid has one, and
        // the save each fail.
        engine::setFileFault({.failAtWrite = 1});
        typeWithoutLeaving(opened.grid, opened.row, g.col, QString::fromLatin1(g.typed));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        settle();
        pressToolbarSave();
        engine::setFileFault({});
        const Told told = toldOf(boxes.shown());
        // One box for the cell's write and one for the save at most: each is an action of its own.
        EXPECT_GE(told.plain, 1);
        EXPECT_LE(told.plain, 2) << questions().join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(told.raw.join(QStringLiteral(" | ")).toStdString(), "");
        EXPECT_FALSE(said.savedSaid()) << said.all().toStdString();
    }
    EXPECT_EQ(g.stored(line), before);
    ASSERT_NE(opened.window, nullptr);
    EXPECT_TRUE(opened.window->cmdSave()->isEnabled()) << "Update stays lit";

    settle();
    boxes.clear();
    const StatusWords said(main());
    pressToolbarSave();
    EXPECT_EQ(g.stored(line).toStdString(), g.expected) << questions().join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(said.savedSaid()) << said.all().toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryGrid, FailingWritesCell, ::testing::ValuesIn([] {
                             std::vector<const GridCase*> v;
                             for (const GridCase& g : gridCases())
                                 v.push_back(&g);
                             return v;
                         }()),
                         [](const ::testing::TestParamInfo<const GridCase*>& info) { return std::string(info.param->name); });

} // namespace
} // namespace cw::test
