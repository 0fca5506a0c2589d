/*
 * Removes a ledger account along with everything that would leave the books lopsided without it.
 * DeleteAccount works over two databases in one transaction: it gathers the keys of each posting
 * leg that will go, has the bank rows mirroring them deleted, then deletes partners, own postings,
 * repeating rules and last the account row. The order matters because the partner rows can only be
 * found through the account's own postings. Each failing step returns before the commit, so the
 * two files change together or not at all.
 */
#include "tables/ledger/mduGLAccount.h"

#include "data/DataError.h"
#include "data/DataMessages.h"
#include "data/Recordset.h"
#include "data/clsDatabase.h"
#include "lib/mduLibNumbers.h"
#include "tables/ledger/clsGLAccount.h"
#include "tables/ledger/mduBankMirror.h"

namespace cw::mduGLAccount {

QString DeleteAccountQuestion(const QString& action)
{
    return QStringLiteral("Do you want to %1 this record?\n"
                          "Its postings go with it, together with the other half of each posting pair "
                          "on other accounts, so the books stay balanced, and its repeating postings.")
        .arg(action);
}

bool DeleteAccount(clsDatabase& ledger, clsDatabase& accounts, qint32 glAccountID)
{
    clsGLAccount account;
    account.SetDatabase(&ledger);
    if (glAccountID <= 0 || !account.IDExists(glAccountID))
        return false;

    Transaction transaction({&ledger, &accounts}, Transaction::Report);
    if (!transaction.begun())
        return false;
    const QString id = mduLib::CNumberText(glAccountID);
    // The partners go first, while the account's own rows still tell which they are: the
    // rows its postings name, and the rows that name its postings (a pair whose first leg
    // was never linked back is found this way too).
    const QString own = QStringLiteral("select GLAccountTransactionID from GLAccountTransaction where GLAccountID=") + id;
    const QString ownLinks = QStringLiteral("select LinkedTransactionID from GLAccountTransaction where GLAccountID=") + id;
    // Every leg that goes, whose bank rows go with it.
    QList<qint32> legs;
    try {
        // The keys are collected before the first delete, because the deletes below remove the
        // very rows this query reads. Its three conditions match the three posting deletes, so a
        // leg picked up by one of those has its bank row removed as well.
        auto rs = ledger.OpenRecordSetOrThrow(QStringLiteral("select GLAccountTransactionID from GLAccountTransaction where "
                                                             "GLAccountID=%1 or GLAccountTransactionID in (%2) or "
                                                             "LinkedTransactionID in (%3)")
                                                  .arg(id, ownLinks, own));
        for (; !rs->IsEOF(); rs->MoveNext())
            legs.append(rs->Field(0).toInt());
        if (!mduBankMirror::DeleteMirrorsOf(accounts, legs))
            return false;
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("DeleteAccount"), QStringLiteral("GLAccountTransaction"));
        return false;
    }
    if (!ledger.Execute(QStringLiteral("delete from GLAccountTransaction where GLAccountTransactionID in (%1)").arg(ownLinks)))
        return false;
    if (!ledger.Execute(QStringLiteral("delete from GLAccountTransaction where LinkedTransactionID in (%1)").arg(own)))
        return false;
    if (!ledger.Execute(QStringLiteral("delete from GLAccountTransaction where GLAccountID=") + id))
        return false;
    // The single argument fills both places of %1, so a rule goes whether the account is its main
    // side or its linked side.
    if (!ledger.Execute(QStringLiteral("delete from RepeatGLAccTransaction where GLAccountID=%1 or LinkedGLAccountID=%1").arg(id)))
        return false;
    if (!ledger.Execute(QStringLiteral("delete from GLAccount where GLAccountID=") + id))
        return false;
    return transaction.commit();
}

} // namespace cw::mduGLAccount
