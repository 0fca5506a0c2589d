// The engine's functions, its text comparison and its LIKE, registered on every connection, so
// the callers' SQL (IIf, Nz, Space, DateDiff('y', ...), Val, & ...) means what it meant before.
// Texts compare without regard to case, Unicode-aware; dates are read from the stored ISO text
// or from the month-first texts the callers build.

#include "data/Engine.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

#include <sqlite3.h>

#include <cmath>

namespace cw::engine {

namespace {

// Takes the text by its byte count; a Null gives an empty string. A number comes in SQLite's own
// spelling, 5.0 as "5.0", which is why most functions here use valueText instead.
QString argText(sqlite3_value* v)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

bool isNull(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_NULL; }

// Whole values pass through qint64, so -0.0 prints as 0, and the 1e15 bound keeps that cast in
// range. Others get 15 significant digits, which hides binary noise: 0.1 + 0.2 prints as 0.3.
QString numberText(double d)
{
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15) return QString::number(qint64(d));
    return QString::number(d, 'g', 15);
}

// The one conversion to text that the string functions share, so 5.0 joins, measures and trims as
// "5". Null becomes an empty text here, so a function that must answer Null tests for it first.
QString valueText(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return QString::number(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return numberText(sqlite3_value_double(v));
    case SQLITE_NULL: return QString();
    default: return argText(v);
    }
}

// Dates arrive as stored text, as texts built into SQL, or as day numbers from 1899-12-30.
bool argDate(sqlite3_value* v, QDateTime& out)
{
    const int t = sqlite3_value_type(v);
    if (t == SQLITE_NULL) return false;
    if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) {
        const double d = sqlite3_value_double(v);
        // The whole part counts days and the fraction is the time of day: 2.5 is 1 January 1900 at
        // 12:00. Rounding to the nearest second absorbs fractions that binary cannot hold exactly,
        // such as a third of a day.
        const double days = std::floor(d);
        const qint64 secs = qint64(std::llround((d - days) * 86400.0));
        out = QDateTime(QDate(1899, 12, 30).addDays(qint64(days)), QTime(0, 0)).addSecs(secs);
        return true;
    }
    bool ok = false;
    out = jet::parseDateText(argText(v), &ok, true);
    return ok;
}

// False means Null or a text that is no number; each caller decides whether that becomes Null,
// false or an error.
bool argNumber(sqlite3_value* v, double& out)
{
    const int t = sqlite3_value_type(v);
    if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) {
        out = sqlite3_value_double(v);
        return true;
    }
    if (t == SQLITE_NULL) return false;
    bool ok = false;
    out = argText(v).trimmed().toDouble(&ok);
    // The point-decimal reading comes first because SQL texts are built that way. Only when it
    // fails is the user's locale tried, so "1,5" is 1.5 where the comma is the decimal sign.
    if (!ok) out = QLocale().toDouble(argText(v).trimmed(), &ok);
    return ok;
}

