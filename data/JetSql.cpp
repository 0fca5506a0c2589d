/*
 * Turns statements in the Jet dialect of SQL into SQLite statements by rewriting a flat list of
 * tokens, not a parse tree. A statement first goes through parameterize, which splits it, finds
 * its kind, moves literal values out into a parameter list and builds a key that leaves those
 * values out. translate takes that result with the schema, rewrites functions, & and TOP, resolves
 * names against saved queries and linked tables, and renders the tokens as text in one or more
 * steps, to be run in order. Table definitions are read column by column instead, into declared
 * types that can be turned back into type codes. Dates are converted to and from one stored text
 * form, with a table of finished dates kept for each thread.
 */
#include "data/JetSql.h"

#include "data/DataError.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>

#include <cfenv>
#include <cmath>

namespace cw::jet {

namespace {

// Builds the error but does not throw it; callers write throw syntaxError(...), so the compiler
// sees that the path ends there.
DataError syntaxError(const QString& what)
{
    return DataError(dataerr::SyntaxError, QStringLiteral("Syntax error: %1").arg(what));
}

// Letters are judged by Unicode, so accented names need no brackets. A digit or $ may continue a
// name but not begin one here; names that begin with digits are handled in the number branch of
// tokenize.
bool isIdentStart(QChar c) { return c.isLetter() || c == u'_'; }
bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

Token punct(const QString& t) { Token k; k.kind = Token::Punct; k.text = t; return k; }
Token word(const QString& t) { Token k; k.kind = Token::Word; k.text = t; return k; }
Token ident(const QString& t) { Token k; k.kind = Token::QuotedIdent; k.text = t; return k; }
Token number(const QString& t) { Token k; k.kind = Token::Number; k.text = t; k.value = t; return k; }

} // namespace

// SQLite ends a quoted name at the next double quote unless it is doubled, so a name such as a"b
// is written "a""b". Names that come from statements must pass through here before they are put
// into SQL text.
QString quoteIdent(const QString& name)
{
    QString s = name;
    s.replace(u'"', QStringLiteral("\"\""));
    return u'"' + s + u'"';
}

// The same rule for text literals: O'Brien becomes 'O''Brien'.
QString quoteText(const QString& text)
{
    QString s = text;
    s.replace(u'\'', QStringLiteral("''"));
    return u'\'' + s + u'\'';
}

// Gives the single text form in which dates are kept, so that sorting the text also sorts the
// dates. Milliseconds are dropped and midnight is written out as 00:00:00.
QString dateToStorage(const QDateTime& dt)
{
    const QDate d = dt.date();
    const QTime t = dt.time();
    // A year outside 1 to 9999 does not fit the four digits reserved below, and an invalid value
    // has no fields to print, so both are left to Qt's formatter.
    if (!d.isValid() || !t.isValid() || d.year() < 1 || d.year() > 9999) return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Written by hand: the general formatter costs more than the rest of a row's conversion.
    char16_t out[19];
    // Writes digits from the right and pads with zeros on the left: put(5, 3, 2) puts '3' in
    // out[6] and then '0' in out[5]. Higher digits that do not fit the width are lost, hence the
    // year check above.
    auto put = [&out](int at, int value, int width) {
        for (int i = width - 1; i >= 0; --i) {
            out[at + i] = char16_t(u'0' + value % 10);
            value /= 10;
        }
    };
    put(0, d.year(), 4);
    out[4] = u'-';
    put(5, d.month(), 2);
    out[7] = u'-';
    put(8, d.day(), 2);
    out[10] = u' ';
    put(11, t.hour(), 2);
    out[13] = u':';
    put(14, t.minute(), 2);
    out[16] = u':';
    put(17, t.second(), 2);
    return QString(reinterpret_cast<const QChar*>(out), 19);
}

namespace {

// The stored form read by hand: "yyyy-MM-dd HH:mm:ss" or "yyyy-MM-dd". False for anything else,
// which the general reader then tries.
template <typename Char>
bool readStoredForm(const Char* text, qsizetype n, int& year, int& month, int& day, int& hour, int& minute, int& second)
{
    // Only these two lengths pass, which keeps the fixed offsets below inside the text: 10
    // characters hold the date, 19 hold date and time.
    if (n != 10 && n != 19) return false;
    auto number = [text](qsizetype at, int width, int& value) {
        value = 0;
        for (int i = 0; i < width; ++i) {
            // Serves both UTF-8 bytes and UTF-16 units: a byte above 127 falls outside '0' to '9'
            // after the conversion, whether char is signed or not, and ends the read.
            const char16_t c = char16_t(text[at + i]);
            if (c < u'0' || c > u'9') return false;
            value = value * 10 + (c - u'0');
        }
        return true;
    };
    if (text[4] != u'-' || text[7] != u'-' || !number(0, 4, year) || !number(5, 2, month) || !number(8, 2, day)) return false;
    hour = minute = second = 0;
    if (n == 19 && (text[10] != u' ' || text[13] != u':' || text[16] != u':' || !number(11, 2, hour) || !number(14, 2, minute) ||
                    !number(17, 2, second)))
        return false;
    return true;
}

// Reads the stored form and gives a QDateTime, taken from this thread's table or made and added to
// it. False means that the caller should try the slower reader; out is then untouched. A day that
// does not exist, such as 30 February, is never added to the table.
template <typename Char>
bool storedDate(const Char* text, qsizetype n, QDateTime& out)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!readStoredForm(text, n, year, month, day, hour, minute, second)) return false;
    {
        // A local date and time costs a time-zone lookup to make; a money table holds a few
        // thousand distinct dates in tens of thousands of rows, so each is made once.
        thread_local QHash<qint64, QDateTime> made;
        const qint64 key = ((((qint64(year) * 13 + month) * 32 + day) * 24 + hour) * 60 + minute) * 60 + second;
        auto it = made.constFind(key);
        if (it != made.constEnd()) {
            out = *it;
            return true;
        }
        const QDate date(year, month, day);
        const QTime time(hour, minute, second);
        if (date.isValid() && time.isValid()) {
            QDateTime local(date, time);
            // A wall-clock time the local zone skips (the hour a clock springs forward) is kept
            // as written, so it is stored back unchanged.
            if (!local.isValid() || local.date() != date || local.time() != time) local = QDateTime(date, time, Qt::UTC);
            // Bounds the memory a long-lived thread can hold. The whole table is dropped at once,
            // since an entry can be made again from its text at any time.
            if (made.size() > 50000) made.clear();
            made.insert(key, local);
            out = local;
            return true;
        }
    }
    return false;
}

} // namespace

// Tries the quick reader, then the general one for text in some other form. Text that neither can
// read gives a null QDateTime, so callers test isValid rather than an error.
QDateTime dateFromStorage(const QString& text)
{
    QDateTime d;
    if (storedDate(reinterpret_cast<const char16_t*>(text.utf16()), text.size(), d)) return d;
    bool ok = false;
    d = parseDateText(text, &ok);
    return ok ? d : QDateTime();
}

// Reads the bytes as they come from the database and builds no QString for the stored form; only
// the fallback pays for the conversion.
QDateTime dateFromStorage(const char* utf8, qsizetype size)
{
    QDateTime d;
    if (storedDate(utf8, size, d)) return d;
    return dateFromStorage(QString::fromUtf8(utf8, size));
}

// Runs a chain of readers and stops at the first valid date, so their order decides how unclear
// text is read. With localeFirst the user's locale is asked before the month first forms,
// otherwise after them: 3/4/2024 can come out as 3 April in the first case but is 4 March in the
// second. The pointer ok may be null; failure returns a null date.
QDateTime parseDateText(const QString& input, bool* ok, bool localeFirst)
{
    const QString text = input.trimmed();
    // Every exit goes through here, so *ok agrees with the validity of the returned date, also for
    // empty input.
    auto done = [&](const QDateTime& d) {
        if (ok) *ok = d.isValid();
        return d;
    };
    if (text.isEmpty()) return done(QDateTime());
    // The stored form, read by hand and each date made once: literals in statements are mostly
    // this, and the general reader below makes a local date for every form it tries.
    {
        QDateTime d;
        if (storedDate(reinterpret_cast<const char16_t*>(text.utf16()), text.size(), d)) return done(d);
    }
    // Stored form and ISO variants first: they are what the layer itself writes.
    static const char* const isoForms[] = {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd",
                                           "yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-ddTHH:mm:ss.zzz"};
    for (const char* f : isoForms) {
        QDateTime d = QDateTime::fromString(text, QLatin1String(f));
        if (d.isValid()) return done(d);
    }
    const QLocale loc;
    // Asks the locale for a date with a time and then for a bare date, in its short and then its
    // long format. A bare date gets midnight, and out is written only on success.
    auto byLocale = [&](QDateTime& out) {
        for (QLocale::FormatType ft : {QLocale::ShortFormat, QLocale::LongFormat}) {
            QDateTime d = loc.toDateTime(text, ft);
            if (d.isValid()) { out = d; return true; }
            QDate dd = loc.toDate(text, ft);
            if (dd.isValid()) { out = QDateTime(dd, QTime(0, 0)); return true; }
        }
        // Many locales print two-digit years in the short format, while people type four. The
        // format is widened and tried again, for example dd/MM/yy as dd/MM/yyyy.
        QString f = loc.dateFormat(QLocale::ShortFormat);
        if (!f.contains(QLatin1String("yyyy"))) {
            f.replace(QLatin1String("yy"), QLatin1String("yyyy"));
            QDate dd = loc.toDate(text, f);
            if (dd.isValid()) { out = QDateTime(dd, QTime(0, 0)); return true; }
        }
        return false;
    };
    if (localeFirst) {
        QDateTime d;
        if (byLocale(d)) return done(d);
    }
    // Literals between # signs are month first, as the engine reads them.
    static const char* const usForms[] = {"M/d/yyyy", "M/d/yyyy H:mm:ss", "M/d/yyyy H:mm", "M/d/yyyy h:mm:ss AP", "M/d/yyyy h:mm AP",
                                          "M/d/yy", "M-d-yyyy", "d-MMM-yyyy", "d MMM yyyy", "MMM d, yyyy", "MMMM d, yyyy"};
    for (const char* f : usForms) {
        QDateTime d = QDateTime::fromString(text, QLatin1String(f));
        if (d.isValid()) {
            // Qt reads a two-digit year as 19xx. Years before 1930 are moved on by a century, so
            // 3/5/24 goes from 1924 to 2024 while 3/5/85 stays in 1985.
            if (QString::fromLatin1(f).endsWith(QLatin1String("/yy")) && d.date().year() < 1930) d = d.addYears(100);
            return done(d);
        }
        QDate dd = QDate::fromString(text, QLatin1String(f));
        if (dd.isValid()) {
            if (QString::fromLatin1(f).endsWith(QLatin1String("/yy")) && dd.year() < 1930) dd = dd.addYears(100);
            return done(QDateTime(dd, QTime(0, 0)));
        }
    }
    {
        QDateTime d;
        if (!localeFirst && byLocale(d)) return done(d);
    }
    // A time alone is placed on 30 December 1899, the day zero of Jet dates: 14:30 becomes
    // 1899-12-30 14:30:00. This comes last because dates must have had their chance first.
    QTime t = QTime::fromString(text, QStringLiteral("H:mm:ss"));
    if (!t.isValid()) t = QTime::fromString(text, QStringLiteral("H:mm"));
    if (t.isValid()) return done(QDateTime(QDate(1899, 12, 30), t));
    return done(QDateTime());
}

