/*
 * Drives the message board window as a user does, by menu command, scroll bar, typed text and
 * button clicks, and reads the database back to see what was stored. The tests put their rows into
 * MessageBoard or DefaultMessage before the window opens, so that the board fills from them.
 * Scroll bar value n shows entry n of MessageList, counted from 1, and 0 shows the blank message
 * used for adding. Questions are answered through boxes, where the answer has to be queued before
 * the step that asks.
 */
#include "data/DatabaseGlobals.h"
#include "data/clsDatabase.h"
#include "lib/mduDesktop.h"
#include "platform/Clock.h"
#include "shell/WindowRegistry.h"
#include "tests/support/LocaleScope.h"
#include "tests/support/ScriptedPrinting.h"
#include "tests/windows/WindowTest.h"
#include "windows/helpers/frmMessageBoard.h"

#include <QCheckBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

using namespace cw;
using testdb::DatabaseKind;

namespace {

// The row strings in the tests give their seven values in this order: "2, 'Dentist on Friday',
// #2026-03-01#, 'P', 1, 0, 0" has Popup 1 and no default message or link.
const QString kBoardColumns = QStringLiteral("MessageBoardID,Message,LastModified,DisplayMode,Popup,DefaultMessageID,FormLinkID");
const QString kDefaultColumns = QStringLiteral("DefaultMessageID,Message,Popup,Sql,ColumnName,FormLinkID");

// The first field of the first row. A query without rows gives an invalid QVariant, which toInt
// reads as 0 and toString as empty, so a check against 0 or an empty text cannot tell a missing
// row from a stored one.
QVariant value(clsDatabase* db, const QString& sql)
{
    std::unique_ptr<Recordset> rs = db->OpenRecordSetOrThrow(sql);
    return rs->IsEOF() ? QVariant() : rs->Field(0);
}

class MessageBoard : public test::WindowTest {
protected:
    void SetUp() override
    {
        // Set before the base SetUp, so that whatever it builds already sees the US locale; the
        // expected day "3/1/2026" depends on it.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        test::WindowTest::SetUp();
        // Only the messages a test writes: no default message generates any.
        household().exec(DatabaseKind::Product, QStringLiteral("delete from DefaultMessage"));
        // The ledger database has a DefaultMessage table of its own, so both are emptied.
        household().exec(DatabaseKind::Ledger, QStringLiteral("delete from DefaultMessage"));
        // Rows already on the board would shift the positions and counts the tests state, such as
        // "1/3".
        household().exec(DatabaseKind::Product, QStringLiteral("delete from MessageBoard"));
    }

