/*
 * Turns budget grid rows into comma-separated lines and such lines back into grid rows. Two
 * writers walk the grid until the first row without an item; three readers go through the lines
 * twice, first to look for a reason to refuse them and then to write rows. What ties the passes
 * together is a ReadResult: while its problem is empty the reader goes on, and a refusal returns
 * before the grid is laid out or cleared. Rows go in one after another by a running row number,
 * with the grid grown ahead of each. The kind letter in a line's last field decides how the budget
 * and copy readers treat it, while the mapped reader finds its sections by name.
 */
#include "windows/budget/mduBudgetFile.h"

#include "controls/ctlEditGrid.h"
#include "lib/Money.h"
#include "lib/mduCsv.h"
#include "lib/mduLibDates.h"
#include "lib/mduLibNumbers.h"
#include "platform/VbValue.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace cw::mduBudgetFile {
namespace {

using namespace mduBudgetSheet;

// The budget files hold their numbers in the C form whatever the locale, so that a file made in
// one locale reads the same in another; the grid gets them in the user's locale, which its money
// columns read.
QString fileNumberText(double value)
{
    return mduLib::CNumberText(value);
}

// A file's amount, by the one money reader: the C form the writers below use, else the locale's
// own form of a file typed by hand. "1,234" is no C number here: a comma in a C number is no group
// separator.
mduLib::AmountRead readFileAmount(const QString& text, double& value)
{
    // Only NoNumber leads to the locale reading. BeyondRange is already an answer, so a figure
    // that is too large in the C form gets no second chance to read as something else.
    const mduLib::AmountRead read = mduLib::ReadAmount(text, mduLib::FigureForm::C(), value);
    return read == mduLib::AmountRead::NoNumber ? mduLib::ReadAmount(text, mduLib::FigureForm::Locale(), value) : read;
}

// True only for an amount that can be taken. isNumber below is the wider test, which also accepts
// one beyond the range.
bool readFileNumber(const QString& text, double& value)
{
    return readFileAmount(text, value) == mduLib::AmountRead::Amount;
}

// A field that stands for an amount, one beyond the range too: it takes a period's place, and the
// file's check refuses it.
bool isNumber(const QString& text)
{
    double ignored = 0;
    const mduLib::AmountRead read = readFileAmount(text, ignored);
    return read == mduLib::AmountRead::Amount || read == mduLib::AmountRead::BeyondRange;
}

// The amount is cut to 40 characters so that a very long field cannot swamp the message.
QString beyondRange(int line, const QString& amount)
{
    constexpr int kLongest = 40;
    const QString t = amount.trimmed();
    // The amount and the range go in by one arg call. Chained calls would search the amount's own
    // text for place markers, and a "%3" in it would be replaced by the range.
    return QStringLiteral("line %1 holds the amount \"%2\", which cannot be taken: an amount runs from %3. The file was "
                          "not read.")
        .arg(line)
        .arg(t.size() > kLongest ? t.left(kLongest) + QStringLiteral("...") : t, Money::RangeText());
}

// Callers ask isNumber first, because a text that is no number would come out as an ordinary
// figure here.
QString gridNumberText(const QString& fileText)
{
    double value = 0;
    readFileNumber(fileText, value);
    return mduLib::NumberText(value);
}

void growFor(ctlEditGrid& grid, int row)
{
    // Leaves at least five rows after `row`. With 10 rows and row 5, 5 + 5 >= 10 holds, so the
    // grid grows to 15 and the loop ends. It must run before the row is written.
    while (row + 5 >= grid.Rows())
        grid.setRows(grid.Rows() + 5);
}

// Fills from the first period column to the grid's last one, so the grid needs its final layout
// beforehand. An empty text stands for "no amounts on this row" and is written as "//".
void setPeriods(ctlEditGrid& grid, int row, const QString& text)
{
    for (int c = FirstPeriodCol; c < grid.Cols(); ++c)
        grid.setTextMatrix(row, c, text.isEmpty() ? QStringLiteral("//") : text);
}

void startRow(ctlEditGrid& grid, int row)
{
    grid.setTextMatrix(row, ColNo, mduLib::NumberText(row));
    grid.setRowData(row, -1);
}

// Takes the fields from `from` up to but not including `to`, so a caller drops the kind letter by
// passing its index. Empty fields vanish: "Rent", "", "flat" become "Rent,flat".
QString joinNonEmpty(const QStringList& fields, qsizetype from, qsizetype to)
{
    QStringList kept;
    for (qsizetype i = from; i < to && i < fields.size(); ++i)
        if (!fields[i].isEmpty())
            kept << fields[i];
    return kept.join(QLatin1Char(','));
}

} // namespace

