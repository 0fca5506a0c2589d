/*
 * Turns the schema descriptions into Jet SQL text and looks tables up by name. For a view,
 * viewItems expands the parts into single columns with the help of findTable, and nameCounts tells
 * which names occur more than once. viewColumnNames and viewSelectSql both work from these two
 * results, so the names and the select list agree. The functions keep no state of their own; they
 * read the static schemas, which are built when first asked for.
 */
#include "data/schema/SchemaModel.h"

#include <QHash>

namespace cw::schema {

namespace {

bool isNumber(ColType type)
{
    // Counter and Bit fall to the default, so createTableSql gives them no automatic 0.
    switch (type) {
    case ColType::Byte:
    case ColType::Short:
    case ColType::Long:
    case ColType::Single:
    case ColType::Double:
    case ColType::Currency:
        return true;
    default:
        return false;
    }
}

QStringList splitList(const char* list)
{
    // A null or empty list gives no parts. "GLAccountID,Year,Amount" gives three, in that order,
    // and blanks around a name are trimmed.
    QStringList out;
    for (const QString& part : QString::fromLatin1(list).split(QLatin1Char(','), Qt::SkipEmptyParts))
        out << part.trimmed();
    return out;
}

} // namespace

QString Table::keyColumn() const
{
    // Null means the first column, so such a table needs at least one. "" is not null and comes
    // back as an empty string, which createTableSql takes as no key.
    if (key)
        return QString::fromLatin1(key);
    return QString::fromLatin1(columns.front().name);
}

QString jetTypeText(const Column& column)
{
    switch (column.type) {
    case ColType::Counter: return QStringLiteral("COUNTER");
    case ColType::Byte: return QStringLiteral("BYTE");
    case ColType::Short: return QStringLiteral("SHORT");
    case ColType::Long: return QStringLiteral("LONG");
    case ColType::Single: return QStringLiteral("SINGLE");
    case ColType::Double: return QStringLiteral("DOUBLE");
    case ColType::Currency: return QStringLiteral("CURRENCY");
    case ColType::Date: return QStringLiteral("DATETIME");
    case ColType::Text: return QStringLiteral("TEXT(%1)").arg(column.size);
    case ColType::Memo: return QStringLiteral("MEMO");
    case ColType::Bit: return QStringLiteral("BIT");
    }
    // Reached only for a value outside the enumeration. A new ColType needs its own case above, or
    // its columns would be created without a type.
    return QString();
}

QString createTableSql(const Table& table, bool withDefaults)
{
    const QString key = table.keyColumn();
    QStringList items;
    for (const Column& c : table.columns) {
        QString item = QStringLiteral("[%1] %2").arg(QLatin1String(c.name), jetTypeText(c));
        const bool isKey = !key.isEmpty() && key.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0;
        if (isKey)
            item += QStringLiteral(" CONSTRAINT PrimaryKey PRIMARY KEY");
        // The key gets no default, because a second row inserted without a key would then repeat
        // the first one's. An explicit default wins over the automatic 0 and holds in work tables
        // too: in ShoppingListBuffer LineStatus gets DEFAULT 'N', while an unset Qty stays null.
        if (withDefaults && !isKey) {
            if (c.defaultValue)
                item += QStringLiteral(" DEFAULT %1").arg(QLatin1String(c.defaultValue));
            else if (!table.workTable && isNumber(c.type))
                item += QStringLiteral(" DEFAULT 0");
        }
        items << item;
    }
    return QStringLiteral("CREATE TABLE [%1] (%2)").arg(QLatin1String(table.name), items.join(QStringLiteral(", ")));
}

QStringList createIndexSql(const Table& table)
{
    QStringList out;
    for (const Index& index : table.indexes) {
        QStringList cols;
        for (const QString& c : splitList(index.columns))
            cols << QStringLiteral("[%1]").arg(c);
        // The index of ShoppingItem gives CREATE UNIQUE INDEX [ProductShop] ON [ShoppingItem]
        // ([ProductID], [ShopID]). The primary key is not made here but in createTableSql.
        out << QStringLiteral("CREATE %1INDEX [%2] ON [%3] (%4)")
                   .arg(index.unique ? QStringLiteral("UNIQUE ") : QString(), QLatin1String(index.name),
                        QLatin1String(table.name), cols.join(QStringLiteral(", ")));
    }
    return out;
}

namespace {

struct ViewItem {
    QString qualifier;   // table name used in the offered name
    QString reference;   // table or alias used in the SQL
    QString column;
};

std::vector<ViewItem> viewItems(const View& view)
{
    std::vector<ViewItem> items;
    for (const ViewPart& part : view.parts) {
        // The search covers all databases because a linked view names tables of another file:
        // qryCategoryGLAccount belongs to the ledger, its CategorySubGroup to the product
        // database.
        const Table* table = findTable(QLatin1String(part.table));
        Q_ASSERT_X(table, "viewItems", part.table);
        // Where asserts are compiled out, an unknown table is skipped and its columns are absent
        // from the view.
        if (!table)
            continue;
        QStringList columns;
        if (part.columns) {
            columns = splitList(part.columns);
        } else {
            for (const Column& c : table->columns)
                columns << QLatin1String(c.name);
        }
        // For the aliased GLAccount in qryGLAccountLinkedTransaction the SQL reads
        // [LinkedAccount].[Name], but the offered name is GLAccount.Name. Two parts on the same
        // table must therefore not offer the same column, or their names would be equal.
        const QString reference = QLatin1String(part.alias ? part.alias : part.table);
        for (const QString& c : columns)
            items.push_back({QLatin1String(part.table), reference, c});
    }
    return items;
}

QString extraName(const char* extra)
{
    const QString text = QLatin1String(extra);
    // The last AS counts, since a subquery in the expression may hold one of its own. Each extra
    // must contain one; the 4 below is the length of " AS ".
    const int at = text.lastIndexOf(QStringLiteral(" AS "), -1, Qt::CaseInsensitive);
    QString name = text.mid(at + 4).trimmed();
    // "[Count]" becomes "Count", the bare form in which names are compared and offered.
    if (name.startsWith(QLatin1Char('[')))
        name = name.mid(1, name.size() - 2);
    return name;
}

QHash<QString, int> nameCounts(const View& view, const std::vector<ViewItem>& items)
{
    QHash<QString, int> counts;
    for (const ViewItem& item : items)
        ++counts[item.column.toLower()];
    // Extras count too: a table column that shares its name with an extra is qualified, while the
    // extra keeps its own name.
    for (const char* extra : view.extras)
        ++counts[extraName(extra).toLower()];
    return counts;
}

} // namespace

QStringList viewColumnNames(const View& view)
{
    const std::vector<ViewItem> items = viewItems(view);
    const QHash<QString, int> counts = nameCounts(view, items);
    QStringList names;
    // Order and naming must stay the same as in viewSelectSql, table columns first and extras
    // last, so that the nth name belongs to the nth select item.
    for (const ViewItem& item : items) {
        if (counts.value(item.column.toLower()) > 1)
            names << item.qualifier + QLatin1Char('.') + item.column;
        else
            names << item.column;
    }
    for (const char* extra : view.extras)
        names << extraName(extra);
    return names;
}

QString viewSelectSql(const View& view)
{
    const std::vector<ViewItem> items = viewItems(view);
    const QHash<QString, int> counts = nameCounts(view, items);
    QStringList select;
    for (const ViewItem& item : items) {
        const bool shared = counts.value(item.column.toLower()) > 1;
        const QString name = shared ? item.qualifier + QLatin1Char('.') + item.column : item.column;
        select << QStringLiteral("[%1].[%2] AS [%3]").arg(item.reference, item.column, name);
    }
    for (const char* extra : view.extras)
        select << QLatin1String(extra);
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(select.join(QStringLiteral(", ")), QLatin1String(view.from));
    // The tail brings its own WHERE or GROUP BY words, so a space is all that is added.
    if (view.tail)
        sql += QLatin1Char(' ') + QLatin1String(view.tail);
    return sql;
}

QString createViewSql(const View& view)
{
    return QStringLiteral("CREATE VIEW [%1] AS %2").arg(QLatin1String(view.name), viewSelectSql(view));
}

QStringList insertSql(const Rows& rows)
{
    QStringList cols;
    for (const QString& c : splitList(rows.columns))
        cols << QStringLiteral("[%1]").arg(c);
    const QString head = QStringLiteral("INSERT INTO [%1] (%2) VALUES (")
                             .arg(QLatin1String(rows.table), cols.join(QStringLiteral(", ")));
    QStringList out;
    // The values are joined on rather than passed through arg, so a "%1" inside a text stays as it
    // is. Each entry must already be a full list of Jet literals with its quotes; nothing is
    // escaped here.
    for (const QString& v : rows.values)
        out << head + v + QLatin1Char(')');
    return out;
}

const DatabaseSchema& schemaOf(DatabaseKind kind)
{
    switch (kind) {
    case DatabaseKind::Product: return productSchema();
    case DatabaseKind::Bank: return bankSchema();
    case DatabaseKind::Ledger: return ledgerSchema();
    case DatabaseKind::Recipe: return recipeSchema();
    }
    return productSchema();
}

const Table* findTable(const QString& name)
{
    // The product database comes first, so for a table that several databases carry, such as
    // Message, its entry is returned. The pointer leads into a static schema and stays valid while
    // the program runs. A new DatabaseKind has to be added to this list as well as to schemaOf.
    for (DatabaseKind kind : {DatabaseKind::Product, DatabaseKind::Bank, DatabaseKind::Ledger, DatabaseKind::Recipe}) {
        for (const Table& t : schemaOf(kind).tables) {
            if (name.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0)
                return &t;
        }
    }
    return nullptr;
}

} // namespace cw::schema
