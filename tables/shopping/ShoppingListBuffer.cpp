#include "tables/shopping/ShoppingListBuffer.h"

#include "data/DataError.h"
#include "data/DataMessages.h"
#include "data/StoredNumber.h"
#include "lib/MduAppMsgBox.h"
#include "lib/mduLib.h"
#include "platform/VbValue.h"
#include "tables/catalogue/clsQtyUnit.h"
#include "tables/catalogue/clsShop.h"
#include "tables/common/clsMessage.h"
#include "tables/common/clsTable.h"
#include "tables/shopping/mduLineValues.h"

#include <QSet>
#include <algorithm>

namespace cw {

namespace {

const QString kTable = QStringLiteral("ShoppingListBuffer");

std::optional<double> moneyOf(const QString& text)
{
    if (QStringView(text).trimmed().isEmpty())
        return std::nullopt;
    return clsTable::StoredMoney(mduLineValues::ReadMoney(text));
}

// A line's Total as the table keeps it: the total of the quantity and prices it holds, to the
// cent. The grid's Total text is never what is written: a line joined to the one the list held,
// or given a new quantity, holds the total of what it now holds.
double lineTotalOf(const QVariant& qty, const QVariant& normal, const QVariant& special)
{
    return mduLineValues::LineTotal(StoredNumber(qty), StoredNumber(normal), StoredNumber(special));
}

// A stored row as the writers of single lines hold it: a value per column, a number as a
// double, a product as an int, a text as a QString.
class RowAsValues final : public RowValues {
public:
    QVariantList values = QVariantList(ListColumnCount);
    void null(int column) override { values[column] = QVariant(); }
    void number(int column, double value) override { values[column] = value; }
    void integer(int column, qint64 value) override { values[column] = QVariant(qint32(value)); }
    void text(int column, QStringView value) override
    {
        const QString text = value.toString();
        values[column] = text.isNull() ? QStringLiteral("") : text;
    }
    void value(int column, const QVariant& value) override { values[column] = value; }
};

QString itemCondition(const QString& item)
{
    return QStringLiteral("ShoppingItem=") + mduLib::SqlTextLiteral(item);
}

// A text column equal to `value`; a blank value finds the rows without one, whether written
// blank or left null by a statement that named none.
QString textCondition(const QString& column, const QString& value)
{
    return value.isEmpty() ? QStringLiteral(" and (%1='' or %1 is null)").arg(column)
                           : QStringLiteral(" and %1=").arg(column) + mduLib::SqlTextLiteral(value);
}

// The rows of one line: its item at its shop in its unit; without a unit, in every unit.
QString lineCondition(const QString& item, const QString& shop, const std::optional<QString>& unit = std::nullopt)
{
    return QStringLiteral("(") + itemCondition(item) + textCondition(QStringLiteral("Shop"), shop) +
           (unit ? textCondition(QStringLiteral("Unit"), *unit) : QString()) + QStringLiteral(")");
}

// The key of a line as the table compares texts (case-insensitively), for lookups in C++.
// A text folded as toCaseFolded folds it. Plain ASCII, which most names are, folds its capitals
// alone and is done here at a step a letter: the lines' keys are made for every line each time the
// list is compared with how it was read.
QString folded(const QString& text)
{
    QString out(text.size(), Qt::Uninitialized);
    QChar* to = out.data();
    const QChar* from = text.constData();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = from[i].unicode();
        if (c >= 0x80)
            return text.toCaseFolded();
        to[i] = QChar(c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c);
    }
    return out;
}

QString lineKey(const QString& item, const QString& shop, const QString& unit)
{
    QString key;
    key.reserve(item.size() + shop.size() + unit.size() + 2);
    key += folded(item);
    key += QChar(0x1f);
    key += folded(shop);
    key += QChar(0x1f);
    key += folded(unit);
    return key;
}

// The number of a line as the table holds it; 0 for none (blank, or a text that is no number).
int lineNumberOf(const QVariant& value)
{
    bool ok = false;
    const int n = vb::CStr(value).trimmed().toInt(&ok);
    return ok && n > 0 ? n : 0;
}

QString lineNumberText(int n)
{
    return mduLib::CNumberText(n);
}

// Lines copied by SQL from a stored list or a purchase, in one pass over the table. A price is
// kept to the cent by the rule every money column keeps: a household written before that rule
// may hold 2.675, and the list's save copies the buffer's price into the catalogue's money
// column as it stands. Each line takes its total to the cent. A line without a number takes the
// next after `last`, in the order the copy inserted the lines.
void settleCopiedLines(clsDatabase& db, int last)
{
    auto rs = db.OpenRecordSetOrThrow(kTable, dbOpenDynaset);
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const bool numbered = lineNumberOf(rs->Field(QStringLiteral("No"))) > 0;
        const QVariant normal = rs->Field(QStringLiteral("Normal"));
        const double stored = normal.isNull() ? 0 : vb::CDbl(normal);
        const double cents = clsTable::StoredMoney(stored);
        const bool repriced = !normal.isNull() && cents != stored;
        const QVariant total = rs->Field(QStringLiteral("Total"));
        const double lineTotal = lineTotalOf(rs->Field(QStringLiteral("Qty")), cents, rs->Field(QStringLiteral("Special")));
        const bool totalled = !total.isNull() && StoredNumber(total) == lineTotal;
        if (numbered && !repriced && totalled)
            continue;
        rs->Edit();
        if (!numbered)
            rs->SetField(QStringLiteral("No"), lineNumberText(++last));
        if (repriced)
            rs->SetField(QStringLiteral("Normal"), cents);
        if (!totalled)
            rs->SetField(QStringLiteral("Total"), lineTotal);
        rs->Update();
    }
}

