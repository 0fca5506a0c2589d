// What the recipe window shows and sends on: the preview and its print, the item menu's targets,
// quantities in the user's locale, the usage tab, a recipe page read from the web and the shopping
// items' balloons.

#include "data/DatabaseGlobals.h"
#include "data/Recordset.h"
#include "lib/Globals.h"
#include "lib/mduLibNumbers.h"
#include "lib/mduFormSettings.h"
#include "lib/ProgramVersion.h"
#include "shell/ShellGlobals.h"
#include "shell/WindowRegistry.h"
#include "shell/mduCartwise.h"
#include "platform/Media.h"
#include "platform/VbValue.h"
#include "tests/support/LocaleScope.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/ScriptedPrinting.h"
#include "tests/support/db/HouseholdDump.h"
#include "tests/windows/recipe/RecipeWindowFixture.h"
#include "tests/windows/recipe/ControlLayout.h"
#include "windows/recipe/RecipeBrowser.h"
#include "windows/recipe/frmRecipe.h"

#include "controls/CBalloonToolTip.h"
#include "controls/TypeCombo.h"
#include "controls/ctlFlexGrid.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlRichText.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QComboBox>
#include <QDir>
#include <QScopeGuard>
#include <QTabBar>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QNetworkProxy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>
#include <QTreeWidget>

using namespace cw;
using namespace cw::test::recipetest;

namespace {

// Stand-ins for the windows the recipe window sends to, answering the members it calls by name.
class PurchaseStandIn : public QWidget {
    Q_OBJECT
public:
    // The window's menu caption ends in the text of cboName, so "Order 7" here is what makes the
    // caption "Send selected items to Purchase Order 7" that the test looks up.
    PurchaseStandIn()
    {
        auto* box = new QComboBox(this);
        // The child is found by its object name, so the name must stay as the window spells it.
        box->setObjectName("cboName");
        // The box has no list entries, and a combo box takes free edit text only while it is
        // editable, so this comes before setEditText.
        box->setEditable(true);
        box->setEditText("Order 7");
    }
    // Answers true whatever name is asked about, so the purchase counts as open for new items.
    Q_INVOKABLE bool UnconfirmedPurchase(const QString&) const { return true; }
    // Keeps product, quantity and unit as one string in call order, for example "Cod|1|kg", and
    // drops the other arguments. The parameter list has to match the call, because an invokable is
    // looked up by name and argument types at run time.
    Q_INVOKABLE void AddShoppingItemToPurchase(const QString& product, const QString&, const QString& qty,
                                               const QString& unit, const QString&, const QString&)
    {
        added << product + '|' + qty + '|' + unit;
    }
    QStringList added;
};

// Records the three calls a send to a shopping list makes: Prepare with the list's key,
// AddShoppingListDirectly for each row, then RefreshTotals. Tests read the records instead of a
// real list.
class ShoppingListStandIn : public QWidget {
    Q_OBJECT
public:
    // `keepShown` answers as the real list does when the user cancels its save question.
    Q_INVOKABLE bool Prepare(qint32 lkey)
    {
        // The key is noted before the answer is given, so a refused list still leaves a trace:
        // with keepShown set, `prepared` grows while `added` stays as it was.
        prepared << lkey;
        return !keepShown;
    }
    Q_INVOKABLE void AddShoppingListDirectly(const QString& product, const QString& shop, const QString& category,
                                             const QString&, const QString&, const QString& unit, const QString& qty)
    {
        // The quantity goes last so a test can take it with endsWith or section('|', -1). An empty
        // shop shows as two bars in a row, as in "Cod||".
        added << product + '|' + shop + '|' + category + '|' + unit + '|' + qty;
    }
    // Counted rather than flagged, so a refresh per item could be told from one refresh per send.
    Q_INVOKABLE void RefreshTotals() { ++totals; }
    QList<qint32> prepared;
    QStringList added;
    int totals = 0;
    bool keepShown = false;
};

class MealOrganizerStandIn : public QWidget {
    Q_OBJECT
public:
    // Takes the recipe's key as a 32-bit integer and writes it between the two names, so key 5 for
    // Fish Pie in June reads "Fish Pie|5|June".
    Q_INVOKABLE void AddRecipeToMeal(const QString& recipe, qint32 recipeID, const QString& meal)
    {
        added << QString("%1|%2|%3").arg(recipe).arg(recipeID).arg(meal);
    }
    Q_INVOKABLE void SetCurrentMealList(const QString& meal) { shown << meal; }
    QStringList added, shown;
};

} // namespace

