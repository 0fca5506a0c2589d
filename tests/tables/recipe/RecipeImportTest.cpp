/*
 * Runs recipe files through mduRecipe's import and checks what lands in two databases: recipes,
 * items and class links in the recipe book, user products and meal rows in the product database.
 * An ImportSetup carries the databases, folders and callbacks; ImportRecipeFile and
 * ImportRecipeFolder work from it and return a report, which ShowImportReport puts in a box. With
 * a Mapping.ini in the recipes folder a file can be read by mapping instead of by the parser, so
 * useMapping() has to come before the import it is meant for. User products have negative keys,
 * catalogue products positive ones.
 */
#include "data/Engine.h"
#include "tables/recipe/mduRecipe.h"
#include "tables/recipe/mduRecipeProduct.h"
#include "tests/support/ScriptedClock.h"
#include "tests/support/ScriptedMessageService.h"
#include "tests/support/ScriptedProgress.h"
#include "tests/support/db/TestHousehold.h"
#include "cw_test_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using namespace cw;
using cw::testdb::DatabaseKind;

namespace {

QString fixturePath(const char* name)
{
    return QStringLiteral(CW_TEST_DATA "/recipe/") + QLatin1String(name);
}

// A household with a recipes folder and an ini folder of its own, the answers to boxes
// scripted, the locale and today pinned.
class RecipeImport : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A QLocale made without arguments is a copy of the current default, so it has to be taken
        // before the next line changes that. TearDown puts it back, because the default holds for
        // the whole test program.
        previousLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ASSERT_TRUE(home.isValid());
        recipes = home.databasesFolder() + QStringLiteral("/Recipes");
        ASSERT_TRUE(QDir().mkpath(ini.path() + QStringLiteral("/RecipeMapping")));
        // The setup points at databases owned by home. It is declared after home and so is
        // destroyed before it.
        setup.book = &home.recipe();
        setup.product = &home.product();
        setup.bookPath = home.path(DatabaseKind::Recipe);
        setup.recipesFolder = recipes;
        setup.iniFolder = ini.path();
        setup.status = [this](const QString& text) { statuses << text; };
    }
    void TearDown() override { QLocale::setDefault(previousLocale); }

    // Call it at most once in a test: the target name is fixed, and QFile::copy fails when the
    // file is already there.
    void useMapping(const char* fixture = "pantry-mapping.ini")
    {
        ASSERT_TRUE(QFile::copy(fixturePath(fixture), recipes + QStringLiteral("/Mapping.ini")));
    }

    QString copyInto(const QString& folder, const char* fixture, const QString& as = QString())
    {
        const QString target = folder + u'/' + (as.isEmpty() ? QString::fromLatin1(fixture) : as);
        // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_TRUE(QFile::copy(fixturePath(fixture), target));
        return target;
    }

    // The first field of the first row, or an invalid QVariant when there is no row. A query that
    // fails throws, so it can't pass for an empty result.
    QVariant value(DatabaseKind kind, const QString& sql)
    {
        std::unique_ptr<Recordset> rs = home.db(kind).OpenRecordSetOrThrow(sql);
        return rs->IsEOF() ? QVariant() : rs->Field(0);
    }
    // Reads any whole number, keys as well as counts. No row turns into 0, which is why tests
    // check that a key is greater than 0 before they use it.
    int count(DatabaseKind kind, const QString& sql) { return value(kind, sql).toInt(); }
    QStringList recipeNames()
    {
        QStringList out;
        // Key order is the order of storing, so expected lists also check which recipe came first.
        std::unique_ptr<Recordset> rs = home.recipe().OpenRecordSetOrThrow(QStringLiteral("select Name from Recipe order by RecipeID"));
        for (; !rs->IsEOF(); rs->MoveNext())
            out << rs->Field(0).toString();
        return out;
    }

    test::ScriptedMessageService boxes;
    test::ScriptedClock clock{QDate(2025, 5, 20)};
    testdb::TestHousehold home;
    QTemporaryDir ini;
    QTemporaryDir drop;   // where the user keeps the files to import
    QString recipes;
    mduRecipe::ImportSetup setup;
    QStringList statuses;
    QLocale previousLocale;
};

} // namespace

