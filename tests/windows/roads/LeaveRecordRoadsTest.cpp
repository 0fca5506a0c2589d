// Every way of leaving a changed record, in every record window of a new household and of the
// generated household of ten years: another name chosen from the name list, the record bar, New,
// Refresh, the Close button, Ctrl+F4 and File > Exit (and the recipe's class tree); Clear, the name list, the record bar and
// Close leaving a new record typed at before it has a name; and the name box left on a stored
// record's name typed over, each answered Yes, No or Cancel. One
// question each time; Yes stores the change and goes on, No stores nothing and goes on, Cancel
// stores nothing and leaves everything on screen as it was, the typed text included. Every row of
// the household is compared before and after.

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

constexpr int kYes = 6;
constexpr int kNo = 7;
constexpr int kCancel = 2;

enum class Way { NamePick, RecordBar, New, Refresh, Close, CtrlF4, Clear, Rename, TreeNode };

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

// A record window, the text box whose change is left, and the table row it is stored in.
struct RecordWindow {
    const char* form;
    const char* box;             // a QLineEdit, QPlainTextEdit or rich text box
    clsDatabase** db;            // the window's database (the recipe window's: the open recipe book)
    const char* table;           // the window's main table, its key <table>ID
    const char* column;          // where the box is stored
    int tab = 0;                 // the tab the box stands on; the ways out are taken from tab 0
    bool rich = false;           // the box's text is stored as rich text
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
    {"frmRecipe", "rtbDescription", &gRecipeDatabase, "Recipe", "Description", 0, true},
    // The shopping list's own row holds its name and notes; its lines are the grid roads'.
    {"frmShoppingList", "rtbNotes", &gProductDatabase, "ShoppingList", "Notes", 5, true},
    {"frmPurchasedItem", "txtDescription", &gProductDatabase, "PurchasedItemList", "Description"},
    {"frmProductSearch", "txtDescription", &gProductDatabase, "SearchSql", "Description"},
    // Repick, Print and Cancel stand where New, Refresh and Delete stand.
    {"frmPurchase", "txtDescription", &gProductDatabase, "Purchase", "Description", 0, false, false},
};

// Ways of leaving a window does not have: its button of that place does something else.
const std::map<std::string, const char*> kNoSuchWay = {
    {"frmProductSearch/Refresh", "the search window's Refresh button is its Search: it runs the conditions and leaves no record"},
    {"frmShoppingList/Clear", "the shopping list's New never reads Clear: a new list without a name has no New to press"},
};

const char* noSuchWay(const std::string& form, const std::string& way)
{
    return firstListed(kNoSuchWay, {form + "/" + way});
}

const RecordWindow& windowOf(const char* form)
{
    for (const RecordWindow& win : kWindows)
        if (std::string(win.form) == form)
            return win;
    ADD_FAILURE() << "no window " << form;
    return kWindows[0];
}

