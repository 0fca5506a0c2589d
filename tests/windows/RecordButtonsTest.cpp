#include "controls/TypeCombo.h"
#include "data/DatabaseGlobals.h"
#include "data/Recordset.h"
#include "data/clsDatabase.h"
#include "tests/windows/WindowTest.h"
#include "windows/frame/frmRecordFrame.h"
#include "tests/support/ShownPopup.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

using namespace cw;
using namespace cw::test;

namespace {

constexpr int kNo = 7;

QVariant value(clsDatabase* db, const QString& sql)
{
    std::unique_ptr<Recordset> rs = db->OpenRecordSetOrThrow(sql);
    return rs->IsEOF() ? QVariant() : rs->Field(0);
}

// What a record window's keys and buttons let a user do at each step: Tab goes on to the field
// that follows the name, and a button is enabled only where it has something to act on.
class RecordButtons : public WindowTest {
protected:
    void beforeMainWindow() override
    {
        ASSERT_TRUE(gProductDatabase->ExecuteNoMsg("INSERT INTO Meal (MealID, Name) VALUES (1, 'Week 51')", 128));
        ASSERT_TRUE(gLedgerDatabase->ExecuteNoMsg(
            "INSERT INTO GeneralLedger (Name, GeneralLedgerTypeID, UsageCount) VALUES ('Pay run', 1, 0)", 128));
        ASSERT_TRUE(gLedgerDatabase->ExecuteNoMsg(
            "INSERT INTO Budget (BudgetID, Name, Description, PeriodTypeID, Notes, Status) VALUES (1, 'Home', '', 3, '', '')", 128));
    }

    frmRecordFrame* open(const char* form) { return openRecordWindow(QString::fromLatin1(form)); }
    static void clickName(frmRecordFrame* w)
    {
        QLineEdit* edit = w->cboName()->lineEdit();
        clickAt(edit, edit->rect().center());
    }
    static void type(const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); }
    static void key(int k) { QTest::keyClick(QApplication::focusWidget(), Qt::Key(k)); settle(); }
    static QString textOf(QWidget* box)
    {
        if (auto* line = qobject_cast<QLineEdit*>(box))
            return line->text();
        if (auto* plain = qobject_cast<QPlainTextEdit*>(box))
            return plain->toPlainText();
        return QString();
    }
};

TEST_F(RecordButtons, TabFromTheNameGoesToTheDescription)
{
    for (const char* form : {"frmCategory", "frmShop"}) {
        SCOPED_TRACE(form);
        frmRecordFrame* w = open(form);
        ASSERT_NE(w, nullptr);
        ASSERT_GE(w->cboName()->count(), 1);
        auto* description = w->findChild<QLineEdit*>("txtDescription");
        ASSERT_NE(description, nullptr);
        clickName(w);
        key(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), description)
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
        // What is typed now is the description's, and a Space presses no button.
        type("and veg on High St");
        EXPECT_TRUE(description->text().endsWith("and veg on High St")) << description->text().toStdString();
        w->parentWidget()->close();
        boxes.answer(kNo);
        settle();
    }
}

