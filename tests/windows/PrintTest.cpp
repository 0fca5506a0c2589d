#include "lib/mduDesktop.h"
#include "platform/Printing.h"
#include "tests/support/ScriptedPrinting.h"
#include "tests/windows/WindowTest.h"
#include "tests/support/LocaleScope.h"
#include "tests/windows/roads/GridRoads.h"

#include "controls/FigureColumns.h"
#include "controls/TypeCombo.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlFlexGrid.h"
#include "tables/shopping/PurchaseBuffer.h"
#include "windows/frame/frmRecordFrame.h"
#include "windows/purchase/frmPurchase.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextDocument>

using namespace cw;

namespace {

// A child window that prints itself, as the record windows do.
class PrintingWindow : public QWidget {
    Q_OBJECT
public:
    Q_INVOKABLE void FormPrint() { ++printed; }
    int printed = 0;
};

class Print : public test::WindowTest {
protected:
    QTemporaryDir jobs;
    test::ScriptedPrinting printer{jobs.path()};
};

// The household of ten years, where the register and the ledger's postings run to hundreds of
// rows, and the grids it holds short made longer than a page: a purchase and a shopping list of
// 73 lines, a statement of 81, a budget of 78, a journal of 76 and this month's postings of the
// everyday account.
class TenYearPrint : public Print {
protected:
    void beforeDatabasesOpen() override { test::copyTenYearHousehold(household()); }
    void beforeMainWindow() override
    {
        using testdb::DatabaseKind;
        QStringList purchaseLines, listLines, transactions, statementLines, budgetLines, journalLines, postings;
        for (int i = 1; i <= 70; ++i) {
            const double price = 1.05 * i + 1234.5 * (i % 7 == 0);
            const double quantity = i % 4 == 0 ? 1.25 : 1 + i % 3;
            purchaseLines << QStringLiteral("%1, 522, %2, %3, 'each', %4, 0, %5").arg(90000 + i).arg(i).arg(quantity).arg(price).arg(price * quantity);
            listLines << QStringLiteral("%1, 522, %2, %3, 'each'").arg(90000 + i).arg(i).arg(1 + i % 3);
            transactions << QStringLiteral("%1, 'Standing order %2', 1, 5, 0, %3, 49, 12, 2025, #2025-12-%4#, #2025-12-%4#, 6, 'frmBankAccount', 0, 0, ''")
                                .arg(90000 + i).arg(i).arg(-12.5 * i - 1000 * (i % 9 == 0)).arg(1 + i % 28, 2, 10, QLatin1Char('0'));
            statementLines << QStringLiteral("120, %1, 2").arg(90000 + i);
            budgetLines << QStringLiteral("%1, 2, 'Line %2', %2, %3, %3, %3, %4, 'P'").arg(90000 + i).arg(22 + i).arg(15.5 * i + 2000 * (i % 5 == 0)).arg(100 + i);
            for (int leg = 0; leg < 2; ++leg)
                postings << QStringLiteral("%1, 'Transfer %2', %3, 12, %4, 50, 12, 2026, 4, #2026-12-%5#, 6, %6, 'frmGLAccount', %6, 0, '', 'P'")
                                .arg(90000 + 2 * i + leg).arg(i).arg(leg == 0 ? 1 : 2).arg((leg == 0 ? -1 : 1) * (1234.56 * i + 0.07))
                                .arg(1 + i % 16, 2, 10, QLatin1Char('0')).arg(90000 + 2 * i + 1 - leg);
            journalLines << QStringLiteral("%1, 1, %2, 'Transfer %3', %4, %5, 12, #2026-12-01#, '', 'P'")
                                .arg(90000 + i).arg(i % 2 ? 1 : 2).arg((i + 1) / 2).arg(i % 2 ? 1234.56 * i : 0).arg(i % 2 ? 0 : 1234.56 * (i - 1));
        }
        household().insert(DatabaseKind::Product, QStringLiteral("PurchaseDetail"),
                           QStringLiteral("PurchaseDetailID, PurchaseID, ShoppingItemID, Qty, Unit, NormalPrice, SpecialPrice, Total"), purchaseLines);
        household().insert(DatabaseKind::Product, QStringLiteral("ShoppingListItem"),
                           QStringLiteral("ShoppingListItemID, ShoppingListID, ShoppingItemID, PurchaseQty, PurchaseQtyUnit"), listLines);
        household().insert(DatabaseKind::Bank, QStringLiteral("BankAccountTransaction"),
                           QStringLiteral("BankAccountTransactionID, Description, BankAccountID, PayByID, PurchaseID, Amount, Week, "
                                          "Month, Year, StampDate, TransactionDate, PeriodTypeID, Source, SourceID, SourceSubID, Status"),
                           transactions);
        household().insert(DatabaseKind::Bank, QStringLiteral("StatementAccountTransaction"),
                           QStringLiteral("StatemetID, BankAccountTransactionID, LineNumber"), statementLines);
        household().insert(DatabaseKind::Ledger, QStringLiteral("BudgetDetail"),
                           QStringLiteral("BudgetDetailID, BudgetID, Name, GLAccountID, Amount1, Amount2, Amount3, LineNumber, Status"), budgetLines);
        household().insert(DatabaseKind::Ledger, QStringLiteral("GLAccountTransaction"),
                           QStringLiteral("GLAccountTransactionID, Description, GLAccountID, GLPeriodID, Amount, Week, Month, "
                                          "Year, Quarter, TransactionDate, PeriodTypeID, LinkedTransactionID, Source, SourceID, "
                                          "SourceSubID, Notes, Status"),
                           postings);
        household().insert(DatabaseKind::Ledger, QStringLiteral("Journal"),
                           QStringLiteral("JournalID, GeneralLedgerID, GLAccountID, Description, Credit, Debit, GLPeriodID, "
                                          "TransactionDate, Notes, Status"),
                           journalLines);
    }

};

// A grid's texts as a person reads them on the screen: every row down to the last that holds
// text, in the columns shown, its number first ("" where it has none).
QList<QStringList> gridTexts(const ctlFlexGrid* grid)
{
    QList<int> shown;
    for (int c = 1; c < grid->Cols(); ++c)
        if (grid->ColWidth(c) > 0)
            shown << c;
    QList<QStringList> rows;
    for (int r = grid->FixedRows(); r < grid->Rows(); ++r) {
        QStringList cells{grid->ColWidth(0) > 0 ? grid->TextMatrix(r, 0) : QString()};
        bool any = false;
        for (int c : shown) {
            cells << grid->TextMatrix(r, c);
            any = any || !cells.back().trimmed().isEmpty();
        }
        if (any)
            rows << cells;
    }
    return rows;
}

} // namespace

