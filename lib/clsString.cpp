/*
 * Splits, counts, removes and replaces pieces of text, turns flags into words and back, and takes
 * name=value lines apart. The methods keep no state, so calls can come in any order. RemoveAll is
 * built on Remove and shares its way of taking the following character along. An empty text sought
 * leaves the input as it is, or counts as 0.
 */
#include "lib/clsString.h"

namespace cw {

void clsString::SeparateString(const QString& sText, QStringList& aryStr) const
{
    QString separator = QStringLiteral(",");
    if (sText.contains(u'+'))
        separator = QStringLiteral("+");
    else if (sText.contains(u'/'))
        separator = QStringLiteral("/");
    // Empty parts are kept: "a,,b" gives "", "a", "", "b", and an empty text gives two empty
    // elements.
    aryStr = QStringList{QString()} + sText.split(separator);
}

qint16 clsString::Count(const QString& sText, const QString& sSubText) const
{
    if (sSubText.isEmpty())
        return 0;
    qint16 count = 0;
    for (qsizetype at = sText.indexOf(sSubText); at >= 0; at = sText.indexOf(sSubText, at + 1))
        ++count;
    return count;
}

QString clsString::Remove(const QString& sText, const QString& sToBeRemoved) const
{
    const qsizetype at = sToBeRemoved.isEmpty() ? -1 : sText.indexOf(sToBeRemoved);
    if (at < 0)
        return sText;
    // Found and of equal length means the text sought is the whole text.
    if (sToBeRemoved.size() == sText.size())
        return QString();
    if (sToBeRemoved.size() == 1)
        return sText.left(at) + sText.mid(at + 1);
    // The product window relies on the character after the occurrence going too (a separator).
    const qsizetype tail = sText.size() - (at + 1) - sToBeRemoved.size();
    // In "Flour,Sugar,Salt" the find is at 6, so the tail is 16 - 7 - 5 = 4 characters, "Salt". A
    // find at the very end gives -1 and no tail.
    return sText.left(at) + (tail > 0 ? sText.right(tail) : QString());
}

QString clsString::RemoveAll(const QString& sText, const QString& sToBeRemoved) const
{
    if (sToBeRemoved.isEmpty())
        return sText;
    QString out = sText;
    // Each round shortens the text, so the loop ends; searching afresh also catches an occurrence
    // that a removal has just joined together.
    while (out.contains(sToBeRemoved))
        out = Remove(out, sToBeRemoved);
    return out;
}

QString clsString::Replace(const QString& sText, const QString& sToBeRemoved, const QString& sReplace,
                           qint16 intRev) const
{
    if (sToBeRemoved.isEmpty())
        return sText;
    const qsizetype at = intRev == 0 ? sText.indexOf(sToBeRemoved) : sText.lastIndexOf(sToBeRemoved);
    if (at < 0)
        return sText;
    return sText.left(at) + sReplace + sText.mid(at + sToBeRemoved.size());
}

QString clsString::ReplaceAll(const QString& sText, const QString& sToBeRemoved, const QStringList& sReplace) const
{
    if (sToBeRemoved.isEmpty())
        return sText;
    const qsizetype upperBound = sReplace.size() - 1;
    QString out = sText;
    qsizetype from = 0;
    qsizetype pass = 0;
    for (qsizetype at = out.indexOf(sToBeRemoved); at >= 0; at = out.indexOf(sToBeRemoved, from)) {
        ++pass;
        // An array of two elements has upper bound 1, and its element 1 serves throughout. With
        // upper bound 3, a fourth occurrence is replaced by nothing.
        const QString replacement = upperBound == 1 ? sReplace[1] : (pass <= upperBound ? sReplace[pass] : QString());
        out.replace(at, sToBeRemoved.size(), replacement);
        if (replacement.size() < sToBeRemoved.size() && !replacement.contains(sToBeRemoved)) {
            // A shorter replacement may join with its neighbours into a new occurrence, which is
            // replaced too: runs collapse (",,," with "," for ",," gives ","). The text shrinks
            // with each pass, so this ends.
            from = qMax<qsizetype>(0, at - sToBeRemoved.size() + 1);
        } else {
            // One pass, left to right: a replacement that holds or rebuilds the text sought
            // (a value with "%s" in it) must not be filled again or loop for ever.
            from = at + replacement.size();
        }
    }
    return out;
}

QString clsString::SetSingleQuote(const QString& sStr) const
{
    // Text that already holds a quote comes back unchanged, so quoting twice does not stack
    // apostrophes.
    if (!sStr.trimmed().isEmpty() && !sStr.contains(u'\'') && !sStr.contains(u'"'))
        return u'\'' + sStr + u'\'';
    return sStr;
}

QString clsString::TrueFalse2YN(qint16 iVal) const
{
    return iVal != 0 ? QStringLiteral("Y") : QStringLiteral("N");
}

QString clsString::TrueFalse2YesNo(qint16 iVal) const
{
    return iVal != 0 ? QStringLiteral("Yes") : QStringLiteral("No");
}

bool clsString::YN2TrueFalse(const QString& iVal) const
{
    const QString upper = iVal.toUpper();
    return upper == u"Y" || upper == u"YES";
}

QString clsString::GetName(const QString& aLine) const
{
    const qsizetype at = aLine.indexOf(u'=');
    if (at < 0)
        return aLine.trimmed();
    const QString name = aLine.left(at).trimmed();
    // "=5" has no name, so it comes back whole.
    return name.isEmpty() ? aLine.trimmed() : name;
}

QString clsString::GetValue(const QString& aLine) const
{
    const qsizetype at = aLine.indexOf(u'=');
    if (at < 0)
        return aLine;
    const QString value = aLine.mid(at + 1);
    // "Tax=" gives "Tax=" and not an empty text, so a caller cannot tell a missing value by an
    // empty return.
    return value.trimmed().isEmpty() ? aLine : value;
}

} // namespace cw
