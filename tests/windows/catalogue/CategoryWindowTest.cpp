/*
 * Drives the category window on a test household and checks the outcome both in its controls and,
 * through SQL, in the product and ledger databases. Most tests follow one path: open() runs the
 * window's command and its pending triggers, SetCurrentCategory picks a record, the test edits,
 * saves, deletes or prints, and scalar() reads back what was stored. Settings, files and rows that
 * the window reads while opening have to be in place before open(). Answers to message boxes are
 * likewise given before the click that raises the question.
 */
#include "controls/TypeCombo.h"
#include "controls/ctlComboBox.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlFlexGrid.h"
#include "controls/ctlRichText.h"
#include "data/DatabaseGlobals.h"
#include "lib/Globals.h"
#include "lib/mduLibSettings.h"
#include "shell/ShellGlobals.h"
#include "shell/WindowRegistry.h"
#include "tests/support/ScriptedPrinting.h"
#include "tests/windows/WindowTest.h"
#include "tests/windows/catalogue/ItemBalloonCheck.h"
#include "tests/windows/catalogue/TabLayoutCheck.h"
#include "windows/catalogue/frmCategory.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTreeWidget>

#include <memory>
#include <utility>

using namespace cw;
using namespace cw::test;

namespace {

// Gives the first field of the query's first row, or an invalid QVariant when the query does not
// open. An invalid value turns into 0 with toInt() and into an empty string with toString(), so a
// test that asks whether a row exists uses isValid() instead.
QVariant scalar(clsDatabase& db, const QString& sql)
{
    std::unique_ptr<Recordset> rs;
    if (!db.OpenRecordSet(sql, rs, 4))
        return {};
    return rs->Field(0);
}

class CategoryWindow : public WindowTest {
protected:
    // Returns null when the window is not found or is of another class. ASSERT macros cannot be
    // used in a function that returns a value, so each caller has to check the pointer itself
    // before using it.
    frmCategory* open()
    {
        EXPECT_TRUE(WindowRegistry::instance().runCommand(1, 5));
        settle();
        auto* w = qobject_cast<frmCategory*>(WindowRegistry::instance().findForm(QStringLiteral("frmCategory")));
        if (w) {
            w->Activate();   // as the main window activates the child it opened
            for (int i = 0; i < 3; ++i)
                w->RunNextTrigger();
        }
        return w;
    }
    // Picks a sub group as a user would. Qt sends activated() for a choice made by hand but not
    // for one made in code, so the signal is emitted here; without it the window would not hear of
    // a user's choice.
    void chooseSubGroup(frmCategory* w, const QString& name)
    {
        auto* c = w->findChild<ctlComboBox*>(QStringLiteral("cboSubGroup"));
        const int index = c->findText(name);
        ASSERT_GE(index, 0) << name.toStdString();
        c->setListIndex(index);
        emit c->activated(index);
    }
};

TEST_F(CategoryWindow, OpensOnANamedCategory)
{
    frmCategory* w = open();
    ASSERT_TRUE(w);
    EXPECT_GT(w->cboName()->count(), 0) << "nothing bought yet: every category is listed";
    // Called by name through the meta-object system. The window lives in the test's own thread, so
    // the call has run by the time invokeMethod() returns, and settle() only lets the events it
    // caused play out.
    QMetaObject::invokeMethod(w, "SetCurrentCategory", Q_ARG(QString, QStringLiteral("Dairy")));
    settle();
    EXPECT_EQ(w->cboName()->currentText(), QStringLiteral("Dairy"));
    EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("txtDescription"))->text(),
              QStringLiteral("Milk, cheese, yoghurt and butter"));
    EXPECT_EQ(w->findChild<ctlComboBox*>(QStringLiteral("cboSubGroup"))->currentText(), QStringLiteral("Fresh Food"));
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("lblSuperGroup"))->text(), QStringLiteral("Food"));
    EXPECT_EQ(w->findChild<TypeCombo*>(QStringLiteral("cboCategoryLocation"))->currentText(), QStringLiteral("Fridges"));
    saveGrab(w, QStringLiteral("category"));
    w->sstDetails()->setCurrentIndex(1);
    settle();
    EXPECT_EQ(w->tvCategoryGroups()->currentItem()->text(0), QStringLiteral("Fresh Food"));
    saveGrab(w, QStringLiteral("category-list"));
    w->sstDetails()->setCurrentIndex(4);
    settle();
    // Row 1 is the first product below the headings, and column 1 holds its name.
    EXPECT_EQ(w->grdItem()->TextMatrix(1, 1), QStringLiteral("Cheddar Cheese"));
    saveGrab(w, QStringLiteral("category-items"));
}

