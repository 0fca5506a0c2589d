#include "lib/mduLibSql.h"

#include "lib/mduLibText.h"
#include "platform/VbValue.h"


namespace cw::mduLib {
namespace {

// True when the whole text is one literal between `quote` characters whose inner quotes are
// all doubled, so passing it on unchanged cannot end the literal early.
bool isCompleteLiteral(const QString& text, QChar quote)
{
    if (text.size() < 2 || text.front() != quote || text.back() != quote)
        return false;
    for (qsizetype i = 1; i < text.size() - 1; ++i) {
        if (text[i] != quote)
            continue;
        if (i + 1 < text.size() - 1 && text[i + 1] == quote)
            ++i;
        else
            return false;
    }
    return true;
}

// True when the text opens with "(" whose partner is its last character, brackets inside
// quoted literals not counting.
bool isBracketedWhole(const QString& text)
{
    const QString t = TrimBlanks(text);
    if (t.size() < 2 || t.front() != u'(' || t.back() != u')')
        return false;
    int depth = 0;
    QChar quote;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            --depth;
            if (depth == 0 && i != t.size() - 1)
                return false;
        }
    }
    return depth == 0;
}

// A value list must keep its own brackets: testing for "(" anywhere would drop the opening
// bracket of 1,Now() or of a name like 'Milk (2L)'.
QString bracketList(const QString& text)
{
    return isBracketedWhole(text) ? text : u'(' + text + u')';
}

QString selectFieldPart(const QString& fieldList)
{
    return (fieldList.isEmpty() || fieldList == u"*") ? QStringLiteral(" * ") : fieldList;
}

} // namespace

QString DoubleSingleQuotes(const QString& text)
{
    QString out = text;
    return out.replace(u'\'', QStringLiteral("''"));
}

QString SqlTextLiteral(const QString& text)
{
    return QLatin1Char('\'') + DoubleSingleQuotes(text) + QLatin1Char('\'');
}

QString SqlDateLiteral(const QDate& day)
{
    return QLatin1Char('#') + day.toString(Qt::ISODate) + QLatin1Char('#');
}

QString SqlDateLiteral(const QDateTime& when)
{
    return QLatin1Char('#') + when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QLatin1Char('#');
}

