/*
 * Turns loosely typed values into numbers, dates and text and back, by the rules of the user's
 * locale. Text comes in through parseLocaleNumber and parseDateText, which answer false on
 * anything they cannot read; the conversions built on them throw ConversionError instead, while
 * Format falls back to the value's plain text. Numbers and dates meet in a serial, a count of days
 * from 30 December 1899 whose fraction is the time of day. On the way out, Format looks at the
 * mask first and then sends the value to formatNumber, formatDate or formatText. The locale's
 * separators, names and patterns are shared through one unlocked cache that is rebuilt when the
 * default QLocale changes.
 */
#include "platform/VbValue.h"

#include "platform/Clock.h"

#include <QByteArrayView>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace cw::vb {
namespace {

// Day 0 of the serial count, so 1 January 1900 is serial 2. A date-time on this day also stands
// for a time alone, which is how GeneralDateText knows to leave the date out.
const QDate kZeroDate(1899, 12, 30);
// The LL suffix makes the products in naiveMsecs 64-bit; a few weeks of milliseconds would already
// overflow an int.
constexpr qint64 kMsecsPerDay = 24LL * 60 * 60 * 1000;

// Line breaks are left out on purpose: isGroupSeparator accepts these characters between digits,
// and two lines of figures must not join into one number. trimBlanksView adds the line breaks at
// the ends only.
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == QChar(0x00A0) || c == QChar(0x202F);
}

// The result points into the caller's characters, so that string must outlive it. A text of blanks
// alone gives an empty view, because the second loop stops where the first one ended.
QStringView trimBlanksView(QStringView text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && (isBlank(text[from]) || text[from] == u'\r' || text[from] == u'\n'))
        ++from;
    while (to > from && (isBlank(text[to - 1]) || text[to - 1] == u'\r' || text[to - 1] == u'\n'))
        --to;
    return text.mid(from, to - from);
}

// When there is nothing to trim the same shared string goes back, which saves a copy for the usual
// clean input.
QString trimBlanks(const QString& text)
{
    const QStringView trimmed = trimBlanksView(text);
    return trimmed.size() == text.size() ? text : trimmed.toString();
}

bool isDateType(const QVariant& value)
{
    const int type = value.typeId();
    return type == QMetaType::QDateTime || type == QMetaType::QDate || type == QMetaType::QTime;
}

// Bool is not in the list: callers test it separately, since CDbl turns True into -1 where
// QVariant's own conversion gives 1.
bool isNumberType(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Long: case QMetaType::ULong: case QMetaType::Char: case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isTextType(const QVariant& value)
{
    return value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray
        || value.typeId() == QMetaType::QChar;
}

// Fills in the missing half: a date alone gets midnight, a time alone gets the zero date. Any
// other type gives an invalid QDateTime, so callers check with isDateType first.
QDateTime dateOfVariant(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QDateTime: return value.toDateTime();
    case QMetaType::QDate: return QDateTime(value.toDate(), QTime(0, 0));
    case QMetaType::QTime: return QDateTime(kZeroDate, value.toTime());
    default: return {};
    }
}

// The order in which a date written as plain numbers is read when its first number is not a
// four-digit year.
enum class DateOrder { DMY, MDY, YMD };

// What the readers and writers need of the user's locale, worked out once per locale: grids
// format and read thousands of cells, month names alone are dozens of lookups and each separator
// a new string. Only the user-interface thread formats values, so one cache will do.
struct LocaleTexts {
    // The key of the cache: localeTexts compares it with the current default locale to decide
    // whether the rest still holds.
    QLocale locale;
    QString shortDateFormat;   // four-digit year: a two-digit one would read back as another century
    QString longTimeFormat;    // without the zone
    QString dateSeparator;
    QString timeSeparator;
    DateOrder order = DateOrder::MDY;
    // The outer index is the month less one; monthOfName adds the one back.
    QList<QStringList> monthNames;   // lower-case names of months 1 to 12, this locale's and English
    QStringList dayNames;            // lower-case full and short weekday names, this locale's and English
    QString decimal;
    QString group;
    QString currency;
    QString currencyCode;
    QString minus;
};

// The reference leads to the one static cache, whose contents are replaced in place after a locale
// change. Use it at once rather than keep it across calls that may switch the locale.
const LocaleTexts& localeTexts()
{
    static LocaleTexts cache;
    static bool built = false;
    const QLocale current;
    if (built && cache.locale == current)
        return cache;
    built = true;
    // Start from an empty record: the name lists below are appended to, so the previous locale's
    // months would otherwise stay in front and shift the month index.
    cache = LocaleTexts();
    cache.locale = current;
    cache.decimal = current.decimalPoint();
    cache.group = current.groupSeparator();
    cache.currency = current.currencySymbol();
    cache.currencyCode = current.currencySymbol(QLocale::CurrencyIsoCode);
    cache.minus = current.negativeSign();
    const QString shortFormat = current.dateFormat(QLocale::ShortFormat);
    // The look-around keeps a four-digit year as it is: "dd.MM.yy" becomes "dd.MM.yyyy", while
    // "yyyy-MM-dd" is untouched.
    static const QRegularExpression twoDigitYear(QStringLiteral("(?<!y)yy(?!y)"));
    cache.shortDateFormat = QString(shortFormat).replace(twoDigitYear, QStringLiteral("yyyy"));
    // Removes the zone letters together with the blanks before them, so "h:mm:ss AP t" becomes
    // "h:mm:ss AP".
    static const QRegularExpression zone(QStringLiteral("\\s*t+"));
    cache.longTimeFormat = current.timeFormat(QLocale::LongFormat).remove(zone).trimmed();
    // The separator is the first character of the pattern that is not a letter, "." for
    // "dd.MM.yy"; the slash stays only when the pattern has none. The time separator below is
    // found the same way.
    cache.dateSeparator = QStringLiteral("/");
    for (QChar c : shortFormat) {
        if (!c.isLetter()) {
            cache.dateSeparator = QString(c);
            break;
        }
    }
    cache.timeSeparator = QStringLiteral(":");
    for (QChar c : current.timeFormat(QLocale::ShortFormat)) {
        if (!c.isLetter()) {
            cache.timeSeparator = QString(c);
            break;
        }
    }
    const qsizetype d = shortFormat.indexOf(u'd');
    const qsizetype m = shortFormat.indexOf(u'M');
    const qsizetype y = shortFormat.indexOf(u'y');
    // indexOf gives -1 for a missing letter, hence the checks against zero. "M/d/yy" has M at 0
    // and d at 2, which gives MDY; "dd.MM.yy" has d at 0 and M at 3, which gives DMY; a leading
    // year gives YMD.
    cache.order = (y >= 0 && y < d && y < m) ? DateOrder::YMD : (m >= 0 && m < d) ? DateOrder::MDY : DateOrder::DMY;

    // English names are stored beside the locale's own, so a date such as "5 March 2024" can be
    // read under any locale.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    for (int month = 1; month <= 12; ++month) {
        QStringList names;
        for (const QLocale& l : {current, english}) {
            // Some languages inflect a month's name inside a date and use another form when it
            // stands alone; both forms are kept because a person may type either.
            for (const QString& name : {l.monthName(month, QLocale::LongFormat), l.monthName(month, QLocale::ShortFormat),
                                        l.standaloneMonthName(month, QLocale::LongFormat),
                                        l.standaloneMonthName(month, QLocale::ShortFormat)}) {
                names << name.toLower();
                // parseDateText splits at full stops, so the word it looks up has lost its own. An
                // abbreviation such as "jan." must therefore be stored as "jan" too.
                if (name.endsWith(u'.'))
                    names << name.chopped(1).toLower();
            }
        }
        cache.monthNames << names;
    }
    // Qt numbers weekdays from 1 for Monday to 7 for Sunday; the order does not matter here, since
    // isDayName only asks whether a word is in the list.
    for (int day = 1; day <= 7; ++day)
        for (const QLocale& l : {current, english})
            cache.dayNames << l.dayName(day, QLocale::LongFormat).toLower() << l.dayName(day, QLocale::ShortFormat).toLower();
    return cache;
}

