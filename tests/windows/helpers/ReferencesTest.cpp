/*
 * Drives the preferences window tab by tab and checks what a choice leaves behind in the settings
 * files, the product database and the shortcuts in force. A typical test opens the window by its
 * menu command, shows a tab, acts through the window's controls, presses Save and reads the file
 * or table back. The two ReferencesProperties tests open no window and call the functions that
 * turn a stored setting into cell text and back. Tabs count from 0, the scroll bar from 1, and
 * grid searches begin at row 1. Failures are brought on by a chosen database write or an
 * unwritable path, and answers to questions are queued before the step that asks.
 */
#include "controls/ctlComboBox.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlFlexGrid.h"
#include "data/DatabaseGlobals.h"
#include "data/clsDatabase.h"
#include "lib/Globals.h"
#include "lib/TextFileIo.h"
#include "lib/mduDesktop.h"
#include "lib/mduFormSettings.h"
#include "lib/mduLibSettings.h"
#include "shell/ShellGlobals.h"
#include "shell/WindowRegistry.h"
#include "shell/mduCartwise.h"
#include "shell/mduControl.h"
#include "shell/mduYearDatabases.h"
#include "shell/services/mduShortcuts.h"
#include "tests/support/LocaleScope.h"
#include "tests/support/ScriptedClock.h"
#include "tests/windows/WindowTest.h"
#include "windows/helpers/frmReferences.h"
#include "windows/helpers/mduReferences.h"
#include "cw_test_paths.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QScopeGuard>
#include <QMenuBar>
#include <QLocale>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

using namespace cw;

namespace {

// The first field of the first row, or an invalid QVariant when there is none. That reads as 0 or
// an empty text, so a missing row and an empty field look alike to the callers.
QVariant value(clsDatabase* db, const QString& sql)
{
    std::unique_ptr<Recordset> rs = db->OpenRecordSetOrThrow(sql);
    return rs->IsEOF() ? QVariant() : rs->Field(0);
}

// The result of the read is not looked at; the tests judge a file by the lines they expect to find
// in it.
QStringList fileLines(const QString& path)
{
    QStringList lines;
    textio::ReadLines(path, lines);
    return lines;
}

// Returns whether the write worked. Tests assert it, so that a failed preparation stops them
// before they judge the window.
bool writeLines(const QString& path, const QStringList& lines)
{
    return textio::WriteLinesAtomically(path, lines);
}

class References : public test::WindowTest {
protected:
    void SetUp() override
    {
        // Comes before the base SetUp, so that what is built there already uses US dates and
        // number signs. Tests about another language put a LocaleScope on top of it.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        test::WindowTest::SetUp();
    }

    // Tools > Preferences, as the menu runs it.
    frmReferences* open() { return openByCommand<frmReferences>(6, 1); }
    // Takes the tab's index: 0 System, 1 File Location, 2 Defaults, 3 Properties, 4 Keyboard.
    // Leaving a tab with a change pending asks about it, so a test that has one queues the answer
    // before this call.
    static void showTab(frmReferences* w, int tab)
    {
        w->sstDetails()->setCurrentIndex(tab);
        settle();
    }
    // Picks an entry by the record ID kept as its data, not by its text. A missing ID fails the
    // test but returns from this helper only, so the test itself goes on.
    static void choose(QComboBox* list, qint32 id)
    {
        const int at = list->findData(id);
        ASSERT_GE(at, 0) << id;
        list->setCurrentIndex(at);
        // Qt emits activated for a user's choice and not for setCurrentIndex, so it is sent by
        // hand. It is also sent when the entry was already the current one.
        emit list->activated(at);
    }
    // Goes by the caption in the list, such as "Calendar", not by the form name "frmCalendar".
    // Choosing an entry loads that window's settings into the property grid.
    static void chooseEntry(frmReferences* w, const QString& text)
    {
        const auto items = w->lstForms()->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << text.toStdString();
        w->lstForms()->setCurrentItem(items.first());
        settle();
    }
    // The window on its Keyboard tab with the commands of one menu.
    frmReferences* openOnMenu(const QString& menu)
    {
        frmReferences* w = open();
        if (!w)
            return nullptr;
        showTab(w, 4);
        const auto items = w->lstMenuMain()->findItems(menu, Qt::MatchExactly);
        // A function that returns a value cannot use ASSERT, so the count is noted as a failure
        // here and tested again below to leave with null. Callers assert the pointer.
        EXPECT_EQ(items.size(), 1) << menu.toStdString();
        if (items.size() != 1)
            return nullptr;
        w->lstMenuMain()->setCurrentItem(items.first());
        settle();
        return w;
    }
    // The first row from 1 on whose cell holds exactly this text, or -1 when there is none.
    // Callers that go on to use the row check that it is above 0.
    static int gridRow(ctlEditGrid* grid, int col, const QString& text)
    {
        for (int r = 1; r < grid->Rows(); ++r)
            if (grid->TextMatrix(r, col) == text)
                return r;
        return -1;
    }
    // Enters a row of the property grid in the value column, as a click does.
    static void enterPropertyRow(frmReferences* w, int row)
    {
        // The value column is made current before the row changes, and the handler is then called
        // directly. Tests that write a cell with setTextMatrix often enter the next row this way
        // afterwards, as a user leaves a cell.
        w->grdProperty()->setCol(1);
        w->grdProperty()->setRow(row);
        w->PropertyRowChange();
    }
    // Looks only at commands that sit under the menu "Other", so a command of the same name
    // elsewhere does not count. No row and no stored key both read as an empty text.
    static QString storedKeys(const QString& command)
    {
        return value(gProductDatabase, QStringLiteral("select Keys from MenuItem where MenuName = '%1' and PrevMenuItemID = "
                                                      "(select MenuItemID from MenuItem where MenuName = 'Other')")
                                           .arg(command))
            .toString();
    }
};

TEST_F(References, ToolsPreferencesOpensFiveTabsThatTheScrollBarSteps)
{
    ASSERT_TRUE(main().IsMenuItemEnabled(6, 1));
    frmReferences* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("References"));
    // Opening by the command must also put the window among the main window's recent ones.
    bool listed = false;
    for (const frmMain::RecentWindow& r : main().recentWindows())
        listed = listed || r.formName == QStringLiteral("frmReferences");
    EXPECT_TRUE(listed);

    QTabWidget* tabs = w->sstDetails();
    ASSERT_EQ(tabs->count(), 5);
    const QStringList captions{"System", "File Location", "Defaults", "Properties", "Keyboard"};
    auto* percent = w->findChild<QLabel*>(QStringLiteral("lblPercent"));
    ASSERT_NE(percent, nullptr);
    EXPECT_EQ(percent->text(), QStringLiteral("1/5"));
    for (int t = 0; t < 5; ++t) {
        SCOPED_TRACE(t);
        EXPECT_EQ(tabs->tabText(t), captions[t]);
        // Drives the tabs from the scroll bar: value t + 1 must show tab t, so value 3 shows
        // "Defaults" and the label reads "3/5".
        w->sclRecordMove()->setValue(t + 1);
        settle();
        EXPECT_EQ(tabs->currentIndex(), t);
        EXPECT_EQ(percent->text(), QStringLiteral("%1/5").arg(t + 1));
        // System and File Location save nothing of their own: no Save or Refresh there.
        EXPECT_EQ(w->cmdRefresh()->isVisible(), t >= 2);
        saveGrab(helperFrame(w), QStringLiteral("references-tab%1").arg(t));
    }
    // The link works the other way as well: showing tab 1 moves the scroll bar to 2.
    showTab(w, 1);
    EXPECT_EQ(w->sclRecordMove()->value(), 2);
}

