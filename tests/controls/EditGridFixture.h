#pragma once

#include "controls/ctlEditGrid.h"
#include "controls/ctlUpDown.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <ostream>

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace cw::test {

// A shown, active window holding one editable grid of `rows` rows (header included) and
// `cols` columns, set up the way the record windows do it: sizes, Setup, then editors.
class EditGridFixture : public ::testing::Test {
protected:
    void makeGrid(int rows, int cols)
    {
        window = std::make_unique<QWidget>();
        window->resize(900, 500);
        grid = new ctlEditGrid(window.get());
        grid->setObjectName(QStringLiteral("grdTest"));
        grid->setGeometry(0, 0, 880, 480);
        grid->setRows(rows);
        grid->setCols(cols);
        grid->Setup();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        grid->SetFocus();
    }

    // As makeGrid, for figures: `formats` gives each column's mask as SetColFormat reads it, and
    // each of `figureCols` takes its figures through the editor of `kind` (the number editor, or
    // the text box whose text the column's mask reads).
    void makeFigureGrid(int rows, int cols, const QString& formats, int kind, std::initializer_list<int> figureCols)
    {
        makeGrid(rows, cols);
        grid->SetColFormat(formats);
        for (const int col : figureCols)
            grid->SetCellCtl(col, kind);
    }

    ctlFlexGrid* inner() const { return grid->Grid(); }

    // Moves the pointer over a cell first, as a user's hand would be, so the editing guard
    // sees where the mouse rests.
    void clickCell(int row, int col, Qt::MouseButton button = Qt::LeftButton)
    {
        const QRect r = inner()->visualRect(inner()->model()->index(row - 1, col - 1));
        QTest::mouseMove(inner()->viewport(), r.center());
        QTest::mouseClick(inner()->viewport(), button, Qt::NoModifier, r.center());
    }

    void clickHeader(int col)
    {
        QHeaderView* header = inner()->horizontalHeader();
        const int x = header->sectionViewportPosition(col - 1) + header->sectionSize(col - 1) / 2;
        const QPoint p(x, header->height() / 2);
        QTest::mouseMove(header->viewport(), p);
        QTest::mousePress(header->viewport(), Qt::LeftButton, Qt::NoModifier, p);
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, Qt::NoModifier, p);
    }

    // Keys go where a user's keys would: to the widget that has the focus.
    void type(const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); }
    void press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }

    // Waits for a condition on the event loop; the result goes to an EXPECT so a failure is
    // a test failure (Qt's own QTRY macros report outside the test framework).
    template <typename F> static bool waitFor(F condition, int ms = 3000) { return QTest::qWaitFor(condition, ms); }

    QLineEdit* textBox() const { return grid->GetCellTextBox(0); }

    std::unique_ptr<QWidget> window;
    ctlEditGrid* grid = nullptr;
};

} // namespace cw::test
