#include "tests/windows/WindowTest.h"

#include "controls/TypeCombo.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlNumericText.h"
#include "data/DatabaseGlobals.h"
#include "lib/Money.h"
#include "lib/mduLib.h"
#include "shell/WindowRegistry.h"
#include "shell/mduCartwise.h"
#include "tables/shopping/PurchaseBuffer.h"
#include "tables/shopping/ShoppingListBuffer.h"
#include "tests/support/LocaleScope.h"
#include "tests/support/ScriptedClock.h"
#include "tests/tables/shopping/ShoppingListTestSupport.h"
#include "windows/purchase/frmPurchase.h"
#include "windows/shoppinglist/frmShoppingList.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

// Money through the household's chain as a person takes it: quantities and prices whose product
// is no whole cent typed on the shopping list, the list made a purchase, the purchase confirmed
// and posted to the bank and the ledger. Each line's total is made to the cent where it is made,
// every figure stored is a whole number of cents, a header is the sum of its lines, and every
// figure a window shows is the one stored. A total added up unrounded (2.5 x 3.49 is
// 8.725000000000001, 2469.12 + 8.725 a hair under 2477.845) was shown 2,477.85 and posted 2477.84.

namespace cw::test {
namespace {

constexpr int kOk = 1;

// The numbers of a one-column statement, as stored.
QList<double> numbers(clsDatabase* db, const QString& sql)
{
    QList<double> out;
    auto rs = db->OpenRecordSetOrThrow(sql);
    for (; !rs->IsEOF(); rs->MoveNext())
        out << rs->Field(0).toDouble();
    return out;
}

double stored(clsDatabase* db, const QString& sql)
{
    const QList<double> values = numbers(db, sql);
    return values.isEmpty() ? -1 : values.first();
}

// The stored values of `sql` (one column) that are no whole number of cents: not the double
// that reads back as its cents.
QList<double> notCents(clsDatabase* db, const QString& sql)
{
    QList<double> out;
    for (const double v : numbers(db, sql))
        if (v != Money::Of(v).Amount())
            out << v;
    return out;
}

// The ledger's expense legs: each one's description and amount in cents.
QStringList expenseLegs()
{
    QStringList out;
    auto rs = gLedgerDatabase->OpenRecordSetOrThrow(
        QStringLiteral("select Description, Amount from GLAccountTransaction where Amount > 0 order by Description"));
    for (; !rs->IsEOF(); rs->MoveNext())
        out << rs->Field(0).toString() + QStringLiteral("|") + QString::number(Money::Of(rs->Field(1).toDouble()).Cents());
    return out;
}

double money(QString text)
{
    return mduLib::MoneyTextToDouble(text);
}

int rowOf(ctlEditGrid* grid, int itemCol, const QString& item)
{
    for (int r = 1; r < grid->Rows(); ++r)
        if (grid->TextMatrix(r, itemCol) == item)
            return r;
    return -1;
}

// One line of the list: what is typed for it, and its total to the cent.
struct Line {
    const char* item;
    double qty;
    double price;
    double total;
};
// 2.5 x 3.49 and 0.335 x 3 lie on half a cent, their doubles a hair above it; 0.333 x 3 lies a
// hair under a cent; 2 x 1,234.56 is whole. Unrounded they add up to 2479.849, which a total
// rounded once shows as 2479.85; line by line the books hold 2479.86.
const Line kLines[] = {
    {"Milk", 2.5, 3.49, 8.73},
    {"Dishwashing Liquid", 0.335, 3, 1.01},
    {"Apples", 0.333, 3, 1.00},
    {"Wholemeal Bread", 2, 1234.56, 2469.12},
};
constexpr double kCost = 2479.86;

class Cents : public WindowTest, public ::testing::WithParamInterface<const char*> {
protected:
    void beforeMainWindow() override
    {
        // The list "Weekly": Milk, Dishwashing Liquid and Wholemeal Bread at FreshMart (items 6, 17
        // and 9), Apples at Valley Markets (item 1), each to be given its quantity and price.
        exec(gProductDatabase, "insert into ShoppingList (ShoppingListID, Name) values (2, 'Weekly')");
        for (const char* row : {"2, 6, 1, 'L'", "2, 17, 1, 'bottle'", "2, 1, 1, 'kg'", "2, 9, 1, 'loaf'"})
            exec(gProductDatabase, QStringLiteral("insert into ShoppingListItem (ShoppingListID, ShoppingItemID, "
                                                  "PurchaseQty, PurchaseQtyUnit) values (%1)")
                                       .arg(row));
        mduCartwise::FindOrAddDefaultKey(QStringLiteral("ShoppingList"), 2);
        // A weekly grocery budget the purchase stays under, so Confirm is offered.
        exec(gLedgerDatabase, "insert into Budget (BudgetID, Name, PeriodTypeID) values (1, 'Household', 5)");
        exec(gLedgerDatabase, "insert into BudgetDetail (BudgetID, Name, GLAccountID, Amount1) values (1, 'Groceries', 13, 5000)");
    }

    static void exec(clsDatabase* db, const QString& sql) { ASSERT_TRUE(db->Execute(sql)) << sql.toStdString(); }

    static void pressSave(frmPurchase* w)
    {
        clickAt(w->cmdSave(), w->cmdSave()->rect().center());
        settle();
    }