// A single pass from left to right in which each branch either consumes text and starts the loop
// again or throws. The contents of quotes, brackets and # marks are taken whole, so a keyword or
// parenthesis inside them cannot disturb the later steps, which count parentheses and look for
// words on the token list.
QList<Token> tokenize(const QString& s)
{
    QList<Token> out;
    const int n = int(s.size());
    int i = 0;
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) { ++i; continue; }
        if (c == u'\'' || c == u'"') {
            // Both quote marks delimit texts in the callers' dialect; a doubled mark is one mark.
            QString v;
            int j = i + 1;
            bool closed = false;
            while (j < n) {
                if (s[j] == c) {
                    // Must be tested before the closing mark. In '''' the loop starts at the
                    // second mark, finds it doubled, adds one ' to the value, and then takes the
                    // fourth mark as the end.
                    if (j + 1 < n && s[j + 1] == c) { v += c; j += 2; continue; }
                    closed = true;
                    ++j;
                    break;
                }
                v += s[j++];
            }
            if (!closed) throw syntaxError(QStringLiteral("missing closing quote"));
            Token t;
            t.kind = Token::String;
            t.value = v;
            out.append(t);
            i = j;
            continue;
        }
        if (c == u'[' || c == u'`') {
            const QChar close = c == u'[' ? u']' : u'`';
            // Bracketed and backticked names have no escape: they end at the first closing mark.
            // They become QuotedIdent tokens, so [Date] or [Left] is never taken for a function or
            // keyword.
            const int j = int(s.indexOf(close, i + 1));
            if (j < 0) throw syntaxError(QStringLiteral("missing closing bracket"));
            out.append(ident(s.mid(i + 1, j - i - 1)));
            i = j + 1;
            continue;
        }
        if (c == u'#') {
            const int j = int(s.indexOf(u'#', i + 1));
            if (j < 0) throw syntaxError(QStringLiteral("missing closing #"));
            bool ok = false;
            // The literal is brought to the stored form at once, so #3/5/2024# and #2024-03-05#
            // give the same value, 2024-03-05 00:00:00, and compare correctly with stored dates as
            // plain text.
            const QDateTime d = parseDateText(s.mid(i + 1, j - i - 1), &ok);
            if (!ok) throw syntaxError(QStringLiteral("date literal #%1#").arg(s.mid(i + 1, j - i - 1)));
            Token t;
            t.kind = Token::Date;
            t.value = dateToStorage(d);
            out.append(t);
            i = j + 1;
            continue;
        }
        // A leading dot starts a number only at the beginning or after punctuation. In (.5 it
        // does; in T.5 a word came before it, so the dot remains a separator.
        if (c.isDigit() || (c == u'.' && i + 1 < n && s[i + 1].isDigit() && (out.isEmpty() || out.last().kind == Token::Punct))) {
            int j = i;
            while (j < n && s[j].isDigit()) ++j;
            // A dot followed by a letter or underscore separates a qualifier from a column and is
            // left alone: in 2024.Name the number ends after 2024.
            if (j < n && s[j] == u'.' && !(j + 1 < n && isIdentStart(s[j + 1]))) {
                ++j;
                while (j < n && s[j].isDigit()) ++j;
            }
            // Takes 1e5 and 1.5E-3 as one number. An e without digits behind it falls through to
            // the next test, so 12em becomes a name and not 12 followed by em.
            if (j < n && (s[j] == u'e' || s[j] == u'E') && j + 1 < n &&
                (s[j + 1].isDigit() || ((s[j + 1] == u'+' || s[j + 1] == u'-') && j + 2 < n && s[j + 2].isDigit()))) {
                j += 2;
                while (j < n && s[j].isDigit()) ++j;
            }
            if (j < n && isIdentStart(s[j])) {
                // 2ndName: an identifier that starts with digits.
                while (j < n && isIdentChar(s[j])) ++j;
                out.append(word(s.mid(i, j - i)));
            } else {
                out.append(number(s.mid(i, j - i)));
            }
            i = j;
            continue;
        }
        if (isIdentStart(c)) {
            int j = i + 1;
            while (j < n && isIdentChar(s[j])) ++j;
            out.append(word(s.mid(i, j - i)));
            i = j;
            continue;
        }
        static const char* const two[] = {"<>", "<=", ">=", "||", "!=", "=="};
        bool matched = false;
        // Pairs must be tried before single characters, or <= would become the two tokens < and =
        // and be rendered with a blank between them, which SQLite refuses.
        for (const char* t : two) {
            if (s.mid(i, 2) == QLatin1String(t)) {
                out.append(punct(QString::fromLatin1(t)));
                i += 2;
                matched = true;
                break;
            }
        }
        if (matched) continue;
        if (c == u';') { ++i; continue; }  // a trailing statement end
        // Whatever is left becomes a token of one character, including & for rewriteConcat,
        // parentheses, commas and operators. A character with no meaning in SQL is not refused
        // here but by SQLite.
        out.append(punct(QString(c)));
        ++i;
    }
    return out;
}

namespace {

// Decides from the first few tokens which translator is used. A statement that starts with a
// parenthesis counts as a SELECT.
Kind kindOf(const QList<Token>& t)
{
    if (t.isEmpty()) return Kind::Other;
    const Token& a = t[0];
    auto second = [&](int i) -> const Token* { return i < t.size() ? &t[i] : nullptr; };
    if (a.isWord("select") || a.isPunct("(")) {
        int depth = 0;
        // SELECT INTO differs only by an INTO before the statement's own FROM. The depth count
        // skips subqueries in the column list, and the search stops at FROM because a later INTO
        // no longer makes a new table.
        for (const Token& k : t) {
            if (k.isPunct("(")) ++depth;
            else if (k.isPunct(")")) --depth;
            else if (depth == 0 && k.isWord("into")) return Kind::SelectInto;
            else if (depth == 0 && k.isWord("from")) break;
        }
        return Kind::Select;
    }
    if (a.isWord("insert")) return Kind::Insert;
    if (a.isWord("update")) return Kind::Update;
    if (a.isWord("delete")) return Kind::Delete;
    if (a.isWord("create")) {
        // Two positions are enough: CREATE TABLE has its object word at 1 and CREATE UNIQUE INDEX
        // has it at 2.
        for (int i = 1; i < 3; ++i) {
            const Token* b = second(i);
            if (!b) break;
            if (b->isWord("table")) return Kind::CreateTable;
            if (b->isWord("index")) return Kind::CreateIndex;
            if (b->isWord("view") || b->isWord("query")) return Kind::CreateView;
        }
        return Kind::Other;
    }
    if (a.isWord("drop")) {
        const Token* b = second(1);
        if (b && b->isWord("table")) return Kind::DropTable;
        if (b && b->isWord("index")) return Kind::DropIndex;
        if (b && (b->isWord("view") || b->isWord("query"))) return Kind::DropView;
        return Kind::Other;
    }
    if (a.isWord("alter")) return Kind::Alter;
    return Kind::Other;
}

bool isDdl(Kind k)
{
    return k == Kind::CreateTable || k == Kind::CreateIndex || k == Kind::CreateView || k == Kind::DropTable ||
           k == Kind::DropIndex || k == Kind::DropView || k == Kind::Alter;
}

} // namespace

// Splits the statement and replaces its literals by numbered marks, so that WHERE ID = 5 and WHERE
// ID = 7 give the same tokens and key and differ only in params. The tokens returned are what
// translate expects; the order of params follows the order of the literals in the text.
Parameterized parameterize(const QString& jet)
{
    Parameterized p;
    p.tokens = tokenize(jet);
    p.kind = kindOf(p.tokens);
    // Definitions keep their literals: parseColumn and defaultLiteral read sizes and defaults
    // straight from the tokens, and SQLite allows no parameters inside a view.
    const bool lift = !isDdl(p.kind) && p.kind != Kind::Other;
    // Numbers right after ORDER BY / GROUP BY may be column positions: they stay literal.
    int orderDepth = -1;
    int depth = 0;
    QString key;
    key.reserve(jet.size());
    for (int i = 0; i < p.tokens.size(); ++i) {
        Token& t = p.tokens[i];
        if (t.isPunct("(")) ++depth;
        if (t.isPunct(")")) {
            --depth;
            // Leaving the parenthesis that held the ORDER BY ends its list. In (SELECT a FROM T
            // ORDER BY 1) the depth falls from 1 to 0, below orderDepth 1, and numbers after it
            // are lifted again.
            if (depth < orderDepth) orderDepth = -1;
        }
        if ((t.isWord("order") || t.isWord("group")) && i + 1 < p.tokens.size() && p.tokens[i + 1].isWord("by")) orderDepth = depth;
        if (orderDepth >= 0 && depth == orderDepth && (t.isWord("limit") || t.isWord("having") || t.isWord("union")))
            orderDepth = -1;
        const bool literal = t.kind == Token::String || t.kind == Token::Date || t.kind == Token::Number;
        // SQLite reads ORDER BY 2 as the second column but ORDER BY ?1 as a constant, so numbers
        // in such a list stay in the text and thus in the key. Texts and dates in it are still
        // lifted.
        if (lift && literal && !(t.kind == Token::Number && orderDepth >= 0)) {
            QVariant v = t.value;
            if (t.kind == Token::Number) {
                bool isInt = false;
                // 10 is bound as an integer and 1.5 as a double. A whole number too large for 64
                // bits fails toLongLong and is bound as a double too.
                const qlonglong l = t.text.toLongLong(&isInt);
                v = isInt ? QVariant(l) : QVariant(t.text.toDouble());
            }
            const bool isText = t.kind == Token::String;
            p.params.append(v);
            t.kind = Token::Param;
            // The mark carries its own number, counted from 1. Later steps may therefore move it,
            // as rewriteTop does with the TOP count, and it still finds its value.
            t.text = QStringLiteral("?%1").arg(p.params.size());
            // A text compares without regard to case wherever it meets a column or an expression.
            t.value = isText;
            // Text and other values get different marks in the key because render adds a collation
            // only to text. With one shared mark, a translation made for a number could be used
            // for a text and compare by case.
            key += isText ? QLatin1String("?s") : QLatin1String("?n");
            continue;
        }
        // Each token as its kind, its length and its whole text: no name, however it is spelt
        // (a bracket, a backtick, a blank, the parameter mark inside it), can make two different
        // texts share a key and so one translation.
        const QString& text = (t.kind == Token::String || t.kind == Token::Date) ? t.value.toString() : t.text;
        // A String or Date token that was not lifted keeps its content in value, since tokenize
        // leaves its text unset, so that content is what enters the key.
        key += QChar(u'A' + int(t.kind));
        key += QString::number(text.size());
        key += u':';
        key += text;
    }
    p.key = key;
    return p;
}

