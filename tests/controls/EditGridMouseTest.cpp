#include "EditGridFixture.h"
#include "cw_test_paths.h"

#include "lib/mduLibNumbers.h"
#include "tests/support/LocaleScope.h"

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>

namespace cw::test {
namespace {

class EditGridMouse : public EditGridFixture {};

TEST_F(EditGridMouse, HeaderClickOpensTheColumnMenuInAlphabeticalOrder)
{
    makeGrid(6, 4);
    grid->SetColComboOption(QStringLiteral("0,1,2,9,10"));
    grid->SetCellCtl(2, ctlEditGrid::KindText);
    const QStringList names = {QStringLiteral("Fig"), QStringLiteral("apple"), QStringLiteral("Pear")};
    for (int i = 0; i < names.size(); ++i)
        grid->AddRowDetail({QString(), QStringLiteral("x"), names[i]}, 11 + i, true, i + 1);

    // An open edit is committed by the click that leaves it, and the editor closes.
    clickCell(4, 2);
    type(QStringLiteral("Kiwi"));
    clickHeader(2);
    EXPECT_EQ(grid->TextMatrix(4, 2), QStringLiteral("Kiwi"));
    EXPECT_FALSE(textBox()->isVisible());

    ctlComboBox* menu = grid->ColumnMenu();
    ASSERT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->currentIndex(), -1);
    QStringList entries;
    for (int i = 0; i < menu->count(); ++i)
        entries << menu->itemText(i);
    EXPECT_EQ(entries, (QStringList{"Auto Column Fit", "Find", "Generic Ascending", "Generic Descending", "Sort None"}));

    // Choosing from the keyboard: Down three times lands on "Generic Descending".
    ASSERT_EQ(QApplication::focusWidget(), menu);
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    EXPECT_EQ(menu->currentText(), QStringLiteral("Generic Descending"));
    QStringList sorted;
    for (int r = 1; r <= 4; ++r)
        sorted << grid->TextMatrix(r, 2);
    EXPECT_EQ(sorted, (QStringList{"Pear", "Kiwi", "Fig", "apple"}));
    EXPECT_EQ(grid->RowData(1), 13);
    EXPECT_EQ(grid->RowData(3), 11);

