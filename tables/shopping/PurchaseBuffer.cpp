/*
 * Keeps a purchase's lines in a work table while they are edited, and turns them into grid cells
 * and back. loadPurchase replaces the table's rows and lines reads them out as texts; insertLine
 * and updateLine both go through writeLine, which normalises the cells, finds or makes the
 * shopping item, works out the total and stores numbers. A row is known by its PurchaseDetailID,
 * which travels in a grid column without a header and which updateLine and deleteLines need back.
 * Changes of several statements run in one Transaction, and leaving before its commit undoes them.
 */
#include "tables/shopping/PurchaseBuffer.h"

#include "data/DataMessages.h"
#include "data/StoredNumber.h"
#include "lib/mduLib.h"
#include "platform/VbValue.h"
#include "tables/catalogue/clsProduct.h"
#include "tables/catalogue/clsShop.h"
#include "tables/shopping/clsShoppingItem.h"
#include "tables/shopping/mduLineValues.h"


namespace cw {

using mduLineValues::NumberLiteral;
using mduLineValues::ReadMoney;
using mduLineValues::ReadNumber;

namespace {

const QString kTable = QStringLiteral("PurchaseBuffer");

// A null gives an empty cell, so a quantity that was not stored stays distinct from a stored 0.
QString numberText(const QVariant& value)
{
    if (value.isNull())
        return QString();
    return mduLib::NumberText(StoredNumber(value));
}

QString moneyText(const QVariant& value)
{
    return value.isNull() ? QString() : mduLib::FormatMoney(StoredNumber(value));
}

// The orders the grid's header offers, by the name the query's columns carry.
const QStringList& orderKeys()
{
    // OrderByColumn picks from this list by position and lines() matches against its texts, so a
    // key that is moved here must be moved in that switch too.
    static const QStringList keys = {QStringLiteral("Product.Name"), QStringLiteral("PurchaseBuffer.Qty"),
                                     QStringLiteral("PurchaseBuffer.NormalPrice"), QStringLiteral("ItemLocation"),
                                     QStringLiteral("Shop.Name"), QStringLiteral("Category.Name")};
    return keys;
}

} // namespace

const QStringList& PurchaseColumnHeaders()
{
    // The positions are those of PurchaseColumn: ten titles for columns 0 to 9, then four blanks
    // for the detail ID, the status and the two empty columns.
    static const QStringList headers = {
        QStringLiteral("No."),    QStringLiteral("Shopping Item"), QStringLiteral("Qty"),
        QStringLiteral("Unit"),   QStringLiteral("Normal"),        QStringLiteral("Special"),
        QStringLiteral("Total"),  QStringLiteral("Location"),      QStringLiteral("Shop"),
        QStringLiteral("Category"), QString(), QString(), QString(), QString()};
    return headers;
}

// A blank cell or one that is no whole number gives -1, which updateLine takes as a line that has
// no row yet.
qint32 PurchaseLine::detailID() const
{
    const QString text = cells.value(PColDetailID).trimmed();
    bool ok = false;
    const qint32 id = text.toInt(&ok);
    return ok ? id : -1;
}

// The comparison is exact: a lower-case "p" or a blank is a normal line.
bool PurchaseLine::struck() const
{
    return cells.value(PColStatus) == QLatin1String("P");
}

PurchaseBuffer::PurchaseBuffer(clsDatabase& product) : m_db(product) {}

bool PurchaseBuffer::clear()
{
    return m_db.Execute(mduLib::BuildDeleteSql(kTable, QString()));
}

bool PurchaseBuffer::loadPurchase(qint32 purchaseID)
{
    try {
        // Emptying, copying and filling in the places stand or fall together: each return before
        // the commit brings the earlier lines back.
        Transaction transaction({&m_db});
        if (!clear())
            return false;
        // With an ID of 0 or less nothing is copied, and the emptied table is what gets committed.
        if (purchaseID > 0) {
            // The columns are named: the work table has two more than PurchaseDetail, and a loaded
            // line takes the default status "N".
            const QString columns = QStringLiteral("PurchaseDetailID,PurchaseID,ShoppingItemID,Qty,Unit,NormalPrice,"
                                                   "SpecialPrice,Total");
            // The first arg replaces both %1 markers, so the target and source columns are the
            // same list in the same order; the second fills %2.
            if (!m_db.Execute(QStringLiteral("insert into PurchaseBuffer (%1) select %1 from PurchaseDetail where "
                                             "PurchaseID=%2")
                                  .arg(columns)
                                  .arg(purchaseID)))
                return false;
            // A line stored before totals were made to the cent shows and posts its cents.
            mduLineValues::SettleLineTotals(m_db, kTable, QString());
            // The place is not part of PurchaseDetail, so it is looked up once the rows are in, by
            // their shopping item. A line whose item has no match in the query keeps what the
            // insert left there.
            if (!m_db.Execute(QStringLiteral("update PurchaseBuffer,qryCategoryLocation set ItemLocation = "
                                             "CategoryLocation.Name where PurchaseBuffer.ShoppingItemID = "
                                             "ShoppingItem.ShoppingItemID")))
                return false;
        }
        transaction.commit();
        return true;
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("LoadPurchaseBuffer"), QString());
        return false;
    }
}

