#pragma once

#include "data/clsDatabase.h"
#include "tables/common/clsTable.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTreeWidget>
#include <QVariant>
#include <QWidget>

#include <memory>
#include <span>

namespace cw {

// Column types by the engine's type numbers, the numbers FieldType reports.
enum class TableColumnType { Boolean = 1, Byte = 2, Integer = 3, Long = 4, Currency = 5, Single = 6, Double = 7, Date = 8, Text = 10, Memo = 12 };

struct TableColumn {
    const char* name;
    TableColumnType type;
    int size;   // the maximum length of a text column, 0 for every other type
};

// What every table class shares: it owns one clsTable bound to its table and keeps a TableName
// of its own. The per-table members are generated from tables/<group>/<clsName>.tbl (see
// tables/README.md). Every member a window may call by name is Q_INVOKABLE, so the preferences
// window reaches TableName, GetNameFieldName, GetNameByID, FillList, ExecuteSQL, Move,
// RecordCount, LastUpdated and DateCreated of any table class through QMetaObject::invokeMethod.
class clsTableClass : public QObject
{
    Q_OBJECT

public:
    ~clsTableClass() override;

    // The class's own copy of the table name. Writing it changes only this copy: the table object
    // keeps the table it was given at creation, so every operation still works on that table.
    Q_INVOKABLE QString TableName() const { return m_TableName; }
    Q_INVOKABLE void TableName(const QString& vData) { m_TableName = vData; }

    Q_INVOKABLE void SetDatabase(clsDatabase* dbDatabase);

    // The owned table object, for the members no table class forwards.
    clsTable& TableObject() { return *m_table; }

protected:
    // The table object gets `table` as its name, and so does the class's TableName.
    explicit clsTableClass(const QString& table, QObject* parent = nullptr);

    enum class TableObjectName { Table, Default };
    // With TableObjectName::Default the table object keeps its own default name; the catalogue of
    // messages works so, on a table it names at every open.
    clsTableClass(const QString& table, TableObjectName naming, QObject* parent);

    // Conversions of a field value to a column's type. A null or missing value reads as 0, an
    // empty text or the zero date; a value that does not fit raises cw::vb::ConversionError.
    static qint16 ToInt16(const QVariant& value);
    static quint8 ToByte(const QVariant& value);
    static qint32 ToInt32(const QVariant& value);
    static float ToSingle(const QVariant& value);
    static double ToDouble(const QVariant& value);
    static QDateTime ToDate(const QVariant& value);
    static QString ToText(const QVariant& value);

    // "<table>.<column>" for any non-zero prefix flag, the column alone for 0.
    static QString FieldName(const QString& table, const QString& column, qint16 iTablePrefix);

    // One value of Rec2Str: numbers as signed number text (a blank before a number that is not
    // negative), texts and dates between apostrophes, apostrophes inside not doubled.
    static QString Rec2StrValue(qint16 value);
    static QString Rec2StrValue(quint8 value);
    static QString Rec2StrValue(qint32 value);
    static QString Rec2StrValue(float value);
    static QString Rec2StrValue(double value);
    static QString Rec2StrValue(const QString& value);
    static QString Rec2StrValue(const QDateTime& value);

    // The 16-bit row count of a table class's grid filler; a count beyond that range is the
    // platform's overflow, raised as cw::vb::ConversionError.
    static qint16 NarrowRowCount(qint32 rows);

    std::unique_ptr<clsTable> m_table;
    QString m_TableName;
};

} // namespace cw