TEST_F(RecipeImport, ALabelledFileIsStoredWithItsClassLinksAndStatusTexts)
{
    const QString file = copyInto(drop.path(), "oat-bars.txt");
    const mduRecipe::ImportReport report = mduRecipe::ImportRecipeFile(setup, file);
    ASSERT_EQ(report.storedCount(), 1);
    const qint32 id = count(DatabaseKind::Recipe, "select RecipeID from Recipe where Name = 'Oat Bars'");
    ASSERT_GT(id, 0);
    // Ingredient lines are stored as one text, joined with a carriage return and a line feed.
    EXPECT_EQ(value(DatabaseKind::Recipe, QStringLiteral("select Ingredient from Recipe where RecipeID = %1").arg(id)).toString(),
              "2 cups rolled oats\r\n1/2 cup honey");
    EXPECT_EQ(count(DatabaseKind::Recipe, QStringLiteral("select CuisineID from RecipeCuisine where RecipeID = %1").arg(id)), 1);
    EXPECT_EQ(count(DatabaseKind::Recipe, QStringLiteral("select CourseID from RecipeCourse where RecipeID = %1").arg(id)), 6);
    EXPECT_EQ(statuses, (QStringList{"Loading recipes from " + file + " ...", "Loading recipes from " + file + " is completed."}));
}

TEST_F(RecipeImport, ADotMmfFileInCapitalsIsParsedDespiteAMappingFile)
{
    useMapping();
    const QString file = copyInto(drop.path(), "barley-broth.mmf", "BROTH.MMF");
    const mduRecipe::ImportReport report = mduRecipe::ImportRecipeFile(setup, file);
    EXPECT_EQ(report.storedCount(), 1);
    // The mapping file is in place, so a suffix check that minds capitals would have sent
    // BROTH.MMF down the mapped path.
    EXPECT_FALSE(report.files[0].mapped);
    EXPECT_EQ(recipeNames(), QStringList{"Barley Broth"});
}

TEST_F(RecipeImport, AMappedFileBringsItemsUserProductsAndMealRowsEachTimeItIsImported)
{
    useMapping();
    home.insert(DatabaseKind::Product, "Meal", "MealID,Name", {"7, 'June'"});
    const QString file = copyInto(drop.path(), "honey-scones.txt");
    // The three columns are joined into one value so that a single comparison covers them. Product
    // 11 is a catalogue product, and an import must leave it as it was.
    const QVariant flourBefore = value(DatabaseKind::Product, "select Qty & '|' & CategoryID & '|' & Description from Product where ProductID = 11");

    ASSERT_EQ(mduRecipe::ImportRecipeFile(setup, file).storedCount(), 1);
    // Importing the same file again isn't treated as a duplicate: a second recipe of the same name
    // is stored, with items, cuisine link and meal row of its own.
    ASSERT_EQ(mduRecipe::ImportRecipeFile(setup, file).storedCount(), 1);

    EXPECT_EQ(recipeNames(), (QStringList{"Honey Scones", "Honey Scones"}));
    EXPECT_EQ(value(DatabaseKind::Product, "select Qty & '|' & CategoryID & '|' & Description from Product where ProductID = 11"),
              flourBefore);
    EXPECT_EQ(value(DatabaseKind::Product, "select Name from Product where ProductID = -2").toString(), "Honey");
    EXPECT_EQ(value(DatabaseKind::Product, "select Description from Product where ProductID = -2").toString(), "Import Recipes");
    // The second import finds Honey by its name and uses it again, so there is one user product
    // for two recipes.
    EXPECT_EQ(count(DatabaseKind::Product, "select count(*) from Product where ProductID < 0"), 1);

    std::unique_ptr<Recordset> ids = home.recipe().OpenRecordSetOrThrow("select RecipeID from Recipe order by RecipeID");
    for (; !ids->IsEOF(); ids->MoveNext()) {
        const qint32 id = ids->Field(0).toInt();
        SCOPED_TRACE(id);
        EXPECT_EQ(count(DatabaseKind::Recipe, QStringLiteral("select count(*) from RecipeItem where RecipeID = %1").arg(id)), 2);
        // Of the two items, one is the user product Honey; the other must not be tied to it.
        EXPECT_EQ(count(DatabaseKind::Recipe, QStringLiteral("select count(*) from RecipeItem where RecipeID = %1 and ProductID = -2 and Qty = 1").arg(id)), 1);
        EXPECT_EQ(count(DatabaseKind::Recipe, QStringLiteral("select count(*) from RecipeCuisine where RecipeID = %1").arg(id)), 1);
        std::unique_ptr<Recordset> meal = home.product().OpenRecordSetOrThrow(
            QStringLiteral("select MealID, MealTime, MealTypeID, RecipeDatabase from MealItem where RecipeID = %1").arg(id));
        ASSERT_FALSE(meal->IsEOF());
        EXPECT_EQ(meal->Field(0).toInt(), 7);
        EXPECT_EQ(meal->Field(1).toDateTime().date(), QDate(2025, 6, 4));
        EXPECT_EQ(meal->Field(2).toInt(), 1);
        // The meal row is in the product database while recipe keys count within one book, so the
        // path is needed to tell which book the key belongs to.
        EXPECT_EQ(meal->Field(3).toString(), setup.bookPath);
    }
}

