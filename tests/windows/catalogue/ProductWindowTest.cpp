#include "controls/TypeCombo.h"
#include "controls/ctlComboBox.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlNumericText.h"
#include "controls/ctlUpDown.h"
#include "lib/mduLibNumbers.h"
#include "data/DatabaseGlobals.h"
#include "platform/Media.h"
#include "shell/WindowRegistry.h"
#include "tests/support/LocaleScope.h"
#include "tests/support/ScriptedPrinting.h"
#include "tests/support/db/HouseholdDump.h"
#include "tests/windows/WindowTest.h"
#include "tests/windows/catalogue/TabLayoutCheck.h"
#include "windows/catalogue/frmProduct.h"
#include "windows/helpers/frmCalculator.h"

#include <QApplication>
#include <QLabel>
#include <QFile>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScopeGuard>
#include <QLineEdit>
#include <QScrollBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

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
        typeNumber(w, "txtQty", QStringLiteral("2"));
        typeNumber(w, "txtWeight", QStringLiteral("250"));
    }
    // Types over a number box's text as a user does: all of it selected, then the keys.
    static ctlNumericText* typeNumber(frmProduct* w, const char* name, const QString& keys)
    {
        auto* number = w->findChild<ctlNumericText*>(QLatin1String(name));
        if (!number)
            return nullptr;
        QTest::keyClick(number->textBox(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(number->textBox(), keys);
        return number;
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

// A name typed with blanks around it and saved straight away (the name box never left) is
// stored, found again and listed under the trimmed name: a second save updates the same row.
TEST_F(ProductWindow, ANameTypedWithBlanksAroundItIsStoredOnceTrimmed)
{
    frmProduct* w = open();
    ASSERT_TRUE(w);
    typeNewProduct(w);
    w->cboName()->setText(QStringLiteral("  Rye Crackers  "));
    w->ClickCmdSave();
    w->ClickCmdSave();
    EXPECT_EQ(scalar("select Count(*) from Product where Name like '%Rye Crackers%'").toInt(), 1);
    EXPECT_EQ(scalar("select Name from Product where Name like '%Rye Crackers%'").toString(), QStringLiteral("Rye Crackers"));
    const int facts = scalar("select Count(*) from NutritionFact").toInt();
    EXPECT_EQ(scalar("select Count(*) from ProductNutritionalItem where ProductID=-2").toInt(), facts);
    EXPECT_GE(w->cboName()->findText(QStringLiteral("Rye Crackers")), 0);
    EXPECT_EQ(w->cboName()->findText(QStringLiteral("  Rye Crackers  ")), -1);
    EXPECT_EQ(w->cboName()->currentText(), QStringLiteral("Rye Crackers"));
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

// A player that reads movies the way the toolkit's does: a file it cannot read is refused at
// once, a damaged one only when it starts to play.
class FussyPlayer : public MediaPlayer {
public:
    explicit FussyPlayer(QWidget* parent) : m_picture(new QWidget(parent)) {}
    QWidget* widget() const override { return m_picture; }
    bool open(const QString& filePath) override
    {
        if (filePath.contains(QStringLiteral("unreadable")))
            return false;
        m_file = filePath;
        return true;
    }
    void play() override
    {
        if (m_file.contains(QStringLiteral("damaged")))
            emit failed(QStringLiteral("The stream holds no picture."));
        else
            m_playing = true;
    }
    void stop() override { m_playing = false; }
    void close() override
    {
        m_file.clear();
        m_playing = false;
    }
    bool isPlaying() const override { return m_playing; }
    QString fileName() const override { return m_file; }

private:
    QWidget* m_picture;
    QString m_file;
    bool m_playing = false;
};

// A movie file that is there but cannot be played names itself in the error box; the product is
// shown all the same, editable, with no movie.
TEST_F(ProductWindow, AMovieThatCannotBePlayedIsNamedInTheErrorBox)
{
    installMediaPlayerFactory([](QWidget* parent) { return std::make_unique<FussyPlayer>(parent); });
    const auto restore = qScopeGuard([] { installMediaPlayerFactory({}); });
    QTemporaryDir folder;
    struct Case { const char* name; QString product; QString file; QString reason; };
    const Case cases[] = {
        {"refused when opened", "Carrots", folder.filePath(QStringLiteral("unreadable.avi")), "cannot be read as a movie"},
        {"fails when played", "Bananas", folder.filePath(QStringLiteral("damaged.avi")), "holds no picture"},
    };
    for (const Case& c : cases) {
        QFile file(c.file);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("RIFF");
    }
    household().insert(testdb::DatabaseKind::Product, "Multimedia", "TableName,ID,MovieFileName",
                       {QStringLiteral("'Product', (select ProductID from Product where Name='Carrots'), '%1'").arg(cases[0].file),
                        QStringLiteral("'Product', 2, '%1'").arg(cases[1].file)});
    frmProduct* w = open();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->cboName()->currentText(), QStringLiteral("Apples")) << "a product without a movie comes first";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        w->sclRecordMove()->setValue(w->cboName()->findText(c.product) + 1);
        settle();
        ASSERT_EQ(w->cboName()->currentText(), c.product);
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown().front().title, QStringLiteral("Error"));
        EXPECT_TRUE(boxes.lastText().contains(c.reason)) << boxes.lastText().toStdString();
        EXPECT_TRUE(boxes.lastText().endsWith(QStringLiteral("File: ") + c.file)) << boxes.lastText().toStdString();
        EXPECT_TRUE(w->Movie()->fileName().isEmpty());
        EXPECT_EQ(w->cmdSave()->text(), QStringLiteral("&Update"));
    }
}

// A product without a movie shows the window's background where a movie would play, as a person
// sees the window: no black box.
TEST_F(ProductWindow, WithoutAMovieThePicturePlaceShowsTheWindowsBackground)
{
    installMediaPlayerFactory([](QWidget* parent) { return createToolkitMediaPlayer(parent); });
    const auto restore = qScopeGuard([] { installMediaPlayerFactory({}); });
    frmProduct* w = open();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->Movie()->fileName().isEmpty());
    QWidget* picture = w->Movie()->widget();
    ASSERT_TRUE(picture->isVisible());
    QWidget* frame = w->window();
    const QImage shown = frame->grab().toImage();
    const QPoint middle = picture->mapTo(frame, picture->rect().center());
    const QPoint beside = picture->mapTo(frame, QPoint(-3, picture->height() / 2));
    EXPECT_EQ(shown.pixelColor(middle), shown.pixelColor(beside));
    EXPECT_NE(shown.pixelColor(middle), QColor(Qt::black));
    saveGrab(w, QStringLiteral("product-without-movie"));
}

