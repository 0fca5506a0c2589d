/*
 * Checks what leaves and enters the program through spreadsheets and mail. Written workbooks are
 * unpacked and their XML is searched, so the result is judged without the program's own reader;
 * reading is tried on stored workbooks and on a plain text file. Mail is sent on a scripted
 * desktop that records the program and arguments it was asked to start.
 */
#include "platform/Mail.h"
#include "platform/Spreadsheet.h"
#include "tests/support/ScriptedDesktop.h"
#include "cw_test_paths.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace cw;

// GoogleTest finds this overload by the argument's type and prints the text itself when a
// comparison fails.
static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// One part of the .xlsx package, read with the system's unzip.
QString packagePart(const QString& file, const QString& part)
{
    // With -p unzip writes the bare content of the part to its output. A part that cannot be read
    // gives an empty text, so a check that something is absent needs another that finds something.
    QProcess unzip;
    unzip.start("unzip", {"-p", file, part});
    unzip.waitForFinished();
    return QString::fromUtf8(unzip.readAllStandardOutput());
}

} // namespace

TEST(Spreadsheet, SheetNamesTheFormatAccepts)
{
    struct Case { const char* name; QString in; QString out; };
    // Forbidden characters become underscores one for one. The long name is cut after 31
    // characters, which here leaves the blank behind "longer". Apostrophes go only from the ends,
    // so the one inside Mum's stays, and a name with nothing left becomes Sheet1.
    const Case cases[] = {
        {"plain", "Weekly shop", "Weekly shop"},
        {"forbidden characters", "a[b]c:d*e?f/g\\h", "a_b_c_d_e_f_g_h"},
        {"long", "A list name that is far longer than thirty-one", "A list name that is far longer "},
        {"apostrophes at the ends", "'Mum's'", "Mum's"},
        {"empty", "", "Sheet1"},
        {"only apostrophes", "''", "Sheet1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SanitizedSheetName(c.in), c.out);
        EXPECT_LE(SanitizedSheetName(c.in).size(), 31);
    }
}

TEST(Spreadsheet, WritesTextsAndNumbersToANamedSheet)
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/out.xlsx";
    QString error;
    ASSERT_TRUE(WriteSpreadsheet(file, "Shop: week 1", {{"Milk", "2", "1.25"}, {"Bread & <jam>", "", "007"}}, &error))
        << error.toStdString();
    EXPECT_TRUE(packagePart(file, "xl/workbook.xml").contains("name=\"Shop_ week 1\""));
    const QString strings = packagePart(file, "xl/sharedStrings.xml");
    EXPECT_TRUE(strings.contains("<t>Milk</t>"));
    EXPECT_TRUE(strings.contains("<t>Bread &amp; &lt;jam&gt;</t>"));
    EXPECT_TRUE(strings.contains("<t>007</t>")) << "a leading zero keeps the text";
    const QString sheet = packagePart(file, "xl/worksheets/sheet1.xml");
    EXPECT_TRUE(sheet.contains("<c r=\"B1\"><v>2</v></c>"));
    EXPECT_TRUE(sheet.contains("<c r=\"C1\"><v>1.25</v></c>"));
    // An empty text writes no cell at all; the two checks above show that the sheet was really
    // read.
    EXPECT_FALSE(sheet.contains("r=\"B2\""));

    // The folder does not exist, so the write fails and has to say why.
    EXPECT_FALSE(WriteSpreadsheet(dir.path() + "/no/such/folder/out.xlsx", "x", {{"a"}}, &error));
    EXPECT_FALSE(error.isEmpty());
}

// An older workbook is read cell by cell; one the library cannot read is told, and a crafted one
// that made the library read past its buffers (the sanitizers stopped the whole program on it)
// ends only the reading: the same plain answer, and the program goes on.
TEST(Spreadsheet, ReadsAnOlderWorkbookAndTellsOneThatCannotBeRead)
{
    QList<QStringList> rows;
    QString error;
    ASSERT_TRUE(ReadSpreadsheet(QStringLiteral(CW_TEST_DATA "/shopping-list.xls"), rows, &error)) << error.toStdString();
    // The last row has no note, yet it comes back as wide as the others, with an empty text.
    EXPECT_EQ(rows, (QList<QStringList>{{"Item", "Quantity", "Note"}, {"Tomatoes, canned", "3", "Crème fraîche"}, {"Bread", "1.5", ""}}));

    QTemporaryDir dir;
    QFile notAWorkbook(dir.filePath("notes.xls"));
    ASSERT_TRUE(notAWorkbook.open(QIODevice::WriteOnly));
    notAWorkbook.write("Milk\nBread\n");
    notAWorkbook.close();
    for (const QString& path : {notAWorkbook.fileName(), QStringLiteral(CW_SOURCE_DIR "/tests/tables/data/shopping-fuzz/string-read-past-its-buffer.xls")}) {
        SCOPED_TRACE(path.toStdString());
        // Rows are filled beforehand to show that a failed read empties them instead of leaving
        // old content.
        rows = {{"left over"}};
        EXPECT_FALSE(ReadSpreadsheet(path, rows, &error));
        EXPECT_EQ(error, QStringLiteral("%1 is not a workbook that can be read.").arg(path));
        EXPECT_TRUE(rows.isEmpty());
    }
}

TEST(Mail, MessageGoesToTheMailProgramWordByWord)
{
    test::ScriptedDesktop desktop;
    MailSession session;
    EXPECT_FALSE(session.signOn()) << "no mail program on this desktop";

    desktop.addProgram("xdg-email");
    // xdg-email without a program for mail addresses starts, then fails where no one sees it.
    desktop.removeSchemeHandler("mailto");
    EXPECT_FALSE(session.signOn()) << "no program for mail addresses";
    // The same session is asked again on a new desktop, so signOn() must look at the present
    // desktop and not keep its earlier answer. The mailto handler is not removed here.
    test::ScriptedDesktop withMail;
    withMail.addProgram("xdg-email");
    ASSERT_TRUE(session.signOn());
    ASSERT_TRUE(session.send({.recipients = {"mum@home.example", "--evil"},
                              .subject = "Shopping list; rm -rf",
                              .body = "Milk\nBread",
                              .attachments = {"/tmp/list.txt"}}));
    ASSERT_EQ(withMail.started().size(), 1);
    EXPECT_EQ(withMail.started()[0].program, QString("xdg-email"));
    // The subject stays one argument, with its semicolon and blanks. The recipient beginning with
    // dashes is left out, as xdg-email could take it for an option.
    EXPECT_EQ(withMail.started()[0].arguments,
              QStringList({"--utf8", "--subject", "Shopping list; rm -rf", "--body", "Milk\nBread", "--attach",
                           "/tmp/list.txt", "mum@home.example"}));
}
