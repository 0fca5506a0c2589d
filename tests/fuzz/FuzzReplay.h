#pragma once

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

namespace cw::fuzz {

// Runs every file of a seed corpus through a fuzz target under the sanitizers of the test build;
// a crash or a broken promise of the reader aborts the test program. The number of files run.
template <typename Target>
int ReplayCorpus(const QString& folder, Target target)
{
    int replayed = 0;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
        SCOPED_TRACE(name.toStdString());
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_EQ(target(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())), 0);
        ++replayed;
    }
    return replayed;
}

} // namespace cw::fuzz
