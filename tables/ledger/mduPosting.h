#pragma once

#include "data/clsDatabase.h"

#include <QDate>
#include <QString>

#include <optional>

// Double-entry postings: every posting is a pair of GLAccountTransaction rows that name each
// other in LinkedTransactionID. A pair is written in one ledger transaction, so a failure
// leaves neither row behind and no row ever names a partner that was not written.

namespace cw::mduPosting {

// The columns of a stored leg a rewrite writes. A new leg writes every one.
enum Column : unsigned {
    Account = 1u << 0,
    Amount = 1u << 1,
    Description = 1u << 2,
    Date = 1u << 3,
    Period = 1u << 4,
    Frequency = 1u << 5,
    Notes = 1u << 6,
    EveryColumn = (1u << 7) - 1,
};

struct Leg {
    // The row to rewrite; 0 or -1 (or a key no row holds) adds a row.
    qint32 key = -1;
    qint32 glAccountID = 0;
    double amount = 0;
    QString description;
    QDate transactionDate;
    int glPeriodID = 0;
    int periodTypeID = 6;
    QString notes;
    // Written on new rows, and on rewritten rows only while writeSource is true, so a pair
    // written by another window keeps its source when the ledger window edits it.
    bool writeSource = true;
    QString source;
    qint32 sourceID = 0;
    qint32 sourceSubID = 0;
    // Typed and recurring pairs store the partner's key as their SourceID.
    bool sourceIDIsPartner = false;
    // What a rewrite of the stored row writes (Column flags): a save of a line changed in one
    // column leaves the others as they are, a Null among them included. The week, month,
    // quarter and year are worked out from transactionDate and the status is posted on every
    // write; the source columns follow writeSource, the partner link is always written.
    unsigned columns = EveryColumn;
};

struct PairKeys {
    qint32 first = 0;
    qint32 second = 0;
};

// Writes both legs and links them. Month, Year, Quarter and Week (4 x month) follow each
// leg's date; Status is "P". Nothing (and no row changed) when any step fails; the database
// layer has then shown its error box.
[[nodiscard]] std::optional<PairKeys> WritePair(clsDatabase& ledger, const Leg& first, const Leg& second);

// Writes one leg on its own, partnered with no row (the odd last line of a journal). Its key;
// nothing when the write failed.
[[nodiscard]] std::optional<qint32> WriteLeg(clsDatabase& ledger, const Leg& leg);

// Deletes the posting `key` with its counter-posting (the row it names in LinkedTransactionID and
// any row that names it) and the bank rows that mirror them, in one transaction over both files,
// so the books stay balanced and the bank agrees. True when both are gone (also when `key` was
// gone already); false, with nothing deleted, when a write failed.
[[nodiscard]] bool DeletePair(clsDatabase& ledger, clsDatabase& accounts, qint32 key);

} // namespace cw::mduPosting
