#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>

#include <functional>

namespace cw {

class clsDatabase;

// The values of one row of a run of inserts (InsertRowValues), given by column (0 the
// first) straight to the statement: texts as views, numbers as numbers, with no QVariant made for
// each when the caller holds them in its own form. A column not given keeps the row before's.
class RowValues {
public:
    virtual void null(int column) = 0;
    virtual void number(int column, double value) = 0;
    virtual void integer(int column, qint64 value) = 0;
    virtual void text(int column, QStringView value) = 0;
    // A value of any type, bound as a statement binds its parameters.
    virtual void value(int column, const QVariant& value) = 0;

protected:
    ~RowValues() = default;
};

// clsDatabase::InsertRows for `count` rows whose values `fill` gives row by row, by column in
// `columns` order: a long run of rows held in the caller's own form goes in without a QVariant
// each. One statement prepared once, each row one write for the test hook; throws DataError at
// the first row that fails, and a transaction around the call takes back the rows written before
// it. The rows written.
qint64 InsertRowValues(clsDatabase& db, const QString& table, const QStringList& columns, qsizetype count,
                       const std::function<void(qsizetype row, RowValues& values)>& fill);

} // namespace cw
