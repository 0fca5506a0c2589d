// What a window shows after a write the disk refused is what the household holds: a delete of
// struck lines and a list's rename are told once, in words, and never said done; the totals beside
// the list's and the purchase's lines, once the disk takes writes again and one Update stored the
// line, are the stored lines'; a journal parked shows the lines it stored and no proposal. Walked
// in the generated household of ten years, in English and in German.

#include "tests/windows/roads/GridRoads.h"
#include "tests/windows/roads/RefusedWrites.h"

#include "controls/TypeCombo.h"
#include "controls/ctlFlexGrid.h"
#include "data/DatabaseGlobals.h"
#include "data/Engine.h"
#include "lib/mduLib.h"
#include "tables/shopping/PurchaseBuffer.h"
#include "tables/shopping/ShoppingListBuffer.h"
#include "tables/shopping/mduLineValues.h"
#include "tests/support/LocaleScope.h"
#include "windows/ledger/frmGeneralLedger.h"
#include "windows/purchase/frmPurchase.h"
#include "windows/shoppinglist/frmShoppingList.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <ostream>

namespace cw::test {
namespace {

// Whether a status text said that something was done: saved or deleted.
bool doneSaid(const StatusWords& said)
{
    for (const QString& text : said.texts())
        if (text.startsWith(QLatin1String("Record saved.")) || text.startsWith(QLatin1String("Record deleted.")))
            return true;
    return false;
}

double money(QString text)
{
    return mduLib::MoneyTextToDouble(text);
}

// The sum of the lines' totals, each to the cent, as every figure of the program adds them.
double sumOfLines(clsDatabase* db, const QString& sql)
{
    double sum = 0;
    for (const QString& row : rowsOf(db, sql)) {
        const QStringList v = row.split(QLatin1Char('|'));
        sum += mduLineValues::LineTotal(v.value(0).toDouble(), v.value(1).toDouble(), v.value(2).toDouble());
    }
    return mduLib::RoundToCents(sum);
}

class StoredFiguresRoads : public RoadsFixture, public ::testing::WithParamInterface<QLocale::Language> {
protected:
    Home home() const override { return Home::TenYears; }
    QLocale locale() const
    {
        return GetParam() == QLocale::German ? QLocale(QLocale::German, QLocale::Germany)
                                             : QLocale(QLocale::English, QLocale::UnitedStates);
    }
    static void ctrlClickLine(ctlEditGrid* grid, int row)
    {
        ctlFlexGrid* inner = grid->Grid();
        const QPoint at = inner->visualRect(inner->model()->index(row - 1, 0)).center();
        clickAt(inner->viewport(), at, Qt::LeftButton, Qt::ControlModifier);
        settle();
    }
    // A quantity typed into a line and the line left by Enter while the disk refuses every write,
    // then the toolbar's Save pressed on it; the disk takes writes again after. The refusals are
    // told in plain words, nothing said saved.
    void typeQtyOnAFullDisk(ctlEditGrid* grid, int row, int col, const QString& qty)
    {
        scripted().clear();
        const StatusWords said(main());
        engine::setFileFault({.failAtWrite = 1});
        typeWithoutLeaving(grid, row, col, qty);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        settle();
        pressToolbarSave();
        engine::setFileFault({});
        const Told told = toldOf(scripted().shown());
        EXPECT_GE(told.plain, 1);
        EXPECT_EQ(told.raw.join(QStringLiteral(" | ")).toStdString(), "");
        EXPECT_FALSE(said.savedSaid()) << said.all().toStdString();
        settle();
    }
};

// Two struck lines deleted while the disk refuses writes: one box says so, nothing is said
// deleted, both lines stay in the purchase and on screen. With room again, Delete takes both.
TEST_P(StoredFiguresRoads, StruckLinesDeletedOnARefusingDiskStayUntilTheDiskTakesWrites)
{
    LocaleScope scope(locale());
    Opened o = gridNamed("PurchaseLines").open(*this, Home::TenYears);
    auto* w = qobject_cast<frmPurchase*>(o.window.data());
    ASSERT_NE(w, nullptr);
    ASSERT_GE(o.row, 1);
    ctlEditGrid* grid = o.grid;
    const qint32 first = grid->TextMatrix(o.row, PColDetailID).toInt();
    const qint32 second = grid->TextMatrix(o.otherRow, PColDetailID).toInt();
    ctrlClickLine(grid, o.row);
    ctrlClickLine(grid, o.otherRow);
    ASSERT_EQ(grid->TextMatrix(o.row, PColStatus), QStringLiteral("P"));
    ASSERT_EQ(grid->TextMatrix(o.otherRow, PColStatus), QStringLiteral("P"));
    const QString lines = QStringLiteral("select count(*) from PurchaseBuffer where PurchaseDetailID in (%1, %2)").arg(first).arg(second);
    ASSERT_EQ(valueOf(gProductDatabase, lines), QStringLiteral("2"));
    const int shown = grid->LastEditRow();

    scripted().clear();
    {
        const StatusWords said(main());
        engine::setFileFault({.failAtWrite = 1});
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);   // Yes to the question, as Enter answers it
        settle();
        engine::setFileFault({});
        const Told told = toldOf(scripted().shown());
        EXPECT_EQ(told.plain, 1) << questions().join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(told.raw.join(QStringLiteral(" | ")).toStdString(), "");
        EXPECT_FALSE(doneSaid(said)) << said.all().toStdString();
    }
    EXPECT_EQ(valueOf(gProductDatabase, lines), QStringLiteral("2")) << "a line went while the other stayed";
    EXPECT_EQ(grid->LastEditRow(), shown);
    EXPECT_EQ(grid->TextMatrix(o.row, PColStatus), QStringLiteral("P"));

