#include "data/DatabaseGlobals.h"
#include "data/Engine.h"
#include "lib/Globals.h"
#include "shell/ShellGlobals.h"
#include "shell/WindowRegistry.h"
#include "shell/mduCartwise.h"
#include "shell/mduHousehold.h"
#include "shell/mduRecipeBooks.h"
#include "shell/mduYearDatabases.h"
#include "tests/support/LocaleScope.h"
#include "tests/support/ScriptedClock.h"
#include "tests/support/ScriptedProgress.h"
#include "tests/support/ScriptedRegistry.h"
#include "tests/windows/WindowTest.h"
#include "windows/recipe/frmNewRecipe.h"
#include "windows/recipe/frmRecipe.h"
#include "windows/recipe/frmRecipeBook.h"
#include "windows/recipe/mduRecipeCommands.h"
#include "bookadd/Folioseed.h"
#include "lib/HouseholdLock.h"
#include "platform/Registry.h"

#include "controls/CBalloonToolTip.h"
#include "controls/TypeCombo.h"
#include "controls/ctlFlexGrid.h"
#include "controls/ctlRichText.h"
#include "data/Recordset.h"
#include "cw_test_paths.h"

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QTabWidget>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTimer>

#include <string_view>

using namespace cw;

namespace {

class RecipeBooks : public test::WindowTest {
protected:
    void beforeMainWindow() override
    {
        const QString recipes = gRecipesFolder;
        addBook("Soups", QDate(2026, 3, 1));
        addBook("Cakes", QDate(2026, 5, 1));
        // The household's own book, opened by the program at start, is the newest.
    }
    // The recipe window showing "Home Stew", stored in the household's own book as "Stew" and then
    // given a description the user has not saved.
    frmRecipe* openEditedStew()
    {
        auto* w = qobject_cast<frmRecipe*>(openForm("frmRecipe"));
        if (!w)
            return nullptr;
        w->Load();
        w->RunTriggerIfPending(1);
        settle();
        w->cboName()->setFocus();
        QTest::keyClicks(w->cboName(), "Home Stew");
        QTest::keyClick(w->cboName(), Qt::Key_Return);
        w->rtbDescription()->setPlainText("Stew");
        boxes.answer(AnswerOK);
        QTest::mouseClick(w->cmdSave(), Qt::LeftButton);
        w->rtbDescription()->setPlainText("Stew with dumplings");
        return w;
    }
    // The new book dialog shown and active, as the New Book command shows it; its description
    // box, or nullptr (and a failure) when it did not come up.
    static ctlRichText* showNewBookDialog(frmNewRecipe& dialog)
    {
        dialog.show();
        dialog.activateWindow();
        if (!QTest::qWaitForWindowActive(&dialog)) {
            ADD_FAILURE() << "the new book dialog did not become active";
            return nullptr;
        }
        auto* desc = dialog.findChild<ctlRichText*>("rtbDesc");
        EXPECT_NE(desc, nullptr) << "the new book dialog has no description box";
        return desc;
    }
    QString addBook(const QString& name, const QDate& opened)
    {
        const QString folder = gRecipesFolder + name + '/';
        QDir().mkpath(folder);
        const QString path = folder + name + ".dat";
        EXPECT_TRUE(QFile::copy(household().recipeTemplatePath(), path));
        test::ScriptedClock clock{QDateTime(opened, QTime(8, 0))};
        mduCartwise::RecordRecipeBookOpened(path);
        return path;
    }
    static ctlFlexGrid* grid(QWidget* w) { return w->findChild<ctlFlexGrid*>("grdRecipes"); }
    // Tools > Make Recipe Book Package for "Picnic Book" with one recipe file and the book-adding
    // program `tool`, which `start` runs; the program's question and closing box answered OK.
    void makePicnicPackage(const QString& tool, const decltype(mduRecipeCommands::Hooks::startProgram)& start)
    {
        {
            QFile file(tool);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("#!/bin/sh\n");
        }
        mduRecipeCommands::hooks().bookAddProgram = tool;
        mduRecipeCommands::hooks().askNewBookName = [] { return QStringLiteral("Picnic Book"); };
        mduRecipeCommands::hooks().startProgram = start;
        boxes.answer(AnswerNo);   // one file
        boxes.answerFile(QStringLiteral(CW_SOURCE_DIR "/tests/tables/data/recipe/quoted-names.txt"));
        boxes.answer(AnswerOK);   // the closing box
        boxes.answer(AnswerOK);   // "add this recipe book?"
        boxes.answer(AnswerOK);   // "has been added"
        EXPECT_TRUE(WindowRegistry::instance().runCommand(6, 5));
        mduRecipeCommands::hooks() = {};
    }
    static frmRecipeBook* openChooser()
    {
        mduRecipeCommands::OpenRecipeBooks();
        return shownChooser();
    }
    int rowOf(ctlFlexGrid* g, const QString& book)
    {
        for (int r = 1; r < g->Rows(); ++r)
            if (g->TextMatrix(r, 0) == book)
                return r;
        return -1;
    }
    // The menu's command as a user chooses it: "Import" > "Recipe", "Open" > "Recipe".
    void chooseMenuItem(const QString& menuName, const QString& itemName)
    {
        auto* menu = main().findChild<QMenu*>(QStringLiteral("mnu") + menuName);
        ASSERT_NE(menu, nullptr) << menuName.toStdString();
        QAction* found = nullptr;
        for (QAction* item : menu->actions())
            if (item->text().remove(QLatin1Char('&')) == itemName)
                found = item;
        ASSERT_NE(found, nullptr) << itemName.toStdString();
        ASSERT_TRUE(found->isEnabled());
        // A chooser that waits as a window of its own, modal, is closed again, so that the test
        // fails where it looks for the chooser in the main window instead of waiting for ever.
        QTimer::singleShot(0, [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (qobject_cast<frmRecipeBook*>(w) && w->isVisible())
                    w->close();
        });
        found->trigger();
        settle();
    }
    static frmRecipeBook* shownChooser()
    {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* chooser = qobject_cast<frmRecipeBook*>(w); chooser && chooser->isVisible())
                return chooser;
        return nullptr;
    }
    // Import > Recipe with several books shows the chooser in the main window; the book's row and
    // then Open are clicked there, as a user clicks them.
    void importIntoBook(const QString& book)
    {
        chooseMenuItem(QStringLiteral("Import"), QStringLiteral("Recipe"));
        frmRecipeBook* chooser = shownChooser();
        ASSERT_NE(chooser, nullptr);
        ASSERT_EQ(chooser->window(), &main());
        ctlFlexGrid* g = grid(chooser);
        const int row = rowOf(g, book);
        ASSERT_GT(row, 0) << book.toStdString();
        clickAt(g->viewport(), nameCell(g, row));
        ASSERT_EQ(g->Row(), row);
        auto* open = chooser->findChild<QPushButton*>("cmdOpen");
        clickAt(open, open->rect().center());
        settle();
        expectNoEmptyFrame();
    }
    // A chooser gone takes its frame along.
    void expectNoEmptyFrame()
    {
        for (QMdiSubWindow* sub : main().findChild<QMdiArea*>()->subWindowList())
            EXPECT_NE(sub->widget(), nullptr) << "an empty frame is left in the main window";
    }
    // A point inside the book's name in the list's viewport, which holds the rows under the header.
    static QPoint nameCell(ctlFlexGrid* g, int row)
    {
        return QPoint(g->columnViewportPosition(0) + 5, g->rowViewportPosition(row - g->FixedRows()) + 5);
    }
    // The names of the recipes in the book at `path`, in name order, joined by "|".
    static QString recipesIn(const QString& path)
    {
        clsDatabase book;
        if (!book.OpenTheDatabase(path, "Admin", testdb::password()))
            return QStringLiteral("(not opened)");
        std::unique_ptr<Recordset> rs = book.OpenRecordSetOrThrow("SELECT Name FROM Recipe ORDER BY Name");
        QStringList names;
        for (; !rs->IsEOF(); rs->MoveNext())
            names << rs->Field(0).toString();
        return names.join('|');
    }

