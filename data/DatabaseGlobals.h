#pragma once

#include "data/clsDatabase.h"

// The four database objects of the run, made and opened by the start-up and kept until the end;
// the recipe book's object is closed and opened again on another book's file. Table objects,
// message catalogues and query objects reach the data only through these.

namespace cw {

inline clsDatabase* gProductDatabase = nullptr;  // Cartwise.dat
inline clsDatabase* gBankDatabase = nullptr;     // Pennyroll.dat
inline clsDatabase* gLedgerDatabase = nullptr;   // Tallybook.dat
inline clsDatabase* gRecipeDatabase = nullptr;   // the open recipe book

} // namespace cw