TEST_F(References, CtrlBSwitchesBalloonTipsAndOpensNoWindow)
{
    frmReferences* w = open();
    ASSERT_NE(w, nullptr);
    // The test asks for the opposite of this value, so it holds whichever way the tips were set at
    // the start.
    const bool before = mduLib::BalloonTipsEnabled();
    // The key goes to a password box, a field that takes typing, to show that the shortcut works
    // from there too.
    w->txtPassword(0)->setFocus();
    QTest::keyClick(w->txtPassword(0), Qt::Key_B, Qt::ControlModifier);
    settle();
    EXPECT_EQ(mduLib::BalloonTipsEnabled(), !before);
    EXPECT_EQ(WindowRegistry::instance().findForm(QStringLiteral("frmBankAccount")), nullptr);
}

TEST_F(References, ThePasswordIsStoredAsItsHashOnlyWhenBothBoxesAgree)
{
    frmReferences* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->txtPassword(0)->echoMode(), QLineEdit::Password);
    EXPECT_EQ(w->txtPassword(1)->echoMode(), QLineEdit::Password);
    QTest::keyClicks(w->txtPassword(0), QStringLiteral("Sesame 7"));
    EXPECT_FALSE(w->cmdSave()->isEnabled());
    // "Sesame 7" against "Sesame" leaves Save off; the next keys complete the second box, the two
    // agree and Save comes on.
    QTest::keyClicks(w->txtPassword(1), QStringLiteral("Sesame"));
    EXPECT_FALSE(w->cmdSave()->isEnabled());
    QTest::keyClicks(w->txtPassword(1), QStringLiteral(" 7"));
    ASSERT_TRUE(w->cmdSave()->isEnabled());
    QTest::mouseClick(w->cmdSave(), Qt::LeftButton);

    const QString stored = value(gProductDatabase, QStringLiteral("select Password from System")).toString();
    // The typed words must not be found in the stored value; the check function is what links the
    // two, taking "Sesame 7" and refusing "Sesame 8".
    EXPECT_FALSE(stored.contains(QStringLiteral("Sesame")));
    EXPECT_TRUE(mduControl::CheckProgramPassword(QStringLiteral("Sesame 7"), stored));
    EXPECT_FALSE(mduControl::CheckProgramPassword(QStringLiteral("Sesame 8"), stored));
    EXPECT_TRUE(w->txtPassword(1)->text().isEmpty());
    // The boxes are empty and alike here, yet Save is off. Further down, emptying boxes that held
    // text turns it on, and that is how a password is removed.
    EXPECT_FALSE(w->cmdSave()->isEnabled());
    EXPECT_EQ(main().statusMessage(), QStringLiteral("The password has been saved."));

    // A write that fails keeps the stored hash and what was typed, and says so.
    QTest::keyClicks(w->txtPassword(0), QStringLiteral("other"));
    QTest::keyClicks(w->txtPassword(1), QStringLiteral("other"));
    // Makes the first write fail during this click. It is set back to 0 at once, or the removal of
    // the password below could not be stored.
    gProductDatabase->SetFailOnNthWrite(1);
    QTest::mouseClick(w->cmdSave(), Qt::LeftButton);
    gProductDatabase->SetFailOnNthWrite(0);
    EXPECT_FALSE(boxes.shown().isEmpty());
    // Compared with the value read after the first save, so a partly done or emptied password
    // would show.
    EXPECT_EQ(value(gProductDatabase, QStringLiteral("select Password from System")).toString(), stored);
    EXPECT_EQ(w->txtPassword(1)->text(), QStringLiteral("other"));
    boxes.clear();

    // Two empty boxes remove the password, so there is no prompt at the next start.
    w->txtPassword(0)->clear();
    w->txtPassword(1)->clear();
    ASSERT_TRUE(w->cmdSave()->isEnabled());
    QTest::mouseClick(w->cmdSave(), Qt::LeftButton);
    EXPECT_TRUE(value(gProductDatabase, QStringLiteral("select Password from System")).toString().isEmpty());
}

TEST_F(References, StatisticsCountTheRowsOfEachTable)
{
    frmReferences* w = open();
    ASSERT_NE(w, nullptr);
    ctlFlexGrid* grid = w->grdTableState();
    EXPECT_EQ(grid->TextMatrix(1, 1), QStringLiteral("Product"));
    EXPECT_EQ(grid->TextMatrix(1, 2), value(gProductDatabase, QStringLiteral("select count(*) from Product")).toString());
    EXPECT_EQ(grid->TextMatrix(9, 1), QStringLiteral("Purchase"));
    // A precondition: with no purchases the grid must show "0" and not an empty cell.
    ASSERT_EQ(value(gProductDatabase, QStringLiteral("select count(*) from Purchase")).toInt(), 0);
    EXPECT_EQ(grid->TextMatrix(9, 2), QStringLiteral("0"));

    // Visiting the file locations reads the statistics again.
    ASSERT_TRUE(gProductDatabase->Execute(QStringLiteral("insert into Shop (ShopID, Name) values (-40, 'Late Shop')")));
    // The row was inserted behind the window's back, so the new count in row 5 can only come from
    // reading the table again on this tab change.
    showTab(w, 1);
    EXPECT_EQ(grid->TextMatrix(5, 2), value(gProductDatabase, QStringLiteral("select count(*) from Shop")).toString());
}

