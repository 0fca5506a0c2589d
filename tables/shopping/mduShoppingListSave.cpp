#include "tables/shopping/mduShoppingListSave.h"

#include "data/DataMessages.h"
#include "lib/mduLib.h"
#include "platform/VbValue.h"
#include "tables/shopping/ShoppingListBuffer.h"
#include "tables/shopping/clsShoppinglist.h"
#include "tables/shopping/mduShoppingCatalogue.h"

#include <QHash>
#include <QLocale>
#include <QSet>

namespace cw::mduShoppingListSave {

namespace {

// Lines whose status is not exactly "S" are normal lines; a null status is one too, which a
// plain "not LineStatus = 'S'" would leave out.
const QString kUnstruck = QStringLiteral("(slb.LineStatus is null or slb.LineStatus <> 'S')");

// A line without a product takes the product of its item's name: an item typed before another
// window added it to the catalogue is that product, not a second one of its name.
bool findProductsByName(clsDatabase& product)
{
    return product.Execute(QStringLiteral(
        "update ShoppingListBuffer set ProductID = (select Min(p.ProductID) from Product as p"
        " where p.Name = ShoppingListBuffer.ShoppingItem) where ProductID is null"));
}

// The unstruck lines whose product was deleted from the catalogue while the list held it.
QList<UnstoredLine> linesOfDeletedProducts(clsDatabase& product)
{
    QList<UnstoredLine> lines;
    auto rs = product.OpenRecordSetOrThrow(
        QStringLiteral("select slb.ShoppingItem, slb.Shop from ShoppingListBuffer slb where ") + kUnstruck +
        QStringLiteral(" and slb.ProductID is not null and not exists (select * from Product p where"
                       " p.ProductID = slb.ProductID) order by slb.ShoppingItem, slb.Shop"));
    for (; !rs->IsEOF(); rs->MoveNext())
        lines.append({vb::CStr(rs->Field(0)), vb::CStr(rs->Field(1))});
    return lines;
}

// The products the buffer's lines name and the catalogue lacks (lines without a product after
// findProductsByName), each made from its first line as the person left it (completed: its
// category, quantity and unit); the lines then hold the products made. False when one could
// not be made; its failure was shown.
bool makeMissingProducts(clsDatabase& product)
{
    if (!findProductsByName(product))
        return false;
    struct Missing {
        QString item, category, qty, unit;
    };
    QList<Missing> missing;
    auto rs = product.OpenRecordSetOrThrow(QStringLiteral(
        "select slb.ShoppingItem, slb.Category, slb.Qty, slb.Unit from ShoppingListBuffer slb"
        " where slb.ProductID is null order by Val(Nz(slb.No, ''))"));
    for (; !rs->IsEOF(); rs->MoveNext())
        missing.append({vb::CStr(rs->Field(0)).trimmed(), vb::CStr(rs->Field(1)),
                        rs->Field(2).isNull() ? QString() : mduLib::NumberText(vb::CDbl(rs->Field(2))),
                        vb::CStr(rs->Field(3))});
    rs.reset();
    QSet<QString> made;
    for (Missing& line : missing) {
        if (line.item.isEmpty() || made.contains(line.item.toCaseFolded()))
            continue;
        // A category the line names that cannot be made fails the save: the product is never
        // stored in another one.
        if (!mduShoppingCatalogue::AddCategoryIfMissing(product, line.category)
            || !mduShoppingCatalogue::EnsureCatalogueProduct(product, line.item, line.category, line.qty, line.unit))
            return false;
        made.insert(line.item.toCaseFolded());
    }
    return missing.isEmpty() || findProductsByName(product);
}

// The catalogue's name of the product of the list's line of `item`; empty when no line holds the
// item or its product is gone. A lesson of a line whose product was renamed since reaches it.
QString productNameOfLine(clsDatabase& product, const QString& item)
{
    auto rs = product.OpenRecordSetOrThrow(
        QStringLiteral("select p.Name from ShoppingListBuffer slb inner join Product p on p.ProductID = slb.ProductID"
                       " where slb.ShoppingItem=") +
        mduLib::SqlTextLiteral(item.trimmed()));
    return rs->IsEOF() ? QString() : vb::CStr(rs->Field(0));
}

// The quantity the stored line of the lesson's item holds, in the user's number format: the
// unstruck lines of the item at the lesson's shop (else at the shop of the item's first line) in
// the first one's unit, summed as storeListLines stores them. A quantity typed on a line is not
// what its product learns: the line joined another (1.5, then 0.5 on a new line, holds 2) or a
// send-to added to it since. Empty when no unstruck line holds the item.
QString storedQtyOf(clsDatabase& product, const LineLesson& lesson)
{
    auto rs = product.OpenRecordSetOrThrow(
        QStringLiteral("select slb.Shop, slb.Unit, slb.Qty from ShoppingListBuffer slb where slb.ShoppingItem=") +
        mduLib::SqlTextLiteral(lesson.item.trimmed()) + QStringLiteral(" and ") + kUnstruck +
        QStringLiteral(" order by Val(Nz(slb.No, ''))"));
    struct Line {
        QString shop, unit;
        double qty;
    };
    QList<Line> lines;
    for (; !rs->IsEOF(); rs->MoveNext())
        lines.append({vb::CStr(rs->Field(0)), vb::CStr(rs->Field(1)).trimmed(),
                      rs->Field(2).isNull() ? 0.0 : vb::CDbl(rs->Field(2))});
    rs.reset();
    if (lines.isEmpty())
        return QString();
    const Line* first = &lines.front();
    for (const Line& line : lines)
        if (line.shop == lesson.shop) {
            first = &line;
            break;
        }
    double sum = 0;
    for (const Line& line : lines)
        if (line.shop == first->shop && line.unit.compare(first->unit, Qt::CaseInsensitive) == 0)
            sum += line.qty;
    return mduLib::NumberText(sum);
}

// A product still on the list learns what the person chose on its lines, in the order the
// lines were left: a later choice of the same cell stands. Each product's lessons are folded
// into one before it learns, so a category an imported line named and the person then chose
// over is never made.
bool teachKnownProducts(clsDatabase& product, const QList<LineLesson>& lessons)
{
    QList<LineLesson> folded;
    QHash<QString, qsizetype> byItem;
    for (const LineLesson& lesson : lessons) {
        const QString key = lesson.item.trimmed().toCaseFolded();
        const auto found = byItem.constFind(key);
        if (found == byItem.cend()) {
            byItem.insert(key, folded.size());
            folded.append(lesson);
            continue;
        }
        LineLesson& into = folded[*found];
        if (lesson.category)
            into.category = lesson.category;
        if (lesson.qty)
            into.qty = lesson.qty;
        if (lesson.unit)
            into.unit = lesson.unit;
    }
    for (const LineLesson& lesson : folded) {
        if (!lesson.category && !lesson.qty && !lesson.unit)
            continue;
        QString item = productNameOfLine(product, lesson.item);
        if (item.isEmpty())
            continue;
        QString category = lesson.category.value_or(QString());
        QString qty = lesson.qty ? storedQtyOf(product, lesson) : QString();
        QString unit = lesson.unit.value_or(QString());
        if (!mduShoppingCatalogue::AddCategoryIfMissing(product, category)
            || !mduShoppingCatalogue::EnsureCatalogueProduct(product, item, category, qty, unit))
            return false;
    }
    return true;
}

// The buffer joined to its shopping items, written as the joined update: the saved query
// qryShoppingListBufferShoppingItem is the same join, but a view takes no writes. Lines find
// their products by ID, whatever the products are called now.
const QString kRepriceJoin = QStringLiteral(
    "update ShoppingItem, Product, Shop, ShoppingListBuffer set ShoppingItem.NormalPrice = ShoppingListBuffer.Normal"
    " where Product.ProductID = ShoppingListBuffer.ProductID and Shop.Name = ShoppingListBuffer.Shop"
    " and ShoppingItem.ProductID = Product.ProductID and ShoppingItem.ShopID = Shop.ShopID");

bool storeShoppingItems(clsDatabase& product, const QList<LineLesson>& lessons)
{
    // Only the pairs the catalogue lacks, each once: an insert refused by the unique index over
    // ProductID and ShopID still draws a key, and every save moved the table's key counter on.
    if (!product.Execute(QStringLiteral(
            "insert into ShoppingItem select p.ProductID as ProductID,s.ShopID as ShopID,Min(slb.Normal) as NormalPrice,"
            "'Created by shopping list' as Notes from Shop s, Product p, ShoppingListBuffer slb"
            " where s.Name=slb.shop and p.ProductID = slb.ProductID and not exists (select * from ShoppingItem x"
            " where x.ProductID = p.ProductID and x.ShopID = s.ShopID) group by p.ProductID, s.ShopID")))
        return false;
    // A line completed with 0 because nothing was bought at its shop yet says nothing about the
    // price the catalogue holds: only a price, or a 0 the person typed, reprices the pair.
    if (!product.Execute(kRepriceJoin + QStringLiteral(" and ShoppingListBuffer.Normal <> 0")))
        return false;
    for (const LineLesson& lesson : lessons) {
        if (lesson.normalTyped
            && !product.Execute(kRepriceJoin + QStringLiteral(" and ShoppingListBuffer.ShoppingItem = ") +
                                mduLib::SqlTextLiteral(lesson.item.trimmed()) +
                                QStringLiteral(" and ShoppingListBuffer.Shop = ") + mduLib::SqlTextLiteral(lesson.shop)))
            return false;
    }
    return true;
}

// The list's row, found by its name or added; its key, or -1 when it could not be written.
qint32 writeListRow(clsDatabase& product, const ListRow& row)
{
    clsShoppinglist lists;
    lists.SetDatabase(&product);
    qint32 id = lists.GetIDByName(row.name);
    if (id == -1)
        id = row.listID;
    const bool adding = id == -1;
    lists.OpenRecordSet(lists.TableName(), 1);
    if (!lists.StartUpdate(id))
        return -1;
    // A stored list keeps the notes and status nobody changed: an empty notes box over notes
    // never written is no edit, nor is a status the list window never shows.
    const bool notesChanged = adding || lists.GetNotes() != row.notes;
    if (!lists.PutName(row.name.trimmed()) || !lists.PutLastModified(mduLib::NowVariant())
        || (notesChanged && !lists.PutNotes(row.notes)) || (adding && !lists.PutStatus(QString())) || !lists.Update())
        return -1;
    return lists.GetIDByName(row.name);
}

// The unstruck buffer lines with their shop items, as `from ... where` text: the lines a list
// stores. A stored line is one of them when it names its shop item in its unit (units compare as
// the buffer compares them; a blank one and none are one).
const QString kStoredLinesJoin = QStringLiteral(
    "ShoppingItem si, Shop s, Product p, ShoppingListBuffer slb where s.Name=slb.shop and p.ProductID = slb.ProductID"
    " and s.ShopID = si.ShopID and p.ProductID = si.ProductID and ") + kUnstruck;
const QString kSameStoredLine = QStringLiteral(
    " and si.ShoppingItemID = ShoppingListItem.ShoppingItemID and Nz(slb.Unit, '') = Nz(ShoppingListItem.PurchaseQtyUnit, '')");

// The list's stored lines made the buffer's: a line the person left as it was keeps its row and
// key, a changed quantity is written in its row, and only lines added or removed are inserted or
// deleted. A save that rewrote every line gave unchanged lines new keys. Lines that come to one
// shop item in one unit are one stored line holding their sum, so no quantity is lost.
bool storeListLines(clsDatabase& product, qint32 listID)
{
    const QString ofList = QStringLiteral(" where ShoppingListID=%1 and ").arg(listID);
    const QString held = QStringLiteral("(select %1 from ") + kStoredLinesJoin + kSameStoredLine + QStringLiteral(")");
    if (!product.Execute(QStringLiteral("delete from ShoppingListItem") + ofList + QStringLiteral("not exists ") +
                         held.arg(QStringLiteral("*"))))
        return false;
    if (!product.Execute(QStringLiteral("update ShoppingListItem set PurchaseQty = ") + held.arg(QStringLiteral("Sum(slb.Qty)")) +
                         ofList + QStringLiteral("(PurchaseQty is null or PurchaseQty <> ") +
                         held.arg(QStringLiteral("Sum(slb.Qty)")) + QStringLiteral(")")))
        return false;
    // A unit respelt only in letter case ("kg" to "KG") is still the line's unit, so the line
    // keeps its row, but it is an edit the person made: the stored line takes the new spelling.
    const QString unit = held.arg(QStringLiteral("Min(slb.Unit)"));
    if (!product.Execute(QStringLiteral("update ShoppingListItem set PurchaseQtyUnit = ") + unit + ofList +
                         QStringLiteral("StrComp(Nz(PurchaseQtyUnit, ''), Nz(") + unit + QStringLiteral(", ''), 0) <> 0")))
        return false;
    return product.Execute(
        QStringLiteral("insert into ShoppingListItem select %1 as ShoppingListID,si.ShoppingItemID as ShoppingItemID,"
                       "Sum(slb.Qty) as PurchaseQty,Min(slb.Unit) as PurchaseQtyUnit from ")
            .arg(listID) +
        kStoredLinesJoin +
        QStringLiteral(" and not exists (select * from ShoppingListItem sli where sli.ShoppingListID=%1 and"
                       " sli.ShoppingItemID = si.ShoppingItemID and Nz(sli.PurchaseQtyUnit, '') = Nz(slb.Unit, ''))"
                       " group by si.ShoppingItemID, Nz(slb.Unit, '')")
            .arg(listID));
}

} // namespace

SaveResult SaveList(clsDatabase& product, const ListRow& row, const QList<LineLesson>& lessons)
{
    SaveResult result;
    try {
        // A product deleted while the list held it is not made again under its old name: the
        // person is told, and nothing is stored until its lines are dealt with.
        result.ofDeletedProducts = linesOfDeletedProducts(product);
        if (!result.ofDeletedProducts.isEmpty())
            return result;
        Transaction transaction({&product});
        if (!makeMissingProducts(product) || !teachKnownProducts(product, lessons)
            || !storeShoppingItems(product, lessons))
            return result;
        const qint32 id = writeListRow(product, row);
        if (id < 0 || !storeListLines(product, id))
            return result;
        transaction.commit();
        result.saved = true;
        result.listID = id;
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("SaveAll"), QString());
        return result;
    }
    result.notStored = LinesNotStored(product);
    return result;
}

