/*
 * Describes one kind of database as plain data: its tables and its views. Nothing is created here;
 * two functions return the lists, and bankSchema() puts them together once and gives out a
 * reference. The views name tables and columns inside strings, so the compiler does not notice a
 * mismatch: a column renamed in the table list must also be renamed in the column lists, joins and
 * expressions below.
 */
#include "data/schema/SchemaCommon.h"

// The accounts database (Pennyroll.dat): banks, accounts, transactions, statements.

namespace cw::schema {

using enum ColType;

namespace {

// The members of an entry are positional: name, columns, a text, key pairs and a flag. A later
// member can be given only after the earlier ones, which is why nullptr, "" or {} stand in
// between. The three work tables at the end are the entries written here with the flag true. Text
// columns state their size; the other types go without.
std::vector<Table> bankTables()
{
    // Keys between tables are matched by type and not declared: a column that points at a Counter,
    // such as BankID or BankAccountID, is a Long. RepeatBKAccTransaction has a Counter of its own
    // named BankAccountTransactionID, so equal numbers there and in BankAccountTransaction are
    // unrelated rows. StatemetID is spelled the same way in the column, its key pair and the view
    // that reads it; change all of them together or none.
    return {
        {"Bank",
         {{"BankID", Counter}, {"Name", Text, 50}, {"Description", Text, 255}, {"AddressID", Long}, {"Notes", Memo},
          {"LastModified", Date}, {"UsageCount", Long}, {"Status", Text, 1}}},
        {"BankAccount",
         {{"BankAccountID", Counter}, {"Name", Text, 30}, {"Description", Text, 255}, {"OpeningDate", Date},
          {"BankID", Long}, {"BranchName", Text, 50}, {"BranchCode", Text, 20}, {"AccountNumber", Text, 30},
          {"AccountTypeID", Short}, {"OpeningBalance", Double}, {"AccountFee", Double}, {"InterestRate", Double},
          {"StatementPeriodID", Short}, {"LimitAmount", Double}, {"Conditions", Memo}, {"Notes", Memo},
          {"LastModified", Date}, {"UsageCount", Long}, {"Status", Text, 1}},
         nullptr,
         {{"Name", "Name"}}},
        {"AccountType", {{"AccountTypeID", Short}, {"Name", Text, 30}}},
        {"PayBy", {{"PaybyID", Short}, {"Name", Text, 30}, {"UsageCount", Long}}},
        // BankAccountID holds a BankAccount key, a 32-bit counter: a 16-bit column would fail on the
        // 32768th account.
        {"BankAccountPayBy",
         {{"BankAccountPayByID", Short}, {"BankAccountID", Long}, {"PayByID", Short}, {"LimitAmt", Double}}},
        {"BankAccountTransaction",
         {{"BankAccountTransactionID", Counter}, {"Description", Text, 255}, {"BankAccountID", Long},
          {"PayByID", Short}, {"PurchaseID", Long}, {"Amount", Double}, {"Week", Short}, {"Month", Short},
          {"Year", Short}, {"StampDate", Date}, {"TransactionDate", Date}, {"TransactionTypeID", Short},
          {"PeriodTypeID", Short}, {"Source", Text, 30}, {"SourceID", Long}, {"SourceSubID", Long},
          {"Status", Text, 1}},
         nullptr,
         {{"BankAccountID", "BankAccountID"}, {"PurchaseID", "PurchaseID"}, {"Year", "Year"}}},
        {"RepeatBKAccTransaction",
         {{"BankAccountTransactionID", Counter}, {"Description", Text, 255}, {"BankAccountID", Long},
          {"PayByID", Short}, {"Amount", Double}, {"StartDate", Date}, {"EndDate", Date},
          {"NextProcessDate", Date}, {"TransactionTypeID", Short}, {"PeriodTypeID", Short}}},
        {"Statement",
         {{"StatementID", Counter}, {"Name", Text, 50}, {"BankAccountID", Long}, {"StatementNumber", Long},
          {"StatementDate", Date}, {"StatementFromDate", Date}, {"StatementToDate", Date},
          {"OpeningBalance", Double}, {"Notes", Memo}, {"LastModified", Date}, {"Status", Text, 1}}},
        {"StatementAccountTransaction",
         {{"StatementAccountTransactionID", Counter}, {"StatemetID", Long}, {"BankAccountTransactionID", Long},
          {"LineNumber", Short}},
         nullptr,
         {{"BankAccountTransactionID", "BankAccountTransactionID"}, {"StatemetID", "StatemetID"}}},
        {"StatementPeriod", {{"StatementPeriodID", Short}, {"PeriodID", Text, 1}, {"PeriodValue", Short}}},
        {"Period", {{"PeriodID", Text, 1}, {"PeriodName", Text, 10}}},
        common::periodTypeTable(),
        common::messageTable(),
        common::systemTable(),
        common::summaryTable(),
        // Work tables of the bank window (register and statement lines) and of the year-end roll-over.
        {"BankTransactionBuffer",
         {{"BankAccountTransactionID", Long}, {"Description", Text, 255}, {"Payby", Text, 30}, {"Credit", Double},
          {"Debit", Double}, {"Balance", Double}, {"Week", Short}, {"Month", Short}, {"Year", Short},
          {"TransactionDate", Date}, {"Frequency", Text, 50}, {"LineNumber", Long}, {"OrderNumber", Long},
          {"Pick", Text, 1}},
         "",
         // A long register's first lines, and the line a user leaves, are found by key.
         {{"BankAccountTransactionID", "BankAccountTransactionID"}},
         true},
        {"BankStatementBuffer",
         {{"StatementAccountTransactionID", Long}, {"Description", Text, 255}, {"Payby", Text, 30},
          {"Credit", Double}, {"Debit", Double}, {"Balance", Double}, {"Week", Short}, {"Month", Short},
          {"Year", Short}, {"TransactionDate", Date}, {"LineNumber", Long}, {"OrderNumber", Long},
          {"Pick", Text, 1}},
         "",
         {},
         true},
        {"BankAccountSummary", {{"Amount", Double}, {"BankAccountID", Long}}, "", {}, true},
    };
}

// An entry holds the name, the source tables, the join and then any computed columns. A source may
// list the columns it takes: PayBy gives its key and Name but not UsageCount. The LEFT JOINs keep
// a transaction whose PayBy or PeriodType row is absent, while the INNER JOINs drop an account
// without its bank and a statement line without its transaction.
std::vector<View> bankViews()
{
    // Credit and Debit split the signed Amount: -25.5 gives Credit 0 and Debit 25.5, 40 gives
    // Credit 40 and Debit 0, and 0 gives 0 in both. Balance is just the row's own Amount. Together
    // with LineNumber, OrderNumber and Pick these columns carry the names used in the buffer
    // tables, so a rename has to cover both. In qryStatementTransaction StatemetID is left out of
    // the source list and offered as StatementID instead. In qryStatementPeriod a PeriodValue of 2
    // and the PeriodName Week make '2 Week'.
    return {
        {"qryBankAccount", {{"BankAccount"}, {"Bank"}},
         "BankAccount INNER JOIN Bank ON BankAccount.BankID = Bank.BankID"},
        // The bank window rebuilds the running balance and the line numbers itself; the query offers
        // the split of the amount and a stable order.
        {"qryBankTransaction", {{"BankAccountTransaction"}, {"PayBy", "PaybyID,Name"}, {"PeriodType", "PeriodTypeID,Name"}},
         "BankAccountTransaction LEFT JOIN PayBy ON BankAccountTransaction.PayByID = PayBy.PaybyID"
         " LEFT JOIN PeriodType ON BankAccountTransaction.PeriodTypeID = PeriodType.PeriodTypeID",
         {"IIf(BankAccountTransaction.Amount > 0, BankAccountTransaction.Amount, 0) AS Credit",
          "IIf(BankAccountTransaction.Amount < 0, -BankAccountTransaction.Amount, 0) AS Debit",
          "BankAccountTransaction.Amount AS Balance", "0 AS LineNumber",
          "BankAccountTransaction.BankAccountTransactionID AS OrderNumber", "'' AS Pick"}},
        {"qryStatementTransaction",
         {{"StatementAccountTransaction", "StatementAccountTransactionID,BankAccountTransactionID,LineNumber"},
          {"BankAccountTransaction"}, {"PayBy", "PaybyID,Name"}},
         "StatementAccountTransaction INNER JOIN BankAccountTransaction ON"
         " StatementAccountTransaction.BankAccountTransactionID = BankAccountTransaction.BankAccountTransactionID"
         " LEFT JOIN PayBy ON BankAccountTransaction.PayByID = PayBy.PaybyID",
         {"StatementAccountTransaction.StatemetID AS StatementID",
          "IIf(BankAccountTransaction.Amount > 0, BankAccountTransaction.Amount, 0) AS Credit",
          "IIf(BankAccountTransaction.Amount < 0, -BankAccountTransaction.Amount, 0) AS Debit",
          "BankAccountTransaction.Amount AS Balance",
          "StatementAccountTransaction.LineNumber AS OrderNumber", "'' AS Pick"}},
        {"qryStatementPeriod", {{"StatementPeriod", "StatementPeriodID"}},
         "StatementPeriod INNER JOIN Period ON StatementPeriod.PeriodID = Period.PeriodID",
         {"StatementPeriod.PeriodValue & ' ' & Period.PeriodName AS Period"}},
    };
}

} // namespace

const DatabaseSchema& bankSchema()
{
    // Built on the first call and kept until the program ends, so the reference stays valid for
    // callers. The language makes this first initialization happen once, even with several threads
    // calling.
    static const DatabaseSchema schema{DatabaseKind::Bank, bankTables(), bankViews()};
    return schema;
}

} // namespace cw::schema
