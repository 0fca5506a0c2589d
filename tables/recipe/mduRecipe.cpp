#include "tables/recipe/mduRecipe.h"

#include "lib/TextFileIo.h"
#include "lib/mduFiles.h"
#include "lib/mduLibDates.h"
#include "lib/mduLibSettings.h"
#include "platform/MessageService.h"
#include "platform/VbValue.h"
#include "tables/recipe/RecipeTextReader.h"
#include "tables/recipe/mduRecipeProduct.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <cmath>

namespace cw::mduRecipe {

using recipeimport::ImportProblem;
using recipeimport::ParsedRecipe;

namespace {

// More lines than this make the closing box taller than a screen; the rest are counted.
constexpr int kMostProblemLinesShown = 40;

QString displayName(const QString& path) { return QFileInfo(path).fileName(); }

QString quotedName(const QString& name)
{
    return u'"' + (name.size() > 60 ? name.left(57) + QStringLiteral("...") : name) + u'"';
}

struct WriteFailed {
    QString reason;
};

void status(const ImportSetup& setup, const QString& text)
{
    if (setup.status)
        setup.status(text);
}

QStringList loadBadStrings(const ImportSetup& setup)
{
    const QString path = mduLib::FindFileIgnoringCase(setup.recipesFolder, QStringLiteral("BadString.txt"));
    QStringList lines;
    if (path.isEmpty() || !textio::ReadLines(path, lines))
        return {};
    return recipeimport::BadStringsFromLines(lines);
}

qint32 insertRecipe(clsDatabase& book, const ParsedRecipe& r)
{
    std::unique_ptr<Recordset> rs = book.OpenRecordSetOrThrow(QStringLiteral("Recipe"), dbOpenTable);
    rs->AddNew();
    rs->SetField(QStringLiteral("Name"), r.name.trimmed());
    rs->SetField(QStringLiteral("Description"), r.description.trimmed());
    rs->SetField(QStringLiteral("Ingredient"), r.ingredients.trimmed());
    rs->SetField(QStringLiteral("Instruction"), r.instructions.trimmed());
    rs->Update();
    rs->SetBookmark(rs->LastModified());
    return rs->Field(QStringLiteral("RecipeID")).toInt();
}

// A class named twice in one recipe links once: the pair index refuses the second row.
void linkClasses(clsDatabase& book, qint32 recipeID, const ParsedRecipe& r)
{
    for (int c = 0; c < int(recipeimport::kClassTables.size()); ++c) {
        const QString table = QString::fromLatin1(recipeimport::kClassTables[c]);
        for (const QString& name : r.classes[c]) {
            const qint32 classID = KeyByName(book, table, name);
            if (classID <= 0)
                continue;
            const QString sql = QStringLiteral("insert into Recipe%1 (RecipeID, %1ID) values (%2, %3)")
                                    .arg(table)
                                    .arg(recipeID)
                                    .arg(classID);
            if (!book.ExecuteNoMsg(sql, 0))
                throw WriteFailed{QStringLiteral("its %1 link could not be written").arg(table)};
        }
    }
}

// The table positioned for writing: the row keyed `existing` in edit, or a new row when it is -1,
// so that importing a recipe again updates what the first import wrote.
std::unique_ptr<Recordset> openRowForWrite(clsDatabase& db, const QString& table, qint32 existing)
{
    std::unique_ptr<Recordset> rs = db.OpenRecordSetOrThrow(table, dbOpenTable);
    if (existing >= 0) {
        rs->SetIndex(QStringLiteral("PrimaryKey"));
        rs->Seek(QStringLiteral("="), {existing});
        rs->Edit();
    } else {
        rs->AddNew();
    }
    return rs;
}

void writeRecipeItem(clsDatabase& book, qint32 recipeID, const QString& product, qint32 productID, double qty,
                     qint32 unitID)
{
    qint32 existing = -1;
    {
        std::unique_ptr<Recordset> found = book.OpenLookup(QStringLiteral("RecipeItem"), QStringLiteral("RecipeID"), recipeID);
        for (; !found->IsEOF(); found->MoveNext()) {
            if (found->Field(QStringLiteral("ProductID")).toInt() == productID) {
                existing = found->Field(QStringLiteral("RecipeItemID")).toInt();
                break;
            }
        }
    }
    std::unique_ptr<Recordset> rs = openRowForWrite(book, QStringLiteral("RecipeItem"), existing);
    rs->SetField(QStringLiteral("Description"), product.trimmed());
    rs->SetField(QStringLiteral("IngredientQty"), 1);
    rs->SetField(QStringLiteral("IngredientUnitID"), -1);
    rs->SetField(QStringLiteral("RecipeID"), recipeID);
    rs->SetField(QStringLiteral("ProductID"), productID);
    rs->SetField(QStringLiteral("Qty"), qty);
    rs->SetField(QStringLiteral("QtyUnitID"), unitID);
    rs->Update();
}

// Groups of four: product, quantity, unit, category. Answers how many groups were not saved;
// the reasons go to `problems`.
int importShoppingItems(const ImportSetup& setup, qint32 recipeID, const ParsedRecipe& r,
                        QList<ImportProblem>& problems)
{
    if (r.shoppingItems.trimmed().isEmpty())
        return 0;
    const QStringList pieces = r.shoppingItems.split(u',');
    int notSaved = 0;
    for (qsizetype i = 0; i < pieces.size(); i += 4) {
        if (i + 4 > pieces.size()) {
            ++notSaved;
            problems.append({r.line, QStringLiteral("%1: an incomplete shopping item \"%2\" skipped")
                                         .arg(quotedName(r.name), pieces.mid(i).join(u','))});
            break;
        }
        const QString product = pieces[i].trimmed();
        const QString quantity = pieces[i + 1].trimmed();
        const QString unit = pieces[i + 2].trimmed();
        const QString category = pieces[i + 3].trimmed();
        double qty = 0;
        if (product.isEmpty() || !recipeimport::LeadingQuantity(quantity, qty)) {
            ++notSaved;
            problems.append({r.line, QStringLiteral("%1: the shopping item \"%2\" needs a product and a quantity")
                                         .arg(quotedName(r.name), pieces.mid(i, 4).join(u','))});
            continue;
        }
        const RecipeProductResult made =
            EnsureRecipeProduct(*setup.product, product, category, quantity, unit, ProductOrigin::Import);
        if (!made.ok()) {
            ++notSaved;
            problems.append({r.line, QStringLiteral("%1: the product \"%2\" could not be made: %3")
                                         .arg(quotedName(r.name), product, made.error)});
            continue;
        }
        writeRecipeItem(*setup.book, recipeID, product, made.productID, qty,
                        KeyByName(*setup.product, QStringLiteral("QtyUnit"), unit));
    }
    return notSaved;
}

qint32 mealListFor(clsDatabase& product, const QDate& date)
{
    const qint32 id = KeyByName(product, QStringLiteral("Meal"), QLocale().monthName(date.month(), QLocale::LongFormat));
    return id > 0 ? id : 1;
}

void writeMealItem(const ImportSetup& setup, qint32 recipeID, const QString& recipeName, const QDate& date,
                   qint32 mealTypeID)
{
    clsDatabase& product = *setup.product;
    const QDateTime mealTime(date, QTime(0, 0));
    qint32 existing = -1;
    {
        std::unique_ptr<Recordset> found = product.OpenLookup(QStringLiteral("MealItem"), QStringLiteral("RecipeID"), recipeID);
        for (; !found->IsEOF(); found->MoveNext()) {
            if (found->Field(QStringLiteral("MealTime")).toDateTime().date() == date
                && found->Field(QStringLiteral("MealTypeID")).toInt() == mealTypeID
                && found->Field(QStringLiteral("RecipeDatabase")).toString().compare(setup.bookPath, Qt::CaseInsensitive) == 0) {
                existing = found->Field(QStringLiteral("MealItemID")).toInt();
                break;
            }
        }
    }
    std::unique_ptr<Recordset> rs = openRowForWrite(product, QStringLiteral("MealItem"), existing);
    rs->SetField(QStringLiteral("MealID"), mealListFor(product, date));
    rs->SetField(QStringLiteral("MealTime"), mealTime);
    rs->SetField(QStringLiteral("MealTypeID"), mealTypeID);
    rs->SetField(QStringLiteral("RecipeID"), recipeID);
    rs->SetField(QStringLiteral("RecipeName"), recipeName);
    rs->SetField(QStringLiteral("Notes"),
                 QStringLiteral("Imported on ") + vb::ShortDateText(mduLib::NowVariant().date()));
    rs->SetField(QStringLiteral("RecipeDatabase"), setup.bookPath);
    rs->Update();
}

// Pairs of a date (read by the user's locale) and a meal type.
void importMealItems(const ImportSetup& setup, qint32 recipeID, const ParsedRecipe& r, QList<ImportProblem>& problems)
{
    if (r.mealItems.trimmed().isEmpty())
        return;
    const QStringList pieces = r.mealItems.split(u',');
    if (pieces.size() % 2 != 0)
        problems.append({r.line, QStringLiteral("%1: the meal list has an odd number of entries; \"%2\" skipped")
                                     .arg(quotedName(r.name), pieces.back().trimmed())});
    for (qsizetype i = 0; i + 1 < pieces.size(); i += 2) {
        const QString dateText = pieces[i].trimmed();
        const QString typeName = pieces[i + 1].trimmed();
        if (!vb::IsDate(dateText)) {
            problems.append({r.line, QStringLiteral("%1: \"%2\" is not a date; the meal skipped").arg(quotedName(r.name), dateText)});
            continue;
        }
        const qint32 typeID = KeyByName(*setup.product, QStringLiteral("MealType"), typeName);
        if (typeID < 0) {
            problems.append({r.line, QStringLiteral("%1: there is no meal type \"%2\"; the meal skipped").arg(quotedName(r.name), typeName)});
            continue;
        }
        writeMealItem(setup, recipeID, r.name.trimmed(), vb::CDate(dateText).date(), typeID);
    }
}

// One file's import, fed recipes one at a time by whichever reader cuts the file.
class FileImporter {
public:
    FileImporter(const ImportSetup& setup, FileImport& out) : m_setup(setup), m_out(out) {}
    bool stopped() const { return m_out.stoppedByUser; }

