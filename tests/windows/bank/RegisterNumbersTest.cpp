#include "tests/support/LocaleScope.h"
#include "tests/windows/WindowTest.h"
#include "tests/windows/roads/GridRoads.h"

#include "controls/TypeCombo.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlFlexGrid.h"
#include "windows/frame/frmRecordFrame.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTabBar>
#include <QTabWidget>

using namespace cw;

namespace {

// The household of ten years with 1,200 more lines on its credit card, which has no statement:
// its register lists them all, numbered past 1,000.
class RegisterNumbers : public test::WindowTest {
protected:
    void beforeDatabasesOpen() override { test::copyTenYearHousehold(household()); }
    void beforeMainWindow() override
    {
        QStringList lines;
        for (int i = 1; i <= 1200; ++i)
            lines << QStringLiteral("%1, 'Card %2', 3, 3, 0, %3, 26, 6, 2025, #2025-06-%4#, #2025-06-%4#, 6, 'frmBankAccount', 0, 0, ''")
                         .arg(90000 + i).arg(i).arg(-12.5 * i).arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        household().insert(testdb::DatabaseKind::Bank, QStringLiteral("BankAccountTransaction"),
                           QStringLiteral("BankAccountTransactionID, Description, BankAccountID, PayByID, PurchaseID, Amount, Week, "
                                          "Month, Year, StampDate, TransactionDate, PeriodTypeID, Source, SourceID, SourceSubID, Status"),
                           lines);
    }
};

} // namespace

// A register past 1,000 lines, maximised, its scroll bar dragged to the end as a person drags it, in German:
// the "No." column dropped the thousands digit without a mark (line 4364 showed "364"), and the
// amounts grown past the first rows' were cut ("5466…"). Every line in view shows its number whole
// on its own line, and its debit and balance whole.
TEST_F(RegisterNumbers, ALongRegisterScrolledToItsEndShowsEveryNumberAndAmountWhole)
{
    const test::LocaleScope german{QLocale(QStringLiteral("de_DE"))};
    main().resize(1200, 800);
    frmRecordFrame* w = openRecordWindow(QStringLiteral("frmBankAccount"));
    ASSERT_NE(w, nullptr);
    typeNameAndEnter(w, QStringLiteral("Credit Card"));
    // Maximised, the end of the register shows its last lines above the blank rows it keeps for
    // the next ones.
    w->parentWidget()->showMaximized();
    settle();
    QTabBar* tabs = w->sstDetails()->tabBar();
    clickAt(tabs, tabs->tabRect(1).center());
    auto* register_ = w->findChild<ctlEditGrid*>(QStringLiteral("grdBATrans"));
    ASSERT_NE(register_, nullptr);
    ctlFlexGrid* grid = register_->Grid();
    // A long register finishes its lines from the event loop.
    for (int turn = 0; turn < 200 && register_->GetSelRow(QStringLiteral("Closing Balance"), 2) >= grid->Rows(); ++turn)
        settle();
    ASSERT_LT(register_->GetSelRow(QStringLiteral("Closing Balance"), 2), grid->Rows());

    QScrollBar* bar = grid->verticalScrollBar();
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = Qt::Vertical;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.pageStep = bar->pageStep();
    option.singleStep = bar->singleStep();
    const QRect thumb = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
    dragAt(bar, thumb.center(), QPoint(thumb.center().x(), bar->height()));
    settle();
    settle();
    ASSERT_GT(grid->TopRow(), 1000);
    saveGrab(w->window(), QStringLiteral("register-scrolled-to-its-end"));

    QHeaderView* numbers = grid->verticalHeader();
    const int lastInView = grid->rowAt(grid->viewport()->height() - 1);
    int shown = 0;
    for (int section = grid->rowAt(0); section >= 0 && section <= (lastInView < 0 ? numbers->count() - 1 : lastInView); ++section) {
        const int row = section + 1;
        const QString number = grid->TextMatrix(row, 0);
        if (number.isEmpty())
            continue;
        ++shown;
        SCOPED_TRACE(number.toStdString());
        EXPECT_LE(numbers->fontMetrics().horizontalAdvance(number) + 4, numbers->width());
        EXPECT_EQ(numbers->mapTo(grid, QPoint(0, numbers->sectionViewportPosition(section))).y(),
                  grid->viewport()->mapTo(grid, QPoint(0, grid->rowViewportPosition(section))).y())
            << "the number stands off its line";
        for (int col : {4, 6}) {
            const QString amount = grid->TextMatrix(row, col);
            EXPECT_LE(grid->fontMetrics().horizontalAdvance(amount) + 4, grid->columnWidth(col - 1)) << amount.toStdString();
        }
    }
    EXPECT_GE(shown, 10);
}
