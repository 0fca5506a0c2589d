#include "tables/shopping/mduShoppingListFile.h"
#include "tests/support/WrittenFile.h"
#include "tests/support/RandomBytes.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace cw;
using cw::test::writeBytes;
using namespace cw::mduShoppingListFile;

namespace {

// `lines` list lines in the export layout, each ended by CR LF: long ones, so a few megabytes
// are few lines.
QByteArray listLines(int lines)
{
    QByteArray bytes;
    bytes.reserve(qsizetype(lines) * 100);
    for (int i = 0; i < lines; ++i)
        bytes += "Item " + QByteArray::number(i) + " of a long name for its kind,Bakery and Bread,1,each,$1.00,Corner Grocer\r\n";
    return bytes;
}

struct Steps {
    QList<qint64> read;
    qint64 size = -1;
    int stopAt = -1;   // the step (0 first) answered with stop
};

ReadStep recording(Steps& steps)
{
    return [&steps](qint64 read, qint64 size) {
        steps.read.append(read);
        steps.size = size;
        return steps.stopAt < 0 || steps.read.size() <= steps.stopAt;
    };
}

} // namespace

// A file is read as a stream: its progress goes by the bytes read from the first block on, long
// before the end, and ends at the file's size. The lines are those of the file.
TEST(ShoppingListFileStream, ProgressComesBlockByBlockBeforeTheEnd)
{
    QTemporaryDir dir;
    constexpr int kLines = 40000;   // a few megabytes: several blocks
    const QString path = writeBytes(dir, "Long.txt", listLines(kLines));
    Steps steps;
    QList<ImportedLine> lines;
    ASSERT_EQ(ReadShoppingListFile(path, lines, nullptr, nullptr, nullptr, recording(steps)), ReadOutcome::Read);
    EXPECT_EQ(lines.size(), kLines);
    EXPECT_EQ(lines.back().item, QStringLiteral("Item 39999 of a long name for its kind"));
    const qint64 size = QFileInfo(path).size();
    EXPECT_EQ(steps.size, size);
    ASSERT_GE(steps.read.size(), 3);
    EXPECT_EQ(steps.read.front(), 0);
    EXPECT_GT(steps.read[1], 0);
    EXPECT_LT(steps.read[1], size);
    EXPECT_EQ(steps.read.back(), size);
    EXPECT_TRUE(std::is_sorted(steps.read.cbegin(), steps.read.cend()));
}

// Where a read stops short of a list: at once for a size no list file has, at the line that is one
// too many, too long or no text, and where the person stops it. Each gives no lines, and none reads
// the file to its end.
TEST(ShoppingListFileStream, AFileThatIsNoListStopsTheReadWhereItShows)
{
    QTemporaryDir dir;
    const QByteArray tail = listLines(25000);   // more than a block after the point of refusal

    // Larger than any list file, and made sparse, so the test writes no gigabyte.
    const QString huge = dir.filePath("Huge.txt");
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(kLargestFile + 1));
    }
    struct Case {
        const char* name;
        QString path;
        int stopAt;
        ReadOutcome outcome;
        int line;
    };
    const Case cases[] = {
        {"larger than any list file", huge, -1, ReadOutcome::TooLarge, 0},
        {"one line too many", writeBytes(dir, "Many.txt", QByteArray("a\r\n").repeated(kMostLines + 1) + tail), -1, ReadOutcome::TooManyLines,
         kMostLines + 1},
        {"blank lines count as lines", writeBytes(dir, "Blank.txt", QByteArray(2 * kMostLines + 2, '\n') + tail), -1,
         ReadOutcome::TooManyLines, kMostLines + 1},
        {"a line that never ends", writeBytes(dir, "Endless.out", "milk,bread\r\n" + QByteArray(kLongestLine * 4, 'x')), -1,
         ReadOutcome::LineTooLong, 2},
        {"random bytes", writeBytes(dir, "Junk.txt", test::RandomBytes(3 << 20, 7)), -1, ReadOutcome::NoText, 0},
        {"cancelled after the first block", writeBytes(dir, "Cancel.txt", tail), 1, ReadOutcome::Cancelled, 0},
        {"cancelled before a byte is read", writeBytes(dir, "Cancel0.txt", tail), 0, ReadOutcome::Cancelled, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Steps steps;
        steps.stopAt = c.stopAt;
        QList<ImportedLine> lines;
        QList<int> numbers;
        ReadStop stop;
        EXPECT_EQ(ReadShoppingListFile(c.path, lines, &numbers, nullptr, nullptr, recording(steps), &stop), c.outcome);
        EXPECT_TRUE(lines.isEmpty());
        EXPECT_TRUE(numbers.isEmpty());
        EXPECT_EQ(stop.size, QFileInfo(c.path).size());
        if (c.line > 0)
            EXPECT_EQ(stop.line, c.line);
        if (c.outcome == ReadOutcome::NoText)
            EXPECT_GE(stop.line, 1);
        if (c.outcome == ReadOutcome::TooLarge)
            EXPECT_TRUE(steps.read.isEmpty()) << "a file too large is refused before it is read";
        else
            EXPECT_LT(steps.read.back(), stop.size) << "the read went on to the end";
    }
}

// A list file of names on one line (".out") is one line of the file but many of the list: the
// most lines count the list's.
TEST(ShoppingListFileStream, NamesOnOneLineCountAsTheListsLines)
{
    QTemporaryDir dir;
    const QByteArray names = QByteArray("a,").repeated(kMostLines + 1);
    QList<ImportedLine> lines;
    ReadStop stop;
    EXPECT_EQ(ReadShoppingListFile(writeBytes(dir, "Names.out", names + "\r\n"), lines, nullptr, nullptr, nullptr, {}, &stop),
              ReadOutcome::TooManyLines);
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_EQ(stop.line, 1);
}
