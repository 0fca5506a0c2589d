#include "platform/Spreadsheet.h"

#include <QFile>
#include <QRegularExpression>

#include <freexl.h>
#include <xlsxwriter.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace cw {

QString SanitizedSheetName(const QString& name)
{
    QString s = name;
    for (QChar& c : s)
        if (QStringLiteral("[]:*?/\\").contains(c) || c.unicode() < 0x20)
            c = u'_';
    s = s.trimmed();
    while (s.startsWith(u'\''))
        s.remove(0, 1);
    s = s.left(31);
    while (s.endsWith(u'\''))
        s.chop(1);
    return s.isEmpty() ? QStringLiteral("Sheet1") : s;
}

bool WriteSpreadsheet(const QString& path, const QString& sheetName, const QList<QStringList>& rows, QString* error)
{
    static const QRegularExpression plainNumber(QStringLiteral("^-?(0|[1-9][0-9]{0,14})(\\.[0-9]{1,10})?$"));
    const QByteArray file = path.toUtf8();
    lxw_workbook* workbook = workbook_new(file.constData());
    if (!workbook) {
        if (error)
            *error = QStringLiteral("The file %1 could not be created.").arg(path);
        return false;
    }
    const QByteArray sheet = SanitizedSheetName(sheetName).toUtf8();
    lxw_worksheet* worksheet = workbook_add_worksheet(workbook, sheet.constData());
    if (!worksheet)
        worksheet = workbook_add_worksheet(workbook, nullptr);
    for (int r = 0; r < rows.size() && worksheet; ++r) {
        for (int c = 0; c < rows[r].size(); ++c) {
            const QString& text = rows[r][c];
            if (text.isEmpty())
                continue;
            if (plainNumber.match(text).hasMatch())
                worksheet_write_number(worksheet, lxw_row_t(r), lxw_col_t(c), text.toDouble(), nullptr);
            else
                worksheet_write_string(worksheet, lxw_row_t(r), lxw_col_t(c), text.toUtf8().constData(), nullptr);
        }
    }
    const lxw_error result = workbook_close(workbook);
    if (result != LXW_NO_ERROR) {
        if (error)
            *error = QString::fromUtf8(lxw_strerror(result));
        return false;
    }
    return true;
}

namespace {

// A crash of the reading child is its own end: the sanitizers' report of it must not run the
// handlers the parent's test or fuzz harness installed (they would record the parent as crashed).
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

void putNumber(std::string& out, quint32 n)
{
    out.append(reinterpret_cast<const char*>(&n), sizeof n);
}

// The child's whole work: the first sheet's cells, each row as its count of cells and each cell
// as its length and UTF-8 bytes, written to `out`. Ends the process; never returns.
[[noreturn]] void readInChild(const QByteArray& name, int out)
{
    if (__sanitizer_set_death_callback)
        __sanitizer_set_death_callback(nullptr);
    for (int sig : {SIGSEGV, SIGBUS, SIGABRT, SIGILL, SIGFPE})
        std::signal(sig, SIG_DFL);
    // What the library (or a sanitizer, of its crash) says on the way down is not the program's to show.
    if (const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC); quiet >= 0)
        ::dup2(quiet, STDERR_FILENO);
    const void* handle = nullptr;
    unsigned int rowCount = 0;
    unsigned short columnCount = 0;
    if (freexl_open(name.constData(), &handle) != FREEXL_OK || freexl_select_active_worksheet(handle, 0) != FREEXL_OK
        || freexl_worksheet_dimensions(handle, &rowCount, &columnCount) != FREEXL_OK)
        _exit(2);
    std::string bytes;
    for (unsigned int r = 0; r < rowCount; ++r) {
        putNumber(bytes, columnCount);
        for (unsigned short c = 0; c < columnCount; ++c) {
            FreeXL_CellValue cell;
            std::string text;
            if (freexl_get_cell_value(handle, r, c, &cell) == FREEXL_OK) {
                switch (cell.type) {
                case FREEXL_CELL_INT: text = std::to_string(cell.value.int_value); break;
                case FREEXL_CELL_DOUBLE: text = QString::number(cell.value.double_value, 'g', 15).toStdString(); break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME: text = cell.value.text_value ? cell.value.text_value : ""; break;
                default: break;
                }
            }
            putNumber(bytes, quint32(text.size()));
            bytes += text;
        }
    }
    for (std::size_t at = 0; at < bytes.size();) {
        const ssize_t n = ::write(out, bytes.data() + at, bytes.size() - at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            _exit(3);
        at += std::size_t(n);
    }
    _exit(0);
}

// The rows the child wrote; nothing when the bytes are not whole rows.
std::optional<QList<QStringList>> rowsFromChild(const QByteArray& bytes)
{
    QList<QStringList> rows;
    qsizetype at = 0;
    auto number = [&](quint32& n) {
        if (bytes.size() - at < qsizetype(sizeof n))
            return false;
        std::memcpy(&n, bytes.constData() + at, sizeof n);
        at += sizeof n;
        return true;
    };
    while (at < bytes.size()) {
        quint32 cells = 0;
        if (!number(cells) || cells > 65536)
            return std::nullopt;
        QStringList row;
        for (quint32 c = 0; c < cells; ++c) {
            quint32 size = 0;
            if (!number(size) || size > quint32(bytes.size() - at))
                return std::nullopt;
            row.append(QString::fromUtf8(bytes.constData() + at, qsizetype(size)));
            at += size;
        }
        rows.append(row);
    }
    return rows;
}

} // namespace

bool ReadSpreadsheet(const QString& path, QList<QStringList>& rows, QString* error)
{
    rows.clear();
    auto unreadable = [&] {
        if (error)
            *error = QStringLiteral("%1 is not a workbook that can be read.").arg(path);
        return false;
    };
    // libfreexl reads past its buffers on some crafted workbooks (a string record longer than its
    // record), which would take the program and the user's unsaved work down with it. It reads in
    // a child process of its own: a workbook that ends the child is one that cannot be read.
    const QByteArray name = QFile::encodeName(path);
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return unreadable();
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        return unreadable();
    }
    if (child == 0) {
        ::close(ends[0]);
        readInChild(name, ends[1]);
    }
    ::close(ends[1]);
    // A child that hangs (a workbook that loops the library) is ended after this long without a byte.
    constexpr int kQuietMs = 20000;
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        pollfd wait{ends[0], POLLIN, 0};
        const int ready = ::poll(&wait, 1, kQuietMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            ::kill(child, SIGKILL);
            break;
        }
        const ssize_t n = ::read(ends[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        bytes.append(buffer, qsizetype(n));
    }
    ::close(ends[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return unreadable();
    std::optional<QList<QStringList>> read = rowsFromChild(bytes);
    if (!read)
        return unreadable();
    rows = std::move(*read);
    return true;
}

} // namespace cw