    // View > Message Board, filled.
    frmMessageBoard* openFromMenu()
    {
        main().DoSoftwareMenuItem(4, 4);
        return filledBoard();
    }
    // Also used where the board opened by itself at the start. Waits up to two seconds for Loaded
    // and may return null, with the test marked as failed, so callers assert the result before
    // they use it.
    frmMessageBoard* filledBoard()
    {
        auto* w = qobject_cast<frmMessageBoard*>(WindowRegistry::instance().findForm(QStringLiteral("frmMessageBoard")));
        // EXPECT, as the ASSERT macros return without a value and cannot stand in a function that
        // returns one.
        EXPECT_NE(w, nullptr);
        if (w)
            EXPECT_TRUE(QTest::qWaitFor([w] { return w->Loaded(); }, 2000));
        settle();
        return w;
    }
    // The message on show, typed over as a user does.
    static void retype(frmMessageBoard* w, const QString& text)
    {
        w->txtMsg()->setFocus();
        // With everything selected the first key replaces the old text; otherwise the new text
        // would go in at the cursor.
        w->txtMsg()->selectAll();
        QTest::keyClicks(w->txtMsg(), text);
    }
    // The caption of this button tells the state of the board: "&Add" on the blank message,
    // "&Delete" on a stored one left as it is, "&Update" once its text is edited.
    static QPushButton* visibleButton(frmMessageBoard* w)
    {
        return w->cmdAdd(0)->isVisibleTo(w) ? w->cmdAdd(0) : w->cmdAdd(1);
    }
};

TEST_F(MessageBoard, NewestFirstAndAnAddedMessageComesLast)
{
    household().insert(DatabaseKind::Product, QStringLiteral("MessageBoard"), kBoardColumns,
                       {QStringLiteral("1, 'Pay the window cleaner', #2026-01-05#, 'P', 0, 0, 0"),
                        QStringLiteral("2, 'Dentist on Friday', #2026-03-01#, 'P', 1, 0, 0"),
                        QStringLiteral("3, 'Book the car service', #2026-02-10#, 'P', 0, 0, 0")});
    frmMessageBoard* w = openFromMenu();
    ASSERT_NE(w, nullptr);
    // By date: 1 March is message 2, 10 February message 3, 5 January message 1. The scroll bar
    // then stands on 1, the newest.
    EXPECT_EQ(w->MessageList(), (QList<qint32>{2, 3, 1}));
    EXPECT_EQ(w->sclRecordMove()->value(), 1);
    EXPECT_EQ(w->lblPercent()->text(), QStringLiteral("1/3"));
    EXPECT_EQ(w->txtMsg()->toPlainText(), QStringLiteral("Dentist on Friday"));
    EXPECT_EQ(w->lblLastModifyDate()->text(), QStringLiteral("3/1/2026"));
    EXPECT_TRUE(w->chkPopup()->isChecked());
    EXPECT_EQ(visibleButton(w)->text(), QStringLiteral("&Delete"));
    saveGrab(w, "message-board");

    // Back to the blank message: Add waits for a text.
    w->sclRecordMove()->setValue(0);
    EXPECT_TRUE(w->txtMsg()->toPlainText().isEmpty());
    EXPECT_EQ(visibleButton(w)->text(), QStringLiteral("&Add"));
    EXPECT_FALSE(visibleButton(w)->isEnabled());
    retype(w, QStringLiteral("Water the plants"));
    ASSERT_TRUE(visibleButton(w)->isEnabled());
    QTest::mouseClick(visibleButton(w), Qt::LeftButton);

    ASSERT_EQ(w->MessageList().size(), 4);
    // The new message goes to the end of the list, so three entries become four and the scroll bar
    // moves to 4.
    const qint32 added = w->MessageList().back();
    EXPECT_EQ(w->sclRecordMove()->value(), 4);
    EXPECT_EQ(w->CurrentMessageID(), added);
    EXPECT_EQ(w->txtMsg()->toPlainText(), QStringLiteral("Water the plants"));
    EXPECT_EQ(visibleButton(w)->text(), QStringLiteral("&Delete"));
    const QString row = QStringLiteral(" from MessageBoard where MessageBoardID=") + QString::number(added);
    EXPECT_EQ(value(gProductDatabase, QStringLiteral("select Message") + row).toString(), QStringLiteral("Water the plants"));
    EXPECT_EQ(value(gProductDatabase, QStringLiteral("select DisplayMode") + row).toString(), QStringLiteral("P"));
    // Stored as 1 although the test did not touch the check box for the new message.
    EXPECT_EQ(value(gProductDatabase, QStringLiteral("select Popup") + row).toInt(), 1);
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.lastText().toStdString();

    // An edit left through the scroll bar is asked about; No keeps the stored text.
    w->sclRecordMove()->setValue(1);
    retype(w, QStringLiteral("Dentist moved"));
    EXPECT_EQ(visibleButton(w)->text(), QStringLiteral("&Update"));
    // Queued first, because moving the scroll bar asks at once. Position 1 holds message 2, whose
    // row is read below.
    boxes.answer(AnswerNo);
    w->sclRecordMove()->setValue(2);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.lastText(), QStringLiteral("Do  you want to Update this message"));
    EXPECT_EQ(value(gProductDatabase, QStringLiteral("select Message from MessageBoard where MessageBoardID=2")).toString(),
              QStringLiteral("Dentist on Friday"));
}