// The System tab's days are the user's short dates with four-digit years: the backup day showed
// as a raw "2026-12-16T01:21:12" and the tables' dates as "16.12.26 01:21".
TEST_F(References, TheSystemTabsDatesReadAsTheUsersDates)
{
    const QString backupBefore = gLastBackupDate;
    // Holds the old value by copy, as the global is changed on the next line. The guard also runs
    // when an ASSERT leaves the test early, so later tests find the global as it was.
    const auto restore = qScopeGuard([backupBefore] { gLastBackupDate = backupBefore; });
    // Day 16 cannot be taken for a month, so a swapped order of day and month would show in either
    // locale.
    gLastBackupDate = QStringLiteral("2026-12-16T01:21:12");
    struct Case { const char* name; QLocale locale; QString backup; };
    const Case cases[] = {
        {"German", QLocale(QLocale::German, QLocale::Germany), "16.12.2026"},
        {"English", QLocale(QLocale::English, QLocale::UnitedStates), "12/16/2026"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // In place before the window opens, because the dates are written as the window fills. It
        // ends with the round, before the next locale is set.
        const test::LocaleScope scope(c.locale);
        frmReferences* w = open();
        ASSERT_NE(w, nullptr);
        auto* backup = w->findChild<QLabel*>(QStringLiteral("lblSystemSetValue_1"));
        ASSERT_NE(backup, nullptr);
        EXPECT_EQ(backup->text(), c.backup);
        // Asks for a run of exactly four digits standing by itself: "16.12.2026" has one,
        // "16.12.26 01:21" has none.
        const QString updated = w->grdTableState()->TextMatrix(1, 3);
        EXPECT_TRUE(updated.contains(QRegularExpression(QStringLiteral("\\b\\d{4}\\b")))) << updated.toStdString();
        saveGrab(helperFrame(w), QStringLiteral("references-system-") + c.locale.name());
        // Closed so that the next round opens a window filled under its own locale.
        helperFrame(w)->close();
        settle();
    }
}

TEST_F(References, FileLocationsShowTheFoldersInUse)
{
    frmReferences* w = open();
    ASSERT_NE(w, nullptr);
    ctlFlexGrid* grid = w->grdPath();
    // Row is the place in the grid, which column 0 also shows as a number. The cases sample the
    // rows, and an empty path means the cell must be empty.
    struct Case { int row; const char* name; QString path; };
    const Case cases[] = {
        {1, "Nestkit Database", gDatabasesFolder + "Nestkit.dat"},
        {2, "Cartwise Database", gProductDatabasePath},
        {4, "Tallybook Database", gLedgerDatabasePath},
        {8, "Cartwise Backup", QString()},
        {10, "Cartwise Recipe Books", gRecipesFolder},
        {16, "Property Files", gUserFolder},
        {20, "Cartwise Mobile", gMobileFolder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(grid->TextMatrix(c.row, 0), QString::number(c.row));
        EXPECT_EQ(grid->TextMatrix(c.row, 1), QString::fromLatin1(c.name));
        // The globals are written with "/"; on Windows the grid shows them with "\", so the
        // expected path is turned the same way.
        EXPECT_EQ(grid->TextMatrix(c.row, 2), QDir::toNativeSeparators(c.path));
    }
}

TEST_F(References, CtrlClickOnADatabaseNamePutsBackItsOriginalCopy)
{
    // The original is a copy of the database in use plus one extra shop, "Original Marker".
    // Counting that shop in the open database tells which of the two files it is reading: 0 for
    // the file in use, 1 for the restored copy.
    const QString original = mduCartwise::OriginalDatabasesFolder() + QStringLiteral("Cartwise.dat");
    ASSERT_TRUE(QDir().mkpath(mduCartwise::OriginalDatabasesFolder()));
    ASSERT_TRUE(gProductDatabase->CopyTo(original));
    {
        // The block ends this object's life before any restore reads the file it had open.
        clsDatabase copy;
        ASSERT_TRUE(copy.OpenTheDatabase(original, QStringLiteral("Admin"), mduControl::DatabasePassword()));
        ASSERT_TRUE(copy.Execute(QStringLiteral("insert into Shop (ShopID, Name) values (-41, 'Original Marker')")));
    }
    auto marker = [] {
        return value(gProductDatabase, QStringLiteral("select count(*) from Shop where Name = 'Original Marker'")).toInt();
    };
    // Left open through the restores to show that they do not close other windows.
    QWidget* shops = openForm(QStringLiteral("frmShop"));
    frmReferences* w = open();
    ASSERT_NE(w, nullptr);
    // Kept to compare the pointer afterwards: open windows hold on to the database object, so a
    // restore has to reopen that one and not make another.
    clsDatabase* const product = gProductDatabase;
    const QString before = gProductDatabasePath;
    // Each restore makes a backup set named by the second it was made in.
    test::ScriptedClock clock(QDateTime(QDate(2026, 12, 13), QTime(9, 30)));

    // In shift, 2 is Ctrl and 3 is Ctrl with Shift. Answer 0 means that no question may come;
    // markers is the marker count after the click, and newSets the number of backup folders the
    // click adds.
    struct Case { const char* name; int row; int col; int shift; int answer; int markers; int newSets; };
    const Case cases[] = {
        {"the Path cell", 2, 2, 2, 0, 0, 0},
        {"Ctrl+Shift", 2, 1, 3, 0, 0, 0},
        {"another name", 1, 1, 2, 0, 0, 0},
        {"No keeps the file", 2, 1, 2, AnswerNo, 0, 1},
        {"Yes puts the copy back", 2, 1, 2, AnswerYes, 1, 1},
    };
    // The cases run in this order on one database. The marker stays at 0 until the last of them,
    // which puts the original in place. The case answered No still adds a backup set, so the
    // backup is made whatever the answer.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        // Moves the clock on so that two sets made in one test cannot get the same name, which
        // would leave the folder count unchanged.
        clock.advanceSecs(60);
        const auto sets = QDir(gDatabaseBackupFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
        if (c.answer != 0)
            boxes.answer(c.answer);
        w->PathGridCtrlClick(c.row, c.col, c.shift);
        EXPECT_EQ(boxes.shown().size(), c.answer != 0 ? 1 : 0);
        EXPECT_EQ(marker(), c.markers);
        EXPECT_EQ(QDir(gDatabaseBackupFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), sets + c.newSets);
        // Checked after refused and cancelled clicks too: no path through the restore may leave
        // one of these three databases closed.
        EXPECT_TRUE(gProductDatabase->IsOpen() && gBankDatabase->IsOpen() && gLedgerDatabase->IsOpen());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the busy pointer goes with the copying";
    }
    // The database objects are the same ones, so the window left open reads the restored file.
    EXPECT_EQ(gProductDatabase, product);
    EXPECT_EQ(gProductDatabasePath, before);
    EXPECT_NE(WindowRegistry::instance().findForm(QStringLiteral("frmShop")), nullptr);
    // The same widget as before, not a window closed and opened anew.
    EXPECT_EQ(shops, WindowRegistry::instance().findForm(QStringLiteral("frmShop")));
    // The folder with the original copies must not be listed as a set of year databases.
    EXPECT_FALSE(mduCartwise::YearDatabaseSets().contains(QStringLiteral("Original")));

    // A copy that cannot be opened is said, naming the backup set with the files of before.
    {
        // The block closes the file, so that all 4096 bytes are on disk before the restore copies
        // them. They are no database, so the copying works and the opening after it fails.
        QFile bad(original);
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
        bad.write(QByteArray(4096, 'x'));
    }
    boxes.clear();
    clock.advanceSecs(60);
    boxes.answer(AnswerYes);
    // Called directly, to see the outcome value that the click does not give back. The question
    // comes from within this function, so the Yes had to be queued above.
    EXPECT_EQ(mduReferences::RestoreDatabase(QStringLiteral("Cartwise Database")), mduReferences::RestoreOutcome::ReopenFailed);
    ASSERT_FALSE(boxes.shown().isEmpty());
    EXPECT_TRUE(boxes.lastText().contains(QStringLiteral("could not be opened again"))) << boxes.lastText().toStdString();
    // The user needs to know where the earlier files are, so the message must name the backup
    // folder.
    EXPECT_TRUE(boxes.lastText().contains(gDatabaseBackupFolder)) << boxes.lastText().toStdString();
}

TEST_F(References, DefaultsGiveEveryFurtherKeyALedgerRow)
{
    // File holds the lines to write to the defaults file, and further the keys that must follow
    // the six fixed ones. In the second case eight lines less the six fixed keys leave "Visa" and
    // "Visa Link", in the order of the file.
    struct Case { const char* name; QStringList file; QStringList further; };
    const Case cases[] = {
        {"the shipped file", fileLines(QStringLiteral(CW_SOURCE_DIR "/share/Default/cartwise")), {"Everyday Account", "Everyday Account Link"}},
        {"six keys shuffled and a bank account",
         {"Visa=1", "WeightUnit=1", "Grocery Shopping Acc=13", "Shop=2", "Visa Link=1", "QtyUnit=1",
          "Control Bank Account=22", "ShoppingList=1"},
         {"Visa", "Visa Link"}},
    };
    // Counted from the table, so the test does not depend on the number of accounts in the test
    // ledger.
    const qint32 chartAccounts =
        value(gLedgerDatabase, QStringLiteral("select count(*) from GLAccount where GLAccountTypeID=0")).toInt();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeLines(gDefaultFolder + QStringLiteral("cartwise"), c.file));
        // The defaults are held in memory, so the file just written has to be loaded before the
        // window opens on them.
        mduCartwise::LoadDefaults();
        frmReferences* w = open();
        ASSERT_NE(w, nullptr);
        const QStringList fixed{"Shop", "QtyUnit", "ShoppingList", "WeightUnit", "Control Bank Account", "Grocery Shopping Acc"};
        ASSERT_EQ(w->lblDefault().size(), 6 + c.further.size());
        for (int i = 0; i < w->lblDefault().size(); ++i) {
            // The first six labels have a fixed order, whatever the order in the file; label 6 is
            // the first further key, label 7 the second.
            const QString key = i < 6 ? fixed[i] : c.further[i - 6];
            EXPECT_EQ(w->lblDefault()[i]->text(), key);
            if (i >= 4) {   // a ledger row lists the chart's accounts and the record 0 entry
                EXPECT_EQ(w->cboDefault()[i]->count(), chartAccounts + 1) << key.toStdString();
            }
        }
        // Both files give shop 2, although the second has its "Shop" line in the fourth place: the
        // value goes by key, not by position.
        EXPECT_EQ(w->cboDefault()[0]->currentData().toInt(), 2);
        helperFrame(w)->close();
        settle();
    }
}