    press(Qt::Key_Up);
    press(Qt::Key_Up);
    EXPECT_EQ(menu->currentText(), QStringLiteral("Find"));   // changes nothing
    press(Qt::Key_Up);
    EXPECT_EQ(menu->currentText(), QStringLiteral("Auto Column Fit"));
    EXPECT_EQ(grid->ColWidth(2), 500);   // "apple" and "Pear" were written through the grid
}

TEST_F(EditGridMouse, NoMenuWithoutOptions)
{
    makeGrid(6, 4);
    clickHeader(2);
    EXPECT_FALSE(grid->ColumnMenu()->isVisible());
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(grid->RowSel(), 5);
    EXPECT_EQ(grid->Col(), 2);
    EXPECT_EQ(grid->MouseRow(), 0);
}

TEST_F(EditGridMouse, RightClickOpensTheEditorAfterTheWindowsMouseDown)
{
    makeGrid(6, 4);
    grid->SetCellCtl(2, ctlEditGrid::KindText);
    grid->setTextMatrix(2, 2, QStringLiteral("here"));
    clickCell(2, 2);
    press(Qt::Key_Escape);
    bool editorOpenAtMouseDown = true;
    int buttonSeen = 0;
    QObject::connect(grid, &ctlEditGrid::MouseDown, grid, [&](int& button, int&, float&, float&) {
        buttonSeen = button;
        editorOpenAtMouseDown = textBox()->isVisible();
    });
    clickCell(2, 2, Qt::RightButton);
    EXPECT_EQ(buttonSeen, 2);
    EXPECT_FALSE(editorOpenAtMouseDown);
    EXPECT_TRUE(textBox()->isVisible());
}

// A right press on the open editor is the cell's: the editor's own text menu stays shut (a list
// let the press pass on to the window behind), the cell takes what was typed as a right press on
// another cell makes it, and the window hears MouseDown at the cell to open the grid's menu. The
// press goes where a person's hand sends it: to the window, at the cell, onto the editor there.
TEST_F(EditGridMouse, RightPressOnTheOpenEditorIsTheCellsWithTheEditCommitted)
{
    struct Case { const char* name; int kind; QString typed; QString taken; };
    const Case cases[] = {
        {"text box", ctlEditGrid::KindText, QStringLiteral("Kiwi"), QStringLiteral("Kiwi")},
        {"list typed into", ctlEditGrid::KindEditList, QStringLiteral("Litre"), QStringLiteral("Litre")},
        {"list chosen from", ctlEditGrid::KindList, QStringLiteral("L"), QStringLiteral("Litre")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeGrid(6, 4);
        grid->SetCellCtl(2, c.kind);
        for (const char* unit : {"Each", "Kg", "Litre"}) {
            grid->AddCellComboItem(2, QString::fromLatin1(unit));
            grid->AddCellComboEditItem(2, QString::fromLatin1(unit));
        }
        grid->setTextMatrix(3, 2, QStringLiteral("Each"));
        clickCell(3, 2);
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(grid->isEditing());
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->selectAll();
        type(c.typed);

        struct Seen { int button = 0; int row = -1; int col = -1; QString cell; };
        QList<Seen> downs;
        QObject::connect(grid, &ctlEditGrid::MouseDown, grid, [&](int& button, int&, float&, float&) {
            downs.append({button, grid->MouseRow(), grid->MouseCol(), grid->TextMatrix(3, 2)});
        });
        // A menu that waits for its answer is noted and closed from a timer, one that does not
        // once the press is over.
        QStringList popups;
        const auto closeMenu = [&] {
            if (QWidget* shown = QApplication::activePopupWidget()) {
                popups << shown->objectName();
                shown->close();
            }
        };
        QTimer closer;
        closer.setInterval(20);
        QObject::connect(&closer, &QTimer::timeout, closeMenu);
        closer.start();
        const QRect cell = inner()->visualRect(inner()->model()->index(3 - 1, 2 - 1));
        const QPoint at = inner()->viewport()->mapTo(window.get(), cell.center());
        QWidget* under = window->childAt(at);
        ASSERT_TRUE(under == editor || editor->isAncestorOf(under)) << "the editor lies over the cell";
        QTest::mouseMove(window->windowHandle(), at);
        QTest::mouseClick(window->windowHandle(), Qt::RightButton, Qt::NoModifier, at);
        QApplication::processEvents();
        closer.stop();
        closeMenu();

        EXPECT_EQ(popups.join(u',').toStdString(), "") << "a menu of its own";
        EXPECT_EQ(grid->TextMatrix(3, 2).toStdString(), c.taken.toStdString());
        if (downs.size() != 1) {
            ADD_FAILURE() << "the window heard " << downs.size() << " right presses";
            continue;
        }
        EXPECT_EQ(downs[0].button, 2);
        EXPECT_EQ(downs[0].row, 3);
        EXPECT_EQ(downs[0].col, 2);
        EXPECT_EQ(downs[0].cell, c.taken) << "taken before the window's menu";
        EXPECT_EQ(grid->Row(), 3);
        EXPECT_EQ(grid->Col(), 2);
    }
}

TEST_F(EditGridMouse, LeavingTheGridCommitsTheEdit)
{
    makeGrid(6, 4);
    auto* other = new QLineEdit(window.get());
    other->setGeometry(0, 480, 100, 20);
    other->show();
    grid->SetCellCtl(2, ctlEditGrid::KindText);
    int lostFocus = 0;
    QObject::connect(grid, &ctlEditGrid::LostFocus, grid, [&] { ++lostFocus; });
    clickCell(1, 2);
    type(QStringLiteral("2+2"));
    other->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(grid->TextMatrix(1, 2), QStringLiteral("4"));
    EXPECT_FALSE(textBox()->isVisible());
    EXPECT_EQ(lostFocus, 1);
}

TEST_F(EditGridMouse, ScrollClosesTheEditorAfterTheWindowSeesIt)
{
    makeGrid(200, 4);
    grid->SetCellCtl(2, ctlEditGrid::KindText);
    clickCell(1, 2);
    bool openAtScroll = false;
    QObject::connect(grid, &ctlEditGrid::Scroll, grid, [&] { openAtScroll = textBox()->isVisible(); });
    inner()->verticalScrollBar()->setValue(20);
    EXPECT_TRUE(openAtScroll);
    EXPECT_FALSE(textBox()->isVisible());
}

TEST_F(EditGridMouse, ClosingTheWindowWhileEditingIsSafe)
{
    for (int kind : {ctlEditGrid::KindText, ctlEditGrid::KindEditList, ctlEditGrid::KindList}) {
        SCOPED_TRACE(kind);
        makeGrid(6, 4);
        grid->SetCellCtl(2, kind);
        grid->AddCellComboItem(2, QStringLiteral("Kg"));
        grid->AddCellComboEditItem(2, QStringLiteral("Kg"));
        clickCell(1, 2);
        type(QStringLiteral("K"));
        ASSERT_TRUE(grid->isEditing());
        window.reset();
        QApplication::processEvents();
    }
}

// Builds a grid with every kind of editor, opens the list editor and saves a picture of the
// window into the build folder, for a person to look at.
// A click on a cell of figures is a fresh edit each time: the first click opened the editor with
// the figure taken whole, a later click on the open editor put the caret inside it, and "5" typed
// after a second click on 12.50 stored 12.55. The click goes where a person's hand sends it: to
// the window, at the cell, onto whatever lies over the cell.
TEST_F(EditGridMouse, EveryClickOnACellOfFiguresStartsAFreshEdit)
{
    struct Case { const char* locale; int kind; const char* mask; };
    const Case cases[] = {
        {"en_US", ctlEditGrid::KindNumber, "$0.00"},
        {"en_GB", ctlEditGrid::KindText, "Currency"},
        {"de_DE", ctlEditGrid::KindNumber, "0.00"},
        {"de_CH", ctlEditGrid::KindText, "Currency"},
        {"fr_FR", ctlEditGrid::KindNumber, "Currency"},
    };
    for (const Case& c : cases) {
        for (const int clicks : {1, 2, 3}) {
            SCOPED_TRACE(std::string(c.locale) + ", kind " + std::to_string(c.kind) + ", " + c.mask + ", clicks "
                         + std::to_string(clicks));
            const LocaleScope scope{QLocale(QString::fromLatin1(c.locale))};
            makeFigureGrid(6, 4, QStringLiteral(",,%1,").arg(QLatin1String(c.mask)), c.kind, {2});
            grid->setTextMatrix(3, 2, mduLib::AmountText(12.5));
            const QString held = grid->TextMatrix(3, 2);
            const QRect cell = inner()->visualRect(inner()->model()->index(3 - 1, 2 - 1));
            // Left of the middle: a caret put there would fall among the digits.
            const QPoint at = inner()->viewport()->mapTo(window.get(), cell.center() - QPoint(cell.width() / 6, 0));
            for (int i = 0; i < clicks; ++i) {
                QTest::mouseMove(window->windowHandle(), at);
                // Apart enough not to be a double click.
                QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, at, QApplication::doubleClickInterval() + 50);
                ASSERT_TRUE(textBox()->isVisible());
            }
            EXPECT_EQ(textBox()->selectedText(), textBox()->text()) << "the whole figure is taken";
            type(QStringLiteral("5"));
            press(Qt::Key_Return);
            EXPECT_EQ(grid->TextMatrix(3, 2), grid->FormatCellText(mduLib::NumberText(5), 2)) << "held " << held.toStdString();
        }
    }
}

TEST_F(EditGridMouse, DemoWithEveryEditorKind)
{
    makeGrid(12, 6);
    grid->setColWidth(0, 400);
    grid->setColWidth(1, 2200);
    for (int c = 2; c < 6; ++c)
        grid->setColWidth(c, 1500);
    grid->SetupColHeaders({QStringLiteral("#"), QStringLiteral("Item"), QStringLiteral("Unit"), QStringLiteral("Qty"),
                           QStringLiteral("Price"), QStringLiteral("Bought"), QString()},
                          {QString(), QString(), QString(), QString(), QString(), QString(), QString()});
    grid->SetColFormat(QStringLiteral(",,,0,$0.00,,"));
    grid->SetCellCtl(1, ctlEditGrid::KindEditList);
    grid->SetCellCtl(2, ctlEditGrid::KindList);
    grid->SetCellCtl(3, ctlEditGrid::KindNumber);
    grid->SetCellCtl(4, ctlEditGrid::KindText);
    grid->SetCellCtl(5, ctlEditGrid::KindNumber);
    for (const char* item : {"Apple", "Apricot", "Banana", "Bread", "Milk"})
        grid->AddCellComboEditItem(1, QString::fromLatin1(item));
    for (const char* unit : {"Each", "Kg", "Litre", "Pack"})
        grid->AddCellComboItem(2, QString::fromLatin1(unit));
    const QStringList rows[] = {
        {QString(), QStringLiteral("Apple"), QStringLiteral("Kg"), QStringLiteral("2"), QStringLiteral("3.2"), QStringLiteral("1/5/2025")},
        {QString(), QStringLiteral("Bread"), QStringLiteral("Each"), QStringLiteral("1"), QStringLiteral("2.49"), QStringLiteral("1/6/2025")},
        {QString(), QStringLiteral("Milk"), QStringLiteral("Litre"), QStringLiteral("3"), QStringLiteral("0.99"), QStringLiteral("1/7/2025")},
        {QString(), QStringLiteral("Banana"), QStringLiteral("Kg"), QStringLiteral("1"), QStringLiteral("1.15"), QStringLiteral("1/8/2025")},
    };
    for (int i = 0; i < 4; ++i) {
        grid->AddRowDetail(rows[i], 100 + i, true, i + 1);
        grid->setTextMatrix(i + 1, 4, rows[i][4]);
    }
    grid->setRow(2);
    grid->SetRowStrikeThrough(true);
    grid->SetRowStyle(3, QStringLiteral("Bold"), true);
    grid->SetRowForeColor(4, vbRgb(0, 0, 192));
    grid->resize(twipsToPixelsX(9000), twipsToPixelsY(3600));
    grid->SetGridSize();
    window->resize(grid->width() + 20, grid->height() + 20);

    clickCell(1, 2);
    ASSERT_TRUE(grid->GetComboCtl(2)->isVisible());
    clickCell(4, 5);
    ASSERT_TRUE(grid->GetCellUpDown()->isVisible());
    QApplication::processEvents();

    const QString folder = QDir(qEnvironmentVariable("CW_BINARY_DIR", QStringLiteral("."))).filePath(QStringLiteral("test-artefacts"));
    QDir().mkpath(folder);
    const QString file = QDir(folder).filePath(QStringLiteral("edit-grid-demo.png"));
    EXPECT_TRUE(window->grab().save(file));
    const QImage saved(file);
    EXPECT_FALSE(saved.isNull());
}

} // namespace
} // namespace cw::test