TEST_F(Print, FilePrintAsksTheWindowAndElsePrintsItsImage)
{
    auto* own = new PrintingWindow;
    own->setWindowTitle(QStringLiteral("Own printing"));
    main().AddChildWindow(own);
    main().DoSoftwareMenuItem(2, 2);
    EXPECT_EQ(own->printed, 1);
    EXPECT_TRUE(printer.files().isEmpty());

    auto* plain = new QWidget;
    plain->setWindowTitle(QStringLiteral("Plain"));
    main().AddChildWindow(plain)->resize(300, 200);
    main().DoSoftwareMenuItem(2, 2);
    ASSERT_EQ(printer.files().size(), 1);
    EXPECT_EQ(printer.jobs().front(), QStringLiteral("Plain"));
    EXPECT_EQ(test::ScriptedPrinting::pageCount(printer.files().front()), 1);
}

// A print says where it went: the list of a record window printed from the toolbar, as a person
// prints it (the list clicked, then Print), and File > Print of a window that has no printing of
// its own.
TEST_F(Print, APrintSaysWhereItWent)
{
    auto* w = qobject_cast<frmRecordFrame*>(openRecordWindow(QStringLiteral("frmCategory")));
    ASSERT_NE(w, nullptr);
    QTabBar* tabs = w->sstDetails()->tabBar();
    clickAt(tabs, tabs->tabRect(4).center());
    settle();
    ASSERT_EQ(w->sstDetails()->currentIndex(), 4);
    ASSERT_GT(w->grdItem()->Rows(), 1);
    clickCell(w->grdItem(), 1, 0);
    auto* bar = main().findChild<QToolBar*>(QStringLiteral("tbToolBar"));
    auto* print = main().findChild<QAction*>(QStringLiteral("mnu2_2"));
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(print, nullptr);
    QWidget* button = bar->widgetForAction(print);
    ASSERT_NE(button, nullptr);
    clickAt(button, button->rect().center());
    settle();
    ASSERT_EQ(printer.files().size(), 1);
    EXPECT_EQ(main().statusMessage(), QStringLiteral("Printed to %1.").arg(QDir::toNativeSeparators(printer.files().back())));

    auto* plain = new QWidget;
    plain->setWindowTitle(QStringLiteral("Plain"));
    main().AddChildWindow(plain)->resize(300, 200);
    main().DoSoftwareMenuItem(2, 2);
    ASSERT_EQ(printer.files().size(), 2);
    EXPECT_EQ(main().statusMessage(), QStringLiteral("Printed to %1.").arg(QDir::toNativeSeparators(printer.files().back())));
}

