#pragma once

// The roads a person takes through the editable grids: each grid's window opened on a line, a
// cell typed into, the cell left one way or another and the work saved; every row of every
// database of the household dumped before and after, and the rows that changed held to the ones
// the road means to change. Shared by the table of roads, the roads beyond it and the table of
// bad entries.

#include "tests/windows/WindowTest.h"

#include "controls/ctlEditGrid.h"
#include "data/clsDatabase.h"
#include "tests/support/db/HouseholdDump.h"
#include "windows/frame/frmRecordFrame.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace cw::test {

// The ways out of a typed cell. The first four only leave the cell (the toolbar's Save follows);
// the others save with the cell's editor still open.
enum class Out { TabToEnd, Enter, ClickOtherRow, SwitchWindow, ToolbarSave, CloseYes, RefreshYes, RecordBarYes };
const std::vector<Out>& allOuts();
std::string outName(Out out);

// The household a road is walked in: the test household with a few rows of the grid's own, or
// a generated household of ten years of rows.
enum class Home { New, TenYears };
std::string homeName(Home home);

// What names the typed line in the tables, so the rows of every other line can be compared.
struct LineKey {
    qint64 id = 0;
    QString text;
};

class RoadsFixture;

// What a road's save means to change: the rows it may touch (every other row of the household
// stays byte for byte), and the window that saves, whose entries of stillAllowed() apply. No rule
// of `allowed` lets a save write '' over Null or write a row again under a new key.
struct MeantChanges {
    std::vector<testdb::AllowedChange> allowed;
    std::string window = {};      // the form that saves, as the window registry names it
};

// What a window's save still does that no save may, allowed to that window by name until its save
// is on the record model: '' written over Null in `table`'s rows, or (with a natural key) the
// table's rows deleted and written again under new keys, compared by `naturalKey` instead. Remove
// an entry once the window's save keeps its Nulls and keys.
struct StillAllowed {
    const char* window;
    const char* table;
    const char* reason;
    QStringList naturalKey = {};
};
const std::vector<StillAllowed>& stillAllowed();

// The window a grid stands in, opened on the record and tab of the line typed into.
struct Opened {
    QPointer<frmRecordFrame> window;
    ctlEditGrid* grid = nullptr;
    int row = -1;          // the grid row of the line
    int otherRow = -1;     // a row to click for ClickOtherRow
    LineKey line;
};

struct GridCase {
    const char* name;
    bool figure;                 // a figure is typed: run in English and German
    int col;                     // the grid column typed into
    const char* typed;           // as typed in English; German types a comma for the point
    const char* expected;        // what the line's stored value reads (`stored`, in neutral text)
    std::function<void()> seed;  // the grid's own rows in the new household
    std::function<Opened(RoadsFixture&, Home)> open;
    std::function<QString(const LineKey&)> stored;
    // The typed line's row and column, and the rows its save derives from it (a total, the
    // other leg of a posting, what the catalogue learns); read once the road is taken.
    std::function<MeantChanges(const LineKey&)> meant;
    bool tenYears = true;        // walked in the generated household too, where every line was bought
};

const std::vector<GridCase>& gridCases();
// The case of gridCases() of that name; a name of none fails the test and gives an empty case.
const GridCase& gridNamed(const char* name);

// The generated household's files, made once per test program run.
QString tenYearHousehold();
// The generated household's files copied over `home`'s, its databases closed first: a fixture's
// beforeDatabasesOpen puts them in place so that the test opens ten years of rows.
void copyTenYearHousehold(testdb::TestHousehold& home);

class RoadsFixture : public WindowTest {
public:
    using WindowTest::settle;
    QWidget* openFormLoadedPublic(const QString& form) { return openFormLoaded(form); }
    template <class T>
    T* openCommand(int group, int index, int lastStep = 2) { return openByCommand<T>(group, index, lastStep); }
    ScriptedMessageService& scripted() { return boxes; }

protected:
    virtual Home home() const = 0;
    virtual void seed() {}
    void beforeDatabasesOpen() override;
    void beforeMainWindow() override { seed(); }

    // Clicks the cell, opens its editor and types over what it held; the editor stays open.
    static void typeWithoutLeaving(ctlEditGrid* grid, int row, int col, const QString& text);
    // Leaves the typed cell by `out` and saves as the road does.
    void takeRoad(Out out, Opened& opened, const GridCase& grid);
    void pressToolbarSave();
    // The window a SwitchWindow road switches to and back from, opened before the grid's window.
    QWidget* openOtherWindow();
    // The Window menu opened from the menu bar and the entry of `window` clicked, as a person
    // brings a window to the front.
    void chooseFromWindowMenu(QWidget* window);
    // Every row of the household's databases as stored now.
    static testdb::HouseholdDump dump() { return testdb::HouseholdDump::ofHousehold(); }
    // The changes since `before` that `meant` does not allow, one line each; "" when none. The
    // windows' work tables, which mirror a grid while it is edited, are scratch and may change.
    // The books are held to agree after every road: each line where the bank and the ledger
    // disagree (booksApart) is one of them.
    static QString unmeantChanges(const testdb::HouseholdDump& before, const MeantChanges& meant);
    // Where the bank and the ledger disagree now, one line each; empty when they agree.
    static QStringList booksApart();
    void TearDown() override;

private:
    QPointer<QWidget> m_otherWindow;
};

// Roads over one grid of the table, the test's parameter, on a new household seeded as the grid
// asks.
class OneGridRoads : public RoadsFixture, public ::testing::WithParamInterface<const GridCase*> {
protected:
    Home home() const override { return Home::New; }
    void seed() override
    {
        if (GetParam()->seed)
            GetParam()->seed();
    }
};

// Answers the popup menus that come while it stands, from a timer, as a hand does: each menu is
// noted (its object name, then its items' texts), `onShown` runs while it is up, and the item
// `choose` is highlighted and Enter pressed when the menu offers it enabled; any other menu is
// closed with Escape. A menu waits for its answer, so the road's press returns after it.
class MenuAnswer {
public:
    explicit MenuAnswer(QString choose = {}, std::function<void()> onShown = {});
    void stop() { m_timer.stop(); }

    QList<QStringList> shown;
    bool chosen = false;

private:
    QTimer m_timer;
};

// What a table of roads says of a road: the entry of the first of `keys` it holds, the most
// particular key first (a known fault, a road not walked yet); nullptr when it holds none.
const char* firstListed(const std::map<std::string, const char*>& roads, std::initializer_list<std::string> keys);

// A stored value as text that reads the same in every locale: numbers in the C locale, dates
// in ISO form, Null as "<null>". What a road stores is compared in this form, so a German road
// expects the same "2.5" as an English one.
QString neutralText(const QVariant& value);
// Rows of a query as "a|b|c" lines, each value in its neutral text.
QStringList rowsOf(clsDatabase* db, const QString& sql);
QString valueOf(clsDatabase* db, const QString& sql);

} // namespace cw::test