TEST_F(RecipeImport, NoToTheItemQuestionEndsOnlyThatFileAndAnOddMealListIsReported)
{
    useMapping();
    const QString folder = drop.path();
    copyInto(folder, "a-unsaved-item.txt");
    copyInto(folder, "b-odd-meal-list.txt");
    // One answer is enough, since the question comes up once, in the first file.
    boxes.answer(AnswerNo);

    const mduRecipe::ImportReport report = mduRecipe::ImportRecipeFolder(setup, folder);

    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].title, "Recipe Import Error");
    EXPECT_EQ(boxes.shown()[0].text, "1 Shopping Item(s) were not able to be saved in the recipe. Do you want to continue?");
    // Saffron Rice is kept as far as it went; Plain Rice, after the No, is not read; the next
    // file is.
    EXPECT_EQ(recipeNames(), (QStringList{"Saffron Rice", "Odd Plan Stew", "Later Stew"}));
    // A file the user stopped still has its entry in the report, next to the one that ran to its
    // end.
    ASSERT_EQ(report.files.size(), 2);
    EXPECT_TRUE(report.files[0].stoppedByUser);
    // The odd entry at the end costs the recipe nothing else: it is stored, and the complete part
    // of its meal list gives one row.
    EXPECT_EQ(count(DatabaseKind::Product, "select count(*) from MealItem where RecipeName = 'Odd Plan Stew'"), 1);
    EXPECT_EQ(statuses.front(), "Start loading recipes");
    EXPECT_EQ(statuses.back(), "Loading recipes is completed");

    // The question's box is cleared away so that the closing report is the one box counted next.
    boxes.clear();
    mduRecipe::ShowImportReport(report);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].title, "Loading Recipes");
    const QString text = boxes.shown()[0].text;
    EXPECT_TRUE(text.contains("a-unsaved-item.txt: 1 recipe stored")) << text.toStdString();
    EXPECT_TRUE(text.contains("b-odd-meal-list.txt: 2 recipes stored")) << text.toStdString();
    EXPECT_TRUE(text.contains("line 1: \"Odd Plan Stew\": the meal list has an odd number of entries")) << text.toStdString();
}

TEST_F(RecipeImport, NamesAreStoredAsWrittenAndAMappedFileNamingMealMasterIsParsed)
{
    // This file is read before the mapping file exists, the other two after it; moving
    // useMapping() up would change how the first one is read.
    mduRecipe::ImportRecipeFile(setup, copyInto(drop.path(), "quoted-names.txt"));
    useMapping();
    mduRecipe::ImportRecipeFile(setup, copyInto(drop.path(), "names-meal-master.txt"));
    mduRecipe::ImportRecipeFile(setup, copyInto(drop.path(), "mapped-without-ingredients.txt"));
    EXPECT_EQ(recipeNames(), (QStringList{"'Tis the Season Pie", "\"Best Ever\" Chili", "Mapped Then Parsed", "Plain Toast"}));
    // The lookup has to cope with an apostrophe in the name, which would end a plain SQL text too
    // early.
    EXPECT_EQ(mduRecipe::KeyByName(home.recipe(), "Recipe", "'Tis the Season Pie"), 1);
}

