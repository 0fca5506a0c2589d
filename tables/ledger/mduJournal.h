#pragma once

#include "data/clsDatabase.h"
#include "tables/ledger/mduLedgerAccount.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <QStringList>

#include <functional>

// The writes of the general ledger window below the window: named ledgers, their journals parked
// and posted as linked pairs with the bank mirror rows of bank-class lines, and the repeating
// rules kept as a list.
//
// Every line is checked before anything is written, and each write is one transaction over the
// ledger (and, for a post, the accounts) database: a bad line or a failed write leaves both files
// as they were and the journal as it was parked.

namespace cw::mduJournal {

// GeneralLedgerType keys the window relies on; any other type keeps journal lines.
inline constexpr int ParkFirstLedger = 2;
inline constexpr int RuleLedger = 3;

// One journal line as typed in the grid.
struct JournalLine {
    int row = 0;          // the grid row, for messages
    qint32 key = 0;       // the stored Journal row; 0 for a line not stored
    QString dateText;
    QString description;
    QString periodText;   // "GL Period": its leading number
    QString account;      // the posting account's name
    double credit = 0;
    double debit = 0;
    QString notes;
};

// A line written by a pass: a description and an account. Rows missing either are not lines, but
// the lines below them still are (an empty row inserted between lines keeps those below). A row
// given to a park or post with a figure, or with a description other than the row above's (which
// a row passed over takes), but missing its account or description refuses the write: it names
// the line, which is not dropped without a word.
bool IsLine(const QString& description, const QString& account);

// The running balance down the lines and whether the journal may be posted: the second line of a
// pair whose period differs from its first line's does not count; a journal posts when it ends at
// a balance of 0 (compared as a number) and some line carries an amount.
struct Balance {
    QList<double> balances;   // after each line
    bool post = false;
};
Balance RunningBalance(const QList<JournalLine>& lines);

struct [[nodiscard]] Result {
    bool ok = false;
    // What refused the write, naming the line; empty when a write failed and the data layer has
    // shown its own box.
    QString problem;
    // The grid row of the line that refused it; 0 when none.
    int problemRow = 0;
    // What the write did differently from what was asked (a mirror row it could not write).
    QStringList notices;
    // By grid row: the stored Journal row after a park, the posting after a post.
    QHash<int, qint32> keys;
    // The ledger SaveLedgerWith wrote; 0 when it wrote none.
    qint32 ledgerID = 0;
};

// Stores the lines as the ledger's journal (status "P"), kept by key: a line that names a stored
// row of the ledger writes only what it shows otherwise (left as it was, it writes nothing), the
// stored rows no line keeps are deleted and the other lines added. The journal reads back in the
// order of its keys, the order its lines pair in, so the lines from one typed in between the
// stored ones (or moved above them) on are added anew after them. A park-first ledger stores
// every line as a new row.
Result ParkJournal(clsDatabase& ledger, qint32 ledgerID, const QList<JournalLine>& lines, bool parkFirst);

// A cell of a journal line that the stored journal holds otherwise, found by the read-back after
// a save: the line's grid row, its column by the grid's header ("Notes") and the stored value as
// text. A line the journal does not hold at all names no column.
struct NotAsShown {
    int row = 0;
    QString column;
    QString stored;
};

// The lines (rows with a description and an account) that the ledger's stored journal does not
// hold as shown, compared column by column as a park writes them (amounts to the cent, the
// period's number, the account by name, the date's day); with the stored lines that no line
// keeps (by its key), named by row 0 and their description. Empty when the journal is as shown.
QList<NotAsShown> JournalNotAsShown(clsDatabase& ledger, qint32 ledgerID, const QList<JournalLine>& lines);

// The posted lines (those the post gave a posting, `postingKeys` by grid row, as Result::keys
// holds them) whose posting is not as the line showed it: its date, description, period, account
// and amount (the credit less the debit, to the cent), each named by the grid's header; a line
// with an amount that the post gave no posting names no column.
QList<NotAsShown> PostedNotAsShown(clsDatabase& ledger, const QList<JournalLine>& lines,
                                   const QHash<int, qint32>& postingKeys);

// Posts the lines, two by two, as linked pairs (an odd last line alone), each bank-class line
// with its mirror row; a journal ledger's stored journal is then emptied, a park-first ledger's is
// parked first and kept. In a park-first ledger a line with neither credit nor debit is left out.
Result PostJournal(clsDatabase& ledger, clsDatabase& accounts, qint32 ledgerID, const QList<JournalLine>& lines,
                   bool parkFirst, const mduLedgerAccount::Context& context);

// One row of the rule grid.
struct RuleLine {
    int row = 0;
    qint32 key = 0;       // the RepeatGLAccTransaction row it shows
    QString startDateText;
    QString description;
    double amount = 0;
    QString frequency;    // a period type's name
    // False: the row is as it was shown and its rule keeps what is stored.
    bool write = true;
    // The rule's amount when the row was shown: a rule written only where it still holds it (a
    // rule another window saved since is not written over); nothing: not checked.
    std::optional<double> amountShown;
};

// The rule grid is the whole list of rules: each row to write rewrites its rule's start date,
// description, amount and frequency. Without `shownKeys` the rules no row shows are deleted; with
// them only the rules that were shown and no row shows any more (taken out of the grid), so a rule
// another window added since stays. Account, due date and the other columns keep their stored
// values. A rule found changed or gone since it was shown stops the save, its problem naming it.
Result SaveRules(clsDatabase& ledger, const QList<RuleLine>& rows, const QList<qint32>* shownKeys = nullptr);

// What a save of a ledger writes beside the ledger's row: nothing, its rules (a rule ledger), or
// its journal parked or posted.
struct Details {
    enum class Kind { Nothing, Rules, Park, Post };
    Kind kind = Kind::Nothing;
    QList<JournalLine> lines;                   // Park, Post
    bool parkFirst = false;                     // Park, Post
    QList<RuleLine> rules;                      // Rules
    const QList<qint32>* shownRuleKeys = nullptr;   // Rules: as SaveRules takes them
    mduLedgerAccount::Context context;          // Post
};

// Writes what `details` asks for the ledger `ledgerID` (ParkJournal, PostJournal or SaveRules);
// nothing asked is a write that succeeded.
Result WriteDetails(clsDatabase& ledger, clsDatabase& accounts, qint32 ledgerID, const Details& details);

// A named ledger's own fields.
struct LedgerFields {
    QString name;
    QString description;
    QString notes;
    int typeID = 0;
};

// Adds or rewrites the ledger of that name (UsageCount 0 when new, + 1 when rewritten); its key,
// or -1 when nothing was written. An empty description or notes over a stored ledger's none
// leaves none.
[[nodiscard]] qint32 SaveLedger(clsDatabase& ledger, const LedgerFields& fields, const QDateTime& now);

// As SaveLedger, with what goes with the ledger (its journal parked, its rules) written by `with`
// in the same transaction: when `with` refuses or fails, the ledger row is taken back as well, so a
// save refused at a journal line leaves a new ledger unwritten. `with`'s answer, with the ledger.
Result SaveLedgerWith(clsDatabase& ledger, const LedgerFields& fields, const QDateTime& now,
                      const std::function<Result(qint32 ledgerID)>& with);

// Deletes the ledger with its detail rows and its journal in one transaction.
[[nodiscard]] bool DeleteLedger(clsDatabase& ledger, qint32 ledgerID);

// The key of the first ledger of that name; -1 when none.
qint32 LedgerIDByName(clsDatabase& ledger, const QString& name);

} // namespace cw::mduJournal
