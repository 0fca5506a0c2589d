#include "tests/windows/roads/GridRoads.h"

#include "controls/CBalloonToolTip.h"
#include "shell/WindowRegistry.h"
#include "platform/VbValue.h"
#include "tests/support/LocaleScope.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <iostream>

// A text a cell of figures cannot take is refused the same way in every grid of every window: the
// cell keeps what it held, one balloon says so at the cell, and the balloon goes as soon as the
// keyboard moves on. The grids are found in the windows the registry opens, so a grid added
// tomorrow is walked too.

namespace cw::test {
namespace {

class RefusalsInEveryGrid : public RoadsFixture {
protected:
    Home home() const override { return Home::TenYears; }

    static void close(QWidget* window)
    {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
            sub->close();
        else
            window->close();
        settle();
    }

    // The grid's page brought to the front as a person does it, by a click on its tab.
    static bool showPageOf(ctlEditGrid* grid)
    {
        QList<QPair<QTabWidget*, int>> pages;
        for (QWidget* w = grid; w; w = w->parentWidget())
            if (auto* tabs = qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr))
                if (const int i = tabs->indexOf(w); i >= 0)
                    pages.prepend({tabs, i});
        for (const auto& [tabs, i] : pages) {
            if (tabs->currentIndex() != i && tabs->isTabEnabled(i) && tabs->isTabVisible(i)) {
                clickAt(tabs->tabBar(), tabs->tabBar()->tabRect(i).center());
                settle();
            }
        }
        return grid->isVisible();
    }

    // A cell of a column that holds figures (a number box, money, numbers only) that holds one,
    // on a line that opens its editor on a click; {-1, -1} when the grid shows none.
    static QPair<int, int> figureCell(ctlEditGrid* grid)
    {
        constexpr int kRowsLooked = 30;
        for (int r = grid->FixedRows(); r < grid->Rows() && r < kRowsLooked; ++r)
            for (int c = 1; c < grid->Cols(); ++c) {
                const bool figures = grid->EditorKind(c) == ctlEditGrid::KindNumber || grid->ColumnMoney(c)
                                     || grid->ColumnNumbersOnly(c);
                if (!figures || !grid->ColumnEditable(c) || grid->ColWidth(c) <= 0)
                    continue;
                const QString text = grid->TextMatrix(r, c).trimmed();
                double value = 0;
                if (text.isEmpty() || text.count(QLatin1Char('/')) + text.count(QLatin1Char('.')) >= 2
                    || !vb::TryParseNumber(QString(text).remove(QRegularExpression(QStringLiteral("[^0-9.,()-]"))), value))
                    continue;
                clickCell(grid, r, c);
                settle();
                if (grid->isEditing())
                    return {r, c};
            }
        return {-1, -1};
    }
};

TEST_F(RefusalsInEveryGrid, AWordInAFigureCellKeepsTheCellSaysItOnceAndGoesWithTheKeyboard)
{
    const LocaleScope locale{QLocale(QLocale::English, QLocale::UnitedStates)};
    QStringList walked;
    QStringList without;
    for (const QString& form : WindowRegistry::instance().formNames()) {
        QWidget* window = openFormLoadedPublic(form);
        if (!window)
            continue;
        const QList<ctlEditGrid*> grids = window->findChildren<ctlEditGrid*>();
        for (ctlEditGrid* grid : grids) {
            const QString name = form + QLatin1Char('.') + grid->objectName();
            SCOPED_TRACE(name.toStdString());
            if (!showPageOf(grid)) {
                without << name + QStringLiteral(" (not shown)");
                continue;
            }
            const auto [row, col] = figureCell(grid);
            if (row < 0) {
                without << name;
                continue;
            }
            const QString held = grid->TextMatrix(row, col);
            TestBalloon balloon;
            QSignalSpy said(grid, &ctlEditGrid::EntryReplaced);
            auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            if (!editor) {
                without << name + QStringLiteral(" (no text editor)");
                continue;
            }
            walked << name;
            editor->selectAll();
            QTest::keyClicks(editor, QStringLiteral("abc"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            settle();
            EXPECT_EQ(grid->TextMatrix(row, col), held) << "the cell keeps what it held";
            EXPECT_EQ(said.count(), 1) << grid->LastEntryReplaced().toStdString();
            EXPECT_TRUE(balloon.balloon.Shown());
            EXPECT_EQ(balloon.balloon.parentWindow(), grid);
            // The keyboard moves on from the cell it stands at: the balloon goes with it.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            settle();
            EXPECT_FALSE(balloon.balloon.Shown()) << balloon.balloon.TipText().toStdString();
            scripted().clear();
        }
        scripted().answer(7);
        close(window);
        scripted().dropAnswers();
    }
    // The grids walked and those that showed no figure to type over, for the log.
    std::cout << "walked: " << walked.join(QStringLiteral(", ")).toStdString() << "\n"
              << "no figure cell: " << without.join(QStringLiteral(", ")).toStdString() << std::endl;
    EXPECT_FALSE(walked.isEmpty());
}

} // namespace
} // namespace cw::test
