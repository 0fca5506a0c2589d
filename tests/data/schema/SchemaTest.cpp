#include "data/DataError.h"
#include "data/Recordset.h"
#include "data/clsDatabase.h"
#include "data/schema/mduSchema.h"
#include "lib/ProgramVersion.h"
#include "tests/support/ScriptedMessageService.h"
#include "tests/support/db/TestHousehold.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

// The databases a new household starts with, read back through the data layer.

namespace {

using cw::schema::DatabaseKind;
using cw::testdb::TestHousehold;

struct Opened {
    std::unique_ptr<cw::Recordset> rs;
    bool failed = false;
};

// Opens a snapshot; a refused statement leaves the set empty (the data layer's box is recorded by
// the scripted message service).
Opened open(cw::clsDatabase& db, const QString& sql)
{
    Opened o;
    qint16 type = 4, option = 0, lock = 0;
    db.OpenRecordSet(sql, o.rs, type, option, lock);
    o.failed = !o.rs;
    return o;
}

QStringList fieldNames(cw::Recordset& rs)
{
    QStringList names;
    for (int i = 0; i < rs.FieldCount(); ++i)
        names << rs.FieldName(i);
    return names;
}

QVariant scalar(cw::clsDatabase& db, const QString& sql)
{
    Opened o = open(db, sql);
    if (o.failed || o.rs->IsEOF())
        return QVariant();
    return o.rs->Field(0);
}

// Sets the file back to the version before a step and updates it from there, as the start-up
// does: every step from that version on runs, and the file ends at the program's version.
void updateFrom(TestHousehold& home, DatabaseKind kind, const char* previous)
{
    ASSERT_TRUE(home.exec(kind, QStringLiteral("UPDATE System SET Version = '%1'").arg(QLatin1String(previous))));
    QString error;
    ASSERT_TRUE(mduSchema::UpdateDatabase(home.db(kind), kind, &error)) << error.toStdString();
    EXPECT_EQ(scalar(home.db(kind), QStringLiteral("SELECT Version FROM System")).toString(), cw::programVersion());
}

// The databases as EnsureDatabases makes them on an empty folder (the fixture copies the files of
// one such household, made once per test program).
class FreshHousehold : public ::testing::Test {
protected:
    cw::clsDatabase& db(DatabaseKind kind) { return m_home.db(kind); }

    // The start-up links these product tables into the ledger and the open recipe book.
    void linkProductTables(DatabaseKind kind)
    {
        for (const QString& table : mduSchema::LinkedProductTables(kind))
            db(kind).LinkExternalDatabase(m_home.path(DatabaseKind::Product), table);
    }

