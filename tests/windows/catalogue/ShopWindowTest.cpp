/*
 * Drives the shop window of the household program through its form class and its widgets, then
 * checks what it shows, what message boxes appeared and what reached the database. Each test gets
 * the window from open(), and most then choose a shop by name with select(). Rows a test needs are
 * inserted through household() before open(), so the window loads them. Stored values are read
 * back with SQL rather than from the form, which tells a real save from text that merely stayed on
 * screen. The boxes recorder is shared by a whole test, so it is cleared just before the action
 * whose messages matter.
 */
#include "controls/TypeCombo.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlFlexGrid.h"
#include "data/DatabaseGlobals.h"
#include "data/Engine.h"
#include "data/Recordset.h"
#include "data/clsDatabase.h"
#include "shell/WindowRegistry.h"
#include "tests/support/ScriptedClock.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/windows/WindowTest.h"
#include "tests/windows/catalogue/ItemBalloonCheck.h"
#include "tests/windows/catalogue/TabLayoutCheck.h"
#include "windows/catalogue/frmShop.h"

#include <QApplication>
#include <QChartView>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <memory>

using namespace cw;
using namespace cw::test;

namespace {

// Returns the first field of the query's current record. When the recordset can't be opened the
// result is an invalid QVariant, which reads as 0 through toInt() and as an empty string through
// toString(), so compare with a non-empty value wherever a failed query must not pass.
QVariant scalar(const QString& sql)
{
    std::unique_ptr<Recordset> rs;
    if (!gProductDatabase->OpenRecordSet(sql, rs, 4))
        return {};
    return rs->Field(0);
}

// Fixture shared by all the tests here: it opens the window the way the menu does and picks shops
// by name.
class ShopWindow : public WindowTest {
protected:
    // Returns null when the window is not found or is of another type, so each caller asserts the
    // pointer before using it. GoogleTest's ASSERT macros need a function returning void, hence
    // the EXPECT and the plain return here.
    frmShop* open()
    {
        EXPECT_TRUE(WindowRegistry::instance().runCommand(1, 6));
        settle();
        auto* w = qobject_cast<frmShop*>(WindowRegistry::instance().findForm(QStringLiteral("frmShop")));
        if (!w)
            return nullptr;
        w->Activate();   // as the main window activates the child it opened
        // The triggers are run by hand, after Activate(), so that a test receives the window with
        // these steps behind it and need not wait for them.
        for (int i = 0; i < 3; ++i)
            w->RunNextTrigger();
        return w;
    }
    // Chooses a shop by its exact name. The index is checked before it is used, since findText()
    // gives -1 for an unknown name; that ASSERT leaves only this helper, and the calling test
    // carries on.
    void select(frmShop* w, const QString& name)
    {
        w->cboName()->setText(name);
        const int index = w->cboName()->findText(name);
        ASSERT_GE(index, 0) << name.toStdString();
        w->cboName()->setListIndex(index);
        settle();
    }
    // Finds a descendant by object name and type; the result is null if either differs.
    template <typename T> T* child(QWidget* w, const char* name) { return w->findChild<T*>(QString::fromLatin1(name)); }
};

TEST_F(ShopWindow, OpensFromTheMenuWithItsShops)
{
    for (int item : {4, 5, 6})
        EXPECT_TRUE(WindowRegistry::instance().hasCommand(1, item)) << item;
    frmShop* w = open();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->cboName()->count(), 4);
    // The first entry is checked before any selection is made, so it shows what the window picks
    // by itself on opening.
    EXPECT_EQ(w->cboName()->currentText(), QStringLiteral("Chemist Plus")) << "ordered by name, the first shown";
    select(w, QStringLiteral("FreshMart"));
    EXPECT_EQ(child<QLineEdit>(w, "txtDescription")->text(), QStringLiteral("Supermarket"));
    w->sstDetails()->setCurrentIndex(4);
    settle();
    // Row 0 of the grid holds the headings and the items start at row 1, so the two checks cover a
    // cell of each kind.
    EXPECT_EQ(w->grdItem()->TextMatrix(1, 1), QStringLiteral("Apples"));
    EXPECT_EQ(w->grdItem()->TextMatrix(0, 2), QStringLiteral("Price"));
    saveGrab(w, QStringLiteral("shop-items"));
    w->sstDetails()->setCurrentIndex(1);
    saveGrab(w, QStringLiteral("shop-other"));
    w->sstDetails()->setCurrentIndex(0);
    saveGrab(w, QStringLiteral("shop"));
}

