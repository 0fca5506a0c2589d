#pragma once

#include "data/clsDatabase.h"
#include "tables/ledger/mduPosting.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// The writes of the ledger windows below the windows: a ledger account with its bank twin, the
// rows of a posting grid as linked pairs, the repeating rules and their processing, and the
// bank mirror rows of postings on bank-class accounts.
//
// Every save runs in one transaction over the ledger and accounts databases, so a failure
// anywhere (a leg, a mirror row, a rule) leaves both files as they were. Rows are checked before
// anything is written: a row naming an unknown account, frequency or date refuses the whole save.

namespace cw::mduLedgerAccount {

inline constexpr int BankClass = 4;
inline constexpr int PostingType = 0;

// What the writers need of the program, which the tables cannot reach.
struct Context {
    // The writing window's name, stored as the Source of its postings and mirror rows.
    QString source;
    // The keys of the defaults file whose value is a ledger account's key. The first one that names
    // a bank account is the bank account of its mirror rows (the name entry a save makes; the
    // "<name> Link" entry beside it names none).
    std::function<QStringList(qint32 glAccountID)> defaultsKeysOf;
    // The ledger year's first month ("GL Period Start On").
    int fiscalStartMonth = 1;
    QDate today;
};

struct AccountFields {
    QString name;
    QString description;
    QString accountNumber;
    int classID = 0;
    int typeID = 0;
    double openingBalance = 0;
    QString notes;
};

struct Account {
    qint32 id = 0;
    QString name;
    int classID = 0;
    int typeID = 0;
};

// The first account of that name (blanks around it ignored); nothing for an empty or unknown name.
std::optional<Account> AccountByName(clsDatabase& ledger, const QString& name);
// The account of that key; nothing for a key of no account.
std::optional<Account> AccountByID(clsDatabase& ledger, qint32 id);

// The bank account whose name the defaults file gives for a ledger account; empty when none.
QString BankAccountNameOf(clsDatabase& accounts, qint32 glAccountID, const Context& context);

// A posting account of the bank class: it has a twin bank account and mirror rows.
bool IsBankAccount(int classID, int typeID);

// Why an account cannot be saved under its name; empty when it can. A bank-class posting account's
// name keys the defaults file and names its twin bank account.
QString NameProblem(const AccountFields& fields);

// The defaults keys a rename moves (old key, new key).
using KeyRenames = QList<QPair<QString, QString>>;
// Renames the defaults file's keys: empty when done, else why not (the file is left as it was).
using RenameDefaults = std::function<QString(const KeyRenames& renames)>;

// Renames a stored account. A bank-class posting account takes along its twin, the bank account
// of its old name when the link row or its defaults entry ties it to the account, and its
// defaults keys "<name>" and "<name> Link": the twin keeps receiving the account's mirror rows
// and a later save finds it by the new name instead of making a second one. The rows are renamed
// in one transaction over both files; `renameDefaults` runs last within it, so a refused file
// takes the rows back, and is called again with the keys reversed when the commit then fails.
// Empty when renamed, else why not (nothing changed): a name in use by another account or bank
// account, or one a bank account's name cannot be, is refused; the data layer shows its own box
// for a failed write and the answer is then "The account could not be renamed.".
QString RenameAccount(clsDatabase& ledger, clsDatabase& accounts, qint32 accountID, const QString& newName,
                      const Context& context, const RenameDefaults& renameDefaults);

// One row of a posting grid, as typed.
struct PostingRow {
    int row = 0;            // the grid row, for messages
    qint32 key = 0;         // the stored leg on the window's account; 0 for a new row
    QString dateText;
    int glPeriodID = 0;
    QString description;
    double amount = 0;
    QString linkedAccount;  // the other account's name
    QString frequency;      // a period type's name; empty counts as one-off
    QString notes;
    // The amount of the account's repeating rule of this description when the row was shown,
    // nothing when it had none; checked when `ruleShownKnown`: a rule another window stored,
    // changed or deleted since is not written over, and the save stops saying so.
    bool ruleShownKnown = false;
    std::optional<double> ruleShown;
    // The columns of a stored row the person changed (mduPosting::Column flags): its save writes
    // only those that differ from the stored leg, so a column another window stored meanwhile
    // and nobody changed here keeps that window's value. Every column where the grid's lines were
    // added to or taken out of, and the row stands for itself.
    unsigned changedColumns = mduPosting::EveryColumn;
    // The line as the window showed it, where only its changed columns are written: a changed
    // column another window stored since stops the save and is told.
    std::shared_ptr<const PostingRow> shown;
};

// A posting row the household does not hold as the grid shows it, found by the read-back after a
// save: its grid row, the columns that differ (mduPosting::Column; every one for a row whose
// posting is not stored) and what the stored posting holds in each, as text.
struct PostingNotAsShown {
    int row = 0;
    unsigned columns = 0;
    QHash<unsigned, QString> stored;
};

// The rows (with a description and an other account) whose stored posting on the account is not
// as shown, compared as a save compares a row with its posting.
QList<PostingNotAsShown> PostingsNotAsShown(clsDatabase& ledger, qint32 accountID, const QList<PostingRow>& rows);

struct [[nodiscard]] SaveResult {
    bool ok = false;
    qint32 accountID = -1;
    // What stopped the save (a row or a field named); empty when a write failed and the data layer
    // has shown its own box.
    QString problem;
    // Things the save did differently from what was asked (a mirror row it could not write).
    QStringList notices;
    // The defaults entries the caller keeps after the commit (key, value): a key already in the
    // file takes the value, any other is added.
    QList<QPair<QString, QString>> newDefaults;
    // The stored leg on the window's account of each saved row, by grid row.
    QHash<int, qint32> legKeys;
};

// Saves the account (found by name, else added) and the grid's rows that have a description and
// a linked account, all in one transaction. A bank-class posting account also gets its twin
// bank account and link row when no bank account has its name.
SaveResult SaveAccountAndPostings(clsDatabase& ledger, clsDatabase& accounts, const AccountFields& fields,
                                  const QList<PostingRow>& rows, const Context& context);

// What goes with a stored account whose row its window wrote itself (only the columns the person
// changed): the twin bank account and link row of a bank-class posting account that has none, and
// the grid's rows, in one transaction (inside the window's, when it has one open). The account's
// row is not written here.
// The amount of the account's repeating rule of that description; nothing when it has none.
std::optional<double> RuleAmount(clsDatabase& ledger, qint32 accountID, const QString& description);

SaveResult SaveAccountDetails(clsDatabase& ledger, clsDatabase& accounts, const AccountFields& fields, qint32 accountID,
                              const QList<PostingRow>& rows, const Context& context);

// The rows alone, for an account that is stored (the grid saved before it is filled again).
SaveResult SavePostings(clsDatabase& ledger, clsDatabase& accounts, qint32 accountID, const QList<PostingRow>& rows,
                        const Context& context);

// Keeps the repeating rule of a saved row, keyed by account and description: a one-off row
// deletes the rule, a repeating one adds or rewrites it with its next date one period after the
// row's date. Within the caller's transaction; false when a write failed.
[[nodiscard]] bool SaveRepeatRule(clsDatabase& ledger, qint32 accountID, qint32 linkedAccountID, const QString& description,
                    int periodTypeID, double amount, const QString& notes, const QDate& date);

// One pass over the rules due on the context's day: each rule makes the pair of its next date,
// the bank mirror rows of its bank-class legs, and moves on one period, all in one transaction.
// Rules of a type that does not repeat, with amount 0 or naming an account that is gone are
// skipped. True when a rule it moved is still due. `made` counts the pairs written.
[[nodiscard]] bool ProcessDueRules(clsDatabase& ledger, clsDatabase& accounts, const Context& context, int* made = nullptr,
                     QStringList* notices = nullptr);
// Passes until no rule is due; the pairs written.
int ProcessAllDueRules(clsDatabase& ledger, clsDatabase& accounts, const Context& context,
                       QStringList* notices = nullptr);

// Writes the mirror row of a leg on a bank-class account into the bank account
// is named: `key` rewrites that row (below 1: a new row, whose SourceID is `key`). The row's key;
// 0 when no bank account has that name or the write failed.
[[nodiscard]] qint32 WriteBankMirrorTransaction(clsDatabase& accounts, const QString& bankAccountName, const QDate& date,
                                  double amount, const QString& description, qint32 key, qint32 legID,
                                  const QString& source);

// A new mirror row of a journal posting: its SourceID and SourceSubID both name the posting.
// The row's key; 0 when no bank account has that name or the write failed.
[[nodiscard]] qint32 WritePostingMirror(clsDatabase& accounts, const QString& bankAccountName, const QDate& date, double amount,
                          const QString& description, qint32 postingID, const QString& source);

// Where a posting came from, for the balloon over its description: a purchase's posting lists the
// purchase's lines of the posting's category sub group (from the product database), a posting of
// the ledger account window the leg it is paired with. Each line is a name and an amount, the
// amounts lined up at the 50th character. Nothing for another source or an unknown posting.
struct SourceTip {
    QString title;   // "Purchase in <description>", "GLAccount in <description>"
    QString text;
};
std::optional<SourceTip> SourceTipOf(clsDatabase& ledger, clsDatabase& product, qint32 postingID, const QString& description);

// Every account's posting total, by account, from one grouped query.
QHash<qint32, double> AccountTotals(clsDatabase& ledger);
// One account's posting total, the same sum AccountTotals gives it (0 for an account without
// postings), read from the index on the account's key.
double AccountTotal(clsDatabase& ledger, qint32 accountID);

// The order of an account's history: by date, description or amount, each then by key.
enum class HistoryOrder { Date, Description, Amount };

// A posting of an account's history with the account's balance after it. The texts are the
// fields as a grid fill shows them.
struct HistoryRow {
    qint32 key = 0;
    QString dateText;
    QString periodText;
    QString description;
    double amount = 0;
    double balance = 0;
    QString notes;
};

// The account's postings of a year (month 0: the whole year) or of one of its months, in `order`,
// each with the running balance from `opening` and every posting before the period. The balance
// adds the stored amounts, as the account's closing balance does.
QList<HistoryRow> HistoryRows(clsDatabase& ledger, qint32 accountID, int year, int month, HistoryOrder order,
                              double opening);

} // namespace cw::mduLedgerAccount
