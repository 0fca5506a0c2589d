/*
 * Writes a grid's account rows to a text file and reads such lines back, the kind of row being
 * carried by the tail after the description. On the way out ExportList checks for a record, asks
 * for the file and hands it to the caller's write function; WriteListFile can do that work, with
 * ListLines building the text. On the way back ParseListLine takes one line at a time and works
 * from its last field, because the description may itself hold commas.
 */
#include "windows/ledgershared/mduLedgerList.h"

#include "controls/ctlEditGrid.h"
#include "lib/TextFileIo.h"
#include "platform/MessageService.h"
#include "platform/VbValue.h"
#include "shell/ShellGlobals.h"
#include "shell/services/mduStatus.h"

namespace cw::mduLedgerList {

QStringList ListLines(const ctlEditGrid& grid, int descriptionCol, int headingTestCol)
{
    QStringList lines;
    for (int r = 1; r < grid.Rows(); ++r) {
        const QString description = grid.TextMatrix(r, descriptionCol).trimmed();
        if (description.isEmpty())
            break;
        // The heading test comes first, so "Total assets" with an empty test cell is written as a
        // heading, not as a total. The five-letter comparison also takes "Totals".
        if (grid.TextMatrix(r, headingTestCol).trimmed().isEmpty())
            lines << description + QStringLiteral(",H");
        else if (description.left(5).toUpper() == QLatin1String("TOTAL"))
            lines << description + QStringLiteral(",T");
        else
            lines << description + QStringLiteral(",0,");
    }
    return lines;
}

bool WriteListFile(const QString& file, const ctlEditGrid& grid, int descriptionCol, int headingTestCol)
{
    mduLib::ShowStatusMessage(QStringLiteral("Exporting GLAccount items to %1 ...").arg(file));
    if (!textio::WriteLinesAtomically(file, ListLines(grid, descriptionCol, headingTestCol)))
        return false;
    mduLib::ShowStatusMessage(QStringLiteral("Exporting GLAccount items to %1 is completed.").arg(file));
    return true;
}

bool ExportList(const QString& recordName, const QString& nothingToExport, const std::function<bool(const QString& file)>& write)
{
    const QString title = QStringLiteral("Exporting GLAccount");
    if (recordName.trimmed().isEmpty()) {
        // A list is a record's: with none shown there is nothing to write.
        MessageBox box;
        box.title = title;
        box.text = nothingToExport;
        box.icon = MsgIcon::Exclamation;
        messages().show(box);
        return false;
    }
    FileRequest request;
    request.title = title;
    request.folder = gDocFolder;
    request.filter = QStringLiteral("Text files (*.txt);;All files (*)");
    request.save = true;
    const QString file = messages().chooseFile(request).trimmed();
    // Leaving the file dialog without a choice is not a failure: no box is shown, though the
    // caller gets the same false.
    if (file.isEmpty())
        return false;
    if (write(file))
        return true;
    MessageBox box;
    box.title = title;
    box.text = QStringLiteral("Exporting %1 file failed.").arg(file);
    box.icon = MsgIcon::Critical;
    messages().show(box);
    return false;
}

ListRow ParseListLine(const QString& line)
{
    const QStringList f = line.split(QLatin1Char(','));
    const int u = int(f.size()) - 1;
    const QString last = f[u].trimmed().toUpper();
    ListRow row;
    int j = u;
    double ignored = 0;
    if (last == QLatin1String("H")) {
        row.bold = true;
        row.clearAmounts = true;
        j = u - 1;
    } else if (last == QLatin1String("T")) {
        row.bold = true;
        j = u - 1;
    } else if (u < 2) {
        // One or two fields without a known tail are all description, and the branches below need
        // a field before the last. "Rent,Office" keeps both words.
        row.zeroAmounts = true;
    } else if (last == QLatin1String("D") || !vb::TryParseNumber(f[u - 1].trimmed(), ignored)) {
        row.dateCell = f[u - 1];
        row.zeroAmounts = true;
    } else {
        // "Rent,0," splits into "Rent", "0" and an empty field: the date cell becomes "0", the
        // period cell is empty and the description ends at field 0.
        row.dateCell = f[u - 1];
        row.periodCell = f[u];
        j = u - 2;
    }
    QStringList kept;
    // For a line that is just "H" the last index is -1, so nothing is kept and the description is
    // empty.
    for (int i = 0; i <= j; ++i)
        if (!f[i].trimmed().isEmpty())
            kept << f[i];
    row.description = kept.join(QLatin1Char(','));
    return row;
}

} // namespace cw::mduLedgerList
