/*
 * Tests the catalogue's table classes against a real test household: the column list used for
 * inserts, the next free key, status changes by name, the undo log written on deletion, and a
 * query over producers and countries. A table object is first given a database with SetDatabase. A
 * look-up, seek or query then makes a row current, and the getters, Rec2Str and Delete work on
 * that row. The tests rely on this order.
 */
#include "lib/Globals.h"
#include "tables/catalogue/clsCategory.h"
#include "tables/catalogue/clsCategorySuperGroup.h"
#include "tables/catalogue/clsIngredient.h"
#include "tables/catalogue/clsProducer.h"
#include "tables/catalogue/clsProduct.h"
#include "tables/catalogue/clsProductNutritionalItem.h"
#include "tables/catalogue/clsqryProducer.h"
#include "tests/support/ScriptedMessageService.h"
#include "tests/support/db/TestHousehold.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <memory>

using namespace cw;
using cw::test::ScriptedMessageService;
using cw::testdb::DatabaseKind;
using cw::testdb::TestHousehold;

namespace {

// The category window and the shopping-list window insert categories with FieldNameStr as the
// column list and the key first; a name out of place stores a value in the wrong column.
TEST(CatalogueTables, CategoryInsertsFollowFieldNameStr)
{
    TestHousehold home;
    ScriptedMessageService boxes;
    clsCategory category;
    category.SetDatabase(&home.product());

    EXPECT_EQ(category.FieldNameStr(), QStringLiteral("CategoryID,Name,Description,CategorySubGroupID,NutritionFactInd,"
                                                      "Notes,LastModified,UsageCount,Status"));

    // User keys count down from -2: GetLastEditID is -1 while no key is negative.
    EXPECT_EQ(category.GetLastEditID(), -1);
    // The next key is one below the lowest in use: -1 - 1 = -2 for the first user row.
    const qint32 first = category.GetLastEditID() - 1;
    EXPECT_EQ(first, -2);
    // The values follow FieldNameStr position by position: key, name, description, sub group 2,
    // 'Y', empty notes, date, usage count 0, empty status. A changed column order must be matched
    // here.
    ASSERT_TRUE(home.product().Execute(QStringLiteral("insert into Category (") + category.FieldNameStr() +
                                       QStringLiteral(") values (") + QString::number(first) +
                                       QStringLiteral(", 'Spices', 'Dried herbs', 2, 'Y', '', #12/13/2026#, 0, '')")));
    ASSERT_TRUE(home.product().Execute(QStringLiteral("insert into Category (") + category.FieldNameStr() +
                                       QStringLiteral(") values (-5, 'Oils', 'Oils', 2, 'Y', '', #12/13/2026#, 0, '')")));
    // The keys are now -2 and -5. The result is the lowest key and not a count of rows, so gaps do
    // no harm and the next key would be -6.
    EXPECT_EQ(category.GetLastEditID(), -5);

    // The look-up also makes the found row current: the getters below read Spices, although Oils
    // was inserted last.
    EXPECT_EQ(category.GetIDByName(QStringLiteral("Spices")), -2);
    EXPECT_EQ(category.GetDescription(), QStringLiteral("Dried herbs"));
    EXPECT_EQ(category.GetCategorySubGroupID(), 2);
    EXPECT_EQ(category.GetNutritionFactInd(), QStringLiteral("Y"));
    // Rec2Str gives the eight values after the key, in the same order.
    const QString rec = category.Rec2Str();
    // Texts are quoted and numbers are not, but have a blank before them. The last quote of this
    // prefix opens the LastModified value, whose format is left open.
    EXPECT_TRUE(rec.startsWith(QStringLiteral("'Spices','Dried herbs', 2,'Y','','"))) << rec.toStdString();
    // The first quote closes the date; usage count 0 and the empty status follow.
    EXPECT_TRUE(rec.endsWith(QStringLiteral("', 0,''"))) << rec.toStdString();
    EXPECT_TRUE(boxes.shown().isEmpty());
}

// One row per class with a Name and a Status column: the letter is written on the named row only.
struct StatusCase {
    const char* name;
    const char* table;
    // Column list and values are pasted into one insert, so the two strings must agree in number
    // and order.
    const char* insertColumns;
    const char* insertValues;   // a row named "Zzz Test Row"
    // Builds the table object of the case, held by its base class so that one loop can handle the
    // four classes.
    std::function<std::unique_ptr<clsTableClass>()> make;
    // Casts the object to its concrete class before the call. The cast is unchecked, so it must
    // name the same class that make builds.
    std::function<bool(clsTableClass&, const QString&, const QString&)> setStatus;
};

TEST(CatalogueTables, SetStatusByNameWritesTheNamedRowOnly)
{
    const StatusCase cases[] = {
        {"Product", "Product", "ProductID,Name,Status", "-3, 'Zzz Test Row', 'B'",
         [] { return std::make_unique<clsProduct>(); },
         [](clsTableClass& c, const QString& n, const QString& s) { return static_cast<clsProduct&>(c).SetStatusByName(n, s); }},
        {"Category", "Category", "CategoryID,Name,Status", "-3, 'Zzz Test Row', ''",
         [] { return std::make_unique<clsCategory>(); },
         [](clsTableClass& c, const QString& n, const QString& s) { return static_cast<clsCategory&>(c).SetStatusByName(n, s); }},
        {"CategorySuperGroup", "CategorySuperGroup", "CategorySuperGroupID,Name,Status", "9, 'Zzz Test Row', ''",
         [] { return std::make_unique<clsCategorySuperGroup>(); },
         [](clsTableClass& c, const QString& n, const QString& s) {
             return static_cast<clsCategorySuperGroup&>(c).SetStatusByName(n, s);
         }},
        {"Ingredient", "Ingredient", "IngredientID,Name,Status", "9, 'Zzz Test Row', ''",
         [] { return std::make_unique<clsIngredient>(); },
         [](clsTableClass& c, const QString& n, const QString& s) { return static_cast<clsIngredient&>(c).SetStatusByName(n, s); }},
    };
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new household per case, so no row changed by an earlier case can be counted here.
        TestHousehold home;
        ASSERT_TRUE(home.insert(DatabaseKind::Product, QString::fromLatin1(c.table), QString::fromLatin1(c.insertColumns),
                                {QString::fromLatin1(c.insertValues)}));
        ScriptedMessageService boxes;
        std::unique_ptr<clsTableClass> cls = c.make();
        cls->SetDatabase(&home.product());
        // Searches the whole table for 'P', so a status written to a wrong row would be found too.
        const QString countP = QStringLiteral("select * from ") + QString::fromLatin1(c.table) + QStringLiteral(" where Status='P'");

        // An unknown name must give false and change nothing: the query on the next line still
        // finds no row, which ExecuteSQL reports as false.
        EXPECT_FALSE(c.setStatus(*cls, QStringLiteral("No Such Row"), QStringLiteral("P")));
        EXPECT_FALSE(cls->TableObject().ExecuteSQL(countP));

        EXPECT_TRUE(c.setStatus(*cls, QStringLiteral("Zzz Test Row"), QStringLiteral("P")));
        ASSERT_TRUE(cls->TableObject().ExecuteSQL(countP));
        // Exactly one row has the letter now, and the next check shows that it is the named one.
        EXPECT_EQ(cls->TableObject().RecordCount(), 1);
        EXPECT_EQ(cls->TableObject().GetField(QStringLiteral("Name")).toString(), QStringLiteral("Zzz Test Row"));
        EXPECT_TRUE(boxes.shown().isEmpty());
    }
}

