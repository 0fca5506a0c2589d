#include "data/DatabaseGlobals.h"
#include "data/clsDatabase.h"
#include "lib/mduLibDates.h"
#include "shell/WindowRegistry.h"
#include "tests/support/LocaleScope.h"
#include "tests/support/ScriptedClock.h"
#include "tests/windows/LayoutFaults.h"
#include "tests/windows/WindowTest.h"
#include "tests/windows/history/PurchasedItemFixture.h"
#include "tests/windows/roads/GridRoads.h"
#include "controls/FigureColumns.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlFlexGrid.h"
#include "controls/TypeCombo.h"
#include "lib/mduFormSettings.h"
#include "windows/RegisterWindows.h"
#include "windows/frame/frmRecordFrame.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>
#include <QTabWidget>
#include <QRegularExpression>
#include <QTest>

#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

using namespace cw;
using test::cutCells;
using test::layoutFaults;

namespace {

// A desktop's main window: offscreen the frame starts small, and a maximised child of it is too
// narrow for a control to run into its neighbour.
constexpr int kDesktopWidth = 1600;
constexpr int kDesktopHeight = 1000;

// The registered form names, read from a registry filled for the purpose: the cases are listed
// before any test has made its household.
std::vector<std::string> registeredForms()
{
    WindowRegistry& registry = WindowRegistry::instance();
    registry.clear();
    registerAllWindows();
    std::vector<std::string> forms;
    for (const QString& form : registry.formNames())
        forms.push_back(form.toStdString());
    registry.clear();
    return forms;
}

// Every registered window at both sizes, each page of its tabs in turn, over a household whose
// accounts hold the long dates and amounts of a real one.
class WindowPages : public test::WindowTest {
protected:
    void beforeMainWindow() override
    {
        // Seven-figure amounts, a balance that runs into them and dates in every month's length:
        // the texts the designed column widths cut.
        ASSERT_TRUE(gBankDatabase->Execute(
            "UPDATE BankAccount SET OpeningDate=#2026-01-01#, OpeningBalance=1000 WHERE BankAccountID=1"));
        const char* rows[][3] = {{"2026-05-29", "245.5", "Refund"},
                                 {"2026-08-11", "1954795.3", "Salary and bonus"},
                                 {"2026-11-29", "-2112.1", "Rent"},
                                 {"2026-12-15", "-1249.55", "Groceries"}};
        int id = 900;
        for (const auto& [date, amount, description] : rows) {
            ++id;
            ASSERT_TRUE(gBankDatabase->Execute(
                QStringLiteral("INSERT INTO BankAccountTransaction (BankAccountTransactionID, BankAccountID, Description, "
                               "PayByID, Amount, TransactionDate, PeriodTypeID, Source) VALUES (%1, 1, '%2', 2, %3, "
                               "#%4#, 6, 'frmBankAccount')")
                    .arg(id)
                    .arg(QLatin1String(description), QLatin1String(amount), QLatin1String(date))));
            const QDate on = QDate::fromString(QLatin1String(date), Qt::ISODate);
            ASSERT_TRUE(gLedgerDatabase->Execute(
                QStringLiteral("INSERT INTO GLAccountTransaction (GLAccountID, Description, Amount, TransactionDate, "
                               "Month, Year, GLPeriodID, PeriodTypeID, Source, LinkedTransactionID) VALUES (1, '%1', "
                               "%2, #%3#, %4, %5, 1, 6, 'frmGLAccount', 0)")
                    .arg(QLatin1String(description), QLatin1String(amount), QLatin1String(date))
                    .arg(on.month())
                    .arg(on.year())));
        }
    }

    static void maximise(QWidget* window)
    {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
            sub->showMaximized();
        else
            window->window()->showMaximized();
        settle();
        settle();
    }

    using Check = QStringList (*)(QWidget* window, const QString& where);