// Two reads of an item's row are the same line when every column but No, Total and ProductID is:
// Total follows from the quantity and prices, and a row rebuilt from a stored list leaves it
// unset; the product follows from the item, and a line that only found its product is no edit.
// Numbers compare as numbers and an unset price or quantity as 0, an unset text as the empty
// one, an unset status as "N": a rebuilt row written back as the grid shows it is no change.
bool rowsEqual(const QVariantList& before, const QVariantList& after)
{
    if (before.isEmpty() || before.size() < after.size())
        return false;
    static const int total = int(BufferColumns().indexOf(QStringLiteral("Total")));
    static const int productID = int(BufferColumns().indexOf(QStringLiteral("ProductID")));
    static const int status = int(BufferColumns().indexOf(QStringLiteral("LineStatus")));
    static const QList<int> numbers = {int(BufferColumns().indexOf(QStringLiteral("Qty"))),
                                       int(BufferColumns().indexOf(QStringLiteral("Normal"))),
                                       int(BufferColumns().indexOf(QStringLiteral("Special")))};
    auto text = [&](const QVariant& v, int column) {
        if (numbers.contains(column))
            return mduLineValues::NumberLiteral(StoredNumber(v));
        if (column == status && (v.isNull() || vb::CStr(v).isEmpty()))
            return QStringLiteral("N");
        return v.isNull() ? QString() : vb::CStr(v);
    };
    for (int i = 1; i < before.size(); ++i) {
        if (i == total || i == productID)
            continue;
        const QVariant a = i < after.size() ? after.at(i) : QVariant();
        // Two values alike (both empty, or of one type and equal) read as one text: a list
        // compared with how it was read is mostly such values, and is spared making their texts.
        const QVariant& b = before.at(i);
        if ((a.isNull() && b.isNull()) || (a.typeId() == b.typeId() && a == b))
            continue;
        if (text(b, i) != text(a, i))
            return false;
    }
    return true;
}

} // namespace

const QStringList& BufferColumns()
{
    static const QStringList columns = {
        QStringLiteral("No"),     QStringLiteral("ShoppingItem"), QStringLiteral("Qty"),
        QStringLiteral("Unit"),   QStringLiteral("Shop"),         QStringLiteral("ItemLocation"),
        QStringLiteral("Normal"), QStringLiteral("Special"),      QStringLiteral("Total"),
        QStringLiteral("Category"), QStringLiteral("LineStatus"), QStringLiteral("ProductID")};
    return columns;
}

