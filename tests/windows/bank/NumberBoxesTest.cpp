// The number boxes of the bank account (opening balance, account fee, interest rate), the product
// (weight, quantity) and the purchase (delivery cost, withdraw amount) typed as a person of each
// locale types a number, the record saved by a click on Save, and the stored row read in SQL: the
// number typed is the number stored (money to the cent), a text that is no number is refused with
// a word and the box keeps the number it held (never 0 in its place), a key that can make no number
// is not taken and said so, the minus of a negative number is not taken where the box takes none
// (the withdraw amount) and said so too, and the stored value shown again reads back the same.

#include "tests/windows/WindowTest.h"
#include "tests/windows/TypedNumberForms.h"

#include "controls/CBalloonToolTip.h"
#include "controls/TypeCombo.h"
#include "controls/ctlNumericText.h"
#include "data/DatabaseGlobals.h"
#include "data/Recordset.h"
#include "data/clsDatabase.h"
#include "lib/mduConstant.h"
#include "lib/mduLibNumbers.h"
#include "tables/common/clsqryGeneral.h"
#include "tests/support/LocaleScope.h"
#include "tests/support/ScriptedClock.h"
#include "shell/WindowRegistry.h"
#include "windows/bank/frmBankAccount.h"
#include "windows/catalogue/frmProduct.h"
#include "windows/purchase/frmPurchase.h"
#include "windows/shoppinglist/frmShoppingList.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <span>

using namespace cw;
using namespace cw::test;

namespace {

// One box of a window under the table: its name, the stored column, and how the column keeps the
// number (money to the cent, a Single as a float).
constexpr int kOk = 1;

enum class Kept { Money, Single };
struct Box {
    const char* name;
    const char* column;
    Kept kept;
};

double keptAs(Kept kept, double value)
{
    return kept == Kept::Money ? mduLib::RoundToCents(value) : double(float(value));
}

class NumberBoxes : public WindowTest {
protected:
    void beforeMainWindow() override
    {
        // The list "Weekly" the purchase is made from (Milk and Dishwashing Liquid at FreshMart), and
        // a grocery budget its confirmation is held against.
        auto exec = [](clsDatabase* db, const QString& sql) { ASSERT_TRUE(db->Execute(sql)) << sql.toStdString(); };
        exec(gProductDatabase, "insert into ShoppingList (ShoppingListID, Name) values (2, 'Weekly')");
        for (const char* row : {"2, 6, 2, 'L'", "2, 17, 1, 'bottle'"})
            exec(gProductDatabase, QStringLiteral("insert into ShoppingListItem (ShoppingListID, ShoppingItemID, "
                                                  "PurchaseQty, PurchaseQtyUnit) values (%1)").arg(row));
        exec(gLedgerDatabase, "insert into Budget (BudgetID, Name, PeriodTypeID) values (1, 'Household', 5)");
        exec(gLedgerDatabase, "insert into BudgetDetail (BudgetID, Name, GLAccountID, Amount1) values (1, 'Groceries', 13, 500)");
    }