TEST_F(References, ADefaultChoiceHoldsAtOnceAndReachesTheFileOnSave)
{
    const QString file = gDefaultFolder + QStringLiteral("cartwise");
    const QStringList shipped = fileLines(file);
    // Some shop other than 2, which the shipped defaults name, so that a change can be told from
    // the starting value.
    const qint32 otherShop = value(gProductDatabase, QStringLiteral("select min(ShopID) from Shop where ShopID <> 2")).toInt();
    frmReferences* w = open();
    ASSERT_NE(w, nullptr);
    showTab(w, 2);
    choose(w->cboDefault()[0], otherShop);
    // The choice is already in force in memory while the file still holds the shipped lines; only
    // Save brings it there.
    EXPECT_EQ(mduCartwise::GetDefaultID(QStringLiteral("Shop")), otherShop);
    EXPECT_TRUE(w->cmdSave()->isEnabled());
    EXPECT_EQ(fileLines(file), shipped);

    // Refresh drops the unsaved choice.
    QTest::mouseClick(w->cmdRefresh(), Qt::LeftButton);
    // Refresh undoes the choice in both places, the value in memory and the entry shown in the
    // list.
    EXPECT_EQ(mduCartwise::GetDefaultID(QStringLiteral("Shop")), 2);
    EXPECT_EQ(w->cboDefault()[0]->currentData().toInt(), 2);

    // A key the file lacks is added; the record-0 entry stores 0.
    choose(w->cboDefault()[1], 0);
    choose(w->cboDefault()[0], otherShop);
    QTest::mouseClick(w->cmdSave(), Qt::LeftButton);
    EXPECT_TRUE(fileLines(file).contains(QStringLiteral("Shop=%1").arg(otherShop)));
    EXPECT_TRUE(fileLines(file).contains(QStringLiteral("QtyUnit=0")));

    // A file that cannot be written keeps what it held, and the user is told.
    const QStringList saved = fileLines(file);
    const QString folder = gDefaultFolder;
    choose(w->cboDefault()[0], 2);
    // Points the save at a folder that does not exist, so the write fails. It is put back right
    // after the click; the path in file was built earlier and still names the real file.
    gDefaultFolder = folder + QStringLiteral("missing/");
    QTest::mouseClick(w->cmdSave(), Qt::LeftButton);
    gDefaultFolder = folder;
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.lastText().contains(QStringLiteral("could not be written")));
    // Shop 2 was chosen before the failed save, so a file changed in any way would differ from the
    // lines read above.
    EXPECT_EQ(fileLines(file), saved);
}

TEST_F(References, APendingChangeIsAskedAboutOnATabChangeAndSavedSilentlyOnClose)
{
    const QString file = gDefaultFolder + QStringLiteral("cartwise");
    const qint32 otherShop = value(gProductDatabase, QStringLiteral("select min(ShopID) from Shop where ShopID <> 2")).toInt();
    frmReferences* w = open();
    ASSERT_NE(w, nullptr);
    showTab(w, 2);

    // Cancel keeps the choice on screen and in memory, unsaved.
    choose(w->cboDefault()[0], otherShop);
    // Queued before the tab change, which asks at once.
    boxes.answer(AnswerCancel);
    showTab(w, 3);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.lastText(), QStringLiteral("Do you want to Save this record?"));
    EXPECT_FALSE(fileLines(file).contains(QStringLiteral("Shop=%1").arg(otherShop)));
    EXPECT_EQ(mduCartwise::GetDefaultID(QStringLiteral("Shop")), otherShop);
    // Cancel clears the pending mark but leaves the value in memory. Going on to another tab
    // therefore does not ask again about the same choice.
    EXPECT_FALSE(w->ChangePending());

    // OK saves it.
    showTab(w, 2);
    // The list still shows this shop, so the index does not change; the activated signal sent by
    // choose is what makes the change pending again.
    choose(w->cboDefault()[0], otherShop);
    boxes.answer(AnswerOK);
    showTab(w, 0);
    EXPECT_TRUE(fileLines(file).contains(QStringLiteral("Shop=%1").arg(otherShop)));

    // Closing saves without a question.
    showTab(w, 2);
    // Empties the record of shown boxes, so that the check after closing sees only what the
    // closing itself brings up.
    boxes.clear();
    choose(w->cboDefault()[0], 2);
    helperFrame(w)->close();
    settle();
    EXPECT_TRUE(boxes.shown().isEmpty());
    // Shop 2 replaces the other shop that the OK above had stored, so this line proves that
    // closing wrote the file.
    EXPECT_TRUE(fileLines(file).contains(QStringLiteral("Shop=2")));
}

