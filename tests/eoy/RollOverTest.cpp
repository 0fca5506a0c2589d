#include "eoy/EndOfYear.h"
#include "tests/eoy/HouseholdFixture.h"
#include "tests/support/KillAt.h"
#include "tests/support/LocaleScope.h"

using namespace cw;
using namespace cw::test;

namespace {

// CurrentYear 2024 and two years kept: 2022 is the cut year, 2023 and 2024 stay.
class RollOver : public Household {
protected:
    void SetUp() override
    {
        Household::SetUp();
        if (HasFatalFailure())
            return;
        setSystem(programVersion(), 2024);
        run(*product, "INSERT INTO Purchase (PurchaseID, Year) VALUES (1, 2022)");
        run(*product, "INSERT INTO Purchase (PurchaseID, Year) VALUES (2, 2023)");
        run(*product, "INSERT INTO PurchaseDetail (PurchaseDetailID, PurchaseID) VALUES (11, 1)");
        run(*product, "INSERT INTO PurchaseDetail (PurchaseDetailID, PurchaseID) VALUES (12, 2)");
        run(*product, "INSERT INTO Summary (Name, Description, Association, Sql, HeaderString, Dataformat, GraphTypeID) "
                      "VALUES ('Spend 2022 2022', 'Spending of 2022', 'frmShop', 'select * from Purchase where Year=2022', "
                      "'Shop,Total', '$0.00', 3)");
        run(*product, "INSERT INTO Summary (Name, Association, Sql, GraphTypeID) "
                      "VALUES ('Spend 2020', 'frmShop', 'select 1', 3)");
        run(*product, "INSERT INTO Summary (Name, Association, Sql, GraphTypeID) "
                      "VALUES ('Spend 2024', 'frmShop', 'select 2024', 3)");
        // The accounts database has no row of the cut year: the current year's rows are copied.
        run(*bank, "INSERT INTO Summary (Name, Description, Association, Sql, HeaderString, Dataformat, GraphTypeID) "
                   "VALUES ('Bank 2024', 'O''Brien''s 2024', 'frmBank', 'select 2024', 'A,B', '$0.00', 2)");

        run(*bank, "INSERT INTO BankAccount (BankAccountID, Name, OpeningBalance, OpeningDate) "
                   "VALUES (1, 'Everyday', 0, #01/01/2020#)");
        run(*bank, "INSERT INTO BankAccount (BankAccountID, Name, OpeningBalance, OpeningDate) "
                   "VALUES (2, 'Savings', 500, #01/01/2020#)");
        run(*bank, "INSERT INTO BankAccount (BankAccountID, Name, OpeningBalance, OpeningDate) "
                   "VALUES (3, 'Old', 1, #01/01/2020#)");
        run(*bank, "INSERT INTO BankAccountTransaction (BankAccountTransactionID, BankAccountID, Amount, Year) VALUES "
                   "(101, 1, -45.60, 2022)");
        run(*bank, "INSERT INTO BankAccountTransaction (BankAccountTransactionID, BankAccountID, Amount, Year) VALUES "
                   "(102, 1, 100, 2022)");
        run(*bank, "INSERT INTO BankAccountTransaction (BankAccountTransactionID, BankAccountID, Amount, Year) VALUES "
                   "(103, 1, 20, 2023)");
        run(*bank, "INSERT INTO BankAccountTransaction (BankAccountTransactionID, BankAccountID, Amount, Year) VALUES "
                   "(104, 2, 10, 2023)");
        // A year that was never rolled over: its balance must be carried, not lost.
        run(*bank, "INSERT INTO BankAccountTransaction (BankAccountTransactionID, BankAccountID, Amount, Year) VALUES "
                   "(105, 3, 7, 2021)");
        for (int id : {101, 102, 103})
            run(*bank, QStringLiteral("INSERT INTO StatementAccountTransaction (BankAccountTransactionID) VALUES (%1)").arg(id));

        run(*ledger, "INSERT INTO GLAccount (GLAccountID, Name, GLAccountClassID, OpeningBalance) VALUES (10, 'Bank', 4, 0)");
        run(*ledger, "INSERT INTO GLAccount (GLAccountID, Name, GLAccountClassID, OpeningBalance) VALUES (11, 'Wages', 1, 0)");
        run(*ledger, "INSERT INTO GLAccount (GLAccountID, Name, GLAccountClassID, OpeningBalance) VALUES (12, 'Food', 2, 0)");
        run(*ledger, "INSERT INTO GLAccountTransaction (GLAccountID, Amount, Year) VALUES (10, 100, 2022)");
        run(*ledger, "INSERT INTO GLAccountTransaction (GLAccountID, Amount, Year) VALUES (10, -30, 2022)");
        run(*ledger, "INSERT INTO GLAccountTransaction (GLAccountID, Amount, Year) VALUES (10, 1, 2023)");
        run(*ledger, "INSERT INTO GLAccountTransaction (GLAccountID, Amount, Year) VALUES (11, 50, 2022)");
        run(*ledger, "INSERT INTO GLAccountTransaction (GLAccountID, Amount, Year) VALUES (12, -20, 2022)");
        run(*ledger, "INSERT INTO BudgetHistory (BudgetHistoryID, HistoryDate) VALUES (1, #06/01/2022#)");
        run(*ledger, "INSERT INTO BudgetHistory (BudgetHistoryID, HistoryDate) VALUES (2, #03/01/2023#)");
        run(*ledger, "INSERT INTO BudgetHistoryDetail (BudgetHistoryID) VALUES (1)");
        run(*ledger, "INSERT INTO BudgetHistoryDetail (BudgetHistoryID) VALUES (2)");
    }