    cw::test::ScriptedMessageService m_messages;
    TestHousehold m_home;
};

TEST_F(FreshHousehold, EveryTableHasItsColumnsInStoredOrder)
{
    struct Case { DatabaseKind kind; const char* table; const char* columns; };
    const Case cases[] = {
        {DatabaseKind::Product, "Product", "ProductID,Name,Description,ProducerID,CategoryID,Qty,QtyUnitID,Weight,WeightUnitID,FavouriteID,Notes,LastModified,UsageCount,Status"},
        {DatabaseKind::Product, "Producer", "ProducerID,Name,CountryID,Description,Address,Suburb,Postcode,PhoneNo,FaxNo,Website,eMailAddress,Notes,LastModified"},
        {DatabaseKind::Product, "Country", "CountryID,Name"},
        {DatabaseKind::Product, "CategorySuperGroup", "CategorySuperGroupID,Name,Description,LastModified,Status"},
        {DatabaseKind::Product, "CategorySubGroup", "CategorySubGroupID,Name,Description,CategorySuperGroupID,LastModified,Status"},
        {DatabaseKind::Product, "Category", "CategoryID,Name,Description,CategorySubGroupID,NutritionFactInd,Notes,LastModified,UsageCount,Status"},
        {DatabaseKind::Product, "Shop", "ShopID,Name,Description,Address,Suburb,Postcode,PhoneNo,FaxNo,Website,emailaddress,Notes,LastModified,UsageCount,Status"},
        {DatabaseKind::Product, "CategoryLocation", "CategoryLocationID,Name,Description"},
        {DatabaseKind::Product, "CategoryLocationShop", "CategoryLocationShopID,CategoryID,ShopID,CategoryLocationID,CategoryLocationMapID,MapX,MapY"},
        {DatabaseKind::Product, "QtyUnit", "QtyUnitID,Name,UsageCount"},
        {DatabaseKind::Product, "WeightUnit", "WeightUnitID,Name,UsageCount"},
        {DatabaseKind::Product, "NutritionFact", "NutritionFactID,Name,Description,Status"},
        {DatabaseKind::Product, "ProductNutritionalItem", "ProductNutritionalItemID,ProductID,NutritionaFactID,Qty,PerUnit"},
        {DatabaseKind::Product, "Ingredient", "IngredientID,Name,Description,UsageCount,Status"},
        {DatabaseKind::Product, "ShoppingList", "ShoppingListID,Name,Notes,LastModified,Status"},
        {DatabaseKind::Product, "ShoppingListItem", "ShoppingListItemID,ShoppingListID,ShoppingItemID,PurchaseQty,PurchaseQtyUnit"},
        {DatabaseKind::Product, "ShoppingItem", "ShoppingItemID,ShopID,ProductID,NormalPrice,Notes,LastModified,UsageCount,Status"},
        {DatabaseKind::Product, "Purchase", "PurchaseID,Name,Description,ShoppingListID,PurchaseDate,DeliveryDate,TotalAmount,TotalItem,DeliveryCost,Week,Month,Year,Notes,BankAccountID,PayByID,WithdrawAmount,Status"},
        {DatabaseKind::Product, "PurchaseDetail", "PurchaseDetailID,PurchaseID,ShoppingItemID,Qty,Unit,NormalPrice,SpecialPrice,Total"},
        {DatabaseKind::Product, "PurchasedItemList", "PurchasedItemListID,Name,Description,ShopID,PurchaseHistoryPeriodID,PurchaseRequiredDaysID,AveragePurchaseDaysFrom,AveragePurchaseDaysTo,CategorySuperGroupID,Notes,LastModified,UsageCount,Status"},
        {DatabaseKind::Product, "PurchaseItemTaking", "ProductID,CategoryID,LastPurchaseDate,AveragePurchaseDays,PurchaseDateRequired,Qty,ShopID,Status"},
        {DatabaseKind::Product, "FuturePurchaseItemList", "FuturePurchaseItemListID,ProductID,Qty,PurchaseDate,ShopID,Status"},
        {DatabaseKind::Product, "Meal", "MealID,Name,Description,StartDate,LastModified,Notes,UsageCount,Status"},
        {DatabaseKind::Product, "MealItem", "MealItemID,MealID,RecipeID,RecipeName,RecipeDatabase,MealTime,MealTypeID,Notes"},
        {DatabaseKind::Product, "MealType", "MealTypeID,Name"},
        {DatabaseKind::Product, "MessageBoard", "MessageBoardID,Message,LastModified,DisplayMode,Popup,DefaultMessageID,FormLinkID,DefaultMessageDatabase"},
        {DatabaseKind::Product, "DefaultMessage", "DefaultMessageID,Message,Popup,Sql,ColumnName,FormLinkID"},
        {DatabaseKind::Product, "Message", "MessageID,MessageType,Message"},
        {DatabaseKind::Product, "System", "SystemID,Version,VersionLocation,Password,Message,CurrentYear,LastBackupDate,LastRepairDate,LastUpdateDate"},
        {DatabaseKind::Product, "Summary", "SummaryID,Name,Description,Association,Sql,HeaderString,Dataformat,GraphTypeID"},
        {DatabaseKind::Product, "SearchSql", "SearchSqlID,Name,Description,SearchStr,SearchSourceID,Notes,LastModified,Status"},
        {DatabaseKind::Product, "SearchSource", "SearchSourceID,Name,SearchSource"},
        {DatabaseKind::Product, "MenuItem", "MenuItemID,MenuName,PrevMenuItemID,OperationCode,Keys"},
        {DatabaseKind::Product, "Keyboard", "KeyboardID,Name,KeyCode"},
        {DatabaseKind::Product, "Multimedia", "MultimediaID,TableName,ID,MovieFileName,VioceFileName"},
        {DatabaseKind::Product, "Sql", "SqlID,Name,TableName,Default,Sql"},
        {DatabaseKind::Product, "ShoppingListBuffer", "No,ShoppingItem,Qty,Unit,Shop,ItemLocation,Normal,Special,Total,Category,LineStatus,ProductID"},
        {DatabaseKind::Product, "PurchaseBuffer", "PurchaseDetailID,PurchaseID,ShoppingItemID,Qty,Unit,NormalPrice,SpecialPrice,Total,LineStatus,ItemLocation"},
        {DatabaseKind::Product, "CurMealItem", "ProductID,RecipeID,Qty,RecipeDatabase,QtyUnitID"},
        {DatabaseKind::Product, "RecipeProduct", "ProductID,RecipeID,Qty,RecipeDatabase,MealID,MealDate,MealType,Week,Month,Year,MonthName"},
        {DatabaseKind::Bank, "Bank", "BankID,Name,Description,AddressID,Notes,LastModified,UsageCount,Status"},
        {DatabaseKind::Bank, "BankAccount", "BankAccountID,Name,Description,OpeningDate,BankID,BranchName,BranchCode,AccountNumber,AccountTypeID,OpeningBalance,AccountFee,InterestRate,StatementPeriodID,LimitAmount,Conditions,Notes,LastModified,UsageCount,Status"},
        {DatabaseKind::Bank, "AccountType", "AccountTypeID,Name"},
        {DatabaseKind::Bank, "PayBy", "PaybyID,Name,UsageCount"},
        {DatabaseKind::Bank, "BankAccountPayBy", "BankAccountPayByID,BankAccountID,PayByID,LimitAmt"},
        {DatabaseKind::Bank, "BankAccountTransaction", "BankAccountTransactionID,Description,BankAccountID,PayByID,PurchaseID,Amount,Week,Month,Year,StampDate,TransactionDate,TransactionTypeID,PeriodTypeID,Source,SourceID,SourceSubID,Status"},
        {DatabaseKind::Bank, "RepeatBKAccTransaction", "BankAccountTransactionID,Description,BankAccountID,PayByID,Amount,StartDate,EndDate,NextProcessDate,TransactionTypeID,PeriodTypeID"},
        {DatabaseKind::Bank, "Statement", "StatementID,Name,BankAccountID,StatementNumber,StatementDate,StatementFromDate,StatementToDate,OpeningBalance,Notes,LastModified,Status"},
        {DatabaseKind::Bank, "StatementAccountTransaction", "StatementAccountTransactionID,StatemetID,BankAccountTransactionID,LineNumber"},
        {DatabaseKind::Bank, "StatementPeriod", "StatementPeriodID,PeriodID,PeriodValue"},
        {DatabaseKind::Bank, "Period", "PeriodID,PeriodName"},
        {DatabaseKind::Bank, "PeriodType", "PeriodTypeID,Name,DividValue,Column"},
        {DatabaseKind::Bank, "Message", "MessageID,MessageType,Message"},
        {DatabaseKind::Bank, "System", "SystemID,Version,VersionLocation,Password,Message,CurrentYear,LastBackupDate,LastRepairDate,LastUpdateDate"},
        {DatabaseKind::Bank, "Summary", "SummaryID,Name,Description,Association,Sql,HeaderString,Dataformat,GraphTypeID"},
        {DatabaseKind::Bank, "BankTransactionBuffer", "BankAccountTransactionID,Description,Payby,Credit,Debit,Balance,Week,Month,Year,TransactionDate,Frequency,LineNumber,OrderNumber,Pick"},
        {DatabaseKind::Bank, "BankStatementBuffer", "StatementAccountTransactionID,Description,Payby,Credit,Debit,Balance,Week,Month,Year,TransactionDate,LineNumber,OrderNumber,Pick"},
        {DatabaseKind::Bank, "BankAccountSummary", "Amount,BankAccountID"},
        {DatabaseKind::Ledger, "Budget", "BudgetID,Name,Description,PeriodTypeID,Notes,LastModified,Status"},
        {DatabaseKind::Ledger, "BudgetDetail", "BudgetDetailID,BudgetID,Name,Description,GLAccountID,Amount1,Amount2,Amount3,Amount4,Amount5,Amount6,Amount7,Amount8,Amount9,Amount10,Amount11,Amount12,Amount1P,Amount2P,Amount3P,Amount4P,Amount5P,Amount6P,Amount7P,Amount8P,Amount9P,Amount10P,Amount11P,Amount12P,Notes,LineNumber,LastModified,Status"},
        {DatabaseKind::Ledger, "BudgetHistory", "BudgetHistoryID,BudgetID,PeriodTypeID,Name,HistoryDate"},
        {DatabaseKind::Ledger, "BudgetHistoryDetail", "BudgetHistoryDetailID,BudgetHistoryID,Name,Description,GLAccountID,Amount1,Amount2,Amount3,Amount4,Amount5,Amount6,Amount7,Amount8,Amount9,Amount10,Amount11,Amount12,LineNumber"},
        {DatabaseKind::Ledger, "PeriodType", "PeriodTypeID,Name,DividValue,Column"},
        {DatabaseKind::Ledger, "GLAccount", "GLAccountID,Name,Description,GLAccountNumber,GLAccountTypeID,GLAccountClassID,OpeningBalance,Notes,LastModified,UsageCount,Status"},
        {DatabaseKind::Ledger, "GLAccountClass", "GLAccountClassID,Name"},
        {DatabaseKind::Ledger, "GLAccountType", "GLAccountTypeID,Name"},
        {DatabaseKind::Ledger, "GLPeriod", "GLperiodID,Name,CanlendaMonth"},
        {DatabaseKind::Ledger, "GLAccountTransaction", "GLAccountTransactionID,Description,GLAccountID,GLPeriodID,Amount,Week,Month,Year,Fortnight,Quarter,TransactionDate,TransactionTypeID,PeriodTypeID,LinkedTransactionID,Source,SourceID,SourceSubID,Notes,Status"},
        {DatabaseKind::Ledger, "GLAccountToCategory", "GLAccountToCategoryID,GLAccountID,CategorySubGroupID"},
        {DatabaseKind::Ledger, "GLAccountToBankAccount", "GLAccountToBankAccountID,GLAccountID,BankAccountID"},
        {DatabaseKind::Ledger, "RepeatGLAccTransaction", "RepeatGLAccTransactionID,Description,GLAccountID,LinkedGLAccountID,Amount,Notes,PeriodTypeID,StartDate,NextProcessDate,EndDate,GLPeriodID,TransactionTypeID,Status"},
        {DatabaseKind::Ledger, "Journal", "JournalID,GeneralLedgerID,GLAccountID,Description,Credit,Debit,GLPeriodID,TransactionDate,Notes,Status"},
        {DatabaseKind::Ledger, "GeneralLedger", "GeneralLedgerID,Name,Description,Notes,LastModified,GeneralLedgerTypeID,UsageCount,Status"},
        {DatabaseKind::Ledger, "GeneralLedgerDetail", "GeneralLedgerDetailID,GeneralLedgerID,Sql"},
        {DatabaseKind::Ledger, "GeneralLedgerType", "GeneralLedgerTypeID,Name"},
        {DatabaseKind::Ledger, "DefaultMessage", "DefaultMessageID,Message,Popup,Sql,ColumnName,FormLinkID"},
        {DatabaseKind::Ledger, "Message", "MessageID,MessageType,Message"},
        {DatabaseKind::Ledger, "System", "SystemID,Version,VersionLocation,Password,Message,CurrentYear,LastBackupDate,LastRepairDate,LastUpdateDate"},
        {DatabaseKind::Ledger, "Summary", "SummaryID,Name,Description,Association,Sql,HeaderString,Dataformat,GraphTypeID"},
        {DatabaseKind::Ledger, "GLSummary", "AccountAmount,GLAccountID"},
        {DatabaseKind::Ledger, "GLPeriodSummary", "GLAccountID,Name,GLAccountClassID,GLAccountClassName,Year,ColumnIndex,Position,Amount,OpeningBalance,Balance"},
        {DatabaseKind::Recipe, "Recipe", "RecipeID,Name,Description,Ingredient,Instruction,PreparingTime,CookingTime,Serving,Notes,LastModified,UsageCount,Status"},
        {DatabaseKind::Recipe, "RecipeItem", "RecipeItemID,Description,IngredientQty,IngredientUnitID,RecipeID,ProductID,Qty,QtyUnitID"},
        {DatabaseKind::Recipe, "IngredientUnit", "IngredientUnitID,Name,UsageCount"},
        {DatabaseKind::Recipe, "Cuisine", "CuisineID,Name,Description,LastModified,UsageCount,Status"},
        {DatabaseKind::Recipe, "Course", "CourseID,Name,Description,LastModified,UsageCount,Status"},
        {DatabaseKind::Recipe, "CookingMethod", "CookingMethodID,Name,Description,LastModified,UsageCount,Status"},
        {DatabaseKind::Recipe, "SpecialDiet", "SpecialDietID,Name,Description,LastModified,UsageCount,Status"},
        {DatabaseKind::Recipe, "SeasonOccasion", "SeasonOccasionID,Name,Description,LastModified,UsageCount,Status"},
        {DatabaseKind::Recipe, "RecipeCuisine", "RecipeCuisineID,RecipeID,CuisineID"},
        {DatabaseKind::Recipe, "RecipeCourse", "RecipeCourseID,RecipeID,CourseID"},
        {DatabaseKind::Recipe, "RecipeCookingMethod", "RecipeCookingMethodID,RecipeID,CookingMethodID"},
        {DatabaseKind::Recipe, "RecipeSpecialDiet", "RecipeSpecialDietID,RecipeID,SpecialDietID"},
        {DatabaseKind::Recipe, "RecipeSeasonOccasion", "RecipeSeasonOccasionID,RecipeID,SeasonOccasionID"},
        {DatabaseKind::Recipe, "SearchSql", "SearchSqlID,Name,Description,SearchStr,SearchSourceID,Notes,LastModified,Status"},
        {DatabaseKind::Recipe, "SearchSource", "SearchSourceID,Name,SearchSource"},
        {DatabaseKind::Recipe, "Message", "MessageID,MessageType,Message"},
        {DatabaseKind::Recipe, "System", "SystemID,Version,VersionLocation,Password,Message,CurrentYear,LastBackupDate,LastRepairDate,LastUpdateDate"},
        {DatabaseKind::Recipe, "Summary", "SummaryID,Name,Description,Association,Sql,HeaderString,Dataformat,GraphTypeID"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        Opened o = open(db(c.kind), QLatin1String(c.table));
        ASSERT_FALSE(o.failed);
        EXPECT_EQ(fieldNames(*o.rs).join(QLatin1Char(',')), QLatin1String(c.columns));
    }
    EXPECT_TRUE(m_messages.shown().isEmpty()) << m_messages.lastText().toStdString();
}

// The names each saved query must offer: the windows select, filter, order and read by them.
TEST_F(FreshHousehold, EverySavedQueryOpensAndOffersItsNames)
{
    struct Case { DatabaseKind kind; const char* query; const char* names; };
    const Case cases[] = {
        {DatabaseKind::Product, "qryProduct", "ProductID,Product.Name,Product.CategoryID,Category.Name,QtyUnit.Name,Product.Status"},
        {DatabaseKind::Product, "qryProducer", "ProducerID,Producer.Name,Producer.CountryID,Description,Address,Suburb,Postcode,PhoneNo,FaxNo,Website,emailaddress,Notes,MovieFile,LastModified,Country.CountryID,Country.Name"},
        {DatabaseKind::Product, "qryCategoryGroup", "CategorySuperGroup.Name,CategorySubGroup.Name,Category.Name"},
        {DatabaseKind::Product, "qryCategory", "Category.Name,Category.Description,Category.CategorySubGroupID,CategoryID"},
        {DatabaseKind::Product, "qryCategoryLocation", "Shop.Name,Category.Name,CategoryLocation.Name,ShoppingItem.ShoppingItemID"},
        {DatabaseKind::Product, "qryNutritionFact", "NutritionFactID,NutritionFact.Name,NutritionQtyUnit.Name"},
        {DatabaseKind::Product, "qryProductNutritionFact", "Product.ProductID,ProductNutritionalItemID,ProductNutritionalItem.Qty,NutritionFact.Name,NutritionQtyUnit.Name"},
        {DatabaseKind::Product, "qryShoppingItem", "Product.ProductID,Product.Name,Shop.Name,QtyUnit.Name,Category.Name,NormalPrice"},
        {DatabaseKind::Product, "qryShoppingItemShop", "Shop.ShopID,ShoppingItemID,Product.Name,Product.CategoryID,NormalPrice,QtyUnit.Name,Category.Name,CategorySubGroup.Name,CategorySubGroup.CategorySubGroupID"},
        {DatabaseKind::Product, "qryShoppingItemSpecialPrice", "Product.Name,Shop.Name,NormalPrice,SpecialPrice"},
        {DatabaseKind::Product, "qryShoppingListItem", "ShoppingListID,Product.Name,PurchaseQty,PurchaseQtyUnit,Shop.Name,NormalPrice,Category.Name"},
        {DatabaseKind::Product, "qryShoppingListBufferShoppingItem", "ShoppingItemID,ShoppingListBuffer.Qty,Unit,Normal,Special,LineStatus"},
        {DatabaseKind::Product, "qryShoppingListPurchase", "ShoppingList.Name"},
        {DatabaseKind::Product, "qryPurchase", "Purchase.PurchaseID,Purchase.Status,PurchaseDate,PurchaseDetail.Qty,Unit,PurchaseDetail.NormalPrice,Total,Product.ProductID,Product.Name,Shop.ShopID,Shop.Name,Category.CategoryID,Category.Name,CategorySubGroup.CategorySubGroupID,CategorySuperGroup.CategorySuperGroupID,CategorySuperGroup.Name"},
        {DatabaseKind::Product, "qryPurchaseBuffer", "Product.Name,PurchaseBuffer.Qty,Unit,PurchaseBuffer.NormalPrice,SpecialPrice,Total,ItemLocation,Shop.Name,Category.Name,PurchaseDetailID,LineStatus,ShoppingItem.ShoppingItemID"},
        {DatabaseKind::Product, "qryPurchaseBufferSubGroup", "Count,CategorySubGroupID,Name"},
        {DatabaseKind::Product, "qryPurchaseItemTaking", "Product.Name,Product.ProductID,PurchaseItemTaking.ProductID,PurchaseItemTaking.CategoryID,LastPurchaseDate,AverageDaysText,AveragePurchaseDays,PurchaseDateRequired,CategorySubGroup.Name,CategorySubGroup.CategorySubGroupID,Category.Name,Category.CategoryID"},
        {DatabaseKind::Product, "qryFuturePurchaseItemList", "Product.ProductID,Product.Name,FuturePurchaseItemList.Qty,QtyUnit.Name,PurchaseDate,Shop.Name,FuturePurchaseItemListID,Category.CategoryID,CategorySuperGroup.Name"},
        {DatabaseKind::Product, "qryMealItem", "Meal.MealID,RecipeDatabase,MealTime,MealType.Name,RecipeID"},
        {DatabaseKind::Product, "qryCurProductRecipeItem", "Product.Name,Product.ProductID,curMealItem.Qty,QtyUnit.Name,Category.Name"},
        {DatabaseKind::Bank, "qryBankAccount", "Bank.BankID,Bank.Name,BankAccountID,AccountNumber"},
        {DatabaseKind::Bank, "qryBankTransaction", "BankAccountTransaction.BankAccountTransactionID,BankAccountTransaction.Description,Payby.Name,Credit,Debit,Balance,Week,Month,Year,TransactionDate,PeriodType.Name,LineNumber,OrderNumber,Pick,BankAccountTransaction.BankAccountID"},
        {DatabaseKind::Bank, "qryStatementTransaction", "StatementAccountTransactionID,StatementID,LineNumber,BankAccountTransaction.Description,BankAccountTransaction.BankAccountID,Week,Month,Year,TransactionDate,PurchaseID,Amount,Source,Payby.Name,Credit,Debit,Balance,OrderNumber,Pick"},
        {DatabaseKind::Bank, "qryStatementPeriod", "StatementPeriodID,Period"},
        {DatabaseKind::Ledger, "qryBudgetDetails", "PeriodType.Name,PeriodType.PeriodTypeID,GLAccountID,Budget.Name,BudgetDetail.Name,Amount1,Amount4,Amount12"},
        {DatabaseKind::Ledger, "qryGLAccount", "GLAccountNumber,GLAccount.Name,GLAccountClass.Name,OpeningBalance,GLAccount.GLAccountID,GLAccount.GLAccountClassID"},
        {DatabaseKind::Ledger, "qryGLAccountTransaction", "GLAccount.Name,GLAccountClassID,GLAccountClass.Name,GLAccountID,GLAccountTransaction.GLAccountID,GLAccountTransaction.Amount,GLAccountTransaction.Quarter,GLAccountTransaction.Month,GLAccountTransaction.Year"},
        {DatabaseKind::Ledger, "qryGLAccountLinkedTransaction", "GLAccountTransactionID,GLAccount.Name,PeriodType.Name,Amount"},
        {DatabaseKind::Ledger, "qryGLReportAccountTransaction", "TransactionDate,Description,GLAccountTransaction.GLPeriodID,GLAccount.Name,Credit,Debit,Year,Month"},
        {DatabaseKind::Ledger, "qryJournal", "TransactionDate,Journal.Description,GLPeriodID,Credit,Debit,Journal.Notes,JournalID,GeneralLedgerID,Name"},
        {DatabaseKind::Ledger, "qryRepeatGLAccTransaction", "RepeatGLAccTransactionID,StartDate,Description,Amount,NextProcessDate,GLAccount.Name,PeriodType.Name"},
        {DatabaseKind::Ledger, "qryCategoryGLAccount", "CategorySubGroup.Name,GLAccount.Name,GLAccountToCategoryID"},
        {DatabaseKind::Recipe, "qryRecipe", "RecipeID,Recipe.RecipeID,Recipe.Name,Recipe.Description,Recipe.Ingredient,Recipe.Instruction"},
        {DatabaseKind::Recipe, "qryRecipeOthers", "RecipeID,Recipe.RecipeID,Recipe.Name"},
        {DatabaseKind::Recipe, "qryRecipeCuisine", "Recipe.RecipeID,RecipeID,Recipe.Name,Cuisine.CuisineID,CuisineID,Cuisine.Name"},
        {DatabaseKind::Recipe, "qryRecipeCourse", "Recipe.RecipeID,RecipeID,Recipe.Name,Course.CourseID,CourseID,Course.Name"},
        {DatabaseKind::Recipe, "qryRecipeCookingMethod", "Recipe.RecipeID,RecipeID,Recipe.Name,CookingMethod.CookingMethodID,CookingMethodID,CookingMethod.Name"},
        {DatabaseKind::Recipe, "qryRecipeSpecialDiet", "Recipe.RecipeID,RecipeID,Recipe.Name,SpecialDiet.SpecialDietID,SpecialDietID,SpecialDiet.Name"},
        {DatabaseKind::Recipe, "qryRecipeSeasonOccasion", "Recipe.RecipeID,RecipeID,Recipe.Name,SeasonOccasion.SeasonOccasionID,SeasonOccasionID,SeasonOccasion.Name"},
        {DatabaseKind::Recipe, "qryProductRecipeItem", "RecipeItemID,RecipeItem.RecipeID,RecipeItem.Description,RecipeItem.ProductID,RecipeItem.Qty,Recipe.RecipeID,Product.Name,QtyUnit.Name,Category.Name"},
    };
    linkProductTables(DatabaseKind::Ledger);
    linkProductTables(DatabaseKind::Recipe);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        Opened all = open(db(c.kind), QStringLiteral("SELECT * FROM %1").arg(QLatin1String(c.query)));
        ASSERT_FALSE(all.failed);
        const QStringList names = QString::fromLatin1(c.names).split(QLatin1Char(','));
        QStringList conditions;
        for (const QString& name : names) {
            EXPECT_GE(all.rs->FieldIndex(name), 0) << name.toStdString();
            conditions << QStringLiteral("(%1 IS NULL OR %1 IS NOT NULL)").arg(name);
        }
        // The same names in conditions and an order, as the windows write their statements; one
        // statement for all of them, then one per name only to tell which name failed.
        const QString sql = QStringLiteral("SELECT * FROM %1 WHERE %2 ORDER BY %3")
                                .arg(QLatin1String(c.query), conditions.join(QStringLiteral(" AND ")), names.join(QLatin1Char(',')));
        if (open(db(c.kind), sql).failed) {
            for (const QString& name : names) {
                EXPECT_FALSE(open(db(c.kind), QStringLiteral("SELECT * FROM %1 WHERE %2 IS NULL OR %2 IS NOT NULL ORDER BY %2")
                                                  .arg(QLatin1String(c.query), name))
                                 .failed)
                    << name.toStdString();
            }
            m_messages.clear();
            ADD_FAILURE() << sql.toStdString();
        }
    }
    EXPECT_TRUE(m_messages.shown().isEmpty()) << m_messages.lastText().toStdString();
}

TEST_F(FreshHousehold, PeriodTypesAreTheFixedSixInBothDatabases)
{
    const QString expected = QStringLiteral("1|Yearly|1|1;2|Quarterly|4|4;3|Monthly|12|12;4|Fortnightly|26|1;5|Weekly|52|1;6|One Off|1|1");
    for (DatabaseKind kind : {DatabaseKind::Ledger, DatabaseKind::Bank}) {
        Opened o = open(db(kind), QStringLiteral("SELECT * FROM PeriodType ORDER BY PeriodTypeID"));
        ASSERT_FALSE(o.failed);
        QStringList rows;
        for (; !o.rs->IsEOF(); o.rs->MoveNext()) {
            rows << QStringLiteral("%1|%2|%3|%4")
                        .arg(o.rs->Field(QStringLiteral("PeriodTypeID")).toInt())
                        .arg(o.rs->Field(QStringLiteral("Name")).toString())
                        .arg(o.rs->Field(QStringLiteral("DividValue")).toInt())
                        .arg(o.rs->Field(QStringLiteral("Column")).toInt());
        }
        EXPECT_EQ(rows.join(QLatin1Char(';')), expected);
    }
}

TEST_F(FreshHousehold, LedgerHasTheClassesAndLineTypesTheWindowsUse)
{
    EXPECT_EQ(scalar(db(DatabaseKind::Ledger), QStringLiteral("SELECT Count(*) FROM GLAccountClass WHERE GLAccountClassID IN (1,2,4,5,6,7)")).toInt(), 6);
    EXPECT_EQ(scalar(db(DatabaseKind::Ledger), QStringLiteral("SELECT Count(*) FROM GLAccountType WHERE GLAccountTypeID IN (0,1,2)")).toInt(), 3);
    // The budget window splits income from expense at the "TOTAL INCOME" line and the purchase
    // window posts each category sub group to its linked expense account.
    EXPECT_EQ(scalar(db(DatabaseKind::Ledger), QStringLiteral("SELECT GLAccountClassID FROM GLAccount WHERE Name = 'TOTAL INCOME'")).toInt(), 1);
    EXPECT_EQ(scalar(db(DatabaseKind::Ledger), QStringLiteral("SELECT Count(*) FROM GLAccountToCategory INNER JOIN GLAccount ON GLAccountToCategory.GLAccountID = GLAccount.GLAccountID WHERE GLAccountClassID <> 2 OR GLAccountTypeID <> 0")).toInt(), 0);
}

TEST_F(FreshHousehold, ReferenceRowsOfTheAccountsDatabase)
{
    cw::clsDatabase& bank = db(DatabaseKind::Bank);
    EXPECT_EQ(scalar(bank, QStringLiteral("SELECT Count(*) FROM Bank WHERE BankID = 1")).toInt(), 1);
    EXPECT_EQ(scalar(bank, QStringLiteral("SELECT Count(*) FROM AccountType WHERE AccountTypeID = 1")).toInt(), 1);
    EXPECT_EQ(scalar(bank, QStringLiteral("SELECT Count(*) FROM PayBy WHERE PaybyID = 1")).toInt(), 1);
    EXPECT_EQ(scalar(bank, QStringLiteral("SELECT Count(*) FROM StatementPeriod WHERE StatementPeriodID = 3")).toInt(), 1);
    EXPECT_GE(scalar(bank, QStringLiteral("SELECT Count(*) FROM qryStatementPeriod")).toInt(), 4);
    // The statement period text is a number, a blank and a unit word beginning with D, M or Y.
    Opened o = open(bank, QStringLiteral("SELECT Period FROM qryStatementPeriod"));
    ASSERT_FALSE(o.failed);
    for (; !o.rs->IsEOF(); o.rs->MoveNext()) {
        const QStringList parts = o.rs->Field(0).toString().split(QLatin1Char(' '));
        ASSERT_EQ(parts.size(), 2) << o.rs->Field(0).toString().toStdString();
        EXPECT_GT(parts[0].toInt(), 0);
        EXPECT_TRUE(QStringLiteral("DMY").contains(parts[1].left(1))) << parts[1].toStdString();
    }
}

TEST_F(FreshHousehold, SystemRowCarriesTheProgramVersionAndThisYear)
{
    for (DatabaseKind kind : {DatabaseKind::Product, DatabaseKind::Bank, DatabaseKind::Ledger, DatabaseKind::Recipe}) {
        Opened o = open(db(kind), QStringLiteral("SELECT Version, CurrentYear, Password FROM System WHERE SystemID = 1"));
        ASSERT_FALSE(o.failed);
        ASSERT_FALSE(o.rs->IsEOF());
        EXPECT_EQ(o.rs->Field(0).toString(), cw::programVersion());
        EXPECT_EQ(o.rs->Field(1).toInt(), QDate::currentDate().year());
        EXPECT_EQ(o.rs->Field(2).toString(), QString());
    }
}

// Numbers the windows ask for, with a text that is shown as it stands.
TEST_F(FreshHousehold, MessageCatalogueAnswersTheNumbersTheWindowsUse)
{
    const int numbers[] = {5, 102, 103, 104, 105, 106, 107, 109, 110, 111, 112, 113, 201, 313, 314, 315};
    for (DatabaseKind kind : {DatabaseKind::Product, DatabaseKind::Bank, DatabaseKind::Ledger, DatabaseKind::Recipe}) {
        for (int n : numbers) {
            SCOPED_TRACE(n);
            EXPECT_FALSE(scalar(db(kind), QStringLiteral("SELECT Message FROM Message WHERE MessageID = %1").arg(n)).toString().trimmed().isEmpty());
        }
    }
    EXPECT_EQ(scalar(db(DatabaseKind::Product), QStringLiteral("SELECT Message FROM Message WHERE MessageID = 314")).toString(),
              QStringLiteral("The password has been saved."));
}

// A shortcut row runs item OperationCode of the menu group its parent row names.
TEST_F(FreshHousehold, ShortcutRowsPointAtMenuGroupsAndItems)
{
    cw::clsDatabase& product = db(DatabaseKind::Product);
    const QVariant group = scalar(product, QStringLiteral("SELECT P.OperationCode FROM MenuItem AS C INNER JOIN MenuItem AS P ON C.PrevMenuItemID = P.MenuItemID WHERE C.Keys = 'Ctrl + S'"));
    const QVariant item = scalar(product, QStringLiteral("SELECT OperationCode FROM MenuItem WHERE Keys = 'Ctrl + S'"));
    EXPECT_EQ(group.toString(), QStringLiteral("2"));
    EXPECT_EQ(item.toString(), QStringLiteral("1"));
    EXPECT_EQ(scalar(product, QStringLiteral("SELECT Name FROM Keyboard WHERE KeyCode = 2")).toString(), QStringLiteral("Ctrl"));
    EXPECT_EQ(scalar(product, QStringLiteral("SELECT Name FROM Keyboard WHERE KeyCode = 83")).toString(), QStringLiteral("S"));
    // No two commands share a shortcut.
    EXPECT_EQ(scalar(product, QStringLiteral("SELECT Count(*) FROM (SELECT Keys FROM MenuItem WHERE Keys <> '' GROUP BY Keys HAVING Count(*) > 1)")).toInt(), 0);
}

// Every shipped summary statement runs once its placeholder holds a key.
TEST_F(FreshHousehold, ShippedSummariesRun)
{
    for (DatabaseKind kind : {DatabaseKind::Product, DatabaseKind::Bank, DatabaseKind::Ledger, DatabaseKind::Recipe}) {
        Opened o = open(db(kind), QStringLiteral("SELECT Name, Sql, Association FROM Summary"));
        ASSERT_FALSE(o.failed);
        int count = 0;
        for (; !o.rs->IsEOF(); o.rs->MoveNext(), ++count) {
            SCOPED_TRACE(o.rs->Field(0).toString().toStdString());
            QString sql = o.rs->Field(1).toString();
            // The search window's summaries select from the search source ("??").
            if (o.rs->Field(2).toString() == QLatin1String("frmProductSearch"))
                sql.replace(QStringLiteral("??"), QStringLiteral("qryProductSearch"));
            sql.replace(QLatin1Char('?'), QStringLiteral("1"));
            Opened run = open(db(kind), sql);
            EXPECT_FALSE(run.failed) << sql.toStdString();
            if (!run.failed) {
                EXPECT_GE(run.rs->FieldIndex(QStringLiteral("Name")), 0);
                EXPECT_GE(run.rs->FieldIndex(QStringLiteral("Count")), 0);
            }
        }
        EXPECT_GT(count, 0);
    }
    EXPECT_TRUE(m_messages.shown().isEmpty()) << m_messages.lastText().toStdString();
}

TEST_F(FreshHousehold, TextLimitsAreKept)
{
    cw::clsDatabase& product = db(DatabaseKind::Product);
    // Shop.Name is TEXT(30): 30 characters fit; 31 are refused, neither stored nor cut short.
    EXPECT_TRUE(product.ExecuteNoMsg(QStringLiteral("INSERT INTO Shop (ShopID, Name) VALUES (-2, '%1')").arg(QString(30, QLatin1Char('a'))), 0));
    // Without fail-on-error the refused row is skipped, whatever the answer: the count below is the test.
    (void)product.ExecuteNoMsg(QStringLiteral("INSERT INTO Shop (ShopID, Name) VALUES (-3, '%1')").arg(QString(31, QLatin1Char('b'))), 0);
    EXPECT_EQ(scalar(product, QStringLiteral("SELECT Count(*) FROM Shop WHERE ShopID = -3")).toInt(), 0);
    EXPECT_FALSE(product.ExecuteNoMsg(QStringLiteral("UPDATE Shop SET Name = '%1' WHERE ShopID = -2").arg(QString(31, QLatin1Char('c'))), 128));
    EXPECT_EQ(scalar(product, QStringLiteral("SELECT Name FROM Shop WHERE ShopID = -2")).toString(), QString(30, QLatin1Char('a')));
    // A recipe name takes the 255 characters the recipe window allows.
    EXPECT_TRUE(db(DatabaseKind::Recipe).ExecuteNoMsg(QStringLiteral("INSERT INTO Recipe (Name) VALUES ('%1')").arg(QString(255, QLatin1Char('r'))), 0));
    // A memo has no limit.
    EXPECT_TRUE(product.ExecuteNoMsg(QStringLiteral("UPDATE Shop SET Notes = '%1' WHERE ShopID = -2").arg(QString(5000, QLatin1Char('n'))), 0));
}

TEST_F(FreshHousehold, DefaultsTheWritersRelyOn)
{
    cw::clsDatabase& ledger = db(DatabaseKind::Ledger);
    ASSERT_TRUE(ledger.ExecuteNoMsg(QStringLiteral("INSERT INTO GLAccountTransaction (Description, GLAccountID, Amount) VALUES ('First leg', 13, 5)"), 0));
    Opened o = open(ledger, QStringLiteral("SELECT LinkedTransactionID, SourceID, SourceSubID FROM GLAccountTransaction WHERE Description = 'First leg'"));
    ASSERT_FALSE(o.failed);
    ASSERT_FALSE(o.rs->IsEOF());
    EXPECT_EQ(o.rs->Field(0), QVariant(0));
    EXPECT_EQ(o.rs->Field(1), QVariant(0));
    cw::clsDatabase& product = db(DatabaseKind::Product);
    ASSERT_TRUE(product.ExecuteNoMsg(QStringLiteral("INSERT INTO ShoppingListBuffer (ShoppingItem, Qty) VALUES ('Milk', 2)"), 0));
    EXPECT_EQ(scalar(product, QStringLiteral("SELECT LineStatus FROM ShoppingListBuffer WHERE ShoppingItem = 'Milk'")).toString(), QStringLiteral("N"));
}

// One shopping item per product and shop: a second is skipped by an insert with option 0.
TEST_F(FreshHousehold, ShoppingItemIsUniquePerProductAndShop)
{
    cw::clsDatabase& product = db(DatabaseKind::Product);
    const int before = scalar(product, QStringLiteral("SELECT Count(*) FROM ShoppingItem")).toInt();
    EXPECT_TRUE(product.ExecuteNoMsg(QStringLiteral("INSERT INTO ShoppingItem (ShopID, ProductID, NormalPrice) VALUES (2, 1, 9.99)"), 0));
    EXPECT_EQ(scalar(product, QStringLiteral("SELECT Count(*) FROM ShoppingItem")).toInt(), before);
}

// Keys the database gives are never given again, even after the newest row was deleted.
TEST_F(FreshHousehold, CountersAreNotReused)
{
    cw::clsDatabase& bank = db(DatabaseKind::Bank);
    ASSERT_TRUE(bank.ExecuteNoMsg(QStringLiteral("INSERT INTO Statement (Name, BankAccountID) VALUES ('A', 1)"), 0));
    const int first = scalar(bank, QStringLiteral("SELECT Max(StatementID) FROM Statement")).toInt();
    ASSERT_TRUE(bank.ExecuteNoMsg(QStringLiteral("DELETE FROM Statement WHERE StatementID = %1").arg(first), 0));
    ASSERT_TRUE(bank.ExecuteNoMsg(QStringLiteral("INSERT INTO Statement (Name, BankAccountID) VALUES ('B', 1)"), 0));
    EXPECT_GT(scalar(bank, QStringLiteral("SELECT Max(StatementID) FROM Statement")).toInt(), first);
}

TEST(SchemaEnsure, SecondStartCreatesNothingAndLosesNothing)
{
    cw::test::ScriptedMessageService messages;
    cw::clsDatabase::SetVerifierIterations(1);
    QTemporaryDir dir;
    const QString folder = QDir(dir.path()).filePath(QStringLiteral("Databases"));
    ASSERT_TRUE(mduSchema::EnsureDatabases(folder, cw::testdb::password()).ok);
    {
        cw::clsDatabase product;
        ASSERT_TRUE(product.OpenTheDatabase(mduSchema::ProductDatabaseFile(folder), QStringLiteral("Admin"), cw::testdb::password()));
        ASSERT_TRUE(product.ExecuteNoMsg(QStringLiteral("INSERT INTO Shop (ShopID, Name) VALUES (-2, 'My Own Shop')"), 0));
        product.CloseDatabase();
    }
    const mduSchema::EnsureResult again = mduSchema::EnsureDatabases(folder, cw::testdb::password());
    EXPECT_TRUE(again.ok);
    EXPECT_EQ(again.created, QStringList());
    cw::clsDatabase product;
    ASSERT_TRUE(product.OpenTheDatabase(mduSchema::ProductDatabaseFile(folder), QStringLiteral("Admin"), cw::testdb::password()));
    EXPECT_EQ(scalar(product, QStringLiteral("SELECT Name FROM Shop WHERE ShopID = -2")).toString(), QStringLiteral("My Own Shop"));
}

TEST(SchemaEnsure, OnlyTheMissingFileIsMade)
{
    cw::test::ScriptedMessageService messages;
    cw::clsDatabase::SetVerifierIterations(1);
    QTemporaryDir dir;
    const QString folder = QDir(dir.path()).filePath(QStringLiteral("Databases"));
    ASSERT_TRUE(mduSchema::EnsureDatabases(folder, cw::testdb::password()).ok);
    ASSERT_TRUE(QFile::remove(mduSchema::BankDatabaseFile(folder)));
    const mduSchema::EnsureResult again = mduSchema::EnsureDatabases(folder, cw::testdb::password());
    EXPECT_TRUE(again.ok);
    EXPECT_EQ(again.created, QStringList{mduSchema::BankDatabaseFile(folder)});
}

TEST(SchemaEnsure, RefusesToOverwriteAndLeavesNoHalfFile)
{
    cw::test::ScriptedMessageService messages;
    cw::clsDatabase::SetVerifierIterations(1);
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("Cartwise.dat"));
    ASSERT_TRUE(mduSchema::CreateProductDatabase(path, cw::testdb::password()));
    QString error;
    EXPECT_FALSE(mduSchema::CreateProductDatabase(path, cw::testdb::password(), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".new")));
}

