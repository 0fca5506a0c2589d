/*
 * Wraps a QLockFile in the household's data folder. Take acquires it or records in m_refusal why
 * it could not; Holder and HeldByStarter read the process id, host and program from the lock file,
 * and HouseholdTakenText turns the refusal into a message. A starter passes its process id on
 * through the environment, and the started program compares that id with the one in the lock.
 */
#include "lib/HouseholdLock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcessEnvironment>
#include <QSysInfo>
#include <QThread>

namespace cw {

namespace {
// The starter's process id, in the environment of a program it started.
const QString kStarterVariable = QStringLiteral("CARTWISE_HOUSEHOLD_STARTER");
} // namespace

HouseholdLock::HouseholdLock(const QString& dataFolder)
    : m_folder(QDir::cleanPath(dataFolder)), m_file(std::make_unique<QLockFile>(LockFilePath(dataFolder)))
{
    // A lock is stale only when its process is gone (the lock file's system lock says so too),
    // never by its age: Cartwise holds the household for as long as it runs.
    m_file->setStaleLockTime(0);
}

// Defined here because the unique_ptr needs the complete QLockFile type to delete it; destroying a
// held QLockFile also releases the lock.
HouseholdLock::~HouseholdLock() = default;

QString HouseholdLock::LockFilePath(const QString& dataFolder)
{
    return QDir::cleanPath(dataFolder) + QStringLiteral("/Household.lock");
}

bool HouseholdLock::Take(int waitMs)
{
    // A QLockFile must not be locked again before it is unlocked, so Take on a household already
    // held just succeeds.
    if (m_file->isLocked())
        return true;
    if (!m_file->tryLock(waitMs)) {
        // Written only on failure: a later successful Take leaves the old reason in place, so it
        // counts only while the lock is not held.
        m_refusal = m_file->error() == QLockFile::LockFailedError  ? RefusedBy::Program
                    : m_file->error() == QLockFile::PermissionError ? RefusedBy::ReadOnlyFolder
                                                                    : RefusedBy::Disk;
        return false;
    }
    QFile::setPermissions(LockFilePath(m_folder), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

void HouseholdLock::Release()
{
    m_file->unlock();
}

bool HouseholdLock::Held() const
{
    return m_file->isLocked();
}

QProcessEnvironment HouseholdLock::StarterEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kStarterVariable, QString::number(QCoreApplication::applicationPid()));
    return environment;
}

// Needs a failed Take first, since m_refusal is part of the test. With starter 4711 named, a lock
// of process 4711 on this machine gives true and one of process 5000 false; an unset variable
// fails the number conversion.
bool HouseholdLock::HeldByStarter() const
{
    bool named = false;
    const qint64 starter = qEnvironmentVariable(qPrintable(kStarterVariable)).toLongLong(&named);
    qint64 pid = 0;
    QString host;
    QString program;
    if (!named || starter <= 0 || Held() || m_refusal != RefusedBy::Program || !m_file->getLockInfo(&pid, &host, &program))
        return false;
    // The last Take found the lock file's process alive, or it would have cleared the lock.
    return pid == starter && (host.isEmpty() || host == QSysInfo::machineHostName());
}

QString HouseholdLock::Holder() const
{
    qint64 pid = 0;
    QString host;
    QString program;
    if (!m_file->getLockInfo(&pid, &host, &program) || program.trimmed().isEmpty())
        return QStringLiteral("another program");
    return QStringLiteral("%1 (process %2)").arg(program.trimmed()).arg(pid);
}

QString HouseholdTakenText(const HouseholdLock& lock, const QString& self, const QString& whatToDo)
{
    if (lock.Held())
        return QString();
    const QString where = QDir::toNativeSeparators(lock.DataFolder());
    switch (lock.Refusal()) {
    case HouseholdLock::RefusedBy::Program:
        // One arg call fills all three places in a single pass, so a percent sign and digit in a
        // folder name are not taken for a placeholder.
        return QStringLiteral("The household in %1 is in use by %2, and only one program at a time works on a "
                              "household. %3")
            .arg(where, lock.Holder(), whatToDo);
    case HouseholdLock::RefusedBy::ReadOnlyFolder:
        return QStringLiteral("The household's folder %1 is read-only, so %2 could save nothing in it. Make the folder "
                              "and its files writable for your user, then start %2 again.")
            .arg(where, self);
    case HouseholdLock::RefusedBy::Disk:
        break;
    }
    return QStringLiteral("Nothing can be written in the household's folder %1: the disk may be full. Free some space "
                          "on that disk, then start %2 again.")
        .arg(where, self);
}

} // namespace cw
