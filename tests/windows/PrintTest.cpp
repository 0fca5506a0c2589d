#include "lib/mduDesktop.h"
#include "platform/Printing.h"
#include "tests/support/ScriptedPrinting.h"
#include "tests/windows/WindowTest.h"

#include "controls/ctlEditGrid.h"
#include "controls/ctlFlexGrid.h"
#include "windows/frame/frmRecordFrame.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QMdiSubWindow>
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

// Every record window's grid prints as a table through the one print service: the purchase list,
// the bank register and statement, the ledger account's postings, the general ledger's journal
// and the budget, each with its header row and every row it holds.
TEST_F(Print, EveryRecordWindowsGridPrintsAsATable)
{
    struct Case { const char* name; const char* form; const char* grid; };
    const Case cases[] = {
        {"purchase list", "frmPurchase", "grdPurchase"},
        {"bank register", "frmBankAccount", "grdBATrans"},
        {"bank statement", "frmBankAccount", "grdItem"},
        {"ledger account postings", "frmGLAccount", "grdGLAccountTransaction"},
        {"general ledger journal", "frmGeneralLedger", "grdJournal"},
        {"budget", "frmBudget", "grdBudget"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frmRecordFrame* w = openRecordWindow(QString::fromLatin1(c.form));
        ASSERT_NE(w, nullptr);
        auto* grid = w->findChild<ctlEditGrid*>(QString::fromLatin1(c.grid));
        ASSERT_NE(grid, nullptr);
        for (int tab = 0; tab < w->sstDetails()->count(); ++tab)
            if (w->sstDetails()->widget(tab)->isAncestorOf(grid)) {
                QTabBar* tabs = w->sstDetails()->tabBar();
                clickAt(tabs, tabs->tabRect(tab).center());
                settle();
            }
        ASSERT_TRUE(grid->isVisible());
        grid->Grid()->setFocus();
        settle();
        const qsizetype before = printer.tables().size();
        chooseMenuItem(QStringLiteral("mnu2_2"));
        settle();
        ASSERT_EQ(printer.tables().size(), before + 1) << "the grid did not print as a table";
        const PrintedTable& table = printer.tables().back();
        ctlFlexGrid* cells = grid->Grid();
        EXPECT_TRUE(table.header.contains(cells->TextMatrix(0, 1).trimmed()) || cells->TextMatrix(0, 1).trimmed().isEmpty())
            << table.header.join(u'|').toStdString();
        int filled = 0;
        for (int r = cells->FixedRows(); r < cells->Rows(); ++r)
            for (int col = cells->FixedCols(); col < cells->Cols(); ++col)
                if (cells->ColWidth(col) > 0 && !cells->TextMatrix(r, col).trimmed().isEmpty()) {
                    filled = r;
                    break;
                }
        EXPECT_EQ(table.rows.size(), std::max(0, filled - cells->FixedRows() + 1));
        w->parentWidget()->close();
        settle();
    }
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