TEST_F(RecipeWindow, ThePreviewPutsEachTextUnderItsHeadingAndPrintsIt)
{
    test::ScriptedPrinting printer(QDir(household().home()).filePath("prints"));
    // The folder has to exist before the first print, since the printed files are opened again
    // below to count their pages.
    QDir().mkpath(QDir(household().home()).filePath("prints"));
    frmRecipe* w = openRecipe();
    ASSERT_NE(w, nullptr);
    // The description holds braces and a backslash, which are control characters in rich text. Put
    // into the recipe.rtf template unescaped they would vanish or change the formatting, so
    // finding them whole in the preview proves they are escaped.
    newRecipe(w, "Pho Description", "{a} \\b", {});
    w->rtbIngredient()->setPlainText("Rice noodles\nBeef");
    w->rtbInstruction()->setPlainText("Simmer the broth");
    save(w);
    // Tab 4 is the preview. It is filled on arrival at the tab, so the texts must be entered and
    // saved first.
    w->sstDetails()->setCurrentIndex(4);
    settle();
    const QString preview = w->rtbPrintPreview()->toPlainText();
    EXPECT_TRUE(preview.startsWith("Pho Description\n")) << preview.toStdString();
    EXPECT_TRUE(preview.contains("Description:\n{a} \\b\n")) << preview.toStdString();
    EXPECT_TRUE(preview.contains("Ingredients:\nRice noodles\nBeef\n")) << preview.toStdString();
    EXPECT_TRUE(preview.contains("Instructions:\nSimmer the broth")) << preview.toStdString();
    saveGrab(w, "recipe-print-preview");

    // On the preview of a shown recipe, Refresh reads "Print" and prints after the "Print Recipe"
    // dialog, with the template's formatting (its name line is bold).
    ASSERT_EQ(w->cmdRefresh()->text(), "Print");
    QTest::mouseClick(w->cmdRefresh(), Qt::LeftButton);
    ASSERT_EQ(printer.dialogs().size(), 1);
    EXPECT_EQ(printer.dialogs()[0].title, "Print Recipe");
    // Nothing is selected in the preview yet, so the dialog must propose the whole text.
    EXPECT_FALSE(printer.dialogs()[0].selectionOnly);
    ASSERT_EQ(printer.files().size(), 1);
    EXPECT_TRUE(printer.jobs()[0].contains("Pho Description"));
    EXPECT_GE(test::ScriptedPrinting::pageCount(printer.files()[0]), 1);
    ASSERT_EQ(printer.documents().size(), 1);
    // A weight of 700 is how Qt's HTML export writes bold, so this fails if the text is printed
    // without the template's formatting.
    EXPECT_TRUE(printer.documents()[0].contains("font-weight:700")) << printer.documents()[0].toStdString();
    EXPECT_TRUE(printer.documents()[0].contains("Simmer the broth"));

    // A selection is proposed and printed alone, once per copy; a cancelled dialog prints nothing.
    QTextCursor part(w->rtbPrintPreview()->document());
    // A new cursor stands in the first block, the recipe's name. Moving one block on keeps the
    // name out of the selection.
    ASSERT_TRUE(part.movePosition(QTextCursor::NextBlock));
    part.select(QTextCursor::BlockUnderCursor);
    // Keeping the anchor stretches the selection from the second block to the end of the text, so
    // it takes in the instructions.
    part.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    w->rtbPrintPreview()->setTextCursor(part);
    printer.setDialogCopies(2);
    QTest::mouseClick(w->cmdRefresh(), Qt::LeftButton);
    ASSERT_EQ(printer.dialogs().size(), 2);
    EXPECT_TRUE(printer.dialogs()[1].selectionOnly);
    // One document from the first print plus two copies now makes three, so the copies are at
    // indexes 1 and 2.
    ASSERT_EQ(printer.documents().size(), 3);
    for (int copy : {1, 2}) {
        EXPECT_FALSE(printer.documents()[copy].contains("Pho Description")) << copy;
        EXPECT_TRUE(printer.documents()[copy].contains("Simmer the broth")) << copy;
    }
    // Zero copies is how the scripted dialog stands for Cancel. The dialog count below still rises
    // to 3, which shows it was asked, while the file count stays at 3 from the one full print and
    // the two copies.
    printer.setDialogCopies(0);
    QTest::mouseClick(w->cmdRefresh(), Qt::LeftButton);
    EXPECT_EQ(printer.dialogs().size(), 3);
    EXPECT_EQ(printer.files().size(), 3);

    // Without a template the old preview goes and the status bar names the file.
    ASSERT_TRUE(QFile::rename(gDocFolder + "recipe.rtf", gDocFolder + "recipe.rtf.away"));
    // Leaving the preview and coming back makes the window build it again, this time with the
    // template out of reach.
    w->sstDetails()->setCurrentIndex(0);
    w->sstDetails()->setCurrentIndex(4);
    // The template is put back straight after that one rebuild and before the checks, so nothing
    // later runs without it.
    QFile::rename(gDocFolder + "recipe.rtf.away", gDocFolder + "recipe.rtf");
    EXPECT_EQ(w->rtbPrintPreview()->toPlainText(), "");
    EXPECT_TRUE(status().contains("recipe.rtf")) << status().toStdString();
}

