/*
 * Checks the settings records of mduLib: looking up and changing them in memory, loading and
 * saving them as ini files, and merging a user's file with a file of defaults. A record holds a
 * group, a key and a value, written as "S:Window Size=1,2", and a value may list its options after
 * the first comma. The file tests work in a temporary folder of their own and compare whole files
 * byte by byte. Those about failure also check that existing files stay as they were.
 */
#include "lib/mduLibSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "tests/lib/PrintQt.h"

#include <gtest/gtest.h>

using namespace cw;
using namespace cw::mduLib;

namespace {

// Returns void because ASSERT_TRUE needs that; a failure leaves only this helper, not the calling
// test. The file is opened without text mode, so the line ends reach the disk exactly as given.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // The marker text keeps a file that cannot be opened apart from an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

SettingsArray sample()
{
    // The rows are chosen for their edge cases: a key with outer blanks, a value with options, a
    // value whose current part is empty, a grouped key and a wholly empty record.
    return {
        {"", " Auto Start ", "Yes"},
        {"", "Toolbar Position", "a,x,y,z"},
        {"", "Leading Comma", ",x,y"},
        {"S", "Hidden Key", "7"},
        {"", "", ""},
    };
}

} // namespace

TEST(SettingsLookups, MatchTrimmedKeysWithoutRegardToCase)
{
    const SettingsArray settings = sample();
    // Blanks around the stored key are ignored, but the key asked for is not trimmed, so " auto
    // start" finds nothing. GetProperty answers "0" for a missing key, while the other three
    // lookups give an empty string.
    EXPECT_EQ(GetProperty("auto start", settings), QString("Yes"));
    EXPECT_EQ(GetProperty(" auto start", settings), QString("0"));
    EXPECT_EQ(GetProperty("Missing", settings), QString("0"));
    EXPECT_EQ(GetProperty("Missing", SettingsArray{}), QString("0"));
    EXPECT_EQ(LookupValue("Missing", settings), QString());
    EXPECT_EQ(GetPropertyTail("Missing", settings), QString());
    EXPECT_EQ(LookupFirstField("Missing", settings), QString());

    // For "a,x,y,z" the current value is the part before the first comma and the tail is the rest;
    // without a comma the tail is the whole value.
    EXPECT_EQ(GetProperty("toolbar position", settings), QString("a"));
    EXPECT_EQ(GetPropertyTail("Toolbar Position", settings), QString("x,y,z"));
    EXPECT_EQ(GetPropertyTail("Auto Start", settings), QString("Yes"));
    EXPECT_EQ(LookupValue("Toolbar Position", settings), QString("a,x,y,z"));
    EXPECT_EQ(LookupFirstField("hidden key", settings), QString("S"));
    // Positions count from 1, so 2 is the "Toolbar Position" record.
    EXPECT_EQ(PropertyCurrentPart(2, settings), QString("a"));
}

TEST(SettingsSetters, KeepOrReplaceTheOfferedOptions)
{
    SettingsArray settings = sample();
    // SetProperty trims the value and swaps only the part before the first comma, so the options
    // stay; SetPropertyValue replaces everything. With ",x,y" the current part is empty, and
    // SetProperty then replaces the whole value as well.
    SetProperty("Toolbar Position", " b ", settings);
    EXPECT_EQ(LookupValue("Toolbar Position", settings), QString("b,x,y,z"));
    SetPropertyValue("Toolbar Position", "c", settings);
    EXPECT_EQ(LookupValue("Toolbar Position", settings), QString("c"));
    SetProperty("Leading Comma", "d", settings);
    EXPECT_EQ(LookupValue("Leading Comma", settings), QString("d"));

    // For a key not found, both setters add a record with a trimmed value, but only
    // SetPropertyValue trims the key too.
    SetProperty("New Key ", " v ", settings);
    EXPECT_EQ(settings.back(), (SettingRecord{"", "New Key ", "v"}));
    SetPropertyValue(" Other ", " w ", settings);
    EXPECT_EQ(settings.back(), (SettingRecord{"", "Other", "w"}));

    // The first append fills the empty placeholder record, hence two records and not three. The
    // same key may occur twice, and a lookup returns the first.
    SettingsArray fresh{SettingRecord{}};
    AppendRecord("G", "K", "V", fresh);
    AppendRecord("", "K", "W", fresh);
    ASSERT_EQ(fresh.size(), 2);
    EXPECT_EQ(fresh[0], (SettingRecord{"G", "K", "V"}));
    EXPECT_EQ(GetProperty("K", fresh), QString("V"));
}

