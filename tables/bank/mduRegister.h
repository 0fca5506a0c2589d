#pragma once

#include "data/clsDatabase.h"
#include "tables/common/mduRecordSave.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

// The register and statement lines of the bank window, kept apart from its grids: the work
// tables that mirror the two grids between saves, the running balance, the rules a line follows
// when the user leaves it, and the save of a grid's lines to BankAccountTransaction.
//
// Guarantees:
// - Every new line carries a temporary key of its own (below 0), so removing or rewriting one
//   new line in a work table never touches another, and a refill shows each of them.
// - A balance keeps its sign with the line; its text carries the mark ("CR" above 0, "DR" below),
//   so an overdrawn closing balance reads back as a debit.
// - SaveGridLines checks every line before it writes any, writes them all in one transaction of
//   the accounts database and names the line that stops it; a failure leaves the tables and the
//   lines as they were. Every written line takes its stored key, a zero amount too.
// - Texts reach the database only through the table objects' Put members and bound look-ups.

namespace cw::mduRegister {

enum class Buffer { Register, Statement };

// Row keys of the two balance lines, and the order numbers (column 8) that mark them.
inline constexpr qint32 OpeningKey = 0;
inline constexpr qint32 ClosingKey = 9999999;
inline constexpr const char* OpeningOrder = "0";
inline constexpr const char* ClosingOrder = "9999999";

// "BankTransactionBuffer" or "BankStatementBuffer", and the key column of each.
QString BufferTable(Buffer buffer);
QString BufferKeyColumn(Buffer buffer);

// One line of the register or statement-line grid, in the grid's terms (columns 1 to 10).
struct Line {
    qint32 key = 0;            // row data: stored key, below 0 a new line's temporary key, 0 none yet
    QString date;              // 1
    QString description;       // 2
    QString payBy;             // 3
    QString debit;             // 4, a money text
    QString credit;            // 5, a money text
    double balance = 0;        // 6, the signed running balance after this line
    QString frequency;         // 7, a period type's name (register only)
    QString orderNumber;       // 8: "0" opening line, "9999999" closing line
    QString pick;              // 9: "X" picked
    QString entryAmount;       // 10: the signed amount when the user entered the line

