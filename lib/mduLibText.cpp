/*
 * Text helpers that work on their arguments alone and keep no state, plus one that opens or closes
 * a whole tree view. The placeholder functions both go through ReplaceFirst, so one call fills one
 * placeholder and a statement with several is filled by repeated calls.
 */
#include "lib/mduLibText.h"

#include "lib/clsString.h"
#include "platform/VbValue.h"

#include <QTreeView>

namespace cw::mduLib {

QString ReplaceFirst(const QString& text, const QString& find, const QString& value)
{
    // An empty search text would be found at position 0 and put the value in front, so it counts
    // as not found.
    const qsizetype at = find.isEmpty() ? -1 : text.indexOf(find);
    if (at < 0)
        return text;
    return text.left(at) + value + text.mid(at + find.size());
}

QString ReplaceQuestionMark(const QString& text, const QString& value)
{
    return ReplaceFirst(text, QStringLiteral("?"), value);
}

QString ReplaceDoubleQuestionMark(const QString& text, const QString& value)
{
    return ReplaceFirst(text, QStringLiteral("??"), value);
}

bool HasControlOrFormatCharacter(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t code = text[i].unicode();
        if (QChar::isHighSurrogate(code)) {
            if (i + 1 >= text.size() || !text[i + 1].isLowSurrogate())
                return true;
            // The two halves are joined so that the category is that of the real character;
            // skipping the second half keeps it from being reported as a lone one.
            code = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        } else if (QChar::isLowSurrogate(code)) {
            return true;
        }
        switch (QChar::category(code)) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Other_Surrogate:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return true;
        default:
            break;
        }
    }
    return false;
}

QString TrimBlanks(const QString& text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text[from] == u' ')
        ++from;
    while (to > from && text[to - 1] == u' ')
        --to;
    return text.mid(from, to - from);
}

QString AppendNewLine(const QString& text)
{
    // The test uses trimmed(), so a text of nothing but tabs or line breaks also comes back as it
    // was.
    return text.trimmed().isEmpty() ? text : text + QStringLiteral("\r\n");
}

QString IntToText(qint64 number)
{
    return QString::number(number);
}

QString SignedNumberText(qint64 number)
{
    return number < 0 ? QString::number(number) : u' ' + QString::number(number);
}

QString SignedNumberText(double number)
{
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 gives " 0.3".
    const QString digits = QString::number(number, 'g', 15);
    return number < 0 ? digits : u' ' + digits;
}

QString RemoveAmpersand(const QString& caption)
{
    return clsString().RemoveAll(caption, QStringLiteral("&"));
}

QString WrapText(const QString& text, int width)
{
    if (width <= 0 || text.size() <= width)
        return text;
    QString out = text;
    qsizetype breakAt = 0;   // position (from 0) where the current window starts
    QString window = out.left(width);
    // With width 5, "aaa bbb ccc" first gives the window "aaa b" and a break at 3; the next
    // window, from the line feed at 4, breaks at 8; the third holds no blank and ends the loop.
    for (;;) {
        const qsizetype blank = window.lastIndexOf(u' ');
        if (blank < 0 || breakAt >= out.size())
            break;
        breakAt += blank;
        out.replace(breakAt, 1, QStringLiteral("\r\n"));
        // The next window starts at the line feed just written.
        ++breakAt;
        window = out.mid(breakAt, width);
    }
    return out;
}

QString JoinQuotedParts(const QStringList& parts, int start)
{
    QString gathered;
    // With start 1, the parts "Milk and 2L", the first opening with a quote and the second closing
    // with one, come back as Milk2L. Without a closing quote everything up to the end is gathered.
    for (qsizetype i = start; i >= 0 && i < parts.size(); ++i) {
        const QString& part = parts[i];
        if (part.endsWith(u'"')) {
            const QString body = part.chopped(1);
            return gathered + (i == start ? body.mid(1) : body);
        }
        gathered += i == start ? part.mid(1) : part;
    }
    return gathered;
}

QString ToolbarPositionName(int alignment, bool visible)
{
    QString name;
    switch (alignment) {
    case 1: name = QStringLiteral("Top"); break;
    case 2: name = QStringLiteral("Bottom"); break;
    case 3: name = QStringLiteral("Left"); break;
    case 4: name = QStringLiteral("Right"); break;
    default: name = QStringLiteral("None"); break;
    }
    // The prefix goes before "None" too, so a hidden bar with an unknown alignment gives
    // "Hide:None".
    return visible ? name : QStringLiteral("Hide:") + name;
}

int ToolbarSizeCode(const QString& text)
{
    return text.contains(QStringLiteral("Large Size")) ? 2 : 1;
}

double MaxOfVariant(const QVariant& value, double number)
{
    if (!vb::IsNumeric(value))
        return number;
    const double v = vb::CDbl(value);
    return v > number ? v : number;
}

void ExpandAllTreeNodes(QTreeView* tree, bool expanded)
{
    if (!tree)
        return;
    if (expanded)
        tree->expandAll();
    else
        tree->collapseAll();
}

} // namespace cw::mduLib