    // The faults `check` finds on the page shown, then on every other page of every tab set the
    // window shows, each page named; a screenshot of each page when `shots` names them.
    QStringList faultsOnEveryPage(QWidget* window, const QString& size, const QString& shots, Check check)
    {
        // A page may fill its grid at the event loop's next turn, and the grid fit its columns at
        // the turn after.
        settle();
        settle();
        QStringList faults = check(window, size);
        if (!shots.isEmpty())
            saveGrab(window->window(), shots);
        for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
            if (!tabs->isVisibleTo(window))
                continue;
            const int shown = tabs->currentIndex();
            for (int page = 0; page < tabs->count(); ++page) {
                if (page == shown || !tabs->isTabEnabled(page) || !tabs->isTabVisible(page))
                    continue;
                tabs->setCurrentIndex(page);
                settle();
                settle();
                settle();
                const QString tab = tabs->tabText(page).remove(QLatin1Char('&'));
                const QString where = QStringLiteral("%1, %2 tab \"%3\"").arg(size, tabs->objectName(), tab);
                for (const QString& fault : check(window, where))
                    if (!faults.contains(fault))
                        faults << fault;
                if (!shots.isEmpty())
                    saveGrab(window->window(), QStringLiteral("%1-%2-%3").arg(shots, tabs->objectName()).arg(page));
            }
            tabs->setCurrentIndex(shown);
            settle();
        }
        return faults;
    }

    // The window at its first-open size and maximised in a desktop-sized main window.
    QStringList faultsAtBothSizes(const QString& form, const QString& shots, Check check)
    {
        main().resize(kDesktopWidth, kDesktopHeight);
        settle();
        QWidget* window = openFormLoaded(form);
        if (!window)
            return {QStringLiteral("%1 does not open").arg(form)};
        QStringList faults = faultsOnEveryPage(window, QStringLiteral("default size"), QString(), check);
        maximise(window);
        faults += faultsOnEveryPage(window, QStringLiteral("maximised"), shots, check);
        return faults;
    }

    test::ScriptedClock clock{QDate(2026, 12, 15)};
};

class WindowLayout : public WindowPages, public ::testing::WithParamInterface<std::string> {};

class WindowCells : public WindowPages, public ::testing::WithParamInterface<std::tuple<std::string, std::string>> {};

// The pages over the generated household of ten years, whose ledger lists its postings by the
// hundred, negative amounts among them, and whose history grids hold hundreds of rows.
class TenYearPages : public WindowPages {
protected:
    void beforeDatabasesOpen() override { test::copyTenYearHousehold(household()); }
    void beforeMainWindow() override {}
};

} // namespace

// The rule itself, on a window made for it: what it finds and what it leaves alone.
TEST(WindowLayoutRule, FindsControlsOverOneAnotherOrOutsideAndLeavesCompositesAlone)
{
    QWidget window;
    window.setObjectName(QStringLiteral("frmMade"));
    window.resize(400, 300);
    auto place = [&window](QWidget* w, const char* name, QRect at) {
        w->setParent(&window);
        w->setObjectName(QLatin1String(name));
        w->setGeometry(at);
        return w;
    };
    place(new QLabel(QStringLiteral("Name:")), "lblName", {10, 10, 80, 20});
    place(new QLineEdit, "txtName", {60, 12, 200, 20});                    // over the label
    place(new QPushButton(QStringLiteral("Go")), "cmdGo", {350, 40, 100, 24});   // past the right edge
    place(new QLabel, "lblEmpty", {10, 40, 300, 20});                       // shows nothing
    QWidget* frame = place(new QWidget, "fraTotals", {200, 80, 100, 30});
    auto* total = new QLabel(QStringLiteral("Total:"), frame);               // past the frame's edge
    total->setObjectName(QStringLiteral("lblTotal"));
    total->setGeometry(60, 5, 80, 20);
    auto* combo = qobject_cast<QComboBox*>(place(new QComboBox, "cboKind", {10, 80, 150, 24}));
    combo->setEditable(true);                                                // its editor is its own part
    auto* tabs = qobject_cast<QTabWidget*>(place(new QTabWidget, "sstDetails", {10, 120, 380, 170}));
    auto* page = new QWidget;
    tabs->addTab(page, QStringLiteral("Details"));
    auto* inside = new QLineEdit(page);                                      // on the page, under the tab bar's row
    inside->setObjectName(QStringLiteral("txtInside"));
    inside->setGeometry(5, 5, 100, 20);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QStringList faults = layoutFaults(&window, QStringLiteral("test"));
    faults.sort();
    EXPECT_EQ(faults.join(QLatin1Char('\n')).toStdString(),
              "test: cmdGo (QPushButton \"Go\", 350,40 100x24) leaves the window (400x300)\n"
              "test: lblName (QLabel \"Name:\", 10,10 80x20) over txtName (QLineEdit, 60,12 200x20)\n"
              "test: lblTotal (QLabel \"Total:\", 260,85 80x20) is cut off by fraTotals (QWidget)");
}

