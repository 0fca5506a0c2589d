// The bank window's Update button: lit by a change only, off once saved, and nothing to update or
// ask about once a change is undone or refreshed away.

#include "tests/windows/bank/BankWindowFixture.h"

#include "controls/TypeCombo.h"
#include "controls/ctlComboBox.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlFlexGrid.h"
#include "controls/ctlNumericText.h"
#include "controls/ctlRichText.h"
#include "data/DatabaseGlobals.h"
#include "data/clsDatabase.h"
#include "data/Recordset.h"
#include "lib/mduConstant.h"
#include "lib/mduFormSettings.h"
#include "platform/VbValue.h"
#include "shell/ShellGlobals.h"
#include "shell/mduCartwise.h"
#include "shell/WindowRegistry.h"
#include "tables/common/clsqryGeneral.h"
#include "tests/support/LocaleScope.h"
#include "tests/support/ScriptedClock.h"
#include "tests/support/ScriptedPrinting.h"
#include "tests/windows/LayoutFaults.h"
#include "windows/bank/frmBankAccount.h"
#include "windows/glaccount/frmGLAccount.h"

#include <QApplication>
#include <QLabel>
#include <QFile>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QSet>
#include <QRegularExpression>
#include <QScrollBar>

#include <functional>
#include <memory>
#include <string_view>