// ProductNutritionalItem has neither Name nor Status: the name look-up finds nothing, and
// SetStatusByName says so instead of writing anything.
TEST(CatalogueTables, SetStatusByNameOnATableWithoutNamesFails)
{
    TestHousehold home;
    ScriptedMessageService boxes;
    clsProductNutritionalItem item;
    item.SetDatabase(&home.product());
    // Only the result is checked; unlike its neighbours, this test does not require that no
    // message was shown.
    EXPECT_FALSE(item.SetStatusByName(QStringLiteral("Energy"), QStringLiteral("D")));
}

// Deletes one product and reads the undo file back. The file lies in gUndoFolder under the table's
// name and holds the column list on its first line and the deleted row's values on the next.
TEST(CatalogueTables, DeleteWritesTheRowToTheUndoLog)
{
    TestHousehold home;
    QTemporaryDir undo;
    // gUndoFolder is a global that other code reads as well, so its value is kept and put back in
    // the last line.
    const QString savedUndo = cw::gUndoFolder;
    // The slash is needed because the table name is appended directly to the folder.
    cw::gUndoFolder = undo.path() + QLatin1Char('/');
    ASSERT_TRUE(home.insert(DatabaseKind::Product, QStringLiteral("Product"), QStringLiteral("ProductID,Name,CategoryID,Status"),
                            {QStringLiteral("-7, 'Home Made Jam', 8, 'B'")}));
    ScriptedMessageService boxes;
    clsProduct product;
    product.SetDatabase(&home.product());
    ASSERT_TRUE(product.OpenRecordSet(QStringLiteral("Product"), 1));
    // Delete takes no key: it removes the current row, so the seek must come first.
    ASSERT_TRUE(product.SeekRecord(QStringLiteral("PrimaryKey"), QStringLiteral("-7")));
    EXPECT_TRUE(product.Delete());
    // -1 is the answer for a name that is not found; the row's own key was -7.
    EXPECT_EQ(product.GetIDByName(QStringLiteral("Home Made Jam")), -1);

    QFile log(cw::gUndoFolder + QStringLiteral("Product"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // Lines end in CR LF. Splitting leaves an empty piece after the last one, which SkipEmptyParts
    // drops, so two lines count as two.
    const QStringList lines = QString::fromUtf8(log.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], product.FieldNameStr());
    // Only key and name are compared; the columns after them are left open.
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("-7,'Home Made Jam'"))) << lines[1].toStdString();
    EXPECT_TRUE(boxes.shown().isEmpty());
    cw::gUndoFolder = savedUndo;
}

