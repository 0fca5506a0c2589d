#pragma once

// What the shopping list window's source files share and nobody else needs.

#include "lib/mduFormSettings.h"
#include "lib/mduFormWidgets.h"
#include "windows/frame/FlagScope.h"
#include "windows/shoppinglist/mduShoppingListLayout.h"

#include <QLabel>

#include <algorithm>

namespace cw::shoppinglist_detail {

constexpr int kYes = 6;
constexpr int kNo = 7;
constexpr int kOk = 1;

// The name box right of its label: the label is as wide as its caption needs in our font,
// which draws wider than the design's, and the box starts after it.
inline void fitNameRow(mduShoppingListLayout::PickupPanes& p, const QLabel* label)
{
    if (label)
        p.lblName.width = std::max(p.lblName.width, mduFormLib::PixelsToTwips(label->sizeHint().width()));
    const int shift = p.lblName.right() + 60 - p.cboName.left;
    if (shift > 0) {
        p.cboName.left += shift;
        p.cboName.width = std::max(0, p.cboName.width - shift);
    }
}

} // namespace cw::shoppinglist_detail