// A household of the version before purchase lines kept their total, with rows in it.
TEST(SchemaUpdate, ScriptKeepsEveryRowAndMovesTheVersion)
{
    cw::test::ScriptedMessageService messages;
    cw::clsDatabase::SetVerifierIterations(1);
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("Cartwise.dat"));
    ASSERT_TRUE(cw::clsDatabase::CreateNewDatabase(path, cw::testdb::password()));
    cw::clsDatabase db;
    ASSERT_TRUE(db.OpenTheDatabase(path, QStringLiteral("Admin"), cw::testdb::password()));
    const QStringList previous = {
        QStringLiteral("CREATE TABLE [System] ([SystemID] LONG CONSTRAINT PrimaryKey PRIMARY KEY, [Version] TEXT(10), [CurrentYear] SHORT, [LastUpdateDate] DATETIME)"),
        QStringLiteral("INSERT INTO [System] ([SystemID], [Version], [CurrentYear]) VALUES (1, '0.9.0', 2025)"),
        // Later steps add summaries and messages of their own to the product database's tables.
        QStringLiteral("CREATE TABLE [Message] ([MessageID] LONG CONSTRAINT PrimaryKey PRIMARY KEY, [MessageType] TEXT(20), [Message] TEXT(255))"),
        QStringLiteral("CREATE TABLE [Summary] ([SummaryID] COUNTER CONSTRAINT PrimaryKey PRIMARY KEY, [Name] TEXT(30), [Description] TEXT(100), [Association] TEXT(30), [Sql] TEXT(200), [HeaderString] TEXT(255), [Dataformat] TEXT(30), [GraphTypeID] SHORT)"),
        QStringLiteral("CREATE TABLE [PurchaseDetail] ([PurchaseDetailID] COUNTER CONSTRAINT PrimaryKey PRIMARY KEY, [PurchaseID] LONG, [ShoppingItemID] LONG, [Qty] DOUBLE, [Unit] TEXT(30), [NormalPrice] DOUBLE, [SpecialPrice] DOUBLE)"),
        QStringLiteral("INSERT INTO [PurchaseDetail] ([PurchaseID], [ShoppingItemID], [Qty], [Unit], [NormalPrice], [SpecialPrice]) VALUES (1, 4, 2, 'kg', 3.5, 0)"),
        QStringLiteral("INSERT INTO [PurchaseDetail] ([PurchaseID], [ShoppingItemID], [Qty], [Unit], [NormalPrice], [SpecialPrice]) VALUES (1, 5, 3, 'each', 2, 1.5)"),
    };
    for (const QString& sql : previous)
        ASSERT_TRUE(db.ExecuteNoMsg(sql, 0)) << sql.toStdString();
    // Later steps also read the catalogue, the search sources, the default messages and the meal
    // lists, which every household has.
    for (const QString& sql : mduSchema::CreationStatements(DatabaseKind::Product, 2025))
        for (const char* table : {"Product", "Category", "CategorySubGroup", "QtyUnit", "SearchSource", "DefaultMessage",
                                  "Meal"})
            if (sql.startsWith(QStringLiteral("CREATE TABLE [%1] ").arg(QLatin1String(table))))
                ASSERT_TRUE(db.ExecuteNoMsg(sql, 0)) << sql.toStdString();

    QString error;
    ASSERT_TRUE(mduSchema::UpdateDatabase(db, DatabaseKind::Product, &error)) << error.toStdString();
    EXPECT_EQ(scalar(db, QStringLiteral("SELECT Version FROM System")).toString(), cw::programVersion());
    EXPECT_EQ(scalar(db, QStringLiteral("SELECT Year(LastUpdateDate) FROM System")).toInt(), QDate::currentDate().year());
    Opened o = open(db, QStringLiteral("SELECT ShoppingItemID, Qty, Unit, Total FROM PurchaseDetail ORDER BY PurchaseDetailID"));
    ASSERT_FALSE(o.failed);
    QStringList rows;
    for (; !o.rs->IsEOF(); o.rs->MoveNext())
        rows << QStringLiteral("%1 %2 %3 %4").arg(o.rs->Field(0).toInt()).arg(o.rs->Field(1).toDouble()).arg(o.rs->Field(2).toString()).arg(o.rs->Field(3).toDouble());
    EXPECT_EQ(rows, (QStringList{QStringLiteral("4 2 kg 7"), QStringLiteral("5 3 each 4.5")}));
    // Nothing more to do at the program's version.
    EXPECT_TRUE(mduSchema::UpdateDatabase(db, DatabaseKind::Product, &error));
    EXPECT_EQ(scalar(db, QStringLiteral("SELECT Count(*) FROM PurchaseDetail")).toInt(), 2);
}

