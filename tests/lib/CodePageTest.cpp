#include "lib/CodePage.h"
#include "lib/TextFileIo.h"
#include "lib/mduRtf.h"

#include <QStringDecoder>

#include <gtest/gtest.h>

using namespace cw;

// The program's three readers of Windows-1252 (its text files, RTF hex escapes and, through
// the recipe reader, recipe files) share one table; each byte of the upper half reads the same
// in all of them and as the system's converter reads it.
TEST(CodePage, EveryWindows1252ReaderGivesTheSameCharacterForEachByte)
{
    QStringDecoder system("windows-1252");
    for (int b = 0x80; b <= 0xFF; ++b) {
        SCOPED_TRACE(b);
        const QChar expected = codepage::FromCp1252(static_cast<unsigned char>(b));
        const QByteArray byte(1, char(b));
        EXPECT_EQ(textio::DecodeLine(byte), QString(expected));
        EXPECT_EQ(mduRtf::RtfToPlainText(QStringLiteral("{\\rtf1\\ansi \\'%1}").arg(b, 2, 16)), QString(expected));
        EXPECT_EQ(codepage::ToCp1252(expected.unicode()), b);
        if (system.isValid()) {
            EXPECT_EQ(QString(system.decode(byte)), QString(expected));
        }
    }
}

TEST(CodePage, CharactersOfBothCodePages)
{
    struct Case {
        const char* name;
        unsigned char byte;
        char16_t cp1252;
        char16_t cp437;
    };
    const Case cases[] = {
        {"euro and C cedilla", 0x80, 0x20AC, 0x00C7},     {"unassigned in 1252", 0x81, 0x0081, 0x00FC},
        {"left quote and o circumflex", 0x93, 0x201C, 0x00F4}, {"a acute and sharp s", 0xE1, 0x00E1, 0x00DF},
        {"o slash and degree", 0xF8, 0x00F8, 0x00B0},      {"one half and double angle", 0xBD, 0x00BD, 0x255C},
        {"micro sign", 0xE6, 0x00E6, 0x00B5},              {"DOS end of file", 0x1A, 0x001A, 0x001A},
        {"delete", 0x7F, 0x007F, 0x007F},                  {"no-break space", 0xFF, 0x00FF, 0x00A0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(codepage::FromCp1252(c.byte).unicode(), c.cp1252);
        EXPECT_EQ(codepage::FromCp437(c.byte).unicode(), c.cp437);
    }
    EXPECT_EQ(codepage::DecodeCp437("350\xF8" "F \xAB"), QString::fromUtf8("350°F ½"));
    EXPECT_EQ(codepage::ToCp1252(0x2603), -1);
}
