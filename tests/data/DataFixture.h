/*
 * Gives each data test its own temporary folder holding a new, opened Cartwise.dat, with helpers
 * that write by SQL and read results back as text. openNew makes further files beside the first,
 * and run and rows take a database object or fall back on db. Failures of statements and queries
 * are told with the last text recorded in boxes.
 */
#pragma once

#include "data/clsDatabase.h"
#include "tests/support/ScriptedMessageService.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Failures print texts, not bytes.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace cw::test {

inline const QString kPassword = QStringLiteral("Pa55-word!");

// A fresh folder with one open database file; boxes are recorded, not shown.
class DataFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        clsDatabase::SetVerifierIterations(1000);
        ASSERT_TRUE(dir.isValid());
        db = openNew(QStringLiteral("Cartwise.dat"));
        ASSERT_TRUE(db);
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    std::unique_ptr<clsDatabase> openNew(const QString& name)
    {
        QString error;
        if (!clsDatabase::CreateNewDatabase(path(name), kPassword, &error)) {
            ADD_FAILURE() << error.toStdString();
            return nullptr;
        }
        auto d = std::make_unique<clsDatabase>();
        // A failed open returns null without a test failure of its own, so the caller has to check
        // the pointer.
        if (!d->OpenTheDatabase(path(name), QStringLiteral("Admin"), kPassword)) return nullptr;
        return d;
    }

    void run(clsDatabase& d, const QString& sql)
    {
        // ASSERT_TRUE leaves only this helper: the test is marked failed but goes on with its next
        // statement.
        ASSERT_TRUE(d.Execute(sql, 0)) << sql.toStdString() << " -> " << boxes.lastText().toStdString();
    }
    void run(const QString& sql) { run(*db, sql); }

    // Rows of a query as texts joined by "|", for compact comparisons.
    QStringList rows(clsDatabase& d, const QString& sql)
    {
        std::unique_ptr<Recordset> rs;
        d.OpenRecordSet(sql, rs);
        QStringList out;
        // A query that gave no record set becomes one row holding the message, so a comparison
        // fails and shows why.
        if (!rs) return {QStringLiteral("<failed: %1>").arg(boxes.lastText())};
        while (!rs->IsEOF()) {
            QStringList cells;
            for (int i = 0; i < rs->FieldCount(); ++i) {
                const QVariant v = rs->Field(i);
                cells.append(v.isNull() ? QStringLiteral("<null>")
                                        : v.typeId() == QMetaType::QDateTime ? v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"))
                                                                             : v.toString());
            }
            out.append(cells.join(u'|'));
            rs->MoveNext();
        }
        return out;
    }
    QStringList rows(const QString& sql) { return rows(*db, sql); }

    // Members are destroyed in reverse order: db goes first, while boxes and the folder with its
    // file still exist.
    QTemporaryDir dir;
    ScriptedMessageService boxes;
    std::unique_ptr<clsDatabase> db;
};

} // namespace cw::test
