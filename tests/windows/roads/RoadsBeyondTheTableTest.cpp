#include "tests/windows/roads/GridRoads.h"

#include "controls/TypeCombo.h"
#include "data/DatabaseGlobals.h"
#include "lib/mduLib.h"
#include "tables/shopping/ShoppingListBuffer.h"
#include "tests/support/LocaleScope.h"
#include "windows/shoppinglist/frmShoppingList.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QTabWidget>
#include <QTabBar>

#include <map>
#include <optional>
#include <ostream>

// The roads the table of roads does not walk, each on every grid of a new household and of the
// generated household of ten years: a second save after a first, with the cell's editor open
// again; another record picked from the name list with a cell still typed; the record bar's
// question answered No. And two windows on one record: a product renamed while a shopping list
// shows it. After each road every row of the household is compared with the rows before it, as
// in the table.

namespace cw::test {
namespace {

enum class Beyond { SecondSave, NameListPick, RecordBarNo };

std::string beyondName(Beyond road)
{
    switch (road) {
    case Beyond::SecondSave: return "SecondSave";
    case Beyond::NameListPick: return "NameListPick";
    case Beyond::RecordBarNo: return "RecordBarNo";
    }
    return "?";
}

// The roads that fail today for a fault being mended now: "road/grid/household", "road/grid",
// "road/*/household" or "road/*" (the two-windows road is "TwoWindows" or "TwoWindows/household"),
// and the fault. Remove a line once its fault is mended.
const std::map<std::string, const char*> kKnownFaults = {
};

struct Param {
    const GridCase* grid;
    Beyond road;
    Home home;
};

void PrintTo(const Param& p, std::ostream* os)
{
    *os << beyondName(p.road) << " / " << p.grid->name << " / " << homeName(p.home);
}

const char* knownFault(const std::string& road, const std::string& grid, Home home)
{
    const std::string h = homeName(home);
    return firstListed(kKnownFaults, {road + "/" + grid + "/" + h, road + "/" + grid, road + "/*/" + h, road + "/*"});
}

std::vector<Param> allParams()
{
    std::vector<Param> params;
    for (const GridCase& g : gridCases())
        for (Beyond road : {Beyond::SecondSave, Beyond::NameListPick, Beyond::RecordBarNo})
            for (Home home : {Home::New, Home::TenYears})
                if (home == Home::New || g.tenYears)
                    params.push_back({&g, road, home});
    return params;
}

// A park-first ledger shown dates its parked lines today, as they are posted again each time: a
// household made before midnight and shown after it sees them move to the new day. Only the
// parked lines of the park-first ledger the window shows now may move, and only to today; a
// journal ledger's lines, or another ledger's, keep their dates.
testdb::AllowedChange parkedLinesDatedToday(const frmRecordFrame* shown)
{
    qint64 ledger = -1;
    if (shown && shown->objectName() == QLatin1String("frmGeneralLedger") && shown->Model().isStored()) {
        const qint64 key = shown->Model().key().toLongLong();
        if (valueOf(gLedgerDatabase, QStringLiteral("select GeneralLedgerTypeID from GeneralLedger where GeneralLedgerID = %1")
                                         .arg(key))
            == QLatin1String("2"))
            ledger = key;
    }
    return {.table = QStringLiteral("Journal"),
            .columns = {QStringLiteral("TransactionDate")},
            .row = [ledger](const testdb::RowChange& c) {
                return ledger > 0 && c.value(QStringLiteral("GeneralLedgerID")).toLongLong() == ledger
                       && c.value(QStringLiteral("Status")) == QLatin1String("'P'")
                       && c.value(QStringLiteral("TransactionDate")).contains(QDate::currentDate().toString(Qt::ISODate));
            }};
}

// What showing another record may write: the bank window makes an account's first statement when
// it has none, and a park-first ledger shown dates its parked lines today. Nothing typed reaches
// the household.
MeantChanges showingAnotherRecord(const frmRecordFrame* shown)
{
    return {{{.table = QStringLiteral("Statement"), .added = true, .changed = false}, parkedLinesDatedToday(shown)}};
}

class RoadsBeyondTheTable : public RoadsFixture, public ::testing::WithParamInterface<Param> {
protected:
    Home home() const override { return GetParam().home; }
    void seed() override
    {
        if (GetParam().home == Home::New && GetParam().grid->seed)
            GetParam().grid->seed();
    }