    // Every form of the table typed into each of `boxes` of the window `open` gives (one window
    // for each locale), the record saved by `save`, and the stored row read by `storedSql`
    // (a select of the boxes' columns).
    template <typename Open, typename Save>
    void typeEveryForm(Open open, Save save, const QList<Box>& boxes, const QString& storedSql, clsDatabase* db,
                       std::span<const TypedForm> forms = kTypedNumberForms)
    {
        const char* shownLocale = nullptr;
        QWidget* w = nullptr;
        std::unique_ptr<LocaleScope> scope;
        for (const TypedForm& f : forms) {
            SCOPED_TRACE(std::string(f.locale) + ", " + f.form + ": " + f.typed.toStdString());
            if (!shownLocale || qstrcmp(shownLocale, f.locale) != 0) {
                if (w)
                    closeWindow(w);
                scope.reset();
                scope = std::make_unique<LocaleScope>(QLocale(QString::fromLatin1(f.locale)));
                shownLocale = f.locale;
                w = open();
                ASSERT_NE(w, nullptr);
            }
            TestBalloon balloon;
            QList<double> expected;
            QString lastWord;   // the title of the balloon said last, in the order the boxes are typed and left
            for (const Box& b : boxes) {
                auto* box = w->findChild<ctlNumericText*>(QString::fromLatin1(b.name));
                ASSERT_NE(box, nullptr) << b.name;
                // What the box holds before the keys: a text refused when the box is left gives way to it.
                const double held = mduLib::NumberOf(box->Text(), -7);
                // A box that takes no negative number takes no minus key, nor the digits typed on
                // after it, and says so: left, it keeps the number it held (the number stood
                // unsigned, another than the one typed).
                const bool minusRefused = f.value < 0 && !box->AllowNegative();
                if (f.lastKeyRefused)
                    lastWord = "Key Not Taken";
                if ((!f.number && !f.lastKeyRefused) || minusRefused) {
                    lastWord = "Entry Replaced";
                    expected << keptAs(b.kept, held);
                } else {
                    expected << keptAs(b.kept, f.value);
                }
                typeInto(box, f.typed);
                if (f.lastKeyRefused)
                    EXPECT_EQ(box->Text(), f.typed.chopped(1)) << b.name << ": the text before the refused key stands";
            }
            save(w);
            EXPECT_EQ(balloon.balloon.Title(), lastWord) << "a refused key or text is said at the box";
            if (!f.number && !f.lastKeyRefused)
                EXPECT_TRUE(balloon.balloon.TipText().contains(f.typed)) << balloon.balloon.TipText().toStdString();
            std::unique_ptr<Recordset> rs = db->OpenRecordSetOrThrow(storedSql);
            ASSERT_FALSE(rs->IsEOF()) << "the record is stored";
            for (int i = 0; i < boxes.size(); ++i) {
                const Box& b = boxes[i];
                SCOPED_TRACE(b.name);
                EXPECT_EQ(rs->Field(QString::fromLatin1(b.column)).toDouble(), expected[i]);
                // Shown again, the stored value reads back as the same number.
                const auto* box = w->findChild<ctlNumericText*>(QString::fromLatin1(b.name));
                EXPECT_EQ(keptAs(b.kept, mduLib::NumberOf(box->Text(), 7)), expected[i]) << box->Text().toStdString();
            }
        }
        if (w) {
            saveGrab(w, QStringLiteral("number-boxes-") + w->objectName());
            closeWindow(w);
        }
    }

    static void closeWindow(QWidget* w)
    {
        if (auto* record = qobject_cast<frmRecordFrame*>(w))
            record->setRecordChanged(false);
        qobject_cast<QMdiSubWindow*>(w->parentWidget())->close();
        settle();
    }

    static QVariant value(const QString& sql)
    {
        clsqryGeneral q;
        q.SetDatabase(gBankDatabase);
        return q.ExecuteSQL(sql) ? q.GetValue(QStringLiteral("V")) : QVariant();
    }

    // A click into the box, all of it selected with Ctrl+A, the keys typed over it.
    static void typeInto(ctlNumericText* box, const QString& keys)
    {
        clickAt(box->textBox(), box->textBox()->rect().center());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        typeKeysToFocus(keys);
        settle();
    }

