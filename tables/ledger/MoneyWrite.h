#pragma once

#include "data/clsDatabase.h"

#include <QString>

// What the money writers of the bank and ledger tables share: one transaction per write that
// rolls back unless committed, and SQL statements whose only texts pass the quoting helper.

namespace cw::money {

// Begins a transaction on the database; the destructor rolls it back unless commit() ran.
class WriteTransaction {
public:
    explicit WriteTransaction(clsDatabase& db);
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;

    bool begun() const { return m_begun; }
    bool commit();

private:
    clsDatabase& m_db;
    bool m_begun = false;
    bool m_done = false;
};

// Runs an action statement; false (after the data layer's error box) when it failed.
bool execute(clsDatabase& db, const QString& sql);

// A text as an SQL literal: in apostrophes, apostrophes inside doubled.
QString quoted(const QString& text);

} // namespace cw::money
