#pragma once

#include <QProcessEnvironment>
#include <QString>

#include <memory>

class QLockFile;

// One program at a time on a household. Cartwise, CartwiseEOY and Folioseed each take the lock
// file in the household's data folder before they write, so two programs never write the same
// databases at once (two main windows confirming one purchase doubled its postings). The lock
// is the system's lock file with the holder's process and program in it: a lock left by a
// process that no longer runs is cleared by the next taker, never one of a running program.

namespace cw {

class HouseholdLock {
public:
    explicit HouseholdLock(const QString& dataFolder);
    ~HouseholdLock();
    HouseholdLock(const HouseholdLock&) = delete;
    HouseholdLock& operator=(const HouseholdLock&) = delete;

    // Takes the household, waiting up to `waitMs` for the program that holds it to let go. False
    // when another program holds it still (Holder() names it) or the folder cannot hold the file.
    bool Take(int waitMs = 0);
    void Release();
    bool Held() const;
    QString DataFolder() const { return m_folder; }
    // Why the last Take failed: another program holds it, the folder is read-only, or nothing
    // could be written there (a full disk).
    enum class RefusedBy { Program, ReadOnlyFolder, Disk };
    RefusedBy Refusal() const { return m_refusal; }
    // The program holding the household and its process, as a box says it: "Cartwise (process
    // 4711)"; "another program" when the lock file names none.
    QString Holder() const;

    static QString LockFilePath(const QString& dataFolder);

    // A program the holder starts to work beside it on the household (the recipe-book installer
    // of a package Cartwise made, which cannot take the lock Cartwise keeps) runs with this
    // environment: it names this process as its starter.
    static QProcessEnvironment StarterEnvironment();
    // True when the household is held by the running process that started this one with
    // StarterEnvironment: this program works under its starter's lock. False when no starter was
    // named, the lock is free or another process holds it (a Cartwise started since, say).
    bool HeldByStarter() const;

private:
    QString m_folder;
    std::unique_ptr<QLockFile> m_file;
    RefusedBy m_refusal = RefusedBy::Program;
};

// The box text of a program that could not take the household, for the program `self`
// ("Cartwise", "the end-of-year program" ...) that now stops: which program holds it and
// `whatToDo`, or that the folder is read-only or the disk full and how to mend it.
QString HouseholdTakenText(const HouseholdLock& lock, const QString& self, const QString& whatToDo);

} // namespace cw