    scripted().clear();
    const StatusWords said(main());
    clickCell(grid, o.row, PColItem);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    settle();
    EXPECT_EQ(valueOf(gProductDatabase, lines), QStringLiteral("0"));
    EXPECT_EQ(grid->LastEditRow(), shown - 2);
    EXPECT_TRUE(doneSaid(said)) << said.all().toStdString();
}

// A new name typed over the list shown and Yes to the rename, on a refusing disk: one box says so,
// nothing is said saved, the household keeps the old name and the box the typed one, which the
// next Update, with room again, stores.
TEST_P(StoredFiguresRoads, ARenameOnARefusingDiskIsToldAndTheNextUpdateStoresIt)
{
    LocaleScope scope(locale());
    Opened o = gridNamed("FullList").open(*this, Home::TenYears);
    auto* w = qobject_cast<frmShoppingList*>(o.window.data());
    ASSERT_NE(w, nullptr);
    const qint64 list = o.line.id;
    const QString name = QStringLiteral("select Name from ShoppingList where ShoppingListID = %1").arg(list);
    const QString old = valueOf(gProductDatabase, name);
    const QString renamed = old + QStringLiteral(" renamed");

    scripted().clear();
    {
        const StatusWords said(main());
        engine::setFileFault({.failAtWrite = 1});
        // The name typed over the list's and Enter, which answers Yes to the rename, from the
        // list's first tab: on the full list the ten-year household's budget figures stand over
        // the name box.
        QTabBar* bar = w->sstDetails()->tabBar();
        clickAt(bar, bar->tabRect(0).center());
        settle();
        activate(w);
        QLineEdit* edit = w->cboName()->lineEdit();
        clickAt(edit, edit->rect().center());
        ASSERT_TRUE(QApplication::focusWidget() == edit || QApplication::focusWidget() == w->cboName());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), renamed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        settle();   // Yes to the rename, as Enter answers it
        settle();
        engine::setFileFault({});
        const Told told = toldOf(scripted().shown());
        EXPECT_EQ(told.plain, 1) << questions().join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(told.raw.join(QStringLiteral(" | ")).toStdString(), "");
        EXPECT_FALSE(said.savedSaid()) << said.all().toStdString();
    }
    EXPECT_EQ(valueOf(gProductDatabase, name), old);
    EXPECT_EQ(w->cboName()->currentText(), renamed);
    EXPECT_TRUE(w->cmdSave()->isEnabled()) << "Update stays lit";

    scripted().clear();
    const StatusWords said(main());
    pressToolbarSave();
    EXPECT_EQ(valueOf(gProductDatabase, name), renamed) << questions().join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(said.savedSaid()) << said.all().toStdString();
}

