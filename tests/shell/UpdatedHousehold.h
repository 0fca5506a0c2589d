#pragma once

#include "data/Recordset.h"
#include "data/clsDatabase.h"
#include "data/schema/mduSchema.h"
#include "shell/Startup.h"
#include "shell/frmMain.h"
#include "lib/mduRtf.h"
#include "shell/mduControl.h"
#include "tests/support/ScriptedMessageService.h"
#include "tests/support/ScriptedRegistry.h"
#include "cw_test_paths.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

namespace cw::test {

inline QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

inline void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Runs one statement on a household database, as an older program left its rows.
inline void run(const QString& path, const QString& sql)
{
    clsDatabase db;
    ASSERT_TRUE(db.OpenTheDatabase(path, QStringLiteral("Admin"), mduControl::DatabasePassword()));
    ASSERT_TRUE(db.Execute(sql)) << sql.toStdString();
}

// Each meal list as "name|start day as yyyy-mm-dd (empty when none)|its notes' words".
inline QStringList mealStartDays(const QString& path)
{
    clsDatabase db;
    EXPECT_TRUE(db.OpenTheDatabase(path, QStringLiteral("Admin"), mduControl::DatabasePassword()));
    QStringList out;
    auto rs = db.OpenRecordSetOrThrow(QStringLiteral("select Name, StartDate, Notes from Meal order by MealID"));
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const QVariant start = rs->Field(1);
        out << rs->Field(0).toString() + QLatin1Char('|')
                   + (start.isNull() ? QString() : start.toDateTime().date().toString(Qt::ISODate)) + QLatin1Char('|')
                   + mduRtf::RtfToPlainText(rs->Field(2).toString());
    }
    return out;
}

// Sets a household database back to an older version, so the next start updates it.
inline void setVersion(const QString& path, const QString& version)
{
    clsDatabase db;
    ASSERT_TRUE(db.OpenTheDatabase(path, QStringLiteral("Admin"), mduControl::DatabasePassword()));
    ASSERT_TRUE(db.Execute(QStringLiteral("update System set Version='%1'").arg(version)));
}

// The product file's meal lists keep their start day as text, as files before 1.23 did.
inline void mealStartDaysAsText(const QString& path)
{
    clsDatabase db;
    ASSERT_TRUE(db.OpenTheDatabase(path, QStringLiteral("Admin"), mduControl::DatabasePassword()));
    QString view;
    for (const QString& sql : mduSchema::CreationStatements(mduSchema::DatabaseKind::Product, 2026))
        if (sql.startsWith(QLatin1String("CREATE VIEW [qryMealItem]")))
            view = sql;
    ASSERT_FALSE(view.isEmpty());
    for (const QString& sql : {QStringLiteral("DROP VIEW [qryMealItem]"), QStringLiteral("ALTER TABLE [Meal] DROP COLUMN [StartDate]"),
                               QStringLiteral("ALTER TABLE [Meal] ADD COLUMN [StartDate] TEXT(10)"), view})
        ASSERT_TRUE(db.Execute(sql)) << sql.toStdString();
}

// A household made by the program's own start in a temporary home from the shipped files, its
// boxes and settings scripted, started again as a person would after setting parts of it back.
struct UpdatedHousehold {
    QTemporaryDir home;
    ScriptedMessageService boxes;
    ScriptedRegistry registry;
    mduCartwise::StartOptions options;

    UpdatedHousehold()
    {
        clsDatabase::SetVerifierIterations(1000);
        options.home = home.path();
        options.shareFolder = QStringLiteral(CW_SOURCE_DIR "/share/");
    }

    // Starts the program and closes its main window, leaving the household open.
    void start()
    {
        StartResult started = StartCartwise(options);
        ASSERT_EQ(started.outcome, StartResult::Outcome::Run);
    }

    void restart()
    {
        ShutdownCartwise();
        start();
    }
};

} // namespace cw::test
