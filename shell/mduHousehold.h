#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

// The household as a whole: the one program that works on it at a time, and what the user is
// told when one of its database files is damaged.

namespace cw::mduCartwise {

// Takes the household in `home` for this program (the data folder is made first when missing);
// taking it again is a no-op. False with the box text in `refusal` when another program of
// Cartwise holds it, or when the folder cannot be written. ReleaseHousehold lets it go: before
// the end-of-year program is started, and at the end of the run.
bool TakeHousehold(const QString& home, QString* refusal);
void ReleaseHousehold();

// When the user learns of a damaged file: while the program runs (its commands can help), or at
// start, when it does not come up on the file and only what is done outside it can.
enum class DamageTold { Running, AtStart };
// What a damaged household file means to the user, for one box: which database and file, why,
// that nothing more was written to it, and how to put back the newest backup set (or, with none,
// the empty database the household began with).
QString DamagedDatabaseText(const QString& path, const QString& why, DamageTold when = DamageTold::Running);
// The product, accounts and ledger files that are no whole database by their header and size:
// one DamagedDatabaseText each, as told at start. Cheap: for every start, before the files are
// opened.
QStringList DamagedDatabaseHeaders();
// Those files and the open recipe book read through page by page (the engine's integrity check
// and the password check): one DamagedDatabaseText each. Costs a read of every file; see
// bench/integrity_check.
QStringList DamagedDatabases();

// DamagedDatabases' reading away from the user's thread, for the check once a day after the main
// window shows: the files and the password are taken when it starts, each file is read on a
// read-only connection of its own in a thread of its own (giving way to the program's writes), and
// `finished` comes on the thread that started it with one DamagedDatabaseText per damaged file.
// Stop (and the destructor) ends the reading at its next pages and waits for the thread; no
// `finished` follows.
class HouseholdCheck : public QObject {
    Q_OBJECT
public:
    explicit HouseholdCheck(QObject* parent = nullptr);
    ~HouseholdCheck() override;
    void Start();
    void Stop();
    // For tests: runs on the reading thread before it reads, to hold it there until the test lets
    // it go or `stop` is set.
    static void SetGateForTests(std::function<void(const std::atomic<bool>& stop)> gate);

signals:
    void finished(const QStringList& damaged);

private:
    std::thread m_thread;
    std::shared_ptr<std::atomic<bool>> m_stop;
};

// Why the last BackupDatabases made no set, for its box: a damaged file that no set may take in
// (DamagedDatabaseText), or a copy that could not be written. Empty after a set was made.
QString LastBackupProblem();

} // namespace cw::mduCartwise