void resultText(sqlite3_context* ctx, const QString& s)
{
    const QByteArray b = s.toUtf8();
    // SQLITE_TRANSIENT makes SQLite take its own copy, which it needs because b is gone when this
    // returns.
    sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

void resultDate(sqlite3_context* ctx, const QDateTime& d) { resultText(ctx, jet::dateToStorage(d)); }

void typeMismatch(sqlite3_context* ctx) { sqlite3_result_error(ctx, "Data type mismatch in criteria expression.", -1); }

// The signature SQLite calls. Registration fixes the number of arguments, so a function may index
// argv without checking argc, except where an argument is optional.
#define JET_FN(name) void name(sqlite3_context* ctx, int argc, sqlite3_value** argv)

// A Null operand is skipped, so 'a' & Null is "a"; the result is Null only when no operand had a
// value.
JET_FN(fnCat)
{
    QString out;
    bool any = false;
    for (int i = 0; i < argc; ++i) {
        if (isNull(argv[i])) continue;
        any = true;
        out += valueText(argv[i]);
    }
    if (any) resultText(ctx, out);
    else sqlite3_result_null(ctx);
}

// Null and texts that are not numbers count as false, so IIf on a Null condition takes its last
// argument.
bool truthy(sqlite3_value* v)
{
    double d = 0;
    if (!argNumber(v, d)) return false;
    return d != 0;
}

JET_FN(fnIIf)
{
    Q_UNUSED(argc);
    // The chosen value is passed on with its own type. SQLite has evaluated both branches before
    // the call, so an error in the branch not taken still fails the statement.
    sqlite3_result_value(ctx, truthy(argv[0]) ? argv[1] : argv[2]);
}

// Only Null is replaced; 0 and an empty text pass through. Without a second argument Null becomes
// an empty text, not 0.
JET_FN(fnNz)
{
    if (!isNull(argv[0])) sqlite3_result_value(ctx, argv[0]);
    else if (argc > 1) sqlite3_result_value(ctx, argv[1]);
    else resultText(ctx, QString());
}

JET_FN(fnSpace)
{
    Q_UNUSED(argc);
    // A Null count reads as 0 and a negative one is raised to 0; both give an empty text.
    const int n = std::max(0, sqlite3_value_int(argv[0]));
    resultText(ctx, QString(n, u' '));
}

JET_FN(fnString)
{
    Q_UNUSED(argc);
    const int n = std::max(0, sqlite3_value_int(argv[0]));
    // An integer is a character code and anything else gives its first character: (3, 42) gives
    // "***", while (3, '42') gives "444".
    const QString c = sqlite3_value_type(argv[1]) == SQLITE_INTEGER ? QString(QChar(sqlite3_value_int(argv[1]))) : argText(argv[1]).left(1);
    resultText(ctx, c.repeated(n));
}

// Rewrites a mask run by run for QDateTime::toString, where M is the month and m the minute. Here
// n is always the minute, and m is one only after an hour: "hh:nn" and "hh:mm" both become
// "HH:mm", while "mm/dd/yyyy" becomes "MM/dd/yyyy".
QString vbDateMaskToQt(const QString& mask)
{
    QString out;
    bool afterHour = false;
    for (int i = 0; i < mask.size();) {
        const QChar c = mask[i].toLower();
        int run = 1;
        while (i + run < mask.size() && mask[i + run].toLower() == c) ++run;
        // Runs are cut to the longest field Qt knows, because Qt would read the surplus letters as
        // a further field. Other letters are quoted, since Qt would take some of them, such as z,
        // for fields.
        if (c == u'y') out += run >= 3 ? QStringLiteral("yyyy") : QStringLiteral("yy");
        else if (c == u'm') out += afterHour && run <= 2 ? QString(run, u'm') : QString(std::min(run, 4), u'M');
        else if (c == u'd') out += QString(std::min(run, 4), u'd');
        else if (c == u'h') { out += QString(std::min(run, 2), u'H'); afterHour = true; }
        else if (c == u'n') out += QString(std::min(run, 2), u'm');
        else if (c == u's') out += QString(std::min(run, 2), u's');
        else if (c.isLetter()) out += u'\'' + mask.mid(i, run) + u'\'';
        else out += mask.mid(i, run);
        // Only h, a colon and m itself keep the minute reading alive. In "hh:mm dd/mm" the blank
        // ends it, so the second mm is the month.
        if (c != u'h' && c != u':' && c != u'm') afterHour = false;
        i += run;
    }
    return out;
}

// Named formats are tried first. Any other mask is reduced to four facts: the text before its
// first digit place, the number of decimals, whether it has a comma, and whether it ends in a
// percent sign.
QString formatNumber(double d, const QString& mask)
{
    const QString m = mask.trimmed();
    // Currency and Standard follow the user's locale; Fixed and Percent keep the decimal point and
    // no grouping wherever the program runs.
    const QLocale c = QLocale::c();
    if (m.compare(QLatin1String("Currency"), Qt::CaseInsensitive) == 0) return QLocale().toCurrencyString(d);
    if (m.compare(QLatin1String("Fixed"), Qt::CaseInsensitive) == 0) return c.toString(d, 'f', 2);
    if (m.compare(QLatin1String("Standard"), Qt::CaseInsensitive) == 0) return QLocale().toString(d, 'f', 2);
    if (m.compare(QLatin1String("Percent"), Qt::CaseInsensitive) == 0) return c.toString(d * 100, 'f', 2) + u'%';
    if (m.compare(QLatin1String("General Number"), Qt::CaseInsensitive) == 0 || m.isEmpty()) return numberText(d);
    const bool percent = m.endsWith(u'%');
    // The mask "0%" shows 0.25 as "25%".
    if (percent) d *= 100;
    const int dot = int(m.indexOf(u'.'));
    int decimals = 0;
    if (dot >= 0) {
        for (int i = dot + 1; i < m.size() && (m[i] == u'0' || m[i] == u'#'); ++i) ++decimals;
    }
    QString prefix;
    for (QChar ch : m) {
        if (ch == u'0' || ch == u'#') break;
        prefix += ch;
    }
    const bool grouping = m.contains(u',');
    // The size is formatted without its sign so that the minus can stand before the prefix:
    // -1234.5 with "$#,##0.00" gives "-$1,234.50" in an English locale.
    QString body = grouping ? QLocale().toString(std::fabs(d), 'f', decimals) : c.toString(std::fabs(d), 'f', decimals);
    return (d < 0 ? QStringLiteral("-") : QString()) + prefix + body + (percent ? QStringLiteral("%") : QString());
}

// A text is tried as a date, then as a number, and is returned unchanged when neither fits or
// there is no mask. Null gives an empty text rather than Null.
JET_FN(fnFormat)
{
    if (isNull(argv[0])) { resultText(ctx, QString()); return; }
    const QString mask = argc > 1 ? argText(argv[1]) : QString();
    const int t = sqlite3_value_type(argv[0]);
    if (t == SQLITE_TEXT) {
        QDateTime d;
        bool ok = false;
        d = jet::parseDateText(argText(argv[0]), &ok);
        if (ok && !mask.isEmpty()) {
            // The two named dates follow the user's locale; any other mask is translated for Qt.
            if (mask.compare(QLatin1String("Short Date"), Qt::CaseInsensitive) == 0) resultText(ctx, QLocale().toString(d.date(), QLocale::ShortFormat));
            else if (mask.compare(QLatin1String("Long Date"), Qt::CaseInsensitive) == 0) resultText(ctx, QLocale().toString(d.date(), QLocale::LongFormat));
            else resultText(ctx, d.toString(vbDateMaskToQt(mask)));
            return;
        }
        double n = 0;
        if (!mask.isEmpty() && argNumber(argv[0], n)) { resultText(ctx, formatNumber(n, mask)); return; }
        resultText(ctx, argText(argv[0]));
        return;
    }
    double n = 0;
    argNumber(argv[0], n);
    resultText(ctx, formatNumber(n, mask));
}

// An unknown interval returns an invalid QDateTime, which fnDateAdd turns into an SQL error.
QDateTime dateAdd(const QString& interval, double number, const QDateTime& d)
{
    const QString i = interval.toLower();
    // The count is made whole before the interval is applied, so a fraction never moves the date
    // by part of a unit.
    const qint64 n = qint64(jet::roundHalfEven(number));
    // Years and quarters go through addMonths, which falls back to the last day of a shorter
    // month: 29 February 2024 plus one year is 28 February 2025.
    if (i == u"yyyy") return d.addMonths(int(n * 12));
    if (i == u"q") return d.addMonths(int(n * 3));
    if (i == u"m") return d.addMonths(int(n));
    // "w" adds single days here, like "d" and "y"; whole weeks are "ww".
    if (i == u"y" || i == u"d" || i == u"w") return d.addDays(n);
    if (i == u"ww") return d.addDays(n * 7);
    if (i == u"h") return d.addSecs(n * 3600);
    if (i == u"n") return d.addSecs(n * 60);
    if (i == u"s") return d.addSecs(n);
    return QDateTime();
}

JET_FN(fnDateAdd)
{
    Q_UNUSED(argc);
    QDateTime d;
    double n = 0;
    // Null or unreadable input is answered before the interval is looked at, so a wrong interval
    // with a Null date gives Null, not an error.
    if (!argNumber(argv[1], n) || !argDate(argv[2], d)) { sqlite3_result_null(ctx); return; }
    const QDateTime r = dateAdd(argText(argv[0]), n, d);
    if (!r.isValid()) { sqlite3_result_error(ctx, "Invalid procedure call: DateAdd interval.", -1); return; }
    resultDate(ctx, r);
}

// Built from the calendar date and clock time instead of secsTo, so a change to or from summer
// time between two dates does not add or remove an hour.
qint64 secsOf(const QDateTime& d) { return QDate(1899, 12, 30).daysTo(d.date()) * 86400 + d.time().msecsSinceStartOfDay() / 1000; }

// Whole-boundary counting, as the engine counts: from 31 Dec to 1 Jan is one year and one day.
bool dateDiff(const QString& interval, const QDateTime& a, const QDateTime& b, qint64& out)
{
    // Each unit is numbered on both sides and the numbers subtracted. December 2023 to January
    // 2024 is 4 + (0 - 3) = 1 quarter, and 10:59 to 11:01 is one hour. An earlier b gives a
    // negative count.
    const QString i = interval.toLower();
    if (i == u"yyyy") out = b.date().year() - a.date().year();
    else if (i == u"q") out = (b.date().year() - a.date().year()) * 4 + ((b.date().month() - 1) / 3 - (a.date().month() - 1) / 3);
    else if (i == u"m") out = (b.date().year() - a.date().year()) * 12 + (b.date().month() - a.date().month());
    else if (i == u"y" || i == u"d") out = a.date().daysTo(b.date());
    else if (i == u"w") out = a.date().daysTo(b.date()) / 7;
    else if (i == u"ww") {
        // Sundays crossed.
        auto weekStart = [](const QDate& d) { return d.addDays(-(d.dayOfWeek() % 7)); };
        // Qt numbers Monday 1 to Sunday 7, so % 7 is the days since Sunday. From a Saturday to the
        // next day is 1 here, while "w" counts full weeks elapsed and gives 1 / 7 = 0.
        out = weekStart(a.date()).daysTo(weekStart(b.date())) / 7;
    } else if (i == u"h") out = qint64(std::floor(secsOf(b) / 3600.0)) - qint64(std::floor(secsOf(a) / 3600.0));
    else if (i == u"n") out = qint64(std::floor(secsOf(b) / 60.0)) - qint64(std::floor(secsOf(a) / 60.0));
    else if (i == u"s") out = secsOf(b) - secsOf(a);
    else return false;
    return true;
}

JET_FN(fnDateDiff)
{
    Q_UNUSED(argc);
    QDateTime a, b;
    if (!argDate(argv[1], a) || !argDate(argv[2], b)) { sqlite3_result_null(ctx); return; }
    qint64 n = 0;
    if (!dateDiff(argText(argv[0]), a, b, n)) { sqlite3_result_error(ctx, "Invalid procedure call: DateDiff interval.", -1); return; }
    sqlite3_result_int64(ctx, n);
}

// The flag reports an unknown interval, because 0 is also a true answer for an hour, minute or
// second.
int datePart(const QString& interval, const QDateTime& d, bool* ok)
{
    const QString i = interval.toLower();
    *ok = true;
    if (i == u"yyyy") return d.date().year();
    if (i == u"q") return (d.date().month() - 1) / 3 + 1;
    if (i == u"m") return d.date().month();
    if (i == u"y") return d.date().dayOfYear();
    if (i == u"d") return d.date().day();
    // Sunday is 1 and Saturday 7.
    if (i == u"w") return d.date().dayOfWeek() % 7 + 1;
    if (i == u"ww") {
        const QDate jan1(d.date().year(), 1, 1);
        // Week 1 is the one holding 1 January, and weeks start on Sunday. In 2024, which began on
        // a Monday, 6 January gives (5 + 1) / 7 + 1 = 1 and Sunday the 7th gives (6 + 1) / 7 + 1 =
        // 2.
        return (d.date().dayOfYear() - 1 + jan1.dayOfWeek() % 7) / 7 + 1;
    }
    if (i == u"h") return d.time().hour();
    if (i == u"n") return d.time().minute();
    if (i == u"s") return d.time().second();
    *ok = false;
    return 0;
}

JET_FN(fnDatePart)
{
    Q_UNUSED(argc);
    QDateTime d;
    if (!argDate(argv[1], d)) { sqlite3_result_null(ctx); return; }
    bool ok = false;
    const int v = datePart(argText(argv[0]), d, &ok);
    if (!ok) { sqlite3_result_error(ctx, "Invalid procedure call: DatePart interval.", -1); return; }
    sqlite3_result_int(ctx, v);
}

// The part is a template argument, so that each SQL function gets a plain function pointer of its
// own to register.
template <int Part>
JET_FN(fnPart)
{
    Q_UNUSED(argc);
    QDateTime d;
    if (!argDate(argv[0], d)) { sqlite3_result_null(ctx); return; }
    int v = 0;
    switch (Part) {
    case 0: v = d.date().year(); break;
    case 1: v = d.date().month(); break;
    case 2: v = d.date().day(); break;
    case 3: v = d.time().hour(); break;
    case 4: v = d.time().minute(); break;
    case 5: v = d.time().second(); break;
    }
    sqlite3_result_int(ctx, v);
}

JET_FN(fnWeekday)
{
    QDateTime d;
    if (!argDate(argv[0], d)) { sqlite3_result_null(ctx); return; }
    const int first = argc > 1 ? std::max(1, sqlite3_value_int(argv[1])) : 1;  // 1 = Sunday
    const int sundayBased = d.date().dayOfWeek() % 7 + 1;
    // Counts from the chosen first day; the 7 added keeps the remainder from going negative. With
    // Monday first (2), a Sunday gives (1 - 2 + 7) % 7 + 1 = 7.
    sqlite3_result_int(ctx, (sundayBased - first + 7) % 7 + 1);
}

JET_FN(fnNow) { Q_UNUSED(argc); Q_UNUSED(argv); resultDate(ctx, QDateTime::currentDateTime().addMSecs(-QDateTime::currentDateTime().time().msec())); }
JET_FN(fnDate) { Q_UNUSED(argc); Q_UNUSED(argv); resultDate(ctx, QDateTime(QDate::currentDate(), QTime(0, 0))); }
JET_FN(fnTime)
{
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    const QTime t = QTime::currentTime();
    // A time alone is carried on 1899-12-30, day number 0, the same base argDate uses.
    resultDate(ctx, QDateTime(QDate(1899, 12, 30), QTime(t.hour(), t.minute(), t.second())));
}

// Reads the number a text begins with and ignores what follows; no number gives 0. Blanks are
// dropped everywhere first, so "12 34 Main" is 1234. A second point ends the number: "1.2.3" is
// 1.2.
double vbVal(const QString& text)
{
    QString s;
    for (QChar c : text) {
        if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r') s += c;
    }
    int i = 0;
    QString num;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) num += s[i++];
    bool dot = false;
    while (i < s.size() && (s[i].isDigit() || (s[i] == u'.' && !dot))) {
        if (s[i] == u'.') dot = true;
        num += s[i++];
    }
    // The e belongs to the number only when a digit or sign follows, so "12eggs" is 12.
    if (i + 1 < s.size() && (s[i] == u'e' || s[i] == u'E') && (s[i + 1].isDigit() || s[i + 1] == u'-' || s[i + 1] == u'+')) {
        num += s[i++];
        num += s[i++];
        while (i < s.size() && s[i].isDigit()) num += s[i++];
    }
    bool ok = false;
    const double d = num.toDouble(&ok);
    return ok ? d : 0.0;
}

