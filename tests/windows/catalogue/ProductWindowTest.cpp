#include "controls/TypeCombo.h"
#include "controls/ctlComboBox.h"
#include "controls/ctlEditGrid.h"
#include "data/DatabaseGlobals.h"
#include "shell/WindowRegistry.h"
#include "tests/windows/WindowTest.h"
#include "windows/catalogue/frmProduct.h"

#include <QLabel>
#include <QFile>
#include <QLineEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <memory>

using namespace cw;
using namespace cw::test;

namespace {

QVariant scalar(const QString& sql)
{
    std::unique_ptr<Recordset> rs;
    if (!gProductDatabase->OpenRecordSet(sql, rs, 4))
        return {};
    return rs->Field(0);
}

class ProductWindow : public WindowTest {
protected:
    void beforeMainWindow() override
    {
        household().insert(testdb::DatabaseKind::Product, "Producer", "ProducerID,Name", {"7, 'Sunny Farms'"});
    }
    frmProduct* open()
    {
        EXPECT_TRUE(WindowRegistry::instance().runCommand(1, 4));
        settle();
        auto* w = qobject_cast<frmProduct*>(WindowRegistry::instance().findForm(QStringLiteral("frmProduct")));
        if (w) {
            w->Activate();   // as the main window activates the child it opened
            for (int i = 0; i < 7; ++i)
                w->RunNextTrigger();
        }
        return w;
    }
    void choose(frmProduct* w, const char* list, const QString& text)
    {
        auto* c = w->findChild<ctlComboBox*>(QString::fromLatin1(list));
        ASSERT_TRUE(c) << list;
        const int index = c->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        c->setListIndex(index);
        emit c->activated(index);
    }
    void typeNewProduct(frmProduct* w)
    {
        w->cmdNew()->click();   // "&New": the name box is emptied
        w->cboName()->setText(QStringLiteral("Rye Crackers"));
        w->findChild<QLineEdit*>(QStringLiteral("txtDescription"))->setText(QStringLiteral("Thin \"rye\" crackers"));
        choose(w, "cboProducer", QStringLiteral("Sunny Farms"));
        choose(w, "cboCategory", QStringLiteral("Bakery"));
        choose(w, "cboQtyUnit", QStringLiteral("pack"));
        choose(w, "cboWeightUnit", QStringLiteral("g"));
        w->findChild<QLineEdit*>(QStringLiteral("txtQty"))->setText(QStringLiteral("2"));
        w->findChild<QLineEdit*>(QStringLiteral("txtWeight"))->setText(QStringLiteral("250"));
    }
};

TEST_F(ProductWindow, NewProductStoresItsFieldsOnceUnderANegativeKey)
{
    frmProduct* w = open();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->cboName()->currentText(), QStringLiteral("Apples"));
    typeNewProduct(w);
    w->ClickCmdSave();   // the question is answered OK
    const QVariant id = scalar("select ProductID from Product where Name='Rye Crackers'");
    ASSERT_TRUE(id.isValid()) << boxes.lastText().toStdString();
    EXPECT_EQ(id.toInt(), -2);
    std::unique_ptr<Recordset> rs;
    ASSERT_TRUE(gProductDatabase->OpenRecordSet("select * from Product where ProductID=-2", rs, 4));
    EXPECT_EQ(rs->Field("Description").toString(), QStringLiteral("Thin \"rye\" crackers"));
    EXPECT_EQ(rs->Field("CategoryID").toInt(), 5);
    EXPECT_EQ(rs->Field("QtyUnitID").toInt(), 6);
    EXPECT_EQ(rs->Field("WeightUnitID").toInt(), 1);
    EXPECT_FLOAT_EQ(rs->Field("Qty").toFloat(), 2);
    EXPECT_FLOAT_EQ(rs->Field("Weight").toFloat(), 250);
    EXPECT_EQ(rs->Field("ProducerID").toInt(), 7) << "the producer is stored";
    const int facts = scalar("select Count(*) from NutritionFact").toInt();
    EXPECT_EQ(scalar("select Count(*) from ProductNutritionalItem where ProductID=-2").toInt(), facts);

    // Saving again rewrites the rows the grid now holds instead of adding the template again.
    w->findChild<QLineEdit*>(QStringLiteral("txtDescription"))->setText(QStringLiteral("Crisp"));
    w->ClickCmdSave();
    EXPECT_EQ(scalar("select Count(*) from ProductNutritionalItem where ProductID=-2").toInt(), facts);
    EXPECT_EQ(scalar("select Description from Product where ProductID=-2").toString(), QStringLiteral("Crisp"));
    saveGrab(w, QStringLiteral("product"));
    w->sstDetails()->setCurrentIndex(1);
    saveGrab(w, QStringLiteral("product-other"));
}

