#include "tables/common/clsTableClass.h"

#include "lib/mduLibNumbers.h"
#include "lib/mduLibSql.h"
#include "platform/VbValue.h"

#include <QLocale>

#include <charconv>
#include <cmath>
#include <limits>

namespace cw {

namespace {

// 1899-12-30, day 0 of the engine's date numbers; a null date reads as it.
const QDate kZeroDay(1899, 12, 30);

[[noreturn]] void typeMismatch(const QVariant& value)
{
    throw cw::vb::ConversionError("Type mismatch: " + value.toString().toStdString());
}

[[noreturn]] void overflow(double value)
{
    throw cw::vb::ConversionError("Overflow: " + std::to_string(value));
}

bool isNull(const QVariant& value)
{
    return !value.isValid() || value.isNull();
}

// The number in a field value: numbers as they are, Booleans as -1/0, numeric texts read with a
// point as decimal separator (the form the engine hands out).
double numberOf(const QVariant& value)
{
    if (isNull(value))
        return 0;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? -1 : 0;
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            typeMismatch(value);
        double d = 0;
        if (!mduLib::ReadCNumber(text, d))
            typeMismatch(value);
        return d;
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        return kZeroDay.daysTo(dt.date()) + dt.time().msecsSinceStartOfDay() / 86400000.0;
    }
    case QMetaType::QDate:
        return kZeroDay.daysTo(value.toDate());
    default: {
        // A stored number of another width (a whole number, a currency): no text is read here.
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (!ok)
            typeMismatch(value);
        return d;
    }
    }
}

// Whole numbers round to the nearest, exact halves to the even one, as every conversion does here.
template <typename T>
T wholeNumber(const QVariant& value)
{
    const double d = std::nearbyint(numberOf(value));   // the default rounding mode is to even
    if (!std::isfinite(d) || d < std::numeric_limits<T>::min() || d > std::numeric_limits<T>::max())
        overflow(d);
    return static_cast<T>(d);
}

template <typename T>
QString shortest(T value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, static_cast<int>(result.ptr - buffer));
}

QString signedText(const QString& digits, bool negative)
{
    return negative ? digits : QLatin1Char(' ') + digits;
}

} // namespace

clsTableClass::clsTableClass(const QString& table, QObject* parent)
    : clsTableClass(table, TableObjectName::Table, parent)
{
}

clsTableClass::clsTableClass(const QString& table, TableObjectName naming, QObject* parent)
    : QObject(parent), m_table(std::make_unique<clsTable>()), m_TableName(table)
{
    if (naming == TableObjectName::Table)
        m_table->TableName(table);
}

clsTableClass::~clsTableClass() = default;

void clsTableClass::SetDatabase(clsDatabase* dbDatabase)
{
    m_table->SetDatabase(dbDatabase);
}

qint16 clsTableClass::ToInt16(const QVariant& value)
{
    return wholeNumber<qint16>(value);
}

quint8 clsTableClass::ToByte(const QVariant& value)
{
    return wholeNumber<quint8>(value);
}

qint32 clsTableClass::ToInt32(const QVariant& value)
{
    return wholeNumber<qint32>(value);
}

float clsTableClass::ToSingle(const QVariant& value)
{
    const double d = numberOf(value);
    if (std::isfinite(d) && std::abs(d) > std::numeric_limits<float>::max())
        overflow(d);
    return static_cast<float>(d);
}

double clsTableClass::ToDouble(const QVariant& value)
{
    return numberOf(value);
}

QDateTime clsTableClass::ToDate(const QVariant& value)
{
    if (isNull(value))
        return QDateTime(kZeroDay, QTime(0, 0));
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return value.toDateTime();
    case QMetaType::QDate:
        return QDateTime(value.toDate(), QTime(0, 0));
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        QDateTime dt = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (!dt.isValid())
            dt = QDateTime(QDate::fromString(text, Qt::ISODate), QTime(0, 0));
        if (!dt.isValid())
            typeMismatch(value);
        return dt;
    }
    default: {
        // A date number: whole days since the zero day, the fraction the time of day.
        const double d = numberOf(value);
        const double days = std::floor(d);
        const qint64 msecs = std::llround((d - days) * 86400000.0);
        return QDateTime(kZeroDay.addDays(static_cast<qint64>(days)), QTime(0, 0)).addMSecs(msecs);
    }
    }
}

QString clsTableClass::ToText(const QVariant& value)
{
    if (isNull(value))
        return QString();
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    // The value holds the number itself, written in its shortest C form: no text is read here.
    if (value.typeId() == QMetaType::Double)
        return shortest(value.toDouble());
    if (value.typeId() == QMetaType::Float)
        return shortest(value.toFloat());
    return value.toString();
}

QString clsTableClass::FieldName(const QString& table, const QString& column, qint16 iTablePrefix)
{
    return iTablePrefix != 0 ? table + QLatin1Char('.') + column : column;
}

QString clsTableClass::Rec2StrValue(qint16 value)
{
    return signedText(mduLib::CNumberText(value), value < 0);
}

QString clsTableClass::Rec2StrValue(quint8 value)
{
    return signedText(mduLib::CNumberText(value), false);
}

QString clsTableClass::Rec2StrValue(qint32 value)
{
    return signedText(mduLib::CNumberText(value), value < 0);
}

QString clsTableClass::Rec2StrValue(float value)
{
    if (value == 0)
        value = 0;   // a negative zero is written as 0
    return signedText(shortest(value), value < 0);
}

QString clsTableClass::Rec2StrValue(double value)
{
    if (value == 0)
        value = 0;
    return signedText(shortest(value), value < 0);
}

QString clsTableClass::Rec2StrValue(const QString& value)
{
    // The string is pasted into an INSERT: an apostrophe in a name must stay text.
    return mduLib::SqlTextLiteral(value);
}

QString clsTableClass::Rec2StrValue(const QDateTime& value)
{
    // The short date of the user's locale with its year whole; the time of day is left out, as
    // dates are kept by day.
    return mduLib::SqlTextLiteral(vb::ShortDateText(value.date()));
}

qint16 clsTableClass::NarrowRowCount(qint32 rows)
{
    if (rows < std::numeric_limits<qint16>::min() || rows > std::numeric_limits<qint16>::max())
        overflow(rows);
    return static_cast<qint16>(rows);
}

} // namespace cw
