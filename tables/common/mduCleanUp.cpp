/*
 * Builds the lists of rows offered for clean-up and deletes a bank transaction when no ledger
 * posting depends on it. Each list function supplies its SQL and two column names to the shared
 * helper rows(), which runs the query on the database given and returns key and text pairs in the
 * query's order. The delete checks for a posting first and writes only after that check has
 * passed.
 */
#include "tables/common/mduCleanUp.h"

#include "data/DataError.h"
#include "data/DataMessages.h"
#include "data/clsDatabase.h"
#include "tables/bank/mduRegister.h"
#include "tables/common/clsTable.h"
#include "tables/ledger/mduBankMirror.h"

namespace cw::mduCleanUp {
namespace {

// Returns an empty list both when the query finds nothing and when it fails, so a caller cannot
// tell the two apart from the result.
QList<Item> rows(clsDatabase& db, const QString& sql, const QString& keyColumn, const QString& textColumn)
{
    QList<Item> items;
    clsTable query;
    query.SetDatabase(&db);
    if (!query.ExecuteSQL(sql))
        return items;
    // The first row is read before any move, because a successful ExecuteSQL already stands on it.
    // Moving first would lose that row.
    do {
        const QString text = query.GetField(textColumn).toString();
        // The ID keeps rows with equal texts apart: two products named Milk give "Milk:-7" and
        // "Milk:-8".
        items.append({text + QLatin1Char(':') + query.GetField(keyColumn).toString(), text});
    } while (query.MoveRecord(QStringLiteral("Next")));
    return items;
}

} // namespace

QString UnusedProductSql()
{
    // The outer brackets hold both sides of the "or" under ProductID < 0, since "and" binds
    // tighter. Product -5 whose shopping item 9 appears in PurchaseDetail fails both sides and is
    // left out; if item 9 is in neither detail table, the second side lets it through.
    return QStringLiteral("Select ProductID, Name from Product where ProductID < 0") + QStringLiteral(" and (ProductID not in ") +
           QStringLiteral("(select ProductID from ShoppingItem)") +
           QStringLiteral(" or (ProductID not in (select S.ProductID from ShoppingItem S, PurchaseDetail P where "
                          "S.ShoppingItemID = P.ShoppingItemID)") +
           QStringLiteral(" and ProductID not in (select S.ProductID from ShoppingItem S, ShoppingListItem L where "
                          "S.ShoppingItemID = L.ShoppingItemID)))");
}

QList<Item> UnusedProducts(clsDatabase& product)
{
    return rows(product, UnusedProductSql(), QStringLiteral("ProductID"), QStringLiteral("Name"));
}

QList<Item> BankTransactions(clsDatabase& accounts)
{
    return rows(accounts,
                QStringLiteral("Select BankAccountTransactionID, Description, TransactionDate from BankAccountTransaction "
                               "order by Description"),
                QStringLiteral("BankAccountTransactionID"), QStringLiteral("Description"));
}

QList<Item> LedgerTransactions(clsDatabase& ledger)
{
    return rows(ledger,
                QStringLiteral("Select GLAccountTransactionID, Description, TransactionDate from GLAccountTransaction "
                               "order by Description"),
                QStringLiteral("GLAccountTransactionID"), QStringLiteral("Description"));
}

QList<Item> BudgetHistories(clsDatabase& ledger)
{
    return rows(ledger, QStringLiteral("Select BudgetHistoryID, Name from BudgetHistory order by HistoryDate"),
                QStringLiteral("BudgetHistoryID"), QStringLiteral("Name"));
}

// Deleted alone, the bank side of a ledger posting would leave the posting without it and the
// books apart. The ledger list deletes the posting with its counter-posting and this row together,
// so the word names it. The look and the delete are one transaction.
bool DeleteBankTransaction(clsDatabase& accounts, qint32 id, QString* refusal)
{
    try {
        Transaction transaction({&accounts}, Transaction::Report);
        if (!transaction.begun())
            return false;
        if (mduBankMirror::PostingOf(accounts, id) > 0) {
            auto rs = accounts.OpenRecordSetOrThrow(
                QStringLiteral("select Description from BankAccountTransaction where BankAccountTransactionID=%1").arg(id));
            // The description is only for the message, so a row that cannot be found gives an
            // empty name, not an error.
            const QString description = rs->IsEOF() ? QString() : rs->Field(0).toString().trimmed();
            if (refusal)
                *refusal = QStringLiteral("\"%1\" is the bank side of a ledger posting and goes only with it: delete the "
                                          "posting under \"Clear All GL Transactions\", which deletes its counter-posting "
                                          "and this bank transaction with it.")
                               .arg(description);
            // Nothing has been written at this point, so leaving without commit changes no data.
            // This is the one path that sets refusal, which lets a caller tell a refusal from a
            // failure.
            return false;
        }
        // The commit runs only if the delete succeeded, and true is returned only when both did.
        return mduRegister::DeleteTransaction(accounts, id) && transaction.commit();
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("DeleteBankTransaction"), QString());
        return false;
    }
}

} // namespace cw::mduCleanUp
