/*
 * Keeps the numbered statements of bank accounts, checks bank transactions into them, and closes
 * the open one with a posting to the ledger. LatestStatement decides which statement is open, and
 * EnsureLatestStatement, FollowOpeningDate and CloseStatement start from its answer. The helpers
 * that write statement rows open no transaction of their own, so CloseStatement can join several
 * of them with the ledger pair under a single commit. Callers are expected to run CheckInRefusal
 * before CheckIn, which tests no dates, and to get the two posting accounts from
 * ResolveReconcileAccounts before closing.
 */
#include "tables/bank/mduStatement.h"

#include "lib/mduLibSql.h"
#include "platform/VbValue.h"
#include "tables/bank/clsStatement.h"
#include "tables/bank/clsStatementTransaction.h"
#include "tables/bank/mduRepeatingTransactions.h"
#include "data/Recordset.h"
#include "data/clsDatabase.h"
#include "data/StoredNumber.h"
#include "tables/ledger/mduLedger.h"
#include "tables/ledger/mduLedgerAccount.h"

#include <QLocale>
#include <QStringList>

namespace cw::mduStatement {
namespace {

const QString kStatement = QStringLiteral("Statement");

// The name contains the first day, so code that changes StatementFromDate has to rewrite the name
// too, as FollowOpeningDate does.
QString statementName(qint32 number, const QDate& fromDate)
{
    return QStringLiteral("Statement%1 begin with %2").arg(number).arg(vb::ShortDateText(fromDate));
}

// Writes the row without a transaction; the caller supplies one. AddStatement wraps it alone,
// while CloseStatement runs it together with the ledger posting. The number is taken as given, so
// keeping the sequence free of gaps is up to the caller.
std::optional<qint32> addStatementRow(clsDatabase& accounts, qint32 bankAccountID, const QDate& fromDate,
                                      const QDate& toDate, qint32 number, double openingBalance)
{
    clsStatement s;
    s.SetDatabase(&accounts);
    s.OpenRecordSet(kStatement, 1);
    if (!s.StartUpdate(-1))
        return std::nullopt;
    const QString name = statementName(number, fromDate);
    bool ok = s.PutOpeningBalance(openingBalance);
    ok = s.PutBankAccountID(bankAccountID) && ok;
    ok = s.PutName(name) && ok;
    // StatementDate repeats the last day. AccountStatements sorts by it, so setEndDate and
    // FollowOpeningDate change both columns together.
    ok = s.PutStatementDate(toDate.startOfDay()) && ok;
    ok = s.PutStatementNumber(number) && ok;
    ok = s.PutStatementFromDate(fromDate.startOfDay()) && ok;
    ok = s.PutStatementToDate(toDate.startOfDay()) && ok;
    ok = s.PutNotes(QString()) && ok;
    ok = s.PutStatus(QStringLiteral("T")) && ok;
    if (!ok || !s.Update())
        return std::nullopt;
    // Read after Update from the same object, so this is the key of the row just added.
    return s.GetStatementID();
}

// Opens a stored statement for an update; false for a key no row holds, on which StartUpdate
// would add a row.
bool startStatementUpdate(clsStatement& s, clsDatabase& accounts, qint32 statementID)
{
    s.SetDatabase(&accounts);
    if (statementID <= 0 || !s.IDExists(statementID))
        return false;
    s.OpenRecordSet(kStatement, 1);
    return s.StartUpdate(statementID);
}

// The && chain stops at the first failure, so Update is not reached with only one of the two dates
// set. It opens no transaction, which lets CloseStatement use it inside its own.
bool setEndDate(clsDatabase& accounts, qint32 statementID, const QDate& toDate)
{
    clsStatement s;
    return startStatementUpdate(s, accounts, statementID) && s.PutStatementToDate(toDate.startOfDay())
           && s.PutStatementDate(toDate.startOfDay()) && s.Update();
}

bool setOpeningBalance(clsDatabase& accounts, qint32 statementID, double openingBalance)
{
    clsStatement s;
    return startStatementUpdate(s, accounts, statementID) && s.PutOpeningBalance(openingBalance) && s.Update();
}

// Copies the row the recordset stands on and does not move it, so it works for a single result as
// well as inside the loop of AccountStatements. The dates lose their time part, which the writers
// here set to the start of the day anyway.
Statement currentRow(clsStatement& s)
{
    Statement row;
    row.statementID = s.GetStatementID();
    row.number = s.GetStatementNumber();
    row.fromDate = s.GetStatementFromDate().date();
    row.toDate = s.GetStatementToDate().date();
    row.openingBalance = s.GetOpeningBalance();
    row.statementDate = s.GetStatementDate().date();
    return row;
}

// Only the first row of the result is used, so a query that can match several rows must choose
// with its order by. A query that gives no row returns nothing.
std::optional<Statement> firstStatement(clsDatabase& accounts, const QString& sql)
{
    clsStatement s;
    s.SetDatabase(&accounts);
    if (!s.ExecuteSQL(sql))
        return std::nullopt;
    return currentRow(s);
}

} // namespace

std::optional<Statement> LatestStatement(clsDatabase& accounts, qint32 bankAccountID)
{
    // Descending order puts the highest number first, and firstStatement takes just that row: of
    // statements 1, 2 and 3 it returns 3.
    return firstStatement(accounts, QStringLiteral("select * from Statement where BankAccountID=%1 order by StatementNumber desc")
                                        .arg(bankAccountID));
}

std::optional<Statement> FindStatement(clsDatabase& accounts, qint32 statementID)
{
    return firstStatement(accounts, QStringLiteral("SELECT * FROM Statement WHERE %1")
                                        .arg(mduLib::SqlCondition(QStringLiteral("StatementID"), statementID, false)));
}

std::optional<Statement> FindAccountStatement(clsDatabase& accounts, qint32 bankAccountID, qint32 statementID)
{
    // Both conditions must hold, so a valid key that belongs to another account's statement finds
    // nothing.
    return firstStatement(accounts, QStringLiteral("SELECT * FROM Statement WHERE %1 AND %2")
                                        .arg(mduLib::SqlCondition(QStringLiteral("BankAccountID"), bankAccountID, false),
                                             mduLib::SqlCondition(QStringLiteral("StatementID"), statementID, false)));
}

QList<Statement> AccountStatements(clsDatabase& accounts, qint32 bankAccountID)
{
    QList<Statement> statements;
    clsStatement s;
    s.SetDatabase(&accounts);
    const QString sql = QStringLiteral("SELECT * FROM Statement WHERE %1 ORDER BY StatementDate DESC, StatementNumber DESC")
                            .arg(mduLib::SqlCondition(QStringLiteral("BankAccountID"), bankAccountID, false));
    // A successful query already stands on its first row, so the loop copies before it moves.
    // Without a row the list stays empty.
    if (s.TableObject().ExecuteSQL(sql)) {
        do
            statements.append(currentRow(s));
        while (s.TableObject().MoveRecord(QStringLiteral("Next")));
    }
    return statements;
}

qint32 StatementLineTransaction(clsDatabase& accounts, qint32 statementLineID)
{
    // This read throws where the others return an empty result, because 0 is already the answer
    // for a line that does not exist.
    auto rs = accounts.OpenRecordSetOrThrow(QStringLiteral("select BankAccountTransactionID from "
                                                           "StatementAccountTransaction where "
                                                           "StatementAccountTransactionID=%1")
                                                .arg(statementLineID));
    return rs->IsEOF() ? 0 : rs->Field(0).toInt();
}

std::optional<qint32> AddStatement(clsDatabase& accounts, qint32 bankAccountID, const QDate& fromDate,
                                   const QDate& toDate, qint32 number, double openingBalance)
{
    Transaction transaction({&accounts}, Transaction::Report);
    if (!transaction.begun())
        return std::nullopt;
    const std::optional<qint32> key = addStatementRow(accounts, bankAccountID, fromDate, toDate, number, openingBalance);
    // The key is handed out only after the commit; before that it could name a row that is then
    // rolled back.
    if (!key || !transaction.commit())
        return std::nullopt;
    return key;
}

std::optional<Statement> EnsureLatestStatement(clsDatabase& accounts, qint32 bankAccountID, const QDate& openingDate,
                                               const mduStatementPeriod::Step& step)
{
    if (std::optional<Statement> latest = LatestStatement(accounts, bankAccountID))
        return latest;
    if (!AddStatement(accounts, bankAccountID, openingDate, mduStatementPeriod::lastDay(openingDate, step), 1, 0))
        return std::nullopt;
    // Read back from the table, so the caller gets the stored row in the same form as when the
    // statement already existed.
    return LatestStatement(accounts, bankAccountID);
}

bool FollowOpeningDate(clsDatabase& accounts, qint32 bankAccountID, const QDate& openingDate,
                       const mduStatementPeriod::Step& step)
{
    const std::optional<Statement> latest = LatestStatement(accounts, bankAccountID);
    // A highest number other than 1 means a later statement follows on from the first, whose dates
    // must then stay. An account without a statement, an invalid opening date and a date already
    // in place also count as nothing to do, hence true.
    if (!latest || latest->number != 1 || !openingDate.isValid() || latest->fromDate == openingDate)
        return true;
    clsStatement s;
    if (!startStatementUpdate(s, accounts, latest->statementID))
        return false;
    // If statement 1 ends on 31 January, an opening date of 10 January keeps that end. An opening
    // date of 5 February lies past it, so the end becomes the last day of the period starting on 5
    // February. The last day therefore never precedes the first because of the move.
    const QDate toDate = latest->toDate.isValid() && latest->toDate >= openingDate ? latest->toDate
                                                                                   : mduStatementPeriod::lastDay(openingDate, step);
    // All four columns belong to one row and go out in one Update, so no explicit transaction is
    // opened here.
    return s.PutStatementFromDate(openingDate.startOfDay()) && s.PutName(statementName(1, openingDate))
           && s.PutStatementToDate(toDate.startOfDay()) && s.PutStatementDate(toDate.startOfDay()) && s.Update();
}

bool SetStatementEndDate(clsDatabase& accounts, qint32 statementID, const QDate& toDate)
{
    Transaction transaction({&accounts}, Transaction::Report);
    return transaction.begun() && setEndDate(accounts, statementID, toDate) && transaction.commit();
}

bool CheckIn(clsDatabase& accounts, qint32 statementID, const QList<qint32>& bankAccountTransactionIDs)
{
    Transaction transaction({&accounts}, Transaction::Report);
    if (!transaction.begun())
        return false;
    clsStatementTransaction line;
    line.SetDatabase(&accounts);
    // Raised before its first use, so the first transaction in the list gets line number 2.
    qint16 lineNumber = 1;
    for (const qint32 transactionID : bankAccountTransactionIDs) {
        ++lineNumber;
        // The lookup goes by bank transaction alone, not by statement. That is what moves a line
        // from another statement instead of adding a second one; 0 makes StartUpdate add a row. A
        // transaction listed twice also keeps one line: for 7, 9, 7 the line of 7 is first
        // numbered 2 and then rewritten as 4, while 9 keeps 3.
        const qint32 key =
            line.ExecuteSQL(QStringLiteral("select * from StatementAccountTransaction where BankAccountTransactionID=%1")
                                .arg(transactionID))
                ? line.GetStatementAccountTransactionID()
                : 0;
        line.OpenRecordSet(QStringLiteral("StatementAccountTransaction"), 1);
        if (!line.StartUpdate(key))
            return false;
        // Returning here skips the commit, so one failing line undoes the lines written before it
        // in this call.
        if (!line.PutLineNumber(lineNumber) || !line.PutStatemetID(statementID) ||
            !line.PutBankAccountTransactionID(transactionID) || !line.Update())
            return false;
    }
    return transaction.commit();
}

QString CheckInRefusal(const QList<CheckInLine>& lines, const QDate& from, const QDate& to)
{
    for (const CheckInLine& line : lines) {
        // An invalid from or to leaves that side unbounded, but a line without a valid date is
        // refused in any case. For 1 to 31 March, a line of 31 March passes and one of 1 April is
        // refused. Only the first offending line is named. The texts go into one arg call, so a
        // percent sign followed by a digit in the description is not taken for a placeholder.
        if (!line.date.isValid() || (from.isValid() && line.date < from) || (to.isValid() && line.date > to))
            return QStringLiteral("The line \"%1\" of %2 lies outside the statement, %3 to %4, so nothing was checked in. "
                                  "Change the line's date or the statement's dates, save, and check it in again.")
                .arg(line.description, vb::ShortDateText(line.date), vb::ShortDateText(from), vb::ShortDateText(to));
    }
    return QString();
}

std::optional<double> WindowTotal(clsDatabase& accounts, qint32 statementID)
{
    clsStatementTransaction line;
    line.SetDatabase(&accounts);
    // The inner join leaves out statement lines whose bank transaction no longer exists.
    // StatemetID is the column's real spelling, the same one PutStatemetID writes.
    const QString sql =
        QStringLiteral("select Sum(BankAccountTransaction.Amount) as Total from StatementAccountTransaction "
                       "inner join BankAccountTransaction on StatementAccountTransaction.BankAccountTransactionID = "
                       "BankAccountTransaction.BankAccountTransactionID "
                       "where StatementAccountTransaction.StatemetID=%1 and BankAccountTransaction.Source=%2")
            .arg(statementID)
            .arg(mduLib::SqlTextLiteral(QString::fromLatin1(mduRepeatingTransactions::BankWindowSource)));
    // A sum always yields one row, so no row at all means the query failed.
    if (!line.ExecuteSQL(sql))
        return std::nullopt;
    // Total exists only in this query and has no getter on the class, so it is read by name from
    // the underlying table object. SQL gives Null for a sum over no rows, which StoredNumber turns
    // into 0.
    const QVariant total = line.TableObject().GetField(QStringLiteral("Total"));
    return StoredNumber(total);
}

ReconcileAccounts ResolveReconcileAccounts(const QString& accountName,
                                           const std::function<qint32(const QString&)>& defaultID)
{
    ReconcileAccounts accounts;
    const QString controlKey = QStringLiteral("Control Bank Account");
    // The key is built from the account name, so an account called Savings is looked up as
    // "Savings Link", and renaming the account changes which default it needs.
    const QString linkKey = accountName + QStringLiteral(" Link");
    // Without a lookup function both keys read 0 and are reported as missing.
    accounts.controlAccountID = defaultID ? defaultID(controlKey) : 0;
    accounts.linkAccountID = defaultID ? defaultID(linkKey) : 0;
    QStringList missing;
    if (accounts.linkAccountID <= 0)
        missing << QLatin1Char('"') + linkKey + QLatin1Char('"');
    if (accounts.controlAccountID <= 0)
        missing << QLatin1Char('"') + controlKey + QLatin1Char('"');
    // Missing keys are tested before equality, since two missing accounts are both 0 and would
    // otherwise be reported as the same account.
    if (!missing.isEmpty())
        accounts.problem = QStringLiteral("The statement cannot be reconciled: the defaults file names no ledger account "
                                          "for %1.").arg(missing.join(QStringLiteral(" or ")));
    else if (accounts.linkAccountID == accounts.controlAccountID)
        accounts.problem = QStringLiteral("The statement cannot be reconciled: \"%1\" and \"%2\" name the same ledger "
                                          "account, so its total would cancel out on it.").arg(linkKey, controlKey);
    return accounts;
}

std::optional<CloseResult> CloseStatement(clsDatabase& accounts, clsDatabase& ledger, const CloseRequest& request)
{
    // Repeats the rules of ResolveReconcileAccounts, because the request carries plain IDs that
    // need not have come from it. Nothing has been read or written at this point.
    if (request.linkAccountID <= 0 || request.controlAccountID <= 0 || request.linkAccountID == request.controlAccountID)
        return std::nullopt;
    const std::optional<Statement> open = LatestStatement(accounts, request.bankAccountID);
    if (!open)
        return std::nullopt;
    // Read before the transaction begins, so an unreadable total ends the close before anything
    // has changed. None of the writes below affects the sum.
    const std::optional<double> windowTotal = WindowTotal(accounts, open->statementID);
    if (!windowTotal)
        return std::nullopt;

    // The statement rows and the ledger pair are one commit over both files: a failed posting
    // takes the new statement back with it, and a crash leaves both or neither.
    Transaction transaction({&accounts, &ledger}, Transaction::Report);
    if (!transaction.begun())
        return std::nullopt;
    // The day the statement really closes on: its stored last day, unless the request gives
    // another. Both the next statement's first day and the posting date follow from it.
    QDate closedTo = open->toDate;
    // The stored opening balance is rewritten only when the request carries one that differs; an
    // absent value leaves the row as it is.
    if (request.openingBalance && *request.openingBalance != open->openingBalance
        && !setOpeningBalance(accounts, open->statementID, *request.openingBalance))
        return std::nullopt;
    if (request.closingDate) {
        if (!setEndDate(accounts, open->statementID, *request.closingDate))
            return std::nullopt;
        closedTo = *request.closingDate;
    }
    CloseResult result;
    // Closing statement 4 on 31 March opens statement 5 on 1 April, so numbers and days run on
    // without a gap. Its last day then depends on the requested step.
    result.next.number = open->number + 1;
    result.next.fromDate = closedTo.addDays(1);
    result.next.toDate = mduStatementPeriod::lastDay(result.next.fromDate, request.step);
    result.next.openingBalance = request.closingBalance;
    // Calls addStatementRow rather than AddStatement, because the row has to belong to the
    // transaction over both databases.
    const std::optional<qint32> key = addStatementRow(accounts, request.bankAccountID, result.next.fromDate,
                                                      result.next.toDate, result.next.number, request.closingBalance);
    if (!key)
        return std::nullopt;
    result.next.statementID = *key;

    const double total = *windowTotal;
    // The total is the money of the closed statement's period: dated on its last day it falls in
    // that month and year. Dated on the new statement's last day it fell a period later, so a
    // statement closed in December reached the next year's books and the year it belongs to
    // missed it.
    const QDate postingDate = closedTo;
    // The "<name> Link" entry a ledger account's save writes names the bank account's own ledger
    // account, of the bank class: it holds the bank's money with the bank's sign, so the lines'
    // deposits raise it and the control account takes the other side. Posted the other way round
    // it fell by a deposit the bank account gained. A link pointed at an account of another class
    // (the income the deposits come from) takes the other side itself, the control the bank's.
    const std::optional<mduLedgerAccount::Account> linkAccount = mduLedgerAccount::AccountByID(ledger, request.linkAccountID);
    // A link account that cannot be found is treated like one of another class and so takes minus
    // the total.
    const bool linkHoldsTheBank = linkAccount && linkAccount->classID == mduLedgerAccount::BankClass;
    mduPosting::Leg link;
    link.glAccountID = request.linkAccountID;
    // With a total of 250, a link of the bank class gets 250 and the control account -250; for a
    // link of any other class it is -250 and 250.
    link.amount = linkHoldsTheBank ? total : -total;
    link.description = QStringLiteral("Total Cash in Bank Statement %1").arg(open->number);
    link.transactionDate = postingDate;
    // Taken from the posting date, not from today, so the period agrees with the date however late
    // the statement is closed.
    link.glPeriodID = mduLedger::FiscalMonth(postingDate.month(), request.fiscalStartMonth);
    // Period type 6 marks a one-off, so the posting is not a repeating entry.
    link.periodTypeID = 6;
    link.notes = request.accountName;
    link.source = QString::fromLatin1(mduRepeatingTransactions::BankWindowSource);
    // This is the statement number, not its key. Each account counts from 1, so the number alone
    // does not identify the statement; the account name in the notes tells them apart.
    link.sourceID = open->number;
    link.sourceSubID = open->number;
    // Copied once the shared fields are set, so both legs carry the same date, period, notes and
    // source. A field meant for both has to be assigned above this line.
    mduPosting::Leg control = link;
    control.glAccountID = request.controlAccountID;
    // Negates the link's amount and not the total, so the two legs add up to zero whichever side
    // the link took.
    control.amount = -link.amount;

    // Lines the bank window did not enter (a confirmed purchase's withdrawal) were posted when
    // they were written; a pair of 0.00 would only add two empty rows to every ledger report.
    if (total != 0) {
        const std::optional<mduPosting::PairKeys> pair = mduPosting::WritePair(ledger, link, control);
        // Leaving without a commit also takes back the new statement and any changed date or
        // opening balance.
        if (!pair)
            return std::nullopt;
        result.posting = *pair;
    }
    // The result, with the new statement's key and the posting keys, is returned only once both
    // databases have committed.
    if (!transaction.commit())
        return std::nullopt;
    return result;
}

} // namespace cw::mduStatement
