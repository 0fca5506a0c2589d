#include "tables/shopping/mduShoppingListImport.h"

#include "data/DataError.h"
#include "lib/mduLibDates.h"
#include "lib/mduLibNumbers.h"
#include "platform/VbValue.h"
#include "tables/common/clsTable.h"
#include "tables/shopping/mduLineValues.h"

#include <QHash>
#include <QSet>

namespace cw::mduShoppingListImport {

namespace {

// Names compare as the tables compare texts: without regard to letter case. Most names are
// plain ASCII, folded here at a step a letter; a name already in lower case is its own key.
QString key(const QString& name)
{
    const QChar* d = name.constData();
    const qsizetype n = name.size();
    qsizetype firstUpper = -1;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = d[i].unicode();
        if (c >= 0x80)
            return name.toCaseFolded();
        if (firstUpper < 0 && c >= u'A' && c <= u'Z')
            firstUpper = i;
    }
    if (firstUpper < 0)
        return name;
    QString folded(name.size(), Qt::Uninitialized);
    QChar* to = folded.data();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = d[i].unicode();
        to[i] = QChar(c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c);
    }
    return folded;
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
    // The same names as the catalogue writes them: a file naming them so (most do) finds them
    // without folding its names.
    QSet<QString> unitNames;
    QSet<QString> shopNames;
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
        auto names = [&db](const QString& table, QSet<QString>& into, QString* first, QSet<QString>* asWritten) {
            auto r = db.OpenRecordSetOrThrow(QStringLiteral("select * from ") + table, dbOpenSnapshot);
            for (; !r->IsEOF(); r->MoveNext()) {
                const QString name = vb::CStr(r->Field(QStringLiteral("Name")));
                if (first && into.isEmpty())
                    *first = name;
                into.insert(key(name));
                if (asWritten)
                    asWritten->insert(name);
            }
        };
        names(QStringLiteral("Category"), categories, &firstCategory, nullptr);
        names(QStringLiteral("QtyUnit"), units, &firstUnit, &unitNames);
        names(QStringLiteral("Shop"), shops, nullptr, &shopNames);
    }

    bool hasUnit(const QString& name) const { return unitNames.contains(name) || units.contains(key(name)); }
    bool hasShop(const QString& name) const { return shopNames.contains(name) || shops.contains(key(name)); }

    const Product* product(const QString& name) const { return productOfKey(key(name)); }
    const Product* productOfKey(const QString& folded) const
    {
        const auto it = products.constFind(folded);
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
    // Whole cents added as doubles and taken to the cent at the end, as CostOfLines adds them.
    double cost = 0;
    out.rows.reserve(lines.size());
    out.figures.reserve(lines.size());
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
        // Each name is folded once for all its lookups.
        const QString itemKey = key(trimmedItem);
        if (trimmedItem.isEmpty() || listed.contains(itemKey))
            continue;
        if (const QString refusal = buffer.ItemNameRefusal(trimmedItem); !refusal.isEmpty()) {
            if (out.refusedCount++ == 0) {
                out.refusedItem = trimmedItem;
                out.refusal = refusal;
            }
            continue;
        }
        // A known product is found by the name as the file writes it, its own category and unit
        // by the name trimmed.
        const Product* ofTrimmed = catalogue.productOfKey(itemKey);
        const Product* known = item.size() == trimmedItem.size() ? ofTrimmed : catalogue.product(item);
        QString category = QStringView(line.category).trimmed().isEmpty() && ofTrimmed ? ofTrimmed->category : line.category;
        QString unit = QStringView(line.unit).trimmed().isEmpty() && ofTrimmed ? ofTrimmed->unit : line.unit;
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
        if (!catalogue.hasUnit(unit)) {
            if (known)
                unit = known->unit;
            if (!known || !catalogue.hasUnit(unit))
                unit = catalogue.firstUnit;
        }

        QString shop;
        if (grid == 0)
            shop = line.shop;
        else if (const QString trimmedShop = line.shop.trimmed(); !trimmedShop.isEmpty() && catalogue.hasShop(trimmedShop))
            shop = trimmedShop;
        if (unit.isEmpty() && ofTrimmed)
            unit = ofTrimmed->unit;
        const int number = int(out.rows.size()) + 1;
        QStringList cells(ListColumnCount);
        cells[ColNo] = mduLib::CNumberText(number);
        cells[ColItem] = trimmedItem;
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
        if (ofTrimmed)
            cells[ColProductID] = mduLib::CNumberText(ofTrimmed->id);
        // The price is read once, for the row and for the totals (mduLineValues::LineTotal: no
        // special price here): the work table's of the price it keeps, the grid's as it sets it of
        // the price it shows, in its money form.
        const double normal = mduLineValues::ReadMoney(cells[ColNormal]);
        ShoppingListBuffer::LineFigures figures;
        figures.qty = quantity;
        figures.normal = clsTable::StoredMoney(normal);
        figures.special = 0.0;
        figures.total = mduLineValues::LineTotal(quantity, *figures.normal, 0);
        cost += *figures.total;
        if (grid == 1)
            out.totals.append(mduLineValues::LineTotal(quantity, normal, 0));
        if (ofTrimmed)
            figures.productID = ofTrimmed->id;
        out.figures.append(figures);
        listed.insert(itemKey);
        if (known) {
            // What the file's line names is taught to the known product when the list is saved.
            mduShoppingListSave::LineLesson lesson;
            lesson.item = trimmedItem;
            lesson.shop = cells[ColShop];
            if (!QStringView(line.category).trimmed().isEmpty())
                lesson.category = category;
            if (!QStringView(line.qty).trimmed().isEmpty())
                lesson.qty = line.qty;
            if (!QStringView(line.unit).trimmed().isEmpty())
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
    out.cost = Money::Of(cost);
    return out;
}

} // namespace cw::mduShoppingListImport
