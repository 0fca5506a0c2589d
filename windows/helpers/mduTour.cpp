/*
 * Reads a tour file into a table of numbered steps and takes the single step lines apart on
 * demand. LoadTourFile keeps each step line whole with the lines that follow it; the Step methods
 * cut heading, window name and code out of it at each call, by the marks [, ] and >. A missing
 * mark gives an empty text or 0, not an error.
 */
#include "windows/helpers/mduTour.h"

#include "lib/TextFileIo.h"
#include "lib/mduLibNumbers.h"

#include <QFileInfo>

#include <cmath>

namespace cw::mduTour {
namespace {

// The leading number of a text, as a numeric conversion reads it ("12abc" is 12, "x" is 0).
double leadingNumber(const QString& text)
{
    const QString t = text.trimmed();
    int end = 0;
    if (end < t.size() && (t.at(end) == u'-' || t.at(end) == u'+'))
        ++end;
    while (end < t.size() && (t.at(end).isDigit() || t.at(end) == u'.'))
        ++end;
    return mduLib::CNumberOf(t.left(end));
}

} // namespace

QString Step::Heading() const
{
    const qsizetype open = line.indexOf(u'[');
    const qsizetype close = line.indexOf(u']');
    if (open < 0 || close <= open)
        return QString();
    return line.mid(open + 1, close - open - 1);
}

QString Step::WindowName() const
{
    const qsizetype close = line.indexOf(u']');
    if (close < 0)
        return QString();
    const qsizetype arrow = line.indexOf(u'>', close + 1);
    return (arrow < 0 ? line.mid(close + 1) : line.mid(close + 1, arrow - close - 1)).trimmed();
}

qint16 Step::Code() const
{
    const qsizetype arrow = line.indexOf(u'>');
    if (arrow < 0)
        return 0;
    // Skips the mark and the one character after it: in "3[Heading]frmCategory> 2" the text read
    // is "2". Written as ">2", the digit itself would be skipped and the code would be 0.
    return qint16(std::lround(leadingNumber(line.mid(arrow + 2))));
}

bool LoadTourFile(const QString& path, QVector<Step>& steps)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    QStringList lines;
    if (!textio::ReadLines(path, lines))
        return false;
    // Only now is the caller's table replaced, so a failed read leaves it untouched.
    steps = QVector<Step>(kLastStepSlot + 1);
    Step* current = nullptr;
    for (const QString& line : lines) {
        if (line.contains(u'[')) {
            const long number = std::lround(leadingNumber(line.left(line.indexOf(u'['))));
            // A step outside the table has no place: it and its instructions are skipped.
            if (number < 0 || number > kLastStepSlot) {
                current = nullptr;
                continue;
            }
            current = &steps[int(number)];
            current->line = line;
            current->instructions.clear();
        } else if (current) {
            current->instructions << line;
        }
    }
    return true;
}

} // namespace cw::mduTour
