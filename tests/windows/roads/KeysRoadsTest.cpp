#include "tests/windows/roads/GridRoads.h"

#include "shell/WindowRegistry.h"
#include "tables/shopping/ShoppingListBuffer.h"
#include "tests/support/LocaleScope.h"
#include "tests/support/ShownPopup.h"

#include <QApplication>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>

#include <ostream>

// Keys go where the person looks. A helper window opened from a grid's menu takes the keyboard
// until it closes: Find chosen on a right press at a line of every editable grid, a word typed and
// Enter pressed, and the word is Find's search text, never the line's; the window worked in is
// unchanged and nothing is stored. A list cell takes only its choices: a shop name typed that is
// none of them is refused at the cell with a word.

namespace cw::test {
namespace {

// Answers the grid's menu as a hand does: the item `choose` of the menu or of one of its
// submenus is highlighted and Enter pressed; a menu without it is closed with Escape.
class ChooseFromMenu {
public:
    explicit ChooseFromMenu(const QString& choose)
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this, choose] {
            auto* menu = qobject_cast<QMenu*>(shownPopup());
            if (!menu)
                return;
            QAction* item = nullptr;
            QAction* holder = nullptr;
            QStringList items;
            for (QAction* a : menu->actions())
                items << a->text();
            shown << items.join(QLatin1Char('|'));
            for (QAction* a : menu->actions()) {
                if (a->isSeparator() || !a->isVisible() || !a->isEnabled())
                    continue;
                if (QString(a->text()).remove(QLatin1Char('&')) == choose)
                    item = a;
                else if (a->menu() && !holder)
                    for (QAction* inner : a->menu()->actions())
                        if (QString(inner->text()).remove(QLatin1Char('&')) == choose)
                            holder = a;
            }
            if (item) {
                chosen = true;
                menu->setActiveAction(item);
                QTest::keyClick(menu, Qt::Key_Return);
            } else if (holder) {
                menu->setActiveAction(holder);
                QTest::keyClick(menu, Qt::Key_Right);
            } else {
                QTest::keyClick(menu, Qt::Key_Escape);
            }
        });
        m_timer.start();
    }
    bool chosen = false;
    QStringList shown;

private:
    QTimer m_timer;
};

struct Param {
    const GridCase* grid;
    Home home;
};

std::string paramName(const Param& p)
{
    return std::string(p.grid->name) + "_" + homeName(p.home);
}

void PrintTo(const Param& p, std::ostream* os)
{
    *os << p.grid->name << " / " << homeName(p.home);
}

std::vector<Param> allParams()
{
    std::vector<Param> params;
    for (const GridCase& g : gridCases())
        for (Home home : {Home::New, Home::TenYears})
            if (home == Home::New || g.tenYears)
                params.push_back({&g, home});
    return params;
}

class FindFromEveryGrid : public RoadsFixture, public ::testing::WithParamInterface<Param> {
protected:
    Home home() const override { return GetParam().home; }
    void seed() override
    {
        if (GetParam().home == Home::New && GetParam().grid->seed)
            GetParam().grid->seed();
    }
};

// The line's cells that hold the word typed for Find.
std::string cellsHolding(const ctlEditGrid* grid, int row, const QString& word)
{
    QStringList cells;
    for (int c = 0; c < grid->Cols(); ++c)
        if (grid->TextMatrix(row, c).contains(word, Qt::CaseInsensitive))
            cells << QString::number(c);
    return cells.join(QLatin1Char(',')).toStdString();
}