JET_FN(fnVal)
{
    Q_UNUSED(argc);
    // Null fails the whole statement here, as in fnCStr, while the text functions such as fnLeft
    // pass it on.
    if (isNull(argv[0])) { sqlite3_result_error(ctx, "Invalid use of Null.", -1); return; }
    sqlite3_result_double(ctx, vbVal(valueText(argv[0])));
}

// Null is a type mismatch too, since argNumber refuses it. Also registered as jet_csng, with no
// loss of precision.
JET_FN(fnCDbl)
{
    Q_UNUSED(argc);
    double d = 0;
    if (!argNumber(argv[0], d)) { typeMismatch(ctx); return; }
    sqlite3_result_double(ctx, d);
}

JET_FN(fnCCur)
{
    Q_UNUSED(argc);
    double d = 0;
    if (!argNumber(argv[0], d)) { typeMismatch(ctx); return; }
    // Keeps four decimals: 1.23456 becomes 12345.6, then 12346, then 1.2346. The result is still a
    // double.
    sqlite3_result_double(ctx, jet::roundHalfEven(d * 10000.0) / 10000.0);
}

// Lo and Hi are the limits of the target type, both allowed.
template <qint64 Lo, qint64 Hi>
JET_FN(fnCWhole)
{
    Q_UNUSED(argc);
    double d = 0;
    if (!argNumber(argv[0], d)) { typeMismatch(ctx); return; }
    // Rounding comes before the range test: for jet_cint 32767.4 passes as 32767, while 32767.6
    // becomes 32768 and overflows.
    const double r = jet::roundHalfEven(d);
    if (r < double(Lo) || r > double(Hi)) { sqlite3_result_error(ctx, "Overflow.", -1); return; }
    sqlite3_result_int64(ctx, qint64(r));
}

