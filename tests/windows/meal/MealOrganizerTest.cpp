#include "controls/CBalloonToolTip.h"
#include "controls/TypeCombo.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlFlexGrid.h"
#include "data/DatabaseGlobals.h"
#include "data/Recordset.h"
#include "shell/ShellGlobals.h"
#include "shell/WindowRegistry.h"
#include "shell/mduCartwise.h"
#include "tests/support/LocaleScope.h"
#include "tests/support/ScriptedPrinting.h"
#include "tests/support/db/HouseholdDump.h"
#include "tests/windows/WindowTest.h"
#include "tests/windows/recipe/ControlLayout.h"
#include "windows/helpers/MonthView.h"
#include "windows/helpers/frmCalendar.h"
#include "windows/meal/frmMealOrganizer.h"
#include "windows/meal/mduMealLayout.h"
#include "tables/shopping/mduMealPlan.h"
#include "platform/Clock.h"

#include "lib/mduFormSettings.h"

#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCalendarWidget>
#include <QHeaderView>
#include <QTableView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPieSeries>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <tuple>

using namespace cw;

namespace {

constexpr int kCancel = 2;
constexpr int kNo = 7;

// The shopping list window as the meal organizer sees it: the list it is told to show and the
// lines it is given.
class ShoppingListDouble : public QWidget {
    Q_OBJECT
public:
    // `keepShown` answers as the real list does when the user cancels its save question.
    Q_INVOKABLE bool Prepare(qint32 lkey)
    {
        prepared = lkey;
        return !keepShown;
    }
    Q_INVOKABLE void AddShoppingListDirectly(const QString& sProductName, const QString& sShopName,
                                             const QString& sCategoryName, const QString& sNormalPrice,
                                             const QString& sSpecialPrice, const QString& sQtyUnit, const QString& sQty)
    {
        lines << QStringList{sProductName, sShopName, sCategoryName, sNormalPrice, sSpecialPrice, sQtyUnit, sQty}.join('|');
    }
    qint32 prepared = 0;
    QStringList lines;
    bool keepShown = false;
};

// Book A is the household's own book, book B a second book beside it. Pie (three items) and
// Salad (two) are A's, Soup (two) and Stew (three) B's.
class MealWindow : public test::WindowTest {
protected:
    void beforeMainWindow() override
    {
        m_savedLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        bookA = gRecipeDatabasePath;
        pie = addRecipe(*gRecipeDatabase, "Pie", {5, 6, 4});
        salad = addRecipe(*gRecipeDatabase, "Salad", {1, 3});
        QDir().mkpath(gRecipesFolder + "Soups");
        bookB = QFileInfo(gRecipesFolder + "Soups/Soups.dat").absoluteFilePath();
        ASSERT_TRUE(QFile::copy(household().recipeTemplatePath(), bookB));
        clsDatabase b;
        ASSERT_TRUE(b.OpenTheDatabase(bookB, "Admin", testdb::password()));
        soup = addRecipe(b, "Soup", {3, 15});
        stew = addRecipe(b, "Stew", {7, 4, 10});
    }
    void TearDown() override
    {
        QLocale::setDefault(m_savedLocale);
        test::WindowTest::TearDown();
    }

    static qint32 addRecipe(clsDatabase& book, const QString& name, const QList<int>& products)
    {
        EXPECT_TRUE(book.ExecuteNoMsg(QStringLiteral("INSERT INTO Recipe (Name) VALUES ('%1')").arg(name), 128));
        const qint32 id = value(book, QStringLiteral("SELECT RecipeID FROM Recipe WHERE Name = '%1'").arg(name)).toInt();
        for (int product : products)
            EXPECT_TRUE(book.ExecuteNoMsg(QStringLiteral("INSERT INTO RecipeItem (Description, IngredientQty, IngredientUnitID, "
                                                         "RecipeID, ProductID, Qty, QtyUnitID) VALUES ('x', 1, -1, %1, %2, 2, 1)")
                                              .arg(id)
                                              .arg(product),
                                          128));
        return id;
    }

    static QVariant value(clsDatabase& db, const QString& sql)
    {
        std::unique_ptr<Recordset> rs = db.OpenRecordSetOrThrow(sql);
        return rs->IsEOF() ? QVariant() : rs->Field(0);
    }
    static QStringList rows(clsDatabase& db, const QString& sql)
    {
        QStringList out;
        std::unique_ptr<Recordset> rs = db.OpenRecordSetOrThrow(sql);
        for (; !rs->IsEOF(); rs->MoveNext()) {
            QStringList values;
            for (int i = 0; i < rs->FieldCount(); ++i)
                values << rs->Field(i).toString();
            out << values.join('|');
        }
        return out;
    }
    static QStringList mealItems()
    {
        return rows(*gProductDatabase, "SELECT Meal.Name, Format(MealItem.MealTime, 'dd/mm/yyyy'), MealItem.RecipeName, "
                                       "MealItem.RecipeDatabase, MealItem.Notes FROM qryMealItem ORDER BY MealItem.MealTime");
    }

    QString status() { return main().findChild<QLabel*>("sbPanel2")->text(); }

    // The open book, as the recipe book chooser changes it.
    void openBook(const QString& path)
    {
        if (gRecipeDatabase && gRecipeDatabase->IsOpen())
            gRecipeDatabase->CloseDatabase();
        gRecipeDatabasePath = path;
        gRecipeBookFolder = QFileInfo(path).absolutePath() + u'/';
        ASSERT_TRUE(mduCartwise::OpenRecipeDatabase());
    }

    // Opens the window as Open > Meal Organizer does and lets its deferred loading run.
    // The stored spring week, shown on its Shopping Item tab.
    frmMealOrganizer* openSpringWeekItems()
    {
        storeSpringWeek();
        frmMealOrganizer* w = open();
        if (w) {
            w->sstDetails()->setCurrentIndex(4);
            settle();
        }
        return w;
    }

    frmMealOrganizer* open()
    {
        EXPECT_TRUE(WindowRegistry::instance().runCommand(1, 8));
        settle();
        auto* w = qobject_cast<frmMealOrganizer*>(WindowRegistry::instance().findForm("frmMealOrganizer"));
        if (!w)
            return nullptr;
        // Every deferred step runs now: one left to the window's timer would mark the list
        // unchanged at whatever moment a busy machine lets it fire, in the middle of the test.
        for (int step = 1; step < w->Triggers().size(); ++step)
            w->RunTriggerIfPending(step);
        settle();
        return w;
    }

    // "Spring Week" stored with a row of A, B, A and B, on 1 to 4 April, under stale names, each
    // book as the program stores it.
    void storeSpringWeek()
    {
        ASSERT_TRUE(gProductDatabase->ExecuteNoMsg("INSERT INTO Meal (Name, StartDate) VALUES ('Spring Week', #2026-04-01#)", 128));
        const qint32 meal = value(*gProductDatabase, "SELECT MealID FROM Meal WHERE Name = 'Spring Week'").toInt();
        const struct { qint32 recipe; QString book; int day; int type; } planned[] = {
            {pie, storedA, 1, 2}, {soup, storedB, 2, 3}, {salad, storedA, 3, 2}, {stew, storedB, 4, 3}};
        for (const auto& p : planned)
            ASSERT_TRUE(gProductDatabase->ExecuteNoMsg(
                QStringLiteral("INSERT INTO MealItem (MealID, RecipeID, RecipeName, RecipeDatabase, MealTime, MealTypeID) "
                               "VALUES (%1, %2, 'stale', '%3', #04/0%4/2026#, %5)")
                    .arg(meal)
                    .arg(p.recipe)
                    .arg(p.book)
                    .arg(p.day)
                    .arg(p.type),
                128));
    }

