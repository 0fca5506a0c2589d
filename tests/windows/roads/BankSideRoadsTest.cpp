#include "tests/windows/roads/GridRoads.h"

#include "data/DatabaseGlobals.h"
#include "platform/VbValue.h"
#include "tables/ledger/mduJournal.h"
#include "tests/support/LocaleScope.h"
#include "windows/bank/frmBankAccount.h"
#include "windows/glaccount/frmGLAccount.h"
#include "windows/ledgershared/mduLedgerWindow.h"

#include <QApplication>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <ostream>

// A posting on the everyday account that the general ledger posted has a bank row beside it. The
// roads a person takes to change that posting's money, in the ledger account window of its other
// account and in the register where its bank row shows, on a new household and the generated one
// of ten years, in English and German: the posting and its bank row change together or not at
// all, and where a window may not change the bank row it says where it is changed.

namespace cw::test {
namespace {

using testdb::AllowedChange;
using testdb::RowChange;

struct Param {
    Home home;
    const char* locale;
};

void PrintTo(const Param& p, std::ostream* os)
{
    *os << homeName(p.home) << " / " << p.locale;
}

// The legs a journal posted and the everyday account's bank row.
struct Posted {
    qint32 groceries = 0;
    qint32 everyday = 0;
    qint32 bankRow = 0;
};

class BankSideRoads : public RoadsFixture, public ::testing::WithParamInterface<Param> {
protected:
    Home home() const override { return GetParam().home; }

    // "Cash", as the general ledger posts a journal: Groceries debit 12.34 against the everyday
    // account's credit 12.34, dated today.
    static Posted postCash()
    {
        const QDateTime now = QDateTime::currentDateTime();
        const qint32 ledgerID = mduJournal::SaveLedger(*gLedgerDatabase, {QStringLiteral("Cash book"), QString(), QString(), 1}, now);
        EXPECT_GT(ledgerID, 0);
        const QString day = vb::ShortDateText(now.date());
        const QList<mduJournal::JournalLine> lines = {
            {1, 0, day, QStringLiteral("Cash"), QString::number(now.date().month()), QStringLiteral("Everyday Account"), 12.34, 0, {}},
            {2, 0, day, QStringLiteral("Cash"), QString::number(now.date().month()), QStringLiteral("Groceries"), 0, 12.34, {}},
        };
        const mduJournal::Result posted = mduJournal::PostJournal(*gLedgerDatabase, *gBankDatabase, ledgerID, lines, false,
                                                                  mduLedgerWindow::LedgerContext(QStringLiteral("frmGeneralLedger")));
        EXPECT_TRUE(posted.ok) << posted.problem.toStdString();
        Posted p;
        p.everyday = posted.keys.value(1);
        p.groceries = posted.keys.value(2);
        p.bankRow = valueOf(gBankDatabase, QStringLiteral("select BankAccountTransactionID from BankAccountTransaction where "
                                                          "Source = 'frmGeneralLedger' and SourceSubID = %1")
                                               .arg(p.everyday))
                        .toInt();
        EXPECT_GT(p.bankRow, 0) << "the everyday account's leg has no bank row";
        return p;
    }