    // A click into the name box, as a person reaches for the list, and the next record of the
    // list chosen there.
    void pickAnotherRecord(frmRecordFrame* w)
    {
        clickAt(w->cboName(), w->cboName()->rect().center());
        settle();
        const int count = w->cboName()->count();
        ASSERT_GE(count, 2) << "the name list holds one record";
        w->cboName()->setListIndex((w->cboName()->ListIndex() + 1) % count);
        settle();
    }
};

TEST_P(RoadsBeyondTheTable, WhatIsTypedIsStoredAndNothingElse)
{
    const Param& p = GetParam();
    if (const char* fault = knownFault(beyondName(p.road), p.grid->name, p.home))
        GTEST_SKIP() << fault;
    LocaleScope locale(QLocale(QLocale::English, QLocale::UnitedStates));
    const GridCase& g = *p.grid;
    Opened opened = g.open(*this, p.home);
    ASSERT_NE(opened.window, nullptr);
    ASSERT_GE(opened.row, 1) << "the line to type into is not shown";
    const LineKey line = opened.line;
    const QString storedBefore = g.stored(line);
    const testdb::HouseholdDump before = dump();
    scripted().clear();

    switch (p.road) {
    case Beyond::SecondSave:
        // The first save stores another value; the second, with the editor open again, the typed one.
        typeWithoutLeaving(opened.grid, opened.row, g.col, g.figure ? QStringLiteral("7") : QStringLiteral("Bring drinks"));
        pressToolbarSave();
        typeWithoutLeaving(opened.grid, opened.row, g.col, QString::fromLatin1(g.typed));
        pressToolbarSave();
        EXPECT_EQ(g.stored(line).toStdString(), g.expected) << "the second save stored nothing";
        EXPECT_EQ(unmeantChanges(before, g.meant(line)).toStdString(), "");
        break;
    case Beyond::NameListPick:
        typeWithoutLeaving(opened.grid, opened.row, g.col, QString::fromLatin1(g.typed));
        pickAnotherRecord(opened.window);
        // Answered Yes, as Enter answers the box.
        EXPECT_EQ(scripted().shown().size(), 1) << "leaving a changed record by its name list asks once";
        EXPECT_EQ(g.stored(line).toStdString(), g.expected);
        {
            // The record picked is shown as well: a park-first ledger dates its lines today.
            MeantChanges meant = g.meant(line);
            meant.allowed.push_back(parkedLinesDatedToday(opened.window.data()));
            EXPECT_EQ(unmeantChanges(before, meant).toStdString(), "");
        }
        break;
    case Beyond::RecordBarNo:
        typeWithoutLeaving(opened.grid, opened.row, g.col, QString::fromLatin1(g.typed));
        scripted().answer(7);
        takeRoad(Out::RecordBarYes, opened, g);
        EXPECT_EQ(scripted().shown().size(), 1) << "the record bar asks once";
        EXPECT_EQ(g.stored(line), storedBefore) << "No stored what was typed";
        EXPECT_EQ(unmeantChanges(before, showingAnotherRecord(opened.window.data())).toStdString(), "")
            << "No changed the household";
        break;
    }
    if (QWidget* w = opened.window.data())
        saveGrab(w, QStringLiteral("roads-beyond-%1-%2-%3")
                        .arg(QString::fromStdString(beyondName(p.road)), QString::fromLatin1(g.name),
                             QString::fromStdString(homeName(p.home))));
}

INSTANTIATE_TEST_SUITE_P(EveryGrid, RoadsBeyondTheTable, ::testing::ValuesIn(allParams()),
                         [](const ::testing::TestParamInfo<Param>& info) {
                             return beyondName(info.param.road) + "_" + info.param.grid->name + "_" + homeName(info.param.home);
                         });

// The shopping list's Full List of the table of grids: the window both roads below share.
const GridCase* shoppingListCase()
{
    for (const GridCase& g : gridCases())
        if (std::string(g.name) == "FullList")
            return &g;
    return nullptr;
}

class TwoWindows : public RoadsFixture, public ::testing::WithParamInterface<Home> {
protected:
    Home home() const override { return GetParam(); }
    void seed() override
    {
        for (const GridCase& g : gridCases())
            if (GetParam() == Home::New && std::string(g.name) == "FullList")
                g.seed();
    }
};

// The shopping list shows a product (Apples in the new household); the product window renames
// it. Back in the list, whose line shows the new name in the row it stood in, a quantity typed
// there and saved stays on the same product: no second product of the old name, no line cut off
// from the product's purchases, no other product's line written.
TEST_P(TwoWindows, AProductRenamedWhileAListShowsItStaysOneProduct)
{
    if (const char* fault = firstListed(kKnownFaults, {"TwoWindows/" + homeName(GetParam()), "TwoWindows"}))
        GTEST_SKIP() << fault;
    LocaleScope locale(QLocale(QLocale::English, QLocale::UnitedStates));
    const GridCase* fullList = shoppingListCase();
    ASSERT_NE(fullList, nullptr);
    Opened list = fullList->open(*this, GetParam());
    ASSERT_NE(list.window, nullptr);
    ASSERT_GE(list.row, 1) << "the list shows no product";
    const QString oldName = list.line.text;
    const QString newName = QStringLiteral("Red ") + oldName;
    const qint64 product = valueOf(gProductDatabase, QStringLiteral("select ProductID from Product where Name = '%1'")
                                                         .arg(QString(oldName).replace(QLatin1Char('\''), QStringLiteral("''"))))
                               .toLongLong();
    ASSERT_GT(product, 0) << oldName.toStdString() << " is no product";
    const QString item = valueOf(gProductDatabase, QStringLiteral("select sli.ShoppingItemID from ShoppingListItem sli, ShoppingItem si "
                                                                 "where sli.ShoppingItemID = si.ShoppingItemID and si.ProductID = %1 "
                                                                 "and sli.ShoppingListID = %2")
                                                      .arg(product)
                                                      .arg(list.line.id));
    const testdb::HouseholdDump before = dump();

    auto* products = qobject_cast<frmRecordFrame*>(openFormLoadedPublic(QStringLiteral("frmProduct")));
    ASSERT_NE(products, nullptr);
    products->cboName()->setListIndex(products->cboName()->findText(oldName));
    settle();
    clickAt(products->cboName(), products->cboName()->rect().center());
    products->cboName()->lineEdit()->selectAll();
    QTest::keyClicks(products->cboName(), newName);
    QTest::keyClick(products->cboName(), Qt::Key_Return);   // Yes to the rename, as Enter answers it
    settle();
    ASSERT_EQ(valueOf(gProductDatabase, QStringLiteral("select Name from Product where ProductID = %1").arg(product)),
              newName);

    chooseFromWindowMenu(list.window);
    typeWithoutLeaving(list.grid, list.row, ColQty, QStringLiteral("5"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
    pressToolbarSave();

    EXPECT_EQ(valueOf(gProductDatabase, QStringLiteral("select count(*) from Product where Name = '%1'")
                                            .arg(QString(oldName).replace(QLatin1Char('\''), QStringLiteral("''")))),
              QStringLiteral("0"))
        << "the list made a second product of the old name";
    EXPECT_EQ(valueOf(gProductDatabase, QStringLiteral("select PurchaseQty from ShoppingListItem where ShoppingListID = %1 and "
                                                       "ShoppingItemID = %2")
                                            .arg(list.line.id)
                                            .arg(item)),
              QStringLiteral("5"))
        << "the line no longer names the product's shop item";
    const auto theProduct = [product](const testdb::RowChange& c) { return c.id() == product; };
    const auto theLine = [&](const testdb::RowChange& c) {
        return c.value(QStringLiteral("ShoppingListID")).toLongLong() == list.line.id
               && c.value(QStringLiteral("ShoppingItemID")) == item;
    };
    const MeantChanges meant{{{.table = QStringLiteral("Product"), .columns = {"Name"}, .row = theProduct},
                              {.table = QStringLiteral("Product"), .columns = {"Qty", "QtyUnitID", "CategoryID"}, .row = theProduct},
                              {.table = QStringLiteral("ShoppingListItem"), .columns = {"PurchaseQty"}, .row = theLine},
                              // The save stamps the list it writes.
                              {.table = QStringLiteral("ShoppingList"), .columns = {"LastModified"},
                               .row = [&](const testdb::RowChange& c) { return c.id() == list.line.id; }}},
                             "frmShoppingList"};
    EXPECT_EQ(unmeantChanges(before, meant).toStdString(), "");
    saveGrab(list.window, QStringLiteral("roads-two-windows-renamed-product-%1").arg(QString::fromStdString(homeName(GetParam()))));
}

// The shopping list shows a product no shop sells yet (typed on a new line); the product window
// deletes it. Back in the list, Save does not make the product again under its old name: it
// says which line's product is gone and stores nothing, the line still shown and the list still
// changed. Deleting the line, as the box says, leaves the list as it is stored: nothing is left to
// save, and the toolbar's Save asks nothing and stores nothing.
TEST_P(TwoWindows, AProductDeletedWhileAListShowsItIsToldAtTheSave)
{
    LocaleScope locale(QLocale(QLocale::English, QLocale::UnitedStates));
    const GridCase* fullList = shoppingListCase();
    ASSERT_NE(fullList, nullptr);
    const qint64 kiwi = valueOf(gProductDatabase, QStringLiteral("select Max(ProductID) from Product")).toLongLong() + 1;
    const QString category = valueOf(gProductDatabase, QStringLiteral("select Min(CategoryID) from Category"));
    ASSERT_TRUE(gProductDatabase->Execute(QStringLiteral("insert into Product (ProductID, Name, CategoryID, Qty, QtyUnitID) "
                                                         "values (%1, 'Kiwi Berries', %2, 1, 1)")
                                              .arg(kiwi)
                                              .arg(category)));
    Opened list = fullList->open(*this, GetParam());
    ASSERT_NE(list.window, nullptr);
    auto* shopping = qobject_cast<frmShoppingList*>(list.window.data());
    ASSERT_NE(shopping, nullptr);
    ctlEditGrid* grid = list.grid;
    const int row = grid->LastEditRow() + 1;
    ASSERT_TRUE(grid->TextMatrix(row, ColItem).trimmed().isEmpty());
    typeWithoutLeaving(grid, row, ColItem, QStringLiteral("Kiwi Berries"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("3"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
    ASSERT_EQ(valueOf(gProductDatabase, QStringLiteral("select ProductID from ShoppingListBuffer where ShoppingItem = "
                                                       "'Kiwi Berries'"))
                  .toLongLong(),
              kiwi)
        << "the typed line holds the product of its name";
    const QString storedBefore = rowsOf(gProductDatabase, QStringLiteral("select ShoppingItemID, PurchaseQty from "
                                                                         "ShoppingListItem where ShoppingListID = %1 "
                                                                         "order by ShoppingItemID")
                                                              .arg(list.line.id))
                                     .join(u';');
    const testdb::HouseholdDump before = dump();

    auto* products = qobject_cast<frmRecordFrame*>(openFormLoadedPublic(QStringLiteral("frmProduct")));
    ASSERT_NE(products, nullptr);
    products->cboName()->setListIndex(products->cboName()->findText(QStringLiteral("Kiwi Berries")));
    settle();
    scripted().clear();
    clickAt(products->cmdDelete(), products->cmdDelete()->rect().center());   // OK, as Enter answers it
    settle();
    ASSERT_EQ(valueOf(gProductDatabase, QStringLiteral("select Count(*) from Product where ProductID = %1").arg(kiwi)),
              QStringLiteral("0"))
        << scripted().lastText().toStdString();

    chooseFromWindowMenu(list.window);
    scripted().clear();
    pressToolbarSave();
    ASSERT_EQ(scripted().shown().size(), 2) << "the save's question and what stopped it";
    EXPECT_TRUE(scripted().shown().back().text.contains(QStringLiteral("deleted")));
    EXPECT_TRUE(scripted().shown().back().text.contains(QStringLiteral("Kiwi Berries")));
    EXPECT_EQ(valueOf(gProductDatabase, QStringLiteral("select Count(*) from Product where Name = 'Kiwi Berries'")),
              QStringLiteral("0"))
        << "the list made the deleted product again";
    const MeantChanges deleted{{{.table = QStringLiteral("Product"),
                                 .row = [kiwi](const testdb::RowChange& c) { return c.id() == kiwi; },
                                 .removed = true,
                                 .changed = false}}};
    EXPECT_EQ(unmeantChanges(before, deleted).toStdString(), "") << "the save stored nothing";
    bool shownStill = false;
    for (int r = 1; r < grid->Rows(); ++r)
        shownStill = shownStill || grid->TextMatrix(r, ColItem).trimmed() == QStringLiteral("Kiwi Berries");
    EXPECT_TRUE(shownStill) << "the line stays for the person to deal with";
    EXPECT_TRUE(shopping->cmdSave()->isEnabled()) << "the list is still changed";

    // The line deleted (Delete on its row, Yes to the question), the list is as stored again.
    for (int r = 1; r < grid->Rows(); ++r)
        if (grid->TextMatrix(r, ColItem).trimmed() == QStringLiteral("Kiwi Berries")) {
            clickCell(grid, r, ColLocation);
            break;
        }
    settle();
    scripted().clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    settle();
    ASSERT_EQ(scripted().shown().size(), 1) << "the Delete key asks about the line";
    scripted().clear();
    pressToolbarSave();
    QStringList asked;
    for (const MessageBox& box : scripted().shown())
        asked << box.text;
    EXPECT_EQ(asked.size(), 0) << asked.join(QStringLiteral(" / ")).toStdString();
    EXPECT_FALSE(shopping->RecordChanged()) << "a line added and deleted again is no change";
    EXPECT_EQ(rowsOf(gProductDatabase, QStringLiteral("select ShoppingItemID, PurchaseQty from ShoppingListItem where "
                                                      "ShoppingListID = %1 order by ShoppingItemID")
                                           .arg(list.line.id))
                  .join(u';'),
              storedBefore);
    EXPECT_EQ(valueOf(gProductDatabase, QStringLiteral("select Count(*) from Product where Name = 'Kiwi Berries'")),
              QStringLiteral("0"));
    saveGrab(list.window, QStringLiteral("roads-two-windows-deleted-product-%1").arg(QString::fromStdString(homeName(GetParam()))));
}

// The Full List of the stored list "Weekly" (Milk at FreshMart, Apples at Valley Markets) in the
// new household, its lines typed, reordered and renamed as a person does; the work table behind
// the grid read back after each step.
class FullListLines : public RoadsFixture {
protected:
    Home home() const override { return Home::New; }
    void seed() override
    {
        if (const GridCase* g = shoppingListCase())
            g->seed();
    }

    // Weekly opened on its Full List in US English, held until the test ends or opens it again;
    // Milk and Apples shown, the boxes of the opening forgotten. A test asserts list.window.
    Opened openWeekly()
    {
        m_locale.reset();
        m_locale.emplace(QLocale(QLocale::English, QLocale::UnitedStates));
        Opened list = shoppingListCase()->open(*this, Home::New);
        if (list.window) {
            EXPECT_GE(rowOf(list.grid, QStringLiteral("Milk")), 1);
            EXPECT_GE(rowOf(list.grid, QStringLiteral("Apples")), 1);
        }
        scripted().clear();
        return list;
    }

    // The number of the work table's line of `item`.
    static QString lineNo(const QString& item)
    {
        return valueOf(gProductDatabase, QStringLiteral("select No from ShoppingListBuffer where ShoppingItem = %1")
                                             .arg(mduLib::SqlTextLiteral(item)));
    }

    // A quantity as one text whatever form it was written in ("2", "2.0", "2.00").
    static QString number(const QString& text) { return QString::number(text.trimmed().toDouble()); }

    // The grid's filled lines as "item|qty|unit|shop", sorted.
    static QStringList shownLines(ctlEditGrid* grid)
    {
        QStringList out;
        for (int r = 1; r < grid->Rows(); ++r) {
            const QString item = grid->TextMatrix(r, ColItem).trimmed();
            if (!item.isEmpty())
                out << item + u'|' + number(grid->TextMatrix(r, ColQty)) + u'|' + grid->TextMatrix(r, ColUnit).trimmed()
                           + u'|' + grid->TextMatrix(r, ColShop).trimmed();
        }
        out.sort();
        return out;
    }

    // The rows of `sql` (item, qty, unit, shop) as "item|qty|unit|shop", sorted.
    static QStringList linesOf(const QString& sql)
    {
        QStringList out;
        for (const QString& row : rowsOf(gProductDatabase, sql)) {
            QStringList cells = row.split(u'|');
            if (cells.size() == 4)
                cells[1] = number(cells[1]);
            out << cells.join(u'|');
        }
        out.sort();
        return out;
    }

    // The work table's rows in the same form.
    static QStringList workLines() { return linesOf(QStringLiteral("select ShoppingItem, Qty, Unit, Shop from ShoppingListBuffer")); }

    // The stored lines of the list in the same form.
    static QStringList storedLines(qint64 list)
    {
        return linesOf(QStringLiteral("select p.Name, sli.PurchaseQty, sli.PurchaseQtyUnit, s.Name "
                                      "from ShoppingListItem sli, ShoppingItem si, Product p, Shop s "
                                      "where sli.ShoppingItemID = si.ShoppingItemID and "
                                      "si.ProductID = p.ProductID and si.ShopID = s.ShopID and "
                                      "sli.ShoppingListID = %1")
                           .arg(list));
    }

    // The work table's line numbers that more than one row holds; "" when each is its own.
    static QString sharedNumbers()
    {
        return rowsOf(gProductDatabase, QStringLiteral("select No || ' x' || Count(*) from ShoppingListBuffer group by No "
                                                       "having Count(*) > 1"))
            .join(QStringLiteral(", "));
    }

    // A list of lines as one text, so a failure reads as the lines.
    static std::string text(const QStringList& lines) { return lines.join(QStringLiteral(", ")).toStdString(); }

    static int rowOf(ctlEditGrid* grid, const QString& item)
    {
        for (int r = 1; r < grid->Rows(); ++r)
            if (grid->TextMatrix(r, ColItem).trimmed() == item)
                return r;
        return -1;
    }

    // A cell typed over and its editor closed with Enter.
    void typeCell(ctlEditGrid* grid, int row, int col, const QString& text)
    {
        typeWithoutLeaving(grid, row, col, text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        settle();
    }

    // The row left by a click into another filled row.
    void leaveRow(ctlEditGrid* grid, int row)
    {
        for (int r = 1; r < grid->Rows(); ++r)
            if (r != row && !grid->TextMatrix(r, ColItem).trimmed().isEmpty()) {
                clickCell(grid, r, ColLocation);
                settle();
                return;
            }
    }

    // Keys typed into the widget holding the focus, as a person types on from where the cursor
    // stands, and Enter.
    void typeOn(const QString& text)
    {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClicks(focus, text);
        settle();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        settle();
    }

private:
    std::optional<LocaleScope> m_locale;
};

// A new line typed, the list ordered by quantity and another line's item renamed: every line
// keeps a number of its own in the work table, and the save stores the lines shown.
TEST_F(FullListLines, TypedReorderedAndRenamedLinesKeepTheirOwnNumbers)
{
    Opened list = openWeekly();
    ASSERT_NE(list.window, nullptr);
    auto* shopping = qobject_cast<frmShoppingList*>(list.window.data());
    ASSERT_NE(shopping, nullptr);
    ctlEditGrid* grid = list.grid;

    const int row = grid->LastEditRow() + 1;
    ASSERT_TRUE(grid->TextMatrix(row, ColItem).trimmed().isEmpty());
    typeCell(grid, row, ColItem, QStringLiteral("Orange Juice"));
    leaveRow(grid, row);
    EXPECT_EQ(sharedNumbers().toStdString(), "") << "after the new line";
    EXPECT_EQ(text(workLines()), text(shownLines(grid))) << "after the new line";

    shopping->OrderFullGrid(2);
    settle();
    EXPECT_EQ(sharedNumbers().toStdString(), "") << "after ordering by quantity";
    EXPECT_EQ(text(workLines()), text(shownLines(grid))) << "after ordering by quantity";

    // Another line than the new one, renamed where it stands now.
    int renamed = -1;
    for (int r = 1; r < grid->Rows() && renamed < 0; ++r) {
        const QString item = grid->TextMatrix(r, ColItem).trimmed();
        if (!item.isEmpty() && item != QStringLiteral("Orange Juice"))
            renamed = r;
    }
    ASSERT_GE(renamed, 1);
    const QString oldName = grid->TextMatrix(renamed, ColItem).trimmed();
    typeCell(grid, renamed, ColItem, QStringLiteral("Zorb Fizz"));
    leaveRow(grid, renamed);
    EXPECT_EQ(sharedNumbers().toStdString(), "") << "after renaming " << oldName.toStdString();
    EXPECT_EQ(text(workLines()), text(shownLines(grid))) << "after renaming " << oldName.toStdString();
    const QStringList shown = shownLines(grid);

    pressToolbarSave();
    QStringList asked;
    for (const MessageBox& box : scripted().shown())
        asked << box.text;
    EXPECT_EQ(sharedNumbers().toStdString(), "") << "after the save";
    EXPECT_EQ(text(storedLines(list.line.id)), text(shown)) << "asked: " << asked.join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(text(shownLines(grid)), text(shown)) << "the save changed the lines shown";
    saveGrab(list.window, QStringLiteral("roads-full-list-reordered-renamed"));
}

// A line typed over to the item of another line of the same shop and unit would take that
// line's place in the work table and drop its quantity: the box names the line that holds it,
// the row keeps its own item, and the save stores both lines with their quantities.
TEST_F(FullListLines, ALineRenamedToAnotherLinesItemIsToldAndLosesNothing)
{
    Opened list = openWeekly();
    ASSERT_NE(list.window, nullptr);
    ctlEditGrid* grid = list.grid;
    const int milk = rowOf(grid, QStringLiteral("Milk"));
    ASSERT_GE(milk, 1);
    const QString milkUnit = grid->TextMatrix(milk, ColUnit).trimmed();
    const QString milkShop = grid->TextMatrix(milk, ColShop).trimmed();

    const int row = grid->LastEditRow() + 1;
    typeCell(grid, row, ColItem, QStringLiteral("Orange Juice"));
    typeCell(grid, row, ColQty, QStringLiteral("3"));
    typeCell(grid, row, ColUnit, milkUnit);
    typeCell(grid, row, ColShop, milkShop);
    leaveRow(grid, row);
    const int juice = rowOf(grid, QStringLiteral("Orange Juice"));
    ASSERT_GE(juice, 1);
    ASSERT_EQ((QStringList{number(grid->TextMatrix(juice, ColQty)), grid->TextMatrix(juice, ColUnit).trimmed(),
                           grid->TextMatrix(juice, ColShop).trimmed()}),
              (QStringList{QStringLiteral("3"), milkUnit, milkShop}))
        << "the new line is not in Milk's shop and unit";
    const QStringList before = shownLines(grid);
    ASSERT_EQ(text(workLines()), text(before)) << "before the rename";

    typeCell(grid, juice, ColItem, QStringLiteral("Milk"));
    leaveRow(grid, juice);
    QStringList told;
    for (const MessageBox& box : scripted().shown())
        told << box.text;
    EXPECT_TRUE(told.join(u' ').contains(QStringLiteral("is already line"))) << told.join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(grid->TextMatrix(juice, ColItem).trimmed().toStdString(), "Orange Juice");
    EXPECT_EQ(text(shownLines(grid)), text(before));
    EXPECT_EQ(text(workLines()), text(before)) << "the work table lost or gained a line";
    EXPECT_EQ(sharedNumbers().toStdString(), "");

    pressToolbarSave();
    EXPECT_EQ(text(storedLines(list.line.id)), text(before)) << "the save stored other lines than shown";
    saveGrab(list.window, QStringLiteral("roads-full-list-renamed-to-another-line"));
}

// A new line typed at the bottom with the item of a line already on the list, completed to that
// line's shop and unit, is that line: it would take the line's place and drop its quantity. The
// person is told which line holds it and the new row is given up; the line keeps its number, and
// its quantity unless one was typed on the new row, which is added to it. A save changes nothing
// else.
TEST_F(FullListLines, ANewLineOfAnotherLinesItemIsToldAndLosesNothing)
{
    struct Case {
        const char* name;
        const char* qty;      // typed on the new row before its item; "" for none
    };
    // The cases run one after another on one household: each starts from the quantity the last
    // one saved.
    const Case cases[] = {
        {"item only", ""},
        {"a quantity typed", "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Opened list = openWeekly();
        ASSERT_NE(list.window, nullptr);
        ctlEditGrid* grid = list.grid;
        const QString milkNo = lineNo(QStringLiteral("Milk"));
        const QStringList before = shownLines(grid);
        ASSERT_EQ(before.size(), 2);
        ASSERT_TRUE(before.at(0).startsWith(QStringLiteral("Apples|")) && before.at(1).startsWith(QStringLiteral("Milk|"))
                    && before.at(1).endsWith(QStringLiteral("|L|FreshMart")))
            << text(before);
        const double held = before.at(1).section(u'|', 1, 1).toDouble();
        const QString sum = QString::number(held + QString::fromLatin1(c.qty).toDouble());
        QStringList expected = before;
        expected.replace(1, QStringLiteral("Milk|") + sum + QStringLiteral("|L|FreshMart"));
        const QString told = *c.qty ? QStringLiteral("now ") + sum : QStringLiteral("its quantity is ") + QString::number(held);
        const testdb::HouseholdDump stored = dump();

        const int row = grid->LastEditRow() + 1;
        // The item's editor is left for the quantity's, so the row is written with the quantity.
        if (*c.qty) {
            typeWithoutLeaving(grid, row, ColItem, QStringLiteral("milk"));
            typeCell(grid, row, ColQty, QString::fromLatin1(c.qty));
        } else {
            typeCell(grid, row, ColItem, QStringLiteral("milk"));
        }
        leaveRow(grid, row);

        EXPECT_TRUE(main().statusMessage().contains(QStringLiteral("is already line ") + milkNo)) << main().statusMessage().toStdString();
        EXPECT_TRUE(main().statusMessage().endsWith(told)) << main().statusMessage().toStdString();
        EXPECT_EQ(text(workLines()), text(expected));
        EXPECT_EQ(sharedNumbers().toStdString(), "");
        EXPECT_EQ(lineNo(QStringLiteral("Milk")), milkNo);
        EXPECT_EQ(text(shownLines(grid)), text(expected));

        pressToolbarSave();
        EXPECT_EQ(text(storedLines(list.line.id)), text(expected));
        const MeantChanges meant = shoppingListCase()->meant({list.line.id, QStringLiteral("Milk")});
        EXPECT_EQ(unmeantChanges(stored, meant).toStdString(), "");
        if (!*c.qty)
            saveGrab(list.window, QStringLiteral("roads-full-list-new-line-of-another-line"));
        list.window->close();
        settle();
    }
}

// Enter moves down from a cell of this grid, so a list is typed an item a line. A new line's item
// typed and left by Enter, naming a line the list holds, would be joined to it there with nothing
// added, and the quantity typed next would go to the row below. The row waits at its quantity, as
// Tab from the item leaves it: the quantity typed there and Enter join the line, which keeps its
// number. A save stores the sum and nothing else.
TEST_F(FullListLines, EnterOnANewLineOfAnotherLinesItemWaitsForTheQuantityToAdd)
{
    Opened list = openWeekly();
    ASSERT_NE(list.window, nullptr);
    ctlEditGrid* grid = list.grid;
    const QString milkNo = lineNo(QStringLiteral("Milk"));
    ASSERT_EQ(text(shownLines(grid)), "Apples|1|kg|Valley Markets, Milk|2|L|FreshMart");
    const QString expected = QStringLiteral("Apples|1|kg|Valley Markets, Milk|5|L|FreshMart");
    const testdb::HouseholdDump stored = dump();

    const int row = grid->LastEditRow() + 1;
    typeCell(grid, row, ColItem, QStringLiteral("milk"));
    EXPECT_EQ(grid->Row(), row);
    EXPECT_EQ(grid->Col(), int(ColQty));
    EXPECT_TRUE(main().statusMessage().contains(QStringLiteral("is already line ") + milkNo)) << main().statusMessage().toStdString();
    typeOn(QStringLiteral("3"));

    EXPECT_EQ(text(workLines()), expected.toStdString());
    EXPECT_EQ(text(shownLines(grid)), expected.toStdString());
    EXPECT_EQ(lineNo(QStringLiteral("Milk")), milkNo);
    EXPECT_EQ(sharedNumbers().toStdString(), "");
    EXPECT_TRUE(main().statusMessage().endsWith(QStringLiteral("now 5"))) << main().statusMessage().toStdString();
    EXPECT_TRUE(scripted().shown().isEmpty()) << scripted().shown().front().text.toStdString();

    pressToolbarSave();
    EXPECT_EQ(text(storedLines(list.line.id)), expected.toStdString());
    const MeantChanges meant = shoppingListCase()->meant({list.line.id, QStringLiteral("Milk")});
    EXPECT_EQ(unmeantChanges(stored, meant).toStdString(), "");
    saveGrab(list.window, QStringLiteral("roads-full-list-enter-waits-for-quantity"));
}

// A quantity typed on a new row of a line the list holds is joined to that line, and the row is
// given up: the status bar says the line's quantity now, and nothing else speaks. The grid once
// found the given-up row's Qty cell empty and said in a balloon, over the new row, that the
// quantity "cannot be taken in Qty; the cell was left empty", against the status bar's word. By
// keys only: the item, left by Tab or by Enter (which waits at the quantity), then the quantity and
// Enter.
TEST_F(FullListLines, AQuantityJoinedToItsLineIsSaidOnceAndNotRefused)
{
    struct Case { const char* name; Qt::Key leaveItem; const char* qty; };
    const Case cases[] = {
        {"Tab from the item", Qt::Key_Tab, "2"},
        {"Enter from the item", Qt::Key_Return, "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestBalloon tip;
        Opened list = openWeekly();
        ASSERT_NE(list.window, nullptr);
        ctlEditGrid* grid = list.grid;
        QStringList said;
        QObject::connect(grid, &ctlEditGrid::EntryReplaced, list.window, [&said](const QString& text) { said << text; });
        const QString milkNo = lineNo(QStringLiteral("Milk"));
        const QStringList before = shownLines(grid);
        ASSERT_EQ(before.size(), 2);
        const double held = before.at(1).section(u'|', 1, 1).toDouble();
        const QString sum = QString::number(held + QString::fromLatin1(c.qty).toDouble());

        const int row = grid->LastEditRow() + 1;
        typeWithoutLeaving(grid, row, ColItem, QStringLiteral("Milk"));
        QTest::keyClick(QApplication::focusWidget(), c.leaveItem);
        settle();
        ASSERT_EQ(grid->Row(), row);
        ASSERT_EQ(grid->Col(), int(ColQty));
        typeOn(QString::fromLatin1(c.qty));

        EXPECT_EQ(text(workLines()), text({before.at(0), QStringLiteral("Milk|") + sum + QStringLiteral("|L|FreshMart")}));
        EXPECT_EQ(lineNo(QStringLiteral("Milk")), milkNo);
        EXPECT_TRUE(main().statusMessage().contains(QStringLiteral("is already line ") + milkNo)
                    && main().statusMessage().endsWith(QStringLiteral("now ") + sum))
            << main().statusMessage().toStdString();
        EXPECT_EQ(said.join(u' ').toStdString(), "");
        EXPECT_FALSE(tip.balloon.Shown() && tip.balloon.Title() == QStringLiteral("Entry Replaced"))
            << tip.balloon.TipText().toStdString();
        EXPECT_TRUE(scripted().shown().isEmpty()) << scripted().shown().front().text.toStdString();
        if (c.leaveItem == Qt::Key_Tab)
            saveGrabWithBalloon(list.window, QStringLiteral("roads-full-list-quantity-joined-said-once"));
        pressToolbarSave();
        list.window->close();
        settle();
    }
}

// The Pickup tab shows the lines of one category. A product picked there whose line the list holds
// out of view, under its name respelt "milk" on the Full List (so the pick finds no line of its
// name): the new row is that line, joined in the work table with the picked quantity added, and
// given up; the status bar names the line. Respelling the item kept its line. A save stores the
// sum and nothing else.
TEST_F(FullListLines, APickOfALineOutOfThePickupViewJoinsIt)
{
    Opened list = openWeekly();
    ASSERT_NE(list.window, nullptr);
    auto* shopping = qobject_cast<frmShoppingList*>(list.window.data());
    ASSERT_NE(shopping, nullptr);
    ctlEditGrid* grid = list.grid;
    QTabBar* tabs = shopping->sstDetails()->tabBar();
    const auto showTab = [&](int tab) {
        clickAt(tabs, tabs->tabRect(tab).center());
        settle();
        ASSERT_EQ(shopping->sstDetails()->currentIndex(), tab);
    };
    // Set first, and the tabs shown once: the settings applied load the list again at the next
    // tab shown.
    setWindowSetting(shopping, QStringLiteral("Show Pickup Category"), QStringLiteral("Selected"));
    showTab(0);
    showTab(1);
    const QString milkNo = lineNo(QStringLiteral("Milk"));
    const testdb::HouseholdDump stored = dump();

    const int milk = rowOf(grid, QStringLiteral("Milk"));
    typeCell(grid, milk, ColItem, QStringLiteral("milk"));
    leaveRow(grid, milk);
    ASSERT_EQ(text(workLines()), "Apples|1|kg|Valley Markets, milk|2|L|FreshMart");
    EXPECT_EQ(lineNo(QStringLiteral("milk")), milkNo) << "respelt, the line is another";

    showTab(0);
    QTreeWidget* categories = shopping->tvCategory();
    const QList<QTreeWidgetItem*> pantry = categories->findItems(QStringLiteral("Pantry"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(pantry.isEmpty());
    categories->scrollToItem(pantry.front());
    clickAt(categories->viewport(), categories->visualItemRect(pantry.front()).center());
    settle();
    ctlEditGrid* pickup = shopping->grdShoppingListSelect();
    ASSERT_LT(rowOf(pickup, QStringLiteral("milk")), 1) << "the line is in view";
    scripted().clear();

    // The call another window makes to put a product on the list, as the pickup test makes it.
    QMetaObject::invokeMethod(shopping, "AddShoppingListDirectly", Qt::DirectConnection, Q_ARG(QString, QStringLiteral("Milk")),
                              Q_ARG(QString, QStringLiteral("FreshMart")), Q_ARG(QString, QStringLiteral("Dairy")),
                              Q_ARG(QString, QStringLiteral("3.10")), Q_ARG(QString, QStringLiteral("0")),
                              Q_ARG(QString, QStringLiteral("L")), Q_ARG(QString, QStringLiteral("3")));
    settle();

    EXPECT_EQ(text(workLines()), "Apples|1|kg|Valley Markets, milk|5|L|FreshMart");
    EXPECT_EQ(lineNo(QStringLiteral("milk")), milkNo);
    EXPECT_EQ(sharedNumbers().toStdString(), "");
    EXPECT_LT(rowOf(pickup, QStringLiteral("Milk")), 1) << "the joined row stays in the pickup view";
    EXPECT_TRUE(main().statusMessage().contains(QStringLiteral("is already line ") + milkNo)) << main().statusMessage().toStdString();
    EXPECT_TRUE(scripted().shown().isEmpty()) << scripted().shown().front().text.toStdString();

    pressToolbarSave();
    EXPECT_EQ(text(storedLines(list.line.id)), "Apples|1|kg|Valley Markets, Milk|5|L|FreshMart");
    const MeantChanges meant = shoppingListCase()->meant({list.line.id, QStringLiteral("Milk")});
    EXPECT_EQ(unmeantChanges(stored, meant).toStdString(), "");
    saveGrab(list.window, QStringLiteral("roads-pickup-joins-a-line-out-of-view"));
}

// A line's unit respelt only in letter case ("kg" to "KG", the catalogue's unit renamed since the
// list was stored) is the same line, in its place and stored row, and an edit all the same: the
// work table and the stored line take the new spelling, and nothing else changes.
TEST_F(FullListLines, AUnitRespeltInLetterCaseIsStoredInTheLinesRow)
{
    ASSERT_TRUE(gProductDatabase->Execute(QStringLiteral("update QtyUnit set Name = 'KG' where Name = 'kg'")));
    Opened list = openWeekly();
    ASSERT_NE(list.window, nullptr);
    ctlEditGrid* grid = list.grid;
    const int apples = rowOf(grid, QStringLiteral("Apples"));
    ASSERT_EQ(grid->TextMatrix(apples, ColUnit).toStdString(), "kg");
    const QString applesNo = lineNo(QStringLiteral("Apples"));
    const QString keys = QStringLiteral("select ShoppingListItemID, ShoppingListID, ShoppingItemID, PurchaseQty, PurchaseQtyUnit "
                                        "from ShoppingListItem order by ShoppingListItemID");
    const QStringList keysBefore = rowsOf(gProductDatabase, keys);
    const testdb::HouseholdDump before = dump();

    typeCell(grid, apples, ColUnit, QStringLiteral("KG"));
    ASSERT_EQ(grid->TextMatrix(apples, ColUnit).toStdString(), "KG");
    leaveRow(grid, apples);
    EXPECT_EQ(text(workLines()), "Apples|1|KG|Valley Markets, Milk|2|L|FreshMart");
    EXPECT_EQ(lineNo(QStringLiteral("Apples")), applesNo);
    EXPECT_EQ(sharedNumbers().toStdString(), "");
    pressToolbarSave();

    QStringList expected = keysBefore;
    for (QString& line : expected)
        if (line.endsWith(QStringLiteral("|2|1|1|kg")))
            line.replace(QStringLiteral("|2|1|1|kg"), QStringLiteral("|2|1|1|KG"));
    ASSERT_NE(expected, keysBefore) << "Weekly's Apples line (shop item 1) not found: " << keysBefore.join(u';').toStdString();
    EXPECT_EQ(rowsOf(gProductDatabase, keys), expected);
    MeantChanges meant = shoppingListCase()->meant({list.line.id, QStringLiteral("Apples")});
    for (testdb::AllowedChange& change : meant.allowed)
        if (change.table == QLatin1String("ShoppingListItem"))
            change.columns << QStringLiteral("PurchaseQtyUnit");
    EXPECT_EQ(unmeantChanges(before, meant).toStdString(), "");
}

// A product due to be bought whose line the list holds already (the catalogue knows two products
// of that name, the line holding the other): generating the list by purchase periods adds the due
// quantity to the line, as a pick or a recipe's line does, rather than writing the line over and
// dropping the quantity the person gave it. One row shows the line, and a save changes nothing
// else.
TEST_F(FullListLines, AGeneratedLineOfALineOnTheListAddsItsQuantity)
{
    Opened list = openWeekly();
    ASSERT_NE(list.window, nullptr);
    ctlEditGrid* grid = list.grid;
    const QString milkNo = lineNo(QStringLiteral("Milk"));
    ASSERT_EQ(text(shownLines(grid)), "Apples|1|kg|Valley Markets, Milk|2|L|FreshMart");
    // Another product named Milk, bought once at FreshMart long ago: due, and not the line's.
    for (const char* sql :
         {"insert into Product (Name, CategoryID) select Name, CategoryID from Product where Name = 'Milk'",
          "insert into ShoppingItem (ShopID, ProductID, NormalPrice) select ShopID, (select Max(ProductID) from Product), "
          "2.5 from Shop where Name = 'FreshMart'",
          "insert into Purchase (Name, PurchaseDate, Status) values ('Long ago', #1/5/2001#, 'C')",
          "insert into PurchaseDetail (PurchaseID, ShoppingItemID, Qty, Unit, NormalPrice) values ((select Max(PurchaseID) "
          "from Purchase), (select Max(ShoppingItemID) from ShoppingItem), 1.5, 'L', 2.5)"})
        ASSERT_TRUE(gProductDatabase->Execute(QString::fromLatin1(sql))) << sql;
    const testdb::HouseholdDump stored = dump();

    activate(grid->Grid());
    clickAt(grid->Grid()->viewport(), QPoint(20, 20), Qt::RightButton);
    settle();
    int position = -1;
    for (const QString& item : popupCaptions())
        if (item.section(u'=', 1) == QStringLiteral("Generate by Average Purchase Period"))
            position = item.section(u'=', 0, 0).toInt();
    ASSERT_GT(position, 0) << popupCaptions().join(QStringLiteral(", ")).toStdString();
    choosePopupItem(position);
    settle();

    const QStringList after = shownLines(grid);
    EXPECT_TRUE(after.contains(QStringLiteral("Milk|3.5|L|FreshMart"))) << text(after);
    EXPECT_EQ(after.filter(QStringLiteral("Milk|")).size(), 1) << text(after);
    EXPECT_EQ(text(workLines()), text(after));
    EXPECT_EQ(sharedNumbers().toStdString(), "");
    EXPECT_EQ(lineNo(QStringLiteral("Milk")), milkNo);
    EXPECT_TRUE(main().statusMessage().contains(milkNo)) << main().statusMessage().toStdString();

    pressToolbarSave();
    EXPECT_EQ(text(storedLines(list.line.id)), text(after));
    const MeantChanges meant = shoppingListCase()->meant({list.line.id, QStringLiteral("Milk")});
    EXPECT_EQ(unmeantChanges(stored, meant).toStdString(), "");
    saveGrab(list.window, QStringLiteral("roads-full-list-generated-line-of-a-listed-line"));
}

// A save stores what the person changed and nothing else: one line's quantity typed over, that
// line's stored row keeps its key and takes the quantity, every other stored line and shop item is
// left as it was, and no key counter moves.
TEST_F(FullListLines, ASaveWritesOnlyTheChangedLineInItsRow)
{
    Opened list = openWeekly();
    ASSERT_NE(list.window, nullptr);
    ctlEditGrid* grid = list.grid;
    const int milk = rowOf(grid, QStringLiteral("Milk"));
    ASSERT_GE(milk, 1);
    const QString keys = QStringLiteral("select ShoppingListItemID, ShoppingListID, ShoppingItemID, PurchaseQty, PurchaseQtyUnit "
                                        "from ShoppingListItem order by ShoppingListItemID");
    const QString counters = QStringLiteral("select name, seq from sqlite_sequence order by name");
    const QStringList linesBefore = rowsOf(gProductDatabase, keys);
    const QStringList countersBefore = rowsOf(gProductDatabase, counters);
    ASSERT_FALSE(countersBefore.isEmpty());
    const testdb::HouseholdDump before = dump();

    typeCell(grid, milk, ColQty, QStringLiteral("3"));
    leaveRow(grid, milk);
    pressToolbarSave();

    QStringList expected = linesBefore;
    for (QString& line : expected)
        if (line.contains(QStringLiteral("|2|6|2|L")))
            line.replace(QStringLiteral("|2|6|2|L"), QStringLiteral("|2|6|3|L"));
    ASSERT_NE(expected, linesBefore) << "Weekly's Milk line (shop item 6) not found";
    EXPECT_EQ(rowsOf(gProductDatabase, keys), expected);
    EXPECT_EQ(rowsOf(gProductDatabase, counters), countersBefore);
    const MeantChanges meant = shoppingListCase()->meant({list.line.id, QStringLiteral("Milk")});
    EXPECT_EQ(unmeantChanges(before, meant).toStdString(), "");
}

INSTANTIATE_TEST_SUITE_P(BothHouseholds, TwoWindows, ::testing::Values(Home::New, Home::TenYears),
                         [](const ::testing::TestParamInfo<Home>& info) { return homeName(info.param); });

} // namespace
} // namespace cw::test
