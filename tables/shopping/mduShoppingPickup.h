#pragma once

#include "data/clsDatabase.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

// What the shopping list window's pickers read: the shops that offer a product with their
// prices, the place of a category in a shop, the categories and products of a pickup tree, and
// the quantity a picked item adds to a line that already holds it. Every name reaches SQL as a
// literal, so a product such as Baker's Flour is found like any other.

namespace cw::mduShoppingPickup {

// One shop's offer of a product, as a list line's cells take it.
struct Offer {
    QString item;
    QString unit;
    QString shop;       // empty: the catalogue knows the product but no shop sells it
    QString normal;     // number texts in the user's locale; empty when there is no price
    QString special;
    QString category;
};

// The offers of `name`: the shopping items with a special price paid at their newest purchase;
// when none has one, every shopping item of the product; when it has none, the product alone
// (no shop, no prices). Empty for a name the catalogue lacks.
QList<Offer> Offers(clsDatabase& product, const QString& name);

// The name of the place of `category` in `shop`; empty when either is unknown or none is stored.
QString CategoryLocation(clsDatabase& product, const QString& shop, const QString& category);

// The categories of the sub group `subGroupID` by name, each with its products by name, whatever
// their status; none for an ID no sub group has (a super group's node).
struct PickupCategory {
    QString name;
    QStringList products;
};
QList<PickupCategory> PickupCategories(clsDatabase& product, qint32 subGroupID);

// The super groups in key order, each with its sub groups by name; with `onlyNames` not empty
// only those named there (whole names, any letter case) are kept, a super group with the sub
// groups named under it.
struct CategoryGroup {
    QString name;
    QStringList subGroups;
    QList<qint32> subGroupIDs;
};
QList<CategoryGroup> CategoryGroups(clsDatabase& product, const QStringList& onlyNames);

// The condition of the products the full list's item editor offers: none when every product is
// shown, else the basic products and those of the placeholder producers (IDs ending in 00000).
QString ItemEditorCondition(bool showAll);

// What a pick adds to a line: the picked quantity as its cell writes it in the user's locale, or 1
// when it names none (blank, or a text that is no number).
double PickedQuantity(const QString& picked);
// Whether a pick's quantity may be added to a line's: only when both are in one unit (units
// compare as the list's table compares texts, letter case and surrounding blanks aside). Two cans
// and two of a recipe's "each" are no four of anything: such a pick makes a line of its own.
bool SameUnit(const QString& lineUnit, const QString& pickedUnit);
// The quantity a list line's cell holds, as a pick or a joined line adds to it: its number, in the
// user's locale; none for a blank cell or a word. The line's own rule makes a typed quantity that
// is no number 1 as its cell is left (said at the cell), and the work table keeps numbers only,
// so a word stands on no line a pick meets; a blank does where a stored list kept no quantity.
std::optional<double> LineQuantity(const QString& cell);
// A line's quantity after a pick: what the line holds and the picked quantity. A line that holds
// none takes the picked quantity as its own, the one figure the person gave; its caller says so.
// Numbers in and out: the sum is made text once, where the cell shows it, and a text written in
// one form and read back in another is how 1 + 0.5 became 15 in German.
double AddedQuantity(std::optional<double> lineQty, double picked);
// The status bar's word for a pick that gave line `row`, which held no quantity (`held`, a blank
// or a word), the picked quantity as its own.
QString PickTakenAsQuantity(int row, const QString& held, double picked);

} // namespace cw::mduShoppingPickup
