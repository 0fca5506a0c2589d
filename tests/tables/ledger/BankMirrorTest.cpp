#include "platform/VbValue.h"
#include "tables/bank/mduRegister.h"
#include "tables/ledger/mduGLAccount.h"
#include "tables/ledger/mduJournal.h"
#include "tables/ledger/mduLedgerAccount.h"
#include "tables/ledger/mduPosting.h"
#include "tests/tables/MoneyDatabases.h"

#include <gtest/gtest.h>

#include <QHash>

using namespace cw;
using cw::test::rowsOf;
namespace la = cw::mduLedgerAccount;

// A posting on a bank-class account that the general ledger posted has a bank row that mirrors
// it. Whichever writer changes or deletes the posting, the bank row follows in the same
// transaction, or neither changes; the register, which holds the bank row only, refuses to change
// its money.

namespace {

class BankMirror : public ::testing::Test {
protected:
    void SetUp() override
    {
        food = db.addGLAccount("Food", 2);
        cash = db.addGLAccount("Cash", 4);
        db.addBankAccount("Cash");
        context.source = "frmGeneralLedger";
        context.defaultsKeysOf = [this](qint32 id) { return id == cash ? QStringList{"Cash"} : QStringList(); };
        context.today = QDate(2025, 8, 9);
        const qint32 ledgerID = mduJournal::SaveLedger(db.ledger(), {"Cash book", "", "", 1}, QDateTime(context.today, QTime(9, 0)));
        ASSERT_GT(ledgerID, 0);
        const QString day = vb::ShortDateText(QDate(2025, 8, 7));
        const mduJournal::Result posted = mduJournal::PostJournal(
            db.ledger(), db.accounts(), ledgerID,
            {{1, 0, day, "Market", "8", "Cash", 12.34, 0, {}}, {2, 0, day, "Market", "8", "Food", 0, 12.34, {}}}, false, context);
        ASSERT_TRUE(posted.ok) << posted.problem.toStdString();
        cashLeg = posted.keys.value(1);
        foodLeg = posted.keys.value(2);
        ASSERT_EQ(mirrors(), QStringList{QStringLiteral("12.34|%1").arg(cashLeg)});
    }

    // The Food account's posting as its window shows it, with the amount typed.
    la::PostingRow foodRow(double amount) const
    {
        la::PostingRow r;
        r.row = 1;
        r.key = foodLeg;
        r.dateText = "2025-08-07";
        r.glPeriodID = 8;
        r.description = "Market";
        r.amount = amount;
        r.linkedAccount = "Cash";
        r.frequency = "One Off";
        return r;
    }
    QStringList legs()
    {
        return rowsOf(db.ledger(), "select GLAccountTransactionID, Amount from GLAccountTransaction order by 1",
                      {"GLAccountTransactionID", "Amount"});
    }
    QStringList mirrors()
    {
        return rowsOf(db.accounts(), "select Amount, SourceSubID from BankAccountTransaction order by BankAccountTransactionID",
                      {"Amount", "SourceSubID"});
    }
    la::Context windowContext() const
    {
        la::Context c = context;
        c.source = "frmGLAccount";
        return c;
    }

    test::MoneyDatabases db;
    qint32 food = 0, cash = 0, foodLeg = 0, cashLeg = 0;
    la::Context context;
};

} // namespace

// The ledger account window of the other account changes the pair's amount: the bank row holds
// the cash leg's new amount; on a disk that refuses the bank row's write, nothing changes.
TEST_F(BankMirror, ThePostingsAmountChangedElsewhereMovesItsBankRowOrNothing)
{
    const QStringList legsBefore = legs();
    const QStringList mirrorsBefore = mirrors();
    db.failAccountsWrite(1);
    la::SaveResult refused = la::SavePostings(db.ledger(), db.accounts(), food, {foodRow(-15)}, windowContext());
    db.failAccountsWrite(0);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(legs(), legsBefore);
    EXPECT_EQ(mirrors(), mirrorsBefore);

    la::SaveResult saved = la::SavePostings(db.ledger(), db.accounts(), food, {foodRow(-15)}, windowContext());
    ASSERT_TRUE(saved.ok) << saved.problem.toStdString();
    EXPECT_EQ(mirrors(), QStringList{QStringLiteral("15|%1").arg(cashLeg)});
    EXPECT_EQ(legs(), (QStringList{QStringLiteral("%1|15").arg(cashLeg), QStringLiteral("%1|-15").arg(foodLeg)}));
}