const QStringList& ListColumnHeaders()
{
    static const QStringList headers = {
        QStringLiteral("No."),    QStringLiteral("Shopping Item"), QStringLiteral("Qty"),
        QStringLiteral("Unit"),   QStringLiteral("Shop"),          QStringLiteral("Item Location"),
        QStringLiteral("Normal"), QStringLiteral("Special"),       QStringLiteral("Total"),
        QStringLiteral("Category"), QString(), QString()};
    return headers;
}

QString DefaultCellValue(int column, const QString& value, const LineDefaults& defaults)
{
    switch (column) {
    case ColQty: {
        double qty = 0;
        if (!vb::TryParseNumber(value.trimmed(), qty) || qty < 0)
            return QStringLiteral("1");
        return value;
    }
    case ColUnit:
        return value.isEmpty() ? defaults.unit : value;
    case ColShop:
        return value.isEmpty() ? defaults.shop : value;
    case ColNormal:
    case ColSpecial:
        return value.trimmed().isEmpty() ? QStringLiteral("0") : value;
    case ColStatus:
        return value.isEmpty() ? QStringLiteral("N") : value;
    default:
        return value;
    }
}

LineDefaults ReadLineDefaults(clsDatabase& product, qint32 defaultUnitID, qint32 defaultShopID)
{
    LineDefaults d;
    clsQtyUnit units;
    units.SetDatabase(&product);
    if (defaultUnitID != 0)
        d.unit = units.GetNameByID(defaultUnitID);
    clsShop shops;
    shops.SetDatabase(&product);
    if (defaultShopID != 0)
        d.shop = shops.GetNameByID(defaultShopID);
    if (d.shop.isEmpty() && shops.ExecuteSQL(QStringLiteral("select * from Shop")))
        d.shop = shops.GetName();
    return d;
}

ShoppingListBuffer::ShoppingListBuffer(clsDatabase& product) : m_db(product) {}

bool ShoppingListBuffer::ValidateItemName(const QString& name, const QString& caller)
{
    const QString refusal = ItemNameRefusal(name);
    if (refusal.isEmpty())
        return true;
    MduAppMsgBox::ShowError(std::nullopt, caller, refusal);
    return false;
}

QString ShoppingListBuffer::ItemNameRefusal(const QString& name) const
{
    if (name.contains(QLatin1Char('"')) && name.contains(QLatin1Char('\''))) {
        clsMessage messages;
        messages.SetDatabase(&m_db);
        return messages.GetMessageOnly(QStringLiteral("315"));
    }
    if (name.size() > 50)
        return QStringLiteral("The name of the shopping item is longer than 50 characters");
    // A key pressed on the grid with no editor open starts a line of its own: a stray "." or the
    // quantity typed after Enter must not become an item, nor a product of the catalogue.
    const QString trimmed = name.trimmed();
    if (!trimmed.isEmpty() && std::none_of(trimmed.cbegin(), trimmed.cend(), [](QChar c) { return c.isLetter(); }))
        return QStringLiteral("The name of the shopping item \"%1\" has no letter: a name of only digits or "
                              "punctuation is no item. Type the item's name, or delete the line.")
            .arg(trimmed);
    return QString();
}

QVariantList ShoppingListBuffer::rowValues(const QString& item, const QString& shop, const QString& unit)
{
    QVariantList values;
    try {
        auto rs = m_db.OpenRecordSetOrThrow(
            mduLib::BuildSelectSql(kTable, QString(), lineCondition(item, shop, unit), QString()), dbOpenSnapshot, 1);
        if (rs->IsEOF())
            return values;
        for (int i = 0; i < rs->FieldCount(); ++i)
            values.append(rs->Field(i));
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("GetBufferRowValues"), QString());
    }
    return values;
}