// A quantity typed while the disk refuses writes, then one Update with room again: the list stores
// it, and Total Amount, the line's Total and the budget's difference are those of the stored
// lines, also after Refresh.
TEST_P(StoredFiguresRoads, TheListsTotalsAfterARefusedWriteAreThoseOfTheStoredLines)
{
    LocaleScope scope(locale());
    Opened o = gridNamed("FullList").open(*this, Home::TenYears);
    auto* w = qobject_cast<frmShoppingList*>(o.window.data());
    ASSERT_NE(w, nullptr);
    ASSERT_GE(o.row, 1);
    const QString item = o.grid->TextMatrix(o.row, ColItem);
    const QString shop = o.grid->TextMatrix(o.row, ColShop);
    const QString unit = o.grid->TextMatrix(o.row, ColUnit);
    const double qty = mduLineValues::ReadNumber(o.grid->TextMatrix(o.row, ColQty)) + 3;
    const QString typed = mduLib::NumberText(qty);
    const QString stored = QStringLiteral(
        "select sli.PurchaseQty, si.NormalPrice, 0 from ShoppingListItem sli, ShoppingItem si where sli.ShoppingItemID = "
        "si.ShoppingItemID and sli.ShoppingListID = %1").arg(o.line.id);
    // The work table holds the list's struck lines too, which the totals count: the stored list
    // and those.
    const QString struck = QStringLiteral("select Qty, Normal, 0 from ShoppingListBuffer where LineStatus = 'S'");
    const auto storedAmount = [&] {
        return mduLib::RoundToCents(sumOfLines(gProductDatabase, stored) + sumOfLines(gProductDatabase, struck));
    };
    const double before = storedAmount();

    typeQtyOnAFullDisk(o.grid, o.row, ColQty, typed);
    // The grid keeps the quantity typed, which the household does not hold: the Total Amount is
    // still the stored lines'.
    EXPECT_EQ(mduLineValues::ReadNumber(o.grid->TextMatrix(o.row, ColQty)), qty);
    EXPECT_EQ(w->lblTotals(1)->text().toStdString(), mduLib::FormatMoney(before).toStdString()) << "after the refused write";
    scripted().clear();
    {
        const StatusWords said(main());
        pressToolbarSave();
        ASSERT_TRUE(said.savedSaid()) << said.all().toStdString() << questions().join(QStringLiteral(" | ")).toStdString();
    }
    ASSERT_TRUE(rowsOf(gProductDatabase, stored).join(QLatin1Char(';')).contains(QLatin1String("|")));
    const double amount = storedAmount();
    EXPECT_NE(amount, before);
    const auto expectStoredFigures = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(w->lblTotals(1)->text(), mduLib::FormatMoney(amount));
        int row = -1;
        for (int r = 1; r < o.grid->Rows() && row < 0; ++r)
            if (ShoppingListBuffer::LineKey(o.grid->TextMatrix(r, ColItem), o.grid->TextMatrix(r, ColShop),
                                            o.grid->TextMatrix(r, ColUnit))
                == ShoppingListBuffer::LineKey(item, shop, unit))
                row = r;
        ASSERT_GE(row, 1);
        EXPECT_EQ(money(o.grid->TextMatrix(row, ColTotal)),
                  money(
                      mduLib::FormatCurrencyText(mduLineValues::LineTotal(o.grid->TextMatrix(row, ColQty),
                                                                          o.grid->TextMatrix(row, ColNormal),
                                                                          o.grid->TextMatrix(row, ColSpecial)))));
        if (!w->lbBudget(3)->text().isEmpty())
            EXPECT_EQ(money(w->lbBudget(3)->text()),
                      mduLib::RoundToCents(money(w->lbBudget(1)->text()) - amount));
    };
    expectStoredFigures("after the Update");
    clickAt(w->cmdRefresh(), w->cmdRefresh()->rect().center());
    settle();
    expectStoredFigures("after Refresh");
}

