/*
 * Writes and deletes double-entry postings as pairs of rows that hold each other's key. A new
 * row's key is known only once it is stored, so a pair takes three steps: the first leg without a
 * partner, the second naming the first, then the first again to name the second. One transaction
 * spans the steps, and each failure returns before the commit. Deleting follows the same links to
 * find the rows, and takes their bank rows along in a transaction over both databases.
 */
#include "tables/ledger/mduPosting.h"

#include "tables/ledger/mduBankMirror.h"

#include "data/clsDatabase.h"
#include "lib/mduLibNumbers.h"
#include "tables/ledger/clsGLAccountTransaction.h"
#include "tables/ledger/mduLedger.h"

namespace cw::mduPosting {
namespace {

// Each put stands left of "&& ok", so the later columns are still put after one fails, and the
// result remembers the failure.
bool putLeg(clsGLAccountTransaction& t, const Leg& leg, bool newRow)
{
    const unsigned columns = newRow ? unsigned(EveryColumn) : leg.columns;
    const auto writes = [columns](Column c) { return (columns & c) != 0; };
    const int month = leg.transactionDate.month();
    bool ok = true;
    if (writes(Description))
        ok = t.PutDescription(leg.description) && ok;
    if (writes(Account))
        ok = t.PutGLAccountID(leg.glAccountID) && ok;
    if (writes(Period))
        ok = t.PutGLPeriodID(static_cast<qint16>(leg.glPeriodID)) && ok;
    if (writes(Amount))
        ok = t.PutAmount(leg.amount) && ok;
    // Week, month, year and quarter ignore the column flags, so a rewrite needs a valid
    // transactionDate even when Date is not among its columns. A date in May stores month 5,
    // quarter 2 and week 20.
    ok = t.PutWeek(static_cast<qint16>(mduLedger::LedgerWeek(month))) && ok;
    ok = t.PutMonth(static_cast<qint16>(month)) && ok;
    ok = t.PutYear(static_cast<qint16>(leg.transactionDate.year())) && ok;
    ok = t.PutQuarter(static_cast<qint16>(mduLedger::QuarterOfMonth(month))) && ok;
    if (writes(Date))
        ok = t.PutTransactionDate(leg.transactionDate.startOfDay()) && ok;
    if (writes(Frequency))
        ok = t.PutPeriodTypeID(static_cast<qint16>(leg.periodTypeID)) && ok;
    if (writes(Notes))
        ok = t.PutNotes(leg.notes) && ok;
    ok = t.PutStatus(QStringLiteral("P")) && ok;
    if (newRow || leg.writeSource) {
        ok = t.PutSource(leg.source) && ok;
        // Zero holds the place until the partner's key is put over it, in writeLeg or linkLeg.
        ok = t.PutSourceID(leg.sourceIDIsPartner ? 0 : leg.sourceID) && ok;
        ok = t.PutSourceSubID(leg.sourceSubID) && ok;
    }
    return ok;
}

// Writes one leg naming `linked` as its partner; its key, or 0 when the write failed.
qint32 writeLeg(clsGLAccountTransaction& t, const Leg& leg, qint32 linked, bool& newRow)
{
    // A positive key that no row holds also counts as new, so the key returned can differ from
    // leg.key.
    newRow = leg.key <= 0 || !t.IDExists(leg.key);
    t.OpenRecordSet(QStringLiteral("GLAccountTransaction"), 1);
    if (!t.StartUpdate(newRow ? -1 : leg.key))
        return 0;
    if (!putLeg(t, leg, newRow) || !t.PutLinkedTransactionID(linked))
        return 0;
    if (leg.sourceIDIsPartner && (newRow || leg.writeSource) && !t.PutSourceID(linked))
        return 0;
    if (!t.Update())
        return 0;
    return t.GetGLAccountTransactionID();
}

// Names the partner on a written leg: the third step of a pair.
bool linkLeg(clsGLAccountTransaction& t, const Leg& leg, bool newRow, qint32 key, qint32 partner)
{
    t.OpenRecordSet(QStringLiteral("GLAccountTransaction"), 1);
    if (!t.StartUpdate(key))
        return false;
    if (!t.PutLinkedTransactionID(partner))
        return false;
    if (leg.sourceIDIsPartner && (newRow || leg.writeSource) && !t.PutSourceID(partner))
        return false;
    return t.Update();
}

} // namespace

std::optional<PairKeys> WritePair(clsDatabase& ledger, const Leg& first, const Leg& second)
{
    Transaction transaction({&ledger}, Transaction::Report);
    if (!transaction.begun())
        return std::nullopt;
    clsGLAccountTransaction t;
    t.SetDatabase(&ledger);

    PairKeys keys;
    bool firstNew = false;
    bool secondNew = false;
    keys.first = writeLeg(t, first, 0, firstNew);
    if (keys.first <= 0)
        return std::nullopt;
    keys.second = writeLeg(t, second, keys.first, secondNew);
    if (keys.second <= 0)
        return std::nullopt;
    if (!linkLeg(t, first, firstNew, keys.first, keys.second))
        return std::nullopt;
    if (!transaction.commit())
        return std::nullopt;
    return keys;
}

// Links the row to 0, so rewriting a paired row through here clears its partner link.
std::optional<qint32> WriteLeg(clsDatabase& ledger, const Leg& leg)
{
    clsGLAccountTransaction t;
    t.SetDatabase(&ledger);
    bool newRow = false;
    const qint32 key = writeLeg(t, leg, 0, newRow);
    if (key <= 0)
        return std::nullopt;
    return key;
}

bool DeletePair(clsDatabase& ledger, clsDatabase& accounts, qint32 key)
{
    Transaction transaction({&ledger, &accounts}, Transaction::Report);
    if (!transaction.begun())
        return false;
    clsGLAccountTransaction t;
    t.SetDatabase(&ledger);
    const QString id = mduLib::CNumberText(key);
    if (!t.ExecuteSQL(QStringLiteral("select * from GLAccountTransaction where GLAccountTransactionID=") + id))
        return true;
    const qint32 partner = t.GetLinkedTransactionID();
    // For key 12 linked to 13 this selects row 12, any row naming 12, and row 13. A partner of 0
    // adds no third term.
    QString condition = QStringLiteral("GLAccountTransactionID=") + id + QStringLiteral(" or LinkedTransactionID=") + id;
    if (partner > 0)
        condition += QStringLiteral(" or GLAccountTransactionID=") + mduLib::CNumberText(partner);
    // The bank rows of the legs go with them, so no bank row mirrors a posting that is gone.
    QList<qint32> legs;
    // The keys are gathered before the delete, while the condition still finds the rows.
    if (t.ExecuteSQL(QStringLiteral("select * from GLAccountTransaction where ") + condition))
        do
            legs.append(t.GetGLAccountTransactionID());
        while (t.Move(QStringLiteral("Next")));
    // The commit comes last in the chain, so a failed delete in either database skips it for both.
    return ledger.Execute(QStringLiteral("delete from GLAccountTransaction where ") + condition)
           && mduBankMirror::DeleteMirrorsOf(accounts, legs) && transaction.commit();
}

} // namespace cw::mduPosting