// ---------------------------------------------------------------------------------------------
// Translation

namespace {

using Toks = QList<Token>;

// Joins tokens into SQL with single blanks. The blanks also matter for correctness: two minus
// signs in a row come out as "- -" and cannot form SQLite's comment mark.
QString render(const Toks& toks)
{
    QString out;
    out.reserve(toks.size() * 8);
    const Token* prev = nullptr;
    for (const Token& t : toks) {
        QString s;
        switch (t.kind) {
        case Token::Word: s = t.text; break;
        case Token::QuotedIdent: s = quoteIdent(t.text); break;
        case Token::String: s = quoteText(t.value.toString()); break;
        case Token::Date: s = quoteText(t.value.toString()); break;
        case Token::Number: s = t.text; break;
        case Token::Punct: s = t.text; break;
        // For a Param, value no longer holds the literal but the flag set by parameterize that
        // says whether it was a text. A text mark becomes ?1 COLLATE JETNOCASE, so the connection
        // must have a collation of that name.
        case Token::Param: s = t.value.toBool() ? t.text + QLatin1String(" COLLATE JETNOCASE") : t.text; break;
        }
        // No blank before , ) . and none after ( . so the tokens T . Name , x come out as T.Name,
        // x.
        const bool glueLeft = t.kind == Token::Punct && (t.text == u',' || t.text == u')' || t.text == u'.');
        const bool prevGlue = prev && prev->kind == Token::Punct && (prev->text == u'(' || prev->text == u'.');
        if (prev && !glueLeft && !prevGlue) out += u' ';
        out += s;
        prev = &t;
    }
    return out;
}

// Expects open to stand on a "(" and returns the index of its partner. Callers use the result as
// an end bound without further checks, which is why a missing partner throws instead of returning
// -1.
int matchParen(const Toks& t, int open)
{
    int depth = 0;
    for (int i = open; i < t.size(); ++i) {
        if (t[i].isPunct("(")) ++depth;
        else if (t[i].isPunct(")")) {
            if (--depth == 0) return i;
        }
    }
    throw syntaxError(QStringLiteral("missing )"));
}

// Index of the first word `w` at depth 0 in [from, to), or -1.
int findTop(const Toks& t, const char* w, int from = 0, int to = -1)
{
    // Depth is counted from 0 at from, so from must lie outside any inner parentheses. The result
    // is an index into the whole list, not an offset from from.
    if (to < 0) to = int(t.size());
    int depth = 0;
    for (int i = from; i < to; ++i) {
        if (t[i].isPunct("(")) ++depth;
        else if (t[i].isPunct(")")) --depth;
        else if (depth == 0 && t[i].isWord(w)) return i;
    }
    return -1;
}

Toks mid(const Toks& t, int from, int to = -1)
{
    if (to < 0) to = int(t.size());
    // QList::mid takes a length of -1 as "to the end", so an end before the start has to be raised
    // to 0: with from 5 and to 4 the result must be empty, not the rest of the list.
    return t.mid(from, std::max(0, to - from));
}

// Maps Jet function names in lower case to their names in SQLite. The jet_ prefix keeps them apart
// from SQLite's own functions such as replace, round and date, which behave differently. The
// connection has to provide each of these, and jet_cat as well. Adding a name here is enough to
// have calls to it rewritten.
const QHash<QString, QString>& functionMap()
{
    static const QHash<QString, QString> map = [] {
        QHash<QString, QString> m;
        const char* const names[] = {"iif", "nz", "space", "format", "dateadd", "datediff", "datepart", "year", "month", "day",
                                     "weekday", "now", "date", "time", "val", "cdbl", "clng", "cint", "csng", "ccur", "cstr",
                                     "cdate", "instr", "left", "right", "mid", "len", "trim", "ltrim", "rtrim", "ucase", "lcase",
                                     "int", "fix", "round", "str", "isnull", "dateserial", "datevalue", "hour", "minute",
                                     "second", "sgn", "cbool", "strcomp", "replace", "string", "chr", "asc"};
        for (const char* n : names) m.insert(QString::fromLatin1(n), QStringLiteral("jet_") + QString::fromLatin1(n));
        return m;
    }();
    return map;
}

// True/False, DISTINCTROW, Mod and the engine's functions.
void rewriteWords(Toks& t)
{
    for (int i = 0; i < t.size(); ++i) {
        Token& k = t[i];
        if (k.kind != Token::Word) continue;
        // A word next to a dot is part of a qualified name, so a column T.True or T.Mod is left as
        // it is.
        const bool afterDot = i > 0 && t[i - 1].isPunct(".");
        const bool beforeDot = i + 1 < t.size() && t[i + 1].isPunct(".");
        if (afterDot || beforeDot) continue;
        if (k.isWord("true") || k.isWord("yes")) {
            if (k.isWord("yes")) continue;
            // Jet stores true as -1, so comparisons with a yes/no column need exactly this number
            // and not SQLite's 1.
            k = number(QStringLiteral("-1"));
        } else if (k.isWord("false")) {
            k = number(QStringLiteral("0"));
        } else if (k.isWord("distinctrow")) {
            t.removeAt(i);
            // The next token has moved into this place; stepping back makes the loop look at it as
            // well.
            --i;
        } else if (k.isWord("mod")) {
            k = punct(QStringLiteral("%"));
        } else if (i + 1 < t.size() && t[i + 1].isPunct("(")) {
            // Reached only when a parenthesis follows, which tells a call from a name: Left(x, 2)
            // becomes jet_left(x, 2) while LEFT JOIN and a column called Date stay.
            auto it = functionMap().constFind(k.text.toLower());
            if (it != functionMap().constEnd()) k.text = *it;
        }
    }
}

// Tells which tokens end an operand of &. Arithmetic signs are not among them, since they bind
// tighter: a + 1 & b has to become jet_cat(a + 1, b). A keyword that can stand beside an
// expression must be in the list, or it would be drawn into the call.
bool isConcatBoundary(const Token& k)
{
    if (k.kind == Token::Punct) {
        static const QSet<QString> ops = {QStringLiteral(","), QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("<"),
                                          QStringLiteral(">"), QStringLiteral("<="), QStringLiteral(">="), QStringLiteral("!="),
                                          QStringLiteral("==")};
        return ops.contains(k.text);
    }
    if (k.kind != Token::Word) return false;
    static const QSet<QString> words = {
        QStringLiteral("select"), QStringLiteral("where"), QStringLiteral("and"), QStringLiteral("or"), QStringLiteral("not"),
        QStringLiteral("on"), QStringLiteral("set"), QStringLiteral("as"), QStringLiteral("from"), QStringLiteral("when"),
        QStringLiteral("then"), QStringLiteral("else"), QStringLiteral("end"), QStringLiteral("case"), QStringLiteral("having"),
        QStringLiteral("by"), QStringLiteral("like"), QStringLiteral("is"), QStringLiteral("in"), QStringLiteral("between"),
        QStringLiteral("values"), QStringLiteral("distinct"), QStringLiteral("order"), QStringLiteral("group"),
        QStringLiteral("asc"), QStringLiteral("desc"), QStringLiteral("into"), QStringLiteral("limit"), QStringLiteral("union")};
    return words.contains(k.text.toLower());
}

// a & b & c -> jet_cat(a, b, c): the engine's & treats Null as an empty text and binds more
// loosely than arithmetic, where SQLite's || binds tighter than * and yields Null.
Toks rewriteConcat(const Toks& in)
{
    // First rewrite every parenthesised group on its own.
    Toks t;
    for (int i = 0; i < in.size(); ++i) {
        if (in[i].isPunct("(")) {
            const int j = matchParen(in, i);
            t.append(in[i]);
            // The inner tokens go in without their parentheses and the pair is put back around the
            // result, so arguments of calls and subqueries are finished before the outer level is
            // split.
            t.append(rewriteConcat(mid(in, i + 1, j)));
            t.append(in[j]);
            i = j;
        } else {
            t.append(in[i]);
        }
    }
    bool any = false;
    {
        int depth = 0;
        for (const Token& k : t) {
            if (k.isPunct("(")) ++depth;
            else if (k.isPunct(")")) --depth;
            else if (depth == 0 && k.isPunct("&")) { any = true; break; }
        }
    }
    // No & at this level: the inner groups are already rewritten, and the tokens can go back
    // without being cut into runs.
    if (!any) return t;
    Toks out;
    Toks run;
    // Closes the run gathered so far. It is cut at each & of depth 0: the run a & ' ' & b gives
    // three parts and the output jet_cat(a, ' ', b).
    auto flush = [&]() {
        int depth = 0;
        QList<Toks> parts{Toks()};
        for (const Token& k : run) {
            if (k.isPunct("(")) ++depth;
            else if (k.isPunct(")")) --depth;
            if (depth == 0 && k.isPunct("&")) { parts.append(Toks()); continue; }
            parts.last().append(k);
        }
        // A run without & is passed on unchanged. An empty run, as between two boundaries in a
        // row, also ends here and adds nothing.
        if (parts.size() == 1) { out.append(run); run.clear(); return; }
        out.append(word(QStringLiteral("jet_cat")));
        out.append(punct(QStringLiteral("(")));
        for (int p = 0; p < parts.size(); ++p) {
            if (p) out.append(punct(QStringLiteral(",")));
            out.append(parts[p]);
        }
        out.append(punct(QStringLiteral(")")));
        run.clear();
    };
    int depth = 0;
    for (const Token& k : t) {
        if (k.isPunct("(")) ++depth;
        if (k.isPunct(")")) --depth;
        // A boundary inside parentheses does not count, so in f(a, b) & c the comma stays within
        // the first operand. The boundary itself goes to the output after the run before it.
        if (depth == 0 && isConcatBoundary(k)) {
            flush();
            out.append(k);
        } else {
            run.append(k);
        }
    }
    // The last run has no boundary behind it and would otherwise be lost.
    flush();
    return out;
}

// SELECT [DISTINCT] TOP n ... -> SELECT [DISTINCT] ... LIMIT n, at every level.
Toks rewriteTop(const Toks& in)
{
    Toks t;
    for (int i = 0; i < in.size(); ++i) {
        if (in[i].isPunct("(")) {
            const int j = matchParen(in, i);
            t.append(in[i]);
            // Each parenthesised part is handled as a statement of its own, so the limit of a
            // subquery lands just before its closing parenthesis.
            t.append(rewriteTop(mid(in, i + 1, j)));
            t.append(in[j]);
            i = j;
        } else {
            t.append(in[i]);
        }
    }
    if (t.isEmpty() || !t[0].isWord("select")) return t;
    int p = 1;
    // DISTINCT or ALL may stand between SELECT and TOP and is kept in place.
    if (p < t.size() && (t[p].isWord("distinct") || t[p].isWord("all"))) ++p;
    if (p + 1 < t.size() && t[p].isWord("top")) {
        Token n = t[p + 1];
        // SQLite wants the limit at the very end, after ORDER BY. SELECT DISTINCT TOP 5 a FROM T
        // ORDER BY a, whose 5 is already ?1, turns into SELECT DISTINCT a FROM T ORDER BY a LIMIT
        // ?1.
        t.remove(p, 2);
        bool percent = p < t.size() && t[p].isWord("percent");
        if (percent) throw syntaxError(QStringLiteral("TOP n PERCENT is not supported"));
        // A union's limit would apply to the whole; the callers put TOP on single selects only.
        t.append(word(QStringLiteral("LIMIT")));
        t.append(n);
    }
    return t;
}

struct TableRef {
    int index = -1;   // token index of the table name
    QString name;
    QString alias;
};

// Words that can follow a table name and so must not be taken for its alias: in FROM Sale WHERE
// the second word is no alias. tableRefs also uses the list to tell where a FROM list ends.
const QSet<QString>& clauseWords()
{
    static const QSet<QString> w = {
        QStringLiteral("where"), QStringLiteral("inner"), QStringLiteral("left"), QStringLiteral("right"),
        QStringLiteral("outer"), QStringLiteral("join"), QStringLiteral("on"), QStringLiteral("group"),
        QStringLiteral("order"), QStringLiteral("having"), QStringLiteral("union"), QStringLiteral("set"),
        QStringLiteral("limit"), QStringLiteral("cross"), QStringLiteral("natural"), QStringLiteral("values"),
        QStringLiteral("select"), QStringLiteral("from"), QStringLiteral("as")};
    return w;
}

// Finds the tokens that name tables: after FROM, JOIN, UPDATE, INTO, and along a FROM list.
QList<TableRef> tableRefs(const Toks& t)
{
    QList<TableRef> refs;
    QList<bool> inFrom{false};  // per paren depth: inside a FROM list
    bool expectTable = false;
    for (int i = 0; i < t.size(); ++i) {
        const Token& k = t[i];
        if (k.isPunct("(")) {
            // A parenthesis before SELECT opens a subquery, which has no FROM list until its own
            // FROM comes. Any other one inherits the state around it, so the tables in FROM (A
            // INNER JOIN B ON x) are still found.
            const bool sub = i + 1 < t.size() && t[i + 1].isWord("select");
            inFrom.append(!sub && inFrom.last());
            continue;
        }
        if (k.isPunct(")")) {
            // The bottom entry belongs to the statement itself and stays, so inFrom.last() is
            // valid even after a stray closing parenthesis.
            if (inFrom.size() > 1) inFrom.removeLast();
            expectTable = false;
            continue;
        }
        if (k.isWord("from") || k.isWord("join") || k.isWord("into") || (i == 0 && k.isWord("update"))) {
            expectTable = true;
            if (k.isWord("from")) inFrom.last() = true;
            continue;
        }
        if (k.kind == Token::Word && clauseWords().contains(k.text.toLower())) {
            // Join words and ON leave the FROM list open, because a comma after a join condition
            // can bring another table. WHERE, GROUP, ORDER and the like close it, and commas after
            // them separate expressions.
            if (!k.isWord("inner") && !k.isWord("left") && !k.isWord("right") && !k.isWord("outer") && !k.isWord("join") &&
                !k.isWord("cross") && !k.isWord("natural") && !k.isWord("on") && !k.isWord("as"))
                inFrom.last() = false;
            expectTable = false;
            continue;
        }
        if (k.isPunct(",") && inFrom.last()) {
            expectTable = true;
            continue;
        }
        // Steps over the words that appendVerb places between verb and table, as in UPDATE OR
        // IGNORE Sale, so that Sale and not OR is taken as the table.
        if (expectTable && (k.isWord("or") || k.isWord("ignore") || k.isWord("replace"))) continue;
        if (expectTable && (k.kind == Token::Word || k.kind == Token::QuotedIdent)) {
            if (i + 1 < t.size() && t[i + 1].isPunct(".")) {
                expectTable = false;  // schema-qualified already
                continue;
            }
            TableRef r;
            r.index = i;
            r.name = k.text;
            int a = i + 1;
            if (a < t.size() && t[a].isWord("as")) ++a;
            // The next token is an alias if it is a bracketed name or a plain word outside
            // clauseWords, and no parenthesis follows it, which would make it a call.
            if (a < t.size() && (t[a].kind == Token::QuotedIdent ||
                                 (t[a].kind == Token::Word && !clauseWords().contains(t[a].text.toLower()))) &&
                !(a + 1 < t.size() && t[a + 1].isPunct("(")))
                r.alias = t[a].text;
            refs.append(r);
            expectTable = false;
        }
    }
    return refs;
}

// The SELECT each token belongs to, numbered from 0 for the statement's own, and the SELECT
// around each one (-1 for the statement's own): a "(" that opens a subquery starts a new one.
struct SelectScopes {
    // One entry for each token, at the same index as in the list that was scanned. Inserting or
    // removing tokens makes it stale.
    QList<int> ofToken;
    QList<int> parent{-1};
};

// Walks the tokens with a stack of open SELECT numbers. In SELECT a FROM T WHERE b IN (SELECT c
// FROM U) the tokens after the parenthesis get number 1, the others 0, and parent becomes {-1, 0}.
SelectScopes selectScopes(const Toks& t)
{
    SelectScopes scopes;
    scopes.ofToken.reserve(t.size());
    QList<int> open{0};
    for (int i = 0; i < t.size(); ++i) {
        scopes.ofToken.append(open.last());
        if (t[i].isPunct("(")) {
            if (i + 1 < t.size() && t[i + 1].isWord("select")) {
                scopes.parent.append(open.last());
                open.append(int(scopes.parent.size()) - 1);
            } else {
                // An ordinary parenthesis repeats the current number, so that each closing one can
                // take exactly one entry off the stack.
                open.append(open.last());
            }
        } else if (t[i].isPunct(")") && open.size() > 1) {
            open.removeLast();
        }
    }
    return scopes;
}

// Linked tables get their schema; Product.ProductID on a saved query reads the query's column.
// A name is sought first in the saved queries of its own SELECT, then of the SELECTs around it,
// as the engine resolves it: a subquery's condition on Product.Name reads the subquery's own
// query, not the outer one's, which would tie the subquery to every outer row.
Toks resolveNames(const Toks& in, SchemaInfo& schema)
{
    // Works in two phases. Qualified columns are replaced token for token, which keeps the indexes
    // in refs and scopes right; only then are linked table names put in, which adds tokens.
    Toks t = in;
    const QList<TableRef> refs = tableRefs(t);
    if (refs.isEmpty()) return t;
    const SelectScopes scopes = selectScopes(t);
    QSet<QString> visible;
    QStringList views;
    QList<int> viewScopes;
    for (const TableRef& r : refs) {
        visible.insert(r.name.toLower());
        if (!r.alias.isEmpty()) visible.insert(r.alias.toLower());
        if (schema.isView(r.name)) {
            // Packs alias and query name into one string around a control character that does not
            // occur in ordinary names. The part before it is what the SQL must use as qualifier,
            // the part after it is what the schema knows.
            views.append(r.alias.isEmpty() ? r.name : r.alias + QLatin1Char('\x1f') + r.name);
            viewScopes.append(scopes.ofToken.value(r.index));
        }
    }
    if (!views.isEmpty()) {
        for (int i = 0; i + 2 < t.size(); ++i) {
            if (!(t[i].kind == Token::Word || t[i].kind == Token::QuotedIdent) || !t[i + 1].isPunct(".")) continue;
            // In a name of three parts such as schema.table.column only the first pair is
            // considered, as the middle part is no qualifier of its own.
            if (i > 0 && t[i - 1].isPunct(".")) continue;
            const Token& col = t[i + 2];
            if (!(col.kind == Token::Word || col.kind == Token::QuotedIdent)) continue;
            // A qualifier that is a table or alias in the statement already works. Only one that
            // is hidden behind a saved query needs a search: with FROM SaleQuery, the name
            // Product.Name refers to a table that SQLite cannot see here.
            if (visible.contains(t[i].text.toLower())) continue;
            const QString qualified = t[i].text + u'.' + col.text;
            // The queries of the name's own SELECT, then outwards, then any other in the statement.
            QList<int> order;
            // Climbs from the token's own SELECT through parent until -1, collecting queries from
            // the nearest to the farthest. The first match below wins, so this order is the
            // scoping rule.
            for (int s = scopes.ofToken.value(i); s >= 0; s = scopes.parent.value(s, -1))
                for (int v = 0; v < views.size(); ++v)
                    if (viewScopes[v] == s) order.append(v);
            for (int v = 0; v < views.size(); ++v)
                if (!order.contains(v)) order.append(v);
            for (int index : order) {
                const QString& v = views[index];
                const QString ref = v.section(QLatin1Char('\x1f'), 0, 0);
                const QString viewName = v.contains(QLatin1Char('\x1f')) ? v.section(QLatin1Char('\x1f'), 1) : v;
                QString found;
                // A query column literally called Product.Name comes first. translateCreateView
                // gives out such names when two columns of a query would otherwise be called the
                // same.
                for (const ColumnOrigin& c : schema.viewColumns(viewName)) {
                    if (c.name.compare(qualified, Qt::CaseInsensitive) == 0) { found = c.name; break; }
                }
                if (found.isEmpty()) {
                    // Otherwise the column is sought by its origin: Product.ProductID matches a
                    // query column that comes from column ProductID of Product, even if the query
                    // calls it something else.
                    for (const ColumnOrigin& c : schema.viewColumns(viewName)) {
                        if (c.table.compare(t[i].text, Qt::CaseInsensitive) == 0 &&
                            c.column.compare(col.text, Qt::CaseInsensitive) == 0) {
                            found = c.name;
                            break;
                        }
                    }
                }
                if (!found.isEmpty()) {
                    // The dot between the two tokens stays, giving for example
                    // "SaleQuery"."Product.Name", where the dot inside the quotes is part of the
                    // column's name.
                    t[i] = ident(ref);
                    t[i + 2] = ident(found);
                    break;
                }
            }
        }
    }
    // Replace table names by their linked form, from the back so indexes stay valid.
    for (int r = int(refs.size()) - 1; r >= 0; --r) {
        const QString linked = schema.linkedTable(refs[r].name);
        if (linked.isEmpty()) continue;
        // The linked form is ready SQL text. A Punct token is rendered as it stands, while a name
        // token would be put in quotes as a whole.
        Token raw = punct(linked);
        const int i = refs[r].index;
        const bool hasAlias = !refs[r].alias.isEmpty();
        t[i] = raw;
        if (!hasAlias) {
            // Keep Product.Name readable: the table keeps its own name as its alias.
            t.insert(i + 1, word(QStringLiteral("AS")));
            t.insert(i + 2, ident(refs[r].name));
        }
    }
    return t;
}

// The rewrites that need no schema, shared by queries and data changes. Callers pass the result to
// resolveNames and then to render.
Toks translateExpr(const Toks& in)
{
    Toks t = in;
    rewriteWords(t);
    t = rewriteConcat(t);
    return rewriteTop(t);
}

// Strips "T." from the column names being assigned in SET a = x, T.b = y.
Toks stripSetQualifiers(const Toks& in, QString* firstQualifier)
{
    Toks t = in;
    int depth = 0;
    bool atStart = true;
    for (int i = 0; i < t.size(); ++i) {
        if (t[i].isPunct("(")) ++depth;
        else if (t[i].isPunct(")")) --depth;
        // Only a comma outside parentheses starts a new assignment; one between the arguments of a
        // call does not.
        if (depth == 0 && t[i].isPunct(",")) { atStart = true; continue; }
        if (atStart && depth == 0) {
            // SQLite allows only bare column names on the left of SET. SET T.a = U.b, T.c = 1
            // becomes a = U.b, c = 1, the right sides are untouched, and firstQualifier receives
            // T, by which translateUpdate finds the table to change.
            if (i + 2 < t.size() && t[i + 1].isPunct(".") && (t[i + 2].kind == Token::Word || t[i + 2].kind == Token::QuotedIdent)) {
                if (firstQualifier && firstQualifier->isEmpty()) *firstQualifier = t[i].text;
                t.remove(i, 2);
            }
            atStart = false;
        }
    }
    return t;
}

// One table of a flattened FROM clause. The field table holds the tokens to render again, name and
// alias are for comparing, and condition is filled on the first item only, for the whole clause.
struct FromItem {
    Toks table;   // name [AS alias]
    QString name;
    QString alias;
    Toks condition;
};

// Splits "A INNER JOIN (B INNER JOIN C ON x) ON y" or "A, B" into tables and join conditions.
QList<FromItem> splitFromItems(const Toks& in)
{
    Toks t;
    for (const Token& k : in) {
        if (!k.isPunct("(") && !k.isPunct(")")) t.append(k);
    }
    QList<FromItem> items;
    FromItem cur;
    bool inCond = false;
    auto push = [&]() {
        if (!cur.table.isEmpty()) {
            // The first token is the name; the one after it, or after AS, is the alias. An empty
            // item is not added.
            cur.name = cur.table[0].text;
            int a = 1;
            if (a < cur.table.size() && cur.table[a].isWord("as")) ++a;
            if (a < cur.table.size()) cur.alias = cur.table[a].text;
            items.append(cur);
        }
        cur = FromItem();
        inCond = false;
    };
    QList<Toks> pendingConditions;
    for (int i = 0; i < t.size(); ++i) {
        const Token& k = t[i];
        if (k.isWord("inner") || k.isWord("left") || k.isWord("right") || k.isWord("outer") || k.isWord("cross")) continue;
        if (k.isWord("join") || k.isPunct(",")) {
            if (inCond) { pendingConditions.last() = pendingConditions.last(); }
            push();
            continue;
        }
        if (k.isWord("on")) {
            inCond = true;
            // Each ON starts a condition of its own. In A JOIN (B JOIN C ON x) ON y the two follow
            // each other directly, and the list ends up holding x and then y.
            pendingConditions.append(Toks());
            continue;
        }
        if (inCond) pendingConditions.last().append(k);
        else cur.table.append(k);
    }
    push();
    // Conditions belong to the statement as a whole; hang them on the first item.
    if (!items.isEmpty()) {
        for (const Toks& c : pendingConditions) {
            // Each condition is wrapped in parentheses before they are joined, here to (x) AND
            // (y), so an OR inside one cannot reach into the next.
            if (!items[0].condition.isEmpty()) items[0].condition.append(word(QStringLiteral("AND")));
            items[0].condition.append(punct(QStringLiteral("(")));
            items[0].condition.append(c);
            items[0].condition.append(punct(QStringLiteral(")")));
        }
    }
    return items;
}

// With OR IGNORE, SQLite leaves out a row that breaks a unique, not null or check rule and goes on
// with the rest; without it the statement fails. Only INSERT and UPDATE are started through here.
void appendVerb(Toks& out, const char* verb, const Options& o)
{
    out.append(word(QString::fromLatin1(verb)));
    if (o.skipRefusedRows) {
        out.append(word(QStringLiteral("OR")));
        out.append(word(QStringLiteral("IGNORE")));
    }
}

// SQLite's DELETE knows no joins, so with several tables the rows are picked by rowid. DELETE
// Sale.* FROM Sale INNER JOIN Shop ON Sale.ShopID = Shop.ID becomes DELETE FROM "Sale" WHERE rowid
// IN (SELECT "Sale".rowid FROM Sale INNER JOIN Shop ON Sale.ShopID = Shop.ID). With one table the
// part between DELETE and FROM is simply dropped.
Translation translateDelete(const Toks& in, SchemaInfo& schema)
{
    Translation tr;
    tr.kind = Kind::Delete;
    const int from = findTop(in, "from");
    if (from < 0) throw syntaxError(QStringLiteral("DELETE without FROM"));
    const int where = findTop(in, "where", from);
    Toks spec = mid(in, 1, from);
    Toks fromPart = mid(in, from + 1, where < 0 ? -1 : where);
    Toks cond = where < 0 ? Toks() : mid(in, where + 1);
    bool multi = false;
    for (const Token& k : fromPart) {
        if (k.isWord("join") || k.isPunct(",")) multi = true;
    }
    if (!multi) {
        Toks out{word(QStringLiteral("DELETE")), word(QStringLiteral("FROM"))};
        out.append(fromPart);
        if (!cond.isEmpty()) {
            out.append(word(QStringLiteral("WHERE")));
            out.append(cond);
        }
        tr.steps.append(render(resolveNames(translateExpr(out), schema)));
        return tr;
    }
    QString target;
    // The target is the first name in Sale.*; for a bare * it stays empty and the first table of
    // the FROM clause is taken.
    if (!spec.isEmpty() && (spec[0].kind == Token::Word || spec[0].kind == Token::QuotedIdent)) target = spec[0].text;
    const QList<FromItem> items = splitFromItems(fromPart);
    QString table = items.isEmpty() ? QString() : items[0].name;
    // Two names are needed: qualifier is the alias by which the inner SELECT knows the table,
    // table is the real name for the outer DELETE, where that alias does not exist. DELETE s.*
    // FROM Sale AS s gives s and Sale.
    QString qualifier = target.isEmpty() ? (items.isEmpty() ? QString() : (items[0].alias.isEmpty() ? items[0].name : items[0].alias)) : target;
    for (const FromItem& it : items) {
        if (it.name.compare(qualifier, Qt::CaseInsensitive) == 0 || it.alias.compare(qualifier, Qt::CaseInsensitive) == 0) table = it.name;
    }
    Toks sub{word(QStringLiteral("SELECT")), ident(qualifier), punct(QStringLiteral(".")), word(QStringLiteral("rowid")), word(QStringLiteral("FROM"))};
    sub.append(fromPart);
    if (!cond.isEmpty()) {
        sub.append(word(QStringLiteral("WHERE")));
        sub.append(cond);
    }
    Toks out{word(QStringLiteral("DELETE")), word(QStringLiteral("FROM")), ident(table), word(QStringLiteral("WHERE")),
             word(QStringLiteral("rowid")), word(QStringLiteral("IN")), punct(QStringLiteral("("))};
    out.append(sub);
    out.append(punct(QStringLiteral(")")));
    tr.steps.append(render(resolveNames(translateExpr(out), schema)));
    return tr;
}

// Jet puts the joined tables before SET, SQLite takes them in a FROM after it. UPDATE A INNER JOIN
// B ON A.ID = B.ID SET A.x = B.y WHERE B.z > 1 becomes UPDATE A SET x = B.y FROM B WHERE (A.ID =
// B.ID) AND (B.z > ?1), where ?1 stands for the lifted 1.
Translation translateUpdate(const Toks& in, SchemaInfo& schema, const Options& o)
{
    Translation tr;
    tr.kind = Kind::Update;
    const int set = findTop(in, "set");
    if (set < 0) throw syntaxError(QStringLiteral("UPDATE without SET"));
    const int where = findTop(in, "where", set);
    Toks tables = mid(in, 1, set);
    QString qualifier;
    Toks assigns = stripSetQualifiers(mid(in, set + 1, where < 0 ? -1 : where), &qualifier);
    Toks cond = where < 0 ? Toks() : mid(in, where + 1);
    bool multi = false;
    for (const Token& k : tables) {
        if (k.isWord("join") || k.isPunct(",")) multi = true;
    }
    Toks out;
    appendVerb(out, "UPDATE", o);
    if (!multi) {
        out.append(tables);
        out.append(word(QStringLiteral("SET")));
        out.append(assigns);
        if (!cond.isEmpty()) {
            out.append(word(QStringLiteral("WHERE")));
            out.append(cond);
        }
        tr.steps.append(render(resolveNames(translateExpr(out), schema)));
        return tr;
    }
    QList<FromItem> items = splitFromItems(tables);
    if (items.isEmpty()) throw syntaxError(QStringLiteral("UPDATE without a table"));
    int target = 0;
    for (int i = 0; i < items.size(); ++i) {
        // The table to change is the one that the first qualified assignment names, by table name
        // or alias; it need not be the first in the join.
        if (items[i].name.compare(qualifier, Qt::CaseInsensitive) == 0 || items[i].alias.compare(qualifier, Qt::CaseInsensitive) == 0) {
            target = i;
            break;
        }
    }
    // splitFromItems hangs the join conditions on item 0, whichever item is the target.
    Toks joinCond = items[0].condition;
    out.append(items[target].table);
    out.append(word(QStringLiteral("SET")));
    out.append(assigns);
    out.append(word(QStringLiteral("FROM")));
    bool first = true;
    for (int i = 0; i < items.size(); ++i) {
        // The target is named after UPDATE already. Listing it again in FROM would join the table
        // with itself.
        if (i == target) continue;
        if (!first) out.append(punct(QStringLiteral(",")));
        out.append(items[i].table);
        first = false;
    }
    Toks conds;
    if (!joinCond.isEmpty()) conds.append(joinCond);
    if (!cond.isEmpty()) {
        if (!conds.isEmpty()) conds.append(word(QStringLiteral("AND")));
        // The original WHERE is wrapped so that an OR in it does not weaken the join condition it
        // is now combined with.
        conds.append(punct(QStringLiteral("(")));
        conds.append(cond);
        conds.append(punct(QStringLiteral(")")));
    }
    if (!conds.isEmpty()) {
        out.append(word(QStringLiteral("WHERE")));
        out.append(conds);
    }
    tr.steps.append(render(resolveNames(translateExpr(out), schema)));
    return tr;
}

// Three shapes are handled after the table name: a column list, whose remainder is passed on as it
// is; a SELECT without one, for which the list has to be worked out; and anything else, such as
// VALUES.
Translation translateInsert(const Toks& in, const QVariantList& params, SchemaInfo& schema, const Options& o)
{
    Translation tr;
    tr.kind = Kind::Insert;
    if (in.size() < 3 || !in[1].isWord("into")) throw syntaxError(QStringLiteral("INSERT without INTO"));
    Toks target = mid(in, 2, 3);
    int p = 3;
    if (p + 1 < in.size() && in[p].isPunct(".")) {  // schema.table
        target = mid(in, 2, 5);
        p = 5;
    }
    Toks out;
    appendVerb(out, "INSERT", o);
    out.append(word(QStringLiteral("INTO")));
    out.append(target);
    if (p < in.size() && in[p].isPunct("(")) {
        out.append(mid(in, p));
        tr.steps.append(render(resolveNames(translateExpr(out), schema)));
        return tr;
    }
    if (p < in.size() && in[p].isWord("select")) {
        // Without a column list the engine matches the selected columns to the table's by name.
        const QString select = render(resolveNames(translateExpr(mid(in, p)), schema));
        // The finished SELECT is given to the schema with its parameter values to learn the names
        // of its result columns.
        const QList<ColumnOrigin> cols = schema.resultColumns(select, params);
        const QStringList tableCols = schema.columnsOf(target[0].text);
        Toks list{punct(QStringLiteral("("))};
        for (int i = 0; i < cols.size(); ++i) {
            QString name = cols[i].name;
            // A result called Product.Name is matched by the part after the last dot, Name.
            if (name.contains(u'.')) name = name.section(u'.', -1);
            QString match;
            for (const QString& c : tableCols) {
                if (c.compare(name, Qt::CaseInsensitive) == 0) match = c;
            }
            if (match.isEmpty())
                throw DataError(dataerr::SyntaxError, QStringLiteral("The INSERT INTO statement contains the following unknown field name: '%1'.").arg(name));
            if (i) list.append(punct(QStringLiteral(",")));
            // The table's own spelling goes into the list, in the order of the selected columns,
            // so each value meets the column of its name whatever the order in the table.
            list.append(ident(match));
        }
        list.append(punct(QStringLiteral(")")));
        out.append(list);
        // Head and SELECT are rendered apart and joined as text, because the SELECT has been
        // translated already and must not go through the rewriting a second time.
        QString head = render(resolveNames(translateExpr(out), schema));
        tr.steps.append(head + u' ' + select);
        return tr;
    }
    out.append(mid(in, p));
    tr.steps.append(render(resolveNames(translateExpr(out), schema)));
    return tr;
}

// SQLite cannot create a typed table from a query in this form, so two steps are made: a CREATE
// TABLE with the types of the result columns, then an INSERT that fills it. The second relies on
// the first, and only the second contains the parameter marks.
Translation translateSelectInto(const Toks& in, const QVariantList& params, SchemaInfo& schema)
{
    Translation tr;
    tr.kind = Kind::SelectInto;
    const int into = findTop(in, "into");
    if (into < 0 || into + 1 >= in.size()) throw syntaxError(QStringLiteral("SELECT INTO without a table"));
    const QString table = in[into + 1].text;
    tr.objectName = table;
    // Cuts INTO and the table name out: SELECT a INTO T FROM U leaves SELECT a FROM U.
    Toks sel = mid(in, 0, into);
    sel.append(mid(in, into + 2));
    const QString select = render(resolveNames(translateExpr(sel), schema));
    const QList<ColumnOrigin> cols = schema.resultColumns(select, params);
    QStringList defs;
    QStringList names;
    for (const ColumnOrigin& c : cols) {
        QString name = c.name;
        QString decl = c.declType;
        // An expression has no declared type in SQLite, so a computed column becomes DOUBLE.
        if (decl.isEmpty()) decl = QStringLiteral("DOUBLE");
        QString def = quoteIdent(name) + u' ' + decl;
        const qint16 dao = daoTypeOfDecl(decl);
        // 10 and 12 are the codes of daoTypeOfDecl for TEXT and MEMO. A collation is not part of
        // the declared type and has to be added again, or the copy would compare by case.
        if (dao == 10 || dao == 12) def += QStringLiteral(" COLLATE JETNOCASE");
        // INTEGER is how jetColumnType declares a counter. In the copy the column becomes an
        // ordinary LONGINT, which takes the numbers without handing out new ones.
        if (decl.startsWith(QLatin1String("INTEGER"), Qt::CaseInsensitive)) def = quoteIdent(name) + QStringLiteral(" LONGINT");
        defs.append(def);
        names.append(quoteIdent(name));
    }
    tr.steps.append(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteIdent(table), defs.join(QStringLiteral(", "))));
    tr.steps.append(QStringLiteral("INSERT INTO %1 (%2) %3").arg(quoteIdent(table), names.join(QStringLiteral(", ")), select));
    return tr;
}

