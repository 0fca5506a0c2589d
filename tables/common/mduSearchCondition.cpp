/*
 * Turns typed search text into SQL conditions and joins them to a WHERE text. SplitEntry cuts an
 * entry into pieces, MakeConditions makes conditions of a piece, and Join combines the conditions
 * held in Row values, which ProductWhere and RecipeWhere then wrap in brackets. Join tests each
 * ticked row with IsValidCondition again, so whatever MakeConditions builds must fit that pattern
 * or it drops out of the search. IsSearchSource stands apart and asks the database.
 */
#include "tables/common/mduSearchCondition.h"

#include "data/DataError.h"
#include "data/Engine.h"
#include "data/clsDatabase.h"
#include "lib/mduLibSql.h"

#include <QRegularExpression>

namespace cw::mduSearchCondition {

namespace {

// Join never passes this clause, as its columns are not in columnsOf; ProductWhere adds it
// afterwards. Its own brackets hold the "or" together behind the "and" put before it.
const QString kProductClause = QStringLiteral("(Product.ProductID like '*00000' or Product.Status='B')");

// The columns a condition may name. A column MakeConditions builds must be listed here, or Join
// silently leaves the condition out. An unknown mode gives an empty list, so no condition is valid
// there.
QStringList columnsOf(int mode)
{
    if (mode == kProducts)
        return {QStringLiteral("Product.Name")};
    if (mode == kRecipes)
        return {QStringLiteral("Recipe.Name"), QStringLiteral("Recipe.Description"), QStringLiteral("Recipe.Ingredient"),
                QStringLiteral("Recipe.Instruction")};
    return {};
}

QString condition(const QString& column, const QString& text, const QString& op)
{
    // For Product.Name the text soup becomes Product.Name like '*soup*', while soup* keeps its own
    // star and becomes Product.Name like'soup*', with no blank before the literal.
    if (op == QLatin1String("like") && !text.contains(QLatin1Char('*')))
        return column + QStringLiteral(" like ") + mduLib::SqlTextLiteral(QLatin1Char('*') + text + QLatin1Char('*'));
    return column + QLatin1Char(' ') + op + mduLib::SqlTextLiteral(text);
}

// The first " OR " or " AND " of the text, any letter case: its position and length, -1 for none.
qsizetype findWord(const QString& text, const QString& word)
{
    return text.indexOf(word, 0, Qt::CaseInsensitive);
}

} // namespace

const QStringList& Operators()
{
    static const QStringList ops = {QStringLiteral("like"), QStringLiteral("="),  QStringLiteral(">="),
                                    QStringLiteral("<="),   QStringLiteral("<>"), QStringLiteral(">"),
                                    QStringLiteral("<")};
    return ops;
}

int ConnectorCode(const QString& connector)
{
    const QString c = connector.toUpper();
    if (QStringLiteral(" OR ").contains(c))
        return kOr;
    if (QStringLiteral(" AND ").contains(c))
        return kAnd;
    return 0;
}

QList<Piece> SplitEntry(const QString& text, const QString& connector)
{
    const QString orWord = QStringLiteral(" OR ");
    const QString andWord = QStringLiteral(" AND ");
    QList<Piece> pieces;
    QString rest = text;
    QString pending = connector;
    for (;;) {
        // With "a or b and c" the first pass cuts off "a"; the second finds no OR left and cuts
        // off "b" at the AND, and "c" remains. So "b" carries " OR " and "c" carries " AND ".
        qsizetype at = findWord(rest, orWord);
        QString separator = orWord;
        if (at < 0) {
            at = findWord(rest, andWord);
            separator = andWord;
        }
        if (at < 0)
            break;
        pieces.append({rest.left(at).trimmed(), pending});
        pending = separator;
        rest = rest.mid(at + separator.size());
    }
    pieces.append({rest.trimmed(), pending});
    return pieces;
}

QStringList MakeConditions(int mode, const QString& sourceName, const QString& text, const QString& op)
{
    if (text.trimmed().isEmpty() || !Operators().contains(op))
        return {};
    if (mode == kProducts)
        return {condition(QStringLiteral("Product.Name"), text, op)};
    QStringList out;
    if (mode == kRecipes) {
        const char* words[] = {"Name", "Description", "Ingredient", "Instruction"};
        for (const char* word : words)
            if (sourceName.contains(QLatin1String(word)))
                out << condition(QStringLiteral("Recipe.") + QLatin1String(word), text, op);
    }
    return out;
}

bool IsValidCondition(int mode, const QString& text)
{
    // column, blank, operator, an optional blank (the "like" of the contains form), one literal
    // with its own quote doubled inside, nothing after it.
    static const QRegularExpression form(
        QStringLiteral("^([A-Za-z]+\\.[A-Za-z]+) (like|>=|<=|<>|=|>|<) ?('(?:[^']|'')*'|\"(?:[^\"]|\"\")*\")$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return false;
    return columnsOf(mode).contains(m.captured(1), Qt::CaseInsensitive);
}

QString Join(int mode, const QList<Row>& rows)
{
    QString joined;
    int first = -1;
    for (const Row& row : rows) {
        if (!row.ticked || !IsValidCondition(mode, row.text))
            continue;
        // The first row taken sets the connector the others are compared with, but its own is not
        // written. A (or), B (or), C (and) give "A or B", then "(A or B) and C".
        if (first < 0) {
            joined = row.text;
            first = row.connector;
            continue;
        }
        if (row.connector != first)
            joined = QLatin1Char('(') + joined + QLatin1Char(')');
        joined += (row.connector == kOr ? QStringLiteral(" or ") : QStringLiteral(" and ")) + row.text;
    }
    return joined;
}

QString ProductWhere(const QList<Row>& rows, bool showAll)
{
    QString j = Join(kProducts, rows);
    if (j.isEmpty())
        return QString();
    // AND binds tighter than OR, so without the brackets around the joined rows "A or B and ..."
    // would restrict B alone.
    if (!showAll)
        j = QLatin1Char('(') + j + QStringLiteral(") and ") + kProductClause;
    return QLatin1Char('(') + j + QLatin1Char(')');
}

QString RecipeWhere(const QList<Row>& rows)
{
    const QString j = Join(kRecipes, rows);
    if (j.isEmpty())
        return QString();
    return QStringLiteral("((") + j + QStringLiteral("))");
}

QString Where(int mode, const QList<Row>& rows, bool showAll)
{
    if (mode == kProducts)
        return ProductWhere(rows, showAll);
    if (mode == kRecipes)
        return RecipeWhere(rows);
    return QString();
}

// Parts are joined without brackets, so one with a bare OR must bring its own, as ProductWhere and
// RecipeWhere do. Skipping blank parts avoids a dangling AND.
QString AndParts(const QStringList& parts)
{
    QStringList kept;
    for (const QString& part : parts)
        if (!part.trimmed().isEmpty())
            kept << part;
    return kept.join(QStringLiteral(" AND "));
}

bool IsSearchSource(clsDatabase* db, const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    // The pattern is tested before the lookup, so a name with blanks, brackets or quotes is
    // refused without asking the database.
    if (!db || !db->IsOpen() || !plain.match(name).hasMatch())
        return false;
    try {
        return db->Connection()->objectExists(name);
    } catch (const DataError&) {
        return false;
    }
}

} // namespace cw::mduSearchCondition
