#pragma once

#include <QString>

// Translation of the stored vocabulary: the names and descriptions kept in the databases are
// replaced by the texts of a translation file, one "stored text=translation" line each.
//
// Guarantees:
// - One database is translated in one transaction: a failed write (a translation too long for
//   its column, a name the unique index refuses) leaves that database exactly as it was.
// - Each stored value is looked up once, so a translation that is itself a key of the file is
//   not translated a second time.

namespace cw::mduCartwise {

// The vocabulary a translation file puts in force: the part of its file name after a leading
// "DB" ("DBFrench" gives "French"); empty when the name does not start so or nothing follows.
QString VersionLocationOfTranslationFile(const QString& path);

struct TranslationReport {
    bool ok = false;
    int valuesChanged = 0;
    QString error;   // a sentence for the user when ok is false
};

// Translates the `Name` and `Description` values of every table of the product, accounts, ledger
// and open recipe-book databases, in that order, stopping at the first database that fails. When
// all succeeded, writes the System record's VersionLocation (only when the file name yields one)
// and LastUpdateDate, and loads gVocabulary again from the vocabulary now in force.
TranslationReport TranslateStoredNames(const QString& translationFile);

} // namespace cw::mduCartwise
