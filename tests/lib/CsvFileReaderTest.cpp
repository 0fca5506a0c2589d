#include "lib/CsvFileReader.h"
#include "lib/TextFileIo.h"
#include "lib/mduCsv.h"

#include "tests/lib/PrintQt.h"
#include "tests/support/WrittenFile.h"
#include "cw_test_paths.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace cw;
using cw::test::writeBytes;

namespace {

struct Whole {
    QList<QStringList> records;
    qsizetype openRecord = -1;
    bool lastLineEnded = true;
};

// The file read whole, as the readers read it before they streamed.
Whole readWhole(const QString& path)
{
    Whole whole;
    QString text;
    EXPECT_TRUE(textio::ReadText(path, text, &whole.lastLineEnded));
    whole.records = mduCsv::ParseRecords(text, &whole.openRecord);
    return whole;
}

Whole readStreamed(const QString& path, qsizetype blockBytes, qsizetype longest = qsizetype(1) << 20)
{
    Whole streamed;
    CsvFileReader reader(path, blockBytes);
    EXPECT_TRUE(reader.open());
    for (;;) {
        const CsvFileReader::Next next = reader.read(streamed.records, longest);
        EXPECT_NE(next, CsvFileReader::Next::Failed);
        EXPECT_NE(next, CsvFileReader::Next::TooLong);
        if (next != CsvFileReader::Next::Records)
            break;
    }
    EXPECT_EQ(reader.recordCount(), streamed.records.size());
    EXPECT_EQ(reader.bytesRead(), reader.size());
    streamed.openRecord = reader.openRecord();
    streamed.lastLineEnded = reader.lastLineEnded();
    return streamed;
}

// Blocks that split a CR LF, a UTF-8 character and a quoted field, and the program's own size.
const qsizetype kBlockSizes[] = {1, 2, 3, 7, 64, CsvFileReader::kBlockBytes};

void expectSameAsWhole(const QString& path)
{
    const Whole whole = readWhole(path);
    for (const qsizetype block : kBlockSizes) {
        SCOPED_TRACE(block);
        const Whole streamed = readStreamed(path, block);
        EXPECT_EQ(streamed.records, whole.records);
        EXPECT_EQ(streamed.openRecord, whole.openRecord);
        EXPECT_EQ(streamed.lastLineEnded, whole.lastLineEnded);
    }
}

} // namespace

// Read a block at a time, a file gives the records it gave read whole, whatever the blocks split.
TEST(CsvFileReader, RecordsAsTheWholeTextGivesThem)
{
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"CR LF lines", "Milk,Dairy,2,L,$2.50\r\nBread,Bakery\r\n"},
        {"last line without its break", "Milk,Dairy\r\nTea,Drinks,1,pack,\xc2\xa3" "10"},
        {"last line ended by a lone CR", "Milk\r\nTea\r"},
        {"lone CRs and LFs, blank lines", "a\rb\n\n\r\nc,,\n  \n"},
        {"quoted field over lines and blocks", "\"Dip\r\nsour, cream\",1,tub\r\n\"a \"\"b\"\"\",x\r\n"},
        {"quote never closed", "Milk\r\n\"Cut, short\r\nmore\r\n"},
        {"UTF-8 with a byte-order mark", "\xef\xbb\xbf" "Cr\xc3\xa8me,Dairy\r\n\xe2\x82\xac" "5,x\r\n"},
        {"a mark further in and Windows-1252", "Caf\xe9,Drinks\r\n\xef\xbb\xbfTea\r\nCr\xc3\xa8me\n"},
        {"blanks before a quote", "a, \"b, c\",  \"d\"\r\n"},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectSameAsWhole(writeBytes(dir, QStringLiteral("case.txt"), c.bytes));
    }
}

// Every text file the tests hold is read the same whole and streamed: the list, budget and recipe
// files of every suite, not a list typed here.
TEST(CsvFileReader, EveryTextFileOfTheTestsReadsAsWhole)
{
    int files = 0;
    QDirIterator it(QStringLiteral(CW_SOURCE_DIR "/tests"), {"*.txt", "*.csv", "*.out", "*.mmf", "*.TXT", "*.CSV"},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (QFileInfo(path).size() > (qint64(4) << 20))
            continue;
        SCOPED_TRACE(path.toStdString());
        expectSameAsWhole(path);
        ++files;
    }
    EXPECT_GT(files, 0);
}

// A record that runs on without end is stopped once it passes the longest a record may be, not
// read to the end of the file.
TEST(CsvFileReader, ARecordLongerThanTheLongestStopsTheRead)
{
    QTemporaryDir dir;
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"no line break", "ok\r\n" + QByteArray(5000, 'x')},
        {"a quote left open over many lines", "ok\r\n\"" + QByteArray(2000, '\n')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CsvFileReader reader(writeBytes(dir, QStringLiteral("long.txt"), c.bytes), 64);
        ASSERT_TRUE(reader.open());
        QList<QStringList> records;
        CsvFileReader::Next next = CsvFileReader::Next::Records;
        while (next == CsvFileReader::Next::Records)
            next = reader.read(records, 100);
        EXPECT_EQ(next, CsvFileReader::Next::TooLong);
        EXPECT_EQ(records, (QList<QStringList>{{"ok"}}));
        EXPECT_LT(reader.bytesRead(), 1000);
    }
}
