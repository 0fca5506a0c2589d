// A list's save stores what the person changed and nothing else: a normal price of nought the
// list filled in never overwrites the catalogue's, the catalogue learns nothing before the save is
// answered Yes, a line holds its product when another window renames it, and a line typed over
// leaves no product behind. Each road types through the window and compares every table of the
// product database before and after.

#include "tests/windows/shoppinglist/ShoppingListFixture.h"

#include "tests/support/db/HouseholdDump.h"
#include "lib/mduLib.h"
#include "windows/catalogue/frmProduct.h"
#include "windows/helpers/frmReferences.h"

#include <QListWidget>
#include <QPointer>
#include <QTabBar>

namespace cw::test {

using testdb::AllowedChange;
using testdb::HouseholdDump;
using testdb::RowChange;

class ShoppingListChoices : public ShoppingListWindow {
protected:
    // The changes to the household since `before` that neither a list's save (its work table,
    // its row's date, its lines) nor `allowed` account for, one line each; "" when none.
    static std::string unexpectedChanges(const HouseholdDump& before, std::vector<AllowedChange> allowed = {})
    {
        allowed.push_back({.table = QStringLiteral("ShoppingListBuffer"), .added = true, .removed = true});
        allowed.push_back({.table = QStringLiteral("ShoppingList"), .columns = {QStringLiteral("LastModified")}});
        allowed.push_back({.table = QStringLiteral("ShoppingListItem"), .added = true, .removed = true});
        return testdb::describe(testdb::unexpected(testdb::compare(before, HouseholdDump::ofHousehold()), allowed))
            .toStdString();
    }

    // A rule for the rows of a table whose key is one of `ids`.
    static std::function<bool(const RowChange&)> keyIn(QList<qint64> ids)
    {
        return [ids](const RowChange& change) { return ids.contains(change.id()); };
    }

    // The item typed on the new line `row`, then Tab until the grid stands in `col`; nothing
    // else is typed on the way.
    static void typeItemAndTabTo(ctlEditGrid* grid, int row, const QString& item, int col)
    {
        clickCell(grid, row, ColItem);
        QTest::keyClicks(QApplication::focusWidget(), item);
        for (int i = 0; i < 12 && grid->Col() != col; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            settle();
        }
        ASSERT_EQ(grid->Col(), col);
    }

    void saveList(frmShoppingList* w)
    {
        boxes.answer(kOk);
        activate(w);
        clickAt(w->cmdSave(), w->cmdSave()->rect().center());
        settle();
        EXPECT_EQ(main().statusMessage(), QStringLiteral("Record saved."));
    }

    // Three lines typed onto "Weekly" and saved: Orange Juice with only a quantity (its Normal
    // completed as nought: nothing was bought at FreshMart yet), Spaghetti with a nought typed
    // as its Normal, Tea Bags with a price typed. Only the typed prices reach the catalogue.
    void typedPricesOnly(const QLocale& l, const QString& price, const QString& storedPrice)
    {
        LocaleScope locale(l);
        frmShoppingList* w = openFullList();
        ASSERT_NE(w, nullptr);
        ctlEditGrid* grid = w->grdShoppingListAll();
        ASSERT_EQ(rows("select NormalPrice from ShoppingItem where ShoppingItemID in (13, 14, 15) order by 1"),
                  (QStringList{l.toString(1.8), l.toString(3.95), l.toString(4.4)}));
        const HouseholdDump before = HouseholdDump::ofHousehold();

        typeItemAndTabTo(grid, 3, QStringLiteral("Orange Juice"), ColQty);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1"));
        clickCell(grid, 12, ColQty);
        settle();
        QString normal = grid->TextMatrix(3, ColNormal);
        EXPECT_EQ(mduLib::MoneyTextToDouble(normal), 0.0) << "no purchase yet";
        typeItemAndTabTo(grid, 4, QStringLiteral("Spaghetti"), ColNormal);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("0"));
        clickCell(grid, 12, ColQty);
        settle();
        typeItemAndTabTo(grid, 5, QStringLiteral("Tea Bags"), ColNormal);
        QTest::keyClicks(QApplication::focusWidget(), price);
        clickCell(grid, 12, ColQty);
        settle();
        saveList(w);

