// The purchase window's saves walked as a person walks them, in a new household and in the
// generated household of ten years: a description typed on a confirmed purchase and saved, a line
// struck and saved by Update, and two windows on one purchase's bank transaction (the purchase
// window and the bank account window, which share it), each saving in turn. Every row of the
// household is compared before and after.

#include "tests/windows/roads/GridRoads.h"

#include "controls/TypeCombo.h"
#include "controls/ctlComboBox.h"
#include "controls/ctlFlexGrid.h"
#include "data/DatabaseGlobals.h"
#include "tables/shopping/PurchaseBuffer.h"
#include "tests/support/LocaleScope.h"
#include "windows/bank/frmBankAccount.h"
#include "windows/purchase/frmPurchase.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScrollBar>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <map>
#include <ostream>

namespace cw::test {
namespace {

constexpr int kOk = 1;

// The roads that fail today for a fault left to a later piece of work, and why; a road listed
// here is skipped. Remove a line once its fault is mended.
const std::map<std::string, const char*> kKnownFaults = {
};

void run(clsDatabase* db, const QString& sql)
{
    EXPECT_TRUE(db->ExecuteNoMsg(sql, 128)) << sql.toStdString();
}

testdb::AllowedChange columnsOf(const char* table, QStringList columns, qint64 id)
{
    return {.table = QString::fromLatin1(table), .columns = std::move(columns),
            .row = [id](const testdb::RowChange& c) { return c.id() == id; }};
}

// A confirmed week's shopping as years of use leave it, in the new household: no delivery date,
// delivery cost or notes (Null), a line whose stored total was worked out before its special
// price was taken to the cent, and a bank transaction of the everyday account whose amount and
// description the bank window set.
void seedPostedWeek()
{
    run(gBankDatabase, "update BankAccount set OpeningDate = #2025-01-01#, OpeningBalance = 0 where BankAccountID = 1");
    run(gProductDatabase, "insert into Purchase (PurchaseID, Name, Description, PurchaseDate, TotalAmount, TotalItem, Week, "
                          "Month, Year, BankAccountID, PayByID, WithdrawAmount, Status) values (7, 'Shopping 2025-12-26', "
                          "'', #2025-12-26#, 19.58, 3, 52, 12, 2025, 1, 2, 19.58, 'C')");
    for (const char* row : {"701, 7, 6, 3, 'each', 3.33, 2.66, 7.99", "702, 7, 17, 2, 'each', 3.3, 0, 6.6",
                            "703, 7, 1, 1, 'each', 4.99, 0, 4.99"})
        run(gProductDatabase, QStringLiteral("insert into PurchaseDetail (PurchaseDetailID, PurchaseID, ShoppingItemID, Qty, "
                                             "Unit, NormalPrice, SpecialPrice, Total) values (%1)")
                                  .arg(row));
    for (const char* row : {"50, 1, 2, 7, 'Shopping 2025-12-26', -72.59, #2025-12-26#, 'frmPurchase'",
                            "51, 1, 2, 0, 'Power', -80, #2025-12-20#, 'frmBankAccount'"})
        run(gBankDatabase, QStringLiteral("insert into BankAccountTransaction (BankAccountTransactionID, BankAccountID, PayByID, "
                                          "PurchaseID, Description, Amount, TransactionDate, Source, PeriodTypeID, Status) "
                                          "values (%1, 6, '')")
                               .arg(QString::fromLatin1(row)));
}

// What the purchase roads share: the purchase window opened on a purchase, typing, its Save.
class PurchaseRoadsBase : public RoadsFixture {
protected:
    // The purchase window on the purchase of that key, on its details.
    frmPurchase* openPurchaseOn(qint32 id)
    {
        auto* w = openCommand<frmPurchase>(1, 2, 1);
        if (!w)
            return nullptr;
        for (int i = 0; i < w->cboName()->count(); ++i)
            if (w->cboName()->ItemData(i) == id)
                w->cboName()->setListIndex(i);
        settle();
        EXPECT_EQ(w->CurrentPurchaseID(), id);
        w->sstDetails()->setCurrentIndex(0);
        settle();
        activate(w);
        return w;
    }

    // Typed at the end of the box, as a person types.
    static void typeAtEnd(QWidget* box, const QString& text)
    {
        clickAt(box, box->rect().center());
        settle();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), text);
        settle();
    }

