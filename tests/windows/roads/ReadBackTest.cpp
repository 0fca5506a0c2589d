#include "tests/windows/roads/GridRoads.h"

#include "data/DatabaseGlobals.h"
#include "shell/ShellGlobals.h"
#include "tests/support/LocaleScope.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <sqlite3.h>

#include <functional>
#include <ostream>

// A save that went through while the household kept another value: a file whose table puts a
// column back after every update, as a write that was never stored. The window must not say
// "Record saved." over it: one box names the field or line, the typing stays, Update stays lit,
// and once the household takes the value the next Update stores it and says so.

namespace cw::test {
namespace {

// While it lives, `table` in the database file at `file` keeps `column` as it was after every
// update: a trigger made on the file through a connection of its own, as another program would.
class KeepsColumn {
public:
    KeepsColumn(const QString& file, const char* table, const char* column)
    {
        EXPECT_EQ(sqlite3_open(file.toUtf8().constData(), &m_raw), SQLITE_OK);
        const QString sql = QStringLiteral("CREATE TRIGGER cw_keeps AFTER UPDATE OF %2 ON %1 BEGIN UPDATE %1 SET %2 = "
                                           "old.%2 WHERE rowid = new.rowid; END")
                                .arg(QLatin1String(table), QLatin1String(column));
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(m_raw, sql.toUtf8().constData(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
    }
    ~KeepsColumn() { drop(); }
    void drop()
    {
        if (!m_raw)
            return;
        EXPECT_EQ(sqlite3_exec(m_raw, "DROP TRIGGER cw_keeps", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(m_raw);
        m_raw = nullptr;
    }

private:
    sqlite3* m_raw = nullptr;
};

struct Case {
    const char* grid;                 // the case of the table of roads typed into
    std::function<QString()> file;    // the database file of the column kept
    const char* table;
    const char* column;
    std::function<QString(int row)> named;   // what the box names of the line typed on `row`
};

const Case kCases[] = {
    {"Journal", [] { return gLedgerDatabasePath; }, "Journal", "Debit", [](int row) { return QStringLiteral("line %1: Debit").arg(row); }},
    {"FullList", [] { return gProductDatabasePath; }, "ShoppingListItem", "PurchaseQty", [](int) { return QStringLiteral(": Qty"); }},
    {"Budget", [] { return gLedgerDatabasePath; }, "BudgetDetail", "Amount1", [](int row) { return QStringLiteral("line %1 (").arg(row); }},
    {"LedgerAccount", [] { return gLedgerDatabasePath; }, "GLAccountTransaction", "Amount",
     [](int row) { return QStringLiteral("row %1: Amount").arg(row); }},
    {"Register", [] { return gBankDatabasePath; }, "BankAccountTransaction", "Amount",
     [](int row) { return QStringLiteral("line %1: Debit").arg(row); }},
    {"StatementLines", [] { return gBankDatabasePath; }, "BankAccountTransaction", "Amount", [](int) { return QStringLiteral(": Debit"); }},
    {"PurchaseLines", [] { return gProductDatabasePath; }, "PurchaseDetail", "Qty", [](int) { return QStringLiteral(": Qty"); }},
    {"RecipeItems", [] { return gRecipeDatabasePath; }, "RecipeItem", "Qty", [](int) { return QStringLiteral(": Qty"); }},
    {"Meals", [] { return gProductDatabasePath; }, "MealItem", "Notes", [](int) { return QStringLiteral(": Meal Notes"); }},
};

void PrintTo(const Case* c, std::ostream* os)
{
    *os << c->grid;
}

class ReadBack : public RoadsFixture, public ::testing::WithParamInterface<const Case*> {
protected:
    Home home() const override { return Home::New; }
    void seed() override
    {
        if (const auto& s = gridNamed(GetParam()->grid).seed)
            s();
    }
};

TEST_P(ReadBack, ALineTheHouseholdKeptOtherwiseIsNamedAndTheNextUpdateStoresIt)
{
    const Case& c = *GetParam();
    const GridCase& g = gridNamed(c.grid);
    LocaleScope locale(QLocale(QLocale::English, QLocale::UnitedStates));
    Opened opened = g.open(*this, Home::New);
    ASSERT_NE(opened.window, nullptr);
    ASSERT_GE(opened.row, 1);
    const QString before = g.stored(opened.line);

    KeepsColumn keeps(c.file(), c.table, c.column);
    boxes.clear();
    {
        const StatusWords said(main());
        typeWithoutLeaving(opened.grid, opened.row, g.col, QString::fromLatin1(g.typed));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        settle();
        pressToolbarSave();
        EXPECT_FALSE(said.savedSaid()) << said.all().toStdString();
    }
    EXPECT_EQ(g.stored(opened.line), before);
    ASSERT_FALSE(boxes.shown().isEmpty());
    EXPECT_TRUE(boxes.lastText().contains(c.named(opened.row))) << boxes.lastText().toStdString();
    EXPECT_TRUE(boxes.lastText().contains(QLatin1String("What you typed is still in the window")));
    EXPECT_TRUE(opened.window->cmdSave()->isEnabled()) << "Update stays lit";

    keeps.drop();
    boxes.clear();
    const StatusWords said(main());
    pressToolbarSave();
    EXPECT_EQ(g.stored(opened.line).toStdString(), g.expected) << questions().join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(said.savedSaid()) << said.all().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Lines, ReadBack, ::testing::ValuesIn([] {
                             std::vector<const Case*> v;
                             for (const Case& c : kCases)
                                 v.push_back(&c);
                             return v;
                         }()),
                         [](const ::testing::TestParamInfo<const Case*>& info) { return std::string(info.param->grid); });

// The same of a field: the shop's description typed, the household keeping its own.
class ReadBackField : public RoadsFixture {
protected:
    Home home() const override { return Home::New; }
};

TEST_F(ReadBackField, AFieldTheHouseholdKeptOtherwiseIsNamedAndStaysAChange)
{
    LocaleScope locale(QLocale(QLocale::English, QLocale::UnitedStates));
    frmRecordFrame* w = openRecordWindow(QStringLiteral("frmShop"));
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->Model().isStored());
    const qint32 shop = w->Model().key().toInt();
    const auto stored = [shop] {
        return valueOf(gProductDatabase, QStringLiteral("select Description from Shop where ShopID=%1").arg(shop));
    };
    const QString before = stored();
    auto* description = w->findChild<QLineEdit*>(QStringLiteral("txtDescription"));
    ASSERT_NE(description, nullptr);

    KeepsColumn keeps(gProductDatabasePath, "Shop", "Description");
    clickAt(description, description->rect().center());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Open late on Thursdays"));
    boxes.clear();
    {
        const StatusWords said(main());
        clickAt(w->cmdSave(), w->cmdSave()->rect().center());
        settle();
        EXPECT_FALSE(said.savedSaid()) << said.all().toStdString();
    }
    EXPECT_EQ(stored(), before);
    ASSERT_EQ(boxes.shown().size(), 2) << questions().join(QStringLiteral(" | ")).toStdString();   // the question, the box
    EXPECT_TRUE(boxes.lastText().contains(QLatin1String("\nDescription\n"))) << boxes.lastText().toStdString();
    EXPECT_EQ(description->text(), QStringLiteral("Open late on Thursdays"));
    EXPECT_TRUE(w->RecordChanged());
    EXPECT_TRUE(w->cmdSave()->isEnabled());

    keeps.drop();
    boxes.clear();
    const StatusWords said(main());
    clickAt(w->cmdSave(), w->cmdSave()->rect().center());
    settle();
    EXPECT_EQ(stored(), QStringLiteral("Open late on Thursdays"));
    EXPECT_TRUE(said.savedSaid()) << said.all().toStdString();
    EXPECT_FALSE(w->RecordChanged());
}

} // namespace
} // namespace cw::test