JET_FN(fnCStr)
{
    Q_UNUSED(argc);
    if (isNull(argv[0])) { sqlite3_result_error(ctx, "Invalid use of Null.", -1); return; }
    resultText(ctx, valueText(argv[0]));
}

// Brings each kind of date argDate accepts to the stored text form; Null is an error here, not
// Null.
JET_FN(fnCDate)
{
    Q_UNUSED(argc);
    QDateTime d;
    if (!argDate(argv[0], d)) { typeMismatch(ctx); return; }
    resultDate(ctx, d);
}

JET_FN(fnDateSerial)
{
    Q_UNUSED(argc);
    const int y = sqlite3_value_int(argv[0]);
    const int m = sqlite3_value_int(argv[1]);
    const int d = sqlite3_value_int(argv[2]);
    // Starting from 1 January lets month and day run over: (2024, 14, 1) is 1 February 2025, and
    // (2024, 3, 0) is 29 February 2024.
    resultDate(ctx, QDateTime(QDate(y, 1, 1).addMonths(m - 1).addDays(d - 1), QTime(0, 0)));
}

JET_FN(fnInStr)
{
    int start = 1;
    int a = 0;
    // The start position comes first but is optional, so with three or more arguments a number in
    // front is taken as the start and the texts move up by one.
    if (argc >= 3 && (sqlite3_value_type(argv[0]) == SQLITE_INTEGER || sqlite3_value_type(argv[0]) == SQLITE_FLOAT)) {
        start = std::max(1, sqlite3_value_int(argv[0]));
        a = 1;
    }
    if (isNull(argv[a]) || isNull(argv[a + 1])) { sqlite3_result_null(ctx); return; }
    const QString s = valueText(argv[a]);
    const QString f = valueText(argv[a + 1]);
    const qsizetype p = s.indexOf(f, start - 1, Qt::CaseInsensitive);
    // Positions count from 1 and 0 means not found: (2, 'banana', 'a') searches from index 1,
    // finds index 1 and returns 2.
    sqlite3_result_int64(ctx, p < 0 ? 0 : p + 1);
}

