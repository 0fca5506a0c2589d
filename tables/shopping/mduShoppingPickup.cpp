/*
 * Answers the pickers' questions from the catalogue tables and works out what a pick does to a
 * line's quantity. The reading functions go through the local select helper, which hands rows back
 * as texts by column position, so each caller's indexes follow its own column list. A failed read
 * looks like an empty result throughout. The quantity functions touch no database: LineQuantity
 * reads the cell, AddedQuantity joins it with the picked number, and PickTakenAsQuantity words the
 * case where the cell held none.
 */
#include "tables/shopping/mduShoppingPickup.h"

#include "data/DataError.h"
#include "lib/mduLib.h"
#include "platform/VbValue.h"
#include "tables/catalogue/mduCategory.h"

#include <QHash>

namespace cw::mduShoppingPickup {

namespace {

// Rows of a select as texts by column; a failed select reads as no rows.
QList<QStringList> select(clsDatabase& db, const QString& sql)
{
    QList<QStringList> out;
    try {
        auto rs = db.OpenRecordSetOrThrow(sql);
        for (; !rs->IsEOF(); rs->MoveNext()) {
            QStringList row;
            // A null becomes an empty text, so callers cannot tell a null column from a blank one.
            for (int i = 0; i < rs->FieldCount(); ++i)
                row.append(rs->Field(i).isNull() ? QString() : vb::CStr(rs->Field(i)));
            out.append(row);
        }
    } catch (const DataError&) {
        // Rows read before the failure are dropped too, so a caller never works on half a result.
        out.clear();
    }
    return out;
}

// Gives the ID from the table's first row of that name, or -1 when there is none. The name is
// joined on after arg() has run, so a "%1" inside it stays as typed; the table name is inserted
// bare and must be a fixed word.
qint32 idOf(clsDatabase& db, const QString& table, const QString& name)
{
    const QList<QStringList> rows = select(
        db, QStringLiteral("select %1ID from %1 where Name=").arg(table) + mduLib::SqlTextLiteral(name.trimmed()));
    return rows.isEmpty() ? -1 : rows.front().value(0).toInt();
}

} // namespace

// Tries three sources in turn and returns the first that yields anything: offers with a special
// price, all shopping items of the product, then the product alone. With three shops of which one
// has a special price, only that shop is returned.
QList<Offer> Offers(clsDatabase& product, const QString& name)
{
    const QString item = mduLib::SqlTextLiteral(name);
    // The special price is the one paid at the item's newest purchase.
    const QString special = QStringLiteral(
        "(select top 1 PurchaseDetail.SpecialPrice from PurchaseDetail where PurchaseDetail.ShoppingItemID = "
        "ShoppingItem.ShoppingItemID order by PurchaseDetail.PurchaseDetailID desc)");
    // The left joins keep a product that has no unit or category; the inner join on Shop drops a
    // shopping item whose shop is missing. Both texts are filled in by one arg() call, so a "%1"
    // in the item name is not taken for a placeholder.
    const QString shopped =
        QStringLiteral("select Product.Name, QtyUnit.Name, Shop.Name, ShoppingItem.NormalPrice, %1 as SpecialPrice, "
                       "Category.Name from ShoppingItem inner join Product on ShoppingItem.ProductID = Product.ProductID "
                       "inner join Shop on ShoppingItem.ShopID = Shop.ShopID left join QtyUnit on Product.QtyUnitID = "
                       "QtyUnit.QtyUnitID left join Category on Product.CategoryID = Category.CategoryID where "
                       "Product.Name = %2")
            .arg(special, item);
    QList<Offer> offers;
    QList<Offer> all;
    for (const QStringList& r : select(product, shopped + QStringLiteral(" order by Shop.Name"))) {
        Offer o{r.value(0), r.value(1), r.value(2), r.value(3), r.value(4), r.value(5)};
        all.append(o);
        if (mduLib::OwnNumberOrZero(o.special) > 0)
            offers.append(o);
    }
    if (!offers.isEmpty())
        return offers;
    // Without a special price the offers show the normal prices only.
    if (!all.isEmpty()) {
        // Here no special price is above 0, so texts such as "0" are blanked rather than shown as
        // a price.
        for (Offer& o : all)
            o.special.clear();
        return all;
    }
    for (const QStringList& r :
         select(product, QStringLiteral("select Product.Name, QtyUnit.Name, Category.Name from Product left join QtyUnit on "
                                        "Product.QtyUnitID = QtyUnit.QtyUnitID left join Category on Product.CategoryID = "
                                        "Category.CategoryID where Product.Name = ") +
                             item))
        offers.append(Offer{r.value(0), r.value(1), QString(), QString(), QString(), r.value(2)});
    return offers;
}

QString CategoryLocation(clsDatabase& product, const QString& shop, const QString& category)
{
    const qint32 categoryID = idOf(product, QStringLiteral("Category"), category);
    const qint32 shopID = idOf(product, QStringLiteral("Shop"), shop);
    if (categoryID == -1 || shopID == -1)
        return QString();
    return mduCategory::LocationInShop(product, categoryID, shopID).value_or(QString());
}

QList<PickupCategory> PickupCategories(clsDatabase& product, qint32 subGroupID)
{
    QList<PickupCategory> out;
    // Maps a category name to its index in the output list. An index stays valid when the list
    // grows, where a pointer to an element might not. Two categories with the same name share one
    // entry.
    QHash<QString, int> at;
    const QList<QStringList> rows =
        select(product, QStringLiteral("select Category.Name, Product.Name from Category left join Product on "
                                       "Product.CategoryID = Category.CategoryID where Category.CategorySubGroupID = %1 "
                                       "order by Category.Name, Product.Name")
                            .arg(subGroupID));
    for (const QStringList& r : rows) {
        auto it = at.find(r.value(0));
        if (it == at.end()) {
            it = at.insert(r.value(0), int(out.size()));
            out.append(PickupCategory{r.value(0), {}});
        }
        // The left join gives a category without products one row with a null product; the
        // category is still listed, with no products.
        if (!r.value(1).isEmpty())
            out[*it].products.append(r.value(1));
    }
    return out;
}

QList<CategoryGroup> CategoryGroups(clsDatabase& product, const QStringList& onlyNames)
{
    auto listed = [&onlyNames](const QString& name) {
        // An empty filter lets everything through.
        if (onlyNames.isEmpty())
            return true;
        for (const QString& n : onlyNames)
            if (n.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    QList<CategoryGroup> out;
    const QList<QStringList> supers =
        select(product, QStringLiteral("select CategorySuperGroupID, Name from CategorySuperGroup order by CategorySuperGroupID"));
    for (const QStringList& s : supers) {
        // A super group that is not named is skipped with its sub groups, even those the filter
        // names.
        if (!listed(s.value(1)))
            continue;
        CategoryGroup group{s.value(1), {}, {}};
        for (const QStringList& sub :
             select(product, QStringLiteral("select CategorySubGroupID, Name from CategorySubGroup where "
                                            "CategorySuperGroupID = %1 order by Name")
                                 .arg(s.value(0).toInt()))) {
            if (!listed(sub.value(1)))
                continue;
            // The two lists are filled together: the ID at an index belongs to the name at the
            // same index.
            group.subGroupIDs.append(sub.value(0).toInt());
            group.subGroups.append(sub.value(1));
        }
        // The group is added even when none of its sub groups passed the filter.
        out.append(group);
    }
    return out;
}

QString ItemEditorCondition(bool showAll)
{
    if (showAll)
        return QString();
    // The brackets hold the OR together when the condition is joined to others with AND.
    return QStringLiteral("(Status = 'B' OR ProducerID like '*00000')");
}

double PickedQuantity(const QString& picked)
{
    return mduLib::NumberOf(picked.trimmed(), 1);
}

bool SameUnit(const QString& lineUnit, const QString& pickedUnit)
{
    // Two blank units count as the same unit.
    return lineUnit.trimmed().compare(pickedUnit.trimmed(), Qt::CaseInsensitive) == 0;
}

std::optional<double> LineQuantity(const QString& cell)
{
    double qty = 0;
    if (!mduLib::ReadNumber(cell.trimmed(), qty))
        return std::nullopt;
    return qty;
}

double AddedQuantity(std::optional<double> lineQty, double picked)
{
    // Tests whether a quantity is present, not whether it is 0. A line of 1.5 with 0.5 picked
    // gives 2; a line without a quantity gives 0.5.
    return lineQty ? *lineQty + picked : picked;
}

QString PickTakenAsQuantity(int row, const QString& held, double picked)
{
    const QString t = held.trimmed();
    return QStringLiteral("Line %1 held no quantity%2: it now holds the %3 picked.")
        .arg(mduLib::NumberText(row), t.isEmpty() ? QString() : QStringLiteral(" (\"%1\" is no number)").arg(t),
             mduLib::NumberText(picked));
}

} // namespace cw::mduShoppingPickup
