// The bank account's own record: its terms, type, period, number and name, its row as stored, and
// the details tab at its sizes.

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

// The calendar and the calculator as the bank window calls them: the box each was opened for.
class FieldHelperDouble : public QWidget {
    Q_OBJECT
public:
    Q_INVOKABLE void UseCalendar(QObject* box) { used << "calendar:" + box->objectName(); }
    Q_INVOKABLE void UseCalculator(QObject* box, const QString&, double, double, int)
    {
        used << "calculator:" + box->objectName();
    }
    QStringList used;
};

// A double click on a terms box opens what a click on its label opens.
TEST_F(BankWindowTest, ADoubleClickOnATermsBoxOpensTheCalendarOrCalculatorOfItsLabel)
{
    auto* helper = new FieldHelperDouble;
    for (const char* form : {"frmCalendar", "frmCalculator"})
        WindowRegistry::instance().registerForm(form, [helper] { return helper; });
    frmBankAccount* w = open();
    ASSERT_NE(w, nullptr);
    const auto numberBox = [w](const char* name) {
        auto* box = w->findChild<ctlNumericText*>(QString::fromLatin1(name));
        EXPECT_NE(box, nullptr) << name;
        return box ? static_cast<QWidget*>(box->textBox()) : static_cast<QWidget*>(w);
    };
    struct Case {
        const char* name;
        QWidget* box;
        QStringList opened;
    };
    const Case cases[] = {
        {"opening date", w->txtOpeningDate(), {"calendar:txtOpeningDate"}},
        {"opening balance", numberBox("ctlOpeningBal"), {"calculator:ctlOpeningBal"}},
        {"account fee", numberBox("ctlBankFee"), {"calculator:ctlBankFee"}},
        {"interest rate", numberBox("ctlInterestRate"), {"calculator:ctlInterestRate"}},
    };
    ASSERT_EQ(w->tvStatement()->topLevelItemCount(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        helper->used.clear();
        QTest::mouseDClick(c.box, Qt::LeftButton);
        settle();
        EXPECT_EQ(helper->used, c.opened);
    }
}

// The terms are typed as the user's locale writes figures and stored as those numbers: read with a
// point as the only decimal mark, German "3,75" was stored as 3 while "Record saved." showed.
TEST_F(BankWindowTest, TermsTypedInTheUsersLocaleAreStoredAsTyped)
{
    struct Case { const char* name; QLocale locale; QString opening, fee, rate; };
    const Case cases[] = {
        {"German", QLocale(QLocale::German, QLocale::Germany), "12,50", "3,75", "2,5"},
        {"English", QLocale(QLocale::English, QLocale::UnitedStates), "12.50", "3.75", "2.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LocaleScope scope(c.locale);
        frmBankAccount* w = open();
        ASSERT_NE(w, nullptr);
        w->cmdNew()->click();
        settle();
        const QString name = QStringLiteral("Terms ") + QString::fromLatin1(c.name);
        typeText(w->cboName(), name);
        typeText(w->cboAccountNumber(), QStringLiteral("55-") + QString::fromLatin1(c.name));
        const QList<std::pair<const char*, QString>> typed{{"ctlOpeningBal", c.opening}, {"ctlBankFee", c.fee}, {"ctlInterestRate", c.rate}};
        for (const auto& [box, text] : typed) {
            auto* number = w->findChild<ctlNumericText*>(QString::fromLatin1(box));
            ASSERT_NE(number, nullptr) << box;
            clickAt(number->textBox(), number->textBox()->rect().center());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(QApplication::focusWidget(), text);
            settle();
            EXPECT_EQ(number->Text(), text) << box;
        }
        w->cmdSave()->click();
        settle();
        EXPECT_EQ(status(), "Record saved.");
        const QString where = QStringLiteral(" FROM BankAccount WHERE Name='%1'").arg(name);
        EXPECT_DOUBLE_EQ(value(gBankDatabase, "SELECT OpeningBalance AS V" + where).toDouble(), 12.5);
        EXPECT_DOUBLE_EQ(value(gBankDatabase, "SELECT AccountFee AS V" + where).toDouble(), 3.75);
        EXPECT_DOUBLE_EQ(value(gBankDatabase, "SELECT InterestRate AS V" + where).toDouble(), 2.5);
        saveGrab(w, QStringLiteral("bank-terms-") + c.locale.name());

        // A new register line's empty debit is a zero in the same locale as every other amount.
        showTab(w, 1);
        settleRegister(w);
        w->grdBATrans()->setRow(1);
        w->HandleRegisterKey(45, 0);
        settle();
        EXPECT_EQ(w->grdBATrans()->TextMatrix(2, kColDebit), vb::Format(0.0, QStringLiteral("0.00")));
        EXPECT_EQ(w->grdBATrans()->TextMatrix(2, kColDebit), c.locale.name() == "de_DE" ? "0,00" : "0.00");
        w->setRecordChanged(false);
        qobject_cast<QMdiSubWindow*>(w->parentWidget())->close();
        settle();
    }
}

// A term the account holds with more places than its box shows (a fee of 3.755 shows as 3.76) is
// not rewritten by a save of something else; typed over, it is stored as typed.
TEST_F(BankWindowTest, ATermLeftAsShownKeepsItsStoredValue)
{
    exec("UPDATE BankAccount SET AccountFee=3.755, InterestRate=2.125 WHERE BankAccountID=1");
    for (const char* locale : {"en_US", "de_DE"}) {
        SCOPED_TRACE(locale);
        const LocaleScope scope{QLocale(QLatin1String(locale))};
        frmBankAccount* w = open();
        ASSERT_NE(w, nullptr);
        activate(w);
        clickAt(w->txtDescription()->viewport(), QPoint(10, 10));
        QTest::keyClicks(QApplication::focusWidget(), "x");
        settle();
        boxes.answer(AnswerOK);
        clickAt(w->cmdSave(), w->cmdSave()->rect().center());
        settle();
        EXPECT_FALSE(w->cmdSave()->isEnabled()) << "saved";
        EXPECT_DOUBLE_EQ(value(gBankDatabase, "SELECT AccountFee AS V FROM BankAccount WHERE BankAccountID=1").toDouble(), 3.755);
        EXPECT_DOUBLE_EQ(value(gBankDatabase, "SELECT InterestRate AS V FROM BankAccount WHERE BankAccountID=1").toDouble(), 2.125);
        qobject_cast<QMdiSubWindow*>(w->parentWidget())->close();
        settle();
    }
    frmBankAccount* w = open();
    ASSERT_NE(w, nullptr);
    auto* fee = w->findChild<ctlNumericText*>(QStringLiteral("ctlBankFee"));
    ASSERT_NE(fee, nullptr);
    clickAt(fee->textBox(), fee->textBox()->rect().center());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), "3.8");
    settle();
    boxes.answer(AnswerOK);
    clickAt(w->cmdSave(), w->cmdSave()->rect().center());
    settle();
    EXPECT_DOUBLE_EQ(value(gBankDatabase, "SELECT AccountFee AS V FROM BankAccount WHERE BankAccountID=1").toDouble(), 3.8);
    EXPECT_DOUBLE_EQ(value(gBankDatabase, "SELECT InterestRate AS V FROM BankAccount WHERE BankAccountID=1").toDouble(), 2.125);
}


