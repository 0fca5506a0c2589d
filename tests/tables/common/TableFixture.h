#pragma once

#include "data/clsDatabase.h"
#include "tests/support/ScriptedMessageService.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Readable texts in the failure messages of the table tests.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace cw::test {

// A fresh product database in a temporary folder with the tables a test makes itself; boxes
// are recorded, not shown.
class TableFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        clsDatabase::SetVerifierIterations(1000);
        ASSERT_TRUE(dir.isValid());
        db = openNew(QStringLiteral("Cartwise.dat"));
        ASSERT_TRUE(db);
    }

    std::unique_ptr<clsDatabase> openNew(const QString& name)
    {
        const QString password = QStringLiteral("test-password");
        QString error;
        if (!clsDatabase::CreateNewDatabase(dir.filePath(name), password, &error)) {
            ADD_FAILURE() << error.toStdString();
            return nullptr;
        }
        auto d = std::make_unique<clsDatabase>();
        if (!d->OpenTheDatabase(dir.filePath(name), QStringLiteral("Admin"), password))
            return nullptr;
        return d;
    }

    void run(clsDatabase& d, const QString& sql)
    {
        ASSERT_TRUE(d.Execute(sql, 0)) << sql.toStdString() << " -> " << boxes.lastText().toStdString();
    }
    void run(const QString& sql) { run(*db, sql); }

    QTemporaryDir dir;
    ScriptedMessageService boxes;
    std::unique_ptr<clsDatabase> db;
};

} // namespace cw::test
