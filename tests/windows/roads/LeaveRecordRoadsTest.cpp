// Every way of leaving a changed record, in every record window of a new household and of the
// generated household of ten years: another name chosen from the name list, the record bar, New,
// Refresh, the Close button, Ctrl+F4 and File > Exit; Clear, the name list, the record bar and
// Close leaving a new record typed at before it has a name; and the name box left on a stored
// record's name typed over, each answered Yes, No or Cancel. One
// question each time; Yes stores the change and goes on, No stores nothing and goes on, Cancel
// stores nothing and leaves everything on screen as it was, the typed text included. Every row of
// the household is compared before and after.

#include "controls/TypeCombo.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlNumericText.h"
#include "data/DatabaseGlobals.h"
#include "tests/windows/roads/GridRoads.h"
#include "windows/budget/frmBudget.h"

#include <QApplication>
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

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace cw::test {
namespace {

constexpr int kYes = 6;
constexpr int kNo = 7;
constexpr int kCancel = 2;

enum class Way { NamePick, RecordBar, New, Refresh, Close, CtrlF4, Clear, Rename };

// A way of leaving, what it leaves and the question it asks. Most leave a stored record whose
// description was typed at; the "new" ways leave a new record, started with New and typed at
// before it has a name; the rename leaves the name box on a stored record's name typed over.
struct WayOut {
    Way way;
    const char* name;
    bool newRecord;      // the record left was started with New and has no name
    bool typesName;      // the name box is typed at, not the description
    const char* asks;    // how the one question starts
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
};

std::string answerName(int answer)
{
    return answer == kYes ? "Yes" : answer == kNo ? "No" : "Cancel";
}

// A record window, the text box whose change is left, and the table row it is stored in.
struct RecordWindow {
    const char* form;
    const char* box;             // a QLineEdit or QPlainTextEdit on the Details tab
    clsDatabase** db;
    const char* table;           // the window's main table, its key <table>ID
    const char* column;          // where the box is stored
    bool newAndRefresh = true;   // the window has the frame's New (Clear) and Refresh buttons
};

const RecordWindow kWindows[] = {
    {"frmCategory", "txtDescription", &gProductDatabase, "Category", "Description"},
    {"frmShop", "txtDescription", &gProductDatabase, "Shop", "Description"},
    {"frmProduct", "txtDescription", &gProductDatabase, "Product", "Description"},
    {"frmMealOrganizer", "txtDescription", &gProductDatabase, "Meal", "Description"},
    {"frmBudget", "txtDescription", &gLedgerDatabase, "Budget", "Description"},
    {"frmGLAccount", "txtDescription", &gLedgerDatabase, "GLAccount", "Description"},
    {"frmGeneralLedger", "txtDescription", &gLedgerDatabase, "GeneralLedger", "Description"},
    {"frmBankAccount", "txtDescription", &gBankDatabase, "BankAccount", "Description"},
    // Repick, Print and Cancel stand where New, Refresh and Delete stand.
    {"frmPurchase", "txtDescription", &gProductDatabase, "Purchase", "Description", false},
};

// Whether the window offers the way out: New, Clear and Refresh are buttons of the frame that a
// window may replace with its own.
bool offersWay(const RecordWindow& win, Way way, bool newRecord)
{
    if (win.newAndRefresh)
        return true;
    return !newRecord && way != Way::New && way != Way::Refresh && way != Way::Clear;
}

// The roads that fail today for a known fault: "form/way/household", "form/way", "form/*/household",
// "*/way" or "form" (ways named as in kWays, households as homeName does), and the fault. A key
// starting "xcb:" names a fault that only a real X server's focus events show: the road is skipped
// on X (the X/ tests) and still walked offscreen. Remove a line once its fault is mended.
const std::map<std::string, const char*> kLeavingFaults = {
    {"frmMealOrganizer/typed back", "a change is still a flag the window sets: not on the record model yet"},
    {"frmBudget/typed back", "a change is still a flag the window sets: not on the record model yet"},
    {"frmGLAccount/typed back", "a change is still a flag the window sets: not on the record model yet"},
    {"frmGeneralLedger/typed back", "a change is still a flag the window sets: not on the record model yet"},
    {"frmPurchase/typed back", "a change is still a flag the window sets: not on the record model yet"},
};

const char* leavingFault(const std::string& form, const std::string& way, Home home)
{
    const std::string h = homeName(home);
    const std::string on = QGuiApplication::platformName() == QLatin1String("xcb") ? "xcb:" : "";
    for (const std::string& p : on.empty() ? std::vector<std::string>{""} : std::vector<std::string>{"", on})
        if (const char* fault = firstListed(kLeavingFaults, {p + form + "/" + way + "/" + h, p + form + "/" + way, p + form + "/*/" + h,
                                                             p + "*/" + way, p + form}))
            return fault;
    return nullptr;
}

// The record windows' leaving roads, in a new household with two records of each window's own
// and in the generated household of ten years.
class LeavingRecords : public RoadsFixture {
protected:
    void seed() override
    {
        if (home() != Home::New)
            return;
        for (const char* sql : {"INSERT INTO Meal (MealID, Name, Description) VALUES (1, 'Week 50', 'first')",
                                "INSERT INTO Meal (MealID, Name, Description) VALUES (2, 'Week 51', 'second')"})
            ASSERT_TRUE(gProductDatabase->ExecuteNoMsg(sql, 128)) << sql;
        for (const char* sql :
             {"INSERT INTO Budget (BudgetID, Name, Description, PeriodTypeID, Notes, Status) VALUES (1, 'Home', 'first', 3, '', '')",
              "INSERT INTO Budget (BudgetID, Name, Description, PeriodTypeID, Notes, Status) VALUES (2, 'Zed', 'second', 1, '', '')",
              // A line on an account of the household, as the budget window stores it.
              "INSERT INTO BudgetDetail (BudgetDetailID, BudgetID, Name, GLAccountID, Amount1, Amount2, Amount3, Amount4, "
              "Amount5, Amount6, Amount7, Amount8, Amount9, Amount10, Amount11, Amount12, Amount1P, Amount2P, Amount3P, "
              "Amount4P, Amount5P, Amount6P, Amount7P, Amount8P, Amount9P, Amount10P, Amount11P, Amount12P, LineNumber, "
              "Status) SELECT 1, 1, Name, GLAccountID, 80, 80, 80, 80, 80, 80, 80, 80, 80, 80, 80, 80, 1, 1, 1, 1, 1, 1, 1, "
              "1, 1, 1, 1, 1, 1, 'P' FROM GLAccount WHERE GLAccountID = (SELECT Min(GLAccountID) FROM GLAccount)",
              "INSERT INTO GeneralLedger (Name, Description, GeneralLedgerTypeID, UsageCount) VALUES ('Month end', 'first', 1, 0)",
              "INSERT INTO GeneralLedger (Name, Description, GeneralLedgerTypeID, UsageCount) VALUES ('Pay run', 'second', 1, 0)"})
            ASSERT_TRUE(gLedgerDatabase->ExecuteNoMsg(sql, 128)) << sql;
        ASSERT_TRUE(gBankDatabase->ExecuteNoMsg(
            "INSERT INTO BankAccount (BankAccountID, Name, AccountNumber, OpeningBalance, OpeningDate) "
            "VALUES (2, 'Savings Account', '2', 0, #2025-01-01#)", 128));
        // Two purchases being made, their notes and delivery cost never stored (Null).
        for (const char* sql :
             {"INSERT INTO Purchase (PurchaseID, Name, Description, PurchaseDate, DeliveryDate, TotalAmount, TotalItem, "
              "Week, Month, Year, BankAccountID, PayByID, WithdrawAmount, Status) VALUES (1, 'Shopping 2026-11-20', "
              "'first', #2026-11-20#, #2026-11-20#, 0, 0, 47, 11, 2026, 1, 2, 0, 'T')",
              "INSERT INTO Purchase (PurchaseID, Name, Description, PurchaseDate, DeliveryDate, TotalAmount, TotalItem, "
              "Week, Month, Year, BankAccountID, PayByID, WithdrawAmount, Status) VALUES (2, 'Shopping 2026-11-27', "
              "'second', #2026-11-27#, #2026-11-27#, 0, 0, 48, 11, 2026, 1, 2, 0, 'T')"})
            ASSERT_TRUE(gProductDatabase->ExecuteNoMsg(sql, 128)) << sql;
    }

    static QString boxText(QWidget* box)
    {
        if (auto* line = qobject_cast<QLineEdit*>(box))
            return line->text();
        if (auto* plain = qobject_cast<QPlainTextEdit*>(box))
            return plain->toPlainText();
        return QString();
    }

    // The box clicked and the text typed at its end, as a user types.
    static void typeAtEnd(QWidget* box, const QString& text)
    {
        activate(box);
        clickAt(box, box->rect().center());
        settle();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        QTest::keyClicks(QApplication::focusWidget(), text);
        settle();
    }

    static void leave(frmRecordFrame* w, Way way)
    {
        switch (way) {
        case Way::NamePick:
            // The next name, picked from the name list opened by its arrow.
            chooseFromNameList(w, (w->cboName()->ListIndex() + 1) % w->cboName()->count());
            break;
        case Way::RecordBar: {
            QScrollBar* bar = w->sclRecordMove();
            clickAt(bar, QPoint(bar->width() - 4, bar->height() / 2));
            break;
        }
        case Way::New:
            clickAt(w->cmdNew(), w->cmdNew()->rect().center());
            break;
        case Way::Refresh:
            clickAt(w->cmdRefresh(), w->cmdRefresh()->rect().center());
            break;
        case Way::Close:
            clickAt(w->cmdClose(), w->cmdClose()->rect().center());
            break;
        case Way::CtrlF4:
            activate(w);
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : static_cast<QWidget*>(w),
                            Qt::Key_F4, Qt::ControlModifier);
            break;
        case Way::Clear:
            // New reads Clear while the new record is entered.
            clickAt(w->cmdNew(), w->cmdNew()->rect().center());
            break;
        case Way::Rename:
            // The name box typed at is left for the next field.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            break;
        }
        settle();
    }
};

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
                    out.push_back({&win, &way, home});
    return out;
}