TEST(ReferencesProperties, AValueGoesBackIntoItsRecord)
{
    // Cell is the text typed or chosen, shown the text the cell must have afterwards, and stored
    // the whole value kept in the record.
    struct Case { const char* name; SettingRecord record; QString cell; QString shown; QString stored; };
    // A value with choices is a comma list whose first part is the one in use and whose other
    // parts are the options. Choosing "Whole Year" over "Single Month,Single Month,Whole Year"
    // replaces the first part alone, giving "Whole Year,Single Month,Whole Year". A record marked
    // "S" is not split: its whole text is the value.
    const Case cases[] = {
        {"a choice keeps the options", {"", "Month View", "Single Month,Single Month,Whole Year"}, "Whole Year",
         "Whole Year", "Whole Year,Single Month,Whole Year"},
        {"an emptied choice is refused", {"", "Month View", "Single Month,Single Month,Whole Year"}, "", "Single Month",
         "Single Month,Single Month,Whole Year"},
        {"a free value may be emptied", {"", "Window Top", "120"}, "", "", ""},
        {"a file setting may be emptied", {"", "Export File", "a.csv,a.csv,b.csv"}, "", "", ",a.csv,b.csv"},
        {"an emptied file setting takes a value again", {"", "Export File", ",a.csv,b.csv"}, "b.csv", "b.csv",
         "b.csv,a.csv,b.csv"},
        {"a hidden record takes the whole text", {"S", "Columns", "1,2,3"}, "4,5", "4,5", "4,5"},
        {"outer blanks go", {"", "Window Top", "120"}, " 60 ", "60", "60"},
        {"a backup age chosen in words is stored as its code", {"", "Keep Backups", "m3,m1,m3,m6,y1"}, "1 year",
         "1 year", "y1,m1,m3,m6,y1"},
        {"a backup age typed as a code shows in words", {"", "Keep Backups", "m3,m1,m3,m6,y1"}, "m6", "6 months",
         "m6,m1,m3,m6,y1"},
        {"other settings keep a code-like value", {"", "Mobile Location", "m3"}, "1 year", "1 year", "1 year"},
        {"a window's place refuses a word", {"", "Window Top", "120"}, "abc", "120", "120"},
        {"a window's size is kept in whole twips", {"", "Window Width", "9100"}, "9,500", "9500", "9500"},
        {"a window's size refuses a fraction", {"", "Window Width", "9100"}, "9,500.4", "9100", "9100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A record stands before the tested one. Rows count from 1, so row 2 is settings[1], and a
        // slip by one would change "Before" and show in the last check.
        SettingsArray settings{{"", "Before", "x"}, c.record};
        // The return value is what the cell should show. For a refused entry it is the old value:
        // "9,500.4" comes back as "9100".
        EXPECT_EQ(mduReferences::StorePropertyValue(settings, 2, c.cell), c.shown);
        EXPECT_EQ(settings[1].value, c.stored);
        EXPECT_EQ(settings[0].value, QStringLiteral("x"));
    }
}

// A setting kept as a decimal ("Type Ahead in Seconds=1,0.5,1,1.5,2") shows and is chosen in the
// person's locale, and is stored in the form the windows read: in German the choices read "0.5"
// and "1.5".
TEST(ReferencesProperties, ADecimalSettingShowsInTheUsersLocaleAndIsStoredAsTheWindowsReadIt)
{
    // Options are the texts offered in this locale, and stored is the raw value after the choice.
    struct Case { const char* name; QLocale locale; QStringList options; QString chosen; QString stored; };
    const Case cases[] = {
        {"German", QLocale(QLocale::German, QLocale::Germany), {"0,5", "1", "1,5", "2"}, "1,5", "1.5,0.5,1,1.5,2"},
        {"United States", QLocale(QLocale::English, QLocale::UnitedStates), {"0.5", "1", "1.5", "2"}, "0.5",
         "0.5,0.5,1,1.5,2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test::LocaleScope scope(c.locale);
        // The comma parts the list, so a decimal has to be stored with a point: "1,5" would read
        // as two parts. Here 1 is in use and the four options follow; choosing "1,5" in German
        // stores "1.5,0.5,1,1.5,2".
        SettingsArray settings{{"", "Type Ahead in Seconds", "1,0.5,1,1.5,2"}};
        EXPECT_EQ(mduReferences::PropertyOptions(settings[0]), c.options);
        EXPECT_EQ(mduReferences::StorePropertyValue(settings, 1, c.chosen), c.chosen);
        EXPECT_EQ(settings[0].value, c.stored);
        // Reading the stored value back gives the text that was chosen, so the turn into the
        // file's form and back loses nothing.
        EXPECT_EQ(mduReferences::PropertyCellText(settings[0]), c.chosen);
    }
}

TEST_F(References, PropertyRowsEditThroughTheirOwnEditor)
{
    const QString user = mduFormLib::UserSettingsPath(QStringLiteral("frmCalendar"));
    SettingsArray settings;
    mduFormLib::LoadFormSettings(QStringLiteral("frmCalendar"), settings);
    // Two records are added to the calendar's own settings: one marked "S", whose commas belong to
    // the value, and a file setting with an option behind its value. They give the grid kinds of
    // row that must not be treated as plain choices.
    settings.append({QStringLiteral("S"), QStringLiteral("Hidden Columns"), QStringLiteral("1,2,3")});
    settings.append({QString(), QStringLiteral("Export File"), QStringLiteral("a.csv,a.csv")});
    ASSERT_TRUE(mduLib::SavePropertyFile(settings, user));
    // Read back after the save, so that the later comparison is with the file as this program
    // writes it.
    const QStringList before = fileLines(user);

    frmReferences* w = open();
    ASSERT_NE(w, nullptr);
    showTab(w, 3);
    EXPECT_EQ(w->lstForms()->item(0)->text(), QStringLiteral("Main"));
    chooseEntry(w, QStringLiteral("Calendar"));
    ctlEditGrid* grid = w->grdProperty();
    // Kind is the editor the value column must have while that row is current, and shown is the
    // cell's text.
    struct Case { const char* key; int kind; QString shown; };
    const Case cases[] = {
        {"Month View", ctlEditGrid::KindList, "Single Month"},
        {"Window Top", ctlEditGrid::KindText, "0"},
        {"Export File", ctlEditGrid::KindText, "a.csv"},
        {"Hidden Columns", ctlEditGrid::KindText, "1,2,3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const int row = gridRow(grid, 0, QString::fromLatin1(c.key));
        ASSERT_GT(row, 0);
        enterPropertyRow(w, row);
        // The editor belongs to the column but changes with the row entered: a list for "Month
        // View", a text box for "Export File" although it has an option behind its value.
        EXPECT_EQ(grid->EditorKind(1), c.kind);
        EXPECT_EQ(grid->TextMatrix(row, 1), c.shown);
    }
    saveGrab(helperFrame(w), QStringLiteral("references-properties"));
    // Passing through every row changes nothing: options and hidden values stay.
    for (int row = 1; row < grid->Rows(); ++row)
        enterPropertyRow(w, row);
    // The cells show only the value in use, such as "Single Month". A save that wrote back the
    // cell text would lose the options, and the comparison with the earlier lines would fail.
    QTest::mouseClick(w->cmdSave(), Qt::LeftButton);
    EXPECT_EQ(fileLines(user), before);

    // An edit reaches the file on Save, its options kept.
    const int month = gridRow(grid, 0, QStringLiteral("Month View"));
    enterPropertyRow(w, month);
    grid->setTextMatrix(month, 1, QStringLiteral("Whole Year"));
    // Entering the next row leaves the edited one, as a user would before pressing Save.
    enterPropertyRow(w, month + 1);
    QTest::mouseClick(w->cmdSave(), Qt::LeftButton);
    EXPECT_TRUE(fileLines(user).contains(QStringLiteral("Month View=Whole Year,Single Month,Whole Year")));
}

// A window's place and size take a figure only: a word typed into "Window Top" is refused at the
// cell with the balloon, where it was written into the settings file as "Window Top=abc", and a
// figure is read in the person's locale and written as the whole number of twips.
TEST_F(References, AWindowsPlaceTakesAFigureOnly)
{
    const QString user = mduFormLib::UserSettingsPath(QStringLiteral("frmCalendar"));
    // Typed goes into the cell key by key; cell is the text it must hold after it is left, line
    // the line expected in the file, and refused whether the balloon must appear.
    struct Case { const char* name; QLocale locale; QString typed; QString cell; QString line; bool refused; };
    const Case cases[] = {
        {"a word, en_US", QLocale(QLocale::English, QLocale::UnitedStates), QStringLiteral("abc"), QStringLiteral("0"),
         QStringLiteral("Window Top=0"), true},
        {"a figure, de_DE", QLocale(QLocale::German, QLocale::Germany), QStringLiteral("1.234"), QStringLiteral("1234"),
         QStringLiteral("Window Top=1234"), false},
        // Refused and said so, and left as it was: it stood as 9101 and was written so.
        {"a fraction, de_DE", QLocale(QLocale::German, QLocale::Germany), QStringLiteral("9100,5"), QStringLiteral("1234"),
         QStringLiteral("Window Top=1234"), true},
    };
    // The cases build on each other, as each saves to the same user file: the second stores 1234,
    // and the third must find it unchanged after its fraction is refused.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the window opens and the cell is typed in. In German the point groups the
        // digits, so "1.234" is the whole number 1234, and the comma in "9100,5" makes a fraction.
        test::LocaleScope locale(c.locale);
        frmReferences* w = open();
        ASSERT_NE(w, nullptr);
        showTab(w, 3);
        chooseEntry(w, QStringLiteral("Calendar"));
        ctlEditGrid* grid = w->grdProperty();
        const int row = gridRow(grid, 0, QStringLiteral("Window Top"));
        ASSERT_GT(row, 0);
        // Made before the typing, to be there when the entry is judged.
        test::TestBalloon shown;
        typeCell(grid, row, 1, c.typed);
        EXPECT_EQ(shown.balloon.Shown(), c.refused);
        if (c.refused) {
            EXPECT_TRUE(grid->LastEntryReplaced().contains(c.typed)) << grid->LastEntryReplaced().toStdString();
        }
        // Clicking another row leaves the cell for good, so the text compared next is the settled
        // one.
        clickCell(grid, row + 1, 1);
        settle();
        EXPECT_EQ(grid->TextMatrix(row, 1), c.cell);
        // Saved after refused entries too, as the point is that such an entry does not reach the
        // file.
        QTest::mouseClick(w->cmdSave(), Qt::LeftButton);
        const QStringList lines = fileLines(user);
        EXPECT_TRUE(lines.contains(c.line)) << lines.join('\n').toStdString();
        helperFrame(w)->close();
        settle();
    }
}

// Every default's key reads whole, in the desktop's larger type as well: a key that wraps onto
// more lines than its place held was cut ("Grocery Shopping Acc"), and no label runs into the
// row below it.
TEST_F(References, EveryDefaultKeyReadsWholeInALargerFace)
{
    const QFont before = QApplication::font();
    // Puts the application's font back on any way out of the test, a failed ASSERT included; it is
    // shared by all windows that follow.
    const auto restore = qScopeGuard([before] { QApplication::setFont(before); });
    // Two sizes by two locales make four rounds, each with a newly opened window.
    for (const double scale : {1.0, 1.5}) {
        for (const char* locale : {"en_US", "de_DE"}) {
            SCOPED_TRACE(std::string(locale) + (scale > 1 ? " larger face" : " own face"));
            const test::LocaleScope scope{QLocale(QLatin1String(locale))};
            QFont face = before;
            face.setPointSizeF(before.pointSizeF() * scale);
            // Set before the window opens, so that its layout is worked out with this font.
            QApplication::setFont(face);
            frmReferences* w = open();
            ASSERT_NE(w, nullptr);
            showTab(w, 2);
            QList<QWidget*> placed;
            // Walks the numbered pairs until a label or list is missing, so further keys from the
            // defaults file are covered without a fixed count.
            for (int i = 0;; ++i) {
                auto* label = w->findChild<QLabel*>(QStringLiteral("lblDefault_%1").arg(i));
                auto* list = w->findChild<QComboBox*>(QStringLiteral("cboDefault_%1").arg(i));
                if (!label || !list)
                    break;
                SCOPED_TRACE(label->text().toStdString());
                // The height the text needs when wrapped at the label's width must fit the height
                // it has; otherwise its last line would be cut.
                EXPECT_LE(label->heightForWidth(label->width()), label->height());
                // Each word of the key on a line of its own at most: no word is wider than its label.
                for (const QString& word : label->text().split(u' ', Qt::SkipEmptyParts))
                    EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(word), label->contentsRect().width()) << word.toStdString();
                placed << label << list;
            }
            // At least the six fixed keys with their lists, 12 widgets. Without this a renamed
            // label would end the loop at once and the test would pass without looking at
            // anything.
            ASSERT_GE(placed.size(), 12);
            // Starting b after a compares each pair once and no widget with itself. Geometry is
            // given relative to the parent, so the comparison relies on labels and lists sharing
            // one.
            for (int a = 0; a < placed.size(); ++a)
                for (int b = a + 1; b < placed.size(); ++b)
                    EXPECT_FALSE(placed[a]->geometry().intersects(placed[b]->geometry()))
                        << placed[a]->objectName().toStdString() << " and " << placed[b]->objectName().toStdString();
            saveGrab(helperFrame(w), QStringLiteral("references-defaults-%1-%2").arg(QLatin1String(locale)).arg(scale));
            helperFrame(w)->close();
            settle();
        }
    }
}

// Alt and a letter opens one menu of the bar: each menu has a letter of its own, the first of its
// name where no menu before it took that one ("Open" keeps O, "Other" answers to R).
TEST_F(References, EachMenuOfTheBarAnswersToALetterOfItsOwn)
{
    QMap<QChar, QString> owners;
    for (QAction* action : main().menuBar()->actions()) {
        const QString title = action->text();
        // The letter a menu answers to is the one behind the "&": "Othe&r" gives R. A title
        // without the sign stops the test, as there would be no letter to take.
        const qsizetype amp = title.indexOf(QLatin1Char('&'));
        ASSERT_GE(amp, 0) << title.toStdString();
        // Raised to upper case, since Alt does not tell "o" from "O" and the two would clash.
        const QChar letter = title.at(amp + 1).toUpper();
        EXPECT_FALSE(owners.contains(letter)) << title.toStdString() << " and " << owners.value(letter).toStdString();
        owners.insert(letter, title);
    }
    EXPECT_EQ(owners.value(u'O'), QStringLiteral("&Open"));
    EXPECT_EQ(owners.value(u'R'), QStringLiteral("Othe&r"));
    EXPECT_EQ(owners.value(u'W'), QStringLiteral("&Window"));
}

// How long backups are kept is stored as a code ("m3"); a person reads and picks it in words.
TEST_F(References, KeepBackupsReadsAndIsChosenInWords)
{
    // The tab opens with the entry "Main" chosen, so the grid shows this file's settings without a
    // call to chooseEntry.
    const QString mainFile = mduFormLib::UserSettingsPath(QStringLiteral("frmMain"));
    frmReferences* w = open();
    ASSERT_NE(w, nullptr);
    showTab(w, 3);
    ctlEditGrid* grid = w->grdProperty();
    const int row = gridRow(grid, 0, QStringLiteral("Keep Backups"));
    ASSERT_GT(row, 0);
    // The record holds "m3,m1,m3,m6,y1": the code in use comes first, and the cell shows it in
    // words.
    EXPECT_EQ(grid->TextMatrix(row, 1), QStringLiteral("3 months"));
    clickCell(grid, row, 1);
    settle();
    EXPECT_EQ(grid->EditorKind(1), ctlEditGrid::KindList);
    ctlComboBox* list = grid->GetCellCombo(1);
    ASSERT_NE(list, nullptr);
    QStringList offered;
    for (int i = 0; i < list->count(); ++i)
        offered << list->itemText(i);
    // Sorted, as the test asks which choices there are and not in what order. As text, "1 year"
    // comes before "3 months".
    offered.sort();
    EXPECT_EQ(offered, (QStringList{"1 month", "1 year", "3 months", "6 months"}));
    saveGrab(helperFrame(w), QStringLiteral("references-keep-backups"));
    // The list stands open in the cell: the choice is made in it and goes in as the cell is left.
    list->setCurrentIndex(list->findText(QStringLiteral("1 year")));
    // Leaving the cell by a click on the next row takes the choice from the open list into the
    // record; then Save can write it.
    clickCell(grid, row + 1, 1);
    QTest::mouseClick(w->cmdSave(), Qt::LeftButton);
    // The words are turned back into the code y1 as the first part, and the four options behind it
    // stay as they were.
    EXPECT_TRUE(fileLines(mainFile).contains(QStringLiteral("Keep Backups=y1,m1,m3,m6,y1"))) << fileLines(mainFile).join('\n').toStdString();
    EXPECT_EQ(grid->TextMatrix(row, 1), QStringLiteral("1 year"));
}

TEST_F(References, EditsOfOneWindowAreDroppedWhenAnotherIsChosen)
{
    const QString mainFile = mduFormLib::UserSettingsPath(QStringLiteral("frmMain"));
    frmReferences* w = open();
    ASSERT_NE(w, nullptr);
    showTab(w, 3);
    // Read after the window has opened, so the comparison covers just the edit and the save below.
    const QStringList before = fileLines(mainFile);
    ctlEditGrid* grid = w->grdProperty();
    const int row = gridRow(grid, 0, QStringLiteral("Internet Search"));
    ASSERT_GT(row, 0);
    enterPropertyRow(w, row);
    grid->setTextMatrix(row, 1, QStringLiteral("5"));
    // The edit is entered fully before another entry is chosen, so what gets dropped is a finished
    // change and not merely an open cell.
    enterPropertyRow(w, row + 1);
    chooseEntry(w, QStringLiteral("Purchase"));
    // Save now concerns "Purchase", the entry on show, and must not carry the edit of "Main" into
    // either window's file unseen.
    QTest::mouseClick(w->cmdSave(), Qt::LeftButton);
    EXPECT_EQ(fileLines(mainFile), before);
    chooseEntry(w, QStringLiteral("Main"));
    // Coming back loads the file again, so the old "0" replaces the "5" that was entered. The row
    // number still holds, as the same entry fills the grid the same way.
    EXPECT_EQ(grid->TextMatrix(row, 1), QStringLiteral("0"));
}

TEST_F(References, ASavedSettingReachesAnOpenWindowAtItsNextActivation)
{
    // Open before the setting changes, as the test is about a window that loaded the old value.
    QWidget* category = openForm(QStringLiteral("frmCategory"));
    ASSERT_NE(category, nullptr);
    frmReferences* w = open();
    ASSERT_NE(w, nullptr);
    showTab(w, 3);
    chooseEntry(w, QStringLiteral("Category"));
    ctlEditGrid* grid = w->grdProperty();
    const int row = gridRow(grid, 0, QStringLiteral("Background Color"));
    ASSERT_GT(row, 0);
    enterPropertyRow(w, row);
    grid->setTextMatrix(row, 1, QStringLiteral("Light Cyan"));
    enterPropertyRow(w, row + 1);
    QTest::mouseClick(w->cmdSave(), Qt::LeftButton);

    // Both are called by name because the pointer is a plain QWidget. A direct connection runs
    // them before the next line, in the order an activation needs: first the window becomes the
    // active one, then it takes on its properties.
    QMetaObject::invokeMethod(category, "Activate", Qt::DirectConnection);
    QMetaObject::invokeMethod(category, "SetFormProperty", Qt::DirectConnection);
    // Reads the settings held for the active window, not the file, so it shows that the window
    // itself has the new value.
    EXPECT_EQ(mduLib::GetProperty(QStringLiteral("Background Color"), gWindowSettings), QStringLiteral("Light Cyan"));
}

TEST_F(References, SavingWritesTheUsersFileEvenWhenItWasMissing)
{
    frmReferences* w = open();
    ASSERT_NE(w, nullptr);
    showTab(w, 3);
    chooseEntry(w, QStringLiteral("Calendar"));
    const QString user = mduFormLib::UserSettingsPath(QStringLiteral("frmCalendar"));
    // Removed after the entry was chosen, when its settings are already in the grid; Save has to
    // make the file from those.
    ASSERT_TRUE(QFile::remove(user));
    const int row = gridRow(w->grdProperty(), 0, QStringLiteral("Window Top"));
    enterPropertyRow(w, row);
    w->grdProperty()->setTextMatrix(row, 1, QStringLiteral("240"));
    // No other row is entered first, so Save also has to take in the cell that is still current.
    QTest::mouseClick(w->cmdSave(), Qt::LeftButton);
    EXPECT_TRUE(fileLines(user).contains(QStringLiteral("Window Top=240")));
}

TEST_F(References, ThePopupOpensWhereTheButtonWentDownAndAMovePutsThePointerBack)
{
    frmReferences* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "filling the tabs leaves no busy pointer";
    showTab(w, 3);
    chooseEntry(w, QStringLiteral("Calendar"));
    ctlFlexGrid* grid = w->grdProperty()->Grid();
    const QRect cell = grid->visualRect(grid->model()->index(0, 0));
    // Ten steps away from the middle of the cell (7 + 3), so a menu placed at the cell's middle
    // would miss the limit of 2 below.
    const QPoint at = cell.center() + QPoint(7, 3);
    // A press without its release: the menu must come as the button goes down.
    QTest::mousePress(grid->viewport(), Qt::RightButton, Qt::NoModifier, at);
    settle();
    auto* menu = main().findChild<QMenu*>(QStringLiteral("mnuPopup"));
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->isVisible());
    const QPoint pressed = grid->viewport()->mapToGlobal(at);
    EXPECT_LE((menu->pos() - pressed).manhattanLength(), 2) << "the menu stands where the button went down";
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().first()->text(), QStringLiteral("Load Default Properties"));
    menu->close();
    // Releases the button pressed above, so that no later event finds it still held.
    QTest::mouseRelease(grid->viewport(), Qt::RightButton, Qt::NoModifier, at);
    settle();

    // A busy pointer some work left behind goes as the mouse moves over the window or its tabs.
    for (QWidget* over : {static_cast<QWidget*>(w), static_cast<QWidget*>(w->sstDetails()), w->sstDetails()->currentWidget()}) {
        // Set anew for each of the three widgets, since the check before it has just seen the
        // pointer cleared.
        mduLib::SetBusyPointer(true);
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), over->mapToGlobal(QPointF(5, 5)), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        // Sent straight to the widget under test, because a child on top of it would get a real
        // mouse move. sendEvent returns after the event is handled, so the pointer can be checked
        // at once.
        QApplication::sendEvent(over, &move);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << over->objectName().toStdString();
    }
}