// What a record's row holds in the column of the window's box, as the box shows it.
QString storedText(const RecordWindow& win, const QString& column, qint64 id)
{
    const QString stored = valueOf(*win.db, QStringLiteral("SELECT %1 FROM %2 WHERE %2ID=%3")
                                                .arg(column, QLatin1String(win.table))
                                                .arg(id));
    if (!win.rich || column == QLatin1String("Name"))
        return stored;
    // The words of the rich text, without the line end it closes with; a typed leading blank stays.
    QString words = mduRtf::RtfToPlainText(stored);
    while (!words.isEmpty() && words.back().isSpace())
        words.chop(1);
    return words;
}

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
        // Two restock lists and two saved searches of the shopping items, in both households: the
        // generated one has none of its own.
        for (const char* sql :
             {"INSERT INTO PurchasedItemList (PurchasedItemListID, Name, Description, ShopID, PurchaseHistoryPeriodID, "
              "PurchaseRequiredDaysID, CategorySuperGroupID) VALUES (1, 'Deli run', 'first', 0, -24, -3, 0)",
              "INSERT INTO PurchasedItemList (PurchasedItemListID, Name, Description, ShopID, PurchaseHistoryPeriodID, "
              "PurchaseRequiredDaysID, CategorySuperGroupID) VALUES (2, 'Pantry', 'second', 0, -24, -3, 0)",
              "INSERT INTO SearchSql (SearchSqlID, Name, Description, SearchStr, SearchSourceID) VALUES (1, 'Apples', 'first', "
              "'', 1)",
              "INSERT INTO SearchSql (SearchSqlID, Name, Description, SearchStr, SearchSourceID) VALUES (2, 'Milk', 'second', "
              "'', 1)"})
            ASSERT_TRUE(gProductDatabase->ExecuteNoMsg(sql, 128)) << sql;
        if (home() != Home::New)
            return;
        // Two shopping lists with their lines, Weekly the default list.
        gridNamed("FullList").seed();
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
        // Two recipes of the open book, their notes and status never written.
        for (const char* sql : {"INSERT INTO Recipe (Name, Description) VALUES ('Fish Pie', 'first')",
                                "INSERT INTO Recipe (Name, Description) VALUES ('Pea Soup', 'second')"})
            ASSERT_TRUE(gRecipeDatabase->ExecuteNoMsg(sql, 128)) << sql;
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
        if (auto* rich = qobject_cast<QTextEdit*>(box))
            return rich->toPlainText();
        return QString();
    }

    // The tab's title clicked, as a person turns to a tab.
    static void turnToTab(frmRecordFrame* w, int tab)
    {
        if (w->sstDetails()->currentIndex() == tab)
            return;
        QTabBar* bar = w->sstDetails()->tabBar();
        activate(w);
        clickAt(bar, bar->tabRect(tab).center());
        settle();
    }

    // The window's box typed at on its tab, then tab 0 shown again, where the ways out are.
    static void typeInBox(frmRecordFrame* w, const RecordWindow& win, QWidget* box, const QString& text)
    {
        turnToTab(w, win.tab);
        typeAtEnd(box, text);
        turnToTab(w, 0);
    }

    // The box clicked and the text typed at its end, as a user types.
    static void typeAtEnd(QWidget* box, const QString& text)
    {
        activate(box);
        // A text box of several lines takes the click on its page and goes to the end of its text.
        auto* rich = qobject_cast<QTextEdit*>(box);
        QWidget* target = rich ? rich->viewport() : box;
        clickAt(target, target->rect().center());
        settle();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, rich ? Qt::ControlModifier : Qt::NoModifier);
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
            // The arrow to the next record; on the last record (a window that opens on its
            // default record), the arrow to the one before.
            QScrollBar* bar = w->sclRecordMove();
            const bool last = bar->value() >= bar->maximum();
            clickAt(bar, QPoint(last ? 4 : bar->width() - 4, bar->height() / 2));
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
        case Way::TreeNode: {
            // "Other Recipes" clicked in the class tree shown without its check boxes: another list.
            auto* recipe = qobject_cast<frmRecipe*>(w);
            QTreeWidget* tree = recipe->tvRecipeAssn();
            QTreeWidgetItem* node = recipe->FindTreeNode(QStringLiteral("Other Recipes"), QString());
            ASSERT_NE(node, nullptr);
            clickAt(tree->viewport(), tree->visualItemRect(node).center());
            break;
        }
        }
        settle();
    }

    // The recipe's class tree is shown without its check boxes, so a click on a node lists its
    // recipes (the tree's own menu item).
    static void treeFilters(frmRecordFrame* w)
    {
        auto* recipe = qobject_cast<frmRecipe*>(w);
        ASSERT_NE(recipe, nullptr);
        if (recipe->TreeCheckBoxes())
            recipe->PopupMenuAction(QStringLiteral("tvRecipeAssn"), 8);
        ASSERT_FALSE(recipe->TreeCheckBoxes());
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

// --- Two windows on one record -------------------------------------------------------------------

class TwoWindowsOnAProduct : public LeavingRecords {
protected:
    Home home() const override { return Home::New; }
    using RoadsFixture::pressToolbarSave;
};

// The product window, left open on a product it renamed, and the shopping list, whose save
// teaches the product its quantity. Nothing was typed in the product window since the rename, so
// come back to it shows the list's quantity and asks nothing; a quantity typed there, the list
// then teaching another, finds the row moved: nothing is written over the list's, the person is
// told what it holds now, and the typed quantity stays on the screen.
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

    // The list teaches the product a quantity and is closed.
    const GridCase& fullList = gridNamed("FullList");
    const auto teach = [&](const QString& quantity) {
        Opened list = fullList.open(*this, Home::New);
        ASSERT_NE(list.window, nullptr);
        int row = -1;
        for (int r = 1; r < list.grid->Rows() && row < 0; ++r)
            for (int c = 0; c < list.grid->Cols() && row < 0; ++c)
                if (list.grid->TextMatrix(r, c).trimmed() == QStringLiteral("Red Apples"))
                    row = r;
        ASSERT_GE(row, 1) << "the list shows no line of the product";
        typeCell(list.grid, row, fullList.col, quantity);
        pressToolbarSave();
        ASSERT_EQ(valueOf(gProductDatabase, qtySql), quantity) << "the list's save taught the product no quantity";
        list.window->parentWidget()->close();
        settle();
    };
    const QString taught = stored == QStringLiteral("5") ? QStringLiteral("6") : QStringLiteral("5");
    ASSERT_NO_FATAL_FAILURE(teach(taught));

    // Come back to, the product window shows what the list stored, unchanged.
    activate(product);
    EXPECT_FALSE(product->RecordChanged()) << "nothing was typed in the product window since the rename";
    EXPECT_FALSE(product->cmdSave()->isEnabled());
    product->sstDetails()->setCurrentIndex(1);
    settle();
    auto* qty = product->findChild<ctlNumericText*>(QStringLiteral("txtQty"));
    ASSERT_NE(qty, nullptr);
    EXPECT_EQ(qty->Text(), taught) << "come back to, the window showed the quantity from before the list's save";

    // A quantity typed, then the list teaches another before the save: come back to, the window
    // keeps the typing, and its save finds the row moved since the window read it.
    clickAt(qty->textBox(), qty->textBox()->rect().center());
    QTest::keyClick(qty->textBox(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(qty->textBox(), QStringLiteral("7"));
    settle();
    ASSERT_TRUE(product->RecordChanged());
    const QString newer = taught == QStringLiteral("5") ? QStringLiteral("8") : QStringLiteral("9");
    ASSERT_NO_FATAL_FAILURE(teach(newer));
    activate(product);
    ASSERT_EQ(qty->Text(), QStringLiteral("7")) << "the typing was reloaded over";
    boxes.clear();
    boxes.answer(1);   // OK to "Do you want to Update this record?"
    clickAt(product->cmdSave(), product->cmdSave()->rect().center());
    settle();
    ASSERT_EQ(questions().size(), 2) << questions().join(" / ").toStdString();
    EXPECT_TRUE(questions()[1].contains(QStringLiteral("changed in another window"))) << questions()[1].toStdString();
    EXPECT_TRUE(questions()[1].contains(QStringLiteral("now holds ") + newer)) << questions()[1].toStdString();
    EXPECT_EQ(valueOf(gProductDatabase, qtySql), newer) << "the product window wrote over the list's save";
    EXPECT_EQ(qty->Text(), QStringLiteral("7")) << "the typed quantity was lost";
    EXPECT_TRUE(product->RecordChanged());

    boxes.clear();
    boxes.answer(kNo);
    product->parentWidget()->close();
    settle();
    EXPECT_FALSE(alive);
}

// A recipe shown in the recipe window while the meal plan that uses it is shown in the meal
// organizer. The pair shares no column both windows write: the recipe window writes the recipe,
// its items and its links in the book; the meal organizer writes the plan and its meal rows,
// whose recipe name it takes from the book itself. Each saves in turn, and each save writes its
// own and leaves what the other stored.
class TwoWindowsOnARecipe : public LeavingRecords {
protected:
    Home home() const override { return Home::New; }
    void seed() override
    {
        LeavingRecords::seed();
        const QString pie = valueOf(gRecipeDatabase, QStringLiteral("SELECT RecipeID FROM Recipe WHERE Name = 'Fish Pie'"));
        ASSERT_TRUE(gProductDatabase->ExecuteNoMsg(
            QStringLiteral("INSERT INTO MealItem (MealID, RecipeID, RecipeName, RecipeDatabase, MealTime, MealTypeID, Notes) "
                           "VALUES (1, %1, 'Fish Pie', %2, #2026-04-01#, 2, '')")
                .arg(pie, mduLib::SqlTextLiteral(gRecipeDatabasePath)),
            128));
    }

    // The window brought to the front from the Window menu, its Update pressed and its question
    // answered OK.
    void update(frmRecordFrame* w)
    {
        chooseFromWindowMenu(w);
        boxes.clear();
        boxes.answer(1);
        clickAt(w->cmdSave(), w->cmdSave()->rect().center());
        settle();
    }
};

TEST_F(TwoWindowsOnARecipe, EachSavesItsOwnAndLeavesTheOthers)
{
    frmRecordFrame* recipe = openRecordWindow(QStringLiteral("frmRecipe"));
    ASSERT_NE(recipe, nullptr);
    const int pie = recipe->ListedNameIndex(QStringLiteral("Fish Pie"));
    ASSERT_GE(pie, 0);
    if (recipe->cboName()->ListIndex() != pie)
        chooseFromNameList(recipe, pie);
    const qint32 pieID = recipe->cboName()->ItemData(pie);
    recipe->sstDetails()->setCurrentIndex(0);
    settle();
    auto* description = recipe->findChild<QWidget*>(QStringLiteral("rtbDescription"));
    ASSERT_NE(description, nullptr);
    typeAtEnd(description, QStringLiteral(" with peas"));
    ASSERT_TRUE(recipe->RecordChanged());

    // The plan that uses the recipe: its description and the recipe's meal note, saved.
    auto* meal = qobject_cast<frmMealOrganizer*>(openRecordWindow(QStringLiteral("frmMealOrganizer")));
    ASSERT_NE(meal, nullptr);
    const int week = meal->ListedNameIndex(QStringLiteral("Week 50"));
    ASSERT_GE(week, 0);
    if (meal->cboName()->ListIndex() != week)
        chooseFromNameList(meal, week);
    ASSERT_EQ(meal->grdMeal()->TextMatrix(1, frmMealOrganizer::ColRecipe), QStringLiteral("Fish Pie"));
    const qint32 row = meal->grdMeal()->RowData(1);
    ASSERT_GT(row, 0);
    testdb::HouseholdDump before = dump();
    meal->sstDetails()->setCurrentIndex(0);
    settle();
    typeAtEnd(meal->txtDescription(), QStringLiteral(" G"));
    meal->sstDetails()->setCurrentIndex(1);
    settle();
    typeCell(meal->grdMeal(), 1, frmMealOrganizer::ColNotes, QStringLiteral("Bring bread"));
    update(meal);
    EXPECT_EQ(valueOf(gProductDatabase, QStringLiteral("SELECT Description FROM Meal WHERE MealID = 1")), QStringLiteral("first G"));
    EXPECT_EQ(valueOf(gProductDatabase, QStringLiteral("SELECT Notes FROM MealItem WHERE MealItemID = %1").arg(row)),
              QStringLiteral("Bring bread"));
    const auto theRow = [row](const testdb::RowChange& c) { return c.id() == row; };
    const auto thePlan = [](const testdb::RowChange& c) { return c.id() == 1; };
    EXPECT_EQ(unmeantChanges(before, {{{.table = QStringLiteral("Meal"), .columns = {"Description", "LastModified"}, .row = thePlan},
                                       {.table = QStringLiteral("MealItem"), .columns = {"Notes"}, .row = theRow}}})
                  .toStdString(),
              "")
        << "the plan's save wrote more than the plan";

    // The recipe's save, the plan's newer save stored meanwhile.
    before = dump();
    ASSERT_TRUE(recipe->RecordChanged()) << "the plan's save took the recipe's typing";
    ASSERT_TRUE(recipe->cmdSave()->isEnabled());
    update(recipe);
    EXPECT_EQ(questions().join(" / ").toStdString(), "Do you want to Update this record?");
    EXPECT_TRUE(storedText(windowOf("frmRecipe"), QStringLiteral("Description"), pieID).endsWith(QStringLiteral(" with peas")));
    EXPECT_FALSE(recipe->RecordChanged());
    const auto thePie = [pieID](const testdb::RowChange& c) { return c.id() == pieID; };
    EXPECT_EQ(unmeantChanges(before, {{{.table = QStringLiteral("Recipe"), .columns = {"Description"}, .row = thePie}}}).toStdString(), "")
        << "the recipe's save wrote more than the recipe";

    // The plan again, after the recipe's save: its note alone.
    before = dump();
    chooseFromWindowMenu(meal);
    typeCell(meal->grdMeal(), 1, frmMealOrganizer::ColNotes, QStringLiteral("Bring butter"));
    update(meal);
    EXPECT_EQ(valueOf(gProductDatabase, QStringLiteral("SELECT Notes FROM MealItem WHERE MealItemID = %1").arg(row)),
              QStringLiteral("Bring butter"));
    EXPECT_EQ(unmeantChanges(before, {{{.table = QStringLiteral("Meal"), .columns = {"LastModified"}, .row = thePlan},
                                       {.table = QStringLiteral("MealItem"), .columns = {"Notes"}, .row = theRow}}})
                  .toStdString(),
              "")
        << "the plan's second save wrote over the recipe's";
    for (frmRecordFrame* w : {static_cast<frmRecordFrame*>(meal), recipe}) {
        boxes.clear();
        if (w->RecordChanged())
            boxes.answer(kNo);
        w->parentWidget()->close();
        settle();
    }
}

// The recipe window and the catalogue share one thing: a household's own product learns the
// unit a person chose on a recipe line, after the recipe's save, as the product window and a
// shopping list's save may write it too. Saffron's line of the recipe gets "kg" chosen; the
// product window stores another unit meanwhile; the recipe's save then stores the recipe and its
// line, leaves the product's newer unit as it is and says what it holds now.
TEST_F(TwoWindowsOnARecipe, ALinesChoiceNeverWritesOverTheProductsNewerUnit)
{
    ASSERT_TRUE(gProductDatabase->ExecuteNoMsg(
        "INSERT INTO Product (ProductID, Name, CategoryID, Qty, QtyUnitID, Status) VALUES (-2, 'Saffron', 1, 1, 1, 'B')", 128));
    ASSERT_TRUE(gRecipeDatabase->ExecuteNoMsg(
        "INSERT INTO RecipeItem (Description, IngredientQty, IngredientUnitID, RecipeID, ProductID, Qty, QtyUnitID) "
        "SELECT 'Saffron', 1, -1, RecipeID, -2, 1, 1 FROM Recipe WHERE Name = 'Fish Pie'", 128));
    const QString kg = valueOf(gProductDatabase, QStringLiteral("SELECT Name FROM QtyUnit WHERE QtyUnitID = 2"));
    const QString newer = valueOf(gProductDatabase, QStringLiteral("SELECT Name FROM QtyUnit WHERE QtyUnitID = 3"));
    ASSERT_FALSE(newer.isEmpty());

    auto* recipe = qobject_cast<frmRecipe*>(openRecordWindow(QStringLiteral("frmRecipe")));
    ASSERT_NE(recipe, nullptr);
    const int pie = recipe->ListedNameIndex(QStringLiteral("Fish Pie"));
    ASSERT_GE(pie, 0);
    if (recipe->cboName()->ListIndex() != pie)
        chooseFromNameList(recipe, pie);
    recipe->sstDetails()->setCurrentIndex(2);
    settle();
    ctlEditGrid* items = recipe->grdShoppingItem();
    ASSERT_EQ(items->TextMatrix(1, frmRecipe::ColProduct), QStringLiteral("Saffron"));
    clickCell(items, 1, frmRecipe::ColUnit);
    QTest::keyClicks(QApplication::focusWidget(), kg);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    settle();
    ASSERT_EQ(items->TextMatrix(1, frmRecipe::ColUnit), kg);
    ASSERT_TRUE(recipe->RecordChanged());

    // The product window stores Saffron's unit.
    frmRecordFrame* product = openRecordWindow(QStringLiteral("frmProduct"));
    ASSERT_NE(product, nullptr);
    ASSERT_GE(product->ListedNameIndex(QStringLiteral("Saffron")), 0);
    // Far down the catalogue's list: its name typed into the name box chooses it.
    typeNameAndEnter(product, QStringLiteral("Saffron"));
    ASSERT_EQ(product->cboName()->currentText(), QStringLiteral("Saffron"));
    product->sstDetails()->setCurrentIndex(1);
    settle();
    auto* unit = product->findChild<QComboBox*>(QStringLiteral("cboQtyUnit"));
    ASSERT_NE(unit, nullptr);
    clickAt(unit, unit->rect().center());
    settle();
    ASSERT_TRUE(unit->view()->isVisible()) << "the unit list did not open";
    const int at = unit->findText(newer);
    ASSERT_GE(at, 0);
    // The open list walked with the arrow keys to the unit, and Enter.
    QTest::keyClick(unit->view(), Qt::Key_Home);
    for (int i = 0; i < at; ++i)
        QTest::keyClick(unit->view(), Qt::Key_Down);
    QTest::keyClick(unit->view(), Qt::Key_Return);
    settle();
    ASSERT_EQ(unit->currentText(), newer);
    ASSERT_TRUE(product->RecordChanged());
    update(product);
    ASSERT_EQ(questions().join(" / ").toStdString(), "Do you want to Update this record?");
    ASSERT_EQ(valueOf(gProductDatabase, QStringLiteral("SELECT QtyUnitID FROM Product WHERE ProductID = -2")), QStringLiteral("3"));

    // The recipe's save: its line keeps the unit chosen, the product its newer one, and the
    // person is told.
    const testdb::HouseholdDump before = dump();
    update(recipe);
    ASSERT_GE(questions().size(), 2) << questions().join(" / ").toStdString();
    EXPECT_TRUE(questions()[1].contains(QStringLiteral("changed in another window and now holds ") + newer))
        << questions()[1].toStdString();
    EXPECT_EQ(valueOf(gProductDatabase, QStringLiteral("SELECT QtyUnitID FROM Product WHERE ProductID = -2")), QStringLiteral("3"))
        << "the recipe's line wrote over the product window's save";
    EXPECT_EQ(valueOf(gRecipeDatabase, QStringLiteral("SELECT QtyUnitID FROM RecipeItem WHERE ProductID = -2")), QStringLiteral("2"));
    EXPECT_EQ(unmeantChanges(before, {{{.table = QStringLiteral("RecipeItem"), .columns = {"QtyUnitID"}}}}).toStdString(), "");
    for (frmRecordFrame* w : {product, static_cast<frmRecordFrame*>(recipe)}) {
        boxes.clear();
        if (w->RecordChanged())
            boxes.answer(kNo);
        w->parentWidget()->close();
        settle();
    }
}

class TwoWindowsOnALedgerAccount : public LeavingRecords {
protected:
    Home home() const override { return Home::New; }
    void seed() override
    {
        LeavingRecords::seed();
        // Groceries' monthly milk delivery, its posting pair and its rule, beside a one-off posting.
        gridNamed("RepeatingPostings").seed();
        ASSERT_TRUE(gLedgerDatabase->ExecuteNoMsg(
            "INSERT INTO GeneralLedger (Name, Description, GeneralLedgerTypeID, UsageCount) VALUES ('Standing orders', 'rules', 3, 0)",
            128));
    }
    using RoadsFixture::pressToolbarSave;
    using RoadsFixture::chooseFromWindowMenu;

    static int rowOf(ctlEditGrid* grid, int col, const QString& text)
    {
        for (int r = 1; r < grid->Rows(); ++r)
            if (grid->TextMatrix(r, col).trimmed() == text)
                return r;
        return -1;
    }
};

// The ledger account window on Groceries and the general ledger's rule list, both showing the
// milk delivery's rule, each saving in turn. The list's new amount is not written over by the
// account's later save of its description; an amount typed on the account's repeating line finds
// the rule moved: nothing is written, the person is told what the rule holds now, and the typing
// stays. The list, saving again from what it stored, writes its own change and nothing of the
// account's.
TEST_F(TwoWindowsOnALedgerAccount, NeitherWindowWritesOverTheOthersNewerSave)
{
    const QString rule = QStringLiteral("SELECT Amount FROM RepeatGLAccTransaction WHERE GLAccountID=13 AND Description='Milk delivery'");
    Opened account = gridNamed("RepeatingPostings").open(*this, Home::New);
    ASSERT_NE(account.window, nullptr);
    ASSERT_GE(account.row, 1) << "the account shows no milk delivery";
    auto* ledger = qobject_cast<frmGLAccount*>(account.window.data());
    ASSERT_NE(ledger, nullptr);

    auto* rules = openCommand<frmGeneralLedger>(1, 12, 3);
    ASSERT_NE(rules, nullptr);
    const int standing = rules->ListedNameIndex(QStringLiteral("Standing orders"));
    ASSERT_GE(standing, 0);
    chooseFromNameList(rules, standing);
    ASSERT_TRUE(rules->IsRuleLedger());
    rules->sstDetails()->setCurrentIndex(1);
    settle();
    const int ruleRow = rowOf(rules->grdJournal(), frmGeneralLedger::ColTransaction, QStringLiteral("Milk delivery"));
    ASSERT_GE(ruleRow, 1) << "the rule list shows no milk delivery";

    // The rule list saves first: the rule takes its new amount.
    testdb::HouseholdDump before = dump();
    typeCell(rules->grdJournal(), ruleRow, frmGeneralLedger::RColAmount, QStringLiteral("19.2"));
    ASSERT_TRUE(rules->RecordChanged());
    boxes.clear();
    pressToolbarSave();
    ASSERT_EQ(valueOf(gLedgerDatabase, rule), QStringLiteral("19.2")) << questions().join(" / ").toStdString();
    EXPECT_FALSE(rules->RecordChanged());
    {
        MeantChanges meant;
        meant.allowed.push_back({.table = QStringLiteral("RepeatGLAccTransaction"), .columns = {"Amount"}});
        meant.allowed.push_back({.table = QStringLiteral("GeneralLedger"), .columns = {"UsageCount", "LastModified"}});
        EXPECT_EQ(unmeantChanges(before, meant).toStdString(), "") << "the rule list's save wrote more than its rule";
    }

    // The account window, open since before, saves a description: the rule keeps the list's amount.
    chooseFromWindowMenu(ledger);
    ledger->sstDetails()->setCurrentIndex(0);
    settle();
    before = dump();
    typeAtEnd(ledger->txtDescription(), QStringLiteral(" weekly"));
    const QString description = ledger->txtDescription()->toPlainText();
    boxes.clear();
    pressToolbarSave();
    EXPECT_EQ(valueOf(gLedgerDatabase, QStringLiteral("SELECT Description FROM GLAccount WHERE GLAccountID=13")), description)
        << questions().join(" / ").toStdString();
    EXPECT_EQ(valueOf(gLedgerDatabase, rule), QStringLiteral("19.2")) << "the account window wrote its old rule over the list's";
    {
        MeantChanges meant;
        meant.allowed.push_back({.table = QStringLiteral("GLAccount"),
                                 .columns = {"Description", "UsageCount", "LastModified"},
                                 .row = [](const testdb::RowChange& c) { return c.id() == 13; }});
        EXPECT_EQ(unmeantChanges(before, meant).toStdString(), "") << "the account's save wrote more than its description";
    }
    EXPECT_FALSE(ledger->RecordChanged());

    // The account's postings shown and an amount typed on its repeating line; the rule list then
    // saves the rule again. Come back to, the account keeps the typing (nothing reloads over it),
    // and its save finds the rule moved since the window showed it.
    QTabBar* tabs = ledger->sstDetails()->tabBar();
    clickAt(tabs, tabs->tabRect(1).center());
    settle();
    ASSERT_EQ(ledger->sstDetails()->currentIndex(), 1);
    typeCell(ledger->grdGLAccountTransaction(), account.row, frmGLAccount::ColAmount, QStringLiteral("20"));
    const QString typed = ledger->grdGLAccountTransaction()->TextMatrix(account.row, frmGLAccount::ColAmount);
    ASSERT_TRUE(ledger->RecordChanged()) << "typed " << typed.toStdString() << " at row " << account.row;
    chooseFromWindowMenu(rules);
    typeCell(rules->grdJournal(), ruleRow, frmGeneralLedger::RColAmount, QStringLiteral("19.5"));
    boxes.clear();
    pressToolbarSave();
    ASSERT_EQ(valueOf(gLedgerDatabase, rule), QStringLiteral("19.5")) << questions().join(" / ").toStdString();
    chooseFromWindowMenu(ledger);
    ASSERT_EQ(ledger->grdGLAccountTransaction()->TextMatrix(account.row, frmGLAccount::ColAmount), typed)
        << "the typing was reloaded over";
    before = dump();
    boxes.clear();
    pressToolbarSave();
    const QString told = questions().join(" / ");
    EXPECT_TRUE(told.contains(QStringLiteral("changed in another window"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("Milk delivery"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("now holds 19.5"))) << told.toStdString();
    EXPECT_EQ(valueOf(gLedgerDatabase, rule), QStringLiteral("19.5"));
    EXPECT_EQ(unmeantChanges(before, MeantChanges{}).toStdString(), "") << "the refused save stored something";
    EXPECT_EQ(ledger->grdGLAccountTransaction()->TextMatrix(account.row, frmGLAccount::ColAmount), typed)
        << "the typed amount was lost";
    EXPECT_TRUE(ledger->RecordChanged());

    // The rule list saves again from what it stored: its own change goes in, the account's rows stay.
    chooseFromWindowMenu(rules);
    before = dump();
    typeCell(rules->grdJournal(), ruleRow, frmGeneralLedger::RColAmount, QStringLiteral("21"));
    boxes.clear();
    pressToolbarSave();
    EXPECT_EQ(valueOf(gLedgerDatabase, rule), QStringLiteral("21")) << questions().join(" / ").toStdString();
    {
        MeantChanges meant;
        meant.allowed.push_back({.table = QStringLiteral("RepeatGLAccTransaction"), .columns = {"Amount"}});
        meant.allowed.push_back({.table = QStringLiteral("GeneralLedger"), .columns = {"UsageCount", "LastModified"}});
        EXPECT_EQ(unmeantChanges(before, meant).toStdString(), "") << "the rule list's second save wrote more than its rule";
    }

    boxes.clear();
    boxes.answer(kNo);
    ledger->parentWidget()->close();
    settle();
    boxes.clear();
    if (rules->RecordChanged())
        boxes.answer(kNo);
    rules->parentWidget()->close();
    settle();
}

// Another window stores notes on a posting pair the account window shows without them; an amount
// then typed on that line here is saved with the notes the other window stored: the line writes
// the columns changed in it, not the whole line as the window once read it. Then the other window
// stores a new amount, and an amount typed here again finds it: nothing is written, the person is
// told what the line holds now, and the typing stays.
TEST_F(TwoWindowsOnALedgerAccount, ALineKeepsWhatAnotherWindowStoredInItAndAColumnBothChangedIsTold)
{
    Opened account = gridNamed("RepeatingPostings").open(*this, Home::New);
    ASSERT_NE(account.window, nullptr);
    auto* ledger = qobject_cast<frmGLAccount*>(account.window.data());
    ASSERT_NE(ledger, nullptr);
    ctlEditGrid* grid = ledger->grdGLAccountTransaction();
    const int farm = rowOf(grid, frmGLAccount::ColTransaction, QStringLiteral("Farm shop"));
    ASSERT_GE(farm, 1) << "the account shows no farm shop posting";
    ASSERT_EQ(grid->TextMatrix(farm, frmGLAccount::ColNotes), QString());
    ASSERT_TRUE(gLedgerDatabase->ExecuteNoMsg(
        "UPDATE GLAccountTransaction SET Notes='Eggs too' WHERE GLAccountTransactionID IN (23, 24)", 128));
    const testdb::HouseholdDump before = dump();
    typeCell(grid, farm, frmGLAccount::ColAmount, QStringLiteral("8"));
    ASSERT_TRUE(ledger->RecordChanged());
    boxes.clear();
    pressToolbarSave();
    EXPECT_FALSE(ledger->RecordChanged()) << questions().join(" / ").toStdString();
    const QString leg = QStringLiteral("SELECT %1 FROM GLAccountTransaction WHERE GLAccountTransactionID=%2");
    EXPECT_DOUBLE_EQ(valueOf(gLedgerDatabase, leg.arg("Amount").arg(23)).toDouble(), 8);
    EXPECT_DOUBLE_EQ(valueOf(gLedgerDatabase, leg.arg("Amount").arg(24)).toDouble(), -8);
    EXPECT_EQ(valueOf(gLedgerDatabase, leg.arg("Notes").arg(23)), QStringLiteral("Eggs too"));
    EXPECT_EQ(valueOf(gLedgerDatabase, leg.arg("Notes").arg(24)), QStringLiteral("Eggs too"));
    MeantChanges meant{.allowed = {}, .window = "frmGLAccount"};
    meant.allowed.push_back({.table = QStringLiteral("GLAccountTransaction"),
                             .columns = {"Amount", "Week", "Month", "Quarter", "Year", "SourceSubID", "Status"},
                             .row = [](const testdb::RowChange& c) { return c.id() == 23 || c.id() == 24; }});
    meant.allowed.push_back({.table = QStringLiteral("BankAccountTransaction"), .added = true, .changed = false});
    meant.allowed.push_back({.table = QStringLiteral("GLAccount"),
                             .columns = {"UsageCount", "LastModified"},
                             .row = [](const testdb::RowChange& c) { return c.id() == 13; }});
    EXPECT_EQ(unmeantChanges(before, meant).toStdString(), "");

    ASSERT_TRUE(gLedgerDatabase->ExecuteNoMsg(
        "UPDATE GLAccountTransaction SET Amount = CASE GLAccountTransactionID WHEN 23 THEN 9 ELSE -9 END "
        "WHERE GLAccountTransactionID IN (23, 24)",
        128));
    // The other window moves the pair's bank row with it, as every window that changes a posting does.
    ASSERT_TRUE(gBankDatabase->ExecuteNoMsg(
        "UPDATE BankAccountTransaction SET Amount=-9 WHERE SourceSubID=24 AND Source IN ('frmGLAccount', 'frmGeneralLedger')",
        128));
    const testdb::HouseholdDump moved = dump();
    typeCell(grid, farm, frmGLAccount::ColAmount, QStringLiteral("10"));
    const QString typed = grid->TextMatrix(farm, frmGLAccount::ColAmount);
    boxes.clear();
    pressToolbarSave();
    const QString told = questions().join(" / ");
    EXPECT_TRUE(told.contains(QStringLiteral("changed in another window"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("Amount now holds 9"))) << told.toStdString();
    EXPECT_EQ(unmeantChanges(moved, MeantChanges{}).toStdString(), "") << "the refused save stored something";
    EXPECT_EQ(grid->TextMatrix(farm, frmGLAccount::ColAmount), typed) << "the typed amount was lost";
    EXPECT_TRUE(ledger->RecordChanged());
    boxes.clear();
    boxes.answer(kNo);
    ledger->parentWidget()->close();
    settle();
}

// A journal the general ledger posts on the account shown (a posting pair stored meanwhile) shows
// in the account's postings when the window is come back to. A window holding typing is not
// reloaded over it: the journal posted then shows once its own save has stored the typing.
TEST_F(TwoWindowsOnALedgerAccount, AJournalPostedMeanwhileShowsWhenTheAccountIsComeBackToOrSaved)
{
    Opened account = gridNamed("RepeatingPostings").open(*this, Home::New);
    ASSERT_NE(account.window, nullptr);
    auto* ledger = qobject_cast<frmGLAccount*>(account.window.data());
    ASSERT_NE(ledger, nullptr);
    ctlEditGrid* grid = ledger->grdGLAccountTransaction();
    auto* journal = openCommand<frmGeneralLedger>(1, 12, 3);
    ASSERT_NE(journal, nullptr);
    const auto post = [](int first, const char* description) {
        const QDate day = QDate::currentDate();
        for (int leg = 0; leg < 2; ++leg)
            ASSERT_TRUE(gLedgerDatabase->ExecuteNoMsg(
                QStringLiteral("INSERT INTO GLAccountTransaction (GLAccountTransactionID, GLAccountID, Description, Amount, "
                               "TransactionDate, Month, [Year], GLPeriodID, PeriodTypeID, Source, LinkedTransactionID, "
                               "Status) VALUES (%1, %2, '%3', %4, #%5#, %6, %7, 1, 6, 'frmGeneralLedger', %8, 'P')")
                    .arg(first + leg)
                    .arg(leg == 0 ? 13 : 1)
                    .arg(QLatin1String(description))
                    .arg(leg == 0 ? 12.5 : -12.5)
                    .arg(day.toString(Qt::ISODate))
                    .arg(day.month())
                    .arg(day.year())
                    .arg(leg == 0 ? first + 1 : first),
                128));
    };
    ASSERT_NO_FATAL_FAILURE(post(91, "Pay run groceries"));
    ASSERT_LT(rowOf(grid, frmGLAccount::ColTransaction, QStringLiteral("Pay run groceries")), 1);
    chooseFromWindowMenu(ledger);
    EXPECT_GE(rowOf(grid, frmGLAccount::ColTransaction, QStringLiteral("Pay run groceries")), 1)
        << "come back to, the account omits the journal posted meanwhile";
    EXPECT_FALSE(ledger->RecordChanged());

    // A note typed on a posting, a second journal posted in the general ledger, the account come
    // back to: the typing stays, and the save shows the journal in the postings on screen.
    const int farm = rowOf(grid, frmGLAccount::ColTransaction, QStringLiteral("Farm shop"));
    ASSERT_GE(farm, 1);
    typeCell(grid, farm, frmGLAccount::ColNotes, QStringLiteral("Eggs too"));
    ASSERT_TRUE(ledger->RecordChanged());
    chooseFromWindowMenu(journal);
    ASSERT_NO_FATAL_FAILURE(post(93, "Month end groceries"));
    chooseFromWindowMenu(ledger);
    EXPECT_EQ(grid->TextMatrix(rowOf(grid, frmGLAccount::ColTransaction, QStringLiteral("Farm shop")), frmGLAccount::ColNotes),
              QStringLiteral("Eggs too"))
        << "the typing was reloaded over";
    EXPECT_TRUE(ledger->RecordChanged());
    boxes.clear();
    pressToolbarSave();
    EXPECT_EQ(valueOf(gLedgerDatabase, QStringLiteral("SELECT Notes FROM GLAccountTransaction WHERE GLAccountTransactionID=23")),
              QStringLiteral("Eggs too"))
        << questions().join(" / ").toStdString();
    EXPECT_FALSE(ledger->RecordChanged());
    EXPECT_GE(rowOf(grid, frmGLAccount::ColTransaction, QStringLiteral("Month end groceries")), 1)
        << "after its own save, the account omits the journal posted meanwhile";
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

// --- A change is what differs from the stored record --------------------------------------------

class GridChanges : public OneGridRoads {
protected:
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

// --- A journal's other side, emptied by the window --------------------------------------------

// The stored journal "Refunds": Everyday Account credited 19.99, Groceries debited 19.99. A figure
// typed on one side of a line empties the other side; that emptied cell is the person's change as
// much as the one typed.
class JournalOtherSide : public RoadsFixture {
protected:
    Home home() const override { return Home::New; }
    void seed() override { gridNamed("Journal").seed(); }
    using RoadsFixture::pressToolbarSave;
    using RoadsFixture::typeWithoutLeaving;

    // The journal shown, and its line with a credit.
    void openCreditLine()
    {
        opened = gridNamed("Journal").open(*this, Home::New);
        ASSERT_NE(opened.window, nullptr);
        for (int r = 1; r < opened.grid->Rows() && row < 0; ++r)
            if (!opened.grid->TextMatrix(r, frmGeneralLedger::ColCredit).trimmed().isEmpty()
                && !opened.grid->TextMatrix(r, frmGeneralLedger::ColAccount).trimmed().isEmpty())
                row = r;
        ASSERT_GE(row, 1) << "the journal shows no credited line";
        credit = opened.grid->TextMatrix(row, frmGeneralLedger::ColCredit);
    }
    QString cell(int col) const { return opened.grid->TextMatrix(row, col); }
    // The cell emptied as a person does: its editor opened, what it holds erased, Enter.
    void eraseCell(int col)
    {
        typeWithoutLeaving(opened.grid, row, col, QString());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        settle();
    }
    // The credited line's key, and its two sides as stored: "credit|debit".
    static QString creditLine(const char* what)
    {
        return valueOf(gLedgerDatabase, QStringLiteral("select j.%1 from Journal j, GLAccount a, GeneralLedger g where "
                                                       "j.GLAccountID = a.GLAccountID and j.GeneralLedgerID = "
                                                       "g.GeneralLedgerID and g.Name = 'Refunds' and a.Name = 'Everyday Account'")
                                        .arg(QLatin1String(what)));
    }
    static QString storedLine() { return creditLine("Credit") + QLatin1Char('|') + creditLine("Debit"); }

    Opened opened;
    int row = -1;
    QString credit;
};

// A debit typed on the credited line empties its credit; the debit typed back to nothing and the
// credit typed back to what it held leave the line as stored: Update goes back off, closing asks
// nothing and nothing is written.
TEST_F(JournalOtherSide, BothSidesTypedBackAreNoChange)
{
    ASSERT_NO_FATAL_FAILURE(openCreditLine());
    frmRecordFrame* w = opened.window;
    const testdb::HouseholdDump before = dump();
    const bool saveBefore = w->cmdSave()->isEnabled();
    typeCell(opened.grid, row, frmGeneralLedger::ColDebit, QStringLiteral("5"));
    ASSERT_TRUE(cell(frmGeneralLedger::ColCredit).trimmed().isEmpty()) << "the debit left the credit standing";
    EXPECT_TRUE(w->RecordChanged());
    eraseCell(frmGeneralLedger::ColDebit);
    ASSERT_TRUE(cell(frmGeneralLedger::ColDebit).trimmed().isEmpty());
    QString typedBack = credit;
    typedBack.remove(QRegularExpression(QStringLiteral("[^0-9.,\\-]")));
    typeCell(opened.grid, row, frmGeneralLedger::ColCredit, typedBack);
    EXPECT_EQ(cell(frmGeneralLedger::ColCredit).toStdString(), credit.toStdString());
    EXPECT_TRUE(cell(frmGeneralLedger::ColDebit).trimmed().isEmpty());
    EXPECT_FALSE(w->RecordChanged());
    EXPECT_EQ(w->cmdSave()->isEnabled(), saveBefore);
    QPointer<frmRecordFrame> alive(w);
    scripted().clear();
    activate(w);
    clickAt(w->cmdClose(), w->cmdClose()->rect().center());
    settle();
    EXPECT_EQ(questions().join(" / ").toStdString(), "");
    EXPECT_FALSE(alive);
    EXPECT_EQ(unmeantChanges(before, MeantChanges{}).toStdString(), "");
}

// A debit typed on the credited line and then erased leaves the line with neither side: the
// credit the window emptied is still the change, so Update stays lit and a save writes the
// emptied credit, and nothing else.
TEST_F(JournalOtherSide, ASideTheWindowEmptiedIsSaved)
{
    ASSERT_NO_FATAL_FAILURE(openCreditLine());
    frmRecordFrame* w = opened.window;
    ASSERT_EQ(storedLine().toStdString(), "19.99|0");
    const qint64 key = creditLine("JournalID").toLongLong();
    const testdb::HouseholdDump before = dump();
    typeCell(opened.grid, row, frmGeneralLedger::ColDebit, QStringLiteral("5"));
    ASSERT_TRUE(cell(frmGeneralLedger::ColCredit).trimmed().isEmpty()) << "the debit left the credit standing";
    eraseCell(frmGeneralLedger::ColDebit);
    ASSERT_TRUE(cell(frmGeneralLedger::ColDebit).trimmed().isEmpty());
    EXPECT_TRUE(w->RecordChanged()) << "the emptied credit is no change";
    EXPECT_TRUE(w->cmdSave()->isEnabled());
    scripted().clear();
    pressToolbarSave();
    EXPECT_EQ(storedLine().toStdString(), "0|0") << questions().join(" / ").toStdString();
    EXPECT_FALSE(w->RecordChanged());
    MeantChanges meant;
    meant.window = "frmGeneralLedger";
    meant.allowed.push_back({.table = QStringLiteral("Journal"),
                             .columns = {"Credit"},
                             .row = [key](const testdb::RowChange& c) { return c.id() == key; }});
    EXPECT_EQ(unmeantChanges(before, meant).toStdString(), "");
}

} // namespace
} // namespace cw::test