bool StoreShoppingItems(clsDatabase& product, const QList<LineLesson>& lessons)
{
    try {
        Transaction transaction({&product});
        if (!makeMissingProducts(product) || !storeShoppingItems(product, lessons))
            return false;
        transaction.commit();
        return true;
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("StoreShoppingItems"), QString());
        return false;
    }
}

QList<UnstoredLine> LinesNotStored(clsDatabase& product)
{
    QList<UnstoredLine> lines;
    try {
        auto rs = product.OpenRecordSetOrThrow(
            QStringLiteral("select slb.ShoppingItem, slb.Shop from ShoppingListBuffer slb where ") + kUnstruck +
            QStringLiteral(" and (slb.Shop is null or not exists (select * from Shop s where s.Name = slb.Shop)"
                           " or not exists (select * from Product p where p.ProductID = slb.ProductID))"
                           " order by slb.ShoppingItem"));
        for (; !rs->IsEOF(); rs->MoveNext())
            lines.append({vb::CStr(rs->Field(0)), vb::CStr(rs->Field(1))});
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("LinesNotStored"), QString());
    }
    return lines;
}

QStringList LinesNotAsShown(clsDatabase& product, qint32 listID, const QList<ShownLine>& shown, bool whole)
{
    const auto keyOf = [](const QString& item, const QString& shop, const QString& unit) {
        return ShoppingListBuffer::LineKey(item.trimmed(), shop.trimmed(), unit.trimmed());
    };
    const auto nameOf = [](const QString& item, const QString& shop) {
        return shop.trimmed().isEmpty() ? item.trimmed() : QStringLiteral("%1 (%2)").arg(item.trimmed(), shop.trimmed());
    };
    // The list stores a quantity in single precision: 0.1 shown is the 0.1 stored.
    const auto sameQty = [](double a, double b) { return float(a) == float(b); };
    struct Stored {
        QString item;
        QString shop;
        double qty = 0;
    };
    QHash<QString, Stored> stored;
    QStringList keys;   // the stored lines in the order read
    try {
        auto rs = product.OpenRecordSetOrThrow(
            QStringLiteral("select p.Name, s.Name, sli.PurchaseQtyUnit, sli.PurchaseQty from ShoppingListItem sli,"
                           " ShoppingItem si, Product p, Shop s where sli.ShoppingListID = %1 and"
                           " si.ShoppingItemID = sli.ShoppingItemID and p.ProductID = si.ProductID and"
                           " s.ShopID = si.ShopID order by p.Name, s.Name")
                .arg(listID));
        for (; !rs->IsEOF(); rs->MoveNext()) {
            const QString key = keyOf(vb::CStr(rs->Field(0)), vb::CStr(rs->Field(1)), vb::CStr(rs->Field(2)));
            if (!stored.contains(key))
                keys.append(key);
            Stored& line = stored[key];
            line.item = vb::CStr(rs->Field(0));
            line.shop = vb::CStr(rs->Field(1));
            line.qty += rs->Field(3).isNull() ? 0 : vb::CDbl(rs->Field(3));
        }
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("ReadBack"), QStringLiteral("ShoppingListItem"));
        return {QStringLiteral("the list's lines: they could not be read back")};
    }
    QHash<QString, double> shownQty;
    QStringList shownKeys;
    QHash<QString, ShownLine> shownLine;
    for (const ShownLine& line : shown) {
        const QString key = keyOf(line.item, line.shop, line.unit);
        if (!shownQty.contains(key)) {
            shownKeys.append(key);
            shownLine.insert(key, line);
        }
        shownQty[key] += line.qty;
    }
    QStringList differ;
    for (const QString& key : std::as_const(shownKeys)) {
        const ShownLine& line = shownLine[key];
        const auto found = stored.constFind(key);
        if (found == stored.cend())
            differ.append(nameOf(line.item, line.shop) + QStringLiteral(": the list holds no such line"));
        else if (!sameQty(found->qty, shownQty[key]))
            differ.append(nameOf(line.item, line.shop) +
                          QStringLiteral(": Qty %1 is stored").arg(mduLib::NumberText(double(float(found->qty)))));
    }
    if (whole)
        for (const QString& key : std::as_const(keys))
            if (!shownQty.contains(key))
                differ.append(nameOf(stored[key].item, stored[key].shop) + QStringLiteral(": stored, but not on the list shown"));
    return differ;
}

