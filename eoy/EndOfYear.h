#pragma once

#include "data/clsDatabase.h"
#include "lib/HouseholdLock.h"
#include "lib/mduLibDates.h"
#include "platform/Clock.h"

#include <QDate>
#include <QString>

#include <functional>

// The year-end roll-over of a household: carries the bank and ledger balances of the years that
// are removed into the accounts' opening balances, removes the old purchases, bank transactions,
// budget snapshots and postings, rolls the year-named summary rows forward and advances the
// current year of the product, accounts and ledger databases.
//
// The run is all or nothing: it writes inside one transaction per database, committed together
// at the end; the first statement that fails stops it, every database is rolled back and the
// user is told. Balances are carried for every year up to the cut year, so rows of a year that
// was never rolled over keep their money in the opening balance instead of vanishing; a bank
// account that had rows carried opens on 1 January of the first kept year.

namespace cw::eoy {

inline const QString kProgramTitle = QStringLiteral("Cartwise End Of Year Process");
inline const QString kDefaultYearsToKeep = QStringLiteral("2");

// The installation folder the main program records (its program folder, no trailing separator);
// empty when missing.
QString GetInstallPath();
// <install path>/../Databases/, cleaned, ending in a separator.
QString DatabaseFolder(const QString& installPath);
// Help on an error box of this program opens the help contents of the installation in the
// desktop's browser: the program has no help window of its own, and its windows have no pages.
void InstallErrorHelp(const QString& installPath);
// The "Keeping History Period" of the main window's settings file of the user (the user's folder
// of the installation, or ini/ when the user has no name): the whole years before the word "Year"
// of the key's current value. Missing, malformed, not a whole number, or 0 and less give "2".
QString GetKeepingYears(const QString& installPath, const QString& userName);
// The databases' password: the "Password" line of <install path>/ini/Database.ini.
QString ReadDatabasePassword(const QString& installPath);
// How long the program waits for the household before it refuses: Cartwise lets it go as it
// starts this program and ends.
inline constexpr int kHouseholdWaitMs = 5000;

// CurrentYear minus the years to keep, as text.
QString GetCutYear(const QString& currentYear, const QString& yearsToKeep);
// True when today's year is later than CurrentYear: the test Cartwise makes before it starts
// this program.
using mduLib::EndOfYearDue;

// Told the progress (10 to 90) and the label of the step that starts or has ended.
using StepReport = std::function<void(int progress, const QString& label)>;

// The roll-over on three open databases. True when it was committed; false after the error box
// of the failing statement and a box saying that nothing was changed.
bool RunRollOver(clsDatabase& product, clsDatabase& bank, clsDatabase& ledger, const QString& currentYear,
                 const QString& yearsToKeep, const StepReport& report = {});

// The program's start: the installation, the three databases, the settings record and the
// version gate.
class EndOfYearSession {
public:
    // False after the reason was shown (the household in use by another program, a database that
    // cannot be opened, a database of another version); the databases opened so far stay open
    // until the session ends.
    bool Start(int householdWaitMs = kHouseholdWaitMs);
    bool Due() const { return EndOfYearDue(m_currentYear, cw::today()); }
    QString CutYear() const { return GetCutYear(m_currentYear, m_yearsToKeep); }
    bool RollOver(const StepReport& report = {});
    // Closes the databases and lets the household go.
    void CloseDatabases();

    QString installPath() const { return m_installPath; }
    QString yearsToKeep() const { return m_yearsToKeep; }
    QString version() const { return m_version; }
    QString versionLocation() const { return m_versionLocation; }
    QString currentYear() const { return m_currentYear; }
    clsDatabase& product() { return m_product; }
    clsDatabase& bank() { return m_bank; }
    clsDatabase& ledger() { return m_ledger; }

private:
    void readSystemRecord();

    QString m_installPath;
    QString m_yearsToKeep = kDefaultYearsToKeep;
    QString m_version;
    QString m_versionLocation;
    QString m_currentYear;
    std::unique_ptr<HouseholdLock> m_household;
    clsDatabase m_product;
    clsDatabase m_bank;
    clsDatabase m_ledger;
};

} // namespace cw::eoy