// Leaving the type or the period box with no entry chosen chooses one, and a save never stores a
// type or a period that names no row.
TEST_F(BankWindowTest, LeavingTypeOrPeriodWithoutAChoiceChoosesTheirFallbackEntry)
{
    frmBankAccount* w = open();
    ASSERT_NE(w, nullptr);
    w->cboAccountType()->setListIndex(-1);
    w->cboStatementPeriod()->setListIndex(-1);
    w->cboAccountType()->setFocus();
    settle();
    w->cboStatementPeriod()->setFocus();
    settle();
    EXPECT_EQ(w->cboAccountType()->ListIndex(), 1);
    w->txtDescription()->setFocus();
    settle();
    EXPECT_EQ(w->cboStatementPeriod()->ListIndex(), 3);

    // A new account saved without ever touching the two boxes.
    w->cmdNew()->click();
    settle();
    w->cboStatementPeriod()->setListIndex(-1);
    typeText(w->cboName(), "Holiday Fund");
    typeText(w->cboAccountNumber(), "12-345");
    w->cboAccountType()->setListIndex(-1);
    w->cmdSave()->click();
    settle();
    const QVariant period = value(gBankDatabase, "SELECT StatementPeriodID AS V FROM BankAccount WHERE Name='Holiday Fund'");
    ASSERT_TRUE(period.isValid()) << "the account was not stored";
    EXPECT_EQ(period.toInt(), w->cboStatementPeriod()->ItemData(3));
    EXPECT_NE(period.toInt(), 0);
    EXPECT_EQ(value(gBankDatabase, "SELECT AccountTypeID AS V FROM BankAccount WHERE Name='Holiday Fund'").toInt(),
              w->cboAccountType()->ItemData(1));
}

