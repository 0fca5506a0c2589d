#include "lib/TextFileIo.h"

#include "lib/CodePage.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <cstring>

namespace cw::textio {

QString DecodeLine(const QByteArray& bytes)
{
    QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(view);
    if (!utf8.hasError())
        return text;
    return codepage::DecodeCp1252(view);
}

QByteArray EncodeLine(const QString& line)
{
    return line.toUtf8();
}

namespace {

bool readContent(const QString& path, QByteArray& content)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return false;
    content = file.readAll();
    return file.error() == QFileDevice::NoError;
}

void splitLines(const QByteArray& content, QStringList& lines)
{
    qsizetype start = 0;
    while (start < content.size()) {
        qsizetype end = content.indexOf('\n', start);
        const qsizetype next = end < 0 ? content.size() : end + 1;
        if (end < 0)
            end = content.size();
        qsizetype lineEnd = end;
        if (lineEnd > start && content[lineEnd - 1] == '\r')
            --lineEnd;
        lines << DecodeLine(content.mid(start, lineEnd - start));
        start = next;
    }
}

// Whether a UTF-8 byte-order mark stands anywhere in the bytes: looked for at each 0xEF byte,
// which text in most languages seldom holds.
bool holdsByteOrderMark(QByteArrayView bytes)
{
    const char* at = bytes.data();
    const char* end = at + bytes.size();
    while (at < end) {
        at = static_cast<const char*>(std::memchr(at, 0xEF, size_t(end - at)));
        if (!at)
            return false;
        if (end - at >= 3 && at[1] == '\xBB' && at[2] == '\xBF')
            return true;
        ++at;
    }
    return false;
}

} // namespace

bool DecodeWholeUtf8(QByteArrayView bytes, QString& text)
{
    if (holdsByteOrderMark(bytes))
        return false;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString decoded = utf8.decode(bytes);
    if (utf8.hasError())
        return false;
    // Each CR before an LF dropped in place, in one pass over the text.
    QChar* chars = decoded.data();
    const qsizetype size = decoded.size();
    qsizetype kept = 0;
    for (qsizetype i = 0; i < size; ++i)
        if (chars[i] != u'\r' || i + 1 == size || chars[i + 1] != u'\n')
            chars[kept++] = chars[i];
    decoded.truncate(kept);
    text = std::move(decoded);
    return true;
}

bool ReadLines(const QString& path, QStringList& lines)
{
    lines.clear();
    QByteArray content;
    if (!readContent(path, content))
        return false;
    splitLines(content, lines);
    return true;
}

bool ReadText(const QString& path, QString& text, bool* lastLineEnded)
{
    text.clear();
    QByteArray content;
    if (!readContent(path, content))
        return false;
    if (lastLineEnded)
        *lastLineEnded = content.isEmpty() || content.endsWith('\n') || content.endsWith('\r');
    // Valid UTF-8 as a whole is valid line by line (a line break is never inside a character),
    // so one decode gives what the lines would: a byte-order mark dropped at the start, a CR
    // before each LF, and the file's final line break. A mark further in, or bytes that are no
    // UTF-8, take the line-by-line road, where each line is decoded on its own.
    QByteArrayView view(content);
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    {
        QString decoded;
        if (DecodeWholeUtf8(view, decoded)) {
            if (decoded.endsWith(u'\n') || decoded.endsWith(u'\r'))
                decoded.chop(1);
            text = std::move(decoded);
            return true;
        }
    }
    QStringList lines;
    splitLines(content, lines);
    text = lines.join(QLatin1Char('\n'));
    return true;
}

bool WriteLinesAtomically(const QString& path, const QStringList& lines)
{
    QSaveFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::WriteOnly))
        return false;
    for (const QString& line : lines) {
        if (file.write(EncodeLine(line) + "\r\n") < 0) {
            file.cancelWriting();
            return false;
        }
    }
    // Settings and other household text files are their owner's alone, like the databases.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return file.commit();
}

} // namespace cw::textio
