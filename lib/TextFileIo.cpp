#include "lib/TextFileIo.h"

#include "lib/CodePage.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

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
