// Every way of leaving a changed record, in every record window of a new household and of the
// generated household of ten years: another name chosen from the name list, the record bar, New,
// Refresh, the Close button, Ctrl+F4 and File > Exit (and the recipe's class tree); Clear, the name list, the record bar and
// Close leaving a new record typed at before it has a name; and the name box left on a stored
// record's name typed over, each answered Yes, No or Cancel. One
// question each time; Yes stores the change and goes on, No stores nothing and goes on, Cancel
// stores nothing and leaves everything on screen as it was, the typed text included. Every row of
// the household is compared before and after.

#include "tests/windows/roads/LeavingRecords.h"
#include "controls/TypeCombo.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlNumericText.h"
#include "controls/ctlRichText.h"
#include "data/Recordset.h"
#include "data/DatabaseGlobals.h"
#include "lib/mduConstant.h"
#include "lib/mduLibSql.h"
#include "lib/mduRtf.h"
#include "shell/ShellGlobals.h"
#include "tests/support/LocaleScope.h"
#include "tests/windows/roads/GridRoads.h"
#include "windows/budget/frmBudget.h"
#include "windows/meal/frmMealOrganizer.h"
#include "windows/recipe/frmRecipe.h"
#include "windows/glaccount/frmGLAccount.h"
#include "windows/ledger/frmGeneralLedger.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace cw::test {
namespace {

using namespace leaving;

// A way of leaving, what it leaves and the question it asks. Most leave a stored record whose
// description was typed at; the "new" ways leave a new record, started with New and typed at
// before it has a name; the rename leaves the name box on a stored record's name typed over.
struct WayOut {
    Way way;
    const char* name;
    bool newRecord;      // the record left was started with New and has no name
    bool typesName;      // the name box is typed at, not the description
    const char* asks;    // how the one question starts
    const char* only = nullptr;   // the one window that has this way out (its class tree)
};

const WayOut kWays[] = {
    {Way::NamePick, "name list", false, false, "Will you save "},
    {Way::RecordBar, "record bar", false, false, "Will you save "},
    {Way::New, "New", false, false, "Will you save "},
    {Way::Refresh, "Refresh", false, false, "Will you save "},
    {Way::Close, "Close", false, false, "Will you save "},
    {Way::CtrlF4, "Ctrl+F4", false, false, "Will you save "},
    {Way::Clear, "Clear", true, false, "Will you save the new "},
    {Way::NamePick, "new, name list", true, false, "Will you save the new "},
    {Way::RecordBar, "new, record bar", true, false, "Will you save the new "},
    {Way::Close, "new, Close", true, false, "Will you save the new "},
    {Way::Rename, "rename", false, true, "Do you want to rename "},
    {Way::TreeNode, "tree node", false, false, "Will you save ", "frmRecipe"},
};

std::string answerName(int answer)
{
    return answer == kYes ? "Yes" : answer == kNo ? "No" : "Cancel";
}

// Ways of leaving a window does not have: its button of that place does something else.
const std::map<std::string, const char*> kNoSuchWay = {
    {"frmProductSearch/Refresh", "the search window's Refresh button is its Search: it runs the conditions and leaves no record"},
    {"frmShoppingList/Clear", "the shopping list's New never reads Clear: a new list without a name has no New to press"},
};

const char* noSuchWay(const std::string& form, const std::string& way)
{
    return firstListed(kNoSuchWay, {form + "/" + way});
}

// Whether the window offers the way out: New, Clear and Refresh are buttons of the frame that a
// window may replace with its own.
bool offersWay(const RecordWindow& win, Way way, bool newRecord)
{
    if (win.newAndRefresh)
        return true;
    return !newRecord && way != Way::New && way != Way::Refresh && way != Way::Clear;
}

struct LeaveParam {
    const RecordWindow* window;
    const WayOut* way;
    Home home;
};

void PrintTo(const LeaveParam& p, std::ostream* os)
{
    *os << p.window->form << " / " << p.way->name << " / " << homeName(p.home);
}

std::vector<LeaveParam> everyLeavingRoad()
{
    std::vector<LeaveParam> out;
    for (const RecordWindow& win : kWindows)
        for (const WayOut& way : kWays)
            if (offersWay(win, way.way, way.newRecord))
                for (Home home : {Home::New, Home::TenYears})
                    if (!way.only || std::string(way.only) == win.form)
                        out.push_back({&win, &way, home});
    return out;
}

class LeaveRecordRoads : public LeavingRecords, public ::testing::WithParamInterface<LeaveParam> {
protected:
    Home home() const override { return GetParam().home; }
};

// What showing another record may write: the bank window makes an account's first statement when
// it has none.
bool mayWriteStatement(const RecordWindow& win)
{
    return std::string(win.form) == "frmBankAccount";
}

// A record window's description (or, for the rename, its name) typed at, then left one way,
// answered Cancel, No and Yes in turn. Every row of the household is compared with the rows
// before: Yes changes what was typed and nothing else, No and Cancel change nothing. Yes to a new
// record that has no name yet is refused by the save's name check and keeps it all, as Cancel.
TEST_P(LeaveRecordRoads, EveryWayOfLeavingAChangedRecordAsksOnceAndCancelKeepsItAll)
{
    const RecordWindow& win = *GetParam().window;
    const WayOut& road = *GetParam().way;
    const Way way = road.way;
    if (const char* fault = leavingFault(win.form, road.name, GetParam().home))
        GTEST_SKIP() << fault;
    if (const char* none = noSuchWay(win.form, road.name))
        GTEST_SKIP() << none;
    for (int answer : {kCancel, kNo, kYes}) {
        SCOPED_TRACE(answerName(answer));
        frmRecordFrame* w = openRecordWindow(QString::fromLatin1(win.form));
        ASSERT_NE(w, nullptr);
        QPointer<frmRecordFrame> alive(w);
        ASSERT_GE(w->cboName()->count(), 2);
        ASSERT_GE(w->cboName()->ListIndex(), 0);
        auto* box = w->findChild<QWidget*>(QLatin1String(win.box));
        ASSERT_NE(box, nullptr);
        w->sstDetails()->setCurrentIndex(0);
        settle();
        if (way == Way::TreeNode)
            ASSERT_NO_FATAL_FAILURE(treeFilters(w));
        if (road.newRecord) {
            activate(w);
            clickAt(w->cmdNew(), w->cmdNew()->rect().center());
            settle();
            ASSERT_EQ(w->cboName()->currentText(), QString()) << "New left a name in the box";
        }
        const int shownIndex = w->cboName()->ListIndex();
        const QString shown = w->cboName()->currentText();
        const int barValue = w->sclRecordMove()->value();
        const qint32 id = shownIndex >= 0 ? w->cboName()->ItemData(shownIndex) : -1;
        QWidget* typedBox = road.typesName ? static_cast<QWidget*>(w->cboName()->lineEdit()) : box;
        const testdb::HouseholdDump before = dump();
        if (road.typesName)
            typeAtEnd(typedBox, QStringLiteral(" road"));
        else
            typeInBox(w, win, typedBox, QStringLiteral(" road"));
        const QString typed = boxText(typedBox);
        ASSERT_TRUE(typed.endsWith(QStringLiteral(" road")))
            << typed.toStdString() << " focus "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
        ASSERT_TRUE(w->RecordChanged());
        // Save stores a record under its name: a new record without one has none to offer.
        if (!road.newRecord)
            EXPECT_TRUE(w->cmdSave()->isEnabled());

        boxes.clear();
        QStringList asked;
        if (way == Way::Rename && answer == kNo) {
            // The rename question's default is No: Enter answers it so on the real box.
            RealMessageBoxes real;
            real.press(Qt::Key_Return);
            leave(w, way);
            for (const MessageBox& shownBox : real.shown())
                asked << shownBox.text;
        } else {
            boxes.answer(answer);
            leave(w, way);
            asked = questions();
        }
        // Yes to a record without a name: the save's name check refuses it, saying so.
        const bool refused = road.newRecord && answer == kYes;
        ASSERT_EQ(asked.size(), refused ? 2 : 1) << asked.join(" / ").toStdString();
        EXPECT_TRUE(asked[0].startsWith(QLatin1String(road.asks))) << asked[0].toStdString();
        if (refused)
            EXPECT_TRUE(asked[1].startsWith(QStringLiteral("A name is required"))) << asked[1].toStdString();

        MeantChanges meant{.allowed = {}, .window = win.form};
        if (mayWriteStatement(win))
            meant.allowed.push_back({.table = QStringLiteral("Statement"), .added = true, .changed = false});
        if (answer == kYes && !refused) {
            const QLatin1String column(road.typesName ? "Name" : win.column);
            EXPECT_EQ(storedText(win, column, id).toStdString(), typed.toStdString()) << "Yes stored something else";
            // The record's row takes what was typed, its save count and its date; any other
            // column keeps what is stored, Null included.
            const auto theRecord = [id](const testdb::RowChange& c) { return c.id() == id; };
            meant.allowed.push_back({.table = QLatin1String(win.table),
                                     .columns = {column, QStringLiteral("LastModified"), QStringLiteral("UsageCount")},
                                     .row = theRecord});
            // A product that has no nutrition rows shows the template of every fact, which its
            // save stores, quantity 0 included.
            if (std::string(win.form) == "frmProduct")
                meant.allowed.push_back({.table = QStringLiteral("ProductNutritionalItem"),
                                         .row = [id](const testdb::RowChange& c) { return c.value(QStringLiteral("ProductID")).toLongLong() == id; },
                                         .added = true,
                                         .changed = false});
            // A budget's save numbers its lines from 1 and closes them with their total lines, which
            // a budget not made in the window (the generated household's) may lack.
            if (std::string(win.form) == "frmBudget") {
                const auto ofTheBudget = [id](const testdb::RowChange& c) { return c.value(QStringLiteral("BudgetID")).toLongLong() == id; };
                meant.allowed.push_back({.table = QStringLiteral("BudgetDetail"), .columns = {"LineNumber"}, .row = ofTheBudget});
                meant.allowed.push_back({.table = QStringLiteral("BudgetDetail"),
                                         .row = [ofTheBudget](const testdb::RowChange& c) {
                                             return ofTheBudget(c) && c.value(QStringLiteral("Status")) == QLatin1String("'T'");
                                         },
                                         .added = true,
                                         .changed = false});
            }
            // A meal plan shown takes its recipes' names again from their books; its rows, none of
            // them typed at, are not the save's.
            if (std::string(win.form) == "frmMealOrganizer")
                meant.allowed.push_back({.table = QStringLiteral("MealItem"), .columns = {"RecipeName"}});
        }
        EXPECT_EQ(unmeantChanges(before, meant).toStdString(), "") << "rows other than the one typed at changed";
        if (answer == kCancel || refused) {
            ASSERT_TRUE(alive) << "Cancel closed the window";
            EXPECT_EQ(w->cboName()->currentText(), road.typesName ? typed : shown);
            EXPECT_EQ(w->cboName()->ListIndex(), shownIndex);
            EXPECT_EQ(w->sclRecordMove()->value(), barValue);
            EXPECT_EQ(boxText(typedBox), typed);
            EXPECT_TRUE(w->RecordChanged());
        } else if (way == Way::Close || way == Way::CtrlF4) {
            EXPECT_FALSE(alive) << "the window stayed";
        } else if (alive && way == Way::Rename && answer == kNo && std::string(win.form) == "frmShoppingList") {
            // The shopping list's No drops the typed name alone: the list shown stays, under its name.
            EXPECT_EQ(w->cboName()->currentText(), shown);
            EXPECT_EQ(w->cboName()->ListIndex(), shownIndex);
            EXPECT_EQ(w->sclRecordMove()->value(), barValue);
            EXPECT_FALSE(w->RecordChanged());
        } else if (alive && way == Way::Rename) {
            EXPECT_EQ(w->cboName()->currentText(), typed);
            if (answer == kNo) {
                // The typed name is a new record's, not stored yet: Save adds it.
                EXPECT_EQ(w->cboName()->ListIndex(), -1);
                EXPECT_EQ(w->sclRecordMove()->value(), 0);
                EXPECT_EQ(w->cmdSave()->text(), QStringLiteral("&Add"));
                EXPECT_TRUE(w->RecordChanged());
            } else {
                EXPECT_EQ(w->cboName()->ListIndex(), shownIndex);
                EXPECT_EQ(w->cboName()->itemText(shownIndex), typed);
                EXPECT_FALSE(w->RecordChanged());
            }
        } else if (alive && way == Way::TreeNode) {
            // The node's list, its first recipe (if any) shown as stored.
            auto* tree = qobject_cast<frmRecipe*>(w)->tvRecipeAssn();
            EXPECT_EQ(tree->currentItem() ? tree->currentItem()->text(0) : QString(), QStringLiteral("Other Recipes"));
            EXPECT_FALSE(w->RecordChanged());
        } else if (alive && (way == Way::New || way == Way::Clear)) {
            // A nameless new record, nothing of the one left on screen.
            EXPECT_EQ(w->cboName()->currentText(), QString());
            EXPECT_EQ(w->cboName()->ListIndex(), -1);
            EXPECT_EQ(w->sclRecordMove()->value(), 0);
            if (way == Way::Clear)
                EXPECT_EQ(boxText(box), QString());
            EXPECT_FALSE(w->RecordChanged());
        } else if (alive && way != Way::Refresh) {
            EXPECT_NE(w->cboName()->currentText(), shown);
            EXPECT_FALSE(w->RecordChanged());
        } else if (alive) {
            EXPECT_EQ(boxText(box), answer == kYes ? typed : typed.chopped(5));
            EXPECT_FALSE(w->RecordChanged());
        }
        if (alive) {
            // Whatever the window still holds is given up.
            boxes.clear();
            if (w->RecordChanged())
                boxes.answer(kNo);
            w->parentWidget()->close();
            settle();
        }
        // The next answer starts from the rows as they were. Yes, the last, is the only one that
        // stores; a stored rename is not undone, as nothing follows it.
        ASSERT_TRUE((*win.db)->ExecuteNoMsg(
            QStringLiteral("UPDATE %1 SET %2=Replace(%2, ' road', '')").arg(QLatin1String(win.table), QLatin1String(win.column)),
            128));
    }
}

INSTANTIATE_TEST_SUITE_P(EveryRecordWindow, LeaveRecordRoads, ::testing::ValuesIn(everyLeavingRoad()),
                         [](const ::testing::TestParamInfo<LeaveParam>& info) {
                             std::string way = info.param.way->name;
                             std::erase_if(way, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
                             return std::string(info.param.window->form) + "_" + way + "_" + homeName(info.param.home);
                         });

// --- Cancel, then another way out --------------------------------------------------------------

// The second way out, taken after a name-list choice was answered Cancel.
struct AfterCancel {
    Way way;
    const char* name;
};

const AfterCancel kAfterCancel[] = {
    {Way::NamePick, "name list"}, {Way::RecordBar, "record bar"}, {Way::New, "New"},
    {Way::Refresh, "Refresh"},    {Way::Close, "Close"},
};

struct CancelParam {
    const RecordWindow* window;
    const AfterCancel* then;
    bool german = false;   // de_DE, where the fields once showed the stored record behind the question
};

void PrintTo(const CancelParam& p, std::ostream* os)
{
    *os << p.window->form << " / Cancel, then " << p.then->name << (p.german ? " / de_DE" : "");
}

std::vector<CancelParam> everyRoadAfterCancel()
{
    std::vector<CancelParam> out;
    for (bool german : {false, true})
        for (const RecordWindow& win : kWindows)
            for (const AfterCancel& then : kAfterCancel)
                if (offersWay(win, then.way, false))
                    out.push_back({&win, &then, german});
    return out;
}

class CancelThenLeave : public LeavingRecords, public ::testing::WithParamInterface<CancelParam> {
protected:
    Home home() const override { return Home::New; }
};

// Typed at, another name chosen from the name list and the question answered Cancel: everything
// stays. Then the record is left another way and Yes answered: what is on the screen is stored,
// the typed text included, and no other column of the household moves. The boxes are the real
// ones, answered by keys: their focus going and coming is what a person's road goes through.
TEST_P(CancelThenLeave, YesAfterACancelledChoiceStoresWhatIsOnTheScreen)
{
    const RecordWindow& win = *GetParam().window;
    const AfterCancel& then = *GetParam().then;
    if (const char* fault = leavingFault(win.form, std::string("Cancel, then ") + then.name, Home::New))
        GTEST_SKIP() << fault;
    if (const char* none = noSuchWay(win.form, then.name))
        GTEST_SKIP() << none;
    LocaleScope locale(GetParam().german ? QLocale(QLocale::German, QLocale::Germany)
                                         : QLocale(QLocale::English, QLocale::UnitedStates));
    frmRecordFrame* w = openRecordWindow(QString::fromLatin1(win.form));
    ASSERT_NE(w, nullptr);
    QPointer<frmRecordFrame> alive(w);
    ASSERT_GE(w->cboName()->count(), 2);
    w->sstDetails()->setCurrentIndex(0);
    settle();
    auto* box = w->findChild<QWidget*>(QLatin1String(win.box));
    ASSERT_NE(box, nullptr);
    const int shownIndex = w->cboName()->ListIndex();
    const QString shown = w->cboName()->currentText();
    const qint32 id = w->cboName()->ItemData(shownIndex);
    const testdb::HouseholdDump before = dump();
    typeInBox(w, win, box, QStringLiteral(" G"));
    const QString typed = boxText(box);
    ASSERT_TRUE(typed.endsWith(QStringLiteral(" G")));

    RealMessageBoxes real;
    real.press(Qt::Key_Escape);
    chooseFromNameList(w, (shownIndex + 1) % w->cboName()->count());
    ASSERT_EQ(real.shown().size(), 1);
    ASSERT_TRUE(alive);
    EXPECT_EQ(w->cboName()->currentText(), shown);
    EXPECT_EQ(w->cboName()->ListIndex(), shownIndex);
    EXPECT_EQ(w->sclRecordMove()->value(), shownIndex + 1);
    EXPECT_EQ(boxText(box), typed);
    EXPECT_TRUE(w->RecordChanged());

    real.clear();
    real.press(Qt::Key_Y);
    leave(w, then.way);
    ASSERT_EQ(real.shown().size(), 1) << real.lastText().toStdString();
    EXPECT_TRUE(real.shown()[0].text.startsWith(QStringLiteral("Will you save "))) << real.shown()[0].text.toStdString();
    EXPECT_EQ(storedText(win, QLatin1String(win.column), id).toStdString(), typed.toStdString())
        << "Yes stored something else than the screen showed";
    MeantChanges meant{.allowed = {}, .window = win.form};
    if (mayWriteStatement(win))
        meant.allowed.push_back({.table = QStringLiteral("Statement"), .added = true, .changed = false});
    const auto theRecord = [id](const testdb::RowChange& c) { return c.id() == id; };
    meant.allowed.push_back({.table = QLatin1String(win.table),
                             .columns = {QLatin1String(win.column), QStringLiteral("LastModified"), QStringLiteral("UsageCount")},
                             .row = theRecord});
    if (std::string(win.form) == "frmProduct")
        meant.allowed.push_back({.table = QStringLiteral("ProductNutritionalItem"),
                                 .row = [id](const testdb::RowChange& c) { return c.value(QStringLiteral("ProductID")).toLongLong() == id; },
                                 .added = true,
                                 .changed = false});
    if (std::string(win.form) == "frmBudget") {
        const auto ofTheBudget = [id](const testdb::RowChange& c) { return c.value(QStringLiteral("BudgetID")).toLongLong() == id; };
        meant.allowed.push_back({.table = QStringLiteral("BudgetDetail"), .columns = {"LineNumber"}, .row = ofTheBudget});
        meant.allowed.push_back({.table = QStringLiteral("BudgetDetail"),
                                 .row = [ofTheBudget](const testdb::RowChange& c) {
                                     return ofTheBudget(c) && c.value(QStringLiteral("Status")) == QLatin1String("'T'");
                                 },
                                 .added = true,
                                 .changed = false});
    }
    EXPECT_EQ(unmeantChanges(before, meant).toStdString(), "") << "rows other than the one typed at changed";
    if (alive) {
        boxes.clear();
        if (w->RecordChanged())
            boxes.answer(kNo);
        w->parentWidget()->close();
        settle();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryRecordWindow, CancelThenLeave, ::testing::ValuesIn(everyRoadAfterCancel()),
                         [](const ::testing::TestParamInfo<CancelParam>& info) {
                             std::string way = info.param.then->name;
                             std::erase_if(way, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
                             return std::string(info.param.window->form) + "_" + way + (info.param.german ? "_de" : "");
                         });

// --- The shown name chosen again, and a box typed back ----------------------------------------

class SameRecordRoads : public LeavingRecords, public ::testing::WithParamInterface<const RecordWindow*> {
protected:
    Home home() const override { return Home::New; }
};

// The name of the record shown, chosen again from the name list: shown again from its row, the
// record would lose what was typed, so the one question comes first. Cancel keeps it all, Yes
// stores what was typed and shows the record as stored.
TEST_P(SameRecordRoads, TheShownNameChosenAgainAsksFirst)
{
    const RecordWindow& win = *GetParam();
    for (int answer : {kCancel, kYes}) {
        SCOPED_TRACE(answerName(answer));
        frmRecordFrame* w = openRecordWindow(QString::fromLatin1(win.form));
        ASSERT_NE(w, nullptr);
        w->sstDetails()->setCurrentIndex(0);
        settle();
        auto* box = w->findChild<QWidget*>(QLatin1String(win.box));
        ASSERT_NE(box, nullptr);
        const int shownIndex = w->cboName()->ListIndex();
        const QString shown = w->cboName()->currentText();
        const qint32 id = w->cboName()->ItemData(shownIndex);
        typeInBox(w, win, box, QStringLiteral(" same pick"));
        const QString typed = boxText(box);
        boxes.clear();
        boxes.answer(answer);
        chooseFromNameList(w, shownIndex);
        ASSERT_EQ(questions().size(), 1) << questions().join(" / ").toStdString();
        EXPECT_TRUE(questions()[0].startsWith(QStringLiteral("Will you save "))) << questions()[0].toStdString();
        EXPECT_EQ(w->cboName()->currentText(), shown);
        EXPECT_EQ(w->cboName()->ListIndex(), shownIndex);
        EXPECT_EQ(boxText(box), typed);
        if (answer == kCancel) {
            EXPECT_TRUE(w->RecordChanged());
        } else {
            EXPECT_FALSE(w->RecordChanged());
            EXPECT_EQ(storedText(win, QLatin1String(win.column), id).toStdString(), typed.toStdString());
        }
        boxes.clear();
        if (w->RecordChanged())
            boxes.answer(kNo);
        w->parentWidget()->close();
        settle();
        ASSERT_TRUE((*win.db)->ExecuteNoMsg(
            QStringLiteral("UPDATE %1 SET %2=Replace(%2, ' same pick', '')").arg(QLatin1String(win.table), QLatin1String(win.column)),
            128));
    }
}

// Save lit as Update (or Save): the purchase's Save offers Confirm on a purchase nothing changed.
bool updateLit(frmRecordFrame* w)
{
    return w->cmdSave()->isEnabled() && w->cmdSave()->text() != mduConstant::CaptionConfirm();
}

// Typed at and typed back to what is stored: no change. Update goes off again, and every way out
// leaves without a question.
TEST_P(SameRecordRoads, ABoxTypedBackIsNoChange)
{
    const RecordWindow& win = *GetParam();
    if (const char* fault = leavingFault(win.form, "typed back", Home::New))
        GTEST_SKIP() << fault;
    frmRecordFrame* w = openRecordWindow(QString::fromLatin1(win.form));
    ASSERT_NE(w, nullptr);
    QPointer<frmRecordFrame> alive(w);
    w->sstDetails()->setCurrentIndex(0);
    settle();
    EXPECT_FALSE(w->RecordChanged()) << "changed at open";
    EXPECT_FALSE(updateLit(w)) << "Update lit at open";
    auto* box = w->findChild<QWidget*>(QLatin1String(win.box));
    ASSERT_NE(box, nullptr);
    const testdb::HouseholdDump before = dump();
    turnToTab(w, win.tab);
    typeAtEnd(box, QStringLiteral(" x"));
    EXPECT_TRUE(w->RecordChanged());
    EXPECT_TRUE(updateLit(w));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    settle();
    EXPECT_FALSE(w->RecordChanged());
    EXPECT_FALSE(updateLit(w)) << "Update stayed lit";
    // The record bar moves without a question, and back: Update stays off.
    boxes.clear();
    QScrollBar* bar = w->sclRecordMove();
    clickAt(bar, QPoint(bar->width() - 4, bar->height() / 2));
    settle();
    clickAt(bar, QPoint(4, bar->height() / 2));
    settle();
    EXPECT_EQ(questions().join(" / ").toStdString(), "");
    EXPECT_FALSE(updateLit(w)) << "Update lit after a record-bar move";
    clickAt(w->cmdClose(), w->cmdClose()->rect().center());
    settle();
    EXPECT_EQ(questions().join(" / ").toStdString(), "");
    EXPECT_FALSE(alive);
    MeantChanges meant;
    if (mayWriteStatement(win))
        meant.allowed.push_back({.table = QStringLiteral("Statement"), .added = true, .changed = false});
    EXPECT_EQ(unmeantChanges(before, meant).toStdString(), "");
}

std::vector<const RecordWindow*> everyRecordWindow()
{
    std::vector<const RecordWindow*> out;
    for (const RecordWindow& win : kWindows)
        out.push_back(&win);
    return out;
}

INSTANTIATE_TEST_SUITE_P(EveryRecordWindow, SameRecordRoads, ::testing::ValuesIn(everyRecordWindow()),
                         [](const ::testing::TestParamInfo<const RecordWindow*>& info) { return std::string(info.param->form); });

class FileExitLeaves : public LeavingRecords, public ::testing::WithParamInterface<Home> {
protected:
    Home home() const override { return GetParam(); }
};

// File > Exit closes every window through the same question: Cancel keeps the program, the
// window and what was typed; the household is left as stored.
TEST_P(FileExitLeaves, FileExitAnsweredCancelKeepsTheProgramAndTheChange)
{
    if (const char* fault = leavingFault("frmBudget", "File > Exit", GetParam()))
        GTEST_SKIP() << fault;
    frmRecordFrame* w = openRecordWindow(QStringLiteral("frmBudget"));
    ASSERT_NE(w, nullptr);
    QPointer<frmRecordFrame> alive(w);
    auto* box = w->findChild<QWidget*>(QStringLiteral("txtDescription"));
    ASSERT_NE(box, nullptr);
    const testdb::HouseholdDump before = dump();
    typeAtEnd(box, QStringLiteral(" road"));
    const QString typed = boxText(box);

    boxes.answer(kCancel);
    ASSERT_NO_FATAL_FAILURE(chooseMenuItem(QStringLiteral("mnu2_8")));
    ASSERT_EQ(questions().size(), 1) << questions().join(" / ").toStdString();
    EXPECT_TRUE(questions()[0].startsWith(QStringLiteral("Will you save")));
    EXPECT_TRUE(main().isVisible());
    ASSERT_TRUE(alive);
    EXPECT_EQ(boxText(box), typed);
    EXPECT_TRUE(w->RecordChanged());
    EXPECT_EQ(unmeantChanges(before, MeantChanges{}).toStdString(), "");
    w->setRecordChanged(false);
    w->parentWidget()->close();
    settle();
}

// File > Exit asks every changed window before it closes any: Cancel on the second question
// closes none, not the window opened before nor the one answered No, and each keeps what was
// typed in it; the household is left as stored. Asked again, the windows are asked again.
TEST_P(FileExitLeaves, CancelOnAnyWindowsQuestionClosesNone)
{
    if (const char* fault = leavingFault("frmBudget", "File > Exit", GetParam()))
        GTEST_SKIP() << fault;
    const testdb::HouseholdDump before = dump();
    QPointer<frmRecordFrame> untouched(openRecordWindow(QStringLiteral("frmCategory")));
    ASSERT_TRUE(untouched);
    QPointer<frmRecordFrame> shop(openRecordWindow(QStringLiteral("frmShop")));
    ASSERT_TRUE(shop);
    QWidget* shopBox = shop->findChild<QWidget*>(QStringLiteral("txtDescription"));
    ASSERT_NE(shopBox, nullptr);
    typeAtEnd(shopBox, QStringLiteral(" corner"));
    ASSERT_TRUE(shop->RecordChanged()) << boxText(shopBox).toStdString();
    QPointer<frmRecordFrame> budget(openRecordWindow(QStringLiteral("frmBudget")));
    ASSERT_TRUE(budget);
    QWidget* budgetBox = budget->findChild<QWidget*>(QStringLiteral("txtDescription"));
    ASSERT_NE(budgetBox, nullptr);
    typeAtEnd(budgetBox, QStringLiteral(" road"));
    ASSERT_TRUE(budget->RecordChanged());
    const QString shopTyped = boxText(shopBox);
    const QString budgetTyped = boxText(budgetBox);

    boxes.clear();
    boxes.answer(kNo);
    boxes.answer(kCancel);
    ASSERT_NO_FATAL_FAILURE(chooseMenuItem(QStringLiteral("mnu2_8")));
    ASSERT_EQ(questions().size(), 2) << questions().join(" / ").toStdString();
    EXPECT_TRUE(main().isVisible());
    ASSERT_TRUE(untouched) << "a window was closed before the Cancel";
    ASSERT_TRUE(shop) << "the window answered No was closed before the Cancel";
    ASSERT_TRUE(budget);
    EXPECT_EQ(boxText(shopBox), shopTyped);
    EXPECT_EQ(boxText(budgetBox), budgetTyped);
    EXPECT_TRUE(shop->RecordChanged());
    EXPECT_TRUE(budget->RecordChanged());
    EXPECT_EQ(main().statusMessage(), QStringLiteral("Closing cancelled."));
    EXPECT_EQ(unmeantChanges(before, MeantChanges{}).toStdString(), "");

    boxes.clear();
    boxes.answer(kCancel);
    ASSERT_NO_FATAL_FAILURE(chooseMenuItem(QStringLiteral("mnu2_8")));
    EXPECT_EQ(questions().size(), 1) << "the window answered No before was not asked again";
    ASSERT_TRUE(shop);
    EXPECT_TRUE(shop->RecordChanged());
    for (frmRecordFrame* w : {shop.data(), budget.data()}) {
        w->setRecordChanged(false);
        w->parentWidget()->close();
    }
    settle();
}

INSTANTIATE_TEST_SUITE_P(BothHouseholds, FileExitLeaves, ::testing::Values(Home::New, Home::TenYears),
                         [](const ::testing::TestParamInfo<Home>& info) { return homeName(info.param); });

} // namespace
} // namespace cw::test
