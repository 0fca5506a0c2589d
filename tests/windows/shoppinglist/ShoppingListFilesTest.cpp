#include "tests/windows/shoppinglist/StoredListsFixture.h"
#include "cw_test_paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace cw;
using namespace cw::test;

namespace {

class ShoppingListFiles : public StoredListsFixture {
protected:
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = QDir(folder.path()).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    QTemporaryDir folder;
};

} // namespace

TEST_F(ShoppingListFiles, ExportedListImportsBackWithItsFields)
{
    frmShoppingList* w = openOn(1);
    ASSERT_NE(w, nullptr);
    ctlEditGrid* grid = w->grdShoppingListAll();
    const auto fields = {int(ColItem), int(ColCategory), int(ColQty), int(ColUnit), int(ColNormal)};
    const QStringList before = gridLines(grid, fields);
    ASSERT_EQ(before.size(), 2);

    const QString path = QDir(folder.path()).filePath("Weekly copy.txt");
    boxes.answerFile(path);
    w->ExportShoppinglist(grid);
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().endsWith("\r\n"));

    boxes.answerFiles({path});
    EXPECT_TRUE(w->ImportShoppinglist());
    EXPECT_EQ(w->cboName()->currentText(), QString("Weekly copy"));
    EXPECT_EQ(gridLines(grid, fields), before);
    EXPECT_EQ(bufferItems(), (QStringList{"Apples", "Milk"}));
    // One file stays in the window, not stored, and leaving it asks.
    EXPECT_TRUE(rows("select * from ShoppingList where Name = 'Weekly copy'").isEmpty());
    EXPECT_TRUE(w->ListModified());
}

TEST_F(ShoppingListFiles, FolderImportStoresEachReadableFileAndAsksBeforeReplacing)
{
    writeFile("Barbecue.txt", "Name: Barbecue\r\nChicken Breast,Meat,2,kg,$9.50\r\nsome,,lots\r\n");
    writeFile("Weekly.csv", "Spaghetti,1,pack\r\n");
    writeFile("broken.xls", "not a workbook");
    frmShoppingList* w = openOn(2);   // from the Summary tab
    ASSERT_NE(w, nullptr);

    boxes.answerFiles({folder.path()});
    boxes.answer(kNo);   // keep the stored Weekly
    EXPECT_TRUE(w->ImportShoppinglist());

    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_TRUE(boxes.shown()[0].text.contains("Weekly")) << boxes.shown()[0].text.toStdString();
    EXPECT_TRUE(boxes.shown()[1].text.contains("broken.xls"));
    EXPECT_EQ(boxes.shown()[1].title, QString("Loading Shopping List"));
    EXPECT_EQ(storedLines("Weekly"), (QStringList{"Apples|Valley Markets|1", "Milk|FreshMart|2"}));
    // A quantity that is no number stores as 1.
    EXPECT_EQ(storedLines("Barbecue"), (QStringList{"Chicken Breast|FreshMart|2", "some|FreshMart|1"}));
    EXPECT_EQ(w->sstDetails()->currentIndex(), 1);
    EXPECT_EQ(w->cboName()->currentText(), QString("Barbecue"));
    EXPECT_FALSE(w->ListModified());
}

TEST_F(ShoppingListFiles, MissingFileOfSeveralLeavesTheStoredListAndYesToAllReplaces)
{
    const QString party = writeFile("Party.txt", "Rolled Oats,Cereal,1,kg,$3.00\r\n");
    const QString weekly = writeFile("Weekly.txt", "Spaghetti,Pasta,3,pack,$1.80\r\n");
    frmShoppingList* w = openOn(1);
    ASSERT_NE(w, nullptr);

    boxes.answerFiles({QDir(folder.path()).filePath("Gone.txt"), party, weekly});
    boxes.answer(AnswerOK);
    boxes.answer(AnswerYesToAll);
    EXPECT_FALSE(w->ImportShoppinglist());
    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_TRUE(boxes.shown()[0].text.contains("Gone.txt\r is not found."));
    EXPECT_EQ(boxes.shown()[1].buttons, MsgButtons::YesYesToAllNo);
    EXPECT_TRUE(rows("select * from ShoppingList where Name = 'Gone'").isEmpty());
    EXPECT_EQ(storedLines("Party"), (QStringList{"Rolled Oats|FreshMart|1"}));
    EXPECT_EQ(storedLines("Weekly"), (QStringList{"Spaghetti|FreshMart|3"}));
    EXPECT_EQ(w->cboName()->currentText(), QString("Weekly"));
}

TEST_F(ShoppingListFiles, ImportCommandReadsAWorkbookIntoANewList)
{
    frmShoppingList* w = openOn(1);
    ASSERT_NE(w, nullptr);
    boxes.answerFiles({QStringLiteral(CW_SOURCE_DIR "/tests/tables/data/shopping/Weekly Shop.XLS")});
    ASSERT_TRUE(WindowRegistry::instance().runCommand(5, 1));
    settle();
    EXPECT_EQ(w->cboName()->currentText(), QString("Weekly Shop"));
    EXPECT_EQ(gridLines(w->grdShoppingListAll(), {ColItem, ColQty, ColUnit}),
              (QStringList{"Apples|3|kg", "Oat Milk|2|L", QString::fromUtf8("Café Beans|1|") + w->grdShoppingListAll()->TextMatrix(3, ColUnit).trimmed()}));
    EXPECT_EQ(rows("select Name from Category where Name = 'Fruit'").size(), 1);
    saveGrab(w, "shoppinglist-imported-workbook");

    // Cancelling the dialog keeps an empty list of the import's own name.
    EXPECT_TRUE(w->ListModified());
    boxes.answer(AnswerNo);   // the imported list is not saved
    ASSERT_TRUE(WindowRegistry::instance().runCommand(5, 1));
    EXPECT_EQ(w->cboName()->currentText(), QString("Imported Shopping List"));
    EXPECT_EQ(w->grdShoppingListAll()->LastEditRow(), 0);
    // Its totals are the empty list's, not the imported one's.
    EXPECT_TRUE(w->lblTotals(0)->text().startsWith(QStringLiteral("Total Item: 0 "))) << w->lblTotals(0)->text().toStdString();
}