// New starts a nameless new record in every record window: the name box is emptied and chooses
// nothing, so the focus leaving it chooses no record again (it chose the record left, and Clear
// turned back into New), and what is typed there names the new record alone. Clear stays within
// reach while the new record is entered and answers Alt+L (Alt+C is Close's: of two buttons on
// one key Alt presses neither). A new record with nothing typed closes without a question.
TEST_F(RecordButtons, NewStartsANamelessRecordAndClearIsWithinReach)
{
    for (const char* form : {"frmCategory", "frmShop", "frmProduct", "frmMealOrganizer", "frmBudget", "frmGLAccount",
                             "frmGeneralLedger", "frmBankAccount"}) {
        SCOPED_TRACE(form);
        frmRecordFrame* w = open(form);
        ASSERT_NE(w, nullptr);
        ASSERT_GE(w->cboName()->count(), 1);
        chooseFromNameList(w, 0);
        const QString shown = w->cboName()->currentText();
        ASSERT_FALSE(shown.isEmpty());
        ASSERT_EQ(w->cmdNew()->text(), "&New");
        clickAt(w->cmdNew(), w->cmdNew()->rect().center());
        settle();
        EXPECT_EQ(w->cboName()->currentText(), "");
        EXPECT_EQ(w->cboName()->ListIndex(), -1);
        EXPECT_EQ(w->sclRecordMove()->value(), 0);
        EXPECT_FALSE(w->windowTitle().contains(shown)) << w->windowTitle().toStdString();
        EXPECT_EQ(w->cmdNew()->text(), "C&lear");
        EXPECT_TRUE(w->cmdNew()->isEnabled());
        EXPECT_FALSE(w->cmdDelete()->isEnabled());
        ASSERT_TRUE(QApplication::focusWidget() == w->cboName()->lineEdit() || QApplication::focusWidget() == w->cboName());

        key(Qt::Key_Tab);
        EXPECT_EQ(w->cboName()->currentText(), "") << "leaving the name box chose a record";
        EXPECT_EQ(w->cboName()->ListIndex(), -1);
        EXPECT_EQ(w->cmdNew()->text(), "C&lear");

        // A button's access key presses it the way a click does, after a moment.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_L, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([w] { return w->cmdNew()->text() == QStringLiteral("&New"); }));
        settle();
        EXPECT_EQ(w->cmdNew()->text(), "&New") << "Alt+L did not press Clear";
        EXPECT_EQ(w->cboName()->currentText(), "");
        EXPECT_EQ(w->cboName()->ListIndex(), -1);

        EXPECT_FALSE(w->RecordChanged());
        boxes.clear();
        QPointer<frmRecordFrame> alive(w);
        clickAt(w->cmdClose(), w->cmdClose()->rect().center());
        settle();
        EXPECT_EQ(boxes.shown().size(), 0) << boxes.lastText().toStdString();
        EXPECT_FALSE(alive);
    }
}

// Alt and the letter a button of the window marks presses that button in every record window:
// Alt+R is Refresh's, where it opened the main window's "Other" menu, which marks R too. A letter
// no button of the window marks still opens the menu of the bar that marks it.
TEST_F(RecordButtons, TheWindowsOwnAccessKeyComesBeforeTheMenuBars)
{
    for (const char* form : {"frmCategory", "frmShop", "frmProduct", "frmMealOrganizer", "frmBudget", "frmGLAccount",
                             "frmGeneralLedger", "frmBankAccount"}) {
        SCOPED_TRACE(form);
        frmRecordFrame* w = open(form);
        ASSERT_NE(w, nullptr);
        ASSERT_GE(w->cboName()->count(), 1);
        chooseFromNameList(w, 0);
        QPushButton* refresh = w->cmdRefresh();
        ASSERT_TRUE(refresh->isEnabled());
        const QKeySequence letter = QKeySequence::mnemonic(refresh->text());
        ASSERT_EQ(letter, QKeySequence(Qt::ALT | Qt::Key_R)) << refresh->text().toStdString();
        int pressed = 0;
        const auto counted = QObject::connect(refresh, &QPushButton::clicked, [&pressed] { ++pressed; });
        clickName(w);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::AltModifier);
        (void)QTest::qWaitFor([&pressed] { return pressed > 0 || shownPopup(); }, 1000);
        QWidget* menu = QApplication::activePopupWidget();
        EXPECT_EQ(menu, nullptr) << "Alt+R opened " << (menu ? menu->objectName().toStdString() : "");
        if (menu)
            QTest::keyClick(menu, Qt::Key_Escape);
        EXPECT_EQ(pressed, 1);
        QObject::disconnect(counted);
        settle();
        // No button of the window marks O: the menu bar's "Open" takes it.
        clickName(w);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::AltModifier);
        (void)QTest::qWaitFor([] { return shownPopup() != nullptr; }, 1000);
        menu = shownPopup();
        ASSERT_NE(menu, nullptr) << "Alt+O opened no menu";
        EXPECT_EQ(menu->objectName(), QStringLiteral("mnuOpen"));
        QTest::keyClick(menu, Qt::Key_Escape);
        settle();
        boxes.clear();
        w->parentWidget()->close();
        settle();
    }
}