    // "Busy Week": two lunches of the three-item pie, one dinner of the two-item salad, for the
    // shipped summaries.
    void storeBusyWeek()
    {
        ASSERT_TRUE(gProductDatabase->ExecuteNoMsg("INSERT INTO Meal (Name) VALUES ('Busy Week')", 128));
        const qint32 meal = value(*gProductDatabase, "SELECT MealID FROM Meal").toInt();
        const struct { qint32 recipe; int day; int type; } planned[] = {{pie, 1, 2}, {pie, 2, 2}, {salad, 2, 3}};
        for (const auto& p : planned)
            ASSERT_TRUE(gProductDatabase->ExecuteNoMsg(
                QStringLiteral("INSERT INTO MealItem (MealID, RecipeID, RecipeName, RecipeDatabase, MealTime, MealTypeID) "
                               "VALUES (%1, %2, 'x', '%3', #04/0%4/2026#, %5)")
                    .arg(meal).arg(p.recipe).arg(bookA).arg(p.day).arg(p.type),
                128));
    }

    // "Spring Week" stored and shown on the "Meal List" tab.
    frmMealOrganizer* openOnSpringWeek()
    {
        storeSpringWeek();
        frmMealOrganizer* w = open();
        if (w) {
            w->sstDetails()->setCurrentIndex(1);
            settle();
        }
        return w;
    }

    static QStringList column(const ctlEditGrid* grid, int col)
    {
        QStringList out;
        for (int r = 1; r < grid->Rows() && !grid->TextMatrix(r, 1).isEmpty(); ++r)
            out << grid->TextMatrix(r, col);
        return out;
    }

    static void typeInto(ctlEditGrid* grid, int row, int col, const QString& text)
    {
        grid->setRow(row);
        settle();
        grid->setTextMatrix(row, col, text);
    }

    void clickPopupItem(int index)
    {
        QAction* action = main().findChild<QAction*>(QStringLiteral("mnuPopupItem%1").arg(index));
        ASSERT_NE(action, nullptr) << index;
        action->trigger();
        settle();
    }

    QLocale m_savedLocale;
    QString bookA, bookB;
    // The two books as a meal row stores them: relative to the household's recipe folder.
    const QString storedA = QStringLiteral("Dishlore/Dishlore.dat");
    const QString storedB = QStringLiteral("Soups/Soups.dat");
    qint32 pie = 0, salad = 0, soup = 0, stew = 0;
};

} // namespace

TEST_F(MealWindow, AListOfTwoBooksSavesItsRowsWholeOrNotAtAll)
{
    frmMealOrganizer* w = open();
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w->cmdNew(), Qt::LeftButton);
    w->cboName()->setFocus();
    QTest::keyClicks(w->cboName(), "Spring Week");
    QTest::keyClick(w->cboName(), Qt::Key_Return);
    w->txtStartDate()->setFocus();
    QTest::keyClicks(w->txtStartDate(), "01/04");

    // The recipe window sends each recipe from the book it shows.
    w->AddRecipeToMeal("Pie", pie, "Spring Week");
    openBook(bookB);
    w->AddRecipeToMeal("Soup", soup, "Spring Week");
    openBook(bookA);
    w->AddRecipeToMeal("Salad", salad, "Spring Week");
    openBook(bookB);
    w->AddRecipeToMeal("Stew", stew, "Spring Week");
    openBook(bookA);
    ctlEditGrid* grid = w->grdMeal();
    for (int r = 1; r <= 4; ++r)
        typeInto(grid, r, frmMealOrganizer::ColDate, QStringLiteral("0%1/04/2026").arg(r));
    EXPECT_EQ(column(grid, frmMealOrganizer::ColBook), (QStringList{bookA, bookB, bookA, bookB}));

    QTest::mouseClick(w->cmdSave(), Qt::LeftButton);
    settle();
    EXPECT_EQ(status(), "Record saved.");
    EXPECT_EQ(value(*gProductDatabase, "SELECT Count(*) FROM Meal WHERE Name = 'Spring Week'").toInt(), 1);
    const QStringList saved = {"Spring Week|01/04/2026|Pie|" + storedA + "|", "Spring Week|02/04/2026|Soup|" + storedB + "|",
                               "Spring Week|03/04/2026|Salad|" + storedA + "|", "Spring Week|04/04/2026|Stew|" + storedB + "|"};
    EXPECT_EQ(mealItems(), saved);
    EXPECT_EQ(value(*gProductDatabase, "SELECT StartDate FROM Meal").toDateTime(), QDate(today().year(), 4, 1).startOfDay());
    EXPECT_FALSE(w->RecordChanged());
    EXPECT_FALSE(w->cmdSave()->isEnabled()) << "Update lit after adding the list with nothing changed";
    const qint32 mealID = value(*gProductDatabase, "SELECT MealID FROM Meal").toInt();

    // A second save keeps the list's key and its rows' keys, and writes the row typed at.
    const QStringList keys = rows(*gProductDatabase, "SELECT MealItemID FROM MealItem ORDER BY MealItemID");
    typeInto(grid, 2, frmMealOrganizer::ColNotes, "double batch");
    EXPECT_TRUE(w->RecordChanged());
    QTest::mouseClick(w->cmdSave(), Qt::LeftButton);
    settle();
    EXPECT_EQ(value(*gProductDatabase, "SELECT MealID FROM Meal").toInt(), mealID);
    QStringList again = saved;
    again[1] += "double batch";
    EXPECT_EQ(mealItems(), again);
    EXPECT_EQ(rows(*gProductDatabase, "SELECT MealItemID FROM MealItem ORDER BY MealItemID"), keys);
    EXPECT_FALSE(w->RecordChanged());
    EXPECT_FALSE(w->cmdSave()->isEnabled()) << "Update lit after the save with nothing changed";

    // A day that is no date is refused before anything is written, and named.
    typeInto(grid, 3, frmMealOrganizer::ColDate, "31/02");
    boxes.clear();
    QTest::mouseClick(w->cmdSave(), Qt::LeftButton);
    settle();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.lastText().contains("Row 3")) << boxes.lastText().toStdString();
    EXPECT_EQ(status(), "Record not saved.");
    EXPECT_TRUE(w->RecordChanged());
    EXPECT_EQ(mealItems(), again);
    EXPECT_EQ(grid->TextMatrix(3, frmMealOrganizer::ColDate), "31/02");

    // The n-th write of the save fails, for every n until a save goes through: each failure
    // leaves the list as it was stored, the edits on screen and the list marked as changed.
    typeInto(grid, 3, frmMealOrganizer::ColDate, "05/04/2026");
    int n = 1;
    for (; n < 30; ++n) {
        gProductDatabase->SetFailOnNthWrite(n);
        QTest::mouseClick(w->cmdSave(), Qt::LeftButton);
        settle();
        gProductDatabase->SetFailOnNthWrite(0);
        if (status() == "Record saved.")
            break;
        EXPECT_EQ(status(), "Record not saved.") << "write " << n << " " << boxes.lastText().toStdString();
        EXPECT_EQ(mealItems(), again) << "write " << n;
        EXPECT_TRUE(w->RecordChanged()) << "write " << n;
        EXPECT_EQ(grid->TextMatrix(3, frmMealOrganizer::ColDate), "05/04/2026") << "write " << n;
    }
    EXPECT_EQ(n, 3) << "the list and the one row typed at are the writes of the save";
    EXPECT_EQ(rows(*gProductDatabase, "SELECT RecipeName FROM MealItem ORDER BY MealTime"),
              (QStringList{"Pie", "Soup", "Stew", "Salad"}));
}

