#include "lib/mduExport.h"

#include "lib/Globals.h"
#include "lib/mduLibNumbers.h"
#include "platform/Clock.h"
#include "platform/Spreadsheet.h"

#include <QDir>
#include <QPageLayout>
#include <QPageSize>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTextTable>

#include <memory>

namespace cw::mduFormLib {
namespace {

QString newExportPath(const QString& kind, const QString& suffix)
{
    const QString folder = ExportFolder();
    if (folder.isEmpty())
        return QString();
    const QString stamp = appClock().now().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QString path = folder + kind + u'-' + stamp + suffix;
    // Two exports within one second keep both files.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = folder + kind + u'-' + stamp + u'-' + QString::number(n) + suffix;
    return path;
}

// The page every exported document has: titled `name`, 620 points wide, portrait, margins of 20
// points left and 10 right.
void setExportPage(QTextDocument& document, const QString& name)
{
    document.setMetaInformation(QTextDocument::DocumentTitle, name);
    // Points to the document's layout units at 72 per inch: 620 points wide, portrait.
    document.setPageSize(QSizeF(620, 620 * 297.0 / 210.0));
    QTextFrameFormat root = document.rootFrame()->frameFormat();
    root.setLeftMargin(20);
    root.setRightMargin(10);
    document.rootFrame()->setFrameFormat(root);
}

} // namespace

QList<QStringList> ExportedCells(const GridCells& grid)
{
    QList<QStringList> rows;
    for (int r = 1; r < grid.rows; ++r) {
        if (grid.text(r, 1).isEmpty())
            break;
        QStringList row;
        if (grid.columns.isEmpty()) {
            for (int c = 1; c <= grid.cols - 3; ++c)
                row.append(grid.text(r, c));
        } else {
            for (int c : grid.columns)
                row.append(c >= 0 && c < grid.cols ? grid.text(r, c) : QString());
        }
        rows.append(row);
    }
    return rows;
}

QStringList ExportedHeader(const GridCells& grid)
{
    QStringList header;
    if (grid.columns.isEmpty()) {
        for (int c = 1; c <= grid.cols - 3; ++c)
            header.append(grid.text(0, c));
    } else {
        for (int c : grid.columns)
            header.append(c >= 0 && c < grid.cols ? grid.text(0, c) : QString());
    }
    return header;
}

QString WorkbookCell(const QString& text)
{
    double value = 0;
    QString figure = text.trimmed();
    // A balance marked credit or debit ("$2,034.68 DR", as a budget's TOTAL row and the bank's
    // running balance show it) is an amount too: a debit below zero, as the program reads it.
    double sign = 1;
    if (figure.endsWith(QLatin1String("DR")) || figure.endsWith(QLatin1String("CR"))) {
        sign = figure.endsWith(QLatin1String("DR")) ? -1 : 1;
        figure = figure.chopped(2).trimmed();
        if (figure.isEmpty() || !mduLib::ReadNumber(figure, value) || value < 0)
            return text;
        return QString::number(sign * value, 'g', 15);
    }
    if (figure.isEmpty() || !mduLib::ReadNumber(text, value))
        return text;
    return QString::number(value, 'g', 15);
}

QString ExportFolder()
{
    const QString base = gUserFolder.isEmpty() ? QDir::tempPath() + u'/' : gUserFolder;
    const QString folder = base + QStringLiteral("Export/");
    if (!QDir().mkpath(folder))
        return QString();
    return folder;
}

QString WriteGridWorkbook(const GridCells& grid, const QString& name)
{
    const QString path = newExportPath(QStringLiteral("Sheet"), QStringLiteral(".xlsx"));
    QList<QStringList> rows{ExportedHeader(grid)};
    for (QStringList row : ExportedCells(grid)) {
        for (QString& cell : row)
            cell = WorkbookCell(cell);
        rows.append(row);
    }
    if (path.isEmpty() || !WriteSpreadsheet(path, name, rows))
        return QString();
    return path;
}

QString WriteGridDocument(const GridCells& grid, const QString& name)
{
    const QString path = newExportPath(QStringLiteral("Document"), QStringLiteral(".odt"));
    if (path.isEmpty())
        return QString();
    QTextDocument document;
    setExportPage(document, name);
    if (grid.rows > 0 && grid.cols > 0) {
        QTextCursor cursor(&document);
        QTextTableFormat format;
        format.setBorder(0.5);
        format.setCellPadding(2);
        QTextTable* table = cursor.insertTable(grid.rows, grid.cols, format);
        const QList<QStringList> rows = ExportedCells(grid);
        // Grid cell (r, c) goes to table row r, column c counted from 1, as the word processor counts.
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                table->cellAt(r, c).firstCursorPosition().insertText(rows[r][c]);
    }
    QTextDocumentWriter writer(path, "odf");
    if (!writer.write(&document))
        return QString();
    return path;
}

QString WriteTextDocument(const QTextDocument& source, const QString& name)
{
    const QString path = newExportPath(QStringLiteral("Document"), QStringLiteral(".odt"));
    if (path.isEmpty())
        return QString();
    // A copy takes the page: the document shown keeps its own layout.
    std::unique_ptr<QTextDocument> document(source.clone());
    setExportPage(*document, name);
    QTextDocumentWriter writer(path, "odf");
    if (!writer.write(document.get()))
        return QString();
    return path;
}

} // namespace cw::mduFormLib
