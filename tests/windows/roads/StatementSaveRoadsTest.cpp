/*
 * Drives the bank window with clicks and keys and judges each save from three sides: the message
 * boxes shown, the status words and the rows in the database. Both tests take the same path:
 * openEveryday brings up account 1, the window is led to the state where Save carries the wanted
 * caption, a dump is taken, and pressSave runs first with the write fault and then without it. The
 * dump has to follow the set-up and precede the first press, because later differences are
 * measured against it. The script of shown boxes is cleared before each press, so that a count
 * belongs to that press alone.
 */
#include "tests/windows/roads/GridRoads.h"

#include "data/DatabaseGlobals.h"
#include "data/Engine.h"
#include "tests/support/LocaleScope.h"
#include "windows/bank/frmBankAccount.h"

#include <QApplication>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

// Check In and Reconcile are saves of the bank window: on the generated household of ten years,
// whose disk refuses every write for a while, each is told once, in words, nothing is said checked
// in or reconciled and nothing is stored; with the disk free again, one more press does it and
// says so. In English and German.

namespace cw::test {
namespace {

// Counts by exact title, so boxes with other titles do not add to the result. The title is the
// same English text under both locales.
int refusalsTold(const QList<MessageBox>& shown)
{
    int n = 0;
    for (const MessageBox& box : shown)
        n += box.title == QLatin1String("Disk Full") ? 1 : 0;
    return n;
}

class StatementSaveRoads : public RoadsFixture, public ::testing::WithParamInterface<const char*> {
protected:
    Home home() const override { return Home::TenYears; }