TEST_F(MealWindow, ShoppingItemsComeFromEveryBookAndTheOpenBookStaysOpen)
{
    storeSpringWeek();
    clsDatabase* openBefore = gRecipeDatabase;
    frmMealOrganizer* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->cboName()->currentText(), "Spring Week");
    EXPECT_EQ(column(w->grdMeal(), frmMealOrganizer::ColRecipe), (QStringList{"Pie", "Soup", "Salad", "Stew"}));
    QStringList products = column(w->grdItem(), frmMealOrganizer::ItemProduct);
    products.sort();
    EXPECT_EQ(products, (QStringList{"Apples", "Carrots", "Carrots", "Cheddar Cheese", "Chicken Breast", "Diced Tomatoes",
                                     "Frozen Peas", "Milk", "Potatoes", "Potatoes"}));
    EXPECT_EQ(gRecipeDatabase, openBefore);
    EXPECT_EQ(gRecipeDatabase->DatabaseLongName(), bookA);
    // The books stay open for the window, and it reads them as they are now: a recipe renamed
    // and given one more item in the recipe window's book shows so at the next display.
    ASSERT_TRUE(gRecipeDatabase->ExecuteNoMsg(QStringLiteral("UPDATE Recipe SET Name = 'Apple Pie' WHERE RecipeID = %1").arg(pie), 128));
    ASSERT_TRUE(gRecipeDatabase->ExecuteNoMsg(QStringLiteral("INSERT INTO RecipeItem (Description, IngredientQty, IngredientUnitID, "
                                                             "RecipeID, ProductID, Qty, QtyUnitID) VALUES ('x', 1, -1, %1, 1, 2, 1)")
                                                  .arg(pie),
                                              128));
    QTest::mouseClick(w->cmdRefresh(), Qt::LeftButton);
    settle();
    EXPECT_EQ(column(w->grdMeal(), frmMealOrganizer::ColRecipe), (QStringList{"Apple Pie", "Soup", "Salad", "Stew"}));
    EXPECT_EQ(column(w->grdItem(), frmMealOrganizer::ItemProduct).size(), 11);
    EXPECT_FALSE(w->RecordChanged());

    // Book B goes away: its rows keep their names, are saved, and A's items still show; the list
    // says which book is missing and how many meals it leaves without items.
    ASSERT_TRUE(QFile::rename(bookB, bookB + ".moved"));
    boxes.clear();
    QTest::mouseClick(w->cmdRefresh(), Qt::LeftButton);
    settle();
    EXPECT_EQ(column(w->grdMeal(), frmMealOrganizer::ColRecipe), (QStringList{"Apple Pie", "Soup", "Salad", "Stew"}));
    products = column(w->grdItem(), frmMealOrganizer::ItemProduct);
    products.sort();
    EXPECT_EQ(products, (QStringList{"Apples", "Apples", "Carrots", "Cheddar Cheese", "Milk", "Potatoes"}));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].title, "Recipe Book Not Found");
    EXPECT_TRUE(boxes.lastText().startsWith("2 meals of this list are planned from a recipe book that is not found"))
        << boxes.lastText().toStdString();
    EXPECT_TRUE(boxes.lastText().contains(QDir::toNativeSeparators(bookB) + " (2 meals)")) << boxes.lastText().toStdString();
    typeInto(w->grdMeal(), 1, frmMealOrganizer::ColNotes, "early");
    QTest::mouseClick(w->cmdSave(), Qt::LeftButton);
    settle();
    EXPECT_EQ(status(), "Record saved.");
    // Both books lie in the household's recipe folder: each is kept relative to it.
    EXPECT_EQ(rows(*gProductDatabase, "SELECT RecipeName, RecipeDatabase FROM MealItem ORDER BY MealTime"),
              (QStringList{"Apple Pie|" + storedA, "Soup|" + storedB, "Salad|" + storedA, "Stew|" + storedB}));
    EXPECT_EQ(gRecipeDatabase->DatabaseLongName(), bookA);
}

TEST_F(MealWindow, OrderByAsksBeforeItDropsUnsavedEdits)
{
    storeSpringWeek();
    frmMealOrganizer* w = open();
    ASSERT_NE(w, nullptr);
    ctlEditGrid* grid = w->grdMeal();
    typeInto(grid, 1, frmMealOrganizer::ColNotes, "not saved yet");
    ASSERT_TRUE(w->RecordChanged());

    boxes.clear();
    boxes.answer(kCancel);
    w->PopupMenuAction("grdMeal", 3);
    settle();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(grid->TextMatrix(1, frmMealOrganizer::ColNotes), "not saved yet");
    EXPECT_EQ(column(grid, frmMealOrganizer::ColRecipe), (QStringList{"Pie", "Soup", "Salad", "Stew"}));
    EXPECT_TRUE(w->RecordChanged());

    // No: the stored rows in recipe order, the edit dropped.
    boxes.answer(kNo);
    w->PopupMenuAction("grdMeal", 3);
    settle();
    EXPECT_EQ(column(grid, frmMealOrganizer::ColRecipe), (QStringList{"Pie", "Salad", "Soup", "Stew"}));
    EXPECT_EQ(column(grid, frmMealOrganizer::ColNotes), (QStringList{"", "", "", ""}));
    EXPECT_FALSE(w->RecordChanged());
    EXPECT_EQ(value(*gProductDatabase, "SELECT Count(*) FROM MealItem WHERE Notes = 'not saved yet'").toInt(), 0);
}