QString ShoppingListBuffer::lineNumberHolding(const QString& item, const QString& shop, const QString& unit)
{
    const QVariantList row = rowValues(item.trimmed(), shop, unit);
    return row.isEmpty() ? QString() : vb::CStr(row.at(ColNo)).trimmed();
}

QVariantList ShoppingListBuffer::prepareLine(QStringList& cells, const QString& caller, WriteOutcome& outcome)
{
    while (cells.size() < ListColumnCount)
        cells.append(QString());
    // The delete finds the item trimmed, so the insert must store it trimmed: an item kept with
    // its blanks would never be found again and its row would outlive every later write.
    const QString item = cells.at(ColItem).trimmed();
    outcome = WriteOutcome::Skipped;
    if (item.isEmpty())
        return {};
    if (!ValidateItemName(item, caller)) {
        outcome = WriteOutcome::Refused;
        return {};
    }
    outcome = WriteOutcome::Written;
    cells[ColItem] = item;
    for (int column : {ColQty, ColNormal, ColSpecial})
        cells[column] = DefaultCellValue(column, cells.at(column));

    // A number or product not given stays null here: the writer settles it from the table.
    LineFigures figures;
    figures.qty = mduLineValues::ReadNumber(cells.at(ColQty));
    figures.normal = moneyOf(cells.at(ColNormal));
    figures.special = moneyOf(cells.at(ColSpecial));
    figures.total = mduLineValues::LineTotal(figures.qty, figures.normal.value_or(0), figures.special.value_or(0));
    bool known = false;
    if (const qint32 productID = cells.at(ColProductID).trimmed().toInt(&known); known)
        figures.productID = productID;
    const int no = lineNumberOf(cells.at(ColNo));
    RowAsValues row;
    PutRow(row, cells, no > 0 ? lineNumberText(no) : QString(), figures);
    return row.values;
}

void ShoppingListBuffer::PutRow(RowValues& values, const QStringList& cells, const QString& number, const LineFigures& figures)
{
    // Texts go in as texts, a blank one as the empty text; numbers as numbers (BufferColumns order).
    auto text = [&](int column) {
        values.text(column, column < cells.size() ? QStringView(cells.at(column)) : QStringView());
    };
    auto money = [&](int column, const std::optional<double>& amount) {
        if (amount)
            values.number(column, *amount);
        else
            values.null(column);
    };
    if (number.isEmpty())
        values.null(ColNo);
    else
        values.text(ColNo, number);
    text(ColItem);
    values.number(ColQty, figures.qty);
    text(ColUnit);
    text(ColShop);
    text(ColLocation);
    money(ColNormal, figures.normal);
    money(ColSpecial, figures.special);
    money(ColTotal, figures.total);
    text(ColCategory);
    if (QStringView(cells.value(ColStatus)).trimmed().isEmpty())
        values.text(ColStatus, u"N");
    else
        values.text(ColStatus, cells.at(ColStatus));
    if (figures.productID)
        values.integer(ColProductID, *figures.productID);
    else
        values.null(ColProductID);
}

QVariant ShoppingListBuffer::productOfName(const QString& item)
{
    auto rs = m_db.OpenRecordSetOrThrow(QStringLiteral("select ProductID from Product where Name=") +
                                            mduLib::SqlTextLiteral(item) + QStringLiteral(" order by ProductID"),
                                        dbOpenSnapshot, 1);
    return rs->IsEOF() ? QVariant() : QVariant(rs->Field(0).toInt());
}

int ShoppingListBuffer::lastLineNumber()
{
    // The numbers are texts: the highest is found as a number, or "9" would follow "10".
    auto rs = m_db.OpenRecordSetOrThrow(QStringLiteral("select Max(Val(Nz(No, ''))) from ShoppingListBuffer"));
    return rs->IsEOF() || rs->Field(0).isNull() ? 0 : std::max(0, int(vb::CDbl(rs->Field(0))));
}

