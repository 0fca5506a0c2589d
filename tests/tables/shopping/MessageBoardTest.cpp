/*
 * Checks how default messages kept in the product and ledger databases become MessageBoard rows,
 * and how a popup mark finds its way back to the default message it belongs to. Tests build their
 * own TestHousehold, fill its tables with SQL, call mduMessageBoard and read the outcome through
 * boardRows, popupOf or a clsMessageBoard. Tests that look a database up by its word call
 * setGlobals first, because DefaultMessageDatabase is handed two strings and no household. Where
 * shown boxes are checked, none is expected, so a generation or write-back that succeeds must stay
 * silent.
 */
#include "data/DatabaseGlobals.h"
#include "data/clsDatabase.h"
#include "data/schema/mduSchema.h"
#include "platform/Clock.h"
#include "tables/shopping/clsDefaultMessage.h"
#include "tables/shopping/clsMessageBoard.h"
#include "tables/shopping/mduMessageBoard.h"
#include "tests/support/ScriptedMessageService.h"
#include "tests/support/db/TestHousehold.h"

#include <gtest/gtest.h>

using namespace cw;
using cw::test::ScriptedMessageService;
using cw::testdb::DatabaseKind;
using cw::testdb::TestHousehold;

namespace {

// The value lists inserted into DefaultMessage must follow this order. In "1, '...', 1, 'select
// ...', 'Name,Qty', 4" the second 1 is Popup and the closing 4 is FormLinkID.
const QString kDefaultColumns = QStringLiteral("DefaultMessageID,Message,Popup,Sql,ColumnName,FormLinkID");

// Gives the whole board in key order, one string per row with six fields joined by bars, so a test
// can compare it in a single step. An empty last field still leaves its bar, as in "Buy a
// present|P|1|0|0|". If ExecuteSQL returns false, the list is empty.
QStringList boardRows(cw::clsDatabase& product)
{
    clsMessageBoard board;
    board.SetDatabase(&product);
    QStringList rows;
    if (!board.ExecuteSQL(QStringLiteral("select * from MessageBoard order by MessageBoardID")))
        return rows;
    // ExecuteSQL has already placed the board on the first row, so the row is read before the
    // first Move; moving first would skip it.
    do {
        rows.append(QStringList{board.GetMessage(), board.GetDisplayMode(), QString::number(board.GetPopup()),
                                QString::number(board.GetDefaultMessageID()), QString::number(board.GetFormLinkID()),
                                board.GetDefaultMessageDatabase()}
                        .join(QLatin1Char('|')));
    } while (board.Move(QStringLiteral("Next")));
    return rows;
}

// Returns -99 when the row is not found. The tests store only 0 and 1 as marks, so a missing row
// cannot be mistaken for a stored value.
qint16 popupOf(cw::clsDatabase& db, qint32 id)
{
    clsDefaultMessage dm;
    dm.SetDatabase(&db);
    if (!dm.ExecuteSQL(QStringLiteral("select * from DefaultMessage where DefaultMessageID=") + QString::number(id)))
        return -99;
    return dm.GetPopup();
}

TEST(MessageBoard, GenerationReplacesGeneratedMessagesAndKeepsTheUsersOwn)
{
    TestHousehold home;
    // Both tables are emptied so that only the rows inserted below can produce messages and their
    // keys are free.
    ASSERT_TRUE(home.exec(DatabaseKind::Product, QStringLiteral("delete from DefaultMessage")));
    ASSERT_TRUE(home.exec(DatabaseKind::Ledger, QStringLiteral("delete from DefaultMessage")));
    // Only the first of these three may reach the board: its query finds products 1 and 2, so %
    // becomes 2. The second finds no record and the third names no columns to list, and neither
    // leaves a row.
    ASSERT_TRUE(home.insert(
        DatabaseKind::Product, QStringLiteral("DefaultMessage"), kDefaultColumns,
        {QStringLiteral("1, 'Cartwise: % products to check', 1, 'select Name, Qty from Product where ProductID in (1, 2) "
                        "order by Name', 'Name,Qty', 4"),
         QStringLiteral("2, 'Cartwise: % nothing', 1, 'select Name from Product where ProductID = 999', 'Name', 0"),
         QStringLiteral("3, 'Cartwise: % no columns', 1, 'select Name from Product', '', 0")}));
    // This query reads the very table the message is stored in. The row itself is the single
    // record found, which gives "1 reminders" and the listed value "ColumnName"; another ledger
    // default message would change both.
    ASSERT_TRUE(home.insert(DatabaseKind::Ledger, QStringLiteral("DefaultMessage"), kDefaultColumns,
                            {QStringLiteral("1, 'Tallybook: % reminders', 0, 'select ColumnName from DefaultMessage', "
                                            "'ColumnName', 5")}));
    // Row 1 has DefaultMessageID 0 and must survive as the user's own. Row 2 carries the key of a
    // default message, so generation has to replace its stale text.
    ASSERT_TRUE(home.insert(DatabaseKind::Product, QStringLiteral("MessageBoard"),
                            QStringLiteral("MessageBoardID,Message,DisplayMode,Popup,DefaultMessageID,FormLinkID"),
                            {QStringLiteral("1, 'Buy a present', 'P', 1, 0, 0"),
                             QStringLiteral("2, 'Cartwise: stale', 'S', 1, 1, 4")}));
    ScriptedMessageService boxes;

    ASSERT_TRUE(mduMessageBoard::GenerateMessages(&home.product(), &home.ledger())) << boxes.lastText().toStdString();
    ASSERT_TRUE(mduMessageBoard::GenerateMessages(&home.product(), &home.ledger()));   // again: no duplicates

    // A generated text is the heading, a blank line, then one line per record with its values
    // joined by a comma. Popup and FormLinkID come from the default message, 1 and 4 for the
    // first, and the last field holds the word of its database.
    EXPECT_EQ(boardRows(home.product()),
              (QStringList{QStringLiteral("Buy a present|P|1|0|0|"),
                           QStringLiteral("Cartwise: 2 products to check\n\nApples, 1\nBananas, 1|S|1|1|4|Cartwise"),
                           QStringLiteral("Tallybook: 1 reminders\n\nColumnName|S|0|1|5|Tallybook")}));
    clsMessageBoard board;
    board.SetDatabase(&home.product());
    ASSERT_TRUE(board.ExecuteSQL(QStringLiteral("select * from MessageBoard where DefaultMessageID > 0")));
    EXPECT_EQ(board.GetLastModified().date(), cw::today());
    EXPECT_TRUE(boxes.shown().isEmpty());
}

// A household of the previous version, brought up to this one as the start does: the shipped
// message of the lists not purchased yet now tells how many there are.
TEST(MessageBoard, ShippedListsMessageGivesTheirNumberAfterTheUpdate)
{
    TestHousehold home;
    ScriptedMessageService boxes;
    // This wording has no %, the place where generation puts the count, so the 2 expected below
    // depends on UpdateDatabase changing the row.
    ASSERT_TRUE(home.exec(DatabaseKind::Product, QStringLiteral("update DefaultMessage set Message = "
                                                                "'Shopping lists not purchased yet: ' where DefaultMessageID = 1")));
    ASSERT_TRUE(home.exec(DatabaseKind::Product, QStringLiteral("update System set Version = '1.15'")));
    // With no purchases left, neither of the two lists inserted below can count as purchased.
    ASSERT_TRUE(home.exec(DatabaseKind::Product, QStringLiteral("delete from Purchase")));
    ASSERT_TRUE(home.exec(DatabaseKind::Product, QStringLiteral("delete from ShoppingList")));
    ASSERT_TRUE(home.insert(DatabaseKind::Product, QStringLiteral("ShoppingList"), QStringLiteral("ShoppingListID,Name"),
                            {QStringLiteral("1, 'Weekly'"), QStringLiteral("2, 'Party'")}));
    QString error;
    // The update has to come before generation, which builds the board from the message row as it
    // stands at that moment.
    ASSERT_TRUE(mduSchema::UpdateDatabase(home.product(), DatabaseKind::Product, &error)) << error.toStdString();

    ASSERT_TRUE(mduMessageBoard::GenerateMessages(&home.product(), &home.ledger())) << boxes.lastText().toStdString();
    clsMessageBoard board;
    board.SetDatabase(&home.product());
    ASSERT_TRUE(board.ExecuteSQL(QStringLiteral("select * from MessageBoard where DefaultMessageID = 1")));
    const QStringList lines = board.GetMessage().split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines.first(), QStringLiteral("Cartwise: Shopping lists not purchased yet: 2"));
    QStringList names = lines.mid(2);
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Party"), QStringLiteral("Weekly")}));
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.lastText().toStdString();
}