TEST_F(References, LoadDefaultPropertiesReplacesTheUsersFileOnlyWithADefault)
{
    frmReferences* w = open();
    ASSERT_NE(w, nullptr);
    showTab(w, 3);

    chooseEntry(w, QStringLiteral("Calendar"));
    const QString calendar = mduFormLib::UserSettingsPath(QStringLiteral("frmCalendar"));
    // Written behind the window's back, with a key the default file does not have. If "Mine" is
    // gone afterwards, both the file and the grid were replaced and not merged.
    ASSERT_TRUE(writeLines(calendar, {"Window Top=999", "Mine=1"}));
    // Runs item 1 of the grid's popup menu, "Load Default Properties", without opening the menu.
    w->PopupMenuAction(QStringLiteral("grdProperty"), 1);
    EXPECT_EQ(fileLines(calendar), fileLines(mduFormLib::DefaultSettingsPath(QStringLiteral("frmCalendar"))));
    EXPECT_EQ(gridRow(w->grdProperty(), 0, QStringLiteral("Mine")), -1);
    EXPECT_TRUE(boxes.shown().isEmpty());

    // No default: the user's settings stay, and the user is told why.
    chooseEntry(w, QStringLiteral("Speaker"));
    // This entry's file goes by the name "Speaker" itself, without the "frm" the windows have.
    const QString speaker = mduFormLib::UserSettingsPath(QStringLiteral("Speaker"));
    // A precondition: with a default file present, the rest of the test would check the wrong
    // case.
    ASSERT_FALSE(QFile::exists(mduFormLib::DefaultSettingsPath(QStringLiteral("Speaker"))));
    ASSERT_TRUE(writeLines(speaker, {"Voice=Anna", "Rate=2"}));
    // Going to another entry and back makes the window read the file written above, so the grid
    // shows "Voice" and "Rate" before the command is given.
    chooseEntry(w, QStringLiteral("Main"));
    chooseEntry(w, QStringLiteral("Speaker"));
    w->PopupMenuAction(QStringLiteral("grdProperty"), 1);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.lastText().contains(QStringLiteral("no default settings")));
    EXPECT_EQ(fileLines(speaker), (QStringList{"Voice=Anna", "Rate=2"}));
    // The grid keeps the user's settings as well as the file, so a later Save cannot write an
    // emptied list over them.
    EXPECT_EQ(w->grdProperty()->TextMatrix(1, 0), QStringLiteral("Voice"));
}