    // The Save button pressed and its question answered OK.
    void pressSave(frmPurchase* w)
    {
        scripted().answer(kOk);
        pressAt(w->cmdSave(), w->cmdSave()->rect().center());
        releaseAt(w->cmdSave(), w->cmdSave()->rect().center());
        settle();
    }
};

class PurchaseRoads : public PurchaseRoadsBase, public ::testing::WithParamInterface<Home> {
protected:
    Home home() const override { return GetParam(); }
    void seed() override
    {
        if (GetParam() == Home::New)
            seedPostedWeek();
    }

    // The purchase that ten years of weekly shopping leave as number 522, else the newest.
    qint32 postedWeek() const
    {
        if (GetParam() == Home::New)
            return 7;
        const QString id = valueOf(gProductDatabase, QStringLiteral("select PurchaseID from Purchase where PurchaseID = 522"));
        return !id.isEmpty() ? id.toInt() : valueOf(gProductDatabase, QStringLiteral("select max(PurchaseID) from Purchase")).toInt();
    }
};

// A description typed on a confirmed purchase and saved is all the save writes: the purchase's
// total, withdrawal, Null delivery date, delivery cost and notes, its lines' totals and its bank
// transaction stay as stored. The save rewrote the whole row from the window, every line's total
// from its rounded price and the bank transaction's description and amount.
TEST_P(PurchaseRoads, ADescriptionTypedOnAConfirmedPurchaseIsAllItsSaveWrites)
{
    LocaleScope locale(QLocale(QLocale::English, QLocale::UnitedStates));
    const qint32 id = postedWeek();
    ASSERT_GT(id, 0);
    frmPurchase* w = openPurchaseOn(id);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->windowTitle().endsWith(QStringLiteral("(Confirmed)"))) << w->windowTitle().toStdString();
    // The lines looked through, as a person checks them: each row left once.
    ctlEditGrid* grid = w->grdPurchase();
    w->sstDetails()->setCurrentIndex(1);
    settle();
    for (int r = 1; r < grid->Rows() && !grid->TextMatrix(r, PColItem).isEmpty(); ++r)
        clickCell(grid, r, PColQty);
    w->sstDetails()->setCurrentIndex(0);
    settle();
    const testdb::HouseholdDump before = dump();

    typeAtEnd(w->txtDescription(), QStringLiteral(" for Christmas"));
    ASSERT_EQ(w->cmdSave()->text(), QStringLiteral("&Update"));
    pressSave(w);
    EXPECT_EQ(valueOf(gProductDatabase, QStringLiteral("select Description from Purchase where PurchaseID = %1").arg(id))
                  .endsWith(QStringLiteral(" for Christmas")),
              true);
    EXPECT_EQ(unmeantChanges(before, {{columnsOf("Purchase", {"Description"}, id)}}).toStdString(), "");
    saveGrab(w, QStringLiteral("purchase-roads-description-%1").arg(QString::fromStdString(homeName(GetParam()))));
}

INSTANTIATE_TEST_SUITE_P(BothHouseholds, PurchaseRoads, ::testing::Values(Home::New, Home::TenYears),
                         [](const ::testing::TestParamInfo<Home>& info) { return homeName(info.param); });

// The new household's roads.
class PurchaseRoadsNew : public PurchaseRoadsBase {
protected:
    Home home() const override { return Home::New; }
    void seed() override
    {
        seedPostedWeek();
        // Saturday's shopping, saved and not confirmed: Milk 4 x 5.00, Dishwashing Liquid 9.90 and
        // Apples 3 x 6.00, 47.90 for 3 items, and the withdrawal proposed for it, 48.
        run(gProductDatabase, "insert into Purchase (PurchaseID, Name, Description, PurchaseDate, DeliveryDate, DeliveryCost, "
                              "TotalAmount, TotalItem, Week, Month, Year, BankAccountID, PayByID, WithdrawAmount, Notes, "
                              "Status) values (8, 'Saturday', 'market', #2026-11-21#, #2026-11-21#, 0, 47.9, 3, 47, 11, "
                              "2026, 1, 2, 48, '', 'T')");
        for (const char* row : {"801, 8, 6, 4, 'L', 5, 0, 20", "802, 8, 17, 1, 'bottle', 9.9, 0, 9.9",
                                "803, 8, 1, 3, 'kg', 6, 0, 18"})
            run(gProductDatabase, QStringLiteral("insert into PurchaseDetail (PurchaseDetailID, PurchaseID, ShoppingItemID, "
                                                 "Qty, Unit, NormalPrice, SpecialPrice, Total) values (%1)")
                                      .arg(row));
    }