// The query's columns that both tables carry are read under their qualified names.
TEST(CatalogueTables, ProducerQueryReadsProducerAndCountryColumns)
{
    TestHousehold home;
    // The producer refers to country 2, which the household already holds. The name New Zealand
    // expected below is not in this row and comes from there.
    ASSERT_TRUE(home.insert(DatabaseKind::Product, QStringLiteral("Producer"),
                            QStringLiteral("ProducerID,Name,CountryID,Postcode,eMailAddress"),
                            {QStringLiteral("1, 'Hill Farm Dairy', 2, '3000', 'sales@hillfarm.example'")}));
    ScriptedMessageService boxes;

    clsqryProducer query;
    query.SetDatabase(&home.product());
    ASSERT_TRUE(query.ExecuteSQL(QStringLiteral("select * from qryProducer")));
    EXPECT_EQ(query.GetProducerID(), 1);
    EXPECT_EQ(query.GetProducerName(), QStringLiteral("Hill Farm Dairy"));
    // Both tables have a CountryID; each getter reads its own, and for this row both give 2.
    EXPECT_EQ(query.GetProducerCountryID(), 2);
    EXPECT_EQ(query.GetCountryCountryID(), 2);
    EXPECT_EQ(query.GetCountryName(), QStringLiteral("New Zealand"));
    EXPECT_EQ(query.GetPostcode(), QStringLiteral("3000"));

    clsProducer producer;
    producer.SetDatabase(&home.product());
    // The same row through the plain table class: the look-up returns its key and makes it current
    // for the e-mail getter.
    EXPECT_EQ(producer.GetIDByName(QStringLiteral("Hill Farm Dairy")), 1);
    EXPECT_EQ(producer.Getemailaddress(), QStringLiteral("sales@hillfarm.example"));
    EXPECT_TRUE(boxes.shown().isEmpty());
}

} // namespace
