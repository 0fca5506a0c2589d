#include "data/schema/SchemaModel.h"

#include "lib/ProgramVersion.h"

#include <array>
#include <span>
#include <tuple>

// The rows a new household starts with: reference rows whose keys the program uses as constants,
// the message catalogue, the main window's menu and shortcut tables, summary definitions, and a
// small catalogue, chart of accounts and recipe classification to begin with.

namespace cw::schema {

namespace {

QString quoted(const QString& text)
{
    QString out = text;
    out.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

// The notice that an exported document found no program to open it; households made before
// version 1.08 get it through the update step (documentMessageUpdate).
struct ShippedMessage { int id; const char* type; const char* text; };
constexpr ShippedMessage kDocumentNotOpened{5, "Status", "No program was found to open the document."};

// The product database's default message of the lists not purchased yet. Generation puts the
// number of lists in place of its "%", and its first word names the database that holds it.
// Households made before version 1.16 hold it without either (unpurchasedListsMessageUpdate).
constexpr int kUnpurchasedListsId = 1;
constexpr const char* kUnpurchasedListsMessage = "Cartwise: Shopping lists not purchased yet: %";
constexpr const char* kUnpurchasedListsOldMessage = "Shopping lists not purchased yet: ";

// Numbered status and notice texts. Every number a window asks for is here; numbers stay stable
// because windows hold them in code.
Rows messageRowsImpl()
{
    struct M { int id; const char* type; const char* text; };
    static const M messages[] = {
        {kDocumentNotOpened.id, kDocumentNotOpened.type, kDocumentNotOpened.text},
        {102, "Status", "Record saved."},
        {103, "Status", "Record not saved."},
        {104, "Status", "The name is not in the list."},
        {105, "Status", "Record deleted."},
        {106, "Status", "Record not deleted."},
        {107, "Status", "Loading, please wait..."},
        {109, "Status", "The shopping list has been cleared."},
        {110, "Status", "%1 record(s) found."},
        {111, "Status", "This purchase is confirmed and can no longer be changed."},
        {112, "Status", "The end has been reached. The search continues upwards."},
        {113, "Status", "The start has been reached. The search continues downwards."},
        {201, "Status", "Closing cancelled."},
        {313, "Status", "Quantity added to line "},
        {314, "Status", "The password has been saved."},
        {315, "Error", "A name cannot hold both an apostrophe (') and a double quote (\")."},
    };
    Rows rows{"Message", "MessageID,MessageType,Message", {}};
    for (const M& m : messages)
        rows.values << QStringLiteral("%1, %2, %3").arg(m.id).arg(quoted(QLatin1String(m.type)), quoted(QString::fromUtf8(m.text)));
    return rows;
}

Rows summaryRows(std::initializer_list<std::array<const char*, 6>> list)
{
    Rows rows{"Summary", "Name,Description,Association,Sql,HeaderString,Dataformat,GraphTypeID", {}};
    for (const auto& s : list) {
        rows.values << QStringLiteral("%1, %2, %3, %4, %5, %6, 1")
                           .arg(quoted(QLatin1String(s[0])), quoted(QLatin1String(s[1])), quoted(QLatin1String(s[2])),
                                quoted(QLatin1String(s[3])), quoted(QLatin1String(s[4])), quoted(QLatin1String(s[5])));
    }
    return rows;
}

// Summaries of the catalogue windows that came with version 1.02; households made before get them
// through the update step (catalogueWindowSummaryUpdate).
// The ledger windows' summaries name the record by its name ("??", filled with the name box's
// text as an SQL literal); those shipped before 1.04 compared a key with it. The Sql column
// holds 200 characters. Each: the old
// description and statement, the new ones, the window.
const std::array<const char*, 5> kBudgetLinesSummary = {
    "Lines of ?",
    "select Name, Amount1 as [Count] from BudgetDetail where BudgetID=? and Status='P' order by LineNumber",
    "Lines of ??",
    "select Name, Amount1 as [Count] from BudgetDetail where BudgetID in (select BudgetID from Budget where Name=??) "
    "and Status='P' order by LineNumber",
    "frmBudget"};
const std::array<const char*, 5> kMonthlyMovementSummary = {
    "Postings of ? by month",
    "select Month as Name, Sum(Amount) as [Count] from GLAccountTransaction where GLAccountID=? group by Month",
    "Postings of ?? by month",
    "select Month as Name, Sum(Amount) as [Count] from GLAccountTransaction where GLAccountID in (select GLAccountID "
    "from GLAccount where Name=??) group by Month",
    "frmGLAccount"};

// The purchased item window fills its summary with the product chosen on its Item History tab,
// a name, on the Summary and the Graph tab alike: the summary shipped before 1.10 compared the
// product's key with it. Name, the old description and statement, the new ones, the window.
const std::array<const char*, 6> kQuantityByYearSummary = {
    "Quantity by Year",
    "Quantity of ? bought per year",
    "select Year as Name, Sum(PurchaseDetail.Qty) as [Count] from qryPurchase where Product.ProductID=? group by Year",
    "Quantity of ?? bought per year",
    "select Year as Name, Sum(PurchaseDetail.Qty) as [Count] from qryPurchase where Product.Name=?? group by Year",
    "frmPurchasedItem"};

// Summaries of the shopping list window that came with version 1.05, about the stored list shown
// ("?" its key); households made before get them through the update step
// (shoppingListSummaryUpdate).
const std::array<const char*, 6> kShoppingListSummaries[] = {
    {"Lines by Category", "Lines of ? by category", "frmShoppingList",
     "select Category.Name as Name, Count(*) as [Count] from qryShoppingListItem where ShoppingListItem.ShoppingListID=? "
     "group by Category.Name",
     "Category,Lines", "0"},
    {"Cost by Shop", "Cost of ? by shop at normal prices", "frmShoppingList",
     "select Shop.Name as Name, Sum(PurchaseQty * ShoppingItem.NormalPrice) as [Count] from qryShoppingListItem where "
     "ShoppingListItem.ShoppingListID=? group by Shop.Name",
     "Shop,Cost", "$0.00"},
};

// The purchase window's summaries: "??" selects by the purchase's ID, "?" by its name. Before
// 1.08 "Purchase by Category" compared the ID with "?", which the window fills with the name.
const char* const kPurchaseByCategoryOldSql =
    "select Category.Name as Name, Sum(Total) as [Count] from qryPurchase where Purchase.PurchaseID=? group by "
    "Category.Name";
const std::array<const char*, 6> kPurchaseSummaries[] = {
    {"Purchase by Category", "Spending of ?? by category", "frmPurchase",
     "select Category.Name as Name, Sum(Total) as [Count] from qryPurchase where Purchase.PurchaseID=?? group by "
     "Category.Name",
     "Category,Amount", "$0.00"},
    {"Purchase by Shop", "Spending of ? by shop", "frmPurchase",
     "select Shop.Name as Name, Sum(Total) as [Count] from qryPurchase where Purchase.Name=? group by Shop.Name",
     "Shop,Amount", "$0.00"},
};

// Summaries of the product search over its finds, which came with version 1.11
// (productSearchSummaryUpdate): "??" takes the search source, "?" the search's condition.
const std::array<const char*, 6> kProductSearchSummaries[] = {
    {"Finds by Category", "Finds of ? by category", "frmProductSearch",
     "select Category.Name as Name, Count(*) as [Count] from ?? where ? group by Category.Name", "Category,Products", "0"},
    {"Finds by Sub Group", "Finds of ? by category sub group", "frmProductSearch",
     "select CategorySubGroup.Name as Name, Count(*) as [Count] from ?? where ? group by CategorySubGroup.Name",
     "Sub Group,Products", "0"},
};

const std::array<const char*, 6> kCatalogueWindowSummaries[] = {
    {"Items by Category", "Shopping items of ?? by category", "frmShop",
     "select Category.Name as Name, Count(*) as [Count] from qryShoppingItemShop where Shop.Name=?? group by Category.Name",
     "Category,Items", "0"},
    {"Products by Unit", "Products of ? by quantity unit", "frmCategory",
     "select QtyUnit.Name as Name, Count(*) as [Count] from qryProduct where Product.CategoryID=? group by QtyUnit.Name",
     "Unit,Products", "0"},
    {"Prices by Shop", "Normal price of ? by shop", "frmProduct",
     "select Shop.Name as Name, NormalPrice as [Count] from qryShoppingItem where Product.ProductID=?", "Shop,Price",
     "$0.00"},
};

// Summaries of the meal organizer over the products of the planned recipes, which came with
// version 1.06; households made before get them through the update step (mealWindowSummaryUpdate).
const std::array<const char*, 6> kMealWindowSummaries[] = {
    {"Products by Meal Type", "Products planned in ? by meal type", "frmMealOrganizer",
     "select MealType as Name, Count(*) as [Count] from RecipeProduct where MealID=? group by MealType",
     "Meal Type,Products", "0"},
};

// A summary row added unless its window already has a summary of that name.
QString summaryInsertIfMissing(const std::array<const char*, 6>& s)
{
    const QString name = quoted(QLatin1String(s[0]));
    const QString association = quoted(QLatin1String(s[2]));
    return QStringLiteral("INSERT INTO Summary (Name, Description, Association, Sql, HeaderString, Dataformat, "
                          "GraphTypeID) SELECT %1, %2, %3, %4, %5, %6, 1 FROM System WHERE SystemID = 1 AND NOT "
                          "EXISTS (SELECT * FROM Summary WHERE Association = %3 AND Name = %1)")
        .arg(name, quoted(QLatin1String(s[1])), association, quoted(QLatin1String(s[3])), quoted(QLatin1String(s[4])),
             quoted(QLatin1String(s[5])));
}

Rows menuRows()
{
    // Main menus carry their menu group in OperationCode, commands their index within the group:
    // the two numbers the main window's menu dispatcher takes. F1 is context help in every window,
    // so no command takes it.
    struct Menu { int group; const char* name; std::vector<std::tuple<int, const char*, const char*>> items; };
    static const Menu menus[] = {
        {1, "Open", {{1, "Shopping List", "Ctrl + L"}, {2, "Purchase", "Ctrl + U"}, {3, "Search", ""},
                     {4, "Product", ""}, {5, "Category", ""}, {6, "Shop", ""}, {7, "Recipe", "Ctrl + R"},
                     {8, "Meal Organizer", "Ctrl + M"}, {10, "Budget", ""}, {11, "Ledger Account", ""},
                     {12, "General Ledger", ""}, {14, "Product Search", ""}, {16, "Bank Account", "Ctrl + B"},
                     {17, "Purchase History", "Ctrl + H"}}},
        {2, "File", {{1, "Save", "Ctrl + S"}, {2, "Print", "Ctrl + P"}, {3, "Print Setup", ""},
                     {4, "Backup Databases", ""}, {5, "Restore Databases", ""}, {6, "Repair Databases", ""},
                     {7, "Send Mail", ""}, {8, "Exit", ""}}},
        {3, "Edit", {{1, "Cut", ""}, {4, "Copy", ""}, {5, "Paste", ""}, {6, "Delete", ""}, {7, "Find", "Ctrl + F"},
                     {8, "Check Spelling", "F7"}}},
        {4, "View", {{1, "Toolbar", ""}, {2, "Status Bar", ""}, {3, "Refresh", "F5"}, {4, "Message Board", ""}}},
        {5, "Import", {{1, "Shopping List", ""}, {2, "Recipe", ""}, {3, "Budget", ""}}},
        {6, "Tools", {{1, "Preferences", ""}, {2, "Read Aloud", "F9"}, {3, "Stop Reading", ""},
                      {7, "Clean Up Manager", ""}}},
        {7, "Other", {{1, "Calendar", "F11"}, {2, "Calculator", "F12"}, {4, "Check Spelling", ""}}},
        {8, "Period End", {{1, "End of Year", ""}, {11, "Last one month period", ""}, {12, "Last two months period", ""},
                           {13, "Last three months period", ""}, {14, "Last six months period", ""},
                           {15, "Last one year period", ""}, {16, "Last two years period", ""}}},
        {9, "Help", {{1, "Contents", ""}, {2, "Index", ""}, {3, "Tips", ""}, {4, "Training Videos", ""},
                     {5, "About Cartwise", ""}}},
    };
    Rows rows{"MenuItem", "MenuItemID,MenuName,PrevMenuItemID,OperationCode,Keys", {}};
    int id = 0;
    for (const Menu& m : menus) {
        const int parent = ++id;
        rows.values << QStringLiteral("%1, %2, 0, '%3', ''").arg(parent).arg(quoted(QLatin1String(m.name))).arg(m.group);
        for (const auto& [index, name, keys] : m.items)
            rows.values << QStringLiteral("%1, %2, %3, '%4', %5")
                               .arg(++id)
                               .arg(quoted(QLatin1String(name)))
                               .arg(parent)
                               .arg(index)
                               .arg(quoted(QLatin1String(keys)));
    }
    return rows;
}

Rows keyboardRows()
{
    Rows rows{"Keyboard", "KeyboardID,Name,KeyCode", {}};
    int id = 0;
    auto add = [&](const QString& name, int code) {
        rows.values << QStringLiteral("%1, %2, %3").arg(++id).arg(quoted(name)).arg(code);
    };
    // Modifier states as the key events report them; only single modifiers, because a shortcut
    // text must fit MenuItem.Keys (10 characters).
    add(QStringLiteral("Shift"), 1);
    add(QStringLiteral("Ctrl"), 2);
    add(QStringLiteral("Alt"), 4);
    for (char c = 'A'; c <= 'Z'; ++c)
        add(QString(QLatin1Char(c)), c);
    for (char c = '0'; c <= '9'; ++c)
        add(QString(QLatin1Char(c)), c);
    for (int f = 1; f <= 12; ++f)
        add(QStringLiteral("F%1").arg(f), 111 + f);
    add(QStringLiteral("PgUp"), 33);
    add(QStringLiteral("PgDn"), 34);
    add(QStringLiteral("End"), 35);
    add(QStringLiteral("Home"), 36);
    add(QStringLiteral("Ins"), 45);
    add(QStringLiteral("Del"), 46);
    return rows;
}

std::vector<Rows> commonRows(int currentYear)
{
    return {systemRows(currentYear), messageRowsImpl()};
}

std::vector<Rows> productRows(int currentYear)
{
    std::vector<Rows> out = commonRows(currentYear);
    out.push_back(menuRows());
    out.push_back(keyboardRows());
    out.push_back({"CategorySuperGroup", "CategorySuperGroupID,Name,Description",
                   {"1, 'Food', 'Food and drink'", "2, 'Household', 'Cleaning, laundry and paper goods'",
                    "3, 'Personal Care', 'Toiletries and health'"}});
    out.push_back({"CategorySubGroup", "CategorySubGroupID,Name,CategorySuperGroupID",
                   {"1, 'Fresh Food', 1", "2, 'Pantry', 1", "3, 'Drinks', 1", "4, 'Frozen', 1", "5, 'Cleaning', 2",
                    "6, 'Paper Goods', 2", "7, 'Toiletries', 3", "8, 'Health', 3"}});
    out.push_back({"Category", "CategoryID,Name,Description,CategorySubGroupID",
                   {"1, 'Fruit', 'Fresh fruit', 1", "2, 'Vegetables', 'Fresh vegetables', 1",
                    "3, 'Dairy', 'Milk, cheese, yoghurt and butter', 1", "4, 'Meat', 'Fresh meat and poultry', 1",
                    "5, 'Bakery', 'Bread and cakes', 1", "6, 'Breakfast Cereals', 'Cereals and muesli', 2",
                    "7, 'Canned Food', 'Tins and jars', 2", "8, 'Baking', 'Flour, sugar and baking needs', 2",
                    "9, 'Pasta and Rice', 'Dry pasta, rice and noodles', 2", "10, 'Soft Drinks', 'Juice and soft drinks', 3",
                    "11, 'Tea and Coffee', 'Hot drinks', 3", "12, 'Frozen Vegetables', 'Frozen vegetables', 4",
                    "13, 'Dishwashing', 'Dishwashing liquid and tablets', 5", "14, 'Laundry', 'Laundry powder and liquid', 5",
                    "15, 'Toilet Paper', 'Toilet paper and tissues', 6", "16, 'Shampoo', 'Shampoo and conditioner', 7",
                    "17, 'Toothpaste', 'Dental care', 7", "18, 'Vitamins', 'Vitamins and first aid', 8"}});
    out.push_back({"QtyUnit", "QtyUnitID,Name",
                   {"1, 'each'", "2, 'kg'", "3, 'g'", "4, 'L'", "5, 'ml'", "6, 'pack'", "7, 'dozen'", "8, 'bottle'",
                    "9, 'can'", "10, 'loaf'", "11, 'box'", "12, 'bunch'"}});
    out.push_back({"WeightUnit", "WeightUnitID,Name", {"1, 'g'", "2, 'kg'", "3, 'ml'", "4, 'L'"}});
    out.push_back({"Shop", "ShopID,Name,Description,Suburb",
                   {"1, 'Corner Grocer', 'Local grocery store', 'Hillside'",
                    "2, 'FreshMart', 'Supermarket', 'Town Centre'",
                    "3, 'Valley Markets', 'Weekend fruit and vegetable market', 'Riverside'",
                    "4, 'Chemist Plus', 'Pharmacy', 'Town Centre'"}});
    out.push_back({"CategoryLocation", "CategoryLocationID,Name,Description",
                   {"1, 'Entrance', 'Near the entrance'", "2, 'Aisle 1', 'First aisle'", "3, 'Aisle 2', 'Second aisle'",
                    "4, 'Aisle 3', 'Third aisle'", "5, 'Fridges', 'Chilled section'", "6, 'Freezers', 'Frozen section'",
                    "7, 'Checkout', 'Beside the registers'"}});
    out.push_back({"CategoryLocationShop", "CategoryLocationShopID,CategoryID,ShopID,CategoryLocationID",
                   {"1, 1, 2, 1", "2, 2, 2, 1", "3, 3, 2, 5", "4, 4, 2, 5", "5, 5, 2, 2", "6, 6, 2, 3", "7, 7, 2, 3",
                    "8, 13, 2, 4", "9, 14, 2, 4", "10, 15, 2, 4", "11, 12, 2, 6"}});
    out.push_back({"Product", "ProductID,Name,Description,CategoryID,Qty,QtyUnitID",
                   {"1, 'Apples', 'Crisp red apples', 1, 1, 2", "2, 'Bananas', 'Ripe bananas', 1, 1, 2",
                    "3, 'Carrots', 'Fresh carrots', 2, 1, 2", "4, 'Potatoes', 'Washed potatoes', 2, 2, 2",
                    "5, 'Milk', 'Full cream milk', 3, 2, 4", "6, 'Cheddar Cheese', 'Tasty cheddar block', 3, 500, 3",
                    "7, 'Chicken Breast', 'Skinless chicken breast', 4, 1, 2", "8, 'Wholemeal Bread', 'Sliced loaf', 5, 1, 10",
                    "9, 'Rolled Oats', 'Porridge oats', 6, 750, 3", "10, 'Diced Tomatoes', 'Canned tomatoes', 7, 400, 9",
                    "11, 'Plain Flour', 'All purpose flour', 8, 1, 2", "12, 'Spaghetti', 'Dry pasta', 9, 500, 3",
                    "13, 'Orange Juice', 'No added sugar', 10, 2, 4", "14, 'Tea Bags', 'Black tea', 11, 100, 6",
                    "15, 'Frozen Peas', 'Garden peas', 12, 1, 2", "16, 'Dishwashing Liquid', 'Lemon scent', 13, 1, 8",
                    "17, 'Laundry Powder', 'Front and top loader', 14, 2, 2", "18, 'Toilet Paper', '12 double rolls', 15, 1, 6",
                    "19, 'Shampoo', 'Everyday shampoo', 16, 1, 8", "20, 'Toothpaste', 'Fluoride toothpaste', 17, 1, 1"}});
    out.push_back({"ShoppingItem", "ShoppingItemID,ShopID,ProductID,NormalPrice",
                   {"1, 3, 1, 4.5", "2, 3, 2, 3.9", "3, 3, 3, 2.2", "4, 3, 4, 3.5", "5, 2, 1, 4.99", "6, 2, 5, 3.1",
                    "7, 2, 6, 6.5", "8, 2, 7, 12.9", "9, 2, 8, 4.2", "10, 2, 9, 3.6", "11, 2, 10, 1.2", "12, 2, 11, 2.4",
                    "13, 2, 12, 1.8", "14, 2, 13, 4.4", "15, 2, 14, 3.95", "16, 2, 15, 2.9", "17, 2, 16, 3.3",
                    "18, 2, 17, 9.5", "19, 2, 18, 8.9", "20, 4, 19, 7.5", "21, 4, 20, 4.2", "22, 1, 5, 3.4",
                    "23, 1, 8, 4.6"}});
    out.push_back({"NutritionFact", "NutritionFactID,Name,Description,Status",
                   {"1, 'Energy', 'Energy per serve', 'kJ'", "2, 'Protein', 'Protein per serve', 'g'",
                    "3, 'Fat', 'Total fat per serve', 'g'", "4, 'Carbohydrate', 'Carbohydrate per serve', 'g'",
                    "5, 'Sugars', 'Sugars per serve', 'g'", "6, 'Sodium', 'Sodium per serve', 'mg'"}});
    out.push_back({"Ingredient", "IngredientID,Name", {"1, 'Wheat'", "2, 'Milk'", "3, 'Egg'", "4, 'Soy'", "5, 'Nuts'"}});
    out.push_back({"MealType", "MealTypeID,Name", {"1, 'Breakfast'", "2, 'Lunch'", "3, 'Dinner'", "4, 'Snack'"}});
    out.push_back({"Country", "CountryID,Name",
                   {"1, 'Australia'", "2, 'New Zealand'", "3, 'United Kingdom'", "4, 'United States'", "5, 'Italy'"}});
    out.push_back({"SearchSource", "SearchSourceID,Name,SearchSource", {"1, 'Products', 'qryProductSearch'"}});
    out.push_back({"DefaultMessage", "DefaultMessageID,Message,Popup,Sql,ColumnName,FormLinkID",
                   {QStringLiteral("%1, %2, 0, 'select Name from ShoppingList where ShoppingListID not in "
                                   "(select ShoppingListID from Purchase)', 'Name', 0")
                        .arg(kUnpurchasedListsId)
                        .arg(quoted(QLatin1String(kUnpurchasedListsMessage)))}});
    out.push_back(summaryRows({
        {"Purchases by Shop", "Where ? was bought", "frmProduct",
         "select Shop.Name as Name, Count(*) as [Count] from qryPurchase where Product.ProductID=? group by Shop.Name",
         "Shop,Purchases", "0"},
        {"Spending by Shop", "Money spent on ?", "frmProduct",
         "select Shop.Name as Name, Sum(Total) as [Count] from qryPurchase where Product.ProductID=? group by Shop.Name",
         "Shop,Amount", "$0.00"},
        {"Products Bought", "Products of ? bought", "frmCategory",
         "select Product.Name as Name, Count(*) as [Count] from qryPurchase where Category.CategoryID=? group by Product.Name",
         "Product,Purchases", "0"},
        {"Spending by Category", "Money spent at ?", "frmShop",
         "select Category.Name as Name, Sum(Total) as [Count] from qryPurchase where Shop.ShopID=? group by Category.Name",
         "Category,Amount", "$0.00"},
        {"Items by Shop", "Items of the list by shop", "frmShoppingList",
         "select Shop as Name, Count(*) as [Count] from ShoppingListBuffer group by Shop", "Shop,Items", "0"},
        kPurchaseSummaries[0],
        kPurchaseSummaries[1],
        {kQuantityByYearSummary[0], kQuantityByYearSummary[3], kQuantityByYearSummary[5], kQuantityByYearSummary[4],
         "Year,Quantity", "0.00"},
        {"Products by Category", "Products per category", "frmProductSearch",
         "select Category.Name as Name, Count(*) as [Count] from qryProduct group by Category.Name", "Category,Products",
         "0"},
        {"Meals by Type", "Meals of ? by type", "frmMealOrganizer",
         "select MealType.Name as Name, Count(*) as [Count] from qryMealItem where Meal.MealID=? group by MealType.Name",
         "Meal Type,Meals", "0"},
    }));
    out.push_back(catalogueWindowSummaries());
    out.push_back(shoppingListSummaries());
    out.push_back(mealWindowSummaries());
    for (const Rows& rows : purchasedItemFilterRows())
        out.push_back(rows);
    out.push_back(productSearchSummaries());
    return out;
}

std::vector<Rows> bankRows(const QDate& madeOn)
{
    const int currentYear = madeOn.year();
    std::vector<Rows> out = commonRows(currentYear);
    out.push_back(periodTypeRows());
    // Bank 1 is the bank of the accounts the ledger makes for its bank-class accounts.
    out.push_back({"Bank", "BankID,Name,Description", {"1, 'Household Bank', 'Household Bank'"}});
    out.push_back({"AccountType", "AccountTypeID,Name",
                   {"1, 'Everyday Account'", "2, 'Savings Account'", "3, 'Credit Card'", "4, 'Cash'",
                    "5, 'Term Deposit'"}});
    out.push_back({"PayBy", "PaybyID,Name",
                   {"1, 'Cash'", "2, 'EFTPOS'", "3, 'Credit Card'", "4, 'Cheque'", "5, 'Direct Debit'",
                    "6, 'Transfer'"}});
    out.push_back({"Period", "PeriodID,PeriodName", {"'D', 'Day'", "'M', 'Month'", "'Y', 'Year'"}});
    out.push_back({"StatementPeriod", "StatementPeriodID,PeriodID,PeriodValue",
                   {"1, 'D', 7", "2, 'D', 14", "3, 'M', 1", "4, 'M', 3", "5, 'M', 6", "6, 'Y', 1"}});
    // The everyday account mirrors the ledger's bank-class account of the same name. It opens on
    // the day the household is made, as every new account does: opened on 1 January, its first
    // monthly statement would end long before today's purchase, which could not be checked in
    // until every empty statement in between was closed.
    out.push_back({"BankAccount",
                   "BankAccountID,Name,Description,OpeningDate,BankID,AccountNumber,AccountTypeID,StatementPeriodID",
                   {QStringLiteral("1, 'Everyday Account', 'Household everyday account', #%1#, 1, '1', 1, 3")
                        .arg(madeOn.toString(Qt::ISODate))}});
    out.push_back(summaryRows({
        {"Monthly Movement", "Money in and out of ?", "frmBankAccount",
         "select Year & '-' & Month as Name, Sum(Amount) as [Count] from BankAccountTransaction where BankAccountID=? "
         "group by Year, Month",
         "Month,Amount", "$0.00"},
        {"Spending by Pay-by", "Payments from ? by method", "frmBankAccount",
         "select Payby.Name as Name, -Sum(Amount) as [Count] from qryBankTransaction where "
         "BankAccountTransaction.BankAccountID=? and Amount<0 group by Payby.Name",
         "Pay By,Amount", "$0.00"},
    }));
    return out;
}

std::vector<Rows> ledgerRows(int currentYear)
{
    std::vector<Rows> out = commonRows(currentYear);
    out.push_back(periodTypeRows());
    out.push_back({"GLAccountClass", "GLAccountClassID,Name",
                   {"1, 'Income'", "2, 'Expense'", "4, 'Bank'", "5, 'Asset'", "6, 'Investment'", "7, 'Liability'"}});
    out.push_back({"GLAccountType", "GLAccountTypeID,Name", {"0, 'Posting'", "1, 'Heading'", "2, 'Total'"}});
    Rows periods{"GLPeriod", "GLperiodID,Name,CanlendaMonth", {}};
    for (int m = 1; m <= 12; ++m)
        periods.values << QStringLiteral("%1, 'Period %1', %1").arg(m);
    out.push_back(periods);
    out.push_back({"GeneralLedgerType", "GeneralLedgerTypeID,Name",
                   {"1, 'Journal'", "2, 'Park First Journal'", "3, 'Repeating Postings'"}});
    // A household chart: income up to 4999 and expense up to 6999 as the budget window numbers them,
    // bank and balance accounts below. A reconciled bank statement posts its total between the
    // account's link account and "Bank Control", which no bank account links to.
    out.push_back({"GLAccount", "GLAccountID,Name,Description,GLAccountNumber,GLAccountTypeID,GLAccountClassID",
                   {"1, 'Everyday Account', 'Household everyday bank account', '1000', 0, 4",
                    "2, 'Savings Account', 'Household savings', '1100', 0, 5",
                    "3, 'Home Contents', 'Furniture and appliances', '1500', 0, 5",
                    "4, 'Shares', 'Share portfolio', '1700', 0, 6",
                    "5, 'Credit Card', 'Credit card balance', '2000', 0, 7",
                    "6, 'Home Loan', 'Mortgage balance', '2100', 0, 7",
                    "7, 'INCOME', 'Income heading', '4000', 1, 1",
                    "8, 'Salary', 'Wages and salary', '4100', 0, 1",
                    "9, 'Interest Received', 'Bank interest', '4200', 0, 1",
                    "10, 'Other Income', 'Gifts and refunds', '4300', 0, 1",
                    "11, 'TOTAL INCOME', 'Income total', '4999', 2, 1",
                    "12, 'EXPENSES', 'Expense heading', '5000', 1, 2",
                    "13, 'Groceries', 'Food and drink', '5100', 0, 2",
                    "14, 'Household Supplies', 'Cleaning and paper goods', '5200', 0, 2",
                    "15, 'Personal Care', 'Toiletries and health', '5300', 0, 2",
                    "16, 'Utilities', 'Power, water and phone', '5400', 0, 2",
                    "17, 'Transport', 'Fuel and fares', '5500', 0, 2",
                    "18, 'Housing', 'Rent or loan repayments', '5600', 0, 2",
                    "19, 'Entertainment', 'Outings and subscriptions', '5700', 0, 2",
                    "20, 'Other Cost', 'Delivery and sundry costs', '5800', 0, 2",
                    "21, 'TOTAL EXPENSES', 'Expense total', '6999', 2, 2",
                    "22, 'Bank Control', 'Statement totals of the bank accounts', '1050', 0, 5"}});
    out.push_back({"GLAccountToBankAccount", "GLAccountToBankAccountID,GLAccountID,BankAccountID", {"1, 1, 1"}});
    // Each category sub group of the catalogue posts to the expense account of its kind.
    out.push_back({"GLAccountToCategory", "GLAccountToCategoryID,GLAccountID,CategorySubGroupID",
                   {"1, 13, 1", "2, 13, 2", "3, 13, 3", "4, 13, 4", "5, 14, 5", "6, 14, 6", "7, 15, 7", "8, 15, 8"}});
    out.push_back(summaryRows({
        {"Budget Lines", kBudgetLinesSummary[2], "frmBudget", kBudgetLinesSummary[3], "Line,Amount", "$0.00"},
        {"Monthly Movement", kMonthlyMovementSummary[2], "frmGLAccount", kMonthlyMovementSummary[3], "Month,Amount",
         "$0.00"},
        {"Balance Sheet Yearly", "Balance sheet", "frmGeneralLedger",
         "select Name, Sum(Balance) as [Count] from GLPeriodSummary where Position=1 and ColumnIndex=1 and "
         "GLAccountClassID in (4,5,6,7) group by Name",
         "Account,Balance", "$0.00"},
    }));
    return out;
}

std::vector<Rows> recipeRows(int currentYear)
{
    std::vector<Rows> out = commonRows(currentYear);
    out.push_back({"IngredientUnit", "IngredientUnitID,Name",
                   {"1, 'cup'", "2, 'tablespoon'", "3, 'teaspoon'", "4, 'gram'", "5, 'kilogram'", "6, 'millilitre'",
                    "7, 'litre'", "8, 'piece'", "9, 'pinch'", "10, 'slice'"}});
    out.push_back({"Cuisine", "CuisineID,Name",
                   {"1, 'Australian'", "2, 'Chinese'", "3, 'French'", "4, 'Indian'", "5, 'Italian'", "6, 'Mexican'",
                    "7, 'Thai'"}});
    out.push_back({"Course", "CourseID,Name",
                   {"1, 'Breakfast'", "2, 'Starter'", "3, 'Main Course'", "4, 'Side Dish'", "5, 'Dessert'",
                    "6, 'Snack'"}});
    out.push_back({"CookingMethod", "CookingMethodID,Name",
                   {"1, 'Baking'", "2, 'Frying'", "3, 'Grilling'", "4, 'Roasting'", "5, 'Slow Cooking'",
                    "6, 'Steaming'", "7, 'No Cooking'"}});
    out.push_back({"SpecialDiet", "SpecialDietID,Name",
                   {"1, 'Dairy Free'", "2, 'Gluten Free'", "3, 'Low Fat'", "4, 'Vegan'", "5, 'Vegetarian'"}});
    out.push_back({"SeasonOccasion", "SeasonOccasionID,Name",
                   {"1, 'Summer'", "2, 'Winter'", "3, 'Christmas'", "4, 'Birthday'", "5, 'Picnic'"}});
    // The search window picks the recipe texts to search by the words of the source's name.
    out.push_back({"SearchSource", "SearchSourceID,Name,SearchSource",
                   {"1, 'Name', 'qryRecipe'", "2, 'Name and Description', 'qryRecipe'", "3, 'Ingredient', 'qryRecipe'",
                    "4, 'Instruction', 'qryRecipe'", "5, 'Name, Description, Ingredient and Instruction', 'qryRecipe'"}});
    out.push_back(summaryRows({
        {"Recipes by Cuisine", "Recipes per cuisine", "frmProductSearch",
         "select Cuisine.Name as Name, Count(*) as [Count] from qryRecipeCuisine group by Cuisine.Name",
         "Cuisine,Recipes", "0"},
        {"Recipes by Course", "Recipes per course", "frmProductSearch",
         "select Course.Name as Name, Count(*) as [Count] from qryRecipeCourse group by Course.Name", "Course,Recipes",
         "0"},
    }));
    return out;
}

} // namespace

QStringList ledgerWindowSummaryUpdate()
{
    // Rewritten only where the row still holds the text shipped before: a summary the user
    // changed stays as the user left it.
    QStringList statements;
    for (const auto* s : {&kBudgetLinesSummary, &kMonthlyMovementSummary})
        statements << QStringLiteral("UPDATE Summary SET Description = %1, Sql = %2 WHERE Association = %3 AND "
                                     "Description = %4 AND Sql = %5")
                          .arg(quoted(QLatin1String((*s)[2])), quoted(QLatin1String((*s)[3])),
                               quoted(QLatin1String((*s)[4])), quoted(QLatin1String((*s)[0])),
                               quoted(QLatin1String((*s)[1])));
    return statements;
}

namespace {

Rows windowSummaries(std::span<const std::array<const char*, 6>> list)
{
    Rows rows{"Summary", "Name,Description,Association,Sql,HeaderString,Dataformat,GraphTypeID", {}};
    for (const auto& s : list)
        rows.values << summaryRows({s}).values;
    return rows;
}

QStringList windowSummaryUpdate(std::span<const std::array<const char*, 6>> list)
{
    // Added only where the window has no summary of that name: a row the user made or changed stays.
    QStringList statements;
    for (const auto& s : list) {
        statements << summaryInsertIfMissing(s);
    }
    return statements;
}

} // namespace

Rows catalogueWindowSummaries()
{
    return windowSummaries(kCatalogueWindowSummaries);
}

QStringList catalogueWindowSummaryUpdate()
{
    return windowSummaryUpdate(kCatalogueWindowSummaries);
}

Rows shoppingListSummaries()
{
    return windowSummaries(kShoppingListSummaries);
}

QStringList shoppingListSummaryUpdate()
{
    return windowSummaryUpdate(kShoppingListSummaries);
}

Rows mealWindowSummaries()
{
    return windowSummaries(kMealWindowSummaries);
}

QStringList mealWindowSummaryUpdate()
{
    return windowSummaryUpdate(kMealWindowSummaries);
}

std::vector<Rows> purchasedItemFilterRows()
{
    return {
        {"PurchaseHistoryPeriod", "PurchaseHistoryPeriodID,Name",
         {"-24, 'Last two years'", "-12, 'Last one year'", "-6, 'Last six months'", "-3, 'Last three months'",
          "-2, 'Last two months'", "-1, 'Last one month'", "0, 'Planned purchases'"}},
        {"PurchaseRequiredDays", "PurchaseRequiredDaysID,Name",
         {"-3, 'All'", "-2, 'Today or later'", "0, 'Due today'", "7, 'Within a week'", "14, 'Within two weeks'",
          "30, 'Within a month'"}},
    };
}

QStringList purchasedItemWindowUpdate()
{
    // Rows added only where the file has none of that key: a name the user gave stays.
    QStringList statements;
    for (const Rows& rows : purchasedItemFilterRows()) {
        const QString table = QLatin1String(rows.table);
        const QString key = QString::fromLatin1(rows.columns).section(u',', 0, 0);
        for (const QString& values : rows.values)
            statements << QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM System WHERE SystemID = 1 AND NOT EXISTS "
                                         "(SELECT * FROM %1 WHERE %4 = %5)")
                              .arg(table, QLatin1String(rows.columns), values, key, values.section(u',', 0, 0));
    }
    // Rewritten only where the row still holds the text shipped before: a summary the user
    // changed stays as the user left it.
    const auto& s = kQuantityByYearSummary;
    statements << QStringLiteral("UPDATE Summary SET Description = %1, Sql = %2 WHERE Association = %3 AND Name = %4 AND "
                                 "Description = %5 AND Sql = %6")
                      .arg(quoted(QLatin1String(s[3])), quoted(QLatin1String(s[4])), quoted(QLatin1String(s[5])),
                           quoted(QLatin1String(s[0])), quoted(QLatin1String(s[1])), quoted(QLatin1String(s[2])));
    return statements;
}

Rows productSearchSummaries()
{
    return windowSummaries(kProductSearchSummaries);
}

QStringList productSearchSummaryUpdate()
{
    return windowSummaryUpdate(kProductSearchSummaries);
}

Rows messageRows()
{
    return messageRowsImpl();
}

Rows periodTypeRows()
{
    // DividValue of "One Off" is 1: a one-off amount is not spread over periods.
    return {"PeriodType", "PeriodTypeID,Name,DividValue,Column",
            {"1, 'Yearly', 1, 1", "2, 'Quarterly', 4, 4", "3, 'Monthly', 12, 12", "4, 'Fortnightly', 26, 1",
             "5, 'Weekly', 52, 1", "6, 'One Off', 1, 1"}};
}

Rows systemRows(int currentYear)
{
    return {"System", "SystemID,Version,VersionLocation,Password,CurrentYear",
            {QStringLiteral("1, %1, 'English', '', %2").arg(quoted(cw::programVersion())).arg(currentYear)}};
}

std::vector<Rows> shippedRows(DatabaseKind kind, const QDate& madeOn)
{
    const int currentYear = madeOn.year();
    switch (kind) {
    case DatabaseKind::Product: return productRows(currentYear);
    case DatabaseKind::Bank: return bankRows(madeOn);
    case DatabaseKind::Ledger: return ledgerRows(currentYear);
    case DatabaseKind::Recipe: return recipeRows(currentYear);
    }
    return {};
}

QStringList documentMessageUpdate()
{
    // Added only where the number is free: a text the user reworded stays.
    return {QStringLiteral("INSERT INTO Message (MessageID, MessageType, Message) SELECT %1, %2, %3 FROM System WHERE "
                           "SystemID = 1 AND NOT EXISTS (SELECT * FROM Message WHERE MessageID = %1)")
                .arg(kDocumentNotOpened.id)
                .arg(quoted(QLatin1String(kDocumentNotOpened.type)), quoted(QLatin1String(kDocumentNotOpened.text)))};
}

QStringList unpurchasedListsMessageUpdate()
{
    // Only a text still as it was shipped: a message the household reworded keeps its words.
    return {QStringLiteral("UPDATE [DefaultMessage] SET [Message] = %1 WHERE [DefaultMessageID] = %2 AND [Message] = %3")
                .arg(quoted(QLatin1String(kUnpurchasedListsMessage)))
                .arg(kUnpurchasedListsId)
                .arg(quoted(QLatin1String(kUnpurchasedListsOldMessage)))};
}

QStringList purchaseWindowSummaryUpdate()
{
    // The category summary is rewritten only where it still holds the statement shipped before;
    // the name summary is added only where the window has none of that name.
    const auto& byCategory = kPurchaseSummaries[0];
    QStringList statements{
        QStringLiteral("UPDATE Summary SET Description = %1, Sql = %2 WHERE Association = %3 AND Name = %4 AND Sql = %5")
            .arg(quoted(QLatin1String(byCategory[1])), quoted(QLatin1String(byCategory[3])),
                 quoted(QLatin1String(byCategory[2])), quoted(QLatin1String(byCategory[0])),
                 quoted(QLatin1String(kPurchaseByCategoryOldSql)))};
    statements << summaryInsertIfMissing(kPurchaseSummaries[1]);
    return statements;
}

} // namespace cw::schema
