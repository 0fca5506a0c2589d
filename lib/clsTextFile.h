#pragma once

#include <QFile>
#include <QString>

class QWidget;

// Reads and writes plain text files line by line; one object holds at most one open file.
// Lines are written with CR LF in UTF-8; lines are read without their line end, CR LF or LF,
// each decoded as UTF-8 or, when it is not valid UTF-8, as Windows-1252. A relative name is
// looked for only in the program's own folders, never in the current directory.

namespace cw {

class clsTextFile {
public:
    clsTextFile() = default;
    ~clsTextFile();
    clsTextFile(const clsTextFile&) = delete;
    clsTextFile& operator=(const clsTextFile&) = delete;

    // Modes: "Input" reads; "Output" writes from empty; "Append" writes at the end; "Binary"
    // (write-only with access "W"/"w"/"Write"/"write", else read and write); any other word
    // reads. "Output" and "Append" create a missing file; other modes fail on one.
    bool OpenFile(const QString& aFile, const QString& OpenMode, const QString& Access = QString(), qint16 RecLen = 0);
    // True when a file was open and is now closed.
    bool CloseFile();
    bool DeleteFile(QString& aFileName);
    bool RenameFile(const QString& NewFileName, QString& OldFileName);
    // Trims the name; an absolute name is found only where it points. A relative one is looked
    // for in the program's folders (".ini" in the ini folder, ".rec", ".dat", ".buf" in its
    // Resource, Data and Buffer folders, others in the sub-folder aPath of the program folder)
    // and completed with the folder where it was found.
    bool FileExists(QString& aFileName, const QString& aPath = QString());
    // The next line of the open file, trimmed. With a Section only the lines of "[Section]",
    // and with LookFor only lines holding it, reduced to the trimmed text after "=". True when
    // a line was delivered, also a file's last line without a line break; a blank line at the
    // end of the file ends the reading.
    bool GetLine(QString& aLine, const QString& Section = QString(), const QString& LookFor = QString());
    bool WriteLine(const QString& aLine);
    // Like GetLine, opening the file on the first call and closing it at its end; the call
    // after the last line returns false, and the one after that starts again at the top.
    bool GetLineWithFileOpen(const QString& aFile, QString& ReturnText, const QString& Section = QString(),
                             const QString& LookFor = QString());
    // Opens, writes one line, closes. Consecutive writes to the same file, or a blank mode,
    // append, so "Output" empties the file only on the first of a run. True when written.
    bool WriteLineWithFileOpen(const QString& aFile, const QString& aLine, const QString& OpenMode);
    qint16 SearchFile(const QString& aPath, const QString& aFile);
    void SaveBuffer(const QString& BufferName, QWidget* aControl);
    void RetrieveBuffer(const QString& BufferName, QWidget* aControl);
    void LoadResourceWithFileOpen(const QString& aFile, QWidget* aform);
    // Replaces the lines of "[Section]" (up to the next header) by Text, keeping the header,
    // or appends the header and Text when the file has no such section. The file is rewritten
    // through a temporary file.
    void SaveSection(const QString& EditFile, const QString& Section, const QString& Text);
    // The name without folder and extension (cut at the path's first ".").
    QString FileNameOnly(const QString& aFile) const;
    // The folder part with its trailing separator; "" when there is none.
    QString DirOnly(const QString& aFileName) const;
    // Copies the file to "Backup/<name>.<n>" beside it, n the lowest free number, and deletes
    // the copies numbered n - NumKeptCopy down to 0.
    void BackupFile(const QString& aFile, qint16 NumKeptCopy);
    void ClearBuffer(const QString& aFile);

    qint16 FileNumber() const { return m_fileNumber; }
    bool IsOpen() const { return m_isOpen; }
    QString FileName() const { return m_fileName; }

private:
    bool readRawLine(QString& line);
    bool atEnd() const;
    bool findSection(const QString& section);

    QFile m_file;
    qint16 m_fileNumber = -99;
    bool m_isOpen = false;
    QString m_fileName;
    QString m_section;
    int m_ready = 0;
    bool m_nextSection = false;
    bool m_endPending = false;
    QString m_lastWritten;
};

} // namespace cw