TEST_F(RecipeWindow, TheRecipesVideoBesideTheBookIsThePlayersSource)
{
    // The videos are looked for beside the recipe database, so the files go into its folder, not
    // the household's home.
    const QString folder = QFileInfo(gRecipeDatabasePath).absolutePath();
    // Both files match the recipe's name and differ in extension and its case. With the two
    // present the window must settle on the .mov one.
    for (const char* name : {"Minestrone.mov", "Minestrone.WMV"}) {
        QFile f(QDir(folder).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The content is no real video. The test looks at the chosen file's name and at the player
        // standing still, so nothing needs to be decoded.
        f.write("video");
    }
    frmRecipe* w = openRecipe();
    ASSERT_NE(w, nullptr);
    newRecipe(w, "Minestrone", "Soup", {});
    save(w);
    ASSERT_NE(w->mpInstruction(), nullptr);
    EXPECT_EQ(QFileInfo(w->mpInstruction()->fileName()).fileName(), "Minestrone.mov");
    EXPECT_FALSE(w->mpInstruction()->isPlaying());
}

TEST_F(RecipeWindow, TheItemMenuSendsToTheTargetsItWasBuiltWith)
{
    // The third list is there to be left out: its name must not turn up in the menu, as checked
    // below.
    for (const char* row : {"1, 'Weekly'", "2, 'Party'", "3, 'zzzUnknown'"})
        ASSERT_TRUE(gProductDatabase->ExecuteNoMsg(QString("INSERT INTO ShoppingList (ShoppingListID, Name) VALUES (%1)").arg(row), 128));
    WindowRegistry& registry = WindowRegistry::instance();
    // Registering gives the registry a way to make the window but opens none. The purchase is
    // opened by the test itself, the shopping list by the menu choice.
    registry.registerForm("frmPurchase", [] { return new PurchaseStandIn; });
    registry.registerForm("frmShoppingList", [] { return new ShoppingListStandIn; });
    frmRecipe* w = openRecipe();
    ASSERT_NE(w, nullptr);
    newRecipe(w, "Fish Pie", "Under mash", {"Cod", "Milk", "Leeks"});
    // Rows count from 1 under the heading, so this picks Cod and the next line Leeks, with Milk
    // between them left unpicked to show that it is skipped.
    w->SetShoppingItemSelection(1, true);
    w->SetShoppingItemSelection(3, true);

    auto* purchase = qobject_cast<PurchaseStandIn*>(registry.openForm("frmPurchase"));
    ASSERT_NE(purchase, nullptr);
    QList<QAction*> items = popupFor(w->grdShoppingItem());
    ASSERT_NE(item(items, "Send selected items to Purchase Order 7"), nullptr);
    item(items, "Send selected items to Purchase Order 7")->trigger();
    EXPECT_EQ(purchase->added.size(), 2) << "only the picked rows";
    EXPECT_TRUE(purchase->added.value(0).startsWith("Cod|")) << purchase->added.join(',').toStdString();
    EXPECT_TRUE(purchase->added.value(1).startsWith("Leeks|")) << purchase->added.join(',').toStdString();

    // The menu is built with the purchase open; the purchase closes before the choice.
    items = popupFor(w->grdShoppingItem());
    QAction* party = item(items, "Send to Shopping List: Party");
    ASSERT_NE(party, nullptr);
    EXPECT_NE(item(items, "Send to Shopping List: Weekly"), nullptr);
    EXPECT_EQ(item(items, "Send to Shopping List: zzzUnknown"), nullptr);
    purchase->parentWidget()->close();
    settle();
    party->trigger();
    // findForm looks for an open window and makes none, so a null here means the menu choice did
    // not open the list.
    auto* list = qobject_cast<ShoppingListStandIn*>(registry.findForm("frmShoppingList"));
    ASSERT_NE(list, nullptr);
    // The key sent is Party's ShoppingListID, 2, not its position in the menu.
    EXPECT_EQ(list->prepared, QList<qint32>{2});
    ASSERT_EQ(list->added.size(), 2);
    EXPECT_TRUE(list->added[0].startsWith("Cod||")) << list->added[0].toStdString();
    EXPECT_TRUE(list->added[1].startsWith("Leeks||")) << list->added[1].toStdString();
    // Two items went over and the totals were refreshed once, after the whole send.
    EXPECT_EQ(list->totals, 1);

    // Without a purchase window and with nothing picked, every row up to the first blank one goes.
    w->SelectAllShoppingItems(false);
    items = popupFor(w->grdShoppingItem());
    EXPECT_EQ(item(items, "Send selected items to Purchase Order 7"), nullptr);
    item(items, "Send to Shopping List: Weekly")->trigger();
    // `prepared` adds up over the sends: 2 for Party, now 1 for Weekly.
    EXPECT_EQ(list->prepared, (QList<qint32>{2, 1}));
    // The two items sent before plus Cod, Milk and Leeks make five. The blank row after them adds
    // none.
    EXPECT_EQ(list->added.size(), 5);

    // A list the user would not leave (Cancel on its save question) takes nothing.
    list->keepShown = true;
    items = popupFor(w->grdShoppingItem());
    item(items, "Send to Shopping List: Party")->trigger();
    // The list was asked, so its key is recorded again, but the refusal must stop the send before
    // the first item.
    EXPECT_EQ(list->prepared, (QList<qint32>{2, 1, 2}));
    EXPECT_EQ(list->added.size(), 5);
    w->sstDetails()->setCurrentIndex(2);
    settle();
    saveGrab(w, "recipe-shopping-item");
}

// Quantities are typed, shown, stored and sent on in the user's locale: German "0,5" was read as
// no number and became 1, a stored 0.5 showed as "0.5", and the shopping list, reading that in
// German, took 5.
TEST_F(RecipeWindow, ItemQuantitiesAreTypedShownStoredAndSentInTheUsersLocale)
{
    WindowRegistry& registry = WindowRegistry::instance();
    registry.registerForm("frmShoppingList", [] { return new ShoppingListStandIn; });
    ASSERT_TRUE(gProductDatabase->ExecuteNoMsg("INSERT INTO ShoppingList (ShoppingListID, Name) VALUES (1, 'Weekly')", 128));
    // `half` is the text for 0.5 and `quarter` the text for 1.25, each as the case's locale writes
    // it.
    struct Case { const char* name; QLocale locale; QString half, quarter; };
    const Case cases[] = {
        {"German", QLocale(QLocale::German, QLocale::Germany), "0,5", "1,25"},
        {"English", QLocale(QLocale::English, QLocale::UnitedStates), "0.5", "1.25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the window opens and undone at the end of the pass, so everything the window
        // shows and parses in between is in the case's locale.
        const test::LocaleScope scope(c.locale);
        frmRecipe* w = openRecipe();
        ASSERT_NE(w, nullptr);
        // Each pass uses its own recipe name. The book is shared by both, and the key is looked up
        // by name below.
        const QString name = QStringLiteral("Fish Pie ") + QString::fromLatin1(c.name);
        newRecipe(w, name, "Under mash", {});
        w->sstDetails()->setCurrentIndex(2);
        settle();
        ctlEditGrid* grid = w->grdShoppingItem();
        // A product and its quantity as the row's editors leave them, then the row left for the
        // next one, which completes it from the catalogue.
        const auto typeRow = [grid](int row, const QString& product, const QString& qty) {
            // The row must be the current one before its cells are filled, because it is the move
            // away from it that completes the row.
            grid->setRow(row);
            settle();
            grid->setTextMatrix(row, frmRecipe::ColProduct, product);
            grid->setTextMatrix(row, frmRecipe::ColQty, qty);
            grid->setRow(row + 1);
            settle();
        };
        typeRow(1, "Cod", c.half);
        typeRow(2, "Milk", c.quarter);
        // Completing the row from the catalogue must not overwrite or reformat the quantity just
        // typed.
        EXPECT_EQ(grid->TextMatrix(1, frmRecipe::ColQty), c.half);
        EXPECT_EQ(grid->TextMatrix(2, frmRecipe::ColQty), c.quarter);
        save(w);
        const int id = value(*gRecipeDatabase, QString("SELECT RecipeID FROM Recipe WHERE Name = '%1'").arg(name)).toInt();
        // 0.5 and 1.25 add up to 1.75, and all three are exact in binary, so comparing for
        // equality is sound. A "0,5" taken as 1 would give 2.25 here and a minimum of 1 below.
        EXPECT_EQ(value(*gRecipeDatabase, QString("SELECT Sum(Qty) FROM RecipeItem WHERE RecipeID = %1").arg(id)).toDouble(), 1.75);
        EXPECT_EQ(value(*gRecipeDatabase, QString("SELECT Min(Qty) FROM RecipeItem WHERE RecipeID = %1").arg(id)).toDouble(), 0.5);
        // Read back from the book after the save, the figures are the locale's again.
        EXPECT_EQ(grid->TextMatrix(1, frmRecipe::ColQty), c.half);
        EXPECT_EQ(grid->TextMatrix(2, frmRecipe::ColQty), c.quarter);
        saveGrab(w, QStringLiteral("recipe-quantities-") + c.locale.name());

        QList<QAction*> items = popupFor(grid);
        ASSERT_NE(item(items, "Send to Shopping List: Weekly"), nullptr);
        item(items, "Send to Shopping List: Weekly")->trigger();
        auto* list = qobject_cast<ShoppingListStandIn*>(registry.findForm("frmShoppingList"));
        ASSERT_NE(list, nullptr);
        // The list window is not closed between passes, so entries from the earlier locale may
        // come first. The last two are the ones this pass sent.
        ASSERT_GE(list->added.size(), 2);
        EXPECT_TRUE(list->added[list->added.size() - 2].endsWith("|" + c.half)) << list->added.join(',').toStdString();
        EXPECT_TRUE(list->added.back().endsWith("|" + c.quarter)) << list->added.join(',').toStdString();
        double sent = 0;
        // The last field is parsed while the case's locale is still in force, as a list reading it
        // would do: "0,5" must come out as 0.5 in German, not as 5.
        EXPECT_TRUE(vb::TryParseNumber(list->added[list->added.size() - 2].section('|', -1), sent));
        EXPECT_EQ(sent, 0.5) << "the list reads what it is sent in its own locale";
        // With the changed mark cleared the window has no unsaved record to ask about when it
        // closes. It is closed so the next pass opens a new one under the next locale.
        w->setRecordChanged(false);
        qobject_cast<QMdiSubWindow*>(w->parentWidget())->close();
        settle();
    }
}

// The Usage tab lists the meals that plan the recipe, their dates in the user's short form: the
// day and month in the locale's order, the year whole, so 3 December is never read as 12 March.
TEST_F(RecipeWindow, TheUsageTabShowsEachMealsDateInTheUsersLocale)
{
    ASSERT_TRUE(gRecipeDatabase->ExecuteNoMsg("INSERT INTO Recipe (RecipeID, Name) VALUES (77, 'Quiche')", 128));
    ASSERT_TRUE(gProductDatabase->ExecuteNoMsg("INSERT INTO Meal (MealID, Name) VALUES (1, 'Quiche Week')", 128));
    // The path goes into a quoted SQL text, where a single quote has to be doubled: a folder named
    // Ann's becomes Ann''s.
    const QString book = QString(gRecipeDatabase->DatabaseLongName()).replace("'", "''");
    // January is inserted before December of the year before, so the expected order in the grid
    // can come only from sorting by date.
    for (const char* when : {"#2026-01-20#", "#2025-12-03#"})
        ASSERT_TRUE(gProductDatabase->ExecuteNoMsg(
            QString("INSERT INTO MealItem (MealID, RecipeID, RecipeName, RecipeDatabase, MealTime, MealTypeID) "
                    "VALUES (1, 77, 'Quiche', '%1', %2, 4)").arg(book, QLatin1String(when)), 128));
    struct Case { const char* locale; QString december, january; };
    // The same two days in each locale. 3 December is the telling one, since both its numbers
    // could be a month, while 20 January shows that the day is not padded or cut.
    const Case cases[] = {
        {"en_US", "12/3/2025", "1/20/2026"},
        {"en_GB", "03/12/2025", "20/01/2026"},
        {"de_DE", "03.12.2025", "20.01.2026"},
        {"fr_FR", "03/12/2025", "20/01/2026"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        const test::LocaleScope scope{QLocale(QString::fromLatin1(c.locale))};
        frmRecipe* w = openRecipe();
        ASSERT_NE(w, nullptr);
        w->SetCurrentRecipe("Quiche", gRecipeDatabasePath);
        ASSERT_EQ(w->cboName()->currentText(), "Quiche");
        QTabBar* tabs = w->sstDetails()->tabBar();
        // The tab is clicked as a user would do it, not set by index, so the usage list is filled
        // along the same path.
        clickAt(tabs, tabs->tabRect(3).center());
        ASSERT_EQ(w->sstDetails()->currentIndex(), 3);
        ctlEditGrid* usage = w->grdUsage();
        // Column 1 holds the date and column 3 the meal's name. Row 1 is the earlier meal,
        // although it was inserted second.
        EXPECT_EQ(usage->TextMatrix(1, 1), c.december) << "the meals in date order";
        EXPECT_EQ(usage->TextMatrix(2, 1), c.january);
        EXPECT_EQ(usage->TextMatrix(1, 3), "Quiche Week");
        QDate read;
        // The shown text is read back under the same locale. A reader with day and month swapped
        // would turn "03/12/2025" into 12 March and fail the comparison below.
        EXPECT_TRUE(mduLib::ReadDate(usage->TextMatrix(1, 1), read));
        EXPECT_EQ(read, QDate(2025, 12, 3)) << "the date shown reads back as the same day";
        saveGrab(w, QStringLiteral("recipe-usage-") + QLatin1String(c.locale));
        w->setRecordChanged(false);
        qobject_cast<QMdiSubWindow*>(w->parentWidget())->close();
        settle();
    }
}

TEST_F(RecipeWindow, ThePreviewIsSavedMailedAndTheRecipeSentToAMealList)
{
    // Programs started from here on are recorded with their arguments instead of being run, and
    // xdg-email is announced so the window finds a mailer.
    test::ScriptedDesktop desktop;
    desktop.addProgram("xdg-email");
    ASSERT_TRUE(gProductDatabase->ExecuteNoMsg("INSERT INTO Meal (MealID, Name) VALUES (1, 'June')", 128));
    frmRecipe* w = openRecipe();
    ASSERT_NE(w, nullptr);
    newRecipe(w, "Fish Pie", "Under mash", {});
    save(w);
    // A list index of 0 or more means the saved recipe is an entry of the list, not just text
    // typed in the box.
    ASSERT_GE(w->cboName()->ListIndex(), 0);
    w->sstDetails()->setCurrentIndex(4);
    settle();

    // The program's meal organiser offers its lists.
    QList<QAction*> items = popupFor(w->rtbPrintPreview());
    EXPECT_NE(item(items, "Send to Meal Organizer June"), nullptr);

    QTemporaryDir folder;
    const QString file = folder.filePath("fish.txt");
    // The answer is queued before the menu choice, because the file box opens and takes it while
    // trigger() is running.
    boxes.answerFile(file);
    item(items, "Save to a File")->trigger();
    ASSERT_EQ(boxes.filesAsked().size(), 1);
    EXPECT_TRUE(boxes.filesAsked()[0].save);
    // The box proposes the recipe's name with .txt as a full path in `folder`. The file is
    // nevertheless written where the answer says, to fish.txt.
    EXPECT_TRUE(boxes.filesAsked()[0].folder.endsWith("Fish Pie.txt")) << boxes.filesAsked()[0].folder.toStdString();
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(saved.readAll()).contains("Under mash"));

    items = popupFor(w->rtbPrintPreview());
    ASSERT_NE(item(items, "Send to eMail"), nullptr);
    item(items, "Send to eMail")->trigger();
    item(items, "Send to eMail with attachment")->trigger();
    ASSERT_EQ(desktop.started().size(), 2);
    const QStringList plain = desktop.started()[0].arguments;
    // Each option is followed by its value, so the value is one place after the option's index. If
    // the option were missing, indexOf gives -1 and the first argument is compared, which fails
    // the check without reading out of range.
    EXPECT_EQ(plain.value(plain.indexOf("--subject") + 1), "Recipe: Fish Pie");
    EXPECT_TRUE(plain.value(plain.indexOf("--body") + 1).contains("Under mash"));
    const QStringList attached = desktop.started()[1].arguments;
    const QString attachment = attached.value(attached.indexOf("--attach") + 1);
    EXPECT_EQ(QFileInfo(attachment).fileName(), "recipe.txt");
    EXPECT_FALSE(attachment.startsWith(household().home())) << "the attachment stays out of the household's folders";

    // With the meal organiser the recipe goes to the chosen meal list, by its key.
    WindowRegistry::instance().registerForm("frmMealOrganizer", [] { return new MealOrganizerStandIn; });
    // The menu is built again now that a meal organiser window can be opened, so the action is
    // made with that target present.
    items = popupFor(w->rtbPrintPreview());
    ASSERT_NE(item(items, "Send to Meal Organizer June"), nullptr);
    item(items, "Send to Meal Organizer June")->trigger();
    auto* organiser = qobject_cast<MealOrganizerStandIn*>(WindowRegistry::instance().findForm("frmMealOrganizer"));
    ASSERT_NE(organiser, nullptr);
    // The key is read from the book rather than assumed, because the save gave the recipe its
    // number.
    const int id = value(*gRecipeDatabase, "SELECT RecipeID FROM Recipe WHERE Name = 'Fish Pie'").toInt();
    EXPECT_EQ(organiser->added, QStringList{QString("Fish Pie|%1|June").arg(id)});
}


// A web proxy on this machine that answers every page with one recipe page: no request leaves it.
class PageProxy : public QTcpServer {
public:
    explicit PageProxy(QByteArray page) : m_page(std::move(page))
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            // One signal can stand for several waiting connections, so they are taken until none
            // is left.
            while (QTcpSocket* socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // A request may arrive in pieces. They are gathered until the blank line that
                    // ends the headers, and only then answered. The buffer is shared by all
                    // connections, so requests have to come one after another.
                    m_request += socket->readAll();
                    if (!m_request.contains("\r\n\r\n"))
                        return;
                    requests << QString::fromLatin1(m_request.left(m_request.indexOf("\r\n")));
                    // Emptied before the answer goes out, or the next request would be read as a
                    // continuation of this one.
                    m_request.clear();
                    // The length is counted in bytes of the encoded page, as HTTP requires, so the
                    // client knows when the page is complete.
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nConnection: close\r\n"
                                  "Content-Length: " + QByteArray::number(m_page.size()) + "\r\n\r\n" + m_page);
                    // Closes after the pending bytes are written, unlike abort(), which would cut
                    // the answer short.
                    socket->disconnectFromHost();
                });
            }
        });
    }
    QStringList requests;