// The tighter rules some suites hold their windows to: a control two pixels past the window's
// edge is a fault to the pixel, and as blocks two frames that cross are one though their
// controls lie apart, while the controls inside one frame are not compared.
TEST(WindowLayoutRule, TighterRulesFindWhatTheDefaultLeaves)
{
    QWidget window;
    window.setObjectName(QStringLiteral("frmMade"));
    window.resize(400, 300);
    auto* edge = new QLabel(QStringLiteral("Edge"), &window);
    edge->setObjectName(QStringLiteral("lblEdge"));
    edge->setGeometry(350, 10, 52, 20);
    auto frame = [&window](const char* name, QRect at) {
        auto* f = new QWidget(&window);
        f->setObjectName(QLatin1String(name));
        f->setGeometry(at);
        return f;
    };
    QWidget* left = frame("fraLeft", {10, 100, 150, 60});
    QWidget* right = frame("fraRight", {150, 100, 150, 60});
    for (auto [holder, name, at] : {std::tuple{left, "txtA", QRect(5, 5, 60, 20)}, std::tuple{left, "txtB", QRect(30, 10, 60, 20)},
                                    std::tuple{right, "txtC", QRect(80, 5, 60, 20)}}) {
        auto* box = new QLineEdit(holder);
        box->setObjectName(QLatin1String(name));
        box->setGeometry(at);
    }
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    EXPECT_EQ(layoutFaults(&window).join(QLatin1Char('\n')).toStdString(),
              "txtA (QLineEdit, 15,105 60x20) over txtB (QLineEdit, 40,110 60x20)");
    QStringList tight = layoutFaults(&window, {}, test::kWholeInside);
    tight.sort();
    EXPECT_EQ(tight.join(QLatin1Char('\n')).toStdString(),
              "lblEdge (QLabel \"Edge\", 350,10 52x20) leaves the window (400x300)\n"
              "txtA (QLineEdit, 15,105 60x20) over txtB (QLineEdit, 40,110 60x20)");
    QStringList blocks = layoutFaults(&window, {}, test::kBlocksApart);
    blocks.sort();
    EXPECT_EQ(blocks.join(QLatin1Char('\n')).toStdString(),
              "fraLeft (QWidget, 10,100 150x60) over fraRight (QWidget, 150,100 150x60)\n"
              "lblEdge (QLabel \"Edge\", 350,10 52x20) leaves the window (400x300)");
}

// Every window at its first-open size and maximised in a desktop-sized main window, each page of
// its tabs in turn: no two visible controls lie one over the other, and none leaves the window or
// is cut off by the frame or page it stands in.
TEST_P(WindowLayout, NoControlLiesOverAnotherOrLeavesTheWindow)
{
    const QString form = QString::fromStdString(GetParam());
    const QStringList faults =
        faultsAtBothSizes(form, QStringLiteral("layout-") + form, [](QWidget* w, const QString& where) {
            return layoutFaults(w, where);
        });
    EXPECT_TRUE(faults.isEmpty()) << form.toStdString() << ", " << faults.size() << " faults:\n  "
                                  << faults.join(QStringLiteral("\n  ")).toStdString();
}

// Every window at its first-open size shows its caption whole in its title bar, beside the title
// bar's buttons: a narrow window's bar cut its caption in the middle ("Conf… etion").
TEST_P(WindowLayout, ItsCaptionReadsWholeInItsTitleBar)
{
    const QString form = QString::fromStdString(GetParam());
    main().resize(kDesktopWidth, kDesktopHeight);
    settle();
    QWidget* window = openFormLoaded(form);
    ASSERT_NE(window, nullptr);
    auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    if (!sub)
        GTEST_SKIP() << "a window of its own: the desktop draws its title";
    settle();
    QStyleOptionTitleBar bar;
    bar.initFrom(sub);
    bar.text = sub->windowTitle();
    bar.titleBarFlags = sub->windowFlags();
    bar.titleBarState = int(sub->windowState());
    bar.subControls = QStyle::SC_All;
    bar.rect = QRect(0, 0, sub->width(), sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, sub));
    const QRect label = sub->style()->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarLabel, sub);
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    EXPECT_GE(label.width(), QFontMetrics(font).horizontalAdvance(sub->windowTitle()))
        << '"' << sub->windowTitle().toStdString() << "\" in a window " << sub->width() << " wide";
}