QHash<qint32, QHash<int, QString>> PurchaseBuffer::StoredCells(clsDatabase& product, qint32 purchaseID,
                                                                const QList<qint32>& shoppingItemIDs)
{
    QHash<qint32, QHash<int, QString>> stored;
    // Without any IDs the condition would read "in ()", which is no valid SQL.
    if (shoppingItemIDs.isEmpty())
        return stored;
    QStringList keys;
    for (const qint32 id : shoppingItemIDs)
        keys << mduLib::CNumberText(id);
    auto rs = product.OpenRecordSetOrThrow(
        QStringLiteral("select ShoppingItemID, Qty, Unit, NormalPrice, SpecialPrice, Total from PurchaseDetail where "
                       "PurchaseID=%1 and ShoppingItemID in (%2)")
            .arg(mduLib::CNumberText(purchaseID), keys.join(QLatin1Char(','))),
        dbOpenSnapshot);
    // The hash holds one entry for each shopping item: when the purchase has two lines of the same
    // item, the row read last replaces the other.
    for (; !rs->IsEOF(); rs->MoveNext())
        stored.insert(vb::CLng(rs->Field(0)), {{PColQty, numberText(rs->Field(1))},
                                               {PColUnit, vb::CStr(rs->Field(2))},
                                               {PColNormal, moneyText(rs->Field(3))},
                                               {PColSpecial, moneyText(rs->Field(4))},
                                               {PColTotal, moneyText(rs->Field(5))}});
    return stored;
}

QString PurchaseBuffer::OrderByColumn(int column)
{
    // Columns such as the unit or the total have no order of their own; the empty text makes
    // lines() fall back to the detail ID.
    switch (column) {
    case PColItem: return orderKeys().at(0);
    case PColQty: return orderKeys().at(1);
    case PColNormal: return orderKeys().at(2);
    case PColLocation: return orderKeys().at(3);
    case PColShop: return orderKeys().at(4);
    case PColCategory: return orderKeys().at(5);
    default: return QString();
    }
}

