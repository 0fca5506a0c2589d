#pragma once

#include "data/clsDatabase.h"

#include "tables/bank/mduStatementPeriod.h"
#include "tables/ledger/mduPosting.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// Statements of a bank account: numbered 1, 2, 3 ... without gaps; the one with the highest
// number is open and takes the check-ins; closing it opens the next one and posts the total
// the bank window itself entered on it to the ledger.

namespace cw::mduStatement {

struct Statement {
    qint32 statementID = 0;
    qint32 number = 0;
    QDate fromDate;
    QDate toDate;
    double openingBalance = 0;
    QDate statementDate;   // the day the statement is listed under
};

// The open statement of an account: its row with the highest StatementNumber.
std::optional<Statement> LatestStatement(clsDatabase& accounts, qint32 bankAccountID);

// The statement of that key; nothing when no row holds it. With the account, only when the
// statement is that account's.
std::optional<Statement> FindStatement(clsDatabase& accounts, qint32 statementID);
std::optional<Statement> FindAccountStatement(clsDatabase& accounts, qint32 bankAccountID, qint32 statementID);

// Every statement of an account as its statement list shows them: latest StatementDate first,
// a tie by the higher number.
QList<Statement> AccountStatements(clsDatabase& accounts, qint32 bankAccountID);

// The bank transaction a statement line shows; 0 when no line has that key. Throws DataError
// when the line cannot be read.
qint32 StatementLineTransaction(clsDatabase& accounts, qint32 statementLineID);

// Adds a statement (Status "T", StatementDate = toDate, Name "Statement<n> begin with <from>")
// in one transaction; its key, or nothing when it could not be written.
std::optional<qint32> AddStatement(clsDatabase& accounts, qint32 bankAccountID, const QDate& fromDate,
                                   const QDate& toDate, qint32 number, double openingBalance);

// The open statement, making statement 1 first when the account has none: from the account's
// opening date to the last day of that period (mduStatementPeriod::lastDay), opening balance 0.
std::optional<Statement> EnsureLatestStatement(clsDatabase& accounts, qint32 bankAccountID,
                                               const QDate& openingDate, const mduStatementPeriod::Step& step);

// Keeps the first statement on the account's opening date while it is the only statement (the
// window lets the opening date change only then): its first day and its name follow the date, and
// its last day stays unless it would fall before the new first day, when it becomes the last day of
// the period from it. Made once from the opening date and never moved, the statement went on
// naming and starting on the old date, and lines dated from the new opening date on could not be
// checked in. True when nothing needed changing or the statement was moved; false when a write
// failed.
bool FollowOpeningDate(clsDatabase& accounts, qint32 bankAccountID, const QDate& openingDate,
                       const mduStatementPeriod::Step& step);

// Moves a statement's last day (StatementToDate and StatementDate).
bool SetStatementEndDate(clsDatabase& accounts, qint32 statementID, const QDate& toDate);

// Checks bank transactions into a statement, in the order given, with the line numbers 2, 3,
// ... A transaction keeps at most one line: one checked in before is moved to this statement
// with its new number. All lines are written in one transaction.
bool CheckIn(clsDatabase& accounts, qint32 statementID, const QList<qint32>& bankAccountTransactionIDs);

// Why lines may not be checked into a statement running from `from` to `to` (both days
// included); empty when every line is dated inside it. A statement's closing balance is the
// bank's balance on its last day, so a line dated after it, or before the day its opening
// balance stands for, would make the statement hold money the period never saw.
struct CheckInLine {
    QString description;
    QDate date;
};
QString CheckInRefusal(const QList<CheckInLine>& lines, const QDate& from, const QDate& to);

// The sum of Amount over the statement's lines whose bank transaction the bank window wrote
// (Source "frmBankAccount"); rows of other writers have ledger postings of their own. 0 for a
// statement without such lines; nothing when the sum could not be read, so a failed query is
// never posted as a total of 0.
std::optional<double> WindowTotal(clsDatabase& accounts, qint32 statementID);

// The two ledger accounts a statement total is posted to, from the defaults file: the link
// account "<account name> Link" and "Control Bank Account".
struct ReconcileAccounts {
    qint32 linkAccountID = 0;
    qint32 controlAccountID = 0;
    QString problem;   // why no posting can be made; empty when both are usable
    bool usable() const { return problem.isEmpty(); }
};
// Both keys must name a ledger account (a key that is missing reads 0) and the two must differ:
// a pair posted to one account cancels itself out and leaves the books unreconciled.
ReconcileAccounts ResolveReconcileAccounts(const QString& accountName,
                                           const std::function<qint32(const QString&)>& defaultID);

struct CloseRequest {
    qint32 bankAccountID = 0;
    QString accountName;                 // the posting's Notes
    mduStatementPeriod::Step step = mduStatementPeriod::DefaultStep;
    std::optional<QDate> closingDate;    // moves the open statement's last day first
    double closingBalance = 0;           // the next statement's opening balance, signed
    // The opening balance the closed statement was shown with: the first statement stands on
    // the account's opening balance until it is closed, and keeps it from then on.
    std::optional<double> openingBalance;
    qint32 linkAccountID = 0;            // defaults key "<account name> Link"
    qint32 controlAccountID = 0;         // defaults key "Control Bank Account"
    int fiscalStartMonth = 1;            // setting "GL Period Start On"
};

struct [[nodiscard]] CloseResult {
    Statement next;
    mduPosting::PairKeys posting;
};

// Closes the open statement n: adds statement n+1 from the day after n's last day to the last
// day of its period, opening with the closing balance, and posts the pair "Total Cash in Bank Statement n"
// (the window total on a link account of the bank class, the account's own ledger account, and
// minus it on the control account; the other way round for a link of another class) dated the
// closed statement's last day; a total of 0 posts no pair (`posting` keeps its zero keys). The
// statement and the pair stand or fall together. Nothing when the
// account has no statement, the two ledger accounts are missing or equal, the total cannot be
// read or a write failed.
std::optional<CloseResult> CloseStatement(clsDatabase& accounts, clsDatabase& ledger, const CloseRequest& request);

} // namespace cw::mduStatement