// A product database of the version before the catalogue windows' summaries, in which the user
// already made a shop summary of the same name: the step adds the two it lacks, keeps the user's.
TEST(SchemaUpdate, CatalogueSummariesJoinWithoutReplacingTheUsersOwn)
{
    cw::test::ScriptedMessageService messages;
    TestHousehold home;
    cw::clsDatabase& db = home.product();
    ASSERT_TRUE(home.exec(DatabaseKind::Product,
                          "DELETE FROM Summary WHERE Name IN ('Items by Category', 'Products by Unit', 'Prices by Shop')"));
    ASSERT_TRUE(home.exec(DatabaseKind::Product, "UPDATE System SET Version = '1.01'"));
    ASSERT_TRUE(home.insert(DatabaseKind::Product, "Summary", "Name,Description,Association,Sql",
                            {"'Items by Category', 'Mine', 'frmShop', 'select 1'"}));
    const int before = scalar(db, QStringLiteral("SELECT Count(*) FROM Summary")).toInt();

    QString error;
    ASSERT_TRUE(mduSchema::UpdateDatabase(db, DatabaseKind::Product, &error)) << error.toStdString();
    EXPECT_EQ(scalar(db, QStringLiteral("SELECT Version FROM System")).toString(), cw::programVersion());
    EXPECT_EQ(scalar(db, QStringLiteral("SELECT Count(*) FROM Summary")).toInt(), before + 2);
    EXPECT_EQ(scalar(db, QStringLiteral("SELECT Description FROM Summary WHERE Name = 'Items by Category'")).toString(),
              QStringLiteral("Mine"));
    EXPECT_EQ(scalar(db, QStringLiteral("SELECT Association FROM Summary WHERE Name = 'Prices by Shop'")).toString(),
              QStringLiteral("frmProduct"));
    EXPECT_EQ(scalar(db, QStringLiteral("SELECT Sql FROM Summary WHERE Name = 'Products by Unit'")).toString(),
              QStringLiteral("select QtyUnit.Name as Name, Count(*) as [Count] from qryProduct where Product.CategoryID=? "
                             "group by QtyUnit.Name"));
    // A second run at the program's version changes nothing.
    EXPECT_TRUE(mduSchema::UpdateDatabase(db, DatabaseKind::Product, &error));
    EXPECT_EQ(scalar(db, QStringLiteral("SELECT Count(*) FROM Summary")).toInt(), before + 2);
}