QStringList TextLines(const ctlEditGrid& grid, int firstAmountCol)
{
    QStringList out;
    for (int r = 1; r < grid.Rows(); ++r) {
        const QString itemText = grid.TextMatrix(r, ColItem).trimmed();
        if (itemText.isEmpty())
            break;
        const QString written = mduCsv::Field(itemText);
        // Totals and subtotals both leave as "T", so this file does not keep them apart. The
        // letter has to be the last field, since the reader takes the kind from there.
        switch (KindOf(grid, r)) {
        case mduBudget::LineKind::Heading:
            out << written + QStringLiteral(",,,,,,,,,,,H");
            break;
        case mduBudget::LineKind::Total:
        case mduBudget::LineKind::Subtotal:
            out << written + QStringLiteral(",,,,,,,,,,,T");
            break;
        case mduBudget::LineKind::Item: {
            QString line = written;
            // Runs to the grid's last column, so the number of amounts on a detail line follows
            // from the layout. ReadTextLines works the layout out again from that number.
            for (int c = firstAmountCol; c < grid.Cols(); ++c)
                line += QLatin1Char(',') + fileNumberText(CellAmount(grid, r, c));
            out << line + QStringLiteral(",D");
            break;
        }
        }
    }
    return out;
}

QStringList CopyLines(const ctlEditGrid& grid, int periodTypeColumn, int dividValue)
{
    QStringList out;
    for (int r = 1; r < grid.Rows(); ++r) {
        const QString itemText = grid.TextMatrix(r, ColItem).trimmed();
        if (itemText.isEmpty())
            break;
        // The total tests look at the cell as it stands, while the written item is the trimmed
        // text.
        const QString raw = grid.TextMatrix(r, ColItem);
        const QString written = mduCsv::Field(itemText);
        if (KindOf(grid, r) == mduBudget::LineKind::Heading) {
            out << written + QStringLiteral(",H");
        } else if (raw.startsWith(QLatin1String("TOTAL"))) {
            out << written + QStringLiteral(",T");
        } else if (raw.left(5).toUpper() == QLatin1String("TOTAL")) {
            // Reached only when the exact capitals did not match, so the order of the two tests
            // matters: "TOTAL INCOME" gives T and "Total Food" gives S. ReadCopyLines makes an S
            // row bold and gives a T row zeros.
            out << written + QStringLiteral(",S");
        } else {
            // A type of as many columns as periods a year is summed; a weekly or fortnightly line,
            // one column, is multiplied up.
            double yearly = 0;
            // Twelve columns with a dividValue of 12 are summed. One column with a dividValue of
            // 52 holding 10 gives 52 * 10 = 520.
            if (periodTypeColumn == dividValue) {
                for (int c = FirstPeriodCol; c < grid.Cols(); ++c)
                    yearly += CellAmount(grid, r, c);
            } else if (FirstPeriodCol < grid.Cols()) {
                yearly = dividValue * CellAmount(grid, r, FirstPeriodCol);
            }
            // The closing comma leaves an empty field after the amount. ReadCopyLines expects the
            // amount in the field before the last and a frequency in the last, and takes "Yearly"
            // when it finds no known one there.
            out << written + QLatin1Char(',') + fileNumberText(yearly) + QLatin1Char(',');
        }
    }
    return out;
}

