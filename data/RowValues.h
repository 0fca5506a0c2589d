#pragma once

#include <QStringView>
#include <QVariant>

namespace cw {

// The values of one row of a run of inserts (clsDatabase::InsertRows), given by column (0 the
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

} // namespace cw
