#include "lib/mduCsv.h"

namespace cw::mduCsv {

QString Field(const QString& text)
{
    const bool quote = text.contains(u',') || text.contains(u'"') || text.contains(u'\n') || text.contains(u'\r');
    if (!quote)
        return text;
    QString doubled = text;
    doubled.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + doubled + u'"';
}

QString Line(const QStringList& fields, const QString& separator)
{
    QStringList written;
    written.reserve(fields.size());
    for (const QString& f : fields)
        written << Field(f);
    return written.join(separator);
}

namespace {

// Reads records from `text`; with `oneLine` a line break is only a character. A quoted field
// that the text ends inside gives the index of its record to `openRecord` (else -1).
QList<QStringList> parse(const QString& text, bool oneLine, qsizetype* openRecord = nullptr)
{
    if (openRecord)
        *openRecord = -1;
    QList<QStringList> records;
    QStringList record;
    QString field;
    const qsizetype n = text.size();
    qsizetype i = 0;
    bool fieldStart = true;
    auto endField = [&] {
        record << field;
        field.clear();
        fieldStart = true;
    };
    auto endRecord = [&] {
        endField();
        records << record;
        record.clear();
    };
    while (i < n) {
        const QChar c = text[i];
        if (fieldStart) {
            // Blanks, then a quote: a quoted field after ", ". Blanks before anything else stay.
            qsizetype j = i;
            while (j < n && text[j] == u' ')
                ++j;
            if (j < n && text[j] == u'"') {
                i = j + 1;
                fieldStart = false;
                bool closed = false;
                while (i < n) {
                    if (text[i] == u'"') {
                        if (i + 1 < n && text[i + 1] == u'"') {
                            field += u'"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        closed = true;
                        break;
                    }
                    field += text[i++];
                }
                if (!closed && openRecord)
                    *openRecord = records.size();
                // What follows the closing quote up to the separator is kept as it stands.
                continue;
            }
            fieldStart = false;
        }
        if (c == u',') {
            endField();
            ++i;
        } else if (!oneLine && (c == u'\n' || c == u'\r')) {
            endRecord();
            i += (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ? 2 : 1;
        } else {
            field += c;
            ++i;
        }
    }
    if (!field.isEmpty() || !record.isEmpty() || !fieldStart)
        endRecord();
    return records;
}

} // namespace

QList<QStringList> ParseRecords(const QString& text, qsizetype* openRecord)
{
    return parse(text, false, openRecord);
}

QStringList ParseLine(const QString& line)
{
    const QList<QStringList> records = parse(line, true);
    return records.isEmpty() ? QStringList{QString()} : records.first();
}

bool HoldsNoText(const QString& text)
{
    for (const QChar c : text) {
        if (c == QChar::ReplacementCharacter)
            return true;
        if (c.category() == QChar::Other_Control && c != u'\t' && c != u'\n' && c != u'\r')
            return true;
    }
    return false;
}

} // namespace cw::mduCsv