    void store(ParsedRecipe&& r)
    {
        if (m_out.stoppedByUser)
            return;
        if (r.name.trimmed().isEmpty())
            return;
        QList<ImportProblem> problems;
        try {
            Transaction tx({m_setup.book, m_setup.product});
            const qint32 id = insertRecipe(*m_setup.book, r);
            linkClasses(*m_setup.book, id, r);
            const int notSaved = importShoppingItems(m_setup, id, r, problems);
            importMealItems(m_setup, id, r, problems);
            if (notSaved > 0 && !askToGoOn(notSaved)) {
                // The recipe stays as far as it could be stored; the rest of the file is not read.
                m_out.stoppedByUser = true;
                problems.append({r.line, QStringLiteral("the import of this file was stopped here")});
            }
            tx.commit();
            m_out.stored.append(r.name.trimmed());
        } catch (const DataError& e) {
            problems.clear();
            problems.append({r.line, QStringLiteral("%1 not stored: %2").arg(quotedName(r.name), e.description)});
        } catch (const WriteFailed& e) {
            problems.clear();
            problems.append({r.line, QStringLiteral("%1 not stored: %2").arg(quotedName(r.name), e.reason)});
        }
        m_out.problems.append(problems);
    }

    void problem(ImportProblem&& p) { m_out.problems.append(std::move(p)); }

private:
    static bool askToGoOn(int notSaved)
    {
        MessageBox box;
        box.title = QStringLiteral("Recipe Import Error");
        box.text = QString::number(notSaved)
                 + QStringLiteral(" Shopping Item(s) were not able to be saved in the recipe. Do you want to continue?");
        box.buttons = MsgButtons::YesNo;
        box.icon = MsgIcon::Question;
        return messages().show(box) == AnswerYes;
    }