// Turns the token after DEFAULT into SQL text. Only literals and the words true, false and null
// pass; a function such as Now() throws instead of being stored as a wrong default.
QString defaultLiteral(const Token& k)
{
    switch (k.kind) {
    case Token::String: return quoteText(k.value.toString());
    case Token::Date: return quoteText(k.value.toString());
    case Token::Number: return k.text;
    case Token::Word:
        if (k.isWord("true")) return QStringLiteral("-1");
        if (k.isWord("false")) return QStringLiteral("0");
        if (k.isWord("null")) return QStringLiteral("NULL");
        throw syntaxError(QStringLiteral("DEFAULT %1").arg(k.text));
    default: throw syntaxError(QStringLiteral("DEFAULT"));
    }
}

// Expects open on the "(" and reports the index of the ")" through end, from which callers read
// on. (Name DESC, ID) gives "Name" DESC, "ID".
QString columnList(const Toks& t, int open, int* end)
{
    const int close = matchParen(t, open);
    QStringList cols;
    QString cur;
    for (int i = open + 1; i < close; ++i) {
        if (t[i].isPunct(",")) {
            cols.append(cur);
            cur.clear();
            continue;
        }
        if (t[i].isWord("asc") || t[i].isWord("desc")) cur += u' ' + t[i].text.toUpper();
        else cur += quoteIdent(t[i].text);
    }
    if (!cur.isEmpty()) cols.append(cur);
    if (end) *end = close;
    return cols.join(QStringLiteral(", "));
}

