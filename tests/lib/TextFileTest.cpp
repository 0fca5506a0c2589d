/*
 * Exercises line reading, writing, name lookup, backup, section saving and form buffers on real
 * files in temporary folders. Most tests lay down exact bytes with writeFile, let a clsTextFile
 * act on them, then compare either the raw bytes from readFile or the sequence of results that
 * readAll collects from GetLine. A clsTextFile carries its open file from one call to the next, so
 * the order of calls within a test matters and a fresh object marks a fresh start. Two pieces of
 * state lie outside the objects: the global gIniFolder, which steers lookups, and the message
 * service, which a scripted one replaces.
 */
#include "lib/Globals.h"
#include "lib/TextFileIo.h"
#include "lib/clsTextFile.h"

#include "tests/lib/PrintQt.h"
#include "tests/support/ScriptedMessageService.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

using namespace cw;

namespace {

// Returns void because ASSERT_TRUE needs it; a failed open leaves only this helper, and the
// calling test goes on. The file closes on return, so the bytes are on disk before the class under
// test opens it.
void writeFile(const QString& path, const QByteArray& content)
{
    // Opened without QIODevice::Text, so "\r\n" and invalid bytes reach the disk exactly as given
    // on every platform.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// The marker "<missing>" keeps a file that cannot be opened apart from an empty one, which the
// ClearBuffer check relies on.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// One GetLine call: the text it delivered and whether it reported a line.
struct Read {
    QString line;
    bool more;
    bool operator==(const Read&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// Read; failures then show the text and flag instead of raw bytes.
void PrintTo(const Read& r, std::ostream* os)
{
    *os << '{' << '"' << r.line.toStdString() << "\", " << r.more << '}';
}

// Keeps the final failed read too, so every expected list ends with {"", false}.
QList<Read> readAll(clsTextFile& file, const QString& section = QString(), const QString& lookFor = QString())
{
    QList<Read> reads;
    // A reader that never reports the end stops after 20 reads and fails the comparison instead of
    // hanging the test. Expected lists must stay shorter than that.
    for (int guard = 0; guard < 20; ++guard) {
        QString line;
        const bool more = file.GetLine(line, section, lookFor);
        reads.append({line, more});
        if (!more)
            break;
    }
    return reads;
}

} // namespace

TEST(TextFileLines, LastLineIsDeliveredWithOrWithoutALineBreak)
{
    struct Case { const char* name; QByteArray content; QList<Read> reads; };
    // A single blank line at the very end is not delivered, while one between two lines is:
    // "a\r\nb\r\n\r\n" gives a and b, but "a\r\n\r\nb\r\n" gives a, an empty line and b.
    const Case cases[] = {
        {"no final line break", "a\r\nb", {{"a", true}, {"b", true}, {"", false}}},
        {"final line break", "a\r\nb\r\n", {{"a", true}, {"b", true}, {"", false}}},
        {"empty last line as the writers leave it", "a\r\nb\r\n\r\n", {{"a", true}, {"b", true}, {"", false}}},
        {"blank line inside", "a\r\n\r\nb\r\n", {{"a", true}, {"", true}, {"b", true}, {"", false}}},
        {"line feeds only", "a\nb\n", {{"a", true}, {"b", true}, {"", false}}},
        {"lines are trimmed", "  a  \r\n", {{"a", true}, {"", false}}},
        {"empty file", "", {{"", false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath("lines.txt");
        writeFile(path, c.content);
        clsTextFile file;
        ASSERT_TRUE(file.OpenFile(path, "Input"));
        EXPECT_EQ(readAll(file), c.reads);
        EXPECT_TRUE(file.CloseFile());
    }
}

// A file read whole as one text reads as its lines joined: its line breaks, byte-order marks and
// bytes that are no UTF-8 taken as the line reader takes them.
TEST(TextFileLines, AFileReadWholeReadsAsItsLinesJoined)
{
    // Some literals are split because a hex escape takes in every hex digit after it: "\xBF"
    // followed directly by b or C would become one oversized escape.
    const QByteArray cases[] = {
        "", "\n", "\r\n", "a", "a\r\nb", "a\r\nb\r\n", "a\n\n", "a\rb\r", "a\r\r\nb", "a\n\r", "\r",
        "\xEF\xBB\xBF" "Cr\xC3\xA8me,2\r\n", "a\r\n\xEF\xBB\xBF" "b\r\n", "a\xEF\xBB\xBF" "b\n",
        "Cr\xE8me\r\nCr\xC3\xA8me\r\n", "\xE2\x82", "\x80\n\x9F",
    };
    for (const QByteArray& content : cases) {
        // Shown as hex since the contents hold line breaks and bytes that would not print.
        SCOPED_TRACE(content.toHex().toStdString());
        QTemporaryDir dir;
        const QString path = dir.filePath("list.txt");
        writeFile(path, content);
        QStringList lines;
        ASSERT_TRUE(textio::ReadLines(path, lines));
        // Starts non-empty so that an empty file proves ReadText replaces the old text.
        QString text = QStringLiteral("left over");
        ASSERT_TRUE(textio::ReadText(path, text));
        EXPECT_EQ(text, lines.join(QLatin1Char('\n')));
    }
    QString text;
    EXPECT_FALSE(textio::ReadText(QTemporaryDir().filePath("none.txt"), text));
}

TEST(TextFileLines, SectionsAndLookFor)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("sections.txt");
    writeFile(path, "[Veg]\r\nx\r\n[Fruit]\r\napple\r\npear\r\ncolour = red\r\n[Nuts]\r\nwalnut\r\n\r\n");
    {
        clsTextFile file;
        ASSERT_TRUE(file.OpenFile(path, "Input"));
        // Reading starts below the [Fruit] header and ends at the next header; neither header is
        // delivered.
        EXPECT_EQ(readAll(file, "Fruit"),
                  (QList<Read>{{"apple", true}, {"pear", true}, {"colour = red", true}, {"", false}}));
    }
    {
        clsTextFile file;
        ASSERT_TRUE(file.OpenFile(path, "Input"));
        // The search text passes over "apple" and delivers "pear" whole, as it has no equals sign.
        EXPECT_EQ(readAll(file, "Fruit", "pe"), (QList<Read>{{"pear", true}, {"", false}}));
    }
    {
        clsTextFile file;
        ASSERT_TRUE(file.OpenFile(path, "Input"));
        // For a name=value line only the trimmed value comes back: "colour = red" gives "red".
        EXPECT_EQ(readAll(file, "Fruit", "colour"), (QList<Read>{{"red", true}, {"", false}}));
    }
    {
        clsTextFile file;
        ASSERT_TRUE(file.OpenFile(path, "Input"));
        QString line;
        // Without a section the search text has no effect, so the first line of the file is
        // delivered although it does not hold "colour".
        EXPECT_TRUE(file.GetLine(line, "", "colour"));
        EXPECT_EQ(line, QString("[Veg]"));
        EXPECT_FALSE(file.GetLine(line, "Missing"));
    }
}

// Unlike GetLine, this call keeps the blanks around " two ". The call after the last line returns
// false, and the one after that starts again at "one".
TEST(TextFileLines, GetLineWithFileOpenCyclesThroughTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("cycle.txt");
    const QString other = dir.filePath("other.txt");
    writeFile(path, "one\r\n two \r\nthree");
    writeFile(other, "else\r\n");
    clsTextFile file;
    QString text;
    EXPECT_TRUE(file.GetLineWithFileOpen(path, text));
    EXPECT_EQ(text, QString("one"));
    // Naming another file while one is being read goes on with the first.
    EXPECT_TRUE(file.GetLineWithFileOpen(other, text));
    EXPECT_EQ(text, QString(" two "));
    EXPECT_TRUE(file.GetLineWithFileOpen(path, text));
    EXPECT_EQ(text, QString("three"));
    EXPECT_FALSE(file.GetLineWithFileOpen(path, text));
    EXPECT_FALSE(file.IsOpen() && file.FileNumber() > 0);
    EXPECT_TRUE(file.GetLineWithFileOpen(path, text));
    EXPECT_EQ(text, QString("one"));
    clsTextFile fresh;
    EXPECT_FALSE(fresh.GetLineWithFileOpen(dir.filePath("missing.txt"), text));
}

TEST(TextFileWrites, ModesAndConsecutiveWrites)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("out.txt");
    writeFile(path, "old\r\n");
    {
        clsTextFile file;
        EXPECT_TRUE(file.WriteLineWithFileOpen(path, "first", "Output"));
        // Goes on in the file the first call opened; opening it anew for "Output" would wipe
        // "first" just as "old" was wiped.
        EXPECT_TRUE(file.WriteLineWithFileOpen(path, QString::fromUtf8("zweite Zeile – ä"), "Output"));
    }
    EXPECT_EQ(readFile(path), QByteArray("first\r\nzweite Zeile \xE2\x80\x93 \xC3\xA4\r\n"));

    clsTextFile file;
    // "Open" and "Input" need an existing file, while "Append" creates one.
    EXPECT_FALSE(file.OpenFile(dir.filePath("missing.txt"), "Open"));
    EXPECT_FALSE(file.OpenFile(dir.filePath("missing.txt"), "Input"));
    EXPECT_TRUE(file.OpenFile(dir.filePath("made.txt"), "Append"));
    EXPECT_TRUE(file.WriteLine("x"));
    EXPECT_TRUE(file.CloseFile());
    EXPECT_FALSE(file.CloseFile());
    EXPECT_FALSE(file.WriteLine("y"));
    EXPECT_TRUE(file.OpenFile(dir.filePath("made.txt"), "Open"));
    EXPECT_FALSE(file.WriteLine("read-only"));
    file.CloseFile();
    EXPECT_EQ(readFile(dir.filePath("made.txt")), QByteArray("x\r\n"));

    // Empties the file but leaves it in place, otherwise readFile would return its marker.
    file.ClearBuffer(path);
    EXPECT_EQ(readFile(path), QByteArray());
    EXPECT_FALSE(file.OpenFile(dir.filePath("no/such/folder/x.txt"), "Output"));
}

TEST(TextFileWrites, EightBitLinesReadBackAsTheirCharacters)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("mixed.txt");
    // These bytes are Windows-1252 and not valid UTF-8, while the appended line is written as
    // UTF-8. One file thus holds both encodings, and each line must decode by its own bytes.
    writeFile(path, "Caf\xE9 \x93quoted\x94\r\n");
    clsTextFile file;
    ASSERT_TRUE(file.WriteLineWithFileOpen(path, QString::fromUtf8("Café"), "Append"));
    // The object still has the file open from the append; the appended line must be on disk by the
    // time the reads start.
    ASSERT_TRUE(file.OpenFile(path, "Input"));
    EXPECT_EQ(readAll(file), (QList<Read>{{QString::fromUtf8("Café “quoted”"), true}, {QString::fromUtf8("Café"), true},
                                          {"", false}}));
}

TEST(TextFileNames, LookupsStayInTheProgramFolders)
{
    QTemporaryDir dir;
    const QString program = dir.path() + "/Program/";
    QDir().mkpath(program + "ini");
    QDir().mkpath(program + "Data");
    QDir().mkpath(program + "Lists");
    writeFile(program + "ini/frmMain.ini", "x\r\n");
    writeFile(program + "Data/stock.dat", "x\r\n");
    writeFile(program + "Lists/week.txt", "x\r\n");
    const QString savedIni = gIniFolder;
    // The program folder is found from this path: Data and Lists are looked up beside ini.
    gIniFolder = program + "ini/";

    clsTextFile file;
    struct Case { const char* name; QString in; QString sub; bool found; QString out; };
    const Case cases[] = {
        {"ini name in the ini folder", " frmMain.ini ", "", true, program + "ini/frmMain.ini"},
        {"missing ini name stays", "frmOther.ini", "", false, "frmOther.ini"},
        {"data file in its folder", "stock.dat", "", true, program + "Data/stock.dat"},
        {"data name already naming its folder", "Data/stock.dat", "", false, "Data/stock.dat"},
        {"relative name in the given sub-folder", "week.txt", "Lists", true, program + "Lists/week.txt"},
        {"missing relative name gets the program folder", "month.txt", "Lists", false, program + "month.txt"},
        {"absolute name only where it points", program + "Lists/week.txt", "", true, program + "Lists/week.txt"},
        {"absolute missing name", program + "week.txt", "", false, program + "week.txt"},
        {"a folder is no file", program + "Lists", "", false, program + "Lists"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // FileExists rewrites its argument to the path it settled on, so each case passes a copy.
        QString name = c.in;
        EXPECT_EQ(file.FileExists(name, c.sub), c.found);
        EXPECT_EQ(name, c.out);
    }
    // With no ini folder there is no program folder to search, so even a file present in Lists is
    // not found.
    gIniFolder.clear();
    QString bare = "week.txt";
    EXPECT_FALSE(file.FileExists(bare, "Lists"));
    // Other tests in the process share this global. Only EXPECT checks come before, so a failure
    // cannot skip the restore.
    gIniFolder = savedIni;

    EXPECT_EQ(file.FileNameOnly("C:\\Lists\\week.txt"), QString("week"));
    EXPECT_EQ(file.FileNameOnly("C:\\My.Lists\\week.txt"), QString("My"));
    EXPECT_EQ(file.FileNameOnly("/home/u/week.txt"), QString("week"));
    EXPECT_EQ(file.DirOnly("C:\\Lists\\week.txt"), QString("C:\\Lists\\"));
    EXPECT_EQ(file.DirOnly("/home/u/week.txt"), QString("/home/u/"));
    EXPECT_EQ(file.DirOnly("week.txt"), QString());
}

TEST(TextFileNames, DeleteAndRename)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.txt");
    writeFile(path, "x");
    clsTextFile file;
    QString old = path;
    // The new name comes first, the old one second.
    EXPECT_TRUE(file.RenameFile(dir.filePath("b.txt"), old));
    QString gone = path;
    EXPECT_FALSE(file.DeleteFile(gone));
    QString renamed = dir.filePath("b.txt");
    EXPECT_TRUE(file.DeleteFile(renamed));
    EXPECT_FALSE(QFile::exists(renamed));
}

TEST(TextFileBackup, KeepsTheNewestCopies)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("defaults.txt");
    writeFile(path, "x\r\n");
    clsTextFile file;
    // The number replaces the extension, and the Backup folder is made on demand. Four calls with
    // a limit of 3 leave .1 to .3; the fifth adds .0.
    for (int i = 0; i < 4; ++i)
        file.BackupFile(path, 3);
    const QDir backup(dir.filePath("Backup"));
    EXPECT_EQ(backup.entryList(QDir::Files, QDir::Name), (QStringList{"defaults.1", "defaults.2", "defaults.3"}));
    file.BackupFile(path, 3);
    EXPECT_EQ(backup.entryList(QDir::Files, QDir::Name),
              (QStringList{"defaults.0", "defaults.1", "defaults.2", "defaults.3"}));
}

TEST(TextFileSections, SaveSectionReplacesOrAppends)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("book.txt");
    writeFile(path, "top\r\n[Fruit]\r\napple\r\npear\r\n[Nuts]\r\nwalnut\r\n");
    clsTextFile file;
    // Only the lines between [Fruit] and [Nuts] change, and the last new line gets its line break.
    // A section not found is appended with its header, as Veg is below.
    file.SaveSection(path, "Fruit", "plum\r\nfig");
    EXPECT_EQ(readFile(path), QByteArray("top\r\n[Fruit]\r\nplum\r\nfig\r\n[Nuts]\r\nwalnut\r\n"));
    file.SaveSection(path, "Veg", "leek");
    EXPECT_EQ(readFile(path), QByteArray("top\r\n[Fruit]\r\nplum\r\nfig\r\n[Nuts]\r\nwalnut\r\n[Veg]\r\nleek\r\n"));
    // No working copy may stay behind in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"book.txt"});

    // Takes the message box that a missing file raises, which would otherwise wait for a user.
    test::ScriptedMessageService script;
    file.SaveSection(dir.filePath("none.txt"), "Fruit", "x");
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_EQ(script.shown()[0].text, "File " + dir.filePath("none.txt") + " is not found");
    EXPECT_EQ(script.shown()[0].title, QString("Process Error"));
    EXPECT_FALSE(QFile::exists(dir.filePath("none.txt")));
}

TEST(TextFileBuffers, ControlsRoundTripThroughABufferFile)
{
    QTemporaryDir dir;
    const QString buffer = dir.filePath("form.buf");
    QWidget form;
    form.setObjectName("frmShop");
    auto* label = new QLabel(" Corner ", &form);
    label->setObjectName("lblName");
    auto* edit = new QLineEdit("Main Street", &form);
    edit->setObjectName("txtStreet");
    clsTextFile file;
    file.SaveBuffer(buffer, label);
    EXPECT_EQ(readFile(buffer), QByteArray("lblName=Corner\r\n"));
    // Changed first, so the check fails if RetrieveBuffer does nothing.
    label->setText("changed");
    file.RetrieveBuffer(buffer, label);
    EXPECT_EQ(label->text(), QString("Corner"));

    clsTextFile other;
    other.SaveBuffer(buffer, edit);
    edit->clear();
    other.RetrieveBuffer(buffer, edit);
    EXPECT_EQ(edit->text(), QString("Main Street"));

    const QString resource = dir.filePath("form.rec");
    auto* button = new QPushButton("&Save", &form);
    button->setObjectName("cmdSave");
    // Keys are object names; the form's own name sets its window title. Blanks around a value are
    // dropped, and a blank value leaves the control's text alone, so the label keeps "Corner".
    writeFile(resource, "frmShop=Shops\r\ncmdSave = &Keep \r\nlblName=   \r\n\r\n");
    file.LoadResourceWithFileOpen(resource, &form);
    EXPECT_EQ(form.windowTitle(), QString("Shops"));
    EXPECT_EQ(button->text(), QString("&Keep"));
    EXPECT_EQ(label->text(), QString("Corner"));
}
