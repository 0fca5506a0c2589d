/*
 * Runs the SQL texts that mduReferenceQueries builds for the menus and the ledger defaults lists
 * on a household's databases, and checks the rows they return, not their wording. The fixture's
 * rowsOf runs a text and gives the named columns of its rows as strings. Both tests also demand
 * that no message box was shown on the way.
 */
#include "tables/common/mduReferenceQueries.h"
#include "tests/tables/HouseholdTest.h"

#include <algorithm>

namespace cw::test {
namespace {

class ReferenceQueries : public HouseholdTest {};

// The menu bar's menus are the items under none, in their key order; a menu's items are its own,
// in the order of the column asked for.
TEST_F(ReferenceQueries, MenusAreTheTopItemsAndAMenusItemsItsOwn)
{
    clsDatabase& db = home.product();
    // Whole lists and a total are compared below, so the table must hold just the rows of this
    // test.
    ASSERT_TRUE(home.exec(DatabaseKind::Product, QStringLiteral("delete from MenuItem")));
    // A PrevMenuItemID of 0 marks a top menu. Edit is inserted before File, so File comes first
    // only if the query sorts by key.
    home.insert(DatabaseKind::Product, QStringLiteral("MenuItem"), QStringLiteral("MenuItemID,PrevMenuItemID,MenuName"),
                {QStringLiteral("2, 0, '&Edit'"), QStringLiteral("1, 0, '&File'"), QStringLiteral("11, 1, 'Save'"),
                 QStringLiteral("12, 1, 'Exit'"), QStringLiteral("21, 2, 'Copy'")});

    EXPECT_EQ(mduReferenceQueries::TopMenuNames(db), (QStringList{"&File", "&Edit"}));
    EXPECT_EQ(rowsOf(db, mduReferenceQueries::TopMenusSql(), {QStringLiteral("MenuName")}), (QStringList{"&File", "&Edit"}));
    // The two orders differ for File's items: by name Exit precedes Save, by key 11 is Save and 12
    // is Exit.
    EXPECT_EQ(rowsOf(db, mduReferenceQueries::MenuItemsSql(1, QStringLiteral("MenuName")), {QStringLiteral("MenuName")}),
              (QStringList{"Exit", "Save"}));
    EXPECT_EQ(rowsOf(db, mduReferenceQueries::MenuItemsSql(1, QStringLiteral("MenuItemID")), {QStringLiteral("MenuName")}),
              (QStringList{"Save", "Exit"}));
    // This text filters nothing: two menus and three items make five rows.
    EXPECT_EQ(rowsOf(db, mduReferenceQueries::TableRowsSql(QStringLiteral("MenuItem")), {QStringLiteral("MenuName")}).size(), 5);
    EXPECT_TRUE(boxes.shown().isEmpty());
}

// A ledger defaults list offers the chart's accounts by name, never a heading.
TEST_F(ReferenceQueries, ALedgerDefaultsListOffersNoHeading)
{
    // The two accounts are alike in class and differ in GLAccountTypeID, where 1 marks the heading
    // that the condition has to leave out.
    home.insert(DatabaseKind::Ledger, QStringLiteral("GLAccount"),
                QStringLiteral("GLAccountID,Name,GLAccountClassID,GLAccountTypeID"),
                {QStringLiteral("9101, 'Zz garden', 2, 0"), QStringLiteral("9103, 'Zz garden heading', 2, 1")});
    const QStringList names = rowsOf(home.ledger(),
                                       mduReferenceQueries::DefaultListSql(QStringLiteral("GLAccount"),
                                                                           mduReferenceQueries::ChartAccountsCondition()), {QStringLiteral("Name")});
    EXPECT_TRUE(names.contains(QStringLiteral("Zz garden")));
    EXPECT_FALSE(names.contains(QStringLiteral("Zz garden heading")));
    // Case is ignored here because a case-sensitive comparison puts lower-case letters after all
    // upper-case ones and could call a list unsorted that the database sorted by name.
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    }));
    // An empty condition must leave the list unfiltered, so it has as many rows as the plain
    // select.
    EXPECT_EQ(rowsOf(home.product(), mduReferenceQueries::DefaultListSql(QStringLiteral("Shop"), QString()), {QStringLiteral("Name")}).size(),
              rowsOf(home.product(), QStringLiteral("select Name from Shop"), {QStringLiteral("Name")}).size());
    EXPECT_TRUE(boxes.shown().isEmpty());
}

} // namespace
} // namespace cw::test