// A separator a person may type between groups of three digits: the locale's own, and the
// apostrophes and blanks keyboards and other programs write ("1'234.50", "1’234.50",
// "1 234,50" with a no-break or narrow no-break space). None of them is ever a decimal sign.
bool isGroupSeparator(QStringView text, qsizetype at, const QString& localeGroup, const QString& decimal,
                      qsizetype& length)
{
    // The locale's separator comes first because it may be longer than one character; length tells
    // the caller how far to step and is set only when the answer is true. A separator equal to the
    // decimal sign is passed over, so that sign keeps its decimal meaning.
    if (!localeGroup.isEmpty() && localeGroup != decimal && text.mid(at).startsWith(localeGroup)) {
        length = localeGroup.size();
        return true;
    }
    const QChar c = text[at];
    if (isBlank(c) || c == u'\'' || c == QChar(0x2019)) {
        length = 1;
        return true;
    }
    return false;
}

bool isMinus(QChar c, const QString& localeMinus)
{
    // A locale's minus may be a sequence with a direction mark; it is compared only when it is a
    // single character, as c is one too.
    return c == u'-' || c == QChar(0x2212) || (localeMinus.size() == 1 && c == localeMinus[0]);
}

// A figure of this many digits at most is exact as a double, and so is each power of ten up to it.
constexpr int kExactDigits = 15;
// Indexed by the count of digits after the decimal sign, from 0 to 15, hence sixteen entries.
constexpr double kPowersOfTen[kExactDigits + 1] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// Reads a number the way a person of the locale writes or types it: blanks around it, a sign in
// front or behind (the ASCII minus, the typographic one or the locale's own), brackets for a
// negative amount, the locale's currency symbol or code, group separators (see isGroupSeparator)
// between groups of exactly three digits of the whole part, one decimal sign of the locale, and
// an exponent. "&H" and "&O" prefixes give hexadecimal and octal.
//
// A group separator anywhere else makes the text no number: "1.5" in German and "1,5" in
// English are refused, never read as 15, and "1.234,5" in English is refused rather than read
// as 1.2345. A text that only a wrong reading could make a number must be retyped, not stored.
bool parseLocaleNumber(const QString& input, double& result)
{
    QStringView text = trimBlanksView(input);
    // A false return may come after result has been written, so callers use result only when the
    // answer is true.
    if (text.isEmpty())
        return false;
    // Plain digits, what most figures of a list or a file are, read as they are in any locale.
    if (text.size() <= kExactDigits && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
        // At most fifteen digits reach this sum, so it fits easily in 64 bits and converts to
        // double without rounding.
        std::uint64_t whole = 0;
        for (QChar c : text)
            whole = whole * 10 + (c.unicode() - u'0');
        result = double(whole);
        return true;
    }

    // "&HFF" gives 255 and "&O17" gives 15. The whole rest must be digits of that base and fit in
    // 64 bits, otherwise the text is refused; Val stops at the first wrong character instead.
    if (text.size() > 2 && text[0] == u'&' && (text[1] == u'H' || text[1] == u'h' || text[1] == u'O' || text[1] == u'o')) {
        bool ok = false;
        const qlonglong n = text.mid(2).toLongLong(&ok, (text[1] == u'H' || text[1] == u'h') ? 16 : 8);
        if (ok)
            result = static_cast<double>(n);
        return ok;
    }

    const LocaleTexts& texts = localeTexts();
    const QString& decimal = texts.decimal;
    const QString& group = texts.group;

    bool negative = false;
    bool signSeen = false;
    // Brackets count as the sign, so a second one inside is left over and "(-5)" is refused, while
    // "(5)" gives -5.
    if (text.startsWith(u'(') && text.endsWith(u')')) {
        negative = true;
        signSeen = true;
        text = trimBlanksView(text.mid(1, text.size() - 2));
    }
    // Takes one currency mark from the front or the back, along with the blanks next to it.
    auto takeCurrency = [&] {
        for (const QString& currency : {texts.currency, texts.currencyCode}) {
            // Every text starts with an empty string, so an empty symbol would seem to be found
            // and the code after it would never be tried.
            if (currency.isEmpty())
                continue;
            if (text.startsWith(currency)) {
                text = trimBlanksView(text.mid(currency.size()));
                return true;
            }
            if (text.endsWith(currency)) {
                text = trimBlanksView(text.left(text.size() - currency.size()));
                return true;
            }
        }
        return false;
    };
    // Takes at most one sign from either end. signSeen makes a second one stay in the text, where
    // the digit loop stops at it and the number is refused.
    auto takeSign = [&] {
        if (signSeen || text.isEmpty())
            return false;
        if (isMinus(text.front(), texts.minus) || text.front() == u'+') {
            negative = text.front() != u'+';
            signSeen = true;
            text = trimBlanksView(text.mid(1));
            return true;
        }
        if (isMinus(text.back(), texts.minus) || text.back() == u'+') {
            negative = text.back() != u'+';
            signSeen = true;
            text = trimBlanksView(text.left(text.size() - 1));
            return true;
        }
        return false;
    };
    // The currency mark may stand outside or inside the sign. "$-5" loses the mark first and then
    // the sign; in "-$5" the mark is hidden at first, so it is tried again once the sign is gone.
    bool currencySeen = takeCurrency();
    takeSign();
    if (!currencySeen)
        takeCurrency();
    takeSign();
    if (text.isEmpty())
        return false;

    // The number in the C form, kept on the stack for a figure of usual length.
    QVarLengthArray<char, 64> canonical;
    // This form has no group separators and a point as its decimal sign, whatever the locale, so
    // the C reading at the end can take it.
    canonical.reserve(text.size() + 8);
    if (negative)
        canonical += '-';
    // The same figure as whole digits and a count of them after the decimal sign.
    std::uint64_t mantissa = 0;
    int fractionDigits = 0;
    int digits = 0;
    int run = 0;               // digits since the last group separator, or since the start
    bool grouped = false;
    bool inFraction = false;
    qsizetype i = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        qsizetype length = 0;
        // isDigit also accepts the digits of other scripts; these are kept out because the cast to
        // char and the subtraction of "0" hold for ASCII digits only.
        if (c.isDigit() && c.unicode() < 128) {
            canonical += char(c.unicode());
            // From the sixteenth digit on the mantissa stops growing. It is no longer used then,
            // because such a figure is read from canonical.
            if (digits < kExactDigits)
                mantissa = mantissa * 10 + (c.unicode() - u'0');
            ++digits;
            ++run;
            if (inFraction)
                ++fractionDigits;
        } else if (!inFraction && !decimal.isEmpty() && text.mid(i).startsWith(decimal)) {
            // The group just before the decimal sign must be complete: "1,234.5" passes in
            // English, "1,23.5" does not.
            if (grouped && run != 3)
                return false;
            canonical += '.';
            inFraction = true;
            // The loop adds the last step itself, so only the further characters of a longer sign
            // are skipped here.
            i += decimal.size() - 1;
        } else if (!inFraction && isGroupSeparator(text, i, group, decimal, length)) {
            // The first group holds one to three digits, every later one exactly three.
            if (run == 0 || run > 3 || (grouped && run != 3))
                return false;
            grouped = true;
            run = 0;
            i += length - 1;
        } else {
            break;
        }
    }
    // Checks the last group when no decimal sign has done so: "1,5" in English ends with a run of
    // 1 and is refused here. The count of digits refuses a lone decimal sign.
    if (digits == 0 || (grouped && !inFraction && run != 3))
        return false;
    // "d" marks an exponent as well as "e"; canonical receives "e" for both, since that is what
    // the C reading knows.
    const bool exponent = i < text.size() && (text[i] == u'e' || text[i] == u'E' || text[i] == u'd' || text[i] == u'D');
    if (exponent) {
        qsizetype j = i + 1;
        canonical += 'e';
        if (j < text.size() && (text[j] == u'+' || text[j] == u'-'))
            canonical += char(text[j++].unicode());
        const qsizetype firstDigit = j;
        while (j < text.size() && text[j].isDigit() && text[j].unicode() < 128)
            canonical += char(text[j++].unicode());
        // An exponent mark without digits, as in "5e", makes the whole text no number.
        if (j == firstDigit)
            return false;
        i = j;
    }
    // Anything left over, such as the letter in "12x", refuses the text; a partial reading is
    // never handed back.
    if (i != text.size())
        return false;
    // Up to fifteen digits and no exponent: the digits and the power of ten are both exact in a
    // double, so their quotient is the double nearest the figure, as the C reading gives it.
    if (!exponent && digits <= kExactDigits && (!inFraction || fractionDigits > 0)) {
        // For "1234.50" the mantissa is 123450 with two fraction digits, and 123450 / 100 gives
        // 1234.5.
        const double value = double(mantissa) / kPowersOfTen[fractionDigits];
        result = negative ? -value : value;
        return true;
    }
    // Longer figures and those with an exponent end up here. One too large for a double, such as
    // "1e999", is refused instead of becoming infinity.
    bool ok = false;
    result = QByteArrayView(canonical.constData(), canonical.size()).toDouble(&ok);
    return ok && std::isfinite(result);
}