class LeaveRecordRoads : public LeavingRecords, public ::testing::WithParamInterface<LeaveParam> {
protected:
    Home home() const override { return GetParam().home; }
};

// Every column of a changed row that changed went from no value to the empty text: a row written
// whole, as the window shows it.
bool nullsWrittenEmpty(const testdb::RowChange& c)
{
    return std::all_of(c.changed.begin(), c.changed.end(), [](const testdb::ColumnChange& v) {
        return v.before == QLatin1String("NULL") && v.after == QLatin1String("''");
    });
}

// The windows whose save writes only what was typed, every column nobody typed at keeping what is
// stored, Null included (no Null written as ''): those on the record model, and the meal organizer
// and the general ledger, whose saves keep untyped texts none.
bool keepsUntouchedColumns(const RecordWindow& win)
{
    for (const char* form : {"frmCategory", "frmShop", "frmProduct", "frmMealOrganizer", "frmGeneralLedger", "frmBankAccount",
                             "frmPurchase"})
        if (std::string(win.form) == form)
            return true;
    return false;
}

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
        typeAtEnd(typedBox, QStringLiteral(" road"));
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

        MeantChanges meant;
        if (mayWriteStatement(win))
            meant.allowed.push_back({.table = QStringLiteral("Statement"), .added = true, .changed = false});
        if (answer == kYes && !refused) {
            const QLatin1String column(road.typesName ? "Name" : win.column);
            EXPECT_EQ(valueOf(*win.db, QStringLiteral("SELECT %1 FROM %2 WHERE %2ID=%3")
                                           .arg(column, QLatin1String(win.table))
                                           .arg(id))
                          .toStdString(),
                      typed.toStdString())
                << "Yes stored something else";
            // The record's row is written whole: its save counts and dates, and an empty text
            // where nothing was stored, are the save's own; any other column is not.
            const auto theRecord = [id](const testdb::RowChange& c) { return c.id() == id; };
            meant.allowed.push_back({.table = QLatin1String(win.table),
                                     .columns = {column, QStringLiteral("LastModified"), QStringLiteral("UsageCount")},
                                     .row = theRecord});
            if (!keepsUntouchedColumns(win))
                meant.allowed.push_back({.table = QLatin1String(win.table),
                                         .row = [theRecord](const testdb::RowChange& c) { return theRecord(c) && nullsWrittenEmpty(c); }});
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
};

