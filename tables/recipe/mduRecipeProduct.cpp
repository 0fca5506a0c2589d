/*
 * Turns a product name from a recipe into a row of the Product table. KeyByName gives the key, and
 * its value decides the path: -1 means no such name, another negative key is a user product that
 * may be changed, and zero or above is only reported back. Category and unit names are turned into
 * keys the same way before a row is written. A DataError raised while one of the
 * RecipeProductResult functions works on the tables becomes a Failed result carrying its text,
 * whereas KeyByName and NameByKey let it pass to their caller.
 */
#include "tables/recipe/mduRecipeProduct.h"

#include "data/Recordset.h"
#include "lib/mduLibDates.h"
#include "tables/common/mduRecordSave.h"
#include "tables/catalogue/mduCatalogue.h"
#include "tables/recipe/RecipeParser.h"

namespace cw::mduRecipe {
namespace {

QString descriptionFor(ProductOrigin origin)
{
    return origin == ProductOrigin::Import ? QStringLiteral("Import Recipes") : QStringLiteral("Created by Recipe");
}

RecipeProductResult failed(const QString& error)
{
    RecipeProductResult r;
    r.error = error;
    return r;
}

// On failure the whole result is overwritten with the error, so the caller can return it at once
// and must not use the quantity.
bool readQuantity(const QString& text, double& quantity, RecipeProductResult& result)
{
    if (recipeimport::LeadingQuantity(text, quantity))
        return true;
    result = failed(QStringLiteral("the quantity \"%1\" is not a number").arg(text));
    return false;
}

// The product row of that key, opened for editing; nullptr when there is none.
std::unique_ptr<Recordset> editProductRow(clsDatabase& product, qint32 id)
{
    std::unique_ptr<Recordset> rs = product.OpenRecordSetOrThrow(QStringLiteral("Product"), dbOpenTable);
    // Seek searches the current index, so the index has to be chosen first.
    rs->SetIndex(QStringLiteral("PrimaryKey"));
    rs->Seek(QStringLiteral("="), {id});
    if (rs->NoMatch())
        return nullptr;
    // The row is handed back in edit mode: the caller sets its fields and must call Update(),
    // without which nothing is stored.
    rs->Edit();
    return rs;
}

} // namespace

qint32 KeyByName(clsDatabase& db, const QString& table, const QString& name)
{
    // The name is trimmed here, so callers may pass it as typed: " Flour " finds "Flour".
    std::unique_ptr<Recordset> rs = db.OpenLookup(table, QStringLiteral("Name"), name.trimmed());
    if (!rs || rs->IsEOF())
        return -1;
    // The key column is the table's name plus "ID", as in QtyUnit and QtyUnitID, so this works
    // only for tables that follow that pattern.
    return rs->Field(table + QStringLiteral("ID")).toInt();
}

QString NameByKey(clsDatabase& db, const QString& table, qint32 key)
{
    // Both %1 take the table's name: "Product" and -5 give "SELECT Name FROM Product WHERE
    // ProductID = -5". The name goes into the statement as it stands, so it must be one of the
    // program's own table names. A row with an empty Name gives the same answer as a missing row.
    std::unique_ptr<Recordset> rs =
        db.OpenRecordSetOrThrow(QStringLiteral("SELECT Name FROM %1 WHERE %1ID = %2").arg(table).arg(key));
    return rs->IsEOF() ? QString() : rs->Field(0).toString();
}

RecipeProductResult InsertRecipeProduct(clsDatabase& product, const QString& name, const QString& category,
                                        const QString& quantity, const QString& unit, ProductOrigin origin)
{
    RecipeProductResult result;
    double qty = 0;
    if (name.trimmed().isEmpty())
        return failed(QStringLiteral("the product has no name"));
    // Name and quantity are checked before a new key is asked for, so unusable input never touches
    // the database.
    if (!readQuantity(quantity, qty, result))
        return result;
    try {
        const qint32 id = mduCatalogue::GetNewProductID(product);
        // An unknown category or unit does not stop the insert; its column is stored as -1.
        const qint32 categoryID = KeyByName(product, QStringLiteral("Category"), category);
        const qint32 unitID = KeyByName(product, QStringLiteral("QtyUnit"), unit);
        std::unique_ptr<Recordset> rs = product.OpenRecordSetOrThrow(QStringLiteral("Product"), dbOpenTable);
        rs->AddNew();
        rs->SetField(QStringLiteral("ProductID"), id);
        rs->SetField(QStringLiteral("Name"), name.trimmed());
        rs->SetField(QStringLiteral("Description"), descriptionFor(origin));
        rs->SetField(QStringLiteral("ProducerID"), 0);
        rs->SetField(QStringLiteral("CategoryID"), categoryID);
        rs->SetField(QStringLiteral("Qty"), qty);
        rs->SetField(QStringLiteral("QtyUnitID"), unitID);
        rs->SetField(QStringLiteral("Weight"), 0);
        rs->SetField(QStringLiteral("WeightUnitID"), 0);
        rs->SetField(QStringLiteral("FavouriteID"), 0);
        rs->SetField(QStringLiteral("Status"), QStringLiteral("B"));
        // Only the day is kept: the time is set to midnight.
        rs->SetField(QStringLiteral("LastModified"), QDateTime(mduLib::NowVariant().date(), QTime(0, 0)));
        rs->SetField(QStringLiteral("UsageCount"), 0);
        rs->SetField(QStringLiteral("Notes"), QString());
        rs->Update();
        // Set only after Update() has returned, so a write that throws is never answered as
        // Created.
        result.outcome = RecipeProductResult::Outcome::Created;
        result.productID = id;
        return result;
    } catch (const DataError& e) {
        return failed(e.description);
    }
}

RecipeProductResult EnsureRecipeProduct(clsDatabase& product, const QString& name, const QString& category,
                                        const QString& quantity, const QString& unit, ProductOrigin origin)
{
    if (name.trimmed().isEmpty())
        return failed(QStringLiteral("the product has no name"));
    RecipeProductResult result;
    try {
        const qint32 id = KeyByName(product, QStringLiteral("Product"), name);
        // This has to come before the test on the sign, because -1 is also negative but stands for
        // a missing row, not for a user product.
        if (id == -1)
            return InsertRecipeProduct(product, name, category, quantity, unit, origin);
        // The quantity has not been read yet, so a catalogue product succeeds even when the
        // quantity text holds no number.
        if (id >= 0) {
            result.outcome = RecipeProductResult::Outcome::Catalogue;
            result.productID = id;
            return result;
        }
        double qty = 0;
        if (!readQuantity(quantity, qty, result))
            return result;
        const qint32 categoryID = KeyByName(product, QStringLiteral("Category"), category);
        const qint32 unitID = KeyByName(product, QStringLiteral("QtyUnit"), unit);
        std::unique_ptr<Recordset> rs = editProductRow(product, id);
        // The name was found a moment ago, but the row is looked up again by key and may be gone
        // by then.
        if (!rs)
            return failed(QStringLiteral("the product \"%1\" could not be found").arg(name));
        // All three columns are overwritten, also with -1 when the category or unit is unknown.
        // TeachRecipeProduct differs here: it leaves such a column alone.
        rs->SetField(QStringLiteral("CategoryID"), categoryID);
        rs->SetField(QStringLiteral("Qty"), qty);
        rs->SetField(QStringLiteral("QtyUnitID"), unitID);
        rs->Update();
        result.outcome = RecipeProductResult::Outcome::Updated;
        result.productID = id;
        return result;
    } catch (const DataError& e) {
        return failed(e.description);
    }
}

RecipeProductResult TeachRecipeProduct(clsDatabase& product, const QString& name,
                                       const std::optional<QString>& category, const std::optional<QString>& unit,
                                       const std::optional<ProductShown>& shown)
{
    RecipeProductResult result;
    try {
        const qint32 id = KeyByName(product, QStringLiteral("Product"), name);
        result.productID = id;
        // Catalogue is the answer for every path that writes nothing, so ok() can be true with a
        // productID of -1 when the name is unknown and nothing was chosen.
        result.outcome = RecipeProductResult::Outcome::Catalogue;
        if (id >= 0 || (!category && !unit))
            return result;
        // An unset choice and a name without a row both become -1, which from here on means that
        // the column is left alone.
        const qint32 categoryID = category ? KeyByName(product, QStringLiteral("Category"), *category) : -1;
        const qint32 unitID = unit ? KeyByName(product, QStringLiteral("QtyUnit"), *unit) : -1;
        // A choice the catalogue has no row for names nothing to learn.
        if (categoryID == -1 && unitID == -1)
            return result;
        if (shown) {
            // Written where the product still holds what the line showed of it.
            const auto keyOf = [&product](const QString& table, const QString& shownName) -> QVariant {
                // A blank or unknown shown name gives a null QVariant, so the -1 of a failed
                // lookup is never passed on as the key the product is expected to hold.
                const qint32 key = shownName.trimmed().isEmpty() ? -1 : KeyByName(product, table, shownName);
                return key == -1 ? QVariant() : QVariant(key);
            };
            QList<mduRecordSave::ColumnChange> changes;
            // Each change carries the column, the key the line showed, the key to store and the
            // column's type. The shown key is what lets a value stored meanwhile by another window
            // be noticed.
            if (categoryID != -1)
                changes.append({QStringLiteral("CategoryID"), keyOf(QStringLiteral("Category"), shown->category), categoryID, dbLong});
            if (unitID != -1)
                changes.append({QStringLiteral("QtyUnitID"), keyOf(QStringLiteral("QtyUnit"), shown->unit), unitID, dbInteger});
            const mduRecordSave::UpdateResult written =
                mduRecordSave::UpdateChanged(product, QStringLiteral("Product"), QStringLiteral("ProductID"), id, changes);
            if (written.outcome == mduRecordSave::UpdateResult::Moved || written.outcome == mduRecordSave::UpdateResult::Gone) {
                QStringList moved;
                for (const mduRecordSave::MovedColumn& m : written.moved) {
                    // Only two columns are ever put in the changes, so one that is not CategoryID
                    // is the unit.
                    const bool isCategory = m.column == QLatin1String("CategoryID");
                    moved << QStringLiteral("its %1 was changed in another window and now holds %2")
                                 .arg(isCategory ? QStringLiteral("category") : QStringLiteral("unit"),
                                      NameByKey(product, isCategory ? QStringLiteral("Category") : QStringLiteral("QtyUnit"),
                                                m.stored.toInt()));
                }
                // The + binds tighter than the ?:, so the closing words about the line's choice
                // follow only the list of moved columns. With no moved column to name, the message
                // is just that the product is gone.
                return failed(moved.isEmpty() ? QStringLiteral("the product is gone") : moved.join(QStringLiteral("; "))
                                  + QStringLiteral(": what the recipe's line chose was not learnt"));
            }
            // Any remaining outcome but Written means the row was not changed, and that is
            // reported as Catalogue even though the product is a user product.
            result.outcome = written.outcome == mduRecordSave::UpdateResult::Written ? RecipeProductResult::Outcome::Updated
                                                                                     : RecipeProductResult::Outcome::Catalogue;
            return result;
        }
        std::unique_ptr<Recordset> rs = editProductRow(product, id);
        // A name the catalogue lacks also gets this far when a choice was made, still with the key
        // -1, and ends as this error when no row has that key.
        if (!rs)
            return failed(QStringLiteral("the product \"%1\" could not be found").arg(name));
        if (categoryID != -1)
            rs->SetField(QStringLiteral("CategoryID"), categoryID);
        if (unitID != -1)
            rs->SetField(QStringLiteral("QtyUnitID"), unitID);
        rs->Update();
        result.outcome = RecipeProductResult::Outcome::Updated;
        return result;
    } catch (const DataError& e) {
        return failed(e.description);
    }
}

} // namespace cw::mduRecipe
