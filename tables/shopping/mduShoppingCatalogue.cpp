#include "tables/shopping/mduShoppingCatalogue.h"

#include "lib/mduLib.h"
#include "platform/Clock.h"
#include "platform/VbValue.h"
#include "tables/catalogue/clsCategory.h"
#include "tables/catalogue/clsCategorySubGroup.h"
#include "tables/catalogue/clsProduct.h"
#include "tables/catalogue/clsQtyUnit.h"
#include "tables/catalogue/mduCatalogue.h"

namespace cw::mduShoppingCatalogue {

using mduLib::SqlDateLiteral;

namespace {

QString firstName(clsDatabase& product, const QString& table)
{
    try {
        auto rs = product.OpenRecordSetOrThrow(QStringLiteral("select * from ") + table);
        return rs->IsEOF() ? QString() : vb::CStr(rs->Field(QStringLiteral("Name")));
    } catch (const DataError&) {
        return QString();
    }
}

qint32 subGroupLike(clsDatabase& product, const QString& part)
{
    clsCategorySubGroup groups;
    groups.SetDatabase(&product);
    const QString condition =
        QStringLiteral("Name like ") + mduLib::SqlTextLiteral(QLatin1Char('*') + part + QLatin1Char('*'));
    if (!groups.ExecuteSQL(mduLib::BuildSelectSql(groups.TableName(), QString(), condition, QString())))
        return -1;
    return groups.GetCategorySubGroupID();
}

bool categoryExists(clsDatabase& product, const QString& name)
{
    try {
        auto rs = product.OpenRecordSetOrThrow(QStringLiteral("select CategoryID from Category where Name=") +
                                               mduLib::SqlTextLiteral(name));
        return !rs->IsEOF();
    } catch (const DataError&) {
        return false;
    }
}

double quantityOf(const QString& sQty)
{
    double qty = 1;
    return vb::TryParseNumber(sQty.trimmed(), qty) ? qty : 1;
}

} // namespace

qint32 FindCategorySubGroup(clsDatabase& product, const QString& sCategoryName)
{
    qint32 result = 0;
    for (const QString& word : sCategoryName.split(QLatin1Char(' '))) {
        const qint32 id = subGroupLike(product, word.trimmed());
        if (id >= 0)
            result = id;
    }
    // The name's own beginning decides before any word of it: "Frozen Peas" belongs with what
    // "Fro" finds rather than with what "Peas" finds.
    for (int length = 6; length >= 1; --length) {
        const qint32 id = subGroupLike(product, sCategoryName.left(length));
        if (id >= 0)
            return id;
    }
    return result;
}

bool AddImportedCategory(clsDatabase& product, QString& sCategoryName)
{
    sCategoryName = sCategoryName.trimmed();
    const qint32 subGroup = FindCategorySubGroup(product, sCategoryName);
    clsCategory categories;
    categories.SetDatabase(&product);
    const qint32 id = categories.GetLastEditID() - 1;
    const QString name = mduLib::SqlTextLiteral(sCategoryName);
    const QString note = mduLib::SqlTextLiteral(QStringLiteral("Created by an imported shopping list on ") +
                                                 vb::ShortDateText(today()));
    // Joined rather than filled in with arg(): a typed name holding "%1" must stay as typed.
    const QString values = QStringList{mduLib::CNumberText(id), name, name, mduLib::CNumberText(subGroup),
                                       QStringLiteral("'Y'"), note, SqlDateLiteral(today()), QStringLiteral("0"),
                                       QStringLiteral("''")}
                               .join(QLatin1Char(','));
    return product.Execute(mduLib::BuildInsertSql(categories.TableName(), values, categories.FieldNameStr()));
}

bool AddCategoryIfMissing(clsDatabase& product, QString& sCategoryName)
{
    sCategoryName = sCategoryName.trimmed();
    // A category is added only when none of its name exists: the household's own categories
    // have negative keys and are as real as the catalogue's.
    if (sCategoryName.isEmpty() || categoryExists(product, sCategoryName))
        return true;
    return AddImportedCategory(product, sCategoryName) && categoryExists(product, sCategoryName);
}

bool InsertTypedProduct(clsDatabase& product, const QString& sName, const QString& sCategory, const QString& sQty,
                        const QString& sUnit)
{
    clsCategory categories;
    categories.SetDatabase(&product);
    clsQtyUnit units;
    units.SetDatabase(&product);
    const qint32 category = categories.GetIDByName(sCategory);
    const qint32 unit = units.GetIDByName(sUnit);
    const qint32 id = mduCatalogue::GetNewProductID(product);
    const QString sql =
        QStringLiteral("insert into Product(ProductID,Name,Description,ProducerID,CategoryID,Qty,QtyUnitID,Weight,"
                       "WeightUnitID,FavouriteID,Status,LastModified,UsageCount,Notes) values (") +
        QStringList{mduLib::CNumberText(id), mduLib::SqlTextLiteral(sName.trimmed()),
                    QStringLiteral("'Created by shopping list',0"), mduLib::CNumberText(category),
                    mduLib::CNumberText(quantityOf(sQty)), mduLib::CNumberText(unit), QStringLiteral("0,0,0,'B'"),
                    SqlDateLiteral(today()), QStringLiteral("0,'')")}
            .join(QLatin1Char(','));
    return product.Execute(sql);
}

namespace {

// What a line's texts teach a product: the cells it names that the catalogue can take.
struct Learnt {
    bool category = false;
    bool unit = false;
    bool qty = false;
};

// The line's texts settled as the catalogue takes them (the category already trimmed): a blank
// category is a known product's own, else the first category; a unit the catalogue lacks is a
// known product's own, else the first unit; a quantity that is no number is "1". Nothing is
// written; a category the catalogue lacks is left as named.
Learnt settleTexts(clsDatabase& product, const QString& sProduct, bool known, QString& sCategory, QString& sQty,
                   QString& sUnit)
{
    Learnt learnt;
    // A cell the line leaves blank says nothing about a known product: it keeps its own category,
    // unit and quantity, and only what the line names is learnt.
    learnt.category = !sCategory.isEmpty();
    if (sCategory.isEmpty() && known)
        sCategory = LookUpItemCategory(product, sProduct);
    clsCategory categories;
    categories.SetDatabase(&product);
    if (sCategory.isEmpty())
        sCategory = firstName(product, categories.TableName());

    clsQtyUnit units;
    units.SetDatabase(&product);
    learnt.unit = units.GetIDByName(sUnit) >= 0;
    if (!learnt.unit && known)
        sUnit = LookUpItemUnit(product, sProduct);
    if (units.GetIDByName(sUnit) < 0)
        sUnit = firstName(product, units.TableName());

    double qty = 0;
    learnt.qty = vb::TryParseNumber(sQty.trimmed(), qty);
    if (!learnt.qty)
        sQty = QStringLiteral("1");
    return learnt;
}

} // namespace

bool SettleLineTexts(clsDatabase& product, const QString& sProduct, QString& sCategory, QString& sQty, QString& sUnit,
                     bool* productKnown)
{
    if (sProduct.trimmed().isEmpty())
        return false;
    clsProduct products;
    products.SetDatabase(&product);
    const bool known = products.GetIDByName(sProduct) != -1;
    if (productKnown)
        *productKnown = known;
    sCategory = sCategory.trimmed();
    settleTexts(product, sProduct, known, sCategory, sQty, sUnit);
    return true;
}

bool EnsureCatalogueProduct(clsDatabase& product, QString& sProduct, QString& sCategory, QString& sQty,
                            QString& sUnit)
{
    if (sProduct.trimmed().isEmpty())
        return false;
    clsProduct products;
    products.SetDatabase(&product);
    const qint32 pid = products.GetIDByName(sProduct);
    const bool known = pid != -1;

    // One that could not be added must not leave the product with no category.
    if (!AddCategoryIfMissing(product, sCategory))
        sCategory.clear();
    const Learnt learnt = settleTexts(product, sProduct, known, sCategory, sQty, sUnit);

    if (!known)
        return InsertTypedProduct(product, sProduct, sCategory, sQty, sUnit);
    if (!learnt.category && !learnt.unit && !learnt.qty)
        return true;

    clsCategory categories;
    categories.SetDatabase(&product);
    clsQtyUnit units;
    units.SetDatabase(&product);
    products.OpenRecordSet(products.TableName(), 1);
    if (!products.StartUpdate(pid))
        return false;
    bool ok = true;
    if (learnt.category)
        ok = ok && products.PutCategoryID(categories.GetIDByName(sCategory));
    if (learnt.qty)
        ok = ok && products.PutQty(static_cast<float>(quantityOf(sQty)));
    if (learnt.unit)
        ok = ok && products.PutQtyUnitID(static_cast<qint16>(units.GetIDByName(sUnit)));
    return ok && products.Update();
}

namespace {

// The first row's column of a select, or an empty value; a failed read counts as no row.
QVariant firstValue(clsDatabase& product, const QString& sql, const QString& column)
{
    try {
        auto rs = product.OpenRecordSetOrThrow(sql);
        return rs->IsEOF() ? QVariant() : rs->Field(column);
    } catch (const DataError&) {
        return QVariant();
    }
}

QString productNameCondition(const QString& sItem)
{
    return QStringLiteral("Product.Name=") + mduLib::SqlTextLiteral(sItem.trimmed());
}

} // namespace

double GetLastNormalPrice(clsDatabase& product, const QString& sItem, const QString& sShop)
{
    const QString condition = productNameCondition(sItem) + QStringLiteral(" and Shop.Name=") +
                              mduLib::SqlTextLiteral(sShop.trimmed());
    const QVariant price = firstValue(
        product, mduLib::BuildSelectSql(QStringLiteral("qryPurchase"), QString(), condition, QStringLiteral("Purchase.PurchaseID Desc")),
        QStringLiteral("PurchaseDetail.NormalPrice"));
    return price.isNull() ? 0 : vb::CDbl(price);
}

QString LookUpItemCategory(clsDatabase& product, const QString& sItem)
{
    return vb::CStr(firstValue(product, mduLib::BuildSelectSql(QStringLiteral("qryProduct"), QString(), productNameCondition(sItem), QString()),
                               QStringLiteral("Category.Name")));
}

QString LookUpItemUnit(clsDatabase& product, const QString& sItem)
{
    return vb::CStr(firstValue(product, mduLib::BuildSelectSql(QStringLiteral("qryProduct"), QString(), productNameCondition(sItem), QString()),
                               QStringLiteral("QtyUnit.Name")));
}

} // namespace cw::mduShoppingCatalogue