TEST_F(MealWindow, PickedItemsGoToTheChosenShoppingListWithTheirOwnCategory)
{
    household().insert(testdb::DatabaseKind::Product, "ShoppingList", "ShoppingListID,Name", {"7, 'Weekly'", "9, 'Xmas'"});
    auto* list = new ShoppingListDouble;
    WindowRegistry::instance().registerForm("frmShoppingList", [list] { return list; });
    frmMealOrganizer* w = openSpringWeekItems();
    ASSERT_NE(w, nullptr);
    ctlEditGrid* items = w->grdItem();
    for (int row : {2, 4}) {
        items->setRow(row);
        QTest::keyClick(items->Grid(), Qt::Key_Space);
    }
    EXPECT_EQ(column(items, frmMealOrganizer::ItemPick).mid(0, 5), (QStringList{"", "X", "", "X", ""}));

    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5), items->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(items, &menu);
    const QStringList captions = popupCaptions();
    ASSERT_TRUE(captions.contains("6=Send to Shopping List: Weekly")) << captions.join(" / ").toStdString();
    ASSERT_TRUE(captions.contains("7=Send to Shopping List: Xmas")) << captions.join(" / ").toStdString();
    clickPopupItem(6);
    EXPECT_EQ(list->prepared, 7);
    QStringList expected;
    for (int row : {2, 4})
        expected << QStringList{items->TextMatrix(row, 1), "", items->TextMatrix(row, 4), "0", "0", items->TextMatrix(row, 3),
                                items->TextMatrix(row, 2)}
                        .join('|');
    EXPECT_EQ(list->lines, expected);
    EXPECT_NE(items->TextMatrix(2, 4), "Spring Week");
    EXPECT_EQ(items->TextMatrix(2, 2), "2");

    // The list sent to stays ticked in the menu after any later choice of that menu, and only it.
    const auto ticked = [this] {
        QStringList out;
        for (int i : {1, 6, 7})
            if (QAction* a = main().findChild<QAction*>(QStringLiteral("mnuPopupItem%1").arg(i)); a && a->isChecked())
                out << a->text();
        return out;
    };
    EXPECT_EQ(ticked(), QStringList{"Send to Shopping List: Weekly"});
    QCoreApplication::sendEvent(items, &menu);
    EXPECT_EQ(ticked(), QStringList{});
    clickPopupItem(1);
    EXPECT_EQ(ticked(), QStringList{"Send to Shopping List: Weekly"});

    // A list the user would not leave (Cancel on its save question) takes nothing, and the menu
    // keeps ticking the list last sent to.
    list->keepShown = true;
    QCoreApplication::sendEvent(items, &menu);
    clickPopupItem(7);
    EXPECT_EQ(list->prepared, 9);
    EXPECT_EQ(list->lines, expected);
    QCoreApplication::sendEvent(items, &menu);
    clickPopupItem(1);
    EXPECT_EQ(ticked(), QStringList{"Send to Shopping List: Weekly"});
}

// Each shopping item is in the unit its recipe gives the quantity in: Stew's two "each" of Diced
// Tomatoes are no two cans, though the catalogue keeps them by the can. Sent to a shopping list,
// quantities of one unit add up into one line and another unit's quantity is a line of its own;
// the list's work table takes those lines and nothing else of the household changes.
TEST_F(MealWindow, ShoppingItemsKeepTheirRecipesUnitOnTheTabAndOnTheList)
{
    // Chili (book A): 3 each and 1 can of Diced Tomatoes (10). Stew (book B) has 2 each of them.
    const qint32 chili = addRecipe(*gRecipeDatabase, "Chili", {});
    for (const char* item : {"3, 1", "1, 9"})
        ASSERT_TRUE(gRecipeDatabase->ExecuteNoMsg(
            QStringLiteral("INSERT INTO RecipeItem (Description, IngredientQty, IngredientUnitID, RecipeID, ProductID, "
                           "Qty, QtyUnitID) VALUES ('x', 1, -1, %1, 10, %2)")
                .arg(chili)
                .arg(QLatin1String(item)),
            128));
    household().insert(testdb::DatabaseKind::Product, "ShoppingList", "ShoppingListID,Name", {"7, 'Weekly'"});
    ASSERT_TRUE(gProductDatabase->ExecuteNoMsg("INSERT INTO Meal (Name) VALUES ('Tomato Week')", 128));
    const qint32 meal = value(*gProductDatabase, "SELECT MealID FROM Meal WHERE Name = 'Tomato Week'").toInt();
    for (const auto& [recipe, book, day] : {std::tuple{stew, bookB, 1}, std::tuple{chili, bookA, 2}})
        ASSERT_TRUE(gProductDatabase->ExecuteNoMsg(
            QStringLiteral("INSERT INTO MealItem (MealID, RecipeID, RecipeName, RecipeDatabase, MealTime, MealTypeID) "
                           "VALUES (%1, %2, 'x', '%3', #04/0%4/2026#, 3)")
                .arg(meal)
                .arg(recipe)
                .arg(book)
                .arg(day),
            128));
    frmMealOrganizer* w = open();
    ASSERT_NE(w, nullptr);
    w->sstDetails()->setCurrentIndex(4);
    settle();
    ASSERT_EQ(w->cboName()->currentText(), "Tomato Week");
    ctlEditGrid* items = w->grdItem();
    QStringList tomatoes;
    for (int r = 1; r < items->Rows() && !items->TextMatrix(r, frmMealOrganizer::ItemProduct).isEmpty(); ++r) {
        if (items->TextMatrix(r, frmMealOrganizer::ItemProduct) != "Diced Tomatoes")
            continue;
        tomatoes << items->TextMatrix(r, frmMealOrganizer::ItemQty) + ' ' + items->TextMatrix(r, frmMealOrganizer::ItemUnit);
        items->setRow(r);
        QTest::keyClick(items->Grid(), Qt::Key_Space);
    }
    tomatoes.sort();
    EXPECT_EQ(tomatoes, (QStringList{"1 can", "2 each", "3 each"}));

    const testdb::HouseholdDump before = testdb::HouseholdDump::ofHousehold();
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5), items->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(items, &menu);
    ASSERT_TRUE(popupCaptions().contains("6=Send to Shopping List: Weekly")) << popupCaptions().join(" / ").toStdString();
    clickPopupItem(6);
    EXPECT_EQ(rows(*gProductDatabase, "SELECT ShoppingItem, Qty, Unit FROM ShoppingListBuffer ORDER BY Unit"),
              (QStringList{"Diced Tomatoes|1|can", "Diced Tomatoes|5|each"}));
    const std::vector<testdb::AllowedChange> allowed = {{.table = QStringLiteral("ShoppingListBuffer"), .added = true}};
    EXPECT_EQ(testdb::describe(testdb::unexpected(testdb::compare(before, testdb::HouseholdDump::ofHousehold()), allowed))
                  .toStdString(),
              "");
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.lastText().toStdString();
}

// A stored row whose meal type is gone (and whose date was never stored) takes the defaults of a
// new row as it is entered: what the row shows then is no edit of the list. A note typed and
// undone with Escape leaves the list unchanged, Update off, and closing asks nothing and writes
// nothing.
TEST_F(MealWindow, TheDefaultsARowTakesAsItIsEnteredAreNoChange)
{
    storeSpringWeek();
    ASSERT_TRUE(gProductDatabase->ExecuteNoMsg(
        QStringLiteral("UPDATE MealItem SET MealTypeID = 99, MealTime = NULL WHERE RecipeID = %1").arg(salad), 128));
    frmMealOrganizer* w = open();
    ASSERT_NE(w, nullptr);
    activate(w);
    w->sstDetails()->setCurrentIndex(1);
    settle();
    ctlEditGrid* g = w->grdMeal();
    int row = 0;
    for (int r = 1; r < g->Rows() && row == 0; ++r)
        if (g->TextMatrix(r, frmMealOrganizer::ColRecipe) == "Salad")
            row = r;
    ASSERT_GT(row, 0);
    ASSERT_EQ(g->TextMatrix(row, frmMealOrganizer::ColType), "");
    ASSERT_EQ(g->TextMatrix(row, frmMealOrganizer::ColDate), "");
    ASSERT_FALSE(w->RecordChanged());
    const bool saveBefore = w->cmdSave()->isEnabled();
    const testdb::HouseholdDump before = testdb::HouseholdDump::ofHousehold();

    clickCell(g, row, frmMealOrganizer::ColNotes);
    settle();
    EXPECT_FALSE(g->TextMatrix(row, frmMealOrganizer::ColType).isEmpty());
    EXPECT_FALSE(g->TextMatrix(row, frmMealOrganizer::ColDate).isEmpty());
    EXPECT_FALSE(w->RecordChanged());
    QTest::keyClicks(QApplication::focusWidget(), "early");
    settle();
    EXPECT_TRUE(w->RecordChanged());
    EXPECT_TRUE(w->cmdSave()->isEnabled());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(w->RecordChanged());
    EXPECT_EQ(w->cmdSave()->isEnabled(), saveBefore);

    boxes.clear();
    qobject_cast<QMdiSubWindow*>(w->parentWidget())->close();
    settle();
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.lastText().toStdString();
    EXPECT_EQ(testdb::describe(testdb::compare(before, testdb::HouseholdDump::ofHousehold())).toStdString(), "");
}

