/*
 * Keeps rows of BankAccountTransaction in step with the ledger postings they mirror. The tie is
 * the pair Source and SourceSubID: MirrorsOf goes from a posting to its bank rows, PostingOf from
 * a bank row to its posting, and the other functions build on those two. FollowPosting reads the
 * posting as it stands and carries it over, so it has to run after the posting itself was changed.
 * No transaction is opened here: a false result can leave some rows already written, and the
 * caller's rollback is what undoes them.
 */
#include "tables/ledger/mduBankMirror.h"

#include "data/Recordset.h"
#include "lib/mduLibDates.h"
#include "lib/mduLibNumbers.h"
#include "platform/VbValue.h"
#include "tables/bank/mduRegister.h"
#include "tables/common/clsTable.h"

#include <QDate>
#include <QPair>
#include <QVariant>

namespace cw::mduBankMirror {
namespace {

const QString kBankTable = QStringLiteral("BankAccountTransaction");
const QString kBankKey = QStringLiteral("BankAccountTransactionID");

// Built from the same two constants that IsMirrorSource compares with, so the query and the test
// on a single row accept the same sources.
QString mirrorSources()
{
    return QStringLiteral("('%1','%2')").arg(QLatin1String(LedgerAccountSource), QLatin1String(GeneralLedgerSource));
}

// A null or a value that is no date gives an invalid QDate instead of reaching CDate. The time of
// day is dropped, so two values of one day compare equal.
QDate dateOf(const QVariant& value)
{
    return value.isNull() || !vb::IsDate(value) ? QDate() : vb::CDate(value).date();
}

// Stops at the first row that cannot be deleted; the rows before it are gone until the caller
// rolls back. An empty list succeeds.
bool deleteAll(clsDatabase& accounts, const QList<qint32>& rows)
{
    for (const qint32 row : rows)
        if (!mduRegister::DeleteTransaction(accounts, row))
            return false;
    return true;
}

} // namespace

bool IsMirrorSource(const QString& source)
{
    // Blanks around the stored source are ignored, but its case counts.
    const QString s = source.trimmed();
    return s == QLatin1String(LedgerAccountSource) || s == QLatin1String(GeneralLedgerSource);
}

qint32 PostingOf(clsDatabase& accounts, qint32 bankRowID)
{
    if (bankRowID <= 0)
        return 0;
    auto rs = accounts.OpenRecordSetOrThrow(
        QStringLiteral("select Source, SourceSubID from BankAccountTransaction where BankAccountTransactionID=%1").arg(bankRowID));
    // The source is tested first because SourceSubID counts as a posting key only in a row a
    // ledger window wrote.
    if (rs->IsEOF() || !IsMirrorSource(vb::CStr(rs->Field(QStringLiteral("Source")))))
        return 0;
    const qint32 posting = vb::CLng(rs->Field(QStringLiteral("SourceSubID")));
    return posting > 0 ? posting : 0;
}

QList<qint32> MirrorsOf(clsDatabase& accounts, qint32 postingID)
{
    QList<qint32> rows;
    // Without this a key of 0 would match ledger-sourced rows whose SourceSubID is 0.
    if (postingID <= 0)
        return rows;
    auto rs = accounts.OpenRecordSetOrThrow(QStringLiteral("select BankAccountTransactionID from BankAccountTransaction where "
                                                           "SourceSubID=%1 and Source in %2 order by BankAccountTransactionID")
                                                .arg(postingID)
                                                .arg(mirrorSources()));
    for (; !rs->IsEOF(); rs->MoveNext())
        rows.append(vb::CLng(rs->Field(0)));
    return rows;
}

bool FollowPosting(clsDatabase& ledger, clsDatabase& accounts, qint32 postingID, const BankAccountOf& bankAccountOf)
{
    // A posting without mirrors is done before the ledger is read: this function updates or
    // deletes mirrors and never creates one.
    const QList<qint32> mirrors = MirrorsOf(accounts, postingID);
    if (mirrors.isEmpty())
        return true;
    auto posting = ledger.OpenRecordSetOrThrow(
        QStringLiteral("select GLAccountTransaction.TransactionDate as PostedOn, GLAccountTransaction.Description as Text, "
                       "GLAccountTransaction.Amount as Amount, GLAccountTransaction.GLAccountID as Account, "
                       "GLAccount.GLAccountClassID as Class, GLAccount.GLAccountTypeID as Type from GLAccountTransaction "
                       "left join GLAccount on GLAccountTransaction.GLAccountID = GLAccount.GLAccountID "
                       "where GLAccountTransaction.GLAccountTransactionID=%1")
            .arg(postingID));
    // A posting that is gone, or no longer on a bank-class posting account, has no bank side.
    if (posting->IsEOF() || vb::CLng(posting->Field(QStringLiteral("Class"))) != 4
        || vb::CLng(posting->Field(QStringLiteral("Type"))) != 0)
        return deleteAll(accounts, mirrors);
    const QDate date = dateOf(posting->Field(QStringLiteral("PostedOn")));
    const QString description = vb::CStr(posting->Field(QStringLiteral("Text")));
    const double amount = vb::CDbl(posting->Field(QStringLiteral("Amount")));
    // Calling an empty std::function throws, so a caller that passes none gets 0, which leaves the
    // bank account of each mirror as it is.
    const qint32 bankAccount = bankAccountOf ? bankAccountOf(vb::CLng(posting->Field(QStringLiteral("Account")))) : 0;

    for (const qint32 mirror : mirrors) {
        auto row = accounts.OpenRecordSetOrThrow(QStringLiteral("select TransactionDate, Description, Amount, BankAccountID "
                                                                "from BankAccountTransaction where BankAccountTransactionID=%1")
                                                     .arg(mirror));
        if (row->IsEOF())
            continue;
        // Only what differs is written: a mirror row the bank window keeps its own week for (the
        // household's weeks may count from another day) keeps it while its date stays.
        QList<QPair<QString, QVariant>> set;
        // Week, Month and Year are derived from the date and must change with it: 15 March gives
        // Month 3. A posting without a valid date leaves all four as they were.
        if (date.isValid() && dateOf(row->Field(QStringLiteral("TransactionDate"))) != date) {
            set.append({QStringLiteral("TransactionDate"), date.startOfDay()});
            set.append({QStringLiteral("Week"), static_cast<qint16>(mduLib::WeekOfYear(date))});
            set.append({QStringLiteral("Month"), static_cast<qint16>(date.month())});
            set.append({QStringLiteral("Year"), static_cast<qint16>(date.year())});
        }
        if (vb::CStr(row->Field(QStringLiteral("Description"))) != description)
            set.append({QStringLiteral("Description"), description});
        // Not compared with ==, since two doubles that stand for the same money can differ in
        // their last bits and would cause a needless write.
        if (!mduLib::SameCents(vb::CDbl(row->Field(QStringLiteral("Amount"))), amount))
            set.append({QStringLiteral("Amount"), clsTable::StoredMoney(amount)});
        if (bankAccount > 0 && vb::CLng(row->Field(QStringLiteral("BankAccountID"))) != bankAccount)
            set.append({QStringLiteral("BankAccountID"), bankAccount});
        if (set.isEmpty())
            continue;
        // The key names one row, so any count but 1 is a failure. Mirrors earlier in the list are
        // already written by then.
        if (accounts.UpdateRowWhere(kBankTable, set, {{kBankKey, mirror}}) != 1)
            return false;
    }
    return true;
}

bool DeleteMirrorsOf(clsDatabase& accounts, const QList<qint32>& postingIDs)
{
    // The mirrors are found through the bank table alone, so this works although the postings no
    // longer exist in the ledger.
    for (const qint32 posting : postingIDs)
        if (!deleteAll(accounts, MirrorsOf(accounts, posting)))
            return false;
    return true;
}

QString MirrorRefusal(clsDatabase& accounts, qint32 bankRowID, int line)
{
    if (PostingOf(accounts, bankRowID) <= 0)
        return QString();
    auto rs = accounts.OpenRecordSetOrThrow(
        QStringLiteral("select Description from BankAccountTransaction where BankAccountTransactionID=%1").arg(bankRowID));
    const QString description = rs->IsEOF() ? QString() : vb::CStr(rs->Field(0));
    const QString which = line > 0 ? QStringLiteral("Line %1, \"%2\",").arg(line).arg(description)
                                   : QStringLiteral("The line \"%1\"").arg(description);
    return QStringLiteral("%1 is the bank side of a ledger posting: its date, description and amount change only "
                          "with the posting, in the Ledger Account window, which changes both together. Here only "
                          "its pay-by method and frequency change.")
        .arg(which);
}

} // namespace cw::mduBankMirror
