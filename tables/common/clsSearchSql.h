#pragma once

#include "tables/common/clsSearchSqlBase.h"

#include <QList>

namespace cw {

// The saved searches of the product and recipe search window. Beside the generated members: the
// text form of a search history as the SearchStr column keeps it.
class clsSearchSql : public clsSearchSqlBase
{
    Q_OBJECT

public:
    // One entry of the window's search history: the condition text and the code of the joining
    // operator it names (0 when it names none).
    struct HistoryEntry {
        QString text;
        qint32 code = 0;
        bool operator==(const HistoryEntry&) const = default;
    };

    Q_INVOKABLE explicit clsSearchSql(QObject* parent = nullptr);

    // For each entry its text, ";", the code as a plain decimal number, ";". A ";" inside a text
    // is written doubled, so an entry holding one survives a save and a load. Older households
    // wrote a blank before a code that was not negative; DecodeHistory reads both.
    static QString EncodeHistory(const QList<HistoryEntry>& entries);
    // The entries back from a stored text; an empty text gives none.
    static QList<HistoryEntry> DecodeHistory(const QString& searchStr);
};

} // namespace cw
