// Every number a person sees or types crosses one boundary (mduLib's NumberText, AmountText,
// ReadNumber, NumberOf), and every number for SQL, files and settings its named C pair
// (CNumberText, ReadCNumber). A direct conversion written in a window or a table module is how
// a sibling of a mended fault lives on, so this test lists each one in windows/ and tables/ that
// NumberConversions.allow beside it does not name, and each entry there that no longer has its
// call: a new one is seen when it is written, and the list only shrinks.
//
// An entry is the file and the line's text, trimmed ("windows/x.cpp | return QString::number(id);"),
// one per line and sorted, so moving code leaves it standing and two branches merge line by line.
// The same line twice in a file takes two entries.

#include "cw_test_paths.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTextStream>

#include <gtest/gtest.h>

#include <algorithm>

namespace cw {
namespace {

const QString kAllowList = QStringLiteral("tests/tables/NumberConversions.allow");

// The conversions that bypass the boundary: the C-locale writers and readers of Qt and the
// classic leading-number reader, and the locale's own writer, which groups and rounds its way.
//
// A number read from the database is no text: the data layer's row accessors (Recordset::Field,
// clsTable::GetField, clsqryGeneral::GetValue) hand out the stored value, and .toDouble() on it
// unwraps a number. The read is recognised where the accessor's call is the object of the
// conversion (`rs->Field(2).toDouble()`), and taken out of the line before it is scanned, so a
// second conversion on the same line is still seen. A value first kept in a variable is not
// told apart from a text: read it at the accessor, or through StoredNumber. The names are the
// data layer's; lib's clsString::GetValue, which returns text, is not used in these layers.
bool isDirectConversion(const QString& line)
{
    static const QRegularExpression storedRead(QStringLiteral(
        R"((->|\.)(Field|GetField|GetValue)\((?:[^()]|\((?:[^()]|\([^()]*\))*\))*\)\.to(Double|Float)\(\))"));
    static const QRegularExpression direct(QStringLiteral(
        R"(QString::number\(|\.toDouble\(|\.toFloat\(|\bvb::Val\(|QLocale[^;]*\.to(String|CurrencyString)\(|\blocale\.to(String|CurrencyString)\()"));
    QString rest = line;
    rest.replace(storedRead, QStringLiteral("stored"));
    return direct.match(rest).hasMatch();
}

QStringList conversionsInSources()
{
    QStringList found;
    for (const char* layer : {"windows", "tables"}) {
        QDirIterator files(QStringLiteral(CW_SOURCE_DIR "/") + QLatin1String(layer), {"*.cpp", "*.h"}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
                continue;
            const QString relative = path.mid(QStringLiteral(CW_SOURCE_DIR "/").size());
            QTextStream in(&file);
            while (!in.atEnd()) {
                const QString line = in.readLine().trimmed();
                if (line.startsWith(QLatin1String("//")) || !isDirectConversion(line))
                    continue;
                found << relative + QStringLiteral(" | ") + line;
            }
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

QStringList allowed()
{
    QStringList entries;
    QFile file(QStringLiteral(CW_SOURCE_DIR "/") + kAllowList);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return entries;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (!line.isEmpty() && !line.startsWith(u'#'))
            entries << line;
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

// The entries of `a` that `b` lacks, counting repeats.
QStringList missingFrom(const QStringList& a, const QStringList& b)
{
    QStringList rest = b;
    QStringList missing;
    for (const QString& entry : a) {
        const qsizetype at = rest.indexOf(entry);
        if (at < 0)
            missing << entry;
        else
            rest.removeAt(at);
    }
    return missing;
}

TEST(NumberConversions, NoDirectConversionInWindowsOrTablesBeyondTheAllowList)
{
    const QStringList found = conversionsInSources();
    ASSERT_FALSE(found.isEmpty() && allowed().isEmpty()) << "no sources found under " CW_SOURCE_DIR;
    const QStringList unlisted = missingFrom(found, allowed());
    EXPECT_TRUE(unlisted.isEmpty())
        << "Convert these through mduLib (NumberText/AmountText/ReadNumber for what a person sees or types, "
           "CNumberText/ReadCNumber for SQL, files and settings), or, where a direct call is right, add the "
           "line to " << kAllowList.toStdString() << " with the reason in a comment beside the call:\n"
        << unlisted.join(u'\n').toStdString();
    const QStringList stale = missingFrom(allowed(), found);
    EXPECT_TRUE(stale.isEmpty()) << "These calls are gone; remove their lines from " << kAllowList.toStdString()
                                 << ":\n" << stale.join(u'\n').toStdString();
}

// The scan sees the forms that slipped through before, and not the boundary's own calls.
TEST(NumberConversions, TheScanKnowsTheDirectForms)
{
    struct Case { const char* line; bool direct; };
    const Case cases[] = {
        {"cell = QString::number(qty);", true},
        {"const double v = text.toDouble(&ok);", true},
        {"return QLocale().toString(value, 'f', 2);", true},
        {"const QLocale locale; s = locale.toString(x);", true},
        {"double d = vb::Val(t);", true},
        {"cell = mduLib::NumberText(qty);", false},
        {"sql += mduLib::CNumberText(id);", false},
        {"if (mduLib::ReadNumber(text, value))", false},
        {"amount = rs->Field(0).toDouble();", false},
        {"sum = q.GetValue(QStringLiteral(\"Total\")).toDouble();", false},
        {"return q.GetValue(QStringLiteral(\"Amount%1\").arg(amount)).toDouble();", false},
        {"const double d = row.GetField(QStringLiteral(\"DeliveryCost\")).toDouble();", false},
        {"const double v = value.toDouble();", true},
        {"x = mduCsv::Field(line).toDouble();", true},
        {"cell = QString::number(rs->Field(0).toDouble());", true},
        {"a = rs->Field(0).toDouble() + box->Text().toDouble();", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(isDirectConversion(QString::fromLatin1(c.line)), c.direct);
    }
}

} // namespace
} // namespace cw