    // The bank account window on the everyday account's register, filled.
    frmBankAccount* openRegister()
    {
        auto* bank = openCommand<frmBankAccount>(1, 16);
        if (!bank)
            return nullptr;
        const QString name = valueOf(gBankDatabase, QStringLiteral("select Name from BankAccount where BankAccountID = 1"));
        bank->cboName()->setListIndex(bank->cboName()->findText(name));
        settle();
        bank->sstDetails()->setCurrentIndex(1);
        settle();
        for (int i = 0; i < 200 && bank->RegisterFillPending(); ++i)
            settle();
        return bank;
    }

    static int rowOfKey(ctlEditGrid* grid, qint64 key)
    {
        for (int r = 1; r < grid->Rows(); ++r)
            if (grid->RowData(r) == key)
                return r;
        return -1;
    }

    // Another payment method chosen in the purchase's drop-down, by its keys.
    static void chooseAnotherMethod(frmPurchase* w)
    {
        ctlComboBox* methods = w->cboPayBy();
        clickAt(methods, methods->rect().center());
        settle();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTest::keyClick(QApplication::focusWidget(), methods->currentIndex() + 1 < methods->count() ? Qt::Key_Down : Qt::Key_Up);
        settle();
    }
};

// A line struck with Ctrl+click and saved by Update: its row is deleted, and the purchase's total,
// item count and the withdrawal that followed them are those of the two lines stored. The row
// went and the header kept 47.90, 3 and 48.
TEST_F(PurchaseRoadsNew, AStruckLineSavedByUpdateLeavesTheHeaderEqualToItsLines)
{
    LocaleScope locale(QLocale(QLocale::English, QLocale::UnitedStates));
    frmPurchase* w = openPurchaseOn(8);
    ASSERT_NE(w, nullptr);
    w->sstDetails()->setCurrentIndex(1);
    settle();
    ctlEditGrid* grid = w->grdPurchase();
    int apples = -1;
    for (int r = 1; r < grid->Rows() && apples < 0; ++r)
        if (grid->TextMatrix(r, PColItem) == QLatin1String("Apples"))
            apples = r;
    ASSERT_GT(apples, 0);
    const testdb::HouseholdDump before = dump();

    ctlFlexGrid* inner = grid->Grid();
    const QPoint at = inner->visualRect(inner->model()->index(apples - 1, 0)).center();
    clickAt(inner->viewport(), at, Qt::LeftButton, Qt::ControlModifier);
    settle();
    ASSERT_EQ(grid->TextMatrix(apples, PColStatus), QStringLiteral("P"));
    ASSERT_EQ(w->cmdSave()->text(), QStringLiteral("&Update"));
    pressSave(w);

    EXPECT_EQ(rowsOf(gProductDatabase, QStringLiteral("select TotalAmount, TotalItem, WithdrawAmount from Purchase where "
                                                      "PurchaseID = 8")),
              QStringList{"29.9|2|30"});
    EXPECT_EQ(w->lblTotalCost(0)->text(), QStringLiteral("$29.90"));
    EXPECT_EQ(w->lblTotalItem(0)->text(), QStringLiteral("2"));
    const MeantChanges meant{{columnsOf("Purchase", {"TotalAmount", "TotalItem", "WithdrawAmount"}, 8),
                              {.table = QStringLiteral("PurchaseDetail"),
                               .row = [](const testdb::RowChange& c) { return c.id() == 803; }, .removed = true,
                               .changed = false}}};
    EXPECT_EQ(unmeantChanges(before, meant).toStdString(), "");
    saveGrab(w, QStringLiteral("purchase-roads-struck-line-saved"));
}

