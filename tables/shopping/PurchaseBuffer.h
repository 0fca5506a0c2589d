#pragma once

#include "data/clsDatabase.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The lines of the purchase being edited: the work table PurchaseBuffer of the product database,
// one row per line of the purchase window's grid. Showing a purchase copies its PurchaseDetail
// rows here; each line the user leaves is written back at once; saving copies the unstruck rows
// back into PurchaseDetail (mduPurchaseConfirm). A LineStatus of "P" marks a struck line (not
// bought); any other status, null included, is a normal line.
//
// Every write stores numbers: the grid's texts ("$2.50", "1,5" in a decimal-comma locale) are
// read before they are written, and Total is Qty times the special price when there is one, else
// times the normal price, to the cent, so the sums the ledger posting reads add up to what the
// grid shows.

namespace cw {

// Grid columns of a purchase line.
enum PurchaseColumn {
    PColNo = 0,
    PColItem = 1,
    PColQty = 2,
    PColUnit = 3,
    PColNormal = 4,
    PColSpecial = 5,
    PColTotal = 6,
    PColLocation = 7,
    PColShop = 8,
    PColCategory = 9,
    PColDetailID = 10,
    PColStatus = 11,
    PurchaseColumnCount = 14   // columns 12 and 13 hold nothing
};

// The grid's headers, columns 0 to 13 (blank headers hide their columns).
const QStringList& PurchaseColumnHeaders();

// One line as the grid shows it (cells by PurchaseColumn) and the shopping item it stands for.
struct PurchaseLine {
    QStringList cells;
    qint32 shoppingItemID = -1;
    qint32 detailID() const;
    bool struck() const;
};

class PurchaseBuffer {
public:
    explicit PurchaseBuffer(clsDatabase& product);

    bool clear();
    // The buffer replaced by the lines of the stored purchase `purchaseID` (emptied for 0 or
    // less), each with the place of its category in its shop. False, the buffer unchanged, on failure.
    bool loadPurchase(qint32 purchaseID);

    // The lines in the given order ("" keeps the table's own), as grid cells.
    QList<PurchaseLine> lines(const QString& orderBy = QString());
    // The order `lines` takes for the lines by that grid column: the item, quantity, normal
    // price, location, shop or category; "" for any other column.
    static QString OrderByColumn(int column);
    int countLines();

    // Sum of Qty x NormalPrice over the lines not struck (a struck line is taken out of the
    // purchase: the save leaves it out), each line to the cent (mduLineValues::CostOfLines); 0
    // when there are none.
    double totalCost();

    struct [[nodiscard]] WriteResult {
        bool written = false;
        QString refusal;     // why the line was refused before anything was written
        qint32 detailID = -1;
    };
    // Adds a line of `product` bought at `shop`; a product or shop the catalogue lacks is refused,
    // a shop that lacks the product's shopping item gets one. Qty and prices are normalised.
    WriteResult insertLine(qint32 purchaseID, const QString& product, const QString& shop, const QString& qty,
                           const QString& unit, const QString& normal, const QString& special,
                           const QString& status = QStringLiteral("N"));
    // Writes one grid line back into its row (found by its detail ID). Qty and prices are
    // normalised in `line.cells` first, so the grid shows what was stored; the shopping item of
    // the line's product at its shop is made when missing.
    WriteResult updateLine(qint32 purchaseID, PurchaseLine& line, const QString& defaultUnit = QString());
    struct [[nodiscard]] DeleteResult {
        bool deleted = false;
        QString refusal;     // why nothing was deleted, when no box of the data layer said it
    };
    // Deletes the lines with these keys, all of them or none: a refused write, or a line another
    // road took away meanwhile, leaves every line in place.
    DeleteResult deleteLines(const QList<qint32>& detailIDs);

    // The shopping item of `product` at `shop`, made when missing (notes "Created by Purchase")
    // or, with `reprice` and a price other than 0 (none), given the normal price. -1 when the
    // product or shop is not in the catalogue or the row could not be written.
    [[nodiscard]] qint32 ensureShoppingItem(const QString& product, const QString& shop, double normalPrice, bool reprice);

    // The stored lines of purchase `purchaseID` of those shopping items, as the grid shows a line
    // loaded from them (Qty, Unit and the prices and total, by PurchaseColumn), by shopping item:
    // a save's lines read back from the purchase, not from this work table. Throws when they
    // cannot be read.
    static QHash<qint32, QHash<int, QString>> StoredCells(clsDatabase& product, qint32 purchaseID,
                                                          const QList<qint32>& shoppingItemIDs);
    // The value a grid cell is kept as when its line is left: Qty 1 unless it reads as a number
    // not below 0, a blank unit `defaultUnit`, a price that is no number 0.
    static QString NormalizeCell(int column, const QString& value, const QString& defaultUnit = QString());
    // Qty x special price when that is not 0, else Qty x normal price (texts as the grid shows
    // them), to the cent (mduLineValues::LineTotal).
    static double LineTotal(const QString& qty, const QString& normal, const QString& special);

private:
    WriteResult writeLine(qint32 purchaseID, PurchaseLine& line, bool insert, const QString& defaultUnit);

    clsDatabase& m_db;
};

} // namespace cw