// What parseColumn gathers and columnSql writes. defaultValue is finished SQL, so an empty string
// means that there is no default, while a default of empty text is stored as two quote marks.
struct ColumnDef {
    QString name;
    ColumnType type;
    bool notNull = false;
    QString defaultValue;
    bool primary = false;
    bool unique = false;
};

// Parses "Name TEXT(50) NOT NULL DEFAULT 'x' CONSTRAINT pk PRIMARY KEY" from i; returns the next index.
int parseColumn(const Toks& t, int i, int end, ColumnDef& c)
{
    c.name = t[i].text;
    ++i;
    if (i >= end) throw syntaxError(QStringLiteral("column %1 without a type").arg(c.name));
    QString typeWord = t[i].text;
    ++i;
    // Two-word types: LONG TEXT, DOUBLE PRECISION, ...
    if (i < end && t[i].kind == Token::Word && (t[i].isWord("text") || t[i].isWord("precision") || t[i].isWord("binary") || t[i].isWord("varying"))) {
        typeWord += u' ' + t[i].text;
        ++i;
    }
    int size = 0;
    if (i < end && t[i].isPunct("(")) {
        const int close = matchParen(t, i);
        // Takes the first number and jumps past the closing parenthesis, so for DECIMAL(10, 2) the
        // 2 is passed over. jetColumnType uses the size for text types only.
        if (i + 1 < close) size = t[i + 1].text.toInt();
        i = close + 1;
    }
    c.type = jetColumnType(typeWord, size);
    // Each round either moves i forward or throws, so the loop ends. It stops at the comma and
    // leaves it for the caller to step over.
    while (i < end && !t[i].isPunct(",")) {
        if (t[i].isWord("not") && i + 1 < end && t[i + 1].isWord("null")) { c.notNull = true; i += 2; continue; }
        if (t[i].isWord("null")) { ++i; continue; }
        if (t[i].isWord("default") && i + 1 < end) {
            // The tokenizer gives the minus sign as a token of its own, so DEFAULT -1 is three
            // tokens and is put together here.
            if (t[i + 1].isPunct("-") && i + 2 < end) { c.defaultValue = u'-' + t[i + 2].text; i += 3; continue; }
            c.defaultValue = defaultLiteral(t[i + 1]);
            i += 2;
            continue;
        }
        // Skips the word and the constraint's name; the PRIMARY KEY or UNIQUE behind them is read
        // in the next round.
        if (t[i].isWord("constraint")) { i += 2; continue; }
        if (t[i].isWord("primary") && i + 1 < end && t[i + 1].isWord("key")) { c.primary = true; i += 2; continue; }
        if (t[i].isWord("unique")) { c.unique = true; ++i; continue; }
        if (t[i].isWord("with") || t[i].isWord("compression") || t[i].isWord("comp")) { ++i; continue; }
        if (t[i].isWord("references")) {
            // Relationships are not enforced by this engine; skip the reference.
            ++i;
            while (i < end && !t[i].isPunct(",")) {
                if (t[i].isPunct("(")) i = matchParen(t, i);
                ++i;
            }
            continue;
        }
        throw syntaxError(QStringLiteral("column %1: %2").arg(c.name, t[i].text));
    }
    return i;
}

