#include "tests/windows/roads/GridRoads.h"

#include "tests/support/LocaleScope.h"

#include <QApplication>
#include <QTest>

#include <algorithm>

// More roads through every editable grid, each walked in the window as the program starts it:
// a key typed on a column that has no editor. After each, every row of the household is
// compared with the rows before it.

namespace cw::test {
namespace {

class GridEditorRoads : public RoadsFixture, public ::testing::WithParamInterface<const GridCase*> {
protected:
    Home home() const override { return Home::New; }
    void seed() override
    {
        if (GetParam()->seed)
            GetParam()->seed();
    }

    // The first shown column of the grid that has no editor; -1 when every column has one.
    static int columnWithoutEditor(const ctlEditGrid* grid)
    {
        for (int col = 1; col < grid->Cols(); ++col)
            if (!grid->ColumnEditable(col) && grid->ColWidth(col) > 0)
                return col;
        return -1;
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