namespace {

// A line's number and product settled before it is written: those given stay; else the number
// of the row it replaces, or `next` (counted on), and the product of its item's name.
template <typename ProductOfName>
void settleLine(QVariantList& values, const QVariantList& before, int& next, ProductOfName productOfName)
{
    if (values[ColNo].isNull()) {
        const int held = before.isEmpty() ? 0 : lineNumberOf(before.at(ColNo));
        values[ColNo] = lineNumberText(held > 0 ? held : ++next);
    }
    if (values[ColProductID].isNull())
        values[ColProductID] = productOfName(vb::CStr(values[ColItem]));
}

// A line given without a number whose item, shop and unit a row of the table holds is that row's
// line, not one to take its place: the row is kept, its quantity and the quantity given added
// (a line given none adds nothing). True when the line was joined to `held`.
bool joinHeldLine(QVariantList& values, const QVariantList& held, bool qtyGiven)
{
    if (held.isEmpty() || !values[ColNo].isNull())
        return false;
    const double added = qtyGiven ? vb::CDbl(values[ColQty]) : 0;
    values = held;
    values[ColQty] = (held[ColQty].isNull() ? 0 : vb::CDbl(held[ColQty])) + added;
    values[ColTotal] = lineTotalOf(values[ColQty], values[ColNormal], values[ColSpecial]);
    return true;
}

// The settled number and product shown back in the line's cells.
void showSettled(QStringList& cells, const QVariantList& values, bool joined = false)
{
    if (joined)
        cells[ColQty] = mduLib::NumberText(vb::CDbl(values[ColQty]));
    cells[ColNo] = vb::CStr(values[ColNo]);
    cells[ColProductID] = values[ColProductID].isNull() ? QString() : mduLib::CNumberText(values[ColProductID].toInt());
}

} // namespace

ShoppingListBuffer::WriteResult ShoppingListBuffer::writeLine(QStringList& cells, const QString& caller)
{
    return writeOne(cells, caller, false);
}

ShoppingListBuffer::WriteResult ShoppingListBuffer::writeNewLine(QStringList& cells, const QString& caller)
{
    return writeOne(cells, caller, true);
}

ShoppingListBuffer::WriteResult ShoppingListBuffer::writeOne(QStringList& cells, const QString& caller, bool joinHeld)
{
    const bool qtyGiven = !cells.value(ColQty).trimmed().isEmpty();
    WriteOutcome outcome = WriteOutcome::Skipped;
    QVariantList values = prepareLine(cells, caller, outcome);
    if (outcome != WriteOutcome::Written)
        return {outcome, false};
    const QString item = cells.at(ColItem);
    const QString shop = cells.at(ColShop);
    const QString unit = cells.at(ColUnit);
    const QVariantList before = rowValues(item, shop, unit);
    const bool joined = joinHeld && joinHeldLine(values, before, qtyGiven);
    // The delete and the insert stand or fall together: a failed insert must not take the
    // line's earlier row with it.
    try {
        int next = values[ColNo].isNull() ? lastLineNumber() : 0;
        settleLine(values, before, next, [this](const QString& name) { return productOfName(name); });
        Transaction transaction({&m_db});
        if (!m_db.Execute(mduLib::BuildDeleteSql(kTable, lineCondition(item, shop, unit))))
            return {WriteOutcome::Failed, false};
        m_db.InsertRows(kTable, BufferColumns(), {values});
        transaction.commit();
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("SaveGridRowToBuffer"), QString());
        return {WriteOutcome::Failed, false};
    }
    showSettled(cells, values, joined);
    QVariantList after = rowValues(item, shop, unit);
    const bool changed = !rowsEqual(before, after);
    return {WriteOutcome::Written, changed, joined, before, std::move(after)};
}

bool ShoppingListBuffer::SameLine(const QVariantList& a, const QVariantList& b)
{
    return rowsEqual(a, b);
}

QString ShoppingListBuffer::LineKey(const QString& item, const QString& shop, const QString& unit)
{
    return lineKey(item, shop, unit);
}

std::optional<QHash<QString, QVariantList>> ShoppingListBuffer::linesByKey() const
{
    try {
        return rowsByLine();
    } catch (const DataError&) {
        return std::nullopt;
    }
}