    bool rollOver(const eoy::StepReport& report = {})
    {
        return eoy::RunRollOver(*product, *bank, *ledger, QStringLiteral("2024"), QStringLiteral("2"), report);
    }

    // Everything the run may touch, to prove that a stopped run changed nothing.
    QStringList everything()
    {
        QStringList all;
        for (clsDatabase* db : {product.get(), bank.get(), ledger.get()}) {
            all << rows(*db, "SELECT * FROM System") << rows(*db, "SELECT * FROM Summary ORDER BY SummaryID");
        }
        all << rows(*product, "SELECT * FROM Purchase ORDER BY PurchaseID")
            << rows(*product, "SELECT * FROM PurchaseDetail ORDER BY PurchaseDetailID")
            << rows(*bank, "SELECT * FROM BankAccount ORDER BY BankAccountID")
            << rows(*bank, "SELECT * FROM BankAccountTransaction ORDER BY BankAccountTransactionID")
            << rows(*bank, "SELECT * FROM StatementAccountTransaction ORDER BY StatementAccountTransactionID")
            << rows(*ledger, "SELECT * FROM GLAccount ORDER BY GLAccountID")
            << rows(*ledger, "SELECT * FROM GLAccountTransaction ORDER BY GLAccountTransactionID")
            << rows(*ledger, "SELECT * FROM BudgetHistory ORDER BY BudgetHistoryID")
            << rows(*ledger, "SELECT * FROM BudgetHistoryDetail ORDER BY BudgetHistoryDetailID");
        return all;
    }
};

double value(const QStringList& r)
{
    return r.value(0).toDouble();
}

} // namespace

TEST_F(RollOver, BankBalancesOfTheRemovedYearsBecomeOpeningBalances)
{
    ScriptedClock clock(QDate(2025, 1, 5));
    ASSERT_TRUE(rollOver());

    EXPECT_NEAR(value(rows(*bank, "SELECT OpeningBalance FROM BankAccount WHERE BankAccountID=1")), 54.40, 1e-9);
    // 100 - 45.60 in doubles is 54.400000000000006; the carried balance is stored to the cent.
    EXPECT_EQ(value(rows(*bank, "SELECT OpeningBalance FROM BankAccount WHERE BankAccountID=1")), 54.40);
    // The carried balance is the balance at the end of 2022: it opens on the first day after it,
    // not on the day of the run.
    EXPECT_EQ(rows(*bank, "SELECT Year(OpeningDate), Month(OpeningDate), Day(OpeningDate) FROM BankAccount WHERE "
                          "BankAccountID=1"),
              QStringList{"2023|1|1"});
    // No rows up to the cut year: opening balance and date stay.
    EXPECT_EQ(rows(*bank, "SELECT OpeningBalance, Year(OpeningDate) FROM BankAccount WHERE BankAccountID=2"),
              QStringList{"500|2020"});
    // A skipped year's rows are carried too before they go.
    EXPECT_NEAR(value(rows(*bank, "SELECT OpeningBalance FROM BankAccount WHERE BankAccountID=3")), 8.0, 1e-9);

    EXPECT_EQ(rows(*bank, "SELECT BankAccountTransactionID FROM BankAccountTransaction ORDER BY 1"),
              (QStringList{"103", "104"}));
    EXPECT_EQ(rows(*bank, "SELECT BankAccountTransactionID FROM StatementAccountTransaction"), QStringList{"103"});
}

