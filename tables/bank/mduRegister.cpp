#include "tables/bank/mduRegister.h"

#include "data/DataError.h"
#include "data/DataMessages.h"
#include "data/Recordset.h"
#include "data/StoredNumber.h"
#include "lib/mduFormWidgets.h"
#include "lib/mduLibDates.h"
#include "lib/mduLibNumbers.h"
#include "lib/mduLibSql.h"
#include "platform/VbValue.h"
#include "tables/bank/clsBankAccountTransaction.h"
#include "tables/bank/clsPayBy.h"
#include "tables/bank/clsStatementTransaction.h"
#include "tables/bank/mduRepeatingTransactions.h"
#include "tables/bank/mduStatement.h"
#include "tables/common/clsTable.h"
#include "tables/ledger/clsPeriodType.h"
#include "tables/ledger/mduBankMirror.h"

#include <QHash>
#include <QLocale>

#include <cmath>
#include <utility>

namespace cw::mduRegister {
namespace {

const QString kRegisterTable = QStringLiteral("BankTransactionBuffer");
const QString kStatementTable = QStringLiteral("BankStatementBuffer");

bool isDateText(const QString& text)
{
    return !text.trimmed().isEmpty() && vb::IsDate(text.trimmed());
}

QDate dateOf(const QString& text)
{
    return isDateText(text) ? vb::CDate(text.trimmed()).date() : QDate();
}

// A money cell as the grid reads it: empty reads 0, quotes and a trailing mark dropped. Most
// lines leave one of their two amount cells empty, which needs no reading at all.
double moneyOf(QString text)
{
    if (text.isEmpty())
        return 0;
    // The amount texts the register writes itself, digits in groups and two decimals, read
    // directly: the same value the general reading gives, without formatting each amount twice
    // on the way.
    const qsizetype n = text.size();
    const QLocale locale;
    if (n >= 4 && n <= 20 && locale.decimalPoint() == text.at(n - 3)) {
        const QString group = locale.groupSeparator();
        const char16_t groupMark = group.size() == 1 ? group.at(0).unicode() : 0;
        qint64 cents = 0;
        bool plain = true;
        for (qsizetype i = 0; i < n && plain; ++i) {
            if (i == n - 3)
                continue;
            const char16_t c = text.at(i).unicode();
            // A group mark stands between digits, three before the decimals or another mark.
            if (c == groupMark && i > 0 && (n - 3 - i) % 4 == 0)
                continue;
            plain = c >= u'0' && c <= u'9';
            cents = cents * 10 + (c - u'0');
        }
        if (plain)
            return double(cents) / 100.0;
    }
    return mduLib::MoneyTextToDouble(text);
}

// A money cell the rules call numeric: a number, or the currency text of one.
bool isMoneyText(const QString& text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    if (vb::IsNumeric(t))
        return true;
    const QLocale locale;
    t.remove(locale.currencySymbol());
    t.remove(locale.groupSeparator());
    return vb::IsNumeric(t.trimmed());
}

// The entry amount as the grid keeps it in its hidden cell, in the user's locale; empty reads 0.
double entryOf(const QString& text)
{
    return mduLib::OwnNumberOrZero(text);
}

QString columnList(Buffer buffer)
{
    QStringList columns;
    columns << (buffer == Buffer::Register ? QStringLiteral("BankAccountTransaction.BankAccountTransactionID")
                                           : QStringLiteral("StatementAccountTransactionID"))
            << QStringLiteral("BankAccountTransaction.Description") << QStringLiteral("Payby.Name as Payby")
            << QStringLiteral("Credit") << QStringLiteral("Debit") << QStringLiteral("Balance")
            << QStringLiteral("Week") << QStringLiteral("Month") << QStringLiteral("Year")
            << QStringLiteral("TransactionDate");
    if (buffer == Buffer::Register)
        columns << QStringLiteral("PeriodType.Name as Frequency");
    columns << QStringLiteral("LineNumber") << QStringLiteral("OrderNumber") << QStringLiteral("Pick");
    return columns.join(QLatin1Char(','));
}

QString moneyCell(const QVariant& value)
{
    const double amount = StoredNumber(value);
    return amount == 0 ? QString() : AmountCellText(amount);
}

// The rows of the account a work table is built from: the register's transactions (less those
// of closed statements) or the lines of one statement.
QString sourceCondition(Buffer buffer, qint32 bankAccountID, qint32 statementID)
{
    QString condition = mduLib::SqlCondition(QStringLiteral("BankAccountTransaction.BankAccountID"), bankAccountID, false);
    if (buffer == Buffer::Statement)
        return condition + QStringLiteral(" AND ") + mduLib::SqlCondition(QStringLiteral("StatementID"), statementID, false);
    // Once two statements exist the register opens at the newest one's opening balance, which
    // already holds every line of the closed ones: those lines are left out, whatever their date.
    const QString account = mduLib::CNumberText(bankAccountID);
    return condition + QStringLiteral(" AND BankAccountTransaction.BankAccountTransactionID NOT IN (SELECT "
                                      "StatementAccountTransaction.BankAccountTransactionID FROM StatementAccountTransaction "
                                      "INNER JOIN Statement ON StatementAccountTransaction.StatemetID = Statement.StatementID "
                                      "WHERE Statement.BankAccountID = %1 AND Statement.StatementNumber < "
                                      "(SELECT Max(StatementNumber) FROM Statement WHERE BankAccountID = %1))")
                           .arg(account);
}

QString sourceQuery(Buffer buffer)
{
    return buffer == Buffer::Register ? QStringLiteral("qryBankTransaction") : QStringLiteral("qryStatementTransaction");
}

// The lines of a select whose columns come in the order of `LineColumn` (Frequency only when
// `withFrequency`), read by position: the fields of a ten-year register's 5,000 rows are not
// looked up by name once per field and row.
enum LineColumn { Key, Description, Payby, Debit, Credit, Pick, Day, Frequency };

QList<Line> readLines(clsDatabase& accounts, const QString& sql, bool withFrequency)
{
    QList<Line> lines;
    std::unique_ptr<Recordset> rs;
    if (!accounts.OpenRecordSet(sql, rs, dbOpenSnapshot))
        return lines;   // no lines, or a failed query already told
    // The rows are read already: a list grown line by line moved every line it held.
    rs->MoveLast();
    lines.reserve(rs->RecordCount());
    rs->MoveFirst();
    QHash<QString, QString> dateTexts;   // a register holds many lines of one day
    for (; !rs->IsEOF(); rs->MoveNext()) {
        Line line;
        line.key = rs->Field(Key).toInt();
        const QString day = rs->Field(Day).toString();
        auto known = dateTexts.constFind(day);
        if (known == dateTexts.constEnd()) {
            QDate d = QDate::fromString(day, Qt::ISODate);
            if (!d.isValid() && isDateText(day))
                d = dateOf(day);
            known = dateTexts.insert(day, d.isValid() && d.year() > 1900 ? vb::ShortDateText(d) : QString());
        }
        line.date = *known;
        line.description = rs->Field(Description).toString();
        line.payBy = rs->Field(Payby).toString();
        line.debit = moneyCell(rs->Field(Debit));
        line.credit = moneyCell(rs->Field(Credit));
        if (withFrequency)
            line.frequency = rs->Field(Frequency).toString();
        line.orderNumber = QStringLiteral("2");
        line.pick = rs->Field(Pick).toString();
        lines.append(std::move(line));
    }
    return lines;
}

QString topRows(int limit)
{
    return limit > 0 ? QStringLiteral("TOP %1 ").arg(limit) : QString();
}

} // namespace

QString BufferTable(Buffer buffer)
{
    return buffer == Buffer::Register ? kRegisterTable : kStatementTable;
}

QString BufferKeyColumn(Buffer buffer)
{
    return buffer == Buffer::Register ? QStringLiteral("BankAccountTransactionID")
                                      : QStringLiteral("StatementAccountTransactionID");
}

double Line::amount() const
{
    const double d = moneyOf(debit);
    return d != 0 ? -d : moneyOf(credit);
}

QString AmountCellText(double amount)
{
    // Grouped as the balance beside it is ("1,234.50", "1.234,50"): the reading of a cell takes
    // the marks back off.
    return QLocale().toString(mduLib::RoundToCents(amount), 'f', 2);
}

// ---- Work tables ----------------------------------------------------------------------------

bool EmptyWorkTable(clsDatabase& accounts, Buffer buffer)
{
    // Without a condition the engine drops the table's pages at once instead of deleting a long
    // register row by row, which took a quarter of every rebuild on a ten-year account.
    return accounts.Execute(mduLib::BuildDeleteSql(BufferTable(buffer), QString()));
}

bool BuildWorkTable(clsDatabase& accounts, Buffer buffer, qint32 bankAccountID, qint32 statementID)
{
    const QString condition = sourceCondition(buffer, bankAccountID, statementID);
    const QString source = sourceQuery(buffer);
    // Emptied and refilled in one commit: one write to the disk where two would be, and never a
    // work table left empty by a refill that failed.
    try {
        Transaction transaction({&accounts});
        if (!EmptyWorkTable(accounts, buffer))
            return false;
        if (!accounts.Execute(mduLib::BuildInsertSelectSql(
                BufferTable(buffer), mduLib::BuildSelectSql(source, columnList(buffer), condition, QString()))))
            return false;
        transaction.commit();
        return true;
    } catch (const DataError& error) {
        data::ShowError(&error, QStringLiteral("BuildWorkTable"), BufferTable(buffer));
        return false;
    }
}

QList<Line> ReadWorkTable(clsDatabase& accounts, Buffer buffer, const QString& order, int limit)
{
    const QString key = BufferKeyColumn(buffer);
    const bool isRegister = buffer == Buffer::Register;
    // The date is read as the text the database keeps ("yyyy-mm-dd hh:nn:ss"): a date column would
    // be made a local date and time for every row of a long register only to be cut back to its day.
    QString fields = key + QStringLiteral(", Description, Payby, Debit, Credit, Pick, "
                                          "Mid(TransactionDate, 1, 10) AS TransactionDay");
    if (isRegister)
        fields += QStringLiteral(", Frequency");
    const auto read = [&](int rows, const QString& condition, const QString& by) {
        return readLines(accounts, mduLib::BuildSelectSql(BufferTable(buffer), topRows(rows) + fields, condition, by),
                         isRegister);
    };
    if (isRegister && order.isEmpty() && limit > 0) {
        // The register's own order, read from the key's index instead of sorting every line for
        // the first few: the stored lines by key, then the new lines from -1 down.
        QList<Line> lines = read(limit, QStringLiteral("%1>%2 AND %1<>%3").arg(key).arg(OpeningKey).arg(ClosingKey), key);
        if (lines.size() < limit)
            lines += read(limit - int(lines.size()), QStringLiteral("%1<0").arg(key), key + QStringLiteral(" DESC"));
        return lines;
    }
    return read(limit, QStringLiteral("%1<>%2 AND %1<>%3").arg(key).arg(OpeningKey).arg(ClosingKey),
                order.isEmpty() ? DefaultOrder(buffer) : order);
}

QList<Line> ReadRegisterSource(clsDatabase& accounts, qint32 bankAccountID, int limit)
{
    // The columns the work table takes from the same rows (see columnList), in the order of LineColumn.
    const QString columns = topRows(limit)
        + QStringLiteral("BankAccountTransaction.BankAccountTransactionID, BankAccountTransaction.Description, "
                         "Payby.Name AS Payby, Debit, Credit, Pick, Mid(TransactionDate, 1, 10) AS TransactionDay, "
                         "PeriodType.Name AS Frequency");
    // By key, as the work table's own order gives its stored lines: the account's index hands the
    // first lines over without reading the rest.
    const QString sql =
        mduLib::BuildSelectSql(sourceQuery(Buffer::Register), columns, sourceCondition(Buffer::Register, bankAccountID, 0),
                               QStringLiteral("BankAccountTransaction.BankAccountTransactionID"));
    return readLines(accounts, sql, true);
}

QHash<qint32, Line> ReadStoredLines(clsDatabase& accounts, Buffer buffer, const QList<qint32>& keys)
{
    QHash<qint32, Line> stored;
    if (keys.isEmpty())
        return stored;
    const bool isRegister = buffer == Buffer::Register;
    const QString key = isRegister ? QStringLiteral("BankAccountTransaction.BankAccountTransactionID")
                                   : QStringLiteral("StatementAccountTransactionID");
    QStringList numbers;
    for (const qint32 k : keys)
        numbers << mduLib::CNumberText(k);
    // The columns in the order of LineColumn, as the work table is filled from the same query.
    QString columns = key + QStringLiteral(", BankAccountTransaction.Description, Payby.Name AS Payby, Debit, Credit, Pick, "
                                           "Mid(TransactionDate, 1, 10) AS TransactionDay");
    if (isRegister)
        columns += QStringLiteral(", PeriodType.Name AS Frequency");
    const QString sql = mduLib::BuildSelectSql(sourceQuery(buffer), columns,
                                               QStringLiteral("%1 IN (%2)").arg(key, numbers.join(QLatin1Char(','))), QString());
    std::unique_ptr<Recordset> rs = accounts.OpenRecordSetOrThrow(sql, dbOpenSnapshot);
    QList<Line> lines;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        Line line;
        line.key = rs->Field(Key).toInt();
        QDate d = QDate::fromString(rs->Field(Day).toString(), Qt::ISODate);
        if (!d.isValid() && isDateText(rs->Field(Day).toString()))
            d = dateOf(rs->Field(Day).toString());
        line.date = d.isValid() && d.year() > 1900 ? vb::ShortDateText(d) : QString();
        line.description = rs->Field(Description).toString();
        line.payBy = rs->Field(Payby).toString();
        line.debit = moneyCell(rs->Field(Debit));
        line.credit = moneyCell(rs->Field(Credit));
        if (isRegister)
            line.frequency = rs->Field(Frequency).toString();
        line.pick = rs->Field(Pick).toString();
        line.orderNumber = QStringLiteral("2");
        lines.append(std::move(line));
    }
    // The amounts as the grid shows them: a line of neither shows the debit 0.00.
    RunningBalance(0, lines);
    for (Line& line : lines)
        stored.insert(line.key, std::move(line));
    return stored;
}