// Every window at both sizes, each page of its tabs, in English and in German: no date, amount,
// number or count in the first rows of a grid, list or tree is wider than its column. The designed
// widths cut "11 Aug 2026" to "11 Aug 2…" and "1.954.795,30 €" to its first digits.
TEST_P(WindowCells, NoDateOrAmountIsCutAtEitherSize)
{
    const QString form = QString::fromStdString(std::get<0>(GetParam()));
    const QString locale = QString::fromStdString(std::get<1>(GetParam()));
    const test::LocaleScope scope{QLocale(locale)};
    const QStringList faults = faultsAtBothSizes(form, QStringLiteral("cells-%1-%2").arg(form, locale),
                                                 [](QWidget* w, const QString& where) { return cutCells(w, where); });
    EXPECT_TRUE(faults.isEmpty()) << form.toStdString() << " in " << locale.toStdString() << ", " << faults.size()
                                  << " columns cut their texts:\n  " << faults.join(QStringLiteral("\n  ")).toStdString();
}

// The ledger's report of a household of ten years in the locale of a fresh machine too ("30 May
// 2026"), where its transaction list cut the date in every row and a negative amount; and in
// English and German as well, at both sizes.
TEST_F(TenYearPages, TheLedgerReportCutsNoDateOrAmountInAnyLocale)
{
    const QString form = QStringLiteral("frmGeneralLedger");
    for (const char* name : {"C", "en_US", "de_DE"}) {
        SCOPED_TRACE(name);
        const test::LocaleScope scope{QLocale(QString::fromLatin1(name))};
        main().resize(kDesktopWidth, kDesktopHeight);
        settle();
        QWidget* window = openFormLoaded(form);
        ASSERT_NE(window, nullptr);
        auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("sstDetails"));
        ASSERT_NE(tabs, nullptr);
        tabs->setCurrentIndex(4);
        QStringList faults;
        for (const QString& size : {QStringLiteral("first size"), QStringLiteral("maximised")}) {
            if (size == QLatin1String("maximised"))
                maximise(window);
            settle();
            settle();
            settle();
            faults += cutCells(window, size);
            // Every row of the list, past the first ones the grid fits itself by.
            const QAbstractItemView* view = qobject_cast<frmRecordFrame*>(window)->grdItem()->Grid();
            const QAbstractItemModel* model = view->model();
            for (int col = 0; col < model->columnCount(); ++col) {
                for (int row = 0; row < model->rowCount(); ++row) {
                    const QModelIndex index = model->index(row, col);
                    const QString text = index.data().toString().trimmed();
                    const int width = view->visualRect(index).width();
                    if (width < 8 || !FigureColumns::IsFigureText(text))
                        continue;
                    const QVariant font = index.data(Qt::FontRole);
                    const QFontMetrics metrics(font.isValid() ? font.value<QFont>() : view->font());
                    if (metrics.horizontalAdvance(text) + 6 > width) {
                        faults << QStringLiteral("%1: row %2 column %3 cuts \"%4\" (%5 px)").arg(size).arg(row).arg(col).arg(text).arg(width);
                        break;
                    }
                }
            }
            saveGrab(window->window(), QStringLiteral("ledger-report-%1-%2").arg(QLatin1String(name), size));
        }
        EXPECT_TRUE(faults.isEmpty()) << faults.size() << " columns cut their texts:\n  "
                                      << faults.join(QStringLiteral("\n  ")).toStdString();
        window->parentWidget()->close();
        settle();
    }
}

// Every window maximised in a desktop-sized main window, each page of its tabs, in German, whose
// amounts are the widest: every grid, list and tree shows its last column whole. The designed
// widths, drawn without the room a scroll bar takes, ran the ledger report's "Balance", the
// register's last column and the pickup list's "Normal" a few pixels past the frame.
TEST_P(WindowLayout, AMaximisedGridShowsItsLastColumnWhole)
{
    const QString form = QString::fromStdString(GetParam());
    const test::LocaleScope scope{QLocale(QStringLiteral("de_DE"))};
    main().resize(kDesktopWidth, kDesktopHeight);
    settle();
    QWidget* window = openFormLoaded(form);
    ASSERT_NE(window, nullptr) << form.toStdString();
    maximise(window);
    const QStringList faults = faultsOnEveryPage(window, QStringLiteral("maximised"), QString(),
                                                 [](QWidget* w, const QString& where) { return test::columnsPastFrame(w, where); });
    EXPECT_TRUE(faults.isEmpty()) << form.toStdString() << ", " << faults.size() << " grids:\n  "
                                  << faults.join(QStringLiteral("\n  ")).toStdString();
}