QList<PurchaseLine> PurchaseBuffer::lines(const QString& orderBy)
{
    QList<PurchaseLine> out;
    QString order = QStringLiteral("PurchaseDetailID");
    // The caller's text is compared with the known keys and does not itself enter the statement: "
    // shop.name " gives "Shop.Name, PurchaseDetailID", an unknown text leaves the plain detail ID.
    // The ID at the end keeps lines with equal keys in a fixed order.
    for (const QString& key : orderKeys()) {
        if (key.compare(orderBy.trimmed(), Qt::CaseInsensitive) == 0)
            order = key + QStringLiteral(", PurchaseDetailID");
    }
    try {
        auto rs = m_db.OpenRecordSetOrThrow(QStringLiteral("select * from qryPurchaseBuffer order by ") + order);
        int number = 0;
        for (; !rs->IsEOF(); rs->MoveNext()) {
            PurchaseLine line;
            // Filled to the full width first, because the assignments below index into the list
            // and columns 12 and 13 are not set by any of them.
            line.cells = QStringList(PurchaseColumnCount, QString());
            // The number is counted while reading and is not stored, so the same line gets another
            // one under another order.
            line.cells[PColNo] = mduLib::NumberText(++number);
            line.cells[PColItem] = vb::CStr(rs->Field(QStringLiteral("Product.Name")));
            line.cells[PColQty] = numberText(rs->Field(QStringLiteral("PurchaseBuffer.Qty")));
            line.cells[PColUnit] = vb::CStr(rs->Field(QStringLiteral("Unit")));
            line.cells[PColNormal] = moneyText(rs->Field(QStringLiteral("PurchaseBuffer.NormalPrice")));
            line.cells[PColSpecial] = moneyText(rs->Field(QStringLiteral("SpecialPrice")));
            line.cells[PColTotal] = moneyText(rs->Field(QStringLiteral("Total")));
            line.cells[PColLocation] = vb::CStr(rs->Field(QStringLiteral("ItemLocation")));
            line.cells[PColShop] = vb::CStr(rs->Field(QStringLiteral("Shop.Name")));
            line.cells[PColCategory] = vb::CStr(rs->Field(QStringLiteral("Category.Name")));
            line.cells[PColDetailID] = vb::CStr(rs->Field(QStringLiteral("PurchaseDetailID")));
            const QString status = vb::CStr(rs->Field(QStringLiteral("LineStatus")));
            // Anything but "P", null included, reaches the grid as "N", so the grid sees just
            // these two.
            line.cells[PColStatus] = status == QLatin1String("P") ? status : QStringLiteral("N");
            line.shoppingItemID = vb::CLng(rs->Field(QStringLiteral("ShoppingItem.ShoppingItemID")));
            out.append(line);
        }
    } catch (const DataError& e) {
        // Lines read before the error are still returned, so a short list can also mean a failed
        // read.
        data::ShowError(&e, QStringLiteral("FillPurchaseGrid"), QString());
    }
    return out;
}

// Struck lines are counted too, unlike in totalCost. A failed read shows its box and gives 0, the
// same as an empty table.
int PurchaseBuffer::countLines()
{
    try {
        auto rs = m_db.OpenRecordSetOrThrow(QStringLiteral("select Count(*) as N from PurchaseBuffer"));
        return rs->IsEOF() ? 0 : rs->Field(0).toInt();
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("CountPurchaseLines"), QString());
        return 0;
    }
}

double PurchaseBuffer::totalCost()
{
    try {
        // The null test is needed because in SQL a null status is neither equal nor unequal to
        // 'P', and such a line would drop out of the sum. The special price is not read: 2 at a
        // normal 3.00 and a special 2.50 add 6.00.
        return mduLineValues::CostOfLines(m_db, QStringLiteral("select Qty, NormalPrice from PurchaseBuffer "
                                                               "where LineStatus <> 'P' or LineStatus is null"))
            .Amount();
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("RefreshPurchaseTotals"), QString());
        return 0;
    }
}

// Looks up product and shop by their trimmed names, then the item that joins them. An item that
// exists is returned as it is unless a new price is to be written; one that does not is created
// with `normalPrice`, whatever `reprice` says. No transaction is opened here, so the caller's
// covers the new row.
qint32 PurchaseBuffer::ensureShoppingItem(const QString& product, const QString& shop, double normalPrice, bool reprice)
{
    clsProduct products;
    products.SetDatabase(&m_db);
    clsShop shops;
    shops.SetDatabase(&m_db);
    const qint32 productID = products.GetIDByName(product.trimmed());
    const qint32 shopID = shops.GetIDByName(shop.trimmed());
    if (productID == -1 || shopID == -1)
        return -1;
    clsShoppingItem item;
    item.SetDatabase(&m_db);
    const qint32 found = item.GetIDByProductShopID(productID, shopID);
    // A price of 0 is no price: it never writes over the one the shop item holds.
    if (found != -1 && (!reprice || normalPrice == 0))
        return found;
    item.OpenRecordSet(item.TableName(), 1);
    // `found` is -1 when a row is to be added, otherwise the key of the row to change.
    if (!item.StartUpdate(found))
        return -1;
    bool ok = item.PutProductID(productID) && item.PutShopID(shopID) && item.PutNormalPrice(normalPrice);
    // The note is put on a new item alone; giving an existing one a new price leaves its notes as
    // they were.
    if (found == -1)
        ok = ok && item.PutNotes(QStringLiteral("Created by Purchase"));
    if (!ok || !item.Update())
        return -1;
    // The key of a new row is not known here, so it is read back by its product and shop.
    return found != -1 ? found : item.GetIDByProductShopID(productID, shopID);
}

