/*
 * Runs the groundwork for tests that type into the program's editable grids: it seeds households,
 * opens a window on one typed cell, leaves that cell by different ways out, and judges what
 * reached the databases. A grid's case bundles its seed, its opener, a reader of the stored value
 * and the changes its save may make. The opener hands back the row to type at, a neighbour row and
 * a line key, and the reader and the rules find the same stored line again from that key. Seeding
 * has to come before opening, since the openers look for rows the seeds or the generated household
 * provide. The comparison sets a dump taken before the typing against a fresh one, drops scratch
 * tables, applies the case's rules and adds any disagreement between ledger and bank.
 */
#include "tests/windows/roads/GridRoads.h"

#include <QRegularExpression>

#include "controls/TypeCombo.h"
#include "controls/ctlFlexGrid.h"
#include "data/DatabaseGlobals.h"
#include "data/schema/SchemaModel.h"
#include "lib/Globals.h"
#include "platform/VbValue.h"
#include "shell/ShellGlobals.h"
#include "shell/WindowRegistry.h"
#include "shell/mduCartwise.h"
#include "tables/shopping/PurchaseBuffer.h"
#include "tables/shopping/ShoppingListBuffer.h"
#include "tests/support/db/BooksAgree.h"
#include "tests/support/db/TenYearHousehold.h"
#include "tests/support/db/TestHousehold.h"
#include "windows/bank/frmBankAccount.h"
#include "windows/budget/frmBudget.h"
#include "windows/budget/mduBudgetSheet.h"
#include "windows/glaccount/frmGLAccount.h"
#include "windows/ledger/frmGeneralLedger.h"
#include "windows/meal/frmMealOrganizer.h"
#include "windows/recipe/frmRecipe.h"
#include "windows/purchase/frmPurchase.h"
#include "windows/shoppinglist/frmShoppingList.h"
#include "cw_test_paths.h"
#include "tests/support/ShownPopup.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <algorithm>
#include <memory>