    static QString figure(const char* typed)
    {
        return QString::fromLatin1(typed).replace(QLatin1Char('.'), QLocale().decimalPoint());
    }
    static double amountOf(clsDatabase* db, const QString& table, qint32 key)
    {
        return valueOf(db, QStringLiteral("select Amount from %1 where %1ID = %2").arg(table).arg(key)).toDouble();
    }
    static int rowWithKey(const ctlEditGrid* grid, qint32 key)
    {
        for (int r = 1; r < grid->Rows(); ++r)
            if (grid->RowData(r) == key)
                return r;
        return -1;
    }
    static void clickTab(frmRecordFrame* w, int tab)
    {
        QTabBar* bar = w->sstDetails()->tabBar();
        clickAt(bar, bar->tabRect(tab).center());
        settle();
    }
};

// The amount of the groceries leg typed over in the Groceries account's postings and saved with
// Update: both legs and the everyday account's bank row hold the new amount, in one save.
TEST_P(BankSideRoads, AnAmountTypedOverAPostingMovesItsBankRowWithIt)
{
    const LocaleScope locale{QLocale(QLatin1String(GetParam().locale))};
    const Posted posted = postCash();
    auto* w = openCommand<frmGLAccount>(1, 11, 3);
    ASSERT_NE(w, nullptr);
    typeNameAndEnter(w, QStringLiteral("Groceries"));
    clickTab(w, 1);
    ctlEditGrid* grid = w->grdGLAccountTransaction();
    const int row = rowWithKey(grid, posted.groceries);
    ASSERT_GE(row, 1) << "the posting is not shown";
    const testdb::HouseholdDump before = dump();

    typeCell(grid, row, frmGLAccount::ColAmount, figure("-15.00"));
    boxes.answer(AnswerOK);
    const StatusWords said(main());
    clickAt(w->cmdSave(), w->cmdSave()->rect().center());
    settle();

    EXPECT_TRUE(said.savedSaid()) << said.all().toStdString();
    EXPECT_DOUBLE_EQ(amountOf(gLedgerDatabase, QStringLiteral("GLAccountTransaction"), posted.groceries), -15.0);
    EXPECT_DOUBLE_EQ(amountOf(gLedgerDatabase, QStringLiteral("GLAccountTransaction"), posted.everyday), 15.0);
    EXPECT_DOUBLE_EQ(amountOf(gBankDatabase, QStringLiteral("BankAccountTransaction"), posted.bankRow), 15.0);
    const QList<qint64> legs{posted.groceries, posted.everyday};
    const MeantChanges meant{{{.table = QStringLiteral("GLAccountTransaction"), .columns = {"Amount"},
                               .row = [legs](const RowChange& c) { return legs.contains(c.id()); }},
                              {.table = QStringLiteral("BankAccountTransaction"), .columns = {"Amount"},
                               .row = [&posted](const RowChange& c) { return c.id() == posted.bankRow; }},
                              {.table = QStringLiteral("GLAccount"), .columns = {"UsageCount", "LastModified"}}},
                             "frmGLAccount"};
    EXPECT_EQ(unmeantChanges(before, meant).toStdString(), "");
}

// The bank row in the everyday account's register takes no typing and no delete: it changes
// with its posting, and the status bar and the box say where. Nothing is stored.
TEST_P(BankSideRoads, TheRegisterRefusesTheBankRowOfAPostingAndSaysWhereItChanges)
{
    const LocaleScope locale{QLocale(QLatin1String(GetParam().locale))};
    const Posted posted = postCash();
    auto* w = openCommand<frmBankAccount>(1, 16);
    ASSERT_NE(w, nullptr);
    typeNameAndEnter(w, valueOf(gBankDatabase, QStringLiteral("select Name from BankAccount where BankAccountID = 1")));
    clickTab(w, 1);
    for (int i = 0; i < 200 && w->RegisterFillPending(); ++i)
        settle();
    ctlEditGrid* grid = w->grdBATrans();
    const int row = rowWithKey(grid, posted.bankRow);
    ASSERT_GE(row, 1) << "the bank row is not shown";
    const testdb::HouseholdDump before = dump();

    {
        const StatusWords said(main());
        clickCell(grid, row, 5);
        QTest::keyClicks(QApplication::focusWidget(), figure("99.00"));
        settle();
        EXPECT_FALSE(grid->isEditing()) << "the bank row took typing";
        EXPECT_TRUE(said.all().contains(QLatin1String("Ledger Account window"))) << said.all().toStdString();
    }
    EXPECT_FALSE(w->RecordChanged());

    boxes.clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);   // the question answered Yes
    settle();
    ASSERT_EQ(boxes.shown().size(), 2) << questions().join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(boxes.lastText().contains(QLatin1String("Ledger Account window"))) << boxes.lastText().toStdString();
    EXPECT_EQ(rowWithKey(grid, posted.bankRow), row) << "the refused line left the register";

    EXPECT_DOUBLE_EQ(amountOf(gBankDatabase, QStringLiteral("BankAccountTransaction"), posted.bankRow), 12.34);
    EXPECT_EQ(unmeantChanges(before, MeantChanges{}).toStdString(), "");
}

INSTANTIATE_TEST_SUITE_P(Households, BankSideRoads,
                         ::testing::Values(Param{Home::New, "en_US"}, Param{Home::New, "de_DE"}, Param{Home::TenYears, "en_US"},
                                           Param{Home::TenYears, "de_DE"}),
                         [](const ::testing::TestParamInfo<Param>& info) {
                             return homeName(info.param.home) + "_" + std::string(info.param.locale);
                         });

} // namespace
} // namespace cw::test