// Two windows on one bank transaction, the bank window saving first: the purchase window,
// opened before, then saves its description and another payment method. The description the
// bank window gave the transaction stays; the method reaches it, and nothing typed is lost.
// The purchase's save wrote its own description and amount over the bank window's.
TEST_F(PurchaseRoadsNew, TheBankWindowSavesFirstAndThePurchaseWritesOnlyWhatItChanged)
{
    LocaleScope locale(QLocale(QLocale::English, QLocale::UnitedStates));
    frmPurchase* w = openPurchaseOn(7);
    ASSERT_NE(w, nullptr);
    frmBankAccount* bank = openRegister();
    ASSERT_NE(bank, nullptr);
    const int row = rowOfKey(bank->grdBATrans(), 50);
    ASSERT_GT(row, 0) << "the register shows the purchase's transaction";
    const testdb::HouseholdDump before = dump();

    typeCell(bank->grdBATrans(), row, 2, QStringLiteral("Christmas at FreshMart"));
    pressToolbarSave();
    ASSERT_EQ(valueOf(gBankDatabase, QStringLiteral("select Description from BankAccountTransaction where "
                                                    "BankAccountTransactionID = 50")),
              QStringLiteral("Christmas at FreshMart"));

    chooseFromWindowMenu(w);
    w->sstDetails()->setCurrentIndex(0);
    settle();
    typeAtEnd(w->txtDescription(), QStringLiteral("Boxing Day"));
    chooseAnotherMethod(w);
    const qint32 method = w->cboPayBy()->ItemData(w->cboPayBy()->ListIndex());
    ASSERT_NE(method, 2);
    pressSave(w);

    EXPECT_EQ(rowsOf(gBankDatabase, QStringLiteral("select Description, PayByID, Amount from BankAccountTransaction where "
                                                   "BankAccountTransactionID = 50")),
              QStringList{QStringLiteral("Christmas at FreshMart|%1|-72.59").arg(method)});
    EXPECT_EQ(rowsOf(gProductDatabase, QStringLiteral("select Description, PayByID from Purchase where PurchaseID = 7")),
              QStringList{QStringLiteral("Boxing Day|%1").arg(method)});
    // The register's save of a line writes its week, month and year from its date, and names
    // itself as its writer.
    const MeantChanges meant{{columnsOf("Purchase", {"Description", "PayByID"}, 7),
                              columnsOf("BankAccountTransaction",
                                        {"Description", "PayByID", "Week", "Month", "Year", "SourceID", "SourceSubID"}, 50)}};
    EXPECT_EQ(unmeantChanges(before, meant).toStdString(), "");
}

// Two windows on one bank transaction, the purchase saving first: the bank window, showing the
// transaction from before, then saves a line typed elsewhere in the register. The method the
// purchase gave its transaction stays.
TEST_F(PurchaseRoadsNew, ThePurchaseSavesFirstAndTheBankWindowKeepsWhatItStored)
{
    if (const char* fault = firstListed(kKnownFaults, {"BankSavesLast"}))
        GTEST_SKIP() << fault;
    LocaleScope locale(QLocale(QLocale::English, QLocale::UnitedStates));
    frmBankAccount* bank = openRegister();
    ASSERT_NE(bank, nullptr);
    ASSERT_GT(rowOfKey(bank->grdBATrans(), 50), 0);
    frmPurchase* w = openPurchaseOn(7);
    ASSERT_NE(w, nullptr);
    const testdb::HouseholdDump before = dump();

    chooseAnotherMethod(w);
    const qint32 method = w->cboPayBy()->ItemData(w->cboPayBy()->ListIndex());
    pressSave(w);
    ASSERT_EQ(valueOf(gBankDatabase, QStringLiteral("select PayByID from BankAccountTransaction where "
                                                    "BankAccountTransactionID = 50")),
              QString::number(method));

    chooseFromWindowMenu(bank);
    const int power = rowOfKey(bank->grdBATrans(), 51);
    ASSERT_GT(power, 0);
    typeCell(bank->grdBATrans(), power, 2, QStringLiteral("Power and gas"));
    pressToolbarSave();

    EXPECT_EQ(valueOf(gBankDatabase, QStringLiteral("select PayByID from BankAccountTransaction where "
                                                    "BankAccountTransactionID = 50")),
              QString::number(method))
        << "the register put the method it showed back";
    const MeantChanges meant{{columnsOf("Purchase", {"PayByID"}, 7), columnsOf("BankAccountTransaction", {"PayByID"}, 50),
                              columnsOf("BankAccountTransaction",
                                        {"Description", "Week", "Month", "Year", "SourceID", "SourceSubID"}, 51)}};
    EXPECT_EQ(unmeantChanges(before, meant).toStdString(), "");
}

