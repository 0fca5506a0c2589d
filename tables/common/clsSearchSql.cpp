#include "tables/common/clsSearchSql.h"

#include "lib/mduLibNumbers.h"

namespace cw {

clsSearchSql::clsSearchSql(QObject* parent) : clsSearchSqlBase(parent)
{
}

QString clsSearchSql::EncodeHistory(const QList<HistoryEntry>& entries)
{
    QString out;
    for (const HistoryEntry& entry : entries) {
        QString text = entry.text;
        text.replace(QLatin1Char(';'), QLatin1String(";;"));
        out += text + QLatin1Char(';') + mduLib::CNumberText(entry.code) + QLatin1Char(';');
    }
    return out;
}

QList<clsSearchSql::HistoryEntry> clsSearchSql::DecodeHistory(const QString& searchStr)
{
    // Pieces alternate: a text, in which ";;" stands for one ";", then a code, which never holds
    // one. Reading by turns keeps a text that begins or ends with ";" whole.
    QList<HistoryEntry> entries;
    qsizetype i = 0;
    const qsizetype n = searchStr.size();
    while (i < n) {
        QString text;
        bool closed = false;
        while (i < n) {
            const QChar ch = searchStr.at(i);
            if (ch == QLatin1Char(';')) {
                if (i + 1 < n && searchStr.at(i + 1) == QLatin1Char(';')) {
                    text += QLatin1Char(';');
                    i += 2;
                    continue;
                }
                ++i;
                closed = true;
                break;
            }
            text += ch;
            ++i;
        }
        if (!closed)
            break;   // the piece after the last ";" is not an entry
        const qsizetype end = searchStr.indexOf(QLatin1Char(';'), i);
        const QString code = searchStr.mid(i, end < 0 ? -1 : end - i);
        i = end < 0 ? n : end + 1;
        entries.append({text, code.trimmed().toInt()});
    }
    return entries;
}

} // namespace cw
