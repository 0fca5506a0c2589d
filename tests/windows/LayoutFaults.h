#pragma once

// What a user sees wrong in a window's layout: two visible controls lying one over the other, and
// a control that leaves the window or is cut off by the frame or page it stands in. The window
// tests hold their windows to it.

#include <QString>
#include <QStringList>

class QWidget;

namespace cw::test {

// What the rule compares.
enum class LayoutUnits {
    // Every visible control a user sees and clicks, wherever it stands.
    Controls,
    // What a window is built of, each as a whole, whatever it is: what stands on the window beside
    // its tab sets, and on the page each tab set shows. Two frames may not cross even where no
    // control of theirs does; the controls inside one frame are not compared. A splitter may run
    // past the page it divides; only its part shown there is compared.
    Blocks,
};

// How near a layout may come to a fault before it is one. Rectangles that meet by a few pixels (a
// border drawn on a border) are not a fault a user sees; a suite that holds its windows tighter
// says so here.
struct LayoutRule {
    // How far a control may reach past the window or the frame or page it stands in.
    int edgeTolerance = 3;
    // How far two controls may cross, across and down, before one lies over the other; at 0 any
    // crossing at all is one.
    int overlapTolerance = 3;
    LayoutUnits units = LayoutUnits::Controls;
};

// For windows held tighter: every control wholly inside the window and what holds it, to the pixel.
inline constexpr LayoutRule kWholeInside{.edgeTolerance = 0, .overlapTolerance = 3};
// The blocks of a window, held to the pixel: none crosses another at all.
inline constexpr LayoutRule kBlocksApart{.edgeTolerance = 0, .overlapTolerance = 0, .units = LayoutUnits::Blocks};

// Every pair of visible controls lying one over the other, and every control that reaches past
// the window's edge or the frame or page it stands in, as `window` shows now; each fault starts
// with `where` when it is given. The parts of one composite control (a grid's scroll bars and
// header, a combo's editor, what a tab bar or a calendar holds) are that control; frames only
// hold controls, a splitter's drag bar lies across its neighbours' edges by design, and a label
// without text or picture shows nothing. Inside a scroll area the user scrolls to what is not
// shown.
QStringList layoutFaults(QWidget* window, const QString& where = {}, const LayoutRule& rule = {});

// Every date, amount, number or count in the first 60 rows of a visible grid, list or tree of the
// window that its column shows cut ("11 Aug 2…", "1,954,795.3…"), one fault per column with its
// first cut text; each starts with `where` when it is given. A long name cut short is not a fault:
// a cut figure reads as another one, a cut name only as a shorter one.
QStringList cutCells(QWidget* window, const QString& where = {});

// Every visible grid, list or tree with a header whose columns run past its frame, and by how
// much; each starts with `where` when it is given. In a window with room for them, the last
// column cut by a scroll bar's width ("Balanc", "Fre…") reads as a fault, not as more to scroll to.
QStringList columnsPastFrame(QWidget* window, const QString& where = {});

// A column of names its window widens to `designed`, now `width` wide: it keeps that width, or it
// gave back what ran `grid` past its frame and the grid holds all its columns. Empty when so; else
// what the grid shows.
QString nameColumnFault(QWidget* grid, int width, int designed);

} // namespace cw::test