// The purchase history keeps its column headings once a record fills it: clearing the grid for
// each record cleared its heading row too, and the columns read as nothing.
TEST_F(ProductWindow, ThePurchaseHistoryShowsItsHeadings)
{
    frmProduct* w = open();
    ASSERT_NE(w, nullptr);
    QTabBar* bar = w->sstDetails()->tabBar();
    clickAt(bar, bar->tabRect(4).center());
    settle();
    ASSERT_EQ(w->sstDetails()->currentIndex(), 4);
    QStringList headings;
    for (int c = 0; c < 5; ++c)
        headings << w->grdItem()->TextMatrix(0, c);
    EXPECT_EQ(headings.join(u'|').toStdString(), "No.|Date|Qty|Unit|Shop");
    saveGrab(w, QStringLiteral("product-purchase-history"));
}

// The purchase history's dates have four-digit years, as every other grid's: "03.02.23" read as
// another century's day.
TEST_F(ProductWindow, ThePurchaseHistoryWritesItsDatesWithFourDigitYears)
{
    ASSERT_TRUE(gProductDatabase->Execute(QStringLiteral(
        "INSERT INTO ShoppingItem (ShoppingItemID, ShopID, ProductID, NormalPrice) VALUES (900, 1, 1, 2.5)")));
    ASSERT_TRUE(gProductDatabase->Execute(QStringLiteral(
        "INSERT INTO Purchase (PurchaseID, Name, PurchaseDate, Year, Status) VALUES (900, 'Oats', #02/03/2023#, 2023, 'C')")));
    ASSERT_TRUE(gProductDatabase->Execute(QStringLiteral(
        "INSERT INTO PurchaseDetail (PurchaseDetailID, PurchaseID, ShoppingItemID, Qty, Unit, NormalPrice, Total) "
        "VALUES (900, 900, 900, 2, 'L', 2.35, 4.7)")));
    const QString product = scalar(QStringLiteral("SELECT Name FROM Product WHERE ProductID = 1")).toString();
    struct Case { const char* name; QLocale locale; QString date; };
    const Case cases[] = {
        {"German", QLocale(QLocale::German, QLocale::Germany), "03.02.2023"},
        {"English", QLocale(QLocale::English, QLocale::UnitedStates), "2/3/2023"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LocaleScope scope(c.locale);
        frmProduct* w = open();
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(QMetaObject::invokeMethod(w, "ShowLinkProductDetails", Q_ARG(QString, product)));
        settle();
        QTabBar* bar = w->sstDetails()->tabBar();
        clickAt(bar, bar->tabRect(4).center());
        settle();
        EXPECT_EQ(w->grdItem()->TextMatrix(1, 1), c.date);
        saveGrab(w, QStringLiteral("product-purchase-history-") + c.locale.name());
        w->setRecordChanged(false);
        w->parentWidget()->close();
        settle();
    }
}

// File > Print prints the focused history grid or summary grid; with the name box focused it
// shows "Purch History" and prints nothing.
TEST_F(ProductWindow, PrintingFollowsTheFocusedControl)
{
    QTemporaryDir folder;
    ScriptedPrinting printer(folder.path());
    frmProduct* w = open();
    ASSERT_NE(w, nullptr);
    struct Case { const char* name; int tab; QWidget* focus; int pages; int tabAfter; };
    const Case cases[] = {
        {"purchase history", 4, w->grdItem(), 1, 4},
        {"summary grid", 2, w->grdSummary(), 1, 2},
        {"name box", 0, w->cboName(), 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w->sstDetails()->setCurrentIndex(c.tab);
        settle();
        c.focus->setFocus();
        settle();
        ASSERT_TRUE(c.focus == QApplication::focusWidget() || c.focus->isAncestorOf(QApplication::focusWidget()));
        const qsizetype before = printer.files().size();
        QMetaObject::invokeMethod(w, "FormPrint");
        ASSERT_EQ(printer.files().size(), before + c.pages);
        if (c.pages > 0)
            EXPECT_EQ(ScriptedPrinting::pageCount(printer.files().back()), 1);
        EXPECT_EQ(w->sstDetails()->currentIndex(), c.tabAfter);
    }
}

// The tour's steps open the category window and show "Other" or "Purch History", leaving the
// product window in front; another step only brings the window forward.
TEST_F(ProductWindow, TheTourStepsOpenTheCategoryWindowAndShowTheirTab)
{
    frmProduct* w = open();
    ASSERT_NE(w, nullptr);
    auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_NE(sub, nullptr);
    struct Case { const char* name; int step; int tab; };
    const Case cases[] = {{"step 1", 1, 1}, {"step 2", 2, 4}, {"no such step", 7, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMetaObject::invokeMethod(w, "ZibbaAssistance", Q_ARG(int, c.step));
        settle();
        EXPECT_NE(WindowRegistry::instance().findForm(QStringLiteral("frmCategory")), nullptr);
        EXPECT_EQ(w->sstDetails()->currentIndex(), c.tab);
        EXPECT_EQ(sub->mdiArea()->activeSubWindow(), sub);
    }
    saveGrab(w, QStringLiteral("product-tour"));
}

// Other windows reach a product by its name, and a calculator hands its result to a box.
TEST_F(ProductWindow, AProductIsShownByNameAndTakesACalculatorsResult)
{
    frmProduct* w = open();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(QMetaObject::invokeMethod(w, "ShowLinkProductDetails", Q_ARG(QString, QStringLiteral("Carrots"))));
    settle();
    EXPECT_EQ(w->cboName()->currentText(), QStringLiteral("Carrots"));
    EXPECT_EQ(w->sclRecordMove()->value(), w->cboName()->findText(QStringLiteral("Carrots")) + 1);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Carrots - Product Details"));

    auto* qty = w->findChild<ctlNumericText*>(QStringLiteral("txtQty"));
    ASSERT_TRUE(qty);
    ASSERT_TRUE(QMetaObject::invokeMethod(w, "ReturnFromCalculator", Q_ARG(QWidget*, qty), Q_ARG(QString, QStringLiteral("12.5"))));
    EXPECT_EQ(qty->Text(), QStringLiteral("12.5"));
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.lastText().toStdString();
}

// A click on "Quality:" or "Weight:" opens the calculator for that box: its Set writes the result
// into the box and the save stores it. The calculator opened, but with Set
// disabled and nothing written back, as the call never reached it.
TEST_F(ProductWindow, TheQuantityAndWeightLabelsHandTheirBoxToTheCalculator)
{
    struct Case {
        const char* name;
        QLocale locale;
        const char* label;
        const char* box;
        QString keys;
        QString shown;
        const char* column;
        double stored;
    };
    const Case cases[] = {
        {"quantity, English", QLocale(QLocale::English, QLocale::UnitedStates), "lblQty", "txtQty", "7*6", "42", "Qty", 42},
        {"weight, German", QLocale(QLocale::German, QLocale::Germany), "lblWeight", "txtWeight", "9*5", "45", "Weight", 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LocaleScope locale(c.locale);
        frmProduct* w = open();
        ASSERT_TRUE(w);
        w->sstDetails()->setCurrentIndex(1);
        settle();
        auto* label = w->findChild<QLabel*>(QLatin1String(c.label));
        auto* number = w->findChild<ctlNumericText*>(QLatin1String(c.box));
        ASSERT_TRUE(label && number);
        // The calculator waits inside the click: a hand on it presses the keys and Set then.
        bool setWasEnabled = false;
        QTimer hand;
        hand.setInterval(10);
        QObject::connect(&hand, &QTimer::timeout, [&] {
            auto* calculator = qobject_cast<frmCalculator*>(WindowRegistry::instance().findForm(QStringLiteral("frmCalculator")));
            if (!calculator || !calculator->waiting())
                return;
            hand.stop();
            auto* set = calculator->findChild<QPushButton*>(QStringLiteral("Operator_5"));
            setWasEnabled = set && set->isEnabled();
            QTest::keyClicks(calculator, c.keys);
            if (set)
                clickAt(set, set->rect().center());
        });
        hand.start();
        clickAt(label, label->rect().center());
        settle();
        hand.stop();
        EXPECT_TRUE(setWasEnabled) << "the calculator was not waiting for this box with Set enabled";
        EXPECT_EQ(number->Text(), c.shown);
        const QString name = w->cboName()->currentText();
        w->ClickCmdSave();
        settle();
        EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select %1 from Product where Name='%2'").arg(QLatin1String(c.column), name)).toDouble(),
                         c.stored);
        w->parentWidget()->close();
        settle();
    }
}

// Weight and quantity are number boxes: letters never stand in them, the arrows step by one
// within -1,000,000 to 1,000,000, and what the box holds is what the save stores.
TEST_F(ProductWindow, WeightAndQuantityTakeNumbersOnly)
{
    frmProduct* w = open();
    ASSERT_TRUE(w);
    w->sstDetails()->setCurrentIndex(1);
    settle();
    EXPECT_EQ(layoutFaults(w, {}, kTabLayoutRule).join(QLatin1String(" | ")).toStdString(), "");
    for (const char* name : {"txtWeight", "txtQty"}) {
        SCOPED_TRACE(name);
        const auto* box = w->findChild<ctlNumericText*>(QLatin1String(name));
        ASSERT_TRUE(box);
        const QString held = box->Text();
        // No letter is taken: the box keeps the number it held (it became 0 in its place).
        ctlNumericText* number = typeNumber(w, name, QStringLiteral("abc"));
        ASSERT_TRUE(number);
        EXPECT_EQ(number->Text(), held);
        EXPECT_EQ(number->Min(), -1000000);
        EXPECT_EQ(number->Max(), 1000000);
        EXPECT_LE(number->upDown()->geometry().right(), number->rect().right()) << "the arrows lie inside the box";
        typeNumber(w, name, QStringLiteral("3"));
        number->updButton_UpClick();
        EXPECT_EQ(number->Text(), QStringLiteral("4"));
    }
    // The x after 12 is not taken: 12 stands, and is what is stored.
    EXPECT_EQ(typeNumber(w, "txtWeight", QStringLiteral("12x"))->Text(), QStringLiteral("12"));
    EXPECT_TRUE(w->cmdSave()->isEnabled()) << "typing in a number box is an edit";
    w->ClickCmdSave();
    const QString name = w->cboName()->currentText();
    EXPECT_FLOAT_EQ(scalar("select Weight from Product where Name='" + name + "'").toFloat(), 12);
    EXPECT_FLOAT_EQ(scalar("select Qty from Product where Name='" + name + "'").toFloat(), 4);
    saveGrab(w, QStringLiteral("product-number-boxes"));
}

// Apples' stored nutrition: Energy 218 and Protein 2.5, the facts' first two lines.
class ProductNutrition : public ProductWindow {
protected:
    void beforeMainWindow() override
    {
        ProductWindow::beforeMainWindow();
        household().insert(testdb::DatabaseKind::Product, "ProductNutritionalItem",
                           "ProductNutritionalItemID,ProductID,NutritionaFactID,Qty", {"1, 1, 1, 218", "2, 1, 2, 2.5"});
    }
    // Apples shown on the Other tab, its nutrition grid holding the stored lines.
    ctlEditGrid* openNutrition(frmProduct*& w)
    {
        w = open();
        if (!w)
            return nullptr;
        w->sstDetails()->setCurrentIndex(1);
        settle();
        auto* grid = w->findChild<ctlEditGrid*>(QStringLiteral("grdNutrition"));
        EXPECT_TRUE(grid && grid->isVisible()) << "Apples' category shows the nutrition grid";
        if (grid)
            EXPECT_EQ(grid->TextMatrix(1, 1), QStringLiteral("Energy"));
        return grid;
    }
    static QString energy() { return scalar("select Qty from ProductNutritionalItem where ProductNutritionalItemID=1").toString(); }
};

// The nutrition Qty column holds numbers only: a word typed there is refused at the cell, which
// keeps its number, however the cell is left, and the save stores nothing of it (it was stored
// as 0). A number in the locale's own form is stored as typed.
TEST_F(ProductNutrition, AWordInTheQtyColumnIsRefusedAtTheCellAndNothingIsStored)
{
    enum class Out { Enter, Tab, ClickOtherRow };
    struct Case {
        const char* name;
        const char* locale;
        QString typed;
        Out out;
        double stored;   // -1: refused, the stored 218 stays
    };
    const Case cases[] = {
        {"word, Enter", "en_US", "abc", Out::Enter, -1},
        {"word, Tab", "en_GB", "some", Out::Tab, -1},
        {"word, a click on another line", "de_DE", "abc", Out::ClickOtherRow, -1},
        {"digits and a letter", "de_CH", "12x", Out::Enter, -1},
        {"word, French", "fr_FR", "beaucoup", Out::Tab, -1},
        {"English number", "en_US", "220.5", Out::Enter, 220.5},
        {"German number", "de_DE", "220,5", Out::Tab, 220.5},
        {"Swiss grouped number", "de_CH", "1'220.5", Out::ClickOtherRow, 1220.5},
        {"French number", "fr_FR", "220,5", Out::Enter, 220.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", " + c.locale + ": " + c.typed.toStdString());
        const LocaleScope locale{QLocale(QString::fromLatin1(c.locale))};
        ASSERT_TRUE(gProductDatabase->Execute(QStringLiteral("update ProductNutritionalItem set Qty=218 where ProductNutritionalItemID=1")));
        frmProduct* w = nullptr;
        ctlEditGrid* grid = openNutrition(w);
        ASSERT_TRUE(grid);
        const QString held = grid->TextMatrix(1, 2);
        ASSERT_EQ(mduLib::NumberOf(held, -1), 218);
        const testdb::HouseholdDump before = testdb::HouseholdDump::ofHousehold();
        TestBalloon balloon;
        clickCell(grid, 1, 2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), c.typed);
        if (c.out == Out::Enter)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        else if (c.out == Out::Tab)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        else
            clickCell(grid, 3, 2);
        settle();
        const bool refused = c.stored < 0;
        if (refused) {
            EXPECT_EQ(grid->TextMatrix(1, 2), held) << "the cell keeps its number";
            EXPECT_TRUE(balloon.balloon.Shown());
            EXPECT_TRUE(grid->LastEntryReplaced().contains(c.typed)) << grid->LastEntryReplaced().toStdString();
        } else {
            EXPECT_FALSE(balloon.balloon.Shown()) << balloon.balloon.TipText().toStdString();
            EXPECT_EQ(mduLib::NumberOf(grid->TextMatrix(1, 2), -1), c.stored);
        }
        saveGrabWithBalloon(w, QStringLiteral("product-nutrition-%1-%2").arg(QLatin1String(c.locale)).arg(refused ? "word" : "number"));
        balloon.balloon.Destroy();
        w->ClickCmdSave();
        settle();
        EXPECT_TRUE(boxes.shown().isEmpty() || boxes.lastText().contains(QStringLiteral("Update")))
            << boxes.lastText().toStdString();
        const QList<testdb::RowChange> changes = testdb::compare(before, testdb::HouseholdDump::ofHousehold());
        // The save stamps the product; its untouched notes (none stored) stay none.
        std::vector<testdb::AllowedChange> allowed = {
            {.table = QStringLiteral("Product"), .columns = {QStringLiteral("LastModified")}}};
        if (!refused)
            allowed.push_back({.table = QStringLiteral("ProductNutritionalItem"), .columns = {QStringLiteral("Qty")},
                               .row = [](const testdb::RowChange& r) { return r.id() == 1; }});
        EXPECT_EQ(testdb::describe(testdb::unexpected(changes, allowed)).toStdString(), "");
        EXPECT_DOUBLE_EQ(energy().toDouble(), refused ? 218 : c.stored);
        EXPECT_EQ(scalar("select Count(*) from ProductNutritionalItem where ProductID=1 and Qty=0").toInt(), 0);
        boxes.clear();
        w->parentWidget()->close();
        settle();
    }
}

// A nutrition quantity that is no number and reached the grid by no typing (a cell written by
// code, which the grid does not check) stops the save with a box naming the line, the Other tab
// and the cell shown; nothing is written.
TEST_F(ProductNutrition, TheSaveRefusesANutritionQuantityThatIsNoNumber)
{
    frmProduct* w = nullptr;
    ctlEditGrid* grid = openNutrition(w);
    ASSERT_TRUE(grid);
    grid->setTextMatrix(2, 2, QStringLiteral("lots"));
    w->findChild<QLineEdit*>(QStringLiteral("txtDescription"))->setText(QStringLiteral("Green apples"));
    w->sstDetails()->setCurrentIndex(0);
    settle();
    const testdb::HouseholdDump before = testdb::HouseholdDump::ofHousehold();
    w->ClickCmdSave();
    settle();
    EXPECT_EQ(describe(compare(before, testdb::HouseholdDump::ofHousehold())).toStdString(), "");
    EXPECT_TRUE(questions().join(QLatin1Char('|')).contains(QStringLiteral("Protein (nutrition line 2), \"lots\", is not a number")))
        << questions().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(w->sstDetails()->currentIndex(), 1);
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_EQ(grid->Col(), 2);
    EXPECT_EQ(grid->TextMatrix(2, 2), QStringLiteral("lots")) << "what was there stays on screen";
    EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("txtDescription"))->text(), QStringLiteral("Green apples"));
}

} // namespace