// Two windows on one purchase's bank transaction, each told when the other stored the same field
// since it was shown there: the purchase window and the bank account window, each saving in turn.
class TwoWindowsOnABankTransaction : public PurchaseRoadsNew {
protected:
    // The method typed into the register line's Payby cell, as a person picks it from its list.
    void typeMethod(frmBankAccount* bank, int row, const QString& method)
    {
        activate(bank);
        typeCell(bank->grdBATrans(), row, 3, method);
        ASSERT_EQ(bank->grdBATrans()->TextMatrix(row, 3), method);
    }
    static QString methodOf(qint64 transaction)
    {
        return valueOf(gBankDatabase, QStringLiteral("select p.Name from BankAccountTransaction t, PayBy p where "
                                                     "t.PayByID = p.PaybyID and t.BankAccountTransactionID = %1")
                                          .arg(transaction));
    }
};

// The bank window holds the method typed on the purchase's line when the purchase stores another:
// coming back to it shows the typing, not the household (nothing reloads over typing), and its
// save writes nothing over the purchase's method, names the field and what it holds now, and keeps
// the typing on screen. A description typed on that line alone is written alone, the purchase's
// method kept.
TEST_F(TwoWindowsOnABankTransaction, TheBankWindowIsToldOfTheMethodThePurchaseStored)
{
    LocaleScope locale(QLocale(QLocale::English, QLocale::UnitedStates));
    frmBankAccount* bank = openRegister();
    ASSERT_NE(bank, nullptr);
    const int row = rowOfKey(bank->grdBATrans(), 50);
    ASSERT_GT(row, 0);
    typeMethod(bank, row, QStringLiteral("Cheque"));
    frmPurchase* w = openPurchaseOn(7);
    ASSERT_NE(w, nullptr);
    chooseAnotherMethod(w);
    pressSave(w);
    const QString stored = methodOf(50);
    ASSERT_NE(stored, QStringLiteral("EFTPOS"));
    const testdb::HouseholdDump before = dump();

    chooseFromWindowMenu(bank);
    EXPECT_EQ(bank->grdBATrans()->TextMatrix(row, 3), QStringLiteral("Cheque")) << "the typing was reloaded over";
    scripted().clear();
    scripted().answer(kOk);
    pressToolbarSave();
    EXPECT_TRUE(questions().join(" / ").contains(QStringLiteral("Payby now holds \"%1\"").arg(stored)))
        << questions().join(" / ").toStdString();
    EXPECT_EQ(methodOf(50), stored) << "the bank window wrote its method over the purchase's";
    EXPECT_EQ(bank->grdBATrans()->TextMatrix(row, 3), QStringLiteral("Cheque")) << "the typing was lost";
    EXPECT_TRUE(bank->RecordChanged());
    EXPECT_EQ(unmeantChanges(before, {}).toStdString(), "") << "the refused save wrote";

    // The method typed back to what the line showed, and its description typed: the description
    // alone is written.
    typeMethod(bank, row, QStringLiteral("EFTPOS"));
    typeCell(bank->grdBATrans(), row, 2, QStringLiteral("Christmas shop"));
    scripted().clear();
    pressToolbarSave();
    EXPECT_FALSE(questions().join(" / ").contains(QStringLiteral("another window"))) << questions().join(" / ").toStdString();
    EXPECT_EQ(rowsOf(gBankDatabase, QStringLiteral("select Description from BankAccountTransaction where "
                                                   "BankAccountTransactionID = 50")),
              QStringList{QStringLiteral("Christmas shop")});
    EXPECT_EQ(methodOf(50), stored);
    const MeantChanges meant{{columnsOf("BankAccountTransaction", {"Description", "SourceID", "SourceSubID"}, 50)}};
    EXPECT_EQ(unmeantChanges(before, meant).toStdString(), "");
}