JET_FN(fnLeft)
{
    Q_UNUSED(argc);
    if (isNull(argv[0])) { sqlite3_result_null(ctx); return; }
    // A negative or Null count gives an empty text; one beyond the length gives the whole text.
    resultText(ctx, valueText(argv[0]).left(std::max(0, sqlite3_value_int(argv[1]))));
}

JET_FN(fnRight)
{
    Q_UNUSED(argc);
    if (isNull(argv[0])) { sqlite3_result_null(ctx); return; }
    resultText(ctx, valueText(argv[0]).right(std::max(0, sqlite3_value_int(argv[1]))));
}

JET_FN(fnMid)
{
    if (isNull(argv[0])) { sqlite3_result_null(ctx); return; }
    const QString s = valueText(argv[0]);
    // SQL counts from 1 and Qt from 0: 'invoice' from 3 for 2 is mid(2, 2), "vo". A start past the
    // end gives an empty text.
    const int start = std::max(1, sqlite3_value_int(argv[1]));
    if (argc > 2) resultText(ctx, s.mid(start - 1, std::max(0, sqlite3_value_int(argv[2]))));
    else resultText(ctx, s.mid(start - 1));
}

JET_FN(fnLen)
{
    Q_UNUSED(argc);
    if (isNull(argv[0])) { sqlite3_result_null(ctx); return; }
    // Counts UTF-16 units of the text form: 12.0 has length 2, and a character outside the basic
    // plane counts as two.
    sqlite3_result_int64(ctx, valueText(argv[0]).size());
}