qint32 NewTemporaryKey(clsDatabase& accounts, Buffer buffer)
{
    clsTable table;
    table.SetDatabase(&accounts);
    const QString key = BufferKeyColumn(buffer);
    if (!table.ExecuteSQL(QStringLiteral("select Min(%1) as Lowest from %2 where %1<0").arg(key, BufferTable(buffer))))
        return -1;
    const QVariant lowest = table.GetField(QStringLiteral("Lowest"));
    const qint32 value = lowest.toInt();
    return value < 0 ? value - 1 : -1;
}

bool DeleteTransaction(clsDatabase& accounts, qint32 key)
{
    if (key <= 0)
        return true;
    Transaction transaction({&accounts}, Transaction::Report);
    if (!transaction.begun())
        return false;
    const QString id = mduLib::CNumberText(key);
    if (!accounts.Execute(QStringLiteral("delete from StatementAccountTransaction where BankAccountTransactionID=") + id)
        || !accounts.Execute(QStringLiteral("delete from BankAccountTransaction where BankAccountTransactionID=") + id))
        return false;
    return transaction.commit();
}

bool RemoveBufferLine(clsDatabase& accounts, Buffer buffer, qint32 key)
{
    if (key == 0)
        return false;
    return accounts.Execute(mduLib::BuildDeleteSql(BufferTable(buffer), mduLib::SqlCondition(BufferKeyColumn(buffer), key, false)));
}

