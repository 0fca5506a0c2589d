/*
 * Checks which texts of a window the regional vocabulary replaces, and that status messages reach
 * the main window. Each translation test writes a vocabulary file, loads it into the global
 * gVocabulary, builds a window with one control of each kind and runs TranslateForm over it. The
 * vocabulary has to be loaded before that call and stay alive while single texts are looked up, as
 * its destructor resets the global.
 */
#include "controls/ctlFlexGrid.h"
#include "lib/Globals.h"
#include "lib/mduFormLib.h"
#include "lib/mduLibSettings.h"
#include "shell/services/mduStatus.h"
#include "shell/services/mduTranslate.h"
#include "tests/shell/services/FakeMainWindow.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace cw;

static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// The vocabulary as the shell loads it: a settings file of "caption=regional text" lines.
struct Vocabulary {
    QTemporaryDir dir;
    explicit Vocabulary(const QByteArray& lines)
    {
        const QString path = dir.path() + "/German.txt";
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(lines);
        // Closing writes out the buffered bytes, so the loader below reads the whole file.
        f.close();
        mduLib::LoadPropertyFile(path, gVocabulary);
    }
    // The reset leaves one blank record, not an empty array, so no test passes its words on to the
    // next.
    ~Vocabulary() { gVocabulary = SettingsArray{SettingRecord{}}; }
};

struct ShopWindow : QWidget {
    QPushButton* newButton = new QPushButton("&New", this);
    QPushButton* closeButton = new QPushButton("&Close", this);
    QLabel* label = new QLabel(" Name", this);
    QCheckBox* check = new QCheckBox("Basic item", this);
    QLineEdit* text = new QLineEdit("&New", this);
    QTabWidget* tabs = new QTabWidget(this);
    ctlFlexGrid* grid = new ctlFlexGrid(this);
    QMenuBar* menu = new QMenuBar(this);
    QAction* fileNew = nullptr;

    ShopWindow()
    {
        // The title, the text box and the first button share the caption "&New", so the test can
        // tell a control that is skipped from a word that is not found.
        setWindowTitle("&New");
        tabs->addTab(new QWidget, "Details");
        tabs->addTab(new QWidget, "Notes");
        grid->setRows(3);
        grid->setCols(3);
        grid->setTextMatrix(0, 0, "Item");
        grid->setTextMatrix(0, 1, "Item");
        grid->setTextMatrix(0, 2, "Qty");
        // The same word as in the header, placed in a body row to show that cell data is left
        // alone.
        grid->setTextMatrix(1, 1, "Item");
        fileNew = menu->addMenu("&File")->addAction("&new");
    }
};

} // namespace

TEST(TranslateForm, VocabularyRenamesCaptionsOnly)
{
    // Blanks around the left side are dropped: "  Item  " matches the header "Item", and " Name"
    // is stored as "Name", which the label's " Name" does not equal. "&NEW" comes before "&New",
    // so "&Neu" wins over "&Second".
    Vocabulary vocabulary("&NEW=&Neu\r\n  Item  =Artikel\r\nDetails=Einzelheiten\r\nNotes=   \r\n&New=&Second\r\n"
                          "Basic item=Grundartikel\r\n Name=Name (de)\r\n");
    ShopWindow window;
    mduFormLib::TranslateForm(&window);
    EXPECT_EQ(window.newButton->text(), QString("&Neu"));
    EXPECT_EQ(window.fileNew->text(), QString("&Neu")) << "any capitals match, the first line counts";
    EXPECT_EQ(window.closeButton->text(), QString("&Close"));
    EXPECT_EQ(window.check->text(), QString("Grundartikel"));
    EXPECT_EQ(window.label->text(), QString(" Name")) << "a caption with outer blanks never matches";
    EXPECT_EQ(window.text->text(), QString("&New")) << "text boxes keep their text";
    EXPECT_EQ(window.windowTitle(), QString("&New"));
    EXPECT_EQ(window.tabs->tabText(0), QString("Einzelheiten"));
    EXPECT_EQ(window.tabs->tabText(1), QString("Notes")) << "a blank regional text changes nothing";
    EXPECT_EQ(window.grid->TextMatrix(0, 1), QString("Artikel"));
    EXPECT_EQ(window.grid->TextMatrix(0, 0), QString("Item")) << "the row-header column stays";
    EXPECT_EQ(window.grid->TextMatrix(1, 1), QString("Item")) << "only the header row";
    EXPECT_EQ(mduFormLib::Vocabulary("&New"), QString("&Neu"));
}

TEST(TranslateForm, OneLineVocabularyTranslatesNoWindow)
{
    // With a single entry TranslateForm leaves the window as it is, although the same entry still
    // answers a direct lookup.
    Vocabulary vocabulary("&New=&Neu\r\n");
    ShopWindow window;
    mduFormLib::TranslateForm(&window);
    EXPECT_EQ(window.newButton->text(), QString("&New"));
    EXPECT_EQ(mduFormLib::Vocabulary("&New"), QString("&Neu")) << "single texts are still looked up";
}

TEST(StatusMessage, GoesToTheMainWindowsStatusBar)
{
    // ShowStatusMessage is given only the text, so the fake window must exist before the call to
    // receive it.
    test::FakeMainWindow main;
    mduLib::ShowStatusMessage("Saving Weekly");
    EXPECT_EQ(main.statusText, QString("Saving Weekly"));
    EXPECT_EQ(main.eyeShown, 1);
}