QHash<QString, QVariantList> ShoppingListBuffer::rowsByLine() const
{
    QHash<QString, QVariantList> rows;
    auto rs = m_db.OpenRecordSetOrThrow(mduLib::BuildSelectSql(kTable, QString(), QString(), QString()), dbOpenSnapshot, 1);
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const QString key =
            lineKey(vb::CStr(rs->Field(ColItem)), vb::CStr(rs->Field(ColShop)), vb::CStr(rs->Field(ColUnit)));
        if (rows.contains(key))
            continue;
        QVariantList values;
        values.reserve(rs->FieldCount());
        for (int i = 0; i < rs->FieldCount(); ++i)
            values.append(rs->Field(i));
        rows.insert(key, std::move(values));
    }
    return rows;
}

QList<ShoppingListBuffer::WriteResult> ShoppingListBuffer::writeLines(QList<QStringList>& lines, const QString& caller)
{
    QList<WriteResult> results;
    QSet<QString> seen;
    bool distinct = true;
    for (const QStringList& cells : std::as_const(lines)) {
        if (cells.value(ColItem).trimmed().isEmpty())
            continue;
        const QString key = lineKey(cells.value(ColItem).trimmed(), cells.value(ColShop), cells.value(ColUnit));
        if (seen.contains(key)) {
            distinct = false;
            break;
        }
        seen.insert(key);
    }
    auto allFailed = [&results] {
        for (WriteResult& r : results)
            if (r.outcome == WriteOutcome::Written)
                r = {WriteOutcome::Failed, false};
        return results;
    };
    try {
        Transaction transaction({&m_db});
        if (!distinct) {
            for (QStringList& cells : lines) {
                results.append(writeOne(cells, caller, true));
                if (results.last().outcome == WriteOutcome::Failed)
                    return allFailed();
            }
            transaction.commit();
            return results;
        }
        // Only the lines the table holds already have rows to give up: a generated list appends
        // thousands of items that it does not hold, and their inserts share one statement.
        const QHash<QString, QVariantList> before = rowsByLine();
        int next = before.isEmpty() ? 0 : lastLineNumber();
        const auto productOf = [this](const QString& name) { return productOfName(name); };
        QList<QVariantList> rows;
        QStringList held;
        for (QStringList& cells : lines) {
            const bool qtyGiven = !cells.value(ColQty).trimmed().isEmpty();
            WriteOutcome outcome = WriteOutcome::Skipped;
            QVariantList values = prepareLine(cells, caller, outcome);
            results.append({outcome, false});
            if (outcome != WriteOutcome::Written)
                continue;
            // Case folding every line's key costs a generated list of thousands of lines more than
            // its totals: with nothing held there is nothing to look up.
            const bool isHeld =
                !before.isEmpty() && before.contains(lineKey(cells.at(ColItem), cells.at(ColShop), cells.at(ColUnit)));
            const QVariantList heldRow =
                isHeld ? before.value(lineKey(cells.at(ColItem), cells.at(ColShop), cells.at(ColUnit))) : QVariantList();
            const bool joined = joinHeldLine(values, heldRow, qtyGiven);
            results.last().joined = joined;
            settleLine(values, heldRow, next, productOf);
            showSettled(cells, values, joined);
            rows.append(std::move(values));
            if (isHeld)
                held << lineCondition(cells.at(ColItem), cells.at(ColShop), cells.at(ColUnit));
        }
        if (rows.isEmpty())
            return results;
        if (!held.isEmpty() && !m_db.Execute(mduLib::BuildDeleteSql(kTable, held.join(QStringLiteral(" or ")))))
            return allFailed();
        m_db.InsertRows(kTable, BufferColumns(), rows);
        const QHash<QString, QVariantList> after = held.isEmpty() ? QHash<QString, QVariantList>() : rowsByLine();
        transaction.commit();
        for (int i = 0; i < lines.size(); ++i) {
            if (results[i].outcome != WriteOutcome::Written)
                continue;
            // An item the table did not hold is a change; one it held, when its row differs.
            if (before.isEmpty()) {
                results[i].changed = true;
                continue;
            }
            const QString key = lineKey(lines[i].at(ColItem), lines[i].at(ColShop), lines[i].at(ColUnit));
            results[i].changed = !before.contains(key) || !rowsEqual(before.value(key), after.value(key));
        }
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("SaveGridRowToBuffer"), QString());
        return allFailed();
    }
    return results;
}