// A name of blanks is no name, to the buttons as to the leaving question and the save: in a new
// record with a description typed (and Enter pressed there, which lights nothing of its own),
// blanks typed into the name box leave Refresh, Save and Delete off as the empty box does, Clear
// stays on to start afresh, and Ctrl+F4 asks about "the new" record, whose Yes the name check
// refuses, keeping what was typed.
TEST_F(RecordButtons, ANameOfBlanksIsNoName)
{
    for (const char* form : {"frmCategory", "frmShop", "frmProduct", "frmMealOrganizer", "frmBudget", "frmGLAccount",
                             "frmGeneralLedger", "frmBankAccount"}) {
        for (const QString name : {QString(), QStringLiteral("   ")}) {
            SCOPED_TRACE(std::string(form) + " name '" + name.toStdString() + "'");
            frmRecordFrame* w = open(form);
            ASSERT_NE(w, nullptr);
            QPointer<frmRecordFrame> alive(w);
            clickAt(w->cmdNew(), w->cmdNew()->rect().center());
            settle();
            ASSERT_EQ(w->cboName()->currentText(), "");
            auto* description = w->findChild<QWidget*>("txtDescription");
            ASSERT_NE(description, nullptr);
            clickAt(description, description->rect().center());
            type("Sour");
            key(Qt::Key_Return);
            const QString typed = textOf(description);
            ASSERT_TRUE(typed.startsWith("Sour")) << typed.toStdString();
            clickName(w);
            type(name);
            settle();
            ASSERT_EQ(w->cboName()->currentText(), name);
            EXPECT_TRUE(w->RecordChanged());
            EXPECT_EQ(w->cmdNew()->text(), "C&lear");
            EXPECT_TRUE(w->cmdNew()->isEnabled());
            EXPECT_FALSE(w->cmdRefresh()->isEnabled());
            EXPECT_FALSE(w->cmdSave()->isEnabled());
            EXPECT_FALSE(w->cmdDelete()->isEnabled());

            boxes.clear();
            boxes.answer(AnswerYes);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4, Qt::ControlModifier);
            settle();
            ASSERT_EQ(questions().size(), 2) << questions().join(" / ").toStdString();
            EXPECT_EQ(questions()[0], QStringLiteral("Will you save the new %1 before closing?").arg(w->GetFormCaption()));
            EXPECT_TRUE(questions()[1].startsWith("A name is required")) << questions()[1].toStdString();
            ASSERT_TRUE(alive);
            EXPECT_EQ(textOf(description), typed);
            EXPECT_TRUE(w->RecordChanged());

            boxes.clear();
            boxes.answer(kNo);
            w->parentWidget()->close();
            settle();
            EXPECT_FALSE(alive);
        }
    }
}

// Update is enabled only by a change: not by the record the window opens on, nor once the change
// is saved.
TEST_F(RecordButtons, RecordWindowsOpenAndSaveWithNothingToUpdate)
{
    for (const char* form : {"frmCategory", "frmShop", "frmBankAccount"}) {
        SCOPED_TRACE(form);
        frmRecordFrame* w = open(form);
        ASSERT_NE(w, nullptr);
        ASSERT_FALSE(w->cboName()->currentText().isEmpty());
        EXPECT_FALSE(w->cmdSave()->isEnabled()) << w->cmdSave()->text().toStdString();
        // A change enables it.
        auto* description = w->findChild<QWidget*>("txtDescription");
        ASSERT_NE(description, nullptr);
        clickAt(description, description->rect().center());
        type("x");
        EXPECT_TRUE(w->cmdSave()->isEnabled());
        ASSERT_EQ(w->cmdSave()->text(), "&Update");
        boxes.clear();
        boxes.answer(AnswerOK);
        clickAt(w->cmdSave(), w->cmdSave()->rect().center());
        settle();
        EXPECT_EQ(main().statusMessage(), "Record saved.");
        EXPECT_FALSE(w->cmdSave()->isEnabled()) << "saved, nothing is left to update";
        // Nor is there anything to ask about on closing.
        w->parentWidget()->close();
        settle();
        EXPECT_EQ(boxes.shown().size(), 1u);
    }
}

