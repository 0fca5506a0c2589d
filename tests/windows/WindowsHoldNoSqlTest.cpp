// A window is widgets and wiring: what it reads or writes is asked of a module in tables/, which a
// test reaches without opening the window. This reads every source file below windows/ and names
// each text in quotes that is SQL, so a query written into a window tomorrow fails here.

#include "cw_test_paths.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

namespace {

// What makes a quoted text SQL: a statement, or a piece of one (a condition, a join, an order).
bool looksLikeSql(const QString& text)
{
    static const QList<QRegularExpression> kShapes = [] {
        QList<QRegularExpression> shapes;
        for (const char* pattern :
             {R"(\bselect\b.*\bfrom\b)", R"(\binsert\s+into\b)", R"(\bdelete\s+from\b)",
              R"(\bupdate\s+\[?\w+\]?\s+set\b)", R"(\b(inner|left|right)\s+join\b)", R"(\bgroup\s+by\b)",
              R"(\bwhere\s+\(?\[?[\w.]+\]?\s*(=|<>|<|>|\bin\b|\bis\b|\blike\b|\bnot\b|\bbetween\b))",
              R"(\b(and|or)\s+\(?\[?[\w.]+\]?\s*(=|<>|\bin\b|\bis\b|\blike\b)\s)",
              R"(\border\s+by\s+\[?\w+\]?(\.\w+|\s*(,|$|\b(asc|desc)\b)))",
              R"(^\s*\[?\w+(\.\w+)?\]?\s*(=|<>|>=|<=)\s*(%\d|'|\d))"})
            shapes << QRegularExpression(QString::fromLatin1(pattern), QRegularExpression::CaseInsensitiveOption);
        return shapes;
    }();
    // A right-click menu's "Order by date" is the menu's caption, not a query's order.
    static const QRegularExpression kMenuCaption(QStringLiteral(R"(^Order by [A-Za-z ]+$)"));
    if (kMenuCaption.match(text).hasMatch())
        return false;
    for (const QRegularExpression& shape : kShapes)
        if (shape.match(text).hasMatch())
            return true;
    return false;
}

QStringList sqlTextsInWindows()
{
    static const QRegularExpression kQuoted(QStringLiteral(R"re("((?:[^"\\]|\\.)*)")re"));
    QStringList found;
    QDirIterator files(QStringLiteral(CW_SOURCE_DIR "/windows"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                       QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            found << path + QStringLiteral(": cannot be read");
            continue;
        }
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            const QString line = lines.at(i).trimmed();
            if (line.startsWith(QLatin1String("//")) || line.startsWith(QLatin1String("#include")))
                continue;
            for (auto quoted = kQuoted.globalMatch(line); quoted.hasNext();) {
                const QString text = quoted.next().captured(1);
                if (looksLikeSql(text))
                    found << QStringLiteral("%1:%2: %3").arg(path.mid(int(sizeof(CW_SOURCE_DIR))), QString::number(i + 1), text);
            }
        }
    }
    return found;
}

TEST(WindowsHoldNoSql, NoWindowSourceQuotesAQuery)
{
    // The shapes find what they must: a sample of what stood in the windows before, and what must
    // pass for a caption or a message.
    for (const char* sql : {"select * from Shop", "SELECT Name FROM MealType WHERE MealTypeID = 4",
                            " order by Recipe.Name", "DELETE FROM Meal WHERE MealID = %1",
                            "PeriodTypeID not in (select PeriodTypeID from Budget)", "update Product set Status='B' where Name=",
                            " and GLAccount.Name <> %1", "GLAccountTypeID=0"})
        EXPECT_TRUE(looksLikeSql(QString::fromLatin1(sql))) << sql;
    for (const char* text : {"Order by date", "Order by purchased item", "Select All", "Select None",
                             "Line %1 holds %2 amounts, where a budget has 1, 4 or 12 periods: ", "Record saved."})
        EXPECT_FALSE(looksLikeSql(QString::fromLatin1(text))) << text;

    const QStringList found = sqlTextsInWindows();
    EXPECT_TRUE(found.isEmpty()) << "SQL in windows/ (ask a module in tables/ instead):\n"
                                 << found.join(QLatin1Char('\n')).toStdString();
}

} // namespace
