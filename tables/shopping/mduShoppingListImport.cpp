#include "tables/shopping/mduShoppingListImport.h"

#include "data/DataError.h"
#include "lib/mduLibDates.h"
#include "lib/mduLibNumbers.h"
#include "platform/VbValue.h"
#include "tables/shopping/mduLineValues.h"

#include <QHash>
#include <QSet>

namespace cw::mduShoppingListImport {

namespace {

// Names compare as the tables compare texts: without regard to letter case.
QString key(const QString& name)
{
    return name.toCaseFolded();
}

struct Product {
    qint32 id = 0;
    QString category;
    QString unit;
};

// The catalogue as a line of the list reads it, read once for the whole file.
struct Catalogue {
    QHash<QString, Product> products;   // the first product of a name, by ID
    QSet<QString> categories;
    QSet<QString> units;
    QSet<QString> shops;
    QString firstCategory;
    QString firstUnit;

    explicit Catalogue(clsDatabase& db)
    {
        auto rs = db.OpenRecordSetOrThrow(
            QStringLiteral("select Product.ProductID, Product.Name, Category.Name, QtyUnit.Name from (Product left join "
                           "Category on Product.CategoryID = Category.CategoryID) left join QtyUnit on Product.QtyUnitID = "
                           "QtyUnit.QtyUnitID order by Product.ProductID"),
            dbOpenSnapshot);
        for (; !rs->IsEOF(); rs->MoveNext()) {
            const QString name = key(vb::CStr(rs->Field(1)));
            if (!products.contains(name))
                products.insert(name, {rs->Field(0).toInt(), vb::CStr(rs->Field(2)), vb::CStr(rs->Field(3))});
        }
        // The first of a table as "select * from" lists it: what a blank category or unknown unit becomes.
        auto names = [&db](const QString& table, QSet<QString>& into, QString* first) {
            auto r = db.OpenRecordSetOrThrow(QStringLiteral("select * from ") + table, dbOpenSnapshot);
            for (; !r->IsEOF(); r->MoveNext()) {
                const QString name = vb::CStr(r->Field(QStringLiteral("Name")));
                if (first && into.isEmpty())
                    *first = name;
                into.insert(key(name));
            }
        };
        names(QStringLiteral("Category"), categories, &firstCategory);
        names(QStringLiteral("QtyUnit"), units, &firstUnit);
        names(QStringLiteral("Shop"), shops, nullptr);
    }

    const Product* product(const QString& name) const
    {
        const auto it = products.constFind(key(name));
        return it == products.cend() ? nullptr : &*it;
    }
};

} // namespace

PreparedList PrepareLines(clsDatabase& product, const QList<mduShoppingListFile::ImportedLine>& lines, int grid,
                          const LineDefaults& defaults, const Step& step, bool* cancelled)
{
    if (cancelled)
        *cancelled = false;
    PreparedList out;
    if (grid != 0 && grid != 1)
        return out;
    const Catalogue catalogue(product);
    ShoppingListBuffer buffer(product);
    QSet<QString> listed;
    out.rows.reserve(lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Every few hundred lines: the reporter is cheap, but not free.
        if (step && i % 256 == 0 && !step(int(i))) {
            if (cancelled)
                *cancelled = true;
            return {};
        }
        const mduShoppingListFile::ImportedLine& line = lines[i];
        const QString item = line.item;
        const QString trimmedItem = item.trimmed();
        if (trimmedItem.isEmpty() || listed.contains(key(trimmedItem)))
            continue;
        // A known product is found by the name as the file writes it, its own category and unit
        // by the name trimmed.
        const Product* known = catalogue.product(item);
        const Product* ofTrimmed = catalogue.product(trimmedItem);
        QString category = line.category.trimmed().isEmpty() && ofTrimmed ? ofTrimmed->category : line.category;
        QString unit = line.unit.trimmed().isEmpty() && ofTrimmed ? ofTrimmed->unit : line.unit;
        // The quantity is read once: what the line stores and what its total is made of.
        double quantity = 0;
        const bool qtyRead = vb::TryParseNumber(line.qty.trimmed(), quantity) && quantity >= 0;
        const QString qty = qtyRead ? line.qty : QStringLiteral("1");
        if (!qtyRead)
            quantity = 1;
        category = category.trimmed();
        if (category.isEmpty() && known)
            category = known->category;
        if (category.isEmpty())
            category = catalogue.firstCategory;
        if (!catalogue.units.contains(key(unit)) && known)
            unit = known->unit;
        if (!catalogue.units.contains(key(unit)))
            unit = catalogue.firstUnit;

        QString shop;
        if (grid == 0)
            shop = line.shop;
        else if (!line.shop.trimmed().isEmpty() && catalogue.shops.contains(key(line.shop.trimmed())))
            shop = line.shop.trimmed();
        if (unit.isEmpty() && ofTrimmed)
            unit = ofTrimmed->unit;
        QStringList cells(ListColumnCount);
        cells[ColItem] = item;
        cells[ColQty] = qty;
        cells[ColUnit] = DefaultCellValue(ColUnit, unit, defaults);
        cells[ColShop] = DefaultCellValue(ColShop, shop, defaults);
        cells[ColNormal] = DefaultCellValue(ColNormal, line.normal, defaults);
        cells[ColSpecial] = DefaultCellValue(ColSpecial, QString(), defaults);
        cells[ColStatus] = DefaultCellValue(ColStatus, QString(), defaults);
        // On the Full List a line without a category takes the one above it.
        if (grid == 1 && category.isEmpty() && !out.rows.isEmpty())
            category = out.rows.last().at(ColCategory);
        cells[ColCategory] = category;
        // The total as the grid sets it and the work table keeps it (mduLineValues::LineTotal): no
        // special price here.
        if (grid == 1)
            cells[ColTotal] = mduLib::FormatCurrencyText(mduLineValues::LineTotal(quantity, mduLineValues::ReadMoney(cells[ColNormal]), 0));

        if (const QString refusal = buffer.ItemNameRefusal(trimmedItem); !refusal.isEmpty()) {
            if (out.refusedCount++ == 0) {
                out.refusedItem = trimmedItem;
                out.refusal = refusal;
            }
            continue;
        }
        if (ofTrimmed)
            cells[ColProductID] = mduLib::CNumberText(ofTrimmed->id);
        listed.insert(key(trimmedItem));
        if (known) {
            // What the file's line names is taught to the known product when the list is saved.
            mduShoppingListSave::LineLesson lesson;
            lesson.item = trimmedItem;
            lesson.shop = cells[ColShop];
            if (!line.category.trimmed().isEmpty())
                lesson.category = category;
            if (!line.qty.trimmed().isEmpty())
                lesson.qty = line.qty;
            if (!line.unit.trimmed().isEmpty())
                lesson.unit = line.unit;
            if (lesson.category || lesson.qty || lesson.unit)
                out.lessons.append(lesson);
        }
        out.rows.append(std::move(cells));
    }
    if (step && !step(int(lines.size()))) {
        if (cancelled)
            *cancelled = true;
        return {};
    }
    return out;
}

} // namespace cw::mduShoppingListImport