// The purchase window holds another method chosen when the bank window stores another method on
// the purchase's line: coming back to it keeps the choice, its save writes nothing over the bank
// window's, says which field moved and what it holds, and keeps the choice; saved again, told so,
// it stores it.
TEST_F(TwoWindowsOnABankTransaction, ThePurchaseIsToldOfTheMethodTheBankWindowStored)
{
    LocaleScope locale(QLocale(QLocale::English, QLocale::UnitedStates));
    frmPurchase* w = openPurchaseOn(7);
    ASSERT_NE(w, nullptr);
    w->sstDetails()->setCurrentIndex(0);
    settle();
    chooseAnotherMethod(w);
    const qint32 method = w->cboPayBy()->ItemData(w->cboPayBy()->ListIndex());
    ASSERT_NE(method, 4);
    frmBankAccount* bank = openRegister();
    ASSERT_NE(bank, nullptr);
    const int row = rowOfKey(bank->grdBATrans(), 50);
    ASSERT_GT(row, 0);
    typeMethod(bank, row, QStringLiteral("Cheque"));
    pressToolbarSave();
    ASSERT_EQ(methodOf(50), QStringLiteral("Cheque"));
    const testdb::HouseholdDump before = dump();

    chooseFromWindowMenu(w);
    EXPECT_EQ(w->cboPayBy()->ItemData(w->cboPayBy()->ListIndex()), method) << "the choice was reloaded over";
    scripted().clear();
    scripted().answer(kOk);   // the refusal's box
    pressSave(w);
    ASSERT_EQ(scripted().shown().size(), 2) << scripted().lastText().toStdString();
    EXPECT_TRUE(scripted().lastText().contains(QStringLiteral("now reads"))) << scripted().lastText().toStdString();
    EXPECT_TRUE(scripted().lastText().contains(QStringLiteral("Cheque"))) << scripted().lastText().toStdString();
    EXPECT_EQ(methodOf(50), QStringLiteral("Cheque")) << "the purchase wrote its method over the bank window's";
    EXPECT_EQ(w->cboPayBy()->ItemData(w->cboPayBy()->ListIndex()), method) << "the choice was lost";
    EXPECT_EQ(unmeantChanges(before, {}).toStdString(), "") << "the refused save wrote";

    pressSave(w);
    EXPECT_EQ(valueOf(gBankDatabase, QStringLiteral("select PayByID from BankAccountTransaction where "
                                                    "BankAccountTransactionID = 50")),
              QString::number(method));
    const MeantChanges meant{{columnsOf("Purchase", {"PayByID"}, 7), columnsOf("BankAccountTransaction", {"PayByID"}, 50)}};
    EXPECT_EQ(unmeantChanges(before, meant).toStdString(), "");
}

// The purchase stores another method on its bank transaction while the register shows it: the
// bank window, come back to, shows the method stored, with nothing to save. A register holding
// typing is not reloaded over it; once its own save has stored the typing it shows the household.
TEST_F(TwoWindowsOnABankTransaction, TheRegisterShowsTheMethodThePurchaseStoredWhenComeBackTo)
{
    LocaleScope locale(QLocale(QLocale::English, QLocale::UnitedStates));
    frmBankAccount* bank = openRegister();
    ASSERT_NE(bank, nullptr);
    ASSERT_EQ(bank->grdBATrans()->TextMatrix(rowOfKey(bank->grdBATrans(), 50), 3), QStringLiteral("EFTPOS"));
    frmPurchase* w = openPurchaseOn(7);
    ASSERT_NE(w, nullptr);
    chooseAnotherMethod(w);
    pressSave(w);
    const QString stored = methodOf(50);
    ASSERT_NE(stored, QStringLiteral("EFTPOS"));

    chooseFromWindowMenu(bank);
    EXPECT_EQ(bank->grdBATrans()->TextMatrix(rowOfKey(bank->grdBATrans(), 50), 3), stored);
    EXPECT_FALSE(bank->RecordChanged());
    EXPECT_FALSE(bank->cmdSave()->isEnabled());

    // Typing on another line, then the purchase changes the method again.
    const int power = rowOfKey(bank->grdBATrans(), 51);
    ASSERT_GT(power, 0);
    typeCell(bank->grdBATrans(), power, 2, QStringLiteral("Power and gas"));
    chooseFromWindowMenu(w);
    chooseAnotherMethod(w);
    pressSave(w);
    const QString again = methodOf(50);
    ASSERT_NE(again, stored);
    chooseFromWindowMenu(bank);
    EXPECT_EQ(bank->grdBATrans()->TextMatrix(power, 2), QStringLiteral("Power and gas")) << "the typing was reloaded over";
    EXPECT_EQ(bank->grdBATrans()->TextMatrix(rowOfKey(bank->grdBATrans(), 50), 3), stored);
    scripted().clear();
    pressToolbarSave();
    EXPECT_EQ(valueOf(gBankDatabase, QStringLiteral("select Description from BankAccountTransaction where "
                                                    "BankAccountTransactionID = 51")),
              QStringLiteral("Power and gas"));
    EXPECT_EQ(methodOf(50), again);
    EXPECT_EQ(bank->grdBATrans()->TextMatrix(rowOfKey(bank->grdBATrans(), 50), 3), again);
    EXPECT_FALSE(bank->RecordChanged());
}

} // namespace
} // namespace cw::test

