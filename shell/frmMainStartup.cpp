#include "shell/frmMain.h"

#include "lib/mduFiles.h"
#include "lib/mduFormSettings.h"
#include "lib/mduLibSettings.h"
#include "platform/Clock.h"
#include "platform/MessageService.h"
#include "platform/Registry.h"
#include "platform/VbValue.h"
#include "shell/ShellGlobals.h"
#include "shell/WindowRegistry.h"
#include "shell/mduCartwise.h"
#include "shell/mduControl.h"
#include "shell/mduHousehold.h"
#include "shell/services/mduHelp.h"

#include <QLabel>
#include <QTimer>

// The main window's start: the program password, the backup, repair and check of the household
// when they are due, the greeting or the message board, and the windows set to open at start.

namespace cw {
namespace {

// "7 Day", "1 Month", "2 Year" (any letter case) as a number of days; 0 when it does not read so.
int periodDays(const QString& text)
{
    const QStringList parts = text.simplified().split(QLatin1Char(' '));
    if (parts.size() != 2)
        return 0;
    bool ok = false;
    const int count = parts[0].toInt(&ok);
    if (!ok || count < 1)
        return 0;
    const QString unit = parts[1].toLower();
    if (unit.startsWith(QStringLiteral("day")))
        return count;
    if (unit.startsWith(QStringLiteral("month")))
        return count * 30;
    if (unit.startsWith(QStringLiteral("year")))
        return count * 365;
    return 0;
}

bool isDue(const QString& lastDate, const QString& period)
{
    const int days = periodDays(period);
    if (days == 0)
        return false;
    const QDate last = vb::IsDate(lastDate) ? vb::CDate(lastDate).date() : QDate();
    return !last.isValid() || last.addDays(days) <= today();
}

} // namespace

bool frmMain::askProgramPassword()
{
    mduCartwise::SystemRecord system;
    if (!mduCartwise::ReadSystemRecord(system) || system.password.isEmpty())
        return true;
    QString typed;
    if (!messages().input({.title = QStringLiteral("Password"), .prompt = QStringLiteral("Enter the Cartwise password:"),
                           .defaultText = QString(), .secret = true},
                          typed))
        return false;
    if (!mduControl::CheckProgramPassword(typed, system.password)) {
        messages().show({.title = QStringLiteral("Password"), .text = QStringLiteral("The password is not correct."),
                         .icon = MsgIcon::Critical});
        return false;
    }
    // An older file kept the password in clear: from now on only its hash is stored.
    if (!mduControl::IsHashedPassword(system.password))
        mduCartwise::WriteSystemValue(QStringLiteral("Password"), mduControl::HashProgramPassword(typed));
    return true;
}

void frmMain::runDueMaintenance()
{
    mduCartwise::SystemRecord system;
    mduCartwise::ReadSystemRecord(system);
    // Once a day per household, after the window shows: damage is told while the backup sets
    // still hold the file whole, not when a page of it is read some day later.
    const QString checked = appClock().now().date().toString(Qt::ISODate) + QLatin1Char(' ') + gDataHome;
    auto markChecked = [checked] {
        SaveSetting(QStringLiteral("Cartwise"), QStringLiteral("Setting"), QStringLiteral("LastIntegrityCheck"), checked);
    };
    // A backup checks every copy it makes and refuses a damaged file, and a repair checks every
    // file before it compacts one: on their days, when all was whole, they are the day's check.
    if (isDue(system.lastBackupDate, setting(QStringLiteral("Backup Every"), QStringLiteral("7 Day")))) {
        setStatusMessage(QStringLiteral("Backing up the databases..."));
        if (!mduCartwise::BackupDatabases().isEmpty()) {
            mduLib::PurgeOldBackups(setting(QStringLiteral("Keep Backups"), QStringLiteral("m3")));
            markChecked();
        } else if (!mduCartwise::LastBackupProblem().isEmpty()) {
            messages().show({.title = QStringLiteral("Backup"), .text = mduCartwise::LastBackupProblem(),
                             .icon = MsgIcon::Critical});
        }
    }
    if (isDue(system.lastRepairDate, setting(QStringLiteral("Repair Every"), QStringLiteral("1 Month")))) {
        setStatusMessage(QStringLiteral("Checking and compacting the databases..."));
        if (mduCartwise::RepairDatabases())
            markChecked();
    }
    if (GetSetting(QStringLiteral("Cartwise"), QStringLiteral("Setting"), QStringLiteral("LastIntegrityCheck")) == checked)
        return;
    // Reading every file takes seconds on a large household: it runs beside the user's work,
    // giving way to every save, and only its box, if any, comes back here.
    auto* check = new mduCartwise::HouseholdCheck(this);
    connect(check, &mduCartwise::HouseholdCheck::finished, this, [check, markChecked](const QStringList& damaged) {
        check->deleteLater();
        markChecked();
        if (!damaged.isEmpty())
            messages().show({.title = QStringLiteral("Damaged Database"), .text = damaged.join(QStringLiteral("\n\n")),
                             .icon = MsgIcon::Critical});
    });
    check->Start();
}

void frmMain::openAutoStartWindows()
{
    gGeneralLedgerEnabled = mduLib::YesNoToBool(setting(QStringLiteral("General Ledger Enabled"), QStringLiteral("Yes")));
    const QString ledger = QStringLiteral("frmGeneralLedger");
    if (!gGeneralLedgerEnabled || !WindowRegistry::instance().hasForm(ledger))
        return;
    // Only a stored "Yes" opens it: a settings file without the key opens nothing.
    SettingsArray settings;
    mduFormLib::LoadFormSettings(ledger, settings);
    if (mduLib::GetProperty(QStringLiteral("Auto Start"), settings).trimmed().compare(QStringLiteral("Yes"), Qt::CaseInsensitive) != 0)
        return;
    HideStartPicture();
    openFormAsRecent(ledger, WindowRegistry::instance().formCommand(ledger));
}

void frmMain::StartSequence(bool firstStart)
{
    QTimer::singleShot(0, this, [this, firstStart] {
        if (!askProgramPassword()) {
            close();
            return;
        }
        runDueMaintenance();
        mduCartwise::GenerateMessages();
        const int hour = appClock().now().time().hour();
        QString greeting = hour < 12 ? QStringLiteral("Good morning") : hour < 18 ? QStringLiteral("Good afternoon")
                                                                                 : QStringLiteral("Good evening");
        bool showBoard = false;
        if (firstStart) {
            greeting = QStringLiteral("Welcome to Cartwise. Your household's databases are ready.");
        } else if (const int popups = mduCartwise::CountPopupMessages(); popups > 0) {
            greeting = QStringLiteral("There are %1 message(s) in the message board").arg(popups);
            SettingsArray board;
            mduFormLib::LoadFormSettings(QStringLiteral("frmMessageBoard"), board);
            showBoard = WindowRegistry::instance().hasForm(QStringLiteral("frmMessageBoard"))
                        && mduLib::YesNoToBool(mduLib::GetProperty(QStringLiteral("Popup Message"), board));
        }
        setStatusMessage(greeting);
        // The first start shows the training videos, when the program has the window for them
        // and there is a video to show: an empty list over a black pane only puzzles a new user.
        if (firstStart && WindowRegistry::instance().hasCommand(9, 4)
            && !mduFormLib::TrainingVideoFiles(gVideoFolder).isEmpty())
            WindowRegistry::instance().runCommand(9, 4);
        if (showBoard) {
            HideStartPicture();
            if (QWidget* window = WindowRegistry::instance().openForm(QStringLiteral("frmMessageBoard")))
                QMetaObject::invokeMethod(window, "ShowMessageBoard", Qt::DirectConnection, Q_ARG(int, -1));
        }
        openAutoStartWindows();
        mduFormLib::ShowTipsAtStartup();
        m_statusTimer = new QTimer(this);
        connect(m_statusTimer, &QTimer::timeout, this,
                [this] { m_clock->setText(appClock().now().toString(QStringLiteral("HH:mm"))); });
        m_clock->setText(appClock().now().toString(QStringLiteral("HH:mm")));
        m_statusTimer->start(30000);
        emit startSequenceFinished();
    });
}

} // namespace cw