    test::ScriptedRegistry m_registry;
};

} // namespace

TEST_F(RecipeBooks, TheChooserListsNewestFirstWithTheOpenBookBold)
{
    frmRecipeBook* chooser = openChooser();
    ASSERT_NE(chooser, nullptr);
    ctlFlexGrid* g = grid(chooser);
    EXPECT_EQ(g->TextMatrix(1, 0), "Dishlore.dat");
    EXPECT_EQ(g->TextMatrix(2, 0), "Cakes.dat");
    EXPECT_EQ(g->TextMatrix(3, 0), "Soups.dat");
    EXPECT_EQ(g->Row(), 1);
    g->setRow(1);
    g->setCol(0);
    EXPECT_TRUE(g->CellFontBold());
    g->setRow(2);
    EXPECT_FALSE(g->CellFontBold());
    EXPECT_TRUE(chooser->findChild<QPushButton*>("cmdOpen")->isEnabled());
    saveGrab(chooser, "recipe-books");
    chooser->close();
}

// Open > Recipe and Import > Recipe show one chooser, a child window of the main window in its
// work area with a fixed border, and every book's name and its last-open date read whole in every
// locale: it stood frameless at the screen's corner, its names squeezed to a sliver and its dates
// cut. Closing the import's chooser imports nothing (a box or a file choice would fail the test).
TEST_F(RecipeBooks, TheChooserStandsInTheMainWindowWithNamesAndDatesWhole)
{
    addBook("Grandmother's Sunday Dinners and Feasts", QDate(2026, 12, 16));
    main().resize(1000, 700);
    settle();
    for (const char* menu : {"Open", "Import"}) {
        for (const char* name : {"en_US", "de_DE", "C"}) {
            SCOPED_TRACE(std::string(menu) + " > Recipe, " + name);
            const test::LocaleScope scope{QLocale(QString::fromLatin1(name))};
            chooseMenuItem(QString::fromLatin1(menu), QStringLiteral("Recipe"));
            frmRecipeBook* chooser = shownChooser();
            ASSERT_NE(chooser, nullptr);
            settle();
            EXPECT_EQ(chooser->window(), &main());
            auto* sub = qobject_cast<QMdiSubWindow*>(chooser->parentWidget());
            EXPECT_NE(sub, nullptr) << "the chooser is no child window of the main window";
            if (sub) {
                const QRect area = sub->mdiArea()->viewport()->rect();
                EXPECT_TRUE(area.contains(sub->geometry())) << "the chooser leaves the main window's work area";
                EXPECT_FALSE(sub->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
            }

            ctlFlexGrid* g = grid(chooser);
            QFont bold = g->font();
            bold.setBold(true);
            const QFontMetrics names(bold);
            const QFontMetrics dates(g->font());
            int books = 0;
            for (int r = 1; r < g->Rows() && !g->TextMatrix(r, 0).isEmpty(); ++r, ++books) {
                const QString book = g->TextMatrix(r, 0);
                const QString date = g->TextMatrix(r, 1);
                EXPECT_LE(names.horizontalAdvance(book), twipsToPixelsX(g->ColWidth(0)) - 4) << book.toStdString();
                EXPECT_LE(dates.horizontalAdvance(date), twipsToPixelsX(g->ColWidth(1)) - 4) << date.toStdString();
                EXPECT_TRUE(date.contains(QLatin1String("2026"))) << date.toStdString();
            }
            // The list is as wide as its two columns: the date column was cut to "L".
            EXPECT_LE(g->columnViewportPosition(1) + g->columnWidth(1), g->viewport()->width());
            EXPECT_TRUE(chooser->rect().contains(g->geometry()));
            // The list has the keyboard, its chosen book marked.
            EXPECT_TRUE(g->hasFocus());
            EXPECT_EQ(books, 4);
            EXPECT_EQ(g->TopRow(), 1) << "the newest book is scrolled out of view";
            saveGrab(chooser->window(), QStringLiteral("recipe-book-chooser-%1-%2").arg(QLatin1String(menu), QLatin1String(name)));
            (sub ? static_cast<QWidget*>(sub) : chooser)->close();
            settle();
            EXPECT_EQ(shownChooser(), nullptr);
        }
    }
    EXPECT_TRUE(boxes.filesAsked().isEmpty());
}

TEST_F(RecipeBooks, OpenOnACorruptBookKeepsThePreviousBook)
{
    const QString corrupt = gRecipesFolder + "Cakes/Cakes.dat";
    {
        QFile file(corrupt);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("not a database at all");
    }
    const QString before = gRecipeDatabasePath;
    frmRecipeBook* chooser = openChooser();
    ASSERT_NE(chooser, nullptr);
    grid(chooser)->setRow(rowOf(grid(chooser), "Cakes.dat"));
    boxes.answer(AnswerOK);   // the data layer's error box
    boxes.answer(AnswerOK);   // ours
    EXPECT_FALSE(chooser->openChosenBook());
    EXPECT_EQ(gRecipeDatabasePath, before);
    EXPECT_TRUE(gRecipeDatabase->IsOpen());
    EXPECT_EQ(gRecipeDatabase->DatabaseLongName(), QFileInfo(before).absoluteFilePath());
    EXPECT_TRUE(boxes.lastText().contains("Cakes.dat could not be opened")) << boxes.lastText().toStdString();
    chooser->close();
}

// A file of the recipe tables' names with other columns (put there by hand, or by an older
// Folioseed): opened, every window stopped on the engine's "no such column". It is not opened,
// one short box says what is wrong with it, and the book open before stays open.
TEST_F(RecipeBooks, OpenOnABookOfOtherColumnsSaysWhatIsWrongAndKeepsThePreviousBook)
{
    const QString other = gRecipesFolder + "Cakes/Cakes.dat";
    ASSERT_TRUE(QFile::remove(other));
    ASSERT_TRUE(clsDatabase::CreateNewDatabase(other, testdb::password()));
    {
        clsDatabase db;
        ASSERT_TRUE(db.OpenTheDatabase(other, "Admin", testdb::password()));
        ASSERT_TRUE(db.Execute("CREATE TABLE Recipe (Title TEXT(50), Body MEMO)"));
        ASSERT_TRUE(db.Execute("CREATE TABLE RecipeItem (RecipeID LONG, Line TEXT(50))"));
    }
    const QString before = gRecipeDatabasePath;
    frmRecipeBook* chooser = openChooser();
    ASSERT_NE(chooser, nullptr);
    grid(chooser)->setRow(rowOf(grid(chooser), "Cakes.dat"));
    boxes.clear();
    boxes.answer(AnswerOK);   // what is wrong with the book
    boxes.answer(AnswerOK);   // the chooser's
    EXPECT_FALSE(chooser->openChosenBook());
    ASSERT_EQ(boxes.shown().size(), 2);
    const QString said = boxes.shown()[0].text;
    EXPECT_TRUE(said.startsWith(QDir::toNativeSeparators(other) + " is no recipe book of Cartwise: its Recipe table lacks "
                                "the columns RecipeID, Name, Description, Ingredient and 8 more."))
        << said.toStdString();
    EXPECT_FALSE(said.contains("3075"));
    EXPECT_LT(said.count('\n'), 5);
    EXPECT_EQ(gRecipeDatabasePath, before);
    EXPECT_TRUE(gRecipeDatabase->IsOpen());
    EXPECT_EQ(gRecipeDatabase->DatabaseLongName(), QFileInfo(before).absoluteFilePath());
    chooser->close();
}

TEST_F(RecipeBooks, ARefusedNameWritesNothingAndANewBookImportsAChosenFile)
{
    frmNewRecipe dialog;
    dialog.findChild<QLineEdit*>("txtRecipeBook")->setText("../Escape");
    boxes.answer(AnswerOK);
    EXPECT_FALSE(dialog.confirm());
    EXPECT_TRUE(QDir(gDocFolder).entryList({"*Escape*"}).isEmpty());
    dialog.findChild<QLineEdit*>("txtRecipeBook")->setText("Soups");
    boxes.answer(AnswerOK);
    EXPECT_FALSE(dialog.confirm());
    EXPECT_FALSE(QFile::exists(gDocFolder + "Soups.rtf"));
    saveGrab(&dialog, "new-recipe-book");

    mduRecipeCommands::hooks().askNewBookName = [] { return QStringLiteral("Sunday Roasts"); };
    bool shown = false;
    mduRecipeCommands::hooks().showRecipeWindow = [&shown] { shown = true; };
    boxes.answer(AnswerNo);   // one file, not a folder
    boxes.answerFile(QStringLiteral(CW_SOURCE_DIR "/tests/tables/data/recipe/two-recipes-first-without-end.mmf"));
    boxes.answer(AnswerOK);   // the closing box
    EXPECT_TRUE(WindowRegistry::instance().runCommand(5, 4));
    mduRecipeCommands::hooks() = {};

    EXPECT_TRUE(shown);
    EXPECT_EQ(QFileInfo(gRecipeDatabasePath).fileName(), "Sunday Roasts.dat");
    std::unique_ptr<Recordset> rs = gRecipeDatabase->OpenRecordSetOrThrow("select Name from Recipe order by RecipeID");
    QStringList names;
    for (; !rs->IsEOF(); rs->MoveNext())
        names << rs->Field(0).toString();
    EXPECT_EQ(names, (QStringList{"Leek Soup", "Pea Soup"}));
    EXPECT_TRUE(boxes.lastText().contains("2 recipes stored")) << boxes.lastText().toStdString();
}

TEST_F(RecipeBooks, AFolderImportReadsEveryFileOfTheChosenFolder)
{
    QTemporaryDir folder;
    for (const char* file : {"oat-bars.txt", "quoted-names.txt"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(CW_SOURCE_DIR "/tests/tables/data/recipe/") + file, folder.filePath(file)));
    mduRecipeCommands::hooks().askNewBookName = [] { return QStringLiteral("Bakes"); };
    mduRecipeCommands::hooks().showRecipeWindow = [] {};
    boxes.answer(AnswerYes);   // a whole folder
    boxes.answerFile(folder.path());
    boxes.answer(AnswerOK);    // the closing box
    EXPECT_TRUE(WindowRegistry::instance().runCommand(5, 4));
    mduRecipeCommands::hooks() = {};

    ASSERT_EQ(boxes.filesAsked().size(), 1);
    EXPECT_TRUE(boxes.filesAsked().front().chooseFolder) << "the folder itself is chosen, not one of its files";
    std::unique_ptr<Recordset> rs = gRecipeDatabase->OpenRecordSetOrThrow("select Name from Recipe order by Name");
    QStringList names;
    for (; !rs->IsEOF(); rs->MoveNext())
        names << rs->Field(0).toString();
    EXPECT_EQ(names, (QStringList{"\"Best Ever\" Chili", "'Tis the Season Pie", "Oat Bars"}));
}

// Import > Recipe with several books: the book clicked in the chooser becomes the open one and
// receives the file; the other books stay as they were. The import's question and closing box are
// the real ones, over the main window the chooser stood in.
TEST_F(RecipeBooks, ImportWithSeveralBooksGoesIntoTheBookPickedInTheChooser)
{
    const QString home = gRecipeDatabasePath;
    boxes.answerFile(QStringLiteral(CW_SOURCE_DIR "/tests/tables/data/recipe/oat-bars.txt"));
    {
        test::RealMessageBoxes real;
        real.press(Qt::Key_N);        // one file, not a folder
        real.press(Qt::Key_Return);   // the closing box
        importIntoBook("Soups.dat");
        ASSERT_EQ(real.shown().size(), 2);
        EXPECT_EQ(real.answers().front(), AnswerNo);
        EXPECT_TRUE(real.lastText().contains("1 recipe")) << real.lastText().toStdString();
        EXPECT_EQ(real.keysLeft(), 0);
    }

    EXPECT_EQ(shownChooser(), nullptr);
    EXPECT_EQ(boxes.filesAsked().size(), 1);
    EXPECT_EQ(QFileInfo(gRecipeDatabasePath).fileName(), "Soups.dat");
    EXPECT_EQ(recipesIn(gRecipesFolder + "Soups/Soups.dat"), "Oat Bars");
    EXPECT_EQ(recipesIn(gRecipesFolder + "Cakes/Cakes.dat"), "");
    EXPECT_EQ(recipesIn(home), "");
}

// Cancel, or closing the chooser by its frame, takes the chooser and its frame away; for the
// import it imports nothing and leaves the open book open. While the import's chooser stands, the
// command brings it up again; once it is gone, the command offers a new one.
TEST_F(RecipeBooks, ClosingTheChooserLeavesNoFrameAndImportsNothing)
{
    const QString home = gRecipeDatabasePath;
    enum class By { Cancel, Frame, Esc };
    struct Case { const char* name; const char* menu; By by; };
    const Case cases[] = {
        {"import, Cancel clicked", "Import", By::Cancel},
        {"import, the frame closed", "Import", By::Frame},
        {"open, Cancel clicked", "Open", By::Cancel},
        {"open, Esc", "Open", By::Esc},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chooseMenuItem(QString::fromLatin1(c.menu), QStringLiteral("Recipe"));
        frmRecipeBook* chooser = shownChooser();
        ASSERT_NE(chooser, nullptr);
        if (std::string_view(c.menu) == "Import") {
            // The command again brings the chooser standing up instead of a second one.
            chooseMenuItem(QStringLiteral("Import"), QStringLiteral("Recipe"));
            int choosers = 0;
            for (QWidget* w : QApplication::allWidgets())
                choosers += qobject_cast<frmRecipeBook*>(w) != nullptr;
            EXPECT_EQ(choosers, 1);
        }
        ctlFlexGrid* g = grid(chooser);
        clickAt(g->viewport(), nameCell(g, rowOf(g, "Cakes.dat")));
        if (c.by == By::Cancel) {
            auto* cancel = chooser->findChild<QPushButton*>("cmdCancel");
            clickAt(cancel, cancel->rect().center());
        } else if (c.by == By::Esc) {
            ASSERT_TRUE(QApplication::focusWidget() && chooser->isAncestorOf(QApplication::focusWidget()));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        } else {
            auto* sub = qobject_cast<QMdiSubWindow*>(chooser->parentWidget());
            ASSERT_NE(sub, nullptr);
            sub->close();
        }
        settle();
        EXPECT_EQ(shownChooser(), nullptr);
        expectNoEmptyFrame();
    }
    EXPECT_TRUE(boxes.filesAsked().isEmpty());
    EXPECT_EQ(gRecipeDatabasePath, home);
    EXPECT_TRUE(gRecipeDatabase->IsOpen());
    for (const QString& book : QStringList{home, gRecipesFolder + "Soups/Soups.dat", gRecipesFolder + "Cakes/Cakes.dat"})
        EXPECT_EQ(recipesIn(book), "") << book.toStdString();
}

// Enter opens the book chosen in the list, as the default button Open does: it did nothing.
TEST_F(RecipeBooks, EnterOpensTheChosenBook)
{
    chooseMenuItem(QStringLiteral("Open"), QStringLiteral("Recipe"));
    frmRecipeBook* chooser = shownChooser();
    ASSERT_NE(chooser, nullptr);
    ctlFlexGrid* g = grid(chooser);
    auto* open = chooser->findChild<QPushButton*>("cmdOpen");
    ASSERT_TRUE(open && open->isDefault());
    ASSERT_TRUE(g->hasFocus());
    const int cakes = rowOf(g, "Cakes.dat");
    ASSERT_GT(cakes, 0);
    while (g->Row() < cakes) {
        const int before = g->Row();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        ASSERT_GT(g->Row(), before);
    }
    while (g->Row() > cakes)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
    EXPECT_EQ(QFileInfo(gRecipeDatabasePath).absoluteFilePath(), QFileInfo(gRecipesFolder + "Cakes/Cakes.dat").absoluteFilePath());
    EXPECT_EQ(shownChooser(), nullptr);
    expectNoEmptyFrame();
}

// A year's databases opened while the import's chooser stands: its Open still opens the book, but
// the import is refused as the command refuses it, and no file is asked for.
TEST_F(RecipeBooks, TheImportsChooserImportsNothingOnceAYearsDatabasesAreOpen)
{
    chooseMenuItem(QStringLiteral("Import"), QStringLiteral("Recipe"));
    frmRecipeBook* chooser = shownChooser();
    ASSERT_NE(chooser, nullptr);
    const QString set = mduCartwise::BackupDatabases();
    ASSERT_FALSE(set.isEmpty());
    QString error;
    ASSERT_TRUE(mduCartwise::OpenYearDatabases(set, &error)) << error.toStdString();
    const auto back = qScopeGuard([] { mduCartwise::OpenCurrentDatabases(); });

    boxes.answer(AnswerOK);   // the refusal
    ctlFlexGrid* g = grid(chooser);
    clickAt(g->viewport(), nameCell(g, rowOf(g, "Soups.dat")));
    auto* open = chooser->findChild<QPushButton*>("cmdOpen");
    clickAt(open, open->rect().center());
    settle();

    EXPECT_TRUE(boxes.lastText().contains("year's databases are open")) << boxes.lastText().toStdString();
    EXPECT_TRUE(boxes.filesAsked().isEmpty());
    EXPECT_EQ(QFileInfo(gRecipeDatabasePath).fileName(), "Soups.dat");
    EXPECT_EQ(recipesIn(gRecipesFolder + "Soups/Soups.dat"), "");
}

// Import > Recipe counts its work in the progress dialog; its Cancel keeps no recipe of the file.
TEST_F(RecipeBooks, CancellingAnImportKeepsNoRecipe)
{
    test::ScriptedProgress dialogs;
    dialogs.cancelAtStep(0);
    boxes.answer(AnswerNo);
    boxes.answerFile(QStringLiteral(CW_SOURCE_DIR "/tests/tables/data/recipe/two-column-squares.mmf"));
    boxes.answer(AnswerOK);   // the closing box
    importIntoBook("Soups.dat");

    EXPECT_EQ(QFileInfo(gRecipeDatabasePath).fileName(), "Soups.dat");
    const std::optional<test::ScriptedProgress::Run> run = dialogs.runTitled("Loading Recipes");
    ASSERT_TRUE(run.has_value());
    EXPECT_TRUE(run->cancelled);
    EXPECT_TRUE(run->closed);
    EXPECT_EQ(boxes.lastText(), "The import was cancelled; no recipe was stored.");
    std::unique_ptr<Recordset> rs = gRecipeDatabase->OpenRecordSetOrThrow("select count(*) from Recipe");
    EXPECT_EQ(rs->Field(0).toInt(), 0);
}

// "Show Path" from the list's menu: the pointer moved onto a book puts its folder in a balloon;
// before, the same move shows none. The pointer moves as a person's does, through the window the
// chooser stands in: moved by warping the desktop's pointer (QTest on the viewport), the move
// reached the grid on X only when the server got round to it, and the balloon was missed.
TEST_F(RecipeBooks, ShowPathPutsTheFolderOfTheBookUnderTheMouseInABalloon)
{
    ASSERT_NE(gBalloonToolTip, nullptr) << "the main window made no balloon";
    frmRecipeBook* chooser = openChooser();
    ASSERT_NE(chooser, nullptr);
    ctlFlexGrid* g = grid(chooser);
    const QPoint rowTwo(g->columnViewportPosition(0) + 5, g->rowViewportPosition(2) + 5);
    movePointer(g->viewport(), rowTwo);
    EXPECT_FALSE(gBalloonToolTip->Shown() && gBalloonToolTip->tipWindow() && gBalloonToolTip->tipWindow()->isVisible());

    chooser->PopupMenuAction("grdRecipes", 1);
    movePointer(g->viewport(), rowTwo + QPoint(1, 1));
    ASSERT_NE(gBalloonToolTip->tipWindow(), nullptr);
    EXPECT_TRUE(gBalloonToolTip->Shown());
    EXPECT_EQ(gBalloonToolTip->parentWindow(), g);
    chooser->close();
}

// A package made here, carried to a second household and added there by its book-adding
// program (run in this process, as the program's starter would start it).
TEST_F(RecipeBooks, APackageOpensInAnotherHouseholdWithItsRecipes)
{
    QTemporaryDir elsewhere;
    const QString otherProgram = elsewhere.filePath("Program");
    ASSERT_TRUE(QDir().mkpath(otherProgram));
    ASSERT_TRUE(QDir().mkpath(elsewhere.filePath("Databases/Recipes")));
    // Every installation has the database password setting the book is checked with.
    ASSERT_TRUE(QDir().mkpath(otherProgram + "/ini"));
    ASSERT_TRUE(QFile::copy(gIniFolder + "Database.ini", otherProgram + "/ini/Database.ini"));
    QString startedIn;
    const QString before = gRecipeDatabasePath;
    makePicnicPackage(elsewhere.filePath("Folioseed"), [&](const QString& program, const QString&, const QProcessEnvironment&) {
        startedIn = QFileInfo(program).absolutePath();
        SaveSetting("Cartwise", "Setting", "Path", otherProgram);
        return bookadd::Main(startedIn, QFileInfo(program).fileName()) == 0;
    });

    EXPECT_EQ(QDir(startedIn).absolutePath(), QDir(gRecipePackageFolder + "Picnic Book").absolutePath());
    EXPECT_EQ(gRecipeDatabasePath, before);   // a package leaves the household's open book alone
    const QString carried = elsewhere.filePath("Databases/Recipes/Picnic Book/Picnic Book.dat");
    ASSERT_TRUE(QFile::exists(carried)) << boxes.lastText().toStdString();
    clsDatabase book;
    ASSERT_TRUE(book.OpenTheDatabase(carried, "Admin", testdb::password()));
    std::unique_ptr<Recordset> rs = book.OpenRecordSetOrThrow("select Name from Recipe order by RecipeID");
    QStringList names;
    for (; !rs->IsEOF(); rs->MoveNext())
        names << rs->Field(0).toString();
    EXPECT_EQ(names, (QStringList{"'Tis the Season Pie", "\"Best Ever\" Chili"}));
}

// The package's installer, started by the Cartwise that keeps the household, adds the book to
// that same household (it was refused while Cartwise held the household): the environment it is
// started with names Cartwise as its starter.
TEST_F(RecipeBooks, APackageIsAddedToTheHouseholdOfTheCartwiseThatMadeIt)
{
    const QString home = QDir::cleanPath(gDatabasesFolder + "..");
    HouseholdLock cartwise(home);
    ASSERT_TRUE(cartwise.Take());
    QString startedIn;
    makePicnicPackage(QDir(home).filePath("Folioseed"), [&](const QString& program, const QString& folder,
                                                          const QProcessEnvironment& environment) {
        startedIn = folder;
        SaveSetting("Cartwise", "Setting", "Path", home + "/Program");
        const QByteArray variable = "CARTWISE_HOUSEHOLD_STARTER";
        qputenv(variable, environment.value(QString::fromLatin1(variable)).toUtf8());
        const int exitCode = bookadd::Main(folder, QFileInfo(program).fileName());
        qunsetenv(variable);
        return exitCode == 0;
    });

    EXPECT_EQ(QDir(startedIn).absolutePath(), QDir(gRecipePackageFolder + "Picnic Book").absolutePath());
    EXPECT_EQ(boxes.lastText(), QStringLiteral("The recipe book has been added to the current Cartwise\n\nHousehold folder: ")
                                    + QDir::toNativeSeparators(home));
    EXPECT_TRUE(QFile::exists(gRecipesFolder + "Picnic Book/Picnic Book.dat")) << boxes.lastText().toStdString();
    EXPECT_TRUE(cartwise.Held());
}

// The package's installer run beside Cartwise on a full disk: it says so and leaves no book in
// the recipe folder, so that File > Backup Databases still makes its set; with room again the
// book is added.
TEST_F(RecipeBooks, APackageAddedOnAFullDiskLeavesNothingThatStopsABackup)
{
    const QString home = QDir::cleanPath(gDatabasesFolder + "..");
    HouseholdLock cartwise(home);
    ASSERT_TRUE(cartwise.Take());
    const QStringList before = QDir(gRecipesFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    int exitCode = -1;
    QString program, folder;
    QByteArray starter;
    makePicnicPackage(QDir(home).filePath("Folioseed"), [&](const QString& tool, const QString& in,
                                                          const QProcessEnvironment& environment) {
        program = tool;
        folder = in;
        starter = environment.value(QStringLiteral("CARTWISE_HOUSEHOLD_STARTER")).toUtf8();
        SaveSetting("Cartwise", "Setting", "Path", home + "/Program");
        qputenv("CARTWISE_HOUSEHOLD_STARTER", starter);
        engine::setFileFault({.failAtWrite = 1});
        exitCode = bookadd::Main(in, QFileInfo(tool).fileName());
        engine::setFileFault({});
        qunsetenv("CARTWISE_HOUSEHOLD_STARTER");
        return exitCode == 0;
    });
    EXPECT_EQ(exitCode, 1);
    EXPECT_TRUE(boxes.lastText().startsWith("The recipe book was not added: Picnic Book.dat could not be copied"))
        << boxes.lastText().toStdString();
    EXPECT_TRUE(boxes.lastText().contains("is full")) << boxes.lastText().toStdString();
    EXPECT_EQ(QDir(gRecipesFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name), before);
    EXPECT_FALSE(mduCartwise::BackupDatabases().isEmpty()) << mduCartwise::LastBackupProblem().toStdString();

    boxes.clear();
    qputenv("CARTWISE_HOUSEHOLD_STARTER", starter);
    EXPECT_EQ(bookadd::Main(folder, QFileInfo(program).fileName()), 0) << boxes.lastText().toStdString();
    qunsetenv("CARTWISE_HOUSEHOLD_STARTER");
    EXPECT_TRUE(QFile::exists(gRecipesFolder + "Picnic Book/Picnic Book.dat"));
    EXPECT_TRUE(cartwise.Held());
}

// Import > Recipe into another book with the recipe window open: the window's unsaved edits are
// saved into their own book first; then the window lists the chosen book with what was imported,
// and a recipe picked and saved there lands in that book alone.
TEST_F(RecipeBooks, ImportIntoAnotherBookBringsTheRecipeWindowToThatBook)
{
    const QString home = gRecipeDatabasePath;
    frmRecipe* w = openEditedStew();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->cboName()->count(), 1);
    ASSERT_TRUE(w->RecordChanged());

    boxes.answer(AnswerYes);  // the stew's edits saved before its book closes
    boxes.answer(AnswerNo);   // one file
    boxes.answerFile(QStringLiteral(CW_SOURCE_DIR "/tests/tables/data/recipe/oat-bars.txt"));
    boxes.answer(AnswerOK);   // the closing box
    importIntoBook("Soups.dat");
    w->RunTriggerIfPending(1);
    settle();
    ASSERT_EQ(QFileInfo(gRecipeDatabasePath).fileName(), "Soups.dat");
    ASSERT_EQ(w->cboName()->count(), 1);
    EXPECT_EQ(w->cboName()->itemText(0), "Oat Bars");

    w->sclRecordMove()->setValue(1);
    settle();
    ASSERT_EQ(w->cboName()->currentText(), "Oat Bars");
    w->rtbDescription()->setPlainText("Chewy bars");
    boxes.answer(AnswerOK);
    QTest::mouseClick(w->cmdSave(), Qt::LeftButton);
    auto text = [](clsDatabase& db, const QString& sql) {
        std::unique_ptr<Recordset> rs = db.OpenRecordSetOrThrow(sql);
        QStringList out;
        for (; !rs->IsEOF(); rs->MoveNext())
            out << rs->Field(0).toString();
        return out.join('|');
    };
    EXPECT_TRUE(text(*gRecipeDatabase, "SELECT Description FROM Recipe WHERE Name = 'Oat Bars'").contains("Chewy bars"));
    EXPECT_EQ(text(*gRecipeDatabase, "SELECT Name FROM Recipe ORDER BY Name"), "Oat Bars");
    clsDatabase first;
    ASSERT_TRUE(first.OpenTheDatabase(home, "Admin", testdb::password()));
    EXPECT_EQ(text(first, "SELECT Name FROM Recipe ORDER BY Name"), "Home Stew");
    EXPECT_TRUE(text(first, "SELECT Description FROM Recipe").contains("dumplings"));
    saveGrab(w, "recipe-after-import-into-another-book");
}

// The list's own menu turns the path balloons on and off: the choice comes back to the chooser,
// not to the child window behind it.
TEST_F(RecipeBooks, TheListsMenuTurnsShowPathOverInTheChooser)
{
    ASSERT_NE(openForm("frmRecipe"), nullptr);
    frmRecipeBook* chooser = openChooser();
    ASSERT_NE(chooser, nullptr);
    chooser->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(chooser));
    ctlFlexGrid* g = grid(chooser);
    const QPoint rowTwo(g->columnViewportPosition(0) + 5, g->rowViewportPosition(2) + 5);
    QTest::mouseClick(g->viewport(), Qt::RightButton, Qt::NoModifier, rowTwo);
    settle();
    EXPECT_EQ(popupCaptions(), QStringList{"1=Show Path"});
    choosePopupItem(1);

    // The switch is on now: the menu offers to turn it off.
    QTest::mouseClick(g->viewport(), Qt::RightButton, Qt::NoModifier, rowTwo);
    settle();
    EXPECT_EQ(popupCaptions(), QStringList{"1= Not Show Path"});
    choosePopupItem(1);
    QTest::mouseClick(g->viewport(), Qt::RightButton, Qt::NoModifier, rowTwo);
    settle();
    EXPECT_EQ(popupCaptions(), QStringList{"1=Show Path"});
    chooser->close();
}