TEST_F(ShopWindow, ChecksStopTheSaveAndTheSaveStampsItsTime)
{
    // The scripted clock starts at 10:00, before the window opens, so that the time of loading is
    // known and can be told apart from the time of saving.
    ScriptedClock clock(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
    frmShop* w = open();
    ASSERT_TRUE(w);
    select(w, QStringLiteral("Corner Grocer"));
    auto* postcode = w->findChild<QComboBox*>(QStringLiteral("cboPostcode"));
    // The box takes no more than the field holds: the eleventh character never gets in.
    postcode->setEditText(QStringLiteral("12345678901"));
    EXPECT_EQ(postcode->currentText(), QStringLiteral("1234567890"));
    // Typing alone writes nothing: the stored postcode is still empty until the save further down.
    EXPECT_EQ(scalar("select Postcode from Shop where ShopID=1").toString(), QString());

    // Ten characters pass; the stored time is the time of saving, not of loading.
    postcode->setEditText(QStringLiteral("1234567890"));
    // One hour passes between loading and saving, from 10:00 to 11:00. LastModified must then
    // equal 11:00; a stamp taken when the shop was loaded would read 10:00 and fail.
    clock.advanceSecs(3600);
    boxes.clear();
    w->ClickCmdSave();   // the question is answered OK
    EXPECT_EQ(scalar("select Postcode from Shop where ShopID=1").toString(), QStringLiteral("1234567890"));
    EXPECT_EQ(scalar("select LastModified from Shop where ShopID=1").toDateTime(), clock.now());

    // A blank name is no name: Save is not offered, File > Save does what the button would (nothing)
    // and no shop is added.
    const int shops = scalar("select Count(*) from Shop").toInt();
    w->cmdNew()->click();
    w->cboName()->setText(QStringLiteral("   "));
    EXPECT_FALSE(w->cmdSave()->isEnabled());
    boxes.clear();
    // Called directly because a disabled button ignores clicks; this reaches the save code itself,
    // which must refuse the blank name without a message.
    w->ClickCmdSave();
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.lastText().toStdString();
    EXPECT_EQ(scalar("select Count(*) from Shop").toInt(), shops);
}

// A full disk gave several raw "database or disk is full" boxes: now one says it plainly, nothing
// is written and the window keeps what was typed.
TEST_F(ShopWindow, AFullDiskIsToldOnceAndTheTypedTextStays)
{
    frmShop* w = open();
    ASSERT_TRUE(w);
    select(w, QStringLiteral("Corner Grocer"));
    auto* description = child<QLineEdit>(w, "txtDescription");
    // Read before the fault is set, to have the value that must survive the failed save.
    const QString stored = scalar("select Description from Shop where ShopID=1").toString();
    description->setText(QStringLiteral("Open late on Thursdays"));
    boxes.clear();
    // The fault is switched on only after the window has loaded and the text is typed, so it
    // strikes the save alone, and it is lifted straight after so that the queries and the second
    // save below work normally.
    engine::setFileFault({.failAtWrite = 1});
    w->ClickCmdSave();
    engine::setFileFault({});
    QStringList full;
    // Other boxes may appear during a save, so only those titled Disk Full are counted, while none
    // of them may show a raw engine error.
    for (const MessageBox& box : boxes.shown()) {
        EXPECT_FALSE(box.text.contains(QStringLiteral("Error #"))) << box.text.toStdString();
        if (box.title == QStringLiteral("Disk Full"))
            full << box.text;
    }
    // An ASSERT, because the next line indexes the list.
    ASSERT_EQ(full.size(), 1) << boxes.lastText().toStdString();
    EXPECT_TRUE(full[0].contains(QStringLiteral("Free some space on that disk, then try again"))) << full[0].toStdString();
    EXPECT_EQ(description->text(), QStringLiteral("Open late on Thursdays"));
    EXPECT_EQ(scalar("select Description from Shop where ShopID=1").toString(), stored);
    // With room again the same save goes through.
    QCoreApplication::processEvents();
    boxes.clear();
    w->ClickCmdSave();
    EXPECT_EQ(scalar("select Description from Shop where ShopID=1").toString(), QStringLiteral("Open late on Thursdays"));
}

// A name of 10,000 characters was refused at the save with the engine's "field is too small":
// the boxes bound to text fields take no more than their fields hold.
TEST_F(ShopWindow, TextBoxesTakeNoMoreThanTheirFieldsHold)
{
    frmShop* w = open();
    ASSERT_TRUE(w);
    select(w, QStringLiteral("Corner Grocer"));
    const QString flood(10000, u'x');
    // One bound box with the number of characters its field holds.
    struct Case { const char* name; QLineEdit* box; int size; };
    const Case cases[] = {{"name", w->cboName()->lineEdit(), 30},
                          {"suburb", child<QComboBox>(w, "cboSuburb")->lineEdit(), 30},
                          {"website", child<QLineEdit>(w, "txtWebSite"), 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.box, nullptr);
        // Emptied for each box, since name and suburb share the limit of 30: the message left by
        // the first would otherwise satisfy the check for the second.
        main().setStatusMessage(QString());
        // With everything selected the insert replaces the old text. Without this the result would
        // begin with the shop's own name or suburb, and the comparison with 30 x's below would
        // fail.
        c.box->selectAll();
        c.box->insert(flood);
        EXPECT_EQ(c.box->text().size(), c.size);
        // The cut is said, so a long name is not cut short without a word.
        EXPECT_TRUE(main().statusMessage().contains(QStringLiteral("at most %1 characters").arg(c.size)))
            << main().statusMessage().toStdString();
    }
    boxes.clear();
    w->ClickCmdSave();
    for (const MessageBox& box : boxes.shown())
        EXPECT_FALSE(box.text.contains(QStringLiteral("too small"))) << box.text.toStdString();
    // A new name saves the shop under it, each field whole up to its size.
    const QString where = QStringLiteral(" from Shop where Name='%1'").arg(QString(30, u'x'));
    EXPECT_EQ(scalar("select Count(*)" + where).toInt(), 1) << boxes.lastText().toStdString();
    EXPECT_EQ(scalar("select Suburb" + where).toString(), QString(30, u'x'));
    EXPECT_EQ(scalar("select Website" + where).toString(), QString(200, u'x'));
}

TEST_F(ShopWindow, MailGoesToTheShopAndTheWebSiteOpensAsHttp)
{
    ScriptedDesktop desktop;
    desktop.addProgram(QStringLiteral("xdg-email"));
    frmShop* w = open();
    ASSERT_TRUE(w);
    auto* email = w->findChild<QLineEdit*>(QStringLiteral("txteMailAddress"));
    auto* web = w->findChild<QLineEdit*>(QStringLiteral("txtWebSite"));
    email->setText(QStringLiteral("orders@bobs.example"));
    web->setText(QStringLiteral("www.bobs.example"));
    QTest::mouseDClick(email, Qt::LeftButton);
    QTest::mouseDClick(web, Qt::LeftButton);
    ASSERT_EQ(desktop.started().size(), 1);
    EXPECT_TRUE(desktop.started()[0].arguments.contains(QStringLiteral("orders@bobs.example")));
    EXPECT_FALSE(desktop.started()[0].arguments.contains(QStringLiteral("--subject"))) << "the address is no subject";
    ASSERT_EQ(desktop.opened().size(), 1);
    EXPECT_EQ(desktop.opened()[0], QUrl(QStringLiteral("http://www.bobs.example")));

    // Blank boxes do nothing.
    email->clear();
    web->clear();
    QTest::mouseDClick(email, Qt::LeftButton);
    QTest::mouseDClick(web, Qt::LeftButton);
    // Both counts still stand at 1 from the first round, so the double-clicks on empty boxes added
    // nothing.
    EXPECT_EQ(desktop.started().size(), 1);
    EXPECT_EQ(desktop.opened().size(), 1);
}

// Marks two items, of which only the first appears in a purchase, and deletes both at once: item 1
// must stay and item 2 must go.
TEST_F(ShopWindow, DeletingMarkedItemsKeepsThoseInUse)
{
    household().insert(testdb::DatabaseKind::Product, "Purchase", "PurchaseID,Name,Status", {"1, 'Week 1', 'C'"});
    // This row ties purchase 1 to shopping item 1, which is what makes that item count as in use.
    household().insert(testdb::DatabaseKind::Product, "PurchaseDetail", "PurchaseID,ShoppingItemID,Qty", {"1, 1, 1"});
    frmShop* w = open();
    ASSERT_TRUE(w);
    select(w, QStringLiteral("Valley Markets"));
    w->sstDetails()->setCurrentIndex(4);
    settle();
    ctlEditGrid* grid = w->grdItem();
    // The row's data is the ShoppingItemID, so this confirms that grid row 1 is the very item the
    // purchase refers to.
    ASSERT_EQ(grid->RowData(1), 1) << "Apples, bought";
    for (int row : {1, 2})
        w->SetRowSelected(row, true);
    EXPECT_TRUE(w->RowSelected(1));
    // The answers are queued before the call, in the order in which the boxes will ask for them.
    boxes.answer(AnswerYes);
    boxes.answer(AnswerOK);
    w->DeleteSelectedShoppingItem();
    EXPECT_EQ(scalar("select Count(*) from ShoppingItem where ShoppingItemID=1").toInt(), 1);
    EXPECT_EQ(scalar("select Count(*) from ShoppingItem where ShoppingItemID=2").toInt(), 0);
    EXPECT_EQ(grid->TextMatrix(1, 1), QStringLiteral("Apples"));
    // Emptying the row instead of removing it keeps the numbers of the rows below unchanged.
    EXPECT_EQ(grid->TextMatrix(2, 1), QString()) << "the deleted row is emptied in place";
    EXPECT_TRUE(boxes.lastText().contains(QStringLiteral("kept")));
}

TEST_F(ShopWindow, DoubleQuestionMarkGraphOfAShopWithAnApostrophe)
{
    // The doubled quote is SQL's way of writing one apostrophe, so the stored name is Bob's. Such
    // a name would end a quoted literal early if it were put into a query as it stands, which is
    // why the graph is drawn for this shop.
    household().insert(testdb::DatabaseKind::Product, "Shop", "ShopID,Name", {"9, 'Bob''s'"});
    household().insert(testdb::DatabaseKind::Product, "ShoppingItem", "ShopID,ProductID,NormalPrice", {"9, 1, 2", "9, 5, 3"});
    frmShop* w = open();
    ASSERT_TRUE(w);
    select(w, QStringLiteral("Bob's"));
    w->sstDetails()->setCurrentIndex(3);
    settle();
    QTreeWidget* names = w->tvGraphName();
    QTreeWidgetItem* node = nullptr;
    for (int i = 0; i < names->topLevelItemCount(); ++i)
        if (names->topLevelItem(i)->text(0) == QStringLiteral("Items by Category"))
            node = names->topLevelItem(i);
    ASSERT_TRUE(node);
    names->setCurrentItem(node);
    // Setting the current item does not emit itemClicked, so the signal is sent by hand to stand
    // for the user's click.
    emit names->itemClicked(node, 0);
    settle();
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.lastText().toStdString();
    EXPECT_TRUE(w->chaGraph()->isVisible());
    saveGrab(w, QStringLiteral("shop-graph"));
}

// The Shopping Item tab's splitter divides the category tree from the price grid: dragged, the tree
// and the grid follow, and a drop past either end stays 400 twips inside the tab.
TEST_F(ShopWindow, TheShoppingItemSplitterDividesTreeAndGrid)
{
    frmShop* w = open();
    ASSERT_TRUE(w);
    select(w, QStringLiteral("FreshMart"));
    w->sstDetails()->setCurrentIndex(4);
    settle();
    QWidget* image = w->imgSplitter(0);
    ASSERT_TRUE(image->isVisible()) << "the splitter shows on the Shopping Item tab";
    auto* tree = child<QTreeWidget>(w, "tvCategory");
    ctlEditGrid* grid = w->grdItem();
    // Drags the splitter sideways from its centre by dx pixels; a negative dx moves it left.
    auto drag = [image](int dx) {
        const QPoint from = image->rect().center();
        dragAt(image, from, from + QPoint(dx, 0));
    };
    const int treeWidth = tree->width();
    drag(60);
    // A drag of 60 pixels must widen the tree by more than 40, which leaves some slack for
    // rounding and borders.
    EXPECT_GT(tree->width(), treeWidth + 40);
    EXPECT_GT(grid->x(), tree->geometry().right());
    EXPECT_LE(grid->geometry().right(), w->sstDetails()->geometry().right());
    const QRect tab = frmRecordFrame::TwipsRect(w->sstDetails());
    // 5000 pixels is meant to overshoot the tab, so the splitter's place shows the limit and not
    // the distance dragged. On the right, a tab with left 100 and width 9000 would stop it at 8700
    // twips.
    drag(-5000);
    EXPECT_EQ(frmRecordFrame::TwipsRect(image).left(), 400);
    drag(5000);
    EXPECT_EQ(frmRecordFrame::TwipsRect(image).left(), tab.left() + tab.width() - 400);
    // Brought back from the right-hand limit first, so the layout is judged with the splitter
    // between its two ends.
    drag(-200);
    // The faults are joined into one string, so a failure prints them all and an empty string
    // means there are none.
    EXPECT_EQ(layoutFaults(w, {}, kTabLayoutRule).join(QLatin1String(" | ")).toStdString(), "");
    saveGrab(w, QStringLiteral("shop-items-split"));
}

// Every tab at the window's first size and maximised in a large main window: no control lies over
// another or leaves the window.
TEST_F(ShopWindow, EveryTabFollowsTheWindowsWidth)
{
    frmShop* w = open();
    ASSERT_TRUE(w);
    select(w, QStringLiteral("FreshMart"));
    forEachTabAtBothSizes(&main(), w, w->sstDetails(), {0, 1, 4}, [] { settle(); }, [&](bool maximised, int tab) {
        // The trace names the size and the tab, since the same check runs for every combination.
        SCOPED_TRACE(QStringLiteral("%1, tab %2").arg(QLatin1String(maximised ? "maximised" : "first size")).arg(tab).toStdString());
        EXPECT_EQ(layoutFaults(w, {}, kTabLayoutRule).join(QLatin1String(" | ")).toStdString(), "");
    });
    saveGrab(w, QStringLiteral("shop-items-maximised"));
}

} // namespace