TEST_F(RecipeImport, AFailedWriteLeavesNoPartOfItsRecipeAndTheNextOneIsStored)
{
    useMapping();
    home.insert(DatabaseKind::Product, "Meal", "MealID,Name", {"7, 'June'"});
    const QString file = copyInto(drop.path(), "honey-scones.txt");
    // The product database's writes of one import: the user product Honey, then the meal row,
    // the recipe's last write. The recipe, its link and its items in the book go with it, and so
    // does the user product.
    home.product().SetFailOnNthWrite(2);
    const mduRecipe::ImportReport failed = mduRecipe::ImportRecipeFile(setup, file);
    // Switched off here so that the second import of the same file below can go through.
    home.product().SetFailOnNthWrite(0);

    EXPECT_EQ(failed.storedCount(), 0);
    ASSERT_EQ(failed.files[0].problems.size(), 1);
    EXPECT_EQ(failed.files[0].problems[0].line, 1);
    EXPECT_TRUE(failed.files[0].problems[0].reason.startsWith("\"Honey Scones\" not stored")) << failed.files[0].problems[0].reason.toStdString();
    // The failed write was in the product database, yet the recipe book must be empty as well:
    // both databases are rolled back together.
    EXPECT_EQ(count(DatabaseKind::Recipe, "select count(*) from Recipe"), 0);
    EXPECT_EQ(count(DatabaseKind::Recipe, "select count(*) from RecipeItem"), 0);
    EXPECT_EQ(count(DatabaseKind::Recipe, "select count(*) from RecipeCuisine"), 0);
    EXPECT_EQ(count(DatabaseKind::Product, "select count(*) from Product where ProductID < 0"), 0);
    EXPECT_EQ(count(DatabaseKind::Product, "select count(*) from MealItem"), 0);

    EXPECT_EQ(mduRecipe::ImportRecipeFile(setup, file).storedCount(), 1);
    // Two items, all from the second import; leftovers of the first would make it more.
    EXPECT_EQ(count(DatabaseKind::Recipe, "select count(*) from RecipeItem"), 2);
}

TEST_F(RecipeImport, AFileThatCannotBeReadIsReported)
{
    const mduRecipe::ImportReport report = mduRecipe::ImportRecipeFile(setup, drop.path() + "/missing.txt");
    // A file that can't be opened still gets an entry in the report, so the user is told which one
    // it was.
    ASSERT_EQ(report.files.size(), 1);
    ASSERT_EQ(report.files[0].problems.size(), 1);
    EXPECT_TRUE(report.files[0].problems[0].reason.startsWith("the file could not be read"));
    for (const char* file : {"random-bytes.bin", "empty.txt"}) {
        SCOPED_TRACE(file);
        const mduRecipe::ImportReport r = mduRecipe::ImportRecipeFile(setup, copyInto(drop.path(), file));
        EXPECT_EQ(r.storedCount(), 0);
        // These two files can be read but hold no recipe, which is reported in other words than a
        // file that can't be opened.
        EXPECT_TRUE(r.text().contains("no recipe found")) << r.text().toStdString();
    }
    EXPECT_EQ(count(DatabaseKind::Recipe, "select count(*) from Recipe"), 0);
}