TEST_F(CategoryWindow, QuotesAndRichNotesComeBackWhole)
{
    frmCategory* w = open();
    ASSERT_TRUE(w);
    // The name carries both kinds of quote, so a save that puts it into SQL without care for
    // either would fail or store a different name.
    const QString name = QStringLiteral("Baker's \"Best\"");
    w->cmdNew()->click();
    w->cboName()->setText(name);
    w->findChild<QLineEdit*>(QStringLiteral("txtDescription"))->setText(QStringLiteral("It's \"fresh\""));
    chooseSubGroup(w, QStringLiteral("Pantry"));
    w->rtbNotes()->setHtml(QStringLiteral("<b>Keep</b> it 'dry'"));
    // Taken before the save, so that the stored notes are compared with what the control held at
    // the moment of saving.
    const QString rtf = w->rtbNotes()->TextRTF();
    w->ClickCmdSave();
    // Inside the SQL literal the apostrophe is doubled, while the double quotes stand as they are.
    // The new category is stored under -2, and the three queries that follow look it up by that
    // number.
    EXPECT_EQ(scalar(*gProductDatabase, "select CategoryID from Category where Name='Baker''s \"Best\"'").toInt(), -2);
    EXPECT_EQ(scalar(*gProductDatabase, "select Notes from Category where CategoryID=-2").toString(), rtf);
    EXPECT_EQ(scalar(*gProductDatabase, "select Description from Category where CategoryID=-2").toString(),
              QStringLiteral("It's \"fresh\""));
    // Pantry, chosen above by its text, is stored as sub group 2.
    EXPECT_EQ(scalar(*gProductDatabase, "select CategorySubGroupID from Category where CategoryID=-2").toInt(), 2);
}

// A save of a category whose notes the user left alone keeps them as stored: an old plain note
// or none at all is not rewritten as a rich text document; notes the user types are.
TEST_F(CategoryWindow, NotesLeftAloneAreSavedAsStored)
{
    // The order matters beyond the loop: the last pass leaves "Keep below 5 degrees" in the notes,
    // and the typing after the loop adds to it.
    for (const char* notes : {"", "Keep below 5 degrees"}) {
        SCOPED_TRACE(notes);
        // Written before the window opens, so that it loads these values. The description is put
        // back to "Milk" in each pass; otherwise the second would end with "Milk and cheese and
        // cheese".
        ASSERT_TRUE(gProductDatabase->Execute(
            QStringLiteral("UPDATE Category SET Notes='%1', Description='Milk' WHERE Name='Dairy'").arg(notes)));
        frmCategory* w = open();
        ASSERT_TRUE(w);
        QMetaObject::invokeMethod(w, "SetCurrentCategory", Q_ARG(QString, QStringLiteral("Dairy")));
        settle();
        auto* description = w->findChild<QLineEdit*>(QStringLiteral("txtDescription"));
        ASSERT_EQ(description->text(), QStringLiteral("Milk"));
        clickAt(description, description->rect().center());
        // The click may put the caret anywhere in the text, so End moves it behind "Milk" before
        // the typing.
        QTest::keyClick(description, Qt::Key_End);
        QTest::keyClicks(description, " and cheese");
        clickAt(w->cmdSave(), w->cmdSave()->rect().center());
        settle();
        EXPECT_EQ(scalar(*gProductDatabase, "select Description from Category where Name='Dairy'").toString(),
                  QStringLiteral("Milk and cheese"));
        // Only the description was edited, so the notes must match the planted text to the letter,
        // the empty one included.
        EXPECT_EQ(scalar(*gProductDatabase, "select Notes from Category where Name='Dairy'").toString(),
                  QString::fromLatin1(notes));
        w->close();
        settle();
    }
    // Typed notes are stored as rich text and read back as typed.
    frmCategory* w = open();
    ASSERT_TRUE(w);
    QMetaObject::invokeMethod(w, "SetCurrentCategory", Q_ARG(QString, QStringLiteral("Dairy")));
    settle();
    w->rtbNotes()->setFocus();
    w->rtbNotes()->moveCursor(QTextCursor::End);
    // Added at the end of what the last pass left: "Keep below 5 degrees" becomes "Keep below 5
    // degrees, or 4".
    QTest::keyClicks(w->rtbNotes(), ", or 4");
    clickAt(w->cmdSave(), w->cmdSave()->rect().center());
    settle();
    const QString stored = scalar(*gProductDatabase, "select Notes from Category where Name='Dairy'").toString();
    EXPECT_TRUE(stored.startsWith(QStringLiteral("{\\rtf"))) << stored.toStdString();
    // A second control, apart from the window, reads the stored document. Comparing its plain text
    // leaves the exact RTF markup out of the check.
    ctlRichText back;
    back.setTextRTF(stored);
    EXPECT_EQ(back.toPlainText(), QStringLiteral("Keep below 5 degrees, or 4"));
}