bool BufferHoldsLine(clsDatabase& accounts, Buffer buffer, const Line& line)
{
    if (line.key == 0)
        return false;
    const bool isRegister = buffer == Buffer::Register;
    QString fields = BufferKeyColumn(buffer)
        + QStringLiteral(", Description, Payby, Debit, Credit, Pick, Mid(TransactionDate, 1, 10) AS TransactionDay");
    if (isRegister)
        fields += QStringLiteral(", Frequency");
    const QList<Line> held = readLines(
        accounts,
        mduLib::BuildSelectSql(BufferTable(buffer), fields, mduLib::SqlCondition(BufferKeyColumn(buffer), line.key, false), QString()),
        isRegister);
    if (held.size() != 1)
        return false;
    const Line& h = held.front();
    return h.description == line.description && h.payBy == line.payBy && dateOf(h.date) == dateOf(line.date)
           && mduLib::SameCents(moneyOf(h.debit), moneyOf(line.debit)) && mduLib::SameCents(moneyOf(h.credit), moneyOf(line.credit))
           && (!isRegister || h.frequency == line.frequency) && h.isPicked() == line.isPicked();
}

bool WriteBufferPick(clsDatabase& accounts, Buffer buffer, qint32 key, const QString& pick)
{
    if (key == 0)
        return false;
    const QString condition = mduLib::SqlCondition(BufferKeyColumn(buffer), key, false);
    clsTable table;
    table.SetDatabase(&accounts);
    if (!table.ExecuteSQL(mduLib::BuildSelectSql(BufferTable(buffer), QStringLiteral("Count(*) AS Found"), condition, QString()))
        || table.GetField(QStringLiteral("Found")).toInt() == 0)
        return false;
    return accounts.Execute(mduLib::BuildUpdateSetSql(
        BufferTable(buffer), QStringLiteral("Pick=") + mduLib::SqlTextLiteral(pick == QLatin1String("X") ? pick : QString()),
        condition));
}

