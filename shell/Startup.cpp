#include "shell/Startup.h"

#include "data/DatabaseGlobals.h"
#include "data/HouseholdYears.h"
#include "data/clsDatabase.h"
#include "data/schema/mduSchema.h"
#include "lib/Globals.h"
#include "lib/ProgramVersion.h"
#include "lib/mduDesktop.h"
#include "lib/mduLibDates.h"
#include "lib/mduLibSettings.h"
#include "platform/Clock.h"
#include "platform/Desktop.h"
#include "platform/FileModes.h"
#include "platform/MessageService.h"
#include "platform/Registry.h"
#include "shell/ShellGlobals.h"
#include "shell/frmMain.h"
#include "shell/WindowRegistry.h"
#include "shell/mduControl.h"
#include "shell/mduHousehold.h"
#include "shell/mduYearDatabases.h"
#include "shell/services/mduHelp.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace cw {
namespace {

void fail(const QString& text)
{
    messages().show({.title = QStringLiteral("Cartwise"), .text = text, .icon = MsgIcon::Critical});
}

// The automatic start runs the program only on the days its schedule names (the main window's
// setting "Auto Start Days", e.g. "Mon Thu"; "Every Day" or empty runs every day), once a day.
bool autoStartToday()
{
    SettingsArray settings;
    mduLib::LoadPropertyFile(gUserFolder + QStringLiteral("frmMain.ini"), settings);
    const QString days = mduLib::LookupValue(QStringLiteral("Auto Start Days"), settings).section(QLatin1Char(','), 0, 0);
    const QDate now = today();
    const QString last = GetSetting(QStringLiteral("Cartwise"), QStringLiteral("Setting"), QStringLiteral("LastAutoStart"));
    if (last == now.toString(Qt::ISODate))
        return false;
    const QString dayName = QLocale(QLocale::English).dayName(now.dayOfWeek(), QLocale::ShortFormat);
    const bool due = days.isEmpty() || days == QStringLiteral("0") || days.contains(QStringLiteral("Every"), Qt::CaseInsensitive)
                     || days.contains(dayName, Qt::CaseInsensitive);
    if (due)
        SaveSetting(QStringLiteral("Cartwise"), QStringLiteral("Setting"), QStringLiteral("LastAutoStart"), now.toString(Qt::ISODate));
    return due;
}

// The System version of a database before the update scripts run; empty when unreadable.
QString storedVersion(clsDatabase* db)
{
    if (!db || !db->IsOpen())
        return QString();
    std::unique_ptr<Recordset> rs;
    if (!db->OpenRecordSet(QStringLiteral("SELECT Version FROM System WHERE SystemID = 1"), rs, 4) || !rs)
        return QString();
    return rs->Field(0).toString().trimmed();
}

StartResult start(const mduCartwise::StartOptions& options);

} // namespace

bool UpdateHouseholdFiles(QString* error)
{
    using mduSchema::DatabaseKind;
    const QList<QPair<clsDatabase*, DatabaseKind>> dbs = {{gProductDatabase, DatabaseKind::Product},
                                                           {gBankDatabase, DatabaseKind::Bank},
                                                           {gLedgerDatabase, DatabaseKind::Ledger},
                                                           {gRecipeDatabase, DatabaseKind::Recipe}};
    for (const auto& [db, kind] : dbs)
        if (db && db->IsOpen() && !mduSchema::UpdateDatabase(*db, kind, error))
            return false;
    return true;
}

StartResult StartCartwise(const mduCartwise::StartOptions& options)
{
    MakeNewFilesOwnerOnly();
    // The boxes a start can stop with come before the main window: they carry the icon too. The
    // desktop entry's name ties the windows to the installed entry (and its icon) on Wayland.
    QApplication::setWindowIcon(programIcon());
    QGuiApplication::setDesktopFileName(mduLib::kDesktopId);
    // An error box of the start offers its Help before the main window is there.
    mduFormLib::InstallErrorHelp();
    StartResult result = start(options);
    // A start that does not run lets the household go, whichever step stopped it.
    if (result.outcome != StartResult::Outcome::Run)
        mduCartwise::ReleaseHousehold();
    return result;
}