// ----- Dates -----

QString normalisedShortDateFormat() { return localeTexts().shortDateFormat; }
QString normalisedLongTimeFormat() { return localeTexts().longTimeFormat; }
QString dateSeparator() { return localeTexts().dateSeparator; }
QString timeSeparator() { return localeTexts().timeSeparator; }
DateOrder localeDateOrder() { return localeTexts().order; }

// Returns 1 to 12, or 0 for a word that is no month. The earliest month wins if a name were listed
// under two.
int monthOfName(const QString& word)
{
    const QString lower = word.toLower();
    const QList<QStringList>& months = localeTexts().monthNames;
    for (int m = 0; m < months.size(); ++m)
        if (months[m].contains(lower))
            return m + 1;
    return 0;
}

bool isDayName(const QString& word)
{
    return localeTexts().dayNames.contains(word.toLower());
}

// The pivot is 30: "29" becomes 2029 and "30" becomes 1930. Three digits are no year and give -1,
// which the range check at the end of parseDateText refuses.
int expandYear(const QString& digits)
{
    const int year = digits.toInt();
    if (digits.size() == 3)
        return -1;
    if (digits.size() <= 2)
        return year < 30 ? 2000 + year : 1900 + year;
    return year;
}

// Reads an hour with minutes, seconds and a half-day marker. A bare "7" is refused, since only
// minutes or a marker make a number a time. The output may hold an invalid time after a false
// return.
bool parseTime(QString text, QTime& time)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,2})(?::(\\d{1,2}))?(?::(\\d{1,2}))?\\s*([A-Za-z.]*)$"));
    text = trimBlanks(text);
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return false;
    // Dots are dropped so that "p.m." and "pm" compare equal.
    const QString marker = match.captured(4).remove(u'.').toLower();
    const bool hasMinutes = match.capturedLength(2) > 0;
    if (!hasMinutes && marker.isEmpty())
        return false;
    int hour = match.captured(1).toInt();
    const int minute = hasMinutes ? match.captured(2).toInt() : 0;
    const int second = match.capturedLength(3) > 0 ? match.captured(3).toInt() : 0;
    if (!marker.isEmpty()) {
        const QLocale locale;
        const bool am = marker == u"am" || marker == u"a" || marker == locale.amText().toLower();
        const bool pm = marker == u"pm" || marker == u"p" || marker == locale.pmText().toLower();
        if ((!am && !pm) || hour < 1 || hour > 12)
            return false;
        // The remainder turns 12 into 0 before the afternoon's twelve hours are added: "12:05 am"
        // is 00:05, "12 pm" is 12:00 and "3 pm" is 15:00.
        hour = hour % 12 + (pm ? 12 : 0);
    }
    // The pattern lets through numbers no clock shows, such as "25:00"; QTime is invalid for those
    // and the text is refused.
    time = QTime(hour, minute, second);
    return time.isValid();
}

// Reads a date as a user of the locale types it: the numbers in the locale's order with any of
// the usual separators, a month name in place of the month, an ISO date, an optional time of
// day behind it, or a time alone (on the zero date). Two numbers without a year take this year.
bool parseDateText(const QString& input, QDateTime& result)
{
    const QString text = trimBlanks(input);
    if (text.isEmpty())
        return false;

    QString datePart = text;
    QTime time(0, 0);
    // Finds either two or three numbers joined by colons or a number with am or pm, at the very
    // end. It must follow a blank, a "T" or the start of the text, so "2024-03-05T10:30" splits
    // into a date and 10:30.
    static const QRegularExpression timeAtEnd(
        QStringLiteral("(?:^|[\\sT])(\\d{1,2}(?::\\d{1,2}){1,2}(?:\\s*[A-Za-z.]+)?|\\d{1,2}\\s*(?:[AaPp]\\.?[Mm]\\.?))$"));
    const QRegularExpressionMatch timeMatch = timeAtEnd.match(text);
    bool hasTime = false;
    if (timeMatch.hasMatch()) {
        // A text that ends like a time but holds none is refused whole, so "1/2/2024 25:00" does
        // not pass as the date alone.
        if (!parseTime(timeMatch.captured(1), time))
            return false;
        hasTime = true;
        // The match includes the blank or "T" before the time, so cutting at its start leaves the
        // date without it.
        datePart = trimBlanks(text.left(timeMatch.capturedStart(0)));
    }
    if (datePart.isEmpty()) {
        if (!hasTime)
            return false;
        result = QDateTime(kZeroDate, time);
        return true;
    }

    // A run of separators counts as one, so "5. March, 2024" gives the three tokens 5, March and
    // 2024.
    static const QRegularExpression separators(QStringLiteral("[\\s/\\-.,]+"));
    QStringList tokens = datePart.split(separators, Qt::SkipEmptyParts);
    const QString localeSeparator = dateSeparator();
    // Serves locales whose date separator is not in the set above, where the first split leaves
    // the date in one piece.
    if (tokens.size() == 1 && datePart.contains(localeSeparator))
        tokens = datePart.split(localeSeparator, Qt::SkipEmptyParts);

    // A date of numbers alone uses one separator throughout and no comma, so "1,234" or
    // "1.5" read as numbers, never as dates.
    bool hasLetters = false;
    for (QChar c : datePart)
        hasLetters = hasLetters || c.isLetter();
    if (!hasLetters) {
        // The back-reference demands the same separator both times: "1/2/2024" passes, "1/2-2024"
        // does not. The check works on the whole date part, because the tokens no longer show what
        // stood between them.
        static const QRegularExpression numericDate(QStringLiteral("^\\d{1,4}([/.\\-])\\d{1,2}(?:\\1\\d{1,4})?$"));
        QString compact = datePart;
        // The locale's own separator is rewritten as a slash so that the one pattern can serve it
        // too.
        if (localeSeparator != u"/" && localeSeparator != u"." && localeSeparator != u"-")
            compact.replace(localeSeparator, QStringLiteral("/"));
        const QRegularExpressionMatch match = numericDate.match(compact);
        if (!match.hasMatch())
            return false;
        // Two numbers joined by a point are a decimal number, not a day and a month.
        if (match.captured(1) == u"." && tokens.size() == 2 && localeSeparator != u".")
            return false;
    }

    QStringList numbers;
    int monthByName = 0;
    for (const QString& token : tokens) {
        bool digitsOnly = !token.isEmpty();
        for (QChar c : token)
            digitsOnly = digitsOnly && c.isDigit() && c.unicode() < 128;
        if (digitsOnly) {
            // No day, month or year is accepted with three digits or with more than four.
            if (token.size() == 3 || token.size() > 4)
                return false;
            numbers << token;
        } else if (const int m = monthOfName(token); m > 0 && monthByName == 0) {
            monthByName = m;
        } else if (!isDayName(token)) {
            return false;
        }
    }

    int year = 0;
    int month = 0;
    int day = 0;
    auto thisYear = [] { return today().year(); };
    // With the month named, one number is enough: "March 2024" means the first of that month, "5
    // March" means that day of the current year.
    if (monthByName > 0) {
        month = monthByName;
        if (numbers.size() == 1) {
            if (numbers[0].size() >= 3) {
                year = numbers[0].toInt();
                day = 1;
            } else {
                day = numbers[0].toInt();
                year = thisYear();
            }
        } else if (numbers.size() == 2) {
            // With two numbers the day normally comes first. Four digits or a value above 31
            // cannot be a day, so "2024 March 5" puts the year first.
            const bool firstIsYear = numbers[0].size() >= 3 || numbers[0].toInt() > 31;
            day = numbers[firstIsYear ? 1 : 0].toInt();
            year = expandYear(numbers[firstIsYear ? 0 : 1]);
        } else {
            return false;
        }
    } else if (numbers.size() == 3) {
        DateOrder order = localeDateOrder();
        // A four-digit number in front overrides the locale's order, so an ISO date such as
        // 2024-03-05 reads the same everywhere.
        if (numbers[0].size() >= 3)
            order = DateOrder::YMD;
        // "3/4/25" is 3 April 2025 in DMY order, 4 March 2025 in MDY and 4 April... of no use in
        // YMD, where 25 becomes the day.
        switch (order) {
        case DateOrder::DMY: day = numbers[0].toInt(); month = numbers[1].toInt(); year = expandYear(numbers[2]); break;
        case DateOrder::MDY: month = numbers[0].toInt(); day = numbers[1].toInt(); year = expandYear(numbers[2]); break;
        case DateOrder::YMD: year = expandYear(numbers[0]); month = numbers[1].toInt(); day = numbers[2].toInt(); break;
        }
    } else if (numbers.size() == 2) {
        // A month with a four-digit year, "2024-03" or "03/2024", means the first day of that
        // month.
        if (numbers[0].size() >= 3) {
            year = numbers[0].toInt();
            month = numbers[1].toInt();
            day = 1;
        } else if (numbers[1].size() >= 3) {
            month = numbers[0].toInt();
            year = numbers[1].toInt();
            day = 1;
        } else {
            // Without a year the locale decides: "3/4" is 3 April in DMY order and 4 March in the
            // other two, because a year-first locale also writes the month before the day.
            year = thisYear();
            if (localeDateOrder() == DateOrder::DMY) {
                day = numbers[0].toInt();
                month = numbers[1].toInt();
            } else {
                month = numbers[0].toInt();
                day = numbers[1].toInt();
            }
        }
    } else {
        return false;
    }
    // Refuses the -1 of expandYear as well as years below 100, and keeps dates inside the range
    // that DateFromSerial accepts.
    if (year < 100 || year > 9999)
        return false;
    // QDate refuses days a month does not have, such as 31 April, so no such text rolls over into
    // the next month.
    const QDate date(year, month, day);
    if (!date.isValid())
        return false;
    result = QDateTime(date, time);
    return true;
}