        EXPECT_EQ(rows("select ShoppingItemID, NormalPrice from ShoppingItem where ShoppingItemID in (13, 14, 15) "
                       "order by 1"),
                  (QStringList{"13|0", "14|" + l.toString(4.4), "15|" + storedPrice}));
        EXPECT_EQ(storedLines(QStringLiteral("Weekly")),
                  (QStringList{"Apples|Valley Markets|1", "Milk|FreshMart|2", "Orange Juice|FreshMart|1",
                               "Spaghetti|FreshMart|1", "Tea Bags|FreshMart|1"}));
        // Orange Juice learns the quantity typed; the other two lines named nothing but a price.
        EXPECT_EQ(unexpectedChanges(before, {{.table = QStringLiteral("ShoppingItem"),
                                              .columns = {QStringLiteral("NormalPrice")},
                                              .row = keyIn({13, 15})},
                                             {.table = QStringLiteral("Product"),
                                              .columns = {QStringLiteral("Qty")},
                                              .row = keyIn({13})}}),
                  "");
        EXPECT_EQ(rows("select Qty from Product where ProductID = 13"), QStringList{"1"});
    }
};

// Item 1 of the list's faults: a Normal the list completed as nought wiped the catalogue's price.
TEST_F(ShoppingListChoices, ANoughtNobodyTypedKeepsTheCataloguesPriceInEnglish)
{
    typedPricesOnly(QLocale(QLocale::English, QLocale::UnitedStates), QStringLiteral("2.5"), QStringLiteral("2.5"));
}

TEST_F(ShoppingListChoices, ANoughtNobodyTypedKeepsTheCataloguesPriceInGerman)
{
    typedPricesOnly(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("2,5"), QStringLiteral("2,5"));
}