TEST_F(CategoryWindow, ChoosingAnotherSubGroupShowsAndLinksItsOwnAccount)
{
    frmCategory* w = open();
    ASSERT_TRUE(w);
    QMetaObject::invokeMethod(w, "SetCurrentCategory", Q_ARG(QString, QStringLiteral("Vitamins")));
    auto* account = w->findChild<ctlComboBox*>(QStringLiteral("cboGLAccount"));
    // Kept so that the check below can show that the visible account text changed too, not just
    // the number behind the entry.
    const QString before = account->currentText();
    // Sub group 6 (Paper Goods) posts to account 14; Health (8) to 15.
    chooseSubGroup(w, QStringLiteral("Paper Goods"));
    EXPECT_EQ(account->ItemData(account->ListIndex()), 14);
    EXPECT_NE(account->currentText(), before);
    w->ClickCmdSave();
    // The link between account and sub group is stored in the ledger database, so the save of a
    // category writes to both databases.
    EXPECT_EQ(scalar(*gLedgerDatabase, "select GLAccountID from GLAccountToCategory where CategorySubGroupID=6").toInt(), 14);
    EXPECT_EQ(scalar(*gLedgerDatabase, "select GLAccountID from GLAccountToCategory where CategorySubGroupID=8").toInt(), 15)
        << "the old sub group keeps its account";
}

TEST_F(CategoryWindow, DeleteTakesTheLocations)
{
    // Gives category 18, Vitamins, a location row to lose. Without it the count after the delete
    // would be 0 whatever the delete did.
    household().insert(testdb::DatabaseKind::Product, "CategoryLocationShop", "CategoryID,ShopID,CategoryLocationID",
                       {"18, 4, 7"});
    frmCategory* w = open();
    ASSERT_TRUE(w);
    QMetaObject::invokeMethod(w, "SetCurrentCategory", Q_ARG(QString, QStringLiteral("Vitamins")));
    ASSERT_TRUE(w->cmdDelete()->isEnabled());
    // The answer has to be ready before the click, because the question comes up while click() is
    // still running.
    boxes.answer(AnswerOK);
    w->cmdDelete()->click();
    // An invalid value here means that no row with this number is left.
    EXPECT_FALSE(scalar(*gProductDatabase, "select CategoryID from Category where CategoryID=18").isValid());
    EXPECT_EQ(scalar(*gProductDatabase, "select Count(*) from CategoryLocationShop where CategoryID=18").toInt(), 0);

    QMetaObject::invokeMethod(w, "SetCurrentCategory", Q_ARG(QString, QStringLiteral("Dairy")));
    EXPECT_FALSE(w->cmdDelete()->isEnabled()) << "products still name it";
}

TEST_F(CategoryWindow, HostileSelectionListAddsNothingToTheTree)
{
    frmCategory* w = open();
    ASSERT_TRUE(w);
    // Two proper names are followed by SQL. Pasted into a query as it stands, "or 1=1" would match
    // every group; the tree must hold just Food and Pantry.
    mduLib::SetProperty(QStringLiteral("SelectionList"), QStringLiteral("'Food','Pantry') or 1=1 or Name in ('x"), gSelectionList);
    // The setting changed after the window had opened, so the tree is filled again by hand.
    w->FillCategoryGroupTree(false);
    QStringList shown;
    // The iterator visits items at every depth, each parent before its children, so an extra group
    // would be seen wherever it hung.
    for (QTreeWidgetItemIterator it(w->tvCategoryGroups()); *it; ++it)
        shown << (*it)->text(0);
    EXPECT_EQ(shown, QStringList({"Food", "Pantry"})) << shown.join(',').toStdString();
}

