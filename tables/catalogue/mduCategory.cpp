/*
 * Saves, deletes and looks up categories, their ledger account links and their aisle locations,
 * and builds the SQL for the category lists. The save functions follow one pattern: find an
 * existing row, begin a transaction, open the table, call StartUpdate with the row's key or -1 to
 * add, put the fields, then Update and commit. An early return leaves the transaction uncommitted,
 * which is how a failed write leaves nothing behind. The SQL builders only return text and run
 * nothing.
 */
#include "tables/catalogue/mduCategory.h"

#include "lib/mduLibNumbers.h"
#include "lib/mduLibSql.h"
#include "tables/catalogue/clsCategory.h"
#include "tables/catalogue/clsCategoryLocation.h"
#include "tables/catalogue/clsCategoryLocationShop.h"
#include "tables/catalogue/clsShop.h"
#include "data/clsDatabase.h"
#include "tables/ledger/clsGLAccountToCategory.h"

#include <QRegularExpression>

#include <memory>

namespace cw::mduCategory {

namespace {

// Taking only a qint32 keeps free text out of the statements that join keys in directly.
QString number(qint32 value)
{
    return mduLib::CNumberText(value);
}

// The first value of the first row of a statement over numbers only; nothing when no row.
std::optional<QVariant> firstValue(clsDatabase& db, const QString& sql)
{
    std::unique_ptr<Recordset> rs;
    if (!db.OpenRecordSet(sql, rs, 4))
        return std::nullopt;
    return rs->Field(0);
}

// Should a category have several rows for one shop, the lowest key wins, so reading and saving
// settle on the same row. locationID may be null, and it is left untouched when no row is found.
std::optional<qint32> pairRow(clsDatabase& product, qint32 categoryID, qint32 shopID, qint32* locationID)
{
    std::unique_ptr<Recordset> rs;
    if (!product.OpenRecordSet(QStringLiteral("select CategoryLocationShopID, CategoryLocationID from "
                                              "CategoryLocationShop where CategoryID=%1 AND ShopID=%2 "
                                              "order by CategoryLocationShopID")
                                   .arg(number(categoryID), number(shopID)),
                               rs, 4))
        return std::nullopt;
    if (locationID)
        *locationID = rs->Field(1).toInt();
    return rs->Field(0).toInt();
}

QString locationName(clsDatabase& product, qint32 locationID)
{
    const std::optional<QVariant> name =
        firstValue(product, QStringLiteral("select Name from CategoryLocation where CategoryLocationID=") + number(locationID));
    // A location key without a row gives an empty name, the same as a location stored with a blank
    // name.
    return name ? name->toString() : QString();
}

} // namespace

// Needs a row on which StartUpdate has already succeeded, and leaves Update to the caller. The
// key, nutrition mark, LastModified and usage count are put only when newKey is given, so editing
// an existing category does not change them here.
bool PutCategoryFields(clsCategory& category, const CategoryFields& fields, std::optional<qint32> newKey,
                       const QDateTime& today)
{
    bool ok = true;
    if (newKey) {
        // The put stands to the left of "&& ok", so it runs even after an earlier one failed, and
        // one failure still makes the final answer false.
        ok = category.PutCategoryID(*newKey) && ok;
        ok = category.PutNutritionFactInd(QStringLiteral("Y")) && ok;
        ok = category.PutLastModified(today) && ok;
        ok = category.PutUsageCount(0) && ok;
    }
    ok = category.PutName(fields.name) && ok;
    ok = category.PutDescription(fields.description) && ok;
    ok = category.PutCategorySubGroupID(fields.subGroupID) && ok;
    ok = category.PutNotes(fields.notes) && ok;
    // Saving takes a deletion mark set elsewhere away.
    ok = category.PutStatus(QString()) && ok;
    return ok;
}

qint32 NewCategoryKey(clsDatabase& product)
{
    clsCategory category;
    category.SetDatabase(&product);
    // With -4 as the last key the new one is -5.
    return category.GetLastEditID() - 1;
}

std::optional<qint32> SaveCategory(clsDatabase& product, const CategoryFields& fields, const QDateTime& today)
{
    // Trimming serves only this test; the name is looked up and stored as it was passed in.
    if (fields.name.trimmed().isEmpty())
        return std::nullopt;
    clsCategory category;
    category.SetDatabase(&product);
    const qint32 found = category.GetIDByName(fields.name);
    // -1 can stand for "not found" because keys of added categories start at -2.
    const bool isNew = found == -1;
    const qint32 key = isNew ? NewCategoryKey(product) : found;

    Transaction transaction({&product}, Transaction::Report);
    // OpenRecordSet answers whether the table has rows; StartUpdate reports a set that did not open.
    category.OpenRecordSet(QStringLiteral("Category"), 1);
    if (!transaction.begun() || !category.StartUpdate(isNew ? -1 : key))
        return std::nullopt;
    // The commit comes last in the chain, so it is reached only when the fields and the row were
    // written.
    if (!PutCategoryFields(category, fields, isNew ? std::optional<qint32>(key) : std::nullopt, today) ||
        !category.Update() || !transaction.commit())
        return std::nullopt;
    return key;
}

qint32 SubGroupAccount(clsDatabase& ledger, qint32 subGroupID)
{
    // Uses the same order as SaveSubGroupAccountLink, so if a sub group has several links, the
    // account read here is the one that function rewrites.
    const std::optional<QVariant> account = firstValue(
        ledger, QStringLiteral("select GLAccountID from GLAccountToCategory where CategorySubGroupID=%1 "
                               "order by GLAccountToCategoryID")
                    .arg(number(subGroupID)));
    return account ? account->toInt() : -1;
}

bool SaveSubGroupAccountLink(clsDatabase& ledger, qint32 subGroupID, qint32 accountID)
{
    // Refused before the ledger is read or a transaction begins.
    if (subGroupID <= 0 || accountID <= 0)
        return false;
    const std::optional<QVariant> link = firstValue(
        ledger, QStringLiteral("select GLAccountToCategoryID from GLAccountToCategory where CategorySubGroupID=%1 "
                               "order by GLAccountToCategoryID")
                    .arg(number(subGroupID)));
    clsGLAccountToCategory row;
    row.SetDatabase(&ledger);
    Transaction transaction({&ledger}, Transaction::Report);
    row.OpenRecordSet(QStringLiteral("GLAccountToCategory"), 1);
    // An existing link is edited under its own key and changes its account; without one, -1 adds a
    // row.
    if (!transaction.begun() || !row.StartUpdate(link ? link->toInt() : -1))
        return false;
    const bool ok = row.PutCategorySubGroupID(subGroupID) && row.PutGLAccountID(accountID);
    return ok && row.Update() && transaction.commit();
}

bool CategoryHasNoProducts(clsDatabase& product, qint32 categoryID)
{
    return !firstValue(product, QStringLiteral("select ProductID from Product where CategoryID=") + number(categoryID));
}

DeleteResult DeleteCategory(clsDatabase& product, qint32 categoryID)
{
    // Checked first because a delete that matches no rows would not by itself show that the
    // category was missing.
    if (!firstValue(product, QStringLiteral("select CategoryID from Category where CategoryID=") + number(categoryID)))
        return DeleteResult::NotFound;
    if (!CategoryHasNoProducts(product, categoryID))
        return DeleteResult::HasProducts;
    Transaction transaction({&product}, Transaction::Report);
    if (!transaction.begun())
        return DeleteResult::Failed;
    const QString id = number(categoryID);
    // The location rows go before the category they refer to, and a failed step stops the chain
    // before the commit.
    const bool ok = product.Execute(QStringLiteral("delete from CategoryLocationShop where CategoryID=") + id) &&
                    product.Execute(QStringLiteral("delete from Category where CategoryID=") + id) &&
                    transaction.commit();
    return ok ? DeleteResult::Deleted : DeleteResult::Failed;
}

// The answer's shop can differ from the one asked for. With default shop 3 and rows only for shops
// 5 and 7, the row with the lower key decides, say shop 5, and the caller must show that shop
// beside the location.
ShopLocation FindCategoryLocation(clsDatabase& product, qint32 categoryID, qint32 defaultShopID)
{
    qint32 locationID = -1;
    if (pairRow(product, categoryID, defaultShopID, &locationID))
        return {locationName(product, locationID), defaultShopID};
    std::unique_ptr<Recordset> rs;
    if (product.OpenRecordSet(QStringLiteral("select ShopID, CategoryLocationID from CategoryLocationShop where "
                                             "CategoryID=%1 order by CategoryLocationShopID")
                                  .arg(number(categoryID)),
                              rs, 4))
        return {locationName(product, rs->Field(1).toInt()), rs->Field(0).toInt()};
    return {QString(), defaultShopID};
}

// Nothing means that no row exists for the shop, while an empty string means that a row exists but
// its location has no name.
std::optional<QString> LocationInShop(clsDatabase& product, qint32 categoryID, qint32 shopID)
{
    qint32 locationID = -1;
    if (!pairRow(product, categoryID, shopID, &locationID))
        return std::nullopt;
    return locationName(product, locationID);
}

LocationResult SaveCategoryLocation(clsDatabase& product, qint32 categoryID, const QString& location,
                                    const QString& shopName, qint32* shopID)
{
    // These three checks come before any database work, and the first that fails decides the
    // result: with both texts blank the answer is NoLocation.
    if (location.trimmed().isEmpty())
        return LocationResult::NoLocation;
    if (shopName.trimmed().isEmpty())
        return LocationResult::NoShop;
    // Only -1 means no category is chosen. Categories a user added have keys of -2 and below, so a
    // test for all negative keys would shut them out.
    if (categoryID == -1)
        return LocationResult::NoCategory;

    clsCategoryLocation locations;
    locations.SetDatabase(&product);
    clsShop shops;
    shops.SetDatabase(&product);
    clsCategoryLocationShop pairs;
    pairs.SetDatabase(&product);

    // Begun before the lookups, so that a location or shop added below disappears again if the
    // category's own row cannot be written.
    Transaction transaction({&product}, Transaction::Report);
    if (!transaction.begun())
        return LocationResult::Failed;

    qint32 locationID = locations.GetIDByName(location);
    // Key 0 is a real location, the first one added, so only -1 counts as not found.
    if (locationID == -1) {
        // The location's key is worked out here and put into the row: a highest key of 12 gives
        // 13.
        locationID = locations.GetLastID() + 1;
        locations.OpenRecordSet(QStringLiteral("CategoryLocation"), 1);
        if (!locations.StartUpdate(-1))
            return LocationResult::Failed;
        const bool ok = locations.PutCategoryLocationID(locationID) && locations.PutName(location) &&
                        locations.PutDescription(QString());
        if (!ok || !locations.Update())
            return LocationResult::Failed;
    }

    qint32 shop = shops.GetIDByName(shopName);
    if (shop == -1) {
        shops.OpenRecordSet(QStringLiteral("Shop"), 1);
        if (!shops.StartUpdate(-1) || !shops.PutName(shopName) || !shops.Update())
            return LocationResult::Failed;
        // No key is put for a shop, unlike a location, so the new one can be read back only after
        // Update.
        shop = shops.GetShopID();
    }

    // Looked up once the shop's key is known. A row found here is edited in place, which keeps the
    // category at one row for this shop.
    const std::optional<qint32> existing = pairRow(product, categoryID, shop, nullptr);
    pairs.OpenRecordSet(QStringLiteral("CategoryLocationShop"), 1);
    if (!pairs.StartUpdate(existing.value_or(-1)))
        return LocationResult::Failed;
    const bool ok = pairs.PutCategoryID(categoryID) && pairs.PutShopID(shop) && pairs.PutCategoryLocationID(locationID);
    if (!ok || !pairs.Update() || !transaction.commit())
        return LocationResult::Failed;
    // Set only after the commit; with any result other than Stored the caller's variable keeps its
    // value.
    if (shopID)
        *shopID = shop;
    return LocationResult::Stored;
}

// The result becomes part of an SQL statement, so it is put together from known column names
// instead of being copied from the setting. "List,name desc" gives "Name Desc". Text before the
// first comma is always dropped, so "Name,Description" orders by Description alone.
QString NameListOrder(const QString& setting)
{
    const qsizetype comma = setting.indexOf(u',');
    const QString wanted = (comma < 0 ? setting : setting.mid(comma + 1)).trimmed();
    if (wanted.isEmpty())
        return QStringLiteral("Name");
    // A term is one word of letters with an optional direction, so brackets, quotes, digits and
    // function calls do not match.
    static const QRegularExpression term(QStringLiteral("^\\s*([A-Za-z]+)(?:\\s+(asc|desc))?\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption);
    QStringList terms;
    for (const QString& part : wanted.split(u',')) {
        const QRegularExpressionMatch m = term.match(part);
        // One bad term discards the whole order, including the good terms before it. An empty term
        // counts as bad, as after a trailing comma.
        if (!m.hasMatch())
            return QStringLiteral("Name");
        QString column;
        // The spelling is taken from the table's own column list, so the setting may use either
        // case.
        for (const TableColumn& c : clsCategory::Columns())
            if (QString::fromLatin1(c.name).compare(m.captured(1), Qt::CaseInsensitive) == 0)
                column = QString::fromLatin1(c.name);
        if (column.isEmpty())
            return QStringLiteral("Name");
        if (!m.captured(2).isEmpty())
            column += m.captured(2).compare(QStringLiteral("desc"), Qt::CaseInsensitive) == 0 ? QStringLiteral(" Desc")
                                                                                             : QStringLiteral(" Asc");
        terms << column;
    }
    return terms.join(u',');
}

QString NameListSql(bool purchasedOnly, const QString& sortSetting)
{
    return mduLib::BuildSelectSql(
        QStringLiteral("Category"), QString(),
        purchasedOnly ? QStringLiteral("CategoryID in (select Category.CategoryID from qryPurchase)") : QString(),
        NameListOrder(sortSetting));
}

QString SubGroupTreeSql(qint32 superGroupID, const QString& selectionList, bool filtered, bool purchasedOnly)
{
    QString condition = QStringLiteral("CategorySuperGroupID = ") + number(superGroupID);
    const QStringList listed = mduLib::ParseSelectionList(selectionList);
    // A filtered tree whose selection list is empty shows the super group's sub groups unfiltered,
    // not an empty tree. The names are free text, so they go through SqlInList and not straight
    // into the statement.
    if (filtered && !listed.isEmpty())
        condition += QStringLiteral(" and Name in (") + mduLib::SqlInList(listed) + QStringLiteral(")");
    if (purchasedOnly)
        condition += QStringLiteral(" and CategorySubGroupID in (select CategorySubGroup.CategorySubGroupID from qryPurchase)");
    return mduLib::BuildSelectSql(QStringLiteral("CategorySubGroup"), QString(), condition, QStringLiteral("Name"));
}

QString SuperGroupTreeSql(bool purchasedOnly)
{
    return mduLib::BuildSelectSql(
        QStringLiteral("CategorySuperGroup"), QString(),
        purchasedOnly ? QStringLiteral("CategorySuperGroupID in (select CategorySuperGroup.CategorySuperGroupID from qryPurchase)")
                      : QString(),
        QStringLiteral("Name"));
}

QString CategoryGridSql(std::optional<qint32> subGroupID, bool purchasedOnly)
{
    QString condition;
    // The purchased filter applies only within a sub group; without one, purchasedOnly has no
    // effect.
    if (subGroupID) {
        condition = QStringLiteral("Category.CategorySubGroupID=") + number(*subGroupID);
        if (purchasedOnly)
            condition += QStringLiteral(" and CategoryID in (select Category.CategoryID from qryPurchase)");
    }
    return mduLib::BuildSelectSql(QStringLiteral("qryCategory"), QString(), condition, QStringLiteral("Category.Name"));
}

QString CategoryProductsSql(qint32 categoryID)
{
    return mduLib::BuildSelectSql(QStringLiteral("qryProduct"), QString(), QStringLiteral("Product.CategoryID=") + number(categoryID),
                                  QStringLiteral("Product.Name"));
}

// None of the four list statements from here down sorts its rows, so a caller must not rely on
// their order.
QString SubGroupListSql()
{
    return QStringLiteral("select * from CategorySubGroup");
}

QString ExpenseAccountListSql()
{
    return QStringLiteral("select * from GLAccount where GLAccountClassID=2 and GLAccountTypeID=0");
}

QString ShopListSql()
{
    return QStringLiteral("select * from Shop");
}

QString LocationListSql()
{
    return QStringLiteral("select * from CategoryLocation");
}

} // namespace cw::mduCategory
