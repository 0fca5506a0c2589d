/*
 * Stores a recipe's shopping items and classification links in the book, deletes a recipe with all
 * that hangs on it, and builds the SQL texts for the recipe lists and the product search. Table
 * and column names of the links are derived from kRecipeClasses through linkTable and keyColumn,
 * so saving, reading, listing and deleting agree on them. Items hold keys into the separate
 * product database, which is only read here. A failed write leaves as a DataError, except from
 * DeleteRecipe, which has its own transaction and answers false.
 */
#include "tables/recipe/mduRecipeSave.h"

#include "data/DataError.h"
#include "data/Recordset.h"
#include "data/StoredNumber.h"
#include "lib/mduLibNumbers.h"
#include "lib/mduLibSql.h"
#include "platform/VbValue.h"
#include "tables/recipe/RecipeParser.h"
#include "tables/recipe/mduRecipeProduct.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

namespace cw::mduRecipe {
namespace {

// Class 0 gives the table "RecipeCuisine", and keyColumn gives "CuisineID". Neither function
// checks the index, so callers must keep it within kRecipeClasses.
QString linkTable(int cls) { return QStringLiteral("Recipe") + QLatin1String(kRecipeClasses[cls].table); }
QString keyColumn(int cls) { return QLatin1String(kRecipeClasses[cls].table) + QStringLiteral("ID"); }

// Runs a statement of the recipe's own numbers; a refusal is a failed save.
void run(clsDatabase& db, const QString& sql)
{
    // ExecuteNoMsg reports failure by its return value. The throw makes it leave the same way as a
    // failed record set call, so a caller needs one catch for both.
    if (!db.ExecuteNoMsg(sql, 128))
        throw DataError(dataerr::Engine, QStringLiteral("The statement could not be run: %1").arg(sql));
}

bool isNumber(const QString& word)
{
    // Takes "2", "+3", "1.5", "1,5", ".5" and "1/2". The pattern covers the whole word, so "500g"
    // is not a number.
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+([.,]\\d*)?|[.,]\\d+|\\d+/\\d+)$"));
    return number.match(word).hasMatch();
}

} // namespace

