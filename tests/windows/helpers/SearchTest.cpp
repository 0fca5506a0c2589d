#include "controls/ctlFlexGrid.h"
#include "shell/MainWindowApi.h"
#include "shell/WindowRegistry.h"
#include "tests/windows/WindowTest.h"
#include "windows/helpers/frmSearch.h"

#include <QRegularExpression>
#include <QAction>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

using namespace cw;

namespace {

// What the stand-in search window was asked, in order, and the Window menu's entries as its
// last reload found them.
QStringList g_calls;
QStringList g_entriesAtReload;

// Entries are recognised by their "windowEntry" property, so other items of the menu are left out.
// text() returns a copy, so cutting "&2 " from "&2 Recipe Search" leaves the action itself as it
// was. The pattern takes a single digit.
QStringList windowEntries(frmMain& main)
{
    QStringList out;
    for (QAction* a : main.windowMenu()->actions())
        if (a->property("windowEntry").toBool())
            out << a->text().remove(QRegularExpression(QStringLiteral("^&\\d ")));   // the entry's number
    return out;
}

// Stands in for the product search window: it answers the members the chooser calls by name.
class StandInSearch : public QWidget {
    Q_OBJECT
public:
    StandInSearch() { setWindowTitle(QStringLiteral("Shopping Item Search")); }
    // Sets the title that ReloadData enters in the Window menu, so it has to run before the
    // reload. An id other than 2 gives the shopping item caption.
    Q_INVOKABLE void SetSearchID(int iSearchID)
    {
        g_calls << QStringLiteral("SetSearchID %1").arg(iSearchID);
        setWindowTitle(iSearchID == 2 ? QStringLiteral("Recipe Search") : QStringLiteral("Shopping Item Search"));
    }
    // Like the real window, the reload enters the mode's caption in the Window menu.
    Q_INVOKABLE void ReloadData()
    {
        g_calls << QStringLiteral("ReloadData");
        auto* main = qobject_cast<frmMain*>(mainWindow()->window());
        g_entriesAtReload = windowEntries(*main);
        main->UpdateOpenedWindowItem(windowTitle(), 1);
    }
};

class SearchChooser : public test::WindowTest {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        g_calls.clear();
        g_entriesAtReload.clear();
        test::WindowTest::SetUp();
    }
    void beforeMainWindow() override
    {
        WindowRegistry& registry = WindowRegistry::instance();
        registry.registerForm(QStringLiteral("frmProductSearch"), [] { return new StandInSearch; });
        registry.registerCommand(1, 14, QStringLiteral("frmProductSearch"));
    }

    // ASSERT cannot be used in a function that returns a value, so a failed lookup is recorded and
    // comes back as null; callers must stop on it.
    frmSearch* openFromMenu()
    {
        main().DoSoftwareMenuItem(1, 3);
        settle();
        auto* w = qobject_cast<frmSearch*>(WindowRegistry::instance().findForm(QStringLiteral("frmSearch")));
        EXPECT_NE(w, nullptr);
        return w;
    }
    // The centre of a name cell in the grid's viewport (cellRect is in the grid's own coordinates).
    static QPoint cellCentre(ctlFlexGrid* grid, int row)
    {
        return grid->viewport()->mapFrom(grid, grid->cellRect(row, 0).center());
    }
    static void clickRow(frmSearch* w, int row)
    {
        QTest::mouseClick(w->grdSearch()->viewport(), Qt::LeftButton, {}, cellCentre(w->grdSearch(), row));
        settle();
    }
    // The grid tells boldness for its current row, so the row is moved and then put back. Without
    // that, later checks of Row() would see the row looked at here.
    static bool boldAt(frmSearch* w, int row)
    {
        ctlFlexGrid* grid = w->grdSearch();
        const int keep = grid->Row();
        grid->setRow(row);
        const bool bold = grid->CellFontBold();
        grid->setRow(keep);
        return bold;
    }
};

