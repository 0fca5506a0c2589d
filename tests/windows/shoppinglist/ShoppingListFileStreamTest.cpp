#include "tests/windows/shoppinglist/StoredListsFixture.h"
#include "tests/support/db/HouseholdDump.h"
#include "tests/support/ScriptedProgress.h"
#include "tables/shopping/mduShoppingListFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace cw;
using namespace cw::test;

namespace {

class ShoppingListFileStream : public StoredListsFixture {
protected:
    // The list shown and the household, to compare with after an import that took nothing.
    void noteShown(frmShoppingList* w)
    {
        shownName = w->cboName()->currentText();
        shownLines = gridLines(w->grdShoppingListAll(), {ColItem, ColQty, ColShop});
        shownBuffer = bufferItems();
        before = testdb::HouseholdDump::ofHousehold();
    }
    void expectShownAsItWas(frmShoppingList* w)
    {
        EXPECT_EQ(w->cboName()->currentText(), shownName);
        EXPECT_EQ(gridLines(w->grdShoppingListAll(), {ColItem, ColQty, ColShop}), shownLines);
        EXPECT_EQ(bufferItems(), shownBuffer);
        EXPECT_EQ(testdb::describe(testdb::compare(before, testdb::HouseholdDump::ofHousehold())), "");
    }

    QTemporaryDir folder;
    QString shownName;
    QStringList shownLines;
    QStringList shownBuffer;
    testdb::HouseholdDump before;
};

} // namespace

// A file larger than any list file is refused with a word before a byte of it is read: the read's
// progress never steps, and the list shown and the household stay as they were.
TEST_F(ShoppingListFileStream, AFileTooLargeForAnyListIsRefusedBeforeItIsRead)
{
    // Sparse: the test writes no gigabyte.
    const QString path = QDir(folder.path()).filePath("Everything.txt");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(mduShoppingListFile::kLargestFile + 1));
    }
    frmShoppingList* w = openOn(1);
    ASSERT_NE(w, nullptr);
    noteShown(w);
    ScriptedProgress progress;
    boxes.answerFiles({path});
    ASSERT_TRUE(WindowRegistry::instance().runCommand(5, 1));
    settle();
    ASSERT_EQ(boxes.shown().size(), 1);
    const QString said = boxes.shown()[0].text;
    EXPECT_TRUE(said.startsWith(QDir::toNativeSeparators(path) + QStringLiteral(" was not imported."))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("a shopping list file is never larger than"))) << said.toStdString();
    const auto run = progress.runTitled(QStringLiteral("Import Shopping List"));
    ASSERT_TRUE(run.has_value());
    EXPECT_TRUE(run->steps.isEmpty());
    EXPECT_TRUE(run->closed);
    expectShownAsItWas(w);
}

// A long file's reading shows its progress block by block before its end and offers Cancel:
// Cancel part way through the file leaves the list shown, with the change typed on it, and the
// household as they were, says so in the status bar, and asks nothing.
TEST_F(ShoppingListFileStream, CancelWhileTheFileIsReadLeavesTheListAsItWas)
{
    QByteArray text;
    for (int i = 0; i < 40000; ++i)
        text += "Item " + QByteArray::number(i) + " of a long name for its kind,Bakery and Bread,1,each,$1.00,Corner Grocer\r\n";
    const QString path = QDir(folder.path()).filePath("Long.txt");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    frmShoppingList* w = openOn(1);
    ASSERT_NE(w, nullptr);
    typeCell(w->grdShoppingListAll(), 1, ColQty, "7");
    settle();
    ASSERT_TRUE(w->ListModified());
    noteShown(w);
    ScriptedProgress progress;
    progress.cancelAtStep(1024);   // a megabyte in, of four
    boxes.answerFiles({path});
    boxes.answer(kNo);   // the typed change is not saved first
    ASSERT_TRUE(WindowRegistry::instance().runCommand(5, 1));
    settle();
    EXPECT_EQ(boxes.shown().size(), 1) << boxes.lastText().toStdString();   // the question only
    const auto run = progress.runTitled(QStringLiteral("Import Shopping List"));
    ASSERT_TRUE(run.has_value());
    EXPECT_TRUE(run->request.cancellable);
    EXPECT_TRUE(run->cancelled);
    EXPECT_TRUE(run->labels.front().contains(QStringLiteral("Long.txt"))) << run->labels.front().toStdString();
    ASSERT_GE(run->steps.size(), 2);
    EXPECT_EQ(run->steps.front(), 0);
    EXPECT_LT(run->steps.back(), run->request.total);
    EXPECT_EQ(progress.runCount(), 1) << "the lines were made after a cancelled read";
    EXPECT_TRUE(main().statusMessage().contains(QStringLiteral("cancelled"))) << main().statusMessage().toStdString();
    EXPECT_TRUE(w->ListModified());
    expectShownAsItWas(w);
    w->setRecordChanged(false);
}
