#pragma once

#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

// A comma-separated text file read a block at a time: the records come as mduCsv::ParseRecords
// gives them of the whole text textio::ReadText makes of the file, but the file is never held
// whole. Memory stays at a block and the record being read, whatever the file's size, so a
// reader can stop at the record it refuses, and say how far it got, long before the end.

namespace cw {

class CsvFileReader {
public:
    // Bytes read from the file at a time: large enough that a read costs little per record,
    // small enough that a progress step comes many times a second on a slow disk.
    static constexpr qsizetype kBlockBytes = qsizetype(1) << 20;

    explicit CsvFileReader(const QString& path, qsizetype blockBytes = kBlockBytes);

    bool open();
    qint64 size() const { return m_size; }
    // Bytes of the file read so far.
    qint64 bytesRead() const { return m_read; }

    enum class Next {
        Records,   // `records` holds the next records (at least one)
        End,       // the file is read to its end
        Failed,    // the file could not be read on
        TooLong,   // one record runs longer than `longestRecord` characters without ending
    };
    // The next records of the file, appended to `records`: those of the block read, the one open
    // at its end kept for the next call. A quote left open at the end of the file runs to it, as
    // ParseRecords takes it: the last record then counts as open (openRecord()).
    Next read(QList<QStringList>& records, qsizetype longestRecord);

    // Records given so far.
    qsizetype recordCount() const { return m_records; }
    // The index of the record whose quoted field the file ends inside; -1 when none.
    qsizetype openRecord() const { return m_openRecord; }
    // Whether the file's last line has its line break; true for an empty file. Known at End.
    bool lastLineEnded() const { return m_lastLineEnded; }

private:
    // The text of the complete lines of `bytes` (up to its last LF), as ReadText decodes them.
    void decodeLines(QByteArrayView bytes, QString& text);

    QFile m_file;
    qsizetype m_blockBytes;
    qint64 m_size = 0;
    qint64 m_read = 0;
    QByteArray m_carryBytes;   // a line begun in the block read, not ended yet
    QString m_carryText;       // the text of a record begun, not ended yet (a quoted field runs on)
    qsizetype m_records = 0;
    qsizetype m_openRecord = -1;
    bool m_first = true;
    bool m_ended = false;
    bool m_lastLineEnded = true;
};

} // namespace cw