// Side 0 trims both ends, 1 only the left and 2 only the right.
template <int Side>
JET_FN(fnTrim)
{
    Q_UNUSED(argc);
    if (isNull(argv[0])) { sqlite3_result_null(ctx); return; }
    QString s = valueText(argv[0]);
    // Only blanks, as the engine trims: tabs and line breaks stay.
    int b = 0, e = int(s.size());
    if (Side != 2) while (b < e && s[b] == u' ') ++b;
    if (Side != 1) while (e > b && s[e - 1] == u' ') --e;
    resultText(ctx, s.mid(b, e - b));
}

template <bool Upper>
JET_FN(fnCase)
{
    Q_UNUSED(argc);
    if (isNull(argv[0])) { sqlite3_result_null(ctx); return; }
    resultText(ctx, Upper ? valueText(argv[0]).toUpper() : valueText(argv[0]).toLower());
}

// The two differ only below zero: -2.5 is -3 with Kind 0 (jet_int) and -2 with Kind 1 (jet_fix).
template <int Kind>
JET_FN(fnWhole)
{
    Q_UNUSED(argc);
    double d = 0;
    if (!argNumber(argv[0], d)) { sqlite3_result_null(ctx); return; }
    const double r = Kind == 0 ? std::floor(d) : std::trunc(d);
    sqlite3_result_double(ctx, r);
}

JET_FN(fnRound)
{
    double d = 0;
    if (!argNumber(argv[0], d)) { sqlite3_result_null(ctx); return; }
    const int places = argc > 1 ? sqlite3_value_int(argv[1]) : 0;
    const double scale = std::pow(10.0, places);
    // Negative places round to the left of the point: 1234 with -2 is scaled to 12.34, rounded to
    // 12 and returned as 1200.
    sqlite3_result_double(ctx, jet::roundHalfEven(d * scale) / scale);
}

JET_FN(fnStr)
{
    Q_UNUSED(argc);
    double d = 0;
    if (!argNumber(argv[0], d)) { sqlite3_result_null(ctx); return; }
    // The blank holds the place of the sign, so 5 gives " 5" and -5 gives "-5".
    resultText(ctx, (d >= 0 ? QStringLiteral(" ") : QString()) + numberText(d));
}

// True is -1 here and in fnCBool, whereas fnLike answers 1.
JET_FN(fnIsNull) { Q_UNUSED(argc); sqlite3_result_int(ctx, isNull(argv[0]) ? -1 : 0); }

JET_FN(fnSgn)
{
    Q_UNUSED(argc);
    double d = 0;
    if (!argNumber(argv[0], d)) { sqlite3_result_null(ctx); return; }
    sqlite3_result_int(ctx, d > 0 ? 1 : (d < 0 ? -1 : 0));
}

JET_FN(fnCBool) { Q_UNUSED(argc); sqlite3_result_int(ctx, truthy(argv[0]) ? -1 : 0); }

JET_FN(fnStrComp)
{
    if (isNull(argv[0]) || isNull(argv[1])) { sqlite3_result_null(ctx); return; }
    // Only an explicit 0 compares by exact case; with no third argument case is ignored.
    const bool binary = argc > 2 && sqlite3_value_int(argv[2]) == 0;
    const int c = binary ? valueText(argv[0]).compare(valueText(argv[1])) : compareNoCase(valueText(argv[0]), valueText(argv[1]));
    sqlite3_result_int(ctx, c < 0 ? -1 : (c > 0 ? 1 : 0));
}

JET_FN(fnReplace)
{
    Q_UNUSED(argc);
    if (isNull(argv[0])) { sqlite3_result_null(ctx); return; }
    QString s = valueText(argv[0]);
    // A Null replacement reads as an empty text and so deletes what it matches; only a Null source
    // gives Null.
    s.replace(valueText(argv[1]), valueText(argv[2]), Qt::CaseInsensitive);
    resultText(ctx, s);
}

