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
// that the text ends inside gives the index of its record to `openRecord` (else -1), and where
// that record begins in the text to `openStart`. A field is
// taken as a run of characters up to its separator or quote, not a character at a time: a list
// file of a hundred thousand lines is millions of characters.
QList<QStringList> parse(const QString& text, bool oneLine, qsizetype* openRecord = nullptr, qsizetype* openStart = nullptr)
{
    if (openRecord)
        *openRecord = -1;
    qsizetype recordStart = 0;
    QList<QStringList> records;
    QStringList record;
    QString field;
    const QChar* d = text.constData();
    const qsizetype n = text.size();
    qsizetype i = 0;
    bool fieldStart = true;
    auto endField = [&] {
        record.append(std::move(field));
        field = QString();
        fieldStart = true;
    };
    auto endRecord = [&] {
        endField();
        records.append(std::move(record));
        record = QStringList();
        record.reserve(8);
    };
    record.reserve(8);
    // A run of the text into the field: most fields are one run, made at their size at once.
    auto take = [&field, d](qsizetype from, qsizetype to) {
        if (to <= from)
            return;
        if (field.isNull())
            field = QString(d + from, to - from);
        else
            field.append(d + from, to - from);
    };
    auto endsUnquoted = [oneLine](QChar c) { return c == u',' || (!oneLine && (c == u'\n' || c == u'\r')); };
    while (i < n) {
        if (fieldStart) {
            // Blanks, then a quote: a quoted field after ", ". Blanks before anything else stay.
            qsizetype j = i;
            while (j < n && d[j] == u' ')
                ++j;
            if (j < n && d[j] == u'"') {
                i = j + 1;
                fieldStart = false;
                bool closed = false;
                while (i < n) {
                    qsizetype quote = i;
                    while (quote < n && d[quote] != u'"')
                        ++quote;
                    take(i, quote);
                    i = quote;
                    if (i >= n)
                        break;
                    if (i + 1 < n && d[i + 1] == u'"') {
                        field += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                if (!closed && openRecord)
                    *openRecord = records.size();
                if (!closed && openStart)
                    *openStart = recordStart;
                // What follows the closing quote up to the separator is kept as it stands.
                continue;
            }
            fieldStart = false;
        }
        qsizetype end = i;
        while (end < n && !endsUnquoted(d[end]))
            ++end;
        take(i, end);
        i = end;
        if (i >= n)
            break;
        const QChar c = d[i];
        if (c == u',') {
            endField();
            ++i;
        } else {
            endRecord();
            i += (c == u'\r' && i + 1 < n && d[i + 1] == u'\n') ? 2 : 1;
            recordStart = i;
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

QList<QStringList> ParseRecords(const QString& text, qsizetype& openRecord, qsizetype& openStart)
{
    return parse(text, false, &openRecord, &openStart);
}

QStringList ParseLine(const QString& line)
{
    const QList<QStringList> records = parse(line, true);
    return records.isEmpty() ? QStringList{QString()} : records.first();
}

bool HoldsNoText(const QString& text)
{
    // The control characters are a fixed block of the code table (U+0000 to U+001F, U+007F to
    // U+009F): looked at as ranges, a long file is checked at a few steps a character.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20) {
            if (u != u'\t' && u != u'\n' && u != u'\r')
                return true;
        } else if ((u >= 0x7F && u <= 0x9F) || c == QChar::ReplacementCharacter) {
            return true;
        }
    }
    return false;
}

} // namespace cw::mduCsv
