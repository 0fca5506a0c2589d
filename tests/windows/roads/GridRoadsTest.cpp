#include "tests/windows/roads/GridRoads.h"

#include "tests/support/LocaleScope.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>

#include <iostream>
#include <map>
#include <memory>
#include <ostream>

// Every editable grid, every way a person leaves a typed cell and saves: after each road the
// typed line holds what was typed, and of every row of every database of the household only the
// rows the road means to change have changed. A road is walked on a new household and on a
// generated household of ten years, where the line typed into is an old one (in the register,
// one already in a statement); a figure is typed in English and in German.

namespace cw::test {
namespace {

// The roads that fail today for a known fault: "grid/road/household", "grid/road", "grid/*/household",
// "*/road" or "grid", and the fault. Remove a line once its fault is mended.
const std::map<std::string, const char*> kKnownFaults = {
};

// The roads whose save changes rows nobody typed, for a fault being mended now: keyed as above.
// The road is walked and what was typed checked; the rows the household dump finds changed beyond
// the road's meaning are reported, not failed. Remove a line once its fault is mended.
const std::map<std::string, const char*> kKnownDiffs = {
};

// The roads this table does not walk yet: the reading of what they store is still to be written.
const std::map<std::string, const char*> kNotWalkedYet = {
};

// The roads a window does not offer, left out of the table.
const std::map<std::string, const char*> kNoSuchRoad = {
    {"PurchaseLines/RefreshYes", "the purchase window has no Refresh button: Print stands in its place"},
};

struct Param {
    const GridCase* grid;
    Out out;
    Home home;
    bool german;
};

std::string paramName(const Param& p)
{
    std::string name = std::string(p.grid->name) + "_" + outName(p.out) + "_" + homeName(p.home);
    if (p.german)
        name += "_de";
    return name;
}

// A failing road names itself: grid, road, household and locale, not the bytes of the param.
void PrintTo(const Param& p, std::ostream* os)
{
    *os << p.grid->name << " / " << outName(p.out) << " / " << homeName(p.home) << " / "
        << (p.german ? "de_DE" : "en_US");
}

const char* lookUp(const std::map<std::string, const char*>& roads, const Param& p)
{
    const std::string grid = p.grid->name, out = outName(p.out), home = homeName(p.home);
    return firstListed(roads, {grid + "/" + out + "/" + home, grid + "/" + out, grid + "/*/" + home, "*/" + out, "*/*/" + home, grid});
}

std::vector<Param> allParams()
{
    std::vector<Param> params;
    for (const GridCase& g : gridCases())
        for (Out out : allOuts())
            for (Home home : {Home::New, Home::TenYears})
                for (bool german : {false, true})
                    if ((!german || g.figure) && (home == Home::New || g.tenYears) && !lookUp(kNoSuchRoad, {&g, out, home, german}))
                        params.push_back({&g, out, home, german});
    return params;
}

class GridRoads : public RoadsFixture, public ::testing::WithParamInterface<Param> {
protected:
    Home home() const override { return GetParam().home; }
    void seed() override
    {
        if (GetParam().home == Home::New && GetParam().grid->seed)
            GetParam().grid->seed();
    }
};

TEST_P(GridRoads, WhatIsTypedIsStoredAndNothingElse)
{
    const Param& p = GetParam();
    if (const char* fault = lookUp(kKnownFaults, p))
        GTEST_SKIP() << fault;
    if (const char* gap = lookUp(kNotWalkedYet, p))
        GTEST_SKIP() << gap;
    LocaleScope locale(p.german ? QLocale(QLocale::German, QLocale::Germany) : QLocale(QLocale::English, QLocale::UnitedStates));
    const GridCase& g = *p.grid;
    // The window switched to is open before the road starts, as another window a person works in.
    if (p.out == Out::SwitchWindow)
        ASSERT_NE(openOtherWindow(), nullptr);
    Opened opened = g.open(*this, p.home);
    ASSERT_NE(opened.window, nullptr);
    ctlEditGrid* grid = opened.grid;
    ASSERT_NE(grid, nullptr);
    ASSERT_GE(opened.row, 1) << "the line to type into is not shown";
    const LineKey line = opened.line;
    const testdb::HouseholdDump before = dump();
    const QString typed = p.german ? QString(g.typed).replace(QLatin1Char('.'), QLatin1Char(',')) : QString(g.typed);

    const StatusWords said(main());
    typeWithoutLeaving(grid, opened.row, g.col, typed);
    takeRoad(p.out, opened, g);

    const std::string stored = g.stored(line).toStdString();
    EXPECT_EQ(stored, g.expected) << "typed " << typed.toStdString();
    // The household, not the window, says whether it saved: "Record saved." when it holds what was
    // typed, and only then.
    EXPECT_EQ(said.savedSaid(), stored == g.expected) << "said: " << said.all().toStdString();
    const QString unmeant = unmeantChanges(before, g.meant(line));
    if (const char* fault = lookUp(kKnownDiffs, p); fault && !unmeant.isEmpty()) {
        std::cout << "Known fault (" << fault << "), rows changed beyond the road:\n" << unmeant.toStdString() << std::endl;
    } else {
        EXPECT_EQ(unmeant.toStdString(), "") << "rows other than the road means to change changed";
    }
    if (QWidget* w = opened.window.data())
        saveGrab(w, QStringLiteral("roads-%1-%2").arg(QString::fromLatin1(g.name), QString::fromStdString(outName(p.out))));
}

INSTANTIATE_TEST_SUITE_P(EveryGrid, GridRoads, ::testing::ValuesIn(allParams()),
                         [](const ::testing::TestParamInfo<Param>& info) { return paramName(info.param); });

} // namespace
} // namespace cw::test