TEST(SettingsValues, YesNoAndIniNames)
{
    struct Case { const char* name; QString text; bool value; };
    // Only "no", in any case and with outer blanks, is false. The "0" that GetProperty gives for a
    // missing key therefore counts as yes.
    const Case cases[] = {
        {"yes", "Yes", true}, {"no", "No", false}, {"no in capitals with blanks", "  NO ", false},
        {"empty", "", true}, {"zero", "0", true}, {"other word", "maybe", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(YesNoToBool(c.text), c.value);
    }
    EXPECT_EQ(BoolToYesNo(true), QString("Yes"));
    EXPECT_EQ(BoolToYesNo(false), QString("No"));
    EXPECT_EQ(WithIniExtension("frmMain"), QString("frmMain.ini"));
    EXPECT_EQ(WithIniExtension("frmMain.INI"), QString("frmMain.INI"));
}

TEST(SettingsOrder, SortedIndexCollectionIsStable)
{
    const SettingsArray settings = {
        {"", "b", "2"}, {"", "a", "3"}, {"", "c", "1"}, {"", "a", "0"},
    };
    // The results are record numbers counted from 1. Column 2 is the key and 3 the value; order 1
    // rises and 2 falls. Both "a" records, 2 and 4, keep that sequence in either direction, and an
    // unknown column leaves the order alone.
    EXPECT_EQ(SortedIndexCollection(settings, 2, 1), (QStringList{"2", "4", "1", "3"}));
    EXPECT_EQ(SortedIndexCollection(settings, 2, 2), (QStringList{"3", "1", "2", "4"}));
    EXPECT_EQ(SortedIndexCollection(settings, 3, 1), (QStringList{"4", "3", "1", "2"}));
    EXPECT_EQ(SortedIndexCollection(settings, 9, 1), (QStringList{"1", "2", "3", "4"}));
}

TEST(SettingsFile, LoadAndSaveRoundTrip)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("frmTest.ini");
    // A line splits at its first equals sign, so the formula keeps its second one. The blank line
    // becomes an empty record, but the final line break adds none, which makes six.
    writeFile(path, "Auto Start=Yes\r\nS:Window Size=1,2\r\nFormula=a=b+c\r\n\r\nBare line\r\nForced=^No\n");
    SettingsArray settings;
    ASSERT_TRUE(LoadPropertyFile(path, settings));
    ASSERT_EQ(settings.size(), 6);
    EXPECT_EQ(settings[1], (SettingRecord{"S", "Window Size", "1,2"}));
    EXPECT_EQ(LookupValue("Formula", settings), QString("a=b+c"));
    EXPECT_EQ(settings[3], SettingRecord{});
    EXPECT_EQ(settings[4], (SettingRecord{"", "Bare line", ""}));
    EXPECT_EQ(GetProperty("Forced", settings), QString("^No"));

    ASSERT_TRUE(SavePropertyFile(settings, path));
    // Saving is not a plain copy: the empty record is dropped, the bare line gains an equals sign,
    // the caret goes, and each line ends in CR LF.
    EXPECT_EQ(readFile(path),
              QByteArray("Auto Start=Yes\r\nS:Window Size=1,2\r\nFormula=a=b+c\r\nBare line=\r\nForced=No\r\n"));

    ASSERT_TRUE(SetPropertyAndSave("Auto Start", " No", settings, path));
    ASSERT_TRUE(LoadPropertyFile(path, settings));
    EXPECT_EQ(LookupValue("Auto Start", settings), QString(" No"));
    // Hidden files are listed too, so a temporary file left behind by saving would show here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"frmTest.ini"});
}