TEST_F(References, ASettingsFileThatCannotBeWrittenKeepsItsSettings)
{
    const QString user = mduFormLib::UserSettingsPath(QStringLiteral("frmCalendar"));
    ASSERT_TRUE(writeLines(user, {"Window Top=10"}));
    // Says is a part of the message, so each case must fail for its own reason and not just fail.
    struct Case { const char* name; SettingsArray settings; QString file; const char* says; };
    const QString blocked = QStringLiteral("frmBlocked");
    ASSERT_TRUE(QDir().mkpath(mduFormLib::UserSettingsPath(blocked)));   // a folder where the file should be
    // One record with nothing in it counts as no settings. Saving it would empty the calendar's
    // file, so it is refused before anything is written; the second case fails in the write
    // itself.
    const Case cases[] = {
        {"no records over a file", SettingsArray{SettingRecord{}}, QStringLiteral("frmCalendar"), "no settings to save"},
        {"a write that fails", SettingsArray{{"", "Window Top", "5"}}, blocked, "could not be written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        // Returns false and tells the user once; clearing the boxes for each case keeps the count
        // at 1.
        EXPECT_FALSE(mduReferences::SaveWindowSettingsFile(c.settings, c.file));
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_TRUE(boxes.lastText().contains(QString::fromLatin1(c.says))) << boxes.lastText().toStdString();
    }
    EXPECT_EQ(fileLines(user), QStringList{"Window Top=10"});
}

TEST_F(References, AShortcutKeyIsJudgedAgainstTheOtherCommands)
{
    frmReferences* w = openOnMenu(QStringLiteral("Other"));
    ASSERT_NE(w, nullptr);
    ctlEditGrid* grid = w->grdMenuItem();
    const int calendar = gridRow(grid, 1, QStringLiteral("Calendar"));
    const int spelling = gridRow(grid, 1, QStringLiteral("Check Spelling"));
    ASSERT_GT(calendar, 0);
    ASSERT_GT(spelling, 0);
    EXPECT_EQ(grid->TextMatrix(calendar, 2), QStringLiteral("F11"));

    // Key is a key code, where 117 is F6, 122 F11 and 123 F12. Shift adds up 1 for Shift, 2 for
    // Ctrl and 4 for Alt, so 3 is Ctrl with Shift.
    struct Case { const char* name; int row; int key; int shift; QString text; };
    // "Invalid" means the combination cannot be a shortcut at all, such as a letter alone; "Used"
    // means it could be one but is taken, by a menu letter, another row of this grid or a command
    // stored on another menu. The command's own key is no clash: 122 gives F11 on the calendar's
    // row and "Used" on the spelling row.
    const Case cases[] = {
        {"Ctrl and a letter", calendar, 'K', 2, "Ctrl + K"},
        {"a letter alone", calendar, 'K', 0, "Invalid"},
        {"a function key alone", calendar, 117, 0, "F6"},
        {"a menu bar letter with Alt", calendar, 'F', 4, "Used"},
        {"the Other menu's own letter with Alt", calendar, 'R', 4, "Used"},
        {"a letter no menu answers to with Alt", calendar, 'K', 4, "Alt + K"},
        {"the command's own key", calendar, 122, 0, "F11"},
        {"a key another row holds", calendar, 123, 0, "Used"},
        {"a key stored on another menu", calendar, 'L', 2, "Used"},
        {"a modifier pair without a name", calendar, 'K', 3, "Invalid"},
        {"a key typed on another row", spelling, 122, 0, "Used"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The key is judged for the current row, so the row has to be set before the call.
        grid->setRow(c.row);
        w->MenuItemKeyDown(c.key, c.shift);
        EXPECT_EQ(grid->TextMatrix(c.row, 2), c.text);
        // Put the calendar's key back for the next case.
        grid->setTextMatrix(calendar, 2, QStringLiteral("F11"));
    }
    grid->setRow(spelling);
    w->MenuItemKeyDown(' ', 2);
    // The last case left "Used" in this cell, so the check shows that Ctrl with the space bar was
    // judged anew and found free.
    EXPECT_NE(grid->TextMatrix(spelling, 2), QStringLiteral("Used"));

    // Keys pressed on the grid itself reach it as the shortcut being given, not as a command.
    grid->setRow(spelling);
    grid->Grid()->setFocus();
    // Goes through the inner grid's own key handling, unlike the direct calls above. Ctrl + K is
    // free here, because the calendar's key was put back after each case.
    QTest::keyClick(grid->Grid(), Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(grid->TextMatrix(spelling, 2), QStringLiteral("Ctrl + K"));
    saveGrab(helperFrame(w), QStringLiteral("references-keyboard"));
}

TEST_F(References, SavedShortcutsAreStoredAndRunAtOnce)
{
    frmReferences* w = openOnMenu(QStringLiteral("Other"));
    ASSERT_NE(w, nullptr);
    ctlEditGrid* grid = w->grdMenuItem();
    const int calendar = gridRow(grid, 1, QStringLiteral("Calendar"));
    const int calculator = gridRow(grid, 1, QStringLiteral("Calculator"));
    const int spelling = gridRow(grid, 1, QStringLiteral("Check Spelling"));
    grid->setRow(calculator);
    w->MenuItemKeyDown(118, 1);   // Shift+F7
    grid->setRow(calendar);
    w->MenuItemKeyDown(122, 0);   // its own F11 stays its own
    grid->setRow(spelling);
    w->MenuItemKeyDown('F', 4);   // "Used" stores as no shortcut
    // Makes sure the key was accepted before it is saved; a "Used" here would be stored as no
    // shortcut and blur the checks that follow.
    ASSERT_EQ(grid->TextMatrix(calculator, 2), QStringLiteral("Shift + F7"));
    QTest::mouseClick(w->cmdSave(), Qt::LeftButton);
    EXPECT_EQ(storedKeys(QStringLiteral("Calculator")), QStringLiteral("Shift + F7"));
    EXPECT_EQ(storedKeys(QStringLiteral("Calendar")), QStringLiteral("F11"));
    // "Used" is a notice for the user and not a key, so neither the table nor the cell may keep it
    // after the save.
    EXPECT_EQ(storedKeys(QStringLiteral("Check Spelling")), QString());
    EXPECT_EQ(grid->TextMatrix(spelling, 2), QString());
    // Only the menu's own commands were written: the next menu keeps its keys.
    EXPECT_EQ(value(gProductDatabase, QStringLiteral("select Keys from MenuItem where MenuName = 'Read Aloud'")).toString(),
              QStringLiteral("F9"));

    // The calculator's menu item. Its action must carry the new key without a restart, written as
    // Qt writes it, "Shift+F7", while the table holds "Shift + F7".
    auto* action = main().findChild<QAction*>(QStringLiteral("mnu7_2"));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->shortcut(), QKeySequence(QStringLiteral("Shift+F7")));
    // The same key by its code, 118 with Shift, through the program's own key handling: it must
    // open the calculator straight after the save.
    mduFormLib::HandleShortcutKey(118, 1);
    settle();
    EXPECT_NE(WindowRegistry::instance().findForm(QStringLiteral("frmCalculator")), nullptr);
}

TEST_F(References, AShortcutSaveThatFailsStoresNothing)
{
    frmReferences* w = openOnMenu(QStringLiteral("Other"));
    ASSERT_NE(w, nullptr);
    ctlEditGrid* grid = w->grdMenuItem();
    grid->setRow(gridRow(grid, 1, QStringLiteral("Calendar")));
    w->MenuItemKeyDown('K', 2);
    grid->setRow(gridRow(grid, 1, QStringLiteral("Calculator")));
    w->MenuItemKeyDown('J', 2);
    // Two commands have changed and the second write fails, so the first is already done when the
    // failure comes.
    gProductDatabase->SetFailOnNthWrite(2);
    QTest::mouseClick(w->cmdSave(), Qt::LeftButton);
    gProductDatabase->SetFailOnNthWrite(0);
    EXPECT_FALSE(boxes.shown().isEmpty());
    EXPECT_TRUE(boxes.lastText().contains(QStringLiteral("could not be saved"))) << boxes.lastText().toStdString();
    // Both commands have their old keys, the first one included, so the save is undone as a whole
    // and does not leave half of the changes stored.
    EXPECT_EQ(storedKeys(QStringLiteral("Calendar")), QStringLiteral("F11"));
    EXPECT_EQ(storedKeys(QStringLiteral("Calculator")), QStringLiteral("F12"));
}

} // namespace