void SaveRecipeItems(clsDatabase& book, clsDatabase& product, qint32 recipeID, const QList<RecipeItemLine>& lines,
                     const QList<qint32>& removedItemIDs)
{
    // Without this test an empty list would produce "IN ()", which is not valid SQL. Keys 3 and 7
    // give "IN (3,7)".
    if (!removedItemIDs.isEmpty()) {
        QStringList keys;
        for (qint32 id : removedItemIDs)
            keys << mduLib::CNumberText(id);
        run(book, QStringLiteral("DELETE FROM RecipeItem WHERE RecipeID = %1 AND RecipeItemID IN (%2)")
                      .arg(recipeID)
                      .arg(keys.join(u',')));
    }
    std::unique_ptr<Recordset> rs = book.OpenRecordSetOrThrow(QStringLiteral("RecipeItem"), dbOpenTable);
    rs->SetIndex(QStringLiteral("PrimaryKey"));
    // Keys already matched to a line of this save. A second line with the same key is added as a
    // new row instead of overwriting what the first one wrote.
    QSet<qint32> taken;
    for (const RecipeItemLine& line : lines) {
        const QString name = line.product.trimmed();
        if (name.isEmpty())
            continue;
        bool stored = false;
        if (line.recipeItemID > 0 && !taken.contains(line.recipeItemID)) {
            rs->Seek(QStringLiteral("="), {line.recipeItemID});
            // A key of another recipe is never taken over: the row is added to this one instead.
            stored = !rs->NoMatch() && rs->Field(QStringLiteral("RecipeID")).toInt() == recipeID;
        }
        // The grid shows and takes quantities in the user's locale ("0,5" in German); a recipe
        // text's forms ("1 1/2", "2 cups") are read as the importer reads them.
        double qty = 0;
        // The order matters: the locale's reading wins, and only a text it refuses goes to the
        // recipe parser. The reset to 0 drops whatever a failed read may have left behind.
        if (!mduLib::ReadNumber(line.qty.trimmed(), qty) && !recipeimport::LeadingQuantity(line.qty, qty))
            qty = 0;
        if (!stored) {
            rs->AddNew();
            // The product's name also serves as the ingredient's words. If the catalogue does not
            // know it, ProductID becomes -1 and this text is what still identifies the line the
            // next time it is compared.
            rs->SetField(QStringLiteral("Description"), name);
            rs->SetField(QStringLiteral("IngredientQty"), 1);
            rs->SetField(QStringLiteral("IngredientUnitID"), -1);
            rs->SetField(QStringLiteral("RecipeID"), recipeID);
            rs->SetField(QStringLiteral("ProductID"), KeyByName(product, QStringLiteral("Product"), name));
            rs->SetField(QStringLiteral("Qty"), qty);
            rs->SetField(QStringLiteral("QtyUnitID"), KeyByName(product, QStringLiteral("QtyUnit"), line.unit));
            rs->Update();
            continue;
        }
        taken.insert(line.recipeItemID);
        // A stored line is written only where the grid shows it otherwise than it was stored, as
        // the grid shows a line: its product by the product's name (the ingredient's own words
        // when the catalogue has no such product), its quantity as a number and its unit by name.
        // A line left as it was keeps its row untouched, ingredient words and measure included.
        QList<std::pair<QString, QVariant>> changes;
        // The record set still stands on the row found by Seek, so the stored values are read from
        // it directly.
        const qint32 storedProduct = rs->Field(QStringLiteral("ProductID")).toInt();
        QString shownProduct = NameByKey(product, QStringLiteral("Product"), storedProduct);
        if (shownProduct.isEmpty())
            shownProduct = rs->Field(QStringLiteral("Description")).toString();
        // Letter case counts here but not in KeyByName. Changing "flour" to "Flour" therefore
        // rewrites the words and resets the measure, while the product key found is the same and
        // is not written again.
        if (shownProduct.trimmed() != name) {
            // A line given another product takes its name as the ingredient's words.
            changes.append({QStringLiteral("Description"), name});
            changes.append({QStringLiteral("IngredientQty"), 1});
            changes.append({QStringLiteral("IngredientUnitID"), -1});
            const qint32 productID = KeyByName(product, QStringLiteral("Product"), name);
            if (productID != storedProduct)
                changes.append({QStringLiteral("ProductID"), productID});
        }
        const QVariant storedQty = rs->Field(QStringLiteral("Qty"));
        // The column holds single precision: a quantity shown from it and read back is the same.
        if (storedQty.isNull() || float(StoredNumber(storedQty)) != float(qty))
            changes.append({QStringLiteral("Qty"), qty});
        const qint32 storedUnit = rs->Field(QStringLiteral("QtyUnitID")).toInt();
        // A stored key without a unit has an empty name, so it equals a blank unit text and is
        // left alone.
        if (NameByKey(product, QStringLiteral("QtyUnit"), storedUnit) != line.unit.trimmed()) {
            const qint32 unitID = KeyByName(product, QStringLiteral("QtyUnit"), line.unit);
            // An unknown unit text on a row that already holds -1 looks different by name but
            // gives the same key, so there is nothing to write.
            if (unitID != storedUnit)
                changes.append({QStringLiteral("QtyUnitID"), unitID});
        }
        if (changes.isEmpty())
            continue;
        // The lookups above use record sets of their own, so this one has not moved since Seek and
        // the edit reaches the right row. Editing starts only once there is a change to store.
        rs->Edit();
        for (const auto& [column, value] : std::as_const(changes))
            rs->SetField(column, value);
        rs->Update();
    }
}