QString TextLinesProblem(const QStringList& lines, int itemLimit)
{
    bool anyLine = false;
    for (int n = 0; n < lines.size(); ++n) {
        const QString& line = lines[n];
        if (line.trimmed().isEmpty())
            continue;
        anyLine = true;
        if (mduCsv::HoldsNoText(line))
            return QStringLiteral("line %1 holds characters that are no text, so the file is no budget file and was "
                                  "not read.").arg(n + 1);
        // The item is put together from the fields that are neither amounts, blanks nor kind
        // letters, so an unquoted item with commas is measured whole: "Rent" and "flat" count as
        // the 9 characters of "Rent,flat".
        QString item;
        for (const QString& f : mduCsv::ParseLine(line)) {
            const QString kind = f.trimmed().toUpper();
            if (isNumber(f)) {
                double ignored = 0;
                // isNumber accepts an amount beyond the range as well, so the field is read again
                // to tell the two cases apart.
                if (itemLimit > 0 && readFileAmount(f, ignored) == mduLib::AmountRead::BeyondRange)
                    return beyondRange(n + 1, f);
                continue;
            }
            if (f.isEmpty() || kind == QLatin1String("H") || kind == QLatin1String("S") || kind == QLatin1String("T")
                || kind == QLatin1String("D"))
                continue;
            item += item.isEmpty() ? f : QLatin1Char(',') + f;
        }
        // The item's text is filled in last, because a later arg call would replace any place
        // marker standing inside it.
        if (itemLimit > 0 && item.size() > itemLimit)
            return QStringLiteral("the item of line %1 is %L2 characters long, where a budget item holds at most %3 "
                                  "(\"%4...\"), so the file was not read.")
                .arg(n + 1)
                .arg(item.size())
                .arg(itemLimit)
                .arg(item.left(30));
    }
    // Holds for an empty list and for one of blank lines only. Without this a reader would go on
    // to clear the grid and write nothing.
    if (!anyLine)
        return QStringLiteral("the file holds no budget lines, so nothing was read.");
    return QString();
}

ReadResult ReadTextLines(ctlEditGrid& grid, const QStringList& lines, const std::function<void(int cols)>& layOut,
                         int itemLimit)
{
    ReadResult result;
    result.problem = TextLinesProblem(lines, itemLimit);
    if (!result.ok())
        return result;
    // First the file's shape: every detail line has as many amounts as the first, and a budget
    // has that many periods. A file that fails is refused whole.
    int amounts = -1;
    // `amounts` stays -1 until the first detail line sets it. This keeps that line's number, so
    // that a later mismatch can name both lines.
    int amountsLine = 0;
    for (int n = 0; n < lines.size(); ++n) {
        if (lines[n].trimmed().isEmpty())
            continue;
        const QStringList fields = mduCsv::ParseLine(lines[n]);
        const QString kind = fields.back().trimmed().toUpper();
        if (kind == QLatin1String("H") || kind == QLatin1String("S") || kind == QLatin1String("T"))
            continue;
        // Each field that reads as a number counts, one inside an unquoted item too:
        // "Room,12,100,D" holds 2 amounts and, as the first detail line, refuses the file.
        int count = 0;
        for (const QString& f : fields)
            count += isNumber(f) ? 1 : 0;
        if (amounts < 0) {
            amounts = count;
            amountsLine = n + 1;
            if (count != 1 && count != 4 && count != 12) {
                result.problem = QStringLiteral("Line %1 holds %2 amounts, where a budget has 1, 4 or 12 periods: "
                                                "the file does not fit a budget and was not read.")
                                     .arg(n + 1)
                                     .arg(count);
                return result;
            }
        } else if (count != amounts) {
            result.problem = QStringLiteral("Line %1 holds %2 amounts, where line %3 holds %4: the file's columns do "
                                            "not agree and it was not read.")
                                 .arg(n + 1)
                                 .arg(count)
                                 .arg(amountsLine)
                                 .arg(amounts);
            return result;
        }
    }
    // A file of headings and totals alone leaves `amounts` at -1. It then asks for no layout, and
    // the grid keeps the columns it has.
    result.cols = amounts > 0 ? FirstPeriodCol + amounts : 0;
    // The layout has to come before the rows, since both the period filling and the placing of
    // amounts below stop at the grid's column count.
    if (result.cols > 0 && layOut)
        layOut(result.cols);

    // Every check that can refuse the file stands above this line. A new one belongs there too, or
    // a refusal would leave the user with an emptied grid.
    grid.Clear();
    int row = 1;
    for (const QString& line : lines) {
        // Blank lines take no row. An empty row in between would end the grid for the writers,
        // which stop at the first one without an item.
        if (line.trimmed().isEmpty())
            continue;
        growFor(grid, row);
        const QStringList fields = mduCsv::ParseLine(line);
        startRow(grid, row);
        const QString kind = fields.back().trimmed().toUpper();
        // The last field is left out when it is the letter H, S or T. Otherwise it is walked too,
        // so that a line without a letter, such as "Rent,100", keeps its amount; a "D" is passed
        // over in the loop.
        qsizetype walked = fields.size() - 1;
        if (kind == QLatin1String("H")) {
            setPeriods(grid, row, QString());
            grid.SetRowStyle(row, QStringLiteral("Bold"), true);
        } else if (kind == QLatin1String("S")) {
            grid.SetRowStyle(row, QStringLiteral("Bold"), true);
        } else {
            setPeriods(grid, row, QStringLiteral("0"));
            if (kind != QLatin1String("T"))
                walked = fields.size();
        }
        // The item is collected in its own cell, field by field, so the cell must start empty.
        grid.setTextMatrix(row, ColItem, QString());
        int col = FirstPeriodCol;
        for (qsizetype i = 0; i < walked; ++i) {
            const QString& f = fields[i];
            // An amount that finds no period column left would fall to the next branch and join
            // the item's text. With four amounts and one period column, three would end up in the
            // name, which is why the layout must match the count.
            if (isNumber(f) && col < grid.Cols()) {
                grid.setTextMatrix(row, col++, gridNumberText(f));
            } else if (!f.isEmpty() && f.trimmed().toUpper() != QLatin1String("D")) {
                const QString itemText = grid.TextMatrix(row, ColItem);
                grid.setTextMatrix(row, ColItem, itemText.isEmpty() ? f : itemText + QLatin1Char(',') + f);
            }
        }
        ++row;
    }
    result.lines = row - 1;
    return result;
}