namespace cw::test {

// The list is built at the first call and handed out by reference for the rest of the process. A
// new way out needs three places kept together: an entry here, its name in outName and its case in
// takeRoad. Without the entry, nothing that walks this list would take the road.
const std::vector<Out>& allOuts()
{
    static const std::vector<Out> outs = {Out::TabToEnd,    Out::Enter,    Out::ClickOtherRow, Out::SwitchWindow,
                                          Out::ToolbarSave, Out::CloseYes, Out::RefreshYes,    Out::RecordBarYes};
    return outs;
}

// The switch has no default, so a compiler can warn when a new way out has no name. The question
// mark after it serves a value outside the enumeration.
std::string outName(Out out)
{
    switch (out) {
    case Out::TabToEnd: return "TabToEnd";
    case Out::Enter: return "Enter";
    case Out::ClickOtherRow: return "ClickOtherRow";
    case Out::SwitchWindow: return "SwitchWindow";
    case Out::ToolbarSave: return "ToolbarSave";
    case Out::CloseYes: return "CloseYes";
    case Out::RefreshYes: return "RefreshYes";
    case Out::RecordBarYes: return "RecordBarYes";
    }
    return "?";
}

// Two households are told apart here; a value other than New reads as TenYears, so a third one
// would need its own branch.
std::string homeName(Home home)
{
    return home == Home::New ? "New" : "TenYears";
}

// Gives a stored value the same words whatever locale the program runs in, so expected texts can
// be written once. The type decides the format; other types fall back to their plain text form.
QString neutralText(const QVariant& value)
{
    // Null gets a word of its own, so a column holding Null and one holding an empty text do not
    // compare equal.
    if (!value.isValid() || value.isNull())
        return QStringLiteral("<null>");
    switch (value.typeId()) {
    // For example, 0.1 + 0.2 is held as 0.30000000000000004 and comes out here as 0.3, while 19.99
    // stays 19.99.
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen digits hold every amount to the cent and drop the binary noise of a sum.
        return QString::number(value.toDouble(), 'g', 15);
    // The day comes first and the time after a T, as in 2025-01-03T00:00:00; openStatementLines
    // relies on this when it cuts the first ten characters to get the date.
    case QMetaType::QDateTime:
        return value.toDateTime().toString(Qt::ISODate);
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    default:
        return value.toString();
    }
}

// Answers popup menus from a timer, because a menu may run its own event loop and hold up the call
// that opened it; the timer fires inside that loop too. The handler keeps a pointer to this
// object, so the object has to stay where it was made while the timer runs.
MenuAnswer::MenuAnswer(QString choose, std::function<void()> onShown)
{
    m_timer.setInterval(20);
    QObject::connect(&m_timer, &QTimer::timeout, [this, choose, onShown] {
        // Another kind of popup, or none at all, is left alone and looked at again at the next
        // tick, 20 ms later.
        auto* menu = qobject_cast<QMenu*>(shownPopup());
        if (!menu)
            return;
        // The menu's object name goes in front of its entries, so a test can tell a text box's own
        // menu, named qt_edit_menu, from the grid's by the first item.
        QStringList items{menu->objectName()};
        QAction* offered = nullptr;
        for (QAction* a : menu->actions()) {
            // Separators and hidden actions are left out, so the list holds what a person would
            // see in the menu.
            if (a->isSeparator() || !a->isVisible())
                continue;
            items << a->text();
            // A disabled entry is listed but not taken, and the menu is then closed with Escape as
            // if the entry were missing. With an empty choice no entry is taken, which is how a
            // test merely looks at a menu.
            if (!choose.isEmpty() && a->text() == choose && a->isEnabled())
                offered = a;
        }
        shown << items;
        // Runs while the menu is still open, so a caller can note the state the menu was opened
        // in, such as what the cell held, before closing or choosing alters it.
        if (onShown)
            onShown();
        if (offered) {
            chosen = true;
            // Return triggers the highlighted entry, so the wanted one has to be made active
            // before the key is sent.
            menu->setActiveAction(offered);
        }
        // The key goes to the menu itself, not to the focus widget, so an editor underneath does
        // not receive it.
        QTest::keyClick(menu, offered ? Qt::Key_Return : Qt::Key_Escape);
    });
    m_timer.start();
}

// The order of the keys decides, not the order of the map: the first key with an entry wins, so a
// caller puts the more specific key first. A null result means none of them is listed.
const char* firstListed(const std::map<std::string, const char*>& roads, std::initializer_list<std::string> keys)
{
    for (const std::string& key : keys)
        if (auto it = roads.find(key); it != roads.end())
            return it->second;
    return nullptr;
}

// Gives one text per row, its fields joined with a bar, as in "6|<null>". An exception is recorded
// as a test failure with its statement, and the rows read before it are still returned.
QStringList rowsOf(clsDatabase* db, const QString& sql)
{
    QStringList out;
    try {
        auto rs = db->OpenRecordSetOrThrow(sql);
        for (; !rs->IsEOF(); rs->MoveNext()) {
            QStringList values;
            for (int i = 0; i < rs->FieldCount(); ++i)
                values.append(neutralText(rs->Field(i)));
            out.append(values.join(QLatin1Char('|')));
        }
    } catch (const std::exception& e) {
        ADD_FAILURE() << sql.toStdString() << ": " << e.what();
    }
    return out;
}

// Takes the first row, so a statement that can match several lines needs an order or a narrow
// condition. With no row the text is empty, and callers that turn it into a number get 0.
QString valueOf(clsDatabase* db, const QString& sql)
{
    return rowsOf(db, sql).value(0);
}

namespace {

// Doubles the quotes inside the text so that a name can stand in a statement: Farmer's becomes
// 'Farmer''s' with its outer quotes. The copy is needed because replace works in place.
QString quoted(const QString& text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// Records a failing statement with its text and goes on, so one bad seed line does not hide the
// failures of the next ones.
void exec(clsDatabase* db, const QString& sql)
{
    EXPECT_TRUE(db->Execute(sql)) << sql.toStdString();
}

using testdb::AllowedChange;
using testdb::RowChange;
using RowTest = std::function<bool(const RowChange&)>;

// A quoted value of a changed row as the number or the text it holds.
qint64 idIn(const RowChange& c, const char* column)
{
    // Read as a double first, so a key written with a fraction part still gives its whole number.
    // A text that is no number gives 0.
    return qint64(c.value(QLatin1String(column)).toDouble());
}

// The inverse of quoted for the values of a dump: the outer quotes go and doubled ones become
// single, so 'Farmer''s' gives Farmer's. A value without a leading quote, such as a number, is
// returned as it stands.
QString textIn(const RowChange& c, const char* column)
{
    const QString v = c.value(QLatin1String(column));
    return v.startsWith(QLatin1Char('\'')) ? v.mid(1, v.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'")) : v;
}

// Matches a row by the key the dump gives it, for tables where that key is the same id the opener
// stored in the line.
RowTest withId(qint64 id)
{
    return [id](const RowChange& c) { return c.id() == id; };
}

// The test keeps the pointer to the column name, not a copy, so the name has to outlive it; string
// literals do. The same holds for whereText and whereIdIn.
RowTest whereId(const char* column, qint64 id)
{
    return [column, id](const RowChange& c) { return idIn(c, column) == id; };
}

// Compares the unquoted text exactly, case included, so the text has to be spelled as it is
// stored.
RowTest whereText(const char* column, const QString& text)
{
    return [column, text](const RowChange& c) { return textIn(c, column) == text; };
}

RowTest both(RowTest a, RowTest b)
{
    return [a, b](const RowChange& c) { return a(c) && b(c); };
}

// Turns the first column into keys; select a single column, since a joined row such as "6|2" is no
// number and would give 0.
QList<qint64> idsOf(clsDatabase* db, const QString& sql)
{
    QList<qint64> out;
    for (const QString& id : rowsOf(db, sql))
        out << id.toLongLong();
    return out;
}

// The keys are copied when the rule is made, so later changes in the database do not move it. An
// empty list matches no row, and a lookup that finds nothing therefore permits nothing.
RowTest whereIdIn(const char* column, const QList<qint64>& ids)
{
    return [column, ids](const RowChange& c) { return ids.contains(idIn(c, column)); };
}

// The record the window saves: its own row takes what the window shows of it (its notes, its
// dates, the last change), as a save writes the record whole.
AllowedChange savedRecord(const char* table, qint64 id)
{
    // No columns are named, in contrast to the rules for typed lines: the whole row is open to the
    // save, but it is the row of this one key.
    return {.table = QString::fromLatin1(table), .row = withId(id)};
}

// Copies the files below a folder, hidden ones included, and keeps their place in the tree. It
// stops at the first file that cannot be copied and leaves those already copied in place.
bool copyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        // Cutting off the source folder leaves the rest with its leading slash: /a/Databases/x/y
        // gives /x/y, which is put behind the target folder. The source folder must therefore be
        // given without a slash at its end.
        const QString target = to + source.mid(from.size());
        QDir().mkpath(QFileInfo(target).absolutePath());
        // QFile::copy refuses to write over an existing file, so the target's old file has to go
        // first.
        QFile::remove(target);
        if (!QFile::copy(source, target))
            return false;
    }
    return true;
}

// Finds the first row with exactly this text, counting from row 1. Callers must handle -1 before
// they use the row or its neighbour.
int rowWhere(ctlEditGrid* grid, int col, const QString& text)
{
    for (int r = 1; r < grid->Rows(); ++r)
        if (grid->TextMatrix(r, col) == text)
            return r;
    return -1;
}

// Finds a row by the key it carries, which is surer than its text where several lines may read
// alike.
int rowWithData(ctlEditGrid* grid, qint64 data)
{
    for (int r = 1; r < grid->Rows(); ++r)
        if (grid->RowData(r) == data)
            return r;
    return -1;
}

// Settles after the switch, so that work the new page starts is done before a caller reads the
// page's grid.
void showTab(frmRecordFrame* w, int tab)
{
    w->sstDetails()->setCurrentIndex(tab);
    RoadsFixture::settle();
}

// Picks the record through the name box, the way the window itself changes records. A name that is
// not in the list is recorded as a failure with that name.
void choose(frmRecordFrame* w, const QString& name)
{
    const int index = w->cboName()->findText(name);
    EXPECT_GE(index, 0) << name.toStdString();
    w->cboName()->setListIndex(index);
    RoadsFixture::settle();
}

// The window just opened, shown on the record named `record` (empty: the one it opens on) and on
// page `tab`, with its grid `grid`; no window when it did not open.
template <class Window>
Opened openOn(Window* w, const QString& record, int tab, ctlEditGrid* (Window::*grid)() const)
{
    // Starts without a window, and callers test for that before touching the grid.
    Opened o;
    if (!w)
        return o;
    // The record is chosen before the page is turned, so the page is shown with the rows of the
    // right record.
    if (!record.isEmpty())
        choose(w, record);
    showTab(w, tab);
    o.window = w;
    // The grid is named by a pointer to the window's own accessor, so one template serves windows
    // of different classes without a cast.
    o.grid = (w->*grid)();
    return o;
}

// ---- The shopping list's two grids ----------------------------------------------------------

void seedWeeklyList()
{
    // Party is list 1 and Weekly is list 2. Weekly gets two lines because openList needs a line
    // with a neighbour below it; Party's single line would not do. Party also gives the record bar
    // another list to move to.
    for (const char* row : {"1, 'Party'", "2, 'Weekly'"})
        exec(gProductDatabase, QStringLiteral("insert into ShoppingList (ShoppingListID, Name) values (%1)").arg(row));
    // Weekly: Milk at FreshMart (item 6), Apples at Valley Markets (item 1). Party: bread (item 9).
    for (const char* row : {"2, 6, 2, 'L'", "2, 1, 1, 'kg'", "1, 9, 3, 'loaf'"})
        exec(gProductDatabase, QStringLiteral("insert into ShoppingListItem (ShoppingListID, ShoppingItemID, PurchaseQty, "
                                              "PurchaseQtyUnit) values (%1)")
                                   .arg(row));
    // openList names no list to show, so list 2 is set as the default key of ShoppingList here,
    // before the window is opened.
    mduCartwise::FindOrAddDefaultKey(QStringLiteral("ShoppingList"), 2);
}

// Joins a list line to its product and shop, so a line can be found by the name the grid shows.
// Both parts go in with one arg call, which does not look for place marks inside inserted text, so
// a percent sign in a product's name does no harm.
QString listLineSql(const QString& columns, const QString& where)
{
    return QStringLiteral("select %1 from ShoppingListItem sli, ShoppingItem si, Product p, Shop s where "
                          "sli.ShoppingItemID = si.ShoppingItemID and si.ProductID = p.ProductID and si.ShopID = s.ShopID "
                          "and %2 order by sli.ShoppingListID, p.Name, s.Name")
        .arg(columns, where);
}

// A line is known by its list and its product's name, not by its shop. A product listed from two
// shops matches twice, and the order by shop name then settles which one valueOf reads.
QString isLine(const LineKey& line)
{
    return QStringLiteral("sli.ShoppingListID = %1 and p.Name = %2").arg(line.id).arg(quoted(line.text));
}

// What the catalogue may learn from a save of a line: the line's product its quantity, unit and
// category; every other product, shop, category and shop item stays.
AllowedChange catalogueLearns(const LineKey& line)
{
    // Matched by the product's name, because the line key carries the name and not the product's
    // id.
    return {.table = QStringLiteral("Product"), .columns = {"Qty", "QtyUnitID", "CategoryID"}, .row = whereText("Name", line.text)};
}

// The shop items of the typed line's product on the list.
QList<qint64> listLineItems(const LineKey& line)
{
    // More than one key comes back when the same product is on the list from different shops; the
    // rules then allow the change in those rows alike.
    return idsOf(gProductDatabase, listLineSql(QStringLiteral("si.ShoppingItemID"), isLine(line)));
}

// A list's save writes the changed line in its own row: every other stored line keeps its key.
MeantChanges fullListMeant(const LineKey& line)
{
    // List and shop item are tested together: with the shop item alone, a quantity changed for the
    // same item on another list would pass unnoticed.
    return {{{.table = QStringLiteral("ShoppingListItem"), .columns = {"PurchaseQty"},
              .row = both(whereId("ShoppingListID", line.id), whereIdIn("ShoppingItemID", listLineItems(line)))},
             catalogueLearns(line), savedRecord("ShoppingList", line.id)},
            "frmShoppingList"};
}

// Here the typed figure belongs to the shop item and not to the list's line, so the rule looks at
// ShoppingItem, and a changed row in ShoppingListItem counts as unmeant.
MeantChanges pickupMeant(const LineKey& line)
{
    // The price is the shop item's, whichever lists show it.
    return {{{.table = QStringLiteral("ShoppingItem"), .columns = {"NormalPrice"}, .row = whereIdIn("ShoppingItemID", listLineItems(line))},
             catalogueLearns(line), savedRecord("ShoppingList", line.id)},
            "frmShoppingList"};
}

// Page 1 holds the full list and the other page the pickup list, so the page also decides which
// grid is returned. When no line fits, the row stays negative and the window is still handed back.
Opened openList(RoadsFixture& f, int tab, int col)
{
    auto* w = f.openCommand<frmShoppingList>(1, 1);
    Opened o = openOn(w, QString(), tab, tab == 1 ? &frmShoppingList::grdShoppingListAll : &frmShoppingList::grdShoppingListSelect);
    if (!o.window)
        return o;
    // The key is read back from the name the window shows, so the line belongs to the list really
    // on screen, in the seeded and in the generated household alike.
    o.line.id = valueOf(gProductDatabase, QStringLiteral("select ShoppingListID from ShoppingList where Name = %1")
                                              .arg(quoted(w->cboName()->currentText())))
                    .toLongLong();
    // The first line of the list with a neighbour below it.
    for (int r = 1; r < o.grid->Rows() - 1 && o.row < 0; ++r)
        if (!o.grid->TextMatrix(r, ColItem).trimmed().isEmpty() && !o.grid->TextMatrix(r + 1, ColItem).trimmed().isEmpty())
            o.row = r;
    if (o.row < 0)
        return o;
    // The loop stops one row before the end, so this neighbour exists, and it was checked to hold
    // an item. The road that clicks another row needs a real line to land on.
    o.otherRow = o.row + 1;
    o.line.text = o.grid->TextMatrix(o.row, ColItem).trimmed();
    Q_UNUSED(col);
    return o;
}

// The list with its lines' shop items priced nowhere: never bought at their shops (the new
// household holds no purchase) and without a price in the catalogue. A line written from the grid
// completes its empty price as nought, a nought nobody typed: the save leaves the catalogue's
// price as it is, none.
Opened openListWithoutPrices(RoadsFixture& f)
{
    // Runs before the window opens, so the window loads the missing prices and not the old ones.
    // List 2 is Weekly, whose items 6 and 1 lose their price; item 9 on Party keeps its own.
    exec(gProductDatabase, QStringLiteral("update ShoppingItem set NormalPrice = Null where ShoppingItemID in (select "
                                          "ShoppingItemID from ShoppingListItem where ShoppingListID = 2)"));
    return openList(f, 1, ColQty);
}

// A stored figure as C-locale text: a German run compares the same number with the same words.
QString figureOf(clsDatabase* db, const QString& sql)
{
    // Reads the first field of the first row and turns it into a number before writing it, unlike
    // valueOf, which keeps a text column's own spelling. No row gives an empty text, Null gives
    // "<null>", and an exception is recorded as a failure.
    try {
        auto rs = db->OpenRecordSetOrThrow(sql);
        if (rs->IsEOF())
            return QString();
        const QVariant v = rs->Field(0);
        return v.isNull() ? QStringLiteral("<null>") : QString::number(v.toDouble(), 'g', 15);
    } catch (const std::exception& e) {
        ADD_FAILURE() << sql.toStdString() << ": " << e.what();
    }
    return QString();
}

// ---- The register -----------------------------------------------------------------------------

Opened openRegister(RoadsFixture& f, Home home)
{
    // Opens account 1 on its register page and finds the line by its key. The row can come back
    // negative when the register does not show that line, so callers test it.
    auto* w = f.openCommand<frmBankAccount>(1, 16);
    if (!w)
        return {};
    // In the seeded household this is the Groceries line of -15, a debit, so 90.5 typed there is
    // expected back as -90.5.
    qint64 line = 1;
    if (home == Home::TenYears) {
        // The newest debit of the everyday account's newest statement: the register leaves out
        // the lines of the closed statements before it.
        line = valueOf(gBankDatabase, QStringLiteral("select max(t.BankAccountTransactionID) from BankAccountTransaction t, "
                                                          "StatementAccountTransaction s, Statement st where "
                                                          "s.BankAccountTransactionID = t.BankAccountTransactionID and "
                                                          "s.StatemetID = st.StatementID and st.BankAccountID = 1 and "
                                                          "st.StatementNumber = (select max(StatementNumber) from Statement "
                                                          "where BankAccountID = 1) and t.BankAccountID = 1 and t.Amount < 0"))
                   .toLongLong();
    }
    // The name box works with names, so the account's name is looked up by its key instead of
    // being written here.
    Opened o = openOn(w, valueOf(gBankDatabase, QStringLiteral("select Name from BankAccount where BankAccountID = 1")), 1,
                      &frmBankAccount::grdBATrans);
    // The register goes on filling after the page is shown, and a row looked up too early could be
    // missing. The count of 200 ends the wait if the fill does not finish.
    for (int i = 0; i < 200 && w->RegisterFillPending(); ++i)
        RoadsFixture::settle();
    o.line.id = line;
    o.row = rowWithData(o.grid, o.line.id);
    o.otherRow = o.row > 1 ? o.row - 1 : o.row + 1;
    return o;
}

void seedRegister()
{
    // The opening date lies before the first seeded line of 3 January, and the balance starts at
    // nought, so the three lines add up to 5.
    exec(gBankDatabase, "update BankAccount set OpeningDate = #2025-01-01#, OpeningBalance = 0 where BankAccountID = 1");
    // A second account for the record bar to move to.
    exec(gBankDatabase, "insert into BankAccount (BankAccountID, Name, Description, OpeningDate, BankID, "
                        "AccountTypeID, OpeningBalance, StatementPeriodID) select 2, 'Savings', 'Savings', "
                        "#2025-01-01#, BankID, AccountTypeID, 0, StatementPeriodID from BankAccount where "
                        "BankAccountID = 1");
    for (const char* row : {"1, 1, 'Groceries', 2, -15, #2025-01-03#", "2, 1, 'Salary', 2, 100, #2025-01-05#",
                            "3, 1, 'Power', 2, -80, #2025-01-09#"})
        exec(gBankDatabase, QStringLiteral("insert into BankAccountTransaction (BankAccountTransactionID, "
                                           "BankAccountID, Description, PayByID, Amount, TransactionDate, "
                                           "PeriodTypeID, Source) values (%1, 6, 'frmBankAccount')")
                                .arg(row));
}

// The register's line as a line of the newest statement, on the Statement tab: in the new
// household it is checked in first, as a person does, with Space and the Check In button.
Opened openStatementLines(RoadsFixture& f, Home home)
{
    // Goes through the register first, because a line reaches a statement by being checked in
    // there. The line's key stays the register's, which lets registerStored and registerMeant
    // serve both grids.
    Opened o = openRegister(f, home);
    auto* w = qobject_cast<frmBankAccount*>(o.window.data());
    if (!w || o.row < 1)
        return {};
    if (home == Home::New) {
        // Space acts on the current row, so the line is made current before the key goes to the
        // inner grid.
        o.grid->setRow(o.row);
        RoadsFixture::settle();
        QTest::keyClick(o.grid->Grid(), Qt::Key_Space);
        RoadsFixture::settle();
        // Marking a line turns the Update button into Check In. The caption is tested first
        // because the same button is clicked next, and under its other caption the click would be
        // a plain save.
        EXPECT_EQ(w->cmdSave()->text(), QStringLiteral("&Check In"));
        w->cmdSave()->click();
        RoadsFixture::settle();
    }
    // The page is turned after the check-in, so the line is already part of the statement when the
    // page is shown.
    showTab(w, 4);
    o.grid = w->grdItem();
    // A statement's rows carry the keys of its work table: the line is found by its date and
    // description.
    const QString where = QStringLiteral(" from BankAccountTransaction where BankAccountTransactionID = %1").arg(o.line.id);
    // The grid shows the short date of the running locale, so the stored date is cut to its ten
    // ISO characters, read as a date and written the way the grid writes it.
    const QString stored = valueOf(gBankDatabase, "select TransactionDate" + where);
    const QString date = vb::ShortDateText(QDate::fromString(stored.left(10), Qt::ISODate));
    const QString description = valueOf(gBankDatabase, "select Description" + where);
    // Still holds the row of the register's grid; without this reset the search below would end
    // before its first step.
    o.row = -1;
    for (int r = 1; r < o.grid->Rows() && o.row < 0; ++r)
        if (o.grid->TextMatrix(r, 1) == date && o.grid->TextMatrix(r, 2) == description)
            o.row = r;
    o.otherRow = o.row > 1 ? o.row - 1 : o.row + 1;
    return o;
}

// The stored sign is kept, so a debit typed as 90.5 reads -90.5, and a line saved with the wrong
// sign is noticed.
QString registerStored(const LineKey& line)
{
    return figureOf(gBankDatabase, QStringLiteral("select Amount from BankAccountTransaction where "
                                                 "BankAccountTransactionID = %1")
                                      .arg(line.id));
}

// A new statement is allowed for accounts other than 1 alone. One made for the account being typed
// in is still reported, and so is a change to an existing statement.
MeantChanges registerMeant(const LineKey& line)
{
    // The record bar shows the next account, which makes its first statement when it has none.
    // The typed line's week, month and year follow its date, and it names itself as written by
    // the register.
    return {{{.table = QStringLiteral("BankAccountTransaction"),
              .columns = {"Amount", "Week", "Month", "Year", "SourceID", "SourceSubID"},
              .row = withId(line.id)},
             {.table = QStringLiteral("Statement"), .row = [](const RowChange& c) { return idIn(c, "BankAccountID") != 1; },
              .added = true, .changed = false}},
            "frmBankAccount"};
}

// ---- The ledger account's postings ----------------------------------------------------------

// The ledger account window on the account, its postings shown.
Opened openLedgerAccountOn(RoadsFixture& f, qint32 account)
{
    // Turns the account's key into its name, since openOn chooses a record by name.
    const QString name = valueOf(gLedgerDatabase, QStringLiteral("select Name from GLAccount where GLAccountID = %1").arg(account));
    return openOn(f.openCommand<frmGLAccount>(1, 11, 3), name, 1, &frmGLAccount::grdGLAccountTransaction);
}

Opened openLedgerAccount(RoadsFixture& f, Home home)
{
    // The seeded pairs are posted between this account and account 1, so its grid has two lines,
    // enough for a typed row and a neighbour.
    qint32 account = 13;   // Groceries
    // In the generated household the account with the most postings of the last month is taken, so
    // that its page has lines under each other whatever day the test runs.
    if (home == Home::TenYears)
        account = valueOf(gLedgerDatabase, QStringLiteral("select top 1 GLAccountID from GLAccountTransaction where "
                                                          "TransactionDate >= #%1# group by GLAccountID order by "
                                                          "count(*) desc")
                                               .arg(QDate::currentDate().addMonths(-1).toString(Qt::ISODate)))
                      .toInt();
    Opened o = openLedgerAccountOn(f, account);
    if (!o.window)
        return o;
    // The typed row must carry the key of a stored posting, and the row below must show one. Rows
    // without a key are passed over, because the stored amount could not be looked up for them.
    for (int r = 1; r < o.grid->Rows() - 1 && o.row < 0; ++r)
        if (o.grid->RowData(r) > 0 && !o.grid->TextMatrix(r + 1, frmGLAccount::ColTransaction).isEmpty())
            o.row = r;
    if (o.row < 0)
        return o;
    o.otherRow = o.row + 1;
    o.line.id = o.grid->RowData(o.row);
    return o;
}

// Dated today, so the lines fall in the current month on whatever day the test runs.
void seedPostings()
{
    // Two pairs this month between groceries (13) and the everyday account (1).
    const QDate day = QDate::currentDate();
    // Keys are counted over both pairs: Market takes 1 and 2, Baker 3 and 4, with the odd key on
    // groceries and the even one on the everyday account.
    int id = 1;
    for (const auto& [description, amount] : {std::pair{"Market", 15.25}, std::pair{"Baker", 6.0}}) {
        for (int leg = 0; leg < 2; ++leg) {
            // The two legs carry opposite amounts and point at each other: key 1 holds 15.25 and
            // links to 2, key 2 holds -15.25 and links to 1. The pair adds up to nought, and
            // postingPair finds the partner through this link.
            exec(gLedgerDatabase, QStringLiteral("insert into GLAccountTransaction (GLAccountTransactionID, GLAccountID, "
                                                 "Description, Amount, TransactionDate, Month, [Year], GLPeriodID, "
                                                 "PeriodTypeID, Source, LinkedTransactionID) values (%1, %2, '%3', %4, "
                                                 "#%5#, %6, %7, 1, 6, 'frmGLAccount', %8)")
                                      .arg(id)
                                      .arg(leg == 0 ? 13 : 1)
                                      .arg(description)
                                      .arg(leg == 0 ? amount : -amount)
                                      .arg(day.toString(Qt::ISODate))
                                      .arg(day.month())
                                      .arg(day.year())
                                      .arg(leg == 0 ? id + 1 : id - 1));
            // Counted up after the insert, because the link is worked out from the key of the leg
            // being written.
            ++id;
        }
    }
}

// The typed leg and its partner, which carries the amount the other way; both take the week and
// quarter of their date, and a leg on a bank-class account names the bank row that mirrors it.
// The account shown is the saved record.
std::vector<AllowedChange> postingPair(const LineKey& line)
{
    const QString where = QStringLiteral(" from GLAccountTransaction where GLAccountTransactionID = %1").arg(line.id);
    const qint64 partner = valueOf(gLedgerDatabase, "select LinkedTransactionID" + where).toLongLong();
    const qint64 account = valueOf(gLedgerDatabase, "select GLAccountID" + where).toLongLong();
    // One list serves both rules: the ledger rows are matched by their own key, the bank rows by
    // the ledger key they name in SourceSubID.
    const QList<qint64> legs{line.id, partner};
    return {{.table = QStringLiteral("GLAccountTransaction"),
             .columns = {"Amount", "Week", "Quarter", "SourceSubID", "Notes", "Status"},
             .row = whereIdIn("GLAccountTransactionID", legs)},
            {.table = QStringLiteral("BankAccountTransaction"), .row = whereIdIn("SourceSubID", legs), .added = true},
            savedRecord("GLAccount", account)};
}

MeantChanges ledgerMeant(const LineKey& line)
{
    return {postingPair(line), "frmGLAccount"};
}

// ---- The ledger account's repeating postings ------------------------------------------------

// A posting pair whose first leg repeats monthly, with its rule (not yet due), between the
// account and the everyday account (1).
void addRepeatingPair(qint32 account, const QString& description, double amount, qint32 firstID)
{
    // The caller picks the first key; the pair takes it and the one after it, so both must be
    // free.
    const QDate day = QDate::currentDate();
    // Leg 0 belongs to the given account and has the repeating period type 3, while its partner on
    // account 1 keeps 6. With first key 21, row 21 links to 22 and row 22 back to 21.
    for (int leg = 0; leg < 2; ++leg)
        exec(gLedgerDatabase, QStringLiteral("insert into GLAccountTransaction (GLAccountTransactionID, GLAccountID, "
                                             "Description, Amount, TransactionDate, Month, [Year], GLPeriodID, "
                                             "PeriodTypeID, Source, LinkedTransactionID, Notes, Status) values (%1, %2, "
                                             "%3, %4, #%5#, %6, %7, 1, %8, 'frmGLAccount', %9, '', 'P')")
                                  .arg(firstID + leg)
                                  .arg(leg == 0 ? account : 1)
                                  .arg(quoted(description))
                                  .arg(leg == 0 ? amount : -amount)
                                  .arg(day.toString(Qt::ISODate))
                                  .arg(day.month())
                                  .arg(day.year())
                                  .arg(leg == 0 ? 3 : 6)
                                  .arg(leg == 0 ? firstID + 1 : firstID));
    // The generated household already has a rule of this account and description. It is removed
    // first, because repeatingStored joins by those two and reads the first match, which could
    // otherwise be the old rule.
    exec(gLedgerDatabase, QStringLiteral("delete from RepeatGLAccTransaction where GLAccountID = %1 and Description = %2")
                              .arg(account)
                              .arg(quoted(description)));
    // The next date is one month after today, so the rule is not due when the window opens and
    // adds no posting of its own.
    exec(gLedgerDatabase, QStringLiteral("insert into RepeatGLAccTransaction (Description, GLAccountID, LinkedGLAccountID, "
                                         "Amount, Notes, PeriodTypeID, StartDate, NextProcessDate, GLPeriodID, Status) "
                                         "values (%1, %2, 1, %3, '', 3, #%4#, #%5#, 1, 'P')")
                              .arg(quoted(description))
                              .arg(account)
                              .arg(amount)
                              .arg(day.toString(Qt::ISODate), day.addMonths(1).toString(Qt::ISODate)));
}

// The milk pair takes keys 21 and 22, the farm shop pair 23 and 24. The one-off posting is there
// as the neighbour line and has no rule, so a save that treated it as repeating would show.
void seedRepeatingPostings()
{
    // Groceries (13): a monthly milk delivery beside a one-off posting.
    addRepeatingPair(13, QStringLiteral("Milk delivery"), 18.6, 21);
    const QDate day = QDate::currentDate();
    for (int leg = 0; leg < 2; ++leg)
        exec(gLedgerDatabase, QStringLiteral("insert into GLAccountTransaction (GLAccountTransactionID, GLAccountID, "
                                             "Description, Amount, TransactionDate, Month, [Year], GLPeriodID, "
                                             "PeriodTypeID, Source, LinkedTransactionID) values (%1, %2, 'Farm shop', %3, "
                                             "#%4#, %5, %6, 1, 6, 'frmGLAccount', %7)")
                                  .arg(23 + leg)
                                  .arg(leg == 0 ? 13 : 1)
                                  .arg(leg == 0 ? 7.5 : -7.5)
                                  .arg(day.toString(Qt::ISODate))
                                  .arg(day.month())
                                  .arg(day.year())
                                  .arg(leg == 0 ? 24 : 23));
}

// Finds the repeating line by its description rather than its key, as the description is also what
// ties it to its rule.
Opened openRepeatingPosting(RoadsFixture& f, Home home)
{
    qint32 account = 13;
    QString description = QStringLiteral("Milk delivery");
    if (home == Home::TenYears) {
        // Years of one-off postings on the account of a rule of the generated household; its
        // posting of this month is the repeating line.
        account = 19;
        // An account may have several rules; taking the smallest description makes the choice the
        // same in each run.
        description = valueOf(gLedgerDatabase, QStringLiteral("select min(Description) from RepeatGLAccTransaction "
                                                              "where GLAccountID = 19"));
        // The pair goes behind the highest key in use: with a highest key of 5000 it becomes 5001
        // and 5002.
        const qint32 next = valueOf(gLedgerDatabase, QStringLiteral("select max(GLAccountTransactionID) from "
                                                                   "GLAccountTransaction"))
                                .toInt()
                            + 1;
        // Written before the window is opened below, so the page loads the new posting together
        // with the others.
        addRepeatingPair(account, description, 95.4, next);
    }
    Opened o = openLedgerAccountOn(f, account);
    if (!o.window)
        return o;
    o.row = rowWhere(o.grid, frmGLAccount::ColTransaction, description);
    if (o.row < 0)
        return o;
    // Takes the row below when it holds a stored posting and the row above otherwise, since the
    // repeating line can be the last one.
    o.otherRow = o.grid->RowData(o.row + 1) > 0 ? o.row + 1 : o.row - 1;
    o.line.id = o.grid->RowData(o.row);
    o.line.text = description;
    return o;
}

// Joins the amount of the posting and the amount of its rule, so one comparison covers both.
// Typing 42.5 over the seeded 18.6 must give "42.5|42.5"; a save that left the rule alone would
// give "42.5|18.6".
QString repeatingStored(const LineKey& line)
{
    const QString rule = figureOf(gLedgerDatabase, QStringLiteral("select r.Amount from RepeatGLAccTransaction r, "
                                                                 "GLAccountTransaction t where t.GLAccountTransactionID = %1 "
                                                                 "and r.GLAccountID = t.GLAccountID and r.Description = %2")
                                                      .arg(line.id)
                                                      .arg(quoted(line.text)));
    return figureOf(gLedgerDatabase, QStringLiteral("select Amount from GLAccountTransaction where GLAccountTransactionID = %1")
                                         .arg(line.id))
           + QLatin1Char('|') + rule;
}

MeantChanges repeatingMeant(const LineKey& line)
{
    // The rule of the typed line takes its amount; a save of a repeating line sets its start to
    // the line's date and its next date one period on, which re-anchors an older rule.
    std::vector<AllowedChange> allowed = postingPair(line);
    // The posting pair's rules stay in force; this adds the rule row, known by its description,
    // and leaves its other columns, such as the notes, closed.
    allowed.push_back({.table = QStringLiteral("RepeatGLAccTransaction"), .columns = {"Amount", "StartDate", "NextProcessDate"},
                       .row = whereText("Description", line.text)});
    return {allowed, "frmGLAccount"};
}

// ---- The budget -------------------------------------------------------------------------------

void seedBudget()
{
    // Home gets the lines below. Year stays without lines and is there as a second budget for the
    // record bar to move to.
    for (const char* budget : {"1, 'Home', '', 3, '', ''", "2, 'Year', '', 1, '', ''"})
        exec(gLedgerDatabase, QStringLiteral("insert into Budget (BudgetID, Name, Description, PeriodTypeID, Notes, Status) "
                                             "values (%1)")
                                  .arg(budget));
    // Key and line number are the same count, 1 to 5. Power and Rates stand under each other on
    // purpose: they are the one place where two lines that are not totals touch, which openBudget
    // looks for.
    int id = 1;
    for (const auto& [name, amount, status] : {std::tuple{"Salary", 900, "P"}, std::tuple{"TOTAL INCOME", 0, "T"},
                                               std::tuple{"Power", 80, "P"}, std::tuple{"Rates", 200, "P"},
                                               std::tuple{"TOTAL EXPENSE", 0, "T"}}) {
        QString amounts;
        // Builds the twelve month values as one text with a comma before each, so it can follow
        // the account number 0 in the statement: "0, 80, 80" and so on for Power.
        for (int i = 1; i <= 12; ++i)
            amounts += QStringLiteral(", %1").arg(amount);
        exec(gLedgerDatabase, QStringLiteral("insert into BudgetDetail (BudgetDetailID, BudgetID, Name, GLAccountID, Amount1, "
                                             "Amount2, Amount3, Amount4, Amount5, Amount6, Amount7, Amount8, Amount9, "
                                             "Amount10, Amount11, Amount12, LineNumber, Status) values (%1, 1, '%2', 0%3, "
                                             "%4, '%5')")
                                  .arg(id)
                                  .arg(name, amounts)
                                  .arg(id)
                                  .arg(status));
        ++id;
    }
}

// Opens the seeded Home budget by name, or the budget the window chooses itself in the generated
// household.
Opened openBudget(RoadsFixture& f, Home home)
{
    auto* w = f.openCommand<frmBudget>(1, 10, 3);
    Opened o = openOn(w, home == Home::New ? QStringLiteral("Home") : QString(), 1, &frmBudget::grdBudget);
    if (!o.window)
        return o;
    // Both the row and the one below must be items, not headings or totals. In the seeded budget
    // Salary is followed by a total and drops out, so Power is typed at and Rates is the
    // neighbour.
    for (int r = 1; r < o.grid->Rows() - 1 && o.row < 0; ++r)
        if (mduBudgetSheet::KindOf(*o.grid, r) == mduBudget::LineKind::Item && mduBudgetSheet::KindOf(*o.grid, r + 1) == mduBudget::LineKind::Item)
            o.row = r;
    if (o.row < 0)
        return o;
    o.otherRow = o.row + 1;
    o.line.id = valueOf(gLedgerDatabase, QStringLiteral("select BudgetID from Budget where Name = %1")
                                             .arg(quoted(w->cboName()->currentText())))
                    .toLongLong();
    // The item's name identifies the stored line later, together with the budget's key; the line's
    // own key is not used.
    o.line.text = o.grid->TextMatrix(o.row, mduBudgetSheet::ColItem);
    return o;
}

// The typed amount is allowed on the named line alone, while the columns the save works out itself
// are allowed across the budget. A month other than the first that changes on an item line is
// therefore reported.
MeantChanges budgetMeant(const LineKey& line)
{
    // The typed month of the line; a save numbers the budget's lines in their order, links each
    // to its ledger account (made when missing), stores each month's share of the line, and
    // writes the total lines again from the lines.
    const RowTest ofBudget = whereId("BudgetID", line.id);
    return {{{.table = QStringLiteral("BudgetDetail"), .columns = {"Amount1"}, .row = both(ofBudget, whereText("Name", line.text))},
             {.table = QStringLiteral("BudgetDetail"),
              .columns = {"LineNumber", "GLAccountID", "Amount1P", "Amount2P", "Amount3P", "Amount4P", "Amount5P", "Amount6P",
                          "Amount7P", "Amount8P", "Amount9P", "Amount10P", "Amount11P", "Amount12P"},
              .row = ofBudget},
             {.table = QStringLiteral("BudgetDetail"), .row = both(ofBudget, whereText("Status", QStringLiteral("T"))), .added = true},
             {.table = QStringLiteral("GLAccount"), .added = true, .changed = false},
             savedRecord("Budget", line.id)},
            "frmBudget"};
}

// ---- The purchase's lines ---------------------------------------------------------------------

void seedPurchases()
{
    // Market Day has two lines, for a typed row and its neighbour; Corner Shop Run is the second
    // record to move to. Both carry the status T, which leaves their lines open to typing.
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    exec(gProductDatabase, QStringLiteral("insert into Purchase (PurchaseID, Name, PurchaseDate, Status) values "
                                          "(41, 'Market Day', #%1#, 'T')").arg(today));
    exec(gProductDatabase, QStringLiteral("insert into Purchase (PurchaseID, Name, PurchaseDate, Status) values "
                                          "(42, 'Corner Shop Run', #%1#, 'T')").arg(today));
    for (const char* row : {"41, 6, 2, 'L', 3.1, 6.2", "41, 17, 1, 'bottle', 3.3, 3.3", "42, 1, 1, 'kg', 4, 4"})
        exec(gProductDatabase, QStringLiteral("insert into PurchaseDetail (PurchaseID, ShoppingItemID, Qty, Unit, "
                                              "NormalPrice, Total) values (%1)")
                                   .arg(row));
}

// The new purchase has the same name as the seeded one, so both households are opened by the same
// call.
Opened openPurchaseLines(RoadsFixture& f, Home home)
{
    Opened o;
    if (home == Home::TenYears) {
        // Every generated purchase is confirmed, and a confirmed purchase's lines take no typing:
        // this week's purchase is still being made, its lines those of the last one.
        const QString last = valueOf(gProductDatabase, QStringLiteral("select max(PurchaseID) from Purchase"));
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        // The database adds one to the highest key, so after purchase 500 the open one is 501, and
        // the lines copied below take the same number.
        exec(gProductDatabase, QStringLiteral("insert into Purchase (PurchaseID, Name, PurchaseDate, Status) values "
                                              "(%1 + 1, 'Market Day', #%2#, 'T')")
                                   .arg(last, today));
        // The lines are copied without a special price, and their totals are worked out as
        // quantity times normal price, so the purchase starts out agreeing with itself.
        exec(gProductDatabase, QStringLiteral("insert into PurchaseDetail (PurchaseID, ShoppingItemID, Qty, Unit, "
                                              "NormalPrice, SpecialPrice, Total) select %1 + 1, ShoppingItemID, Qty, "
                                              "Unit, NormalPrice, 0, Qty * NormalPrice from PurchaseDetail where "
                                              "PurchaseID = %1")
                                   .arg(last));
    }
    auto* w = f.openCommand<frmPurchase>(1, 2, 1);
    o = openOn(w, QStringLiteral("Market Day"), 1, &frmPurchase::grdPurchase);
    if (!o.window)
        return o;
    // Asked of the window and not looked up by name, as a name such as Market Day need not belong
    // to one purchase alone.
    o.line.id = w->CurrentPurchaseID();
    for (int r = 1; r < o.grid->Rows() - 1 && o.row < 0; ++r)
        if (!o.grid->TextMatrix(r, PColItem).trimmed().isEmpty() && !o.grid->TextMatrix(r + 1, PColItem).trimmed().isEmpty())
            o.row = r;
    if (o.row < 0)
        return o;
    o.otherRow = o.row + 1;
    o.line.text = o.grid->TextMatrix(o.row, PColItem).trimmed();
    return o;
}

// The counterpart of listLineSql for purchases: it reaches the product through the shop item, so a
// line can be found by the name shown in the grid.
QString purchaseLineSql(const QString& columns, const QString& where)
{
    return QStringLiteral("select %1 from PurchaseDetail d, ShoppingItem si, Product p where d.ShoppingItemID = "
                          "si.ShoppingItemID and si.ProductID = p.ProductID and %2 order by d.PurchaseID, p.Name")
        .arg(columns, where);
}

QString isPurchaseLine(const LineKey& line)
{
    return QStringLiteral("d.PurchaseID = %1 and p.Name = %2").arg(line.id).arg(quoted(line.text));
}

// The shop items are looked up when the rule is made, which works after the save too, since a save
// of the quantity leaves the line's item as it was.
MeantChanges purchaseMeant(const LineKey& line)
{
    // The line's total and the purchase's totals follow its quantity; the purchase takes what
    // the window shows of it (its account, pay-by and amount withdrawn).
    const QList<qint64> items = idsOf(gProductDatabase, purchaseLineSql(QStringLiteral("d.ShoppingItemID"), isPurchaseLine(line)));
    return {{{.table = QStringLiteral("PurchaseDetail"), .columns = {"Qty", "Total"},
              .row = both(whereId("PurchaseID", line.id), whereIdIn("ShoppingItemID", items))},
             savedRecord("Purchase", line.id), catalogueLearns(line)},
            "frmPurchase"};
}

// ---- The general ledger's journal -------------------------------------------------------------

void seedJournal()
{
    // The ledgers get their keys from the database, so the lines below and the openers find them
    // by name. Transfers stays empty and gives the record bar a second journal.
    for (const char* name : {"Refunds", "Transfers"})
        exec(gLedgerDatabase, QStringLiteral("insert into GeneralLedger (Name, GeneralLedgerTypeID, UsageCount) values "
                                             "('%1', 1, 0)")
                                  .arg(name));
    const QString day = QDate::currentDate().toString(Qt::ISODate);
    // The two lines balance, 19.99 on each side. The insert selects account and ledger by name, so
    // both names must exist in the household; with one missing it would add no row.
    for (const auto& [account, credit, debit] : {std::tuple{"Everyday Account", 19.99, 0.0}, std::tuple{"Groceries", 0.0, 19.99}})
        exec(gLedgerDatabase, QStringLiteral("insert into Journal (GeneralLedgerID, GLAccountID, Description, Credit, Debit, "
                                             "GLPeriodID, TransactionDate, Status) select g.GeneralLedgerID, a.GLAccountID, "
                                             "'Refund', %1, %2, 3, #%3#, 'P' from GLAccount a, GeneralLedger g where "
                                             "a.Name = '%4' and g.Name = 'Refunds'")
                                  .arg(credit)
                                  .arg(debit)
                                  .arg(day, account));
}

// Looks for a line that already has a debit, because that is the column typed at. In the seeded
// journal this is the Groceries line.
Opened openJournal(RoadsFixture& f, Home home)
{
    auto* w = f.openCommand<frmGeneralLedger>(1, 12, 3);
    Opened o = openOn(w, home == Home::New ? QStringLiteral("Refunds") : QString(), 1, &frmGeneralLedger::grdJournal);
    if (!o.window)
        return o;
    o.line.id = valueOf(gLedgerDatabase, QStringLiteral("select GeneralLedgerID from GeneralLedger where Name = %1")
                                             .arg(quoted(w->cboName()->currentText())))
                    .toLongLong();
    // The line with a debit, the other one of its pair above or below it.
    for (int r = 1; r < o.grid->Rows() && o.row < 0; ++r)
        if (!o.grid->TextMatrix(r, frmGeneralLedger::ColAccount).trimmed().isEmpty()
            && !o.grid->TextMatrix(r, frmGeneralLedger::ColDebit).trimmed().isEmpty())
            o.row = r;
    if (o.row < 0)
        return o;
    // The partner line may stand on either side, so unlike other openers the search runs to the
    // last row, and the neighbour is the row above unless the line is the first.
    o.otherRow = o.row > 1 ? o.row - 1 : o.row + 1;
    o.line.text = o.grid->TextMatrix(o.row, frmGeneralLedger::ColAccount).trimmed();
    return o;
}

MeantChanges journalMeant(const LineKey& line)
{
    // The grid gives the account's name while the Journal row holds its key, so the name is
    // translated before the rule can match the row.
    const qint64 account = valueOf(gLedgerDatabase, QStringLiteral("select GLAccountID from GLAccount where Name = %1")
                                                        .arg(quoted(line.text)))
                               .toLongLong();
    // The line typed at is all the park writes: the other lines keep their rows, keys and notes,
    // and the ledger's own row is not the park's.
    return {{{.table = QStringLiteral("Journal"), .columns = {"Debit"},
              .row = both(whereId("GeneralLedgerID", line.id), whereId("GLAccountID", account))}},
            "frmGeneralLedger"};
}

// ---- The recipe's shopping items --------------------------------------------------------------

void seedRecipes()
{
    // Fish Pie gets two items, for the typed row and its neighbour; Pea Soup is the other recipe
    // to move to. The items are inserted by recipe name because the database hands out the recipe
    // keys.
    for (const char* name : {"Fish Pie", "Pea Soup"})
        exec(gRecipeDatabase, QStringLiteral("insert into Recipe (Name, Description) values ('%1', '')").arg(name));
    // Fish Pie: milk (6) and apples (1); Pea Soup: bread (9).
    for (const auto& [recipe, product] : {std::pair{"Fish Pie", 6}, std::pair{"Fish Pie", 1}, std::pair{"Pea Soup", 9}})
        exec(gRecipeDatabase, QStringLiteral("insert into RecipeItem (Description, IngredientQty, IngredientUnitID, RecipeID, "
                                             "ProductID, Qty, QtyUnitID) select 'x', 1, -1, RecipeID, %1, 2, 1 from Recipe "
                                             "where Name = '%2'")
                                  .arg(product)
                                  .arg(recipe));
}

// The cast gives a null pointer when the form did not open or is of another class, and openOn then
// returns without a window.
Opened openRecipeItems(RoadsFixture& f, Home home)
{
    Opened o = openOn(qobject_cast<frmRecipe*>(f.openFormLoadedPublic(QStringLiteral("frmRecipe"))),
                      home == Home::New ? QStringLiteral("Fish Pie") : QString(), 2, &frmRecipe::grdShoppingItem);
    if (!o.window)
        return o;
    // Both rows must carry the key of a stored item, so blank rows of the grid are not taken for
    // lines.
    for (int r = 1; r < o.grid->Rows() - 1 && o.row < 0; ++r)
        if (o.grid->RowData(r) > 0 && o.grid->RowData(r + 1) > 0)
            o.row = r;
    if (o.row < 0)
        return o;
    o.otherRow = o.row + 1;
    o.line.id = o.grid->RowData(o.row);
    return o;
}

MeantChanges recipeMeant(const LineKey& line)
{
    // The line typed at is all the save writes: the recipe's own row holds nothing it changed.
    return {{{.table = QStringLiteral("RecipeItem"), .columns = {"Qty"}, .row = withId(line.id)}}, "frmRecipe"};
}

// ---- The meal plan ----------------------------------------------------------------------------

void seedMeals()
{
    // The recipe comes first, because each meal row stores its key. Recipes and meals lie in
    // different databases, so the key is fetched here and written into the later statement as a
    // value.
    exec(gRecipeDatabase, QStringLiteral("insert into Recipe (Name, Description) values ('Pie', '')"));
    const QString pie = valueOf(gRecipeDatabase, QStringLiteral("select RecipeID from Recipe where Name = 'Pie'"));
    for (const char* meal : {"Spring Week", "Busy Week"}) {
        exec(gProductDatabase, QStringLiteral("insert into Meal (Name, StartDate) values ('%1', #2026-04-01#)").arg(meal));
        const QString id = valueOf(gProductDatabase, QStringLiteral("select MealID from Meal where Name = '%1'").arg(meal));
        // Two days in each plan make a typed row and a neighbour. The day is put behind a written
        // 0, giving 2026-04-01 and 2026-04-02, so this form holds for days of one digit.
        for (int day : {1, 2})
            exec(gProductDatabase, QStringLiteral("insert into MealItem (MealID, RecipeID, RecipeName, RecipeDatabase, MealTime, "
                                                  "MealTypeID, Notes) values (%1, %2, 'Pie', %3, #2026-04-0%4#, 2, 'Make ahead')")
                                       .arg(id, pie, quoted(gRecipeDatabasePath))
                                       .arg(day));
    }
}

// Runs the command through the registry and then looks the form up by name. A null result from the
// lookup or the cast ends here, and the caller gets no window.
Opened openMeals(RoadsFixture&, Home home)
{
    Opened o;
    EXPECT_TRUE(WindowRegistry::instance().runCommand(1, 8));
    RoadsFixture::settle();
    auto* w = qobject_cast<frmMealOrganizer*>(WindowRegistry::instance().findForm(QStringLiteral("frmMealOrganizer")));
    if (!w)
        return o;
    // Steps the window has put off are run now, in their order, so that the plan is ready before a
    // record is chosen and its grid is read.
    for (int step = 1; step < w->Triggers().size(); ++step)
        w->RunTriggerIfPending(step);
    RoadsFixture::settle();
    o = openOn(w, home == Home::New ? QStringLiteral("Spring Week") : QString(), 1, &frmMealOrganizer::grdMeal);
    for (int r = 1; r < o.grid->Rows() - 1 && o.row < 0; ++r)
        if (!o.grid->TextMatrix(r, frmMealOrganizer::ColRecipe).isEmpty()
            && !o.grid->TextMatrix(r + 1, frmMealOrganizer::ColRecipe).isEmpty())
            o.row = r;
    if (o.row < 0)
        return o;
    o.otherRow = o.row + 1;
    o.line.id = valueOf(gProductDatabase, QStringLiteral("select MealID from Meal where Name = %1")
                                              .arg(quoted(w->cboName()->currentText())))
                    .toLongLong();
    // The date as the grid shows it stands for the line; mealLineWhere and mealMeant read it back
    // into a date, so its spelling does not matter to the query.
    o.line.text = o.grid->TextMatrix(o.row, frmMealOrganizer::ColDate);
    return o;
}

// Matches a whole day with a half-open range, so the time stored with the meal plays no part: 1
// April covers from 2026-04-01 up to but not including 2026-04-02.
QString mealLineWhere(const LineKey& line)
{
    const QDate day = vb::CDate(line.text).date();
    return QStringLiteral("MealID = %1 and MealTime >= #%2# and MealTime < #%3#")
        .arg(line.id)
        .arg(day.toString(Qt::ISODate), day.addDays(1).toString(Qt::ISODate));
}

MeantChanges mealMeant(const LineKey& line)
{
    // The row typed at is all the save writes of the plan's rows, each kept in its row by its
    // key; the plan's own row takes the day of the save, and keeps the texts never written none.
    const QString day = vb::CDate(line.text).date().toString(Qt::ISODate);
    // Compares the beginning of the stored text with the ISO day, so a time behind it does not
    // prevent the match.
    const RowTest typedDay = [day](const RowChange& c) { return textIn(c, "MealTime").startsWith(day); };
    // A plan shown takes its recipes' names again from their books.
    return {{{.table = QStringLiteral("MealItem"), .columns = {"Notes"}, .row = both(whereId("MealID", line.id), typedDay)},
             {.table = QStringLiteral("MealItem"), .columns = {"RecipeName"}},
             {.table = QStringLiteral("Meal"), .columns = {"LastModified"}, .row = withId(line.id)}},
            "frmMealOrganizer"};
}

} // namespace

// The cases are built once and stay in place, which matters because test suites keep pointers to
// the single entries as their parameters.
const std::vector<GridCase>& gridCases()
{
    // Each entry gives its name, whether the cell holds a figure, the column, the text typed, the
    // text expected from the database, the seed, the opener, the reader and the allowed changes.
    // Typed and expected text differ where the window stores more than was typed: 90.5 on a debit
    // is kept as -90.5, and a repeating posting reads "42.5|42.5".
    static const std::vector<GridCase> cases = {
        {"FullList", true, ColQty, "2.5", "2.5", seedWeeklyList,
         [](RoadsFixture& f, Home) { return openList(f, 1, ColQty); },
         [](const LineKey& line) { return valueOf(gProductDatabase, listLineSql(QStringLiteral("sli.PurchaseQty"), isLine(line))); },
         fullListMeant},
        {"FullListNoPrice", true, ColQty, "2.5", "2.5", seedWeeklyList,
         [](RoadsFixture& f, Home) { return openListWithoutPrices(f); },
         [](const LineKey& line) { return valueOf(gProductDatabase, listLineSql(QStringLiteral("sli.PurchaseQty"), isLine(line))); },
         fullListMeant, false},
        {"Pickup", true, ColNormal, "3.25", "3.25", seedWeeklyList,
         [](RoadsFixture& f, Home) { return openList(f, 0, ColNormal); },
         [](const LineKey& line) {
             // Reads the price from the shop item through the list's line, since that is where the
             // pickup page stores it.
             return valueOf(gProductDatabase, listLineSql(QStringLiteral("si.NormalPrice"), isLine(line)));
         },
         pickupMeant},
        {"Register", true, 4, "90.5", "-90.5", seedRegister, openRegister, registerStored, registerMeant},
        {"StatementLines", true, 4, "90.5", "-90.5", seedRegister, openStatementLines, registerStored, registerMeant},
        {"LedgerAccount", true, frmGLAccount::ColAmount, "42.5", "42.5", seedPostings, openLedgerAccount,
         [](const LineKey& line) {
             return figureOf(gLedgerDatabase, QStringLiteral("select Amount from GLAccountTransaction where "
                                                            "GLAccountTransactionID = %1")
                                                 .arg(line.id));
         },
         ledgerMeant},
        {"RepeatingPostings", true, frmGLAccount::ColAmount, "42.5", "42.5|42.5", seedRepeatingPostings,
         openRepeatingPosting, repeatingStored, repeatingMeant},
        {"PurchaseLines", true, PColQty, "2.5", "2.5", seedPurchases, openPurchaseLines,
         [](const LineKey& line) {
             return valueOf(gProductDatabase, purchaseLineSql(QStringLiteral("d.Qty"), isPurchaseLine(line)));
         },
         purchaseMeant},
        {"Journal", true, frmGeneralLedger::ColDebit, "21.5", "21.5", seedJournal, openJournal,
         [](const LineKey& line) {
             // Reads the debit by ledger and account name, so a ledger with two lines on one
             // account would give the first of them.
             return figureOf(gLedgerDatabase, QStringLiteral("select j.Debit from Journal j, GLAccount a where j.GLAccountID = "
                                                            "a.GLAccountID and j.GeneralLedgerID = %1 and a.Name = %2")
                                                 .arg(line.id)
                                                 .arg(quoted(line.text)));
         },
         journalMeant},
        {"Budget", true, mduBudgetSheet::FirstPeriodCol, "120.5", "120.5", seedBudget, openBudget,
         [](const LineKey& line) {
             // Amount1 belongs to the first period column, the one typed at in this case.
             return figureOf(gLedgerDatabase, QStringLiteral("select Amount1 from BudgetDetail where BudgetID = %1 and Name = %2")
                                                 .arg(line.id)
                                                 .arg(quoted(line.text)));
         },
         budgetMeant},
        {"RecipeItems", true, frmRecipe::ColQty, "2.5", "2.5", seedRecipes, openRecipeItems,
         [](const LineKey& line) {
             return valueOf(gRecipeDatabase, QStringLiteral("select Qty from RecipeItem where RecipeItemID = %1").arg(line.id));
         },
         recipeMeant},
        {"Meals", false, frmMealOrganizer::ColNotes, "Bring dessert", "Bring dessert", seedMeals, openMeals,
         [](const LineKey& line) {
             return valueOf(gProductDatabase, QStringLiteral("select Notes from MealItem where %1").arg(mealLineWhere(line)));
         },
         mealMeant},
    };
    return cases;
}

// Names are compared as strings, because comparing the character pointers would compare addresses.
// An unknown name is recorded as a failure and gets an empty case, whose static storage keeps the
// reference valid.
const GridCase& gridNamed(const char* name)
{
    for (const GridCase& g : gridCases())
        if (std::string(g.name) == name)
            return g;
    static const GridCase none{};
    ADD_FAILURE() << "no grid " << name;
    return none;
}

// ---- The generated household --------------------------------------------------------------------

QString tenYearHousehold()
{
    // Made once per ctest run by the fixture TenYearHousehold; a test run by hand that finds none
    // made for this program makes its own, once per process.
    static const QString shared =
        testdb::sharedTenYearHousehold(QStringLiteral(CW_BINARY_DIR), QCoreApplication::applicationFilePath());
    // An empty result means there is no shared household for this program, and the steps below
    // make one.
    if (!shared.isEmpty())
        return shared;
    // Static, so the folder outlives the test that made it and later tests of the process reuse
    // it; QTemporaryDir removes it when the process ends.
    static std::unique_ptr<QTemporaryDir> made;
    static QString error;
    // Making the household is tried once. If it fails, the error is kept, so later callers report
    // the same text at once instead of trying again.
    if (!made && error.isEmpty()) {
        made = std::make_unique<QTemporaryDir>();
        error = testdb::makeTenYearHousehold(made->path());
    }
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    // The empty path after a failure is what copyTenYearHousehold tests for before it touches the
    // test's own files.
    return error.isEmpty() ? made->path() + QStringLiteral("/Databases") : QString();
}

// Each test works on its own copy, so what it types does not reach the household shared with other
// tests.
void copyTenYearHousehold(testdb::TestHousehold& home)
{
    const QString from = tenYearHousehold();
    ASSERT_FALSE(from.isEmpty());
    // The files are about to be replaced, so the databases that hold them open are closed first.
    home.closeAll();
    ASSERT_TRUE(copyTree(from, home.databasesFolder()));
}

// The copy has to happen at this moment, before the databases are opened, or the program would go
// on with the files of the new household.
void RoadsFixture::beforeDatabasesOpen()
{
    if (home() == Home::TenYears)
        copyTenYearHousehold(household());
}

// Leaves the editor open with the new text in it, so the cell has not taken the typing yet; how it
// is left is up to the caller. Focus decides where the keys go, so the click has to have opened an
// editor.
void RoadsFixture::typeWithoutLeaving(ctlEditGrid* grid, int row, int col, const QString& text)
{
    clickCell(grid, row, col);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    // What the cell holds is selected first, so the typing replaces it instead of joining it. An
    // editor that is no line edit gets Ctrl+A for the same purpose.
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->selectAll();
    else
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    // The focus is asked for again rather than reusing the editor found above. An empty text sends
    // no key and leaves the old content selected, so that one Backspace afterwards erases it.
    QTest::keyClicks(QApplication::focusWidget(), text);
}

// Clicks the button on the toolbar with the mouse instead of calling the save, so an open editor
// meets the same events as when a person saves in the middle of typing.
void RoadsFixture::pressToolbarSave()
{
    auto* bar = main().findChild<QToolBar*>(QStringLiteral("tbToolBar"));
    ASSERT_NE(bar, nullptr);
    // The button is found through its action, and a missing action or button stops here with a
    // failed assertion.
    QWidget* save = bar->widgetForAction(main().findChild<QAction*>(QStringLiteral("mnu2_1")));
    ASSERT_NE(save, nullptr);
    clickAt(save, save->rect().center());
    settle();
}

// Must be called before the road that switches windows is taken; takeRoad asserts that this other
// window is there.
QWidget* RoadsFixture::openOtherWindow()
{
    m_otherWindow = openFormLoaded(QStringLiteral("frmShop"));
    return m_otherWindow;
}

// Brings a window to the front by mouse, through the menu bar and the menu's own entry, so the
// leaving window loses focus as it does for a person.
void RoadsFixture::chooseFromWindowMenu(QWidget* window)
{
    QMenuBar* bar = main().menuBar();
    QMenu* menu = main().windowMenu();
    clickAt(bar, bar->actionGeometry(menu->menuAction()).center());
    settle();
    ASSERT_TRUE(menu->isVisible()) << "the Window menu did not open";
    // The menu names a window by its whole caption, behind its number's access key ("&1 ").
    const QString caption = window->windowTitle();
    // Undoes the menu's own marks before comparing: "&2 Salt && Pepper" becomes "Salt & Pepper".
    // The pattern takes one digit, and the text is a copy, so the action keeps its caption.
    const auto entryText = [](const QAction* a) {
        return a->text().remove(QRegularExpression(QStringLiteral("^&\\d "))).replace(QStringLiteral("&&"), QStringLiteral("&"));
    };
    // The property marks the entries that stand for windows, so a command of the menu that happens
    // to read like a caption is not clicked.
    for (QAction* a : menu->actions())
        if (a->property("windowEntry").toBool() && entryText(a) == caption) {
            clickAt(menu, menu->actionGeometry(a).center());
            settle();
            auto* area = main().findChild<QMdiArea*>();
            ASSERT_NE(area, nullptr);
            ASSERT_NE(area->activeSubWindow(), nullptr);
            // Checks that the click really switched, since a road that stayed in the same window
            // would test nothing about leaving it.
            EXPECT_EQ(area->activeSubWindow()->widget(), window) << "the Window menu did not bring "
                                                                  << caption.toStdString() << " to the front";
            return;
        }
    // Closes the menu when no entry fits, so that it does not stay open and catch the input of
    // later steps.
    menu->hide();
    ADD_FAILURE() << "no Window menu entry " << caption.toStdString();
}

// Expects an open editor with the typed text in it. The first five roads end with the toolbar's
// Save; closing, refreshing and the record bar press no Save, and the answer to a question they
// raise has to be prepared before the call.
void RoadsFixture::takeRoad(Out out, Opened& opened, const GridCase& grid)
{
    frmRecordFrame* w = opened.window;
    ctlEditGrid* g = opened.grid;
    switch (out) {
    case Out::TabToEnd: {
        // Tab from cell to cell until the line is left.
        for (int i = 0; i < g->Cols() + 2 && g->Row() == opened.row; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            settle();
        }
        pressToolbarSave();
        break;
    }
    case Out::Enter:
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        settle();
        pressToolbarSave();
        break;
    case Out::ClickOtherRow:
        // Clicks the same column in the neighbour row the opener chose, so the typed line is left
        // by moving to another line.
        clickCell(g, opened.otherRow, grid.col);
        settle();
        pressToolbarSave();
        break;
    case Out::SwitchWindow:
        ASSERT_NE(m_otherWindow.data(), nullptr);
        // Goes to the other window and back again before saving, because the toolbar's Save has to
        // meet the window that was typed in.
        chooseFromWindowMenu(m_otherWindow);
        chooseFromWindowMenu(w);
        pressToolbarSave();
        break;
    case Out::ToolbarSave:
        pressToolbarSave();
        break;
    case Out::CloseYes:
        // The parent is the frame around the record window inside the main window; closing it is
        // closing by the frame and not by the window's Close button.
        w->parentWidget()->close();
        settle();
        break;
    case Out::RefreshYes:
        ASSERT_TRUE(w->cmdRefresh()->isVisible()) << "the window shows no Refresh button";
        clickAt(w->cmdRefresh(), w->cmdRefresh()->rect().center());
        settle();
        break;
    case Out::RecordBarYes: {
        QScrollBar* bar = w->sclRecordMove();
        ASSERT_TRUE(bar->isVisible());
        // The arrow away from the end the bar stands at.
        const bool forward = bar->value() < bar->maximum();
        // The points lie 4 pixels inside the end of the bar, on its arrow: a bar 100 wide and 16
        // high is clicked at (96, 8) forwards or (4, 8) backwards.
        const QPoint arrow = forward ? QPoint(bar->width() - 4, bar->height() / 2) : QPoint(4, bar->height() / 2);
        clickAt(bar, arrow);
        settle();
        break;
    }
    }
}

// Exceptions by window and table, read by unmeantChanges. An entry without a natural key would
// excuse empty text written over Null; one with a natural key would excuse rows stored again under
// new keys.
const std::vector<StillAllowed>& stillAllowed()
{
    // No window's save writes '' over Null or rewrites rows under new keys any more.
    static const std::vector<StillAllowed> entries = {};
    return entries;
}

// Returns one text of complaints, empty when what changed since the dump is what the road meant to
// change. The steps narrow the list in turn, so their order matters: exceptions first, then the
// refusals no rule can excuse, then the allowed changes, and last the books.
QString RoadsFixture::unmeantChanges(const testdb::HouseholdDump& before, const MeantChanges& meant)
{
    QList<RowChange> changes = testdb::compare(before, dump());
    // The windows' work tables mirror a grid while it is edited: scratch, written as they like.
    QStringList scratch;
    // Work tables are recognised from the schema and not from a list of names, so a new one is
    // covered once it is marked there.
    for (schema::DatabaseKind kind : {schema::DatabaseKind::Product, schema::DatabaseKind::Bank, schema::DatabaseKind::Ledger,
                                      schema::DatabaseKind::Recipe})
        for (const schema::Table& t : schema::schemaOf(kind).tables)
            if (t.workTable)
                scratch << QString::fromLatin1(t.name);
    // Rows written again are tolerated in scratch tables from the start; exceptions of the window
    // are added to them below.
    QStringList nullsWrittenEmpty, writtenAgain = scratch;
    for (const StillAllowed& entry : stillAllowed()) {
        // An exception counts for its own window. A caller that means no change passes an empty
        // window name and gets no exception of a named window.
        if (meant.window != entry.window)
            continue;
        if (entry.naturalKey.isEmpty()) {
            nullsWrittenEmpty << QString::fromLatin1(entry.table);
        } else {
            // Pairs a removed row with the added one that has the same natural key, so a row
            // stored under a new key is judged by what differs in it and not as a loss and a gain.
            changes = testdb::matchRewrittenRows(changes, QString::fromLatin1(entry.table), entry.naturalKey);
            writtenAgain << QString::fromLatin1(entry.table);
        }
    }
    // The rows of the tables the window still writes '' over Null in: those columns are let go.
    QList<RowChange> stillWritten;
    // Goes from the end, because taking an entry out shifts those behind it; prepending restores
    // the order. With matches at 1 and 3, 3 is taken first and 1 is put before it.
    for (qsizetype i = changes.size() - 1; i >= 0; --i)
        if (nullsWrittenEmpty.contains(changes[i].table, Qt::CaseInsensitive))
            stillWritten.prepend(changes.takeAt(i));
    // The result is dropped on purpose: for these tables the empty texts over Null are excused,
    // and what else changed in their rows goes back into the list further down.
    testdb::takeNullsWrittenEmpty(stillWritten);
    // No rule of the road's allows these.
    QStringList refused = testdb::takeRowsWrittenAgain(changes, writtenAgain);
    // Here the result is kept, so empty text written over Null in a table that is neither scratch
    // nor excused is reported even if a rule allows that column.
    refused << testdb::takeNullsWrittenEmpty(changes, scratch);
    changes << stillWritten;

    // A copy, because the scratch tables get their own rules added for this comparison and the
    // caller's rules are constant.
    std::vector<AllowedChange> allowed = meant.allowed;
    for (const QString& table : scratch) {
        allowed.push_back({.table = table, .added = true, .removed = true});
        // A work table made again is dated again.
        allowed.push_back({.table = QStringLiteral("cw_tabledef"),
                           .row = [table](const RowChange& c) { return textIn(c, "name").compare(table, Qt::CaseInsensitive) == 0; },
                           .added = true,
                           .removed = true});
    }
    const QString rest = testdb::describe(testdb::unexpected(changes, allowed));
    // An empty description is not added, as it would leave a line break in a result that has to be
    // empty when nothing is wrong.
    if (!rest.isEmpty())
        refused << rest;
    // Checked here as well as in TearDown, so a disagreement shows together with the changes that
    // led to it.
    refused << booksApart();
    return refused.join(QLatin1Char('\n'));
}

// Compares ledger and bank as they stand now. With either database not open there is nothing to
// compare, and the list is empty.
QStringList RoadsFixture::booksApart()
{
    QStringList apart;
    if (gLedgerDatabase && gBankDatabase)
        for (const QString& line : testdb::booksDisagree(*gLedgerDatabase, *gBankDatabase))
            apart << QStringLiteral("the books disagree: ") + line;
    return apart;
}

// The books are compared before the base class takes the household down, while both databases can
// still be read. An expectation is used and not an assertion, because an assertion would return
// here and skip the base class's own clearing up.
void RoadsFixture::TearDown()
{
    // Every road ends with the books agreeing, also one whose test compares no dump.
    EXPECT_EQ(booksApart().join(QLatin1Char('\n')).toStdString(), "");
    WindowTest::TearDown();
}

} // namespace cw::test
