#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdint>
#include "cw_test_paths.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// The fuzz target's seed corpus and the parser fixtures, replayed under the sanitizers of the
// test build; a crash or a broken promise of the readers aborts the test program.
TEST(RecipeFuzzReplay, EverySeedPasses)
{
    int replayed = 0;
    for (const char* folder : {CW_TEST_DATA "/recipe-fuzz", CW_TEST_DATA "/recipe"}) {
        const QDir dir(QString::fromUtf8(folder));
        for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
            SCOPED_TRACE(name.toStdString());
            QFile file(dir.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())), 0);
            ++replayed;
        }
    }
    EXPECT_GT(replayed, 0);
}
