#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

// The dialect adapter: the callers write the SQL of the engine they were designed for (double-
// quoted texts, #date# literals, & concatenation, True/False, TOP n, DISTINCTROW, DELETE * FROM,
// multi-table UPDATE, SELECT ... INTO, Jet DDL types) and their texts are a contract. Each text
// is translated once, here, at execution, into SQLite.
//
// Guarantees:
// - A value written in the text (a quoted text, a number, a date) never becomes SQL: it is
//   lifted out into a bound parameter before the statement is prepared, so a name such as
//   x' or 1=1 or Name=' is only ever compared, never run. Texts that must stay literal (DDL,
//   the numbers of ORDER BY/GROUP BY) are written back through proper SQLite quoting.
// - Two texts that differ only in their values share one translation and one prepared
//   statement (the template key), so a lookup repeated with other values costs a bind.

namespace cw::jet {

struct Token {
    enum Kind { Word, QuotedIdent, String, Number, Date, Punct, Param };
    Kind kind = Word;
    QString text;    // the word, the identifier, the operator; for literals the SQLite spelling
    QVariant value;  // the value of a String, Number or Date literal
    bool isWord(const char* w) const { return kind == Word && text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0; }
    bool isPunct(const char* p) const { return kind == Punct && text == QLatin1String(p); }
};

// Splits a Jet text into tokens. Throws DataError on an unterminated literal.
QList<Token> tokenize(const QString& jet);

// What the translator needs to know of the database behind the connection.
struct ColumnOrigin {
    QString name;     // the column's name in the result
    QString table;    // the base table it comes from, empty for an expression
    QString column;   // the base column
    QString declType; // the declared type of the base column, empty for an expression
};

class SchemaInfo {
public:
    virtual ~SchemaInfo() = default;
    // The columns of a table or view, in order; empty when there is no such object.
    virtual QStringList columnsOf(const QString& name) = 0;
    virtual bool isView(const QString& name) = 0;
    // Columns of a saved query with the base table behind each (for Product.Name on qryPurchase).
    virtual QList<ColumnOrigin> viewColumns(const QString& name) = 0;
    // The result columns of an SQLite select (prepared, not run). Throws DataError when it fails.
    virtual QList<ColumnOrigin> resultColumns(const QString& sqliteSelect, const QVariantList& params) = 0;
    // The schema-qualified SQLite name of a linked table ("lnk1"."Product"), empty when not linked.
    virtual QString linkedTable(const QString& name) = 0;
};

enum class Kind { Select, Insert, Update, Delete, SelectInto, CreateTable, CreateIndex, CreateView, DropTable, DropIndex, DropView, Alter, Other };

struct Translation {
    Kind kind = Kind::Other;
    QStringList steps;        // SQLite statements run in order; ?N refers to the Nth value
    QString objectName;       // the table, index or view a DDL statement names (Jet spelling)
    QString viewJet;          // CreateView: the Jet select text kept for re-making the view
    QString primaryKeyName;   // CreateTable / CreateIndex WITH PRIMARY: the name Seek finds the key by
};

struct Parameterized {
    QList<Token> tokens;      // literals that became parameters are Param tokens "?N"
    QVariantList params;
    QString key;              // the template: equal for texts that differ only in lifted values
    Kind kind = Kind::Other;
};

// Tokenizes and lifts the values out of a Jet text.
Parameterized parameterize(const QString& jet);

struct Options {
    // Rows that a key, unique index or rule refuses are skipped instead of failing the statement
    // (the engine's behaviour without its fail-on-error option).
    bool skipRefusedRows = false;
};

// Translates a parameterized Jet text. Throws DataError(3075 ...) for a text it cannot read.
Translation translate(const Parameterized& p, SchemaInfo& schema, const Options& options);

// The declared SQLite type text for a Jet type word (COUNTER, TEXT, LONG ...) with its size; the
// declared text keeps the engine's field-type number readable (daoTypeOfDecl) and gives the
// right affinity (a memo is TEXT, so "00123" stays a text).
struct ColumnType {
    QString decl;        // the SQLite declared type, e.g. "TEXT(50)", "MEMO TEXT", "SHORTINT"
    qint16 daoType = 0;
    int size = 0;        // maximum characters of a text column; 0 none
    bool counter = false;
    bool text = false;   // compared without regard to case
};
ColumnType jetColumnType(const QString& typeWord, int size);
// The field-type number (1 Boolean ... 12 Memo) of a declared type; 0 when it is not one of ours.
qint16 daoTypeOfDecl(const QString& decl);
// The maximum length of a declared TEXT(n) column; 0 when it has none.
int textSizeOfDecl(const QString& decl);

// Quotes an identifier for SQLite ("a""b").
QString quoteIdent(const QString& name);
// Quotes a text value for SQLite ('O''Brien').
QString quoteText(const QString& text);

// The whole number nearest to x, exact halves to the even one, whatever rounding mode is set:
// how the engine converts to integers and rounds currency.
double roundHalfEven(double x);

// Dates are stored as ISO-8601 text; the zero date is 1899-12-30.
QString dateToStorage(const QDateTime& dt);
// A text that is not a date reads as an invalid QDateTime. The stored form costs no time-zone
// lookup per value, and a wall-clock time the local zone skips comes back as written (in UTC).
QDateTime dateFromStorage(const QString& text);
QDateTime dateFromStorage(const char* utf8, qsizetype size);
// Reads a date the way the callers write them: the stored ISO form first; then, for a literal
// between # signs, month first (m/d/yyyy) before the locale's forms; for a text handed to a
// date function (DateDiff('d', '13/12/2026', ...)) the user's locale first, as the engine read it.
QDateTime parseDateText(const QString& text, bool* ok = nullptr, bool localeFirst = false);

} // namespace cw::jet