TEST_F(CategoryWindow, PrintingTheShoppingItemGridGivesOnePage)
{
    QTemporaryDir folder;
    // Declared after the folder and therefore destroyed before it, while the folder still exists.
    ScriptedPrinting printer(folder.path());
    frmCategory* w = open();
    ASSERT_TRUE(w);
    QMetaObject::invokeMethod(w, "SetCurrentCategory", Q_ARG(QString, QStringLiteral("Fruit")));
    w->sstDetails()->setCurrentIndex(4);
    settle();
    w->grdItem()->setFocus();
    w->FormPrint();
    ASSERT_EQ(printer.files().size(), 1);
    EXPECT_EQ(ScriptedPrinting::pageCount(printer.files()[0]), 1);
}

// File > Print from the Details tab, the focus in the description, as a person prints a category:
// its products are printed, as the Shopping Item tab lists them, and the Details tab stays in
// front. With no products, or no category shown, nothing prints and a box says why.
TEST_F(CategoryWindow, FilePrintFromTheDetailsTabPrintsTheProductsOrSaysWhyNot)
{
    // The first category of the name list that no product is in.
    QString empty;
    {
        frmCategory* w = open();
        ASSERT_TRUE(w);
        // Stops at the first category whose product count is 0. The name is looked up rather than
        // written down, so the test does not depend on which category of the household has no
        // products.
        for (int i = 0; i < w->cboName()->count() && empty.isEmpty(); ++i) {
            const QString name = w->cboName()->itemText(i);
            if (scalar(*gProductDatabase, QStringLiteral("select Count(*) from Product inner join Category on "
                                                         "Product.CategoryID=Category.CategoryID where Category.Name='%1'")
                                              .arg(name))
                    .toInt() == 0)
                empty = name;
        }
        // Closes the surrounding sub-window, so that each case below starts from a newly opened
        // form.
        w->parentWidget()->close();
        settle();
    }
    ASSERT_FALSE(empty.isEmpty()) << "every listed category has products";
    // An empty category stands for the new category case: the loop then clicks New instead of
    // choosing a name.
    struct Case { const char* name; QString category; bool prints; QString says; };
    const Case cases[] = {
        {"a category with products", QStringLiteral("Fruit"), true, QString()},
        {"a category without", empty, false, QStringLiteral("There is nothing to print: the category %1 has no products.").arg(empty)},
        {"a new category", QString(), false,
         QStringLiteral("There is nothing to print: choose a category, and Print prints its products.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        ScriptedPrinting printer(folder.path());
        frmCategory* w = open();
        ASSERT_TRUE(w);
        // Becomes null if the form is destroyed, which lets the check after printing tell that the
        // window is still there before it is used again.
        QPointer<frmCategory> alive(w);
        if (c.category.isEmpty()) {
            clickAt(w->cmdNew(), w->cmdNew()->rect().center());
            settle();
        } else {
            QMetaObject::invokeMethod(w, "SetCurrentCategory", Q_ARG(QString, c.category));
            settle();
        }
        // For the new category this compares with a null QString, which Qt holds equal to an empty
        // one.
        ASSERT_EQ(w->cboName()->currentText(), c.category);
        ASSERT_EQ(w->sstDetails()->currentIndex(), 0);
        auto* description = w->findChild<QLineEdit*>(QStringLiteral("txtDescription"));
        clickAt(description, description->rect().center());
        settle();

        // Drops whatever opening and choosing may have raised, so that the checks below see the
        // boxes of Print alone.
        boxes.clear();
        // A fatal failure inside a helper ends only the helper; the macro makes it end this test
        // as well.
        ASSERT_NO_FATAL_FAILURE(chooseMenuItem(QStringLiteral("mnu2_2")));

        EXPECT_EQ(w->sstDetails()->currentIndex(), 0) << "Print took the user to another tab";
        if (c.prints) {
            ASSERT_EQ(printer.files().size(), 1);
            EXPECT_EQ(ScriptedPrinting::pageCount(printer.files()[0]), 1);
            EXPECT_TRUE(questions().isEmpty()) << questions().join(" / ").toStdString();
            EXPECT_TRUE(main().statusMessage().startsWith(QStringLiteral("Printed to "))) << main().statusMessage().toStdString();
        } else {
            EXPECT_TRUE(printer.files().isEmpty());
            // The whole list is compared, so a second box would fail the case just as a wrong text
            // would.
            EXPECT_EQ(questions(), QStringList{c.says});
        }
        ASSERT_TRUE(alive);
        // The changed flag is cleared before the close, so that no pending edit is carried into
        // the end of the pass.
        w->setRecordChanged(false);
        w->parentWidget()->close();
        settle();
    }
}

// The last-purchase balloon over the Shopping Item grid: titled with the product under the mouse,
// closed over a row without a product.
TEST_F(CategoryWindow, TheProductUnderTheMouseGetsItsLastPurchaseBalloon)
{
    frmCategory* w = open();
    ASSERT_TRUE(w);
    QMetaObject::invokeMethod(w, "SetCurrentCategory", Q_ARG(QString, QStringLiteral("Fruit")));
    w->sstDetails()->setCurrentIndex(4);
    settle();
    checkItemBalloon(w, QStringLiteral("Apples"), QString());
}

// Ctrl+D loads the defaults folder's Category.csv into the catalogue; without the file nothing
// happens.
TEST_F(CategoryWindow, CtrlDImportsTheDefaultCategoryFile)
{
    frmCategory* w = open();
    ASSERT_TRUE(w);
    const QString file = gDefaultFolder + QStringLiteral("Category.csv");
    // A file left in the folder would be imported by the first key press, which has to meet none.
    QFile::remove(file);
    QTest::keyClick(w->cboName(), Qt::Key_D, Qt::ControlModifier);
    // The catalogue still has its 18 categories, so the key press without a file added nothing.
    EXPECT_EQ(scalar(*gProductDatabase, "select Count(*) from Category").toInt(), 18);
    {
        // The braces matter: the file is flushed and closed when it goes out of scope, so the
        // second key press finds the whole row on disk.
        QFile csv(file);
        ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
        csv.write("CategoryID,Name,Description,CategorySubGroupID\r\n40,Spices,Herbs and spices,2\r\n");
    }
    QTest::keyClick(w->cboName(), Qt::Key_D, Qt::ControlModifier);
    // The row keeps the number given in the file, 40, instead of getting a new one.
    EXPECT_EQ(scalar(*gProductDatabase, "select Name from Category where CategoryID = 40").toString(), QStringLiteral("Spices"));
    EXPECT_TRUE(boxes.shown().isEmpty());
}

// The assistant tour's steps: 1 shows the expanded group tree, 2 the Shopping Item tab, another
// code only brings the window up.
TEST_F(CategoryWindow, TourStepsShowTheirTabs)
{
    frmCategory* w = open();
    ASSERT_TRUE(w);
    // Maximised first, so that step 1 has a state to undo and the check on isMaximized() means
    // something.
    w->parentWidget()->showMaximized();
    w->ZibbaAssistance(1);
    settle();
    EXPECT_FALSE(w->parentWidget()->isMaximized());
    EXPECT_EQ(w->sstDetails()->currentIndex(), 1);
    ASSERT_GT(w->tvCategoryGroups()->topLevelItemCount(), 0);
    EXPECT_TRUE(w->tvCategoryGroups()->topLevelItem(0)->isExpanded());
    w->ZibbaAssistance(2);
    EXPECT_EQ(w->sstDetails()->currentIndex(), 4);
    w->ZibbaAssistance(0);
    // Tab 4 is still in front from step 2, which shows that code 0 does not change the tab.
    EXPECT_EQ(w->sstDetails()->currentIndex(), 4);
    EXPECT_TRUE(w->isVisible());
}

// The filtered tree shows the listed groups without boxes to tick; with the boxes shown, ticking
// "All Categories" ticks every group and unticking it unticks every group.
TEST_F(CategoryWindow, AllCategoriesTicksAndUnticksEveryGroup)
{
    // The list is global and outlives the test. The guard puts it back on every way out, including
    // the early return of a failed ASSERT.
    const SettingsArray keptSelection = gSelectionList;
    auto restore = qScopeGuard([&keptSelection] { gSelectionList = keptSelection; });
    gSelectionList = SettingsArray();
    // Set before open(), because the window fills its tree from this list while opening.
    mduLib::SetProperty(QStringLiteral("SelectionList"), QStringLiteral("'Food','Fresh Food'"), gSelectionList);
    frmCategory* w = open();   // "Show Category Group" is "Selected": the filtered tree
    ASSERT_TRUE(w);
    w->sstDetails()->setCurrentIndex(1);
    settle();
    QTreeWidget* tree = w->tvCategoryGroups();
    QStringList shown;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        shown << (*it)->text(0);
        // An item without a box has no check state at all. An unticked box would still give a
        // valid value, so validity is tested and not the state.
        EXPECT_FALSE((*it)->data(0, Qt::CheckStateRole).isValid()) << (*it)->text(0).toStdString() << " shows a box";
    }
    EXPECT_EQ(shown, (QStringList{"Food", "Fresh Food"}));
    saveGrab(w, QStringLiteral("category-groups-filtered"));

    w->PopupMenuAction(QStringLiteral("tvCategoryGroups"), 3);   // "Show All": every group, with boxes
    settle();
    // Walks the tree anew on each call and returns the ticked items and all items. "All
    // Categories" is an item too and is part of both counts.
    auto ticks = [tree] {
        int ticked = 0;
        int all = 0;
        for (QTreeWidgetItemIterator it(tree); *it; ++it, ++all)
            ticked += (*it)->checkState(0) == Qt::Checked ? 1 : 0;
        return std::make_pair(ticked, all);
    };
    EXPECT_EQ(ticks().first, 2) << "the listed groups come ticked";
    const QList<QTreeWidgetItem*> all = tree->findItems(QStringLiteral("All Categories"), Qt::MatchExactly);
    ASSERT_EQ(all.size(), 1);
    // Setting the state in code sends itemChanged just as a mouse click does, so the window gets
    // the chance to pass the tick on to the groups.
    all.front()->setCheckState(0, Qt::Checked);
    EXPECT_EQ(ticks().first, ticks().second);
    all.front()->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(ticks().first, 0);
    saveGrab(w, QStringLiteral("category-groups-all"));
}

// The Details tab at the window's first size and maximised in a large main window: every control
// shows apart from the others and inside the window, the last-modified date and the location
// moving right with the width.
TEST_F(CategoryWindow, DetailsFollowTheWindowsWidth)
{
    frmCategory* w = open();
    ASSERT_TRUE(w);
    QMetaObject::invokeMethod(w, "SetCurrentCategory", Q_ARG(QString, QStringLiteral("Dairy")));
    settle();
    auto* modified = w->findChild<QLabel*>(QStringLiteral("Label12_0"));
    ASSERT_TRUE(modified);
    // Shared between calls of the lambda below: the pass at the first size stores the label's
    // position, and the maximised pass compares with it. That order is needed, since the
    // comparison would otherwise be with 0.
    int normalLeft = 0;
    forEachTabAtBothSizes(&main(), w, w->sstDetails(), {1, 4, 0}, [] { settle(); }, [&](bool maximised, int tab) {
        SCOPED_TRACE(QStringLiteral("%1, tab %2").arg(QLatin1String(maximised ? "maximised" : "first size")).arg(tab).toStdString());
        // The faults are joined into one string, so a failure names them all at once; an empty
        // string means none were found.
        EXPECT_EQ(layoutFaults(w, {}, kTabLayoutRule).join(QLatin1String(" | ")).toStdString(), "");
        if (tab == 1)
            EXPECT_GE(w->imgSplitter(0)->geometry().bottom(), w->tvCategoryGroups()->geometry().bottom())
                << "the splitter runs along the whole tree";
        // The label that is measured belongs to the Details tab, so the other tabs end here.
        if (tab != 0)
            return;
        saveGrab(w, maximised ? QStringLiteral("category-details-maximised") : QStringLiteral("category-details"));
        if (!maximised)
            normalLeft = modified->x();
        else
            EXPECT_GT(modified->x(), normalLeft + 200);
    });
}

} // namespace