private:
    QByteArray m_page;
    QByteArray m_request;
};

TEST_F(RecipeWindow, ARecipeNamedByItsAddressShowsItsPageAndTakesItsFieldsByTheSitesMapping)
{
    PageProxy proxy("<html><body><p>Recipe: Tagliatelle</p><p>You need: flour, eggs</p>"
                    "<p>Steps: knead and roll</p><img src=\"file:///etc/passwd\"></body></html>");
    ASSERT_TRUE(proxy.listen(QHostAddress::LocalHost));
    // The system picks the port when the proxy starts listening, so this has to follow listen().
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", proxy.serverPort()));
    // The proxy setting holds for the whole program. The guard takes it back even when an ASSERT
    // leaves the test early, or later tests would send to a closed port.
    const auto restore = qScopeGuard([] { QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy)); });
    const QString mappings = gIniFolder + "RecipeMapping/";
    ASSERT_TRUE(QDir().mkpath(mappings));
    // A site's own mapping is named after its host with .ini added, and each line gives a field
    // the label its text starts with on the page. Mapping.ini is the shared one, with a different
    // label for the name so the two can be told apart.
    for (const auto& [file, text] : {std::pair{"www.pasta-demo.com.ini", "Name=Recipe:\nIngredients=You need:\nInstructions=Steps:\n"},
                                     std::pair{"Mapping.ini", "Name=Title:\n"}}) {
        QFile f(mappings + file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    test::ScriptedPrinting printer(QDir(household().home()).filePath("prints"));
    QDir().mkpath(QDir(household().home()).filePath("prints"));
    frmRecipe* w = openRecipe();
    ASSERT_NE(w, nullptr);
    // The address typed as a new recipe's name shows its page once the recipe is added.
    newRecipe(w, "www.pasta-demo.com", "", {});
    save(w);
    EXPECT_EQ(w->sstDetails()->currentIndex(), 4);
    EXPECT_TRUE(w->recipeBrowser()->isVisible());
    EXPECT_FALSE(w->rtbPrintPreview()->isVisible());
    // The wait keeps the event loop running, which it must: the proxy answers on this same thread,
    // so a blocking wait would never get the page.
    QTRY_VERIFY_WITH_TIMEOUT(w->recipeBrowser()->HasDocument() && !w->recipeBrowser()->Busy(), 10000);
    EXPECT_EQ(proxy.requests, QStringList{"GET http://www.pasta-demo.com/ HTTP/1.1"}) << "the page only, no image";
    EXPECT_EQ(w->cboName()->currentText(), "www.pasta-demo.com");

    // On its page New and Delete go back and forward through the pages seen, Refresh prints.
    EXPECT_EQ(w->cmdNew()->text(), "Back");
    EXPECT_EQ(w->cmdDelete()->text(), "Forward");
    EXPECT_TRUE(w->cmdDelete()->isEnabled());
    EXPECT_EQ(w->cmdRefresh()->text(), "Print");
    // A second page is needed so that Back has somewhere to go and Forward a page to return to.
    w->recipeBrowser()->Navigate("http://www.pasta-demo.com/more");
    QTRY_COMPARE_WITH_TIMEOUT(proxy.requests.size(), 2, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!w->recipeBrowser()->Busy(), 10000);
    // The recipe count is taken and the old message boxes are cleared first, so the checks after
    // the clicks show whether Delete acted as Forward and nothing more.
    const int recipes = w->cboName()->count();
    boxes.clear();
    // Back must come before Forward: after "/more" it returns to the first page, and only then is
    // there a page ahead.
    for (const auto& [button, page] : {std::pair{w->cmdNew(), "GET http://www.pasta-demo.com/ HTTP/1.1"},
                                       std::pair{w->cmdDelete(), "GET http://www.pasta-demo.com/more HTTP/1.1"}}) {
        // Each step loads its page again through the proxy, so one more request is the sign that
        // the click worked.
        const qsizetype before = proxy.requests.size();
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(proxy.requests.size(), before + 1, 10000);
        EXPECT_EQ(proxy.requests.back(), page);
        // The next click waits for the load to finish, so the two loads do not overlap at the
        // proxy.
        QTRY_VERIFY_WITH_TIMEOUT(!w->recipeBrowser()->Busy(), 10000);
    }
    EXPECT_TRUE(boxes.shown().isEmpty()) << "Forward deletes nothing";
    EXPECT_EQ(w->cboName()->count(), recipes);
    QTest::mouseClick(w->cmdRefresh(), Qt::LeftButton);
    ASSERT_EQ(printer.dialogs().size(), 1);
    EXPECT_EQ(printer.dialogs()[0].title, "Print Recipe");
    ASSERT_EQ(printer.files().size(), 1);
    EXPECT_GE(test::ScriptedPrinting::pageCount(printer.files()[0]), 1);
    ASSERT_EQ(printer.documents().size(), 1);
    EXPECT_TRUE(printer.documents()[0].contains("knead and roll")) << "the page prints as shown, not the preview";
    saveGrab(w, "recipe-web-page");

    // Leaving the web page for the details is what takes the fields out of it, using the site's
    // mapping, and gives the buttons their usual captions back.
    w->sstDetails()->setCurrentIndex(0);
    settle();
    EXPECT_EQ(w->cmdNew()->text(), "&New");
    EXPECT_EQ(w->cmdDelete()->text(), "&Delete");
    EXPECT_EQ(w->cmdRefresh()->text(), "&Refresh");
    // The label stays part of the field: the text runs from "Recipe:" up to the next label rather
    // than starting after it.
    EXPECT_EQ(w->cboName()->currentText().trimmed(), "Recipe: Tagliatelle");
    EXPECT_EQ(w->rtbIngredient()->toPlainText().trimmed(), "You need: flour, eggs");
    EXPECT_EQ(w->rtbInstruction()->toPlainText().trimmed(), "Steps: knead and roll");
    saveGrab(w, "recipe-details");

    // A domain that is no plain host name reads the shared mapping file, never a path of its own.
    QString mapping = "../x";
    w->ExtractRecipe("Title: Gnocchi", mapping);
    EXPECT_EQ(QFileInfo(mapping).fileName(), "Mapping.ini");
    // "Title:" is a label of the shared file alone, so the name filled in this way shows that file
    // was really read.
    EXPECT_EQ(w->cboName()->currentText(), "Title: Gnocchi");
}


// The shopping items' last-purchase balloons, driven by the pointer: with the shipped settings
// only Shift alone shows them, over the item its last purchase (price, shop and date) and over
// Qty its last quantity; another column, or a move with Ctrl as well, leaves the balloon as it is;
// a row without an item closes it. With "Auto Show Balloon Tips" on no key is needed, and
// "Show Last Purchase Details" off leaves the item without one while Qty keeps its own.
TEST_F(RecipeWindow, TheShoppingItemsShowTheirLastPurchaseUnderThePointer)
{
    household().insert(testdb::DatabaseKind::Product, "Purchase", "PurchaseID,Name,Status,PurchaseDate",
                       {"1, 'Week 1', 'C', '2026-11-02'"});
    // Item 1 is Apples: 2 kg at 4.5, which the balloon words as "2 kg(s)" and "$4.50". Quinces
    // gets no purchase, for the case of a product never bought.
    household().insert(testdb::DatabaseKind::Product, "PurchaseDetail", "PurchaseID,ShoppingItemID,Qty,Unit,NormalPrice",
                       {"1, 1, 2, 'kg', 4.5"});
    // The expected date is formatted by the same conversion, from midnight since the purchase has
    // no time of day, so the test does not depend on the machine's date format.
    const QString bought = vb::CStr(QDateTime(QDate(2026, 11, 2), QTime(0, 0)));
    test::TestBalloon own;
    CBalloonToolTip& balloon = own.balloon;

    frmRecipe* w = openRecipe();
    ASSERT_NE(w, nullptr);
    newRecipe(w, "Apple Crumble", "Baked", {"Apples", "Quinces"});
    w->sstDetails()->setCurrentIndex(2);
    settle();
    // Pointer moves go to the grid inside the edit grid, and cell positions are measured in that
    // inner grid's coordinates.
    ctlFlexGrid* inner = w->grdShoppingItem()->Grid();
    const auto cell = [inner](int row, int col) { return inner->cellRect(row, col).center(); };
    // With a single purchase there is no gap between purchases to average, hence the 0 days.
    const QString apples = "Average Purchase Period is 0 day(s). 2 kg(s) were purchased on " + bought + " for $4.50 at Valley Markets";

    struct Case {
        const char* name;
        int row, col;
        Qt::KeyboardModifiers keys;
        bool shown;
        QString title, text;
    };
    // The cases run in order as one script, each starting from the balloon the one before left.
    // The two that leave it as it is expect the previous title and text, so moving or removing a
    // row changes what they must find.
    const Case withShift[] = {
        {"no key held", 1, frmRecipe::ColProduct, Qt::NoModifier, false, {}, {}},
        {"Shift over the item", 1, frmRecipe::ColProduct, Qt::ShiftModifier, true, "Apples", apples},
        {"Shift over Qty", 1, frmRecipe::ColQty, Qt::ShiftModifier, true, "Apples", "2 kg(s) were purchased on " + bought},
        {"Shift with Ctrl over the next item leaves it", 2, frmRecipe::ColProduct, Qt::ShiftModifier | Qt::ControlModifier,
         true, "Apples", "2 kg(s) were purchased on " + bought},
        {"a product never bought", 2, frmRecipe::ColProduct, Qt::ShiftModifier, true, "Quinces", "This hasn't been purchased"},
        {"the category column leaves it", 2, frmRecipe::ColCategory, Qt::ShiftModifier, true, "Quinces", "This hasn't been purchased"},
        {"a row without an item closes it", 3, frmRecipe::ColProduct, Qt::ShiftModifier, false, {}, {}},
    };
    // Each move lands a pixel beside the last one: the desktop reports no move to where the
    // pointer already is, whatever keys changed.
    int nudge = 0;
    const auto run = [&](const Case& c) {
        SCOPED_TRACE(c.name);
        // Alternates between 1 and 0, which stays inside the cell and never repeats the last
        // position.
        nudge = 1 - nudge;
        movePointer(inner, cell(c.row, c.col) + QPoint(nudge, 0), c.keys);
        // A failed ASSERT leaves only this lambda, so the remaining cases still run.
        ASSERT_EQ(balloon.Shown(), c.shown);
        if (c.shown) {
            EXPECT_EQ(balloon.Title(), c.title);
            // The item's text is wrapped to lines of 30 characters; the words stay the same.
            EXPECT_EQ(balloon.TipText().simplified(), c.text);
        }
    };
    for (const Case& c : withShift)
        run(c);
    // The last case closed the balloon, so it is opened again for the picture.
    movePointer(inner, cell(1, frmRecipe::ColProduct), Qt::ShiftModifier);
    saveGrabWithBalloon(w, "recipe-shopping-item-balloon");

    setWindowSetting(w, "Auto Show Balloon Tips", "Yes");
    setWindowSetting(w, "Show Last Purchase Details", "No");
    // The first case closes the balloon left from the picture. The item case then starts from
    // none, so a balloon found there could only have been opened by the item.
    const Case withSetting[] = {
        {"a row without an item closes it", 3, frmRecipe::ColProduct, Qt::NoModifier, false, {}, {}},
        {"the item's balloon is switched off", 1, frmRecipe::ColProduct, Qt::NoModifier, false, {}, {}},
        {"Qty shows without a key", 1, frmRecipe::ColQty, Qt::NoModifier, true, "Apples", "2 kg(s) were purchased on " + bought},
    };
    for (const Case& c : withSetting)
        run(c);
}

// The page goes where the user sends it in the "Print Recipe" dialog: the printer picked there,
// or the file printed to.
TEST_F(RecipeWindow, ThePrintGoesToThePrinterOrFileChosenInTheDialog)
{
    QTemporaryDir jobs;
    test::ScriptedPrinting printer(jobs.path());
    frmRecipe* w = openRecipe();
    ASSERT_NE(w, nullptr);
    newRecipe(w, "Pho", "Noodle soup", {});
    save(w);
    w->sstDetails()->setCurrentIndex(4);
    settle();
    printer.setDialogPrinter("Kitchen Laser");
    printer.setDialogCopies(2);
    QTest::mouseClick(w->cmdRefresh(), Qt::LeftButton);
    // One entry for each copy, both naming the printer picked.
    EXPECT_EQ(printer.printedOn(), (QStringList{"Kitchen Laser", "Kitchen Laser"}));

    const QString file = jobs.filePath("pho.pdf");
    printer.setDialogPrinter("Kitchen Laser", file);
    printer.setDialogCopies(1);
    // Prints through the window's FormPrint, called by name, instead of the button, to show that
    // this way follows the dialog's choice too.
    QMetaObject::invokeMethod(w, "FormPrint");
    // Two copies before and one now make three. When printing to a file the entry is the file's
    // path in place of the printer's name.
    ASSERT_EQ(printer.printedOn().size(), 3);
    EXPECT_EQ(printer.printedOn().last(), file);
    EXPECT_GT(QFileInfo(file).size(), 0);
}


// While the preview has the focus the Tab key stays in it; leaving it gives the other controls
// their tab stops back.
TEST_F(RecipeWindow, TabStaysInThePreviewWhileItHasTheFocus)
{
    frmRecipe* w = openRecipe();
    ASSERT_NE(w, nullptr);
    newRecipe(w, "Pho", "Noodle soup", {});
    save(w);
    main().activateWindow();
    // Focus moves reach the controls only in an active window, so without this wait the focus
    // checks would fail for an unrelated reason.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main()));
    w->sstDetails()->setCurrentIndex(4);
    settle();
    // Kept before the preview gets the focus, because entering it changes the policy.
    const Qt::FocusPolicy savePolicy = w->cmdSave()->focusPolicy();
    // The policy is a set of flags, so the Tab bit is tested alone. Save must have it at the
    // start, or its loss below would prove nothing.
    ASSERT_TRUE(savePolicy & Qt::TabFocus);
    w->rtbPrintPreview()->setFocus();
    settle();
    ASSERT_EQ(QApplication::focusWidget(), w->rtbPrintPreview());
    EXPECT_FALSE(w->cmdSave()->focusPolicy() & Qt::TabFocus);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    settle();
    EXPECT_EQ(QApplication::focusWidget(), w->rtbPrintPreview());
    w->cmdNew()->setFocus();
    settle();
    // Compared as a whole, so a control that took focus by click as well must get that back too,
    // not just its tab stop.
    EXPECT_EQ(w->cmdSave()->focusPolicy(), savePolicy);
}

#include "RecipeSendingTest.moc"