bool RenameList(clsDatabase& product, qint32 listID, const QString& newName)
{
    clsShoppinglist lists;
    lists.SetDatabase(&product);
    lists.OpenRecordSet(lists.TableName(), 1);
    return lists.StartUpdate(listID) && lists.PutName(newName) && lists.Update();
}

bool DeleteList(clsDatabase& product, qint32 listID)
{
    try {
        Transaction transaction({&product});
        if (!product.Execute(QStringLiteral("delete from ShoppingListItem where ShoppingListID =%1").arg(listID)) ||
            !product.Execute(QStringLiteral("delete from ShoppingList where ShoppingListID =%1").arg(listID)) ||
            !product.Execute(QStringLiteral("delete from ShoppingListBuffer")))
            return false;
        transaction.commit();
        return true;
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("DeleteCurrentList"), QString());
        return false;
    }
}

bool IsListDeletable(clsDatabase& product, const QString& listName)
{
    if (listName.trimmed().isEmpty())
        return false;
    try {
        // Whether a purchase names the list: one column answers it.
        auto rs = product.OpenRecordSetOrThrow(QStringLiteral("select ShoppingList.Name from qryShoppingListPurchase where "
                                                              "ShoppingList.Name=") +
                                               mduLib::SqlTextLiteral(listName.trimmed()));
        return rs->IsEOF();
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("IsListDeletable"), QString());
        return false;
    }
}

QString BackupFilePath(const QString& shoppingListFolder, const QDateTime& now)
{
    QString date = vb::ShortDateText(now.date());
    date.replace(QLatin1Char('/'), QLatin1Char('-'));
    return shoppingListFolder + QStringLiteral("backup/shoppinglist") + date + now.toString(QStringLiteral("HHmmss")) +
           QStringLiteral(".txt");
}

} // namespace cw::mduShoppingListSave
