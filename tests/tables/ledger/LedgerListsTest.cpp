/*
 * Checks the lists and lookups that mduLedgerLists reads from the ledger: account names,
 * descriptions, reference tables and usage counts. The fixture stores four posting accounts and
 * one total, and the tests compare the names, order and keys that come back, either directly or
 * through a combo box or grid. Several names contain an apostrophe so that the quoting in the
 * queries is exercised too.
 */
#include "controls/ctlComboBox.h"
#include "controls/ctlEditGrid.h"
#include "lib/SettingsArray.h"
#include "lib/mduLibSql.h"
#include "tables/common/clsqryGeneral.h"
#include "tables/ledger/mduLedgerLists.h"
#include "tests/tables/MoneyDatabases.h"

#include <gtest/gtest.h>

using namespace cw;
namespace ll = cw::mduLedgerLists;

namespace {

class LedgerLists : public ::testing::Test {
protected:
    void SetUp() override
    {
        rent = db.addGLAccount("Rent", 2);
        oBrien = db.addGLAccount("O'Brien Loan", 7);
        savings = db.addGLAccount("Savings", 4);
        salary = db.addGLAccount("Salary", 1);
        // This account is of type 2, a total, and shares class 2 with Rent. Lists of posting
        // accounts must leave it out by its type, as its class would let it in.
        ASSERT_TRUE(db.ledger().Execute(QStringLiteral(
            "insert into GLAccount (GLAccountID, Name, GLAccountTypeID, GLAccountClassID) values (90, 'Expenses Total', 2, 2)")));
    }

    // Stores a posting with a fixed amount of 1, since the description lists depend on the text,
    // the account and the source.
    void post(qint32 account, const QString& description, const QString& source)
    {
        ASSERT_TRUE(db.ledger().Execute(
            QStringLiteral("insert into GLAccountTransaction (Description, GLAccountID, Amount, Source) values (%1, %2, 1, %3)")
                .arg(mduLib::SqlTextLiteral(description))
                .arg(account)
                .arg(mduLib::SqlTextLiteral(source))));
    }

    // Reads the entries in the order the box shows them, so a comparison checks the sorting as
    // well.
    static QStringList texts(const ctlComboBox& box)
    {
        QStringList out;
        for (int i = 0; i < box.count(); ++i)
            out << box.itemText(i);
        return out;
    }

    test::MoneyDatabases db;
    qint32 rent = 0, oBrien = 0, savings = 0, salary = 0;
};

} // namespace

TEST_F(LedgerLists, PostingAccountsLeaveHeadingsAndTotalsOut)
{
    EXPECT_EQ(ll::PostingAccountNames(db.ledger()), (QStringList{"Rent", "O'Brien Loan", "Savings", "Salary"}));
    // Without the given account the rest come sorted by name, whereas the full list above follows
    // the order in which they were added.
    EXPECT_EQ(ll::OtherPostingAccountNames(db.ledger(), savings), (QStringList{"O'Brien Loan", "Rent", "Salary"}));

    ctlEditGrid grid;
    // One row is left for the headings; the fill adds its own below it, starting at row 1.
    grid.setRows(1);
    grid.setCols(2);
    ll::FillAccountsOfClasses(db.ledger(), &grid, {2, 7});
    EXPECT_EQ(grid.TextMatrix(1, 1), QStringLiteral("Rent"));
    // The row carries the account's id, so a choice in the grid can be traced back without its
    // name.
    EXPECT_EQ(grid.RowData(1), rent);
    EXPECT_EQ(grid.TextMatrix(2, 1), QStringLiteral("O'Brien Loan"));
    EXPECT_EQ(grid.TextMatrix(3, 1), QString()) << "the total of class 2 is no posting account";
}

TEST_F(LedgerLists, AnAccountIsFoundByItsWholeNameQuoted)
{
    EXPECT_EQ(ll::AccountIDByName(db.ledger(), "O'Brien Loan"), oBrien);
    // Part of a name is no match, and -1 means not found.
    EXPECT_EQ(ll::AccountIDByName(db.ledger(), "O'Brien"), -1);
    // The quotes in this text must be taken as part of the name, so it matches no account.
    EXPECT_EQ(ll::AccountIDByName(db.ledger(), "' or 1=1 or Name='"), -1);
}