    bool isOpening() const { return orderNumber == QLatin1String(OpeningOrder); }
    bool isClosing() const { return orderNumber == QLatin1String(ClosingOrder); }
    bool isTransaction() const { return !isOpening() && !isClosing(); }
    bool isPicked() const { return pick == QLatin1String("X"); }
    // Minus the debit when it is not 0, else the credit.
    double amount() const;
};

// ---- Work tables -----------------------------------------------------------------------------

bool EmptyWorkTable(clsDatabase& accounts, Buffer buffer);
// Empties the work table and copies in the account's transactions (register) or the lines of
// one statement of the account (statement lines) from their saved query. The register leaves out
// the lines of closed statements (every statement but the newest): its opening balance, the
// newest statement's, already counts them.
bool BuildWorkTable(clsDatabase& accounts, Buffer buffer, qint32 bankAccountID, qint32 statementID = 0);
// The transaction lines of the work table in `order` (a column list; empty: the buffer's own
// order), balance lines' keys left out; only the first `limit` when limit > 0. Dates read as the
// locale's short date.
QList<Line> ReadWorkTable(clsDatabase& accounts, Buffer buffer, const QString& order = QString(), int limit = 0);
// The first `limit` lines (all when 0) the account's register shows, read from its transactions
// as BuildWorkTable copies them, before the work table holds them: a register shows its first
// lines without waiting for the copy. The same lines, in the same order, as ReadWorkTable gives
// once the work table is built.
QList<Line> ReadRegisterSource(clsDatabase& accounts, qint32 bankAccountID, int limit = 0);
// The stored lines of those keys (the register's transactions, or the statement's lines by their
// line rows), as the grid shows them, by key: a save's lines read back from the household, not
// from the work table. A key that stores nothing is missing. Throws when they cannot be read.
QHash<qint32, Line> ReadStoredLines(clsDatabase& accounts, Buffer buffer, const QList<qint32>& keys);
// An amount as a debit or credit cell shows it: two decimals, grouped in the user's locale.
QString AmountCellText(double amount);
// A key below every temporary key the work table holds (-1 when it holds none).
qint32 NewTemporaryKey(clsDatabase& accounts, Buffer buffer);
// Replaces the work-table row of the line's key by the line (line number = order number =
// `lineNumber`); a line without a key gets a temporary one first. False when a write failed.
[[nodiscard]] bool WriteBufferLine(clsDatabase& accounts, Buffer buffer, Line& line, int lineNumber);
bool RemoveBufferLine(clsDatabase& accounts, Buffer buffer, qint32 key);
// Whether the work-table row of the line's key holds the line as shown (its amounts by value):
// a line left unchanged needs no writing again.
bool BufferHoldsLine(clsDatabase& accounts, Buffer buffer, const Line& line);
// Marks the work-table row of that key picked ("X") or not (empty), leaving the rest of the row as
// it is: a pick changes nothing the line holds. False when the write failed or no row has the key.
[[nodiscard]] bool WriteBufferPick(clsDatabase& accounts, Buffer buffer, qint32 key, const QString& pick);
// Deletes a stored transaction with the statement lines that list it, in one transaction of the
// accounts database: a statement never keeps a line whose transaction is gone. True for a key
// that stores nothing (a new line); false, with nothing deleted, when a write failed.
[[nodiscard]] bool DeleteTransaction(clsDatabase& accounts, qint32 key);

// The order of a sort by grid column (1 date, 2 description, 3 pay-by, 4 debit, 5 credit,
// 6 picked first), each then by OrderNumber; empty for any other column.
QString SortOrder(int column);
// The order a grid falls back to before any sort: the register by key with new lines last in
// the order they were made, the statement lines by date.
QString DefaultOrder(Buffer buffer);

// ---- Balances --------------------------------------------------------------------------------

// The currency text of |amount| followed by "CR" (above 0), "DR" (below 0) or nothing; a blank
// stands between them where the currency text ends with its sign ("5 000,25 € CR").
QString BalanceText(double amount);
// A balance text read back with its sign: "DR" makes it negative; a text without a mark is
// read whole (a plain "-40.00" stays negative); anything unreadable is 0.
double ReadBalanceText(const QString& text);
// Walks the lines from `opening`: a debit takes the credit cell empty, a credit the debit
// cell empty, a line with neither shows the debit "0.00". Each line keeps its balance;
// returns the closing balance.
double RunningBalance(double opening, QList<Line>& lines);

// ---- Line rules ------------------------------------------------------------------------------

struct LineContext {
    const Line* above = nullptr;   // the line above (the opening line for the first one)
    bool firstLine = false;        // the line stands right under the opening line
    QString defaultPayBy;          // the account's usual pay-by method
    QString oneOffName;            // the name of period type 6
    QDate today;
    QString openingDate;           // the opening line's date text (closing-line rule)
    std::function<QDate(const QDate&)> periodLastDay;   // the last day of a statement period from a date
};

// The rules a line follows when the user leaves it; false for a balance line.
bool ApplyLineDefaults(Line& line, const LineContext& context);
// A transaction line's date that is no date takes the nearest date above, else today; the
// closing line moves to one period after the opening date when it is undated or not after it.
void CheckLineDate(Line& line, const LineContext& context);
// A cell just typed into (column 1 date, 4 debit, 5 credit) that holds no date or no amount
// takes at once what the line's rules make of it when the line is left: the date above (else
// today), an empty amount cell, and a debit of 0 when the line then has no amount at all. The
// person sees the replacement at the cell instead of finding it after the save. True when the
// cell was replaced.
bool CheckTypedCell(Line& line, int column, const LineContext& context);
// A negative figure typed into the debit (column 4) or credit (column 5) of a transaction line
// is money the other way: -8.00 paid out is 8.00 paid in. It moves at once to the other column
// as the positive amount, and the column it was typed in is emptied, so the line shows where the
// money goes before it is saved, where the sign was taken silently and the money stored the
// other way round. True when the figure moved.
bool MoveNegativeAmount(Line& line, int column);
// A figure typed into the debit (column 4) or credit (column 5) of a transaction line takes the
// form of the register's other amounts (two decimals in the user's locale), and a figure above 0
// empties the other amount cell as the line's rules do when it is left, so that the running
// balance can follow at once. True when the line changed.
bool TidyTypedAmount(Line& line, int column);

// ---- Saving ----------------------------------------------------------------------------------

struct SaveRequest {
    qint32 bankAccountID = 0;
    Buffer buffer = Buffer::Register;
    // The newest statement, whose last day the closing line's date becomes (0: none).
    qint32 newestStatementID = 0;
    // When given, only these grid rows (1-based) are written; the others are still checked. A grid
    // holds its own copy of a line the other grid may have changed since it was filled: written
    // back whole, that copy undid the change. Otherwise the lines that differ from their stored
    // transactions (ChangedRows) are written.
    std::optional<QSet<int>> rows;
    // When given, the grid's lines as it read them from their stored transactions, by the line's
    // key (the row data). A line found here is written only where it differs from what was read,
    // and only those of its columns, where the stored transaction still holds what was read: a
    // line left as read keeps what another window stored since, and a column another window
    // changed meanwhile stops the save (SaveResult::moved) instead of being written over.
    std::optional<QHash<qint32, Line>> asRead;
};

struct [[nodiscard]] SaveResult {
    bool ok = false;
    int failedLine = 0;          // the grid row (1-based as the grid numbers lines) that stopped the save
    QString reason;              // why, for the status bar
    QList<int> skippedLines;     // statement lines whose line row is gone: not written
    // The columns of line `failedLine` another window stored since the grid read it (what was
    // read, what is stored now; the pay-by method by its name); empty with `gone` when the
    // transaction itself was deleted meanwhile.
    QList<mduRecordSave::MovedColumn> moved;
    bool gone = false;
};

// The caption a moved column of a line is shown under ("Date", "Description", "Payby", "Amount",
// "Frequency").
QString LineColumnCaption(const QString& column);

// Writes the transaction lines of a grid (from the opening line to the closing line, as the
// grid shows them: lines[0] the opening line) to BankAccountTransaction. Each line's date must
// be a date and its pay-by a known method. On success every written line carries its stored
// key, the register's work table holds it under that key and each register line with an amount
// keeps its repeating rule.
SaveResult SaveGridLines(clsDatabase& accounts, QList<Line>& lines, const SaveRequest& request);

// The grid rows (1-based) whose lines a save would change: new lines, and lines whose date,
// description, pay-by method, amount or (register) frequency differ from their stored
// transaction. Read before anything is written, so that two grids' changes can be told apart
// from their stale copies. When a line fails the save's checks every row counts, so that the
// save itself names the line.
QSet<int> ChangedRows(clsDatabase& accounts, const QList<Line>& lines, const SaveRequest& request);

} // namespace cw::mduRegister
