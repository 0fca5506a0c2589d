/*
 * Checks the clean-up window against real files and test databases. A test typically seeds files
 * or rows, opens the window from its menu, picks a source by number, ticks entries by their text,
 * deletes them and then looks at what is left on disk or in the tables as well as in the list.
 * Confirmations are answered through the shared `boxes`, which are cleared before a second run so
 * that its messages stand alone. Failures are forced with SetFailOnNthWrite, which has to be set
 * back to 0 before the retry.
 */
#include "data/DatabaseGlobals.h"
#include "data/clsDatabase.h"
#include "lib/Globals.h"
#include "shell/ShellGlobals.h"
#include "shell/WindowRegistry.h"
#include "tests/support/ClippedTexts.h"
#include "tests/support/db/BooksAgree.h"
#include "tests/windows/WindowTest.h"
#include "tests/windows/helpers/HelperTestFiles.h"
#include "windows/helpers/frmDeleteManager.h"
#include "windows/helpers/mduDeleteManager.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace cw;
using testdb::DatabaseKind;

namespace {

// Gives the first column of the first row as an int, and 0 when the query returns no row. It
// serves for other single numbers as well, such as a sum.
int count(clsDatabase* db, const QString& sql)
{
    std::unique_ptr<Recordset> rs = db->OpenRecordSetOrThrow(sql);
    return rs->IsEOF() ? 0 : rs->Field(0).toInt();
}

// Fixture for the clean-up window, with helpers to open it, tick an entry and confirm a deletion.
// The window comes from the registry and is not owned by the test.
class CleanUp : public test::WindowTest {
protected:
    void SetUp() override
    {
        // Set ahead of the base set-up, so that whatever the base creates already sees this
        // locale.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        test::WindowTest::SetUp();
    }
    // Tools > Clean Up Manager.
    frmDeleteManager* open()
    {
        main().DoSoftwareMenuItem(6, 7);
        settle();
        auto* w = qobject_cast<frmDeleteManager*>(WindowRegistry::instance().findForm(QStringLiteral("frmDeleteManager")));
        // An ASSERT cannot be used in a function that returns a value, so a missing window is
        // recorded here and the caller has to stop with its own ASSERT_NE.
        EXPECT_NE(w, nullptr);
        return w;
    }
    // Ticks the one top-level entry with exactly this text. Two entries of the same name fail as
    // well as none, so seeded names must be unique within a source. The ASSERT leaves this helper,
    // not the calling test.
    static void tick(frmDeleteManager* w, const QString& text)
    {
        const QList<QTreeWidgetItem*> found = w->tvList()->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        found.front()->setCheckState(0, Qt::Checked);
    }
    void deleteTicked(frmDeleteManager* w)
    {
        // The answer must be in place before the click, because the question comes up while the
        // click is being handled.
        boxes.answer(AnswerYes);
        QTest::mouseClick(w->cmdDelete(), Qt::LeftButton);
        settle();
    }
};

// Covers three folder sources: shopping list backups, recipe books and database backups. What is
// in use or reserved must be missing from the list, and a chosen backup set must vanish from disk.
TEST_F(CleanUp, FoldersAreListedByNameWithoutWhatIsInUse)
{
    test::touchFile(gShoppingListFolder + QStringLiteral("backup/Weekly.txt"));
    test::touchFile(gShoppingListFolder + QStringLiteral("backup/Monthly.txt"));
    // A folder among the backup files, which the list of files must leave out.
    QDir().mkpath(gShoppingListFolder + QStringLiteral("backup/old"));
    // Two names that differ only in case, which takes a case-sensitive file system. The lower-case
    // one is held back; the other is an ordinary book and must be offered.
    QDir().mkpath(gRecipesFolder + QStringLiteral("default"));
    QDir().mkpath(gRecipesFolder + QStringLiteral("Default"));
    QDir().mkpath(gRecipesFolder + QStringLiteral("Baking"));
    QDir().mkpath(gDatabaseBackupFolder + QStringLiteral("2026-11-01"));
    QDir().mkpath(gDatabaseBackupFolder + QStringLiteral("Original"));
    // cleanPath drops a trailing slash; without that fileName() would be empty for a folder path:
    // "/a/Books/" gives "", "/a/Books" gives "Books".
    const QString openBook = QFileInfo(QDir::cleanPath(gRecipeBookFolder)).fileName();

    frmDeleteManager* w = open();
    ASSERT_NE(w, nullptr);
    // The source shown on opening. Weekly was created first, so this order shows that the list is
    // sorted by name.
    EXPECT_EQ(test::rootTexts(w->tvList()), (QStringList{QStringLiteral("Monthly.txt"), QStringLiteral("Weekly.txt")}));
    EXPECT_FALSE(w->cmdDelete()->isEnabled());
    saveGrab(w, "clean-up-manager");

    w->ChooseSource(3);
    const QStringList books = test::rootTexts(w->tvList());
    EXPECT_TRUE(books.contains(QStringLiteral("Baking")));
    EXPECT_TRUE(books.contains(QStringLiteral("Default")));
    EXPECT_FALSE(books.contains(QStringLiteral("default")));
    // An empty name would be missing from any list and pass unnoticed, so it counts as a failure
    // too.
    EXPECT_FALSE(openBook.isEmpty() || books.contains(openBook)) << openBook.toStdString();

    w->ChooseSource(8);
    EXPECT_TRUE(test::rootTexts(w->tvList()).contains(QStringLiteral("2026-11-01")));
    EXPECT_FALSE(test::rootTexts(w->tvList()).contains(QStringLiteral("Original")));
    // A set goes whole, its sub-folders too.
    test::touchFile(gDatabaseBackupFolder + QStringLiteral("2026-11-01/Recipes/Baking/Recipe.dat"));
    // The nested file was made after the list was filled, so the delete has to take the folder as
    // it is on disk now.
    tick(w, QStringLiteral("2026-11-01"));
    EXPECT_TRUE(w->cmdDelete()->isEnabled());
    deleteTicked(w);
    EXPECT_FALSE(QFileInfo::exists(gDatabaseBackupFolder + QStringLiteral("2026-11-01")));
    EXPECT_TRUE(QFileInfo::exists(gDatabaseBackupFolder + QStringLiteral("Original")));
}

// An unused product goes with its shopping items, nutrition and movie rows; a bought or listed
// one is never offered; a delete that fails half-way changes nothing and the item stays ticked.
// A location longer than the window is wide shows shortened in the middle, its start and end in
// view and the whole path in the tool tip; widened again, the window shows it whole.
TEST_F(CleanUp, ALongLocationIsShortenedInTheMiddleNotCutOff)
{
    frmDeleteManager* w = open();
    ASSERT_NE(w, nullptr);
    QWidget* frame = helperFrame(w);
    const QString path = gShoppingListFolder + QStringLiteral("backup/");
    // Measured in the label's own font, so the widths set below fit whatever font the test runs
    // with.
    const int pathWidth = w->lblLocationPath()->fontMetrics().horizontalAdvance(path);
    // The helper window has a fixed size: the test sets another one.
    frame->setFixedSize(pathWidth * 3 / 4, frame->height());
    settle();
    const QString shown = w->lblLocationPath()->text();
    // U+2026 is the ellipsis. With the first three characters and the final slash still there, the
    // cut must lie in between.
    EXPECT_TRUE(shown.contains(QChar(0x2026)) && shown.startsWith(path.left(3)) && shown.endsWith(u'/')) << shown.toStdString();
    EXPECT_EQ(w->lblLocationPath()->toolTip(), path);
    // The label must not be reported as clipped: the shortened text itself has to fit, not just
    // contain an ellipsis.
    EXPECT_FALSE(test::ClippedTexts(w).contains(QStringLiteral("label:") + shown)) << test::ClippedTexts(w).join(u'|').toStdString();
    saveGrab(frame, "clean-up-manager-narrow");

    // The extra 200 pixels leave room for what else takes up width beside the path.
    frame->setFixedSize(pathWidth + 200, frame->height());
    settle();
    EXPECT_EQ(w->lblLocationPath()->text(), path);
    // With the whole path in view the tool tip has to be cleared again, not left over from the
    // narrow state.
    EXPECT_TRUE(w->lblLocationPath()->toolTip().isEmpty());
}

// Three products that differ in how they are used: -5 is free, -6 was bought and -7 is on a
// shopping list. Only -5 may be offered, and its rows in four tables must go together.
TEST_F(CleanUp, AnUnusedProductGoesWithItsRowsOrNotAtAll)
{
    household().insert(DatabaseKind::Product, QStringLiteral("Product"), QStringLiteral("ProductID,Name"),
                       {QStringLiteral("-5, 'Home-made jam'"), QStringLiteral("-6, 'Bought soap'"),
                        QStringLiteral("-7, 'Listed tea'")});
    // Purchases and lists refer to shopping items, not to products, so each product gets one: 900
    // for -5, 901 for -6 and 902 for -7.
    household().insert(DatabaseKind::Product, QStringLiteral("ShoppingItem"), QStringLiteral("ShoppingItemID,ShopID,ProductID"),
                       {QStringLiteral("900, 1, -5"), QStringLiteral("901, 1, -6"), QStringLiteral("902, 1, -7")});
    household().insert(DatabaseKind::Product, QStringLiteral("Purchase"), QStringLiteral("PurchaseID,Name,Status"),
                       {QStringLiteral("1, 'Week 1', 'C'")});
    household().insert(DatabaseKind::Product, QStringLiteral("ShoppingList"), QStringLiteral("ShoppingListID,Name"),
                       {QStringLiteral("1, 'Weekly'")});
    // Ties item 901 to a purchase, which makes -6 a bought product. The next insert does the same
    // for 902 and the list, while 900 stays free of both.
    household().insert(DatabaseKind::Product, QStringLiteral("PurchaseDetail"), QStringLiteral("PurchaseID,ShoppingItemID,Qty"),
                       {QStringLiteral("1, 901, 1")});
    household().insert(DatabaseKind::Product, QStringLiteral("ShoppingListItem"),
                       QStringLiteral("ShoppingListID,ShoppingItemID"), {QStringLiteral("1, 902")});
    household().insert(DatabaseKind::Product, QStringLiteral("ProductNutritionalItem"),
                       QStringLiteral("ProductID,NutritionaFactID,Qty"), {QStringLiteral("-5, 1, 2")});
    // Media rows are found by table name and ID together, so the count below needs both
    // conditions.
    household().insert(DatabaseKind::Product, QStringLiteral("Multimedia"), QStringLiteral("TableName,ID,MovieFileName"),
                       {QStringLiteral("'Product', -5, 'jam.avi'")});
    // Counts the product's rows anew on each call, in a fixed order: product, shopping item,
    // nutrition, media. {1, 1, 1, 1} means untouched and {0, 0, 0, 0} wholly gone; anything mixed
    // is a half-done delete.
    const auto rowsOfJam = [] {
        return QList<int>{
            count(gProductDatabase, QStringLiteral("select count(*) from Product where ProductID=-5")),
            count(gProductDatabase, QStringLiteral("select count(*) from ShoppingItem where ProductID=-5")),
            count(gProductDatabase, QStringLiteral("select count(*) from ProductNutritionalItem where ProductID=-5")),
            count(gProductDatabase, QStringLiteral("select count(*) from Multimedia where TableName='Product' and ID=-5")),
        };
    };

    frmDeleteManager* w = open();
    ASSERT_NE(w, nullptr);
    w->ChooseSource(4);
    EXPECT_EQ(test::rootTexts(w->tvList()), QStringList{QStringLiteral("Home-made jam")});

    tick(w, QStringLiteral("Home-made jam"));
    // The first write succeeds and the second fails, so four rows still there prove that the first
    // one was rolled back. Failing on the first write would not show that.
    gProductDatabase->SetFailOnNthWrite(2);
    deleteTicked(w);
    gProductDatabase->SetFailOnNthWrite(0);
    EXPECT_EQ(rowsOfJam(), (QList<int>{1, 1, 1, 1}));
    // An ASSERT, because the next line uses the first entry without checking that there is one.
    ASSERT_EQ(test::rootTexts(w->tvList()), QStringList{QStringLiteral("Home-made jam")});
    EXPECT_EQ(w->tvList()->topLevelItem(0)->checkState(0), Qt::Checked);
    EXPECT_TRUE(boxes.lastText().contains(QStringLiteral("could not be deleted"))) << boxes.lastText().toStdString();
    EXPECT_TRUE(boxes.lastText().contains(QStringLiteral("Home-made jam")));

    boxes.clear();
    // Nothing is ticked again here: the retry relies on the tick that survived the failure.
    deleteTicked(w);
    EXPECT_EQ(rowsOfJam(), (QList<int>{0, 0, 0, 0}));
    EXPECT_TRUE(test::rootTexts(w->tvList()).isEmpty());
    EXPECT_FALSE(w->cmdDelete()->isEnabled());
    // The bought and the listed product must come through the successful delete.
    EXPECT_EQ(count(gProductDatabase, QStringLiteral("select count(*) from Product where ProductID in (-6, -7)")), 2);
}

// Postings come in pairs that point at each other and add up to zero: 11 with 12 (500 and -500),
// 13 with 14 (20 and -20). Removing one half would leave the ledger out of balance, so ticking 11
// has to take 12 along.
TEST_F(CleanUp, ALedgerPostingGoesWithItsCounterPosting)
{
    // Clears the postings already there, since the counts and the sum below are for the whole
    // table.
    household().exec(DatabaseKind::Ledger, QStringLiteral("delete from GLAccountTransaction"));
    household().insert(DatabaseKind::Ledger, QStringLiteral("GLAccountTransaction"),
                       QStringLiteral("GLAccountTransactionID,Description,GLAccountID,Amount,LinkedTransactionID"),
                       {QStringLiteral("11, 'Rent: March', 1, 500, 12"), QStringLiteral("12, 'Rent paid', 2, -500, 11"),
                        QStringLiteral("13, 'Gift', 1, 20, 14"), QStringLiteral("14, 'Gift received', 3, -20, 13")});
    frmDeleteManager* w = open();
    ASSERT_NE(w, nullptr);
    w->ChooseSource(6);
    ASSERT_EQ(w->tvList()->topLevelItemCount(), 4);

    tick(w, QStringLiteral("Rent: March"));
    gLedgerDatabase->SetFailOnNthWrite(1);
    deleteTicked(w);
    gLedgerDatabase->SetFailOnNthWrite(0);
    // front() is the first box of this run, so the counter-posting has to be mentioned before any
    // report of the failure.
    EXPECT_TRUE(boxes.shown().front().text.contains(QStringLiteral("counter-posting")));
    EXPECT_EQ(count(gLedgerDatabase, QStringLiteral("select count(*) from GLAccountTransaction")), 4);
    EXPECT_EQ(w->tvList()->topLevelItemCount(), 4);

    boxes.clear();
    deleteTicked(w);
    EXPECT_EQ(count(gLedgerDatabase, QStringLiteral("select count(*) from GLAccountTransaction where "
                                                    "GLAccountTransactionID in (11, 12)")), 0);
    // The remaining pair gives 20 - 20 = 0; with just one half of the rent gone the sum would be
    // 500 or -500.
    EXPECT_EQ(count(gLedgerDatabase, QStringLiteral("select sum(Amount) from GLAccountTransaction")), 0);
    // The unticked counter-posting must leave the list as well, not just the table.
    EXPECT_EQ(test::rootTexts(w->tvList()), (QStringList{QStringLiteral("Gift"), QStringLiteral("Gift received")}));
    // Entries remain and the button stays enabled, unlike in the product test, where the list ends
    // up empty.
    EXPECT_TRUE(w->cmdDelete()->isEnabled());
}

// A bank transaction goes with its statement lines or not at all; the bank side of a ledger
// posting stays until its posting goes, and then goes with it.
TEST_F(CleanUp, ABankTransactionGoesWholeAndTheBankSideOfAPostingOnlyWithThePosting)
{
    // The ledger account and the bank account below share the ID 9100, so the same money shows up
    // in both books.
    household().insert(DatabaseKind::Ledger, QStringLiteral("GLAccount"),
                       QStringLiteral("GLAccountID,Name,GLAccountClassID,GLAccountTypeID"), {QStringLiteral("9100, 'Float', 4, 0")});
    household().insert(DatabaseKind::Ledger, QStringLiteral("GLAccountTransaction"),
                       QStringLiteral("GLAccountTransactionID,Description,GLAccountID,Amount,LinkedTransactionID,TransactionDate,Source"),
                       {QStringLiteral("9001, 'Float topped up', 9100, 40, 9002, #2026-03-01#, 'frmGLAccount'"),
                        QStringLiteral("9002, 'Float from wallet', 1, -40, 9001, #2026-03-01#, 'frmGLAccount'")});
    household().insert(DatabaseKind::Bank, QStringLiteral("BankAccount"), QStringLiteral("BankAccountID,Name"),
                       {QStringLiteral("9100, 'Float'")});
    // 9201 names ledger posting 9001 as its source, which makes it the bank side of that posting.
    // 9202 was entered in the bank itself, with 0 as its source ID, and may be deleted alone.
    household().insert(DatabaseKind::Bank, QStringLiteral("BankAccountTransaction"),
                       QStringLiteral("BankAccountTransactionID,BankAccountID,TransactionDate,Description,Amount,Source,SourceSubID"),
                       {QStringLiteral("9201, 9100, #2026-03-01#, 'Float topped up', 40, 'frmGLAccount', 9001"),
                        QStringLiteral("9202, 9100, #2026-03-02#, 'Window cleaner', -15, 'frmBankAccount', 0")});
    household().insert(DatabaseKind::Bank, QStringLiteral("StatementAccountTransaction"),
                       QStringLiteral("StatementAccountTransactionID,StatemetID,BankAccountTransactionID,LineNumber"),
                       {QStringLiteral("9301, 1, 9202, 1")});
    // In order: the bank side of the posting, the bank's own transaction, and that transaction's
    // statement line.
    const auto bankRows = [] {
        return QList<int>{
            count(gBankDatabase, QStringLiteral("select count(*) from BankAccountTransaction where BankAccountTransactionID=9201")),
            count(gBankDatabase, QStringLiteral("select count(*) from BankAccountTransaction where BankAccountTransactionID=9202")),
            count(gBankDatabase, QStringLiteral("select count(*) from StatementAccountTransaction where BankAccountTransactionID=9202")),
        };
    };
    const QString refusal = QStringLiteral("\"Float topped up\" is the bank side of a ledger posting and goes only with it: "
                                           "delete the posting under \"Clear All GL Transactions\"");

    frmDeleteManager* w = open();
    ASSERT_NE(w, nullptr);
    w->ChooseSource(5);
    tick(w, QStringLiteral("Float topped up"));
    tick(w, QStringLiteral("Window cleaner"));
    // The statement line goes first; the transaction's own delete fails.
    gBankDatabase->SetFailOnNthWrite(2);
    deleteTicked(w);
    gBankDatabase->SetFailOnNthWrite(0);
    // All three rows are back or untouched: 9201 was refused, and the statement line of 9202 was
    // restored when the second write failed. The refused entry must not write at all, or it would
    // use up one of the two counted writes.
    EXPECT_EQ(bankRows(), (QList<int>{1, 1, 1}));
    EXPECT_TRUE(boxes.lastText().contains(refusal)) << boxes.lastText().toStdString();
    EXPECT_TRUE(boxes.lastText().contains(QStringLiteral("Window cleaner"))) << boxes.lastText().toStdString();
    // Both the refused and the failed entry stay ticked, so the user can see what is left and try
    // again.
    for (const char* text : {"Float topped up", "Window cleaner"}) {
        const QList<QTreeWidgetItem*> found = w->tvList()->findItems(QString::fromLatin1(text), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text;
        EXPECT_EQ(found.front()->checkState(0), Qt::Checked) << text;
    }

    boxes.clear();
    deleteTicked(w);
    // Now 9202 goes together with its statement line, while 9201 is refused once more, as its
    // posting still exists.
    EXPECT_EQ(bankRows(), (QList<int>{1, 0, 0}));
    EXPECT_TRUE(boxes.lastText().contains(refusal)) << boxes.lastText().toStdString();
    EXPECT_FALSE(boxes.lastText().contains(QStringLiteral("Window cleaner"))) << boxes.lastText().toStdString();
    // The disagreements are joined into one string so that a failure prints them all.
    EXPECT_EQ(testdb::booksDisagree(*gLedgerDatabase, *gBankDatabase).join(QLatin1Char('\n')).toStdString(), "");

    w->ChooseSource(6);
    // In this source the same text names ledger posting 9001, not the bank row. Deleting it takes
    // counter-posting 9002 and bank row 9201 along, which is the one way 9201 goes in this test.
    tick(w, QStringLiteral("Float topped up"));
    boxes.clear();
    deleteTicked(w);
    EXPECT_EQ(bankRows(), (QList<int>{0, 0, 0}));
    EXPECT_EQ(count(gLedgerDatabase, QStringLiteral("select count(*) from GLAccountTransaction where "
                                                    "GLAccountTransactionID in (9001, 9002)")), 0);
    EXPECT_EQ(testdb::booksDisagree(*gLedgerDatabase, *gBankDatabase).join(QLatin1Char('\n')).toStdString(), "");
}

TEST_F(CleanUp, SelectAllFromThePopupAndNoKeepsEverything)
{
    // Details go before the histories they belong to, and the tables must be empty because the
    // checks below count everything in them.
    household().exec(DatabaseKind::Ledger, QStringLiteral("delete from BudgetHistoryDetail"));
    household().exec(DatabaseKind::Ledger, QStringLiteral("delete from BudgetHistory"));
    household().insert(DatabaseKind::Ledger, QStringLiteral("BudgetHistory"), QStringLiteral("BudgetHistoryID,BudgetID,Name"),
                       {QStringLiteral("1, 1, 'January'"), QStringLiteral("2, 1, 'February'")});
    household().insert(DatabaseKind::Ledger, QStringLiteral("BudgetHistoryDetail"), QStringLiteral("BudgetHistoryID,Name"),
                       {QStringLiteral("1, 'Food'"), QStringLiteral("2, 'Food'")});
    frmDeleteManager* w = open();
    ASSERT_NE(w, nullptr);
    w->ChooseSource(7);
    ASSERT_EQ(w->tvList()->topLevelItemCount(), 2);
    boxes.answer(AnswerNo);
    // This popup action ticks all entries and goes straight on to the question. After No both
    // entries are still listed and remain ticked, which the second one shows.
    w->PopupMenuAction(QStringLiteral("tvList"), 4);
    EXPECT_EQ(w->tvList()->topLevelItemCount(), 2);
    EXPECT_EQ(w->tvList()->topLevelItem(1)->checkState(0), Qt::Checked);

    boxes.answer(AnswerYes);
    w->PopupMenuAction(QStringLiteral("tvList"), 4);
    EXPECT_EQ(w->tvList()->topLevelItemCount(), 0);
    // The detail rows are not listed in the window, so they are counted in the table to show that
    // they went with their histories.
    EXPECT_EQ(count(gLedgerDatabase, QStringLiteral("select count(*) from BudgetHistoryDetail")), 0);
    EXPECT_FALSE(w->cmdDelete()->isEnabled());
}

// Keys are made of text, a colon and the ID, and the text may hold colons itself. Searching from
// the end gives 12 for "Rent: March:12", where the first colon would give " March:12". A minus
// sign belongs to the ID, and a key without a colon yields 0.
TEST(CleanUpKeys, TheIdIsAfterTheLastColon)
{
    struct Case {
        const char* name;
        QString key;
        qint32 id;
    };
    const Case cases[] = {
        {"plain", QStringLiteral("Rent:12"), 12},
        {"colon in the text", QStringLiteral("Rent: March:12"), 12},
        {"own product", QStringLiteral("Jam:-5"), -5},
        {"no colon", QStringLiteral("Rent"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mduDeleteManager::KeyID(c.key), c.id);
    }
}

} // namespace