// The new book's description box offers the shared text menu, whose choices edit that box.
TEST_F(RecipeBooks, TheNewBooksDescriptionHasTheTextMenu)
{
    frmNewRecipe dialog(&main());
    ctlRichText* desc = showNewBookDialog(dialog);
    ASSERT_NE(desc, nullptr);
    desc->setPlainText("Sunday roasts and their gravies");
    QTextCursor part = desc->textCursor();
    part.setPosition(14);
    part.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    desc->setTextCursor(part);
    emit desc->customContextMenuRequested(QPoint(2, 2));
    settle();
    EXPECT_EQ(popupCaptions(), (QStringList{"1=Cut", "4=Copy", "5=Paste", "6=Delete", "9=Set Font"}));
    choosePopupItem(1);
    EXPECT_EQ(desc->toPlainText(), "Sunday roasts ");
    EXPECT_EQ(QApplication::clipboard()->text(), "and their gravies");
    saveGrab(&dialog, "new-recipe-book-menu");
    dialog.reject();
}

// The template's words are a prompt: typing replaces them, and a book whose description was left
// as the prompt gets an empty description, never the prompt's words.
TEST_F(RecipeBooks, TheNewBooksDescriptionIsWhatWasTypedNeverThePrompt)
{
    struct Case { const char* name; QString book; QString typed; QString stored; };
    const Case cases[] = {
        {"left as the prompt", "Breads", "", ""},
        {"typed over the prompt", "Roasts", "Roasts for Sundays", "Roasts for Sundays"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frmNewRecipe dialog(&main());
        ctlRichText* desc = showNewBookDialog(dialog);
        ASSERT_NE(desc, nullptr);
        ASSERT_TRUE(desc->toPlainText().contains("Describe the new recipe book"));
        QTest::keyClicks(dialog.findChild<QLineEdit*>("txtRecipeBook"), c.book);
        if (!c.typed.isEmpty()) {
            desc->setFocus();
            for (const QChar ch : c.typed)
                QTest::keyClick(dialog.windowHandle(), ch.toLatin1());
        }
        ASSERT_TRUE(dialog.confirm());
        ctlRichText stored;
        QFile file(gDocFolder + c.book + ".rtf");
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString rtf = QString::fromUtf8(file.readAll());
        stored.setTextRTF(rtf);
        EXPECT_EQ(stored.toPlainText().trimmed(), c.stored) << rtf.toStdString();
    }
}

// A new recipe book made while the recipe window shows a recipe with unsaved edits: the edits go
// into the book they belong to, and the window then lists the new book.
TEST_F(RecipeBooks, ANewBookSavesTheShownRecipesEditsIntoTheirOwnBookFirst)
{
    const QString home = gRecipeDatabasePath;
    frmRecipe* w = openEditedStew();
    ASSERT_NE(w, nullptr);

    mduRecipeCommands::hooks().askNewBookName = [] { return QStringLiteral("Sunday Roasts"); };
    boxes.answer(AnswerYes);  // the stew's edits saved before its book closes
    boxes.answer(AnswerNo);   // one file
    boxes.answerFile(QStringLiteral(CW_SOURCE_DIR "/tests/tables/data/recipe/two-recipes-first-without-end.mmf"));
    boxes.answer(AnswerOK);   // the closing box
    EXPECT_TRUE(WindowRegistry::instance().runCommand(5, 4));
    mduRecipeCommands::hooks().askNewBookName = {};
    w->RunTriggerIfPending(1);
    settle();
    ASSERT_EQ(QFileInfo(gRecipeDatabasePath).fileName(), "Sunday Roasts.dat");
    QStringList names;
    for (int i = 0; i < w->cboName()->count(); ++i)
        names << w->cboName()->itemText(i);
    EXPECT_EQ(names, (QStringList{"Leek Soup", "Pea Soup"}));
    clsDatabase first;
    ASSERT_TRUE(first.OpenTheDatabase(home, "Admin", testdb::password()));
    std::unique_ptr<Recordset> rs = first.OpenRecordSetOrThrow("SELECT Description FROM Recipe WHERE Name = 'Home Stew'");
    ASSERT_FALSE(rs->IsEOF());
    EXPECT_TRUE(rs->Field(0).toString().contains("dumplings"));
}

// Opening another book leaves the recipe shown through the recipe window's one question: Cancel
// keeps the open book and the typing on screen, where an OK/Cancel of its own went on, closed the
// book and dropped the typing; Yes stores the typing in its own book before the other opens.
TEST_F(RecipeBooks, OpeningAnotherBookLeavesTheShownRecipeThroughItsOneQuestion)
{
    const QString home = gRecipeDatabasePath;
    frmRecipe* w = openEditedStew();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->RecordChanged());
    const auto storedStew = [&home] {
        clsDatabase book;
        if (!book.OpenTheDatabase(home, "Admin", testdb::password()))
            return QStringLiteral("(not opened)");
        std::unique_ptr<Recordset> rs = book.OpenRecordSetOrThrow("SELECT Description FROM Recipe WHERE Name = 'Home Stew'");
        return rs->IsEOF() ? QStringLiteral("(none)") : rs->Field(0).toString();
    };
    for (const int answer : {int(AnswerCancel), int(AnswerYes)}) {
        SCOPED_TRACE(answer == AnswerYes ? "Yes" : "Cancel");
        boxes.clear();
        boxes.answer(answer);
        frmRecipeBook* chooser = openChooser();
        ASSERT_NE(chooser, nullptr);
        ctlFlexGrid* g = grid(chooser);
        const int row = rowOf(g, QStringLiteral("Soups.dat"));
        ASSERT_GT(row, 0);
        clickAt(g->viewport(), nameCell(g, row));
        auto* open = chooser->findChild<QPushButton*>("cmdOpen");
        clickAt(open, open->rect().center());
        settle();
        ASSERT_EQ(questions().size(), 1);
        EXPECT_TRUE(questions().front().endsWith(QStringLiteral(" before opening another recipe book?")))
            << questions().front().toStdString();
        if (answer == AnswerCancel) {
            EXPECT_EQ(gRecipeDatabasePath, home);
            EXPECT_EQ(w->rtbDescription()->toPlainText(), QStringLiteral("Stew with dumplings"));
            EXPECT_TRUE(w->RecordChanged());
            EXPECT_FALSE(storedStew().contains("dumplings")) << storedStew().toStdString();
            chooser->close();
            settle();
            continue;
        }
        EXPECT_EQ(QFileInfo(gRecipeDatabasePath).fileName(), QStringLiteral("Soups.dat"));
        EXPECT_TRUE(storedStew().contains("dumplings")) << storedStew().toStdString();
    }
}