// A product database of the version before the shopping list's summaries about the list shown:
// they join the one the household had, a row of the same name the user made stays.
TEST(SchemaUpdate, ShoppingListSummariesJoinWithoutReplacingTheUsersOwn)
{
    cw::test::ScriptedMessageService messages;
    TestHousehold home;
    cw::clsDatabase& db = home.product();
    ASSERT_TRUE(home.exec(DatabaseKind::Product,
                          "DELETE FROM Summary WHERE Association = 'frmShoppingList' AND Name <> 'Items by Shop'"));
    ASSERT_TRUE(home.insert(DatabaseKind::Product, "Summary", "Name,Description,Association,Sql",
                            {"'Cost by Shop', 'Mine', 'frmShoppingList', 'select 1'"}));
    ASSERT_NO_FATAL_FAILURE(updateFrom(home, DatabaseKind::Product, "1.04"));
    EXPECT_EQ(scalar(db, QStringLiteral("SELECT Count(*) FROM Summary WHERE Association = 'frmShoppingList'")).toInt(), 3);
    EXPECT_EQ(scalar(db, QStringLiteral("SELECT Description FROM Summary WHERE Name = 'Cost by Shop'")).toString(),
              QStringLiteral("Mine"));
    EXPECT_TRUE(scalar(db, QStringLiteral("SELECT Sql FROM Summary WHERE Name = 'Lines by Category'"))
                    .toString()
                    .contains(QStringLiteral("ShoppingListItem.ShoppingListID=?")));
}

// A household of the version before the product search's own source: the shipped "Products"
// source moves to the new view, a source the user pointed at qryProduct stays; a book's
// classification queries gain the recipe texts.
TEST(SchemaUpdate, ProductSearchSourceAndRecipeTextsWithoutTouchingTheUsersSources)
{
    cw::test::ScriptedMessageService messages;
    TestHousehold home;
    cw::clsDatabase& db = home.product();
    ASSERT_TRUE(home.exec(DatabaseKind::Product, "DROP VIEW qryProductSearch"));
    ASSERT_TRUE(home.exec(DatabaseKind::Product, "UPDATE SearchSource SET SearchSource = 'qryProduct'"));
    ASSERT_TRUE(home.insert(DatabaseKind::Product, "SearchSource", "SearchSourceID,Name,SearchSource",
                            {"2, 'My products', 'qryProduct'"}));
    ASSERT_TRUE(home.exec(DatabaseKind::Product, "UPDATE System SET Version = '1.10'"));
    cw::clsDatabase& book = home.recipe();
    ASSERT_TRUE(home.exec(DatabaseKind::Recipe, "DROP VIEW qryRecipeCuisine"));
    ASSERT_TRUE(home.exec(DatabaseKind::Recipe,
                          "CREATE VIEW qryRecipeCuisine AS SELECT Recipe.RecipeID AS RecipeID, Recipe.Name AS [Recipe.Name], "
                          "Cuisine.CuisineID AS CuisineID, Cuisine.Name AS [Cuisine.Name] FROM Recipe INNER JOIN "
                          "RecipeCuisine ON RecipeCuisine.RecipeID = Recipe.RecipeID INNER JOIN Cuisine ON "
                          "RecipeCuisine.CuisineID = Cuisine.CuisineID"));
    ASSERT_TRUE(home.exec(DatabaseKind::Recipe, "UPDATE System SET Version = '1.10'"));

    QString error;
    ASSERT_TRUE(mduSchema::UpdateDatabase(db, DatabaseKind::Product, &error)) << error.toStdString();
    ASSERT_TRUE(mduSchema::UpdateDatabase(book, DatabaseKind::Recipe, &error)) << error.toStdString();
    EXPECT_EQ(scalar(db, QStringLiteral("SELECT SearchSource FROM SearchSource WHERE SearchSourceID = 1")).toString(),
              QStringLiteral("qryProductSearch"));
    EXPECT_EQ(scalar(db, QStringLiteral("SELECT SearchSource FROM SearchSource WHERE SearchSourceID = 2")).toString(),
              QStringLiteral("qryProduct"));
    EXPECT_EQ(scalar(db, QStringLiteral("SELECT Count(*) FROM qryProductSearch WHERE CategorySubGroup.Name IS NOT NULL")).toInt(),
              scalar(db, QStringLiteral("SELECT Count(*) FROM Product")).toInt());
    ASSERT_TRUE(home.insert(DatabaseKind::Recipe, "Recipe", "RecipeID,Name,Ingredient", {"1, 'Omelette', 'Egg'"}));
    ASSERT_TRUE(home.insert(DatabaseKind::Recipe, "RecipeCuisine", "RecipeID,CuisineID", {"1, 3"}));
    EXPECT_EQ(scalar(book, QStringLiteral("SELECT Cuisine.Name FROM qryRecipeCuisine WHERE Recipe.Ingredient like '*egg*'"))
                  .toString(),
              QStringLiteral("French"));
}

