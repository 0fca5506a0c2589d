/*
 * Describes the ledger database as data: ledgerTables lists its tables, ledgerViews its saved
 * queries, and ledgerSchema joins the two into one object that is built on first use and then
 * shared. Nothing here runs SQL; createTableSql, createIndexSql and createViewSql turn the entries
 * into statements. The model has no foreign keys, so tables are tied together here only by
 * matching ID columns and by the joins written in the views. A column renamed in a table must
 * therefore be renamed by hand in the index lists, view columns and joins that use it.
 */
#include "data/schema/SchemaCommon.h"

// The ledger database (Tallybook.dat): chart of accounts, postings, journals, budgets.

namespace cw::schema {

using enum ColType;

namespace {

// Gives the two budget detail tables the same twelve columns: false yields Amount1 to Amount12 as
// Double, true yields Amount1P to Amount12P as Single.
std::vector<Column> amountColumns(bool percent)
{
    // Column keeps only the pointer to its name, so the names must outlive the schema. String
    // literals do; a name put together in the loop from a temporary string would be left dangling.
    static const char* const names[] = {"Amount1", "Amount2", "Amount3", "Amount4", "Amount5", "Amount6",
                                        "Amount7", "Amount8", "Amount9", "Amount10", "Amount11", "Amount12"};
    static const char* const shares[] = {"Amount1P", "Amount2P", "Amount3P", "Amount4P", "Amount5P", "Amount6P",
                                         "Amount7P", "Amount8P", "Amount9P", "Amount10P", "Amount11P", "Amount12P"};
    std::vector<Column> out;
    // Both arrays need a name for each step of this loop, in number order, because the position in
    // the result becomes the stored column order.
    for (int i = 0; i < 12; ++i)
        out.push_back(percent ? Column{shares[i], Single} : Column{names[i], Double});
    return out;
}

Table budgetDetailTable()
{
    // These five columns come first, then the twelve amounts, the twelve P columns and four
    // closing ones, 33 in all.
    Table t{"BudgetDetail",
            {{"BudgetDetailID", Counter}, {"BudgetID", Long}, {"Name", Text, 225}, {"Description", Text, 255},
             {"GLAccountID", Long}}};
    for (const Column& c : amountColumns(false))
        t.columns.push_back(c);
    for (const Column& c : amountColumns(true))
        t.columns.push_back(c);
    // Added after the loops because the vector's order is the stored order; moving these lines
    // would change which column an insert without a column list fills.
    t.columns.push_back({"Notes", Memo});
    t.columns.push_back({"LineNumber", Short});
    t.columns.push_back({"LastModified", Date});
    t.columns.push_back({"Status", Text, 1});
    t.indexes = {{"BudgetID", "BudgetID"}, {"GLAccountID", "GLAccountID"}};
    return t;
}

Table budgetHistoryDetailTable()
{
    // History rows carry the amounts but no P columns, Notes, LastModified or Status. That makes 5
    // + 12 + 1 = 18 columns, so a BudgetDetail row cannot be copied here by position.
    Table t{"BudgetHistoryDetail",
            {{"BudgetHistoryDetailID", Counter}, {"BudgetHistoryID", Long}, {"Name", Text, 225},
             {"Description", Text, 255}, {"GLAccountID", Long}}};
    for (const Column& c : amountColumns(false))
        t.columns.push_back(c);
    t.columns.push_back({"LineNumber", Short});
    return t;
}

// Entries are filled by position: name, columns, key, indexes, work table flag. A null or omitted
// key makes the first column the primary key; an empty string means no key, as for GLSummary and
// GLPeriodSummary, whose rows may repeat an account. To reach the flag, the earlier positions have
// to be written out, hence the empty index list in GLSummary. GLPeriodSummary does not set the
// flag, so its unset numbers become 0 where those of GLSummary stay null.
std::vector<Table> ledgerTables()
{
    // GLAccountTransaction keeps one signed Amount, while Journal has separate Credit and Debit
    // columns. GLAccountID is Long wherever it points at the Counter of GLAccount; GLAccountTypeID
    // and GLAccountClassID are Short on both sides of their joins.
    return {
        // PeriodTypeID holds a PeriodType key, which is 16-bit.
        {"Budget",
         {{"BudgetID", Counter}, {"Name", Text, 50}, {"Description", Text, 50}, {"PeriodTypeID", Short},
          {"Notes", Memo}, {"LastModified", Date}, {"Status", Text, 1}}},
        budgetDetailTable(),
        {"BudgetHistory",
         {{"BudgetHistoryID", Counter}, {"BudgetID", Long}, {"PeriodTypeID", Short}, {"Name", Text, 50},
          {"HistoryDate", Date}}},
        budgetHistoryDetailTable(),
        common::periodTypeTable(),
        // Description takes the 255 characters the ledger account window's box accepts.
        {"GLAccount",
         {{"GLAccountID", Counter}, {"Name", Text, 225}, {"Description", Text, 255}, {"GLAccountNumber", Text, 30},
          {"GLAccountTypeID", Short}, {"GLAccountClassID", Short}, {"OpeningBalance", Double}, {"Notes", Memo},
          {"LastModified", Date}, {"UsageCount", Long}, {"Status", Text, 1}},
         nullptr,
         {{"Name", "Name"}}},
        {"GLAccountClass", {{"GLAccountClassID", Short}, {"Name", Text, 30}}},
        {"GLAccountType", {{"GLAccountTypeID", Short}, {"Name", Text, 30}}},
        {"GLPeriod", {{"GLperiodID", Short}, {"Name", Text, 30}, {"CanlendaMonth", Short}}},
        {"GLAccountTransaction",
         {{"GLAccountTransactionID", Counter}, {"Description", Text, 50}, {"GLAccountID", Long},
          {"GLPeriodID", Short}, {"Amount", Double}, {"Week", Short}, {"Month", Short}, {"Year", Short},
          {"Fortnight", Short}, {"Quarter", Short}, {"TransactionDate", Date}, {"TransactionTypeID", Short},
          {"PeriodTypeID", Short}, {"LinkedTransactionID", Long}, {"Source", Text, 50}, {"SourceID", Long},
          {"SourceSubID", Long}, {"Notes", Memo}, {"Status", Text, 1}},
         nullptr,
         // Balances sum Amount by account, reports by account before a year: with all three in
         // the account's index both sums read the index alone, never the postings' rows. The
         // descriptions a window wrote on an account (its list to type from) read the index by
         // account and source alone, already in order.
         {{"GLAccountID", "GLAccountID,Year,Amount"}, {"Year", "Year"}, {"LinkedTransactionID", "LinkedTransactionID"},
          {"GLAccountSource", "GLAccountID,Source,Description"}}},
        {"GLAccountToCategory", {{"GLAccountToCategoryID", Counter}, {"GLAccountID", Long}, {"CategorySubGroupID", Long}}},
        {"GLAccountToBankAccount", {{"GLAccountToBankAccountID", Counter}, {"GLAccountID", Long}, {"BankAccountID", Long}}},
        {"RepeatGLAccTransaction",
         {{"RepeatGLAccTransactionID", Counter}, {"Description", Text, 50}, {"GLAccountID", Long},
          {"LinkedGLAccountID", Long}, {"Amount", Double}, {"Notes", Memo}, {"PeriodTypeID", Short},
          {"StartDate", Date}, {"NextProcessDate", Date}, {"EndDate", Date}, {"GLPeriodID", Short},
          {"TransactionTypeID", Short}, {"Status", Text, 1}}},
        {"Journal",
         {{"JournalID", Counter}, {"GeneralLedgerID", Long}, {"GLAccountID", Long}, {"Description", Text, 50},
          {"Credit", Double}, {"Debit", Double}, {"GLPeriodID", Short}, {"TransactionDate", Date}, {"Notes", Memo},
          {"Status", Text, 1}}},
        {"GeneralLedger",
         {{"GeneralLedgerID", Counter}, {"Name", Text, 255}, {"Description", Text, 255}, {"Notes", Memo},
          {"LastModified", Date}, {"GeneralLedgerTypeID", Short}, {"UsageCount", Long}, {"Status", Text, 1}}},
        {"GeneralLedgerDetail", {{"GeneralLedgerDetailID", Counter}, {"GeneralLedgerID", Long}, {"Sql", Memo}}},
        {"GeneralLedgerType", {{"GeneralLedgerTypeID", Short}, {"Name", Text, 50}}},
        common::defaultMessageTable(),
        common::messageTable(),
        common::systemTable(),
        common::summaryTable(),
        // Work tables of the year-end roll-over and the period reports; both are filled by position or
        // by name from selects, so the column order is part of their format.
        {"GLSummary", {{"AccountAmount", Double}, {"GLAccountID", Long}}, "", {}, true},
        {"GLPeriodSummary",
         {{"GLAccountID", Long}, {"Name", Text, 225}, {"GLAccountClassID", Short}, {"GLAccountClassName", Text, 50},
          {"Year", Short}, {"ColumnIndex", Short}, {"Position", Short}, {"Amount", Double},
          {"OpeningBalance", Double}, {"Balance", Double}},
         ""},
    };
}

// Each entry lists the tables whose columns are offered and, separately, the joins; a source that
// stands only in the joins, such as LinkedRow, offers nothing. LEFT JOIN keeps a row whose lookup
// finds no match, INNER JOIN drops it. Offered names depend on all parts together: qryJournal
// gives the account as Name, while qryRepeatGLAccTransaction gives GLAccount.Name and
// PeriodType.Name because two of its parts have a Name.
std::vector<View> ledgerViews()
{
    // qryGLReportAccountTransaction splits the signed amount: 25 gives Credit 25 and Debit 0, -40
    // gives Credit 0 and Debit 40, and 0 gives 0 in both. In qryCategoryGLAccount the empty extras
    // and the null tail only fill the positions before the linked flag.
    return {
        {"qryBudgetDetails", {{"BudgetDetail"}, {"Budget"}, {"PeriodType"}},
         "BudgetDetail INNER JOIN Budget ON BudgetDetail.BudgetID = Budget.BudgetID"
         " LEFT JOIN PeriodType ON Budget.PeriodTypeID = PeriodType.PeriodTypeID"},
        {"qryGLAccount", {{"GLAccount"}, {"GLAccountClass"}, {"GLAccountType"}},
         "GLAccount LEFT JOIN GLAccountClass ON GLAccount.GLAccountClassID = GLAccountClass.GLAccountClassID"
         " LEFT JOIN GLAccountType ON GLAccount.GLAccountTypeID = GLAccountType.GLAccountTypeID"},
        {"qryGLAccountTransaction",
         {{"GLAccountTransaction"}, {"GLAccount", "Name,GLAccountClassID,GLAccountTypeID,GLAccountNumber"},
          {"GLAccountClass", "Name"}},
         "GLAccountTransaction INNER JOIN GLAccount ON GLAccountTransaction.GLAccountID = GLAccount.GLAccountID"
         " LEFT JOIN GLAccountClass ON GLAccount.GLAccountClassID = GLAccountClass.GLAccountClassID"},
        // The account named is the one of the pair row.
        {"qryGLAccountLinkedTransaction",
         {{"GLAccountTransaction"}, {"GLAccount", "Name", "LinkedAccount"}, {"PeriodType", "Name"}},
         "GLAccountTransaction LEFT JOIN GLAccountTransaction AS LinkedRow"
         " ON GLAccountTransaction.LinkedTransactionID = LinkedRow.GLAccountTransactionID"
         " LEFT JOIN GLAccount AS LinkedAccount ON LinkedRow.GLAccountID = LinkedAccount.GLAccountID"
         " LEFT JOIN PeriodType ON GLAccountTransaction.PeriodTypeID = PeriodType.PeriodTypeID"},
        {"qryGLReportAccountTransaction", {{"GLAccountTransaction"}, {"GLAccount", "Name,GLAccountClassID"}},
         "GLAccountTransaction INNER JOIN GLAccount ON GLAccountTransaction.GLAccountID = GLAccount.GLAccountID",
         {"IIf(GLAccountTransaction.Amount > 0, GLAccountTransaction.Amount, 0) AS Credit",
          "IIf(GLAccountTransaction.Amount < 0, -GLAccountTransaction.Amount, 0) AS Debit"}},
        {"qryJournal", {{"Journal"}, {"GLAccount", "Name"}},
         "Journal LEFT JOIN GLAccount ON Journal.GLAccountID = GLAccount.GLAccountID"},
        {"qryRepeatGLAccTransaction", {{"RepeatGLAccTransaction"}, {"GLAccount", "Name"}, {"PeriodType", "Name"}},
         "RepeatGLAccTransaction LEFT JOIN GLAccount ON RepeatGLAccTransaction.GLAccountID = GLAccount.GLAccountID"
         " LEFT JOIN PeriodType ON RepeatGLAccTransaction.PeriodTypeID = PeriodType.PeriodTypeID"},
        // Reads the category sub groups that the shell links in from the product database.
        {"qryCategoryGLAccount", {{"GLAccountToCategory"}, {"GLAccount", "Name"}, {"CategorySubGroup"}},
         "GLAccountToCategory INNER JOIN GLAccount ON GLAccountToCategory.GLAccountID = GLAccount.GLAccountID"
         " INNER JOIN CategorySubGroup ON GLAccountToCategory.CategorySubGroupID = CategorySubGroup.CategorySubGroupID",
         {},
         nullptr,
         true},
    };
}

} // namespace

const DatabaseSchema& ledgerSchema()
{
    // Built on the first call and kept until the program ends; C++ runs this initialisation once
    // even when several threads arrive together. ledgerTables and ledgerViews must not call
    // findTable or schemaOf, which could enter it again before it is complete.
    static const DatabaseSchema schema{DatabaseKind::Ledger, ledgerTables(), ledgerViews()};
    return schema;
}

} // namespace cw::schema