ReadResult ReadCopyLines(ctlEditGrid& grid, const QStringList& lines, const QList<PeriodType>& types,
                         const QString& budgetPeriod)
{
    ReadResult result;
    // A yearly amount, or a period's share of it, beyond the range money is taken in refuses the
    // copy before the grid changes.
    for (int n = 0; n < lines.size(); ++n) {
        if (lines[n].trimmed().isEmpty())
            continue;
        const QStringList fields = mduCsv::ParseLine(lines[n]);
        const qsizetype last = fields.size() - 1;
        // An amount needs at least three fields: item, amount and frequency. Shorter lines and
        // those ending in "D" get zeros in the second pass, so there is nothing to check.
        if (fields.size() <= 2 || fields[last].trimmed().toUpper() == QLatin1String("D"))
            continue;
        const QString amount = fields[last - 1];
        double value = 0;
        const mduLib::AmountRead read = readFileAmount(amount, value);
        // A last field naming a known period type is kept as the frequency; other text there
        // counts as "Yearly". The second pass makes the same choice, and the two must stay alike
        // or the share checked would not be the one written.
        const QString freq = FindPeriodType(types, fields[last].trimmed()) ? fields[last].trimmed() : QStringLiteral("Yearly");
        // The share needs its own test because a factor above 1 can carry an acceptable amount out
        // of range. A text that is no number passes, as it puts only zeros in the grid.
        if (read == mduLib::AmountRead::BeyondRange
            || (read == mduLib::AmountRead::Amount && !Money::Holds(value * double(FreqFactor(types, freq, budgetPeriod))))) {
            result.problem = beyondRange(n + 1, amount);
            return result;
        }
    }
    grid.Clear();
    int row = 1;
    for (const QString& line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        growFor(grid, row);
        const QStringList fields = mduCsv::ParseLine(line);
        const qsizetype last = fields.size() - 1;
        const QString kind = fields[last].trimmed().toUpper();
        startRow(grid, row);
        QString itemText;
        if (kind == QLatin1String("H")) {
            setPeriods(grid, row, QString());
            grid.SetRowStyle(row, QStringLiteral("Bold"), true);
            itemText = joinNonEmpty(fields, 0, last);
        } else if (kind == QLatin1String("S")) {
            grid.SetRowStyle(row, QStringLiteral("Bold"), true);
            itemText = joinNonEmpty(fields, 0, last);
        } else if (fields.size() <= 2) {
            setPeriods(grid, row, QStringLiteral("0"));
            // The letter T is kept out of the item: "TOTAL INCOME,T" gives "TOTAL INCOME". Without
            // it both fields are taken as item text.
            itemText = joinNonEmpty(fields, 0, kind == QLatin1String("T") ? last : fields.size());
        } else {
            const QString amount = fields[last - 1].trimmed();
            if (kind == QLatin1String("D") || !isNumber(amount)) {
                // A line without a usable amount is still read. "//" marks that it has no estimate
                // or frequency.
                grid.setTextMatrix(row, ColEstimate, QStringLiteral("//"));
                grid.setTextMatrix(row, ColFreq, QStringLiteral("//"));
                setPeriods(grid, row, QStringLiteral("0"));
                itemText = joinNonEmpty(fields, 0, fields.size());
            } else {
                grid.setTextMatrix(row, ColEstimate, gridNumberText(amount));
                const QString freq = FindPeriodType(types, fields[last].trimmed()) ? fields[last].trimmed()
                                                                                   : QStringLiteral("Yearly");
                grid.setTextMatrix(row, ColFreq, freq);
                double value = 0;
                readFileNumber(amount, value);
                // Each period gets the same share: with a factor of 1/12, an estimate of 1200 puts
                // 100 in every period column.
                setPeriods(grid, row, mduLib::NumberText(value * double(FreqFactor(types, freq, budgetPeriod))));
                // Stops before the amount, so an unquoted "Rent,flat,1200," gives the item
                // "Rent,flat".
                itemText = joinNonEmpty(fields, 0, last - 1);
            }
        }
        grid.setTextMatrix(row, ColItem, itemText);
        ++row;
    }
    result.lines = row - 1;
    return result;
}