int weekOfYear(const QDate& date)
{
    // Weeks start on Sunday and week 1 is the week that holds 1 January, so a year has 53 or 54.
    const int firstWeekday = QDate(date.year(), 1, 1).dayOfWeek() % 7;
    // The remainder makes Sunday 0, so firstWeekday is the number of days week 1 lacks before 1
    // January. 2024 began on a Monday: 6 January gives (5 + 1) / 7 + 1 = 1 and Sunday 7 January
    // gives (6 + 1) / 7 + 1 = 2.
    return (date.dayOfYear() - 1 + firstWeekday) / 7 + 1;
}

int weekdayOf(const QDate& date)
{
    // Shifts Qt's numbering, Monday 1 to Sunday 7, to one that runs from 1 for Sunday to 7 for
    // Saturday.
    return date.dayOfWeek() % 7 + 1;
}

// Counts clock time without a zone, so a change to summer time neither adds nor drops an hour. The
// time of day counts forward even before the zero date: 29 December 1899 at 18:00 is -21,600,000,
// whereas DateSerial gives -1.75 for it.
qint64 naiveMsecs(const QDateTime& date)
{
    return kZeroDate.daysTo(date.date()) * kMsecsPerDay + date.time().msecsSinceStartOfDay();
}

QDateTime fromNaiveMsecs(qint64 msecs)
{
    qint64 days = msecs / kMsecsPerDay;
    qint64 rest = msecs % kMsecsPerDay;
    // Division rounds towards zero, so a negative count leaves a negative rest. -21,600,000 gives
    // day 0 and a negative rest, which becomes 18:00 on day -1.
    if (rest < 0) {
        rest += kMsecsPerDay;
        --days;
    }
    return QDateTime(kZeroDate.addDays(days), QTime::fromMSecsSinceStartOfDay(static_cast<int>(rest)));
}

// Rounds towards minus infinity. Plain division would give 0 on both sides of zero, and DateDiff
// would then miss the boundary at the zero date's midnight.
qint64 floorDiv(qint64 a, qint64 b)
{
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// ----- Numbers to text -----

// The decimal digits of |value| rounded to `decimals` places, halves away from zero. The value
// is first written with 15 significant digits, so 1.005 rounds to 1.01 as the user expects and
// not to 1.00 as its binary neighbour would.
// The whole digits of the rounded |value| scaled by 10^decimals, when the 15 significant digits
// cannot decide the rounding: the scaled value is small enough that writing it with 15 digits
// moves it by far less than its distance from a half. Grids format thousands of amounts, and the
// text detour costs microseconds each.
std::optional<qint64> scaledDigitsQuickly(double value, int decimals)
{
    static constexpr double kPowers[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6};
    if (decimals < 0 || decimals > 6 || !std::isfinite(value))
        return std::nullopt;
    // 1.234 with two places scales to 123.4 and gives 123. 1.005 scales to just under 100.5, too
    // close to a half to decide here, so the empty result sends the caller to the digits.
    const double scaled = std::fabs(value) * kPowers[decimals];
    if (scaled >= 1e10)
        return std::nullopt;
    const double floor = std::floor(scaled);
    if (std::fabs(scaled - floor - 0.5) < 1e-3)
        return std::nullopt;
    return static_cast<qint64>(scaled - floor > 0.5 ? floor + 1 : floor);
}

// whole comes back without leading zeros and is therefore empty for a value below one; fraction
// has exactly the requested number of digits. The sign is dropped, so callers put it back
// themselves.
void decimalDigits(double value, int decimals, QString& whole, QString& fraction)
{
    value = std::fabs(value);
    whole.clear();
    fraction.clear();
    if (value == 0) {
        fraction.fill(u'0', decimals);
        return;
    }
    if (const std::optional<qint64> kept = scaledDigitsQuickly(value, decimals)) {
        qint64 unit = 1;
        for (int i = 0; i < decimals; ++i)
            unit *= 10;
        const qint64 integer = *kept / unit;
        if (integer > 0)
            whole = QString::number(integer);
        // The remainder loses its leading zeros as a number: for 1.05 it is 5, which must be
        // padded to "05".
        if (decimals > 0)
            fraction = QString::number(*kept % unit).rightJustified(decimals, u'0');
        return;
    }
    // Fourteen digits after the point plus the one before it make the fifteen significant digits.
    // 1.005 becomes the digits 100500000000000 with exponent 0.
    const QString scientific = QString::number(value, 'e', 14);
    const qsizetype e = scientific.indexOf(u'e');
    QString mantissa = scientific.left(e);
    mantissa.remove(u'.');
    const int exponent = scientific.mid(e + 1).toInt();
    // The count of digits before the decimal point. 0.00123 has exponent -3, so point is -2 and
    // two zeros go in front of its digits; a large value gets zeros behind them instead.
    const int point = exponent + 1;
    QString intDigits;
    QString fracDigits;
    if (point <= 0) {
        fracDigits = QString(-point, u'0') + mantissa;
    } else if (point >= mantissa.size()) {
        intDigits = mantissa + QString(point - mantissa.size(), u'0');
    } else {
        intDigits = mantissa.left(point);
        fracDigits = mantissa.mid(point);
    }
    // Only the first dropped digit decides. For 1.005 with two places it is the 5, so the kept
    // digits "100" become "101", that is 1.01.
    const bool roundUp = fracDigits.size() > decimals && fracDigits[decimals] >= u'5';
    QString kept = intDigits + fracDigits.left(decimals).leftJustified(decimals, u'0');
    if (roundUp) {
        // The carry runs left through the nines: 9.995 keeps "999", which turns to "000" and gains
        // a 1 in front, giving 10.00. For 0.5 without decimals nothing is kept and the 1 in front
        // is the whole result.
        qsizetype i = kept.size() - 1;
        while (i >= 0 && kept[i] == u'9') {
            kept[i] = u'0';
            --i;
        }
        if (i < 0)
            kept.prepend(u'1');
        else
            kept[i] = QChar(kept[i].unicode() + 1);
    }
    whole = kept.left(kept.size() - decimals);
    fraction = kept.right(decimals);
    qsizetype lead = 0;
    while (lead < whole.size() && whole[lead] == u'0')
        ++lead;
    whole = whole.mid(lead);
}

double roundHalfAway(double value, int decimals)
{
    // Returning early also turns a negative zero into a plain one.
    if (value == 0)
        return 0.0;
    if (const std::optional<qint64> kept = scaledDigitsQuickly(value, decimals)) {
        // Dividing the exact whole number gives the double nearest the decimal, as reading the
        // digits back would.
        static constexpr double kPowers[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6};
        const double magnitude = double(*kept) / kPowers[decimals];
        return value < 0 ? -magnitude : magnitude;
    }
    QString whole;
    QString fraction;
    decimalDigits(value, decimals, whole, fraction);
    const double magnitude = (whole.isEmpty() ? QStringLiteral("0") : whole).append(u'.').append(fraction).toDouble();
    return value < 0 ? -magnitude : magnitude;
}

// One piece of a number mask. What a comma means depends on where the digit placeholders stand, so
// formatNumberSection settles that once all the tokens are known.
struct MaskToken {
    enum Kind { Literal, Digit, Point, Comma, Percent } kind;
    QString text;   // the literal text, or "0"/"#" of a digit placeholder
};

// Splits a mask into its ";" sections, keeping quoted text and escaped characters inside a
// section whole.
QStringList maskSections(const QString& mask)
{
    // Quotes and backslashes stay in the sections because numberTokens reads them again. The list
    // has at least one entry, even for an empty mask, which lets formatNumber take the first
    // without a check.
    QStringList sections;
    QString current;
    bool quoted = false;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        if (c == u'"')
            quoted = !quoted;
        if (!quoted && c == u'\\' && i + 1 < mask.size()) {
            current += c;
            current += mask[++i];
            continue;
        }
        if (!quoted && c == u';') {
            sections << current;
            current.clear();
            continue;
        }
        current += c;
    }
    sections << current;
    return sections;
}