bool WriteBufferLine(clsDatabase& accounts, Buffer buffer, Line& line, int lineNumber)
{
    if (line.key == 0)
        line.key = NewTemporaryKey(accounts, buffer);
    else if (!RemoveBufferLine(accounts, buffer, line.key))
        return false;
    clsTable table;
    table.SetDatabase(&accounts);
    // An empty table opens without a current row, which is no failure here.
    table.OpenRecordSet(BufferTable(buffer), 1);
    if (!table.AddNew())
        return false;
    const QDate date = dateOf(line.date);
    const double credit = moneyOf(line.credit);
    const double debit = moneyOf(line.debit);
    table.PutField(BufferKeyColumn(buffer), line.key);
    table.PutField(QStringLiteral("Description"), line.description);
    table.PutField(QStringLiteral("Payby"), line.payBy);
    table.PutField(QStringLiteral("Credit"), credit == 0 ? QVariant() : QVariant(credit));
    table.PutField(QStringLiteral("Debit"), debit == 0 ? QVariant() : QVariant(debit));
    table.PutField(QStringLiteral("Balance"), 0.0);
    table.PutField(QStringLiteral("Week"), mduLib::WeekOfYear(date));
    table.PutField(QStringLiteral("Month"), date.isValid() ? date.month() : 0);
    table.PutField(QStringLiteral("Year"), date.isValid() ? date.year() : 0);
    table.PutField(QStringLiteral("TransactionDate"), date.isValid() ? QVariant(date.startOfDay()) : QVariant());
    if (buffer == Buffer::Register)
        table.PutField(QStringLiteral("Frequency"), line.frequency);
    table.PutField(QStringLiteral("LineNumber"), lineNumber);
    table.PutField(QStringLiteral("OrderNumber"), lineNumber);
    table.PutField(QStringLiteral("Pick"), line.pick);
    return table.Update();
}

QString SortOrder(int column)
{
    switch (column) {
    case 1: return QStringLiteral("TransactionDate, OrderNumber");
    case 2: return QStringLiteral("Description, OrderNumber");
    case 3: return QStringLiteral("Payby, OrderNumber");
    case 4: return QStringLiteral("Debit, OrderNumber");
    case 5: return QStringLiteral("Credit, OrderNumber");
    case 6: return QStringLiteral("Pick desc, OrderNumber");
    default: return QString();
    }
}

QString DefaultOrder(Buffer buffer)
{
    if (buffer == Buffer::Statement)
        return QStringLiteral("TransactionDate, OrderNumber");
    // Temporary keys count down from -1: after the stored lines, the oldest new line first.
    return QStringLiteral("IIf(BankAccountTransactionID<0, 1, 0), Abs(BankAccountTransactionID)");
}

// ---- Balances -------------------------------------------------------------------------------

QString BalanceText(double amount)
{
    const QString money = vb::CurrencyText(std::fabs(amount));
    const QString mark = mduFormLib::CreditDebitMark(amount);
    // A mark straight after a currency sign runs into it ("5 000,25 €CR"); after a digit it
    // reads as it always has ("$150.25CR").
    if (mark.isEmpty() || money.isEmpty() || money.back().isDigit())
        return money + mark;
    return money + QLatin1Char(' ') + mark;
}

double ReadBalanceText(const QString& text)
{
    QString t = text.trimmed();
    double sign = 1;
    if (t.endsWith(QLatin1String("DR"), Qt::CaseInsensitive)) {
        sign = -1;
        t.chop(2);
    } else if (t.endsWith(QLatin1String("CR"), Qt::CaseInsensitive)) {
        t.chop(2);
    }
    t = t.trimmed();
    if (t.isEmpty())
        return 0;
    return sign * mduLib::MoneyTextToDouble(t);
}

double RunningBalance(double opening, QList<Line>& lines)
{
    double balance = opening;
    for (Line& line : lines) {
        if (!line.isTransaction())
            continue;
        const double debit = moneyOf(line.debit);
        const double credit = moneyOf(line.credit);
        if (debit != 0) {
            balance -= debit;
            line.credit.clear();
        } else if (credit == 0) {
            // In the locale the other amounts are written in: a German line shows "0,00".
            line.debit = AmountCellText(0.0);
        } else {
            balance += credit;
            line.debit.clear();
        }
        balance = mduLib::RoundToCents(balance);
        line.balance = balance;
    }
    return balance;
}

// ---- Line rules -----------------------------------------------------------------------------

void CheckLineDate(Line& line, const LineContext& context)
{
    if (line.isClosing()) {
        const QDate opening = dateOf(context.openingDate);
        const QDate closing = dateOf(line.date);
        // Without an opening date there is nothing to measure the closing line against: it
        // keeps a date it has, and an undated one starts from today.
        const QDate from = opening.isValid() ? opening : context.today;
        if (!closing.isValid() || (opening.isValid() && closing <= opening))
            line.date = vb::ShortDateText(context.periodLastDay ? context.periodLastDay(from) : from);
        return;
    }
    if (isDateText(line.date))
        return;
    line.date = context.above && isDateText(context.above->date) ? context.above->date : vb::ShortDateText(context.today);
}