TEST_P(FindFromEveryGrid, WhatIsTypedIsFindsAndTheGridKeepsItsLine)
{
    const Param& p = GetParam();
    LocaleScope locale(QLocale(QLocale::English, QLocale::UnitedStates));
    const GridCase& g = *p.grid;
    Opened opened = g.open(*this, p.home);
    ASSERT_NE(opened.window, nullptr);
    ctlEditGrid* grid = opened.grid;
    ASSERT_NE(grid, nullptr);
    ASSERT_GE(opened.row, 1);
    const QString cellBefore = grid->TextMatrix(opened.row, g.col);
    const testdb::HouseholdDump before = dump();

    ctlFlexGrid* inner = grid->Grid();
    const QModelIndex cell = inner->model()->index(opened.row - 1, g.col - (grid->FixedCols() > 0 ? 1 : 0));
    inner->scrollTo(cell);
    const QPoint at = inner->visualRect(cell).center();
    movePointer(inner->viewport(), at);
    {
        ChooseFromMenu answer(QStringLiteral("Find"));
        pressAt(inner->viewport(), at, Qt::RightButton);
        releaseAt(inner->viewport(), at, Qt::RightButton);
        // The shared popup of the main window stays up after the release; the grids' own menus
        // are answered inside the press.
        (void)QTest::qWaitFor([&answer] { return answer.chosen; }, 2000);
        settle();
        ASSERT_TRUE(answer.chosen) << "the grid's menu offers no Find: " << answer.shown.join(" / ").toStdString();
    }
    settle();
    // The desktop gives the front back to the main window once a menu closes; offscreen leaves
    // no window active.
    (void)QTest::qWaitFor([] { return !qobject_cast<QMenu*>(QApplication::activeWindow()); }, 500);
    if (!QApplication::activeWindow() || qobject_cast<QMenu*>(QApplication::activeWindow()))
        activate(&main());
    QWidget* find = WindowRegistry::instance().findForm(QStringLiteral("frmFind"));
    ASSERT_NE(find, nullptr);
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_TRUE(find->isAncestorOf(focus)) << "the keyboard is with " << focus->objectName().toStdString();
    QTest::keyClicks(focus, QStringLiteral("xyz"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();

    auto* text = find->findChild<QComboBox*>(QStringLiteral("cboFind"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->currentText().toStdString(), "xyz");
    EXPECT_EQ(grid->TextMatrix(opened.row, g.col), cellBefore);
    EXPECT_EQ(cellsHolding(grid, opened.row, QStringLiteral("xyz")), "") << "columns holding the word";
    EXPECT_FALSE(grid->isEditing());
    ASSERT_NE(opened.window, nullptr);
    EXPECT_FALSE(opened.window->RecordChanged()) << "the window counts a change";
    auto* area = main().findChild<QMdiArea*>();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->currentSubWindow() ? area->currentSubWindow()->widget() : nullptr, find);
    EXPECT_EQ(unmeantChanges(before, {}).toStdString(), "");
}

INSTANTIATE_TEST_SUITE_P(EveryGrid, FindFromEveryGrid, ::testing::ValuesIn(allParams()),
                         [](const ::testing::TestParamInfo<Param>& info) { return paramName(info.param); });

class TypedShopName : public RoadsFixture {
protected:
    Home home() const override { return Home::New; }
    void seed() override { gridNamed("FullList").seed(); }
};

// A shop typed into the full list's Shop cell that is none of its choices is refused at the cell
// with a word, as a bad number is: the cell keeps its shop, and the save that follows stores
// nothing of it. "Corner Shop" was taken as the "Corner Grocer" its first word
// found, and "Zeta Mart" left the shop as it was, both without a word. A shop of the list is still
// chosen by its first letters.
TEST_F(TypedShopName, ANameThatIsNoChoiceIsRefusedAtTheCell)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    Opened opened = gridNamed("FullList").open(*this, Home::New);
    ASSERT_NE(opened.window, nullptr);
    ctlEditGrid* grid = opened.grid;
    ASSERT_GE(opened.row, 1);
    const int row = opened.row;
    const QString shop = grid->TextMatrix(row, ColShop);
    ASSERT_FALSE(shop.isEmpty());
    const testdb::HouseholdDump before = dump();
    struct Case { const char* name; QLocale locale; QString typed; };
    const Case cases[] = {
        {"past the choice its first word finds, en_US", english, QStringLiteral("Corner Shop")},
        {"past the choice its first word finds, de_DE", german, QStringLiteral("Corner Shop")},
        {"a name no choice starts with, en_US", english, QStringLiteral("Zeta Mart")},
        {"a name no choice starts with, de_DE", german, QStringLiteral("Zeta Mart")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocaleScope locale(c.locale);
        TestBalloon shown;
        clickCell(grid, row, ColShop);
        ASSERT_TRUE(grid->GetCellCombo(ColShop)->isVisible());
        QTest::keyClicks(QApplication::focusWidget(), c.typed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        settle();
        EXPECT_EQ(grid->TextMatrix(row, ColShop).toStdString(), shop.toStdString());
        EXPECT_EQ(grid->LastEntryReplaced().toStdString(),
                  QStringLiteral("\"%1\" is none of the choices of Shop; it still holds \"%2\".").arg(c.typed, shop).toStdString());
        EXPECT_TRUE(shown.balloon.Shown());
    }
    // The line left is written again as the list completes it; the list's own row may take the
    // day of the save, and nothing of its lines or shopping items changes.
    pressToolbarSave();
    EXPECT_EQ(unmeantChanges(before, {{{.table = QStringLiteral("ShoppingList"), .columns = {"LastModified"}}}}).toStdString(), "");

    // A choice is still made by its first letters.
    clickCell(grid, row, ColShop);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Corner G"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
    EXPECT_EQ(grid->TextMatrix(row, ColShop).toStdString(), "Corner Grocer");
}

} // namespace
} // namespace cw::test
