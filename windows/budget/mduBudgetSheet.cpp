/*
 * Works on a budget grid row by row, with the grid as the only state. LoadBudgetLines fills the
 * rows and stores each line's key as row data, and StyleBudgetRows finds rows by those keys, so it
 * has to run after the load. FillLineFromEstimate writes period amounts, and RefreshTotals
 * recomputes the total lines from them. For saving, GridLines reads the rows out and PutLineKeys
 * writes the resulting keys back by position, so no row may be inserted or removed between the
 * two.
 */
#include "windows/budget/mduBudgetSheet.h"

#include "controls/ctlEditGrid.h"
#include "controls/ctlFlexGrid.h"
#include "data/clsDatabase.h"
#include "lib/mduFormWidgets.h"
#include "lib/mduLibDates.h"
#include "lib/mduLibNumbers.h"
#include "platform/VbValue.h"

#include <QLocale>

#include <cmath>

namespace cw::mduBudgetSheet {
namespace {

QString item(const ctlEditGrid& grid, int row)
{
    return grid.TextMatrix(row, ColItem);
}

bool isNeutralTotal(const ctlEditGrid& grid, int row)
{
    const QString text = item(grid, row);
    return IsTotalRow(grid, row) && !text.contains(QLatin1String("INCOME")) && !text.contains(QLatin1String("EXPENSE"));
}

// The grid's money columns read their cells in the user's locale, so the numbers go in so.
QString numberText(double value)
{
    return mduLib::NumberText(value);
}

} // namespace

const PeriodType* FindPeriodType(const QList<PeriodType>& types, const QString& name)
{
    for (const PeriodType& t : types)
        if (t.name == name)
            return &t;
    return nullptr;
}

const PeriodType* FindPeriodType(const QList<PeriodType>& types, qint16 id)
{
    for (const PeriodType& t : types)
        if (t.id == id)
            return &t;
    return nullptr;
}

// With a line type of DividValue 12 in a budget type of 4 the factor is 3, so FillLineFromEstimate
// turns an estimate of 50 into 150 per period.
float FreqFactor(const QList<PeriodType>& types, const QString& lineFreq, const QString& budgetPeriod)
{
    const PeriodType* budget = FindPeriodType(types, budgetPeriod);
    const PeriodType* line = FindPeriodType(types, lineFreq);
    return mduBudget::frequencyFactor(line ? line->dividValue : 0, budget ? budget->dividValue : 1);
}

QStringList PeriodCaptions(int periods, const QString& periodTypeName)
{
    QStringList captions;
    if (periods == 4) {
        for (int q = 1; q <= 4; ++q)
            captions << QStringLiteral("Quarter %1").arg(q);
    } else if (periods == 12) {
        const QLocale locale;
        for (int m = 1; m <= 12; ++m)
            captions << locale.standaloneMonthName(m, QLocale::LongFormat);
    } else {
        // The caption goes over the first amount column and the rest are padded with blanks, so 3
        // periods give one caption and two empty strings.
        captions << periodTypeName + QStringLiteral(" Amount");
        for (int i = 1; i < periods; ++i)
            captions << QString();
    }
    return captions;
}

QStringList BudgetHeaders(int cols, const QString& periodTypeName)
{
    QStringList headers = {QStringLiteral("No."), QStringLiteral("Budget Item"), QStringLiteral("Estimate"),
                           QStringLiteral("Freq Type")};
    headers << PeriodCaptions(qMax(0, cols - FirstPeriodCol), periodTypeName);
    // One blank more than the grid has columns: 8 columns give 4 fixed captions, 4 quarters and
    // this one, 9 in all.
    headers << QString();
    return headers;
}

QStringList HistoryHeaders(int cols, const QString& periodTypeName)
{
    QStringList headers = {QStringLiteral("No."), QStringLiteral("Budget Item")};
    headers << PeriodCaptions(qMax(0, cols - HistoryFirstPeriodCol), periodTypeName);
    headers << QString();
    return headers;
}

int PeriodColumnsOf(int periodTypeColumn)
{
    return mduBudget::amountColumns(periodTypeColumn);
}

mduBudget::LineKind KindOf(const ctlEditGrid& grid, int row)
{
    return mduBudget::lineKind(item(grid, row));
}

bool IsTotalRow(const ctlEditGrid& grid, int row)
{
    return KindOf(grid, row) == mduBudget::LineKind::Total;
}

bool IsSubtotalRow(const ctlEditGrid& grid, int row)
{
    return KindOf(grid, row) == mduBudget::LineKind::Subtotal;
}

bool IsHeaderRow(const ctlEditGrid& grid, int row)
{
    return KindOf(grid, row) == mduBudget::LineKind::Heading;
}

bool IsNumbered(const ctlEditGrid& grid, int row)
{
    // The range test lets callers pass row - 1 or a row past the end. The caption row counts as
    // unnumbered.
    return row > 0 && row < grid.Rows() && !grid.TextMatrix(row, ColNo).trimmed().isEmpty();
}

int EndRow(const ctlEditGrid& grid)
{
    for (int r = 1; r < grid.Rows(); ++r)
        if (!IsNumbered(grid, r))
            return r;
    // With every row numbered the result is one past the last row, which is not a row to write to.
    return grid.Rows();
}

double CellAmount(const ctlEditGrid& grid, int row, int col)
{
    QString text = grid.TextMatrix(row, col).trimmed();
    return mduLib::MoneyTextToDouble(text);
}

bool IsEditableRow(const ctlEditGrid& grid, int row)
{
    if (row <= 0 || row >= grid.Rows())
        return false;
    if (KindOf(grid, row) != mduBudget::LineKind::Item)
        return false;
    // An exact match, so a line right below "TOTAL INCOME" stays editable.
    if (item(grid, row - 1) == QLatin1String("TOTAL"))
        return false;
    return row == 1 || IsNumbered(grid, row - 1);
}

// Goes down the whole sheet once per period column and starts all sums afresh each time, which is
// why the result is the last column's. Salary 1000, TOTAL INCOME, Rent 400, Food 100, TOTAL
// EXPENSE gives income 1000, then expense 500 and net 500.
Totals RefreshTotals(ctlEditGrid& grid)
{
    Totals totals;
    for (int c = FirstPeriodCol; c < grid.Cols(); ++c) {
        double section = 0;
        double subtotal = 0;
        double net = 0;
        bool expenseClosed = false;
        totals = {};
        int end = grid.Rows();
        for (int r = 1; r < grid.Rows(); ++r) {
            if (!IsNumbered(grid, r)) {
                end = r;
                break;
            }
            switch (KindOf(grid, r)) {
            case mduBudget::LineKind::Total: {
                const QString text = item(grid, r);
                if (text.contains(QLatin1String("INCOME"))) {
                    grid.setTextMatrix(r, c, numberText(section));
                    totals.income = section;
                    // Income sets the net and expense is later taken from it, so the income
                    // section has to stand above the expense section.
                    net = section;
                    section = subtotal = 0;
                } else if (text.contains(QLatin1String("EXPENSE"))) {
                    grid.setTextMatrix(r, c, numberText(section));
                    totals.expense = section;
                    net -= section;
                    section = subtotal = 0;
                    expenseClosed = true;
                }
                break;
            }
            case mduBudget::LineKind::Heading:
                // Header lines add nothing to either sum.
                for (int p = FirstPeriodCol; p < grid.Cols(); ++p)
                    grid.setTextMatrix(r, p, QStringLiteral("//"));
                break;
            case mduBudget::LineKind::Subtotal:
                grid.setTextMatrix(r, c, numberText(subtotal));
                // Only the subtotal restarts; the section runs on. Items 30 and 20, a subtotal
                // line, then an item 10 give a subtotal of 50 and a section total of 60.
                subtotal = 0;
                break;
            case mduBudget::LineKind::Item: {
                const double v = CellAmount(grid, r, c);
                section += v;
                subtotal += v;
                break;
            }
            }
        }
        // Lines that no expense total closes are expenses all the same (those below "TOTAL
        // INCOME", or every line of a budget without one), as the save stores them: a list of
        // spending with no total lines shows its sum, not 0.
        if (!expenseClosed) {
            totals.expense = section;
            net -= section;
        }
        // Keeps row end writable for a new net line. With 10 rows all numbered, end is 10 and the
        // grid grows to 13 rows, so row 10 exists.
        if (end > grid.Rows() - 2)
            grid.setRows(grid.Rows() + 3);
        totals.net = net;
        // Fewer than two numbered lines get no net line. From end 3 on, end - 2 below is at least
        // row 1 and never the caption row.
        if (end <= 2)
            continue;
        int netRow = -1;
        if (isNeutralTotal(grid, end - 1))
            netRow = end - 1;
        else if (isNeutralTotal(grid, end - 2))
            netRow = end - 2;
        else if (!item(grid, end - 1).isEmpty()) {
            // The new row is numbered, so the next column's pass counts it as part of the budget
            // and finds it as the net line instead of adding another. With end 6 in the first
            // column, row 6 becomes "TOTAL" and the second column has end 7.
            netRow = end;
            grid.setTextMatrix(end, ColNo, mduLib::NumberText(end));
            grid.setTextMatrix(end, ColItem, QStringLiteral("TOTAL"));
        }
        if (netRow < 0)
            continue;
        // The mark goes past the grid's money format, which would read it away.
        const QString mark = mduFormLib::CreditDebitMark(net);
        // The amount is formatted without its sign, since the mark carries it, and is then written
        // straight to the inner grid.
        const QString amount = grid.FormatCellText(numberText(std::fabs(net)), c);
        grid.Grid()->setTextMatrix(netRow, c, mark.isEmpty() ? amount : amount + QLatin1Char(' ') + mark);
    }
    return totals;
}

bool FillLineFromEstimate(ctlEditGrid& grid, int row, float factor, bool force)
{
    if (row <= 0 || row >= grid.Rows())
        return false;
    QString estimateText = grid.TextMatrix(row, ColEstimate).trimmed();
    if (estimateText.isEmpty())
        return false;
    // Plain numbers and the locale's currency text alike; anything else is no estimate.
    double estimate = 0;
    if (!vb::TryParseNumber(estimateText, estimate))
        return false;
    const double amount = estimate * double(factor);
    for (int c = FirstPeriodCol; c < grid.Cols(); ++c) {
        const QString cell = grid.TextMatrix(row, c).trimmed();
        // Compared in whole cents, so a cell of 0.004 counts as 0 and is filled, while 0.01 is
        // kept unless force is set.
        if (force || cell.isEmpty() || std::round(CellAmount(grid, row, c) * 100) == 0)
            grid.setTextMatrix(row, c, numberText(amount));
    }
    // True means the estimate was usable, even if every cell already held an amount and none was
    // written.
    return true;
}

QList<mduBudgetSave::Line> GridLines(const ctlEditGrid& grid)
{
    QList<mduBudgetSave::Line> lines;
    const int periods = qMin(12, qMax(0, grid.Cols() - FirstPeriodCol));
    // Blank rows are included on purpose: PutLineKeys pairs element i with row i + 1, and leaving
    // one out would shift the keys of all rows below it.
    for (int r = 1; r < grid.Rows(); ++r) {
        mduBudgetSave::Line line;
        line.detailID = grid.RowData(r);
        line.name = item(grid, r);
        line.lineNumber = int(mduLib::OwnNumberOrZero(grid.TextMatrix(r, ColNo).trimmed()));
        for (int i = 0; i < periods; ++i)
            line.amounts[size_t(i)] = CellAmount(grid, r, FirstPeriodCol + i);
        lines.append(line);
    }
    return lines;
}

void PutLineKeys(ctlEditGrid& grid, const QList<mduBudgetSave::Line>& lines)
{
    // Stops at the shorter of the two, so a grid with fewer rows than lines is not written past
    // its end.
    for (int i = 0; i < lines.size() && i + 1 < grid.Rows(); ++i)
        grid.setRowData(i + 1, lines[i].name.trimmed().isEmpty() ? 0 : lines[i].detailID);
}

int LoadBudgetLines(ctlEditGrid& grid, clsDatabase& ledger, qint32 budgetID)
{
    grid.Clear();
    const QList<mduBudgetQueries::StoredLine> lines = mduBudgetQueries::BudgetLines(ledger, budgetID);
    if (lines.isEmpty())
        return 0;
    const int periods = qMin(12, qMax(0, grid.Cols() - FirstPeriodCol));
    int row = 0;
    for (const mduBudgetQueries::StoredLine& line : lines) {
        ++row;
        // Row 0 holds the captions, so a grid of 50 rows takes 49 lines; the 50th makes it grow to
        // 70.
        if (row >= grid.Rows())
            grid.setRows(grid.Rows() + 20);
        grid.setTextMatrix(row, ColNo, mduLib::NumberText(row));
        grid.setTextMatrix(row, ColItem, line.name);
        for (int i = 0; i < periods; ++i)
            grid.setTextMatrix(row, FirstPeriodCol + i, numberText(line.amounts[i]));
        // This key lets StyleBudgetRows find the row and GridLines hand the line back under its
        // own identity.
        grid.setRowData(row, line.id);
    }
    grid.setTopRow(1);
    return row;
}

void StyleBudgetRows(ctlEditGrid& grid, clsDatabase& ledger, qint32 budgetID, qint32 incomeColour,
                     qint32 expenseColour)
{
    const QList<mduBudgetQueries::StoredLine> marked = mduBudgetQueries::MarkedLines(ledger, budgetID);
    if (marked.isEmpty())
        return;
    // Stored line numbers only order the lines: the rows are those the lines were loaded into.
    QHash<qint32, int> rowOfKey;
    for (int r = 1; r < grid.Rows(); ++r)
        if (grid.RowData(r) > 0)
            rowOfKey.insert(grid.RowData(r), r);
    for (const mduBudgetQueries::StoredLine& line : marked) {
        // A marked line that was not loaded into this grid has no row and is passed over.
        const int row = rowOfKey.value(line.id, -1);
        if (row < 0)
            continue;
        grid.SetRowStyle(row, QStringLiteral("Bold"), true);
        const QString status = line.status;
        if (status == QLatin1String("H")) {
            for (int c = FirstPeriodCol; c < grid.Cols(); ++c)
                grid.setTextMatrix(row, c, QStringLiteral("//"));
        } else if (status == QLatin1String("T")) {
            const QString name = line.name;
            // A total line naming neither gets -1 and keeps its colour, though it is bold like the
            // other marked lines.
            const qint32 colour = name.contains(QLatin1String("INCOME"))    ? incomeColour
                                  : name.contains(QLatin1String("EXPENSE")) ? expenseColour
                                                                            : -1;
            if (colour >= 0)
                grid.SetRowForeColor(row, colour);
        }
    }
}

} // namespace cw::mduBudgetSheet
