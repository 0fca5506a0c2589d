#pragma once

#include <QStringList>

class QWidget;

namespace cw::test {

// The texts a user sees cut off in a shown window, each as "kind:text" ("label:Opening Balance:",
// "button:Refresh", "tab:Pickup List", "header:Last Open Date", "item:Income & Expense",
// "cell:12/14/2026"): a label, button, tab, column header or tree item narrower than its own
// text, a wrapped label too low for its lines, a text cut by the edge of a widget it lies in, or
// an amount or date in a grid cell narrower than it. Hidden widgets and rich texts are left out,
// and so is what lies inside a scrolled area (the user scrolls to it).
QStringList ClippedTexts(const QWidget* window);

} // namespace cw::test
