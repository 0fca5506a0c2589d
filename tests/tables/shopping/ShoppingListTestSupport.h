/*
 * Turns query results into string lists and teaches gtest to print a QString, so that a test can
 * compare a whole result in one assertion. Both query helpers read from the recordset's current
 * row to its end. A DataError becomes a recorded test failure, and the rows read up to then are
 * returned, so the calling test runs on.
 */
#pragma once

#include "data/clsDatabase.h"
#include "platform/VbValue.h"
#include "tests/support/LocaleScope.h"

#include <QLocale>
#include <QStringList>

#include <gtest/gtest.h>

// Argument-dependent lookup is how gtest finds this overload, so it must stand in QString's own
// namespace, the global one, and not in cw::test.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace cw::test {

// Rows of a query as "a|b|c" lines (nulls read "<null>"), to compare whole results at once.
inline QStringList dumpRows(clsDatabase& db, const QString& sql)
{
    QStringList rows;
    try {
        auto rs = db.OpenRecordSetOrThrow(sql);
        for (; !rs->IsEOF(); rs->MoveNext()) {
            QStringList values;
            for (int i = 0; i < rs->FieldCount(); ++i) {
                const QVariant v = rs->Field(i);
                values.append(v.isNull() ? QStringLiteral("<null>") : vb::CStr(v));
            }
            rows.append(values.join(QLatin1Char('|')));
        }
    } catch (const DataError& e) {
        ADD_FAILURE() << sql.toStdString() << ": " << e.description.toStdString();
    }
    return rows;
}

// One column of a query's rows, in their order.
inline QStringList columnOf(clsDatabase& db, const QString& sql, const QString& column)
{
    QStringList values;
    try {
        auto rs = db.OpenRecordSetOrThrow(sql);
        for (; !rs->IsEOF(); rs->MoveNext())
            values.append(vb::CStr(rs->Field(column)));
    } catch (const DataError& e) {
        ADD_FAILURE() << sql.toStdString() << ": " << e.description.toStdString();
    }
    return values;
}

} // namespace cw::test