// Neighbouring literal characters are joined into one token. A quote without its partner runs to
// the end of the section.
QList<MaskToken> numberTokens(const QString& section)
{
    QList<MaskToken> tokens;
    auto literal = [&](const QString& text) {
        if (!tokens.isEmpty() && tokens.back().kind == MaskToken::Literal)
            tokens.back().text += text;
        else
            tokens.append({MaskToken::Literal, text});
    };
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == u'"') {
            const qsizetype end = section.indexOf(u'"', i + 1);
            literal(section.mid(i + 1, (end < 0 ? section.size() : end) - i - 1));
            i = end < 0 ? section.size() : end;
        } else if (c == u'\\' && i + 1 < section.size()) {
            literal(QString(section[++i]));
        } else if (c == u'0' || c == u'#') {
            tokens.append({MaskToken::Digit, QString(c)});
        } else if (c == u'.') {
            tokens.append({MaskToken::Point, QString()});
        } else if (c == u',') {
            tokens.append({MaskToken::Comma, QString()});
        } else if (c == u'%') {
            tokens.append({MaskToken::Percent, QStringLiteral("%")});
        } else {
            literal(QString(c));
        }
    }
    return tokens;
}

// Works on the size of the value only; formatNumber adds the minus. allZero reports that no digit
// other than zero is left after rounding.
QString formatNumberSection(double value, const QString& section, bool& allZero)
{
    const QLocale locale;
    QList<MaskToken> tokens = numberTokens(section);
    qsizetype pointAt = -1;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        // The first point is the decimal sign; later ones are printed as they stand.
        if (tokens[i].kind == MaskToken::Point) {
            if (pointAt < 0)
                pointAt = i;
            else
                tokens[i] = {MaskToken::Literal, QStringLiteral(".")};
        }
    }
    const qsizetype intEnd = pointAt < 0 ? tokens.size() : pointAt;
    qsizetype firstIntDigit = -1;
    qsizetype lastIntDigit = -1;
    for (qsizetype i = 0; i < intEnd; ++i) {
        if (tokens[i].kind == MaskToken::Digit) {
            if (firstIntDigit < 0)
                firstIntDigit = i;
            lastIntDigit = i;
        }
    }
    bool grouping = false;
    int scale = 0;
    bool percent = false;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        MaskToken& t = tokens[i];
        if (t.kind == MaskToken::Percent)
            percent = true;
        if (t.kind != MaskToken::Comma)
            continue;
        // A comma between whole digit placeholders asks for grouping. Under "#,##0," the first
        // comma groups and the last one scales, so 1234567 becomes 1234.567 and shows as 1,235 in
        // English.
        if (i < intEnd && firstIntDigit >= 0 && i > firstIntDigit && i < lastIntDigit) {
            grouping = true;
            // The token is emptied rather than removed, because the positions found above index
            // this same list.
            t.kind = MaskToken::Literal;
            t.text.clear();
        } else if (i < intEnd && firstIntDigit >= 0 && i > lastIntDigit) {
            // Commas straight after the whole digits divide by a thousand each.
            ++scale;
            t.kind = MaskToken::Literal;
            t.text.clear();
        } else {
            t.kind = MaskToken::Literal;
            t.text = QStringLiteral(",");
        }
    }
    // From the first "0" on, every whole placeholder demands a digit, a later "#" included: "#0##"
    // shows at least three.
    int minWhole = 0;
    int wholePlaces = 0;
    bool zeroSeen = false;
    for (qsizetype i = 0; i < intEnd; ++i) {
        if (tokens[i].kind != MaskToken::Digit)
            continue;
        ++wholePlaces;
        zeroSeen = zeroSeen || tokens[i].text == u"0";
        if (zeroSeen)
            ++minWhole;
    }
    // The last "0" after the point sets how many decimals must stay: "0.0#" keeps one and allows
    // two.
    int maxFraction = 0;
    int minFraction = 0;
    for (qsizetype i = intEnd; i < tokens.size(); ++i) {
        if (tokens[i].kind == MaskToken::Digit) {
            ++maxFraction;
            if (tokens[i].text == u"0")
                minFraction = maxFraction;
        }
    }

    // One percent sign or several, the value is multiplied once: 0.256 under "0%" shows 26%.
    if (percent)
        value *= 100;
    for (int i = 0; i < scale; ++i)
        value /= 1000;
    QString whole;
    QString fraction;
    decimalDigits(value, maxFraction, whole, fraction);
    allZero = whole.isEmpty();
    for (QChar c : fraction)
        allZero = allZero && c == u'0';
    // Only zeros that stand in "#" places are dropped; those demanded by a "0" stay.
    while (fraction.size() > minFraction && fraction.endsWith(u'0'))
        fraction.chop(1);
    if (whole.size() < minWhole)
        whole = QString(minWhole - whole.size(), u'0') + whole;
    if (wholePlaces == 0 && !whole.isEmpty() && pointAt < 0 && maxFraction == 0) {
        // A mask without any digit placeholder shows only its literals.
        whole.clear();
    }

    QString out;
    int wholeIndex = 0;
    int fractionIndex = 0;
    const QString groupedWhole = grouping ? GroupDigits(whole, locale.groupSeparator()) : QString();
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const MaskToken& t = tokens[i];
        switch (t.kind) {
        case MaskToken::Literal:
        case MaskToken::Percent:
            out += t.text;
            break;
        case MaskToken::Point:
            // The decimal sign is printed whether or not decimals follow, so 3 under "0.#" gives
            // "3." in English.
            out += locale.decimalPoint();
            break;
        case MaskToken::Comma:
            break;
        case MaskToken::Digit:
            if (i < intEnd) {
                if (grouping) {
                    // With grouping the whole number goes out at its first placeholder and the
                    // others print nothing.
                    if (i == firstIntDigit)
                        out += groupedWhole;
                } else {
                    // Digits fill the placeholders from the right; extra digits go to the first one.
                    const int placesLeft = wholePlaces - wholeIndex;
                    const qsizetype digitsLeft = whole.size();
                    if (wholeIndex == 0 && digitsLeft > placesLeft) {
                        const qsizetype take = digitsLeft - placesLeft + 1;
                        out += whole.left(take);
                        whole = whole.mid(take);
                    } else if (digitsLeft >= placesLeft) {
                        out += whole.left(1);
                        whole = whole.mid(1);
                    }
                    ++wholeIndex;
                }
            } else {
                if (fractionIndex < fraction.size())
                    out += fraction[fractionIndex];
                ++fractionIndex;
            }
            break;
        }
    }
    return out;
}

// Sections are for positive, negative and zero values; a missing or empty one falls back to the
// first. A negative section supplies its own sign, so -5 under "0;(0)" gives "(5)". The section is
// chosen before rounding.
QString formatNumber(double value, const QString& mask)
{
    const QStringList sections = maskSections(mask);
    QString section = sections[0];
    bool addMinus = value < 0;
    if (value < 0 && sections.size() >= 2 && !sections[1].isEmpty()) {
        section = sections[1];
        addMinus = false;
    } else if (value == 0 && sections.size() >= 3 && !sections[2].isEmpty()) {
        section = sections[2];
    }
    bool allZero = false;
    QString text = formatNumberSection(value, section, allZero);
    // A negative amount that rounds to zero is shown as zero, not as "-0.00".
    if (addMinus && !allZero)
        text.prepend(QLocale().negativeSign());
    return text;
}