TEST_F(ProductWindow, FailingSaveStoresNothing)
{
    frmProduct* w = open();
    ASSERT_TRUE(w);
    typeNewProduct(w);
    const int stored = scalar("select Count(*) from ProductNutritionalItem").toInt();
    gProductDatabase->SetFailOnNthWrite(3);   // the product, one nutrition row, then the next fails
    w->ClickCmdSave();
    gProductDatabase->SetFailOnNthWrite(0);
    EXPECT_FALSE(scalar("select ProductID from Product where Name='Rye Crackers'").isValid());
    EXPECT_EQ(scalar("select Count(*) from ProductNutritionalItem").toInt(), stored);
    EXPECT_EQ(w->cboName()->currentText(), QStringLiteral("Rye Crackers")) << "what the user typed stays";
}

TEST_F(ProductWindow, IngredientsAreWholeListElements)
{
    frmProduct* w = open();
    ASSERT_TRUE(w);
    auto* list = w->findChild<QLineEdit*>(QStringLiteral("txtIngredients"));
    auto* pick = w->findChild<ctlComboBox*>(QStringLiteral("cboIngredients"));
    auto* button = w->findChild<QPushButton*>(QStringLiteral("cmdAddIngredient"));
    list->setText(QStringLiteral("unsalted butter,salt"));
    pick->setEditText(QStringLiteral("salt"));
    w->RefreshIngredientButton();
    EXPECT_EQ(button->text(), QStringLiteral("-"));
    button->click();
    EXPECT_EQ(list->text(), QStringLiteral("unsalted butter"));
    EXPECT_EQ(button->text(), QStringLiteral("+"));
}

TEST_F(ProductWindow, DeleteIsRefusedWhileShopsSellTheProduct)
{
    frmProduct* w = open();
    ASSERT_TRUE(w);
    ASSERT_EQ(w->cboName()->currentText(), QStringLiteral("Apples"));
    boxes.answer(AnswerOK);
    w->cmdDelete()->click();
    EXPECT_EQ(scalar("select Count(*) from Product where Name='Apples'").toInt(), 1);
    EXPECT_TRUE(boxes.lastText().contains(QStringLiteral("not deleted"))) << boxes.lastText().toStdString();
}

TEST_F(ProductWindow, DescriptionTypingStopsAtOneHundredButALongerStoredOneShowsWhole)
{
    const QString stored(180, u'd');
    household().exec(testdb::DatabaseKind::Product, "update Product set Description='" + stored + "' where ProductID=1");
    frmProduct* w = open();
    ASSERT_TRUE(w);
    auto* description = w->findChild<QLineEdit*>(QStringLiteral("txtDescription"));
    EXPECT_EQ(description->text(), stored);
    description->setFocus();
    description->end(false);
    QTest::keyClick(description, Qt::Key_X);
    EXPECT_EQ(description->text(), stored) << "no growth past the limit";
    description->setText(QString(99, u'a'));
    description->end(false);
    QTest::keyClick(description, Qt::Key_B);
    QTest::keyClick(description, Qt::Key_C);
    EXPECT_EQ(description->text().size(), 100);
}


// A product's movie plays when its Multimedia row names a file that exists; a missing file or no
// row leaves the picture closed, and a click on the picture stops and starts it.
TEST_F(ProductWindow, TheProductsMoviePlaysWhenItsFileExists)
{
    QTemporaryDir folder;
    const QString movie = folder.filePath(QStringLiteral("apples.avi"));
    {
        QFile file(movie);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("RIFF");
    }
    household().insert(testdb::DatabaseKind::Product, "Multimedia", "TableName,ID,MovieFileName",
                       {QStringLiteral("'Product', 1, '%1'").arg(movie), "'Product', 2, '/nowhere/bananas.avi'"});
    frmProduct* w = open();
    ASSERT_NE(w, nullptr);
    struct Case { const char* name; QString product; QString file; bool playing; };
    const Case cases[] = {
        {"file exists", "Apples", movie, true},
        {"file missing", "Bananas", QString(), false},
        {"no row", "Carrots", QString(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w->sclRecordMove()->setValue(w->cboName()->findText(c.product) + 1);
        settle();
        ASSERT_EQ(w->cboName()->currentText(), c.product);
        EXPECT_EQ(w->Movie()->fileName(), c.file);
        EXPECT_EQ(w->Movie()->isPlaying(), c.playing);
    }
    w->sclRecordMove()->setValue(w->cboName()->findText(QStringLiteral("Apples")) + 1);
    settle();
    emit w->Movie()->clicked();
    EXPECT_FALSE(w->Movie()->isPlaying());
    emit w->Movie()->clicked();
    EXPECT_TRUE(w->Movie()->isPlaying());
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.lastText().toStdString();
}

} // namespace
