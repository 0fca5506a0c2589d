/*
 * Fills a new household's databases with made-up rows, so that benchmarks read files as large as
 * years of use leave. The databases are created first with their shipped rows; then products,
 * accounts, ledger and recipe books are filled in turn, and a last pass copies the recipe names
 * into the meal plans. Each fill goes through a Writer, which holds one transaction on one
 * database and throws on failure; the catch at the end puts the message in the report. Random
 * draws use fixed seeds and a shared order, so a draw added in one place changes the rows after
 * it. Dates follow the current day.
 */
#include "bench/household/HouseholdGenerator.h"

#include "data/clsDatabase.h"
#include "data/schema/mduSchema.h"
#include "lib/mduFiles.h"
#include "lib/mduLibDates.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <random>
#include <stdexcept>

namespace cwbench {

namespace {

using cw::schema::DatabaseKind;

// Doubles each single quote and puts the text in quotes, so O'Brien becomes 'O''Brien'. The result
// is often passed through chained arg() calls, where a later call would also fill a marker such as
// %3 inside text already inserted; keep percent signs out of the names made here.
QString q(const QString& text)
{
    QString out = text;
    out.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

// Gives the date literal of Access SQL, for example #2025-03-09#. With the year first, day and
// month cannot be mistaken for each other.
QString d(const QDate& date)
{
    return QStringLiteral("#%1#").arg(date.toString(Qt::ISODate));
}

// Two decimals with a point, whatever the system's locale: 2.5 becomes 2.50. The 'f' format keeps
// large amounts out of exponent form, so 250000 becomes 250000.00.
QString money(double v)
{
    return QString::number(v, 'f', 2);
}

// One open database with one transaction over its whole life. The constructor opens and begins,
// the call operator runs a statement, and commit() has to be the last step: a Writer destroyed
// without it, as when a statement throws, rolls back what it wrote.
class Writer {
public:
    Writer(const QString& path, const QString& password)
    {
        // When this throws, the object was never constructed, so ~Writer does not run and there is
        // no transaction to roll back; just m_db's own destructor is called.
        if (!m_db.OpenTheDatabase(path, QStringLiteral("Admin"), password))
            throw std::runtime_error("cannot open " + path.toStdString());
        m_db.BeginTrans();
    }
    ~Writer()
    {
        // A level above 0 here means that commit() was not reached.
        if (m_db.TransactionLevel() > 0)
            m_db.RollBack();
        m_db.CloseDatabase();
    }
    void operator()(const QString& sql)
    {
        // Turning a failed statement into an exception spares the many inserts a check of their
        // own, and the SQL in the message shows which row it was.
        if (!m_db.ExecuteNoMsg(sql, 0))
            throw std::runtime_error("statement failed: " + sql.toStdString());
    }
    void commit() { m_db.CommitTrans(); }

private:
    cw::clsDatabase m_db;
};

// The fixed seed makes a given build draw the same sequence in each run. The standard leaves the
// distributions' algorithms to the library, so another library can give other rows from the same
// seed. between() can return both of its ends, while real() stays below hi.
struct Rng {
    std::mt19937 gen{20261213};
    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); }
    double real(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(gen); }
    // between() includes its upper end, hence N - 1: for the 16 brands the index runs from 0 to
    // 15.
    template <class T, size_t N> const T& pick(const T (&list)[N]) { return list[between(0, int(N) - 1)]; }
};

// The length of these lists sets the range that pick() draws from, so adding a word changes the
// names drawn for rows throughout the household.
const char* const kBrands[] = {"Valley", "Sunrise", "Golden", "Harvest", "Coastal", "Meadow", "Farmhouse", "Urban",
                              "Pure", "Little", "Homestyle", "Northern", "Orchard", "Riverbend", "Classic", "Simply"};
const char* const kItems[] = {"Milk", "Bread", "Cheese", "Yoghurt", "Butter", "Apples", "Pears", "Oranges", "Carrots",
                             "Onions", "Rice", "Pasta", "Flour", "Sugar", "Tea", "Coffee", "Juice", "Cereal",
                             "Biscuits", "Crackers", "Soup", "Beans", "Tomatoes", "Tuna", "Chicken", "Beef", "Sausages",
                             "Eggs", "Honey", "Jam", "Peanut Butter", "Shampoo", "Soap", "Toothpaste", "Detergent",
                             "Tissues", "Foil", "Sponges", "Noodles", "Oats"};
const char* const kSizes[] = {"Small", "Large", "Family Pack", "Value Pack", "Light", "Organic", "Original", "Lite",
                             "Extra", "Mini"};
const char* const kDishes[] = {"Soup", "Stew", "Curry", "Salad", "Pie", "Bake", "Stir Fry", "Risotto", "Pasta", "Tart",
                              "Roast", "Casserole", "Pancakes", "Muffins", "Burgers", "Tacos"};
const char* const kMains[] = {"Chicken", "Beef", "Lamb", "Vegetable", "Pumpkin", "Mushroom", "Salmon", "Lentil",
                             "Tomato", "Spinach", "Potato", "Bean", "Apple", "Banana", "Corn", "Pea"};

} // namespace

