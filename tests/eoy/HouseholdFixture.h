/*
 * Builds a fresh set of three small databases in a temporary folder for each test and gives tests
 * the means to fill and read them. SetUp() writes the ini file and the registry setting, gets each
 * database open from create(), then lays the tables through run(). Tests add rows with run() and
 * setSystem(), and compare what rows() returns. The recorded message boxes supply the reason when
 * a statement or query fails.
 */
#pragma once

#include "data/clsDatabase.h"
#include "lib/ProgramVersion.h"
#include "platform/Registry.h"
#include "tests/support/ScriptedClock.h"
#include "tests/support/ScriptedMessageService.h"
#include "tests/support/ScriptedRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Stays in the global namespace, where QString lives, because GoogleTest finds it by
// argument-dependent lookup; failed comparisons then show quoted, readable text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace cw::test {

// A data folder laid out like an installation (<home>/Program with ini/Database.ini, and
// <home>/Databases with the three databases), holding only the tables the year end touches.
// The registry points at the program folder; boxes are recorded; today is pinned.
class Household : public ::testing::Test {
protected:
    // The ini file, the creation of the databases and each opening must all use this same value.
    static constexpr const char* kPassword = "Ye4r-End!x";

    // A fatal failure here or in run() does not stop a derived SetUp(), which has to test
    // HasFatalFailure() before it goes on.
    void SetUp() override
    {
        clsDatabase::SetVerifierIterations(1000);
        ASSERT_TRUE(dir.isValid());
        // mkpath also makes the missing parent Program; writeFile() creates no folders, so this
        // comes first.
        QDir(dir.path()).mkpath(QStringLiteral("Program/ini"));
        QDir(dir.path()).mkpath(QStringLiteral("Databases"));
        writeFile(QStringLiteral("Program/ini/Database.ini"), QStringLiteral("Password=%1\n").arg(kPassword));
        SaveSetting(QStringLiteral("Cartwise"), QStringLiteral("Setting"), QStringLiteral("Path"), programFolder());
        product = create(QStringLiteral("Cartwise.dat"));
        bank = create(QStringLiteral("Pennyroll.dat"));
        ledger = create(QStringLiteral("Tallybook.dat"));
        // create() returns null on failure, and the statements below dereference all three
        // pointers.
        ASSERT_TRUE(product && bank && ledger);
        for (clsDatabase* db : {product.get(), bank.get(), ledger.get()}) {
            run(*db, "CREATE TABLE System (SystemID LONG, Version TEXT(10), VersionLocation TEXT(50), CurrentYear SHORT)");
            run(*db, "CREATE TABLE Summary (SummaryID COUNTER, Name TEXT(30), Description TEXT(100), Association TEXT(30), "
                     "Sql TEXT(200), HeaderString TEXT(255), Dataformat TEXT(30), GraphTypeID SHORT, "
                     "CONSTRAINT PrimaryKey PRIMARY KEY (SummaryID))");
        }
        // The tables declare primary keys but no foreign keys, so detail rows can outlive their
        // parent row; a test has to query the detail table itself to see that they went.
        run(*product, "CREATE TABLE Purchase (PurchaseID COUNTER, Year SHORT, CONSTRAINT PrimaryKey PRIMARY KEY (PurchaseID))");
        run(*product, "CREATE TABLE PurchaseDetail (PurchaseDetailID COUNTER, PurchaseID LONG, "
                      "CONSTRAINT PrimaryKey PRIMARY KEY (PurchaseDetailID))");
        run(*bank, "CREATE TABLE BankAccount (BankAccountID COUNTER, Name TEXT(30), OpeningBalance DOUBLE, "
                   "OpeningDate DATETIME, CONSTRAINT PrimaryKey PRIMARY KEY (BankAccountID))");
        run(*bank, "CREATE TABLE BankAccountTransaction (BankAccountTransactionID COUNTER, BankAccountID LONG, Amount DOUBLE, "
                   "Year SHORT, CONSTRAINT PrimaryKey PRIMARY KEY (BankAccountTransactionID))");
        run(*bank, "CREATE TABLE StatementAccountTransaction (StatementAccountTransactionID COUNTER, "
                   "BankAccountTransactionID LONG, CONSTRAINT PrimaryKey PRIMARY KEY (StatementAccountTransactionID))");
        run(*bank, "CREATE TABLE BankAccountSummary (Amount DOUBLE, BankAccountID LONG)");
        run(*ledger, "CREATE TABLE GLAccount (GLAccountID COUNTER, Name TEXT(225), GLAccountClassID SHORT, "
                     "OpeningBalance DOUBLE, CONSTRAINT PrimaryKey PRIMARY KEY (GLAccountID))");
        run(*ledger, "CREATE TABLE GLAccountTransaction (GLAccountTransactionID COUNTER, GLAccountID LONG, Amount DOUBLE, "
                     "Year SHORT, CONSTRAINT PrimaryKey PRIMARY KEY (GLAccountTransactionID))");
        run(*ledger, "CREATE TABLE BudgetHistory (BudgetHistoryID COUNTER, HistoryDate DATETIME, "
                     "CONSTRAINT PrimaryKey PRIMARY KEY (BudgetHistoryID))");
        run(*ledger, "CREATE TABLE BudgetHistoryDetail (BudgetHistoryDetailID COUNTER, BudgetHistoryID LONG, "
                     "CONSTRAINT PrimaryKey PRIMARY KEY (BudgetHistoryDetailID))");
        run(*ledger, "CREATE TABLE GLSummary (AccountAmount DOUBLE, GLAccountID LONG)");
    }

