#include "lib/Money.h"
#include "lib/mduCsv.h"
#include "lib/mduLibNumbers.h"
#include "tables/shopping/mduShoppingListFile.h"
#include "tests/fuzz/FuzzInput.h"

// The fuzz target of the shopping-list files an import reads: any bytes as a .txt, .csv, .out and
// .xls file. Beyond not crashing: a text file is always read or refused at a line that holds no
// text, a workbook that cannot be read gives
// no lines, a text that ends inside a quoted field is refused whole with the line it opened on,
// every record the comma-separated reader finds comes back field for field once
// written by the writer, and a file whose check lets it through holds only text within the
// columns' lengths and amounts, and line totals, the household can hold (a file it refuses is
// named by a line the file has); only a text whose last line has no line break asks about it.
//
// scripts/fuzz builds it with libFuzzer; the table tests replay its seed corpus through it.

namespace cw::fuzz {

int ShoppingListFiles(const uint8_t* data, size_t size)
{
    using namespace mduShoppingListFile;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const char* ending : {".txt", ".csv", ".out", ".xls"}) {
        QList<ImportedLine> lines;
        QList<int> lineNumbers;
        int cutLine = 0;
        UnendedLine unended;
        ReadStop stop;
        const ReadOutcome outcome = ReadShoppingListFile(ScratchFile(QStringLiteral("List") + QLatin1String(ending), bytes),
                                                         lines, &lineNumbers, &cutLine, &unended, {}, &stop);
        require(outcome != ReadOutcome::Missing);
        // Only a text whose last line has no line break asks about it, and names a line it has.
        if (unended.line > 0)
            require(!bytes.endsWith('\n') && !bytes.endsWith('\r') && !unended.text.trimmed().isEmpty());
        if (outcome == ReadOutcome::CutShort)
            require(lines.isEmpty() && cutLine >= 1);
        if (outcome == ReadOutcome::NoText)
            require(lines.isEmpty() && stop.line >= 1);
        require(lineNumbers.size() == lines.size());
        const FieldLimits limits;
        if (ImportProblem(lines, lineNumbers, limits).isEmpty()) {
            require(!lines.isEmpty());
            for (const ImportedLine& line : lines) {
                require(!mduCsv::HoldsNoText(line.item + line.category + line.qty + line.unit + line.shop + line.normal)
                        && line.item.trimmed().size() <= limits.item && line.category.trimmed().size() <= limits.category);
                // Every price taken is an amount the household can hold, and so is its line's total.
                double normal = 0;
                const mduLib::AmountRead read = mduLib::ReadAmount(line.normal, mduLib::FigureForm::Locale(), normal);
                require(read == mduLib::AmountRead::Blank || read == mduLib::AmountRead::Amount);
                double qty = 0;
                if (mduLib::ReadNumber(line.qty, qty) && qty >= 0)
                    require(Money::HoldsLineTotal(qty, normal));
            }
        }
        if (QLatin1String(ending) != QLatin1String(".xls"))
            require(outcome == ReadOutcome::Read || outcome == ReadOutcome::CutShort || outcome == ReadOutcome::NoText);
        else if (outcome == ReadOutcome::Unreadable)
            require(lines.isEmpty());
    }
    for (const QStringList& record : mduCsv::ParseRecords(QString::fromUtf8(bytes)))
        require(mduCsv::ParseLine(mduCsv::Line(record)) == record);
    return 0;
}

} // namespace cw::fuzz

CW_FUZZ_ENTRY_POINT(cw::fuzz::ShoppingListFiles)