ShoppingListBuffer::ReplaceEnd ShoppingListBuffer::replaceLines(const QList<QStringList>& lines,
                                                               const QList<LineFigures>& figures,
                                                               const std::function<bool(int)>& written, const QString& caller)
{
    // Rows go in in batches between the reports: the person sees the count move and may stop, and
    // the statements of a batch share the one transaction anyway. Each row is given to the
    // statement from its cells as it is bound: nothing is made for a row.
    constexpr qsizetype kBatch = 500;
    const qsizetype count = std::min(lines.size(), figures.size());
    try {
        Transaction transaction({&m_db});
        if (!deleteAll())
            return ReplaceEnd::Failed;
        qsizetype done = 0;
        do {
            const qsizetype first = done;
            const qsizetype batch = std::min(kBatch, count - done);
            InsertRowValues(m_db, kTable, BufferColumns(), batch, [&](qsizetype i, RowValues& values) {
                const QStringList& cells = lines[first + i];
                PutRow(values, cells, cells.value(ColNo), figures[first + i]);
            });
            done += batch;
            if (written && !written(int(done)))
                return ReplaceEnd::Cancelled;
        } while (done < count);
        return transaction.commit() ? ReplaceEnd::Replaced : ReplaceEnd::Failed;
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("SaveGridRowToBuffer"), caller);
        return ReplaceEnd::Failed;
    }
}

int ShoppingListBuffer::deleteItem(const QString& item)
{
    if (!m_db.Execute(mduLib::BuildDeleteSql(kTable, itemCondition(item.trimmed()))))
        return 0;
    return m_db.RecordsAffected();
}

int ShoppingListBuffer::deleteLine(const QString& item, const QString& shop, const std::optional<QString>& unit)
{
    if (!m_db.Execute(mduLib::BuildDeleteSql(kTable, lineCondition(item.trimmed(), shop, unit))))
        return 0;
    return m_db.RecordsAffected();
}

int ShoppingListBuffer::renameProduct(qint32 productID, const QString& from, const QString& to)
{
    const QString id = mduLib::CNumberText(productID);
    if (!m_db.Execute(QStringLiteral("update ") + kTable + QStringLiteral(" set ShoppingItem=") +
                      mduLib::SqlTextLiteral(to.trimmed()) + QStringLiteral(", ProductID=") + id +
                      QStringLiteral(" where ProductID=") + id + QStringLiteral(" or (ProductID is null and ") +
                      itemCondition(from.trimmed()) + QStringLiteral(")")))
        return -1;
    return m_db.RecordsAffected();
}

bool ShoppingListBuffer::holdsItem(const QString& item)
{
    try {
        auto rs = m_db.OpenRecordSetOrThrow(
            mduLib::BuildSelectSql(kTable, QStringLiteral("ShoppingItem"), itemCondition(item.trimmed()), QString()),
            dbOpenSnapshot, 1);
        return !rs->IsEOF();
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("HoldsItem"), QString());
        return false;
    }
}

bool ShoppingListBuffer::holdsNewCategory(const QString& category)
{
    if (category.trimmed().isEmpty())
        return false;
    try {
        auto rs = m_db.OpenRecordSetOrThrow(
            mduLib::BuildSelectSql(kTable, QStringLiteral("Category"),
                                   QStringLiteral("Category=") + mduLib::SqlTextLiteral(category) +
                                       QStringLiteral(" and not exists (select * from Category c where c.Name = ") + kTable +
                                       QStringLiteral(".Category)"),
                                   QString()),
            dbOpenSnapshot, 1);
        return !rs->IsEOF();
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("HoldsNewCategory"), QString());
        return false;
    }
}