QString columnSql(const ColumnDef& c, bool inlinePrimary)
{
    QString s = quoteIdent(c.name) + u' ';
    // SQLite accepts AUTOINCREMENT only in exactly this form, with the type INTEGER and the key on
    // the column. The other clauses are left out for it.
    if (c.type.counter && inlinePrimary) return s + QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    s += c.type.decl;
    if (c.type.text) s += QStringLiteral(" COLLATE JETNOCASE");
    // SQLite does not enforce the length in TEXT(50), so a check does: length("Name") <= 50. A
    // null passes, because a check fails only on a false result.
    if (c.type.size > 0) s += QStringLiteral(" CHECK (length(%1) <= %2)").arg(quoteIdent(c.name)).arg(c.type.size);
    if (c.notNull) s += QStringLiteral(" NOT NULL");
    if (!c.defaultValue.isEmpty()) s += QStringLiteral(" DEFAULT ") + c.defaultValue;
    if (c.unique) s += QStringLiteral(" UNIQUE");
    return s;
}

// Collects columns and table constraints first and writes the SQL afterwards, since how a column
// is written depends on a key that may be named later. CREATE TABLE T (ID COUNTER PRIMARY KEY,
// Name TEXT(50)) gives "ID" INTEGER PRIMARY KEY AUTOINCREMENT and "Name" TEXT(50) COLLATE
// JETNOCASE CHECK (length("Name") <= 50).
Translation translateCreateTable(const Toks& t)
{
    Translation tr;
    tr.kind = Kind::CreateTable;
    int i = 1;
    while (i < t.size() && !t[i].isWord("table")) ++i;
    if (i + 2 >= t.size()) throw syntaxError(QStringLiteral("CREATE TABLE"));
    tr.objectName = t[i + 1].text;
    const int open = i + 2;
    if (!t[open].isPunct("(")) throw syntaxError(QStringLiteral("CREATE TABLE without columns"));
    const int close = matchParen(t, open);
    QList<ColumnDef> cols;
    QStringList primary;
    QString primaryName = QStringLiteral("PrimaryKey");
    QStringList uniques;
    int p = open + 1;
    while (p < close) {
        // One of these words at the start of an entry marks a constraint of the table; anything
        // else is taken as a column name.
        if (t[p].isWord("constraint") || t[p].isWord("primary") || t[p].isWord("unique") || t[p].isWord("foreign")) {
            QString cname;
            if (t[p].isWord("constraint")) {
                cname = t[p + 1].text;
                p += 2;
            }
            if (t[p].isWord("primary")) {
                int e = 0;
                const QString list = columnList(t, p + 2, &e);
                for (const QString& c : list.split(QStringLiteral(", "))) primary.append(c);
                if (!cname.isEmpty()) primaryName = cname;
                p = e + 1;
            } else if (t[p].isWord("unique")) {
                int e = 0;
                uniques.append(QStringLiteral("UNIQUE (") + columnList(t, p + 1, &e) + u')');
                p = e + 1;
            } else {
                // Foreign keys are passed over up to the next comma outside parentheses, as
                // parseColumn does with REFERENCES.
                while (p < close && !t[p].isPunct(",")) {
                    if (t[p].isPunct("(")) p = matchParen(t, p);
                    ++p;
                }
            }
        } else {
            ColumnDef c;
            p = parseColumn(t, p, close, c);
            if (c.primary) primary.append(quoteIdent(c.name));
            cols.append(c);
        }
        if (p < close && t[p].isPunct(",")) ++p;
    }
    // A single counter key becomes SQLite's own row key with AUTOINCREMENT: numbers are never reused.
    QString inlineCounter;
    if (primary.size() == 1) {
        for (const ColumnDef& c : cols) {
            if (c.type.counter && quoteIdent(c.name) == primary[0]) inlineCounter = c.name;
        }
    }
    QStringList defs;
    for (const ColumnDef& c : cols) defs.append(columnSql(c, c.name == inlineCounter));
    // A key of several columns, or one that is no counter, is written as a clause of its own. With
    // an inline counter this must not happen, since SQLite allows one primary key per table.
    if (!primary.isEmpty() && inlineCounter.isEmpty()) defs.append(QStringLiteral("PRIMARY KEY (") + primary.join(QStringLiteral(", ")) + u')');
    defs.append(uniques);
    tr.steps.append(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteIdent(tr.objectName), defs.join(QStringLiteral(", "))));
    // SQLite keeps no name for the key that Jet callers would know, so the name is handed back:
    // the constraint's, or PrimaryKey when none was given at table level.
    tr.primaryKeyName = primary.isEmpty() ? QString() : primaryName;
    return tr;
}

