/*
 * Takes the lines of a journal grid from typed text to stored rows, either parked in Journal or
 * posted to GLAccountTransaction, and also stores repeating rules and ledger headers. Parking and
 * posting both go through checkLines first, which resolves dates, periods and accounts, so writing
 * starts only when no line is refused. Order carries meaning, since lines pair by position.
 * parkLines and postLines run inside their caller's transaction and fill a Result that maps grid
 * rows to stored keys, which the caller empties when the write fails. Two read-back functions then
 * compare the stored rows with the grid.
 */
#include "tables/ledger/mduJournal.h"

#include "data/DataError.h"
#include "data/Recordset.h"
#include "data/StoredNumber.h"
#include "lib/mduLibNumbers.h"
#include "lib/mduLibSql.h"
#include "platform/VbValue.h"
#include "tables/common/clsqryGeneral.h"
#include "tables/ledger/clsGeneralLedger.h"
#include "tables/ledger/clsJournal.h"
#include "tables/ledger/clsRepeatGLAccTransaction.h"
#include "tables/ledger/mduPeriodType.h"
#include "tables/ledger/mduPosting.h"
#include "tables/common/mduRecordSave.h"

#include <QSet>

#include <cmath>
#include <optional>

namespace cw::mduJournal {
namespace {

namespace la = mduLedgerAccount;

// A grid line together with its texts already resolved to a date, a period from 1 to 12 and a
// posting account. The writing functions take this type rather than JournalLine, so they have no
// parsing left that could fail halfway through a transaction.
struct Checked {
    JournalLine line;
    QDate date;
    int period = 0;
    la::Account account;
};

// The period a cell holds, read as the person typed it in their locale ("3", "3,0" in German);
// halves go to the even number as the column always took them.
std::optional<int> periodOf(const QString& text)
{
    const QString t = text.trimmed();
    double value = 0;
    // The first character must be a digit or a point, which turns away signs and other leading
    // text before the number is read at all.
    if (t.isEmpty() || !(t.at(0).isDigit() || t.at(0) == QLatin1Char('.')) || !mduLib::ReadNumber(t, value))
        return std::nullopt;
    // Rounding comes before the range test: "2.5" gives 2 and "3.5" gives 4, "0.5" becomes 0 and
    // is refused, while "12.5" becomes 12 and is accepted.
    const int period = int(std::nearbyint(value));
    if (period < 1 || period > 12)
        return std::nullopt;
    return period;
}

// Every line is checked before anything is written; the first bad one refuses the whole write.
std::optional<QString> checkLines(clsDatabase& ledger, const QList<JournalLine>& lines, QList<Checked>& out,
                                  Result& result)
{
    QString above;   // the description of the grid row above, which a row passed over takes
    int aboveRow = -1;
    for (const JournalLine& line : lines) {
        const QString description = line.description.trimmed();
        // A description counts as copied only when the row directly above, by row number, holds
        // the same text. With "Rent" on row 4, a row 5 with "Rent", no account and no amount is
        // passed over, but "Rates" in its place is refused. The text above is updated for passed
        // rows too, so a run of such copies is passed over as a whole.
        const bool copied = aboveRow == line.row - 1 && description == above;
        above = description;
        aboveRow = line.row;
        if (!IsLine(line.description, line.account)) {
            // A row with a figure, or a description of its own, is the person's: without its
            // account or its description it would be left out of the journal without a word.
            const bool amount = line.credit != 0 || line.debit != 0;
            // Set ahead of the tests so that either refusal below already names its row; a row
            // that is merely passed over sets it back to 0.
            result.problemRow = line.row;
            if (line.account.trimmed().isEmpty() && (amount || (!description.isEmpty() && !copied)))
                return description.isEmpty()
                    ? QStringLiteral("Line %1: the amount has no account; choose one in GL Account, or clear the line.")
                          .arg(line.row)
                    : QStringLiteral("Line %1: \"%2\" has no account; choose one in GL Account, or clear the line.")
                          .arg(line.row)
                          .arg(description);
            if (description.isEmpty() && amount)
                return QStringLiteral("Line %1: the amount has no description; type one in Transaction, or clear the line.")
                    .arg(line.row);
            result.problemRow = 0;
            continue;
        }
        result.problemRow = line.row;
        Checked c{line, {}, 0, {}};
        const QString dateText = line.dateText.trimmed();
        if (!vb::IsDate(dateText))
            return QStringLiteral("Line %1: \"%2\" is not a date.").arg(line.row).arg(dateText);
        c.date = vb::CDate(dateText).date();
        const std::optional<int> period = periodOf(line.periodText);
        if (!period)
            return QStringLiteral("Line %1: the ledger period must be 1 to 12, not \"%2\".").arg(line.row).arg(line.periodText.trimmed());
        c.period = *period;
        const std::optional<la::Account> account = la::AccountByName(ledger, line.account);
        // The name must lead to an account of the posting type; a total or subtotal account is
        // refused in the same words as an unknown name.
        if (!account || account->typeID != la::PostingType)
            return QStringLiteral("Line %1: \"%2\" is no posting account.").arg(line.row).arg(line.account.trimmed());
        c.account = *account;
        out.append(c);
    }
    result.problemRow = 0;
    return std::nullopt;
}

// A journal row as stored, for the comparison with the line that keeps it.
struct StoredLine {
    qint32 account = 0;
    QString description;
    // Credit, Debit and the date stay QVariant so that a Null can be told from a stored 0.00 or a
    // real date. The other columns lose that difference: a Null reads as 0 or as an empty text.
    QVariant credit;
    QVariant debit;
    qint32 period = 0;
    QVariant date;
    QString notes;
    QString status;
};

// Money as the grid shows it: to the cent.
bool sameMoney(const QVariant& stored, double shown)
{
    // Both sides are rounded to whole cents before they are compared, so 10.004 equals 10.00 but
    // 10.006 does not. A Null never matches, not even a shown 0, so parking such a line writes the
    // 0 into the row.
    return !stored.isNull() && std::llround(StoredNumber(stored) * 100.0) == std::llround(shown * 100.0);
}

// Within the caller's transaction: the lines become the ledger's journal, kept by key. A line
// whose key names a stored row of the ledger is that row and writes only what it shows otherwise
// (a line left as it was keeps its row untouched, a note never written stays none); a stored row
// no line keeps is deleted; the other lines are added. The journal is read back in the order of
// its keys, which is the order its lines pair in: a line keeps its row only while every line above
// it kept its own in that order, so the lines from one typed in between (or moved) on are stored
// as new rows after them. `newRows` stores every line as a new row.
bool parkLines(clsDatabase& ledger, qint32 ledgerID, const QList<Checked>& lines, bool newRows, Result& result)
{
    QHash<qint32, StoredLine> stored;
    {
        std::unique_ptr<Recordset> rs = ledger.OpenRecordSetOrThrow(
            QStringLiteral("select JournalID, GLAccountID, Description, Credit, Debit, GLPeriodID, TransactionDate, Notes, "
                           "Status from Journal where GeneralLedgerID=%1")
                .arg(ledgerID));
        for (; !rs->IsEOF(); rs->MoveNext())
            stored.insert(rs->Field(0).toInt(), {rs->Field(1).toInt(), rs->Field(2).toString(), rs->Field(3), rs->Field(4),
                                                 rs->Field(5).toInt(), rs->Field(6), rs->Field(7).toString(),
                                                 rs->Field(8).toString()});
    }
    QList<qint32> keys;
    QStringList kept;
    // Finds how many lines from the top keep their rows, stopping at the first key that is not
    // stored or does not rise. With stored rows 5, 7 and 9, the line keys 5, 7, 0, 9 keep 5 and 7;
    // the last line's old row 9 is deleted and the line is added again after the new one. The test
    // against the last key also stops at 0, at negative keys and at a key given twice.
    for (qint32 last = 0; !newRows && keys.size() < lines.size(); ) {
        const qint32 key = lines[keys.size()].line.key;
        if (key <= last || !stored.contains(key))
            break;
        keys.append(key);
        kept << mduLib::CNumberText(key);
        last = key;
    }
    const QString ofLedger = QStringLiteral(" where GeneralLedgerID=%1").arg(ledgerID);
    // The delete runs before any line is added, since a new row's key would not be in the kept
    // list and the row would be deleted too. With no kept key the condition is left out and the
    // ledger's whole journal goes, which avoids an empty "not in ()".
    if (!ledger.Execute(QStringLiteral("delete from Journal") + ofLedger +
                        (kept.isEmpty() ? QString() : QStringLiteral(" and JournalID not in (%1)").arg(kept.join(u',')))))
        return false;
    clsJournal j;
    j.SetDatabase(&ledger);
    for (int i = 0; i < lines.size(); ++i) {
        const Checked& c = lines[i];
        const QString description = c.line.description.trimmed();
        // The kept keys belong to the first lines of the list, so the same index serves for both;
        // from keys.size() on, each line is added as a new row.
        if (i < keys.size()) {
            const StoredLine& was = stored[keys[i]];
            const bool account = was.account != c.account.id;
            const bool text = was.description != description;
            const bool credit = !sameMoney(was.credit, c.line.credit);
            const bool debit = !sameMoney(was.debit, c.line.debit);
            const bool period = was.period != c.period;
            const bool date = was.date.isNull() || vb::CDate(was.date).date() != c.date;
            const bool notes = was.notes != c.line.notes;
            // A row whose status is anything but "P" is written even when its other columns agree,
            // so a parked journal ends with "P" on each of its rows.
            const bool status = was.status != QLatin1String("P");
            // The key is reported before the comparison, so that a line whose row is left
            // untouched still appears in the result.
            result.keys.insert(c.line.row, keys[i]);
            if (!(account || text || credit || debit || period || date || notes || status))
                continue;
            j.OpenRecordSet(QStringLiteral("Journal"), 1);
            if (!j.StartUpdate(keys[i]))
                return false;
            bool ok = !account || j.PutGLAccountID(c.account.id);
            // The put stands before "&& ok", so the later columns are still put after one has
            // failed; the combined outcome then decides whether Update is reached.
            ok = (!text || j.PutDescription(description)) && ok;
            ok = (!credit || j.PutCredit(c.line.credit)) && ok;
            ok = (!debit || j.PutDebit(c.line.debit)) && ok;
            ok = (!period || j.PutGLPeriodID(static_cast<qint16>(c.period))) && ok;
            ok = (!date || j.PutTransactionDate(c.date.startOfDay())) && ok;
            ok = (!notes || j.PutNotes(c.line.notes)) && ok;
            ok = (!status || j.PutStatus(QStringLiteral("P"))) && ok;
            if (!ok || !j.Update())
                return false;
            continue;
        }
        j.OpenRecordSet(QStringLiteral("Journal"), 1);
        if (!j.StartUpdate(-1))
            return false;
        bool ok = j.PutGeneralLedgerID(ledgerID);
        ok = j.PutGLAccountID(c.account.id) && ok;
        ok = j.PutDescription(description) && ok;
        ok = j.PutCredit(c.line.credit) && ok;
        ok = j.PutDebit(c.line.debit) && ok;
        ok = j.PutGLPeriodID(static_cast<qint16>(c.period)) && ok;
        ok = j.PutTransactionDate(c.date.startOfDay()) && ok;
        ok = j.PutNotes(c.line.notes) && ok;
        ok = j.PutStatus(QStringLiteral("P")) && ok;
        if (!ok || !j.Update())
            return false;
        // A new row's key is known only after Update, so the record is moved to the row just
        // written before the key is read for the result.
        j.SetBookmarkToLastModified();
        result.keys.insert(c.line.row, j.GetJournalID());
    }
    return true;
}

// Turns the two money columns into one signed amount: a credit of 25 gives 25, a debit of 25 gives
// -25. The leg is marked as naming its partner in SourceID; postLines takes that mark off the
// second leg of a pair.
mduPosting::Leg legOf(const Checked& c, const QString& source)
{
    mduPosting::Leg leg;
    leg.glAccountID = c.account.id;
    leg.amount = c.line.credit - c.line.debit;
    leg.description = c.line.description.trimmed();
    leg.transactionDate = c.date;
    leg.glPeriodID = c.period;
    leg.periodTypeID = mduPeriodType::OneOff;
    leg.source = source;
    leg.sourceIDIsPartner = true;
    return leg;
}

// The mirror row of a posting on a bank-class account; 0 when the account is of another class or
// the defaults name no bank account for it (said in the notices); nothing when a write failed.
std::optional<qint32> mirrorOf(clsDatabase& accounts, const Checked& c, qint32 postingID,
                               const la::Context& context, Result& result)
{
    if (!la::IsBankAccount(c.account.classID, c.account.typeID))
        return 0;
    // A bank-class account without a named bank account does not stop the post. The posting stays,
    // the person is told through a notice, and the 0 returned lets the caller go on as with an
    // account that needs no mirror.
    const QString bankName = la::BankAccountNameOf(accounts, c.account.id, context);
    if (bankName.isEmpty()) {
        result.notices << QStringLiteral("No bank transaction was written for \"%1\" on %2: no bank account is named "
                                         "for the ledger account \"%3\" in the defaults file.")
                              .arg(c.line.description.trimmed(), vb::ShortDateText(c.date), c.account.name);
        return 0;
    }
    const qint32 mirror = la::WritePostingMirror(accounts, bankName, c.date, c.line.credit - c.line.debit,
                                                 c.line.description.trimmed(), postingID, context.source);
    // A key of 0 or less from the write means failure here. It must become nothing rather than 0,
    // because the caller reads 0 as "no mirror needed" and would go on to commit.
    if (mirror <= 0)
        return std::nullopt;
    return mirror;
}

// Writes the lines two at a time in list order: 1 with 2, 3 with 4. Of five lines the fifth has no
// partner and is written as a single leg. Removing or reordering lines before this call therefore
// changes which accounts are paired. A false return can leave earlier pairs written, so it relies
// on the caller to abandon the transaction.
bool postLines(clsDatabase& ledger, clsDatabase& accounts, const QList<Checked>& lines, const la::Context& context,
               Result& result)
{
    for (int i = 0; i < lines.size(); i += 2) {
        const Checked& first = lines[i];
        if (i + 1 == lines.size()) {
            const std::optional<qint32> key = mduPosting::WriteLeg(ledger, legOf(first, context.source));
            if (!key)
                return false;
            result.keys.insert(first.line.row, *key);
            const std::optional<qint32> mirror = mirrorOf(accounts, first, *key, context, result);
            if (!mirror)
                return false;
            // The posting and its bank row refer to each other, so one link has to be added
            // afterwards: the mirror is made with the posting's key, and the mirror's own key is
            // then put into the posting.
            if (*mirror > 0
                && !ledger.Execute(QStringLiteral("update GLAccountTransaction set SourceSubID=%1 where "
                                                  "GLAccountTransactionID=%2")
                                       .arg(*mirror)
                                       .arg(*key)))
                return false;
            break;
        }
        const Checked& second = lines[i + 1];
        // Only a pair's first posting names its partner in SourceID.
        mduPosting::Leg secondLeg = legOf(second, context.source);
        secondLeg.sourceIDIsPartner = false;
        const std::optional<mduPosting::PairKeys> keys = mduPosting::WritePair(ledger, legOf(first, context.source), secondLeg);
        if (!keys)
            return false;
        result.keys.insert(first.line.row, keys->first);
        result.keys.insert(second.line.row, keys->second);
        // The mirrors come after WritePair because each needs the key of its own posting. When
        // only one of the two accounts is of the bank class, the other call gives 0, and the
        // choice below takes the key that exists.
        const std::optional<qint32> one = mirrorOf(accounts, first, keys->first, context, result);
        if (!one)
            return false;
        const std::optional<qint32> two = mirrorOf(accounts, second, keys->second, context, result);
        if (!two)
            return false;
        // The pair's first posting names the pair's mirror row: the second line's when both made one.
        const qint32 mirror = *two > 0 ? *two : *one;
        if (mirror > 0
            && !ledger.Execute(QStringLiteral("update GLAccountTransaction set SourceSubID=%1 where GLAccountTransactionID=%2")
                                   .arg(mirror)
                                   .arg(keys->first)))
            return false;
    }
    return true;
}

// The name is trimmed and quoted as an SQL literal before the lookup. A blank name gives nothing
// without a query, which SaveRules turns into the message that the text is no frequency.
std::optional<int> periodTypeByName(clsDatabase& ledger, const QString& name)
{
    clsqryGeneral q;
    q.SetDatabase(&ledger);
    if (name.trimmed().isEmpty()
        || !q.ExecuteSQL(QStringLiteral("select PeriodTypeID from PeriodType where Name=%1").arg(mduLib::SqlTextLiteral(name.trimmed()))))
        return std::nullopt;
    return q.GetValue(QStringLiteral("PeriodTypeID")).toInt();
}

} // namespace

// The one test of what counts as a journal line: both texts must hold more than spaces, and the
// amounts play no part. checkLines and both read-backs use it, so a change here alters what is
// stored and what is compared alike.
bool IsLine(const QString& description, const QString& account)
{
    return !description.trimmed().isEmpty() && !account.trimmed().isEmpty();
}

// Gives the balance after each line and whether the journal may be posted. A credit of 100
// followed by debits of 60 and 40 in the same period gives 100, 40 and 0, and post is true. Lines
// without any amount also end at 0, but post stays false for them.
Balance RunningBalance(const QList<JournalLine>& lines)
{
    Balance b;
    double balance = 0;
    bool amounts = false;
    for (int i = 0; i < lines.size(); ++i) {
        const JournalLine& line = lines[i];
        // Lines pair up 1 and 2, 3 and 4: a pair's second line in another period is not counted.
        const bool secondOfPair = i % 2 == 1;
        // With a credit of 100 in period 3 and its partner debit of 100 in period 4, the debit is
        // skipped, the balance stays at 100 and the journal cannot be posted.
        if (!(secondOfPair && line.periodText.trimmed() != lines[i - 1].periodText.trimmed()))
            balance += line.credit - line.debit;
        // Cents: sums of amounts typed with two decimals must balance to exactly nothing.
        balance = mduLib::RoundToCents(balance);
        if (line.credit != 0 || line.debit != 0)
            amounts = true;
        b.balances.append(balance);
    }
    // The comparison with exactly 0 works because each step was rounded to cents. The test for an
    // empty list stands before last(), which must not be called on one.
    b.post = amounts && !lines.isEmpty() && b.balances.last() == 0;
    return b;
}

// Stores the lines as the ledger's journal without posting them. The check runs before the
// transaction opens, so a refused line costs no write and comes back with its text and row. With
// parkFirst each line is stored as a new row instead of keeping its old one.
Result ParkJournal(clsDatabase& ledger, qint32 ledgerID, const QList<JournalLine>& lines, bool parkFirst)
{
    Result result;
    if (ledgerID <= 0) {
        result.problem = QStringLiteral("The ledger is not stored.");
        return result;
    }
    QList<Checked> checked;
    if (const std::optional<QString> problem = checkLines(ledger, lines, checked, result)) {
        result.problem = *problem;
        return result;
    }
    try {
        Transaction transaction({&ledger}, Transaction::Report);
        if (!transaction.begun() || !parkLines(ledger, ledgerID, checked, parkFirst, result) || !transaction.commit()) {
            // parkLines enters keys as it goes, so after a failure the map may name rows that were
            // never committed; it is emptied so that no caller takes them over.
            result.keys.clear();
            return result;
        }
    } catch (const DataError&) {
        result.keys.clear();
        return result;
    }
    result.ok = true;
    return result;
}

// Compares the stored journal with the grid, line by line and column by column. An entry with a
// row but no column means the line has no stored row; row 0 stands for a stored row that no line
// keeps, or for a journal that could not be read. An empty list means that both agree.
QList<NotAsShown> JournalNotAsShown(clsDatabase& ledger, qint32 ledgerID, const QList<JournalLine>& lines)
{
    QList<NotAsShown> differ;
    QHash<qint32, StoredLine> stored;
    // The hash has no order of its own, so the keys are also listed as read; leftover rows are
    // then reported in key order.
    QList<qint32> order;
    try {
        std::unique_ptr<Recordset> rs = ledger.OpenRecordSetOrThrow(
            QStringLiteral("select JournalID, GLAccountID, Description, Credit, Debit, GLPeriodID, TransactionDate, Notes, "
                           "Status from Journal where GeneralLedgerID=%1 order by JournalID")
                .arg(ledgerID));
        for (; !rs->IsEOF(); rs->MoveNext()) {
            order.append(rs->Field(0).toInt());
            stored.insert(rs->Field(0).toInt(), {rs->Field(1).toInt(), rs->Field(2).toString(), rs->Field(3), rs->Field(4),
                                                 rs->Field(5).toInt(), rs->Field(6), rs->Field(7).toString(),
                                                 rs->Field(8).toString()});
        }
    } catch (const DataError&) {
        differ.append({0, QString(), QStringLiteral("the journal could not be read back")});
        return differ;
    }
    const auto amountText = [](const QVariant& v) { return v.isNull() ? QString() : mduLib::AmountText(StoredNumber(v)); };
    QSet<qint32> kept;
    for (const JournalLine& line : lines) {
        if (!IsLine(line.description, line.account))
            continue;
        // A line without a positive key is treated as not stored, without looking for a row that
        // happens to have the same content.
        const auto found = line.key > 0 ? stored.constFind(line.key) : stored.constEnd();
        if (found == stored.constEnd()) {
            differ.append({line.row, QString(), QString()});
            continue;
        }
        kept.insert(line.key);
        const StoredLine& was = *found;
        // The account is looked up by name again and compared by key. When it differs, the entry
        // names only the column and leaves the stored text empty, since the journal row holds a
        // key and no name.
        const std::optional<la::Account> account = la::AccountByName(ledger, line.account);
        const QString dateText = line.dateText.trimmed();
        const std::optional<int> period = periodOf(line.periodText);
        if (was.date.isNull() || !vb::IsDate(dateText) || vb::CDate(was.date).date() != vb::CDate(dateText).date())
            differ.append({line.row, QStringLiteral("Date"), was.date.isNull() ? QString() : vb::ShortDateText(vb::CDate(was.date).date())});
        if (was.description != line.description.trimmed())
            differ.append({line.row, QStringLiteral("Transaction"), was.description});
        if (!period || *period != was.period)
            differ.append({line.row, QStringLiteral("GL Period"), mduLib::NumberText(was.period)});
        if (!account || account->id != was.account)
            differ.append({line.row, QStringLiteral("GL Account"), QString()});
        if (!sameMoney(was.credit, line.credit))
            differ.append({line.row, QStringLiteral("Credit"), amountText(was.credit)});
        if (!sameMoney(was.debit, line.debit))
            differ.append({line.row, QStringLiteral("Debit"), amountText(was.debit)});
        if (was.notes != line.notes)
            differ.append({line.row, QStringLiteral("Notes"), was.notes});
    }
    // What remains are rows of this ledger that no line claimed. Each is reported with its
    // description, the one text by which a person can recognise it.
    for (qint32 key : std::as_const(order))
        if (!kept.contains(key))
            differ.append({0, QString(), stored[key].description});
    return differ;
}

// Does for posted lines what JournalNotAsShown does for parked ones, reading each posting by the
// key that postingKeys gives for its grid row. It looks only at the lines given and does not
// search for further postings.
QList<NotAsShown> PostedNotAsShown(clsDatabase& ledger, const QList<JournalLine>& lines,
                                   const QHash<int, qint32>& postingKeys)
{
    QList<NotAsShown> differ;
    const auto amountText = [](double v) { return mduLib::AmountText(std::fabs(v)); };
    try {
        for (const JournalLine& line : lines) {
            if (!IsLine(line.description, line.account))
                continue;
            // A row missing from the map gives 0 and so takes the branch below. PostJournal leaves
            // some lines of nothing out of a post, so a missing key counts as a difference only
            // when the line has a credit or a debit.
            const qint32 key = postingKeys.value(line.row);
            if (key <= 0) {
                // A line of nothing may be left out of a post; a line that moves money may not.
                if (!mduLib::SameCents(line.credit, 0) || !mduLib::SameCents(line.debit, 0))
                    differ.append({line.row, QString(), QString()});
                continue;
            }
            std::unique_ptr<Recordset> rs = ledger.OpenLookup(QStringLiteral("GLAccountTransaction"),
                                                              QStringLiteral("GLAccountTransactionID"), key);
            if (!rs || rs->IsEOF()) {
                differ.append({line.row, QString(), QString()});
                continue;
            }
            const QVariant date = rs->Field(QStringLiteral("TransactionDate"));
            const QString dateText = line.dateText.trimmed();
            if (date.isNull() || !vb::IsDate(dateText) || vb::CDate(date).date() != vb::CDate(dateText).date())
                differ.append({line.row, QStringLiteral("Date"), date.isNull() ? QString() : vb::ShortDateText(vb::CDate(date).date())});
            const QString description = rs->Field(QStringLiteral("Description")).toString();
            if (description != line.description.trimmed())
                differ.append({line.row, QStringLiteral("Transaction"), description});
            const int storedPeriod = rs->Field(QStringLiteral("GLPeriodID")).toInt();
            const std::optional<int> period = periodOf(line.periodText);
            if (!period || *period != storedPeriod)
                differ.append({line.row, QStringLiteral("GL Period"), mduLib::NumberText(storedPeriod)});
            const std::optional<la::Account> account = la::AccountByName(ledger, line.account);
            if (!account || account->id != rs->Field(QStringLiteral("GLAccountID")).toInt())
                differ.append({line.row, QStringLiteral("GL Account"), QString()});
            // A posting holds one signed amount, so it is compared with credit minus debit: a
            // debit of 25 must be stored as -25. The reported text drops the sign, because the
            // column it is reported under already tells the side.
            const double amount = StoredNumber(rs->Field(QStringLiteral("Amount")));
            if (!mduLib::SameCents(amount, line.credit - line.debit))
                differ.append({line.row, line.credit != 0 ? QStringLiteral("Credit") : QStringLiteral("Debit"), amountText(amount)});
        }
    } catch (const DataError&) {
        // Differences found before the read failed stay in the list; the entry with row 0 is added
        // to them.
        differ.append({0, QString(), QStringLiteral("the posted journal could not be read back")});
    }
    return differ;
}

// Posts the lines and settles the journal in one transaction over the ledger and the accounts.
// With parkFirst the lines are also stored again as the journal; without it the journal is
// emptied. Either way the postings, their bank rows and the journal change together, so a failed
// post leaves the parked lines as they were.
Result PostJournal(clsDatabase& ledger, clsDatabase& accounts, qint32 ledgerID, const QList<JournalLine>& lines,
                   bool parkFirst, const mduLedgerAccount::Context& context)
{
    Result result;
    if (ledgerID <= 0) {
        result.problem = QStringLiteral("The ledger is not stored.");
        return result;
    }
    QList<Checked> checked;
    if (const std::optional<QString> problem = checkLines(ledger, lines, checked, result)) {
        result.problem = *problem;
        return result;
    }
    // With parkFirst, lines of nothing are parked but not posted, and they are taken out before
    // the pairing. A credit of 100, an empty line and a debit of 100 thus post the first and third
    // as a pair. Without parkFirst an empty line stays in and takes its place in a pair.
    QList<Checked> posted;
    for (const Checked& c : checked)
        if (!(parkFirst && c.line.credit == 0 && c.line.debit == 0))
            posted.append(c);
    // A line of nothing that pairs with no other moves no money: it would post a leg of 0.00 with
    // no partner, and a bank row of 0.00 beside it.
    if (posted.size() % 2 == 1 && posted.last().line.credit == 0 && posted.last().line.debit == 0)
        posted.removeLast();
    try {
        Transaction transaction({&ledger, &accounts}, Transaction::Report);
        if (!transaction.begun())
            return result;
        // Parking reports journal keys under the same grid rows that posting uses for its own. A
        // separate result keeps them apart, so that result.keys holds posting keys only.
        Result parked;
        const bool kept = parkFirst ? parkLines(ledger, ledgerID, checked, true, parked)
                                    : ledger.Execute(QStringLiteral("delete from Journal where GeneralLedgerID=%1").arg(ledgerID));
        if (!kept || !postLines(ledger, accounts, posted, context, result) || !transaction.commit()) {
            result.keys.clear();
            // The notices speak of postings that went through without a bank row; once the post is
            // abandoned there are no such postings, so they go with the keys.
            result.notices.clear();
            return result;
        }
    } catch (const DataError&) {
        result.keys.clear();
        result.notices.clear();
        return result;
    }
    result.ok = true;
    return result;
}

// Stores the edited repeating rules by marking and sweeping: rules to be removed get Status "D",
// the rules written get "P" back, and one delete at the end removes what is still marked. Texts
// are checked before the transaction opens. The pointer shownKeys decides how far the marking
// reaches: null marks the whole table, a list marks only its own missing keys.
Result SaveRules(clsDatabase& ledger, const QList<RuleLine>& rows, const QList<qint32>* shownKeys)
{
    Result result;
    struct Rule {
        RuleLine line;
        QDate start;
        int periodTypeID = 0;
    };
    QList<Rule> rules;
    for (const RuleLine& row : rows) {
        if (row.description.trimmed().isEmpty())
            continue;
        const QString dateText = row.startDateText.trimmed();
        if (!vb::IsDate(dateText)) {
            result.problem = QStringLiteral("Line %1: \"%2\" is not a date.").arg(row.row).arg(dateText);
            return result;
        }
        const std::optional<int> type = periodTypeByName(ledger, row.frequency);
        if (!type) {
            result.problem = QStringLiteral("Line %1: \"%2\" is no frequency.").arg(row.row).arg(row.frequency.trimmed());
            return result;
        }
        rules.append({row, vb::CDate(dateText).date(), *type});
    }
    try {
        Transaction transaction({&ledger}, Transaction::Report);
        if (!transaction.begun())
            return result;
        if (!shownKeys) {
            // Without a list of shown rules, a rule survives only if the loop below writes it and
            // so sets its status back to "P".
            if (!ledger.Execute(QStringLiteral("update RepeatGLAccTransaction set Status='D'")))
                return result;
        } else {
            // Only the rules shown and taken out of the grid go.
            QSet<qint32> kept;
            // The keys come from all rows given, not from the checked rules, so a row whose
            // description is blank still keeps its stored rule from being marked.
            for (const RuleLine& row : rows)
                kept.insert(row.key);
            for (const qint32 key : *shownKeys)
                if (key > 0 && !kept.contains(key)
                    && !ledger.Execute(QStringLiteral("update RepeatGLAccTransaction set Status='D' where "
                                                      "RepeatGLAccTransactionID=%1")
                                           .arg(key)))
                    return result;
        }
        clsRepeatGLAccTransaction r;
        r.SetDatabase(&ledger);
        for (const Rule& rule : rules) {
            // Rules are made by the ledger account window, with their accounts; this list only keeps them.
            if (rule.line.key <= 0 || !rule.line.write)
                continue;
            if (!r.IDExists(rule.line.key)) {
                // A rule that has disappeared from the table is passed over when no shown keys
                // were given. With them, the save is refused and names the line, because the
                // person was looking at a rule that is no longer there.
                if (!shownKeys)
                    continue;
                result.problem = mduRecordSave::MovedMessage(
                    QStringLiteral("Line %1: the rule \"%2\"").arg(rule.line.row).arg(rule.line.description.trimmed()), {});
                result.problemRow = rule.line.row;
                return result;
            }
            if (rule.line.amountShown) {
                clsqryGeneral stored;
                stored.SetDatabase(&ledger);
                if (stored.ExecuteSQL(QStringLiteral("select Amount from RepeatGLAccTransaction where "
                                                     "RepeatGLAccTransactionID=%1")
                                          .arg(rule.line.key))) {
                    const double now = stored.GetValue(QStringLiteral("Amount")).toDouble();
                    // The stored amount is compared with the one the window showed, not with the
                    // one now typed. If 50.00 was shown and 55.00 is stored, the rule changed in
                    // the meantime and the save is refused rather than overwriting it; a
                    // difference under half a cent is ignored.
                    if (std::abs(now - *rule.line.amountShown) >= 0.005) {
                        result.problem = mduRecordSave::MovedMessage(
                            QStringLiteral("Line %1: the rule \"%2\"").arg(rule.line.row).arg(rule.line.description.trimmed()),
                            {{QStringLiteral("Amount"), *rule.line.amountShown, now, dbDouble}});
                        result.problemRow = rule.line.row;
                        return result;
                    }
                }
            }
            r.OpenRecordSet(QStringLiteral("RepeatGLAccTransaction"), 1);
            if (!r.StartUpdate(rule.line.key))
                return result;
            bool ok = r.PutDescription(rule.line.description.trimmed());
            ok = r.PutAmount(rule.line.amount) && ok;
            ok = r.PutPeriodTypeID(static_cast<qint16>(rule.periodTypeID)) && ok;
            ok = r.PutStartDate(rule.start.startOfDay()) && ok;
            ok = r.PutStatus(QStringLiteral("P")) && ok;
            if (!ok || !r.Update())
                return result;
            result.keys.insert(rule.line.row, rule.line.key);
        }
        // This must follow the loop, since until then rules that are to stay may still carry the
        // mark. It sweeps by status alone, whichever rules were shown.
        if (!ledger.Execute(QStringLiteral("delete from RepeatGLAccTransaction where Status='D'")) || !transaction.commit()) {
            result.keys.clear();
            return result;
        }
    } catch (const DataError&) {
        result.keys.clear();
        return result;
    }
    result.ok = true;
    return result;
}

// Carries out the one kind of detail work that was asked for; only posting needs the accounts
// database. The kind Nothing writes nothing and still reports success, so it does not count as a
// failed save.
Result WriteDetails(clsDatabase& ledger, clsDatabase& accounts, qint32 ledgerID, const Details& details)
{
    switch (details.kind) {
    case Details::Kind::Rules:
        return SaveRules(ledger, details.rules, details.shownRuleKeys);
    case Details::Kind::Park:
        return ParkJournal(ledger, ledgerID, details.lines, details.parkFirst);
    case Details::Kind::Post:
        return PostJournal(ledger, accounts, ledgerID, details.lines, details.parkFirst, details.context);
    case Details::Kind::Nothing:
        break;
    }
    Result nothing;
    nothing.ok = true;
    return nothing;
}

// When several ledgers share the name, the lowest key wins because of the ordering. The -1 for a
// name not found can go straight to StartUpdate, where it begins a new row.
qint32 LedgerIDByName(clsDatabase& ledger, const QString& name)
{
    clsqryGeneral q;
    q.SetDatabase(&ledger);
    if (name.trimmed().isEmpty()
        || !q.ExecuteSQL(QStringLiteral("select GeneralLedgerID from GeneralLedger where Name=%1 order by GeneralLedgerID")
                             .arg(mduLib::SqlTextLiteral(name.trimmed()))))
        return -1;
    return q.GetValue(QStringLiteral("GeneralLedgerID")).toInt();
}

// The trimmed name decides between changing and adding: a ledger found under it is overwritten,
// any other name makes a new one. Returns the stored key, or -1 for a blank name or a failed
// write.
qint32 SaveLedger(clsDatabase& ledger, const LedgerFields& fields, const QDateTime& now)
{
    const QString name = fields.name.trimmed();
    if (name.isEmpty())
        return -1;
    try {
        Transaction transaction({&ledger}, Transaction::Report);
        if (!transaction.begun())
            return -1;
        const qint32 found = LedgerIDByName(ledger, name);
        clsGeneralLedger g;
        g.SetDatabase(&ledger);
        qint32 usage = 0;
        // A text the ledger holds none of stays none while the window shows it empty: a Null
        // shows as the empty box, and a save must not write texts nobody typed.
        bool noDescription = false;
        bool noNotes = false;
        if (found > 0) {
            std::unique_ptr<Recordset> rs = ledger.OpenRecordSetOrThrow(
                QStringLiteral("select UsageCount, Description, Notes from GeneralLedger where GeneralLedgerID=%1").arg(found));
            if (!rs->IsEOF()) {
                // A ledger that is saved again counts up, so a stored 4 becomes 5, while a new one
                // starts with 0.
                usage = rs->Field(0).toInt() + 1;
                noDescription = rs->Field(1).isNull();
                noNotes = rs->Field(2).isNull();
            }
        }
        const QString description = fields.description.left(255);
        g.OpenRecordSet(QStringLiteral("GeneralLedger"), 1);
        if (!g.StartUpdate(found))
            return -1;
        bool ok = g.PutName(name);
        // When the stored text is Null and the shown one is empty, the first half is already true
        // and the put is never called, which leaves the Null in place. Clearing a text that was
        // stored does write the empty text.
        ok = ((noDescription && description.isEmpty()) || g.PutDescription(description)) && ok;
        ok = g.PutGeneralLedgerTypeID(static_cast<qint16>(fields.typeID)) && ok;
        ok = g.PutUsageCount(usage) && ok;
        ok = ((noNotes && fields.notes.isEmpty()) || g.PutNotes(fields.notes)) && ok;
        ok = g.PutLastModified(now) && ok;
        if (!ok || !g.Update())
            return -1;
        const qint32 id = g.GetGeneralLedgerID();
        if (id <= 0 || !transaction.commit())
            return -1;
        return id;
    } catch (const DataError&) {
        return -1;
    }
}

// Saves the ledger row and then calls the given function with its key, which a new ledger does not
// have until then. If the ledger row cannot be saved, the function is not called.
Result SaveLedgerWith(clsDatabase& ledger, const LedgerFields& fields, const QDateTime& now,
                      const std::function<Result(qint32 ledgerID)>& with)
{
    Result result;
    try {
        // SaveLedger's and `with`'s own transactions are savepoints of this one: nothing of either
        // is kept until both have done their part.
        Transaction transaction({&ledger}, Transaction::Report);
        if (!transaction.begun())
            return result;
        const qint32 id = SaveLedger(ledger, fields, now);
        if (id <= 0)
            return result;
        result = with(id);
        // A failure in the second part also takes back the ledger row. The problem text and row
        // set by the function are kept for the person to read, while keys and notices are dropped
        // because they describe rows that were not stored.
        if (!result.ok || !transaction.commit()) {
            result.ok = false;
            result.keys.clear();
            result.notices.clear();
            return result;
        }
        // Set only after the commit, so the caller never receives the key of a ledger row that was
        // taken back.
        result.ledgerID = id;
    } catch (const DataError&) {
        result.ok = false;
        result.keys.clear();
        result.notices.clear();
    }
    return result;
}

bool DeleteLedger(clsDatabase& ledger, qint32 ledgerID)
{
    if (ledgerID <= 0)
        return false;
    try {
        Transaction transaction({&ledger}, Transaction::Report);
        const QString where = QStringLiteral(" where GeneralLedgerID=%1").arg(ledgerID);
        // The journal goes with its ledger: no other ledger can show or post it.
        return transaction.begun() && ledger.Execute(QStringLiteral("delete from GeneralLedgerDetail") + where)
               && ledger.Execute(QStringLiteral("delete from Journal") + where)
               && ledger.Execute(QStringLiteral("delete from GeneralLedger") + where) && transaction.commit();
    } catch (const DataError&) {
        return false;
    }
}

} // namespace cw::mduJournal
