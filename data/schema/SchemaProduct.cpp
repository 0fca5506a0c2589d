/*
 * Describes the product database as data: productTables lists the tables, productViews the saved
 * queries, and productSchema holds both in one shared object. The tables flagged as work tables
 * stand at the end of the list. The views join the tables for reading, but their joins are plain
 * text, so the compiler checks no table or column name in them. The offered column names, in
 * contrast, come from the table definitions through viewItems, which means that a change in
 * productTables can alter the names and select lists of the views.
 */
#include "data/schema/SchemaCommon.h"

// The product database (Cartwise.dat): catalogue, shopping lists, purchases, history, meals,
// message board and the common tables of the main window.

namespace cw::schema {

using enum ColType;

namespace {

// -1 marks a product forecast from a planned purchase, not a product bought once.
const char* const kAverageDaysText =
    "IIf(PurchaseItemTaking.AveragePurchaseDays < 0, 'Planned', PurchaseItemTaking.AveragePurchaseDays & ' days')"
    " AS AverageDaysText";

// Entries follow the member order of Table: name, columns, key, indexes, work table flag. Where
// the key is null or left out, the first column is the primary key; PurchaseItemTaking, keyed on
// ProductID, thus holds at most one row per product. ShoppingListBuffer, CurMealItem and
// RecipeProduct have "" and so no key. The flag on the last four tables keeps their unset numbers
// null, whereas elsewhere an unset number such as Product.CategoryID is stored as 0. No foreign
// keys are declared, so code that deletes a Category has to think of the products that point at
// it.
std::vector<Table> productTables()
{
    // PurchaseBuffer starts with the same eight columns as PurchaseDetail, in the same order and
    // with the same types, and adds LineStatus and ItemLocation; change the two together, or lines
    // copied between them no longer fit. FuturePurchaseItemList.ShopID is Text while Shop.ShopID
    // is a Counter, which is why qryFuturePurchaseItemList compares it with CStr(Shop.ShopID).
    // PurchaseItemTaking keeps a CategoryID of its own, and its view joins on that one, so a
    // product moved to another category shows the old one until its row is written again.
    return {
        {"Product",
         {{"ProductID", Counter}, {"Name", Text, 50}, {"Description", Text, 255}, {"ProducerID", Long},
          {"CategoryID", Long}, {"Qty", Single}, {"QtyUnitID", Short}, {"Weight", Single},
          {"WeightUnitID", Short}, {"FavouriteID", Short}, {"Notes", Memo}, {"LastModified", Date},
          {"UsageCount", Long}, {"Status", Text, 1}},
         nullptr,
         {{"Name", "Name"}, {"CategoryID", "CategoryID"}}},
        {"Producer",
         {{"ProducerID", Counter}, {"Name", Text, 50}, {"CountryID", Long}, {"Description", Text, 100},
          {"Address", Text, 30}, {"Suburb", Text, 30}, {"Postcode", Text, 10}, {"PhoneNo", Text, 30},
          {"FaxNo", Text, 30}, {"Website", Text, 100}, {"eMailAddress", Text, 100}, {"Notes", Memo},
          {"LastModified", Date}}},
        {"Country", {{"CountryID", Counter}, {"Name", Text, 50}}},
        {"CategorySuperGroup",
         {{"CategorySuperGroupID", Short}, {"Name", Text, 20}, {"Description", Text, 255},
          {"LastModified", Date}, {"Status", Text, 1}}},
        {"CategorySubGroup",
         {{"CategorySubGroupID", Counter}, {"Name", Text, 20}, {"Description", Memo},
          {"CategorySuperGroupID", Short}, {"LastModified", Date}, {"Status", Text, 1}}},
        {"Category",
         {{"CategoryID", Counter}, {"Name", Text, 50}, {"Description", Text, 255}, {"CategorySubGroupID", Long},
          {"NutritionFactInd", Text, 1}, {"Notes", Memo}, {"LastModified", Date}, {"UsageCount", Long},
          {"Status", Text, 1}}},
        {"Shop",
         {{"ShopID", Counter}, {"Name", Text, 30}, {"Description", Text, 100}, {"Address", Text, 30},
          {"Suburb", Text, 30}, {"Postcode", Text, 10}, {"PhoneNo", Text, 30}, {"FaxNo", Text, 30},
          {"Website", Text, 200}, {"emailaddress", Text, 100}, {"Notes", Memo}, {"LastModified", Date},
          {"UsageCount", Long}, {"Status", Text, 1}}},
        {"CategoryLocation", {{"CategoryLocationID", Counter}, {"Name", Text, 20}, {"Description", Text, 100}}},
        {"CategoryLocationShop",
         {{"CategoryLocationShopID", Counter}, {"CategoryID", Long}, {"ShopID", Long}, {"CategoryLocationID", Long},
          {"CategoryLocationMapID", Short}, {"MapX", Short}, {"MapY", Short}}},
        {"QtyUnit", {{"QtyUnitID", Short}, {"Name", Text, 30}, {"UsageCount", Long}}},
        {"WeightUnit", {{"WeightUnitID", Short}, {"Name", Text, 30}, {"UsageCount", Long}}},
        // Status holds the unit in which the nutrient is measured ("g", "mg", "kJ"), which is why the
        // column is wider than a status letter.
        {"NutritionFact",
         {{"NutritionFactID", Short}, {"Name", Text, 30}, {"Description", Text, 100}, {"Status", Text, 30}}},
        {"ProductNutritionalItem",
         {{"ProductNutritionalItemID", Counter}, {"ProductID", Long}, {"NutritionaFactID", Short}, {"Qty", Single},
          {"PerUnit", Text, 100}}},
        {"Ingredient",
         {{"IngredientID", Short}, {"Name", Text, 30}, {"Description", Text, 255}, {"UsageCount", Long},
          {"Status", Text, 1}}},
        {"ShoppingList",
         {{"ShoppingListID", Counter}, {"Name", Text, 50}, {"Notes", Memo}, {"LastModified", Date},
          {"Status", Text, 1}}},
        {"ShoppingListItem",
         {{"ShoppingListItemID", Counter}, {"ShoppingListID", Long}, {"ShoppingItemID", Long},
          {"PurchaseQty", Single}, {"PurchaseQtyUnit", Text, 30}},
         nullptr,
         {{"ShoppingListID", "ShoppingListID"}}},
        // One shopping item per product and shop: inserts that would make a second one are skipped.
        {"ShoppingItem",
         {{"ShoppingItemID", Counter}, {"ShopID", Long}, {"ProductID", Long}, {"NormalPrice", Double},
          {"Notes", Memo}, {"LastModified", Date}, {"UsageCount", Long}, {"Status", Text, 1}},
         nullptr,
         {{"ProductShop", "ProductID,ShopID", true}}},
        {"Purchase",
         {{"PurchaseID", Counter}, {"Name", Text, 30}, {"Description", Text, 255}, {"ShoppingListID", Long},
          {"PurchaseDate", Date}, {"DeliveryDate", Date}, {"TotalAmount", Double}, {"TotalItem", Short},
          {"DeliveryCost", Double}, {"Week", Short}, {"Month", Short}, {"Year", Short}, {"Notes", Memo},
          {"BankAccountID", Long}, {"PayByID", Short}, {"WithdrawAmount", Double}, {"Status", Text, 1}},
         nullptr,
         {{"Name", "Name"}, {"PurchaseDate", "PurchaseDate"}}},
        // Total is stored with the line: the purchase window copies it from its work table and the
        // history and ledger read it through qryPurchase.
        {"PurchaseDetail",
         {{"PurchaseDetailID", Counter}, {"PurchaseID", Long}, {"ShoppingItemID", Long}, {"Qty", Double},
          {"Unit", Text, 30}, {"NormalPrice", Double}, {"SpecialPrice", Double}, {"Total", Double}},
         nullptr,
         {{"PurchaseID", "PurchaseID"}, {"ShoppingItemID", "ShoppingItemID"}}},
        {"PurchasedItemList",
         {{"PurchasedItemListID", Counter}, {"Name", Text, 50}, {"Description", Text, 255}, {"ShopID", Long},
          {"PurchaseHistoryPeriodID", Long}, {"PurchaseRequiredDaysID", Long}, {"AveragePurchaseDaysFrom", Short},
          {"AveragePurchaseDaysTo", Short}, {"CategorySuperGroupID", Short}, {"Notes", Memo},
          {"LastModified", Date}, {"UsageCount", Long}, {"Status", Text, 1}}},
        {"PurchaseItemTaking",
         {{"ProductID", Long}, {"CategoryID", Long}, {"LastPurchaseDate", Date}, {"AveragePurchaseDays", Short},
          {"PurchaseDateRequired", Date}, {"Qty", Double}, {"ShopID", Long}, {"Status", Text, 1}}},
        {"FuturePurchaseItemList",
         {{"FuturePurchaseItemListID", Counter}, {"ProductID", Long}, {"Qty", Double}, {"PurchaseDate", Date},
          {"ShopID", Text, 50}, {"Status", Text, 1}}},
        // The purchased item window's filters: a history period below 0 counts months back, 0 or more
        // lists the planned purchases; required days of 0 or more keep what is due within that many
        // days, -2 what is not yet overdue, any other negative number everything.
        {"PurchaseHistoryPeriod", {{"PurchaseHistoryPeriodID", Long}, {"Name", Text, 50}}},
        {"PurchaseRequiredDays", {{"PurchaseRequiredDaysID", Long}, {"Name", Text, 50}}},
        {"Meal",
         {{"MealID", Counter}, {"Name", Text, 30}, {"Description", Text, 100}, {"StartDate", Date},
          {"LastModified", Date}, {"Notes", Memo}, {"UsageCount", Long}, {"Status", Text, 1}}},
        // RecipeName is a copy of Recipe.Name, which the recipe window lets grow to 255 characters.
        {"MealItem",
         {{"MealItemID", Counter}, {"MealID", Long}, {"RecipeID", Long}, {"RecipeName", Text, 255},
          {"RecipeDatabase", Text, 255}, {"MealTime", Date}, {"MealTypeID", Short}, {"Notes", Memo}},
         nullptr,
         {{"MealID", "MealID"}}},
        {"MealType", {{"MealTypeID", Short}, {"Name", Text, 30}}},
        // DefaultMessageDatabase: the word of the database a generated message came from; files
        // made before it get it through the 1.07 update step.
        {"MessageBoard",
         {{"MessageBoardID", Counter}, {"Message", Memo}, {"LastModified", Date}, {"DisplayMode", Text, 1},
          {"Popup", Short}, {"DefaultMessageID", Long}, {"FormLinkID", Short}, {"DefaultMessageDatabase", Text, 20}}},
        common::defaultMessageTable(),
        common::messageTable(),
        common::systemTable(),
        common::summaryTable(),
        common::searchSqlTable(),
        common::searchSourceTable(),
        {"MenuItem",
         {{"MenuItemID", Short}, {"MenuName", Text, 50}, {"PrevMenuItemID", Short}, {"OperationCode", Text, 50},
          {"Keys", Text, 10}}},
        {"Keyboard", {{"KeyboardID", Short}, {"Name", Text, 50}, {"KeyCode", Short}}},
        {"Multimedia",
         {{"MultimediaID", Counter}, {"TableName", Text, 30}, {"ID", Long}, {"MovieFileName", Text, 100},
          {"VioceFileName", Text, 100}}},
        {"Sql",
         {{"SqlID", Counter}, {"Name", Text, 30}, {"TableName", Text, 30}, {"Default", Short}, {"Sql", Text, 200}}},
        // Work tables of the windows. ShoppingListBuffer mirrors the list grid: `No` first, because
        // statements that read * rely on it, and no key, because rebuilds may repeat an item.
        // ProductID ties a line to its product whatever the product is called later; null for an
        // item the catalogue does not know yet (made when the list is saved). Last, where the
        // 1.21 update step adds it to older files.
        {"ShoppingListBuffer",
         {{"No", Text, 10}, {"ShoppingItem", Text, 50}, {"Qty", Double}, {"Unit", Text, 30}, {"Shop", Text, 30},
          {"ItemLocation", Text, 20}, {"Normal", Currency}, {"Special", Currency}, {"Total", Currency},
          {"Category", Text, 50}, {"LineStatus", Text, 1, "'N'"}, {"ProductID", Long}},
         "",
         {},
         true},
        {"PurchaseBuffer",
         {{"PurchaseDetailID", Counter}, {"PurchaseID", Long}, {"ShoppingItemID", Long}, {"Qty", Double},
          {"Unit", Text, 30}, {"NormalPrice", Double}, {"SpecialPrice", Double}, {"Total", Double},
          {"LineStatus", Text, 1, "'N'"}, {"ItemLocation", Text, 20}},
         nullptr,
         {},
         true},
        {"CurMealItem",
         {{"ProductID", Long}, {"RecipeID", Long}, {"Qty", Single}, {"RecipeDatabase", Text, 255}, {"QtyUnitID", Short}},
         "",
         {},
         true},
        {"RecipeProduct",
         {{"ProductID", Long}, {"RecipeID", Long}, {"Qty", Single}, {"RecipeDatabase", Text, 255}, {"MealID", Long},
          {"MealDate", Date}, {"MealType", Text, 30}, {"Week", Short}, {"Month", Short}, {"Year", Short},
          {"MonthName", Text, 20}},
         "",
         {},
         true},
    };
}

// Offered names depend on all parts of a view: in qryPurchase Qty occurs twice and becomes
// PurchaseDetail.Qty and Product.Qty, while SpecialPrice occurs once and stays plain. A
// SpecialPrice column added to ShoppingItem would turn it into PurchaseDetail.SpecialPrice and
// break readers of the short name. Tables found only in the joins, like Multimedia in qryProducer,
// offer no columns by themselves. INNER JOIN drops rows without a match, so qryCategoryGroup shows
// no super group that lacks a sub group with a category. No view is marked linked, since each
// joined table is in productTables.
std::vector<View> productViews()
{
    // qryPurchaseBufferSubGroup offers just the columns of its GROUP BY; one added to its part
    // must be added there too. Lines of 4.00 and 6.50 in one sub group plus a 'P' line of 2.00
    // give a Count of 10.50. Null LineStatus needs its own test because null <> 'P' is not true.
    // The SpecialPrice subquery takes the detail with the highest PurchaseDetailID, whatever the
    // purchase date, and is null for an item never bought. Multimedia is tested in ON, not WHERE,
    // so producers without a match stay. AveragePurchaseDays of 14 reads "14 days", -1 "Planned".
    return {
        {"qryProduct", {{"Product"}, {"Category"}, {"QtyUnit"}},
         "Product LEFT JOIN Category ON Product.CategoryID = Category.CategoryID"
         " LEFT JOIN QtyUnit ON Product.QtyUnitID = QtyUnit.QtyUnitID"},
        // The product search's source: the category tree reads the sub group of each product.
        {"qryProductSearch",
         {{"Product"}, {"Category", "CategoryID,Name"}, {"CategorySubGroup", "CategorySubGroupID,Name"},
          {"QtyUnit", "QtyUnitID,Name"}},
         "Product LEFT JOIN Category ON Product.CategoryID = Category.CategoryID"
         " LEFT JOIN CategorySubGroup ON Category.CategorySubGroupID = CategorySubGroup.CategorySubGroupID"
         " LEFT JOIN QtyUnit ON Product.QtyUnitID = QtyUnit.QtyUnitID"},
        {"qryProducer", {{"Producer"}, {"Country"}},
         "Producer LEFT JOIN Country ON Producer.CountryID = Country.CountryID"
         " LEFT JOIN Multimedia ON Multimedia.TableName = 'Producer' AND Multimedia.ID = Producer.ProducerID",
         {"Multimedia.MovieFileName AS MovieFile"}},
        {"qryCategoryGroup", {{"CategorySuperGroup"}, {"CategorySubGroup"}, {"Category"}},
         "CategorySuperGroup INNER JOIN CategorySubGroup ON CategorySubGroup.CategorySuperGroupID = CategorySuperGroup.CategorySuperGroupID"
         " INNER JOIN Category ON Category.CategorySubGroupID = CategorySubGroup.CategorySubGroupID"},
        {"qryCategory", {{"Category"}, {"CategorySubGroup"}},
         "Category LEFT JOIN CategorySubGroup ON Category.CategorySubGroupID = CategorySubGroup.CategorySubGroupID"},
        {"qryCategoryLocation", {{"CategoryLocationShop"}, {"CategoryLocation"}, {"Shop"}, {"Category"}, {"ShoppingItem"}},
         "CategoryLocationShop INNER JOIN CategoryLocation ON CategoryLocationShop.CategoryLocationID = CategoryLocation.CategoryLocationID"
         " INNER JOIN Shop ON CategoryLocationShop.ShopID = Shop.ShopID"
         " INNER JOIN Category ON CategoryLocationShop.CategoryID = Category.CategoryID"
         " LEFT JOIN Product ON Product.CategoryID = Category.CategoryID"
         " LEFT JOIN ShoppingItem ON ShoppingItem.ProductID = Product.ProductID AND ShoppingItem.ShopID = Shop.ShopID"},
        {"qryNutritionFact", {{"NutritionFact"}}, "NutritionFact",
         {"NutritionFact.Status AS [NutritionQtyUnit.Name]"}},
        {"qryProductNutritionFact", {{"ProductNutritionalItem"}, {"Product", "ProductID,Name"}, {"NutritionFact"}},
         "ProductNutritionalItem INNER JOIN Product ON ProductNutritionalItem.ProductID = Product.ProductID"
         " INNER JOIN NutritionFact ON ProductNutritionalItem.NutritionaFactID = NutritionFact.NutritionFactID",
         {"NutritionFact.Status AS [NutritionQtyUnit.Name]"}},
        {"qryShoppingItem", {{"ShoppingItem"}, {"Product"}, {"Shop"}, {"QtyUnit"}, {"Category"}},
         "ShoppingItem INNER JOIN Product ON ShoppingItem.ProductID = Product.ProductID"
         " INNER JOIN Shop ON ShoppingItem.ShopID = Shop.ShopID"
         " LEFT JOIN QtyUnit ON Product.QtyUnitID = QtyUnit.QtyUnitID"
         " LEFT JOIN Category ON Product.CategoryID = Category.CategoryID"},
        {"qryShoppingItemShop",
         {{"ShoppingItem"}, {"Shop"}, {"Product"}, {"QtyUnit"}, {"Category"}, {"CategorySubGroup"}},
         "ShoppingItem INNER JOIN Shop ON ShoppingItem.ShopID = Shop.ShopID"
         " INNER JOIN Product ON ShoppingItem.ProductID = Product.ProductID"
         " LEFT JOIN QtyUnit ON Product.QtyUnitID = QtyUnit.QtyUnitID"
         " LEFT JOIN Category ON Product.CategoryID = Category.CategoryID"
         " LEFT JOIN CategorySubGroup ON Category.CategorySubGroupID = CategorySubGroup.CategorySubGroupID"},
        {"qryShoppingItemSpecialPrice", {{"ShoppingItem"}, {"Product"}, {"Shop"}},
         "ShoppingItem INNER JOIN Product ON ShoppingItem.ProductID = Product.ProductID"
         " INNER JOIN Shop ON ShoppingItem.ShopID = Shop.ShopID",
         {"(SELECT TOP 1 PurchaseDetail.SpecialPrice FROM PurchaseDetail WHERE PurchaseDetail.ShoppingItemID ="
          " ShoppingItem.ShoppingItemID ORDER BY PurchaseDetail.PurchaseDetailID DESC) AS SpecialPrice"}},
        {"qryShoppingListItem", {{"ShoppingListItem"}, {"ShoppingItem"}, {"Product"}, {"Shop"}, {"Category"}},
         "ShoppingListItem INNER JOIN ShoppingItem ON ShoppingListItem.ShoppingItemID = ShoppingItem.ShoppingItemID"
         " INNER JOIN Product ON ShoppingItem.ProductID = Product.ProductID"
         " INNER JOIN Shop ON ShoppingItem.ShopID = Shop.ShopID"
         " LEFT JOIN Category ON Product.CategoryID = Category.CategoryID"},
        // The list's lines with their shopping items, each line's product found by its ID: a
        // product renamed while the list shows it is still its line's (1.21; by name before).
        {"qryShoppingListBufferShoppingItem", {{"ShoppingListBuffer"}, {"ShoppingItem"}, {"Product"}, {"Shop"}},
         "ShoppingListBuffer INNER JOIN Product ON Product.ProductID = ShoppingListBuffer.ProductID"
         " INNER JOIN Shop ON Shop.Name = ShoppingListBuffer.Shop"
         " INNER JOIN ShoppingItem ON ShoppingItem.ProductID = Product.ProductID AND ShoppingItem.ShopID = Shop.ShopID"},
        {"qryShoppingListPurchase", {{"ShoppingList"}, {"Purchase"}},
         "ShoppingList INNER JOIN Purchase ON Purchase.ShoppingListID = ShoppingList.ShoppingListID"},
        {"qryPurchase",
         {{"PurchaseDetail"}, {"Purchase"}, {"ShoppingItem"}, {"Product"}, {"Shop"}, {"Category"},
          {"CategorySubGroup"}, {"CategorySuperGroup"}},
         "PurchaseDetail INNER JOIN Purchase ON PurchaseDetail.PurchaseID = Purchase.PurchaseID"
         " INNER JOIN ShoppingItem ON PurchaseDetail.ShoppingItemID = ShoppingItem.ShoppingItemID"
         " INNER JOIN Product ON ShoppingItem.ProductID = Product.ProductID"
         " INNER JOIN Shop ON ShoppingItem.ShopID = Shop.ShopID"
         " LEFT JOIN Category ON Product.CategoryID = Category.CategoryID"
         " LEFT JOIN CategorySubGroup ON Category.CategorySubGroupID = CategorySubGroup.CategorySubGroupID"
         " LEFT JOIN CategorySuperGroup ON CategorySubGroup.CategorySuperGroupID = CategorySuperGroup.CategorySuperGroupID"},
        {"qryPurchaseBuffer", {{"PurchaseBuffer"}, {"ShoppingItem"}, {"Product"}, {"Shop"}, {"Category"}},
         "PurchaseBuffer INNER JOIN ShoppingItem ON PurchaseBuffer.ShoppingItemID = ShoppingItem.ShoppingItemID"
         " INNER JOIN Product ON ShoppingItem.ProductID = Product.ProductID"
         " INNER JOIN Shop ON ShoppingItem.ShopID = Shop.ShopID"
         " LEFT JOIN Category ON Product.CategoryID = Category.CategoryID"},
        // One row per category sub group of the purchase's unstruck lines: the amount to post as Count.
        {"qryPurchaseBufferSubGroup", {{"CategorySubGroup", "CategorySubGroupID,Name"}},
         "PurchaseBuffer INNER JOIN ShoppingItem ON PurchaseBuffer.ShoppingItemID = ShoppingItem.ShoppingItemID"
         " INNER JOIN Product ON ShoppingItem.ProductID = Product.ProductID"
         " INNER JOIN Category ON Product.CategoryID = Category.CategoryID"
         " INNER JOIN CategorySubGroup ON Category.CategorySubGroupID = CategorySubGroup.CategorySubGroupID",
         {"Sum(PurchaseBuffer.Total) AS [Count]"},
         "WHERE PurchaseBuffer.LineStatus <> 'P' OR PurchaseBuffer.LineStatus IS NULL"
         " GROUP BY CategorySubGroup.CategorySubGroupID, CategorySubGroup.Name"},
        {"qryPurchaseItemTaking",
         {{"PurchaseItemTaking"}, {"Product"}, {"Category"}, {"CategorySubGroup"}, {"Shop"}},
         "PurchaseItemTaking INNER JOIN Product ON PurchaseItemTaking.ProductID = Product.ProductID"
         " LEFT JOIN Category ON PurchaseItemTaking.CategoryID = Category.CategoryID"
         " LEFT JOIN CategorySubGroup ON Category.CategorySubGroupID = CategorySubGroup.CategorySubGroupID"
         " LEFT JOIN Shop ON PurchaseItemTaking.ShopID = Shop.ShopID",
         {kAverageDaysText}},
        {"qryFuturePurchaseItemList",
         {{"FuturePurchaseItemList"}, {"Product"}, {"QtyUnit"}, {"Shop"}, {"Category"}, {"CategorySubGroup"},
          {"CategorySuperGroup"}},
         "FuturePurchaseItemList INNER JOIN Product ON FuturePurchaseItemList.ProductID = Product.ProductID"
         " LEFT JOIN QtyUnit ON Product.QtyUnitID = QtyUnit.QtyUnitID"
         " LEFT JOIN Shop ON FuturePurchaseItemList.ShopID = CStr(Shop.ShopID)"
         " LEFT JOIN Category ON Product.CategoryID = Category.CategoryID"
         " LEFT JOIN CategorySubGroup ON Category.CategorySubGroupID = CategorySubGroup.CategorySubGroupID"
         " LEFT JOIN CategorySuperGroup ON CategorySubGroup.CategorySuperGroupID = CategorySuperGroup.CategorySuperGroupID"},
        {"qryMealItem", {{"MealItem"}, {"Meal"}, {"MealType"}},
         "MealItem INNER JOIN Meal ON MealItem.MealID = Meal.MealID"
         " LEFT JOIN MealType ON MealItem.MealTypeID = MealType.MealTypeID"},
        {"qryCurProductRecipeItem", {{"CurMealItem"}, {"Product"}, {"QtyUnit"}, {"Category"}},
         "CurMealItem INNER JOIN Product ON CurMealItem.ProductID = Product.ProductID"
         " LEFT JOIN QtyUnit ON CurMealItem.QtyUnitID = QtyUnit.QtyUnitID"
         " LEFT JOIN Category ON Product.CategoryID = Category.CategoryID"},
    };
}

} // namespace

// findTable asks this schema first, so for names that several databases share, such as System or
// Summary, the entries listed here are the ones it returns. schemaOf also falls back to it for a
// kind outside the enumeration.
const DatabaseSchema& productSchema()
{
    // Both lists are built on the first call, during which C++ makes other threads wait, and the
    // object then lives until the program ends. findTable depends on this, as it hands out
    // pointers into the tables vector: the object is const and is not rebuilt, so they stay valid.
    // productTables and productViews must not call findTable, schemaOf or viewSelectSql, which
    // would come back here before the initialisation is complete.
    static const DatabaseSchema schema{DatabaseKind::Product, productTables(), productViews()};
    // Returned by reference, since a copy would duplicate each vector and a pointer from findTable
    // would not point into it.
    return schema;
}

} // namespace cw::schema