bool CheckTypedCell(Line& line, int column, const LineContext& context)
{
    if (column == 1) {
        if (line.date.trimmed().isEmpty() || isDateText(line.date) || line.isOpening())
            return false;
        const QString typed = line.date;
        CheckLineDate(line, context);
        return line.date != typed;
    }
    if ((column != 4 && column != 5) || !line.isTransaction())
        return false;
    QString& cell = column == 4 ? line.debit : line.credit;
    if (cell.trimmed().isEmpty() || isMoneyText(cell))
        return false;
    cell.clear();
    if (!isMoneyText(line.debit) && !isMoneyText(line.credit)) {
        line.credit.clear();
        line.debit = AmountCellText(0.0);
        line.entryAmount = QStringLiteral("-1");
    }
    return true;
}

bool MoveNegativeAmount(Line& line, int column)
{
    if ((column != 4 && column != 5) || !line.isTransaction())
        return false;
    QString& cell = column == 4 ? line.debit : line.credit;
    QString& other = column == 4 ? line.credit : line.debit;
    if (!isMoneyText(cell))
        return false;
    const double amount = moneyOf(cell);
    if (amount >= 0 || mduLib::RoundToCents(amount) == 0)
        return false;
    other = AmountCellText(-amount);
    cell.clear();
    return true;
}

bool TidyTypedAmount(Line& line, int column)
{
    if ((column != 4 && column != 5) || !line.isTransaction())
        return false;
    QString& cell = column == 4 ? line.debit : line.credit;
    QString& other = column == 4 ? line.credit : line.debit;
    if (!isMoneyText(cell))
        return false;
    const double amount = moneyOf(cell);
    const QString shown = AmountCellText(amount);
    const bool changed = cell != shown || (amount > 0 && !other.isEmpty());
    cell = shown;
    if (amount > 0)
        other.clear();
    return changed;
}

bool ApplyLineDefaults(Line& line, const LineContext& context)
{
    if (!vb::IsNumeric(line.orderNumber))
        line.orderNumber = QStringLiteral("2");
    if (line.isOpening() || line.isClosing()) {
        line.description = line.isOpening() ? QStringLiteral("Opening Balance") : QStringLiteral("Closing Balance");
        line.payBy.clear();
        line.credit.clear();
        line.debit.clear();
        line.entryAmount.clear();
        CheckLineDate(line, context);
        return false;
    }
    const double entry = entryOf(line.entryAmount);
    if (isMoneyText(line.credit)) {
        const double c = moneyOf(line.credit);
        if (c > 0 && entry <= 0)
            line.debit.clear();
        else if (c == 0 && isMoneyText(line.debit))
            line.credit.clear();
    } else {
        line.credit.clear();
    }
    if (isMoneyText(line.debit)) {
        const double d = moneyOf(line.debit);
        if (entry >= 0 && d > 0)
            line.credit.clear();
        else if (d == 0 && isMoneyText(line.credit))
            line.debit.clear();
    } else if (line.credit.isEmpty()) {
        line.debit = QStringLiteral("0");
        line.entryAmount = QStringLiteral("-1");
    } else {
        line.debit.clear();
    }
    if (line.description.isEmpty())
        line.description = QStringLiteral("No Description");
    if (line.payBy.isEmpty())
        line.payBy = context.above && !context.above->payBy.isEmpty() && !context.firstLine ? context.above->payBy
                                                                                               : context.defaultPayBy;
    if (line.frequency.isEmpty() && !context.firstLine && context.above)
        line.frequency = context.above->frequency;
    if (line.frequency.isEmpty())
        line.frequency = context.oneOffName;
    CheckLineDate(line, context);
    return true;
}

// ---- Saving ---------------------------------------------------------------------------------