JET_FN(fnChr) { Q_UNUSED(argc); resultText(ctx, QString(QChar(sqlite3_value_int(argv[0])))); }

JET_FN(fnAsc)
{
    Q_UNUSED(argc);
    const QString s = valueText(argv[0]);
    // Null arrives here as an empty text and fails the same way, there being no character to
    // return.
    if (s.isEmpty()) { sqlite3_result_error(ctx, "Invalid procedure call.", -1); return; }
    sqlite3_result_int(ctx, s[0].unicode());
}

// Registered under the name like, it takes the place of SQLite's own LIKE operator. SQLite passes
// the pattern first: x LIKE y calls like(y, x).
JET_FN(fnLike)
{
    if (isNull(argv[0]) || isNull(argv[1])) { sqlite3_result_null(ctx); return; }
    Q_UNUSED(argc);
    sqlite3_result_int(ctx, jetLike(valueText(argv[0]), valueText(argv[1])) ? 1 : 0);
}

// The order behind JETNOCASE. Indexes are stored in this order, so a change to it makes existing
// ones wrong until they are rebuilt.
int collate(void*, int la, const void* a, int lb, const void* b)
{
    const auto* pa = static_cast<const unsigned char*>(a);
    const auto* pb = static_cast<const unsigned char*>(b);
    // ASCII fast path; anything else goes through Unicode case folding.
    const int n = std::min(la, lb);
    for (int i = 0; i < n; ++i) {
        unsigned char ca = pa[i], cb = pb[i];
        // The first non-ASCII byte met in either text hands both whole texts over, since a single
        // byte of a longer character cannot be folded.
        if ((ca | cb) & 0x80) {
            return compareNoCase(QString::fromUtf8(static_cast<const char*>(a), la), QString::fromUtf8(static_cast<const char*>(b), lb));
        }
        if (ca >= 'A' && ca <= 'Z') ca += 32;
        if (cb >= 'A' && cb <= 'Z') cb += 32;
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    // Equal as far as both go, the shorter text sorts first: "Ham" before "Hammer".
    return la == lb ? 0 : (la < lb ? -1 : 1);
}

} // namespace