void SaveRecipeClasses(clsDatabase& book, qint32 recipeID, const QList<ClassValue>& checked,
                       const QList<ClassValue>& unchecked)
{
    // Links are removed before any are added, so a value found in both lists ends up linked.
    for (const ClassValue& v : unchecked) {
        // A class index out of range is passed over without an error; linkTable would otherwise
        // read past the end of the array.
        if (v.cls < 0 || v.cls >= int(kRecipeClasses.size()))
            continue;
        run(book, QStringLiteral("DELETE FROM %1 WHERE RecipeID = %2 AND %3 = %4")
                      .arg(linkTable(v.cls))
                      .arg(recipeID)
                      .arg(keyColumn(v.cls))
                      .arg(v.key));
    }
    for (const ClassValue& v : checked) {
        if (v.cls < 0 || v.cls >= int(kRecipeClasses.size()))
            continue;
        const QString where =
            QStringLiteral("RecipeID = %1 AND %2 = %3").arg(recipeID).arg(keyColumn(v.cls)).arg(v.key);
        // Looking before inserting keeps each pair single, both when a recipe is saved again and
        // when a value stands twice in the list.
        std::unique_ptr<Recordset> found =
            book.OpenRecordSetOrThrow(QStringLiteral("SELECT RecipeID FROM %1 WHERE %2").arg(linkTable(v.cls), where));
        if (!found->IsEOF())
            continue;
        run(book, QStringLiteral("INSERT INTO %1 (RecipeID, %2) VALUES (%3, %4)")
                      .arg(linkTable(v.cls), keyColumn(v.cls))
                      .arg(recipeID)
                      .arg(v.key));
    }
}

bool DeleteRecipe(clsDatabase& book, qint32 recipeID, QString* error)
{
    try {
        Transaction t({&book});
        // Items and links go before the recipe's own row, so no step leaves rows that point to a
        // deleted recipe.
        run(book, QStringLiteral("DELETE FROM RecipeItem WHERE RecipeID = %1").arg(recipeID));
        for (int c = 0; c < int(kRecipeClasses.size()); ++c)
            run(book, QStringLiteral("DELETE FROM %1 WHERE RecipeID = %2").arg(linkTable(c)).arg(recipeID));
        run(book, QStringLiteral("DELETE FROM Recipe WHERE RecipeID = %1").arg(recipeID));
        // A statement that fails throws past this line, so the transaction ends without being
        // committed and the deletions before it do not last.
        t.commit();
        return true;
    } catch (const DataError& e) {
        if (error)
            *error = e.description;
        return false;
    }
}

QList<ClassValue> RecipeClassValues(clsDatabase& book, qint32 recipeID)
{
    QList<ClassValue> values;
    // The values come out grouped by class in the order of kRecipeClasses. Within a class no order
    // is asked for, so callers should not rely on one.
    for (int c = 0; c < int(kRecipeClasses.size()); ++c) {
        std::unique_ptr<Recordset> rs = book.OpenRecordSetOrThrow(
            QStringLiteral("SELECT %1 FROM %2 WHERE RecipeID = %3").arg(keyColumn(c), linkTable(c)).arg(recipeID));
        for (; !rs->IsEOF(); rs->MoveNext())
            values.append({c, rs->Field(0).toInt()});
    }
    return values;
}

QString AllRecipesSql(const QString& order)
{
    // The order is appended as it stands, so it must be a ready list of columns such as
    // RecipeListOrder returns.
    return QStringLiteral("SELECT RecipeID, Name FROM Recipe ORDER BY ") + order;
}

QString OtherRecipesSql()
{
    return QStringLiteral("SELECT RecipeID, Name FROM qryRecipeOthers ORDER BY Name");
}

QString ClassRecipesSql(int cls)
{
    // A recipe with two values of the class is listed once.
    return QStringLiteral("SELECT DISTINCT Recipe.RecipeID AS RecipeID, Recipe.Name AS Name FROM Recipe INNER JOIN %1 "
                          "ON %1.RecipeID = Recipe.RecipeID ORDER BY Recipe.Name")
        .arg(linkTable(cls));
}