    QString programFolder() const { return dir.filePath(QStringLiteral("Program")); }

    void writeFile(const QString& relative, const QString& text)
    {
        QFile f(dir.filePath(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }

    // Deleting first leaves exactly one System row per database, however often this is called. The
    // version goes into the SQL text as it is, so it must hold no single quote and fit the ten
    // characters of its column.
    void setSystem(const QString& version, int currentYear)
    {
        for (clsDatabase* db : {product.get(), bank.get(), ledger.get()}) {
            run(*db, "DELETE FROM System");
            run(*db, QStringLiteral("INSERT INTO System (SystemID, Version, VersionLocation, CurrentYear) VALUES (1, '%1', "
                                    "'Home Edition', %2)")
                         .arg(version)
                         .arg(currentYear));
        }
    }

    // Reports with ADD_FAILURE because ASSERT macros need a function returning void. A failed
    // opening returns null without a message here; the assertion in SetUp() catches it.
    std::unique_ptr<clsDatabase> create(const QString& name)
    {
        const QString path = dir.filePath(QStringLiteral("Databases/") + name);
        QString error;
        if (!clsDatabase::CreateNewDatabase(path, QString::fromLatin1(kPassword), &error)) {
            ADD_FAILURE() << error.toStdString();
            return nullptr;
        }
        auto db = std::make_unique<clsDatabase>();
        if (!db->OpenTheDatabase(path, QStringLiteral("Admin"), QString::fromLatin1(kPassword)))
            return nullptr;
        return db;
    }

    // A failing statement ends only run() itself: the caller carries on with its next line, though
    // the test is marked as failed.
    void run(clsDatabase& db, const QString& sql)
    {
        ASSERT_TRUE(db.Execute(sql, 0)) << sql.toStdString() << " -> " << boxes.lastText().toStdString();
    }

    // Rows of a query as texts joined by "|", for compact comparisons.
    QStringList rows(clsDatabase& db, const QString& sql)
    {
        std::unique_ptr<Recordset> rs;
        db.OpenRecordSet(sql, rs);
        // A failed query yields one marker row, so it can't pass for an empty result, which is an
        // empty list.
        if (!rs)
            return {QStringLiteral("<failed: %1>").arg(boxes.lastText())};
        QStringList out;
        while (!rs->IsEOF()) {
            QStringList cells;
            // A null field becomes an empty cell, as in "Spend 2024||select 2024".
            for (int i = 0; i < rs->FieldCount(); ++i)
                cells << rs->Field(i).toString();
            out << cells.join(u'|');
            rs->MoveNext();
        }
        return out;
    }

    // Declared first and so destroyed last: the databases below are released before the folder,
    // the message recorder and the registry go.
    QTemporaryDir dir;
    ScriptedMessageService boxes;
    ScriptedRegistry registry;
    std::unique_ptr<clsDatabase> product;
    std::unique_ptr<clsDatabase> bank;
    std::unique_ptr<clsDatabase> ledger;
};

} // namespace cw::test
