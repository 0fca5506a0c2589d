#pragma once

#include <QDate>
#include <QString>

// The one boundary between numbers and text.
//
// Everything a person sees or types (amounts, quantities, rates; dates through DateText and
// ReadDate below) is written and read here, in the user's locale, both ways: a text written with
// a point and read in a locale that groups digits with a point is how 419.16 becomes 41916.
// vb::TryParseNumber, vb::IsNumeric and vb::CDbl read texts by the same rule as ReadNumber.
//
// What ReadNumber reads: blanks around the number; a sign in front or behind (the ASCII minus,
// the typographic minus U+2212 and the locale's own), or brackets around a negative amount; the
// locale's currency symbol or code before or after; the locale's decimal sign, once; and in the
// whole part any group separator a person may type, mixed as they come: the locale's own, the
// apostrophe ' and the typographic ’, a space, a no-break space and a narrow no-break space.
//
// The rule for a group separator in the wrong place: the text is no number. A separator may
// stand only in the whole part, after one to three digits, and every separator must be followed
// by exactly three digits. So "1.5" in German and "1,5" in English are refused (never read as
// 15), "1.234,5" in English is refused (never read as 1.2345), "1'234.50" in Swiss German is
// 1234.5 (never 234.5). A refused text is retyped by the person; it is never stored as a guess.
//
// Texts kept for the program itself (SQL, files, settings) use the C pair CNumberText and
// ReadCNumber instead, so the code says which form it means. vb::Val, the classic reader of a
// text's leading number with a point, stays for the stored forms that rely on it.

namespace cw::mduLib {

// ---- Shown and typed: the user's locale -------------------------------------------------------

// A number as a cell or box holds it for reading back: the user's locale, no group separators,
// at most 15 significant digits and never an exponent ("419,16" in German, "419.16" in English,
// "1954795,3"). vb::CDbl, vb::IsNumeric and ReadNumber read it back as the same number.
QString NumberText(double value);
// An amount in a box the user edits: two decimals in the user's locale, no group separators
// ("12,50").
QString AmountText(double amount);
// A quantity or rate in a box the user edits: up to `decimals` places in the user's locale,
// trailing zeros dropped, no group separators ("0,5", "2", "2,25").
QString DecimalText(double value, int decimals);

// Reads a cell's or box's text by the rule above. False, and `value` untouched, when it is none.
bool ReadNumber(const QString& text, double& value);
// The number a cell's or box's text stands for; `otherwise` when it is none (blank, a word). A
// caller reading what a person typed says what a non-number gives, and never takes a silent 0
// for it: it refuses the text with a word, or keeps the value it held.
double NumberOf(const QString& text, double otherwise);
// The number in a text the program wrote itself in the user's locale (a line number, a hidden
// cell, a stored value read back, the figure split from an item's name), 0 when blank or none:
// there 0 is the right default, and a person's text never comes this way.
double OwnNumberOrZero(const QString& ownText);
// Whether a person typing may still be on the way to a number: the text is one, or becomes one
// when more digits follow ("", "-", "1'", "1.", "(" are; "12x" and "1..2" are not). A box
// leaves such a text standing while it is typed and checks it when it is left.
bool IsNumberInTheMaking(const QString& text);
// A typed number in the locale's plain form, with the decimals as typed: no group separators,
// currency or brackets, the ASCII minus ("1'234.50" gives "1234.50" in Swiss German, "−2,5"
// gives "-2,5" in German). Empty when the text is no number.
QString PlainNumberText(const QString& typed);

// A date as a person reads it (the locale's short date, four-digit year) and reads one back as
// they type it; the rules are the date helpers' (vb::ShortDateText, vb::IsDate / vb::CDate).
QString DateText(const QDate& date);
bool ReadDate(const QString& text, QDate& date);

// ---- Money ------------------------------------------------------------------------------------

// An amount as it is stored: to the cent, halves away from zero, judged on 15 significant digits
// (-599642.779999999 is -599642.78, 2.675 is 2.68), never -0. Every money column is written
// through this one rule (clsTable::StoredMoney), so sums of doubles leave no noise in the books.
double RoundToCents(double amount);
// Whether two amounts come to the same cents, each by RoundToCents: a total added up in doubles
// and the same total read back from a box differ in the last bits, never in the cents.
bool SameCents(double a, double b);

// The forms an amount comes written in: the user's locale (what a person types, what a cell
// shows), the C form (the program's own files), or a file's own form told by its decimal sign
// (ReadFileFigure: "£1,234.50" with '.', "1.234,50 €" with ',').
struct FigureForm {
    enum class Kind { Locale, C, Mark };
    Kind kind = Kind::Locale;
    QChar mark;
    static FigureForm Locale() { return {}; }
    static FigureForm C() { return {Kind::C, QChar()}; }
    static FigureForm Written(QChar decimalMark) { return {Kind::Mark, decimalMark}; }
};

enum class AmountRead {
    Amount,        // read and within the range: `amount` holds it, to the cent
    Blank,         // nothing but blanks
    NoNumber,      // no number in that form
    BeyondRange,   // a number, but beyond the range money is taken in (Money::Holds)
};

// The one reader of an amount of money in a text, whoever wrote it: every reader of a file or a
// package takes its amounts here, so each is held to the same range as a typed one and a figure no
// double holds to the cent ("99999999999999999999") is refused, never stored as another number.
// `amount` is set only for AmountRead::Amount.
AmountRead ReadAmount(const QString& text, FigureForm form, double& amount);

// A figure of a file read in the form it was written in, whatever the user's locale: `mark` the
// decimal sign ('.' or ','); any other of '.', ',', apostrophes and blanks groups digits by three
// in the whole part; a currency sign or a three-letter code before or after it is passed over
// ("£1.20", "1.234,50 €", "CHF 1'234.50"). False, `value` untouched, when it is no number in that
// form.
bool ReadFileFigure(const QString& text, QChar mark, double& value);

// ---- For the program itself: the C form -------------------------------------------------------

// A number for SQL, files and settings: a point as the decimal sign, no group separators, no
// exponent, as many digits as give the same double back ("-150.25", "0.1", "1234567").
QString CNumberText(double value);
QString CNumberText(int value);
QString CNumberText(qint64 value);
// Reads the whole of a text CNumberText wrote (blanks around it allowed); false when it is none,
// and `value` untouched. A locale's form ("1,5", "1.234,5") is no C number.
bool ReadCNumber(const QString& text, double& value);
// The number a text in the C form stands for (a setting's value, a file's field); `otherwise`
// when it is none.
double CNumberOf(const QString& text, double otherwise = 0);

} // namespace cw::mduLib