// The bank window's Statement tab, the ledger account's History tab, the shopping list's Usage
// History tab and the product's Purch History tab show a grid whose column 1 is a date: stretched over the grid by the frame, it
// pushed the description and the amounts out of view. At both sizes it keeps its own width, and
// the description takes what the tab leaves.
TEST_F(WindowPages, TheDateOfAHistoryTabKeepsItsWidth)
{
    struct Case { const char* form; int description; int sideColumns; };
    const Case cases[] = {{"frmBankAccount", 2, 4800}, {"frmGLAccount", 3, 8700}, {"frmShoppingList", 2, 3710},
                          {"frmProduct", 4, 6100}};
    main().resize(kDesktopWidth, kDesktopHeight);
    settle();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        auto* window = qobject_cast<frmRecordFrame*>(openFormLoaded(QLatin1String(c.form)));
        ASSERT_NE(window, nullptr);
        window->sstDetails()->setCurrentIndex(4);
        settle();
        for (bool maximised : {false, true}) {
            SCOPED_TRACE(maximised ? "maximised" : "first-open size");
            if (maximised)
                maximise(window);
            ctlEditGrid* grid = window->grdItem();
            EXPECT_LE(grid->ColWidth(1), 1500) << "the date column";
            const int tab = frmRecordFrame::TwipsRect(window->sstDetails()).width();
            const int gridWidth = frmRecordFrame::TwipsRect(grid).width();
            EXPECT_LE(grid->ColWidth(c.description), std::max(std::max(tab, gridWidth) - c.sideColumns, 2000));
            saveGrab(window->window(), QStringLiteral("tree-and-grid-%1-%2").arg(QLatin1String(c.form)).arg(maximised));
        }
        window->parentWidget()->close();
        settle();
    }
}

// Maximised, the budget's History grid and the product's Purch History grid fill their tab down to
// its margin (610 and 640 twips): they kept their design height, half the tab left empty.
TEST_F(WindowPages, AMaximisedHistoryGridFillsItsTab)
{
    struct Case { const char* form; int margin; };
    const Case cases[] = {{"frmBudget", 610}, {"frmProduct", 640}};
    main().resize(kDesktopWidth, kDesktopHeight);
    settle();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        auto* window = qobject_cast<frmRecordFrame*>(openFormLoaded(QLatin1String(c.form)));
        ASSERT_NE(window, nullptr);
        for (bool tabFirst : {true, false}) {
            SCOPED_TRACE(tabFirst ? "tab shown, then maximised" : "maximised, then the tab shown");
            if (tabFirst) {
                window->sstDetails()->setCurrentIndex(4);
                settle();
                maximise(window);
            } else {
                window->sstDetails()->setCurrentIndex(0);
                settle();
                maximise(window);
                window->sstDetails()->setCurrentIndex(4);
                settle();
                settle();
            }
            const int tab = frmRecordFrame::TwipsRect(window->sstDetails()).height();
            ctlEditGrid* grid = window->grdItem();
            EXPECT_NEAR(frmRecordFrame::TwipsRect(grid).height(), tab - c.margin, 30);
            // What a user sees of it: the cells' frame takes the control's height, or all its rows.
            const int cells = mduFormLib::PixelsToTwips(grid->Grid()->height());
            const int rows = grid->Rows() * grid->Grid()->RowHeight(1);
            EXPECT_GE(cells + 60, std::min(tab - c.margin, rows)) << grid->Rows() << " rows";
            if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
                sub->showNormal();
            settle();
        }
        saveGrab(window->window(), QStringLiteral("history-maximised-%1").arg(QLatin1String(c.form)));
        window->parentWidget()->close();
        settle();
    }
}