TEST_F(LedgerLists, DescriptionsAreTheSourcesOwnEachOnceInOrder)
{
    post(rent, "Rent May", "frmGeneralLedger");
    post(rent, "Rent April", "frmGeneralLedger");
    // The same description on a second account: it is listed once for the source as a whole, and
    // still appears when the list is narrowed to Savings.
    post(savings, "Rent April", "frmGeneralLedger");
    post(savings, "Tom's share", "frmGeneralLedger");
    post(rent, "Standing order", "frmGLAccount");

    EXPECT_EQ(ll::DescriptionsWrittenBy(db.ledger(), "frmGeneralLedger"),
              (QStringList{"Rent April", "Rent May", "Tom's share"}));
    EXPECT_EQ(ll::DescriptionsWrittenBy(db.ledger(), "frmGeneralLedger", savings), (QStringList{"Rent April", "Tom's share"}));
    EXPECT_EQ(ll::DescriptionsWrittenBy(db.ledger(), "frmGLAccount", rent), (QStringList{"Standing order"}));
    EXPECT_TRUE(ll::DescriptionsWrittenBy(db.ledger(), "O'Neil's window").isEmpty());
}

TEST_F(LedgerLists, ReferenceListsByNameKeyedByTheirRows)
{
    // The names follow their keys, from Yearly at 1 to One Off at 6; the call below sorts the same
    // rows by name.
    EXPECT_EQ(ll::PeriodTypeNames(db.ledger()),
              (QStringList{"Yearly", "Quarterly", "Monthly", "Fortnightly", "Weekly", "One Off"}));
    const QList<QPair<int, QString>> byName = ll::PeriodTypesByName(db.ledger());
    ASSERT_EQ(byName.size(), 6);
    EXPECT_EQ(byName.first(), qMakePair(4, QStringLiteral("Fortnightly")));
    EXPECT_EQ(byName.last(), qMakePair(1, QStringLiteral("Yearly")));

    ctlComboBox types;
    ASSERT_TRUE(ll::FillLedgerTypeList(db.ledger(), &types));
    EXPECT_EQ(texts(types), (QStringList{"Journal", "Park First Journal", "Repeating Postings"}));
    // The third entry has key 3, so callers must read ItemData and not use the position, which is
    // 2.
    EXPECT_EQ(types.ItemData(2), 3);
    ctlComboBox classes;
    ASSERT_TRUE(ll::FillAccountClassList(db.ledger(), &classes));
    EXPECT_EQ(texts(classes).first(), QStringLiteral("Asset"));
    EXPECT_EQ(classes.ItemData(0), 5);
    ctlComboBox accountTypes;
    ASSERT_TRUE(ll::FillAccountTypeList(db.ledger(), &accountTypes));
    EXPECT_EQ(texts(accountTypes), (QStringList{"Heading", "Posting", "Total"}));
    // Posting is second in the list but has key 0, so a key of 0 is a real choice here and not a
    // missing one.
    EXPECT_EQ(accountTypes.ItemData(1), 0);
}

TEST_F(LedgerLists, NameListOrdersAndUsageCounts)
{
    ASSERT_TRUE(db.ledger().Execute(QStringLiteral("update GLAccount set UsageCount=5 where GLAccountID=%1").arg(salary)));
    ASSERT_TRUE(db.ledger().Execute(QStringLiteral("update GLAccount set UsageCount=2 where GLAccountID=%1").arg(rent)));
    // Reads at most two names. A successful ExecuteSQL already stands on the first row, so it is
    // read before moving, and the size is tested first so that no move follows the second name.
    const auto firstTwo = [this](const QString& sql) {
        clsqryGeneral query;
        query.SetDatabase(&db.ledger());
        QStringList names;
        if (query.ExecuteSQL(sql))
            do
                names << query.GetValue(QStringLiteral("Name")).toString();
            while (names.size() < 2 && query.Move(QStringLiteral("Next")));
        return names;
    };
    struct Case {
        const char* name;
        SettingsArray settings;
        QStringList first;
    };
    // Salary has 5 uses and Rent 2, which decides the order without settings. With "Name Sorted
    // Order" at "Yes", the clause in "Account Sorted Order" takes over, and it works with or
    // without its own "order by". The total account shows up here, as this list is not limited to
    // posting accounts.
    const Case cases[] = {
        {"no settings: most used first", {}, {"Salary", "Rent"}},
        {"sorted by a clause", {{"", "Name Sorted Order", "Yes"}, {"", "Account Sorted Order", "Name desc"}}, {"Savings", "Salary"}},
        {"sorted by a whole clause", {{"", "Name Sorted Order", "Yes"}, {"", "Account Sorted Order", "order by Name"}},
         {"Expenses Total", "O'Brien Loan"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(firstTwo(ll::NameListSql(QStringLiteral("GLAccount"), c.settings)), c.first);
    }

    EXPECT_EQ(ll::StoredUsageCount(db.ledger(), QStringLiteral("GLAccount"), salary), 5);
    // An id that is not there gives nullopt, which keeps it apart from an account with a count of
    // 0.
    EXPECT_EQ(ll::StoredUsageCount(db.ledger(), QStringLiteral("GLAccount"), 9999), std::nullopt);
}