// New, a name typed, Tab, and the description typed at once, Tab to the category and a choice
// typed there, Add: the keys land where a person sends them, no question comes between, and the
// product is stored with what was typed and chosen.
TEST_F(ProductWindow, ANewProductTypedAcrossItsFieldsKeepsEveryKeyAndIsStoredWithThem)
{
    frmProduct* w = open();
    ASSERT_NE(w, nullptr);
    activate(w);
    clickAt(w->cmdNew(), w->cmdNew()->rect().center());
    settle();
    QTest::keyClicks(QApplication::focusWidget(), "Zesty Lime Soda");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    auto* description = w->findChild<QLineEdit*>("txtDescription");
    EXPECT_EQ(QApplication::focusWidget(), description);
    QTest::keyClicks(QApplication::focusWidget(), "Fizzy drink 330 ml");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    auto* category = w->findChild<ctlComboBox*>("cboCategory");
    EXPECT_EQ(QApplication::focusWidget(), category);
    QTest::keyClicks(QApplication::focusWidget(), "Soft");
    settle();
    EXPECT_TRUE(boxes.shown().empty()) << boxes.lastText().toStdString();
    EXPECT_EQ(w->cboName()->currentText(), "Zesty Lime Soda");
    EXPECT_EQ(description->text(), "Fizzy drink 330 ml");
    EXPECT_EQ(category->currentText(), "Soft Drinks");

    boxes.answer(AnswerOK);
    clickAt(w->cmdSave(), w->cmdSave()->rect().center());
    settle();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(scalar("SELECT Description & '|' & CategoryID FROM Product WHERE Name = 'Zesty Lime Soda'").toString(),
              "Fizzy drink 330 ml|10");
}

