#include "data/DataError.h"
#include "tables/shopping/PurchasePaymentQueries.h"
#include "tests/support/ScriptedMessageService.h"
#include "tests/support/db/TestHousehold.h"

#include <gtest/gtest.h>

using namespace cw;
using namespace cw::PurchasePaymentQueries;
using cw::test::ScriptedMessageService;
using cw::testdb::DatabaseKind;
using cw::testdb::TestHousehold;

namespace {

// Choices as "id|name" lines, to compare whole lists at once.
QStringList lines(const QList<Choice>& choices)
{
    QStringList out;
    for (const Choice& c : choices)
        out.append(QString::number(c.id) + QLatin1Char('|') + c.name);
    return out;
}

// Beside the shipped Household Bank and its account 1: a bank of two accounts, made in the
// opposite order of their numbers, a bank of one and a bank of none.
void addBanks(TestHousehold& home)
{
    ASSERT_TRUE(home.insert(DatabaseKind::Bank, QStringLiteral("Bank"), QStringLiteral("BankID,Name"),
                            {QStringLiteral("2, 'Acme Bank'"), QStringLiteral("3, 'Zeta Credit'"),
                             QStringLiteral("4, 'Alpha Union'")}));
    ASSERT_TRUE(home.insert(DatabaseKind::Bank, QStringLiteral("BankAccount"),
                            QStringLiteral("BankAccountID,Name,BankID,AccountNumber"),
                            {QStringLiteral("5, 'Bills', 2, '22-09'"), QStringLiteral("6, 'Spending', 2, '22-01'"),
                             QStringLiteral("7, 'Savings', 4, '44-1'")}));
}

} // namespace

TEST(PurchasePaymentQueries, TheBankFieldsOfferBanksWithAccountsAndTheirAccountsAndMethods)
{
    TestHousehold home;
    addBanks(home);
    ScriptedMessageService boxes;

    // A bank of two accounts shows once; a bank without any is not offered.
    EXPECT_EQ(lines(Banks(home.bank())),
              (QStringList{"2|Acme Bank", "4|Alpha Union", "1|Household Bank"}));
    EXPECT_EQ(lines(AccountsOfBank(home.bank(), 2)), (QStringList{"5|22-09", "6|22-01"}));
    EXPECT_EQ(lines(AccountsOfBank(home.bank(), 3)), QStringList());
    EXPECT_EQ(lines(PayByMethods(home.bank())),
              (QStringList{"1|Cash", "2|EFTPOS", "3|Credit Card", "4|Cheque", "5|Direct Debit", "6|Transfer"}));
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST(PurchasePaymentQueries, APurchasesPostingAndAnAccountsLatestMethodAndBankAreRead)
{
    TestHousehold home;
    addBanks(home);
    ASSERT_TRUE(home.insert(DatabaseKind::Bank, QStringLiteral("BankAccountTransaction"),
                            QStringLiteral("BankAccountTransactionID,BankAccountID,PayByID,PurchaseID,Amount"),
                            {QStringLiteral("11, 5, 5, 0, -40"), QStringLiteral("10, 5, 3, 7, -12.5"),
                             QStringLiteral("12, 6, 2, 8, 3.25")}));
    ScriptedMessageService boxes;

    // The latest by its key, not the last one written.
    EXPECT_EQ(LastPayByOfAccount(home.bank(), 5), 5);
    EXPECT_EQ(LastPayByOfAccount(home.bank(), 7), 0);

    const auto posted = PostingOfPurchase(home.bank(), 7);
    ASSERT_TRUE(posted.has_value());
    EXPECT_EQ(posted->accountID, 5);
    EXPECT_EQ(posted->payByID, 3);
    EXPECT_DOUBLE_EQ(posted->amount, -12.5);
    // A refund keeps its sign: the window decides what it shows.
    ASSERT_TRUE(PostingOfPurchase(home.bank(), 8).has_value());
    EXPECT_DOUBLE_EQ(PostingOfPurchase(home.bank(), 8)->amount, 3.25);
    EXPECT_FALSE(PostingOfPurchase(home.bank(), 9).has_value());

    EXPECT_EQ(BankOfAccount(home.bank(), 7), std::optional<qint32>(4));
    EXPECT_EQ(BankOfAccount(home.bank(), 99), std::nullopt);
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST(PurchasePaymentQueries, AFileWithoutTheBankTablesThrowsAndShowsNoBox)
{
    TestHousehold home;
    ScriptedMessageService boxes;
    // The window tells a failed read in its own words; the reads themselves stay silent.
    EXPECT_THROW(Banks(home.product()), DataError);
    EXPECT_THROW(AccountsOfBank(home.product(), 1), DataError);
    EXPECT_THROW(PayByMethods(home.product()), DataError);
    EXPECT_THROW(LastPayByOfAccount(home.product(), 1), DataError);
    EXPECT_THROW(PostingOfPurchase(home.product(), 1), DataError);
    EXPECT_THROW(BankOfAccount(home.product(), 1), DataError);
    EXPECT_TRUE(boxes.shown().isEmpty());
}
