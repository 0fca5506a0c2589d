#pragma once

#include "tables/common/mduRecordSave.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>

namespace cw {

class Recordset;

// The record a window shows, beside the widgets that show it: its key and name, and for every
// field bound to a column of the main table the value the stored row held when the record was
// shown. A field is changed when what it shows now differs from that value as the column stores
// it (or from what it showed right after the record was shown, which covers a box that shows a
// stored Null as 0). The frame owns one; windows bind their fields to it (frmRecordFrame::BindField).
class RecordModel {
public:
    // How a field's shown value is read. Auto takes the widget's kind: a line or text box its
    // text, the notes box its rich text, a number box its number, a check box its state, a date
    // box its date, a list with item data the chosen item's data (its text when it has none).
    enum class Kind { Auto, Text, RichText, Number, Check, ListData, ListText, Date };

    // A reader answers the value a field shows as its column would store it, or nothing when the
    // field shows no choice and so keeps what the row holds (a list not filled yet, or left
    // without a chosen item).
    using Reader = std::function<std::optional<QVariant>()>;

    struct Field {
        QPointer<QWidget> widget;
        QString column;
        Kind kind = Kind::Auto;
        Reader read;
        qint16 fieldType = 0;   // FieldTypeCode of the column; 0 until the table was read
        // What the table descriptions say the column holds (the frame reads them at Load): an
        // amount of money, or a text of at most `textSize` characters (0: no such limit).
        bool money = false;
        int textSize = 0;
    };

    // Binds a field; a given reader replaces the one its kind gives.
    void bind(QWidget* widget, const QString& column, Kind kind = Kind::Auto, Reader read = {});
    bool isBound() const { return !m_fields.isEmpty(); }
    const QList<Field>& fields() const { return m_fields; }
    // The column types, read from a set over the main table (any row, or none).
    void takeFieldTypes(const Recordset& set);
    // The table the bound columns are of, and what its description says of one of them.
    void setTable(const QString& table) { m_table = table; }
    QString table() const { return m_table; }
    void describe(const QString& column, bool money, int textSize);

    // The record as its stored row holds it (the set is on the row), under its key and name.
    void load(const Recordset& row, const QVariant& key, const QString& name);
    // A record not stored: what each field shows now is where it starts, with no key or name.
    void loadNew();
    // What the fields show now counts as what they showed when the record was shown (the
    // window finished showing it: its lists were filled, its boxes formatted).
    void takeShownAsStart();
    bool isStored() const { return m_key.isValid() && !m_key.isNull(); }
    QVariant key() const { return m_key; }
    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    QVariant loaded(const QString& column) const { return m_loaded.value(column.toLower()); }

    // What the field shows now, as its column stores it; nothing when it shows no choice.
    std::optional<QVariant> shown(const Field& field) const;
    bool fieldChanged(const Field& field) const;
    // The bound columns whose shown value differs, with what was loaded and what is to be stored.
    QList<mduRecordSave::ColumnChange> changes() const;
    bool differs() const;
    // After a save: the written columns hold what was written.
    void takeWritten(const QList<mduRecordSave::ColumnChange>& written);
    // After a save: the record as its stored row (the set is on it) holds it now, whatever the
    // save meant to write. The bound columns the save was to store (`meant`: those that differed
    // from the row as read, or of a new record from the fields as it started) whose field shows
    // other than the row now holds, in the order bound: each reads changed from now on, so what
    // was typed stays a change until it is stored.
    QStringList readBack(const Recordset& row, const QStringList& meant);
    // The field bound to a column; nullptr when none is.
    const Field* fieldOf(const QString& column) const;

private:
    QList<Field> m_fields;
    QString m_table;
    QVariant m_key;
    QString m_name;
    QHash<QString, QVariant> m_loaded;                 // by column, lower case
    QHash<QString, std::optional<QVariant>> m_start;   // what each field showed once shown
};

} // namespace cw
