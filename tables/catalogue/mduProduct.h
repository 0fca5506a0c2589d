#pragma once

#include "data/clsDatabase.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

// What the product window stores and deletes: the product row with its nutrition rows in one
// transaction, and the ingredient list it keeps as text.

namespace cw {
class clsProduct;
}

namespace cw::mduProduct {

// The fields the window writes. A list with nothing chosen gives no value and keeps what the
// row holds (a new row takes 0).
struct ProductFields {
    QString name;
    QString description;
    std::optional<qint32> producerID;
    std::optional<qint32> categoryID;
    float qty = 0;
    std::optional<qint32> qtyUnitID;
    float weight = 0;
    std::optional<qint32> weightUnitID;
    QString notes;   // rich text
};

// One row of the nutrition grid: the fact's name, its quantity and the stored row's key (0 for
// a row not stored yet).
struct NutritionRow {
    QString factName;
    float qty = 0;
    qint32 key = 0;
};

struct [[nodiscard]] SaveResult {
    qint32 productID = -1;
    QList<qint32> nutritionKeys;   // the stored key of each row written, in order
};

// Stores the product named `fields.name` and its nutrition rows in one transaction: the row
// updated when the name is stored, else added under mduCatalogue::GetNewProductID; LastModified
// stamped with `savedAt`. Nutrition rows are written from the first on up to the first without a
// fact name; a row is added when `rowsAreTemplate` (the grid shows the template of every fact)
// or its key is 0, else the stored row of that key is rewritten. Any failure (a fact name not
// stored included) rolls everything back and gives nothing.
std::optional<SaveResult> SaveProduct(clsDatabase& product, const ProductFields& fields,
                                      const QList<NutritionRow>& nutrition, bool rowsAreTemplate,
                                      const QDateTime& savedAt);

// The two halves of SaveProduct, for a caller that runs its own transaction (the window's save
// cycle): the fields put into the row `row` is adding or editing (with `newKey` for a row being
// added), and the nutrition rows written for the product. False / nothing on the first failure.
bool PutProductFields(clsProduct& row, const ProductFields& fields, std::optional<qint32> newKey,
                      const QDateTime& savedAt);
std::optional<QList<qint32>> WriteNutritionRows(clsDatabase& product, qint32 productID,
                                                const QList<NutritionRow>& nutrition, bool rowsAreTemplate);

// The nutrition grid's statements: the stored rows of one product (key, quantity, fact and unit),
// the template of every fact at quantity 0 for a product without rows, and the read-back of
// stored rows, which the caller completes with the keys it asks for.
QString NutritionGridSql(qint32 productID);
QString NutritionTemplateSql();
QString NutritionReadBackSql();
// The movie file stored for the product, trimmed; empty when none.
QString MovieFile(clsDatabase& product, qint32 productID);

enum class DeleteResult { Deleted, NotFound, HasShoppingItems, Failed };
// Deletes the product with its nutrition rows and its movie entries, one transaction. A product
// that shopping items still name is kept.
DeleteResult DeleteProduct(clsDatabase& product, qint32 productID);
// The user's own product (negative ID) that nothing uses: none of its shopping items is on a
// purchase or a shopping list. Deleted with its shopping items, nutrition rows and movie
// entries in one transaction; a product in use by now is kept (HasShoppingItems).
DeleteResult DeleteUnusedProduct(clsDatabase& product, qint32 productID);

// Told once a product's row is stored under another name, so that a window showing the product
// by its name (a shopping list's lines) shows it under the new one and does not take the old
// name for a product the catalogue lacks.
class ProductNews : public QObject {
    Q_OBJECT
signals:
    void productRenamed(qint32 productID, const QString& oldName, const QString& newName);
};
ProductNews& productNews();

// The ingredient list: names joined by "," without blanks. Names compare whole and exactly
// ("salt" is not listed in "unsalted butter"; "Salt" is not "salt").
bool IsIngredientListed(const QString& list, const QString& name);
QString AddIngredient(const QString& list, const QString& name);
// The list without every element equal to the name, the others in order.
QString RemoveIngredient(const QString& list, const QString& name);

} // namespace cw::mduProduct