QStringList ParseSelectionList(const QString& list)
{
    QStringList names;
    const qsizetype n = list.size();
    qsizetype i = 0;
    while (i < n) {
        while (i < n && list[i].isSpace())
            ++i;
        QString name;
        if (i < n && (list[i] == u'\'' || list[i] == u'"')) {
            const QChar quote = list[i++];
            while (i < n) {
                if (list[i] == quote) {
                    if (i + 1 < n && list[i + 1] == quote) {
                        name += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                name += list[i++];
            }
            while (i < n && list[i] != u',')
                ++i;
        } else {
            while (i < n && list[i] != u',')
                name += list[i++];
            name = name.trimmed();
        }
        ++i;   // the comma
        if (!name.trimmed().isEmpty())
            names << name;
    }
    return names;
}

QString SqlInList(const QStringList& names)
{
    QStringList literals;
    literals.reserve(names.size());
    for (const QString& name : names)
        literals << SqlTextLiteral(name);
    return literals.join(u',');
}

QString FlattenLineBreaks(const QString& text)
{
    QString out = text;
    return out.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
}

QString SqlQuoteText(const QString& text)
{
    const QString t = TrimBlanks(FlattenLineBreaks(text));
    // Only a whole literal passes unchanged: a name that begins with an apostrophe ('s Bakery,
    // doubled to ''s Bakery) must still be wrapped, or it would end the literal early.
    if (isCompleteLiteral(t, u'\''))
        return t;
    return u'\'' + t + u'\'';
}

QString QuoteSqlValue(const QString& text)
{
    if (isCompleteLiteral(text, u'\'') || isCompleteLiteral(text, u'"'))
        return text;
    if (text.contains(u'\'')) {
        QString inner = text;
        inner.replace(u'"', QStringLiteral("\"\""));
        return u'"' + inner + u'"';
    }
    return u'\'' + text + u'\'';
}

QString Parenthesize(const QString& text)
{
    if (!text.contains(u'(') && !text.contains(u')'))
        return u'(' + text + u')';
    return text;
}

namespace {

// Whether `text` begins with the words of `keyword` (white space of any length between them) as
// whole words: the next character is no ASCII letter, digit or underscore. Compared by hand, not
// by a pattern: every statement builder asks this, a list generation thousands of times, and a
// pattern was compiled at each call.
bool beginsWithKeyword(QStringView text, const QString& keyword)
{
    const QStringList words = keyword.split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty())
        return false;
    qsizetype at = 0;
    for (qsizetype w = 0; w < words.size(); ++w) {
        if (w > 0) {
            const qsizetype gap = at;
            while (at < text.size() && text[at].isSpace())
                ++at;
            if (at == gap)
                return false;
        }
        if (!text.mid(at).startsWith(words[w], Qt::CaseInsensitive))
            return false;
        at += words[w].size();
    }
    if (at == text.size())
        return true;
    const QChar next = text[at];
    return !(next.unicode() < 128 && (next.isLetterOrNumber() || next == u'_'));
}

} // namespace

QString AddSqlKeyword(const QString& clause, const QString& keyword)
{
    const QString trimmed = TrimBlanks(clause);
    if (trimmed.isEmpty())
        return QString();
    // The keyword counts only as the clause's first word: "where" inside Name='Somewhere' or
    // "set" inside a field "Settled" must not make the statement lose its keyword.
    if (beginsWithKeyword(trimmed, TrimBlanks(keyword)))
        return u' ' + clause;
    return u' ' + keyword + u' ' + clause;
}

QString SqlCondition(const QString& fieldName, const QVariant& value, bool quote)
{
    QString valueText;
    if (value.typeId() != QMetaType::Bool && vb::IsNumeric(value)) {
        // Independent of the locale: SQL wants a point, and a decimal comma would split the value.
        valueText = QString::number(vb::CDbl(value), 'g', 15);
    } else if (value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate) {
        valueText = vb::CStr(value);
    } else {
        valueText = value.typeId() == QMetaType::Bool ? QString::number(value.toBool() ? -1 : 0) : value.toString();
    }
    if (quote)
        valueText = QuoteSqlValue(valueText);
    return fieldName + u'=' + valueText;
}

QString BuildSelectSql(const QString& tableName, const QString& fieldList, const QString& condition,
                       const QString& order)
{
    return QStringLiteral("select ") + selectFieldPart(fieldList) + QStringLiteral(" from ") + tableName
        + AddSqlKeyword(condition, QStringLiteral("where")) + AddSqlKeyword(order, QStringLiteral("order by"));
}

QString BuildSelectIntoSql(const QString& sourceTable, const QString& newTable, const QString& fieldList,
                           const QString& condition)
{
    return QStringLiteral("select ") + selectFieldPart(fieldList) + QStringLiteral(" into ") + newTable
        + QStringLiteral(" from ") + sourceTable + AddSqlKeyword(condition, QStringLiteral("where"));
}

QString BuildDeleteSql(const QString& tableName, const QString& condition)
{
    return QStringLiteral("delete from ") + tableName + AddSqlKeyword(condition, QStringLiteral("where"));
}

QString BuildUpdateSql(const QString& tableText, const QString& setText, const QString& whereText)
{
    return QStringLiteral("update ") + tableText + setText + whereText;
}

QString BuildUpdateSetSql(const QString& tableName, const QString& assignments, const QString& condition)
{
    return QStringLiteral("update ") + tableName + u' ' + AddSqlKeyword(assignments, QStringLiteral("set")) + u' '
        + AddSqlKeyword(condition, QStringLiteral("where"));
}

QString BuildInsertSql(const QString& tableName, const QString& values, const QString& fieldList)
{
    const QString fields = fieldList.isEmpty() ? QString() : bracketList(fieldList);
    return QStringLiteral("insert into ") + tableName + fields + AddSqlKeyword(bracketList(values), QStringLiteral("values"));
}

QString BuildInsertSelectSql(const QString& tableName, const QString& selectText)
{
    return QStringLiteral("insert into ") + tableName + AddSqlKeyword(selectText, QStringLiteral("select"));
}

} // namespace cw::mduLib