// Where a window lays a column of names out "at least so wide", the room its grid gives back for
// widened figures stops there and the grid scrolls. At the first-open size the give-back took the
// register's Description to 2055 of its 3030, the search items' name to 3385 of 3550, the journal's
// description and account to 2170 of 2200, and an empty meal list gave every column way (1510,
// 1515, 1505 for its date, recipe and notes). In English and German, whose amounts are wider.
TEST_F(WindowPages, AColumnOfNamesKeepsTheFloorItsWindowGivesIt)
{
    struct Case { const char* name; const char* form; int tab; const char* grid; int col; int floor; };
    const Case cases[] = {
        {"register, Description", "frmBankAccount", 1, "grdBATrans", 2, 3030},
        {"search items, Shopping Item", "frmProductSearch", 4, "grdItem", 1, 3550},
        {"category items, Product", "frmCategory", 4, "grdItem", 1, 7800},
        {"category summary, first column", "frmCategory", 2, "grdSummary", 0, 2850},
        {"journal, Description", "frmGeneralLedger", 1, "grdJournal", 2, 2200},
        {"journal, Account", "frmGeneralLedger", 1, "grdJournal", 4, 2200},
        {"meal list, Meal Date", "frmMealOrganizer", 1, "grdMeal", 1, 2500},
        {"meal list, Recipe", "frmMealOrganizer", 1, "grdMeal", 3, 4500},
        {"meal list, Meal Notes", "frmMealOrganizer", 1, "grdMeal", 4, 5000},
    };
    main().resize(kDesktopWidth, kDesktopHeight);
    settle();
    for (const char* locale : {"en_US", "de_DE"}) {
        SCOPED_TRACE(locale);
        const test::LocaleScope scope{QLocale(QLatin1String(locale))};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            auto* window = qobject_cast<frmRecordFrame*>(openFormLoaded(QLatin1String(c.form)));
            ASSERT_NE(window, nullptr);
            window->sstDetails()->setCurrentIndex(c.tab);
            settle();
            settle();
            settle();
            QWidget* grid = window->findChild<QWidget*>(QLatin1String(c.grid));
            ASSERT_NE(grid, nullptr);
            int width = -1;
            if (auto* edit = qobject_cast<ctlEditGrid*>(grid))
                width = edit->ColWidth(c.col);
            else if (auto* flex = qobject_cast<ctlFlexGrid*>(grid))
                width = flex->ColWidth(c.col);
            EXPECT_GE(width, c.floor);
            saveGrab(window->window(), QStringLiteral("floor-%1-%2-%3").arg(QLatin1String(c.form), QLatin1String(c.grid),
                                                                           QLatin1String(locale)));
            boxes.answer(7);   // No to saving anything the window thinks changed
            window->parentWidget()->close();
            settle();
            boxes.clear();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, WindowLayout, ::testing::ValuesIn(registeredForms()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

INSTANTIATE_TEST_SUITE_P(EveryWindow, WindowCells,
                         ::testing::Combine(::testing::ValuesIn(registeredForms()), ::testing::Values("en_US", "de_DE")),
                         [](const ::testing::TestParamInfo<std::tuple<std::string, std::string>>& info) {
                             return std::get<0>(info.param) + "_" + std::get<1>(info.param);
                         });

namespace {

// Every figure a person reads on a window, page by page, as the number it stands for in the
// locale it is shown in: grid, list and tree cells of the first 60 rows, labels and text boxes.
// Dates and times are left out. Keyed by page, control, row and column, so that two runs over
// one household in two locales can be compared cell by cell.
using Figures = std::map<std::string, std::pair<double, QString>>;

bool figureOf(const QString& shown, double& value)
{
    static const QRegularExpression dateOrTime(
        QStringLiteral("\\b\\d{1,2}[./-]\\d{1,2}[./-]\\d{2,4}\\b|\\d:\\d|/|[A-Za-z]{3}"));
    static const QRegularExpression figure(QStringLiteral("^[-+(]?[^A-Za-z]*\\d[^A-Za-z]*$"));
    QString t = shown.trimmed();
    t.remove(QRegularExpression(QStringLiteral("\\b(CR|DR)\\b")));
    t = t.trimmed();
    if (t.isEmpty() || !figure.match(t).hasMatch() || t.contains(dateOrTime))
        return false;
    const bool negative = t.contains(u'(') && t.contains(u')');
    t.remove(QLocale().currencySymbol()).remove(QChar(0x20ac)).remove(u'$').remove(u'%').remove(u'(').remove(u')');
    t.remove(QChar(0x00a0)).remove(QChar(0x202f)).remove(u' ');
    if (t.isEmpty() || t == QLatin1String("-"))
        return false;
    bool ok = false;
    const double read = QLocale().toDouble(t, &ok);
    value = !ok ? qQNaN() : negative ? -std::fabs(read) : read;
    return true;
}

void readFigures(QWidget* window, const QString& page, Figures& out)
{
    QHash<QString, int> seen;
    auto nameOf = [&seen](QWidget* c) {
        const QString name = c->objectName().isEmpty() ? QString::fromLatin1(c->metaObject()->className()) : c->objectName();
        const int k = seen[name]++;
        return k ? name + u'#' + QString::number(k) : name;
    };
    auto add = [&](const QString& where, int row, int col, const QString& text) {
        double value = 0;
        if (figureOf(text, value))
            out[QStringLiteral("%1 | %2 | row %3 col %4").arg(page, where).arg(row).arg(col).toStdString()] = {value, text};
    };
    for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
        if (!view->isVisible() || qobject_cast<QHeaderView*>(view) || qobject_cast<QComboBox*>(view->parentWidget())
            || !view->model())
            continue;
        const QString name = nameOf(view);
        const QAbstractItemModel* model = view->model();
        for (int r = 0; r < std::min(60, model->rowCount()); ++r)
            for (int c = 0; c < model->columnCount(); ++c)
                add(name, r, c, model->index(r, c).data().toString());
    }
    // The program's version is no figure: it reads "1.17" in every locale.
    for (QLabel* label : window->findChildren<QLabel*>())
        if (label->isVisible() && label->text() != mduLib::AppVersionText())
            add(nameOf(label), 0, 0, label->text());
    for (QLineEdit* box : window->findChildren<QLineEdit*>())
        if (box->isVisible() && !qobject_cast<QComboBox*>(box->parentWidget()))
            add(nameOf(box), 0, 0, box->text());
}

// The household of the layout tests with a purchase history and a budget: prices such as 4.5 and
// 3.4, a line of 419.16 and one of 947.71 a month, beside the register's 1,954,795.30.
class WindowFigures : public WindowPages, public ::testing::WithParamInterface<std::string> {
protected:
    void beforeMainWindow() override
    {
        WindowPages::beforeMainWindow();
        test::seedPurchaseHistory(household());
        QString amounts419, amounts947;
        for (int i = 1; i <= 12; ++i) {
            amounts419 += QStringLiteral(", 419.16");
            amounts947 += QStringLiteral(", 947.71");
        }
        ASSERT_TRUE(gLedgerDatabase->Execute("INSERT INTO Budget (BudgetID, Name, Description, PeriodTypeID, Notes, Status) "
                                             "VALUES (901, 'Home', '', 3, '', '')"));
        for (const auto& [id, name, amounts] : {std::tuple{901, "Groceries", amounts419}, std::tuple{902, "Rent", amounts947}})
            ASSERT_TRUE(gLedgerDatabase->Execute(
                QStringLiteral("INSERT INTO BudgetDetail (BudgetDetailID, BudgetID, Name, GLAccountID, Amount1, Amount2, "
                               "Amount3, Amount4, Amount5, Amount6, Amount7, Amount8, Amount9, Amount10, Amount11, "
                               "Amount12, LineNumber, Status) VALUES (%1, 901, '%2', 0%3, %4, 'P')")
                    .arg(id)
                    .arg(QLatin1String(name), amounts)
                    .arg(id - 900)));
    }

    // The window's figures on every page of its tabs, shown in `locale`; the window is closed after.
    Figures figuresIn(const QString& form, const QString& locale)
    {
        const test::LocaleScope scope{QLocale(locale)};
        Figures figures;
        QWidget* window = openFormLoaded(form);
        if (!window)
            return figures;
        settle();
        settle();
        readFigures(window, QStringLiteral("shown"), figures);
        for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
            if (!tabs->isVisibleTo(window))
                continue;
            for (int page = 0; page < tabs->count(); ++page) {
                if (!tabs->isTabEnabled(page) || !tabs->isTabVisible(page))
                    continue;
                tabs->setCurrentIndex(page);
                settle();
                settle();
                settle();
                readFigures(window, QStringLiteral("%1 tab %2").arg(tabs->objectName()).arg(page), figures);
            }
        }
        saveGrab(window->window(), QStringLiteral("figures-%1-%2").arg(form, locale));
        if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
            sub->close();
        else
            window->close();
        settle();
        return figures;
    }
};

} // namespace

// Every window, each page of its tabs, over one household in English and in German: every figure
// reads as the same number in both. A number written into a cell with a point and read back in
// German showed 419.16 as "41.916,00 €".
TEST_P(WindowFigures, EveryFigureReadsTheSameInEnglishAndGerman)
{
    const QString form = QString::fromStdString(GetParam());
    main().resize(kDesktopWidth, kDesktopHeight);
    settle();
    const Figures english = figuresIn(form, QStringLiteral("en_US"));
    const Figures german = figuresIn(form, QStringLiteral("de_DE"));
    QStringList differ;
    int compared = 0;
    for (const auto& [where, shown] : english) {
        const auto other = german.find(where);
        if (other == german.end())
            continue;
        ++compared;
        const double a = shown.first, b = other->second.first;
        const bool same = (std::isnan(a) && std::isnan(b)) || std::fabs(a - b) <= 0.006 + 1e-6 * std::fabs(a);
        if (!same)
            differ << QStringLiteral("%1: \"%2\" in English, \"%3\" in German")
                          .arg(QString::fromStdString(where), shown.second, other->second.second);
    }
    EXPECT_TRUE(differ.isEmpty()) << form.toStdString() << ", " << differ.size() << " of " << compared
                                  << " figures differ:\n  " << differ.mid(0, 40).join(QStringLiteral("\n  ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, WindowFigures, ::testing::ValuesIn(registeredForms()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// Maximised by a double click on its title bar, over ten years of rows, the budget's History grid
// and the product's Purch History grid fill their tab down to its margin, and so do they after the
// title bar's double click on the restore.
TEST_F(TenYearPages, AHistoryGridMaximisedByItsTitleBarFillsItsTab)
{
    struct Case { const char* form; int margin; int rows; };
    const Case cases[] = {{"frmBudget", 610, 10}, {"frmProduct", 640, 40}};
    main().resize(kDesktopWidth, kDesktopHeight);
    settle();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        auto* window = qobject_cast<frmRecordFrame*>(openFormLoaded(QLatin1String(c.form)));
        ASSERT_NE(window, nullptr);
        auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
        ASSERT_NE(sub, nullptr);
        if (QLatin1String(c.form) == QLatin1String("frmProduct")) {
            // The product bought most often: a history longer than the tab.
            const QString most = test::valueOf(gProductDatabase,
                "select Product.Name from PurchaseDetail inner join Purchase on PurchaseDetail.PurchaseID = "
                "Purchase.PurchaseID inner join ShoppingItem on PurchaseDetail.ShoppingItemID = "
                "ShoppingItem.ShoppingItemID inner join Product on ShoppingItem.ProductID = Product.ProductID "
                "where Purchase.Status = 'C' group by Product.Name order by count(*) desc").section(u'|', 0, 0);
            ASSERT_FALSE(most.isEmpty());
            window->cboName()->setListIndex(window->cboName()->findText(most));
            settle();
        }
        window->sstDetails()->setCurrentIndex(4);
        settle();
        ctlEditGrid* grid = window->grdItem();
        const int bar = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub);
        const QPoint titleBar(sub->width() / 3, bar / 2);
        const int openHeight = grid->height();
        doubleClickAt(sub, titleBar);
        settle();
        settle();
        ASSERT_TRUE(sub->isMaximized());
        const int tab = frmRecordFrame::TwipsRect(window->sstDetails()).height();
        EXPECT_NEAR(frmRecordFrame::TwipsRect(grid).height(), tab - c.margin, 30);
        const int cells = mduFormLib::PixelsToTwips(grid->Grid()->height());
        const int rows = grid->Rows() * grid->Grid()->RowHeight(1);
        EXPECT_GE(grid->Rows(), c.rows) << "ten years of history";
        EXPECT_GE(cells + 60, std::min(tab - c.margin, rows)) << grid->Rows() << " rows";
        saveGrab(window->window(), QStringLiteral("ten-years-history-maximised-%1").arg(QLatin1String(c.form)));
        sub->showNormal();
        settle();
        settle();
        EXPECT_EQ(grid->height(), openHeight) << "restored";
        sub->close();
        settle();
    }
}