// The shared product rule, as the recipe window's grid uses it.
TEST_F(RecipeImport, RecipeProductsFollowTheSharedRule)
{
    using Outcome = mduRecipe::RecipeProductResult::Outcome;
    clsDatabase& product = home.product();
    // Keys -2 and -3 are taken, so the next user product has to get -4.
    home.insert(DatabaseKind::Product, "Product", "ProductID,Name,CategoryID,Qty,QtyUnitID,Status",
                {"-2, 'Cod', 4, 1, 2, 'B'", "-3, 'Leeks', 2, 3, 12, 'B'"});

    // A catalogue product is used as it is: the category, quantity and unit passed in here are
    // ignored, and the row keeps 3, 2 and 4.
    const auto milk = mduRecipe::EnsureRecipeProduct(product, "Milk", "Baking", "9", "kg", mduRecipe::ProductOrigin::RecipeWindow);
    EXPECT_EQ(milk.outcome, Outcome::Catalogue);
    EXPECT_EQ(value(DatabaseKind::Product, "select CategoryID & '|' & Qty & '|' & QtyUnitID from Product where ProductID = 5").toString(),
              "3|2|4");

    // "cod" finds "Cod", so capitals don't matter. A user product does take the new values:
    // category 4 becomes 3, quantity 1 becomes 1.5 from "1 1/2", and unit 2 becomes 4.
    const auto cod = mduRecipe::EnsureRecipeProduct(product, "cod", "Dairy", "1 1/2", "L", mduRecipe::ProductOrigin::RecipeWindow);
    EXPECT_EQ(cod.outcome, Outcome::Updated);
    EXPECT_EQ(value(DatabaseKind::Product, "select CategoryID & '|' & Qty & '|' & QtyUnitID from Product where ProductID = -2").toString(),
              "3|1.5|4");

    // The name holds both kinds of quotation mark and has to be stored and found again unchanged.
    // An unknown category doesn't stop the product from being created; it gets category -1.
    const auto tis = mduRecipe::EnsureRecipeProduct(product, "O'Brien's \"Best\" Oats", "No Such Aisle", "1", "each",
                                                    mduRecipe::ProductOrigin::RecipeWindow);
    ASSERT_EQ(tis.outcome, Outcome::Created);
    EXPECT_EQ(tis.productID, -4);
    EXPECT_EQ(mduRecipe::KeyByName(product, "Product", "O'Brien's \"Best\" Oats"), -4);
    std::unique_ptr<Recordset> rs = product.OpenRecordSetOrThrow("select * from Product where ProductID = -4");
    // The text depends on the origin passed in: the import test above finds "Import Recipes" in
    // this column.
    EXPECT_EQ(rs->Field("Description").toString(), "Created by Recipe");
    EXPECT_EQ(rs->Field("CategoryID").toInt(), -1);
    EXPECT_EQ(rs->Field("Status").toString(), "B");
    EXPECT_EQ(rs->Field("LastModified").toDateTime(), QDateTime(QDate(2025, 5, 20), QTime(0, 0)));

    struct Refused {
        const char* name;
        QString product;
        QString quantity;
    };
    // A name of blanks counts as no name, and a quantity that isn't a number is refused rather
    // than stored as zero.
    const Refused refused[] = {{"no name", "  ", "1"}, {"no number", "Saffron", "a pinch"}};
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.name);
        const auto result = mduRecipe::EnsureRecipeProduct(product, r.product, "Baking", r.quantity, "g",
                                                           mduRecipe::ProductOrigin::Import);
        EXPECT_FALSE(result.ok());
        EXPECT_FALSE(result.error.isEmpty());
    }
    // Cod, Leeks and the oats; the refused products added nothing. Refusals come back in the
    // result and open no box, so the caller has to show them.
    EXPECT_EQ(count(DatabaseKind::Product, "select count(*) from Product where ProductID < 0"), 3);
    EXPECT_TRUE(boxes.shown().isEmpty());
}

// The whole import is one transaction: progress runs up to the files' size, and a cancel takes
// back the recipes of files read before it.
TEST_F(RecipeImport, ProgressReachesTheEndAndACancelKeepsNothing)
{
    const QString folder = drop.path();
    copyInto(folder, "barley-broth.mmf");
    copyInto(folder, "one-column-layout.mmf");
    const qint64 total = QFileInfo(folder + "/barley-broth.mmf").size() + QFileInfo(folder + "/one-column-layout.mmf").size();

    QList<qint64> seen;
    // The callback gets the bytes done and the size of all files together, which must be the same
    // in every call. Returning true lets the import go on.
    setup.progress = [&](qint64 done, qint64 all) {
        EXPECT_EQ(all, total);
        seen << done;
        return true;
    };
    ASSERT_EQ(mduRecipe::ImportRecipeFolder(setup, folder).storedCount(), 3);
    ASSERT_FALSE(seen.isEmpty());
    // Equal neighbours pass this check, so progress may stand still but not go back.
    EXPECT_TRUE(std::is_sorted(seen.cbegin(), seen.cend()));
    EXPECT_EQ(seen.back(), total);

    // Cancelled after the first file: its recipe goes too, and the second file is not read.
    int calls = 0;
    // The first call already cancels: ++calls gives 1, and 1 < 1 is false.
    setup.progress = [&](qint64, qint64) { return ++calls < 1; };
    const mduRecipe::ImportReport cancelled = mduRecipe::ImportRecipeFolder(setup, folder);
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_EQ(cancelled.storedCount(), 0);
    EXPECT_EQ(cancelled.files.size(), 1);
    EXPECT_EQ(cancelled.text(), "The import was cancelled; no recipe was stored.");
    // These three come from the first, completed import; the cancelled one added no second copies.
    EXPECT_EQ(recipeNames(), (QStringList{"Barley Broth", "Spicy Beans", "Shifted Salad"}));
}

