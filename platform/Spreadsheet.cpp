#include "platform/Spreadsheet.h"

#include <QRegularExpression>

#include <freexl.h>
#include <xlsxwriter.h>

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

bool ReadSpreadsheet(const QString& path, QList<QStringList>& rows, QString* error)
{
    rows.clear();
    const void* handle = nullptr;
    const QByteArray name = path.toLocal8Bit();
    // The library asks to be closed even when opening failed.
    struct Closer {
        const void*& h;
        ~Closer()
        {
            if (h)
                freexl_close(h);
        }
    } closer{handle};
    unsigned int rowCount = 0;
    unsigned short columnCount = 0;
    if (freexl_open(name.constData(), &handle) != FREEXL_OK || freexl_select_active_worksheet(handle, 0) != FREEXL_OK
        || freexl_worksheet_dimensions(handle, &rowCount, &columnCount) != FREEXL_OK) {
        if (error)
            *error = QStringLiteral("%1 is not a workbook that can be read.").arg(path);
        return false;
    }
    for (unsigned int r = 0; r < rowCount; ++r) {
        QStringList cells;
        for (unsigned short c = 0; c < columnCount; ++c) {
            FreeXL_CellValue cell;
            QString text;
            if (freexl_get_cell_value(handle, r, c, &cell) == FREEXL_OK) {
                switch (cell.type) {
                case FREEXL_CELL_INT: text = QString::number(cell.value.int_value); break;
                case FREEXL_CELL_DOUBLE: text = QString::number(cell.value.double_value, 'g', 15); break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME: text = QString::fromUtf8(cell.value.text_value); break;
                default: break;
                }
            }
            cells.append(text);
        }
        rows.append(cells);
    }
    return true;
}

} // namespace cw
