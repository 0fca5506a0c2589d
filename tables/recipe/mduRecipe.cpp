/*
 * Imports recipe text files into a recipe book and writes their shopping items and meals. Each
 * line goes to the mapping reader or to the text parser, and a finished recipe comes back through
 * a sink to FileImporter::store, which writes it in a transaction of its own. That transaction
 * lies inside the one importFiles opens for the whole run, so a bad recipe is lost alone, while a
 * cancel or a failed commit loses all files. ImportRun carries the byte count and the cancel flag
 * from file to file, and ImportReport gathers what was stored and what was skipped for the closing
 * message.
 */
#include "tables/recipe/mduRecipe.h"

#include "data/DatabaseFiles.h"
#include "lib/TextFileIo.h"
#include "lib/mduFiles.h"
#include "lib/mduLibDates.h"
#include "lib/mduLibNumbers.h"
#include "lib/mduLibSettings.h"
#include "platform/MessageService.h"
#include "platform/Progress.h"
#include "platform/VbValue.h"
#include "tables/recipe/RecipeTextReader.h"
#include "tables/recipe/mduRecipeProduct.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <cmath>
#include <memory>

namespace cw::mduRecipe {

using recipeimport::ImportProblem;
using recipeimport::ParsedRecipe;

namespace {

// More lines than this make the closing box taller than a screen; the rest are counted.
constexpr int kMostProblemLinesShown = 40;

QString displayName(const QString& path) { return QFileInfo(path).fileName(); }

// Keeps a quoted name to 60 characters in a problem line: one of 61 is shown as its first 57 and
// three dots.
QString quotedName(const QString& name)
{
    return u'"' + (name.size() > 60 ? name.left(57) + QStringLiteral("...") : name) + u'"';
}

// Thrown where a write answers false instead of throwing DataError, so that store can give up the
// recipe in both cases.
struct WriteFailed {
    QString reason;
};

void status(const ImportSetup& setup, const QString& text)
{
    // The callback is optional, and calling an empty std::function would throw.
    if (setup.status)
        setup.status(text);
}

QStringList loadBadStrings(const ImportSetup& setup)
{
    const QString path = mduLib::FindFileIgnoringCase(setup.recipesFolder, QStringLiteral("BadString.txt"));
    QStringList lines;
    // The list is optional: a missing or unreadable file means no bad strings and is not reported.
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
    // The key is read back from the row just written. Without the move to its bookmark, Field
    // would read whichever row is current.
    rs->SetBookmark(rs->LastModified());
    return rs->Field(QStringLiteral("RecipeID")).toInt();
}

// A class named twice in one recipe links once: the pair index refuses the second row.
void linkClasses(clsDatabase& book, qint32 recipeID, const ParsedRecipe& r)
{
    // The index pairs kClassTables with r.classes, so both must keep the same order.
    for (int c = 0; c < int(recipeimport::kClassTables.size()); ++c) {
        const QString table = QString::fromLatin1(recipeimport::kClassTables[c]);
        for (const QString& name : r.classes[c]) {
            const qint32 classID = KeyByName(book, table, name);
            // A name without a usable key is passed over; the recipe and its other links are still
            // written.
            if (classID <= 0)
                continue;
            // Both %1 places take the table name: for "Course", recipe 12 and class 3 the row goes
            // into RecipeCourse with the columns RecipeID and CourseID and the values 12 and 3.
            const QString sql = QStringLiteral("insert into Recipe%1 (RecipeID, %1ID) values (%2, %3)")
                                    .arg(table)
                                    .arg(recipeID)
                                    .arg(classID);
            // The throw skips the commit in store, so a recipe is not kept with only some of its
            // links.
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
        // Seek searches the index set on the recordset, so the index has to be chosen first, and
        // Edit then works on the row found.
        rs->SetIndex(QStringLiteral("PrimaryKey"));
        rs->Seek(QStringLiteral("="), {existing});
        rs->Edit();
    } else {
        rs->AddNew();
    }
    // The row is still being edited: the caller sets the fields and must call Update, or nothing
    // is written.
    return rs;
}

// Keeps one row per recipe and product. When two groups of a recipe lead to the same product key,
// the second overwrites the quantity and unit of the first.
void writeRecipeItem(clsDatabase& book, qint32 recipeID, const QString& product, qint32 productID, double qty,
                     qint32 unitID)
{
    qint32 existing = -1;
    {
        // The inner block closes this lookup before the same table is opened for writing.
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
    // Without this test an empty text would split into one empty piece and count as an incomplete
    // item.
    if (r.shoppingItems.trimmed().isEmpty())
        return 0;
    const QStringList pieces = r.shoppingItems.split(u',');
    int notSaved = 0;
    for (qsizetype i = 0; i < pieces.size(); i += 4) {
        // With "Milk,2,cup,Dairy,Eggs,3" there are six pieces: the group at 0 is whole, the one at
        // 4 would need eight, so "Eggs,3" is reported as one item not saved and the loop ends.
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
        // The number is parsed here for the recipe's row, so "1 1/2" is stored as 1.5, while the
        // product below is made from the quantity as text.
        if (product.isEmpty() || !recipeimport::LeadingQuantity(quantity, qty)) {
            ++notSaved;
            problems.append({r.line, QStringLiteral("%1: the shopping item \"%2\" needs a product and a quantity")
                                         .arg(quotedName(r.name), pieces.mid(i, 4).join(u','))});
            continue;
        }
        const RecipeProductResult made =
            EnsureRecipeProduct(*setup.product, product, category, quantity, unit, ProductOrigin::Import);
        // One product that fails does not end the list: it is counted, and the groups after it are
        // still tried.
        if (!made.ok()) {
            ++notSaved;
            problems.append({r.line, QStringLiteral("%1: the product \"%2\" could not be made: %3")
                                         .arg(quotedName(r.name), product, made.error)});
            continue;
        }
        writeRecipeItem(*setup.book, recipeID, product, made.productID, qty,
                        KeyByName(*setup.product, QStringLiteral("QtyUnit"), unit));
    }
    // Any count above 0 makes store ask the user whether to go on.
    return notSaved;
}

qint32 mealListFor(clsDatabase& product, const QDate& date)
{
    // The list is looked up by the full month name in the default locale, "March" for a day in
    // March under an English one. The year plays no part, and a month without a list of its own
    // falls back to key 1.
    const qint32 id = KeyByName(product, QStringLiteral("Meal"), QLocale().monthName(date.month(), QLocale::LongFormat));
    return id > 0 ? id : 1;
}

// Writes one meal for a recipe, day and meal type of this book, updating the row when there is one
// already.
void writeMealItem(const ImportSetup& setup, qint32 recipeID, const QString& recipeName, const QDate& date,
                   qint32 mealTypeID)
{
    clsDatabase& product = *setup.product;
    const QDateTime mealTime(date, QTime(0, 0));
    qint32 existing = -1;
    {
        std::unique_ptr<Recordset> found = product.OpenLookup(QStringLiteral("MealItem"), QStringLiteral("RecipeID"), recipeID);
        for (; !found->IsEOF(); found->MoveNext()) {
            // The recipe key comes from one book, so it does not name a recipe without the book,
            // and the stored book must match too. Both paths go through BookFileOfStored to be
            // compared in the same form, ignoring case.
            if (found->Field(QStringLiteral("MealTime")).toDateTime().date() == date
                && found->Field(QStringLiteral("MealTypeID")).toInt() == mealTypeID
                && mduLib::BookFileOfStored(found->Field(QStringLiteral("RecipeDatabase")).toString(), setup.recipesFolder)
                           .compare(mduLib::BookFileOfStored(setup.bookPath, setup.recipesFolder), Qt::CaseInsensitive)
                       == 0) {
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
    // An entry left over at the end has no partner. With three entries the third is reported, and
    // the loop below still handles the first two, as it needs i + 1 inside the list.
    if (pieces.size() % 2 != 0)
        problems.append({r.line, QStringLiteral("%1: the meal list has an odd number of entries; \"%2\" skipped")
                                     .arg(quotedName(r.name), pieces.back().trimmed())});
    for (qsizetype i = 0; i + 1 < pieces.size(); i += 2) {
        const QString dateText = pieces[i].trimmed();
        const QString typeName = pieces[i + 1].trimmed();
        // Skipped meals are reported but not counted, so unlike shopping items they do not lead to
        // the question in store.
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

// The import's run over all its files: how far it has read, told to the progress callback
// every few kilobytes (a recipe is a few hundred bytes), and the user's cancel.
class ImportRun {
public:
    ImportRun(const ImportSetup& setup, qint64 total) : m_setup(setup), m_total(total) {}
    bool cancelled() const { return m_cancelled; }
    void read(qint64 bytes)
    {
        m_done += bytes;
        // Lines of 50 characters count 51 each, so the first report comes at the 81st line (4131),
        // not at the 80th (4080).
        if (m_done - m_reported >= kReportEvery)
            report();
    }
    // At the end of a file the count is set to the files' exact size.
    void fileDone(qint64 filesSize)
    {
        // Replaces the estimate, which drifts: CR LF counts as one, and so does a letter that
        // takes two bytes in UTF-8.
        m_done = filesSize;
        report();
    }

private:
    static constexpr qint64 kReportEvery = 4096;
    void report()
    {
        m_reported = m_done;
        // The estimate can run past the total, for instance when a file is begun through the
        // mapping and then read again by the parser, so it is capped. Once the user has cancelled,
        // the callback is not called again.
        if (!m_cancelled && m_setup.progress && !m_setup.progress(qMin(m_done, m_total), m_total))
            m_cancelled = true;
    }

    const ImportSetup& m_setup;
    qint64 m_total = 0;
    qint64 m_done = 0;
    qint64 m_reported = 0;
    bool m_cancelled = false;
};

// One file's import, fed recipes one at a time by whichever reader cuts the file.
class FileImporter {
public:
    FileImporter(const ImportSetup& setup, FileImport& out, ImportRun& run) : m_setup(setup), m_out(out), m_run(run) {}
    // Two different stops: stoppedByUser ends this file only, and the next one is still read,
    // while a cancel ends the whole run.
    bool stopped() const { return m_out.stoppedByUser || m_run.cancelled(); }
    // A line of the file was read. Its characters and line end count as its bytes: near enough
    // for a progress bar, and each file's end sets the count right.
    bool lineRead(const QString& line)
    {
        m_run.read(line.size() + 1);
        return !stopped();
    }

    // Writes one recipe with all that hangs on it, or nothing of it. The recipe row comes first
    // because the links, items and meals need its key.
    void store(ParsedRecipe&& r)
    {
        // Nothing more is written after a stop, even if a reader still hands over a recipe.
        if (stopped())
            return;
        if (r.name.trimmed().isEmpty())
            return;
        // Kept apart from the file's list until the outcome is known: if the recipe fails, notes
        // about its items would speak of something that was not stored, so they give way to a
        // single line.
        QList<ImportProblem> problems;
        try {
            Transaction tx({m_setup.book, m_setup.product});
            const qint32 id = insertRecipe(*m_setup.book, r);
            linkClasses(*m_setup.book, id, r);
            const int notSaved = importShoppingItems(m_setup, id, r, problems);
            importMealItems(m_setup, id, r, problems);
            // The question comes while the transaction is open. Answering No does not undo the
            // recipe: the commit below runs either way.
            if (notSaved > 0 && !askToGoOn(notSaved)) {
                // The recipe stays as far as it could be stored; the rest of the file is not read.
                m_out.stoppedByUser = true;
                problems.append({r.line, QStringLiteral("the import of this file was stopped here")});
            }
            tx.commit();
            // Added only after the commit, so a recipe whose commit throws is not listed as
            // stored.
            m_out.stored.append(r.name.trimmed());
        } catch (const DataError& e) {
            problems.clear();
            problems.append({r.line, QStringLiteral("%1 not stored: %2").arg(quotedName(r.name), e.description)});
        } catch (const WriteFailed& e) {
            problems.clear();
            problems.append({r.line, QStringLiteral("%1 not stored: %2").arg(quotedName(r.name), e.reason)});
        }
        // Reached after a failure as well, so a bad recipe costs one problem line and the reading
        // goes on.
        m_out.problems.append(problems);
    }

    void problem(ImportProblem&& p) { m_out.problems.append(std::move(p)); }

private:
    static bool askToGoOn(int notSaved)
    {
        MessageBox box;
        box.title = QStringLiteral("Recipe Import Error");
        box.text = mduLib::NumberText(notSaved)
                 + QStringLiteral(" Shopping Item(s) were not able to be saved in the recipe. Do you want to continue?");
        box.buttons = MsgButtons::YesNo;
        box.icon = MsgIcon::Question;
        // Every answer other than Yes stops the file.
        return messages().show(box) == AnswerYes;
    }

    const ImportSetup& m_setup;
    FileImport& m_out;
    ImportRun& m_run;
};

void readWithParser(const ImportSetup& setup, const QString& path, FileImporter& importer, FileImport& out)
{
    recipeimport::RecipeTextParser parser(
        loadBadStrings(setup), [&](ParsedRecipe&& r) { importer.store(std::move(r)); },
        [&](ImportProblem&& p) { importer.problem(std::move(p)); });
    QString error;
    const bool read = recipetext::ForEachFileLine(path, [&](const QString& line, int number) {
        // The parser may hand a finished recipe to store within this call, so a stop chosen there
        // is seen by lineRead right after it.
        parser.addLine(line, number);
        return importer.lineRead(line);
    }, &error);
    // The recipe in hand is dropped, since its end was not read; recipes stored before the error
    // stay.
    if (!read) {
        out.problems.append({0, QStringLiteral("the file could not be read: ") + error});
        return;
    }
    // After a stop the recipe in hand may be cut short, so it is not finished.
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
        // True means the file is dealt with, so importFile does not try the parser on it.
        return true;
    }
    // The reading also stops when the user stops it, so this flag is needed to tell a handover
    // from that.
    bool handedOver = false;
    QString error;
    const bool read = recipetext::ForEachFileLine(path, [&](const QString& line, int number) {
        if (!reader.addLine(line, number)) {
            handedOver = true;
            return false;
        }
        return importer.lineRead(line);
    }, &error);
    if (!read) {
        out.problems.append({0, QStringLiteral("the file could not be read: ") + error});
        // Also counts as dealt with: the parser would have to read the same file.
        return true;
    }
    if (handedOver)
        return false;
    if (!importer.stopped())
        reader.finish();
    return true;
}

// Chooses the reader for one file. The mapping, if there is one, goes first except for .mmf files,
// which go straight to the parser.
FileImport importFile(const ImportSetup& setup, const QString& path, ImportRun& run)
{
    FileImport out;
    out.file = QFileInfo(path).absoluteFilePath();
    status(setup, QStringLiteral("Loading recipes from ") + path + QStringLiteral(" ..."));
    FileImporter importer(setup, out, run);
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
    // Reached without a mapping file, for .mmf files and after a handover; in the last case the
    // parser reads the file again from its first line.
    if (!done)
        readWithParser(setup, path, importer, out);
    // Gives a file without any result a reason in the report.
    if (out.stored.isEmpty() && out.problems.isEmpty())
        out.problems.append({0, QStringLiteral("no recipe found")});
    status(setup, QStringLiteral("Loading recipes from ") + path + QStringLiteral(" is completed."));
    return out;
}

// The files in one transaction: committed when every file was read, taken back whole when the
// user cancels or the commit fails.
ImportReport importFiles(const ImportSetup& setup, const QStringList& paths)
{
    ImportReport report;
    qint64 total = 0;
    for (const QString& path : paths)
        total += QFileInfo(path).size();
    ImportRun run(setup, total);
    try {
        // The transactions that store opens for single recipes run inside this one, so their
        // commits become final only with the commit below.
        Transaction all({setup.book, setup.product});
        qint64 done = 0;
        for (const QString& path : paths) {
            report.files.append(importFile(setup, path, run));
            done += QFileInfo(path).size();
            // This call reports progress and may itself bring the user's cancel, so the test must
            // follow it.
            run.fileDone(done);
            if (run.cancelled())
                break;
        }
        // A cancel during the last file also takes back everything, though all files were read by
        // then.
        if (run.cancelled()) {
            all.rollback();
            report.cancelled = true;
        } else {
            all.commit();
        }
    } catch (const DataError& e) {
        // store handles the DataErrors of single recipes itself; one that arrives here, such as
        // from the final commit, ends the whole import.
        report.failure = e.description;
        // For these three errors the report shows the description without the general advice about
        // disk room.
        report.refused = e.number == kDiskFullError || e.number == kReadOnlyError || e.number == kFolderGoneError;
    }
    // The names were gathered before the transaction was undone, so they are cleared and
    // storedCount gives 0. The problems stay in the lists.
    if (report.cancelled || !report.failure.isEmpty())
        for (FileImport& f : report.files)
            f.stored.clear();
    return report;
}

} // namespace

int ImportReport::storedCount() const
{
    int n = 0;
    for (const FileImport& f : files)
        n += int(f.stored.size());
    return n;
}

// The order of the tests matters: a refused import has its failure text set as well, so it must be
// caught before the general message.
QString ImportReport::text() const
{
    if (cancelled)
        return QStringLiteral("The import was cancelled; no recipe was stored.");
    if (refused)
        return QStringLiteral("No recipe was stored. ") + failure;
    if (!failure.isEmpty())
        return QStringLiteral("No recipe was stored: the recipe book could not be written (%1).\r\n"
                              "Check that the disk has room and the book can be written, then import again.")
            .arg(failure);
    QStringList lines;
    int shown = 0, hidden = 0;
    for (const FileImport& f : files) {
        const int n = int(f.stored.size());
        lines << QStringLiteral("%1: %2 recipe%3 stored").arg(displayName(f.file)).arg(n).arg(n == 1 ? "" : "s");
        for (const ImportProblem& p : f.problems) {
            // The limit runs over all files together: with 45 problems 40 are shown and the last
            // line counts 5 more. The line for each file is always shown and does not count.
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

// A mapping in the recipes folder wins over the one in the settings folder. An empty path means
// there is none, and files are then read by the parser.
QString ImportMappingFile(const ImportSetup& setup)
{
    QString path = mduLib::FindFileIgnoringCase(setup.recipesFolder, QStringLiteral("Mapping.ini"));
    if (path.isEmpty())
        path = mduLib::FindFileIgnoringCase(setup.iniFolder, QStringLiteral("RecipeMapping/Mapping.ini"));
    return path;
}

ImportReport ImportRecipeFile(const ImportSetup& setup, const QString& file)
{
    // Without both databases or a file name the report stays empty, and ShowImportReport then
    // shows nothing.
    if (!setup.book || !setup.product || file.trimmed().isEmpty())
        return {};
    return importFiles(setup, {file});
}

ImportReport ImportRecipeFolder(const ImportSetup& setup, const QString& folder)
{
    if (!setup.book || !setup.product || folder.trimmed().isEmpty())
        return {};
    status(setup, QStringLiteral("Start loading recipes"));
    const QDir dir(folder);
    // Both folders are made absolute and cleaned before they are compared, so a relative path or a
    // ".." in one of them does not hide that they are the same.
    const QString recipesFolder = QDir::cleanPath(QFileInfo(setup.recipesFolder).absoluteFilePath());
    const bool isRecipesFolder = QDir::cleanPath(dir.absolutePath()) == recipesFolder;
    QStringList paths;
    // Sorted by name, so the files are imported in a settled order; folders inside this one are
    // not entered.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Readable, QDir::Name)) {
        // In the recipes folder these two files steer the import and hold no recipes. In another
        // folder the same names are read like any other file.
        if (isRecipesFolder && (name.compare(QLatin1String("Mapping.ini"), Qt::CaseInsensitive) == 0
                                || name.compare(QLatin1String("BadString.txt"), Qt::CaseInsensitive) == 0))
            continue;
        paths.append(dir.absoluteFilePath(name));
    }
    const ImportReport report = importFiles(setup, paths);
    status(setup, QStringLiteral("Loading recipes is completed"));
    return report;
}

std::function<bool(qint64, qint64)> ProgressInDialog()
{
    // The dialog counts in an int: kilobytes keep a file of any size inside it.
    constexpr qint64 kStep = 1024;
    // std::function needs a callable that can be copied, which a captured unique_ptr would
    // prevent. The shared pointer also makes all copies work on the same dialog.
    auto task = std::make_shared<std::unique_ptr<IProgressTask>>();
    return [task](qint64 done, qint64 total) {
        // The dialog starts at the first report, when the total is known. Sizes are rounded up:
        // 1500 bytes make 2 steps, and even a single byte makes 1.
        if (!*task)
            *task = progress().start({.title = QStringLiteral("Loading Recipes"),
                                      .label = QStringLiteral("Loading recipes..."),
                                      .total = int((total + kStep - 1) / kStep),
                                      .cancellable = true});
        const bool goOn = (*task)->step(int((done + kStep - 1) / kStep));
        // Lets go of the dialog at the end, so that a later import through the same function
        // starts a new one.
        if (done >= total)
            task->reset();
        // False is the user's cancel; ImportRun keeps it, and importFiles then rolls back.
        return goOn;
    };
}

void ShowImportReport(const ImportReport& report)
{
    // An import that had nothing to read, such as an empty folder, ends without a message.
    if (report.files.isEmpty())
        return;
    MessageBox box;
    box.title = QStringLiteral("Loading Recipes");
    box.text = report.text();
    box.icon = MsgIcon::Information;
    messages().show(box);
}

} // namespace cw::mduRecipe
