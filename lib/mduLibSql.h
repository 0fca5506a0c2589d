#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

// SQL text builders. They only assemble text; callers splice the results into larger
// statements, so the exact shapes, blanks included, are relied upon. Values typed by a user
// or read from a file reach a statement only through the quoting functions below, which
// always give one complete literal.

namespace cw::mduLib {

// Every apostrophe doubled; nothing else changes and the text is not wrapped.
QString DoubleSingleQuotes(const QString& text);
// Each CR LF pair becomes one blank; a lone CR or LF stays.
QString FlattenLineBreaks(const QString& text);
// The text as one apostrophe literal with every inner apostrophe doubled, whatever it holds:
// the safe way to put a value into a statement that cannot bind it.
QString SqlTextLiteral(const QString& text);
// A day ("#2026-03-20#") or a moment ("#2026-03-20 14:05:00#") as the date literal the engine
// reads the same under every locale's date form.
QString SqlDateLiteral(const QDate& day);
QString SqlDateLiteral(const QDateTime& when);
// Line breaks flattened, trimmed, wrapped in apostrophes unless it already is one complete
// apostrophe literal. Apostrophes inside are not doubled: double them first with DoubleSingleQuotes.
QString SqlQuoteText(const QString& text);
// A complete literal ('...' or "...") is returned unchanged; a text holding an apostrophe is
// wrapped in double quotes (inner double quotes doubled); any other text in apostrophes.
QString QuoteSqlValue(const QString& text);
// The names of a selection list (the ticked tree nodes as they are kept): items joined by ",",
// each an apostrophe or double-quote literal with its own quote doubled inside, or a bare name as
// older lists hold them. Whatever follows a literal up to the next "," is not part of a name, so a
// list edited by hand cannot carry SQL along. Blank items are dropped; the order is kept.
QStringList ParseSelectionList(const QString& list);
// The names as the inside of an SQL "in (...)": each one apostrophe literal, joined by ",".
// Empty for no names.
QString SqlInList(const QStringList& names);
// Wrapped in "(" and ")" when it holds neither bracket; otherwise unchanged.
QString Parenthesize(const QString& text);

// " " + clause when the trimmed clause already begins with the keyword (any letter case),
// else " " + keyword + " " + clause; empty for a blank clause.
QString AddSqlKeyword(const QString& clause, const QString& keyword);
// field=value with no blanks; a numeric value is written with "." whatever the locale.
QString SqlCondition(const QString& fieldName, const QVariant& value, bool quote);

QString BuildSelectSql(const QString& tableName, const QString& fieldList, const QString& condition,
                       const QString& order);
QString BuildSelectIntoSql(const QString& sourceTable, const QString& newTable, const QString& fieldList,
                           const QString& condition);
QString BuildDeleteSql(const QString& tableName, const QString& condition);
// Plain concatenation after "update ": the caller supplies "set", "where" and every blank.
QString BuildUpdateSql(const QString& tableText, const QString& setText, const QString& whereText);
QString BuildUpdateSetSql(const QString& tableName, const QString& assignments, const QString& condition);
QString BuildInsertSql(const QString& tableName, const QString& values, const QString& fieldList);
QString BuildInsertSelectSql(const QString& tableName, const QString& selectText);

} // namespace cw::mduLib