// The message text starts with its database's word only until the user edits it; the write-back
// of the popup mark follows the database the message remembers.
TEST(MessageBoard, PopupWriteBackGoesToTheDatabaseTheMessageCameFrom)
{
    TestHousehold home;
    home.setGlobals();
    ASSERT_TRUE(home.exec(DatabaseKind::Product, QStringLiteral("delete from DefaultMessage")));
    ASSERT_TRUE(home.exec(DatabaseKind::Ledger, QStringLiteral("delete from DefaultMessage")));
    // The same key in both databases: only the remembered database tells the rows apart.
    ASSERT_TRUE(home.insert(DatabaseKind::Product, QStringLiteral("DefaultMessage"), kDefaultColumns,
                            {QStringLiteral("1, 'Cartwise: % lists', 1, 'select Name from Product where ProductID = 1', "
                                            "'Name', 0")}));
    // Both rows start with Popup 1, so a 0 found afterwards tells which database was written to.
    ASSERT_TRUE(home.insert(DatabaseKind::Ledger, QStringLiteral("DefaultMessage"), kDefaultColumns,
                            {QStringLiteral("1, 'Tallybook: % entries', 1, 'select Message from DefaultMessage', "
                                            "'Message', 0")}));
    ScriptedMessageService boxes;
    ASSERT_TRUE(mduMessageBoard::GenerateMessages(&home.product(), &home.ledger())) << boxes.lastText().toStdString();

    clsMessageBoard board;
    board.SetDatabase(&home.product());
    // DefaultMessageID is 1 in both generated rows, so the ledger's row has to be picked by its
    // remembered database.
    ASSERT_TRUE(board.ExecuteSQL(QStringLiteral("select * from MessageBoard where ") +
                                 board.GetDefaultMessageDatabaseFieldName(0) + QStringLiteral("='Tallybook'")));
    // The edited text begins with "Reminder", which names no database, so the lookup can succeed
    // only through the remembered word.
    const QString edited = QStringLiteral("Reminder: close the month");
    cw::clsDatabase* target = mduMessageBoard::DefaultMessageDatabase(board.GetDefaultMessageDatabase(), edited);
    EXPECT_EQ(target, &home.ledger());
    EXPECT_TRUE(mduMessageBoard::SaveDefaultMessagePopup(target, board.GetDefaultMessageID(), 0));

    EXPECT_EQ(popupOf(home.ledger(), 1), 0);
    EXPECT_EQ(popupOf(home.product(), 1), 1);
    EXPECT_TRUE(boxes.shown().isEmpty());
}

