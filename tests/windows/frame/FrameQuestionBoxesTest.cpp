/*
 * Opens budget and purchase windows on seeded rows and drives them by clicks and key strokes, with
 * RealMessageBoxes holding the keys that answer the boxes. A key is queued before the action that
 * brings up its question, since the box is answered while that action runs. Afterwards shown()
 * lists the boxes that came up, keysLeft() counts the unused keys, and the dumped rows tell
 * whether anything was stored. The list of shown boxes keeps growing until clear() is called, so
 * later steps of a test expect 2 or 3 entries.
 */
#include "tests/windows/WindowTest.h"

#include "controls/TypeCombo.h"
#include "data/DatabaseGlobals.h"
#include "data/clsDatabase.h"
#include "tests/tables/shopping/ShoppingListTestSupport.h"
#include "windows/budget/frmBudget.h"
#include "windows/purchase/frmPurchase.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

// Every question the record-window frame asks, answered in the program's own box by a key, as a
// user answers it: the box takes the focus from the window, and the window must ask once and
// carry out that one answer. The rows tell what the answer stored.

namespace cw::test {
namespace {

class FrameQuestionBoxes : public WindowTest {
protected:
    // Home has BudgetID 1 and is the first record shown, at list index 0 and record bar value 1.
    // The cleanup between cases relies on these ids: a budget above 2 was added by a case.
    void beforeMainWindow() override
    {
        // "Home", fortnightly, and "Van", monthly, each with a line; the purchase "Trip" of one line.
        exec(gLedgerDatabase, "INSERT INTO Budget (BudgetID, Name, Description, PeriodTypeID, Notes, Status) "
                              "VALUES (1, 'Home', 'Keep me', 4, '', '')");
        exec(gLedgerDatabase, "INSERT INTO Budget (BudgetID, Name, Description, PeriodTypeID, Notes, Status) "
                              "VALUES (2, 'Van', 'Fuel', 3, '', '')");
        exec(gLedgerDatabase, "INSERT INTO BudgetDetail (BudgetDetailID, BudgetID, Name, GLAccountID, Amount1, LineNumber, "
                              "Status) VALUES (1, 1, 'Power', 0, 80, 1, 'P')");
        exec(gLedgerDatabase, "INSERT INTO BudgetDetail (BudgetDetailID, BudgetID, Name, GLAccountID, Amount1, LineNumber, "
                              "Status) VALUES (2, 2, 'Petrol', 0, 60, 1, 'P')");
        exec(gProductDatabase, "INSERT INTO Purchase (PurchaseID, Name, Description, Status) VALUES (1, 'Trip', 'Saturday', 'T')");
        exec(gProductDatabase, "INSERT INTO PurchaseDetail (PurchaseDetailID, PurchaseID, ShoppingItemID, Qty, Unit, "
                               "NormalPrice) VALUES (1, 1, 6, 2, 'L', 1.5)");
    }

    // ASSERT_TRUE needs a void function and returns from this one only: a failed insert is
    // recorded as a failure, and beforeMainWindow goes on to its next insert.
    static void exec(clsDatabase* db, const char* sql) { ASSERT_TRUE(db->Execute(QString::fromLatin1(sql))) << sql; }

    static QStringList budgets()
    {
        return dumpRows(*gLedgerDatabase, "SELECT BudgetID, Name, Description, PeriodTypeID FROM Budget ORDER BY BudgetID");
    }
    // Lines with Status 'T' are left out; the two seeded lines carry 'P' and so are listed. The
    // fixed order lets the result be compared with a literal list.
    static QStringList budgetLines()
    {
        return dumpRows(*gLedgerDatabase, "SELECT BudgetID, Name FROM BudgetDetail WHERE Status <> 'T' ORDER BY BudgetID, LineNumber");
    }
    static QStringList purchases()
    {
        return dumpRows(*gProductDatabase, "SELECT PurchaseID, Name, Description FROM Purchase ORDER BY PurchaseID");
    }
    static QStringList purchaseLines()
    {
        return dumpRows(*gProductDatabase, "SELECT PurchaseID, ShoppingItemID FROM PurchaseDetail ORDER BY PurchaseID");
    }