    // Returns null if the window does not open, so callers assert on the result before using it.
    frmBankAccount* openEveryday()
    {
        auto* w = openCommand<frmBankAccount>(1, 16);
        if (!w)
            return nullptr;
        typeNameAndEnter(w, valueOf(gBankDatabase, QStringLiteral("select Name from BankAccount where BankAccountID = 1")));
        clickTab(w, 1);
        // The register may still be filling after the tab click. The limit of 200 rounds keeps a
        // fill that never ends from hanging the test.
        for (int i = 0; i < 200 && w->RegisterFillPending(); ++i)
            settle();
        return w;
    }
    static void clickTab(frmRecordFrame* w, int tab)
    {
        QTabBar* bar = w->sstDetails()->tabBar();
        clickAt(bar, bar->tabRect(tab).center());
        settle();
    }
    // Presses Save with the disk refusing every write (`refusing`), as a person does.
    void pressSave(frmBankAccount* w, bool refusing)
    {
        activate(w);
        // Set after activate, so that only writes from the click onwards are refused.
        if (refusing)
            engine::setFileFault({.failAtWrite = 1});
        clickAt(w->cmdSave(), w->cmdSave()->rect().center());
        settle();
        // Cleared only after settle, so work the click left in the event queue still meets the
        // fault. It is cleared on every call, which leaves the disk free for the counts and dumps
        // that follow.
        engine::setFileFault({});
        settle();
    }
    // Takes the statement from its "from" onwards and returns the number as text.
    static QString count(const QString& sql) { return valueOf(gBankDatabase, QStringLiteral("select count(*) ") + sql); }
};

TEST_P(StatementSaveRoads, CheckInOnARefusingDiskIsToldOnceAndTheNextPressChecksIn)
{
    const LocaleScope locale{QLocale(QLatin1String(GetParam()))};
    // A line of the open statement's period that no statement lists yet.
    const QString from = valueOf(gBankDatabase, QStringLiteral("select StatementFromDate from Statement where BankAccountID = 1 "
                                                               "order by StatementNumber desc"));
    ASSERT_FALSE(from.isEmpty());
    // Only the ISO date part is kept: "2024-01-31 00:00:00" would give 2024-01-31, then
    // 2024-02-01, and so Month 2 in the insert.
    const QDate day = QDate::fromString(from.left(10), Qt::ISODate).addDays(1);
    ASSERT_TRUE(gBankDatabase->Execute(QStringLiteral("insert into BankAccountTransaction (BankAccountID, Description, PayByID, "
                                                      "Amount, TransactionDate, Week, Month, [Year], PeriodTypeID, Source) "
                                                      "values (1, 'Window cleaner', 1, -30, #%1#, 1, %2, %3, 6, "
                                                      "'frmBankAccount')")
                                           .arg(day.toString(Qt::ISODate))
                                           .arg(day.month())
                                           .arg(day.year())));
    const qint32 line = valueOf(gBankDatabase, QStringLiteral("select max(BankAccountTransactionID) from BankAccountTransaction")).toInt();
    frmBankAccount* w = openEveryday();
    ASSERT_NE(w, nullptr);
    ctlEditGrid* grid = w->grdBATrans();
    int row = -1;
    // Starts at 1 because row 0 is not a transaction row. Without a match, row stays -1 and the
    // assertion below stops the test.
    for (int r = 1; r < grid->Rows() && row < 0; ++r)
        if (grid->RowData(r) == line)
            row = r;
    ASSERT_GE(row, 1) << "the new line is not shown";
    clickCell(grid, row, 2);
    settle();
    // An open editor would take the Space as text, so it is closed first.
    if (grid->isEditing()) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        settle();
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    settle();
    ASSERT_EQ(w->cmdSave()->text(), QStringLiteral("&Check In"));
    const QString listed = QStringLiteral("from StatementAccountTransaction where BankAccountTransactionID = %1").arg(line);
    const testdb::HouseholdDump before = dump();

    scripted().clear();
    {
        // Created before the press so it can hear what is said; the block ends its life before the
        // second press gets its own.
        const StatusWords said(main());
        pressSave(w, true);
        EXPECT_EQ(refusalsTold(scripted().shown()), 1) << questions().join(QStringLiteral(" | ")).toStdString();
        EXPECT_FALSE(said.savedSaid()) << said.all().toStdString();
    }
    EXPECT_EQ(count(listed), QStringLiteral("0"));
    EXPECT_EQ(unmeantChanges(before, MeantChanges{}).toStdString(), "");

    scripted().clear();
    const StatusWords said(main());
    // The line is not marked again, so the mark must have outlived the refusal.
    pressSave(w, false);
    EXPECT_EQ(refusalsTold(scripted().shown()), 0);
    EXPECT_TRUE(said.savedSaid()) << said.all().toStdString();
    EXPECT_EQ(count(listed), QStringLiteral("1"));
}

TEST_P(StatementSaveRoads, ReconcileOnARefusingDiskIsToldOnceAndTheNextPressReconciles)
{
    const LocaleScope locale{QLocale(QLatin1String(GetParam()))};
    frmBankAccount* w = openEveryday();
    ASSERT_NE(w, nullptr);
    clickTab(w, 4);
    ASSERT_EQ(w->cmdSave()->text(), QStringLiteral("&Reconcil"));
    // Kept as a baseline because the household is generated: with 120 statements, 120 must remain
    // after the refusal and 121 after the next press.
    const QString statements = count(QStringLiteral("from Statement where BankAccountID = 1"));
    const testdb::HouseholdDump before = dump();

    scripted().clear();
    {
        const StatusWords said(main());
        pressSave(w, true);
        EXPECT_EQ(refusalsTold(scripted().shown()), 1) << questions().join(QStringLiteral(" | ")).toStdString();
        EXPECT_FALSE(said.savedSaid()) << said.all().toStdString();
        EXPECT_FALSE(said.all().contains(QLatin1String("reconciled;"))) << said.all().toStdString();
    }
    EXPECT_EQ(count(QStringLiteral("from Statement where BankAccountID = 1")), statements);
    EXPECT_EQ(unmeantChanges(before, MeantChanges{}).toStdString(), "");

    scripted().clear();
    const StatusWords said(main());
    pressSave(w, false);
    EXPECT_EQ(refusalsTold(scripted().shown()), 0);
    EXPECT_TRUE(said.all().contains(QLatin1String("reconciled;"))) << said.all().toStdString();
    EXPECT_EQ(count(QStringLiteral("from Statement where BankAccountID = 1")).toInt(), statements.toInt() + 1);
}

INSTANTIATE_TEST_SUITE_P(Locales, StatementSaveRoads, ::testing::Values("en_US", "de_DE"));

} // namespace
} // namespace cw::test
