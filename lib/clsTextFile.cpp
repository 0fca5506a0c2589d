/*
 * Reads and writes text files line by line through one QFile per object, and moves the text of
 * controls to and from such files. OpenFile resolves the name with FileExists, opens the file and
 * takes a number; CloseFile gives the number back, and a number of 0 or less means closed. GetLine
 * reads a file the caller has opened, while GetLineWithFileOpen opens it at the first call, keeps
 * its place between calls and closes it at the end. SaveSection works apart from this state and
 * rewrites a whole file through textio.
 */
#include "lib/clsTextFile.h"

#include "lib/Globals.h"
#include "lib/TextFileIo.h"
#include "lib/mduFiles.h"
#include "lib/mduLibText.h"
#include "platform/MessageService.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSet>
#include <QTableWidget>
#include <QTextEdit>

namespace cw {
namespace {

// One set shared by all clsTextFile objects, so no two open files carry the same number. As a
// local static it is made at first use, whatever the order of start-up.
QSet<qint16>& numbersInUse()
{
    static QSet<qint16> used;
    return used;
}

// Gives the lowest number not in use and marks it taken: with 1 and 3 in use it gives 2. CloseFile
// must hand it back.
qint16 takeFreeNumber()
{
    qint16 n = 1;
    while (numbersInUse().contains(n))
        ++n;
    numbersInUse().insert(n);
    return n;
}

// The program folder is the one that holds the ini folder; unknown until the start-up set it.
QString programFolder()
{
    if (gIniFolder.isEmpty())
        return QString();
    QDir dir(gIniFolder);
    if (!dir.cdUp())
        return QString();
    // The slash at the end lets callers append a file or folder name directly.
    return dir.absolutePath() + u'/';
}

// Folders and hidden files count as missing.
bool isNormalFile(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && !info.isHidden();
}

bool isAbsoluteName(const QString& name)
{
    // The colon catches drive names such as "C:\x" also where QDir does not take them as absolute.
    return QDir::isAbsolutePath(name) || name.contains(u':');
}

// Without "=" the line comes back whole and untrimmed. Only the first "=" divides, so "a=b=c"
// gives "b=c".
QString afterFirstEqualsTrimmed(const QString& line)
{
    const qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? line : line.mid(eq + 1).trimmed();
}

// Other widgets are left alone unless they are windows, since they have no caption to set.
void setCaption(QWidget* widget, const QString& caption)
{
    if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(caption);
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->setText(caption);
    else if (auto* group = qobject_cast<QGroupBox*>(widget))
        group->setTitle(caption);
    else if (widget->isWindow())
        widget->setWindowTitle(caption);
}

QString textOf(QWidget* widget)
{
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return edit->text();
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return combo->currentText();
    if (auto* text = qobject_cast<QPlainTextEdit*>(widget))
        return text->toPlainText();
    if (auto* rich = qobject_cast<QTextEdit*>(widget))
        return rich->toPlainText();
    // For a button this is its caption, not whether it is checked; SaveBuffer deals with radio
    // buttons before it comes here.
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text();
    return QString();
}

// A combo box that cannot be edited takes the value only when one of its entries matches it.
void setTextOf(QWidget* widget, const QString& value)
{
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->setText(value);
    else if (auto* combo = qobject_cast<QComboBox*>(widget))
        combo->setCurrentText(value);
    else if (auto* text = qobject_cast<QPlainTextEdit*>(widget))
        text->setPlainText(value);
    else if (auto* rich = qobject_cast<QTextEdit*>(widget))
        rich->setPlainText(value);
}

// A number that is not negative gets a blank where the sign would stand, so 3 becomes " 3".
// RetrieveBuffer trims the blank off again when it reads a cell's position.
QString signedText(int n)
{
    return n < 0 ? QString::number(n) : u' ' + QString::number(n);
}

} // namespace

clsTextFile::~clsTextFile()
{
    // Without this the number would stay in numbersInUse for the rest of the run.
    CloseFile();
}

bool clsTextFile::OpenFile(const QString& aFile, const QString& OpenMode, const QString& Access, qint16 /*RecLen*/)
{
    // An object holds one file at a time, so the earlier one is closed and its number freed first.
    // This also sets m_ready to 0, which is why GetLineWithFileOpen sets it after opening.
    CloseFile();
    m_fileName = aFile;
    m_isOpen = false;
    // FileExists also rewrites m_fileName to the full path. A plain name it finds nowhere gets the
    // program folder put before it, and so passes the isAbsoluteName test below and can be created
    // there.
    const bool exists = FileExists(m_fileName);
    QIODevice::OpenMode mode;
    if (OpenMode == u"Output") {
        // An existing file is emptied as soon as it is opened, before anything is written.
        mode = QIODevice::WriteOnly | QIODevice::Truncate;
    } else if (OpenMode == u"Append") {
        mode = QIODevice::WriteOnly | QIODevice::Append;
    } else if (OpenMode == u"Binary") {
        const bool writeOnly = Access == u"Write" || Access == u"write" || Access == u"W" || Access == u"w";
        mode = writeOnly ? QIODevice::WriteOnly : QIODevice::ReadWrite;
    } else {
        // "Input" ends up here, and so does any mode not named above; the names are compared
        // exactly, letter case included.
        mode = QIODevice::ReadOnly;
    }
    const bool creates = OpenMode == u"Output" || OpenMode == u"Append";
    // A missing file is made only under a name that says where it goes.
    if (!exists && !(creates && isAbsoluteName(m_fileName)))
        return false;
    m_file.setFileName(m_fileName);
    if (!m_file.open(mode))
        return false;
    // The number is taken only after the file has opened, so a failed open leaves none in use.
    m_fileNumber = takeFreeNumber();
    m_isOpen = true;
    return true;
}

// A second call finds the number at -99, does nothing and returns false, so closing twice does no
// harm. With m_ready back at 0 the next GetLineWithFileOpen starts again from the top of the file.
bool clsTextFile::CloseFile()
{
    if (m_fileNumber <= 0)
        return false;
    m_file.close();
    numbersInUse().remove(m_fileNumber);
    m_fileNumber = -99;
    m_ready = 0;
    return true;
}

bool clsTextFile::DeleteFile(QString& aFileName)
{
    if (!FileExists(aFileName))
        return false;
    // FileExists has put the full path into aFileName, so the file removed is the one it found,
    // and the caller sees which.
    return QFile::remove(aFileName);
}

bool clsTextFile::RenameFile(const QString& NewFileName, QString& OldFileName)
{
    if (!FileExists(OldFileName))
        return false;
    // The new name is not searched for or completed as the old one is, so a relative one counts
    // from the current directory. An existing file of that name is not overwritten; the call
    // returns false.
    return QFile::rename(OldFileName, NewFileName);
}

// Looks for a name and, when it finds the file, replaces aFileName with the full path, so callers
// must pass a variable they are willing to have changed. The kind of name decides the one folder
// searched: the ini folder for ".ini", a folder of its own for each extension in the table, else
// the program folder or aPath below it.
bool clsTextFile::FileExists(QString& aFileName, const QString& aPath)
{
    aFileName = mduLib::TrimBlanks(aFileName);
    if (aFileName.isEmpty())
        return false;
    // An absolute name is tested as it stands, with no search.
    if (isAbsoluteName(aFileName))
        return isNormalFile(aFileName);

    const QString base = programFolder();
    auto lookIn = [&](const QString& folder) {
        if (folder.isEmpty() || !isNormalFile(folder + aFileName))
            return false;
        aFileName = folder + aFileName;
        return true;
    };
    const QString lower = aFileName.toLower();
    // The extension is sought anywhere in the name, so "a.ini.bak" is looked for in the ini folder
    // too.
    if (lower.contains(QStringLiteral(".ini"))) {
        // The program's own ini folder takes the place of the system folders once searched.
        return lookIn(gIniFolder);
    }
    static const QList<QPair<QString, QString>> typed = {
        {QStringLiteral(".rec"), QStringLiteral("Resource")},
        {QStringLiteral(".dat"), QStringLiteral("Data")},
        {QStringLiteral(".buf"), QStringLiteral("Buffer")},
    };
    for (const auto& [extension, folder] : typed) {
        if (!lower.contains(extension))
            continue;
        if (lower.contains(folder.toLower()) || base.isEmpty())
            return false;
        return lookIn(base + folder + u'/');
    }
    if (base.isEmpty())
        return false;
    const QString folder = aPath.isEmpty() ? base : base + aPath + u'/';
    if (lookIn(folder))
        return true;
    // The file is missing, but the name now says where it would go, which OpenFile needs to create
    // it.
    aFileName = base + aFileName;
    return false;
}

// Takes off the line break and nothing else, so blanks at either end stay. It returns true even at
// the end of the file, so callers must ask atEnd first.
bool clsTextFile::readRawLine(QString& line)
{
    QByteArray bytes = m_file.readLine();
    if (bytes.endsWith('\n'))
        bytes.chop(1);
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    line = textio::DecodeLine(bytes);
    return true;
}

// No open file counts as the end, so the reading loops stop instead of spinning.
bool clsTextFile::atEnd() const
{
    return !m_isOpen || m_fileNumber <= 0 || m_file.atEnd();
}

// Searches onward from the present position, not from the top, and leaves the file at the line
// after the header. "Tax" is sought as "[Tax]"; a name that already has a "[" is taken as given.
bool clsTextFile::findSection(const QString& section)
{
    QString header = section.trimmed();
    if (!header.contains(u'['))
        header = u'[' + header + u']';
    QString line;
    while (!atEnd()) {
        readRawLine(line);
        line.remove(u'"');
        if (line.contains(header))
            return true;
    }
    return false;
}

bool clsTextFile::GetLine(QString& aLine, const QString& Section, const QString& LookFor)
{
    aLine.clear();
    const QString section = Section.trimmed();
    const QString lookFor = LookFor.trimmed();
    if (m_fileNumber <= 0)
        return false;
    // The section is sought only when it differs from the last one, so repeated calls walk through
    // its lines. As the search only goes forward, sections must be asked for in the order they
    // have in the file.
    if (!section.isEmpty() && section != m_section) {
        m_section = section;
        if (!findSection(section))
            return false;
    }
    QString line;
    while (m_isOpen && !atEnd()) {
        readRawLine(line);
        line = line.trimmed();
        if (line.isEmpty()) {
            // A blank line inside the file is a line; the blank line that ends a file is not.
            if (atEnd())
                return false;
            return true;
        }
        if (section.isEmpty()) {
            aLine = line;
            return true;
        }
        // The next header ends the section. Its line has been read by now, so a later search
        // starts behind it.
        if (line.startsWith(u'['))
            return false;
        if (lookFor.isEmpty()) {
            aLine = line;
            return true;
        }
        // With "Rate" sought, "Rate = 7" gives "7". The text may stand anywhere in the line.
        if (line.contains(lookFor)) {
            aLine = afterFirstEqualsTrimmed(line);
            return true;
        }
    }
    return false;
}

bool clsTextFile::WriteLine(const QString& aLine)
{
    if (m_fileNumber <= 0 || !m_file.isWritable())
        return false;
    // True means QFile has taken the bytes; they may wait in its buffer until the file is closed.
    return m_file.write(textio::EncodeLine(aLine) + "\r\n") >= 0;
}

// Gives one line per call until it returns false. For a file of the lines "a" and "b", the first
// call gives "a", the second gives "b" and closes the file, the third returns false, and a fourth
// would start over. A caller that stops early must call CloseFile, or the next call goes on from
// the same place, even when it names another file.
bool clsTextFile::GetLineWithFileOpen(const QString& aFile, QString& ReturnText, const QString& Section,
                                      const QString& LookFor)
{
    m_nextSection = false;
    ReturnText.clear();
    if (m_endPending) {
        // The last line went out with the previous call; this one reports the end.
        m_endPending = false;
        return false;
    }
    const QString section = Section.trimmed();
    // m_ready at -1 means the file is open and placed where reading can go on; aFile is used only
    // when it is not.
    if (m_fileNumber <= 0 || m_ready != -1) {
        if (!OpenFile(aFile, QStringLiteral("Input")))
            return false;
        m_ready = section.isEmpty() ? -1 : (findSection(section) ? -1 : 0);
        if (m_ready != -1) {
            CloseFile();
            return false;
        }
    }
    bool found = false;
    QString line;
    while (m_ready == -1 && !atEnd() && !m_nextSection && !found) {
        readRawLine(line);
        if (line.trimmed().isEmpty()) {
            // A blank line is delivered as an empty text with true, unless it is the last line of
            // the file.
            found = !atEnd();
        } else if (section.isEmpty()) {
            ReturnText = line;
            found = true;
        } else if (line.startsWith(u'[')) {
            // The next header ends the reading: nothing is found, so the file is closed below.
            // m_nextSection stays set to tell this from the end of the file.
            m_nextSection = true;
        } else if (LookFor.isEmpty() || line.contains(LookFor)) {
            // With LookFor given, only the trimmed value is returned; without it, the whole line
            // as it stands.
            ReturnText = (line.contains(u'=') && !LookFor.isEmpty()) ? afterFirstEqualsTrimmed(line) : line;
            found = true;
        }
    }
    if (atEnd() || !found) {
        CloseFile();
        // A last line without a line break is still delivered; the end is reported next call.
        if (found)
            m_endPending = true;
        return found;
    }
    return true;
}

bool clsTextFile::WriteLineWithFileOpen(const QString& aFile, const QString& aLine, const QString& OpenMode)
{
    QString mode = OpenMode;
    // The first write to a file uses the mode given, and further writes to the same name append.
    // So "Output" empties the file once and then collects lines, until this object writes to
    // another file.
    if (aFile == m_lastWritten || OpenMode.trimmed().isEmpty())
        mode = QStringLiteral("Append");
    m_lastWritten = aFile;
    if (!OpenFile(aFile, mode, QStringLiteral("W"), 0))
        return false;
    const bool written = WriteLine(aLine);
    CloseFile();
    return written;
}

qint16 clsTextFile::SearchFile(const QString& /*aPath*/, const QString& /*aFile*/)
{
    return 0;
}

// Writes a control as name=value lines that RetrieveBuffer can find by the control's name. Several
// controls saved in turn to one buffer share the file, as WriteLineWithFileOpen appends after the
// first line.
void clsTextFile::SaveBuffer(const QString& BufferName, QWidget* aControl)
{
    if (!aControl)
        return;
    const QString name = aControl->objectName();
    if (auto* label = qobject_cast<QLabel*>(aControl)) {
        WriteLineWithFileOpen(BufferName, name.trimmed() + u'=' + label->text().trimmed(), QStringLiteral("Output"));
    } else if (auto* grid = qobject_cast<QTableWidget*>(aControl)) {
        // Row 0 and column 0 are not saved, and a row is saved up to its first empty cell. The
        // cell in row 1, column 2 of a grid named G is written as "G( 1, 2)=text".
        for (int row = 1; row < grid->rowCount(); ++row) {
            for (int col = 1; col < grid->columnCount(); ++col) {
                const QTableWidgetItem* item = grid->item(row, col);
                const QString text = item ? item->text() : QString();
                if (text.isEmpty())
                    break;
                WriteLineWithFileOpen(BufferName, name + u'(' + signedText(row) + u',' + signedText(col) + QStringLiteral(")=") + text,
                                      QStringLiteral("Output"));
            }
        }
    } else if (auto* option = qobject_cast<QRadioButton*>(aControl)) {
        // The state is saved and not the caption, which textOf would give for a button.
        // RetrieveBuffer takes any number but 0 as checked.
        WriteLineWithFileOpen(BufferName, name + QStringLiteral("= ") + (option->isChecked() ? QStringLiteral("-1") : QStringLiteral("0")),
                              QStringLiteral("Output"));
    } else {
        WriteLineWithFileOpen(BufferName, name.trimmed() + u'=' + textOf(aControl).trimmed(), QStringLiteral("Output"));
    }
}

void clsTextFile::RetrieveBuffer(const QString& BufferName, QWidget* aControl)
{
    if (!aControl || !OpenFile(BufferName, QStringLiteral("Input")))
        return;
    const QString name = aControl->objectName();
    auto* grid = qobject_cast<QTableWidget*>(aControl);
    QString line;
    while (!atEnd()) {
        readRawLine(line);
        // A line counts as the control's when it contains the name anywhere, so names saved in one
        // buffer must not be part of one another.
        if (name.isEmpty() || !line.contains(name))
            continue;
        const qsizetype eq = line.indexOf(u'=');
        const QString value = eq < 0 ? QString() : line.mid(eq + 1);
        if (grid) {
            // Every cell line is applied, so the whole grid comes back.
            const qsizetype open = line.indexOf(u'(');
            const qsizetype close = line.indexOf(u')', open + 1);
            if (open < 0 || close < 0)
                continue;
            // "( 1, 2)" splits into " 1" and " 2", and the blanks are trimmed before the numbers
            // are read.
            const QStringList cell = line.mid(open + 1, close - open - 1).split(u',');
            if (cell.size() != 2)
                continue;
            const int row = cell[0].trimmed().toInt();
            const int col = cell[1].trimmed().toInt();
            // The grid is not enlarged; cells outside its present size are passed over.
            if (row < 0 || col < 0 || row >= grid->rowCount() || col >= grid->columnCount())
                continue;
            grid->setCurrentCell(row, col);
            // The grid takes ownership of the new item and deletes the one it replaces.
            grid->setItem(row, col, new QTableWidgetItem(value));
            continue;
        }
        if (auto* label = qobject_cast<QLabel*>(aControl))
            label->setText(value);
        else if (auto* option = qobject_cast<QRadioButton*>(aControl))
            option->setChecked(value.trimmed().toInt() != 0);
        else
            setTextOf(aControl, value);
        // A control other than a grid has one value, so the first matching line settles it.
        break;
    }
    CloseFile();
}

// Sets the captions of a form and its controls from key=caption lines. Lines without "=" or with a
// blank caption are skipped, so those captions stay as they were.
void clsTextFile::LoadResourceWithFileOpen(const QString& aFile, QWidget* aform)
{
    if (!aform)
        return;
    const QList<QWidget*> controls = aform->findChildren<QWidget*>();
    QString text;
    while (GetLineWithFileOpen(aFile, text)) {
        const qsizetype eq = text.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString caption = text.mid(eq + 1).trimmed();
        if (caption.isEmpty())
            continue;
        // A line that contains the form's own name sets the window title and is not tried on the
        // controls.
        if (!aform->objectName().isEmpty() && text.contains(aform->objectName())) {
            aform->setWindowTitle(caption);
            continue;
        }
        const QString key = text.left(eq).trimmed();
        for (QWidget* control : controls) {
            const QString name = control->objectName();
            if (name.isEmpty())
                continue;
            QString controlKey = name;
            const QVariant index = control->property("Index");
            // Controls that share a name are told apart by their "Index" property: one named lbl
            // with index 2 answers to the key "lbl(2)".
            if (text.contains(u'(') && text.contains(name) && index.isValid())
                controlKey = name + u'(' + index.toString() + u')';
            if (controlKey == key) {
                setCaption(control, caption);
                break;
            }
        }
    }
    CloseFile();
}

// Replaces the lines under one header and keeps the rest in order. With the lines "[A]", "x=1",
// "[B]", "y=2", saving "x=9" to section A gives "[A]", "x=9", "[B]", "y=2". A section not found is
// added at the end of the file.
void clsTextFile::SaveSection(const QString& EditFile, const QString& Section, const QString& Text)
{
    QString path = EditFile;
    QStringList lines;
    if (!FileExists(path) || !textio::ReadLines(path, lines)) {
        messages().show({.title = QStringLiteral("Process Error"),
                         .text = QStringLiteral("File ") + EditFile + QStringLiteral(" is not found"),
                         .icon = MsgIcon::None, .buttons = MsgButtons::OK});
        return;
    }
    QString body = Text;
    // The writer puts CR LF after each line, so a CR left in the text would be doubled.
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (body.endsWith(u'\n'))
        body.chop(1);
    // Splitting an empty text would give one empty line; the empty list leaves just the header.
    const QStringList replacement = body.isEmpty() ? QStringList() : body.split(u'\n');
    const QString header = u'[' + Section + u']';

    QStringList output;
    bool replaced = false;
    bool skipping = false;
    for (const QString& line : lines) {
        if (skipping) {
            // A line starting with "[" and holding "]" ends the old section and is itself kept, as
            // it falls through to the output. Blank lines before it go with the old section.
            if (line.startsWith(u'[') && line.contains(u']'))
                skipping = false;
            else
                continue;
        }
        if (!replaced && line.startsWith(header)) {
            // The header stays, so the section can still be found after it was replaced.
            output << line << replacement;
            replaced = true;
            skipping = true;
            continue;
        }
        output << line;
    }
    if (!replaced) {
        // Without a section name the text is added with no header.
        if (!Section.trimmed().isEmpty())
            output << header;
        output << replacement;
    }
    textio::WriteLinesAtomically(path, output);
}

QString clsTextFile::FileNameOnly(const QString& aFile) const
{
    QString name = aFile;
    const qsizetype dot = name.indexOf(u'.');
    // The cut is at the first dot, so "notes.old.txt" gives "notes". A name that begins with a
    // dot, such as ".profile", stays whole.
    if (dot > 0)
        name = name.left(dot);
    const qsizetype slash = qMax(name.lastIndexOf(u'\\'), name.lastIndexOf(u'/'));
    return name.mid(slash + 1);
}

QString clsTextFile::DirOnly(const QString& aFileName) const
{
    const qsizetype slash = qMax(aFileName.lastIndexOf(u'\\'), aFileName.lastIndexOf(u'/'));
    // The separator stays at the end, so a file name can be appended: "data/notes.txt" gives
    // "data/".
    return slash < 0 ? QString() : aFileName.left(slash + 1);
}

void clsTextFile::BackupFile(const QString& aFile, qint16 NumKeptCopy)
{
    // The copies go beside the file, not into the current directory.
    const QString folder = QFileInfo(aFile).absolutePath() + QStringLiteral("/Backup/");
    if (!mduLib::MakeOwnerOnlyPath(folder))
        return;
    const QString base = folder + FileNameOnly(aFile) + u'.';
    int n = 0;
    while (QFileInfo::exists(base + QString::number(n)))
        ++n;
    // The new copy is made before any older one is removed, so a failed copy leaves the earlier
    // ones in place.
    if (!QFile::copy(aFile, base + QString::number(n)))
        return;
    QFile::setPermissions(base + QString::number(n), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    for (int i = n - NumKeptCopy; i >= 0; --i)
        QFile::remove(base + QString::number(i));
}

void clsTextFile::ClearBuffer(const QString& aFile)
{
    // Opening for output is what empties the file. WriteLineWithFileOpen appends to the file it
    // wrote last, so this is how a buffer is started afresh.
    OpenFile(aFile, QStringLiteral("Output"));
    CloseFile();
}

} // namespace cw