QString PurchaseBuffer::NormalizeCell(int column, const QString& value, const QString& defaultUnit)
{
    switch (column) {
    case PColQty: {
        double qty = 0;
        // "abc" and "-2" become "1", while "0" stays "0". A number keeps the user's own text,
        // trimmed, and is turned into a value later by writeLine.
        if (!vb::TryParseNumber(value.trimmed(), qty) || qty < 0)
            return QStringLiteral("1");
        return value.trimmed();
    }
    case PColUnit:
        // Blanks alone count as no unit, but a unit that has text is returned with its outer
        // blanks.
        return value.trimmed().isEmpty() ? defaultUnit : value;
    case PColNormal:
    case PColSpecial: {
        // A price is a number or a money text of the user's locale ("$2.50"); anything else is none.
        double number = 0;
        if (vb::TryParseNumber(value.trimmed(), number))
            return value.trimmed();
        // A text that cannot be read and one that reads as zero both end up as "0", which for a
        // special price means there is none.
        return ReadMoney(value) == 0 ? QStringLiteral("0") : value.trimmed();
    }
    default:
        return value;
    }
}

double PurchaseBuffer::LineTotal(const QString& qty, const QString& normal, const QString& special)
{
    return mduLineValues::LineTotal(qty, normal, special);
}

// Works on a line of its own, so the normalised cells and the total are not handed back; the
// caller gets the new key in the result. No default unit is passed, so a blank unit is stored
// blank.
PurchaseBuffer::WriteResult PurchaseBuffer::insertLine(qint32 purchaseID, const QString& product, const QString& shop,
                                                       const QString& qty, const QString& unit, const QString& normal,
                                                       const QString& special, const QString& status)
{
    PurchaseLine line;
    line.cells = QStringList(PurchaseColumnCount, QString());
    line.cells[PColItem] = product;
    line.cells[PColShop] = shop;
    line.cells[PColQty] = qty;
    line.cells[PColUnit] = unit;
    line.cells[PColNormal] = normal;
    line.cells[PColSpecial] = special;
    line.cells[PColStatus] = status;
    return writeLine(purchaseID, line, true, QString());
}

PurchaseBuffer::WriteResult PurchaseBuffer::updateLine(qint32 purchaseID, PurchaseLine& line, const QString& defaultUnit)
{
    // Without a key there is no row to update. The empty result has `written` false and no refusal
    // text.
    if (line.detailID() < 0)
        return {};
    return writeLine(purchaseID, line, false, defaultUnit);
}

