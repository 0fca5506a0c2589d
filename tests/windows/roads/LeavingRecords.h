#pragma once

// The record windows the leaving roads walk, the box typed at in each and where it is stored, and
// the fixture that seeds two records of each window's own and types and leaves as a person does.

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

namespace cw::test::leaving {

constexpr int kYes = 6;
constexpr int kNo = 7;
constexpr int kCancel = 2;

enum class Way { NamePick, RecordBar, New, Refresh, Close, CtrlF4, Clear, Rename, TreeNode };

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

inline const RecordWindow kWindows[] = {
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

inline const RecordWindow& windowOf(const char* form)
{
    for (const RecordWindow& win : kWindows)
        if (std::string(win.form) == form)
            return win;
    ADD_FAILURE() << "no window " << form;
    return kWindows[0];
}

// What a record's row holds in the column of the window's box, as the box shows it.
inline QString storedText(const RecordWindow& win, const QString& column, qint64 id)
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

// The roads that fail today for a known fault: "form/way/household", "form/way", "form/*/household",
// "*/way" or "form" (ways named as in kWays, households as homeName does), and the fault. A key
// starting "xcb:" names a fault that only a real X server's focus events show: the road is skipped
// on X (the X/ tests) and still walked offscreen. Remove a line once its fault is mended.
inline const std::map<std::string, const char*> kLeavingFaults = {
};

inline const char* leavingFault(const std::string& form, const std::string& way, Home home)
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

} // namespace cw::test::leaving