TEST(SettingsFile, FailedSaveLeavesTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("frmTest.ini");
    writeFile(path, "Kept=1\r\n");
    SettingsArray settings = {{"", "New", "2"}};
    EXPECT_FALSE(SavePropertyFile(settings, dir.filePath("missing/frmTest.ini")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.ini"));
    EXPECT_FALSE(SavePropertyFile(settings, dir.filePath("folder.ini")));
    EXPECT_EQ(readFile(path), QByteArray("Kept=1\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"frmTest.ini"});
}

TEST(SettingsFile, MissingOrEmptyFileLeavesOneEmptyRecord)
{
    QTemporaryDir dir;
    SettingsArray settings = {{"", "Old", "1"}};
    EXPECT_FALSE(LoadPropertyFile(dir.filePath("none.ini"), settings));
    // A failed load does not keep the old records: the array is reset to one empty record, so
    // "Old" is no longer found.
    EXPECT_EQ(settings, SettingsArray{SettingRecord{}});
    EXPECT_EQ(GetProperty("Old", settings), QString("0"));
    EXPECT_FALSE(LoadPropertyFile("", settings));
    writeFile(dir.filePath("empty.ini"), "");
    EXPECT_FALSE(LoadPropertyFile(dir.filePath("empty.ini"), settings));
    EXPECT_EQ(settings.size(), 1);
}

TEST(SettingsFile, ReadsOlderEightBitFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("old.ini");
    // The encoding is settled line by line. The first line is not valid UTF-8 and is read as
    // Windows-1252, where E9 is é and 80 is €; the second is valid UTF-8 and stays so. Saving
    // writes UTF-8 throughout.
    writeFile(path, "Shop=Caf\xE9 \x80\r\nNew=Caf\xC3\xA9\r\n");
    SettingsArray settings;
    ASSERT_TRUE(LoadPropertyFile(path, settings));
    EXPECT_EQ(LookupValue("Shop", settings), QString::fromUtf8("Café €"));
    EXPECT_EQ(LookupValue("New", settings), QString::fromUtf8("Café"));
    ASSERT_TRUE(SavePropertyFile(settings, path));
    EXPECT_EQ(readFile(path), QByteArray("Shop=Caf\xC3\xA9 \xE2\x82\xAC\r\nNew=Caf\xC3\xA9\r\n"));
}

TEST(SettingsMerge, UserValuesWinDefaultsDecideKeysAndOptions)
{
    struct Case { const char* name; QByteArray user; QByteArray defaults; QByteArray expected; };
    // The default file sets the lines, their order and the options; the user's file supplies the
    // current values. So "K=b,x,y" with the default "K=a,x,y,z" gives "K=b,x,y,z". A caret in the
    // default overrules the user and is then removed, but stays when the user lacks the key. A key
    // may move from no group into one only in the same letter case.
    const Case cases[] = {
        {"new options offered", "K=b,x,y\r\n", "K=a,x,y,z\r\n", "K=b,x,y,z\r\n"},
        {"same options keep the user line", "K=b,x,y,z\r\n", "K=a,x,y,z\r\n", "K=b,x,y,z\r\n"},
        {"imposed value", "K=Yes\r\n", "K=^No\r\n", "K=No\r\n"},
        {"key moves into a group", "K=7\r\n", "S:K=1\r\n", "S:K=7\r\n"},
        {"group key in other letter case", "k=7\r\n", "S:K=1\r\n", "S:K=1\r\n"},
        {"user key the default lacks is dropped", "Gone=1\r\nK=2\r\n", "K=1\r\n", "K=2\r\n"},
        {"default key the user lacks is copied with its caret", "K=2\r\n", "K=1\r\nNew=^Yes\r\n",
         "K=2\r\nNew=^Yes\r\n"},
        {"value with a second equals sign is kept whole", "F=a=b,x\r\n", "F=c=d,x,y\r\n", "F=a=b,x,y\r\n"},
        {"duplicate user key: the first wins", "K=first\r\nK=second\r\n", "K=a\r\n", "K=first\r\n"},
        {"blank and section lines", "A=1\r\nB=2\r\n", "A=0\r\n  \r\n[Grid]\r\nB=0\r\n",
         "A=1\r\n\r\n[Grid]\r\nB=0\r\n"},
        {"keys after a section match the user's section", "[Grid]\r\nB=2\r\n", "[Grid]\r\nB=0\r\n", "[Grid]\r\nB=2\r\n"},
        {"line without a value is copied", "Bare\r\n", "Bare\r\n", "Bare\r\n"},
        {"user line without line break at the end", "K=5", "K=1\r\n", "K=5\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString user = dir.filePath("frmMain.ini");
        const QString defaults = dir.filePath("default.ini");
        writeFile(user, c.user);
        writeFile(defaults, c.defaults);
        // Source and target are the same file, so the user's values must have been read before the
        // result replaces them.
        EXPECT_TRUE(MergeDefaultSettings(user, defaults, user));
        EXPECT_EQ(readFile(user), c.expected);
    }
}

TEST(SettingsMerge, FailedMergeLeavesTheUserFileByteIdentical)
{
    QTemporaryDir dir;
    const QString user = dir.filePath("frmMain.ini");
    // The lone LF at the end would become CR LF if the file were rewritten, so even a save with
    // equal values would be noticed.
    const QByteArray original("K=b,x,y\r\nOther=1\n");
    writeFile(user, original);

    EXPECT_FALSE(MergeDefaultSettings(user, dir.filePath("missing.ini"), user));
    EXPECT_EQ(readFile(user), original);

    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.ini"));
    EXPECT_FALSE(MergeDefaultSettings(user, dir.filePath("folder.ini"), user));
    EXPECT_EQ(readFile(user), original);

    const QString defaults = dir.filePath("default.ini");
    writeFile(defaults, "K=a,x,y,z\r\n");
    EXPECT_FALSE(MergeDefaultSettings(user, defaults, dir.filePath("no/such/folder/out.ini")));
    EXPECT_EQ(readFile(user), original);
    EXPECT_FALSE(MergeDefaultSettings(dir.filePath("nouser.ini"), defaults, user));
    EXPECT_EQ(readFile(user), original);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"default.ini", "frmMain.ini"}));
}

TEST(SettingsFile, TextsWithLineBreaksAreRefusedNotWritten)
{
    // A caption typed by the user must never become a record of its own on the next load.
    struct Case { const char* name; QString key; QString value; };
    const Case cases[] = {
        {"LF in a value", "Caption", "Soups\nS:Keeping History Period=0 Year"},
        {"CR LF in a value", "Caption", "Soups\r\nS:Keeping History Period=0 Year"},
        {"lone CR in a value", "Caption", "Soups\rX=1"},
        {"line break in a key", "Cap\ntion", "Soups"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath("frmTest.ini");
        writeFile(path, "Caption=Old\r\nS:Keeping History Period=1 Year\r\n");
        SettingsArray settings;
        ASSERT_TRUE(LoadPropertyFile(path, settings));

        // The three calls refuse the text silently; that nothing happened shows only in the
        // unchanged record count and value below.
        SetProperty(c.key, c.value, settings);
        SetPropertyValue(c.key, c.value, settings);
        AppendRecord("", c.key, c.value, settings);
        EXPECT_FALSE(SetPropertyAndSave(c.key, c.value, settings, path));
        EXPECT_EQ(settings.size(), 2);
        EXPECT_EQ(LookupValue("Caption", settings), QString("Old"));

        // Writing to the fields directly goes past the setters, so SavePropertyFile has to refuse
        // line breaks on its own.
        SettingsArray direct = settings;
        direct[0].key = c.key;
        direct[0].value = c.value;
        EXPECT_FALSE(SavePropertyFile(direct, path));
        EXPECT_EQ(readFile(path), QByteArray("Caption=Old\r\nS:Keeping History Period=1 Year\r\n"));
    }
}

TEST(SettingsMerge, BareLinesShadowNoKeyAndASecondMergeChangesNothing)
{
    struct Case { const char* name; QByteArray user; QByteArray defaults; QByteArray expected; };
    // A user line without an equals sign holds no value and must not hide a real one for the same
    // key. A blank before the sign is ignored in matching and is gone once the line is rebuilt,
    // but " K =5" is kept as typed because the default brings no new options.
    const Case cases[] = {
        {"bare line spelling a key", "Auto Start\r\nAuto Start=No\r\n", "Auto Start=Yes\r\n", "Auto Start=No\r\n"},
        {"only a bare line", "Auto Start\r\n", "Auto Start=Yes\r\n", "Auto Start=Yes\r\n"},
        {"blank before the equals sign, new options", "K =b,x\r\n", "K =a,x,y\r\n", "K=b,x,y\r\n"},
        {"blank before the equals sign, imposed", "K =Yes\r\n", "K =^No\r\n", "K=No\r\n"},
        {"user key with outer blanks", " K =5\r\n", "K=1\r\n", " K =5\r\n"},
        {"grouped default, blank user key", "K =7\r\n", "S:K =1\r\n", "S:K=7\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString user = dir.filePath("frmMain.ini");
        const QString defaults = dir.filePath("default.ini");
        writeFile(user, c.user);
        writeFile(defaults, c.defaults);
        ASSERT_TRUE(MergeDefaultSettings(user, defaults, user));
        EXPECT_EQ(readFile(user), c.expected);
        // The first result is now the user's file, and merging it again must not alter it.
        ASSERT_TRUE(MergeDefaultSettings(user, defaults, user));
        EXPECT_EQ(readFile(user), c.expected);
    }
}