QList<MappingEntry> ParseMapping(const QStringList& lines)
{
    QList<MappingEntry> entries;
    int number = 0;
    for (const QString& line : lines) {
        // Counted before empty lines are skipped, so that a message names the line as the user
        // sees it in the file.
        ++number;
        if (line.isEmpty())
            continue;
        MappingEntry e;
        e.line = number;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        e.key = eq < 0 ? line : line.left(eq);
        e.value = eq < 0 ? QString() : line.mid(eq + 1);
        // Cuts a prefix from the key after the value has been split off, so a colon in the value
        // stays. "Budget:Income=2" gives the key "Income" and the value "2".
        if (const qsizetype colon = e.key.indexOf(QLatin1Char(':')); colon >= 0)
            e.key = e.key.mid(colon + 1);
        entries << e;
    }
    return entries;
}

namespace {

// An amount of a mapped file in the file's own form, whatever the user's locale: a point before
// the cents and commas between thousands ("1234.56", "$1,234.56", a quoted "1,234.50"); read in
// the locale, "1234.56" was 123456 in German. A text of another form is read as before. Either
// way through the one money reader: BeyondRange for an amount it cannot take, `value` untouched.
mduLib::AmountRead mappedAmount(QString text, double& value)
{
    QString plain = text.trimmed();
    plain.remove(QLatin1Char('"'));
    plain.remove(QLatin1Char(','));
    bool negative = false;
    // Brackets mean a negative amount. "($1,234.50)" has lost its comma by now, loses the brackets
    // here and the "$" below, and comes back as -1234.5.
    if (plain.startsWith(QLatin1Char('(')) && plain.endsWith(QLatin1Char(')'))) {
        negative = true;
        plain = plain.mid(1, plain.size() - 2);
    }
    // Strips currency signs and words from both ends at once: "EUR 12.50 net" leaves "12.50". A
    // leading plus, minus or point is kept because it belongs to the number.
    static const QRegularExpression sign(QStringLiteral("^[^0-9.+-]+|[^0-9.]+$"));
    plain.remove(sign);
    double read = 0;
    mduLib::AmountRead outcome = mduLib::ReadAmount(plain, mduLib::FigureForm::C(), read);
    if (outcome == mduLib::AmountRead::Amount) {
        value = negative ? -read : read;
        return outcome;
    }
    if (outcome == mduLib::AmountRead::BeyondRange)
        return outcome;
    text.remove(QLatin1Char(','));
    // A leading number read as money texts are ("12 apples"); a text without one is 0.
    outcome = mduLib::ReadAmount(text, mduLib::FigureForm::Locale(), read);
    if (outcome == mduLib::AmountRead::BeyondRange)
        return outcome;
    // A text without any number ends up here as an amount of 0, so this function does not answer
    // NoNumber and its caller has only BeyondRange to test for.
    value = mduLib::MoneyTextToDouble(text);
    return Money::Holds(value) ? mduLib::AmountRead::Amount : mduLib::AmountRead::BeyondRange;
}

// One section of a mapped source; the row after the last one written. Without a grid it writes
// nothing and only looks at the amounts it would take: the first beyond the range money is taken
// in goes to `problem`, naming its line of the source.
int readSection(ctlEditGrid* grid, const QStringList& source, int n, const QString& section, const QString& end, int next,
                QString* problem = nullptr)
{
    const bool income = section == QLatin1String("Income");
    int row = next;
    bool started = false;
    int lineNo = 0;
    for (const QString& line : source) {
        ++lineNo;
        if (line.trimmed().isEmpty())
            continue;
        const QStringList f = mduCsv::ParseLine(line);
        // A line needs the name's field and at least one after it. This also makes f[n] below a
        // valid index.
        if (f.size() < n + 2)
            continue;
        // The first line that mentions Income only opens the section and writes no row, because
        // ReadMappedLines has already put the Income heading in row 1.
        if (income && !started && line.contains(QLatin1String("Income"))) {
            started = true;
            continue;
        }
        if (grid)
            growFor(*grid, row);
        if (f[n] == section) {
            if (grid) {
                setPeriods(*grid, row, QString());
                grid->setTextMatrix(row, ColNo, mduLib::NumberText(row));
                grid->setTextMatrix(row, ColItem, f[n]);
                grid->SetRowStyle(row, QStringLiteral("Bold"), true);
            }
            ++row;
            started = true;
            continue;
        }
        if (!started)
            continue;
        // Income closes at the first line with "Total" anywhere in it, not just in the name's
        // column. The test stands before the general one, so it decides first.
        if (income && line.contains(QLatin1String("Total"))) {
            if (grid) {
                startRow(*grid, row);
                grid->setTextMatrix(row, ColItem, QStringLiteral("Income ") + end);
                grid->SetRowStyle(row, QStringLiteral("Bold"), true);
            }
            return row + 1;
        }
        // The closing name may stand alone or before the section's name: with the end "Total" and
        // the section "Food", both "Total" and "Total Food" close it. The first condition keeps a
        // blank name field from matching an empty end.
        if (!f[n].isEmpty() && (f[n] == end + QLatin1Char(' ') + section || f[n] == end)) {
            if (grid) {
                startRow(*grid, row);
                // A name that already holds the section is kept, as "Total Food". A bare "Total"
                // becomes "Food Total". When the end is the next section's name, such as "Travel",
                // the row is called "Food SubTotal".
                const QString closing = f[n].contains(section)                          ? f[n]
                                        : end.toLower().contains(QLatin1String("total")) ? section + QLatin1Char(' ') + f[n]
                                                                                         : section + QStringLiteral(" SubTotal");
                grid->setTextMatrix(row, ColItem, closing);
                grid->SetRowStyle(row, QStringLiteral("Bold"), true);
            }
            return row + 1;
        }
        QString name = f[n];
        // The amount stands right after the name. If the name's column is blank, both are looked
        // for one field further on: with n = 0, "Rent,100" and ",Rent,100" read alike. A missing
        // amount field gives an empty text and so 0.
        qsizetype amountAt = n + 1;
        if (name.isEmpty()) {
            name = f.value(n + 1);
            amountAt = n + 2;
        }
        if (name.isEmpty())
            continue;
        double value = 0;
        if (mappedAmount(f.value(amountAt), value) == mduLib::AmountRead::BeyondRange) {
            if (problem && problem->isEmpty())
                *problem = beyondRange(lineNo, f.value(amountAt));
            // The checking run stops at the first bad amount, and its caller ignores the row
            // number returned.
            if (!grid)
                return row + 1;
        }
        if (grid) {
            startRow(*grid, row);
            grid->setTextMatrix(row, ColItem, name);
            setPeriods(*grid, row, mduLib::NumberText(value));
        }
        ++row;
    }
    // The source ended without a closing line, so the section gets no total row and the next one
    // follows directly.
    return row;
}

} // namespace

