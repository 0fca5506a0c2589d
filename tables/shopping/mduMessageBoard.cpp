#include "tables/shopping/mduMessageBoard.h"

#include "data/DatabaseGlobals.h"
#include "data/DataError.h"
#include "data/clsDatabase.h"
#include "lib/mduLibNumbers.h"
#include "platform/Clock.h"
#include "platform/VbValue.h"
#include "tables/common/clsTable.h"
#include "tables/shopping/clsDefaultMessage.h"
#include "tables/shopping/clsMessageBoard.h"

#include <QList>
#include <QStringList>

#include <memory>

namespace cw::mduMessageBoard {

namespace {

const QString kDatabaseColumn = QStringLiteral("DefaultMessageDatabase");

struct Definition {
    qint32 id = 0;
    QString message;
    qint16 popup = 0;
    QString sql;
    QStringList columns;
    qint16 formLinkID = 0;
};

// Read every definition first: the board's writes and the definitions' own queries must not
// replace the record set being walked.
QList<Definition> readDefinitions(clsDatabase* source)
{
    QList<Definition> definitions;
    clsDefaultMessage dm;
    dm.SetDatabase(source);
    if (!dm.ExecuteSQL(QStringLiteral("select  *  from DefaultMessage order by DefaultMessageID")))
        return definitions;
    do {
        Definition d;
        d.id = dm.GetDefaultMessageID();
        d.message = dm.GetMessage();
        d.popup = dm.GetPopup();
        d.sql = dm.GetSql();
        for (const QString& name : dm.GetColumnName().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            if (!name.trimmed().isEmpty())
                d.columns.append(name.trimmed());
        }
        d.formLinkID = dm.GetFormLinkID();
        definitions.append(d);
    } while (dm.Move(QStringLiteral("Next")));
    return definitions;
}

// The lines a definition lists, one per row of its query; empty when the query yields nothing.
QStringList listedLines(clsDatabase* source, const Definition& d)
{
    QStringList lines;
    clsTable query;
    query.TableName(QStringLiteral("DefaultMessage"));
    query.SetDatabase(source);
    if (!query.ExecuteSQL(d.sql))
        return lines;
    do {
        QStringList values;
        for (const QString& column : d.columns)
            values.append(vb::Format(query.GetField(column)));
        lines.append(values.join(QStringLiteral(", ")));
    } while (query.MoveRecord(QStringLiteral("Next")));
    return lines;
}

// Databases made before messages remembered their database lack the column. The update at start
// adds it; a file that has not been through it (opened by other means) gets it the first time
// messages are generated into it. A Null in it reads as "not remembered".
bool ensureDatabaseColumn(clsDatabase* board)
{
    std::unique_ptr<Recordset> rs;
    // An empty set answers false but is handed back; only a failed open leaves none.
    board->OpenRecordSet(QStringLiteral("select * from MessageBoard where MessageBoardID = 0"), rs);
    if (!rs)
        return false;
    if (rs->FieldIndex(kDatabaseColumn) >= 0)
        return true;
    qint16 option = 0;
    return board->ExecuteNoMsg(QStringLiteral("alter table MessageBoard add column ") + kDatabaseColumn +
                                   QStringLiteral(" text(20)"),
                               option);
}

} // namespace

int AddMessagesFrom(clsDatabase* board, clsDatabase* source, const QString& sourceWord)
{
    if (!board || !source)
        return 0;
    clsMessageBoard mb;
    mb.SetDatabase(board);
    int added = 0;
    for (const Definition& d : readDefinitions(source)) {
        if (d.columns.isEmpty())
            continue;
        const QStringList lines = listedLines(source, d);
        if (lines.isEmpty())
            continue;
        QString text = d.message;
        const qsizetype mark = text.indexOf(QLatin1Char('%'));
        if (mark >= 0)
            text.replace(mark, 1, mduLib::NumberText(double(lines.size())));
        text += QStringLiteral("\n\n") + lines.join(QLatin1Char('\n'));

        // OpenRecordSet answers false for an empty board; StartUpdate fails when it did not open.
        mb.OpenRecordSet(mb.TableName(), 1);
        if (!mb.StartUpdate(-1))
            return -1;
        const bool written = mb.PutMessage(text) && mb.PutLastModified(QDateTime(today(), QTime(0, 0))) &&
                             mb.PutDisplayMode(QStringLiteral("S")) && mb.PutPopup(d.popup) &&
                             mb.PutDefaultMessageID(d.id) && mb.PutFormLinkID(d.formLinkID) &&
                             mb.PutDefaultMessageDatabase(sourceWord);
        if (!written || !mb.Update())
            return -1;
        ++added;
    }
    return added;
}

bool GenerateMessages(clsDatabase* product, clsDatabase* ledger)
{
    if (!product)
        return false;
    Transaction transaction({product});
    if (!ensureDatabaseColumn(product))
        return false;
    if (!product->Execute(QStringLiteral("delete from MessageBoard where DefaultMessageID > 0")))
        return false;
    if (AddMessagesFrom(product, product, kProductWord) < 0)
        return false;
    if (ledger && AddMessagesFrom(product, ledger, kLedgerWord) < 0)
        return false;
    transaction.commit();
    return true;
}

clsDatabase* DefaultMessageDatabase(const QString& storedWord, const QString& messageText)
{
    const auto byWord = [](const QString& word) -> clsDatabase* {
        if (word == kProductWord)
            return gProductDatabase;
        if (word == kLedgerWord)
            return gLedgerDatabase;
        if (word == kBankWord)
            return gBankDatabase;
        return nullptr;
    };
    if (!storedWord.isEmpty())
        return byWord(storedWord);
    for (const QString& word : {kProductWord, kLedgerWord, kBankWord}) {
        if (messageText.startsWith(word))
            return byWord(word);
    }
    return nullptr;
}

bool SaveDefaultMessagePopup(clsDatabase* db, qint32 lDefaultMessageID, qint16 iPopup)
{
    if (lDefaultMessageID <= 0)
        return true;
    if (!db)
        return false;
    clsDefaultMessage dm;
    dm.SetDatabase(db);
    // StartUpdate adds a row for a key it does not find; a default message deleted since the
    // generation must not come back as an empty row.
    if (!dm.IDExists(lDefaultMessageID) || !dm.StartUpdate(lDefaultMessageID))
        return false;
    return dm.PutPopup(iPopup) && dm.Update();
}

QList<qint32> MessageIds(clsDatabase* product, bool popupOnly, bool newestFirst)
{
    QList<qint32> ids;
    if (!product)
        return ids;
    clsMessageBoard mb;
    mb.SetDatabase(product);
    const QString where = popupOnly ? QStringLiteral(" where ") + mb.GetPopupFieldName(0) + QStringLiteral("=1") : QString();
    const QString sql = QStringLiteral("select * from MessageBoard") + where + QStringLiteral(" order by ") +
                        mb.GetLastModifiedFieldName(0) + (newestFirst ? QStringLiteral(" desc, ") : QStringLiteral(" asc, ")) +
                        mb.GetMessageBoardIDFieldName(0);
    if (!mb.ExecuteSQL(sql))
        return ids;
    do {
        ids.append(mb.GetMessageBoardID());
    } while (mb.Move(QStringLiteral("Next")));
    return ids;
}

bool ReadMessage(clsDatabase* product, qint32 id, BoardMessage& out)
{
    if (!product || id <= 0)
        return false;
    clsMessageBoard mb;
    mb.SetDatabase(product);
    if (!mb.ExecuteSQL(QStringLiteral("select * from MessageBoard where ") + mb.GetMessageBoardIDFieldName(0) +
                       QStringLiteral("=") + mduLib::CNumberText(id)))
        return false;
    out.id = mb.GetMessageBoardID();
    out.text = mb.GetMessage();
    out.lastModified = mb.GetLastModified();
    out.popup = mb.GetPopup();
    out.defaultMessageID = mb.GetDefaultMessageID();
    out.formLinkID = mb.GetFormLinkID();
    out.databaseWord = mb.GetDefaultMessageDatabase();
    return true;
}

qint32 SaveMessage(clsDatabase* product, qint32 id, const QString& text, qint16 popup)
{
    if (!product)
        return 0;
    BoardMessage before;
    const bool stored = id > 0 && ReadMessage(product, id, before);
    // The accounts database keeps no default messages: a message whose text merely starts with
    // its word has nowhere to carry its mark.
    clsDatabase* source = stored && before.defaultMessageID > 0 ? DefaultMessageDatabase(before.databaseWord, text) : nullptr;
    if (source == gBankDatabase)
        source = nullptr;
    QList<clsDatabase*> databases{product};
    if (source && source != product)
        databases.append(source);

    Transaction transaction(databases, Transaction::Report);
    clsMessageBoard mb;
    mb.SetDatabase(product);
    mb.OpenRecordSet(mb.TableName(), 1);
    if (!mb.StartUpdate(stored ? id : -1))
        return 0;
    const bool written = mb.PutDisplayMode(QStringLiteral("P")) && mb.PutLastModified(QDateTime(today(), QTime(0, 0))) &&
                         mb.PutMessage(text) && mb.PutPopup(popup) && mb.Update();
    if (!written)
        return 0;
    qint32 key = id;
    if (!stored) {
        try {
            mb.SetBookmarkToLastModified();
        } catch (const DataError&) {
            return 0;
        }
        key = mb.GetMessageBoardID();
    }
    if (source) {
        // A default message deleted since the generation keeps no mark; that is no failure.
        clsDefaultMessage dm;
        dm.SetDatabase(source);
        if (dm.IDExists(before.defaultMessageID) && !SaveDefaultMessagePopup(source, before.defaultMessageID, popup))
            return 0;
    }
    return transaction.commit() ? key : 0;
}

bool DeleteMessage(clsDatabase* product, qint32 id)
{
    if (!product || id <= 0)
        return false;
    clsMessageBoard mb;
    mb.SetDatabase(product);
    if (!mb.OpenRecordSet(mb.TableName(), 1) || !mb.SeekRecord(QStringLiteral("PrimaryKey"), mduLib::CNumberText(id)))
        return false;
    return mb.Delete();
}

} // namespace cw::mduMessageBoard