namespace {

StartResult start(const mduCartwise::StartOptions& options)
{
    StartResult result;
    QString error;
    // Before anything is written: a second program on the same household stops here.
    if (!mduCartwise::TakeHousehold(options.home, &error)) {
        fail(error);
        return result;
    }
    const QString shareFolder = options.shareFolder.isEmpty() ? mduCartwise::ShareFolder() : options.shareFolder;
    if (!mduCartwise::SetUpFolders(options.home, shareFolder, &error)) {
        fail(error);
        return result;
    }
    if (options.autoStart && !autoStartToday()) {
        result.outcome = StartResult::Outcome::Quit;
        return result;
    }
    if (mduControl::DatabasePassword().isEmpty()) {
        fail(QStringLiteral("The database password setting is missing from %1Database.ini. Restore that file from "
                            "the program's share/ini folder.").arg(gIniFolder));
        return result;
    }
    const bool firstStart = !QFileInfo::exists(gProductDatabasePath);
    if (!mduCartwise::CreateMissingDatabases(&result.created, &error)) {
        fail(QStringLiteral("The databases could not be made in %1: %2").arg(gDatabasesFolder, error));
        return result;
    }
    // A file cut off or of another format would stop the open with the engine's raw error: the
    // user learns which file it is and how to put back a backup instead.
    if (const QStringList damaged = mduCartwise::DamagedDatabaseHeaders(); !damaged.isEmpty()) {
        messages().show({.title = QStringLiteral("Damaged Database"),
                         .text = damaged.join(QStringLiteral("\n\n")),
                         .icon = MsgIcon::Critical});
        return result;
    }
    if (!mduCartwise::OpenDatabases()) {
        ShutdownCartwise();
        return result;
    }
    const QString ledgerVersion = storedVersion(gLedgerDatabase);
    const QString productVersion = storedVersion(gProductDatabase);
    if (!UpdateHouseholdFiles(&error))
        fail(QStringLiteral("An update script failed; the database keeps its old version. %1").arg(error));
    mduCartwise::SystemRecord system;
    mduCartwise::ReadSystemRecord(system);
    if (system.version.trimmed() != programVersion()) {
        messages().show({.title = QStringLiteral("Invalid version"),
                         .text = QStringLiteral("Cartwise  %1 cannot use database %2").arg(programVersion(), system.version),
                         .icon = MsgIcon::Critical});
        ShutdownCartwise();
        return result;
    }
    gVersionLocation = system.versionLocation;
    gCurrentYear = QString::number(system.currentYear);
    mduCartwise::LoadDefaults();
    // The shipped files of a household follow its databases: what an update step of the
    // databases added, the defaults file is pointed at once.
    if (ledgerVersion != programVersion() && !mduCartwise::MendControlBankAccount())
        fail(QStringLiteral("The defaults file could not be given the ledger's bank control account; statements "
                            "cannot be reconciled until \"Control Bank Account\" names it."));
    if (ledgerVersion != programVersion() && !mduCartwise::NameLinkedBankAccounts())
        fail(QStringLiteral("The defaults file could not be given the bank accounts of the ledger's bank "
                            "accounts; their postings write no bank rows until it names them."));
    // The help pages of an older household are the older program's.
    if (productVersion != programVersion() && !mduCartwise::RefreshShippedHelpPages(shareFolder))
        fail(QStringLiteral("The help pages in %1 could not all be brought up to date; Help may show the "
                            "older program's pages.").arg(gHelpFolder));
    mduLib::LoadPropertyFile(gDefaultFolder + gVersionLocation, gVocabulary);
    mduLib::LoadPropertyFile(gUserFolder + QStringLiteral("SelectionList.ini"), gSelectionList);

    // The companion programs find the installation through this value.
    QString programFolder = QDir(gProgramFolder).absolutePath();
    SaveSetting(QStringLiteral("Cartwise"), QStringLiteral("Setting"), QStringLiteral("Path"), programFolder);

    const QString split = SplitYearsText(*gProductDatabase, *gBankDatabase, *gLedgerDatabase);
    if (!split.isEmpty()) {
        messages().show({.title = QStringLiteral("End of Year"), .text = split, .icon = MsgIcon::Exclamation});
    } else if (system.currentYear > 0 && mduLib::EndOfYearDue(QString::number(system.currentYear), today())) {
        const int answer = messages().show(
            {.title = QStringLiteral("End of Year"),
             .text = QStringLiteral("The year %1 has ended. Cartwise can back up the databases now and start the "
                                    "end-of-year program, which carries the balances into %2. Do it now?")
                         .arg(system.currentYear)
                         .arg(system.currentYear + 1),
             .icon = MsgIcon::Question,
             .buttons = MsgButtons::YesNo});
        if (answer == AnswerYes) {
            const QString program = mduCartwise::CompanionProgram(QStringLiteral("CartwiseEOY"));
            if (program.isEmpty()) {
                fail(QStringLiteral("The end-of-year program CartwiseEOY was not found beside Cartwise."));
            } else if (mduCartwise::BackupDatabases().isEmpty()) {
                fail(QStringLiteral("The databases could not be backed up, so the end-of-year program was not started."));
            } else {
                ShutdownCartwise();
                QProcess::startDetached(program, {});
                result.outcome = StartResult::Outcome::Quit;
                return result;
            }
        }
    }

    registerProgramWindows();
    result.window = std::make_unique<frmMain>();
    result.window->show();
    result.window->StartSequence(firstStart);
    result.outcome = StartResult::Outcome::Run;
    return result;
}

} // namespace

void ShutdownCartwise()
{
    mduCartwise::CloseDatabases();
    mduCartwise::ForgetYearDatabases();
    // Last: the end-of-year program started next waits for it.
    mduCartwise::ReleaseHousehold();
}

} // namespace cw