// Adds up file lengths through the subfolders, where the recipe books lie, and counts hidden files
// too. An empty folder gives 0.
qint64 folderBytes(const QString& folder)
{
    qint64 total = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

// Errors thrown as std::exception do not leave this function; they end up in report.error. The
// databases are committed one by one, so after an error those finished earlier keep their rows
// while the one being written is rolled back.
HouseholdReport generateHousehold(const QString& home, const QString& password, const HouseholdSize& size)
{
    HouseholdReport report;
    QElapsedTimer timer;
    timer.start();
    const QString databases = QDir(home).filePath(QStringLiteral("Databases"));
    try {
        // The books of this year, their shipped account opened on 1 January: the history below
        // reaches back years before it, as a household that has rolled its years over holds it.
        const mduSchema::EnsureResult made =
            mduSchema::EnsureDatabases(databases, password, QDate(QDate::currentDate().year(), 1, 1));
        // Fewer than five created files means that some were there before. The inserts below use
        // fixed IDs and would collide with rows already written, so nothing is added to such a
        // household.
        if (!made.ok || made.created.size() != 5)
            throw std::runtime_error("the household exists already or cannot be made: " + made.error.toStdString());
        const QString productPath = mduSchema::ProductDatabaseFile(databases);
        QStringList books{mduSchema::DefaultRecipeBookFile(databases)};
        // The default book counts as the first, so the loop starts at 2, and the list holds one
        // book even when size.recipeBooks is 0.
        for (int b = 2; b <= size.recipeBooks; ++b) {
            // One arg() call fills both markers, so b = 2 gives Book 2/Book 2.dat: each further
            // book has a folder of its own.
            const QString path =
                QDir(mduSchema::RecipesFolder(databases)).filePath(QStringLiteral("Book %1/Book %1.dat").arg(b));
            QString error;
            if (!mduSchema::CreateRecipeDatabase(path, password, productPath, &error))
                throw std::runtime_error(error.toStdString());
            books << path;
        }

        Rng rng;
        // The history covers whole years that end with last year. Run in 2026 with size.years at
        // 5, lastDay is 2025-12-31; five years back is 2020-12-31, and the added day makes
        // firstDay 2021-01-01.
        const QDate lastDay = QDate(QDate::currentDate().year(), 1, 1).addDays(-1);
        const QDate firstDay = lastDay.addYears(-size.years).addDays(1);
        const int firstYear = firstDay.year();

        // Catalogue: the shipped 4 shops, 8 sub groups and 18 categories grow to a city's worth.
        const int shops = 12;
        const int categories = 120;
        // These vectors are indexed by product ID. IDs start at 1, so they have one element more
        // than there are products, and element 0 stays empty.
        QVector<int> productCategory(size.products + 1);
        QVector<double> productPrice(size.products + 1);
        QVector<QString> productName(size.products + 1);
        QVector<QVector<int>> itemsOfProduct(size.products + 1);   // shopping item ids
        QVector<int> itemShop(1);
        QVector<int> itemProduct(1);
        {
            // The Writer lives in this block so that the product database is closed before the
            // next one is filled; the last step opens it again.
            Writer product(productPath, password);
            // New rows take the IDs after the shipped ones: shops 5 to 12 here, categories 19 to
            // 120 below. The number at the end of each name keeps names apart when the same word
            // is drawn twice.
            for (int s = 5; s <= shops; ++s)
                product(QStringLiteral("INSERT INTO Shop (ShopID, Name, Description, Suburb) VALUES (%1, %2, 'Supermarket', %3)")
                            .arg(s)
                            .arg(q(QStringLiteral("%1 Market %2").arg(QLatin1String(rng.pick(kBrands))).arg(s)))
                            .arg(q(QStringLiteral("Suburb %1").arg(s))));
            for (int c = 19; c <= categories; ++c)
                product(QStringLiteral("INSERT INTO Category (CategoryID, Name, Description, CategorySubGroupID) VALUES (%1, %2, '', %3)")
                            .arg(c)
                            .arg(q(QStringLiteral("%1 Range %2").arg(QLatin1String(rng.pick(kItems))).arg(c)))
                            .arg(rng.between(1, 8)));
            // The shipped products keep their ids; the shipped shopping items cover products 1 to 20.
            int nextItem = 24;
            // Products 1 to 20 get a price here but no row, as theirs is shipped. Their
            // productName stays empty and their itemsOfProduct list too, and the fills below
            // depend on both.
            for (int p = 1; p <= size.products; ++p) {
                productCategory[p] = p <= 20 ? 0 : rng.between(1, categories);
                productPrice[p] = rng.real(0.8, 25.0);
                if (p > 20) {
                    // The three words can repeat from one product to the next; the ID at the end
                    // makes the name unique, as in Valley Milk Small 21.
                    productName[p] = QStringLiteral("%1 %2 %3 %4")
                                         .arg(QLatin1String(rng.pick(kBrands)), QLatin1String(rng.pick(kItems)),
                                              QLatin1String(rng.pick(kSizes)))
                                         .arg(p);
                    product(QStringLiteral("INSERT INTO Product (ProductID, Name, Description, CategoryID, Qty, QtyUnitID, "
                                           "UsageCount, Status) VALUES (%1, %2, '', %3, 1, %4, %5, '')")
                                .arg(p)
                                .arg(q(productName[p]))
                                .arg(productCategory[p])
                                .arg(rng.between(1, 12))
                                .arg(rng.between(0, 40)));
                    // Asks for one to three shops, but a shop drawn twice is skipped rather than
                    // drawn again: draws of 7, 7 and 2 give items at shops 7 and 2. The first draw
                    // cannot be a repeat, so each generated product has at least one item to buy.
                    const int at = rng.between(1, 3);
                    QSet<int> used;
                    for (int k = 0; k < at; ++k) {
                        const int shop = rng.between(1, shops);
                        if (used.contains(shop))
                            continue;
                        used.insert(shop);
                        // The shop's price lies within ten percent of the product's: a product at
                        // 10.00 costs between 9.00 and 11.00.
                        product(QStringLiteral("INSERT INTO ShoppingItem (ShoppingItemID, ShopID, ProductID, NormalPrice) "
                                               "VALUES (%1, %2, %3, %4)")
                                    .arg(nextItem)
                                    .arg(shop)
                                    .arg(p)
                                    .arg(money(productPrice[p] * rng.real(0.9, 1.1))));
                        itemsOfProduct[p] << nextItem;
                        itemShop << shop;
                        itemProduct << p;
                        ++nextItem;
                    }
                }
            }
            // Weekly shopping: a list and the purchase made from it, with its lines.
            int purchaseId = 0;
            int detailId = 0;
            int listItemId = 0;
            // One round for each seven days, counted from firstDay. The years 2021 to 2025 have
            // 1826 days, which gives 261 rounds. The bank fill below walks the same dates with the
            // same step, so a change here has to be made there too.
            for (QDate day = firstDay; day <= lastDay; day = day.addDays(7)) {
                ++purchaseId;
                product(QStringLiteral("INSERT INTO ShoppingList (ShoppingListID, Name, LastModified, Status) VALUES (%1, %2, %3, '')")
                            .arg(purchaseId)
                            .arg(q(QStringLiteral("Weekly %1").arg(day.toString(Qt::ISODate))))
                            .arg(d(day)));
                double total = 0;
                int lines = 0;
                for (int l = 0; l < size.linesPerPurchase; ++l) {
                    // Starts at 21 because the shipped products have no entry in itemsOfProduct.
                    // size.products must be at least 21, since the distribution requires its lower
                    // bound not to exceed the upper one.
                    const int p = rng.between(21, size.products);
                    if (itemsOfProduct[p].isEmpty())
                        continue;
                    const int item = itemsOfProduct[p][rng.between(0, int(itemsOfProduct[p].size()) - 1)];
                    const int qty = rng.between(1, 4);
                    const double price = productPrice[p];
                    // One line in six on average is a special at 20 percent off, and 0 means no
                    // special. At a price of 10.00 and a quantity of 3, the line comes to 24.00
                    // with the special of 8.00 and to 30.00 without.
                    const double special = rng.between(0, 5) == 0 ? price * 0.8 : 0.0;
                    const double lineTotal = qty * (special != 0 ? special : price);
                    total += lineTotal;
                    ++lines;
                    product(QStringLiteral("INSERT INTO ShoppingListItem (ShoppingListItemID, ShoppingListID, ShoppingItemID, "
                                           "PurchaseQty, PurchaseQtyUnit) VALUES (%1, %2, %3, %4, 'each')")
                                .arg(++listItemId)
                                .arg(purchaseId)
                                .arg(item)
                                .arg(qty));
                    product(QStringLiteral("INSERT INTO PurchaseDetail (PurchaseDetailID, PurchaseID, ShoppingItemID, Qty, Unit, "
                                           "NormalPrice, SpecialPrice, Total) VALUES (%1, %2, %3, %4, 'each', %5, %6, %7)")
                                .arg(++detailId)
                                .arg(purchaseId)
                                .arg(item)
                                .arg(qty)
                                .arg(money(price), money(special), money(lineTotal)));
                }
                // Written after its lines, because the total and the number of lines are known
                // just then. %1 is used twice, as a purchase and its list share one ID, and %4 is
                // both the total and the amount withdrawn.
                product(QStringLiteral("INSERT INTO Purchase (PurchaseID, Name, Description, ShoppingListID, PurchaseDate, "
                                       "TotalAmount, TotalItem, Week, Month, Year, BankAccountID, PayByID, WithdrawAmount, Status) "
                                       "VALUES (%1, %2, '', %1, %3, %4, %5, %6, %7, %8, 1, 2, %4, 'C')")
                            .arg(purchaseId)
                            .arg(q(QStringLiteral("Shopping %1").arg(day.toString(Qt::ISODate))))
                            .arg(d(day))
                            .arg(money(total))
                            .arg(lines)
                            .arg(cw::mduLib::WeekOfYear(day.startOfDay()))
                            .arg(day.month())
                            .arg(day.year()));
                report.purchases++;
                report.purchaseLines += lines;
            }
            // What years of use leave in a catalogue beside the weekly round, drawn from a stream of
            // its own so the rows above stay as they were: categories and products the household
            // made itself (negative IDs), each with a shop item whose normal price was typed in
            // the catalogue and that was never bought, and that item on every weekly list, as a
            // line written down week after week and never found in the shop.
            {
                Rng years{std::mt19937{20261216}};
                const char* const ownCategories[] = {"Home Made", "Garden Produce"};
                for (int c = 0; c < 2; ++c)
                    product(QStringLiteral("INSERT INTO Category (CategoryID, Name, Description, CategorySubGroupID) "
                                           "VALUES (%1, %2, 'Made by the household', %3)")
                                .arg(-1 - c)
                                .arg(q(QLatin1String(ownCategories[c])))
                                .arg(years.between(1, 8)));
                const char* const ownProducts[] = {"Lemon Cordial", "Garden Herbs", "Sourdough Starter", "Quince Jelly"};
                for (int k = 0; k < 4; ++k) {
                    // The remainder is taken before the subtraction, so -1 - k % 2 puts the four
                    // products in categories -1, -2, -1 and -2, the two made above.
                    product(QStringLiteral("INSERT INTO Product (ProductID, Name, Description, CategoryID, Qty, QtyUnitID, "
                                           "UsageCount, Status) VALUES (%1, %2, 'Created by the household', %3, 1, %4, 0, '')")
                                .arg(-1 - k)
                                .arg(q(QLatin1String(ownProducts[k])))
                                .arg(-1 - k % 2)
                                .arg(years.between(1, 12)));
                    // %1 stands for both the item and its product, so the two share an ID from -1
                    // to -4. The list lines below count on that.
                    product(QStringLiteral("INSERT INTO ShoppingItem (ShoppingItemID, ShopID, ProductID, NormalPrice) "
                                           "VALUES (%1, %2, %1, %3)")
                                .arg(-1 - k)
                                .arg(years.between(1, shops))
                                .arg(money(years.real(2.0, 9.0))));
                }
                // The four items take turns: list 1 gets item -2, list 2 gets -3, list 3 gets -4
                // and list 4 gets -1. No PurchaseDetail row is written for them, so the purchase
                // totals leave them out. listItemId goes on from the weekly lines to keep the IDs
                // unique.
                for (int list = 1; list <= purchaseId; ++list)
                    product(QStringLiteral("INSERT INTO ShoppingListItem (ShoppingListItemID, ShoppingListID, ShoppingItemID, "
                                           "PurchaseQty, PurchaseQtyUnit) VALUES (%1, %2, %3, 1, 'each')")
                                .arg(++listItemId)
                                .arg(list)
                                .arg(-1 - list % 4));
            }
            // Meal plans over the recipe books.
            int mealItem = 0;
            // Fifty plans, one week apart; m starts at 1, so the first begins seven days after
            // firstDay. Fourteen items make two meals a day for a week: i = 5 falls on day 5 / 2 =
            // 2 of the plan and, being odd, gets meal type 3.
            for (int m = 1; m <= 50; ++m) {
                product(QStringLiteral("INSERT INTO Meal (MealID, Name, StartDate, Status) VALUES (%1, %2, %3, '')")
                            .arg(m)
                            .arg(q(QStringLiteral("Meal plan %1").arg(m)))
                            .arg(d(firstDay.addDays(m * 7))));
                for (int i = 0; i < 14; ++i) {
                    const QString book = books[rng.between(0, int(books.size()) - 1)];
                    // The recipes do not exist yet. RecipeID is drawn from the numbers the recipe
                    // fill will hand out, 1 to size.recipesPerBook, and the last step replaces the
                    // name written here.
                    product(QStringLiteral("INSERT INTO MealItem (MealItemID, MealID, RecipeID, RecipeName, RecipeDatabase, "
                                           "MealTime, MealTypeID) VALUES (%1, %2, %3, %4, %5, %6, %7)")
                                .arg(++mealItem)
                                .arg(m)
                                .arg(rng.between(1, size.recipesPerBook))
                                .arg(q(QStringLiteral("Recipe")))
                                .arg(q(cw::mduLib::StoredBookPath(book, mduSchema::RecipesFolder(databases))))
                                .arg(d(firstDay.addDays(m * 7 + i / 2)))
                                .arg(i % 2 == 0 ? 2 : 3));
                }
            }
            product.commit();
        }

        // Accounts: the shipped everyday account takes the purchases and the household's bills.
        {
            Writer bank(mduSchema::BankDatabaseFile(databases), password);
            const char* const accounts[] = {"Savings Account", "Credit Card", "Bills Account"};
            // Account 1 is the shipped one, so these become 2, 3 and 4, with account numbers 1000,
            // 1001 and 1002. The same a + 2 also serves as the account type.
            for (int a = 0; a < 3; ++a)
                bank(QStringLiteral("INSERT INTO BankAccount (BankAccountID, Name, Description, OpeningDate, BankID, "
                                    "AccountNumber, AccountTypeID, StatementPeriodID) VALUES (%1, %2, '', %3, 1, %4, %5, 3)")
                         .arg(a + 2)
                         .arg(q(QLatin1String(accounts[a])))
                         .arg(d(firstDay))
                         .arg(q(QString::number(1000 + a)))
                         .arg(a + 2));
            int id = 0;
            // Adds one bank row and counts it in id, which is captured by reference and shared by
            // the loops below. A negative amount is money going out.
            auto transaction = [&](int account, const QString& text, double amount, const QDate& day, int payBy,
                                   const QString& source, int purchase) {
                // QString reads up to two digits in a marker, so %10 is the tenth value and not %1
                // followed by a zero. It is used twice: the stamp date and the transaction date
                // are the same day.
                bank(QStringLiteral("INSERT INTO BankAccountTransaction (BankAccountTransactionID, Description, BankAccountID, "
                                    "PayByID, PurchaseID, Amount, Week, Month, Year, StampDate, TransactionDate, PeriodTypeID, "
                                    "Source, SourceID, SourceSubID, Status) VALUES (%1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %10, "
                                    "6, %11, 0, 0, '')")
                         .arg(++id)
                         .arg(q(text))
                         .arg(account)
                         .arg(payBy)
                         .arg(purchase)
                         .arg(money(amount))
                         .arg(cw::mduLib::WeekOfYear(day.startOfDay()))
                         .arg(day.month())
                         .arg(day.year())
                         .arg(d(day))
                         .arg(q(source)));
            };
            int purchase = 0;
            // The dates run exactly as in the weekly shopping loop, so the count in purchase
            // matches the PurchaseID written there: the third row here names purchase 3.
            for (QDate day = firstDay; day <= lastDay; day = day.addDays(7))
                transaction(1, QStringLiteral("Shopping %1").arg(day.toString(Qt::ISODate)), -rng.real(60, 250), day, 2,
                            QStringLiteral("frmPurchase"), ++purchase);
            const char* const payees[] = {"Electricity", "Water", "Phone", "Internet", "Fuel", "Cafe", "Pharmacy",
                                          "Bookshop", "Cinema", "Hardware", "Gift", "Insurance"};
            const qint64 days = firstDay.daysTo(lastDay);
            // The weekly rows count towards the target, and this loop adds the rest: with 261 of
            // them and a target of 1000 it writes 739. When the weeks alone reach the target,
            // nothing is added.
            while (id < size.bankTransactions) {
                const QDate day = firstDay.addDays(rng.between(0, int(days)));
                // About one row in ten is a salary, paid into account 1 or 2; the others are bills
                // paid from one of the four accounts.
                if (rng.between(0, 9) == 0)
                    transaction(rng.between(1, 2), QStringLiteral("Salary"), rng.real(1500, 2500), day, 6,
                                QStringLiteral("frmBankAccount"), 0);
                else
                    transaction(rng.between(1, 4), QLatin1String(rng.pick(payees)), -rng.real(5, 300), day,
                                rng.between(1, 6), QStringLiteral("frmBankAccount"), 0);
            }
            report.bankTransactions = id;
            // Monthly statements of the everyday account, every transaction of the month checked in.
            int statement = 0;
            // Starts on the first of a month and steps by months, so no month is left out or taken
            // twice. The closing date is the day before the next month begins, which suits months
            // of unequal length: for February 2024 it is the 29th.
            for (QDate month(firstDay.year(), firstDay.month(), 1); month <= lastDay; month = month.addMonths(1)) {
                ++statement;
                bank(QStringLiteral("INSERT INTO Statement (StatementID, Name, BankAccountID, StatementNumber, StatementDate, "
                                    "StatementFromDate, StatementToDate, OpeningBalance, Status) VALUES (%1, %2, 1, %1, %3, %4, "
                                    "%3, 0, 'T')")
                         .arg(statement)
                         .arg(q(QStringLiteral("Statement %1").arg(statement)))
                         .arg(d(month.addMonths(1).addDays(-1)))
                         .arg(d(month)));
                // A single statement attaches the month's rows of account 1, so it has to run
                // after the transactions are written. It finds them by the Year and Month columns
                // filled above, not by the date. A month without rows gets an empty statement and
                // no error.
                bank(QStringLiteral("INSERT INTO StatementAccountTransaction (StatemetID, BankAccountTransactionID, LineNumber) "
                                    "SELECT %1, BankAccountTransactionID, 2 FROM BankAccountTransaction WHERE BankAccountID = 1 "
                                    "AND Year = %2 AND Month = %3")
                         .arg(statement)
                         .arg(month.year())
                         .arg(month.month()));
            }
            bank.commit();
        }

        // Ledger: postings in linked pairs, each row naming the other. Accounts up to 22 are shipped.
        {
            Writer ledger(mduSchema::LedgerDatabaseFile(databases), password);
            // The generated accounts carry the numbers 5023 to 5120, that is 5000 plus their ID.
            for (int a = 23; a <= 120; ++a)
                ledger(QStringLiteral("INSERT INTO GLAccount (GLAccountID, Name, Description, GLAccountNumber, GLAccountTypeID, "
                                      "GLAccountClassID) VALUES (%1, %2, '', %3, 0, %4)")
                           .arg(a)
                           .arg(q(QStringLiteral("%1 Expense %2").arg(QLatin1String(rng.pick(kItems))).arg(a)))
                           .arg(q(QString::number(5000 + a)))
                           .arg(2));
            // Eight shipped accounts that take most of the spending below; the budgets at the end
            // have a line for each of them.
            const int expense[] = {13, 14, 15, 16, 17, 18, 19, 20};
            // The books run up to today: this year's and this month's reports have postings.
            const QDate today = QDate::currentDate();
            // Counts the days between the two dates, so a draw from 0 to days can hit both
            // firstDay and today, and the random postings do not fall after today.
            const qint64 days = firstDay.daysTo(today);
            int id = 0;
            // A pair: `amount` on the account, its negation on the other, each leg naming the other;
            // nothing after today, where the books end. A posting of the program's ledger window
            // names it as its source and its partner as the source's row; one an earlier version
            // wrote names no source.
            const auto pair = [&](const QDate& day, int account, double amount, int other, const QString& text,
                                  const QString& source = QStringLiteral("frmGLAccount")) {
                // Returning before id moves on leaves no gap in the numbering.
                if (day > today)
                    return;
                for (int leg = 0; leg < 2; ++leg) {
                    // The two IDs are worked out from id before it moves on. With id at 10, leg 0
                    // is row 11 and names 12, and leg 1 is row 12 and names 11; afterwards id is
                    // 12.
                    const int self = id + 1 + leg;
                    const int linked = id + 2 - leg;
                    // %4 fills both the period and the month. The week is a plain four to the
                    // month, so June gives 24. The quarter relies on integer division: March gives
                    // (3 + 2) / 3 = 1 and April gives (4 + 2) / 3 = 2.
                    ledger(QStringLiteral("INSERT INTO GLAccountTransaction (GLAccountTransactionID, Description, GLAccountID, "
                                          "GLPeriodID, Amount, Week, Month, Year, Quarter, TransactionDate, PeriodTypeID, "
                                          "LinkedTransactionID, Source, SourceID, SourceSubID, Notes, Status) VALUES (%1, %2, %3, "
                                          "%4, %5, %6, %4, %7, %8, %9, 6, %10, %11, %12, 0, '', 'P')")
                               .arg(self)
                               .arg(q(text))
                               .arg(leg == 0 ? account : other)
                               .arg(day.month())
                               .arg(money(leg == 0 ? amount : -amount))
                               .arg(day.month() * 4)
                               .arg(day.year())
                               .arg((day.month() + 2) / 3)
                               .arg(d(day))
                               .arg(linked)
                               .arg(q(source))
                               .arg(source.isEmpty() ? 0 : linked));
                }
                id += 2;
            };
            // A pair is written whole or not at all, so the test asks for room for two rows: a
            // target of 1001 stops at 1000. The fixed postings further down come on top, so the
            // reported count is higher than the target.
            while (id + 2 <= size.ledgerPostings) {
                const QDate day = firstDay.addDays(rng.between(0, int(days)));
                const bool income = rng.between(0, 9) == 0;
                // One pair in ten on average is income on account 8. Of the rest, a quarter goes
                // to the generated accounts 23 to 120 and three quarters to the eight shipped
                // expense accounts.
                const int account = income ? 8 : (rng.between(0, 3) == 0 ? rng.between(23, 120) : rng.pick(expense));
                // The sign belongs to the first account, and account 1 gets the opposite. A salary
                // of 2000 puts -2000.00 on account 8 and 2000.00 on account 1; spending 50 puts
                // 50.00 on the expense account and -50.00 on account 1.
                const double amount = income ? -rng.real(1500, 2500) : rng.real(5, 300);
                pair(day, account, amount, 1, income ? QStringLiteral("Salary") : QStringLiteral("Household spending"));
            }
            // The balance sheet's other classes, drawn from no random number so the rows above stay
            // as they were: a home bought with a loan (liabilities stand negative), the loan and
            // the credit card paid off each month, savings and shares put by.
            pair(firstDay, 3, 250000, 6, QStringLiteral("Home bought"));
            // The loop tests just the first of the month; pair() drops the later days that are
            // still to come. On 10 June the card groceries of the 5th are written and the
            // repayment of the 15th is not. Twelve loan repayments of 1200 bring account 6 from
            // -250000 to -235600.
            for (QDate month(firstDay.year(), firstDay.month(), 1); month <= today; month = month.addMonths(1)) {
                pair(month, 6, 1200, 1, QStringLiteral("Home loan repayment"));
                pair(month.addDays(4), 13, 180.35, 5, QStringLiteral("Groceries by credit card"));
                pair(month.addDays(14), 5, 180.35, 1, QStringLiteral("Credit card repayment"));
                pair(month.addDays(1), 2, 400, 1, QStringLiteral("Transfer to savings"));
                if (month.month() == 6)
                    pair(month, 4, 1000, 1, QStringLiteral("Shares bought"));
            }
            // Postings an earlier version wrote on the everyday account: no source and no bank row
            // behind them, as the bank account's own rows were kept apart then. They fall in the
            // last weeks, where the ledger account window shows them.
            {
                // A generator of its own, so these draws leave the budget and recipe rows below
                // unchanged. The six pairs, twelve rows, lie 1 to 25 days back, so pair() drops
                // none of them.
                Rng years{std::mt19937{20261217}};
                for (int n = 0; n < 6; ++n) {
                    const QDate day = today.addDays(-years.between(1, 25));
                    const double amount = years.real(10, 120);
                    pair(day, years.pick(expense), amount, 1, QStringLiteral("Paid from everyday"), QString());
                }
            }
            report.ledgerPostings = id;
            // Named general ledgers: a journal parked this month, a park-first pay run and the
            // repeating postings, whose rules fall due only years from now (a window opened on the
            // household posts nothing).
            const char* const ledgers[][3] = {{"Month end", "Transfers at the end of the month", "1"},
                                              {"Pay run", "Wages parked and posted each pay day", "2"},
                                              {"Repeating postings", "Rent, insurance and subscriptions", "3"}};
            // The third column goes in without q(), so SQL reads it as a number although it is
            // text in the table. The usage counts come out as 3, 2 and 1.
            for (int g = 0; g < 3; ++g)
                ledger(QStringLiteral("INSERT INTO GeneralLedger (GeneralLedgerID, Name, Description, Notes, LastModified, "
                                      "GeneralLedgerTypeID, UsageCount, Status) VALUES (%1, %2, %3, '', %4, %5, %6, 'P')")
                           .arg(g + 1)
                           .arg(q(QLatin1String(ledgers[g][0])), q(QLatin1String(ledgers[g][1])), d(today))
                           .arg(QLatin1String(ledgers[g][2]))
                           .arg(3 - g));
            // Two lines make one transfer: the credit stands on the account that gives, the debit
            // on the other, with the same amount. Ledger 1 therefore balances at 400 + 250.50 +
            // 1200 = 1850.50 on both sides; keep that when adding lines.
            const struct {
                int ledger;
                const char* text;
                int account;
                double credit;
                double debit;
            } lines[] = {{1, "Transfer to savings", 1, 400, 0},     {1, "Transfer to savings", 2, 0, 400},
                         {1, "Credit card repayment", 1, 250.5, 0}, {1, "Credit card repayment", 5, 0, 250.5},
                         {1, "Home loan repayment", 1, 1200, 0},    {1, "Home loan repayment", 6, 0, 1200},
                         {2, "Salary", 1, 2150, 0},                 {2, "Salary", 8, 0, 2150}};
            int journal = 0;
            // The ledger field has to match a GeneralLedgerID from the loop above, which numbers
            // them 1 to 3.
            for (const auto& l : lines)
                ledger(QStringLiteral("INSERT INTO Journal (JournalID, GeneralLedgerID, GLAccountID, Description, Credit, Debit, "
                                      "GLPeriodID, TransactionDate, Notes, Status) VALUES (%1, %2, %3, %4, %5, %6, %7, %8, '', 'P')")
                           .arg(++journal)
                           .arg(l.ledger)
                           .arg(l.account)
                           .arg(q(QLatin1String(l.text)), money(l.credit), money(l.debit))
                           .arg(today.month())
                           .arg(d(today)));
            const struct {
                const char* text;
                int account;
                double amount;
                int periodType;
            } rules[] = {{"Rent", 18, 380, 4}, {"Home insurance", 19, 95.4, 3}, {"Streaming subscription", 19, 14.99, 3}};
            int rule = 0;
            // The linked account is fixed at 1, the same one that the spending above is paid from.
            for (const auto& r : rules)
                ledger(QStringLiteral("INSERT INTO RepeatGLAccTransaction (RepeatGLAccTransactionID, Description, GLAccountID, "
                                      "LinkedGLAccountID, Amount, Notes, PeriodTypeID, StartDate, NextProcessDate, GLPeriodID, "
                                      "Status) VALUES (%1, %2, %3, 1, %4, '', %5, %6, %7, 1, 'P')")
                           .arg(++rule)
                           .arg(q(QLatin1String(r.text)))
                           .arg(r.account)
                           .arg(money(r.amount))
                           .arg(r.periodType)
                           .arg(d(firstDay), d(today.addYears(5))));
            // A budget per period type with a line per expense account.
            const char* const budgets[] = {"Yearly Budget", "Monthly Budget", "Weekly Budget"};
            // Runs in step with budgets: the entry at b is the period type of the name at b. A new
            // budget needs an entry in both and a higher loop bound.
            const int budgetTypes[] = {1, 3, 5};
            int line = 0;
            for (int b = 0; b < 3; ++b) {
                ledger(QStringLiteral("INSERT INTO Budget (BudgetID, Name, Description, PeriodTypeID, Status) VALUES (%1, %2, '', %3, '')")
                           .arg(b + 1)
                           .arg(q(QLatin1String(budgets[b])))
                           .arg(budgetTypes[b]));
                for (int a : expense) {
                    ++line;
                    ledger(QStringLiteral("INSERT INTO BudgetDetail (BudgetDetailID, BudgetID, Name, GLAccountID, Amount1, Amount2, "
                                          "Amount3, LineNumber, Status) VALUES (%1, %2, %3, %4, %5, %5, %5, %6, 'P')")
                               .arg(line)
                               .arg(b + 1)
                               .arg(q(QStringLiteral("Line %1").arg(a)))
                               .arg(a)
                               .arg(money(rng.real(50, 500)))
                               .arg(line));
                }
            }
            ledger.commit();
            Q_UNUSED(firstYear);
        }

        // Recipe books.
        QHash<QString, QStringList> recipeNames;
        // Each book is a database of its own, so recipe and item numbers start again at 1 in each,
        // and a recipe is identified by book and number together.
        for (const QString& book : books) {
            Writer recipes(book, password);
            int item = 0;
            for (int r = 1; r <= size.recipesPerBook; ++r) {
                const QString name = QStringLiteral("%1 %2 %3").arg(QLatin1String(rng.pick(kMains)), QLatin1String(rng.pick(kDishes))).arg(r);
                // The list is filled in order of r, so recipe r sits at index r - 1. The last step
                // counts on this.
                recipeNames[book] << name;
                recipes(QStringLiteral("INSERT INTO Recipe (RecipeID, Name, Description, Ingredient, Instruction, Status) VALUES "
                                       "(%1, %2, %3, %4, %5, '')")
                            .arg(r)
                            .arg(q(name))
                            .arg(q(QStringLiteral("A family favourite.")))
                            .arg(q(QStringLiteral("2 cups flour\n1 cup milk\n2 eggs\nsalt and pepper")))
                            .arg(q(QStringLiteral("Mix, cook gently and serve warm."))));
                for (int i = 0; i < 8; ++i) {
                    const int p = rng.between(1, size.products);
                    // A draw from 1 to 20 is a shipped product, whose name was not recorded above;
                    // such an item is described by its number, for example Product 7.
                    recipes(QStringLiteral("INSERT INTO RecipeItem (RecipeItemID, Description, IngredientQty, IngredientUnitID, "
                                           "RecipeID, ProductID, Qty, QtyUnitID) VALUES (%1, %2, 1, -1, %3, %4, %5, 1)")
                                .arg(++item)
                                .arg(q(productName[p].isEmpty() ? QStringLiteral("Product %1").arg(p) : productName[p]))
                                .arg(r)
                                .arg(p)
                                .arg(rng.between(1, 3)));
                }
                recipes(QStringLiteral("INSERT INTO RecipeCuisine (RecipeID, CuisineID) VALUES (%1, %2)").arg(r).arg(rng.between(1, 7)));
                recipes(QStringLiteral("INSERT INTO RecipeCourse (RecipeID, CourseID) VALUES (%1, %2)").arg(r).arg(rng.between(1, 6)));
                report.recipes++;
            }
            recipes.commit();
        }
        // The meal plans' cached recipe names are the books' names, as the meal planner leaves them
        // each time it shows a plan; the books are written after the plans, so the copy follows here.
        {
            Writer product(productPath, password);
            // QHash has no fixed order, which does no harm: each update touches the rows of one
            // recipe in one book. The stored path must be built as in the meal plan insert, or the
            // condition matches nothing. Index 0 belongs to recipe 1, hence r + 1. An update for a
            // recipe that no plan uses changes no row.
            for (auto it = recipeNames.constBegin(); it != recipeNames.constEnd(); ++it)
                for (int r = 0; r < it->size(); ++r)
                    product(QStringLiteral("UPDATE MealItem SET RecipeName = %1 WHERE RecipeDatabase = %2 AND RecipeID = %3")
                                .arg(q(it->at(r)), q(cw::mduLib::StoredBookPath(it.key(), mduSchema::RecipesFolder(databases))))
                                .arg(r + 1));
            product.commit();
        }
        // Reached after the last commit, so true means that each database was written to its end.
        report.ok = true;
    } catch (const std::exception& e) {
        // By now the Writer that was in use has been destroyed, so its rows are already rolled
        // back when the message is stored.
        report.error = QString::fromStdString(e.what());
    }
    // Time and size are filled in after a failure too. The Writers are gone at this point, so the
    // files are measured once their databases have been closed.
    report.seconds = timer.elapsed() / 1000.0;
    report.bytesOnDisk = folderBytes(databases);
    return report;
}

} // namespace cwbench
