#include "platform/Spreadsheet.h"

#include <QRegularExpression>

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

} // namespace cw
