#include "tests/windows/frame/FrameFixture.h"

#include "controls/CBalloonToolTip.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlFlexGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScopeGuard>

using namespace cw;
using namespace cw::test;

namespace {

class FrameBalloon : public FrameFixture {
protected:
    // The pointer over a cell of the item grid, as the grid learns its mouse row and column.
    static void pointAt(ctlEditGrid* grid, int row, int col)
    {
        ctlFlexGrid* inner = grid->Grid();
        QHeaderView* header = inner->horizontalHeader();
        const QPoint at = row == 0 ? QPoint(header->sectionViewportPosition(col - 1) + 5, 5)
                                   : inner->visualRect(inner->model()->index(row - 1, col - 1)).center();
        QWidget* target = row == 0 ? header->viewport() : inner->viewport();
        QMouseEvent event(QEvent::MouseMove, at, target->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
};

} // namespace

// A line grid's last-purchase balloon: over a known product's item or quantity, titled with the
// product; a column whose setting is off shows only while the left button is held; over the cell
// it showed last it follows the pointer instead of being made again; another column, a product
// the catalogue lacks and the header close it.
TEST_F(FrameBalloon, LineGridBalloonFollowsItsCellAndClosesElsewhere)
{
    QFile ini(gIniFolder + QStringLiteral("frmTestRecord.ini"));
    ASSERT_TRUE(ini.open(QIODevice::Append));
    ini.write("Show Last Purchase Details=Yes,Yes,No\r\nShow Last Purchase Quantity=No,Yes,No\r\n");
    ini.close();
    home.insert(testdb::DatabaseKind::Product, "Product", "ProductID,Name", {"-10,'Quince Paste'"});
    CBalloonToolTip& balloon = main.balloon;

    frmTestRecord* w = openLoaded();
    w->sstDetails()->setCurrentIndex(4);
    ctlEditGrid* grid = w->grdItem();
    if (grid->Rows() < 3)
        grid->setRows(3);
    if (grid->Cols() < 4)
        grid->setCols(4);
    grid->setTextMatrix(1, 1, QStringLiteral("Quince Paste"));
    grid->setTextMatrix(1, 2, QStringLiteral("2"));
    grid->setTextMatrix(2, 1, QStringLiteral("Unheard Of"));
    QCoreApplication::processEvents();

    pointAt(grid, 1, 1);
    w->lineBalloon(0, 300);
    ASSERT_TRUE(balloon.Shown());
    EXPECT_EQ(balloon.Title(), QStringLiteral("Quince Paste"));
    const QWidget* tip = balloon.tipWindow();
    ASSERT_NE(tip, nullptr);
    const QPoint first = tip->pos();
    w->lineBalloon(0, 900);
    EXPECT_EQ(balloon.tipWindow(), tip) << "the same cell moves the balloon it shows";
    EXPECT_EQ(tip->pos().x() - first.x(), CBalloonToolTip::twipsToClientPixels(900, 0).x()
                                              - CBalloonToolTip::twipsToClientPixels(300, 0).x());

    struct Case { const char* name; int row; int col; int button; bool shown; };
    const Case cases[] = {
        {"quantity with the left button held", 1, 2, 1, true},
        {"a column without a balloon", 1, 3, 1, false},
        {"quantity switched off", 1, 2, 0, false},
        {"a product the catalogue lacks", 2, 1, 0, false},
        {"back on the item", 1, 1, 0, true},
        {"the header", 0, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pointAt(grid, c.row, c.col);
        w->lineBalloon(c.button, 300);
        EXPECT_EQ(balloon.Shown(), c.shown);
    }
}
