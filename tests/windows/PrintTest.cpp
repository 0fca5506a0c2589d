#include "lib/mduDesktop.h"
#include "platform/Printing.h"
#include "tests/support/ScriptedPrinting.h"
#include "tests/windows/WindowTest.h"

#include <QFileInfo>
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

TEST_F(Print, ThePrinterIsThePrintServices)
{
    EXPECT_TRUE(mduLib::PrinterInstalled());
    printer.setPrinterInstalled(false);
    EXPECT_FALSE(mduLib::PrinterInstalled());
    EXPECT_FALSE(PrintWidget(&main()));
    EXPECT_TRUE(printer.files().isEmpty());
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