// Fifteen significant digits hide binary noise, so 0.1 + 0.2 shows as 0.3. Whole values below 1e15
// skip the exponent form; larger ones appear as 1E+20.
QString numberText(double value)
{
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    QString text = QString::number(value, 'g', 15);
    text.replace(u'e', u'E');
    text.replace(u'.', QLocale().decimalPoint());
    return text;
}

// ----- Dates to text -----

QString formatDate(const QDateTime& date, const QString& mask)
{
    const QLocale locale;
    const QDate d = date.date();
    const QTime t = date.time();
    // Settled before the loop because the marker usually stands behind the hour it affects.
    const bool twelveHour = mask.contains(QStringLiteral("AM/PM"), Qt::CaseInsensitive)
        || mask.contains(QStringLiteral("A/P"), Qt::CaseInsensitive)
        || mask.contains(QStringLiteral("AMPM"), Qt::CaseInsensitive);
    QString out;
    bool lastWasHour = false;
    // Counts the same letter in either case. The run includes the character it starts at, so n is
    // at least one and the main loop always moves on.
    auto runLength = [&](qsizetype i, QChar c) {
        qsizetype n = 0;
        while (i + n < mask.size() && mask[i + n].toLower() == c)
            ++n;
        return n;
    };
    // "m" right after an hour or right before seconds means minutes.
    auto minuteContext = [&](qsizetype i, qsizetype n) {
        if (lastWasHour)
            return true;
        for (qsizetype j = i + n; j < mask.size(); ++j) {
            const QChar c = mask[j].toLower();
            if (c == u's')
                return true;
            if (c.isLetter())
                return false;
        }
        return false;
    };
    for (qsizetype i = 0; i < mask.size();) {
        const QChar raw = mask[i];
        const QChar c = raw.toLower();
        if (raw == u'"') {
            const qsizetype end = mask.indexOf(u'"', i + 1);
            out += mask.mid(i + 1, (end < 0 ? mask.size() : end) - i - 1);
            i = end < 0 ? mask.size() : end + 1;
            continue;
        }
        if (raw == u'\\' && i + 1 < mask.size()) {
            out += mask[i + 1];
            i += 2;
            continue;
        }
        // The markers are matched before the single letters, otherwise the M of "AM/PM" would be
        // taken for a month or minutes. The case of the first letter sets the case of the result.
        if (mask.mid(i, 5).compare(QStringLiteral("AM/PM"), Qt::CaseInsensitive) == 0) {
            const bool upper = mask[i].isUpper();
            const QString text = t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
            out += upper ? text : text.toLower();
            i += 5;
            continue;
        }
        if (mask.mid(i, 4).compare(QStringLiteral("AMPM"), Qt::CaseInsensitive) == 0) {
            out += t.hour() < 12 ? locale.amText() : locale.pmText();
            i += 4;
            continue;
        }
        if (mask.mid(i, 3).compare(QStringLiteral("A/P"), Qt::CaseInsensitive) == 0) {
            const QString text = t.hour() < 12 ? QStringLiteral("A") : QStringLiteral("P");
            out += mask[i].isUpper() ? text : text.toLower();
            i += 3;
            continue;
        }
        const qsizetype n = runLength(i, c);
        bool hourToken = false;
        if (c == u'd') {
            if (n == 1) out += QString::number(d.day());
            else if (n == 2) out += QString::number(d.day()).rightJustified(2, u'0');
            else if (n == 3) out += locale.dayName(d.dayOfWeek(), QLocale::ShortFormat);
            else if (n == 4) out += locale.dayName(d.dayOfWeek(), QLocale::LongFormat);
            else if (n == 5) out += ShortDateText(d);
            else out += locale.toString(d, QLocale::LongFormat);
        } else if (c == u'w') {
            out += QString::number(n == 1 ? weekdayOf(d) : weekOfYear(d));
        } else if (c == u'm') {
            // Three or more letters ask for a month name, so they are never taken for minutes.
            if (n <= 2 && minuteContext(i, n))
                out += n == 1 ? QString::number(t.minute()) : QString::number(t.minute()).rightJustified(2, u'0');
            else if (n == 1) out += QString::number(d.month());
            else if (n == 2) out += QString::number(d.month()).rightJustified(2, u'0');
            else if (n == 3) out += locale.monthName(d.month(), QLocale::ShortFormat);
            else out += locale.monthName(d.month(), QLocale::LongFormat);
        } else if (c == u'q') {
            out += QString::number((d.month() - 1) / 3 + 1);
        } else if (c == u'y') {
            // A single y is the day of the year, and three put that day behind the two-digit year:
            // 1 February 2024 gives "2432".
            if (n == 1) out += QString::number(d.dayOfYear());
            else if (n == 2) out += QString::number(d.year() % 100).rightJustified(2, u'0');
            else if (n == 3) out += QString::number(d.year() % 100).rightJustified(2, u'0') + QString::number(d.dayOfYear());
            else out += QString::number(d.year()).rightJustified(4, u'0');
        } else if (c == u'h') {
            int hour = t.hour();
            // Midnight and noon both show as 12 on a twelve-hour clock, and 13 shows as 1.
            if (twelveHour)
                hour = hour % 12 == 0 ? 12 : hour % 12;
            out += n == 1 ? QString::number(hour) : QString::number(hour).rightJustified(2, u'0');
            hourToken = true;
        } else if (c == u'n') {
            out += n == 1 ? QString::number(t.minute()) : QString::number(t.minute()).rightJustified(2, u'0');
        } else if (c == u's') {
            out += n == 1 ? QString::number(t.second()) : QString::number(t.second()).rightJustified(2, u'0');
        } else if (c == u't' && n == 5) {
            out += LongTimeText(t);
        } else if (c == u'c' && n == 1) {
            out += GeneralDateText(date);
        } else if (raw == u'/') {
            // Slash and colon stand for the locale's separators; a backslash or quotes in the mask
            // keep them as typed.
            out += dateSeparator();
        } else if (raw == u':') {
            out += timeSeparator();
        } else {
            out += mask.mid(i, n);
        }
        // Only letters reset the flag, so the colon between hours and minutes does not break the
        // link.
        if (c.isLetter())
            lastWasHour = hourToken;
        i += n;
    }
    return out;
}

enum class MaskKind { Number, Date, Text };

// A "0" or "#" outside quotes decides at once, even after date letters, so these are merely noted
// until the whole mask has been seen. Quoted and escaped characters are skipped: 0 "days" is a
// number mask.
MaskKind kindOf(const QString& mask)
{
    bool dateLetters = false;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        if (c == u'"') {
            const qsizetype end = mask.indexOf(u'"', i + 1);
            i = end < 0 ? mask.size() : end;
            continue;
        }
        if (c == u'\\') {
            ++i;
            continue;
        }
        if (c == u'0' || c == u'#')
            return MaskKind::Number;
        const QChar l = c.toLower();
        if (l == u'd' || l == u'm' || l == u'y' || l == u'h' || l == u'n' || l == u's' || l == u'w' || l == u'q'
            || l == u'c' || l == u't')
            dateLetters = true;
    }
    return dateLetters ? MaskKind::Date : MaskKind::Text;
}

// The case marks are the whole effect here; any other character of the mask is ignored, and ">"
// wins when both are present.
QString formatText(const QString& text, const QString& mask)
{
    if (mask.contains(u'>'))
        return text.toUpper();
    if (mask.contains(u'<'))
        return text.toLower();
    return text;
}

} // namespace

// ----- Public -----

QDateTime ZeroDate()
{
    return QDateTime(kZeroDate, QTime(0, 0));
}

// 1 January 1900 at noon is 2.5, and 29 December 1899 at 18:00 is -1.75: day -1 with three
// quarters of a day taken further from zero.
double DateSerial(const QDateTime& date)
{
    const qint64 days = kZeroDate.daysTo(date.date());
    const double time = static_cast<double>(date.time().msecsSinceStartOfDay()) / kMsecsPerDay;
    // Before the zero date the fraction still counts forward from midnight.
    return days >= 0 ? days + time : days - time;
}

