#pragma once

#include <QStringList>

// Stateless text operations. Arrays of split parts and of replacements count from 1; element 0
// is empty or not read. Comparisons are exact (case-sensitive) unless noted.

namespace cw {

class clsString {
public:
    // The text split at "+" when it holds one, else at "/", else at ","; only one separator
    // per text. aryStr[0] stays empty, the parts follow untrimmed.
    void SeparateString(const QString& sText, QStringList& aryStr) const;
    // Overlapping occurrences count ("aa" occurs twice in "aaa").
    qint16 Count(const QString& sText, const QString& sSubText) const;
    // Removes the first occurrence; a text sought longer than one character goes together with
    // the one character after it ("Sugar" out of "Flour,Sugar,Salt" leaves "Flour,Salt").
    QString Remove(const QString& sText, const QString& sToBeRemoved) const;
    QString RemoveAll(const QString& sText, const QString& sToBeRemoved) const;
    // One occurrence replaced: the first when intRev is 0, else the last.
    QString Replace(const QString& sText, const QString& sToBeRemoved, const QString& sReplace, qint16 intRev) const;
    // Fills the occurrences in turn: with one replacement (upper bound 1) every occurrence gets
    // it; otherwise occurrence k gets sReplace[k] and those beyond the array "".
    QString ReplaceAll(const QString& sText, const QString& sToBeRemoved, const QStringList& sReplace) const;
    // Wrapped in apostrophes when not blank and holding neither kind of quote.
    QString SetSingleQuote(const QString& sStr) const;
    QString TrueFalse2YN(qint16 iVal) const;
    QString TrueFalse2YesNo(qint16 iVal) const;
    // True for "Y" or "YES" in any letter case, nothing else (no trimming).
    bool YN2TrueFalse(const QString& iVal) const;
    // The trimmed text before the first "="; the trimmed line when that is blank or there is none.
    QString GetName(const QString& aLine) const;
    // The text after the first "=", untrimmed; the whole line when that is blank or there is none.
    QString GetValue(const QString& aLine) const;
};

} // namespace cw
