#pragma once

#include <QString>
#include <QtGlobal>

#include <compare>

// Money as whole cents. The databases keep amounts as doubles, and a double holds a decimal
// fraction only nearly: 2.5 x 3.49 is 8.725000000000001, and 2469.12 + 8.725 lies a hair below
// 2477.845, so a total shown as 2,477.85 was stored and posted as 2477.84. So an amount becomes cents the
// moment it is made (a line's total from its quantity and price, an amount read from a stored row)
// and is added up as cents; a header is the sum of its lines' cents, and what a window shows is
// what is stored. Amount() gives the double nearest to the cents, which is what a money column
// stores and what reads back as the same cents.
//
// Money a person types has a range (Holds): up to 999,999,999.99 either way. A double keeps every
// cent exactly up to about 90 trillion, so any amount in the range, and the sums of a household's
// books of them, are stored to the cent; a figure beyond it ("99999999999999999999", or
// 12'345'678'901'234'567.89, which a double holds only as ...600.00) would be stored as another
// number, and is refused where it is typed.

namespace cw {

class Money {
public:
    static constexpr qint64 kLimitCents = 99'999'999'999;   // 999,999,999.99

    constexpr Money() = default;
    static constexpr Money FromCents(qint64 cents)
    {
        Money m;
        m.m_cents = cents;
        return m;
    }
    // An amount to the cent (mduLib::RoundToCents: halves away from zero, judged on 15
    // significant digits). An amount no double holds to the cent is taken at the nearest the
    // type keeps; only amounts that Holds are meant here.
    static Money Of(double amount);
    // The total of a line: `qty` times `price`, to the cent. Every line total of the program is
    // made here, once, when the line is; sums and postings add these.
    static Money LineTotal(double qty, double price);
    // Whether an amount lies in the range money is taken in (to the cent, at most kLimitCents
    // either way); false for infinities and NaN.
    static bool Holds(double amount);
    // Whether the total of a line of `qty` at `price` lies in that range: a quantity has no range
    // of its own, so a line whose total would not is refused where its quantity or price is given,
    // never capped at what the cents type keeps.
    static bool HoldsLineTotal(double qty, double price);
    // The range as a person reads it, in the user's locale ("-999,999,999.99 to 999,999,999.99").
    static QString RangeText();

    constexpr qint64 Cents() const { return m_cents; }
    double Amount() const;

    constexpr Money operator+(Money other) const { return FromCents(m_cents + other.m_cents); }
    constexpr Money operator-(Money other) const { return FromCents(m_cents - other.m_cents); }
    constexpr Money operator-() const { return FromCents(-m_cents); }
    constexpr Money& operator+=(Money other)
    {
        m_cents += other.m_cents;
        return *this;
    }
    constexpr Money& operator-=(Money other)
    {
        m_cents -= other.m_cents;
        return *this;
    }
    constexpr auto operator<=>(const Money&) const = default;

private:
    qint64 m_cents = 0;
};

} // namespace cw