TEST_F(ShopWindow, FindInThePopupsSearchesThePriceGridAndTheCategoryTree)
{
    frmShop* w = open();
    ASSERT_TRUE(w);
    select(w, QStringLiteral("FreshMart"));
    w->sstDetails()->setCurrentIndex(4);
    settle();
    auto* tree = child<QTreeWidget>(w, "tvCategory");
    ASSERT_TRUE(tree);
    // Guards against an empty tree, whose first item can't be asked for its text.
    QTreeWidgetItem* firstNode = tree->topLevelItemCount() > 0 ? tree->topLevelItem(0) : nullptr;
    ASSERT_TRUE(firstNode);
    const QString nodeText = firstNode->text(0);

    // One searchable control: its name, the popup item that opens the find window, the text to
    // look for, and a test of where the search landed. The lambdas capture by reference, so they
    // see the grid and tree as they are after the search.
    struct Case { const char* control; int item; QString text; std::function<bool()> found; };
    const Case cases[] = {
        {"grdItem", 8, QStringLiteral("Apples"), [&] { return w->grdItem()->TextMatrix(w->grdItem()->Row(), 1) == QStringLiteral("Apples"); }},
        {"tvCategory", 4, nodeText, [&] { return tree->currentItem() && tree->currentItem()->text(0) == nodeText; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        w->PopupMenuAction(QString::fromLatin1(c.control), c.item);
        settle();
        QWidget* find = WindowRegistry::instance().findForm(QStringLiteral("frmFind"));
        ASSERT_NE(find, nullptr);
        auto* text = find->findChild<QComboBox*>(QStringLiteral("cboFind"));
        // Emptied first because typed keys are added to whatever the box already holds, such as
        // the text of the previous case.
        text->setEditText(QString());
        QTest::keyClicks(text, c.text);
        QTest::mouseClick(find->findChild<QPushButton*>(QStringLiteral("cmdFind")), Qt::LeftButton);
        EXPECT_TRUE(c.found());
    }
}

// The last-purchase balloon over the price grid names the product under the mouse, with its
// purchase, and a row without a product closes it.
TEST_F(ShopWindow, TheProductUnderTheMouseGetsItsLastPurchaseBalloon)
{
    household().insert(testdb::DatabaseKind::Product, "Purchase", "PurchaseID,Name,Status,PurchaseDate",
                       {"1, 'Week 1', 'C', '2026-11-02'"});
    // Links the purchase to shopping item 1 at a price of 4.5, which the balloon is expected to
    // show as $4.50.
    household().insert(testdb::DatabaseKind::Product, "PurchaseDetail", "PurchaseID,ShoppingItemID,Qty,NormalPrice",
                       {"1, 1, 2, 4.5"});
    frmShop* w = open();
    ASSERT_TRUE(w);
    select(w, QStringLiteral("Valley Markets"));
    w->sstDetails()->setCurrentIndex(4);
    settle();
    checkItemBalloon(w, QStringLiteral("Apples"), QStringLiteral("$4.50"));
}


// A new shop stores Null in every text box nobody typed into, as the shipped shops hold them,
// where it stored an empty text; the boxes typed into hold what was typed, a box typed and
// emptied again included as nothing typed.
TEST_F(ShopWindow, ANewShopStoresNullInTheBoxesLeftUntouched)
{
    frmShop* w = open();
    ASSERT_TRUE(w);
    // This test works by mouse and keyboard instead of setting texts in code, so the boxes nobody
    // typed into really are untouched.
    clickAt(w->cmdNew(), w->cmdNew()->rect().center());
    settle();
    typeNameAndEnter(w, QStringLiteral("Deli Corner"));
    auto* description = child<QWidget>(w, "txtDescription");
    ASSERT_NE(description, nullptr);
    clickAt(description, description->rect().center());
    // The keys go to whichever widget took the focus from the click, which need not be the named
    // widget itself.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Cheese and olives"));
    boxes.clear();
    clickAt(w->cmdSave(), w->cmdSave()->rect().center());
    settle();
    const QString columns = QStringLiteral("Address, Suburb, Postcode, PhoneNo, FaxNo, Website, emailaddress, Notes");
    const QString shipped = QStringLiteral("select %1 from Shop where Name = 'Corner Grocer'").arg(columns);
    const QString added = QStringLiteral("select Description, %1 from Shop where Name = 'Deli Corner'").arg(columns);
    std::unique_ptr<Recordset> rs = gProductDatabase->OpenRecordSetOrThrow(added);
    ASSERT_FALSE(rs->IsEOF()) << boxes.lastText().toStdString();
    EXPECT_EQ(rs->Field(0).toString(), QStringLiteral("Cheese and olives"));
    // Field 0 is the description that was typed, so the check for Null starts at 1 and covers the
    // eight columns listed above.
    for (int i = 1; i < rs->FieldCount(); ++i)
        EXPECT_TRUE(rs->Field(i).isNull()) << rs->FieldName(i).toStdString() << " holds '" << rs->Field(i).toString().toStdString() << "'";
    std::unique_ptr<Recordset> ship = gProductDatabase->OpenRecordSetOrThrow(shipped);
    ASSERT_FALSE(ship->IsEOF());
    // A control for the loop above: a shop that came with the data must also report Null for its
    // web site when read the same way.
    EXPECT_TRUE(ship->Field(QStringLiteral("Website")).isNull()) << "the shipped shop holds no Null to compare with";
    // Once saved, the form must no longer count the record as changed.
    EXPECT_FALSE(w->RecordChanged());
}