    const ImportSetup& m_setup;
    FileImport& m_out;
};

void readWithParser(const ImportSetup& setup, const QString& path, FileImporter& importer, FileImport& out)
{
    recipeimport::RecipeTextParser parser(
        loadBadStrings(setup), [&](ParsedRecipe&& r) { importer.store(std::move(r)); },
        [&](ImportProblem&& p) { importer.problem(std::move(p)); });
    QString error;
    const bool read = recipetext::ForEachFileLine(path, [&](const QString& line, int number) {
        parser.addLine(line, number);
        return !importer.stopped();
    }, &error);
    if (!read) {
        out.problems.append({0, QStringLiteral("the file could not be read: ") + error});
        return;
    }
    if (!importer.stopped())
        parser.finish();
}

// False when the file names Meal-Master and belongs to the parser after all.
bool readWithMapping(const SettingsArray& mapping, const QString& path, FileImporter& importer, FileImport& out)
{
    recipeimport::MappedRecipeReader reader(
        mapping, [&](ParsedRecipe&& r) { importer.store(std::move(r)); },
        [&](ImportProblem&& p) { importer.problem(std::move(p)); });
    if (!reader.usable()) {
        out.problems.append({0, QStringLiteral("the mapping file has no Name line; nothing can be read through it")});
        return true;
    }
    bool handedOver = false;
    QString error;
    const bool read = recipetext::ForEachFileLine(path, [&](const QString& line, int number) {
        if (!reader.addLine(line, number)) {
            handedOver = true;
            return false;
        }
        return !importer.stopped();
    }, &error);
    if (!read) {
        out.problems.append({0, QStringLiteral("the file could not be read: ") + error});
        return true;
    }
    if (handedOver)
        return false;
    if (!importer.stopped())
        reader.finish();
    return true;
}

FileImport importFile(const ImportSetup& setup, const QString& path)
{
    FileImport out;
    out.file = QFileInfo(path).absoluteFilePath();
    status(setup, QStringLiteral("Loading recipes from ") + path + QStringLiteral(" ..."));
    FileImporter importer(setup, out);
    const QString mappingPath = ImportMappingFile(setup);
    const bool mmf = path.endsWith(QLatin1String(".mmf"), Qt::CaseInsensitive);
    bool done = false;
    if (!mappingPath.isEmpty() && !mmf) {
        SettingsArray mapping;
        mduLib::LoadPropertyFile(mappingPath, mapping);
        out.mapped = true;
        done = readWithMapping(mapping, path, importer, out);
        if (!done)
            out.mapped = false;
    }
    if (!done)
        readWithParser(setup, path, importer, out);
    if (out.stored.isEmpty() && out.problems.isEmpty())
        out.problems.append({0, QStringLiteral("no recipe found")});
    status(setup, QStringLiteral("Loading recipes from ") + path + QStringLiteral(" is completed."));
    return out;
}

} // namespace

int ImportReport::storedCount() const
{
    int n = 0;
    for (const FileImport& f : files)
        n += int(f.stored.size());
    return n;
}

QString ImportReport::text() const
{
    QStringList lines;
    int shown = 0, hidden = 0;
    for (const FileImport& f : files) {
        const int n = int(f.stored.size());
        lines << QStringLiteral("%1: %2 recipe%3 stored").arg(displayName(f.file)).arg(n).arg(n == 1 ? "" : "s");
        for (const ImportProblem& p : f.problems) {
            if (shown >= kMostProblemLinesShown) {
                ++hidden;
                continue;
            }
            ++shown;
            lines << (p.line > 0 ? QStringLiteral("    line %1: %2").arg(p.line).arg(p.reason)
                                 : QStringLiteral("    ") + p.reason);
        }
    }
    if (hidden > 0)
        lines << QStringLiteral("... and %1 more skipped part%2").arg(hidden).arg(hidden == 1 ? "" : "s");
    return lines.join(QStringLiteral("\r\n"));
}

QString ImportMappingFile(const ImportSetup& setup)
{
    QString path = mduLib::FindFileIgnoringCase(setup.recipesFolder, QStringLiteral("Mapping.ini"));
    if (path.isEmpty())
        path = mduLib::FindFileIgnoringCase(setup.iniFolder, QStringLiteral("RecipeMapping/Mapping.ini"));
    return path;
}

ImportReport ImportRecipeFile(const ImportSetup& setup, const QString& file)
{
    ImportReport report;
    if (!setup.book || !setup.product || file.trimmed().isEmpty())
        return report;
    report.files.append(importFile(setup, file));
    return report;
}

ImportReport ImportRecipeFolder(const ImportSetup& setup, const QString& folder)
{
    ImportReport report;
    if (!setup.book || !setup.product || folder.trimmed().isEmpty())
        return report;
    status(setup, QStringLiteral("Start loading recipes"));
    const QDir dir(folder);
    const QString recipesFolder = QDir::cleanPath(QFileInfo(setup.recipesFolder).absoluteFilePath());
    const bool isRecipesFolder = QDir::cleanPath(dir.absolutePath()) == recipesFolder;
    for (const QString& name : dir.entryList(QDir::Files | QDir::Readable, QDir::Name)) {
        if (isRecipesFolder && (name.compare(QLatin1String("Mapping.ini"), Qt::CaseInsensitive) == 0
                                || name.compare(QLatin1String("BadString.txt"), Qt::CaseInsensitive) == 0))
            continue;
        report.files.append(importFile(setup, dir.absoluteFilePath(name)));
    }
    status(setup, QStringLiteral("Loading recipes is completed"));
    return report;
}

void ShowImportReport(const ImportReport& report)
{
    if (report.files.isEmpty())
        return;
    MessageBox box;
    box.title = QStringLiteral("Loading Recipes");
    box.text = report.text();
    box.icon = MsgIcon::Information;
    messages().show(box);
}

} // namespace cw::mduRecipe
