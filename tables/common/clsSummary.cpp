/*
 * Builds the statements that list and read summaries, and fills one placeholder in a stored
 * statement or caption. ReadSummary and ReadGraph run their statement through ExecuteSQL at once,
 * while ListSql and the Fill methods only return text for the caller to use. The Fill methods
 * share one search for the placeholder and give the text back unchanged when it has none.
 */
#include "tables/common/clsSummary.h"

#include "lib/mduLibNumbers.h"

namespace cw {

namespace {

// Where the first placeholder starts and how long it is; -1 when the text has none.
std::pair<qsizetype, qsizetype> findPlaceholder(const QString& text, clsSummary::Placeholder kind)
{
    if (kind == clsSummary::Placeholder::Double) {
        const qsizetype at = text.indexOf(QLatin1String("??"));
        if (at >= 0)
            return {at, 2};
    }
    return {text.indexOf(QLatin1Char('?')), 1};
}

// Doubles the apostrophes only; the caller supplies the enclosing pair.
QString sqlText(const QString& text)
{
    QString doubled = text;
    doubled.replace(QLatin1Char('\''), QLatin1String("''"));
    return doubled;
}

} // namespace

clsSummary::clsSummary(QObject* parent) : clsSummaryBase(parent)
{
}

QString clsSummary::ListSql(const QString& association)
{
    return QStringLiteral("Select * from Summary where Association = '%1' order by Name").arg(sqlText(association));
}

bool clsSummary::ReadSummary(qint32 summaryID)
{
    return ExecuteSQL(QStringLiteral("Select * from %1 where SummaryID = %2").arg(TableLiteral()).arg(summaryID));
}

bool clsSummary::ReadGraph(const QString& association, const QString& name)
{
    return ExecuteSQL(QStringLiteral("Select * from %1 where Association = '%2' and Name = '%3'")
                          .arg(TableLiteral(), sqlText(association), sqlText(name)));
}

QString clsSummary::FillSql(const QString& sql, qint32 key, Placeholder kind)
{
    const auto [at, length] = findPlaceholder(sql, kind);
    if (at < 0)
        return sql;
    QString filled = sql;
    return filled.replace(at, length, mduLib::CNumberText(key));
}

QString clsSummary::FillSql(const QString& sql, const QString& name, Placeholder kind)
{
    const auto [at, length] = findPlaceholder(sql, kind);
    if (at < 0)
        return sql;
    // A statement written as Name = '?' already has the apostrophes; the name goes inside them.
    const bool quoted = at > 0 && sql.at(at - 1) == QLatin1Char('\'') && at + length < sql.size() &&
                        sql.at(at + length) == QLatin1Char('\'');
    // For the name Mom's, both Name = ? and Name = '?' become Name = 'Mom''s'.
    const QString value = quoted ? sqlText(name) : QLatin1Char('\'') + sqlText(name) + QLatin1Char('\'');
    QString filled = sql;
    return filled.replace(at, length, value);
}

QString clsSummary::FillCaption(const QString& description, const QString& text, Placeholder kind)
{
    const auto [at, length] = findPlaceholder(description, kind);
    if (at < 0)
        return description;
    QString filled = description;
    return filled.replace(at, length, text);
}

} // namespace cw
