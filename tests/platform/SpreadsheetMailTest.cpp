#include "platform/Mail.h"
#include "platform/Spreadsheet.h"
#include "tests/support/ScriptedDesktop.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

using namespace cw;

static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// One part of the .xlsx package, read with the system's unzip.
QString packagePart(const QString& file, const QString& part)
{
    QProcess unzip;
    unzip.start("unzip", {"-p", file, part});
    unzip.waitForFinished();
    return QString::fromUtf8(unzip.readAllStandardOutput());
}

} // namespace

TEST(Spreadsheet, SheetNamesTheFormatAccepts)
{
    struct Case { const char* name; QString in; QString out; };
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
    EXPECT_FALSE(sheet.contains("r=\"B2\""));

    EXPECT_FALSE(WriteSpreadsheet(dir.path() + "/no/such/folder/out.xlsx", "x", {{"a"}}, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(Mail, MessageGoesToTheMailProgramWordByWord)
{
    test::ScriptedDesktop desktop;
    MailSession session;
    EXPECT_FALSE(session.signOn()) << "no mail program on this desktop";

    desktop.addProgram("xdg-email");
    ASSERT_TRUE(session.signOn());
    ASSERT_TRUE(session.send({.recipients = {"mum@home.example", "--evil"},
                              .subject = "Shopping list; rm -rf",
                              .body = "Milk\nBread",
                              .attachments = {"/tmp/list.txt"}}));
    ASSERT_EQ(desktop.started().size(), 1);
    EXPECT_EQ(desktop.started()[0].program, QString("xdg-email"));
    EXPECT_EQ(desktop.started()[0].arguments,
              QStringList({"--utf8", "--subject", "Shopping list; rm -rf", "--body", "Milk\nBread", "--attach",
                           "/tmp/list.txt", "mum@home.example"}));
}