ReadResult ReadMappedLines(ctlEditGrid& grid, const QStringList& source, const QList<MappingEntry>& mapping,
                           const std::function<void(int cols)>& layOut)
{
    ReadResult result;
    const qsizetype count = mapping.size();
    // The last entry is never read as a section of its own, since the loops stop before it and it
    // only helps to mark where sections end. With fewer than two entries there is nothing to
    // import, and the grid is left alone.
    if (count < 2)
        return result;
    // Every column first: a number beyond an int (a typing slip such as 1e40) is refused, never
    // converted, and nothing of the file is read.
    auto isTotal = [](const QString& key) {
        return key == QLatin1String("TOTAL INCOME") || key == QLatin1String("TOTAL EXPENSE") || key == QLatin1String("TOTAL");
    };
    QList<int> fields(count, 0);
    for (qsizetype i = 0; i + 1 < count; ++i) {
        if (isTotal(mapping[i].key) || mapping[i].key.trimmed().isEmpty())
            continue;
        const QString value = mapping[i].value.trimmed();
        // A key without a value means column 0. The fallback of -1 lets a value that is no number
        // fail the range test below, and "2.5" fails the whole-number test.
        const double column = value.isEmpty() ? 0 : mduLib::CNumberOf(value, -1);
        if (!std::isfinite(column) || column < 0 || column > MaxMappedColumn || column != std::floor(column)) {
            result.problem = QStringLiteral("line %1 of the mapping file (\"%2=%3\") names column %3, where a column "
                                            "is a whole number from 0 to %4. Correct the line and import again.")
                                 .arg(mapping[i].line)
                                 .arg(mapping[i].key, value)
                                 .arg(MaxMappedColumn);
            return result;
        }
        fields[i] = int(column);
    }
    // Then every amount the sections would take, before the grid changes: a file with one the
    // household cannot hold is refused whole, its line named.
    for (qsizetype i = 0; i + 1 < count; ++i) {
        const QString& key = mapping[i].key;
        if (isTotal(key) || key.trimmed().isEmpty())
            continue;
        // A last entry without a value is the end of every section: after "Income=0", "Food=0" and
        // "TOTAL", both sections close at "TOTAL". If the last entry has a value, each section
        // closes at the key after it. The writing loop below must use the same rule, or other
        // amounts would be checked than are written.
        const QString end = mapping[count - 1].value.isEmpty() ? mapping[count - 1].key : mapping[i + 1].key;
        // Without a grid the same walk only looks at the amounts, so check and import agree on
        // which lines belong to a section.
        readSection(nullptr, source, fields[i], key, end, 0, &result.problem);
        if (!result.ok()) {
            result.sourceAtFault = true;
            return result;
        }
    }
    result.cols = FirstPeriodCol + 12;
    // Sections are added after the rows the grid already has, unless an Income entry starts it
    // afresh.
    int next = EndRow(grid);
    for (qsizetype i = 0; i + 1 < count; ++i) {
        const QString& key = mapping[i].key;
        if (isTotal(key)) {
            growFor(grid, next);
            grid.setTextMatrix(next, ColNo, mduLib::NumberText(next));
            grid.setTextMatrix(next, ColItem, key);
            grid.setTextMatrix(next, FirstPeriodCol, QStringLiteral("0"));
            grid.SetRowStyle(next, QStringLiteral("Bold"), true);
            ++next;
            continue;
        }
        if (key.trimmed().isEmpty())
            continue;
        const QString end = mapping[count - 1].value.isEmpty() ? mapping[count - 1].key : mapping[i + 1].key;
        const int field = fields[i];
        // Income lays out and clears the grid, so it has to precede the other entries in the
        // mapping: rows written before it would be lost.
        if (key == QLatin1String("Income")) {
            if (layOut)
                layOut(result.cols);
            grid.Clear();
            grid.setTextMatrix(1, ColNo, QStringLiteral("1"));
            grid.setTextMatrix(1, ColItem, QStringLiteral("Income"));
            grid.SetRowStyle(1, QStringLiteral("Bold"), true);
            next = 2;
        }
        // Each section searches the source from its top, so the rows follow the order of the
        // mapping and not that of the source.
        next = readSection(&grid, source, field, key, end, next);
    }
    // The last row written, so without an Income entry it includes the rows that were there before
    // the import.
    result.lines = next - 1;
    return result;
}

} // namespace cw::mduBudgetFile