// Index names are unique per table in Jet but per database in SQLite, so the table goes in front:
// index Name on Product becomes Product$Name. Creating and dropping must both use this function,
// or an index is not found again.
QString sqliteIndexName(const QString& table, const QString& index) { return table + u'$' + index; }

Translation translateCreateIndex(const Toks& t)
{
    Translation tr;
    tr.kind = Kind::CreateIndex;
    bool unique = t.size() > 1 && t[1].isWord("unique");
    // The name stands one place later when UNIQUE is present: CREATE INDEX i has it at 2, CREATE
    // UNIQUE INDEX i at 3.
    int i = unique ? 3 : 2;
    if (i + 3 >= t.size() || !t[i + 1].isWord("on")) throw syntaxError(QStringLiteral("CREATE INDEX"));
    const QString index = t[i].text;
    const QString table = t[i + 2].text;
    int end = 0;
    const QString cols = columnList(t, i + 3, &end);
    bool primary = false;
    // Looks for WITH PRIMARY behind the column list. SQLite cannot add a primary key to an
    // existing table, so a unique index takes its place and primaryKeyName tells the caller which
    // one it is.
    for (int k = end + 1; k < t.size(); ++k) {
        if (t[k].isWord("primary")) primary = true;
    }
    if (primary) unique = true;
    tr.objectName = table;
    tr.primaryKeyName = primary ? index : QString();
    tr.steps.append(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                        .arg(unique ? QStringLiteral("UNIQUE ") : QString(), quoteIdent(sqliteIndexName(table, index)),
                             quoteIdent(table), cols));
    return tr;
}

// Handles one ADD or DROP of a column or constraint. The length test covers the shortest form,
// ALTER TABLE T ADD x, so t[3] and t[4] exist.
Translation translateAlter(const Toks& t)
{
    Translation tr;
    tr.kind = Kind::Alter;
    if (t.size() < 5 || !t[1].isWord("table")) throw syntaxError(QStringLiteral("ALTER"));
    tr.objectName = t[2].text;
    int i = 3;
    const bool add = t[i].isWord("add");
    const bool drop = t[i].isWord("drop");
    if (!add && !drop) throw DataError(dataerr::NotSupported, QStringLiteral("ALTER TABLE %1 is not supported").arg(t[i].text));
    ++i;
    if (i < t.size() && t[i].isWord("column")) ++i;
    if (drop) {
        if (i < t.size() && t[i].isWord("constraint")) {
            // An added constraint lives on as an index, so dropping it means dropping that index.
            // IF EXISTS lets the call pass for a name that never became one.
            tr.steps.append(QStringLiteral("DROP INDEX IF EXISTS %1").arg(quoteIdent(sqliteIndexName(tr.objectName, t[i + 1].text))));
            return tr;
        }
        tr.steps.append(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(quoteIdent(tr.objectName), quoteIdent(t[i].text)));
        return tr;
    }
    if (i < t.size() && t[i].isWord("constraint")) {
        // ADD CONSTRAINT name UNIQUE (cols) becomes a unique index of that name.
        const QString name = t[i + 1].text;
        int e = 0;
        int open = i + 2;
        while (open < t.size() && !t[open].isPunct("(")) ++open;
        const QString cols = columnList(t, open, &e);
        tr.steps.append(QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3)")
                            .arg(quoteIdent(sqliteIndexName(tr.objectName, name)), quoteIdent(tr.objectName), cols));
        return tr;
    }
    ColumnDef c;
    parseColumn(t, i, int(t.size()), c);
    ColumnDef copy = c;
    copy.unique = false;
    tr.steps.append(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(quoteIdent(tr.objectName), columnSql(copy, false)));
    return tr;
}