namespace {

struct Prepared {
    int row = 0;          // the grid row
    qint32 storedKey = 0; // the BankAccountTransaction key written to (below 1: a new row)
    qint16 payByID = 0;
    qint16 periodTypeID = 0;
    QDate date;
    double amount = 0;
};

// Every line is checked before anything is written, so a bad line further down cannot leave
// the lines above it half saved. Nothing when a line fails (the result names it).
std::optional<QList<Prepared>> prepareLines(clsDatabase& accounts, const QList<Line>& lines, const SaveRequest& request,
                                            SaveResult& result, int& closingIndex)
{
    const bool isRegister = request.buffer == Buffer::Register;

    clsPayBy payBy;
    payBy.SetDatabase(&accounts);
    clsPeriodType periodType;
    periodType.SetDatabase(&accounts);
    clsStatementTransaction statementLine;
    statementLine.SetDatabase(&accounts);

    QList<Prepared> prepared;
    closingIndex = -1;
    QHash<QString, qint16> payByIDs;
    for (int i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        const int row = i + 1;
        if (line.isClosing()) {
            closingIndex = i;
            if (!isDateText(line.date)) {
                result.failedLine = row;
                result.reason = QStringLiteral("The closing balance line has no date.");
                return std::nullopt;
            }
            break;
        }
        if (line.isOpening())
            continue;
        Prepared p;
        p.row = row;
        p.date = dateOf(line.date);
        if (!p.date.isValid()) {
            result.failedLine = row;
            result.reason = QStringLiteral("Line %1 has no date: \"%2\".").arg(row).arg(line.date);
            return std::nullopt;
        }
        if (!payByIDs.contains(line.payBy)) {
            const qint32 id = payBy.GetIDByName(line.payBy);
            payByIDs.insert(line.payBy, static_cast<qint16>(id));
        }
        p.payByID = payByIDs.value(line.payBy);
        if (p.payByID < 0) {
            result.failedLine = row;
            result.reason = QStringLiteral("Line %1: no pay-by method is named \"%2\".").arg(row).arg(line.payBy);
            return std::nullopt;
        }
        if (isRegister) {
            const qint32 type = line.frequency.isEmpty() ? -1 : periodType.GetIDByName(line.frequency);
            p.periodTypeID = static_cast<qint16>(type > 0 ? type : 6);
            p.storedKey = line.key;
        } else {
            // A statement line names its transaction through its line row; a line whose row is
            // gone would otherwise be added as a new transaction.
            const bool found = line.key > 0
                               && statementLine.ExecuteSQL(mduLib::BuildSelectSql(
                                   QStringLiteral("StatementAccountTransaction"), QStringLiteral("*"),
                                   mduLib::SqlCondition(QStringLiteral("StatementAccountTransactionID"), line.key, false),
                                   QString()));
            if (!found) {
                result.skippedLines.append(row);
                continue;
            }
            p.storedKey = statementLine.GetBankAccountTransactionID();
        }
        p.amount = line.amount();
        prepared.append(p);
    }
    if (closingIndex >= 0 && request.newestStatementID <= 0) {
        result.failedLine = closingIndex + 1;
        result.reason = QStringLiteral("The account has no statement to close the lines into.");
        return std::nullopt;
    }
    return prepared;
}

// The line as its transaction stores it: a line kept as it was is not written again.
bool sameAsStored(clsDatabase& accounts, const Prepared& p, const Line& line, bool isRegister)
{
    if (p.storedKey < 1)
        return false;
    auto rs = accounts.OpenRecordSetOrThrow(
        QStringLiteral("select TransactionDate, Description, PayByID, PeriodTypeID, Amount from BankAccountTransaction "
                       "where BankAccountTransactionID=%1")
            .arg(p.storedKey));
    if (rs->IsEOF())
        return false;
    return vb::CDate(rs->Field(QStringLiteral("TransactionDate"))).date() == p.date
           && vb::CStr(rs->Field(QStringLiteral("Description"))) == line.description
           && vb::CLng(rs->Field(QStringLiteral("PayByID"))) == p.payByID
           && (!isRegister || vb::CLng(rs->Field(QStringLiteral("PeriodTypeID"))) == p.periodTypeID)
           && mduLib::SameCents(vb::CDbl(rs->Field(QStringLiteral("Amount"))), p.amount);
}

// What a save writes of a line: its date, pay-by method and (register) frequency as keys, its
// amount. The lookups are kept by name over a save.
struct LineValues {
    QDate date;
    QString description;
    qint32 payByID = -1;
    qint32 periodTypeID = -1;
    double amount = 0;
};

class LineReader {
public:
    explicit LineReader(clsDatabase& accounts) : m_accounts(accounts)
    {
        m_payBy.SetDatabase(&accounts);
        m_periodType.SetDatabase(&accounts);
    }
    LineValues values(const Line& line)
    {
        LineValues v;
        v.date = dateOf(line.date);
        v.description = line.description;
        if (!m_payByIDs.contains(line.payBy))
            m_payByIDs.insert(line.payBy, line.payBy.isEmpty() ? -1 : m_payBy.GetIDByName(line.payBy));
        v.payByID = m_payByIDs.value(line.payBy);
        if (!m_periodIDs.contains(line.frequency))
            m_periodIDs.insert(line.frequency, line.frequency.isEmpty() ? -1 : m_periodType.GetIDByName(line.frequency));
        const qint32 period = m_periodIDs.value(line.frequency);
        v.periodTypeID = period > 0 ? period : 6;
        v.amount = line.amount();
        return v;
    }
    QString payByName(const QVariant& id)
    {
        if (id.isNull() || !id.isValid())
            return QString();
        auto rs = m_accounts.OpenRecordSetOrThrow(
            QStringLiteral("select Name from PayBy where PaybyID=%1").arg(vb::CLng(id)));
        return rs->IsEOF() ? QString() : vb::CStr(rs->Field(QStringLiteral("Name")));
    }

private:
    clsDatabase& m_accounts;
    clsPayBy m_payBy;
    clsPeriodType m_periodType;
    QHash<QString, qint32> m_payByIDs;
    QHash<QString, qint32> m_periodIDs;
};

// The columns of a line that differ from the line as read: each from its read value to what the
// line holds now.
QList<mduRecordSave::ColumnChange> changedSinceRead(const LineValues& now, const LineValues& read, bool isRegister)
{
    QList<mduRecordSave::ColumnChange> changes;
    const auto dateValue = [](const QDate& d) { return d.isValid() ? QVariant(d.startOfDay()) : QVariant(); };
    const auto keyValue = [](qint32 id) { return id >= 0 ? QVariant(id) : QVariant(); };
    if (now.date != read.date)
        changes.append({QStringLiteral("TransactionDate"), dateValue(read.date), dateValue(now.date), dbDate});
    if (now.description != read.description)
        changes.append({QStringLiteral("Description"), read.description, now.description, dbText});
    if (now.payByID != read.payByID)
        changes.append({QStringLiteral("PayByID"), keyValue(read.payByID), keyValue(now.payByID), dbInteger});
    if (isRegister && now.periodTypeID != read.periodTypeID)
        changes.append({QStringLiteral("PeriodTypeID"), keyValue(read.periodTypeID), keyValue(now.periodTypeID), dbInteger});
    if (!mduLib::SameCents(now.amount, read.amount))
        changes.append({QStringLiteral("Amount"), read.amount, now.amount, dbDouble});
    return changes;
}

// Whether a stored value and a value read for a line's column are the same, as the line shows it.
bool sameForLine(const QVariant& stored, const QVariant& value, const mduRecordSave::ColumnChange& c)
{
    if (c.column == QLatin1String("Amount"))
        return !stored.isNull() && !value.isNull() && mduLib::SameCents(vb::CDbl(stored), vb::CDbl(value));
    if (c.column == QLatin1String("TransactionDate")) {
        const QDate a = stored.isNull() ? QDate() : vb::CDate(stored).date();
        const QDate b = value.isNull() ? QDate() : value.toDateTime().date();
        return a == b;
    }
    return mduRecordSave::SameStored(stored, value, c.fieldType);
}

} // namespace