TEST_F(SearchChooser, TheFirstOpeningOffersTheShoppingItemSearch)
{
    EXPECT_TRUE(WindowRegistry::instance().hasCommand(1, 3));
    frmSearch* w = openFromMenu();
    ASSERT_NE(w, nullptr);
    ctlFlexGrid* grid = w->grdSearch();
    EXPECT_EQ(grid->TextMatrix(0, 0), QStringLiteral("Search Window"));
    EXPECT_EQ(grid->TextMatrix(1, 0), QStringLiteral("Shopping Item Search"));
    EXPECT_EQ(grid->TextMatrix(2, 1), QStringLiteral("2"));
    EXPECT_EQ(grid->Row(), 1);
    // Bold marks a remembered search: at the first opening row 1 is current but plain.
    EXPECT_FALSE(boldAt(w, 1));
    EXPECT_TRUE(w->rtbDesc()->toPlainText().startsWith(QStringLiteral("Shopping Item Search is used")));
    EXPECT_TRUE(w->cmdOpen()->isEnabled());
    EXPECT_FALSE(w->lblWebsite()->text().isEmpty());
    EXPECT_EQ(main().recentWindows().value(0).caption, QStringLiteral("Search"));
    saveGrab(w, "search-chooser");

    // An empty row describes nothing and opens nothing, by button or double click.
    clickRow(w, 5);
    EXPECT_EQ(grid->Row(), 5);
    EXPECT_TRUE(w->rtbDesc()->toPlainText().isEmpty());
    EXPECT_FALSE(w->cmdOpen()->isEnabled());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(grid, 5));
    settle();
    EXPECT_TRUE(g_calls.isEmpty()) << g_calls.join(u';').toStdString();
}

TEST_F(SearchChooser, OpenSetsTheModeAndTheNextOpeningRemembersIt)
{
    frmSearch* w = openFromMenu();
    ASSERT_NE(w, nullptr);
    clickRow(w, 2);
    EXPECT_TRUE(w->rtbDesc()->toPlainText().startsWith(QStringLiteral("Recipe Search is used")));
    QTest::mouseClick(w->cmdOpen(), Qt::LeftButton);
    settle();
    // Row 2 carries "2" in column 1, and that number arrives as the mode. The order counts: the
    // reload works from the mode already set.
    EXPECT_EQ(g_calls, (QStringList{QStringLiteral("SetSearchID 2"), QStringLiteral("ReloadData")}));
    EXPECT_EQ(WindowRegistry::instance().findForm(QStringLiteral("frmSearch")), nullptr);
    EXPECT_NE(WindowRegistry::instance().findForm(QStringLiteral("frmProductSearch")), nullptr);

    // The first chooser has left the registry, so its pointer must not be used again; w is fetched
    // anew.
    w = openFromMenu();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->grdSearch()->Row(), 2);
    EXPECT_TRUE(boldAt(w, 2));
    EXPECT_FALSE(boldAt(w, 1));
    EXPECT_TRUE(w->rtbDesc()->toPlainText().startsWith(QStringLiteral("Recipe Search is used")));

    // Back to the other search: the remembered search's Window-menu entry goes first.
    ASSERT_TRUE(windowEntries(main()).contains(QStringLiteral("Recipe Search")))
        << windowEntries(main()).join(u';').toStdString();
    // The assertion above gives the later check its meaning: had the entry not been there, its
    // absence at the reload would prove nothing. The log is emptied so that it holds the second
    // choice alone.
    g_calls.clear();
    clickRow(w, 1);
    QTest::mouseDClick(w->grdSearch()->viewport(), Qt::LeftButton, {}, cellCentre(w->grdSearch(), 1));
    settle();
    EXPECT_EQ(g_calls, (QStringList{QStringLiteral("SetSearchID 1"), QStringLiteral("ReloadData")}));
    EXPECT_FALSE(g_entriesAtReload.contains(QStringLiteral("Recipe Search"))) << g_entriesAtReload.join(u';').toStdString();
    // The double click is remembered just as the Open button's choice was, by caption rather than
    // by number.
    EXPECT_EQ(frmSearch::RememberedSearch(), QStringLiteral("Shopping Item Search"));
}

class SearchChooserAlone : public test::WindowTest {};

TEST_F(SearchChooserAlone, OpenSearchOpensTheChooserOnceTheSearchWindowIsRegistered)
{
    ASSERT_TRUE(WindowRegistry::instance().hasForm(QStringLiteral("frmProductSearch")));
    EXPECT_TRUE(WindowRegistry::instance().hasCommand(1, 3));
    main().DoSoftwareMenuItem(1, 3);
    settle();
    EXPECT_NE(WindowRegistry::instance().findForm(QStringLiteral("frmSearch")), nullptr);
}

} // namespace

#include "SearchTest.moc"