// A saved query is kept in two forms: viewJet in the callers' dialect and a SQLite view with an
// explicit column list. The literals are still in the tokens, as parameterize does not lift them
// from definitions.
Translation translateCreateView(const Toks& t, const QVariantList& params, SchemaInfo& schema)
{
    Translation tr;
    tr.kind = Kind::CreateView;
    int i = 1;
    while (i < t.size() && !t[i].isWord("view") && !t[i].isWord("query")) ++i;
    if (i + 2 >= t.size()) throw syntaxError(QStringLiteral("CREATE VIEW"));
    tr.objectName = t[i + 1].text;
    int as = i + 2;
    // A column list after the view's name is skipped; the names are worked out from the SELECT
    // below.
    if (t[as].isPunct("(")) as = matchParen(t, as) + 1;
    if (as >= t.size() || !t[as].isWord("as")) throw syntaxError(QStringLiteral("CREATE VIEW without AS"));
    const Toks sel = mid(t, as + 1);
    // Rendered before translateExpr, so it still has the callers' functions, & and TOP.
    tr.viewJet = render(sel);
    const QString select = render(resolveNames(translateExpr(sel), schema));
    // Columns that share a name across tables are called Table.Column, as the engine names them.
    const QList<ColumnOrigin> cols = schema.resultColumns(select, params);
    QHash<QString, int> counts;
    // Counted without regard to case, as SQLite treats Name and NAME as one column.
    for (const ColumnOrigin& c : cols) counts[c.name.toLower()]++;
    QStringList names;
    for (const ColumnOrigin& c : cols) {
        QString n = c.name;
        // With Product.Name and Shop.Name both selected, the columns are called "Product.Name" and
        // "Shop.Name". resolveNames looks for names in this very form, so the two must stay in
        // step. A column without a known table keeps its name.
        if (counts.value(n.toLower()) > 1 && !c.table.isEmpty()) n = c.table + u'.' + c.column;
        names.append(quoteIdent(n));
    }
    tr.steps.append(QStringLiteral("CREATE VIEW %1 (%2) AS %3").arg(quoteIdent(tr.objectName), names.join(QStringLiteral(", ")), select));
    return tr;
}

} // namespace

// Picks the translator by the kind that parameterize found. The result depends on the tokens, the
// schema and the options, and the key of parameterize covers only the first of these: whoever
// keeps translations by that key has to separate the options and drop them when the schema
// changes.
Translation translate(const Parameterized& p, SchemaInfo& schema, const Options& o)
{
    const Toks& t = p.tokens;
    Translation tr;
    switch (p.kind) {
    case Kind::Select:
        tr.kind = Kind::Select;
        tr.steps.append(render(resolveNames(translateExpr(t), schema)));
        return tr;
    case Kind::SelectInto: return translateSelectInto(t, p.params, schema);
    case Kind::Insert: return translateInsert(t, p.params, schema, o);
    case Kind::Update: return translateUpdate(t, schema, o);
    case Kind::Delete: return translateDelete(t, schema);
    case Kind::CreateTable: return translateCreateTable(t);
    case Kind::CreateIndex: return translateCreateIndex(t);
    case Kind::CreateView: return translateCreateView(t, p.params, schema);
    case Kind::DropTable:
        tr.kind = Kind::DropTable;
        if (t.size() < 3) throw syntaxError(QStringLiteral("DROP TABLE"));
        tr.objectName = t[2].text;
        tr.steps.append(QStringLiteral("DROP TABLE %1").arg(quoteIdent(tr.objectName)));
        return tr;
    case Kind::DropView:
        tr.kind = Kind::DropView;
        if (t.size() < 3) throw syntaxError(QStringLiteral("DROP VIEW"));
        tr.objectName = t[2].text;
        return tr;  // the connection drops it wherever it lives
    case Kind::DropIndex:
        tr.kind = Kind::DropIndex;
        // Jet names the table in DROP INDEX i ON T, and it is required here because the SQLite
        // name T$i is built from both.
        if (t.size() < 5 || !t[3].isWord("on")) throw syntaxError(QStringLiteral("DROP INDEX name ON table"));
        tr.objectName = t[4].text;
        tr.steps.append(QStringLiteral("DROP INDEX %1").arg(quoteIdent(sqliteIndexName(t[4].text, t[2].text))));
        return tr;
    case Kind::Alter: return translateAlter(t);
    case Kind::Other: break;
    }
    throw syntaxError(QStringLiteral("statement not recognised"));
}

// The declared type does two jobs. Its letters steer SQLite's affinity (INT gives integer, REAL or
// DOUB gives real, TEXT gives text), and its first word leads daoTypeOfDecl back to the same code.
// A new type therefore needs an entry in both functions. Unknown words throw.
ColumnType jetColumnType(const QString& typeWord, int size)
{
    const QString w = typeWord.trimmed().toUpper();
    ColumnType c;
    if (w == u"COUNTER" || w == u"AUTOINCREMENT" || w == u"IDENTITY" || w == u"AUTONUMBER") {
        c.decl = QStringLiteral("INTEGER");
        c.daoType = 4;
        c.counter = true;
    } else if (w == u"BYTE" || w == u"TINYINT" || w == u"INTEGER1") {
        c.decl = QStringLiteral("BYTEINT"); c.daoType = 2;
    } else if (w == u"SHORT" || w == u"SMALLINT" || w == u"INTEGER2" || w == u"INTEGER16") {
        c.decl = QStringLiteral("SHORTINT"); c.daoType = 3;
    } else if (w == u"LONG" || w == u"INT" || w == u"INTEGER" || w == u"INTEGER4") {
        // Deliberately not INTEGER: a primary key column declared exactly so becomes SQLite's own
        // row key, which is meant for counters only.
        c.decl = QStringLiteral("LONGINT"); c.daoType = 4;
    } else if (w == u"CURRENCY" || w == u"MONEY") {
        c.decl = QStringLiteral("CURRENCY"); c.daoType = 5;
    } else if (w == u"SINGLE" || w == u"REAL" || w == u"FLOAT4" || w == u"IEEESINGLE") {
        c.decl = QStringLiteral("SINGLEREAL"); c.daoType = 6;
    } else if (w == u"DOUBLE" || w == u"FLOAT" || w == u"FLOAT8" || w == u"NUMBER" || w == u"NUMERIC" || w == u"DOUBLE PRECISION" ||
               w == u"IEEEDOUBLE" || w == u"DECIMAL") {
        c.decl = QStringLiteral("DOUBLE"); c.daoType = 7;
    } else if (w == u"DATETIME" || w == u"DATE" || w == u"TIME" || w == u"TIMESTAMP") {
        // Text affinity: the stored ISO text is never read as a number.
        c.decl = QStringLiteral("DATETIME TEXT"); c.daoType = 8;
    } else if (w == u"TEXT" || w == u"VARCHAR" || w == u"CHAR" || w == u"STRING" || w == u"ALPHANUMERIC" || w == u"NVARCHAR" ||
               w == u"CHARACTER" || w == u"NCHAR" || w == u"CHARACTER VARYING") {
        // Text without a length gets 255. The size goes into the declared type, where
        // textSizeOfDecl finds it, and into the check made by columnSql.
        c.size = size > 0 ? size : 255;
        c.decl = QStringLiteral("TEXT(%1)").arg(c.size);
        c.daoType = 10;
        c.text = true;
    } else if (w == u"MEMO" || w == u"LONGTEXT" || w == u"LONGCHAR" || w == u"NOTE" || w == u"NTEXT" || w == u"LONG TEXT") {
        // "MEMO" alone would take NUMERIC affinity and turn "00123" into 123.
        c.decl = QStringLiteral("MEMO TEXT"); c.daoType = 12; c.text = true;
    } else if (w == u"BIT" || w == u"YESNO" || w == u"LOGICAL" || w == u"LOGICAL1" || w == u"BOOLEAN") {
        c.decl = QStringLiteral("BIT"); c.daoType = 1;
    } else if (w == u"LONGBINARY" || w == u"OLEOBJECT" || w == u"GENERAL" || w == u"IMAGE" || w == u"BINARY" || w == u"VARBINARY") {
        c.decl = QStringLiteral("BLOB"); c.daoType = 11;
    } else {
        throw syntaxError(QStringLiteral("type %1").arg(typeWord));
    }
    return c;
}

// Works on the declared type stored in the database, not on Jet type words. An empty or unknown
// type gives 0, which callers can tell from every real code here.
qint16 daoTypeOfDecl(const QString& decl)
{
    const QString d = decl.trimmed().toUpper();
    if (d.isEmpty()) return 0;
    // Cuts at the first blank or parenthesis: TEXT(50) gives TEXT and 10, DATETIME TEXT gives
    // DATETIME and 8.
    const QString first = d.section(QRegularExpression(QStringLiteral("[ (]")), 0, 0);
    // INT, REAL, NUM and NUMERIC are never declared by jetColumnType; they cover columns that were
    // declared in SQLite's own words.
    static const QHash<QString, qint16> map = {
        {QStringLiteral("BIT"), 1},       {QStringLiteral("BYTEINT"), 2},  {QStringLiteral("SHORTINT"), 3},
        {QStringLiteral("LONGINT"), 4},   {QStringLiteral("INTEGER"), 4},  {QStringLiteral("CURRENCY"), 5},
        {QStringLiteral("SINGLEREAL"), 6}, {QStringLiteral("DOUBLE"), 7},  {QStringLiteral("DATETIME"), 8},
        {QStringLiteral("TEXT"), 10},     {QStringLiteral("MEMO"), 12},    {QStringLiteral("BLOB"), 11},
        {QStringLiteral("INT"), 4},       {QStringLiteral("REAL"), 7},     {QStringLiteral("NUM"), 7},
        {QStringLiteral("NUMERIC"), 7}};
    return map.value(first, 0);
}

// TEXT(50) gives 50. Types without a length, MEMO TEXT among them, give 0.
int textSizeOfDecl(const QString& decl)
{
    const QString d = decl.trimmed();
    if (!d.startsWith(QLatin1String("TEXT("), Qt::CaseInsensitive)) return 0;
    return d.mid(5, d.indexOf(u')') - 5).toInt();
}

// Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4, where std::round would give 3 and 4.
double roundHalfEven(double x)
{
    // nearbyint follows the thread's current rounding mode, so the mode is set for this one call
    // and then put back for the code around it.
    const int old = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(x);
    std::fesetround(old);
    return r;
}

} // namespace cw::jet