    ScriptedClock clock{QDate(2025, 1, 15)};
};

TEST_F(NumberBoxes, WhatIsTypedInTheBankAccountsBoxesIsWhatIsStoredInEveryLocale)
{
    struct Case {
        const char* locale; const char* form;
        QString opening, fee, rate;
        double storedOpening, storedFee, storedRate;
        bool refused;   // a text that is no number: the box keeps the 0 a new account holds, and says so
    };
    const Case cases[] = {
        {"en_US", "plain", "1234.5", "3.75", "2.5", 1234.5, 3.75, 2.5, false},
        {"en_US", "grouped", "1,234.50", "1,000", "2.5", 1234.5, 1000, 2.5, false},
        {"en_US", "negative", "-150.25", "-3", "-2.5", -150.25, -3, -2.5, false},
        {"en_US", "three decimals", "-598,342.795", "0.125", "2.125", -598342.8, 0.13, 2.125, false},
        {"en_US", "no number: a group of one", "1,5", "3", "2", 0, 3, 2, true},
        {"en_GB", "grouped, other separators", QStringLiteral("1\u2019083\u202f570.21"), "1 000", "2.5", 1083570.21, 1000, 2.5, false},
        {"en_GB", "negative, minus sign", QStringLiteral("\u2212598342.79"), "0", QStringLiteral("\u22122.5"), -598342.79, 0, -2.5, false},
        {"de_DE", "plain", "1234,5", "3,75", "2,5", 1234.5, 3.75, 2.5, false},
        {"de_DE", "grouped", "1.234,50", "1'000", "2,5", 1234.5, 1000, 2.5, false},
        {"de_DE", "negative", "-150,25", "-3", "-2,5", -150.25, -3, -2.5, false},
        {"de_DE", "three decimals", "1.234,567", "0,125", "2,125", 1234.57, 0.13, 2.125, false},
        {"de_DE", "no number: a point before two digits", "12.50", "3", "2", 0, 3, 2, true},
        {"de_CH", "grouped, own", QStringLiteral("1\u2019234.50"), "3.75", "2.5", 1234.5, 3.75, 2.5, false},
        {"de_CH", "grouped, apostrophe", "1'234.50", "2'500.75", "2.5", 1234.5, 2500.75, 2.5, false},
        {"de_CH", "negative", "-1'234.50", "3", "-2.5", -1234.5, 3, -2.5, false},
        {"de_CH", "no number: a group of two", "1'23", "3", "2", 0, 3, 2, true},
        {"fr_FR", "plain", "1234,5", "3,75", "2,5", 1234.5, 3.75, 2.5, false},
        {"fr_FR", "grouped, own", QStringLiteral("5\u202f000,25"), QStringLiteral("1\u00a0000"), "2,5", 5000.25, 1000, 2.5, false},
        {"fr_FR", "grouped, space", "5 000,25", "3,75", "2,5", 5000.25, 3.75, 2.5, false},
        {"fr_FR", "negative", "-150,25", "-3", "-2,5", -150.25, -3, -2.5, false},
        {"fr_FR", "no number: a group of one", "12 5", "3", "2", 0, 3, 2, true},
        // Money has a range, said in the refusal: a figure beyond it would be stored as another
        // number (twenty nines as -1e20, the Swiss figure 32.11 less).
        {"fr_FR", "beyond the range: twenty nines", "99999999999999999999", "3", "2", 0, 3, 2, true},
        {"de_CH", "beyond the range: more digits than a double's cents", "12'345'678'901'234'567.89", "3", "2", 0, 3, 2, true},
        {"en_US", "a fee a cent beyond the range", "3", "-1,000,000,000.00", "2", 3, 0, 2, true},
        {"de_DE", "at the range's ends", "999.999.999,99", "-999.999.999,99", "2", 999999999.99, -999999999.99, 2, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + ", " + c.form);
        const LocaleScope scope{QLocale(QString::fromLatin1(c.locale))};
        TestBalloon balloon;
        auto* w = openByCommand<frmBankAccount>(1, 16);
        ASSERT_NE(w, nullptr);
        clickAt(w->cmdNew(), w->cmdNew()->rect().center());
        settle();
        const QString name = QStringLiteral("Numbers %1").arg(++n);
        w->cboName()->lineEdit()->selectAll();
        QTest::keyClicks(w->cboName()->lineEdit(), name);
        w->cboAccountNumber()->lineEdit()->selectAll();
        QTest::keyClicks(w->cboAccountNumber()->lineEdit(), QStringLiteral("77-%1").arg(n));
        settle();
        const struct { const char* box; QString typed; double stored; const char* column; } boxes[] = {
            {"ctlOpeningBal", c.opening, c.storedOpening, "OpeningBalance"},
            {"ctlBankFee", c.fee, c.storedFee, "AccountFee"},
            {"ctlInterestRate", c.rate, c.storedRate, "InterestRate"},
        };
        for (const auto& b : boxes) {
            auto* box = w->findChild<ctlNumericText*>(QString::fromLatin1(b.box));
            ASSERT_NE(box, nullptr) << b.box;
            typeInto(box, b.typed);
            EXPECT_EQ(box->Text(), b.typed) << b.box << ": a number stands as typed while the box is typed in";
        }
        clickAt(w->cmdSave(), w->cmdSave()->rect().center());
        settle();
        EXPECT_EQ(balloon.balloon.Title(), c.refused ? "Entry Replaced" : "");
        const QString where = QStringLiteral(" FROM BankAccount WHERE Name='%1'").arg(name);
        for (const auto& b : boxes) {
            SCOPED_TRACE(b.box);
            const QVariant stored = value(QStringLiteral("SELECT %1 AS V").arg(QLatin1String(b.column)) + where);
            ASSERT_TRUE(stored.isValid()) << "the account is stored";
            EXPECT_EQ(stored.toDouble(), b.stored);
            // Shown again, the stored value reads back as the same number.
            const auto* box = w->findChild<ctlNumericText*>(QString::fromLatin1(b.box));
            EXPECT_EQ(mduLib::RoundToCents(mduLib::NumberOf(box->Text(), 7)), mduLib::RoundToCents(b.stored));
        }
        saveGrab(w, QStringLiteral("number-boxes-%1-%2").arg(QLatin1String(c.locale)).arg(n));
        w->setRecordChanged(false);
        qobject_cast<QMdiSubWindow*>(w->parentWidget())->close();
        settle();
    }
}

// A number pasted into the opening balance reads in the locale, grouped as the person's own
// papers group it; a pasted text that is no number is undone at once with a word, and the box and
// the stored account keep the number typed before.
TEST_F(NumberBoxes, APastedNumberIsReadInTheLocaleAndPastedJunkIsRefusedWithAWord)
{
    struct Case {
        const char* locale;
        QString pasted;
        double stored;
        bool refused;
    };
    const Case cases[] = {
        {"de_CH", "1'234.50", 1234.5, false},
        {"de_CH", QStringLiteral("-1\u2019234.50"), -1234.5, false},
        {"fr_FR", QStringLiteral("1\u00a0234,50"), 1234.5, false},
        {"fr_FR", QStringLiteral("-1\u202f234,50"), -1234.5, false},
        {"de_CH", "twelve francs", 77, true},
        {"fr_FR", "12,5,0", 77, true},
        {"de_DE", "1.2.3", 77, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + ": " + c.pasted.toStdString());
        const LocaleScope scope{QLocale(QString::fromLatin1(c.locale))};
        auto* w = openByCommand<frmBankAccount>(1, 16);
        ASSERT_NE(w, nullptr);
        clickAt(w->cmdNew(), w->cmdNew()->rect().center());
        settle();
        const QString name = QStringLiteral("Pasted %1").arg(++n);
        w->cboName()->lineEdit()->selectAll();
        QTest::keyClicks(w->cboName()->lineEdit(), name);
        w->cboAccountNumber()->lineEdit()->selectAll();
        QTest::keyClicks(w->cboAccountNumber()->lineEdit(), QStringLiteral("88-%1").arg(n));
        settle();
        auto* box = w->findChild<ctlNumericText*>(QStringLiteral("ctlOpeningBal"));
        ASSERT_NE(box, nullptr);
        typeInto(box, QStringLiteral("77"));
        TestBalloon balloon;
        QApplication::clipboard()->setText(c.pasted);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        settle();
        EXPECT_EQ(box->Text(), c.refused ? QStringLiteral("77") : c.pasted);
        EXPECT_EQ(balloon.balloon.Title(), c.refused ? "Entry Replaced" : "");
        if (c.refused)
            EXPECT_TRUE(balloon.balloon.TipText().contains(c.pasted)) << balloon.balloon.TipText().toStdString();
        clickAt(w->cmdSave(), w->cmdSave()->rect().center());
        settle();
        const QVariant stored = value(QStringLiteral("SELECT OpeningBalance AS V FROM BankAccount WHERE Name='%1'").arg(name));
        ASSERT_TRUE(stored.isValid()) << "the account is stored";
        EXPECT_EQ(stored.toDouble(), c.stored);
        EXPECT_EQ(mduLib::NumberOf(box->Text(), 7), c.stored) << box->Text().toStdString();
        saveGrab(w, QStringLiteral("number-boxes-pasted-%1").arg(n));
        w->setRecordChanged(false);
        qobject_cast<QMdiSubWindow*>(w->parentWidget())->close();
        settle();
    }
}

TEST_F(NumberBoxes, WhatIsTypedInTheProductsBoxesIsWhatIsStoredInEveryLocale)
{
    const auto open = []() -> QWidget* {
        EXPECT_TRUE(WindowRegistry::instance().runCommand(1, 4));
        settle();
        auto* w = qobject_cast<frmProduct*>(WindowRegistry::instance().findForm(QStringLiteral("frmProduct")));
        if (w) {
            w->Activate();
            for (int i = 0; i < 7; ++i)
                w->RunNextTrigger();
            w->sstDetails()->setCurrentIndex(1);
            settle();
        }
        return w;
    };
    const auto save = [this](QWidget* w) {
        auto* product = static_cast<frmProduct*>(w);
        boxes.answer(kOk);
        clickAt(product->cmdSave(), product->cmdSave()->rect().center());
        settle();
    };
    typeEveryForm(open, save, {{"txtWeight", "Weight", Kept::Single}, {"txtQty", "Qty", Kept::Single}},
                  QStringLiteral("select Weight, Qty from Product where Name='Apples'"), gProductDatabase);
}

TEST_F(NumberBoxes, WhatIsTypedInThePurchasesBoxesIsWhatIsStoredInEveryLocale)
{
    const auto open = [this]() -> QWidget* {
        frmPurchase* w = nullptr;
        if (gProductDatabase->OpenRecordSetOrThrow(QStringLiteral("select PurchaseID from Purchase"))->IsEOF()) {
            // The first purchase made from the list, as its Purchase button makes it.
            auto* list = openByCommand<frmShoppingList>(1, 1);
            if (!list)
                return nullptr;
            list->sstDetails()->setCurrentIndex(1);
            settle();
            list->cmdNew()->click();
            settle();
            w = qobject_cast<frmPurchase*>(WindowRegistry::instance().findForm(QStringLiteral("frmPurchase")));
        } else {
            w = openByCommand<frmPurchase>(1, 2, 1);
        }
        if (w) {
            w->sstDetails()->setCurrentIndex(0);
            settle();
        }
        return w;
    };
    const auto save = [this](QWidget* w) {
        auto* purchase = static_cast<frmPurchase*>(w);
        // A form that leaves both boxes as stored (a refused minus, a figure that rounds to the
        // stored cents) changes nothing once the box is left: Save then offers Confirm, which
        // this road does not mean to press.
        clickAt(purchase->txtDescription(), purchase->txtDescription()->rect().center());
        settle();
        if (purchase->cmdSave()->text() == mduConstant::CaptionConfirm())
            return;
        boxes.answer(kOk);
        clickAt(purchase->cmdSave(), purchase->cmdSave()->rect().center());
        settle();
    };
    typeEveryForm(open, save,
                  {{"txtDeliveryCost", "DeliveryCost", Kept::Money}, {"txtWithdrawAmt", "WithdrawAmount", Kept::Money}},
                  QStringLiteral("select DeliveryCost, WithdrawAmount from Purchase"), gProductDatabase);
    // Amounts at the range's top are taken; beyond it they are refused as a text that is no
    // number is, the box keeps what it held and the balloon says the range.
    const TypedForm range[] = {
        {"fr_FR", "beyond the range: twenty nines", "99999999999999999999", 0, false},
        {"de_CH", "beyond the range: more digits than a double's cents", "12'345'678'901'234'567.89", 0, false},
        {"de_DE", "at the range's top", "999.999.999,99", 999999999.99, true},
        {"en_US", "a cent beyond the range", "1,000,000,000.00", 0, false},
    };
    typeEveryForm(open, save,
                  {{"txtDeliveryCost", "DeliveryCost", Kept::Money}, {"txtWithdrawAmt", "WithdrawAmount", Kept::Money}},
                  QStringLiteral("select DeliveryCost, WithdrawAmount from Purchase"), gProductDatabase, range);
}

} // namespace