    LocaleScope locale{QLocale(QString::fromLatin1(GetParam()))};
    ScriptedClock clock{QDate(2026, 11, 20)};
};

TEST_P(Cents, EveryFigureFromTheListToTheLedgerIsTheCentsItShows)
{
    auto* list = openByCommand<frmShoppingList>(1, 1);
    ASSERT_NE(list, nullptr);
    list->sstDetails()->setCurrentIndex(1);
    settle();
    ctlEditGrid* grid = list->grdShoppingListAll();

    // The list: each line's quantity and normal price typed as the locale writes them, the line
    // left, its total shown and kept to the cent.
    for (const Line& l : kLines) {
        SCOPED_TRACE(l.item);
        const int r = rowOf(grid, ColItem, QString::fromLatin1(l.item));
        ASSERT_GT(r, 0);
        typeCell(grid, r, ColQty, mduLib::NumberText(l.qty));
        typeCell(grid, r, ColNormal, mduLib::AmountText(l.price));
        clickCell(grid, r == 1 ? 2 : 1, ColItem);
    }
    for (const Line& l : kLines) {
        SCOPED_TRACE(l.item);
        const int r = rowOf(grid, ColItem, QString::fromLatin1(l.item));
        EXPECT_EQ(grid->TextMatrix(r, ColTotal), mduLib::FormatMoney(l.total));
        EXPECT_EQ(stored(gProductDatabase, QStringLiteral("select Total from ShoppingListBuffer where ShoppingItem = '%1'")
                                               .arg(QLatin1String(l.item))),
                  l.total);
    }
    EXPECT_EQ(money(list->findChild<QLabel*>(QStringLiteral("lblTotals_1"))->text()), kCost);
    saveGrab(list, QStringLiteral("cents-list-") + QString::fromLatin1(GetParam()));

    // The purchase made from it: its lines' totals and its header as stored, and as shown.
    ASSERT_EQ(list->cmdNew()->text(), QStringLiteral("&Purchase"));
    clickAt(list->cmdNew(), list->cmdNew()->rect().center());
    settle();
    auto* w = qobject_cast<frmPurchase*>(WindowRegistry::instance().findForm(QStringLiteral("frmPurchase")));
    ASSERT_NE(w, nullptr);
    const QString name = w->cboName()->currentText();
    EXPECT_EQ(notCents(gProductDatabase, "select Total from PurchaseDetail"), QList<double>());
    EXPECT_EQ(stored(gProductDatabase, "select TotalAmount from Purchase"), kCost);
    EXPECT_EQ(stored(gProductDatabase, "select Sum(Total) from PurchaseDetail"), kCost) << "no special prices: header = lines";
    EXPECT_EQ(money(w->lblTotalCost(0)->text()), kCost);
    w->sstDetails()->setCurrentIndex(1);
    settle();
    for (const Line& l : kLines) {
        SCOPED_TRACE(l.item);
        const int r = rowOf(w->grdPurchase(), PColItem, QString::fromLatin1(l.item));
        ASSERT_GT(r, 0);
        const QString detail = w->grdPurchase()->TextMatrix(r, PColDetailID);
        EXPECT_EQ(money(w->grdPurchase()->TextMatrix(r, PColTotal)), l.total);
        EXPECT_EQ(stored(gProductDatabase, QStringLiteral("select Total from PurchaseDetail where PurchaseDetailID = ") + detail),
                  l.total);
    }

    // Confirmed with the whole withdrawal the window proposes: the bank row and the ledger pairs,
    // one per sub group of its lines' stored totals and one for the rest.
    w->sstDetails()->setCurrentIndex(0);
    settle();
    EXPECT_EQ(w->txtWithdrawAmt()->Text(), mduLib::AmountText(2480));
    ASSERT_EQ(w->cmdSave()->text(), QStringLiteral("C&onfirm"));
    ASSERT_TRUE(w->cmdSave()->isEnabled());
    boxes.answer(kOk);
    pressSave(w);
    ASSERT_EQ(dumpRows(*gProductDatabase, "select Status from Purchase"), QStringList{"C"});
    EXPECT_EQ(numbers(gBankDatabase, "select Amount from BankAccountTransaction"), QList<double>{-2480});
    EXPECT_EQ(expenseLegs(), (QStringList{"Cleaning|101", "Fresh Food|247885", "Other Cost - " + name + "|14"}));
    EXPECT_EQ(stored(gLedgerDatabase, "select Sum(Amount) from GLAccountTransaction where Amount < 0"), -2480);
    EXPECT_EQ(stored(gProductDatabase, "select TotalAmount from Purchase"), kCost);

    // Every money figure the chain stored is a whole number of cents.
    EXPECT_EQ(notCents(gProductDatabase, "select NormalPrice from PurchaseDetail union all select SpecialPrice from "
                                         "PurchaseDetail union all select Total from PurchaseDetail union all select "
                                         "TotalAmount from Purchase union all select WithdrawAmount from Purchase"),
              QList<double>());
    EXPECT_EQ(notCents(gBankDatabase, "select Amount from BankAccountTransaction"), QList<double>());
    EXPECT_EQ(notCents(gLedgerDatabase, "select Amount from GLAccountTransaction"), QList<double>());
    saveGrab(w, QStringLiteral("cents-purchase-") + QString::fromLatin1(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Locales, Cents, ::testing::Values("en_US", "de_DE"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace
} // namespace cw::test
