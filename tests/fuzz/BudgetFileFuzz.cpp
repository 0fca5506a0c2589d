#include "controls/ctlEditGrid.h"
#include "lib/Money.h"
#include "lib/mduCsv.h"
#include "lib/mduLibNumbers.h"
#include "tests/fuzz/FuzzInput.h"
#include "windows/budget/mduBudgetFile.h"

#include <QApplication>

#include <memory>

// The fuzz target of the budget's text files: the input up to its first NUL byte is a mapping
// file, the rest (or the whole input) the budget file, read as a budget text file, as a copy file
// and through the mapping. Beyond not crashing: a refused file leaves the grid as it was, a file
// the whole-file check refuses is never read, a mapped import that refuses names a line, and a
// read that is taken put no amount beyond the range money is taken in into the grid.
//
// scripts/fuzz builds it with libFuzzer; the window tests replay its seed corpus through it.

namespace cw::fuzz {

namespace {

QStringList linesOf(const QByteArray& bytes)
{
    QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    for (QString& line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    return lines;
}

std::unique_ptr<ctlEditGrid> budgetGrid()
{
    auto grid = std::make_unique<ctlEditGrid>();
    grid->setCols(mduBudgetSheet::FirstPeriodCol + 12);
    grid->setRows(6);
    grid->setTextMatrix(1, mduBudgetSheet::ColItem, QStringLiteral("Kept"));
    return grid;
}

// Every period amount a read put into the grid is one the household can hold: a file with one
// beyond the range is refused whole.
void requireAmountsHeld(const ctlEditGrid& grid)
{
    for (int r = 1; r < grid.Rows(); ++r)
        for (int c = mduBudgetSheet::FirstPeriodCol; c < grid.Cols(); ++c) {
            double amount = 0;
            if (mduLib::ReadNumber(grid.TextMatrix(r, c), amount))
                require(Money::Holds(amount));
        }
}

} // namespace

int BudgetFiles(const uint8_t* data, size_t size)
{
    const TwoParts parts = SplitAtNul(data, size);
    const QStringList budget = linesOf(parts.second.isEmpty() ? parts.first : parts.second);
    auto layOut = [](ctlEditGrid& grid) {
        return [&grid](int cols) {
            require(cols > mduBudgetSheet::FirstPeriodCol && cols <= mduBudgetSheet::FirstPeriodCol + 12);
            grid.setCols(cols);
        };
    };
    {
        auto grid = budgetGrid();
        const mduBudgetFile::ReadResult read = mduBudgetFile::ReadTextLines(*grid, budget, layOut(*grid));
        // What the check refuses is never read: no empty, binary or over-long file reaches the grid.
        if (!mduBudgetFile::TextLinesProblem(budget, 225).isEmpty())
            require(!read.ok());
        if (!read.ok())
            require(grid->TextMatrix(1, mduBudgetSheet::ColItem) == QStringLiteral("Kept"));
        else
            require(mduBudgetFile::TextLines(*grid, mduBudgetSheet::FirstPeriodCol).size() <= read.lines);
        if (read.ok())
            requireAmountsHeld(*grid);
    }
    {
        auto grid = budgetGrid();
        const QList<mduBudgetSheet::PeriodType> types = {{1, QStringLiteral("Yearly"), 1, 1},
                                                         {3, QStringLiteral("Monthly"), 12, 12},
                                                         {5, QStringLiteral("Weekly"), 1, 52}};
        if (mduBudgetFile::ReadCopyLines(*grid, budget, types, QStringLiteral("Monthly")).ok())
            requireAmountsHeld(*grid);
        else
            require(grid->TextMatrix(1, mduBudgetSheet::ColItem) == QStringLiteral("Kept"));
    }
    if (!parts.second.isEmpty()) {
        auto grid = budgetGrid();
        const QList<mduBudgetFile::MappingEntry> mapping = mduBudgetFile::ParseMapping(linesOf(parts.first));
        const mduBudgetFile::ReadResult read = mduBudgetFile::ReadMappedLines(*grid, budget, mapping, layOut(*grid));
        if (!read.ok()) {
            require(read.problem.startsWith(QStringLiteral("line ")));
            require(grid->TextMatrix(1, mduBudgetSheet::ColItem) == QStringLiteral("Kept"));
        } else {
            requireAmountsHeld(*grid);
        }
    }
    return 0;
}

} // namespace cw::fuzz

#ifdef CW_FUZZ_ENTRY
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // The grid is a widget: the fuzzer's process needs an application, never a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    return 0;
}
#endif

CW_FUZZ_ENTRY_POINT(cw::fuzz::BudgetFiles)
