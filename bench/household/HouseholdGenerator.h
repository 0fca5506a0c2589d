#pragma once

#include <QString>

// Builds a large, realistic household for the benchmarks: a data folder laid out like the program's
// (<home>/Databases/...) whose databases hold years of shopping, banking and book-keeping. The
// content is drawn from a fixed seed, so two runs give the same rows.

namespace cwbench {

struct HouseholdSize {
    int products = 5000;
    int years = 10;              // weekly purchases over this many years
    int linesPerPurchase = 30;
    int bankTransactions = 20000;
    int ledgerPostings = 60000;  // rows, so half as many pairs
    int recipeBooks = 4;
    int recipesPerBook = 300;
};

struct HouseholdReport {
    bool ok = false;
    QString error;
    qint64 bytesOnDisk = 0;   // every file under <home>/Databases
    double seconds = 0;
    qint64 purchases = 0;
    qint64 purchaseLines = 0;
    qint64 bankTransactions = 0;
    qint64 ledgerPostings = 0;
    qint64 recipes = 0;
};

// Creates the databases in `home`/Databases (which must not hold them yet) and fills them.
HouseholdReport generateHousehold(const QString& home, const QString& password, const HouseholdSize& size = {});

// The size on disk of every file below a folder.
qint64 folderBytes(const QString& folder);

} // namespace cwbench
