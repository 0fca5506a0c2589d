#pragma once

#include <QList>
#include <QString>

// The targets of the record windows' send-to popup items: the shopping lists, the meals, the
// open purchase and the open recipe, and the captions of those items.

namespace cw::mduFormLib {

struct NameIdEntry {
    QString name;
    qint32 id = 0;
    bool operator==(const NameIdEntry&) const = default;
};

// Position 0 stays empty; entries from 1 in the table's row order. "zzzUnknown" (exact case)
// marks the placeholder list and meal and is never offered.
using EntryList = QList<NameIdEntry>;

// The name box text of the first open purchase window when it shows an unconfirmed purchase
// (its UnconfirmedPurchase(QString) member says so), else empty.
QString OpenPurchaseNames();
// The name box text of the first open recipe window, else empty.
QString OpenRecipeNames();

QString SendToShoppingListCaption(const NameIdEntry& entry);
QString SendToMealOrganizerCaption(const NameIdEntry& entry);

// Appends the entry unless its name is the placeholder; count follows the list.
void AddEntryUnlessPlaceholder(int& count, EntryList& list, const QString& name, qint32 id);

} // namespace cw::mduFormLib