// A ledger of the version whose window summaries compared the record's key with "?": the budget
// summary the user left alone now selects by the budget's name, the account summary the user
// rewrote stays as written.
TEST(SchemaUpdate, LedgerWindowSummariesSelectByNameUnlessTheUserChangedThem)
{
    cw::test::ScriptedMessageService messages;
    TestHousehold home;
    cw::clsDatabase& db = home.ledger();
    ASSERT_TRUE(home.exec(DatabaseKind::Ledger, "DELETE FROM Summary"));
    ASSERT_TRUE(home.insert(DatabaseKind::Ledger, "Summary", "Name,Description,Association,Sql",
                            {"'Budget Lines', 'Lines of ?', 'frmBudget', 'select Name, Amount1 as [Count] from "
                             "BudgetDetail where BudgetID=? and Status=''P'' order by LineNumber'",
                             "'Monthly Movement', 'Postings of ? by month', 'frmGLAccount', 'select 1 as Name, 2 as "
                             "[Count]'"}));
    ASSERT_NO_FATAL_FAILURE(updateFrom(home, DatabaseKind::Ledger, "1.03"));
    EXPECT_EQ(scalar(db, QStringLiteral("SELECT Description FROM Summary WHERE Name = 'Budget Lines'")).toString(),
              QStringLiteral("Lines of ??"));
    EXPECT_TRUE(scalar(db, QStringLiteral("SELECT Sql FROM Summary WHERE Name = 'Budget Lines'"))
                    .toString()
                    .contains(QStringLiteral("from Budget where Name=??)")));
    EXPECT_EQ(scalar(db, QStringLiteral("SELECT Sql FROM Summary WHERE Name = 'Monthly Movement'")).toString(),
              QStringLiteral("select 1 as Name, 2 as [Count]"));
}

// A product database of the version before the meal organizer's product summary: the step adds
// it, and a household that already named a meal summary so keeps its own.
TEST(SchemaUpdate, MealSummaryJoinsAPreviousVersionOnceAndKeepsTheUsersOwn)
{
    cw::test::ScriptedMessageService messages;
    for (const bool usersOwn : {false, true}) {
        SCOPED_TRACE(usersOwn ? "the user's own summary of that name" : "no such summary");
        TestHousehold home;
        cw::clsDatabase& db = home.product();
        ASSERT_TRUE(home.exec(DatabaseKind::Product, "DELETE FROM Summary WHERE Name = 'Products by Meal Type'"));
        ASSERT_TRUE(home.exec(DatabaseKind::Product, "UPDATE System SET Version = '1.05'"));
        if (usersOwn) {
            ASSERT_TRUE(home.insert(DatabaseKind::Product, "Summary", "Name,Description,Association,Sql",
                                    {"'Products by Meal Type', 'Mine', 'frmMealOrganizer', 'select 1'"}));
        }
        QString error;
        ASSERT_TRUE(mduSchema::UpdateDatabase(db, DatabaseKind::Product, &error)) << error.toStdString();
        ASSERT_TRUE(mduSchema::UpdateDatabase(db, DatabaseKind::Product, &error)) << error.toStdString();
        EXPECT_EQ(scalar(db, QStringLiteral("SELECT Version FROM System")).toString(), cw::programVersion());
        EXPECT_EQ(scalar(db, QStringLiteral("SELECT Count(*) FROM Summary WHERE Name = 'Products by Meal Type'")).toInt(), 1);
        EXPECT_EQ(scalar(db, QStringLiteral("SELECT Description FROM Summary WHERE Name = 'Products by Meal Type'")).toString(),
                  usersOwn ? QStringLiteral("Mine") : QStringLiteral("Products planned in ? by meal type"));
    }
}

// A product database of the version before every message board remembered its messages'
// database: one never had messages generated (no column), one had (the column, holding a value).
TEST(SchemaUpdate, MessageBoardDatabaseColumnJoinsWhereItIsMissingAndKeepsWhatItHolds)
{
    cw::test::ScriptedMessageService messages;
    for (const bool hadColumn : {false, true}) {
        SCOPED_TRACE(hadColumn ? "column added at a generation of messages" : "no column");
        TestHousehold home;
        cw::clsDatabase& db = home.product();
        if (!hadColumn)
            ASSERT_TRUE(home.exec(DatabaseKind::Product, "ALTER TABLE [MessageBoard] DROP COLUMN [DefaultMessageDatabase]"));
        ASSERT_TRUE(home.insert(DatabaseKind::Product, "MessageBoard", "Message,DisplayMode",
                                {"'Kept', 'S'"}));
        if (hadColumn)
            ASSERT_TRUE(home.exec(DatabaseKind::Product, "UPDATE MessageBoard SET DefaultMessageDatabase = 'Tallybook'"));
        ASSERT_NO_FATAL_FAILURE(updateFrom(home, DatabaseKind::Product, "1.06"));
        EXPECT_EQ(scalar(db, QStringLiteral("SELECT Message FROM MessageBoard")).toString(), QStringLiteral("Kept"));
        EXPECT_EQ(scalar(db, QStringLiteral("SELECT DefaultMessageDatabase FROM MessageBoard")).toString(),
                  hadColumn ? QStringLiteral("Tallybook") : QString());
    }
}

// A product database of the version whose meal shopping items showed the product's own unit
// beside the recipe's quantity: the work table gains the recipe item's unit and the query names
// it. The rows the table holds stay; a file that has the column already (the step run again)
// keeps it and its values.
TEST(SchemaUpdate, MealShoppingItemsTakeTheirRecipesUnitKeepingTheWorkTablesRows)
{
    cw::test::ScriptedMessageService messages;
    TestHousehold home;
    cw::clsDatabase& db = home.product();
    ASSERT_TRUE(home.exec(DatabaseKind::Product, "DROP VIEW qryCurProductRecipeItem"));
    ASSERT_TRUE(home.exec(DatabaseKind::Product, "ALTER TABLE [CurMealItem] DROP COLUMN [QtyUnitID]"));
    ASSERT_TRUE(home.exec(DatabaseKind::Product,
                          "CREATE VIEW qryCurProductRecipeItem AS SELECT Product.Name AS [Product.Name], Product.ProductID "
                          "AS [Product.ProductID], CurMealItem.Qty AS [CurMealItem.Qty], QtyUnit.Name AS [QtyUnit.Name], "
                          "Category.Name AS [Category.Name] FROM CurMealItem INNER JOIN Product ON CurMealItem.ProductID = "
                          "Product.ProductID LEFT JOIN QtyUnit ON Product.QtyUnitID = QtyUnit.QtyUnitID LEFT JOIN "
                          "Category ON Product.CategoryID = Category.CategoryID"));
    // Diced Tomatoes (10) are kept by the can in the catalogue.
    ASSERT_TRUE(home.insert(DatabaseKind::Product, "CurMealItem", "ProductID,RecipeID,Qty,RecipeDatabase",
                            {"10, 1, 2, 'a.dat'"}));
    ASSERT_EQ(scalar(db, QStringLiteral("SELECT QtyUnit.Name FROM qryCurProductRecipeItem")).toString(), QStringLiteral("can"));
    for (const bool hadColumn : {false, true}) {
        SCOPED_TRACE(hadColumn ? "having the column" : "lacking it");
        ASSERT_NO_FATAL_FAILURE(updateFrom(home, DatabaseKind::Product, "1.19"));
        EXPECT_EQ(scalar(db, QStringLiteral("SELECT Count(*) FROM CurMealItem WHERE ProductID = 10 AND Qty = 2 AND "
                                            "RecipeDatabase = 'a.dat'"))
                      .toInt(),
                  1);
        // A row from before has no unit until the next showing rebuilds the table; a unit the
        // table holds is kept.
        EXPECT_EQ(scalar(db, QStringLiteral("SELECT QtyUnitID FROM CurMealItem")).toInt(), hadColumn ? 1 : 0);
        // The recipe's "each" is what the query names now, never the catalogue's "can".
        ASSERT_TRUE(home.exec(DatabaseKind::Product, "UPDATE CurMealItem SET QtyUnitID = 1"));
        EXPECT_EQ(scalar(db, QStringLiteral("SELECT QtyUnit.Name FROM qryCurProductRecipeItem")).toString(),
                  QStringLiteral("each"));
        EXPECT_EQ(scalar(db, QStringLiteral("SELECT CurMealItem.Qty FROM qryCurProductRecipeItem")).toDouble(), 2.0);
    }
}

// A product database of the version whose shopping list tied a line to its product by the
// item's name: the work table gains the product's ID, a row it holds (a list kept from a run
// that ended without closing it) takes the ID of the product of its name, and the query of the
// lines' shopping items joins by it, so a product renamed since is still the line's. Every value
// the rows hold stays; a name the catalogue lacks stays without a product; a file that has the
// column already (the step run again) keeps the IDs it holds.
TEST(SchemaUpdate, ShoppingListLinesTakeTheirProductsIdKeepingTheWorkTablesRows)
{
    cw::test::ScriptedMessageService messages;
    TestHousehold home;
    cw::clsDatabase& db = home.product();
    ASSERT_TRUE(home.exec(DatabaseKind::Product, "DROP VIEW qryShoppingListBufferShoppingItem"));
    ASSERT_TRUE(home.exec(DatabaseKind::Product, "ALTER TABLE [ShoppingListBuffer] DROP COLUMN [ProductID]"));
    ASSERT_TRUE(home.exec(DatabaseKind::Product,
                          "CREATE VIEW qryShoppingListBufferShoppingItem AS SELECT ShoppingListBuffer.ShoppingItem AS "
                          "[ShoppingListBuffer.ShoppingItem], ShoppingItem.ShoppingItemID AS ShoppingItemID FROM "
                          "ShoppingListBuffer INNER JOIN Product ON Product.Name = ShoppingListBuffer.ShoppingItem INNER "
                          "JOIN Shop ON Shop.Name = ShoppingListBuffer.Shop INNER JOIN ShoppingItem ON "
                          "ShoppingItem.ProductID = Product.ProductID AND ShoppingItem.ShopID = Shop.ShopID"));
    // Apples (1) are sold at FreshMart as shopping item 5; nobody has Kiwi Berries yet.
    ASSERT_TRUE(home.insert(DatabaseKind::Product, "ShoppingListBuffer", "No,ShoppingItem,Qty,Unit,Shop,Normal,Category,LineStatus",
                            {"'1', 'Apples', 3, 'kg', 'FreshMart', 4.99, 'Fruit', 'N'",
                             "'2', 'Kiwi Berries', 2, 'punnet', 'FreshMart', 5.5, 'Fruit', 'S'"}));
    const QString rows = QStringLiteral("SELECT No & '|' & ShoppingItem & '|' & Qty & '|' & Unit & '|' & Shop & '|' & "
                                        "Normal & '|' & Category & '|' & LineStatus FROM ShoppingListBuffer ORDER BY No");
    const auto dump = [&] {
        QStringList out;
        std::unique_ptr<cw::Recordset> rs = db.OpenRecordSetOrThrow(rows);
        for (; !rs->IsEOF(); rs->MoveNext())
            out << rs->Field(0).toString();
        return out;
    };
    const QStringList before = dump();
    ASSERT_EQ(before.size(), 2);
    for (const bool hadColumn : {false, true}) {
        SCOPED_TRACE(hadColumn ? "having the column" : "lacking it");
        ASSERT_NO_FATAL_FAILURE(updateFrom(home, DatabaseKind::Product, "1.20"));
        EXPECT_EQ(dump(), before);
        EXPECT_EQ(scalar(db, QStringLiteral("SELECT ProductID FROM ShoppingListBuffer WHERE ShoppingItem = 'Apples'")).toInt(),
                  1);
        // A product made for the kiwi line by hand is kept on the second run; the first leaves it
        // without one, to be made when the list is saved.
        const QVariant kiwi = scalar(db, QStringLiteral("SELECT ProductID FROM ShoppingListBuffer WHERE ShoppingItem = "
                                                        "'Kiwi Berries'"));
        if (hadColumn)
            EXPECT_EQ(kiwi.toInt(), 99);
        else
            EXPECT_TRUE(kiwi.isNull()) << kiwi.toString().toStdString();
        ASSERT_TRUE(home.exec(DatabaseKind::Product, "UPDATE ShoppingListBuffer SET ProductID = 99 WHERE ShoppingItem = "
                                                     "'Kiwi Berries'"));
        // Renamed, the apples are still the line's shopping item.
        ASSERT_TRUE(home.exec(DatabaseKind::Product, "UPDATE Product SET Name = 'Red Apples' WHERE ProductID = 1"));
        EXPECT_EQ(scalar(db, QStringLiteral("SELECT ShoppingItemID FROM qryShoppingListBufferShoppingItem")).toInt(), 5);
        EXPECT_EQ(scalar(db, QStringLiteral("SELECT Count(*) FROM qryShoppingListBufferShoppingItem")).toInt(), 1);
        ASSERT_TRUE(home.exec(DatabaseKind::Product, "UPDATE Product SET Name = 'Apples' WHERE ProductID = 1"));
    }
}

