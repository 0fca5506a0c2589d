// The generator that turns a table description into its class: what it refuses (so a typo never
// gives a class without the member its author meant) and which members a group code yields.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include "cw_test_paths.h"

namespace {

// Runs the generator as a separate program on a description written to a temporary folder and
// judges it by its exit code, its error output and the text of the header it writes. generate does
// the whole round and returns these three in one value; declares then searches the header for a
// member. The header is examined as text and not compiled, so these tests cover names and a few
// signatures, not behaviour.
struct Generated {
    // Stays at -1 when the description could not be written, so a test that needs success fails.
    // The refusal test would still notice, as it also looks for the message.
    int exitCode = -1;
    QString errors;
    QString header;
};

Generated generate(const QString& className, const QString& description)
{
    Generated run;
    // The folder is deleted when this object goes out of scope, so the results must be read into
    // run before the return.
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/common");
    QDir().mkpath(folder);
    QFile file(folder + QLatin1Char('/') + className + QStringLiteral(".tbl"));
    if (!file.open(QIODevice::WriteOnly))
        return run;
    file.write(description.toUtf8());
    // Closing writes out what is still buffered; the generator could otherwise read an incomplete
    // description.
    file.close();

    // The test program lies in <build>/tests, the generator in <build>/tools/tablegen.
    const QString build = qEnvironmentVariableIsSet("CW_BINARY_DIR")
                              ? qEnvironmentVariable("CW_BINARY_DIR")
                              : QCoreApplication::applicationDirPath() + QStringLiteral("/..");
    QProcess process;
    // The two paths are passed as separate arguments without a shell, so blanks in them do no
    // harm.
    process.start(build + QStringLiteral("/tools/tablegen/cw_tablegen"), {file.fileName(), dir.path() + QStringLiteral("/out")});
    // Waits 30 seconds at most, Qt's default. The exit code and the error output are complete only
    // after the process has ended.
    process.waitForFinished();
    run.exitCode = process.exitCode();
    run.errors = QString::fromUtf8(process.readAllStandardError());
    QFile header(dir.path() + QStringLiteral("/out/") + className + QStringLiteral(".h"));
    if (header.open(QIODevice::ReadOnly))
        run.header = QString::fromUtf8(header.readAll());
    return run;
}

// The word boundary in front and the bracket behind make the name exact: FillTreeView is not found
// in FillTreeViewChildren( and Delete not in RemoveDeletedItem(. A call or a remark with the name
// and a bracket would count too. The member goes into the pattern unescaped, so it must be a plain
// identifier.
bool declares(const QString& header, const QString& member)
{
    return header.contains(QRegularExpression(QStringLiteral("\\b%1\\(").arg(member)));
}

// Has to come last in a description, after the attribute lines. Cases about faulty columns write
// their own list instead.
const QString kColumns = QStringLiteral(
    "columns:\n"
    "{ .name = \"ThingID\", .type = Long },\n"
    "{ .name = \"Name\", .type = Text, .size = 30 },\n"
    "{ .name = \"Status\", .type = Text, .size = 1 },\n");

TEST(TableGenerator, RefusesWhatItDoesNotKnow)
{
    struct Case {
        const char* name;
        QString description;
        QString error;
    };
    const Case cases[] = {
        {"unknown attribute", "class: clsThing\ntable: Thing\ngroups: A\ncolour: red\n" + kColumns, "unknown attribute colour"},
        {"unknown column attribute", "class: clsThing\ntable: Thing\ngroups: A\ncolumns:\n{ .name = \"ThingID\", .type = Long, .sise = 4 },\n",
         "unknown column attribute .sise"},
        {"unknown type", "class: clsThing\ntable: Thing\ngroups: A\ncolumns:\n{ .name = \"ThingID\", .type = Lung },\n",
         "unknown column type Lung"},
        {"text without size", "class: clsThing\ntable: Thing\ngroups: A\ncolumns:\n{ .name = \"Name\", .type = Text },\n",
         "text column Name needs .size"},
        {"size on a number", "class: clsThing\ntable: Thing\ngroups: A\ncolumns:\n{ .name = \"ThingID\", .type = Long, .size = 4 },\n",
         ".size is for text columns only"},
        {"unknown group letter", "class: clsThing\ntable: Thing\ngroups: A+Q\n" + kColumns, "unknown member group letter 'Q'"},
        {"unknown remark", "class: clsThing\ntable: Thing\ngroups: A\nremarks: no-field-names\n" + kColumns, "unknown remark no-field-names"},
        {"optional member in omit", "class: clsThing\ntable: Thing\ngroups: A\nomit: GetLastID\n" + kColumns,
         "omit: GetLastID is no generic member"},
        {"rec2str names a missing column", "class: clsThing\ntable: Thing\ngroups: A\nrec2str: Name, Colour\n" + kColumns,
         "rec2str names Colour"},
        {"file named otherwise", "class: clsOther\ntable: Thing\ngroups: A\n" + kColumns, "must be named after its class"},
        {"no groups line", "class: clsThing\ntable: Thing\n" + kColumns, "groups: is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is clsThing.tbl in each case, which is what makes the description of clsOther a
        // mismatch between file and class.
        const Generated run = generate(QStringLiteral("clsThing"), c.description);
        EXPECT_NE(run.exitCode, 0);
        EXPECT_TRUE(run.errors.contains(c.error)) << run.errors.toStdString();
        // The message must also name the file, so that the author can tell which description was
        // refused.
        EXPECT_TRUE(run.errors.contains(QStringLiteral("clsThing.tbl"))) << run.errors.toStdString();
    }
}

TEST(TableGenerator, GroupCodeGivesExactlyItsMembers)
{
    struct Case {
        const char* name;
        QString code;
        QStringList present;
        QStringList absent;
    };
    // A stands for the full set without S and e, and letters after a plus or minus add to it or
    // take from it. Upper and lower case differ: A+Se-ECX adds Editable with the small letters'
    // groups and still drops GetLastEditID, GetCount and IDExists. Without A a code yields just
    // the groups it lists, and none leaves the generic members.
    const Case cases[] = {
        {"A is all but S and e", "A",
         {"SetBookmarkToLastModified", "GetLastID", "GetLastEditID", "GetCount", "IDExists", "FillTreeView",
          "FillTreeViewChildren", "MarkDeletion", "ResetDeletion", "RemoveDeletedItem", "FieldType", "LastUpdated",
          "DateCreated", "Rec2Str", "FieldNameStr"},
         {"SetStatusByName", "Editable"}},
        {"plus and minus", "A+Se-ECX",
         {"SetBookmarkToLastModified", "GetLastID", "SetStatusByName", "Editable", "FillTreeView", "MarkDeletion"},
         {"GetLastEditID", "GetCount", "IDExists"}},
        {"letters alone", "TMF",
         {"FillTreeView", "MarkDeletion", "ResetDeletion", "RemoveDeletedItem", "FieldType"},
         {"SetBookmarkToLastModified", "GetLastID", "FillTreeViewChildren", "LastUpdated", "Rec2Str", "FieldNameStr"}},
        {"no groups", "none", {"OpenRecordSet", "GetIDByName", "FillList", "GetNameFieldName"}, {"FieldType", "Rec2Str"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Generated run = generate(QStringLiteral("clsThing"),
                                 "class: clsThing\ntable: Thing\ngroups: " + c.code + "\n" + kColumns);
        // Must stop here on failure: in an empty header the checks for absent members would pass
        // without proving anything.
        ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
        for (const QString& member : c.present)
            EXPECT_TRUE(declares(run.header, member)) << member.toStdString();
        for (const QString& member : c.absent)
            EXPECT_FALSE(declares(run.header, member)) << member.toStdString();
    }
}

TEST(TableGenerator, RemarksAndOmissionsShapeTheClass)
{
    const Generated run = generate(QStringLiteral("clsThing"),
                             "class: clsThing\ntable: Thing\ngroups: H\n"
                             "remarks: no-field-name-accessors, fill-list-with-field-def-returns-variant, "
                             "fill-tree-view-children-takes-img-index\n"
                             "omit: Delete, GetNameByID\n" + kColumns);
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_FALSE(declares(run.header, QStringLiteral("GetNameFieldName")));
    // Compared as text with the return type, since declares sees no more than the name. The next
    // check does the same for the added last parameter.
    EXPECT_TRUE(run.header.contains(QStringLiteral("QVariant FillListWithFieldDef(")));
    EXPECT_TRUE(run.header.contains(QStringLiteral("const QString& sSql, qint16 iImgIndex)")));
    EXPECT_FALSE(declares(run.header, QStringLiteral("Delete")));
    EXPECT_FALSE(declares(run.header, QStringLiteral("GetNameByID")));
    // GetIDByName is not in the omit list and stays, so an omission takes away no more than it
    // names.
    EXPECT_TRUE(declares(run.header, QStringLiteral("GetIDByName")));
}

} // namespace