QDateTime DateFromSerial(double serial)
{
    // Beyond the years 100 to 9999 no date exists; the casts below would overflow.
    if (!(serial >= -657434.0 && serial < 2958466.0))
        return QDateTime();
    // The whole part picks the day and the size of the fraction picks the time, as DateSerial
    // wrote them. 0.25 and -0.25 therefore both mean 06:00 on the zero date.
    const double days = std::trunc(serial);
    const double fraction = std::fabs(serial - days);
    qint64 msecs = std::llround(fraction * kMsecsPerDay);
    qint64 wholeDays = static_cast<qint64>(days);
    // Rounding can fill up the day: 1.999999999999 comes to 86,400,000 milliseconds, which QTime
    // cannot hold, so it becomes midnight of day 2.
    if (msecs >= kMsecsPerDay) {
        msecs -= kMsecsPerDay;
        wholeDays += serial < 0 ? -1 : 1;
    }
    return QDateTime(kZeroDate.addDays(wholeDays), QTime::fromMSecsSinceStartOfDay(static_cast<int>(msecs)));
}

QString ShortDateText(const QDate& date)
{
    return QLocale().toString(date, normalisedShortDateFormat());
}

QString LongTimeText(const QTime& time)
{
    return QLocale().toString(time, normalisedLongTimeFormat());
}

// The zero date at midnight is shown as a date, since leaving out both halves would leave nothing.
QString GeneralDateText(const QDateTime& date)
{
    if (date.date() == kZeroDate && date.time() != QTime(0, 0))
        return LongTimeText(date.time());
    if (date.time() == QTime(0, 0))
        return ShortDateText(date.date());
    return ShortDateText(date.date()) + u' ' + LongTimeText(date.time());
}

// Rounding comes first so that 1.005 is shown as 1.01; the locale's formatter would otherwise
// round the binary value, which lies just below the half.
QString CurrencyText(double amount)
{
    return QLocale().toCurrencyString(roundHalfAway(amount, 2), QString(), 2);
}

// Counts from the right: in "1234567" a separator goes in where six and three digits remain. Pass
// digits only, because a sign would be counted as one and "-123" would become "-,123".
QString GroupDigits(const QString& digits, const QString& separator)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += separator;
        out += digits[i];
    }
    return out;
}

double RoundHalfAway(double value, int decimals)
{
    return roundHalfAway(value, decimals);
}

double Round(double value, int decimals)
{
    const double factor = std::pow(10.0, decimals);
    const double scaled = value * factor;
    // Scaling can leave an exact half a hair off; judge halves on 15 significant digits. Below
    // 1e9 those digits move a value by at most 5e-6, so one further from a half than 1e-5 rounds
    // the same without the text round trip (a running balance rounds at every line).
    if (std::fabs(scaled) < 1e9 && std::fabs(std::fabs(scaled - std::trunc(scaled)) - 0.5) > 1e-5)
        return std::nearbyint(scaled) / factor;
    // 1.015 times 100 is 101.49999999999999 in binary. Fifteen digits make it 101.5 again, which
    // goes to the even 102 and gives 1.02 rather than 1.01.
    const double cleaned = QString::number(scaled, 'g', 15).toDouble();
    return std::nearbyint(cleaned) / factor;
}

// Dates are not numeric here although CDbl converts them; empty and null values are not numeric
// either, although CDbl gives 0 for them.
bool IsNumeric(const QVariant& value)
{
    if (isNumberType(value) || value.typeId() == QMetaType::Bool)
        return true;
    if (isTextType(value)) {
        double ignored = 0;
        return parseLocaleNumber(value.toString(), ignored);
    }
    return false;
}

bool TryParseNumber(const QString& text, double& value)
{
    return parseLocaleNumber(text, value);
}

// Reads the number a text starts with and ignores the rest, with a point as decimal sign in any
// locale. Blanks are removed even between digits, so "1 234 kg" gives 1234. It does not throw: a
// text without a leading number gives 0.
double Val(const QString& text)
{
    QString s;
    s.reserve(text.size());
    for (QChar c : text)
        if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n')
            s += c;
    if (s.size() > 1 && s[0] == u'&') {
        const bool hex = s[1] == u'H' || s[1] == u'h';
        const bool octal = s[1] == u'O' || s[1] == u'o';
        if (hex || octal) {
            // Takes digits as long as they fit the base, so "&HFFG" gives 255. No digits at all,
            // or more than 64 bits hold, give 0.
            qsizetype end = 2;
            while (end < s.size() && (hex ? std::isxdigit(s[end].toLatin1()) : (s[end] >= u'0' && s[end] <= u'7')))
                ++end;
            return static_cast<double>(s.mid(2, end - 2).toLongLong(nullptr, hex ? 16 : 8));
        }
    }
    static const QRegularExpression leading(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eEdD][+-]?\\d+)?"));
    const QRegularExpressionMatch match = leading.match(s);
    if (!match.hasMatch())
        return 0;
    QString number = match.captured(0);
    // Qt's reader does not know "d" as an exponent mark, so "1.5d2" is rewritten to "1.5e2", which
    // is 150.
    number.replace(u'd', u'e').replace(u'D', u'e');
    const double result = number.toDouble();
    return std::isfinite(result) ? result : 0;
}

// A missing value counts as 0 and True as -1. Text must be a number in the locale's form; a date
// written as text throws, although a value of a date type gives its serial.
double CDbl(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return 0;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? -1 : 0;
    if (isNumberType(value))
        return value.toDouble();
    if (isDateType(value))
        return DateSerial(dateOfVariant(value));
    double result = 0;
    if (isTextType(value) && parseLocaleNumber(value.toString(), result))
        return result;
    throw ConversionError("Type mismatch");
}

qint16 CInt(const QVariant& value)
{
    // Halves go to the even neighbour, 2.5 to 2 and 3.5 to 4. The range is checked after rounding,
    // so 32767.5 overflows, and before the cast, which is undefined outside the range. The negated
    // test also catches NaN.
    const double rounded = std::nearbyint(CDbl(value));
    if (!(rounded >= std::numeric_limits<qint16>::min() && rounded <= std::numeric_limits<qint16>::max()))
        throw ConversionError("Overflow");
    return static_cast<qint16>(rounded);
}

qint32 CLng(const QVariant& value)
{
    // The same steps as CInt with 32-bit limits, both of which a double holds exactly.
    const double rounded = std::nearbyint(CDbl(value));
    if (!(rounded >= std::numeric_limits<qint32>::min() && rounded <= std::numeric_limits<qint32>::max()))
        throw ConversionError("Overflow");
    return static_cast<qint32>(rounded);
}

QString CStr(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (isDateType(value))
        return GeneralDateText(dateOfVariant(value));
    // Floating-point values take numberText for the locale's decimal sign; integers have none and
    // use QVariant's own text.
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return numberText(value.toDouble());
    return value.toString();
}

// A number is not a date here, nor is text that holds only a serial, yet CDate accepts both:
// "45000" gives false here and 15 March 2023 there.
bool IsDate(const QVariant& value)
{
    if (isDateType(value))
        return dateOfVariant(value).isValid();
    if (isTextType(value)) {
        QDateTime ignored;
        return parseDateText(value.toString(), ignored);
    }
    return false;
}

QDateTime CDate(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return ZeroDate();
    if (isDateType(value))
        return dateOfVariant(value);
    double serial = 0;
    if (isNumberType(value) || value.typeId() == QMetaType::Bool) {
        serial = CDbl(value);
    } else if (isTextType(value)) {
        QDateTime result;
        // The date reading goes first and the number serves as a serial only when that fails. An
        // empty text is neither and throws, unlike a null value, which gives the zero date.
        if (parseDateText(value.toString(), result))
            return result;
        if (!parseLocaleNumber(value.toString(), serial))
            throw ConversionError("Type mismatch");
    } else {
        throw ConversionError("Type mismatch");
    }
    const QDateTime date = DateFromSerial(serial);
    if (!date.isValid())
        throw ConversionError("Overflow");
    return date;
}