// A product database of the version whose purchase summary compared the purchase's key with
// "?", which the window fills with the purchase's name: the summary the user left alone now
// selects by "??", the key; the summary by the name is added once.
TEST(SchemaUpdate, PurchaseWindowSummariesSelectByKeyOrName)
{
    cw::test::ScriptedMessageService messages;
    TestHousehold home;
    cw::clsDatabase& db = home.product();
    ASSERT_TRUE(home.exec(DatabaseKind::Product, "DELETE FROM Summary WHERE Association = 'frmPurchase'"));
    ASSERT_TRUE(home.insert(DatabaseKind::Product, "Summary", "Name,Description,Association,Sql,HeaderString,Dataformat",
                            {"'Purchase by Category', 'Spending of ? by category', 'frmPurchase', 'select Category.Name "
                             "as Name, Sum(Total) as [Count] from qryPurchase where Purchase.PurchaseID=? group by "
                             "Category.Name', 'Category,Amount', '$0.00'"}));
    ASSERT_NO_FATAL_FAILURE(updateFrom(home, DatabaseKind::Product, "1.07"));
    EXPECT_TRUE(scalar(db, QStringLiteral("SELECT Sql FROM Summary WHERE Name = 'Purchase by Category'"))
                    .toString()
                    .contains(QStringLiteral("Purchase.PurchaseID=?? group by")));
    EXPECT_EQ(scalar(db, QStringLiteral("SELECT Count(*) FROM Summary WHERE Association = 'frmPurchase'")).toInt(), 2);
    EXPECT_TRUE(scalar(db, QStringLiteral("SELECT Sql FROM Summary WHERE Name = 'Purchase by Shop'"))
                    .toString()
                    .contains(QStringLiteral("Purchase.Name=?")));
}

// Databases of the version before the notice of an exported document no program opened: every
// kind gets it, except where the number already holds a text of the user's.
TEST(SchemaUpdate, DocumentNoticeJoinsEveryDatabaseUnlessTheNumberIsTaken)
{
    cw::test::ScriptedMessageService messages;
    TestHousehold home;
    const struct {
        DatabaseKind kind;
        const char* before;   // the text message 5 holds before the update, nullptr for none
    } cases[] = {{DatabaseKind::Product, nullptr},
                 {DatabaseKind::Bank, nullptr},
                 {DatabaseKind::Ledger, "Mine"},
                 {DatabaseKind::Recipe, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.kind));
        cw::clsDatabase& db = home.db(c.kind);
        ASSERT_TRUE(home.exec(c.kind, c.before ? QStringLiteral("UPDATE Message SET Message = '%1' WHERE MessageID = 5")
                                                     .arg(QLatin1String(c.before))
                                               : QStringLiteral("DELETE FROM Message WHERE MessageID = 5")));
        ASSERT_NO_FATAL_FAILURE(updateFrom(home, c.kind, "1.07"));
        EXPECT_EQ(scalar(db, QStringLiteral("SELECT Message FROM Message WHERE MessageID = 5")).toString(),
                  c.before ? QString::fromLatin1(c.before) : QStringLiteral("No program was found to open the document."));
        EXPECT_EQ(scalar(db, QStringLiteral("SELECT Count(*) FROM Message WHERE MessageID = 5")).toInt(), 1);
    }
}

// Every default message a household is shipped gives its count in place of its "%" and opens with
// the word of the database that holds it, which the board's write-back of the popup mark reads.
TEST_F(FreshHousehold, ShippedDefaultMessagesCarryTheirCountAndTheirDatabase)
{
    const struct {
        DatabaseKind kind;
        const char* word;
    } databases[] = {{DatabaseKind::Product, "Cartwise"}, {DatabaseKind::Ledger, "Tallybook"}};
    for (const auto& d : databases) {
        SCOPED_TRACE(d.word);
        Opened o = open(db(d.kind), QStringLiteral("SELECT Message FROM DefaultMessage"));
        ASSERT_FALSE(o.failed);
        for (; !o.rs->IsEOF(); o.rs->MoveNext()) {
            const QString text = o.rs->Field(0).toString();
            EXPECT_TRUE(text.contains(QLatin1Char('%'))) << text.toStdString();
            EXPECT_TRUE(text.startsWith(QLatin1String(d.word))) << text.toStdString();
        }
    }
    EXPECT_EQ(scalar(db(DatabaseKind::Product), QStringLiteral("SELECT Message FROM DefaultMessage WHERE DefaultMessageID = 1"))
                  .toString(),
              QStringLiteral("Cartwise: Shopping lists not purchased yet: %"));
}

// A product database of the version before the shipped lists message gave its count (1.15): the
// step gives it the new text where it still holds the one shipped before, and leaves a text the
// household reworded, or a message it deleted, as it is.
TEST(SchemaUpdate, UnpurchasedListsMessageGainsItsCountUnlessTheHouseholdChangedIt)
{
    cw::test::ScriptedMessageService messages;
    const struct {
        const char* name;
        const char* before;   // the text the row holds before the update, nullptr for no row
        const char* after;
    } cases[] = {
        {"as shipped", "Shopping lists not purchased yet: ", "Cartwise: Shopping lists not purchased yet: %"},
        {"reworded", "Cartwise: lists to buy: %", "Cartwise: lists to buy: %"},
        {"deleted", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestHousehold home;
        cw::clsDatabase& db = home.product();
        ASSERT_TRUE(home.exec(DatabaseKind::Product,
                              c.before ? QStringLiteral("UPDATE DefaultMessage SET Message = '%1' WHERE DefaultMessageID = 1")
                                             .arg(QLatin1String(c.before))
                                       : QStringLiteral("DELETE FROM DefaultMessage WHERE DefaultMessageID = 1")));
        ASSERT_NO_FATAL_FAILURE(updateFrom(home, DatabaseKind::Product, "1.15"));
        EXPECT_EQ(scalar(db, QStringLiteral("SELECT Message FROM DefaultMessage WHERE DefaultMessageID = 1")).toString(),
                  c.after ? QString::fromLatin1(c.after) : QString());
        EXPECT_EQ(scalar(db, QStringLiteral("SELECT Count(*) FROM DefaultMessage")).toInt(), c.after ? 1 : 0);
    }
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.lastText().toStdString();
}

// A ledger of a version whose account index of the postings lacked the amount (before 1.09) or the
// year (before 1.12): the steps make it cover both, keep the postings, and run as well on a
// ledger that has it.
TEST(SchemaUpdate, LedgerAccountIndexCoversTheAmountKeepingThePostings)
{
    cw::test::ScriptedMessageService messages;
    TestHousehold home;
    cw::clsDatabase& db = home.ledger();
    for (const char* sql : {"DROP INDEX [GLAccountID] ON [GLAccountTransaction]",
                            "CREATE INDEX [GLAccountID] ON [GLAccountTransaction] ([GLAccountID])"})
        ASSERT_TRUE(db.ExecuteNoMsg(QString::fromLatin1(sql), 0)) << sql;
    ASSERT_TRUE(home.insert(DatabaseKind::Ledger, "GLAccountTransaction", "GLAccountID,Amount,Description",
                            {"9001, 12.5, 'Rent'", "9001, -2.5, 'Refund'", "9002, 4, 'Phone'"}));
    for (const char* previous : {"1.11", "1.08", "1.07"}) {
        SCOPED_TRACE(previous);
        ASSERT_NO_FATAL_FAILURE(updateFrom(home, DatabaseKind::Ledger, previous));
        EXPECT_EQ(scalar(db, QStringLiteral("SELECT Sum(Amount) FROM GLAccountTransaction WHERE GLAccountID = 9001")).toDouble(),
                  10.0);
        EXPECT_EQ(scalar(db, QStringLiteral("SELECT Count(*) FROM GLAccountTransaction WHERE GLAccountID >= 9001")).toInt(), 3);
    }
    EXPECT_TRUE(db.ExecuteNoMsg(QStringLiteral("DROP INDEX [GLAccountID] ON [GLAccountTransaction]"), 0))
        << "the step leaves the index made";
}

// Whether the file's table has the index of that name.
bool tableHasIndex(cw::clsDatabase& db, const char* table, const char* index)
{
    try {
        db.OpenRecordSetOrThrow(QString::fromLatin1(table), 1)->SetIndex(QString::fromLatin1(index));
        return true;
    } catch (const cw::DataError&) {
        return false;
    }
}

// A ledger of the version before the postings' index by account and source (1.12): the step makes
// it, keeps the postings, and runs as well on a ledger that has it.
TEST(SchemaUpdate, LedgerSourceIndexJoinsAPreviousVersionKeepingThePostings)
{
    cw::test::ScriptedMessageService messages;
    TestHousehold home;
    cw::clsDatabase& db = home.ledger();
    ASSERT_TRUE(db.ExecuteNoMsg(QStringLiteral("DROP INDEX [GLAccountSource] ON [GLAccountTransaction]"), 0));
    ASSERT_TRUE(home.insert(DatabaseKind::Ledger, "GLAccountTransaction", "GLAccountID,Amount,Description,Source",
                            {"9001, 12.5, 'Rent', 'frmGLAccount'", "9001, 3, 'Rent', 'frmGLAccount'",
                             "9001, -2.5, 'Refund', 'frmPurchase'"}));
    const auto hasIndex = [&db] { return tableHasIndex(db, "GLAccountTransaction", "GLAccountSource"); };
    ASSERT_FALSE(hasIndex());
    for (const char* run : {"lacking the index", "having it"}) {
        SCOPED_TRACE(run);
        ASSERT_NO_FATAL_FAILURE(updateFrom(home, DatabaseKind::Ledger, "1.12"));
        EXPECT_TRUE(hasIndex());
        EXPECT_EQ(scalar(db, QStringLiteral("SELECT Sum(Amount) FROM GLAccountTransaction WHERE GLAccountID = 9001 AND "
                                            "Source = 'frmGLAccount' AND Description = 'Rent'"))
                      .toDouble(),
                  15.5);
        EXPECT_EQ(scalar(db, QStringLiteral("SELECT Count(*) FROM GLAccountTransaction WHERE GLAccountID = 9001")).toInt(), 3);
    }
}

// Accounts of the version before the register work table's index by key (1.14): the step makes
// it, keeps the rows the work table and the transactions hold, and runs as well where it is made.
TEST(SchemaUpdate, RegisterWorkTableIndexJoinsAPreviousVersionKeepingItsRows)
{
    cw::test::ScriptedMessageService messages;
    TestHousehold home;
    cw::clsDatabase& db = home.bank();
    ASSERT_TRUE(db.ExecuteNoMsg(QStringLiteral("DROP INDEX [BankAccountTransactionID] ON [BankTransactionBuffer]"), 0));
    ASSERT_TRUE(home.insert(DatabaseKind::Bank, "BankTransactionBuffer", "BankAccountTransactionID,Description,Debit",
                            {"7, 'Rent', 400", "-1, 'Typed, not saved', 12.5"}));
    ASSERT_TRUE(home.insert(DatabaseKind::Bank, "BankAccountTransaction", "BankAccountID,Description,Amount",
                            {"1, 'Rent', -400"}));
    const auto hasIndex = [&db] { return tableHasIndex(db, "BankTransactionBuffer", "BankAccountTransactionID"); };
    ASSERT_FALSE(hasIndex());
    for (const char* run : {"lacking the index", "having it"}) {
        SCOPED_TRACE(run);
        ASSERT_NO_FATAL_FAILURE(updateFrom(home, DatabaseKind::Bank, "1.14"));
        EXPECT_TRUE(hasIndex());
        EXPECT_EQ(scalar(db, QStringLiteral("SELECT Sum(Debit) FROM BankTransactionBuffer")).toDouble(), 412.5);
        EXPECT_EQ(scalar(db, QStringLiteral("SELECT Description FROM BankTransactionBuffer WHERE BankAccountTransactionID = -1"))
                      .toString(),
                  QStringLiteral("Typed, not saved"));
        EXPECT_EQ(scalar(db, QStringLiteral("SELECT Sum(Amount) FROM BankAccountTransaction")).toDouble(), -400.0);
    }
}

// A recipe book of the version before descriptions became memos: Description held 255 characters.
TEST(SchemaUpdate, RecipeDescriptionBecomesAMemoKeepingRowsAndKeys)
{
    cw::test::ScriptedMessageService messages;
    cw::clsDatabase::SetVerifierIterations(1);
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("Dishlore.dat"));
    ASSERT_TRUE(cw::clsDatabase::CreateNewDatabase(path, cw::testdb::password()));
    cw::clsDatabase db;
    ASSERT_TRUE(db.OpenTheDatabase(path, QStringLiteral("Admin"), cw::testdb::password()));
    for (QString sql : mduSchema::CreationStatements(DatabaseKind::Recipe, 2026)) {
        if (sql.startsWith(QLatin1String("CREATE TABLE [Recipe] (")))
            sql.replace(QLatin1String("[Description] MEMO"), QLatin1String("[Description] TEXT(255)"));
        ASSERT_TRUE(db.ExecuteNoMsg(sql, 128)) << sql.toStdString();
    }
    ASSERT_TRUE(db.ExecuteNoMsg(QStringLiteral("UPDATE System SET Version = '1.02'"), 128));
    // Opened as the program opens a book: the product tables linked, the queries over them made.
    const QString product = QDir(dir.path()).filePath(QStringLiteral("Cartwise.dat"));
    ASSERT_TRUE(mduSchema::CreateProductDatabase(product, cw::testdb::password()));
    for (const QString& table : mduSchema::LinkedProductTables(DatabaseKind::Recipe))
        db.LinkExternalDatabase(product, table);
    for (const QString& view : mduSchema::LinkedViewStatements(DatabaseKind::Recipe))
        ASSERT_TRUE(db.ExecuteNoMsg(view, 128)) << view.toStdString();
    const QString longText(400, QLatin1Char('d'));
    ASSERT_FALSE(db.ExecuteNoMsg(QStringLiteral("INSERT INTO Recipe (Name, Description) VALUES ('Long', '%1')").arg(longText), 128));
    ASSERT_TRUE(db.ExecuteNoMsg(QStringLiteral("INSERT INTO Recipe (Name, Description, Notes) VALUES ('Soup', 'Hot', 'Kept')"), 128));
    ASSERT_TRUE(db.ExecuteNoMsg(QStringLiteral("INSERT INTO Recipe (Name, Description) VALUES ('Gone', 'x')"), 128));
    const int soup = scalar(db, QStringLiteral("SELECT RecipeID FROM Recipe WHERE Name = 'Soup'")).toInt();
    const int gone = scalar(db, QStringLiteral("SELECT RecipeID FROM Recipe WHERE Name = 'Gone'")).toInt();
    ASSERT_TRUE(db.ExecuteNoMsg(QStringLiteral("DELETE FROM Recipe WHERE Name = 'Gone'"), 128));

    QString error;
    ASSERT_TRUE(mduSchema::UpdateDatabase(db, DatabaseKind::Recipe, &error)) << error.toStdString();
    EXPECT_EQ(scalar(db, QStringLiteral("SELECT Version FROM System")).toString(), cw::programVersion());
    EXPECT_EQ(scalar(db, QStringLiteral("SELECT Description & '|' & Notes FROM Recipe WHERE RecipeID = %1").arg(soup)).toString(),
              QStringLiteral("Hot|Kept"));
    ASSERT_TRUE(db.ExecuteNoMsg(QStringLiteral("INSERT INTO Recipe (Name, Description) VALUES ('Long', '%1')").arg(longText), 128));
    EXPECT_EQ(scalar(db, QStringLiteral("SELECT Len(Description) FROM Recipe WHERE Name = 'Long'")).toInt(), 400);
    // The counter goes on: the deleted recipe's key is not given again.
    EXPECT_GT(scalar(db, QStringLiteral("SELECT RecipeID FROM Recipe WHERE Name = 'Long'")).toInt(), gone);
    // The saved queries over the table still run and offer the column.
    Opened o = open(db, QStringLiteral("SELECT * FROM qryRecipe"));
    ASSERT_FALSE(o.failed);
    EXPECT_GE(o.rs->FieldIndex(QStringLiteral("Description")), 0);
    EXPECT_FALSE(open(db, QStringLiteral("SELECT * FROM qryRecipeOthers")).failed);
    EXPECT_FALSE(open(db, QStringLiteral("SELECT * FROM qryProductRecipeItem")).failed);
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.lastText().toStdString();
}

