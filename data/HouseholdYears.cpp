/*
 * Reads the current year of three databases and, when two of them differ, builds one message that
 * lists every year found and tells the user to restore. Files without a year take no part in the
 * comparison.
 */
#include "data/HouseholdYears.h"

#include <QFileInfo>

namespace cw {
namespace {

int currentYearOf(clsDatabase& db)
{
    try {
        std::unique_ptr<Recordset> rs = db.OpenRecordSetOrThrow(QStringLiteral("select CurrentYear from System"));
        // No System row gives 0, the same as a failed read, and the caller skips both.
        if (rs->IsEOF())
            return 0;
        return rs->Field(0).toInt();
    } catch (const DataError&) {
        return 0;
    }
}

} // namespace

QString SplitYearsText(clsDatabase& product, clsDatabase& bank, clsDatabase& ledger)
{
    const struct {
        clsDatabase* db;
        const char* role;
    } files[] = {{&product, "the product database"}, {&bank, "the accounts database"}, {&ledger, "the ledger"}};
    QStringList held;
    int first = 0;
    bool split = false;
    for (const auto& f : files) {
        const int year = currentYearOf(*f.db);
        if (year <= 0)
            continue;
        // The first year found is the measure for the rest: 2023, 2023, 2024 is split at the third
        // file, while 0, 2024, 2024 is not split.
        if (first == 0)
            first = year;
        else if (year != first)
            split = true;
        held << QStringLiteral("%1 (%2) is at %3")
                    .arg(QLatin1String(f.role), QFileInfo(f.db->DatabaseLongName()).fileName())
                    .arg(year);
    }
    if (!split)
        return QString();
    return QStringLiteral("The databases do not agree on the current year: %1. An end-of-year roll-over was "
                          "interrupted before it had changed every database, so the end-of-year program will not run "
                          "on them. Restore the databases from the backup set made before the roll-over (in the "
                          "DatabaseBackup folder), then start Cartwise again.")
        .arg(held.join(QStringLiteral(", ")));
}

} // namespace cw