// The shared path of insertLine and updateLine; `insert` decides just the statement and how the
// key is found. Cells are normalised before the transaction starts, so they stay normalised in
// `line` even when the write then fails.
PurchaseBuffer::WriteResult PurchaseBuffer::writeLine(qint32 purchaseID, PurchaseLine& line, bool insert,
                                                      const QString& defaultUnit)
{
    WriteResult result;
    // A row from the grid may be shorter than the enum, and the at() calls below need every column
    // to exist.
    while (line.cells.size() < PurchaseColumnCount)
        line.cells.append(QString());
    QStringList& c = line.cells;
    const QString product = c.at(PColItem).trimmed();
    const QString shop = c.at(PColShop).trimmed();
    for (int column : {PColQty, PColNormal, PColSpecial})
        c[column] = NormalizeCell(column, c.at(column));
    if (!defaultUnit.isEmpty())
        c[PColUnit] = NormalizeCell(PColUnit, c.at(PColUnit), defaultUnit);
    const double qty = ReadNumber(c.at(PColQty));
    const double normal = ReadMoney(c.at(PColNormal));
    const double special = ReadMoney(c.at(PColSpecial));
    // The total comes from the values being stored, not from the line's Total cell: 3 at a normal
    // 2.50 and a special 2.00 give 6.00, and with a special of 0 they give 7.50.
    const double total = mduLineValues::LineTotal(qty, normal, special);

    try {
        Transaction transaction({&m_db});
        // A line names its product at its shop; without the pair in the catalogue it could not be
        // shown, saved or posted, so it is refused rather than written with no shopping item.
        const qint32 itemID = ensureShoppingItem(product, shop, normal, false);
        if (itemID == -1) {
            result.refusal = QStringLiteral("\"%1\" at \"%2\" is not in the catalogue.").arg(product, shop);
            return result;
        }
        const QString status = c.at(PColStatus) == QLatin1String("P") ? QStringLiteral("P") : QStringLiteral("N");
        const QString purchase = mduLib::CNumberText(purchaseID);
        QString sql;
        if (insert) {
            // The values and the column names below are matched by position, so both lists must
            // change together. PurchaseDetailID is not among them; the table assigns it.
            sql = mduLib::BuildInsertSql(
                kTable,
                QStringList{purchase, mduLib::CNumberText(itemID), NumberLiteral(qty), mduLib::SqlTextLiteral(c.at(PColUnit)),
                            NumberLiteral(normal), NumberLiteral(special), NumberLiteral(total),
                            mduLib::SqlTextLiteral(status)}
                    .join(QLatin1Char(',')),
                QStringLiteral("PurchaseID,ShoppingItemID,Qty,Unit,NormalPrice,SpecialPrice,Total,LineStatus"));
        } else {
            sql = mduLib::BuildUpdateSetSql(
                kTable,
                QStringList{QStringLiteral("PurchaseID=") + purchase, QStringLiteral("ShoppingItemID=%1").arg(itemID),
                            QStringLiteral("Qty=") + NumberLiteral(qty),
                            QStringLiteral("Unit=") + mduLib::SqlTextLiteral(c.at(PColUnit)),
                            QStringLiteral("NormalPrice=") + NumberLiteral(normal),
                            QStringLiteral("SpecialPrice=") + NumberLiteral(special),
                            QStringLiteral("Total=") + NumberLiteral(total),
                            QStringLiteral("LineStatus=") + mduLib::SqlTextLiteral(status)}
                    .join(QLatin1Char(',')),
                QStringLiteral("PurchaseDetailID=%1").arg(line.detailID()));
        }
        if (!m_db.Execute(sql))
            return result;
        if (insert) {
            // The new key is taken as the highest in the table, read before the commit so that the
            // row just added is still the latest. This relies on keys being given out in rising
            // order.
            auto rs = m_db.OpenRecordSetOrThrow(QStringLiteral("select Max(PurchaseDetailID) as K from PurchaseBuffer"));
            result.detailID = rs->IsEOF() ? -1 : vb::CLng(rs->Field(0));
        } else {
            result.detailID = line.detailID();
        }
        // By now `detailID` is already set, so callers must go by `written` to know whether the
        // line was stored.
        if (!transaction.commit())
            return result;
        // The caller's line takes its item and total once the commit has succeeded, so a failed
        // write does not show a total that the table lacks.
        line.shoppingItemID = itemID;
        c[PColTotal] = mduLib::FormatMoney(total);
        result.written = true;
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("UpdatePurchaseLine"), QString());
    }
    return result;
}

PurchaseBuffer::DeleteResult PurchaseBuffer::deleteLines(const QList<qint32>& detailIDs)
{
    DeleteResult result;
    try {
        Transaction transaction({&m_db});
        for (qint32 id : detailIDs) {
            // A failed statement has shown its box; the transaction takes back the lines before it.
            if (!m_db.Execute(mduLib::BuildDeleteSql(kTable, QStringLiteral("PurchaseDetailID=%1").arg(id))))
                return result;
            // Each key must remove exactly one row. With 4, 5 and 9, where 5 is already gone, the
            // deletion of 4 is undone and 9 is not tried; a key listed twice fails the same way on
            // its second turn.
            if (m_db.RecordsAffected() != 1) {
                result.refusal = QStringLiteral("A line to delete is no longer in the purchase: nothing was deleted.");
                return result;
            }
        }
        // An empty list reaches this point too and reports whatever the commit returns.
        result.deleted = transaction.commit();
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("DeletePurchaseLines"), QString());
    }
    return result;
}

} // namespace cw