// The message's day has a four-digit year in every locale, as every grid writes it.
TEST_F(MessageBoard, TheMessagesDayHasAFourDigitYear)
{
    household().insert(DatabaseKind::Product, QStringLiteral("MessageBoard"), kBoardColumns,
                       {QStringLiteral("1, 'Dentist on Friday', #2026-03-01#, 'P', 0, 0, 0")});
    // Named, so that it lives to the end of the test and the window opens under the German locale;
    // an unnamed object would be gone at the end of this line.
    const test::LocaleScope german(QLocale(QLocale::German, QLocale::Germany));
    frmMessageBoard* w = openFromMenu();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->lblLastModifyDate()->text(), QStringLiteral("01.03.2026"));
    saveGrab(w, "message-board-de_DE");
}

// A generated message remembers the database of its default message: an edit that makes its
// text start with another database's word still marks the one it came from, and a save that
// fails anywhere marks nothing and keeps the stored text.
TEST_F(MessageBoard, ThePopupMarkGoesBackOnlyWhenTheSaveSucceeds)
{
    // Both default messages have the ID 1, one in each database, so the ID alone cannot say which
    // of them a board message came from.
    household().insert(DatabaseKind::Product, QStringLiteral("DefaultMessage"), kDefaultColumns,
                       {QStringLiteral("1, 'Cartwise: % products', 1, 'select Name from Product where ProductID = 1', "
                                       "'Name', 0")});
    household().insert(DatabaseKind::Ledger, QStringLiteral("DefaultMessage"), kDefaultColumns,
                       {QStringLiteral("1, 'Tallybook: % messages', 1, 'select Message from DefaultMessage', 'Message', 0")});
    frmMessageBoard* w = openFromMenu();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->MessageList().size(), 2);
    const auto popupIn = [](clsDatabase* db) {
        return value(db, QStringLiteral("select Popup from DefaultMessage where DefaultMessageID=1")).toInt();
    };
    // The order of the two generated messages is not assumed: the one from the ledger is found by
    // how its text starts, before any edit changes that start.
    int ledgerRow = 0;
    for (int i = 1; i <= 2 && !ledgerRow; ++i) {
        w->sclRecordMove()->setValue(i);
        if (w->txtMsg()->toPlainText().startsWith(QStringLiteral("Tallybook")))
            ledgerRow = i;
    }
    ASSERT_GT(ledgerRow, 0);
    const qint32 id = w->CurrentMessageID();
    const QString stored = w->txtMsg()->toPlainText();

    struct Case {
        const char* name;
        clsDatabase* failing;
    };
    // The board's row lies in the product database and the default message in the ledger, so the
    // two cases fail one half of the save each.
    const Case failures[] = {{"the message row", gProductDatabase}, {"the default message", gLedgerDatabase}};
    for (const Case& c : failures) {
        SCOPED_TRACE(c.name);
        w->sclRecordMove()->setValue(ledgerRow);
        // The text now starts with the product database's word although the message came from the
        // ledger; going by the text would mark the wrong DefaultMessage row.
        retype(w, QStringLiteral("Cartwise now: check the ledger"));
        w->chkPopup()->click();
        // Armed just for the click and set back to 0 right after, so that the later steps can
        // write again.
        c.failing->SetFailOnNthWrite(1);
        boxes.clear();
        QTest::mouseClick(visibleButton(w), Qt::LeftButton);
        c.failing->SetFailOnNthWrite(0);
        EXPECT_FALSE(boxes.shown().isEmpty());
        EXPECT_EQ(popupIn(gLedgerDatabase), 1);
        // In the second case the failure lies in the ledger, yet the product row must hold its old
        // text too: the two writes stand or fall together.
        EXPECT_EQ(value(gProductDatabase, QStringLiteral("select Message from MessageBoard where MessageBoardID=") +
                                              QString::number(id)).toString(), stored);
        EXPECT_EQ(w->txtMsg()->toPlainText(), QStringLiteral("Cartwise now: check the ledger"));
        // Leaving the edited message asks about it; No drops the edit, so the next round starts
        // from the stored text.
        boxes.answer(AnswerNo);
        w->sclRecordMove()->setValue(ledgerRow == 1 ? 2 : 1);
    }

    w->sclRecordMove()->setValue(ledgerRow);
    retype(w, QStringLiteral("Cartwise now: check the ledger"));
    w->chkPopup()->click();
    boxes.clear();
    QTest::mouseClick(visibleButton(w), Qt::LeftButton);
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.lastText().toStdString();
    // The ledger's mark goes from 1 to 0, while the product's row with the same ID keeps its 1.
    EXPECT_EQ(popupIn(gLedgerDatabase), 0);
    EXPECT_EQ(popupIn(gProductDatabase), 1);
    EXPECT_EQ(value(gProductDatabase, QStringLiteral("select Message from MessageBoard where MessageBoardID=") +
                                          QString::number(id)).toString(), QStringLiteral("Cartwise now: check the ledger"));
}