TEST_F(RollOver, LedgerCarriesOnlyBalanceClassesAndRemovesEveryOldPosting)
{
    ScriptedClock clock(QDate(2025, 1, 5));
    ASSERT_TRUE(rollOver());

    EXPECT_EQ(rows(*ledger, "SELECT GLAccountID, OpeningBalance FROM GLAccount ORDER BY GLAccountID"),
              (QStringList{"10|70", "11|0", "12|0"}));
    EXPECT_EQ(rows(*ledger, "SELECT GLAccountID, Amount, Year FROM GLAccountTransaction"), QStringList{"10|1|2023"});
    EXPECT_EQ(rows(*ledger, "SELECT BudgetHistoryID FROM BudgetHistory"), QStringList{"2"});
    EXPECT_EQ(rows(*ledger, "SELECT BudgetHistoryID FROM BudgetHistoryDetail"), QStringList{"2"});
}

// The carried balances are the same numbers in every locale the household may run in: a balance
// written into its statement as the locale writes it would be 1288,96 to the database, or 128896.
class RollOverInLocale : public RollOver, public ::testing::WithParamInterface<const char*> {
protected:
    LocaleScope locale{QLocale(QString::fromLatin1(GetParam()))};
};

TEST_P(RollOverInLocale, CarriesTheSameBalances)
{
    run(*bank, "INSERT INTO BankAccountTransaction (BankAccountTransactionID, BankAccountID, Amount, Year) VALUES "
               "(106, 1, 1234.56, 2022)");
    run(*ledger, "INSERT INTO GLAccountTransaction (GLAccountID, Amount, Year) VALUES (10, 1234.56, 2022)");
    ScriptedClock clock(QDate(2025, 1, 5));
    ASSERT_TRUE(rollOver());
    EXPECT_NEAR(value(rows(*bank, "SELECT OpeningBalance * 100 FROM BankAccount WHERE BankAccountID=1")), 128896, 1e-6);
    EXPECT_NEAR(value(rows(*ledger, "SELECT OpeningBalance * 100 FROM GLAccount WHERE GLAccountID=10")), 130456, 1e-6);
    EXPECT_TRUE(boxes.shown().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Locales, RollOverInLocale, ::testing::Values("en_US", "en_GB", "de_DE", "de_CH", "fr_FR"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

TEST_F(RollOver, PurchasesSummaryRowsAndCurrentYearRollForward)
{
    ScriptedClock clock(QDate(2025, 1, 5));
    ASSERT_TRUE(rollOver());

    EXPECT_EQ(rows(*product, "SELECT PurchaseID FROM Purchase"), QStringList{"2"});
    EXPECT_EQ(rows(*product, "SELECT PurchaseID FROM PurchaseDetail"), QStringList{"2"});
    // The cut year's row becomes the coming year's (first occurrence only); rows naming the eleven
    // years before the cut year go; the current year's row stays.
    EXPECT_EQ(rows(*product, "SELECT Name, Description, Sql FROM Summary ORDER BY SummaryID"),
              (QStringList{"Spend 2025 2022|Spending of 2025|select * from Purchase where Year=2025", "Spend 2024||select 2024"}));
    // No cut-year row in the accounts database: the current year's row is copied for the next.
    EXPECT_EQ(rows(*bank, "SELECT Name, Description, Association, Sql, HeaderString, Dataformat, GraphTypeID FROM Summary "
                          "ORDER BY SummaryID"),
              (QStringList{"Bank 2024|O'Brien's 2024|frmBank|select 2024|A,B|$0.00|2",
                           "Bank 2025|O'Brien's 2025|frmBank|select 2025|A,B|$0.00|2"}));
    for (clsDatabase* db : {product.get(), bank.get(), ledger.get()})
        EXPECT_EQ(rows(*db, "SELECT CurrentYear FROM System"), QStringList{"2025"});
    EXPECT_TRUE(boxes.shown().isEmpty());
}

// A write that fails after the balances were carried and before the old rows go must leave all
// three databases as they were: no carried balance without its rows, no rows gone without it.
TEST_F(RollOver, FailedStepLeavesEveryDatabaseAsItWas)
{
    const struct {
        const char* name;
        QString label;
        int database;   // 1 accounts, 2 ledger
    } cases[] = {
        {"bank rows after bank carry", QStringLiteral("Remove old Pennyroll records"), 1},
        {"ledger rows after ledger carry", QStringLiteral("Remove old Accounting records"), 2},
        {"current year of the last database", QStringLiteral("Update System File"), 2},
    };
    ScriptedClock clock(QDate(2025, 1, 5));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList before = everything();
        boxes.clear();
        clsDatabase& target = c.database == 1 ? *bank : *ledger;
        bool armed = false;
        EXPECT_FALSE(rollOver([&](int, const QString& label) {
            if (label == c.label && !armed) {
                armed = true;
                target.SetFailOnNthWrite(1);
            }
        }));
        target.SetFailOnNthWrite(0);
        EXPECT_TRUE(armed);
        EXPECT_EQ(everything(), before);
        ASSERT_FALSE(boxes.shown().isEmpty());
        EXPECT_TRUE(boxes.lastText().contains(QStringLiteral("Nothing has been changed"))) << boxes.lastText().toStdString();
    }
}

// The program killed (SIGKILL) at every sync and journal deletion of the roll-over: afterwards
// every file passes its integrity check and the household is wholly before or wholly after it,
// never with one file rolled and another not.
TEST_F(RollOver, AKilledRollOverLeavesTheHouseholdWhollyBeforeOrAfter)
{
    ScriptedClock clock(QDate(2025, 1, 5));
    const QStringList names = {"Cartwise.dat", "Pennyroll.dat", "Tallybook.dat"};
    const QString databases = dir.filePath(QStringLiteral("Databases/"));
    const QString pristine = dir.filePath(QStringLiteral("pristine/"));
    const auto close = [&] {
        product.reset();
        bank.reset();
        ledger.reset();
    };
    const auto reopen = [&] {
        std::unique_ptr<clsDatabase>* members[] = {&product, &bank, &ledger};
        for (int i = 0; i < 3; ++i) {
            *members[i] = std::make_unique<clsDatabase>();
            EXPECT_TRUE((*members[i])->OpenTheDatabase(databases + names[i], "Admin", QString::fromLatin1(kPassword)));
        }
    };
    const auto restore = [&] {
        for (const QString& entry : QDir(databases).entryList(QDir::Files))
            QFile::remove(databases + entry);
        for (const QString& n : names)
            QFile::copy(pristine + n, databases + n);
    };
    const QStringList before = everything();
    close();
    QDir().mkpath(pristine);
    for (const QString& n : names)
        ASSERT_TRUE(QFile::copy(databases + n, pristine + n));

    engine::setFileFault({});
    reopen();
    ASSERT_TRUE(rollOver());
    close();
    const int writes = engine::fileWrites();
    const int syncs = engine::fileSyncs();
    const int deletes = engine::fileDeletes();
    reopen();
    const QStringList after = everything();
    close();
    ASSERT_NE(before, after);

    const auto work = [&]() -> bool {
        reopen();
        return rollOver();
    };
    int wholeBefore = 0;
    int wholeAfter = 0;
    const auto kill = [&](const engine::FileFault& fault, const QString& moment) {
        SCOPED_TRACE(moment.toStdString());
        restore();
        EXPECT_NE(RunKilledAt(fault, work), ChildEnd::Failed);
        // Opening takes back what the journals of the killed run hold, as the next start would.
        reopen();
        const QStringList now = everything();
        close();
        for (const QString& n : names)
            EXPECT_EQ(clsDatabase::CheckCopy(databases + n, QString::fromLatin1(kPassword)), QString());
        if (now == before)
            ++wholeBefore;
        else if (now == after)
            ++wholeAfter;
        else
            ADD_FAILURE() << "half rolled: " << now.join(QLatin1Char(' ')).toStdString();
    };
    for (const KillMoment& m : KillMoments(syncs, deletes, writes, {1, writes / 3, 2 * writes / 3, writes}))
        kill(m.fault, m.name);
    EXPECT_GT(wholeBefore, 0);
    EXPECT_GT(wholeAfter, 0);
    restore();
    reopen();
}