namespace cw::test {
namespace {

using namespace banktest;

// Update is enabled by a change only: not by the account the window opens on, nor by one chosen
// from the list, but by a typed name, a term, or a cell still being typed in either grid. The
// toolbar's Save then stores what is being typed, also when the button read Check In or
// Reconcile before the typing, and Update goes off again.
TEST_F(BankWindowTest, UpdateIsEnabledByAChangeOnlyAndGoesOffOnceSaved)
{
    addTwoAccounts();
    // One button carries several captions (Check In and Reconcile among them), so being enabled
    // does not by itself mean there is a change to update; the caption has to match too.
    const auto saveOffered = [](frmBankAccount* w) {
        return w->cmdSave()->isEnabled() && w->cmdSave()->text() == mduConstant::CaptionUpdate();
    };
    // No Enter or Tab follows the text, so the cell's editor is still open when this returns and
    // the entry has not been ended. The keys go to whatever holds the focus after the click, not
    // to the grid.
    const auto typeInCell = [](ctlEditGrid* grid, int row, int col, const QString& text) {
        clickCell(grid, row, col);
        QTest::keyClicks(QApplication::focusWidget(), text);
        settle();
    };

    {
        SCOPED_TRACE("the name");
        frmBankAccount* w = open();
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(w->cmdSave()->isEnabled()) << "the account the window opens on";
        choose(w, "Savings");
        EXPECT_FALSE(w->cmdSave()->isEnabled()) << "an account chosen from the list";
        // Back to the first account by way of the list, so a second choice is checked as well and
        // the name typed next belongs to this account.
        choose(w, "Everyday Account");
        EXPECT_FALSE(w->cmdSave()->isEnabled());
        QLineEdit* name = w->cboName()->lineEdit();
        clickAt(name, name->rect().center());
        // The click may leave the cursor inside the name; moving it to the end without selecting
        // makes the keys append, giving "Everyday Account 2".
        name->end(false);
        QTest::keyClicks(name, " 2");
        settle();
        EXPECT_TRUE(saveOffered(w));
        // The typed name is never saved. Clearing the flag lets the window close without a
        // question, and the account keeps its stored name for the cases below.
        w->setRecordChanged(false);
        w->parentWidget()->close();
        settle();
    }

    // One way of changing the record: the tab it is made on, the state set up first, the change
    // itself, and the single stored value it must end in.
    struct Change {
        const char* name;
        QLocale locale;
        int tab;
        std::function<void(frmBankAccount*)> before;   // what the window shows before the change
        std::function<void(frmBankAccount*)> make;
        const char* storedSql;
        double stored;
    };
    const Change changes[] = {
        {"a term", QLocale(QLocale::English, QLocale::UnitedStates), 0, [](frmBankAccount*) {},
         [](frmBankAccount* w) {
             auto* fee = w->findChild<ctlNumericText*>("ctlBankFee");
             ASSERT_NE(fee, nullptr);
             clickAt(fee->textBox(), fee->textBox()->rect().center());
             // Selects what the box shows, so that 2.5 replaces it instead of being inserted into
             // it.
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(QApplication::focusWidget(), "2.5");
             settle();
         },
         "SELECT AccountFee AS V FROM BankAccount WHERE BankAccountID=1", 2.5},
        {"a register debit still being typed, over Check In", QLocale(QLocale::German, QLocale::Germany), 1,
         [](frmBankAccount* w) {
             // Row 3 is marked while the typing goes into row 2, so saving the typed debit can be
             // told apart from checking in the marked line.
             moveTo(w->grdBATrans(), 3);
             QTest::keyClick(w->grdBATrans()->Grid(), Qt::Key_Space);
             settle();
             ASSERT_EQ(w->cmdSave()->text(), "&Check In");
         },
         [&](frmBankAccount* w) { typeInCell(w->grdBATrans(), 2, kColDebit, "90,5"); },
         "SELECT Amount AS V FROM BankAccountTransaction WHERE BankAccountTransactionID=1", -90.5},
        {"a statement line still being typed, over Reconcile", QLocale(QLocale::English, QLocale::UnitedStates), 4,
         [this](frmBankAccount* w) {
             // The line is first checked in through the register, which presses the Save button
             // itself; tab 4 then has to list it in row 2, the row typed into, which is the
             // transaction with key 1.
             showTab(w, 1);
             checkIn(w, {2});
             showTab(w, 4);
             ASSERT_EQ(w->grdItem()->TextMatrix(2, kColDescription), "Groceries");
             ASSERT_EQ(w->cmdSave()->text(), "&Reconcil");
         },
         [&](frmBankAccount* w) { typeInCell(w->grdItem(), 2, kColDebit, "16"); },
         "SELECT Amount AS V FROM BankAccountTransaction WHERE BankAccountTransactionID=1", -16},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        // Set before the window opens and kept until after it closes, so the window is filled,
        // typed into and saved under one locale.
        const LocaleScope scope(c.locale);
        frmBankAccount* w = open();
        ASSERT_NE(w, nullptr);
        activate(w);
        showTab(w, c.tab);
        c.before(w);
        // Checks the caption together with the state, since in the two grid cases the button
        // already offers another action here.
        ASSERT_FALSE(saveOffered(w));
        // The table the case does not write to is compared whole: the transactions when the fee
        // changes, the accounts when a line changes.
        const QString others = c.tab == 0 ? QStringLiteral("SELECT * FROM BankAccountTransaction ORDER BY 1")
                                          : QStringLiteral("SELECT * FROM BankAccount ORDER BY 1");
        // Nothing but the typed value changes: not the account or its other lines, and no line is
        // checked in or statement reconciled.
        const auto unchanged = [&others] {
            // Transaction 1 is left out here because the grid cases change its amount; in the fee
            // case the read of all transactions above still covers it.
            return (tableRows(others) + tableRows("SELECT * FROM BankAccountTransaction WHERE BankAccountTransactionID<>1 "
                                                  "ORDER BY 1")
                    + tableRows("SELECT * FROM Statement ORDER BY 1")
                    + tableRows("SELECT * FROM StatementAccountTransaction ORDER BY 1, 2"))
                .join(QLatin1Char('\n'))
                .toStdString();
        };
        // Taken after the preparation, because the third case checks a line in there and that must
        // not count as a difference made by the save.
        const std::string before = unchanged();

        c.make(w);
        EXPECT_TRUE(saveOffered(w)) << w->cmdSave()->text().toStdString();
        boxes.clear();
        boxes.answer(AnswerOK);
        clickToolbarSave();
        EXPECT_EQ(status(), "Record saved.");
        EXPECT_DOUBLE_EQ(value(gBankDatabase, c.storedSql).toDouble(), c.stored);
        EXPECT_EQ(unchanged(), before);
        EXPECT_FALSE(saveOffered(w)) << "saved, nothing is left to update";
        EXPECT_FALSE(w->RecordChanged());
        saveGrab(w, QStringLiteral("bank-update-after-") + QString::number(c.tab));

        // Set back for the next change.
        ASSERT_TRUE(exec("UPDATE BankAccount SET AccountFee=0 WHERE BankAccountID=1"));
        // The accounts are added once for all cases, so the amount goes back to the -15 that
        // addTwoAccounts stored. All three resets run whichever case has just ended.
        ASSERT_TRUE(exec("UPDATE BankAccountTransaction SET Amount=-15 WHERE BankAccountTransactionID=1"));
        ASSERT_TRUE(exec("DELETE FROM StatementAccountTransaction"));
        // The rows were rewritten behind the open window, so it is closed as unchanged and the
        // next case opens a new one that reads them afresh.
        w->setRecordChanged(false);
        qobject_cast<QMdiSubWindow*>(w->parentWidget())->close();
        settle();
    }
}

// A change undone before it was taken leaves nothing to update, and nothing to ask about on
// closing: a cell typed in and then Escape, or typed back to what it held, or any change
// refreshed away with No.
TEST_F(BankWindowTest, AChangeUndoneOrRefreshedAwayLeavesNothingToUpdate)
{
    constexpr int kNo = 7;
    addTwoAccounts();
    const LocaleScope scope(QLocale(QLocale::English, QLocale::UnitedStates));
    // Leaves the editor open with 90 in it; the undo steps rely on that, as their keys go to the
    // focused editor.
    const auto typeDebit = [](frmBankAccount* w) {
        clickCell(w->grdBATrans(), 2, kColDebit);
        QTest::keyClicks(QApplication::focusWidget(), "90");
        settle();
    };
    // Nothing is selected first: the resulting fee does not matter, only that the box's text
    // changes.
    const auto typeFee = [](frmBankAccount* w) {
        auto* fee = w->findChild<ctlNumericText*>("ctlBankFee");
        ASSERT_NE(fee, nullptr);
        clickAt(fee->textBox(), fee->textBox()->rect().center());
        QTest::keyClicks(QApplication::focusWidget(), "3");
        settle();
    };
    const auto refreshNo = [this](frmBankAccount* w) {
        // The answer must be ready before the click, as the question comes up while the click is
        // being handled.
        boxes.answer(kNo);
        clickAt(w->cmdRefresh(), w->cmdRefresh()->rect().center());
        settle();
        EXPECT_EQ(boxes.shown().size(), 1u) << "Refresh asks about the change";
        // Forgets this expected question, so the check after closing sees only boxes that closing
        // itself brought up.
        boxes.clear();
    };
    struct Case {
        const char* name;
        int tab;
        std::function<void(frmBankAccount*)> change, undo;
    };
    const Case cases[] = {
        {"a debit being typed, Escape", 1, typeDebit,
         [](frmBankAccount*) {
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
             settle();
         }},
        {"a debit typed back to what the cell holds", 1, typeDebit,
         [](frmBankAccount*) {
             // Two backspaces remove the two digits of 90, then the text the cell held before is
             // typed again. The editor stays open, so the button has to go off without the entry
             // being ended.
             QTest::keyClicks(QApplication::focusWidget(), "\b\b15.00");
             settle();
         }},
        {"a debit being typed, Refresh, No", 1, typeDebit, refreshNo},
        {"a term, Refresh, No", 0, typeFee, refreshNo},
    };
    // Unlike the test above, nothing is set back between cases, because none of them may store
    // anything.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        frmBankAccount* w = open();
        ASSERT_NE(w, nullptr);
        activate(w);
        showTab(w, c.tab);
        c.change(w);
        // The button must be lit first, or finding it off after the undo would prove nothing.
        ASSERT_TRUE(w->cmdSave()->isEnabled());
        c.undo(w);
        EXPECT_FALSE(w->cmdSave()->isEnabled());
        // The stored -15 shows in the debit column without its sign.
        if (c.tab == 1)
            EXPECT_EQ(w->grdBATrans()->TextMatrix(2, kColDebit), "15.00");
        // Becomes null when the window is destroyed, so it can still be asked after closing, when
        // w may no longer be used. The changed flag is deliberately not cleared here: a change
        // left over would make closing ask.
        QPointer<frmBankAccount> alive(w);
        w->parentWidget()->close();
        settle();
        // The first box is read for the message only when the check fails, that is, when there is
        // one.
        EXPECT_TRUE(boxes.shown().empty()) << boxes.shown()[0].text.toStdString();
        EXPECT_FALSE(alive);
        // Closing must not have stored the undone change either; both values are read in every
        // case, whichever one was typed.
        EXPECT_EQ(value(gBankDatabase, "SELECT Amount AS V FROM BankAccountTransaction WHERE BankAccountTransactionID=1")
                      .toDouble(),
                  -15.0);
        EXPECT_EQ(value(gBankDatabase, "SELECT AccountFee AS V FROM BankAccount WHERE BankAccountID=1").toDouble(), 0.0);
    }
}

} // namespace
} // namespace cw::test