// A quantity typed over Milk's and the line left by Enter: the product learns it only when the
// person answers Yes to the save; No leaves the catalogue, and every other table, as it was.
TEST_F(ShoppingListChoices, TheCatalogueLearnsATypedQuantityOnlyFromASaveAnsweredYes)
{
    struct Case {
        const char* name;
        int answer;
        QString productQty;      // Milk's Qty after closing
        QStringList milkLine;    // Weekly's stored Milk line
    };
    const Case cases[] = {
        {"No", kNo, QStringLiteral("2"), {"Milk|FreshMart|2"}},
        {"Yes", kYes, QStringLiteral("5"), {"Milk|FreshMart|5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frmShoppingList* w = openFullList();
        ASSERT_NE(w, nullptr);
        ctlEditGrid* grid = w->grdShoppingListAll();
        ASSERT_EQ(grid->TextMatrix(2, ColItem), QStringLiteral("Milk"));
        const HouseholdDump before = HouseholdDump::ofHousehold();

        clickCell(grid, 2, ColQty);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("5"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        settle();
        clickCell(grid, 1, ColQty);
        settle();
        EXPECT_EQ(rows("select Qty from Product where ProductID = 5"), QStringList{"2"}) << "before the question";

        boxes.answer(c.answer);
        QPointer<QWidget> frame = w->parentWidget();
        frame->close();
        settle();
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_TRUE(boxes.lastText().startsWith(QStringLiteral("Will you save"))) << boxes.lastText().toStdString();
        EXPECT_EQ(rows("select Qty from Product where ProductID = 5"), QStringList{c.productQty});
        QStringList milk;
        for (const QString& line : storedLines(QStringLiteral("Weekly")))
            if (line.startsWith(QLatin1String("Milk|")))
                milk.append(line);
        EXPECT_EQ(milk, c.milkLine);
        std::vector<AllowedChange> allowed;
        if (c.answer == kYes)
            allowed.push_back({.table = QStringLiteral("Product"), .columns = {QStringLiteral("Qty")}, .row = keyIn({5})});
        EXPECT_EQ(unexpectedChanges(before, allowed), "");
        boxes.clear();
        exec(QStringLiteral("update Product set Qty = 2 where ProductID = 5"));
        exec(QStringLiteral("update ShoppingListItem set PurchaseQty = 2 where ShoppingListID = 2 and ShoppingItemID = 6"));
    }
}

// Apples renamed "Red Apples" in the product window while "Weekly" shows Apples: the list's line
// follows the product, so a quantity typed and saved there is the product's own line and no
// second "Apples" is made.
TEST_F(ShoppingListChoices, ALineFollowsItsProductRenamedInTheProductWindow)
{
    frmShoppingList* w = openFullList();
    ASSERT_NE(w, nullptr);
    ctlEditGrid* grid = w->grdShoppingListAll();
    ASSERT_EQ(grid->TextMatrix(1, ColItem), QStringLiteral("Apples"));

    auto* product = openByCommand<frmProduct>(1, 4, 6);
    ASSERT_NE(product, nullptr);
    typeNameAndEnter(product, QStringLiteral("Apples"));
    settle();
    ASSERT_EQ(product->cboName()->currentText(), QStringLiteral("Apples"));
    boxes.answer(kYes);   // rename Apples to Red Apples?
    typeNameAndEnter(product, QStringLiteral("Red Apples"));
    settle();
    ASSERT_EQ(rows("select Name from Product where ProductID = 1"), QStringList{"Red Apples"});
    boxes.clear();
    EXPECT_EQ(bufferItems(), (QStringList{"Milk", "Red Apples"}));
    const HouseholdDump before = HouseholdDump::ofHousehold();

    activate(w);
    settle();
    int row = 1;
    while (row < grid->Rows() && grid->TextMatrix(row, ColItem) != QLatin1String("Red Apples"))
        ++row;
    ASSERT_LT(row, grid->Rows());
    clickCell(grid, row, ColQty);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("5"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
    saveList(w);

    EXPECT_EQ(rows("select Count(*) from Product where Name = 'Apples'"), QStringList{"0"});
    EXPECT_EQ(storedLines(QStringLiteral("Weekly")), (QStringList{"Milk|FreshMart|2", "Red Apples|Valley Markets|5"}));
    EXPECT_EQ(unexpectedChanges(before, {{.table = QStringLiteral("Product"), .columns = {QStringLiteral("Qty")},
                                          .row = keyIn({1})}}),
              "");
    EXPECT_EQ(rows("select Qty from Product where ProductID = 1"), QStringList{"5"});
}

// A line typed as "Zorb Fizz", left, then typed over as "Zesty Cola" and saved: the list holds
// the line once, under its new name, and the catalogue gets the product the list stores and no
// other.
TEST_F(ShoppingListChoices, ALineTypedOverLeavesNoProductOrLineBehind)
{
    frmShoppingList* w = openFullList();
    ASSERT_NE(w, nullptr);
    ctlEditGrid* grid = w->grdShoppingListAll();
    const HouseholdDump before = HouseholdDump::ofHousehold();

    typeItem(grid, 3, QStringLiteral("Zorb Fizz"));
    clickCell(grid, 1, ColQty);
    settle();
    typeItem(grid, 3, QStringLiteral("Zesty Cola"), true);
    clickCell(grid, 1, ColQty);
    settle();
    EXPECT_EQ(bufferItems(), (QStringList{"Apples", "Milk", "Zesty Cola"}));
    EXPECT_EQ(rows("select ShoppingItem from ShoppingListBuffer where No = 3"), QStringList{"Zesty Cola"});
    saveList(w);

    EXPECT_EQ(rows("select Count(*) from Product where Name = 'Zorb Fizz'"), QStringList{"0"});
    EXPECT_EQ(bufferItems(), (QStringList{"Apples", "Milk", "Zesty Cola"}));
    EXPECT_EQ(rows("select ShoppingItem from ShoppingListBuffer where No = 3"), QStringList{"Zesty Cola"});
    EXPECT_EQ(storedLines(QStringLiteral("Weekly")),
              (QStringList{"Apples|Valley Markets|1", "Milk|FreshMart|2", "Zesty Cola|FreshMart|1"}));
    // One product and its shopping item at the default shop are new; nothing else changed.
    EXPECT_EQ(unexpectedChanges(before, {{.table = QStringLiteral("Product"), .added = true, .changed = false},
                                         {.table = QStringLiteral("ShoppingItem"), .added = true, .changed = false}}),
              "");
    EXPECT_EQ(rows("select ProductID, Name, Description from Product where ProductID < 0"),
              QStringList{"-2|Zesty Cola|Created by shopping list"});
}

// A quantity changed and not yet saved, then the window's settings applied as the preferences
// window applies them and the tabs switched there and back: the line keeps what was typed, and
// the save stores that line and nothing else.
TEST_F(ShoppingListChoices, ASettingsChangeKeepsTheUnsavedLines)
{
    frmShoppingList* w = openFullList();
    ASSERT_NE(w, nullptr);
    ctlEditGrid* grid = w->grdShoppingListAll();
    int row = 1;
    while (row < grid->Rows() && grid->TextMatrix(row, ColItem) != QLatin1String("Milk"))
        ++row;
    ASSERT_LT(row, grid->Rows());
    const HouseholdDump before = HouseholdDump::ofHousehold();
    clickCell(grid, row, ColQty);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();

    // Tools > Preferences: a setting of this window changed and saved, then back to the list,
    // whose activation applies the settings; the main window's property menu applies them again.
    frmReferences* preferences = openByCommand<frmReferences>(6, 1);
    ASSERT_NE(preferences, nullptr);
    preferences->sstDetails()->setCurrentIndex(3);
    settle();
    const auto entries = preferences->lstForms()->findItems(QStringLiteral("ShoppingList"), Qt::MatchExactly);
    ASSERT_EQ(entries.size(), 1);
    preferences->lstForms()->setCurrentItem(entries.first());
    settle();
    ctlEditGrid* properties = preferences->grdProperty();
    int setting = 1;
    while (setting < properties->Rows() && properties->TextMatrix(setting, 0) != QLatin1String("Show All Shopping Items"))
        ++setting;
    ASSERT_LT(setting, properties->Rows());
    for (int r : {setting, setting + 1}) {
        properties->setCol(1);
        properties->setRow(r);
        preferences->PropertyRowChange();
        if (r == setting)
            properties->setTextMatrix(r, 1, QStringLiteral("Yes"));
    }
    QTest::mouseClick(preferences->cmdSave(), Qt::LeftButton);
    settle();
    activate(w);
    settle();
    ASSERT_TRUE(QMetaObject::invokeMethod(w, "SetProperties", Qt::DirectConnection, Q_ARG(int, 0)));
    settle();
    QMetaObject::invokeMethod(w, "SetFormProperty", Qt::DirectConnection);
    ASSERT_EQ(mduLib::GetProperty(QStringLiteral("Show All Shopping Items"), gWindowSettings), QStringLiteral("Yes"));
    QTabBar* tabs = w->sstDetails()->tabBar();
    for (int tab : {0, 1}) {
        clickAt(tabs, tabs->tabRect(tab).center());
        settle();
        ASSERT_EQ(w->sstDetails()->currentIndex(), tab);
    }
    EXPECT_TRUE(boxes.lastText().isEmpty()) << boxes.lastText().toStdString();
    EXPECT_EQ(grid->TextMatrix(row, ColQty), QStringLiteral("7"));
    saveList(w);

    EXPECT_EQ(storedLines(QStringLiteral("Weekly")), (QStringList{"Apples|Valley Markets|1", "Milk|FreshMart|7"}));
    // The save also teaches the catalogue the quantity last bought, as every save does.
    EXPECT_EQ(unexpectedChanges(before, {{.table = QStringLiteral("Product"), .columns = {QStringLiteral("Qty")},
                                          .row = keyIn({5})}}),
              "");
}

} // namespace cw::test