// A person picks shopping items with the mouse and with Space, as the keys reach the window: the
// tab's click hands the keyboard to its grid, standing on the first line, which the grid shows,
// so Space picks that line instead of typing into the name box; a click picks the row under it,
// and Space flips the pick of the row the keyboard stands on. A picked row shows its mark.
TEST_F(MealWindow, SpaceAndAClickPickTheShoppingItemUnderThem)
{
    storeSpringWeek();
    frmMealOrganizer* w = open();
    ASSERT_NE(w, nullptr);
    activate(w);
    const QString name = w->cboName()->currentText();
    QTabBar* tabs = w->sstDetails()->tabBar();
    clickAt(tabs, tabs->tabRect(4).center());
    settle();
    ASSERT_EQ(w->sstDetails()->currentIndex(), 4);
    ctlEditGrid* items = w->grdItem();
    ASSERT_FALSE(items->TextMatrix(3, frmMealOrganizer::ItemProduct).isEmpty());
    const auto picks = [&] { return column(items, frmMealOrganizer::ItemPick).mid(0, 4); };

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    settle();
    EXPECT_EQ(picks(), (QStringList{"X", "", "", ""}));
    EXPECT_EQ(w->cboName()->currentText(), name);
    EXPECT_EQ(items->Grid()->model()->index(0, frmMealOrganizer::ItemProduct).data(Qt::ForegroundRole).value<QColor>(),
              QColor(Qt::red));

    clickCell(items, 2, frmMealOrganizer::ItemProduct);
    settle();
    EXPECT_EQ(picks(), (QStringList{"X", "X", "", ""}));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    settle();
    EXPECT_EQ(picks(), (QStringList{"X", "X", "X", ""}));
    saveGrab(w, "meal-items-picked");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    settle();
    EXPECT_EQ(picks(), (QStringList{"X", "X", "", ""}));
}

TEST_F(MealWindow, NoShoppingListIsTickedBeforeTheFirstSend)
{
    household().insert(testdb::DatabaseKind::Product, "ShoppingList", "ShoppingListID,Name", {"7, 'Weekly'", "9, 'Xmas'"});
    frmMealOrganizer* w = openSpringWeekItems();
    ASSERT_NE(w, nullptr);
    ctlEditGrid* items = w->grdItem();
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5), items->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(items, &menu);
    clickPopupItem(1);
    for (int i : {6, 7}) {
        QAction* a = main().findChild<QAction*>(QStringLiteral("mnuPopupItem%1").arg(i));
        ASSERT_NE(a, nullptr);
        EXPECT_FALSE(a->isChecked()) << a->text().toStdString();
    }
}

