#include "lib/CsvFileReader.h"

#include "lib/TextFileIo.h"
#include "lib/mduCsv.h"

namespace cw {

namespace {

// A UTF-8 character takes at most three bytes for each character of the text it makes.
constexpr qsizetype kMostBytesPerChar = 3;

} // namespace

CsvFileReader::CsvFileReader(const QString& path, qsizetype blockBytes) : m_file(path), m_blockBytes(qMax<qsizetype>(blockBytes, 1)) {}

bool CsvFileReader::open()
{
    if (m_file.fileName().isEmpty() || !m_file.open(QIODevice::ReadOnly))
        return false;
    m_size = m_file.size();
    return true;
}

void CsvFileReader::decodeLines(QByteArrayView bytes, QString& text)
{
    if (m_first && bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    m_first = false;
    // Valid UTF-8 as a whole is valid line by line (a line break is never inside a character),
    // so the block is decoded in one pass unless it holds a byte-order mark (dropped where a line
    // starts) or bytes that are no UTF-8: then each line is decoded on its own, as ReadText does.
    if (QString decoded; textio::DecodeWholeUtf8(bytes, decoded)) {
        text += decoded;
        return;
    }
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        const bool ended = end >= 0;
        if (!ended)
            end = bytes.size();
        qsizetype lineEnd = end;
        if (ended && lineEnd > start && bytes[lineEnd - 1] == '\r')
            --lineEnd;
        text += textio::DecodeLine(bytes.sliced(start, lineEnd - start).toByteArray());
        if (ended)
            text += u'\n';
        start = end + 1;
    }
}

CsvFileReader::Next CsvFileReader::read(QList<QStringList>& records, qsizetype longestRecord)
{
    while (!m_ended) {
        QByteArray block(m_blockBytes, Qt::Uninitialized);
        const qint64 got = m_file.read(block.data(), m_blockBytes);
        if (got < 0)
            return Next::Failed;
        block.truncate(got);
        m_read += got;
        QString text = std::move(m_carryText);
        m_carryText = QString();
        if (got == 0) {
            // The end: a last line without its line break is a line too.
            m_ended = true;
            // What is left after the last LF is the last line; nothing left, the file ended with its break.
            m_lastLineEnded = m_carryBytes.isEmpty() || m_carryBytes.endsWith('\r');
            if (!m_carryBytes.isEmpty())
                decodeLines(m_carryBytes, text);
            m_carryBytes.clear();
            // The file's final line break ends no record, and inside a quote left open it is no
            // part of the field: dropped, as ReadText drops it.
            if (text.endsWith(u'\n') || text.endsWith(u'\r'))
                text.chop(1);
            qsizetype open = -1;
            qsizetype openStart = 0;
            const QList<QStringList> last = mduCsv::ParseRecords(text, open, openStart);
            if (open >= 0)
                m_openRecord = m_records + open;
            records.append(last);
            m_records += last.size();
            return last.isEmpty() ? Next::End : Next::Records;
        }
        QByteArray bytes = m_carryBytes.isEmpty() ? std::move(block) : m_carryBytes + block;
        m_carryBytes.clear();
        const qsizetype lastBreak = bytes.lastIndexOf('\n');
        if (lastBreak < 0) {
            m_carryBytes = std::move(bytes);
            m_carryText = std::move(text);
            if (m_carryBytes.size() > kMostBytesPerChar * longestRecord || m_carryText.size() > longestRecord)
                return Next::TooLong;
            continue;
        }
        m_carryBytes = bytes.sliced(lastBreak + 1);
        decodeLines(QByteArrayView(bytes).first(lastBreak + 1), text);
        bytes = QByteArray();
        qsizetype open = -1;
        qsizetype openStart = 0;
        QList<QStringList> read = mduCsv::ParseRecords(text, open, openStart);
        if (open >= 0) {
            // A quoted field runs on past the block: its record is read again with the next.
            read.removeLast();
            m_carryText = text.sliced(openStart);
            if (m_carryText.size() > longestRecord)
                return Next::TooLong;
        }
        m_records += read.size();
        if (!read.isEmpty()) {
            records.append(std::move(read));
            return Next::Records;
        }
    }
    return Next::End;
}

} // namespace cw