TEST(SchemaUpdate, FailingScriptLeavesRowsAndVersion)
{
    cw::test::ScriptedMessageService messages;
    cw::clsDatabase::SetVerifierIterations(1);
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("Pennyroll.dat"));
    ASSERT_TRUE(cw::clsDatabase::CreateNewDatabase(path, cw::testdb::password()));
    cw::clsDatabase db;
    ASSERT_TRUE(db.OpenTheDatabase(path, QStringLiteral("Admin"), cw::testdb::password()));
    ASSERT_TRUE(db.ExecuteNoMsg(QStringLiteral("CREATE TABLE [System] ([SystemID] LONG CONSTRAINT PrimaryKey PRIMARY KEY, [Version] TEXT(10), [LastUpdateDate] DATETIME)"), 0));
    ASSERT_TRUE(db.ExecuteNoMsg(QStringLiteral("INSERT INTO [System] ([SystemID], [Version]) VALUES (1, '2.0')"), 0));
    ASSERT_TRUE(db.ExecuteNoMsg(QStringLiteral("CREATE TABLE [Bank] ([BankID] COUNTER CONSTRAINT PrimaryKey PRIMARY KEY, [Name] TEXT(50))"), 0));
    ASSERT_TRUE(db.ExecuteNoMsg(QStringLiteral("INSERT INTO [Bank] ([Name]) VALUES ('Kept')"), 0));
    const std::vector<mduSchema::UpdateScript> scripts{
        {DatabaseKind::Bank, "2.0", "2.1",
         {QStringLiteral("DELETE FROM Bank"), QStringLiteral("INSERT INTO NoSuchTable (X) VALUES (1)")}},
    };
    QString error;
    EXPECT_FALSE(mduSchema::UpdateDatabase(db, DatabaseKind::Bank, scripts, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(scalar(db, QStringLiteral("SELECT Version FROM System")).toString(), QStringLiteral("2.0"));
    EXPECT_EQ(scalar(db, QStringLiteral("SELECT Name FROM Bank")).toString(), QStringLiteral("Kept"));
}

TEST(SchemaFixture, HouseholdsAreIndependentCopiesWithGivenRows)
{
    cw::test::ScriptedMessageService messages;
    TestHousehold first{{DatabaseKind::Product, QStringLiteral("Shop"), QStringLiteral("ShopID,Name"), {QStringLiteral("-2, 'Only Here'")}}};
    TestHousehold second;
    ASSERT_TRUE(first.isValid());
    ASSERT_TRUE(second.isValid());
    EXPECT_EQ(scalar(first.product(), QStringLiteral("SELECT Count(*) FROM Shop WHERE ShopID = -2")).toInt(), 1);
    EXPECT_EQ(scalar(second.product(), QStringLiteral("SELECT Count(*) FROM Shop WHERE ShopID = -2")).toInt(), 0);
    EXPECT_NE(first.home(), second.home());
    EXPECT_TRUE(QFileInfo::exists(first.recipeTemplatePath()));
}

} // namespace

// A product database of the version before the purchased item window's filter lists: the lists
// come with their rows, the restock query words a planned purchase so, and the window's summary
// the user left alone selects by the product's name, while one the user rewrote stays.
TEST(SchemaUpdate, PurchasedItemWindowGetsItsListsWordingAndSummary)
{
    cw::test::ScriptedMessageService messages;
    TestHousehold home;
    cw::clsDatabase& db = home.product();
    QString viewSql;
    for (const cw::schema::View& view : cw::schema::productSchema().views)
        if (QLatin1String(view.name) == QLatin1String("qryPurchaseItemTaking"))
            viewSql = cw::schema::createViewSql(view).replace(QStringLiteral("'Planned'"), QStringLiteral("'Once only'"));
    ASSERT_FALSE(viewSql.isEmpty());
    for (const char* sql : {"DROP TABLE PurchaseHistoryPeriod", "DROP TABLE PurchaseRequiredDays", "DROP VIEW qryPurchaseItemTaking",
                            "UPDATE Summary SET Description = 'Quantity of ? bought per year', Sql = 'select Year as Name, "
                            "Sum(PurchaseDetail.Qty) as [Count] from qryPurchase where Product.ProductID=? group by Year' "
                            "WHERE Association = 'frmPurchasedItem'",
                            "INSERT INTO Summary (Name, Description, Association, Sql) VALUES ('Mine', 'Of ?', "
                            "'frmPurchasedItem', 'select 1')",
                            "INSERT INTO PurchaseItemTaking (ProductID, AveragePurchaseDays) VALUES (1, -1)",
                            "UPDATE System SET Version = '1.09'"})
        ASSERT_TRUE(home.exec(DatabaseKind::Product, QString::fromLatin1(sql))) << sql;
    ASSERT_TRUE(home.exec(DatabaseKind::Product, viewSql));
    ASSERT_EQ(scalar(db, QStringLiteral("SELECT AverageDaysText FROM qryPurchaseItemTaking")).toString(), QStringLiteral("Once only"));

    QString error;
    ASSERT_TRUE(mduSchema::UpdateDatabase(db, DatabaseKind::Product, &error)) << error.toStdString();
    EXPECT_EQ(scalar(db, QStringLiteral("SELECT Version FROM System")).toString(), cw::programVersion());
    EXPECT_EQ(scalar(db, QStringLiteral("SELECT Name FROM PurchaseHistoryPeriod WHERE PurchaseHistoryPeriodID = -12")).toString(),
              QStringLiteral("Last one year"));
    EXPECT_EQ(scalar(db, QStringLiteral("SELECT Count(*) FROM PurchaseRequiredDays WHERE PurchaseRequiredDaysID = -2")).toInt(), 1);
    EXPECT_EQ(scalar(db, QStringLiteral("SELECT AverageDaysText FROM qryPurchaseItemTaking")).toString(), QStringLiteral("Planned"));
    EXPECT_TRUE(scalar(db, QStringLiteral("SELECT Sql FROM Summary WHERE Name = 'Quantity by Year'"))
                    .toString()
                    .contains(QStringLiteral("Product.Name=??")));
    EXPECT_EQ(scalar(db, QStringLiteral("SELECT Sql FROM Summary WHERE Name = 'Mine'")).toString(), QStringLiteral("select 1"));
}