QString ValueRecipesSql(ClassValue value)
{
    // DISTINCT is not needed here as it is in ClassRecipesSql: one value is asked for, and
    // SaveRecipeClasses stores a recipe's link to it once.
    return QStringLiteral("SELECT Recipe.RecipeID AS RecipeID, Recipe.Name AS Name FROM Recipe INNER JOIN %1 "
                          "ON %1.RecipeID = Recipe.RecipeID WHERE %1.%2 = %3 ORDER BY Recipe.Name")
        .arg(linkTable(value.cls), keyColumn(value.cls))
        .arg(value.key);
}

// Rebuilds the order term by term instead of passing the setting on: "x,name desc, serving" gives
// "Name DESC, Serving". One term that does not fit discards them all and the answer is "Name".
QString RecipeListOrder(const QString& setting)
{
    static const QStringList columns = {QStringLiteral("RecipeID"),      QStringLiteral("Name"),
                                        QStringLiteral("PreparingTime"), QStringLiteral("CookingTime"),
                                        QStringLiteral("Serving"),       QStringLiteral("LastModified"),
                                        QStringLiteral("UsageCount"),    QStringLiteral("Status")};
    const int comma = int(setting.indexOf(u','));
    const QString tail = comma < 0 ? QString() : setting.mid(comma + 1).trimmed();
    if (tail.isEmpty())
        return QStringLiteral("Name");
    QStringList terms;
    for (const QString& part : tail.split(u',')) {
        const QStringList words = part.simplified().split(u' ', Qt::SkipEmptyParts);
        // An empty term counts as unfit too, so a setting that ends in a comma, such as
        // "x,Serving,", falls back to "Name".
        if (words.isEmpty() || words.size() > 2)
            return QStringLiteral("Name");
        QString column;
        for (const QString& c : columns)
            if (c.compare(words[0], Qt::CaseInsensitive) == 0)
                column = c;
        if (column.isEmpty())
            return QStringLiteral("Name");
        QString term = column;
        if (words.size() == 2) {
            const QString dir = words[1].toUpper();
            if (dir != QLatin1String("ASC") && dir != QLatin1String("DESC"))
                return QStringLiteral("Name");
            term += u' ' + dir;
        }
        terms << term;
    }
    return terms.join(QStringLiteral(", "));
}

QString LiteralLikeText(const QString& text)
{
    QString out;
    for (QChar ch : text) {
        // Each pattern character is put in brackets of its own: "50%" becomes "50[%]". Going
        // through the source one character at a time keeps the added brackets from being escaped
        // again.
        if (ch == u'*' || ch == u'?' || ch == u'#' || ch == u'[' || ch == u'%' || ch == u'_')
            out += u'[' + QString(ch) + u']';
        else
            out += ch;
    }
    return out;
}

// "200 g plain flour" loses "200" as a number and "g" as too short; what is left becomes two LIKE
// conditions, on *plain* and *flour*, joined by OR.
QString ProductFilter(const QString& ingredientText)
{
    // Measures and filler words; a word found inside this text is no product's name.
    static const QString skip =
        QStringLiteral("ml tbsp tsp g kg cup lb small large oz teaspoon teaspoons tablespoon tablespoons") +
        QStringLiteral("cold and or not");
    QStringList terms;
    const QStringList lines = QString(ingredientText).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
    for (const QString& line : lines) {
        for (QString word : line.split(u' ')) {
            word = word.trimmed();
            if (word.size() <= 2 || isNumber(word) || skip.contains(word))
                continue;
            // The word is escaped before the asterisks are put round it, so those two stay
            // wildcards. The SQL literal is made last, over the finished pattern.
            terms << QStringLiteral("Name LIKE ") + mduLib::SqlTextLiteral(u'*' + LiteralLikeText(word) + u'*');
        }
    }
    return terms.join(QStringLiteral(" OR "));
}

} // namespace cw::mduRecipe