// The same road on a purchase: once the Update with room again stored the line, the line's
// Total, the item count and the total cost are those of the purchase's stored lines.
TEST_P(StoredFiguresRoads, ThePurchasesTotalsAfterARefusedWriteAreThoseOfTheStoredLines)
{
    LocaleScope scope(locale());
    Opened o = gridNamed("PurchaseLines").open(*this, Home::TenYears);
    auto* w = qobject_cast<frmPurchase*>(o.window.data());
    ASSERT_NE(w, nullptr);
    ASSERT_GE(o.row, 1);
    const qint32 id = w->CurrentPurchaseID();
    const QString product = o.grid->TextMatrix(o.row, PColItem);
    const double qty = mduLineValues::ReadNumber(o.grid->TextMatrix(o.row, PColQty)) + 3;

    typeQtyOnAFullDisk(o.grid, o.row, PColQty, mduLib::NumberText(qty));
    scripted().answer(1);
    {
        const StatusWords said(main());
        pressToolbarSave();
        ASSERT_TRUE(said.savedSaid()) << said.all().toStdString() << questions().join(QStringLiteral(" | ")).toStdString();
    }
    const QString lines = QStringLiteral("select Qty, NormalPrice, SpecialPrice from PurchaseDetail where PurchaseID = %1").arg(id);
    const double cost = sumOfLines(gProductDatabase, lines);
    ASSERT_EQ(valueOf(gProductDatabase, QStringLiteral("select count(*) from PurchaseDetail where PurchaseID = %1 and Qty = %2")
                                            .arg(id)
                                            .arg(mduLib::CNumberText(qty))),
              QStringLiteral("1"))
        << "the Update stored the quantity";
    EXPECT_EQ(w->lblTotalCost(0)->text(), mduLib::FormatMoney(cost));
    EXPECT_EQ(w->lblTotalItem(0)->text(), valueOf(gProductDatabase, QStringLiteral("select count(*) from PurchaseDetail where "
                                                                                   "PurchaseID = %1").arg(id)));
    ctlEditGrid* grid = w->grdPurchase();
    int row = -1;
    for (int r = 1; r < grid->Rows() && row < 0; ++r)
        if (grid->TextMatrix(r, PColItem) == product)
            row = r;
    ASSERT_GE(row, 1);
    const QStringList line = rowsOf(gProductDatabase, QStringLiteral("select Qty, NormalPrice, SpecialPrice from PurchaseDetail "
                                                                     "where PurchaseDetailID = %1")
                                                          .arg(grid->TextMatrix(row, PColDetailID)))
                                 .value(0)
                                 .split(QLatin1Char('|'));
    EXPECT_EQ(grid->TextMatrix(row, PColTotal),
              mduLib::FormatMoney(mduLineValues::LineTotal(line.value(0).toDouble(), line.value(1).toDouble(),
                                                           line.value(2).toDouble())));
}

// A journal of one line parked: the window proposes the balancing line beneath it, which nobody
// typed into and the park does not store. After the save the grid shows the stored line alone.
TEST_P(StoredFiguresRoads, AfterParkTheJournalShowsTheStoredLinesOnly)
{
    LocaleScope scope(locale());
    Opened o = gridNamed("Journal").open(*this, Home::TenYears);
    auto* w = qobject_cast<frmGeneralLedger*>(o.window.data());
    ASSERT_NE(w, nullptr);
    ASSERT_GE(o.row, 1);
    ctlEditGrid* grid = o.grid;
    // The line's debit changed: the journal no longer balances, and the row below the last line,
    // once the person moves onto it, is the window's balancing proposal.
    typeWithoutLeaving(grid, o.row, frmGeneralLedger::ColDebit, QStringLiteral("7"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
    int last = 0;
    for (int r = 1; r < grid->Rows(); ++r)
        if (!grid->TextMatrix(r, frmGeneralLedger::ColAccount).trimmed().isEmpty())
            last = r;
    clickCell(grid, last + 1, frmGeneralLedger::ColTransaction);
    settle();
    ASSERT_EQ(w->cmdSave()->text(), QStringLiteral("&Park"));

    scripted().clear();
    scripted().answer(1);
    const StatusWords said(main());
    clickAt(w->cmdSave(), w->cmdSave()->rect().center());
    settle();
    ASSERT_TRUE(said.savedSaid()) << said.all().toStdString() << questions().join(QStringLiteral(" | ")).toStdString();
    const QString stored = valueOf(gLedgerDatabase, QStringLiteral("select count(*) from Journal where GeneralLedgerID = %1")
                                                        .arg(o.line.id));
    int shown = 0;
    for (int r = 1; r < grid->Rows(); ++r)
        if (!grid->TextMatrix(r, frmGeneralLedger::ColNo).trimmed().isEmpty())
            ++shown;
    EXPECT_EQ(QString::number(shown), stored) << "a numbered row the park did not store";
    for (int r = 1; r < grid->Rows(); ++r)
        EXPECT_FALSE(grid->RowProposed(r)) << "row " << r;
}

INSTANTIATE_TEST_SUITE_P(TenYears, StoredFiguresRoads, ::testing::Values(QLocale::English, QLocale::German),
                         [](const ::testing::TestParamInfo<QLocale::Language>& info) {
                             return info.param == QLocale::German ? std::string("de_DE") : std::string("en_US");
                         });

} // namespace
} // namespace cw::test
