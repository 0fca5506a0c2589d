#pragma once

#include "data/clsDatabase.h"
#include "data/schema/SchemaModel.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <initializer_list>
#include <memory>

// Fresh household databases for tests: a temporary data folder laid out like the program's
// (<home>/Databases/Cartwise.dat, Pennyroll.dat, Tallybook.dat, Recipes/Dishlore/Dishlore.dat and
// the template Recipes/DishloreNew.dat), made by the schema module with every shipped row, and
// opened. The first household of a test program is built once; later ones are copies of its files,
// so a test pays for a file copy, not for the schema.
//
//     cw::testdb::TestHousehold home;
//     home.insert(cw::schema::DatabaseKind::Product, "Shop", "ShopID,Name", {"-2, 'Corner Store'"});
//     cw::clsDatabase& db = home.product();
//
// Rows are Jet literal lists in the order of the column list. Any failure to build, open or insert
// fails the running test (and insert returns false), so a test never runs on half a fixture.

namespace cw::testdb {

using cw::schema::DatabaseKind;

// The database password of every test household.
QString password();

// Rows to add after the shipped ones.
struct SeedRows {
    DatabaseKind kind;
    QString table;
    QString columns;
    QStringList values;
};

class TestHousehold {
public:
    enum class Open { All, None };

    explicit TestHousehold(Open open = Open::All);
    TestHousehold(std::initializer_list<SeedRows> rows);
    ~TestHousehold();
    TestHousehold(const TestHousehold&) = delete;
    TestHousehold& operator=(const TestHousehold&) = delete;

    bool isValid() const { return m_valid; }
    QString home() const;                // the data folder
    QString databasesFolder() const;     // <home>/Databases
    QString path(DatabaseKind kind) const;   // the recipe kind names the default book
    QString recipeTemplatePath() const;

    // The open database objects (opened on first use when the household was made with Open::None).
    cw::clsDatabase& db(DatabaseKind kind);
    cw::clsDatabase& product() { return db(DatabaseKind::Product); }
    cw::clsDatabase& bank() { return db(DatabaseKind::Bank); }
    cw::clsDatabase& ledger() { return db(DatabaseKind::Ledger); }
    cw::clsDatabase& recipe() { return db(DatabaseKind::Recipe); }

    // Points cw::gProductDatabase, gBankDatabase, gLedgerDatabase and gRecipeDatabase at this
    // household's objects until it is destroyed (they are reset to what they were then).
    void setGlobals();

    // Runs a Jet statement; a failure fails the test.
    bool exec(DatabaseKind kind, const QString& jet);
    // Inserts rows given as Jet literal lists; a failure fails the test.
    bool insert(DatabaseKind kind, const QString& table, const QString& columns, const QStringList& values);
    bool insert(const SeedRows& rows) { return insert(rows.kind, rows.table, rows.columns, rows.values); }

    // Closes every open database object (for tests that copy, rename or reopen the files).
    void closeAll();

private:
    QTemporaryDir m_dir;
    bool m_valid = false;
    std::unique_ptr<cw::clsDatabase> m_db[4];
    bool m_globalsSet = false;
    cw::clsDatabase* m_savedGlobals[4] = {nullptr, nullptr, nullptr, nullptr};
};

} // namespace cw::testdb