TEST_F(Print, ThePrinterIsThePrintServices)
{
    EXPECT_TRUE(mduLib::PrinterInstalled());
    printer.setPrinterInstalled(false);
    EXPECT_FALSE(mduLib::PrinterInstalled());
    EXPECT_FALSE(PrintWidget(&main()));
    EXPECT_TRUE(printer.files().isEmpty());
}

// Every record window's grid prints whole through the one print service, each longer than a page
// (the grids of a household's first weeks fit their view, and told a whole print from a visible
// one no better): the purchase list, the shopping list, the bank register and statement, the
// ledger account's postings, the general ledger's journal and its transaction list, and the
// budget, each chosen by name, its grid clicked and File > Print chosen, in English, German and
// French. Read back from the PDF, every row is numbered on its line with each of its dates and
// amounts whole beside it, as the grid shows them; none is cut to "01/…" or "2 142…".
TEST_F(TenYearPrint, EveryRecordWindowsGridPrintsAsATable)
{
    struct Case { const char* name; const char* form; const char* record; const char* grid; const char* locale; };
    const Case cases[] = {
        {"purchase list", "frmPurchase", "Shopping 2025-12-26", "grdPurchase", "fr_FR"},
        {"shopping list", "frmShoppingList", "Weekly 2025-12-26", "grdShoppingListAll", "de_DE"},
        {"bank register", "frmBankAccount", "Everyday Account", "grdBATrans", "fr_FR"},
        {"bank statement", "frmBankAccount", "Everyday Account", "grdItem", "en_GB"},
        {"ledger account postings", "frmGLAccount", "Everyday Account", "grdGLAccountTransaction", "de_DE"},
        {"general ledger journal", "frmGeneralLedger", "Month end", "grdJournal", "fr_FR"},
        {"ledger transaction list", "frmGeneralLedger", "Month end", "grdItem", "fr_FR"},
        {"budget", "frmBudget", "Monthly Budget", "grdBudget", "de_DE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test::LocaleScope locale{QLocale(QString::fromLatin1(c.locale))};
        frmRecordFrame* w = openRecordWindow(QString::fromLatin1(c.form));
        ASSERT_NE(w, nullptr);
        typeNameAndEnter(w, QString::fromLatin1(c.record));
        ASSERT_EQ(w->cboName()->currentText(), QString::fromLatin1(c.record));
        auto* grid = w->findChild<ctlEditGrid*>(QString::fromLatin1(c.grid));
        ASSERT_NE(grid, nullptr);
        for (int tab = 0; tab < w->sstDetails()->count(); ++tab)
            if (w->sstDetails()->widget(tab)->isAncestorOf(grid)) {
                QTabBar* tabs = w->sstDetails()->tabBar();
                clickAt(tabs, tabs->tabRect(tab).center());
                settle();
            }
        ASSERT_TRUE(grid->isVisible());
        clickCell(grid, 1, 1);
        settle();
        const qsizetype before = printer.tables().size();
        chooseMenuItem(QStringLiteral("mnu2_2"));
        settle();
        ASSERT_EQ(printer.tables().size(), before + 1) << "the grid did not print as a table";
        const PrintedTable& table = printer.tables().back();
        ctlFlexGrid* cells = grid->Grid();
        EXPECT_TRUE(table.header.contains(cells->TextMatrix(0, 1).trimmed()) || cells->TextMatrix(0, 1).trimmed().isEmpty())
            << table.header.join(u'|').toStdString();
        const QList<QStringList> rows = gridTexts(cells);
        EXPECT_EQ(table.rows.size(), rows.size());
        const QString pdf = printer.files().back();
        EXPECT_GE(test::ScriptedPrinting::pageCount(pdf), 2) << rows.size() << " rows";
        const QStringList faults = test::ScriptedPrinting::notWhole(pdf, rows, &FigureColumns::IsFigureText);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
        w->parentWidget()->close();
        settle();
    }
}

// The purchased list the Print button prints, in its widest layout and in French, whose amounts
// are the longest: a column was as wide as the layout gave it, so a quantity of 1,25 read "1,2",
// a shop "Golden Mar" and line 1000 "100", and an amount too long for its column pushed the rest
// of its line out of its columns. Read back from the PDF, every line of a purchase longer than a
// page shows its number, item, quantity, amounts and shop whole.
TEST_F(TenYearPrint, ThePurchasedListPrintsEveryFigureWhole)
{
    const test::LocaleScope locale{QLocale(QStringLiteral("fr_FR"))};
    auto* w = qobject_cast<frmPurchase*>(openRecordWindow(QStringLiteral("frmPurchase")));
    ASSERT_NE(w, nullptr);
    typeNameAndEnter(w, QStringLiteral("Shopping 2025-12-26"));
    setWindowSetting(w, QStringLiteral("Shopping List View"), QStringLiteral("Full List,Name List,Full List"));
    clickAt(w->cmdPrint(), w->cmdPrint()->rect().center());
    settle();
    ASSERT_EQ(printer.files().size(), 1);
    const QString pdf = printer.files().back();
    EXPECT_GE(test::ScriptedPrinting::pageCount(pdf), 2);
    QList<QStringList> lines;
    ctlFlexGrid* grid = w->grdPurchase()->Grid();
    for (int r = 1; r < grid->Rows() && !grid->TextMatrix(r, PColItem).trimmed().isEmpty(); ++r)
        lines << QStringList{grid->TextMatrix(r, PColNo), grid->TextMatrix(r, PColItem), grid->TextMatrix(r, PColQty),
                             grid->TextMatrix(r, PColNormal), grid->TextMatrix(r, PColTotal), grid->TextMatrix(r, PColShop)};
    ASSERT_EQ(lines.size(), 73);
    const QStringList faults = test::ScriptedPrinting::notWhole(pdf, lines, [](const QString&) { return true; });
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

#include "PrintTest.moc"

// The real service prints a document where the print dialog's answer sends it: here into the
// file chosen there, with every copy asked for in that file.
TEST(RealPrinting, ADocumentGoesIntoTheFileChosenInTheDialogWithItsCopies)
{
    QTemporaryDir folder;
    IPrinting::DialogRequest chosen;
    chosen.outputFile = folder.filePath("recipe.pdf");
    chosen.copies = 2;
    QTextDocument document;
    document.setPlainText("Pho\nNoodle soup");
    ASSERT_TRUE(printing().printDocument(document, "Recipe", chosen));
    ASSERT_TRUE(QFileInfo::exists(chosen.outputFile));
    EXPECT_EQ(test::ScriptedPrinting::pageCount(chosen.outputFile), 2);
}
