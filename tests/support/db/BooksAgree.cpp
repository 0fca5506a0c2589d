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

qint64 cents(const QVariant& amount)
{
    return std::llround(amount.toDouble() * 100.0);
}

QString centsText(qint64 c)
{
    return QString::number(static_cast<double>(c) / 100.0, 'f', 2);
}

QDate dayOf(const QVariant& value)
{
    if (value.isNull())
        return QDate();
    if (value.canConvert<QDateTime>() && value.toDateTime().isValid())
        return value.toDateTime().date();
    return QDate::fromString(value.toString().left(10), Qt::ISODate);
}

struct Posting {
    qint32 account = 0;
    QString accountName;
    int classID = 0;
    int typeID = 0;
    QDate date;
    QString description;
    qint64 amount = 0;
};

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
            if (posting.classID != 4 || posting.typeID != 0) {
                apart << QStringLiteral("%1 mirrors %2, which is no bank-class posting account").arg(bankRow, of);
                continue;
            }
            const qint32 bank = rows->Field(QStringLiteral("BankAccountID")).toInt();
            if (bankNames.value(bank).compare(posting.accountName, Qt::CaseInsensitive) != 0 && !links.contains({posting.account, bank}))
                apart << QStringLiteral("%1 stands in bank account \"%2\", not in the one of %3").arg(bankRow, bankNames.value(bank), of);
            if (cents(rows->Field(QStringLiteral("Amount"))) != posting.amount)
                apart << QStringLiteral("%1 holds %2 where %3 holds %4")
                             .arg(bankRow, centsText(cents(rows->Field(QStringLiteral("Amount")))), of, centsText(posting.amount));
            const QDate day = dayOf(rows->Field(QStringLiteral("TransactionDate")));
            if (day != posting.date)
                apart << QStringLiteral("%1 is dated %2 where %3 is dated %4")
                             .arg(bankRow, day.toString(Qt::ISODate), of, posting.date.toString(Qt::ISODate));
            if (rows->Field(QStringLiteral("Description")).toString() != posting.description)
                apart << QStringLiteral("%1 reads \"%2\" where %3 reads \"%4\"")
                             .arg(bankRow, rows->Field(QStringLiteral("Description")).toString(), of, posting.description);
        }
    } catch (const DataError& e) {
        apart << QStringLiteral("the books could not be read: %1").arg(e.description);
    }
    return apart;
}

} // namespace cw::testdb