// The pointer over the shopping items shows the last purchase of the product under it, no key
// needed; another column of the row leaves the balloon as it is, a row without a product closes it.
TEST_F(MealWindow, TheProductUnderThePointerShowsItsLastPurchase)
{
    household().insert(testdb::DatabaseKind::Product, "Purchase", "PurchaseID,Name,Status,PurchaseDate",
                       {"1, 'Week 1', 'C', '2026-11-02'"});
    household().insert(testdb::DatabaseKind::Product, "PurchaseDetail", "PurchaseID,ShoppingItemID,Qty,Unit,NormalPrice",
                       {"1, 1, 2, 'kg', 4.5"});
    test::TestBalloon own;
    CBalloonToolTip& balloon = own.balloon;
    frmMealOrganizer* w = openSpringWeekItems();
    ASSERT_NE(w, nullptr);
    ctlEditGrid* items = w->grdItem();
    const int apples = int(column(items, frmMealOrganizer::ItemProduct).indexOf("Apples")) + 1;
    ASSERT_GT(apples, 0);
    const int empty = int(column(items, frmMealOrganizer::ItemProduct).size()) + 1;
    ctlFlexGrid* inner = items->Grid();

    struct Case { const char* name; int row, col; bool shown; };
    const Case cases[] = {
        {"over the product", apples, frmMealOrganizer::ItemProduct, true},
        {"another column leaves it", apples, frmMealOrganizer::ItemCategory, true},
        {"a row without a product closes it", empty, frmMealOrganizer::ItemProduct, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        movePointer(inner, inner->cellRect(c.row, c.col).center());
        ASSERT_EQ(balloon.Shown(), c.shown);
        if (c.shown) {
            EXPECT_EQ(balloon.Title(), "Apples");
            // The date and the currency sign follow the user's locale.
            const QString tip = balloon.TipText().simplified();
            EXPECT_TRUE(tip.contains("2 kg(s) were purchased on ") && tip.endsWith("4.50 at Valley Markets"))
                << tip.toStdString();
        }
        if (c.row == apples && c.col == frmMealOrganizer::ItemProduct)
            saveGrabWithBalloon(w, "meal-item-balloon");
    }
}

TEST_F(MealWindow, ASummaryOverThePlannedProductsCountsThemByMealTypeAndDrawsAPie)
{
    storeBusyWeek();
    frmMealOrganizer* w = open();
    ASSERT_NE(w, nullptr);
    w->sstDetails()->setCurrentIndex(2);
    settle();
    const int entry = w->cboSummaryName()->findText("Products by Meal Type");
    ASSERT_GE(entry, 0);
    w->cboSummaryName()->setCurrentIndex(entry);
    settle();
    QStringList shown;
    for (int r = 1; r < w->grdSummary()->Rows(); ++r)
        for (int c : {0, 2})
            if (!w->grdSummary()->TextMatrix(r, c).isEmpty())
                shown << w->grdSummary()->TextMatrix(r, c) + "=" + w->grdSummary()->TextMatrix(r, c + 1);
    shown.sort();
    EXPECT_EQ(shown, (QStringList{"Dinner=2", "Lunch=6"}));

    w->sstDetails()->setCurrentIndex(3);
    settle();
    QTreeWidget* names = w->tvGraphName();
    for (int i = 0; i < names->topLevelItemCount(); ++i)
        if (names->topLevelItem(i)->text(0) == "Products by Meal Type")
            names->setCurrentItem(names->topLevelItem(i));
    QTreeWidgetItem* pieType = nullptr;
    for (int i = 0; i < w->tvGraphTypes()->topLevelItemCount(); ++i)
        if (w->tvGraphTypes()->topLevelItem(i)->text(0) == "2D Pie")
            pieType = w->tvGraphTypes()->topLevelItem(i);
    ASSERT_NE(pieType, nullptr);
    w->tvGraphTypes()->setCurrentItem(pieType);
    emit w->tvGraphTypes()->itemClicked(pieType, 0);
    settle();
    ASSERT_TRUE(w->chaGraph()->isVisible());
    ASSERT_FALSE(w->chaGraph()->chart()->series().isEmpty());
    EXPECT_NE(qobject_cast<QPieSeries*>(w->chaGraph()->chart()->series().first()), nullptr);
    saveGrab(mduFormLib::PlacedWindow(w), "meal-organizer-graph");

    w->sstDetails()->setCurrentIndex(1);
    settle();
    saveGrab(mduFormLib::PlacedWindow(w), "meal-organizer-meal-list");
}

TEST_F(MealWindow, PrintingPrintsTheFocusedGridAndElseShowsTheShoppingItems)
{
    test::ScriptedPrinting printer(QDir(household().home()).filePath("prints"));
    QDir().mkpath(QDir(household().home()).filePath("prints"));
    frmMealOrganizer* w = openOnSpringWeek();
    ASSERT_NE(w, nullptr);
    w->grdMeal()->SetFocus();
    settle();
    w->FormPrint();
    ASSERT_EQ(printer.files().size(), 1);
    EXPECT_EQ(test::ScriptedPrinting::pageCount(printer.files().first()), 1);

    w->sstDetails()->setCurrentIndex(0);
    w->cboName()->setFocus();
    settle();
    saveGrab(mduFormLib::PlacedWindow(w), "meal-organizer-details");
    w->FormPrint();
    EXPECT_EQ(printer.files().size(), 1);
    EXPECT_EQ(w->sstDetails()->currentIndex(), 4);
}

TEST_F(MealWindow, TheDeleteKeyTakesARowOutAndTheSaveWritesTheRest)
{
    frmMealOrganizer* w = openOnSpringWeek();
    ASSERT_NE(w, nullptr);
    ctlEditGrid* grid = w->grdMeal();
    const int rowsBefore = grid->Rows();
    grid->SetFocus();
    grid->setRow(2);
    grid->setCol(frmMealOrganizer::ColRecipe);
    settle();
    QTest::keyClick(grid->Grid(), Qt::Key_Delete);
    settle();

    // Soup is gone from the grid and its items from the shopping items, without a question.
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_EQ(column(grid, frmMealOrganizer::ColRecipe), (QStringList{"Pie", "Salad", "Stew"}));
    EXPECT_EQ(column(grid, frmMealOrganizer::ColNo), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(grid->Rows(), rowsBefore);
    QStringList products = column(w->grdItem(), frmMealOrganizer::ItemProduct);
    products.sort();
    EXPECT_EQ(products, (QStringList{"Apples", "Carrots", "Cheddar Cheese", "Chicken Breast", "Diced Tomatoes", "Milk",
                                     "Potatoes", "Potatoes"}));
    EXPECT_TRUE(w->RecordChanged());
    // Nothing is written before the save; the save writes the three rows left.
    EXPECT_EQ(value(*gProductDatabase, "SELECT Count(*) FROM MealItem").toInt(), 4);
    QTest::mouseClick(w->cmdSave(), Qt::LeftButton);
    settle();
    EXPECT_EQ(status(), "Record saved.");
    EXPECT_EQ(rows(*gProductDatabase, "SELECT RecipeName, RecipeDatabase FROM MealItem ORDER BY MealTime"),
              (QStringList{"Pie|" + storedA, "Salad|" + storedA, "Stew|" + storedB}));
}

// The stored spring week (its notes, description and rows' notes never written), one row's note
// typed and saved: that note is all the save writes besides the list's date of change; every other
// row keeps its row and key untouched, and no text nobody typed becomes an empty one. Then a row
// taken out with the Delete key and a recipe added in one save: that row goes, the new one comes,
// and the others stay as they were.
TEST_F(MealWindow, ASaveWritesOnlyTheRowsThatChangedAndKeepsTheOthersByTheirKeys)
{
    frmMealOrganizer* w = openOnSpringWeek();
    ASSERT_NE(w, nullptr);
    ctlEditGrid* grid = w->grdMeal();
    ASSERT_EQ(column(grid, frmMealOrganizer::ColRecipe), (QStringList{"Pie", "Soup", "Salad", "Stew"}));
    QList<qint32> keys;
    for (int r = 1; r <= 4; ++r)
        keys << grid->RowData(r);
    const auto meal = [](const QStringList& columns) {
        return testdb::AllowedChange{.table = "Meal", .columns = columns};
    };
    const auto mealItem = [](qint32 key, const QStringList& columns) {
        return testdb::AllowedChange{.table = "MealItem", .columns = columns,
                                     .row = [key](const testdb::RowChange& c) { return c.id() == key; }};
    };

    testdb::HouseholdDump before = testdb::HouseholdDump::ofHousehold();
    typeInto(grid, 2, frmMealOrganizer::ColNotes, "double batch");
    QTest::mouseClick(w->cmdSave(), Qt::LeftButton);
    settle();
    ASSERT_EQ(status(), "Record saved.");
    QList<testdb::RowChange> changes = testdb::compare(before, testdb::HouseholdDump::ofHousehold());
    EXPECT_EQ(testdb::describe(testdb::unexpected(changes, {meal({"LastModified"}), mealItem(keys[1], {"Notes"})})).toStdString(), "");
    EXPECT_EQ(value(*gProductDatabase, QString("SELECT Notes FROM MealItem WHERE MealItemID = %1").arg(keys[1])).toString(),
              "double batch");

    // Salad taken out, a pie added below Stew.
    before = testdb::HouseholdDump::ofHousehold();
    grid->SetFocus();
    grid->setRow(3);
    grid->setCol(frmMealOrganizer::ColRecipe);
    settle();
    QTest::keyClick(grid->Grid(), Qt::Key_Delete);
    settle();
    w->AddRecipeToMeal("Pie", pie, "Spring Week");
    ASSERT_EQ(column(grid, frmMealOrganizer::ColRecipe), (QStringList{"Pie", "Soup", "Stew", "Pie"}));
    QTest::mouseClick(w->cmdSave(), Qt::LeftButton);
    settle();
    ASSERT_EQ(status(), "Record saved.");
    changes = testdb::compare(before, testdb::HouseholdDump::ofHousehold());
    const std::vector<testdb::AllowedChange> allowed = {
        meal({"LastModified"}),
        {.table = "MealItem", .row = [&](const testdb::RowChange& c) { return c.id() == keys[2]; }, .removed = true, .changed = false},
        {.table = "MealItem", .row = [&](const testdb::RowChange& c) { return c.value("RecipeID").toInt() == pie; }, .added = true,
         .changed = false},
        // The shopping items of the rows shown, rebuilt as rows come and go.
        {.table = "CurMealItem", .added = true, .removed = true}};
    EXPECT_EQ(testdb::describe(testdb::unexpected(changes, allowed)).toStdString(), "");
    EXPECT_EQ(std::count_if(changes.begin(), changes.end(), [](const testdb::RowChange& c) { return c.table == "MealItem"; }), 2)
        << testdb::describe(changes).toStdString();
    // The row added took its key in the grid: typed at and saved again, it is that row that changes.
    EXPECT_EQ(grid->RowData(1), keys[0]);
    EXPECT_EQ(grid->RowData(3), keys[3]);
    const qint32 added = grid->RowData(4);
    EXPECT_GT(added, keys[3]);
    before = testdb::HouseholdDump::ofHousehold();
    typeInto(grid, 4, frmMealOrganizer::ColNotes, "for guests");
    QTest::mouseClick(w->cmdSave(), Qt::LeftButton);
    settle();
    ASSERT_EQ(status(), "Record saved.");
    EXPECT_EQ(testdb::describe(testdb::unexpected(testdb::compare(before, testdb::HouseholdDump::ofHousehold()),
                                                  {meal({"LastModified"}), mealItem(added, {"Notes"})})).toStdString(),
              "");
}

TEST_F(MealWindow, ADoubleClickOnAMealDateFillsTheRowsFromTheCalendar)
{
    frmMealOrganizer* w = openOnSpringWeek();
    ASSERT_NE(w, nullptr);
    ctlEditGrid* grid = w->grdMeal();
    ctlFlexGrid* cells = grid->Grid();
    const QPoint at = cells->viewport()->mapFrom(cells, cells->cellRect(2, frmMealOrganizer::ColDate).center());
    QTest::mouseClick(cells->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(cells->viewport(), Qt::LeftButton, {}, at);
    settle();
    auto* calendar = qobject_cast<frmCalendar*>(WindowRegistry::instance().findForm("frmCalendar"));
    ASSERT_NE(calendar, nullptr);
    // Each day picked goes into the row at hand, and the calendar moves on to the next row.
    for (const QDate& day : {QDate(2026, 5, 10), QDate(2026, 5, 11)}) {
        QCalendarWidget* month = calendar->monthView()->month(calendar->view() == 2 ? day.month() - 1 : 0);
        month->setSelectedDate(day);
        QTest::keyClick(month->findChild<QTableView*>(), Qt::Key_Return);
        settle();
    }
    EXPECT_EQ(column(grid, frmMealOrganizer::ColDate), (QStringList{"01/04/2026", "10/05/2026", "11/05/2026", "04/04/2026"}));
    EXPECT_TRUE(w->RecordChanged());
    QTest::mouseClick(w->cmdSave(), Qt::LeftButton);
    settle();
    EXPECT_EQ(status(), "Record saved.");
    EXPECT_EQ(mealItems().mid(2), (QStringList{"Spring Week|10/05/2026|Soup|" + storedB + "|",
                                               "Spring Week|11/05/2026|Salad|" + storedA + "|"}));
}

TEST_F(MealWindow, ADoubleClickOnAHeaderSortsByThatColumn)
{
    frmMealOrganizer* w = openOnSpringWeek();
    ASSERT_NE(w, nullptr);
    ctlEditGrid* grid = w->grdMeal();
    QHeaderView* header = grid->Grid()->horizontalHeader();
    const auto doubleClickHeader = [&](int col) {
        const QPoint at(header->sectionViewportPosition(col) + header->sectionSize(col) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, at);
        settle();
    };
    struct Case { const char* name; int col; QStringList recipes; };
    const Case cases[] = {
        {"by recipe", frmMealOrganizer::ColRecipe, {"Pie", "Salad", "Soup", "Stew"}},
        {"by book, then date", frmMealOrganizer::ColBook,
         QString::compare(bookA, bookB, Qt::CaseInsensitive) < 0 ? QStringList{"Pie", "Salad", "Soup", "Stew"} : QStringList{"Soup", "Stew", "Pie", "Salad"}},
        {"by meal type, then date", frmMealOrganizer::ColType, {"Soup", "Stew", "Pie", "Salad"}},
        {"by date", frmMealOrganizer::ColDate, {"Pie", "Soup", "Salad", "Stew"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doubleClickHeader(c.col);
        EXPECT_EQ(column(grid, frmMealOrganizer::ColRecipe), c.recipes);
        EXPECT_FALSE(w->RecordChanged());
    }
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST(MealLayout, GridColumnsGrowWithTheirGridsAndNothingGoesBelowZero)
{
    struct Case { const char* name; int width; int recipe; int itemName; };
    const Case cases[] = {
        {"narrow grids keep the least widths", 5000, 4500, 1800},
        {"the item column starts growing at 7100", 7200, 4500, 1900},
        {"the recipe column starts growing at 8900", 9000, 4600, 3700},
        {"maximised, the recipe takes the room", 23000, 18600, 17700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(meallayout::MealGridRecipeWidth(c.width), c.recipe);
        EXPECT_EQ(meallayout::ItemGridNameWidth(c.width), c.itemName);
    }
    EXPECT_EQ(meallayout::MealGrid(200, 300), QRect(110, 420, 0, 0));
    EXPECT_EQ(meallayout::Details(300).nameBox.width(), 0);
}

#include "MealOrganizerTest.moc"

// Moving through the graph names with the keys draws each graph as a click on it does.
TEST_F(MealWindow, AKeyReleasedInTheGraphNamesDrawsTheSelectedGraph)
{
    storeBusyWeek();
    frmMealOrganizer* w = open();
    ASSERT_NE(w, nullptr);
    w->sstDetails()->setCurrentIndex(3);
    settle();
    QTreeWidget* names = w->tvGraphName();
    ASSERT_GE(names->topLevelItemCount(), 2);
    int target = -1;
    for (int i = 0; i < names->topLevelItemCount(); ++i)
        if (names->topLevelItem(i)->text(0) == "Products by Meal Type")
            target = i;
    ASSERT_GE(target, 0);
    const int other = target > 0 ? target - 1 : target + 1;
    auto click = [&](int i) {
        emit names->itemClicked(names->topLevelItem(i), 0);
        settle();
    };
    auto drawn = [&] { return w->chaGraph()->isVisible() ? w->chaGraph()->chart()->title() : QString(); };
    click(target);
    const QString byClick = drawn();
    ASSERT_FALSE(byClick.isEmpty());
    click(other);
    ASSERT_NE(drawn(), byClick);

    names->setFocus();
    QTest::keyClick(names, target > other ? Qt::Key_Down : Qt::Key_Up);
    settle();
    EXPECT_EQ(names->currentItem(), names->topLevelItem(target));
    EXPECT_EQ(drawn(), byClick);
}

TEST_F(MealWindow, EveryTabFitsAtItsFirstSizeAndMaximised)
{
    frmMealOrganizer* w = openOnSpringWeek();
    ASSERT_NE(w, nullptr);
    test::expectEveryTabFits(w, &main(), [] { settle(); });
    w->sstDetails()->setCurrentIndex(1);
    settle();
    saveGrab(mduFormLib::PlacedWindow(w), "meal-organizer-maximised");
}

// The start date is typed the way the user's locale writes dates and kept whole: German
// "17.12.2026" was cut to "17.12" and the first meal took today's date without a word. A day and
// month alone are of this year. The hint shows how a whole date is typed, and it fits its box. One
// that reads as no day says so.
TEST_F(MealWindow, TheStartDateIsTypedAndReadTheLocalesWay)
{
    struct Case { const char* name; QLocale locale; QString typed; QString hint; QString firstDate; bool told; };
    const Case cases[] = {
        {"German whole date", QLocale(QLocale::German, QLocale::Germany), "17.12.2026", "dd.mm.yyyy", "17.12.2026", false},
        {"United States month and day", QLocale(QLocale::English, QLocale::UnitedStates), "12/17", "mm/dd/yyyy", "12/17/" + QString::number(today().year()), false},
        {"United States, day first", QLocale(QLocale::English, QLocale::UnitedStates), "17/12", "mm/dd/yyyy", "", true},
        {"French whole date", QLocale(QLocale::French, QLocale::France), "05/01/2027", "dd/mm/yyyy", "05/01/2027", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test::LocaleScope scope(c.locale);
        frmMealOrganizer* w = open();
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w->cmdNew(), Qt::LeftButton);
        w->cboName()->setFocus();
        QTest::keyClicks(w->cboName(), QStringLiteral("Week ") + QString::fromLatin1(c.name));
        QTest::keyClick(w->cboName(), Qt::Key_Return);
        settle();
        QLineEdit* box = w->txtStartDate();
        EXPECT_EQ(box->placeholderText(), c.hint);
        EXPECT_GE(box->contentsRect().width(), box->fontMetrics().horizontalAdvance(c.hint) + 4) << "the hint is cut";
        clickAt(box, box->rect().center());
        QTest::keyClicks(QApplication::focusWidget(), c.typed);
        EXPECT_EQ(box->text(), c.typed);
        EXPECT_GE(box->contentsRect().width(), box->fontMetrics().horizontalAdvance(c.typed));
        w->AddRecipeToMeal("Pie", pie, w->cboName()->currentText());
        settle();
        const QString first = w->grdMeal()->TextMatrix(1, frmMealOrganizer::ColDate);
        EXPECT_EQ(first, c.firstDate.isEmpty() ? mduMealPlan::DateText(today()) : c.firstDate);
        EXPECT_EQ(status().contains(c.typed), c.told) << status().toStdString();
        saveGrab(w, QStringLiteral("meal-start-date-") + c.locale.name());
        // The list is given up: one whose start date reads as no date would not be saved.
        boxes.clear();
        boxes.answer(AnswerNo);
        qobject_cast<QMdiSubWindow*>(w->parentWidget())->close();
        settle();
        ASSERT_EQ(questions().size(), 1) << questions().join(" / ").toStdString();
    }
}

// The start date is stored as a date and shown the locale's way: kept as the text of one locale,
// a list shown in another had no start day, or another one. A start date that reads as no date is
// refused by the save, which stores nothing and keeps it in its box; emptied, the list has none.
TEST_F(MealWindow, TheStartDateIsStoredAsADateAndShownInTheLocale)
{
    const QDate advent(today().year(), 12, 17);
    {
        const test::LocaleScope german(QLocale(QLocale::German, QLocale::Germany));
        frmMealOrganizer* w = open();
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w->cmdNew(), Qt::LeftButton);
        w->cboName()->setFocus();
        QTest::keyClicks(w->cboName(), QStringLiteral("Advent"));
        QTest::keyClick(w->cboName(), Qt::Key_Return);
        settle();
        clickAt(w->txtStartDate(), w->txtStartDate()->rect().center());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("17.12"));
        QTest::mouseClick(w->cmdSave(), Qt::LeftButton);
        settle();
        EXPECT_EQ(value(*gProductDatabase, "SELECT StartDate FROM Meal WHERE Name = 'Advent'").toDateTime(), advent.startOfDay());
        qobject_cast<QMdiSubWindow*>(w->parentWidget())->close();
        settle();
    }
    const test::LocaleScope american(QLocale(QLocale::English, QLocale::UnitedStates));
    frmMealOrganizer* w = open();
    ASSERT_NE(w, nullptr);
    w->cboName()->setListIndex(w->cboName()->findText(QStringLiteral("Advent")));
    settle();
    const QString shown = QStringLiteral("12/17/") + QString::number(advent.year());
    EXPECT_EQ(w->txtStartDate()->text(), shown);
    EXPECT_FALSE(w->RecordChanged());
    w->AddRecipeToMeal("Pie", pie, QStringLiteral("Advent"));
    settle();
    EXPECT_EQ(w->grdMeal()->TextMatrix(1, frmMealOrganizer::ColDate), shown);
    QTest::mouseClick(w->cmdSave(), Qt::LeftButton);
    settle();
    ASSERT_FALSE(w->RecordChanged());

    QLineEdit* box = w->txtStartDate();
    clickAt(box, box->rect().center());
    box->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("soon"));
    EXPECT_TRUE(w->RecordChanged());
    boxes.clear();
    QTest::mouseClick(w->cmdSave(), Qt::LeftButton);
    settle();
    EXPECT_EQ(boxes.lastText(), QStringLiteral("The Start Date \"soon\" is no date: type it as mm/dd/yyyy, or leave it "
                                               "empty. Nothing was saved."));
    EXPECT_EQ(value(*gProductDatabase, "SELECT StartDate FROM Meal WHERE Name = 'Advent'").toDateTime(), advent.startOfDay());
    EXPECT_EQ(box->text(), QStringLiteral("soon"));
    EXPECT_TRUE(w->RecordChanged());

    clickAt(box, box->rect().center());
    box->selectAll();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    ASSERT_EQ(box->text(), QString());
    boxes.clear();
    QTest::mouseClick(w->cmdSave(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(value(*gProductDatabase, "SELECT StartDate FROM Meal WHERE Name = 'Advent'").isNull());
    EXPECT_FALSE(w->RecordChanged());
}

// A list added with its Start Date left empty holds none, and shows none: after Add, after
// Refresh and when it is chosen again (a Null read as a date is the zero day, 12/30/1899).
TEST_F(MealWindow, AListAddedWithoutAStartDateShowsNoneAfterAddRefreshAndShowingAgain)
{
    for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany)}) {
        const test::LocaleScope scope(locale);
        const QString name = QStringLiteral("Undated ") + locale.name();
        frmMealOrganizer* w = open();
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w->cmdNew(), Qt::LeftButton);
        w->cboName()->setFocus();
        QTest::keyClicks(w->cboName(), name);
        QTest::keyClick(w->cboName(), Qt::Key_Return);
        settle();
        QTest::mouseClick(w->cmdSave(), Qt::LeftButton);
        settle();
        ASSERT_EQ(value(*gProductDatabase, QStringLiteral("SELECT COUNT(*) FROM Meal WHERE Name = '%1' AND StartDate IS NULL").arg(name)).toInt(), 1);
        EXPECT_EQ(w->txtStartDate()->text().toStdString(), "") << "after Add";
        QTest::mouseClick(w->cmdRefresh(), Qt::LeftButton);
        settle();
        EXPECT_EQ(w->txtStartDate()->text().toStdString(), "") << "after Refresh";
        w->cboName()->setListIndex(w->cboName()->findText(name) == 0 ? 1 : 0);
        settle();
        w->cboName()->setListIndex(w->cboName()->findText(name));
        settle();
        EXPECT_EQ(w->txtStartDate()->text().toStdString(), "") << "shown again";
        EXPECT_FALSE(w->RecordChanged());
        qobject_cast<QMdiSubWindow*>(w->parentWidget())->close();
        settle();
    }
}