// Choosing a type renames an account whose name holds a type's name, at its start too.
TEST_F(BankWindowTest, ChoosingAnAccountTypeRenamesTheTypeInTheAccountName)
{
    frmBankAccount* w = open();
    ASSERT_NE(w, nullptr);
    w->cmdNew()->click();
    settle();
    const auto choose = [w](const QString& type) {
        w->cboAccountType()->setListIndex(w->cboAccountType()->findText(type));
        settle();
    };
    typeText(w->cboName(), "Savings Account of Joe");
    choose("Term Deposit");
    EXPECT_EQ(w->cboName()->currentText(), "Term Deposit");
    typeText(w->cboName(), "Joe's Cash");
    choose("Credit Card");
    EXPECT_EQ(w->cboName()->currentText(), "Joe's Credit Card");
    typeText(w->cboName(), "Holiday Fund");
    choose("Cash");
    EXPECT_EQ(w->cboName()->currentText(), "Holiday Fund");
    EXPECT_TRUE(w->cmdSave()->isEnabled());
}


// A blank account number, or a new account's number that another account has, is refused on
// every road to a save, not only by the Save button: the box names it and no row changes.
TEST_F(BankWindowTest, EveryWayToASaveChecksTheAccountNumber)
{
    addTwoAccounts();
    constexpr int kOk = 1, kYes = 6;
    struct Road {
        const char* name;
        bool newAccount;                // a new account numbered as Savings is; else account 1 blanked
        int answer;                     // the question the road asks before the check
        std::function<void(frmBankAccount*)> take;
        const char* problem;
    };
    const Road roads[] = {
        {"scrolling away, Yes", false, kYes, [](frmBankAccount* w) { w->sclRecordMove()->setValue(2); },
         "Account Number is blank"},
        {"Refresh, Yes", false, kYes, [](frmBankAccount* w) { w->cmdRefresh()->click(); }, "Account Number is blank"},
        {"closing, Yes", false, kYes, [](frmBankAccount* w) { w->parentWidget()->close(); }, "Account Number is blank"},
        {"the Save button", false, -1, [](frmBankAccount* w) { w->cmdSave()->click(); }, "Account Number is blank"},
        {"a new account, scrolling away, Yes", true, kYes, [](frmBankAccount* w) { w->sclRecordMove()->setValue(1); },
         "Account Number exists"},
        {"a new account, the Save button", true, -1, [](frmBankAccount* w) { w->cmdSave()->click(); },
         "Account Number exists"},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        frmBankAccount* w = open();
        ASSERT_NE(w, nullptr);
        if (road.newAccount) {
            w->cmdNew()->click();
            settle();
            typeText(w->cboName(), "Holiday Fund");
            typeText(w->cboAccountNumber(), "22-2");
        } else {
            ASSERT_EQ(w->cboName()->currentText(), "Everyday Account");
            w->cboAccountNumber()->lineEdit()->selectAll();
            QTest::keyClick(w->cboAccountNumber()->lineEdit(), Qt::Key_Backspace);
        }
        w->txtDescription()->setFocus();
        w->txtDescription()->moveCursor(QTextCursor::End);
        QTest::keyClicks(w->txtDescription(), "Edited");
        settle();
        ASSERT_TRUE(w->RecordChanged());
        boxes.clear();
        if (road.answer > 0)
            boxes.answer(MsgAnswer(road.answer));
        road.take(w);
        settle();
        ASSERT_FALSE(boxes.shown().isEmpty());
        EXPECT_EQ(boxes.shown().back().title, "Invalid Account Number");
        EXPECT_EQ(boxes.shown().back().text, road.problem);
        EXPECT_EQ(count(gBankDatabase, "BankAccount WHERE Name='Holiday Fund'"), 0);
        EXPECT_EQ(count(gBankDatabase, "BankAccount WHERE AccountNumber='1' AND Description='Household everyday account'"), 1)
            << "the shown account keeps its stored number and description";
        EXPECT_TRUE(w->isVisible()) << "the window stays with what the user typed";
        EXPECT_TRUE(w->txtDescription()->toPlainText().endsWith("Edited"));
        EXPECT_EQ(w->cboName()->currentText(), road.newAccount ? "Holiday Fund" : "Everyday Account");
        // The user gives up on the edits.
        w->setRecordChanged(false);
        w->parentWidget()->close();
        settle();
    }
}