namespace cw::test {
namespace {

// Another window stores the purchase's description while the purchase window shows it; the
// description typed here is then not written over that: the save stores nothing, says which field
// another window changed and what it holds now, and keeps the typing on screen. A second save,
// the person told, stores the typing.
TEST_F(PurchaseRoadsNew, AFieldAnotherWindowChangedIsNamedAndTheTypingKept)
{
    LocaleScope locale(QLocale(QLocale::English, QLocale::UnitedStates));
    frmPurchase* w = openPurchaseOn(8);
    ASSERT_NE(w, nullptr);
    run(gProductDatabase, "update Purchase set Description = 'Boxing Day' where PurchaseID = 8");
    const testdb::HouseholdDump before = dump();

    typeAtEnd(w->txtDescription(), QStringLiteral(" and bread"));
    scripted().clear();
    scripted().answer(kOk);   // the refusal's box
    pressSave(w);
    ASSERT_EQ(scripted().shown().size(), 2);
    EXPECT_TRUE(scripted().lastText().contains(QStringLiteral("Description now reads \"Boxing Day\"")))
        << scripted().lastText().toStdString();
    EXPECT_EQ(w->txtDescription()->toPlainText(), QStringLiteral("market and bread"));
    EXPECT_EQ(unmeantChanges(before, {}).toStdString(), "") << "the refused save wrote";

    pressSave(w);
    EXPECT_EQ(valueOf(gProductDatabase, QStringLiteral("select Description from Purchase where PurchaseID = 8")),
              QStringLiteral("market and bread"));
    EXPECT_EQ(unmeantChanges(before, {{columnsOf("Purchase", {"Description"}, 8)}}).toStdString(), "");
}

} // namespace
} // namespace cw::test

namespace cw::test {
namespace {

// Another purchase picked and its question cancelled, then the record bar answered Yes, each with
// the real box answered by a key: the purchase on screen, with what was typed, is what is stored,
// and its untouched notes stay Null.
TEST_F(PurchaseRoadsNew, ACancelledPickThenTheRecordBarAnsweredYesStoresTheTyping)
{
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        if (const char* fault = firstListed(kKnownFaults, {"X/CancelledPickThenRecordBar"}))
            GTEST_SKIP() << fault;
    LocaleScope locale(QLocale(QLocale::English, QLocale::UnitedStates));
    frmPurchase* w = openPurchaseOn(8);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->cboName()->ListIndex(), 0);
    const testdb::HouseholdDump before = dump();
    typeAtEnd(w->txtDescription(), QStringLiteral(" and bread"));

    RealMessageBoxes real;
    real.press(Qt::Key_Escape);
    chooseFromNameList(w, 1);
    EXPECT_TRUE(QTest::qWaitFor([&real] { return real.keysLeft() == 0 && !QApplication::activeModalWidget(); }));
    settle();
    ASSERT_EQ(w->cboName()->currentText(), QStringLiteral("Saturday"));
    ASSERT_EQ(w->txtDescription()->toPlainText(), QStringLiteral("market and bread"));

    real.press(Qt::Key_Y);
    QScrollBar* bar = w->sclRecordMove();
    clickAt(bar, QPoint(bar->width() - 4, bar->height() / 2));
    EXPECT_TRUE(QTest::qWaitFor([&real] { return real.keysLeft() == 0 && !QApplication::activeModalWidget(); }));
    settle();
    EXPECT_EQ(real.shown().size(), 2);
    EXPECT_EQ(valueOf(gProductDatabase, QStringLiteral("select Description from Purchase where PurchaseID = 8")),
              QStringLiteral("market and bread"));
    EXPECT_EQ(unmeantChanges(before, {{columnsOf("Purchase", {"Description"}, 8)}}).toStdString(), "");
}

} // namespace
} // namespace cw::test
