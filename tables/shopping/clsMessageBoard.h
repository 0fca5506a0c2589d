#pragma once

#include "tables/shopping/clsMessageBoardBase.h"

namespace cw {

// The messages of the message board (product database only): those the user writes and those
// generated from the default messages of the product and the ledger database (mduMessageBoard).
class clsMessageBoard : public clsMessageBoardBase
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit clsMessageBoard(QObject* parent = nullptr) : clsMessageBoardBase(parent) {}

    // The word of the database that holds the generated message's default message ("Cartwise",
    // "Tallybook"); empty for the user's own messages. The message text starts with the same word
    // when it is generated, but the user may edit the text, so the popup write-back goes by this.
    // Stands in for the generated getter: a file made before the column existed lacks it until
    // its first generation of messages, and its messages then remember no database.
    Q_INVOKABLE QString GetDefaultMessageDatabase();
};

} // namespace cw