// A typed name that no account has: Yes to renaming the shown account stores every field with the
// new name; Yes to adding it stores nothing before Save; No starts a new account under it, and
// closing asks before that name is dropped.
TEST_F(BankWindowTest, TypedNamesRenameTheWholeAccountOrWaitForSave)
{
    constexpr int kYes = 6, kNo = 7, kCancel = 2;
    const qint32 link = mduCartwise::GetDefaultID("Everyday Account Link");
    ASSERT_NE(link, 0);
    frmBankAccount* w = open();
    ASSERT_NE(w, nullptr);
    w->txtDescription()->setFocus();
    w->txtDescription()->moveCursor(QTextCursor::End);
    QTest::keyClicks(w->txtDescription(), " and more");
    boxes.answer(kYes);
    typeText(w->cboName(), "Household Account");
    QTest::keyClick(w->cboName()->lineEdit(), Qt::Key_Return);
    settle();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].title, "Rename Dialog");
    EXPECT_EQ(value(gBankDatabase, "SELECT Description AS V FROM BankAccount WHERE Name='Household Account'").toString(),
              "Household everyday account and more");
    EXPECT_EQ(count(gBankDatabase, "BankAccount"), 1);
    EXPECT_FALSE(w->RecordChanged());
    EXPECT_EQ(mduCartwise::GetDefaultID("Household Account Link"), link) << "the statement postings find it still";
    EXPECT_EQ(mduCartwise::GetDefaultID("Everyday Account Link"), 0);

    // New, then Clear: no account shown and Save reads Update, so a typed name asks to be added.
    w->cmdNew()->click();
    w->cmdNew()->click();
    settle();
    ASSERT_EQ(w->sclRecordMove()->value(), 0);
    boxes.clear();
    boxes.answer(kYes);
    typeText(w->cboName(), "Holiday Fund");
    QTest::keyClick(w->cboName()->lineEdit(), Qt::Key_Return);
    settle();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].title, "Add New Record Dialog");
    EXPECT_EQ(count(gBankDatabase, "BankAccount"), 1) << "nothing is stored before Save";
    EXPECT_EQ(w->cmdSave()->text(), "&Add");
    typeText(w->cboAccountNumber(), "HF-1");
    boxes.answer(1);
    w->cmdSave()->click();
    settle();
    EXPECT_EQ(count(gBankDatabase, "BankAccount WHERE Name='Holiday Fund' AND AccountNumber='HF-1'"), 1);

    // No over a shown account: a new account under the typed name, the other fields cleared.
    choose(w, "Household Account");
    boxes.clear();
    boxes.answer(kNo);
    typeText(w->cboName(), "Rainy Day");
    QTest::keyClick(w->cboName()->lineEdit(), Qt::Key_Return);
    settle();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(w->cboName()->currentText(), "Rainy Day");
    EXPECT_EQ(w->txtDescription()->toPlainText(), "");
    EXPECT_EQ(w->cmdSave()->text(), "&Add");
    EXPECT_EQ(w->sclRecordMove()->value(), 0);
    EXPECT_EQ(count(gBankDatabase, "BankAccount WHERE Name='Rainy Day'"), 0);
    boxes.answer(kCancel);
    w->parentWidget()->close();
    settle();
    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(boxes.shown()[1].title, "Save Dialog");
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(count(gBankDatabase, "BankAccount"), 2);
    w->setRecordChanged(false);
}


// The account's own row as stored: every field's name and value.
QStringList accountRow(qint32 account)
{
    std::unique_ptr<Recordset> rs;
    QStringList row;
    if (!gBankDatabase->OpenRecordSet(QStringLiteral("SELECT * FROM BankAccount WHERE BankAccountID=%1").arg(account),
                                      rs, 4))
        return row;
    for (int i = 0; i < rs->FieldCount(); ++i)
        row << rs->FieldName(i) + QLatin1Char('=') + rs->Field(i).toString();
    return row;
}

