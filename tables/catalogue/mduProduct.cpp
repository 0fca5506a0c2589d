/*
 * Saves and deletes products with their nutrition rows, edits comma-separated ingredient lists and
 * builds the nutrition queries. SaveProduct finds the product by name, then writes its row through
 * PutProductFields and its nutrition through WriteNutritionRows in a single transaction. Those two
 * helpers begin and commit nothing themselves, so whoever calls them must hold the transaction.
 * Both delete functions check what still uses the product, then share deleteWithDependants.
 */
#include "tables/catalogue/mduProduct.h"

#include "lib/mduLibNumbers.h"
#include "tables/catalogue/clsNutritionFact.h"
#include "tables/catalogue/clsProduct.h"
#include "tables/catalogue/clsProductNutritionalItem.h"
#include "tables/catalogue/mduCatalogue.h"
#include "data/Recordset.h"
#include "data/clsDatabase.h"

#include <QStringList>

#include <memory>

namespace cw::mduProduct {

namespace {

bool hasRow(clsDatabase& db, const QString& sql)
{
    std::unique_ptr<Recordset> rs;
    return db.OpenRecordSet(sql, rs, 4);
}

// Trims each part and drops blank ones, so "Salt, ,Oil" gives Salt and Oil. Order and duplicates
// are kept.
QStringList elements(const QString& list)
{
    QStringList names;
    for (const QString& part : list.split(u','))
        if (!part.trimmed().isEmpty())
            names << part.trimmed();
    return names;
}

} // namespace

// newKey decides between adding and editing: only a new row gets its key, a zero usage count, no
// favourite and an empty status. The row must already be in an update, since the notes check reads
// its current record.
bool PutProductFields(clsProduct& row, const ProductFields& f, std::optional<qint32> newKey, const QDateTime& savedAt)
{
    const bool isNew = newKey.has_value();
    bool ok = true;
    if (isNew) {
        ok = row.PutProductID(*newKey) && ok;
        ok = row.PutUsageCount(0) && ok;
        ok = row.PutFavouriteID(0) && ok;
        ok = row.PutStatus(QString()) && ok;
    }
    // A list with nothing chosen keeps the stored value; a new row starts from 0.
    auto putKey = [&](const std::optional<qint32>& value, auto put) {
        if (value)
            ok = put(*value) && ok;
        else if (isNew)
            ok = put(0) && ok;
    };
    ok = row.PutName(f.name) && ok;
    ok = row.PutDescription(f.description) && ok;
    putKey(f.producerID, [&](qint32 v) { return row.PutProducerID(v); });
    putKey(f.categoryID, [&](qint32 v) { return row.PutCategoryID(v); });
    ok = row.PutQty(f.qty) && ok;
    // The unit columns take 16 bits, so a unit key must fit into a qint16; the same holds for the
    // weight unit below.
    putKey(f.qtyUnitID, [&](qint32 v) { return row.PutQtyUnitID(static_cast<qint16>(v)); });
    ok = row.PutWeight(f.weight) && ok;
    putKey(f.weightUnitID, [&](qint32 v) { return row.PutWeightUnitID(static_cast<qint16>(v)); });
    // Empty notes over a row that holds none leave it alone: a Null shows as the empty box, and a
    // save that never touched the notes must not rewrite them.
    const Recordset* rs = row.TableObject().CurrentRecordset();
    // Clearing notes that did hold text is still written, because the stored value is then not
    // Null.
    const bool keepsNullNotes = !isNew && f.notes.isEmpty() && rs && rs->Field(QStringLiteral("Notes")).isNull();
    if (!keepsNullNotes)
        ok = row.PutNotes(f.notes) && ok;
    ok = row.PutLastModified(savedAt) && ok;
    return ok;
}

// Returns the keys in the order of the rows written, so the first key belongs to the first row.
// When it returns nothing, earlier rows may already be written, and the caller has to drop its
// transaction.
std::optional<QList<qint32>> WriteNutritionRows(clsDatabase& product, qint32 productID, const QList<NutritionRow>& nutrition,
                                                bool rowsAreTemplate)
{
    clsNutritionFact facts;
    facts.SetDatabase(&product);
    clsProductNutritionalItem items;
    items.SetDatabase(&product);
    QList<qint32> keys;
    for (const NutritionRow& n : nutrition) {
        // The first row without a name ends the list: with Fat, blank, Salt only Fat is stored.
        if (n.factName.isEmpty())
            break;
        const qint32 fact = facts.GetIDByName(n.factName);
        if (fact == -1)
            return std::nullopt;
        // Template rows come from NutritionTemplateSql, whose first column is a NutritionFactID.
        // Used as a row key, it would edit some other product's nutrition row, so template rows
        // are always added. Otherwise a key above 0 edits that row and anything else adds one.
        const qint32 key = rowsAreTemplate ? -1 : (n.key > 0 ? n.key : -1);
        items.OpenRecordSet(QStringLiteral("ProductNutritionalItem"), 1);
        if (!items.StartUpdate(key))
            return std::nullopt;
        const bool put = items.PutProductID(productID) && items.PutNutritionaFactID(static_cast<qint16>(fact)) &&
                         items.PutQty(n.qty);
        if (!put || !items.Update())
            return std::nullopt;
        keys << items.GetProductNutritionalItemID();
    }
    return keys;
}

std::optional<SaveResult> SaveProduct(clsDatabase& product, const ProductFields& f, const QList<NutritionRow>& nutrition,
                                      bool rowsAreTemplate, const QDateTime& savedAt)
{
    if (f.name.trimmed().isEmpty())
        return std::nullopt;
    clsProduct row;
    row.SetDatabase(&product);
    // The name alone decides which product is written: a name already in the table updates that
    // product, a new name adds one. GetNewProductID never answers above -2, so -1 is free to mean
    // "not found".
    const qint32 found = row.GetIDByName(f.name);
    const bool isNew = found == -1;
    SaveResult result;
    result.productID = isNew ? mduCatalogue::GetNewProductID(product) : found;

    Transaction transaction({&product}, Transaction::Report);
    // OpenRecordSet answers whether the table has rows; StartUpdate reports a set that did not open.
    row.OpenRecordSet(QStringLiteral("Product"), 1);
    if (!transaction.begun() || !row.StartUpdate(isNew ? -1 : found))
        return std::nullopt;
    if (!PutProductFields(row, f, isNew ? std::optional<qint32>(result.productID) : std::nullopt, savedAt) ||
        !row.Update())
        return std::nullopt;
    // Written after the product's row, so that the nutrition rows refer to a product that already
    // exists, also when it is new.
    const std::optional<QList<qint32>> keys = WriteNutritionRows(product, result.productID, nutrition, rowsAreTemplate);
    if (!keys || !transaction.commit())
        return std::nullopt;
    result.nutritionKeys = *keys;
    return result;
}

namespace {

// The product row with the rows that belong to it alone, in one transaction.
DeleteResult deleteWithDependants(clsDatabase& product, qint32 productID, bool withShoppingItems)
{
    const QString id = mduLib::CNumberText(productID);
    Transaction transaction({&product}, Transaction::Report);
    if (!transaction.begun())
        return DeleteResult::Failed;
    // Dependent rows go first and the product last. Multimedia holds rows for several tables, so
    // the TableName test is needed: without it, deleting product 12 would also remove another
    // table's entry with ID 12.
    const bool ok =
        (!withShoppingItems || product.Execute(QStringLiteral("delete from ShoppingItem where ProductID=") + id)) &&
        product.Execute(QStringLiteral("delete from ProductNutritionalItem where ProductID=") + id) &&
        product.Execute(QStringLiteral("delete from Multimedia where TableName='Product' and ID=") + id) &&
        product.Execute(QStringLiteral("delete from Product where ProductID=") + id) && transaction.commit();
    return ok ? DeleteResult::Deleted : DeleteResult::Failed;
}

} // namespace

DeleteResult DeleteProduct(clsDatabase& product, qint32 productID)
{
    const QString id = mduLib::CNumberText(productID);
    if (!hasRow(product, QStringLiteral("select ProductID from Product where ProductID=") + id))
        return DeleteResult::NotFound;
    // A single shopping item is enough to keep the product; DeleteUnusedProduct is less strict.
    if (hasRow(product, QStringLiteral("select ShoppingItemID from ShoppingItem where ProductID=") + id))
        return DeleteResult::HasShoppingItems;
    return deleteWithDependants(product, productID, false);
}

DeleteResult DeleteUnusedProduct(clsDatabase& product, qint32 productID)
{
    const QString id = mduLib::CNumberText(productID);
    // Only products a user added, which have negative keys, can go this way. For 0 or a positive
    // key the answer is NotFound even when the product exists.
    if (productID >= 0 || !hasRow(product, QStringLiteral("select ProductID from Product where ProductID=") + id))
        return DeleteResult::NotFound;
    const QString items = QStringLiteral("(select ShoppingItemID from ShoppingItem where ProductID=") + id + QStringLiteral(")");
    // Shopping items alone do not keep the product. It stays only if one of them appears in a
    // purchase or on a shopping list; otherwise they are deleted with it.
    if (hasRow(product, QStringLiteral("select ShoppingItemID from PurchaseDetail where ShoppingItemID in ") + items)
        || hasRow(product, QStringLiteral("select ShoppingItemID from ShoppingListItem where ShoppingItemID in ") + items))
        return DeleteResult::HasShoppingItems;
    return deleteWithDependants(product, productID, true);
}

bool IsIngredientListed(const QString& list, const QString& name)
{
    // Compares whole elements and respects case: "Oil" is not found in "Olive Oil", nor "salt" in
    // "Salt".
    return !name.trimmed().isEmpty() && elements(list).contains(name.trimmed());
}

QString AddIngredient(const QString& list, const QString& name)
{
    // A blank or already listed name returns the list exactly as it came, spacing included. An
    // actual addition tidies it: " Salt ,Oil" plus "Egg" gives "Salt,Oil,Egg".
    if (name.trimmed().isEmpty() || IsIngredientListed(list, name))
        return list;
    QStringList names = elements(list);
    names << name.trimmed();
    return names.join(u',');
}

QString RemoveIngredient(const QString& list, const QString& name)
{
    QStringList names = elements(list);
    // Removes each occurrence: "Salt,Oil,Salt" without "Salt" leaves "Oil".
    names.removeAll(name.trimmed());
    return names.join(u',');
}

ProductNews& productNews()
{
    // Created on the first call and then shared, so senders and listeners get the same object.
    static ProductNews news;
    return news;
}

QString NutritionGridSql(qint32 productID)
{
    return QStringLiteral("select ProductNutritionalItemID, ProductNutritionalItem.Qty as Qty, NutritionFact.Name, "
                          "[NutritionQtyUnit.Name] from qryProductNutritionFact where Product.ProductID=") +
           mduLib::CNumberText(productID);
}

QString NutritionTemplateSql()
{
    // Keeps the column order of NutritionGridSql (key, quantity, fact name, unit), but the key is
    // the fact's and the quantity starts at 0.
    return QStringLiteral("select NutritionFactID, 0 as Qty, NutritionFact.Name, "
                          "[NutritionQtyUnit.Name] from qryNutritionFact");
}

QString NutritionReadBackSql()
{
    return QStringLiteral("select ProductNutritionalItemID, NutritionFact.Name, "
                          "ProductNutritionalItem.Qty from qryProductNutritionFact where "
                          "ProductNutritionalItemID");
}

QString MovieFile(clsDatabase& product, qint32 productID)
{
    std::unique_ptr<Recordset> rs;
    if (product.OpenRecordSet(QStringLiteral("select MovieFileName from Multimedia where "
                                             "TableName='Product' and ID=") +
                                  mduLib::CNumberText(productID),
                              rs, 4))
        return rs->Field(0).toString().trimmed();
    // No entry and an entry with a blank file name both give an empty string.
    return QString();
}

} // namespace cw::mduProduct
