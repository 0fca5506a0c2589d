#pragma once

#include "tables/common/clsSummaryBase.h"

namespace cw {

// The summary definitions of the record windows. Beside the generated members: the statements a
// window runs to list its summaries and to read one, and the filling of a row's placeholder.
class clsSummary : public clsSummaryBase
{
    Q_OBJECT

public:
    // "?" in most windows; "??" in those that pass two values and fill the first "??" only.
    enum class Placeholder { Single, Double };

    Q_INVOKABLE explicit clsSummary(QObject* parent = nullptr);

    // The window's summaries, by name: FillList and FillTreeView take it, Name as text and
    // SummaryID as key.
    static QString ListSql(const QString& association);

    // Makes the summary of that key the current row; false when there is none.
    Q_INVOKABLE bool ReadSummary(qint32 summaryID);
    // Makes the window's own summary of that name the current row (a graph node names it). The
    // window's Association is part of the condition: another window's row of the same name is
    // never taken.
    Q_INVOKABLE bool ReadGraph(const QString& association, const QString& name);

    // The statement with its first placeholder filled: a key as its decimal digits, a name as an
    // SQL text (apostrophes doubled, between apostrophes unless the placeholder already stands
    // between them). With Placeholder::Double the first "??" is filled when there is one, else
    // the first "?". Later placeholders stay as they are.
    static QString FillSql(const QString& sql, qint32 key, Placeholder kind = Placeholder::Single);
    static QString FillSql(const QString& sql, const QString& name, Placeholder kind = Placeholder::Single);
    // The caption with its first placeholder replaced by the selection's text as it is.
    static QString FillCaption(const QString& description, const QString& text, Placeholder kind = Placeholder::Single);
};

} // namespace cw
