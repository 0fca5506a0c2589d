#pragma once

#include "controls/CBalloonToolTip.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlFlexGrid.h"
#include "windows/frame/frmRecordFrame.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScopeGuard>

#include <gtest/gtest.h>

namespace cw::test {

// The last-purchase balloon of a catalogue window's item grid (tab 4, filled): over row 1, which
// shows `product`, no balloon without Shift (the shipped settings show them only while Shift is
// held); with Shift one titled with the product whose text holds `textPart`; over a row without a
// product the balloon closes. Another grid of the window whose column 1 names products may be
// given instead.
inline void checkItemBalloon(frmRecordFrame* w, const QString& product, const QString& textPart,
                             ctlEditGrid* grid = nullptr)
{
    ctlEditGrid* const items = grid ? grid : w->grdItem();
    ASSERT_NE(gBalloonToolTip, nullptr) << "the main window made no balloon";
    CBalloonToolTip& balloon = *gBalloonToolTip;
    ctlFlexGrid* inner = items->Grid();
    ASSERT_EQ(items->TextMatrix(1, 1), product);
    auto move = [inner](QPoint at, Qt::KeyboardModifiers keys) {
        QMouseEvent event(QEvent::MouseMove, at, inner->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton, keys);
        QApplication::sendEvent(inner->viewport(), &event);
        QApplication::processEvents();
    };
    const QPoint row1 = inner->visualRect(inner->model()->index(0, 0)).center();
    move(row1, Qt::NoModifier);
    EXPECT_FALSE(balloon.Shown());
    move(row1 + QPoint(1, 0), Qt::ShiftModifier);
    EXPECT_TRUE(balloon.Shown());
    EXPECT_EQ(balloon.Title(), product);
    EXPECT_TRUE(balloon.TipText().contains(textPart)) << balloon.TipText().toStdString();
    move(QPoint(row1.x(), inner->viewport()->height() - 2), Qt::ShiftModifier);
    EXPECT_FALSE(balloon.Shown()) << "a row without a product closes the balloon";
}

} // namespace cw::test