// The remembered word decides first, and the first word of the text is used only when nothing is
// remembered. With "Tallybook" remembered, a text starting with "Cartwise" still gives the ledger.
// If neither names a database the result is null, which a caller must expect for the user's own
// messages.
TEST(MessageBoard, DatabaseOfADefaultMessage)
{
    TestHousehold home;
    home.setGlobals();
    struct Case {
        const char* name;
        QString stored;
        QString text;
        cw::clsDatabase* expected;
    };
    const Case cases[] = {
        {"remembered word wins over the text", QStringLiteral("Tallybook"), QStringLiteral("Cartwise: 2 lists"), &home.ledger()},
        {"remembered product database", QStringLiteral("Cartwise"), QStringLiteral("anything"), &home.product()},
        {"older message: the text's first word", QString(), QStringLiteral("Pennyroll: 3 payments"), &home.bank()},
        {"older message: first word compared exactly", QString(), QStringLiteral("cartwise: 2 lists"), nullptr},
        {"the user's own message", QString(), QStringLiteral("Buy a present"), nullptr},
    };
    for (const Case& c : cases) {
        // Names the case in a failure report; EXPECT_EQ lets the remaining cases run after one
        // fails.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mduMessageBoard::DefaultMessageDatabase(c.stored, c.text), c.expected);
    }
}

TEST(MessageBoard, WriteBackToAMissingDefaultMessageAddsNoRow)
{
    TestHousehold home;
    ScriptedMessageService boxes;
    // Key 0 means there is no default message to update, and that counts as success, while a key
    // that finds no row returns false.
    EXPECT_TRUE(mduMessageBoard::SaveDefaultMessagePopup(&home.ledger(), 0, 1));   // the user's own message
    EXPECT_FALSE(mduMessageBoard::SaveDefaultMessagePopup(&home.ledger(), 77, 1));
    // Reading -99 back shows that the failed save did not insert row 77.
    EXPECT_EQ(popupOf(home.ledger(), 77), -99);
}

} // namespace
