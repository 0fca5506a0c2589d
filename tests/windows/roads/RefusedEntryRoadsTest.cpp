#include "tests/windows/roads/GridRoads.h"

#include "tests/support/LocaleScope.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <ostream>

// An entry a cell refuses is no typing. The register's new line, inserted on its closing line, is
// what the register proposes ("No Description", a debit of 0, the date above); a date that is no
// date or a debit that is no amount typed into it is refused at the cell, and the line stays a
// proposal: left, it goes, Update stays off and a save stores nothing. Walked on a new household
// and on the generated one of ten years, in English, German and Swiss German, where two such lines
// were stored.

namespace cw::test {
namespace {

struct Param {
    Home home;
    const char* locale;
    int col;
    const char* typed;
};

void PrintTo(const Param& p, std::ostream* os)
{
    *os << homeName(p.home) << " / " << p.locale << " / column " << p.col << " / " << p.typed;
}

class RefusedEntryRoads : public RoadsFixture, public ::testing::WithParamInterface<Param> {
protected:
    Home home() const override { return GetParam().home; }
    void seed() override
    {
        if (GetParam().home == Home::New)
            gridNamed("Register").seed();
    }
    static void key(int k)
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(k));
        settle();
    }
    static int closingRow(const ctlEditGrid* grid)
    {
        for (int r = 2; r < grid->Rows(); ++r)
            if (grid->TextMatrix(r, 8) == QLatin1String("9999999"))
                return r;
        return -1;
    }
    static int proposedRows(const ctlEditGrid* grid)
    {
        int n = 0;
        for (int r = 1; r < grid->Rows(); ++r)
            n += grid->RowProposed(r) ? 1 : 0;
        return n;
    }
};

TEST_P(RefusedEntryRoads, TheProposedLineStaysAProposalAndGoesWhenLeft)
{
    const Param& p = GetParam();
    const LocaleScope locale{QLocale(QLatin1String(p.locale))};
    Opened o = gridNamed("Register").open(*this, p.home);
    ASSERT_NE(o.window, nullptr);
    ctlEditGrid* grid = o.grid;
    activate(o.window);
    const int closing = closingRow(grid);
    ASSERT_GT(closing, 2);
    const testdb::HouseholdDump before = dump();
    scripted().clear();

    clickCell(grid, closing, 2);
    settle();
    if (grid->isEditing())
        key(Qt::Key_Escape);
    key(Qt::Key_Insert);
    const int at = grid->Row();
    ASSERT_TRUE(grid->RowProposed(at)) << "Insert proposed no line";
    typeWithoutLeaving(grid, at, p.col, QString::fromLatin1(p.typed));
    key(Qt::Key_Return);
    EXPECT_NE(grid->LastEntryReplaced(), QString()) << "the cell took \"" << p.typed << "\" without a word";
    EXPECT_TRUE(grid->RowProposed(at)) << "a refused entry made the proposal a line";
    EXPECT_FALSE(o.window->RecordChanged()) << "a refused entry lit Update";

    // Left by a click on a stored line: the proposal goes.
    clickCell(grid, at - 1, 2);
    settle();
    if (grid->isEditing())
        key(Qt::Key_Escape);
    EXPECT_EQ(proposedRows(grid), 0);
    EXPECT_EQ(closingRow(grid), closing) << "the proposed line stayed in the register";
    EXPECT_FALSE(o.window->RecordChanged());
    pressToolbarSave();
    EXPECT_EQ(unmeantChanges(before, MeantChanges{}).toStdString(), "");
}

// Each entry in each locale once, each household with both entries.
const Param kParams[] = {
    {Home::New, "de_CH", 1, "31.02.2027"},      {Home::New, "de_CH", 4, "abc"},
    {Home::New, "en_US", 4, "abc"},             {Home::TenYears, "en_US", 1, "31.02.2027"},
    {Home::TenYears, "de_DE", 1, "31.02.2027"}, {Home::TenYears, "de_DE", 4, "abc"},
};

INSTANTIATE_TEST_SUITE_P(Register, RefusedEntryRoads, ::testing::ValuesIn(kParams),
                         [](const ::testing::TestParamInfo<Param>& info) {
                             return homeName(info.param.home) + "_" + std::string(info.param.locale)
                                    + (info.param.col == 1 ? "_Date" : "_Debit");
                         });

} // namespace
} // namespace cw::test
