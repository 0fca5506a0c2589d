#pragma once

#include "data/clsDatabase.h"

#include <QString>

// What the money writers of the bank and ledger tables share: one transaction per write that
// rolls back unless committed, with its failures shown in the data layer's error box.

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

} // namespace cw::money
