#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace cw {
class clsDatabase;
}

// The conditions of the product and recipe search: how a typed entry becomes conditions, how a
// stored condition is checked before it runs, and how the ticked conditions join into the WHERE
// text of a search. Every condition this module lets through has one form: a listed column, one
// of the seven operators and one complete literal, so neither typed text nor a saved search
// edited outside the program can carry SQL of its own into a search.

namespace cw::mduSearchCondition {

// The search modes: shopping items of the product database, recipes of the open book.
inline constexpr int kProducts = 1;
inline constexpr int kRecipes = 2;

// Connector codes, as the connector list's item data and the saved searches keep them.
inline constexpr int kOr = 1;
inline constexpr int kAnd = 2;

// One row of the condition list.
struct Row {
    QString text;
    qint32 connector = kOr;
    bool ticked = true;
    bool operator==(const Row&) const = default;
};

// "like", "=", ">=", "<=", "<>", ">", "<", the order of the operator list.
const QStringList& Operators();

// The connector code of a connector text: " OR " and "or" give kOr, " AND " kAnd, an empty text
// kOr (the first entry of the list holds every text), anything else 0.
int ConnectorCode(const QString& connector);

// One typed entry cut at its " OR " and " AND " words (any case, " OR " sought first at each
// step): the pieces, trimmed, each with the connector that joins it to what came before (the first
// one with `connector`, the box's choice).
struct Piece {
    QString text;
    QString connector;
    bool operator==(const Piece&) const = default;
};
QList<Piece> SplitEntry(const QString& text, const QString& connector);

// The conditions one piece makes: in the product mode one on Product.Name; in the recipe mode one
// for each of "Name", "Description", "Ingredient", "Instruction" that the search source's name
// holds. With "like" and no "*" in the text the text is sought anywhere (column like '*text*'),
// else it is compared as typed (column op'text'). The text is always one apostrophe literal.
QStringList MakeConditions(int mode, const QString& sourceName, const QString& text, const QString& op);

// True when the condition has the one form above for the mode's columns.
bool IsValidCondition(int mode, const QString& condition);

// The ticked rows joined: each further row with " or " (connector kOr) or " and " (any other),
// the text so far put in brackets whenever a row's connector differs from the first ticked row's.
// A row that is no valid condition of the mode takes no part.
QString Join(int mode, const QList<Row>& rows);

// The WHERE text of a search ("" when no row takes part). Products: "((J) and (basic products))"
// unless `showAll`, then "(J)"; recipes: "((J))".
QString ProductWhere(const QList<Row>& rows, bool showAll);
QString RecipeWhere(const QList<Row>& rows);
QString Where(int mode, const QList<Row>& rows, bool showAll);

// Joins the non-empty parts with " AND " (a node's condition and the search's).
QString AndParts(const QStringList& parts);

// True when `name` is a plain name of a table or saved query of the database: the only thing a
// search source may name, because it is spliced into statements as the table to select from.
bool IsSearchSource(clsDatabase* db, const QString& name);

} // namespace cw::mduSearchCondition