TEST_F(RecipeImport, ATemplateIsNamedInTheClosingReportAndNotStored)
{
    const mduRecipe::ImportReport report =
        mduRecipe::ImportRecipeFile(setup, copyInto(drop.path(), "template-placeholders.mmf"));
    // A title that is still a placeholder isn't an error that stops the file: the recipe is left
    // out, and the report gives its line and title.
    EXPECT_EQ(report.storedCount(), 0);
    EXPECT_TRUE(report.text().contains("line 1: \"<%= recipe.title %>\" looks like a template")) << report.text().toStdString();
    EXPECT_EQ(count(DatabaseKind::Recipe, "select count(*) from Recipe"), 0);
}

// What Import > Recipe shows: the program's progress dialog, whose Cancel keeps nothing.
TEST_F(RecipeImport, TheProgressDialogCountsTheFileAndItsCancelKeepsNothing)
{
    test::ScriptedProgress dialogs;
    const QString file = copyInto(drop.path(), "one-column-layout.mmf");
    setup.progress = mduRecipe::ProgressInDialog();
    ASSERT_EQ(mduRecipe::ImportRecipeFile(setup, file).storedCount(), 2);
    std::optional<test::ScriptedProgress::Run> run = dialogs.runTitled("Loading Recipes");
    ASSERT_TRUE(run.has_value());
    EXPECT_TRUE(run->request.cancellable);
    ASSERT_FALSE(run->steps.isEmpty());
    // The last step equals the total, so the bar is full before the dialog closes.
    EXPECT_EQ(run->steps.back(), run->request.total);
    EXPECT_TRUE(run->closed);

    dialogs.cancelAtStep(0);
    // A new callback is made for the second run, so that it doesn't go on with the dialog that was
    // closed after the first.
    setup.progress = mduRecipe::ProgressInDialog();
    EXPECT_TRUE(mduRecipe::ImportRecipeFile(setup, file).cancelled);
    EXPECT_EQ(recipeNames(), (QStringList{"Spicy Beans", "Shifted Salad"}));
}

// A full disk during an import is one box naming the book's folder and the cause; it says nothing
// of typing kept in a window, which an import has none of.
TEST_F(RecipeImport, AFullDiskIsToldOnceWithoutWordsAboutTyping)
{
    useMapping();
    const QString file = copyInto(drop.path(), "honey-scones.txt");
    boxes.clear();
    // The fault belongs to the engine and not to one database, so it is cleared before the checks
    // below read the book and before another test runs. It is still set while the report is shown,
    // as a disk would still be full then.
    engine::setFileFault({.failAtWrite = 1});
    const mduRecipe::ImportReport failed = mduRecipe::ImportRecipeFile(setup, file);
    mduRecipe::ShowImportReport(failed);
    engine::setFileFault({});

    EXPECT_EQ(failed.storedCount(), 0);
    // One box for the import and its closing report together; a second would tell the user the
    // same thing twice.
    ASSERT_EQ(boxes.shown().size(), 1) << boxes.lastText().toStdString();
    const QString told = boxes.shown().front().text;
    EXPECT_TRUE(told.contains(QLatin1String("is full"))) << told.toStdString();
    // The folder is compared with native separators, the form in which the box shows it.
    EXPECT_TRUE(told.contains(QDir::toNativeSeparators(QFileInfo(home.path(DatabaseKind::Recipe)).absolutePath())))
        << told.toStdString();
    EXPECT_FALSE(told.contains(QLatin1String("what you typed"), Qt::CaseInsensitive)) << told.toStdString();
    EXPECT_FALSE(told.contains(QLatin1String("Error #"))) << told.toStdString();
    EXPECT_EQ(count(DatabaseKind::Recipe, "select count(*) from Recipe"), 0);
}