void PrintTo(const CancelParam& p, std::ostream* os)
{
    *os << p.window->form << " / Cancel, then " << p.then->name;
}

std::vector<CancelParam> everyRoadAfterCancel()
{
    std::vector<CancelParam> out;
    for (const RecordWindow& win : kWindows)
        for (const AfterCancel& then : kAfterCancel)
            if (offersWay(win, then.way, false))
                out.push_back({&win, &then});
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
    typeAtEnd(box, QStringLiteral(" G"));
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
    EXPECT_EQ(valueOf(*win.db, QStringLiteral("SELECT %1 FROM %2 WHERE %2ID=%3")
                                   .arg(QLatin1String(win.column), QLatin1String(win.table))
                                   .arg(id))
                  .toStdString(),
              typed.toStdString())
        << "Yes stored something else than the screen showed";
    MeantChanges meant;
    if (mayWriteStatement(win))
        meant.allowed.push_back({.table = QStringLiteral("Statement"), .added = true, .changed = false});
    const auto theRecord = [id](const testdb::RowChange& c) { return c.id() == id; };
    meant.allowed.push_back({.table = QLatin1String(win.table),
                             .columns = {QLatin1String(win.column), QStringLiteral("LastModified"), QStringLiteral("UsageCount")},
                             .row = theRecord});
    if (!keepsUntouchedColumns(win))
        meant.allowed.push_back({.table = QLatin1String(win.table),
                                 .row = [theRecord](const testdb::RowChange& c) { return theRecord(c) && nullsWrittenEmpty(c); }});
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
    if (std::string(win.form) == "frmMealOrganizer") {
        meant.rewritten.push_back({QStringLiteral("MealItem"), {"MealID", "MealTime", "MealTypeID", "RecipeID"}});
        meant.allowed.push_back({.table = QStringLiteral("MealItem"), .columns = {"RecipeName"}});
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
                             return std::string(info.param.window->form) + "_" + way;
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
        typeAtEnd(box, QStringLiteral(" same pick"));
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
            EXPECT_EQ(valueOf(*win.db, QStringLiteral("SELECT %1 FROM %2 WHERE %2ID=%3")
                                           .arg(QLatin1String(win.column), QLatin1String(win.table))
                                           .arg(id))
                          .toStdString(),
                      typed.toStdString());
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
    EXPECT_FALSE(w->cmdSave()->isEnabled()) << "Update lit at open";
    auto* box = w->findChild<QWidget*>(QLatin1String(win.box));
    ASSERT_NE(box, nullptr);
    const testdb::HouseholdDump before = dump();
    typeAtEnd(box, QStringLiteral(" x"));
    EXPECT_TRUE(w->RecordChanged());
    EXPECT_TRUE(w->cmdSave()->isEnabled());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    settle();
    EXPECT_FALSE(w->RecordChanged());
    EXPECT_FALSE(w->cmdSave()->isEnabled()) << "Update stayed lit";
    // The record bar moves without a question, and back: Update stays off.
    boxes.clear();
    QScrollBar* bar = w->sclRecordMove();
    clickAt(bar, QPoint(bar->width() - 4, bar->height() / 2));
    settle();
    clickAt(bar, QPoint(4, bar->height() / 2));
    settle();
    EXPECT_EQ(questions().join(" / ").toStdString(), "");
    EXPECT_FALSE(w->cmdSave()->isEnabled()) << "Update lit after a record-bar move";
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

// --- Two windows on one record -------------------------------------------------------------------

class TwoWindowsOnAProduct : public LeavingRecords {
protected:
    Home home() const override { return Home::New; }
    void seed() override
    {
        LeavingRecords::seed();
        gridNamed("FullList").seed();
    }
    using RoadsFixture::pressToolbarSave;
};

// The product window, left open on a product it renamed, and the shopping list, whose save
// teaches the product its quantity. Nothing was typed in the product window since the rename, so
// closing it asks nothing and the list's quantity stays; a quantity typed there later finds the
// row moved: nothing is written over the list's, the person is told what it holds now, and the
// typed quantity stays on the screen.
TEST_F(TwoWindowsOnAProduct, TheProductWindowNeverWritesOverTheListsNewerSave)
{
    frmRecordFrame* product = openRecordWindow(QStringLiteral("frmProduct"));
    ASSERT_NE(product, nullptr);
    QPointer<frmRecordFrame> alive(product);
    const int apples = product->ListedNameIndex(QStringLiteral("Apples"));
    ASSERT_GE(apples, 0);
    chooseFromNameList(product, apples);
    const qint32 id = product->cboName()->ItemData(product->cboName()->ListIndex());
    const QString qtySql = QStringLiteral("SELECT Qty FROM Product WHERE ProductID=%1").arg(id);
    const QString stored = valueOf(gProductDatabase, qtySql);

    boxes.clear();
    boxes.answer(kYes);
    typeNameAndEnter(product, QStringLiteral("Red Apples"));
    ASSERT_EQ(questions().size(), 1) << questions().join(" / ").toStdString();
    ASSERT_EQ(valueOf(gProductDatabase, QStringLiteral("SELECT Name FROM Product WHERE ProductID=%1").arg(id)),
              QStringLiteral("Red Apples"));
    EXPECT_FALSE(product->RecordChanged()) << "the rename left the product changed";

    const GridCase& fullList = gridNamed("FullList");
    Opened list = fullList.open(*this, Home::New);
    ASSERT_NE(list.window, nullptr);
    int row = -1;
    for (int r = 1; r < list.grid->Rows() && row < 0; ++r)
        for (int c = 0; c < list.grid->Cols() && row < 0; ++c)
            if (list.grid->TextMatrix(r, c).trimmed() == QStringLiteral("Red Apples"))
                row = r;
    ASSERT_GE(row, 1) << "the list shows no line of the product";
    const QString taught = stored == QStringLiteral("5") ? QStringLiteral("6") : QStringLiteral("5");
    typeCell(list.grid, row, fullList.col, taught);
    pressToolbarSave();
    ASSERT_EQ(valueOf(gProductDatabase, qtySql), taught) << "the list's save taught the product no quantity";
    list.window->parentWidget()->close();
    settle();

    activate(product);
    EXPECT_FALSE(product->RecordChanged()) << "nothing was typed in the product window since the rename";
    EXPECT_FALSE(product->cmdSave()->isEnabled());

    // A quantity typed now: the row moved since the window read it.
    product->sstDetails()->setCurrentIndex(1);
    settle();
    auto* qty = product->findChild<ctlNumericText*>(QStringLiteral("txtQty"));
    ASSERT_NE(qty, nullptr);
    clickAt(qty->textBox(), qty->textBox()->rect().center());
    QTest::keyClick(qty->textBox(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(qty->textBox(), QStringLiteral("7"));
    settle();
    ASSERT_TRUE(product->RecordChanged());
    boxes.clear();
    boxes.answer(1);   // OK to "Do you want to Update this record?"
    clickAt(product->cmdSave(), product->cmdSave()->rect().center());
    settle();
    ASSERT_EQ(questions().size(), 2) << questions().join(" / ").toStdString();
    EXPECT_TRUE(questions()[1].contains(QStringLiteral("changed in another window"))) << questions()[1].toStdString();
    EXPECT_TRUE(questions()[1].contains(QStringLiteral("now holds ") + taught)) << questions()[1].toStdString();
    EXPECT_EQ(valueOf(gProductDatabase, qtySql), taught) << "the product window wrote over the list's save";
    EXPECT_EQ(qty->Text(), QStringLiteral("7")) << "the typed quantity was lost";
    EXPECT_TRUE(product->RecordChanged());

    boxes.clear();
    boxes.answer(kNo);
    product->parentWidget()->close();
    settle();
    EXPECT_FALSE(alive);
}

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

INSTANTIATE_TEST_SUITE_P(BothHouseholds, FileExitLeaves, ::testing::Values(Home::New, Home::TenYears),
                         [](const ::testing::TestParamInfo<Home>& info) { return homeName(info.param); });

// --- A change is what differs from the stored record --------------------------------------------

class GridChanges : public RoadsFixture, public ::testing::WithParamInterface<const GridCase*> {
protected:
    Home home() const override { return Home::New; }
    void seed() override
    {
        if (GetParam()->seed)
            GetParam()->seed();
    }
    using RoadsFixture::pressToolbarSave;
    using RoadsFixture::typeWithoutLeaving;

    // Closes the window with the Close button; the texts of the boxes it asked.
    QStringList closeAndAsked(frmRecordFrame* w)
    {
        scripted().clear();
        activate(w);
        clickAt(w->cmdClose(), w->cmdClose()->rect().center());
        settle();
        return questions();
    }
};

// Roads these tests still find faults on: "test/grid" and the fault. Remove a line once mended.
const std::map<std::string, const char*> kKnownFaults = {
    {"ACellTakenAndTypedBackIsNoChange/FullList", "the list's line rules set its changed flag: not on the record model yet"},
    {"ACellTakenAndTypedBackIsNoChange/Pickup", "the list's line rules set its changed flag: not on the record model yet"},
    {"ACellTakenAndTypedBackIsNoChange/PurchaseLines", "the purchase's line rules set its changed flag: not on the record model yet"},
    {"ACellTakenAndTypedBackIsNoChange/Meals", "the meal plan's line rules set its changed flag: not on the record model yet"},
};

void skipKnownFault(const char* test, const GridCase& g)
{
    if (auto it = kKnownFaults.find(std::string(test) + "/" + g.name); it != kKnownFaults.end())
        GTEST_SKIP() << it->second;
}

std::vector<const GridCase*> everyGrid()
{
    std::vector<const GridCase*> out;
    for (const GridCase& g : gridCases())
        out.push_back(&g);
    return out;
}

// A click into a cell opens its editor; Escape closes it. Nothing differs from the stored record,
// so nothing is changed and closing asks nothing.
TEST_P(GridChanges, AClickThenEscapeIsNoChange)
{
    const GridCase& g = *GetParam();
    Opened opened = g.open(*this, Home::New);
    ASSERT_NE(opened.window, nullptr);
    const testdb::HouseholdDump before = dump();
    const bool changedBefore = opened.window->RecordChanged();
    clickCell(opened.grid, opened.row, g.col);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(opened.window->RecordChanged(), changedBefore);
    QPointer<frmRecordFrame> alive(opened.window.data());
    EXPECT_EQ(closeAndAsked(opened.window).join(" / ").toStdString(), "");
    EXPECT_FALSE(alive);
    EXPECT_EQ(unmeantChanges(before, MeantChanges{}).toStdString(), "");
}

// What is typed is a change from the first key: Update lights. Undone with Escape, or typed back
// to what the cell holds, the record is as stored again: Update goes off and closing asks nothing.
TEST_P(GridChanges, TypingIsAChangeUntilItIsUndone)
{
    const GridCase& g = *GetParam();
    skipKnownFault("TypingIsAChangeUntilItIsUndone", g);
    if (IsSkipped())
        return;
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "typed back");
        Opened opened = g.open(*this, Home::New);
        ASSERT_NE(opened.window, nullptr);
        frmRecordFrame* w = opened.window;
        const testdb::HouseholdDump before = dump();
        const bool saveBefore = w->cmdSave()->isEnabled();
        const QString held = opened.grid->TextMatrix(opened.row, g.col);
        typeWithoutLeaving(opened.grid, opened.row, g.col, QString::fromLatin1(g.typed));
        settle();
        ASSERT_TRUE(opened.grid->isEditing());
        EXPECT_TRUE(w->RecordChanged());
        EXPECT_TRUE(w->cmdSave()->isEnabled());
        if (escape) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        } else {
            auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            ASSERT_NE(editor, nullptr);
            editor->selectAll();
            // An empty cell is typed back by erasing what was typed.
            if (held.isEmpty())
                QTest::keyClick(editor, Qt::Key_Backspace);
            else
                QTest::keyClicks(editor, held);
        }
        settle();
        EXPECT_FALSE(w->RecordChanged());
        EXPECT_EQ(w->cmdSave()->isEnabled(), saveBefore);
        QPointer<frmRecordFrame> alive(w);
        EXPECT_EQ(closeAndAsked(w).join(" / ").toStdString(), "");
        EXPECT_FALSE(alive);
        EXPECT_EQ(unmeantChanges(before, MeantChanges{}).toStdString(), "");
    }
}

// A cell taken with Enter and then typed back to what it held is no change: Update goes back as it
// was and closing asks nothing. The frame compares the cells typed at with what they held when the
// record was shown, by the line's key and the column.
TEST_P(GridChanges, ACellTakenAndTypedBackIsNoChange)
{
    const GridCase& g = *GetParam();
    skipKnownFault("ACellTakenAndTypedBackIsNoChange", g);
    if (IsSkipped())
        return;
    Opened opened = g.open(*this, Home::New);
    ASSERT_NE(opened.window, nullptr);
    frmRecordFrame* w = opened.window;
    const testdb::HouseholdDump before = dump();
    const bool saveBefore = w->cmdSave()->isEnabled();
    const QString held = opened.grid->TextMatrix(opened.row, g.col);
    ASSERT_FALSE(held.isEmpty()) << "the case's cell holds nothing to type back";
    typeCell(opened.grid, opened.row, g.col, QString::fromLatin1(g.typed));
    EXPECT_NE(opened.grid->TextMatrix(opened.row, g.col), held) << "the cell did not take the typing";
    EXPECT_TRUE(w->RecordChanged());
    // A figure is typed back as a person types it: the digits, without the currency sign.
    QString typedBack = held;
    if (g.figure)
        typedBack.remove(QRegularExpression(QStringLiteral("[^0-9.,\\-]")));
    typeCell(opened.grid, opened.row, g.col, typedBack);
    EXPECT_EQ(opened.grid->TextMatrix(opened.row, g.col).toStdString(), held.toStdString());
    EXPECT_FALSE(w->RecordChanged());
    EXPECT_EQ(w->cmdSave()->isEnabled(), saveBefore);
    QPointer<frmRecordFrame> alive(w);
    EXPECT_EQ(closeAndAsked(w).join(" / ").toStdString(), "");
    EXPECT_FALSE(alive);
    EXPECT_EQ(unmeantChanges(before, MeantChanges{}).toStdString(), "");
}

// The toolbar's Save stores the cell being typed, also once an earlier save turned Update off.
TEST_P(GridChanges, ASecondToolbarSaveStoresTheCellBeingTyped)
{
    const GridCase& g = *GetParam();
    skipKnownFault("ASecondToolbarSaveStoresTheCellBeingTyped", g);
    if (IsSkipped())
        return;
    Opened opened = g.open(*this, Home::New);
    ASSERT_NE(opened.window, nullptr);
    const QString first = g.figure ? QStringLiteral("7") : QStringLiteral("Early");
    typeWithoutLeaving(opened.grid, opened.row, g.col, first);
    pressToolbarSave();
    EXPECT_FALSE(opened.window->RecordChanged()) << "the first save stored nothing";
    typeWithoutLeaving(opened.grid, opened.row, g.col, QString::fromLatin1(g.typed));
    settle();
    EXPECT_TRUE(opened.window->cmdSave()->isEnabled());
    pressToolbarSave();
    EXPECT_EQ(g.stored(opened.line).toStdString(), g.expected);
    EXPECT_FALSE(opened.window->RecordChanged());
    EXPECT_TRUE(main().statusMessage().startsWith(QStringLiteral("Record saved."))) << main().statusMessage().toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryGrid, GridChanges, ::testing::ValuesIn(everyGrid()),
                         [](const ::testing::TestParamInfo<const GridCase*>& info) { return std::string(info.param->name); });

} // namespace
} // namespace cw::test