namespace {

// Keys to the focus widget one at a time, as fast as a test sends them, with the event loop run
// for `paceMs` after each as a person's typing lets it run: the timers of the window and of its
// name box (the pause after typing) fire between the keys as they would.
void typeAtPace(const QString& keys, int paceMs = 30)
{
    for (const QChar key : keys) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        if (key == u'\t')
            QTest::keyClick(focus, Qt::Key_Tab);
        else
            QTest::keyClick(focus, char(key.unicode()));
        QTest::qWait(paceMs);
    }
}

} // namespace

// New, a name, Tab and at once a description, typed at a person's pace, whether New was pressed
// once the window had filled its lists or as soon as it showed (its name list still to come): the
// keys after Tab reach the description, none goes to the name box or to a button, and no question
// comes, neither then nor once the name box's pause after typing has passed. A report had "Fizzy "
// lost, "drink 330 ml" added to the name, and an "add ... ?" question 1.5 s after Tab.
TEST_F(ProductWindow, ADescriptionTypedAtOnceAfterTabKeepsEveryKey)
{
    for (const bool atOnce : {false, true}) {
        SCOPED_TRACE(atOnce ? "New as soon as the window shows" : "New once the window has loaded");
        frmProduct* w = nullptr;
        if (atOnce) {
            ASSERT_TRUE(WindowRegistry::instance().runCommand(1, 4));
            QApplication::processEvents();
            w = qobject_cast<frmProduct*>(WindowRegistry::instance().findForm(QStringLiteral("frmProduct")));
        } else {
            w = open();
        }
        ASSERT_NE(w, nullptr);
        activate(w);
        clickAt(w->cmdNew(), w->cmdNew()->rect().center());
        QApplication::processEvents();
        const QString name = atOnce ? QStringLiteral("Zesty Lime Soda") : QStringLiteral("Zesty Lemon Soda");
        typeAtPace(name + u'\t' + QStringLiteral("Fizzy drink 330 ml"));
        auto* description = w->findChild<QLineEdit*>("txtDescription");
        EXPECT_EQ(QApplication::focusWidget(), description);
        // Past the name box's pause after typing (1 s in the shipped settings) and the window's
        // later loading steps.
        QTest::qWait(2000);
        EXPECT_TRUE(boxes.shown().empty()) << boxes.lastText().toStdString();
        EXPECT_EQ(w->cboName()->currentText(), name);
        EXPECT_EQ(description->text(), "Fizzy drink 330 ml");
        EXPECT_EQ(QApplication::focusWidget(), description);

        boxes.answer(AnswerOK);
        clickAt(w->cmdSave(), w->cmdSave()->rect().center());
        settle();
        EXPECT_EQ(scalar("SELECT Description FROM Product WHERE Name = '" + name + "'").toString(), "Fizzy drink 330 ml");
        boxes.clear();
        static_cast<QWidget*>(w->parentWidget())->close();
        settle();
    }
}