QDateTime DateAdd(const QString& interval, double number, const QDateTime& date)
{
    // The limit keeps the millisecond sums for hours inside 64 bits: 1e12 hours are 3.6e18
    // milliseconds, below the 9.2e18 a qint64 holds. Written as a negation, it also refuses NaN.
    if (!(std::fabs(number) <= 1e12))
        throw ConversionError("Overflow");
    const qint64 n = static_cast<qint64>(std::nearbyint(number));
    const QString unit = interval.toLower();
    const QTime time = date.time();
    // QDate's month and year steps clamp to the target month's last day.
    if (unit == u"yyyy")
        return QDateTime(date.date().addYears(static_cast<int>(n)), time);
    if (unit == u"q")
        return QDateTime(date.date().addMonths(static_cast<int>(3 * n)), time);
    if (unit == u"m")
        return QDateTime(date.date().addMonths(static_cast<int>(n)), time);
    // All three codes add plain days; "w" differs from "d" only in DateDiff and DatePart.
    if (unit == u"y" || unit == u"d" || unit == u"w")
        return QDateTime(date.date().addDays(n), time);
    if (unit == u"ww")
        return QDateTime(date.date().addDays(7 * n), time);
    // Going through one count of milliseconds carries past midnight in both directions. Minutes
    // are "n", because "m" is taken by months.
    if (unit == u"h")
        return fromNaiveMsecs(naiveMsecs(date) + n * 3600 * 1000);
    if (unit == u"n")
        return fromNaiveMsecs(naiveMsecs(date) + n * 60 * 1000);
    if (unit == u"s")
        return fromNaiveMsecs(naiveMsecs(date) + n * 1000);
    throw ConversionError("Invalid procedure call");
}

// Most units count the boundaries crossed, not the time elapsed: from 31 December 2023 to 1
// January 2024 is one year, one quarter, one month and one day. The result is negative when to
// lies before from.
qint64 DateDiff(const QString& interval, const QDateTime& from, const QDateTime& to)
{
    const QString unit = interval.toLower();
    const QDate a = from.date();
    const QDate b = to.date();
    if (unit == u"yyyy")
        return b.year() - a.year();
    // Numbers the quarters in one row: the last of 2023 is 8095 and the first of 2024 is 8096, a
    // difference of one.
    if (unit == u"q")
        return (b.year() * 4 + (b.month() - 1) / 3) - (a.year() * 4 + (a.month() - 1) / 3);
    if (unit == u"m")
        return (b.year() * 12 + b.month()) - (a.year() * 12 + a.month());
    if (unit == u"y" || unit == u"d")
        return a.daysTo(b);
    // Whole spans of seven days, unlike "ww" below: from Saturday 6 to Sunday 7 January 2024 this
    // gives 0 and "ww" gives 1.
    if (unit == u"w")
        return a.daysTo(b) / 7;
    if (unit == u"ww") {
        // Counts the Sundays passed: the difference between the weeks' first days.
        const QDate weekA = a.addDays(-(a.dayOfWeek() % 7));
        const QDate weekB = b.addDays(-(b.dayOfWeek() % 7));
        return weekA.daysTo(weekB) / 7;
    }
    // Each side is cut to its full hour before subtracting, so 10:59 to 11:01 counts as one hour.
    // Minutes and seconds work the same way.
    if (unit == u"h")
        return floorDiv(naiveMsecs(to), 3600 * 1000) - floorDiv(naiveMsecs(from), 3600 * 1000);
    if (unit == u"n")
        return floorDiv(naiveMsecs(to), 60 * 1000) - floorDiv(naiveMsecs(from), 60 * 1000);
    if (unit == u"s")
        return floorDiv(naiveMsecs(to), 1000) - floorDiv(naiveMsecs(from), 1000);
    throw ConversionError("Invalid procedure call");
}

// Takes the same codes as DateAdd and DateDiff, but "y" is the day of the year and "w" the weekday
// with Sunday as 1. An unknown code throws.
int DatePart(const QString& interval, const QDateTime& date)
{
    const QString unit = interval.toLower();
    const QDate d = date.date();
    if (unit == u"yyyy") return d.year();
    if (unit == u"q") return (d.month() - 1) / 3 + 1;
    if (unit == u"m") return d.month();
    if (unit == u"y") return d.dayOfYear();
    if (unit == u"d") return d.day();
    if (unit == u"w") return weekdayOf(d);
    if (unit == u"ww") return weekOfYear(d);
    if (unit == u"h") return date.time().hour();
    if (unit == u"n") return date.time().minute();
    if (unit == u"s") return date.time().second();
    throw ConversionError("Invalid procedure call");
}

// A value that cannot be read in the kind the mask asks for is no error; it comes back as its
// plain text. Null gives an empty text under any mask.
QString Format(const QVariant& value, const QString& mask)
{
    if (!value.isValid() || value.isNull())
        return QString();
    if (mask.isEmpty())
        return CStr(value);

    const QString named = mask.toLower();
    // Text is tried as a number first and as a date second; asDate below tries them the other way
    // round, so the mask decides how a text that fits both is understood.
    auto asNumber = [&](double& number) {
        if (isNumberType(value) || value.typeId() == QMetaType::Bool) {
            number = CDbl(value);
            return true;
        }
        if (isDateType(value)) {
            number = DateSerial(dateOfVariant(value));
            return true;
        }
        if (isTextType(value)) {
            if (parseLocaleNumber(value.toString(), number))
                return true;
            QDateTime date;
            if (parseDateText(value.toString(), date)) {
                number = DateSerial(date);
                return true;
            }
        }
        return false;
    };
    // Booleans are not taken as dates, so True under a date mask stays "True". A number outside
    // the range of DateFromSerial fails too and is shown as a number.
    auto asDate = [&](QDateTime& date) {
        if (isDateType(value)) {
            date = dateOfVariant(value);
            return true;
        }
        if (isNumberType(value)) {
            date = DateFromSerial(value.toDouble());
            return date.isValid();
        }
        if (isTextType(value)) {
            if (parseDateText(value.toString(), date))
                return true;
            double serial = 0;
            if (parseLocaleNumber(value.toString(), serial)) {
                date = DateFromSerial(serial);
                return date.isValid();
            }
        }
        return false;
    };

    static const QStringList numberNames = {QStringLiteral("general number"), QStringLiteral("currency"),
                                            QStringLiteral("fixed"), QStringLiteral("standard"),
                                            QStringLiteral("percent"), QStringLiteral("yes/no"),
                                            QStringLiteral("true/false"), QStringLiteral("on/off")};
    static const QStringList dateNames = {QStringLiteral("general date"), QStringLiteral("long date"),
                                          QStringLiteral("medium date"), QStringLiteral("short date"),
                                          QStringLiteral("long time"), QStringLiteral("medium time"),
                                          QStringLiteral("short time")};
    // Names must be recognised before kindOf sees the mask: "percent" contains n, c and t, which
    // would make it a date mask.
    if (numberNames.contains(named)) {
        double number = 0;
        if (!asNumber(number))
            return CStr(value);
        if (named == u"general number") return numberText(number);
        if (named == u"currency") return CurrencyText(number);
        if (named == u"fixed") return formatNumber(number, QStringLiteral("0.00"));
        if (named == u"standard") return formatNumber(number, QStringLiteral("#,##0.00"));
        if (named == u"percent") return formatNumber(number, QStringLiteral("0.00%"));
        if (named == u"yes/no") return number != 0 ? QStringLiteral("Yes") : QStringLiteral("No");
        if (named == u"true/false") return number != 0 ? QStringLiteral("True") : QStringLiteral("False");
        // The one name left at this point is "on/off".
        return number != 0 ? QStringLiteral("On") : QStringLiteral("Off");
    }
    if (dateNames.contains(named)) {
        QDateTime date;
        if (!asDate(date))
            return CStr(value);
        if (named == u"general date") return GeneralDateText(date);
        if (named == u"long date") return QLocale().toString(date.date(), QLocale::LongFormat);
        if (named == u"medium date") return formatDate(date, QStringLiteral("dd-mmm-yy"));
        if (named == u"short date") return ShortDateText(date.date());
        if (named == u"long time") return LongTimeText(date.time());
        if (named == u"medium time") return formatDate(date, QStringLiteral("hh:nn AM/PM"));
        // What remains is "short time", on a 24-hour clock since the mask has no half-day marker.
        return formatDate(date, QStringLiteral("hh:nn"));
    }

    switch (kindOf(mask)) {
    case MaskKind::Number: {
        double number = 0;
        if (!asNumber(number))
            return CStr(value);
        return formatNumber(number, mask);
    }
    case MaskKind::Date: {
        QDateTime date;
        if (!asDate(date))
            return CStr(value);
        return formatDate(date, mask);
    }
    case MaskKind::Text:
        break;
    }
    // A mask without placeholders or date letters gets here. Its literals are not printed; the
    // value's text comes back, in the other case if the mask asks for it.
    return formatText(CStr(value), mask);
}

} // namespace cw::vb