// Compares case-folded Unicode values, not the user's locale, so the order, and any index built on
// it, is the same on every machine.
int compareNoCase(const QString& a, const QString& b)
{
    const int c = QString::compare(a, b, Qt::CaseInsensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

namespace {

// Tests one character against a bracket list and moves i past it, whether or not it matched.
bool charClass(const QString& p, int& i, QChar c)
{
    // p[i] is '['; on return i is past ']'.
    int j = i + 1;
    bool negate = false;
    if (j < p.size() && p[j] == u'!') { negate = true; ++j; }
    bool match = false;
    const QChar fc = c.toCaseFolded();
    bool first = true;
    // A ']' directly after '[' or '[!' is a member of the list, not its end.
    while (j < p.size() && (p[j] != u']' || first)) {
        first = false;
        QChar lo = p[j];
        QChar hi = lo;
        // A dash makes a range only with a character after it other than ']', so "[a-]" matches an
        // a or a dash.
        if (j + 2 < p.size() && p[j + 1] == u'-' && p[j + 2] != u']') {
            hi = p[j + 2];
            j += 3;
        } else {
            ++j;
        }
        const QChar flo = lo.toCaseFolded(), fhi = hi.toCaseFolded();
        // The folded test lets [A-F] match d. The plain one serves ranges such as [Z-a], which
        // folding would turn round and leave empty.
        if ((fc >= flo && fc <= fhi) || (c >= lo && c <= hi)) match = true;
    }
    i = j + 1;
    return negate ? !match : match;
}

// Walks pattern and value side by side and calls itself only at a star. Case is ignored, and both
// the * ? and the % _ wildcards are understood.
bool likeAt(const QString& p, int pi, const QString& v, int vi)
{
    while (pi < p.size()) {
        const QChar pc = p[pi];
        if (pc == u'*' || pc == u'%') {
            while (pi < p.size() && (p[pi] == u'*' || p[pi] == u'%')) ++pi;
            if (pi == p.size()) return true;
            // Each possible tail is tried in turn: for "*ham" and "Graham" the match comes at k =
            // 3. Every further star nests another such search, so patterns with many stars can be
            // slow on long texts.
            for (int k = vi; k <= v.size(); ++k) {
                if (likeAt(p, pi, v, k)) return true;
            }
            return false;
        }
        // Whatever is left of the pattern here needs a character to match.
        if (vi >= v.size()) return false;
        if (pc == u'?' || pc == u'_') { ++pi; ++vi; continue; }
        if (pc == u'#') {
            if (!v[vi].isDigit()) return false;
            ++pi; ++vi;
            continue;
        }
        if (pc == u'[') {
            // The search starts two places on because a ']' right after '[' is a member. With no
            // closing bracket, the '[' is compared as an ordinary character below.
            const int close = int(p.indexOf(u']', pi + 2));
            if (close > pi) {
                // charClass has already moved pi, so only vi is advanced here.
                if (!charClass(p, pi, v[vi])) return false;
                ++vi;
                continue;
            }
        }
        if (pc.toCaseFolded() != v[vi].toCaseFolded()) return false;
        ++pi;
        ++vi;
    }
    // The whole value must be used up: "ham" does not match "Hammer".
    return vi == v.size();
}

} // namespace

bool jetLike(const QString& pattern, const QString& value) { return likeAt(pattern, 0, value, 0); }

// Functions and collations belong to one connection, so each new connection needs this before it
// runs SQL that uses them.
void registerJetFunctions(sqlite3* db)
{
    struct Fn {
        const char* name;
        int args;
        void (*fn)(sqlite3_context*, int, sqlite3_value**);
        bool deterministic;
    };
    // SQLite picks an entry by name and argument count, so an optional argument needs one entry
    // per count; -1 takes any number. A call with a count not listed fails when the statement is
    // prepared.
    const Fn fns[] = {
        {"jet_cat", -1, fnCat, true},          {"jet_iif", 3, fnIIf, true},          {"jet_nz", 1, fnNz, true},
        {"jet_nz", 2, fnNz, true},             {"jet_space", 1, fnSpace, true},      {"jet_string", 2, fnString, true},
        {"jet_format", 1, fnFormat, true},     {"jet_format", 2, fnFormat, true},    {"jet_dateadd", 3, fnDateAdd, true},
        {"jet_datediff", 3, fnDateDiff, true}, {"jet_datediff", 4, fnDateDiff, true}, {"jet_datediff", 5, fnDateDiff, true},
        {"jet_datepart", 2, fnDatePart, true}, {"jet_datepart", 3, fnDatePart, true}, {"jet_year", 1, fnPart<0>, true},
        {"jet_month", 1, fnPart<1>, true},     {"jet_day", 1, fnPart<2>, true},      {"jet_hour", 1, fnPart<3>, true},
        {"jet_minute", 1, fnPart<4>, true},    {"jet_second", 1, fnPart<5>, true},   {"jet_weekday", 1, fnWeekday, true},
        {"jet_weekday", 2, fnWeekday, true},   {"jet_now", 0, fnNow, false},         {"jet_date", 0, fnDate, false},
        {"jet_time", 0, fnTime, false},        {"jet_val", 1, fnVal, true},          {"jet_cdbl", 1, fnCDbl, true},
        {"jet_csng", 1, fnCDbl, true},         {"jet_ccur", 1, fnCCur, true},        {"jet_clng", 1, fnCWhole<INT32_MIN, INT32_MAX>, true},
        {"jet_cint", 1, fnCWhole<-32768, 32767>, true}, {"jet_cstr", 1, fnCStr, true}, {"jet_cdate", 1, fnCDate, true},
        {"jet_datevalue", 1, fnCDate, true},   {"jet_dateserial", 3, fnDateSerial, true}, {"jet_instr", 2, fnInStr, true},
        {"jet_instr", 3, fnInStr, true},       {"jet_instr", 4, fnInStr, true},      {"jet_left", 2, fnLeft, true},
        {"jet_right", 2, fnRight, true},       {"jet_mid", 2, fnMid, true},          {"jet_mid", 3, fnMid, true},
        {"jet_len", 1, fnLen, true},           {"jet_trim", 1, fnTrim<0>, true},     {"jet_ltrim", 1, fnTrim<1>, true},
        {"jet_rtrim", 1, fnTrim<2>, true},     {"jet_ucase", 1, fnCase<true>, true}, {"jet_lcase", 1, fnCase<false>, true},
        {"jet_int", 1, fnWhole<0>, true},      {"jet_fix", 1, fnWhole<1>, true},     {"jet_round", 1, fnRound, true},
        {"jet_round", 2, fnRound, true},       {"jet_str", 1, fnStr, true},          {"jet_isnull", 1, fnIsNull, true},
        {"jet_sgn", 1, fnSgn, true},           {"jet_cbool", 1, fnCBool, true},      {"jet_strcomp", 2, fnStrComp, true},
        {"jet_strcomp", 3, fnStrComp, true},   {"jet_replace", 3, fnReplace, true},  {"jet_chr", 1, fnChr, true},
        {"jet_asc", 1, fnAsc, true},           {"like", 2, fnLike, true},            {"like", 3, fnLike, true},
    };
    for (const Fn& f : fns) {
        // The deterministic flag lets SQLite reuse a result for the same arguments within a
        // statement. The three clock functions go without it, since their answer changes between
        // calls.
        sqlite3_create_function_v2(db, f.name, f.args, SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0), nullptr, f.fn, nullptr,
                                   nullptr, nullptr);
    }
    sqlite3_create_collation_v2(db, "JETNOCASE", SQLITE_UTF8, nullptr, collate, nullptr);
}

} // namespace cw::engine
