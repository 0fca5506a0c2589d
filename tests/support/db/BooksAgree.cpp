/*
 * Compares the bank accounts' database with the ledger's and returns one sentence for each
 * disagreement, so an empty list means none was found. booksDisagree loads the bank names and the
 * ledger-to-bank links, checks the bank rows that mirror a single ledger posting, and then passes
 * the links to purchasesDisagree, which totals purchases on both sides. Both passes compare
 * amounts as whole cents. A DataError ends the comparison and becomes the last line of the result.
 */
#include "tests/support/db/BooksAgree.h"

#include "data/DataError.h"
#include "data/Recordset.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QVariant>

#include <cmath>

namespace cw::testdb {
namespace {

// Whole cents compare exactly where doubles may not: 19.99 * 100.0 comes out just under 1999 and
// rounds to 1999, where a plain cast would give 1998. A null amount counts as 0.
qint64 cents(const QVariant& amount)
{
    return std::llround(amount.toDouble() * 100.0);
}

QString centsText(qint64 c)
{
    return QString::number(static_cast<double>(c) / 100.0, 'f', 2);
}

// Null gives an invalid date. Text that does not parse as a date and time still gives its day when
// its first ten characters are an ISO date: "2024-03-05 noon" becomes 2024-03-05. Anything else is
// invalid, and two invalid dates compare equal.
QDate dayOf(const QVariant& value)
{
    if (value.isNull())
        return QDate();
    if (value.canConvert<QDateTime>() && value.toDateTime().isValid())
        return value.toDateTime().date();
    return QDate::fromString(value.toString().left(10), Qt::ISODate);
}

// A ledger posting joined with its account, the amount in cents. When the account row is missing,
// its name stays empty and its class 0, which the class check in booksDisagree reports.
struct Posting {
    qint32 account = 0;
    QString accountName;
    int classID = 0;
    int typeID = 0;
    QDate date;
    QString description;
    qint64 amount = 0;
};

// A confirmed purchase pays with one bank row and posts, for each of its sub groups and for what
// the withdrawal holds beyond them, a pair: the expense leg first, then its bank-side leg with the
// amount negated. The bank-side legs add up to the bank row, and stand on the ledger account that
// the bank row's bank account is linked to, or, for a bank account linked to none, on one that is
// no other bank account's. A purchase the ledger holds nothing of (an older household's, or one
// stored confirmed at once and never posted) is not read.
QStringList purchasesDisagree(clsDatabase& ledger, clsDatabase& accounts, const QSet<QPair<qint32, qint32>>& links)
{
    QStringList apart;
    QHash<qint32, qint32> linkedAccount;          // bank account -> its ledger account
    QHash<qint32, QSet<qint32>> linkedBanks;      // ledger account -> the bank accounts linked to it
    for (const auto& link : links) {
        // A link is the pair (ledger account, bank account), so second is the bank account here.
        linkedAccount.insert(link.second, link.first);
        linkedBanks[link.first].insert(link.second);
    }

    QHash<qint32, QHash<qint32, qint64>> bankSide;   // purchase -> ledger account -> cents
    QHash<qint32, qint64> bankLegs;                  // purchase -> cents
    // The two link conditions keep the later posting of each pair, the one pointing back at a
    // smaller ID: of postings 10 and 11 linked to each other, only 11, the bank-side leg, is
    // summed.
    for (auto rs = ledger.OpenRecordSetOrThrow(
             QStringLiteral("select SourceID, GLAccountID, Sum(Amount) from GLAccountTransaction where Source='frmPurchase' "
                            "and LinkedTransactionID > 0 and LinkedTransactionID < GLAccountTransactionID "
                            "group by SourceID, GLAccountID"));
         !rs->IsEOF(); rs->MoveNext()) {
        const qint32 purchase = rs->Field(0).toInt();
        bankSide[purchase][rs->Field(1).toInt()] += cents(rs->Field(2));
        bankLegs[purchase] += cents(rs->Field(2));
    }
    // Taken without the link conditions, so a purchase whose postings include no bank-side leg is
    // still here, with 0 as its bank-side total.
    QSet<qint32> posted;
    for (auto rs = ledger.OpenRecordSetOrThrow(
             QStringLiteral("select distinct SourceID from GLAccountTransaction where Source='frmPurchase'"));
         !rs->IsEOF(); rs->MoveNext())
        posted.insert(rs->Field(0).toInt());

    QHash<qint32, qint64> paid;   // purchase -> cents of its bank rows
    QHash<qint32, QString> rowsOf;
    for (auto rs = accounts.OpenRecordSetOrThrow(
             QStringLiteral("select BankAccountTransactionID, BankAccountID, PurchaseID, Amount from BankAccountTransaction "
                            "where PurchaseID > 0 order by BankAccountTransactionID"));
         !rs->IsEOF(); rs->MoveNext()) {
        const qint32 purchase = rs->Field(2).toInt();
        if (!posted.contains(purchase))
            continue;
        const qint32 row = rs->Field(0).toInt();
        paid[purchase] += cents(rs->Field(3));
        rowsOf[purchase] += (rowsOf[purchase].isEmpty() ? QString() : QStringLiteral(", ")) + QString::number(row);
        const qint32 bankAccount = rs->Field(1).toInt();
        const qint32 ledgerAccount = linkedAccount.value(bankAccount);
        const QHash<qint32, qint64> legs = bankSide.value(purchase);
        for (auto it = legs.cbegin(); it != legs.cend(); ++it) {
            // Legs that cancel out on an account, such as -50.00 and 50.00, leave nothing there to
            // misplace.
            if (it.value() == 0)
                continue;
            // With bank account 3 linked to ledger account 7, a row in bank account 3 needs its
            // purchase's legs on 7. For a row in unlinked bank account 5, legs on 7 are reported
            // because 7 belongs to bank account 3, while legs on an account without links pass.
            if (ledgerAccount > 0 && it.key() != ledgerAccount)
                apart << QStringLiteral("purchase %1 posts %2 of its bank side on ledger account %3, where bank row %4 "
                                        "stands in a bank account linked to ledger account %5")
                             .arg(purchase)
                             .arg(centsText(it.value()))
                             .arg(it.key())
                             .arg(row)
                             .arg(ledgerAccount);
            else if (ledgerAccount <= 0 && linkedBanks.contains(it.key()) && !linkedBanks.value(it.key()).contains(bankAccount))
                apart << QStringLiteral("purchase %1 posts %2 of its bank side on ledger account %3, which is the ledger "
                                        "account of another bank account, where bank row %4 stands in bank account %5")
                             .arg(purchase)
                             .arg(centsText(it.value()))
                             .arg(it.key())
                             .arg(row)
                             .arg(bankAccount);
        }
    }
    // Starting from the posted purchases also finds those with no bank row, which the loop above
    // never meets. Signs count: rows of -60.00 and -40.00 match legs that sum to -100.00.
    for (const qint32 purchase : posted) {
        if (paid.value(purchase) == bankLegs.value(purchase))
            continue;
        if (!rowsOf.contains(purchase))
            apart << QStringLiteral("purchase %1 posts %2 on its bank side, and no bank row pays it")
                         .arg(purchase)
                         .arg(centsText(bankLegs.value(purchase)));
        else
            apart << QStringLiteral("the bank rows %1 of purchase %2 hold %3 where its bank-side postings add up to %4")
                         .arg(rowsOf.value(purchase))
                         .arg(purchase)
                         .arg(centsText(paid.value(purchase)), centsText(bankLegs.value(purchase)));
    }
    return apart;
}

} // namespace

QStringList booksDisagree(clsDatabase& ledger, clsDatabase& accounts)
{
    QStringList apart;
    try {
        QHash<qint32, QString> bankNames;
        for (auto rs = accounts.OpenRecordSetOrThrow(QStringLiteral("select BankAccountID, Name from BankAccount")); !rs->IsEOF();
             rs->MoveNext())
            bankNames.insert(rs->Field(0).toInt(), rs->Field(1).toString().trimmed());
        QSet<QPair<qint32, qint32>> links;
        for (auto rs = ledger.OpenRecordSetOrThrow(QStringLiteral("select GLAccountID, BankAccountID from GLAccountToBankAccount"));
             !rs->IsEOF(); rs->MoveNext())
            links.insert({rs->Field(0).toInt(), rs->Field(1).toInt()});

        QHash<qint32, qint32> mirrorOf;   // posting -> the first bank row naming it
        // The order by ID decides which row counts as the mirror when several name one posting: of
        // bank rows 20 and 23, row 20 is compared and row 23 is only reported as a duplicate.
        auto rows = accounts.OpenRecordSetOrThrow(
            QStringLiteral("select BankAccountTransactionID, BankAccountID, TransactionDate, Description, Amount, SourceSubID "
                           "from BankAccountTransaction where Source in ('frmGLAccount', 'frmGeneralLedger') and "
                           "SourceSubID > 0 order by BankAccountTransactionID"));
        for (; !rows->IsEOF(); rows->MoveNext()) {
            const qint32 row = rows->Field(QStringLiteral("BankAccountTransactionID")).toInt();
            const qint32 postingID = rows->Field(QStringLiteral("SourceSubID")).toInt();
            const QString bankRow = QStringLiteral("bank row %1 (\"%2\", %3)")
                                        .arg(row)
                                        .arg(rows->Field(QStringLiteral("Description")).toString())
                                        .arg(centsText(cents(rows->Field(QStringLiteral("Amount")))));
            if (mirrorOf.contains(postingID)) {
                apart << QStringLiteral("%1 and bank row %2 both mirror posting %3").arg(bankRow).arg(mirrorOf.value(postingID)).arg(postingID);
                continue;
            }
            mirrorOf.insert(postingID, row);
            // The left join keeps a posting whose account row is gone, so an empty result means
            // the posting itself is missing.
            auto p = ledger.OpenRecordSetOrThrow(
                QStringLiteral("select GLAccountTransaction.GLAccountID, GLAccountTransaction.TransactionDate, "
                               "GLAccountTransaction.Description, GLAccountTransaction.Amount, GLAccount.Name, "
                               "GLAccount.GLAccountClassID, GLAccount.GLAccountTypeID from GLAccountTransaction left join "
                               "GLAccount on GLAccountTransaction.GLAccountID = GLAccount.GLAccountID where "
                               "GLAccountTransaction.GLAccountTransactionID=%1")
                    .arg(postingID));
            if (p->IsEOF()) {
                apart << QStringLiteral("%1 mirrors posting %2, which the ledger no longer holds").arg(bankRow).arg(postingID);
                continue;
            }
            Posting posting;
            posting.account = p->Field(0).toInt();
            posting.date = dayOf(p->Field(1));
            posting.description = p->Field(2).toString();
            posting.amount = cents(p->Field(3));
            posting.accountName = p->Field(4).toString().trimmed();
            posting.classID = p->Field(5).toInt();
            posting.typeID = p->Field(6).toInt();
            const QString of = QStringLiteral("posting %1 of \"%2\"").arg(postingID).arg(posting.accountName);
            // Comparing further makes sense only for an account of class 4 and type 0; for others
            // this one line stands for the row.
            if (posting.classID != 4 || posting.typeID != 0) {
                apart << QStringLiteral("%1 mirrors %2, which is no bank-class posting account").arg(bankRow, of);
                continue;
            }
            const qint32 bank = rows->Field(QStringLiteral("BankAccountID")).toInt();
            // Either tie is enough: the same name, ignoring case and outer spaces, or a link
            // between the two accounts. From here on the checks do not stop each other, so one row
            // can add up to four lines.
            if (bankNames.value(bank).compare(posting.accountName, Qt::CaseInsensitive) != 0 && !links.contains({posting.account, bank}))
                apart << QStringLiteral("%1 stands in bank account \"%2\", not in the one of %3").arg(bankRow, bankNames.value(bank), of);
            if (cents(rows->Field(QStringLiteral("Amount"))) != posting.amount)
                apart << QStringLiteral("%1 holds %2 where %3 holds %4")
                             .arg(bankRow, centsText(cents(rows->Field(QStringLiteral("Amount")))), of, centsText(posting.amount));
            const QDate day = dayOf(rows->Field(QStringLiteral("TransactionDate")));
            if (day != posting.date)
                apart << QStringLiteral("%1 is dated %2 where %3 is dated %4")
                             .arg(bankRow, day.toString(Qt::ISODate), of, posting.date.toString(Qt::ISODate));
            // Unlike the names, descriptions must match exactly, case and spaces included.
            if (rows->Field(QStringLiteral("Description")).toString() != posting.description)
                apart << QStringLiteral("%1 reads \"%2\" where %3 reads \"%4\"")
                             .arg(bankRow, rows->Field(QStringLiteral("Description")).toString(), of, posting.description);
        }
        // Its lines arrive only when it returns, so a DataError inside it drops what it had
        // gathered but keeps the mirror findings above.
        apart << purchasesDisagree(ledger, accounts, links);
    } catch (const DataError& e) {
        apart << QStringLiteral("the books could not be read: %1").arg(e.description);
    }
    return apart;
}

} // namespace cw::testdb