// No to a typed name's question leaves the window ready for a new record: nothing is stored
// under the typed name, so Delete has nothing to act on, and it stays off while the new record is
// filled in. The name is typed over the record the window shows, as a person starts a new one.
TEST_F(RecordButtons, NoToTheTypedNameQuestionLeavesDeleteDisabled)
{
    struct Case {
        const char* form;
        clsDatabase* db;
        const char* table;
        const char* typed;
        const char* box;   // a box of the new record typed into afterwards, or none
    };
    const Case cases[] = {
        {"frmMealOrganizer", gProductDatabase, "Meal", "Week 52", "txtDescription"},
        {"frmGeneralLedger", gLedgerDatabase, "GeneralLedger", "Holiday Fund", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        frmRecordFrame* w = open(c.form);
        ASSERT_NE(w, nullptr);
        w->RunTriggerIfPending(1);
        settle();
        const QString shown = w->cboName()->currentText();
        ASSERT_FALSE(shown.isEmpty());
        ASSERT_TRUE(w->cmdDelete()->isEnabled());
        {
            RealMessageBoxes real;
            real.press(Qt::Key_N);
            typeNameAndEnter(w, c.typed);
            ASSERT_EQ(real.shown().size(), 1);
        }
        EXPECT_EQ(w->cmdSave()->text(), "&Add");
        EXPECT_FALSE(w->cmdDelete()->isEnabled());
        const QString count = QStringLiteral("SELECT Count(*) FROM %1 WHERE Name = '%2'").arg(QLatin1String(c.table));
        EXPECT_EQ(value(c.db, count.arg(QLatin1String(c.typed))).toInt(), 0);
        EXPECT_EQ(value(c.db, count.arg(shown)).toInt(), 1);
        if (c.box) {
            auto* box = w->findChild<QLineEdit*>(QLatin1String(c.box));
            ASSERT_NE(box, nullptr);
            ASSERT_TRUE(box->isVisible());
            activate(w);
            clickAt(box, box->rect().center());
            type("for the holidays");
            EXPECT_FALSE(w->cmdDelete()->isEnabled());
        }
        w->parentWidget()->close();
        boxes.answer(kNo);
        settle();
    }
}

// In the general ledger Refresh, Delete and New act on the ledger chosen in the list; a typed
// name that chooses none leaves them disabled, and choosing one enables them.
TEST_F(RecordButtons, GeneralLedgerButtonsFollowTheChosenLedger)
{
    frmRecordFrame* w = open("frmGeneralLedger");
    ASSERT_NE(w, nullptr);
    ASSERT_GE(w->cboName()->count(), 1);
    clickAt(w->cmdNew(), w->cmdNew()->rect().center());
    settle();
    clickName(w);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    type("Nothing Such");
    settle();
    EXPECT_EQ(w->cboName()->ListIndex(), -1);
    EXPECT_FALSE(w->cmdRefresh()->isEnabled());
    EXPECT_FALSE(w->cmdDelete()->isEnabled());
    EXPECT_TRUE(w->cmdSave()->isEnabled());
    // The button reads Clear: it acts on the new ledger being typed, which it starts afresh.
    EXPECT_EQ(w->cmdNew()->text(), "C&lear");
    EXPECT_TRUE(w->cmdNew()->isEnabled());

    w->cboName()->setListIndex(0);
    settle();
    EXPECT_TRUE(w->cmdRefresh()->isEnabled());
    EXPECT_EQ(w->cmdNew()->text(), "&New");
    EXPECT_TRUE(w->cmdNew()->isEnabled());
}

} // namespace
