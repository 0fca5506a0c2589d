#include "lib/TextFileIo.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace cw::textio {
namespace {

// The code points of bytes 0x80 to 0x9F in Windows-1252; the five unused bytes keep their
// Latin-1 value so no byte is lost.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString decodeCp1252(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        out += (u >= 0x80 && u < 0xA0) ? QChar(kCp1252High[u - 0x80]) : QChar(u);
    }
    return out;
}

} // namespace

QString DecodeLine(const QByteArray& bytes)
{
    QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(view);
    if (!utf8.hasError())
        return text;
    return decodeCp1252(view.toByteArray());
}

QByteArray EncodeLine(const QString& line)
{
    return line.toUtf8();
}

bool ReadLines(const QString& path, QStringList& lines)
{
    lines.clear();
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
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