    // Appends to what the box holds: Ctrl+End takes the cursor to the end wherever the click put
    // it, so " please" turns "Keep me" into "Keep me please". The keys go to the widget that has
    // the focus, which need not be box itself, and setFocus steps in if the click gave the focus
    // to none.
    static void typeInto(QWidget* box, const QString& text)
    {
        activate(box);
        clickAt(box, box->rect().center());
        if (!QApplication::focusWidget())
            box->setFocus(Qt::MouseFocusReason);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), text);
        settle();
    }
    // The record bar's arrow at its left (no record: a new one) or right (the next record).
    static void clickRecordArrow(frmRecordFrame* w, bool right)
    {
        QScrollBar* bar = w->sclRecordMove();
        activate(bar);
        clickAt(bar, QPoint(right ? bar->width() - 3 : 3, bar->height() / 2));
    }
    static void clickButton(QPushButton* button)
    {
        activate(button);
        clickAt(button, button->rect().center());
    }

    frmBudget* openBudget() { return openByCommand<frmBudget>(1, 10, 3); }
    frmPurchase* openPurchase() { return openByCommand<frmPurchase>(1, 2, 3); }

    // The seeded rows as dumpRows writes them, columns joined by '|'. The tests compare with these
    // where an answer must store nothing.
    const QStringList homeAndCar{"1|Home|Keep me|4", "2|Van|Fuel|3"};
    const QStringList bothLines{"1|Power", "2|Petrol"};
};

// Types Home2 over the shown record Home, once for each answer, and checks window, budgets and
// budget lines. After Escape the box holds Home2 while record 1 is still the chosen one, so typed
// text and shown record may differ.
TEST_F(FrameQuestionBoxes, ARenameIsAskedOnceAndItsAnswerStands)
{
    struct Case {
        const char* name;
        QList<int> keys;   // the second key answers a second question, should one come
        QStringList budgets;
        QString saveCaption;
    };
    const Case cases[] = {
        {"yes renames the whole record", {Qt::Key_Y}, {"1|Home2|Keep me|4", "2|Van|Fuel|3"}, "&Update"},
        // A second question answered Yes saved the emptied window over the renamed record.
        {"no leaves the record and starts a new one", {Qt::Key_N, Qt::Key_Y}, {"1|Home|Keep me|4", "2|Van|Fuel|3"}, "&Add"},
        {"escape leaves the window as it was", {Qt::Key_Escape, Qt::Key_Y}, {"1|Home|Keep me|4", "2|Van|Fuel|3"}, "&Update"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frmBudget* w = openBudget();
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w->cboName()->currentText(), "Home");
        RealMessageBoxes real;
        for (int key : c.keys)
            real.press(key);
        typeNameAndEnter(w, "Home2");
        // The No and Escape cases have a spare Y queued, so a repeated question would be answered
        // and make the size 2. The assert also guards the reads of entry 0.
        ASSERT_EQ(real.shown().size(), 1) << real.lastText().toStdString();
        EXPECT_EQ(real.shown()[0].title, "Rename Dialog");
        EXPECT_EQ(real.shown()[0].text, "Do you want to rename Home to Home2?");
        EXPECT_EQ(w->cmdSave()->text(), c.saveCaption);
        EXPECT_EQ(w->cboName()->currentText(), "Home2");
        if (c.keys.front() == Qt::Key_Escape) {
            EXPECT_EQ(w->cboName()->ListIndex(), 0) << "the shown record stays chosen";
            EXPECT_EQ(w->sclRecordMove()->value(), 1);
            EXPECT_EQ(w->txtDescription()->toPlainText(), "Keep me");
            // Leaving the box asks nothing more: the answer was given.
            activate(w);
            clickAt(w->txtDescription(), QPoint(10, 10));
            EXPECT_EQ(real.shown().size(), 1) << real.lastText().toStdString();
        }
        // Read before the window closes, because the spare Y may answer a question at closing and
        // change the rows.
        EXPECT_EQ(budgets(), c.budgets);
        EXPECT_EQ(budgetLines(), bothLines);
        saveGrab(w, QStringLiteral("frame-question-rename-%1").arg(c.keys.front()));
        w->close();
        settle();
        // What the window stored, whatever was asked at closing, is undone for the next case.
        ASSERT_TRUE(gLedgerDatabase->Execute("UPDATE Budget SET Name = 'Home', Description = 'Keep me', PeriodTypeID = 4 WHERE BudgetID = 1"));
        ASSERT_TRUE(gLedgerDatabase->Execute("DELETE FROM Budget WHERE BudgetID > 2"));
    }
}

