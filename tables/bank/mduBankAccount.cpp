#include "tables/bank/mduBankAccount.h"

#include "tables/bank/clsBankAccount.h"
#include "tables/ledger/MoneyWrite.h"

#include <QString>

namespace cw::mduBankAccount {

bool DeleteAccount(clsDatabase& accounts, qint32 bankAccountID)
{
    clsBankAccount account;
    account.SetDatabase(&accounts);
    if (bankAccountID <= 0 || !account.IDExists(bankAccountID))
        return false;

    money::WriteTransaction transaction(accounts);
    if (!transaction.begun())
        return false;
    const QString id = QString::number(bankAccountID);
    const QString statements[] = {
        QStringLiteral("delete from StatementAccountTransaction where StatemetID in "
                       "(select StatementID from Statement where BankAccountID=%1)").arg(id),
        QStringLiteral("delete from Statement where BankAccountID=%1").arg(id),
        QStringLiteral("delete from BankAccountTransaction where BankAccountID=%1").arg(id),
        QStringLiteral("delete from RepeatBKAccTransaction where BankAccountID=%1").arg(id),
        QStringLiteral("delete from BankAccount where BankAccountID=%1").arg(id),
    };
    for (const QString& sql : statements)
        if (!accounts.Execute(sql))
            return false;
    return transaction.commit();
}

} // namespace cw::mduBankAccount
