#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace cw {
class clsDatabase;
}

// The generated messages of the message board. The product and the ledger database each hold
// DefaultMessage rows: a query, the result columns it lists and a text with a "%" for the count.
// Every generation replaces all generated messages (DefaultMessageID above 0) in the product
// database's MessageBoard; the user's own messages (DefaultMessageID 0 or Null) stay.
//
// A generated message remembers the database its default message came from
// (MessageBoard.DefaultMessageDatabase), so that the board's popup write-back reaches that
// database even when the user has edited the start of the message text. A database made before
// that column existed gets it the first time messages are generated into it.
namespace cw::mduMessageBoard {

// The words that open the default messages of each database and name it in a generated message.
inline const QString kProductWord = QStringLiteral("Cartwise");
inline const QString kLedgerWord = QStringLiteral("Tallybook");
inline const QString kBankWord = QStringLiteral("Pennyroll");

// Deletes the generated messages from `product`'s board, then adds the messages of the default
// messages of `product` and then of `ledger` (none when null), in one transaction of `product`.
// False, with the board unchanged, when a write fails; a default message whose own query fails
// shows its error box and adds nothing, and the others still generate.
bool GenerateMessages(clsDatabase* product, clsDatabase* ledger);

// Adds to `board`'s MessageBoard one message per DefaultMessage row of `source` whose ColumnName
// is not empty and whose query yields at least one row: the row's Message with its first "%"
// replaced by the number of rows, an empty line, then one line per row with the values of the
// listed columns. Each message remembers `sourceWord` (`board` must have that column, which
// GenerateMessages makes sure of). The number of messages added; -1 when a write failed.
int AddMessagesFrom(clsDatabase* board, clsDatabase* source, const QString& sourceWord);

// The database object (of the run's globals) that holds the default message of a message: the
// one named by `storedWord`; for messages generated before the word was kept, the one whose word
// starts `messageText` ("Cartwise", "Tallybook", "Pennyroll", compared exactly). Null when neither
// names one.
clsDatabase* DefaultMessageDatabase(const QString& storedWord, const QString& messageText);

// Writes `iPopup` into the Popup of the default message `lDefaultMessageID` of `db`, so that the
// next generation keeps the user's choice. Nothing (true) for an ID of 0 or less; false when
// `db` is null or the row cannot be written.
bool SaveDefaultMessagePopup(clsDatabase* db, qint32 lDefaultMessageID, qint16 iPopup);

// One row of the board as the board window shows it.
struct BoardMessage {
    qint32 id = 0;
    QString text;
    QDateTime lastModified;
    qint16 popup = 0;
    qint32 defaultMessageID = 0;
    qint16 formLinkID = 0;
    QString databaseWord;   // the remembered DefaultMessageDatabase; empty for older rows
};

// The keys of `product`'s messages by LastModified (newest first when `newestFirst`; rows of one
// date by key), only those with Popup 1 when `popupOnly`.
QList<qint32> MessageIds(clsDatabase* product, bool popupOnly, bool newestFirst);
// False when the row is not there.
bool ReadMessage(clsDatabase* product, qint32 id, BoardMessage& out);

// Writes the user's message: a new row for -1 or a key that has gone, else the row `id`, marked
// "P" and dated today. A message generated from a default message also carries its popup mark
// back to that default message, in the database the row remembers (or its text names), so the
// next generation keeps it; the accounts database holds no default messages and is never
// written. Message and write-back are one transaction: a failure changes neither and shows its
// error box. The key written, or 0 when nothing was.
qint32 SaveMessage(clsDatabase* product, qint32 id, const QString& text, qint16 popup);

// Deletes the row (its undo log first). False, with nothing deleted, when it has gone or the
// delete failed.
bool DeleteMessage(clsDatabase* product, qint32 id);

} // namespace cw::mduMessageBoard