// Deleting the posting, by its pair or with its account, takes its bank row along.
TEST_F(BankMirror, ThePairDeletedTakesItsBankRowAlong)
{
    EXPECT_TRUE(mduPosting::DeletePair(db.ledger(), db.accounts(), foodLeg));
    EXPECT_EQ(legs(), QStringList());
    EXPECT_EQ(mirrors(), QStringList());
}

TEST_F(BankMirror, TheOtherAccountDeletedTakesThePostingsBankRowAlong)
{
    EXPECT_TRUE(mduGLAccount::DeleteAccount(db.ledger(), db.accounts(), food));
    EXPECT_EQ(legs(), QStringList());
    EXPECT_EQ(mirrors(), QStringList());
}

// The register may change the bank row's pay-by method, which is the bank's own, and keeps the
// row naming its posting; its date, description or amount are refused, saying where they change.
TEST_F(BankMirror, TheRegisterKeepsTheBankRowOfAPostingAsThePostingHasIt)
{
    const qint32 bankAccountID = rowsOf(db.accounts(), "select BankAccountID from BankAccount where Name='Cash'", {"BankAccountID"})
                                     .value(0)
                                     .toInt();
    mduRegister::BuildWorkTable(db.accounts(), mduRegister::Buffer::Register, bankAccountID);
    QList<mduRegister::Line> read = mduRegister::ReadWorkTable(db.accounts(), mduRegister::Buffer::Register);
    ASSERT_EQ(read.size(), 1);
    mduRegister::Line opening;
    opening.orderNumber = mduRegister::OpeningOrder;
    struct Case {
        const char* name;
        std::function<void(mduRegister::Line&)> type;
        bool refused;
    };
    const Case cases[] = {
        {"amount", [](mduRegister::Line& l) { l.credit = "20.00"; }, true},
        {"description", [](mduRegister::Line& l) { l.description = "Corner market"; }, true},
        {"date", [](mduRegister::Line& l) { l.date = vb::ShortDateText(QDate(2025, 8, 8)); }, true},
        {"pay-by method", [](mduRegister::Line& l) { l.payBy = "Cheque"; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<mduRegister::Line> lines{opening, read.first()};
        c.type(lines[1]);
        const mduRegister::SaveResult saved =
            mduRegister::SaveGridLines(db.accounts(), lines, {bankAccountID, mduRegister::Buffer::Register, 0, QSet<int>{2}});
        EXPECT_EQ(saved.ok, !c.refused) << saved.reason.toStdString();
        if (c.refused)
            EXPECT_TRUE(saved.reason.contains("Ledger Account window")) << saved.reason.toStdString();
        EXPECT_EQ(mirrors(), QStringList{QStringLiteral("12.34|%1").arg(cashLeg)});
    }
}

// A purchase's postings add up to the bank transaction it paid with: the ledger account window
// does not move their money, and says why.
TEST_F(BankMirror, APurchasesPostingKeepsItsMoneyInTheLedgerAccountWindow)
{
    mduPosting::Leg expense;
    expense.glAccountID = food;
    expense.amount = 8.73;
    expense.description = "Dairy";
    expense.transactionDate = QDate(2025, 8, 7);
    expense.glPeriodID = 8;
    expense.source = "frmPurchase";
    expense.sourceID = 5;
    mduPosting::Leg paid = expense;
    paid.glAccountID = cash;
    paid.amount = -8.73;
    const auto keys = mduPosting::WritePair(db.ledger(), expense, paid);
    ASSERT_TRUE(keys);
    const QStringList before = legs();
    la::PostingRow r = foodRow(9.5);
    r.key = keys->first;
    r.description = "Dairy";
    const la::SaveResult saved = la::SavePostings(db.ledger(), db.accounts(), food, {r}, windowContext());
    EXPECT_FALSE(saved.ok);
    EXPECT_TRUE(saved.problem.contains("purchase")) << saved.problem.toStdString();
    EXPECT_EQ(legs(), before);
}