bool ShoppingListBuffer::deleteAll()
{
    return m_db.Execute(mduLib::BuildDeleteSql(kTable, QString()));
}

int ShoppingListBuffer::countRows() const
{
    try {
        auto rs = m_db.OpenRecordSetOrThrow(QStringLiteral("select Count(*) as N from ShoppingListBuffer"));
        return rs->IsEOF() ? 0 : rs->Field(0).toInt();
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("CountBufferRows"), QString());
        return 0;
    }
}

bool ShoppingListBuffer::rebuildFromList(qint32 listID)
{
    try {
        Transaction transaction({&m_db});
        if (!deleteAll())
            return false;
        // No target columns: the engine matches the selected names, so ItemLocation, Special and
        // Total stay empty and LineStatus takes its default. The lines go in in item order, the
        // order their numbers then give them.
        if (!m_db.Execute(QStringLiteral("insert into ShoppingListBuffer select Product.Name as ShoppingItem,"
                                         "Product.ProductID as ProductID,"
                                         "PurchaseQty as Qty,PurchaseQtyUnit as Unit,Shop.Name as Shop,"
                                         "NormalPrice as Normal,Category.Name as Category from qryShoppingListItem"
                                         " where ShoppingListID=%1 order by Product.Name, Shop.Name, ShoppingListItemID")
                              .arg(listID)))
            return false;
        settleCopiedLines(m_db, 0);
        if (!m_db.Execute(QStringLiteral("update ShoppingListBuffer,qryCategoryLocation set ItemLocation = "
                                         "CategoryLocation.Name where ShoppingListBuffer.Shop = Shop.Name and "
                                         "ShoppingListBuffer.Category = Category.Name")))
            return false;
        transaction.commit();
        return true;
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("RebuildListBuffer"), QString());
        return false;
    }
}

bool ShoppingListBuffer::repick(bool replace)
{
    try {
        Transaction transaction({&m_db});
        if (replace && !deleteAll())
            return false;
        const int last = lastLineNumber();
        if (!m_db.Execute(QStringLiteral("insert into ShoppingListBuffer select Product.Name as ShoppingItem,"
                                         "Product.ProductID as ProductID,"
                                         "PurchaseBuffer.Qty as Qty,PurchaseBuffer.Unit as Unit,Shop.Name as Shop,"
                                         "PurchaseBuffer.NormalPrice as Normal,Category.Name as Category"
                                         " from qryPurchaseBuffer order by Product.Name, Shop.Name, PurchaseDetailID")))
            return false;
        settleCopiedLines(m_db, last);
        transaction.commit();
        return true;
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("Repick"), QString());
        return false;
    }
}

QString ShoppingListBuffer::SelectSql(const std::optional<QString>& category, const QString& orderBy)
{
    QString order = QStringLiteral("Val(Nz(No, '')), ShoppingItem");
    for (const QString& column : BufferColumns()) {
        if (column != QLatin1String("No") && column.compare(orderBy.trimmed(), Qt::CaseInsensitive) == 0)
            order = column;
    }
    QString condition;
    if (category) {
        // Lines copied from a product without a category carry none: an empty filter finds them.
        condition = category->isEmpty() ? QStringLiteral("(Category='' or Category is null)")
                                        : QStringLiteral("Category=") + mduLib::SqlTextLiteral(*category);
    }
    return mduLib::BuildSelectSql(kTable, QString(), condition, order);
}

QList<QStringList> ShoppingListBuffer::lines(const std::optional<QString>& category, const QString& orderBy)
{
    QList<QStringList> out;
    try {
        auto rs = m_db.OpenRecordSetOrThrow(SelectSql(category, orderBy));
        for (; !rs->IsEOF(); rs->MoveNext()) {
            QStringList cells;
            for (const QString& column : BufferColumns())
                cells.append(vb::CStr(rs->Field(column)));
            out.append(cells);
        }
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("FillListGrid"), QString());
    }
    return out;
}

} // namespace cw