// Each case first moves the bar from 1 to 0, so that an unknown name is a new record and not a
// rename of Home.
TEST_F(FrameQuestionBoxes, ANewNameIsAskedOnceAndItsAnswerStands)
{
    struct Case {
        const char* name;
        int key;
        QString saveCaption;
    };
    // A new budget's name waits for Save, whatever the answer: nothing is stored at the question.
    const Case cases[] = {
        {"yes waits for save", Qt::Key_Y, "&Add"},
        {"no starts a new record under the name", Qt::Key_N, "&Add"},
        {"escape goes back to the name", Qt::Key_Escape, "&Update"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frmBudget* w = openBudget();
        ASSERT_NE(w, nullptr);
        clickRecordArrow(w, false);   // no record shown
        ASSERT_EQ(w->sclRecordMove()->value(), 0);
        RealMessageBoxes real;
        real.press(c.key);
        typeNameAndEnter(w, "Boat");
        ASSERT_EQ(real.shown().size(), 1) << real.lastText().toStdString();
        EXPECT_EQ(real.shown()[0].title, "Add New Record Dialog");
        EXPECT_EQ(w->cmdSave()->text(), c.saveCaption);
        EXPECT_EQ(w->cboName()->currentText(), "Boat");
        activate(w);
        clickAt(w->txtDescription(), QPoint(10, 10));   // leaving the box asks nothing more
        EXPECT_EQ(real.shown().size(), 1) << real.lastText().toStdString();
        EXPECT_EQ(budgets(), homeAndCar);
        // Saving takes a second box. The rows are ordered by BudgetID, so the new one is expected
        // last; its id is left open and only the name between the separators is checked.
        if (c.key == Qt::Key_Y) {
            real.press(Qt::Key_Return);   // OK to "Do you want to Add this record?"
            clickButton(w->cmdSave());
            EXPECT_EQ(budgets().size(), 3);
            EXPECT_TRUE(budgets().last().contains("|Boat|")) << budgets().join(", ").toStdString();
        }
        // The Yes case queued two keys and the others one; 0 left means that each expected
        // question did come.
        EXPECT_EQ(real.keysLeft(), 0);
        real.press(Qt::Key_N);   // a question at closing leaves the rows as they are
        w->close();
        settle();
        ASSERT_TRUE(gLedgerDatabase->Execute("DELETE FROM Budget WHERE BudgetID > 2"));
    }
}

// The same arrow is clicked twice: Escape must keep Home with its edit, then Return saves that
// edit and moves on to Van. The shown boxes add up, so the second click brings the count to 2.
TEST_F(FrameQuestionBoxes, ScrollingAwayFromAChangedRecordAsksToSaveIt)
{
    frmBudget* w = openBudget();
    ASSERT_NE(w, nullptr);
    typeInto(w->txtDescription(), " please");

    RealMessageBoxes real;
    real.press(Qt::Key_Escape);
    clickRecordArrow(w, true);
    ASSERT_EQ(real.shown().size(), 1);
    EXPECT_EQ(w->cboName()->currentText(), "Home") << "cancel keeps the record";
    EXPECT_EQ(w->txtDescription()->toPlainText(), "Keep me please") << "and its edits";
    EXPECT_EQ(budgets(), homeAndCar);

    real.press(Qt::Key_Return);   // OK
    clickRecordArrow(w, true);
    ASSERT_EQ(real.shown().size(), 2) << real.lastText().toStdString();
    EXPECT_EQ(w->cboName()->currentText(), "Van");
    EXPECT_EQ(budgets(), (QStringList{"1|Home|Keep me please|4", "2|Van|Fuel|3"}));
    EXPECT_EQ(budgetLines(), bothLines);
}

TEST_F(FrameQuestionBoxes, RefreshAndCloseAskToSaveAChangedRecord)
{
    frmBudget* w = openBudget();
    ASSERT_NE(w, nullptr);
    typeInto(w->txtDescription(), " please");
    RealMessageBoxes real;

    real.press(Qt::Key_N);
    clickButton(w->cmdRefresh());
    ASSERT_EQ(real.shown().size(), 1);
    EXPECT_EQ(real.shown()[0].title, "Save Dialog");
    EXPECT_TRUE(real.shown()[0].text.endsWith(" before Refreshing?")) << real.lastText().toStdString();
    EXPECT_EQ(w->txtDescription()->toPlainText(), "Keep me") << "no reloads the stored record";
    EXPECT_EQ(budgets(), homeAndCar);

    // No at Refresh threw the typed words away, so the record must be changed again before Close
    // has something to ask about.
    typeInto(w->txtDescription(), " please");
    real.press(Qt::Key_Escape);
    // The QPointer turns null if closing destroys the window, so it can be tested after the click,
    // when w might dangle.
    QPointer<frmBudget> window = w;
    clickButton(w->cmdClose());
    ASSERT_EQ(real.shown().size(), 2);
    EXPECT_TRUE(real.shown()[1].text.endsWith(" before closing?")) << real.lastText().toStdString();
    ASSERT_TRUE(window) << "cancel keeps the window";
    EXPECT_EQ(budgets(), homeAndCar);

    real.press(Qt::Key_Y);
    clickButton(w->cmdClose());
    ASSERT_EQ(real.shown().size(), 3);
    // Destroyed or merely hidden, both count as closed. The null test comes first so that
    // isVisible is not called on a deleted window.
    EXPECT_FALSE(window && window->isVisible());
    EXPECT_EQ(budgets(), (QStringList{"1|Home|Keep me please|4", "2|Van|Fuel|3"}));
    EXPECT_EQ(budgetLines(), bothLines);
}

// Runs the rename on a window with a single record: after Escape the name box shows Trip2, while
// the stored row, its line and the description stay as they were.
TEST_F(FrameQuestionBoxes, APurchaseRenameCancelledAsksNothingMoreAndStoresNothing)
{
    frmPurchase* w = openPurchase();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->cboName()->currentText(), "Trip");
    RealMessageBoxes real;
    real.press(Qt::Key_Escape);
    real.press(Qt::Key_Return);   // OK to "Do you want to Update this record?", should it come
    typeNameAndEnter(w, "Trip2");
    ASSERT_EQ(real.shown().size(), 1) << real.lastText().toStdString();
    EXPECT_EQ(real.shown()[0].title, "Rename Dialog");
    EXPECT_EQ(w->cboName()->currentText(), "Trip2");
    EXPECT_EQ(w->sclRecordMove()->value(), 1);
    EXPECT_EQ(w->txtDescription()->toPlainText(), "Saturday");
    activate(w);
    clickAt(w->txtDescription(), QPoint(10, 10));
    EXPECT_EQ(real.shown().size(), 1) << real.lastText().toStdString();
    EXPECT_EQ(purchases(), QStringList{"1|Trip|Saturday"});
    EXPECT_EQ(purchaseLines(), QStringList{"1|6"});

    // The Return is still queued, so no second box took it, neither at the rename nor on leaving
    // the name box.
    EXPECT_EQ(real.keysLeft(), 1);

    // Typed again and answered Yes, the name is the purchase's, its lines with it.
    real.clear();
    real.press(Qt::Key_Y);
    typeNameAndEnter(w, "Trip3");
    ASSERT_EQ(real.shown().size(), 1) << real.lastText().toStdString();
    EXPECT_EQ(purchases(), QStringList{"1|Trip3|Saturday"});
    EXPECT_EQ(purchaseLines(), QStringList{"1|6"});
}

} // namespace
} // namespace cw::test
