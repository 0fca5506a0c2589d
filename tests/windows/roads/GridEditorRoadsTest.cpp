#include "tests/windows/roads/GridRoads.h"

#include "tests/support/LocaleScope.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <algorithm>

// Two more roads through every editable grid, each walked in the window as the program starts
// it: a key typed on a column that has no editor, and a right press on the open editor of a
// typed cell. After each, every row of the household is compared with the rows before it.

namespace cw::test {
namespace {

class GridEditorRoads : public OneGridRoads {
protected:

    // The first shown column of the grid that has no editor; -1 when every column has one.
    static int columnWithoutEditor(const ctlEditGrid* grid)
    {
        for (int col = 1; col < grid->Cols(); ++col)
            if (!grid->ColumnEditable(col) && grid->ColWidth(col) > 0)
                return col;
        return -1;
    }

    // The editor open over the grid's current cell: its text box, or its list.
    static QWidget* openEditor(ctlEditGrid* grid)
    {
        if (grid->GetCellTextBox(0)->isVisible())
            return grid->GetCellTextBox(0);
        for (QComboBox* list : grid->findChildren<QComboBox*>())
            if (list->isVisible() && list != grid->ColumnMenu())
                return list;
        return nullptr;
    }

    LocaleScope locale{QLocale(QLocale::English, QLocale::UnitedStates)};
};

// The grids whose every column has an editor: no key is refused there.
const char* const kEveryColumnEdited[] = {"LedgerAccount", "RepeatingPostings", "Budget", "RecipeItems"};

// A key typed on a column with no editor is told in the program's status bar with the words of
// the balloon at the cell, in every record window, and nothing changes.
TEST_P(GridEditorRoads, AKeyOnAColumnWithoutEditorIsToldInTheStatusBar)
{
    const GridCase& g = *GetParam();
    Opened opened = g.open(*this, Home::New);
    ASSERT_NE(opened.window, nullptr);
    ctlEditGrid* grid = opened.grid;
    ASSERT_NE(grid, nullptr);
    ASSERT_GE(opened.row, 1);
    const int col = columnWithoutEditor(grid);
    if (std::find_if(std::begin(kEveryColumnEdited), std::end(kEveryColumnEdited),
                     [&](const char* name) { return std::string(name) == g.name; })
        != std::end(kEveryColumnEdited)) {
        EXPECT_EQ(col, -1) << "a column without an editor: the grid belongs in the table";
        return;
    }
    ASSERT_GE(col, 1) << "the grid has no column without an editor";
    const testdb::HouseholdDump before = dump();
    const QString held = grid->TextMatrix(opened.row, col);
    clickCell(grid, opened.row, col);
    settle();
    main().setStatusMessage(QString());

    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("q"));
    settle();

    EXPECT_TRUE(grid->LastKeyNotTaken().endsWith(QStringLiteral("takes no typing; \"q\" was not taken.")))
        << grid->LastKeyNotTaken().toStdString();
    EXPECT_EQ(main().statusMessage(), grid->LastKeyNotTaken());
    EXPECT_EQ(grid->TextMatrix(opened.row, col), held);
    EXPECT_FALSE(opened.window->RecordChanged());
    EXPECT_EQ(unmeantChanges(before, {}).toStdString(), "");
}

// A right press on the open editor of a typed cell opens the grid's own menu, neither the
// editor's text menu nor the window's settings menu, and the cell takes what was typed as a right
// press on another cell makes it. The menu is closed with Escape; the toolbar's Save then stores
// what was typed, and nothing else changes.
TEST_P(GridEditorRoads, ARightPressOnTheOpenEditorOpensTheGridsMenuAndKeepsTheTyping)
{
    const GridCase& g = *GetParam();
    Opened opened = g.open(*this, Home::New);
    ASSERT_NE(opened.window, nullptr);
    ctlEditGrid* grid = opened.grid;
    ASSERT_NE(grid, nullptr);
    ASSERT_GE(opened.row, 1);
    const testdb::HouseholdDump before = dump();
    typeWithoutLeaving(grid, opened.row, g.col, QString::fromLatin1(g.typed));
    QWidget* editor = openEditor(grid);
    ASSERT_NE(editor, nullptr) << "no editor open";

    // Every menu shown is noted and closed with Escape, as a person closes it.
    QString cellAtMenu;
    MenuAnswer answer({}, [&] { cellAtMenu = grid->TextMatrix(opened.row, g.col); });
    activate(editor);
    clickAt(editor, editor->rect().center(), Qt::RightButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !answer.shown.isEmpty() && !QApplication::activePopupWidget(); }, 3000));
    answer.stop();
    settle();

    ASSERT_EQ(answer.shown.size(), 1) << "menus shown: " << answer.shown.size();
    const QStringList& menu = answer.shown.front();
    // Every grid's menu offers Find; the text box's menu and the window's settings menu do not.
    EXPECT_NE(menu.front(), QStringLiteral("qt_edit_menu")) << "the editor's own text menu: " << menu.join(", ").toStdString();
    EXPECT_TRUE(menu.contains(QStringLiteral("Find"))) << "not the grid's menu: " << menu.join(", ").toStdString();

    // The cell took the typing before the menu came, as a right press on another cell has it.
    EXPECT_TRUE(ctlEditGrid::SameEntry(QString::fromLatin1(g.typed), cellAtMenu)) << "the cell held " << cellAtMenu.toStdString();

    pressToolbarSave();
    EXPECT_EQ(g.stored(opened.line).toStdString(), g.expected);
    EXPECT_EQ(unmeantChanges(before, g.meant(opened.line)).toStdString(), "");
    saveGrab(opened.window, QStringLiteral("roads-%1-right-press-on-editor").arg(QString::fromLatin1(g.name)));
}

std::vector<const GridCase*> everyGrid()
{
    std::vector<const GridCase*> out;
    for (const GridCase& g : gridCases())
        out.push_back(&g);
    return out;
}

INSTANTIATE_TEST_SUITE_P(EveryGrid, GridEditorRoads, ::testing::ValuesIn(everyGrid()),
                         [](const ::testing::TestParamInfo<const GridCase*>& info) { return std::string(info.param->name); });

} // namespace
} // namespace cw::test