TEST_F(MessageBoard, ViewDetailsFollowsTheLinkAndPrintNeedsTheTextFocused)
{
    household().insert(DatabaseKind::Product, QStringLiteral("MessageBoard"), kBoardColumns,
                       {QStringLiteral("1, 'Check the category aisles', #2026-03-01#, 'P', 0, 0, 4"),
                        QStringLiteral("2, 'No link here', #2026-01-01#, 'P', 0, 0, 0")});
    frmMessageBoard* w = openFromMenu();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->CurrentLinkID(), 4);
    EXPECT_EQ(w->TextPopupItems().value(10), QStringLiteral("View Details"));
    w->sclRecordMove()->setValue(2);
    EXPECT_EQ(w->TextPopupItems().value(8), QStringLiteral("Print"));
    EXPECT_TRUE(w->TextPopupItems().value(10).isEmpty());

    // Declared before the printer, so the folder is removed after the printer object is gone.
    QTemporaryDir jobs;
    test::ScriptedPrinting printer{jobs.path()};
    // With the focus on a button the print command makes no file; the same command prints once the
    // text has the focus.
    w->cmdOK()->setFocus();
    main().DoSoftwareMenuItem(2, 2);
    EXPECT_TRUE(printer.files().isEmpty());
    w->txtMsg()->setFocus();
    main().DoSoftwareMenuItem(2, 2);
    ASSERT_EQ(printer.files().size(), 1);
    EXPECT_EQ(test::ScriptedPrinting::pageCount(printer.files().front()), 1);
    EXPECT_EQ(printer.texts().front(),
              QStringLiteral("No link here\r\n\r\n          ") + mduLib::ProductWebSite());

    w->sclRecordMove()->setValue(1);
    w->PopupMenuAction(QStringLiteral("txtMsg"), 10);
    settle();
    // Following the link closes the board as well as opening the linked window.
    EXPECT_EQ(WindowRegistry::instance().findForm(QStringLiteral("frmMessageBoard")), nullptr);
    EXPECT_NE(WindowRegistry::instance().findForm(QStringLiteral("frmCategory")), nullptr);
}

TEST_F(MessageBoard, AStartWithAPopupMessageOpensTheBoardPopupOnly)
{
    household().insert(DatabaseKind::Product, QStringLiteral("MessageBoard"), kBoardColumns,
                       {QStringLiteral("1, 'Pops up', #2026-03-01#, 'P', 1, 0, 0"),
                        QStringLiteral("2, 'Stays on the board', #2026-03-02#, 'P', 0, 0, 0")});
    // Connected before StartSequence, since the signal may come while that call is still running;
    // the count below covers that case, where wait would see no further signal.
    QSignalSpy finished(&main(), &frmMain::startSequenceFinished);
    main().StartSequence(false);
    ASSERT_TRUE(finished.wait(5000) || finished.count() > 0);
    frmMessageBoard* w = filledBoard();
    ASSERT_NE(w, nullptr);
    // Message 2 is newer, but its Popup is 0, so it is left out of the list.
    EXPECT_EQ(w->MessageList(), (QList<qint32>{1}));
    EXPECT_EQ(w->txtMsg()->toPlainText(), QStringLiteral("Pops up"));
}

} // namespace