// A save of what was typed in the register writes the lines; the account's own row, notes
// included, stays as stored, whether its notes are empty or an old plain text, and whichever road
// the save takes.
TEST_F(BankWindowTest, SavingTheRegisterLeavesTheAccountsOwnRowAsStored)
{
    struct Road {
        const char* name;
        int answer;
        std::function<void(frmBankAccount*)> save;
    };
    const Road roads[] = {
        {"the Save button", -1, [this](frmBankAccount* w) { clickAt(w->cmdSave(), w->cmdSave()->rect().center()); }},
        {"Refresh, Yes", AnswerYes,
         [this](frmBankAccount* w) { clickAt(w->cmdRefresh(), w->cmdRefresh()->rect().center()); }},
    };
    for (const char* notes : {"", "Joint account, statements by post"}) {
        for (const Road& road : roads) {
            SCOPED_TRACE(std::string(road.name) + " / notes '" + notes + "'");
            ASSERT_TRUE(exec(QStringLiteral("UPDATE BankAccount SET Notes='%1' WHERE BankAccountID=1").arg(notes)));
            ASSERT_TRUE(exec("DELETE FROM BankAccountTransaction"));
            addTransaction(1, "2025-01-03", -15, "Groceries");
            const QStringList before = accountRow(1);
            ASSERT_FALSE(before.isEmpty());
            frmBankAccount* w = open();
            ASSERT_NE(w, nullptr);
            showTab(w, 1);
            ctlEditGrid* grid = w->grdBATrans();
            ASSERT_EQ(grid->TextMatrix(2, kColDescription), "Groceries");
            typeCell(grid, 2, kColDebit, "17.5");
            ASSERT_TRUE(w->RecordChanged());
            boxes.clear();
            if (road.answer >= 0)
                boxes.answer(MsgAnswer(road.answer));
            road.save(w);
            settle();
            EXPECT_EQ(value(gBankDatabase, "SELECT Amount AS V FROM BankAccountTransaction "
                                           "WHERE BankAccountTransactionID=1")
                          .toDouble(),
                      -17.5);
            EXPECT_EQ(accountRow(1), before);
            EXPECT_EQ(w->rtbNotes()->toPlainText(), QString::fromLatin1(notes));
            w->close();
            settle();
        }
    }
}

// The description holds at most what its column does.
TEST_F(BankWindowTest, TheDescriptionTakesNoMoreThanItsColumn)
{
    frmBankAccount* w = open();
    ASSERT_NE(w, nullptr);
    w->txtDescription()->clear();
    w->txtDescription()->setFocus();
    w->txtDescription()->insertPlainText(QString(300, QLatin1Char('x')));
    EXPECT_EQ(w->txtDescription()->toPlainText().size(), 255);
}

// Maximised in a large main window, the Details tab spreads over the width: the account's boxes
// widen, the terms with the conditions and the ledger account below them stand right of them;
// no two controls lie one over the other and none leaves the window.
TEST_F(BankWindowTest, TheDetailsTabFollowsTheWindowsWidth)
{
    main().resize(1600, 1000);
    settle();
    frmBankAccount* w = open();
    ASSERT_NE(w, nullptr);
    const int designWidth = w->cboName()->width();
    w->parentWidget()->showMaximized();
    settle();
    showTab(w, 0);
    EXPECT_GT(w->cboName()->width(), designWidth * 3);
    EXPECT_EQ(w->txtDescription()->width(), w->cboName()->width());

    QWidget* page = w->TabPage(0);
    const auto named = [page](const char* name) { return page->findChild<QWidget*>(QString::fromLatin1(name)); };
    const int frame2 = named("Label3_4")->x();
    for (const char* name : {"Label1_2", "txtConditions", "Label3_9", "cboGLAccounts", "lblStatementPeriod"})
        EXPECT_EQ(named(name)->x(), frame2) << name;
    EXPECT_GT(frame2, w->cboName()->geometry().right());

    QList<QWidget*> shown;
    for (QWidget* child : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isVisible())
            shown << child;
    ASSERT_GT(shown.size(), 15);
    const QRect inWindow = w->rect();
    for (int i = 0; i < shown.size(); ++i) {
        const QRect r = QRect(shown[i]->mapTo(w, QPoint(0, 0)), shown[i]->size());
        EXPECT_TRUE(inWindow.contains(r)) << shown[i]->objectName().toStdString();
        EXPECT_TRUE(page->rect().contains(shown[i]->geometry())) << shown[i]->objectName().toStdString();
        for (int j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
                << shown[i]->objectName().toStdString() << " over " << shown[j]->objectName().toStdString();
    }
    saveGrab(w, "bank-details-maximised");
}

} // namespace
} // namespace cw::test

#include "BankAccountDetailsTest.moc"