QString LineColumnCaption(const QString& column)
{
    if (column == QLatin1String("TransactionDate"))
        return QStringLiteral("Date");
    if (column == QLatin1String("PayByID"))
        return QStringLiteral("Payby");
    if (column == QLatin1String("PeriodTypeID"))
        return QStringLiteral("Frequency");
    return column;
}

QSet<int> ChangedRows(clsDatabase& accounts, const QList<Line>& lines, const SaveRequest& request)
{
    QSet<int> rows;
    for (int i = 0; i < lines.size(); ++i)
        rows.insert(i + 1);
    SaveResult ignored;
    int closingIndex = -1;
    const std::optional<QList<Prepared>> prepared = prepareLines(accounts, lines, request, ignored, closingIndex);
    if (!prepared)
        return rows;
    try {
        for (const Prepared& p : *prepared)
            if (sameAsStored(accounts, p, lines[p.row - 1], request.buffer == Buffer::Register))
                rows.remove(p.row);
    } catch (const DataError&) {
        // A line that cannot be compared is written: the save reports what stops it.
    }
    return rows;
}

SaveResult SaveGridLines(clsDatabase& accounts, QList<Line>& lines, const SaveRequest& request)
{
    SaveResult result;
    const bool isRegister = request.buffer == Buffer::Register;
    int closingIndex = -1;
    std::optional<QList<Prepared>> checked = prepareLines(accounts, lines, request, result, closingIndex);
    if (!checked)
        return result;
    QList<Prepared> prepared;
    QList<qint32> written;
    // The lines kept as read: the columns each changed since, where the stored row still holds
    // what was read (by grid row).
    QHash<int, QList<mduRecordSave::ColumnChange>> guarded;
    try {
        LineReader reader(accounts);
        for (const Prepared& p : *checked) {
            const Line& line = lines[p.row - 1];
            const auto read = request.asRead ? request.asRead->constFind(line.key) : QHash<qint32, Line>::const_iterator();
            if (request.asRead && line.key != 0 && p.storedKey >= 1 && read != request.asRead->constEnd()) {
                // A line left as it was read is not written, whatever its transaction holds now:
                // another window may have stored it since.
                const LineValues readValues = reader.values(*read);
                QList<mduRecordSave::ColumnChange> changes = changedSinceRead(reader.values(line), readValues, isRegister);
                if (changes.isEmpty())
                    continue;
                auto rs = accounts.OpenRecordSetOrThrow(
                    QStringLiteral("select TransactionDate, Description, PayByID, PeriodTypeID, Amount from "
                                   "BankAccountTransaction where BankAccountTransactionID=%1")
                        .arg(p.storedKey));
                if (rs->IsEOF()) {
                    result.failedLine = p.row;
                    result.gone = true;
                    result.reason = QStringLiteral("Line %1 was deleted in another window since it was shown here.").arg(p.row);
                    return result;
                }
                QList<mduRecordSave::ColumnChange> kept;
                for (mduRecordSave::ColumnChange c : changes) {
                    const QVariant stored = rs->Field(c.column);
                    // A value read that the line could not name (a method or date it did not
                    // show) is no value another window can have moved.
                    const bool unread = c.loaded.isNull();
                    if (sameForLine(stored, c.value, c))
                        continue;   // holds already what is to be stored
                    if (!unread && !sameForLine(stored, c.loaded, c)) {
                        QVariant was = c.loaded;
                        QVariant now = stored;
                        qint16 type = c.fieldType;
                        if (c.column == QLatin1String("PayByID")) {
                            was = read->payBy;
                            now = reader.payByName(stored);
                            type = dbText;
                        }
                        result.moved.append({c.column, was, now, type});
                        continue;
                    }
                    c.loaded = stored;   // compared by the update as stored, to the last digit
                    kept.append(c);
                }
                if (!result.moved.isEmpty()) {
                    result.failedLine = p.row;
                    result.reason = QStringLiteral("Line %1 was changed in another window since it was shown here.").arg(p.row);
                    return result;
                }
                if (kept.isEmpty())
                    continue;
                guarded.insert(p.row, kept);
                prepared.append(p);
                continue;
            }
            // A line as its transaction stores it is not written again: a rewrite gave the
            // untouched lines of a statement the program's week and source over what they held.
            if (request.rows ? request.rows->contains(p.row) : !sameAsStored(accounts, p, line, isRegister))
                prepared.append(p);
        }
        // The bank side of a ledger posting changes only with the posting, which this file does
        // not hold: a date, description or amount typed over it would leave the books apart.
        QSet<qint32> mirrors;
        for (const Prepared& p : prepared) {
            if (p.storedKey < 1 || mduBankMirror::PostingOf(accounts, p.storedKey) <= 0)
                continue;
            mirrors.insert(p.storedKey);
            auto rs = accounts.OpenRecordSetOrThrow(QStringLiteral("select TransactionDate, Description, Amount from "
                                                                   "BankAccountTransaction where BankAccountTransactionID=%1")
                                                        .arg(p.storedKey));
            const Line& line = lines[p.row - 1];
            if (!rs->IsEOF()
                && (vb::CDate(rs->Field(QStringLiteral("TransactionDate"))).date() != p.date
                    || vb::CStr(rs->Field(QStringLiteral("Description"))) != line.description
                    || !mduLib::SameCents(vb::CDbl(rs->Field(QStringLiteral("Amount"))), p.amount))) {
                result.failedLine = p.row;
                result.reason = mduBankMirror::MirrorRefusal(accounts, p.storedKey, p.row);
                return result;
            }
        }
        Transaction transaction({&accounts});
        clsBankAccountTransaction t;
        t.SetDatabase(&accounts);
        t.OpenRecordSet(QStringLiteral("BankAccountTransaction"), 1);
        for (const Prepared& p : prepared) {
            const Line& line = lines[p.row - 1];
            // The register's work table takes the line under the key its transaction is stored
            // by, in place of the one it was shown under, and the line's repeating rule is kept.
            const auto keepInBuffer = [&](qint32 stored) {
                if (line.key != 0 && line.key != stored && !RemoveBufferLine(accounts, request.buffer, line.key))
                    return false;
                Line storedLine = line;
                storedLine.key = stored;
                return WriteBufferLine(accounts, request.buffer, storedLine, p.row)
                    && mduRepeatingTransactions::KeepRepeatTransaction(accounts, request.bankAccountID, line.description,
                                                                       p.payByID, p.amount, p.date, p.periodTypeID);
            };
            if (const auto only = guarded.constFind(p.row); only != guarded.constEnd()) {
                // Only the columns changed since the line was read, with the week, month and year
                // of a new date, and the register named as the line's writer.
                QList<QPair<QString, QVariant>> own;
                for (const mduRecordSave::ColumnChange& c : *only)
                    if (c.column == QLatin1String("TransactionDate")) {
                        own.append({QStringLiteral("Week"), static_cast<qint16>(mduLib::WeekOfYear(p.date))});
                        own.append({QStringLiteral("Month"), static_cast<qint16>(p.date.month())});
                        own.append({QStringLiteral("Year"), static_cast<qint16>(p.date.year())});
                    }
                // A mirror line keeps naming the posting it is the bank side of.
                if (!mirrors.contains(p.storedKey)) {
                    own.append({QStringLiteral("SourceID"), p.storedKey});
                    own.append({QStringLiteral("SourceSubID"), p.storedKey});
                }
                const mduRecordSave::UpdateResult r = mduRecordSave::UpdateChanged(
                    accounts, QStringLiteral("BankAccountTransaction"), QStringLiteral("BankAccountTransactionID"),
                    p.storedKey, *only, own);
                if (r.outcome != mduRecordSave::UpdateResult::Written) {
                    result.failedLine = p.row;
                    result.moved = r.moved;
                    result.gone = r.outcome == mduRecordSave::UpdateResult::Gone;
                    result.reason = QStringLiteral("Line %1 was changed in another window since it was shown here.").arg(p.row);
                    return result;
                }
                written.append(p.storedKey);
                if (!isRegister)
                    continue;
                if (!keepInBuffer(p.storedKey)) {
                    result.failedLine = p.row;
                    result.reason = QStringLiteral("Line %1 could not be written.").arg(p.row);
                    return result;
                }
                continue;
            }
            const bool isNew = p.storedKey < 1 || !t.IDExists(p.storedKey);
            t.OpenRecordSet(QStringLiteral("BankAccountTransaction"), 1);
            bool ok = t.StartUpdate(isNew ? -1 : p.storedKey);
            ok = ok && t.PutBankAccountID(request.bankAccountID);
            ok = ok && t.PutTransactionDate(p.date.startOfDay());
            ok = ok && t.PutWeek(static_cast<qint16>(mduLib::WeekOfYear(p.date)));
            ok = ok && t.PutMonth(static_cast<qint16>(p.date.month()));
            ok = ok && t.PutYear(static_cast<qint16>(p.date.year()));
            ok = ok && t.PutDescription(line.description);
            ok = ok && t.PutPayByID(p.payByID);
            if (isRegister || isNew)
                ok = ok && t.PutPeriodTypeID(isRegister ? p.periodTypeID : qint16(6));
            if (isNew)
                ok = ok && t.PutSource(QString::fromLatin1(mduRepeatingTransactions::BankWindowSource));
            if (!mirrors.contains(p.storedKey)) {
                ok = ok && t.PutSourceID(isNew ? 0 : p.storedKey);
                ok = ok && t.PutSourceSubID(isNew ? 0 : p.storedKey);
            }
            ok = ok && t.PutAmount(p.amount);
            ok = ok && t.Update();
            if (!ok) {
                result.failedLine = p.row;
                result.reason = QStringLiteral("Line %1 could not be written.").arg(p.row);
                return result;
            }
            const qint32 stored = t.GetBankAccountTransactionID();
            written.append(stored);
            if (!isRegister)
                continue;
            if (!keepInBuffer(stored)) {
                result.failedLine = p.row;
                result.reason = QStringLiteral("Line %1 could not be written.").arg(p.row);
                return result;
            }
        }
        if (closingIndex >= 0
            && !mduStatement::SetStatementEndDate(accounts, request.newestStatementID, dateOf(lines[closingIndex].date))) {
            result.failedLine = closingIndex + 1;
            result.reason = QStringLiteral("The statement's last day could not be written.");
            return result;
        }
        transaction.commit();
    } catch (const DataError& error) {
        data::ShowError(&error, QStringLiteral("SaveGridLines"), QString());
        result.reason = error.description;
        return result;
    }
    for (int i = 0; i < prepared.size(); ++i)
        if (isRegister)
            lines[prepared[i].row - 1].key = written[i];
    result.ok = true;
    return result;
}

} // namespace cw::mduRegister
