#include "windows/recipe/mduRecipeCommands.h"

#include "data/DatabaseGlobals.h"
#include "lib/Globals.h"
#include "lib/HouseholdLock.h"
#include "lib/mduFiles.h"
#include "platform/MessageService.h"
#include "shell/MainWindowApi.h"
#include "shell/ShellGlobals.h"
#include "shell/WindowRegistry.h"
#include "shell/mduCartwise.h"
#include "shell/mduRecipeBooks.h"
#include "shell/mduYearDatabases.h"
#include "shell/services/mduStatus.h"
#include "windows/recipe/frmNewRecipe.h"
#include "windows/recipe/frmRecipeBook.h"

#include <QDir>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QMetaObject>
#include <QPointer>
#include <QProcess>

namespace cw::mduRecipeCommands {
namespace {

const QString kTitle = QStringLiteral("Loading Recipes");

void tell(const QString& text)
{
    MessageBox box;
    box.title = kTitle;
    box.text = text;
    box.icon = MsgIcon::Exclamation;
    messages().show(box);
}

// One file or a whole folder, then the import and its closing box.
bool importIntoOpenBook()
{
    MessageBox ask;
    ask.title = kTitle;
    ask.text = QStringLiteral("Do you want to import every file of a folder?\r\n"
                              "Answer No to import one file.");
    ask.buttons = MsgButtons::YesNoCancel;
    ask.icon = MsgIcon::Question;
    const int answer = messages().show(ask);
    if (answer == AnswerCancel)
        return false;
    const bool wholeFolder = answer == AnswerYes;
    FileRequest request;
    request.title = wholeFolder ? QStringLiteral("Choose the folder to import") : kTitle;
    request.folder = gRecipesFolder;
    request.filter = QStringLiteral("Recipe files (*.txt *.mmf);;All files (*)");
    request.chooseFolder = wholeFolder;
    const QString chosen = messages().chooseFile(request);
    if (chosen.isEmpty())
        return false;
    const QFileInfo info(chosen);
    if (wholeFolder ? !info.isDir() : !info.isFile()) {
        tell(chosen + (wholeFolder ? QStringLiteral(" folder is not found.") : QStringLiteral(" file is not found.")));
        return false;
    }
    mduRecipe::ImportReport report;
    {
        // The progress dialog closes with the setup, before the closing box shows.
        mduRecipe::ImportSetup setup = CurrentImportSetup();
        setup.progress = mduRecipe::ProgressInDialog();
        report = wholeFolder ? mduRecipe::ImportRecipeFolder(setup, info.absoluteFilePath())
                             : mduRecipe::ImportRecipeFile(setup, info.absoluteFilePath());
    }
    mduRecipe::ShowImportReport(report);
    return true;
}

bool importRefused()
{
    if (mduCartwise::YearDatabaseSetInUse().isEmpty())
        return false;
    tell(QStringLiteral("Recipes cannot be imported while a year's databases are open. Go back to the "
                        "current databases first."));
    return true;
}

bool importWhenABookIsOpen()
{
    if (!gRecipeDatabase || !gRecipeDatabase->IsOpen()) {
        tell(QStringLiteral("No recipe book is open."));
        return false;
    }
    return importIntoOpenBook();
}

// The books in the chooser, a child window of the main window beside the one worked in, not a
// window of its own that the desktop places anywhere (without a window manager: frameless at the
// screen's corner). Its Open goes on with `afterOpen`, or when empty with the recipe window.
frmRecipeBook* showChooser(const QList<mduCartwise::RecipeBookEntry>& books, std::function<void()> afterOpen)
{
    auto* chooser = new frmRecipeBook;
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    chooser->setProperty("standsBesideWork", true);
    chooser->setAfterOpen(std::move(afterOpen));
    for (const auto& book : books)
        chooser->addBook(book);
    QWidget* frame = mainWindow() ? mainWindow()->window() : nullptr;
    if (!frame || !QMetaObject::invokeMethod(frame, "AddChildWindow", Qt::DirectConnection, Q_ARG(QWidget*, chooser)))
        chooser->show();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(chooser->parentWidget())) {
        // A fixed border: closed, not minimised or maximised.
        sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                            | Qt::WindowCloseButtonHint);
        sub->setFixedSize(sub->size());
    }
    chooser->ShowRecipeBooks();
    return chooser;
}

} // namespace

Hooks& hooks()
{
    static Hooks h;
    return h;
}

mduRecipe::ImportSetup CurrentImportSetup()
{
    mduRecipe::ImportSetup setup;
    setup.book = gRecipeDatabase;
    setup.product = gProductDatabase;
    setup.bookPath = mduLib::StoredBookPath(gRecipeDatabasePath, gRecipesFolder);
    setup.recipesFolder = gRecipesFolder;
    setup.iniFolder = gIniFolder;
    setup.status = [](const QString& text) { mduLib::ShowStatusMessage(text); };
    return setup;
}

bool ImportRecipes()
{
    if (importRefused())
        return false;
    const QList<mduCartwise::RecipeBookEntry> books = mduCartwise::ListRecipeBooks(gRecipesFolder);
    if (books.size() < 2)
        return importWhenABookIsOpen();
    // One chooser for the import at a time: the command again brings the one standing up.
    static QPointer<frmRecipeBook> importChooser;
    if (importChooser) {
        raiseChildWindow(importChooser);
        return false;
    }
    // The import goes on from the chooser's Open, into the book opened there; Cancel or closing
    // the chooser imports nothing.
    importChooser = showChooser(books, [] {
        // A year's databases may have been opened while the chooser stood.
        if (!importRefused())
            importWhenABookIsOpen();
        // The chooser's Open brings the recipe window up on the chosen book; here that waits for
        // the import, so the window lists the book with its new recipes.
        if (hooks().showRecipeWindow)
            hooks().showRecipeWindow();
    });
    return false;
}

void OpenRecipeBooks()
{
    const QList<mduCartwise::RecipeBookEntry> books = mduCartwise::ListRecipeBooks(gRecipesFolder);
    if (books.size() < 2) {
        if (hooks().showRecipeWindow)
            hooks().showRecipeWindow();
        return;
    }
    showChooser(books, {});
}

void NewRecipeBook(bool package)
{
    if (!mduCartwise::YearDatabaseSetInUse().isEmpty()) {
        tell(QStringLiteral("A recipe book cannot be made while a year's databases are open. Go back to the "
                            "current databases first."));
        return;
    }
    const QString name = hooks().askNewBookName ? hooks().askNewBookName()
                                                : frmNewRecipe::Folioseed(mainWindow() ? mainWindow()->window() : nullptr);
    if (name.isEmpty())
        return;
    // A new book becomes the open one: edits of the recipe shown go into their own book first.
    if (!package && frmRecipeBook::s_beforeOpen && !frmRecipeBook::s_beforeOpen())
        return;
    mduCartwise::NewRecipeBook request;
    request.name = name;
    request.package = package;
    request.bookAddProgram = hooks().bookAddProgram;
    request.import = [] { return importIntoOpenBook(); };
    const mduCartwise::NewRecipeBookResult made = mduCartwise::MakeRecipeBook(request);
    if (!made.made) {
        tell(made.error);
        return;
    }
    if (package) {
        // The package's own copy of the book-adding program works from the folder it lies in.
        // Cartwise keeps the household and goes on, so the program is told that its starter
        // holds it: it may add the book beside Cartwise.
        const QString program = made.folder + QStringLiteral("Folioseed");
        const QProcessEnvironment environment = HouseholdLock::StarterEnvironment();
        if (hooks().startProgram) {
            hooks().startProgram(program, made.folder, environment);
        } else {
            QProcess starter;
            starter.setProgram(program);
            starter.setWorkingDirectory(made.folder);
            starter.setProcessEnvironment(environment);
            if (!starter.startDetached())
                tell(QStringLiteral("The recipe-book program %1 could not be started. Run it from the package "
                                    "folder %2.").arg(QDir::toNativeSeparators(program), QDir::toNativeSeparators(made.folder)));
        }
        return;
    }
    if (!made.imported)
        return;
    // The new book becomes the open one, as the recipe window will show it.
    gRecipeDatabasePath = made.folder + name.trimmed() + QStringLiteral(".dat");
    gRecipeBookFolder = made.folder;
    if (gRecipeDatabase && gRecipeDatabase->IsOpen())
        gRecipeDatabase->CloseDatabase();
    mduCartwise::OpenRecipeDatabase();
    if (hooks().showRecipeWindow)
        hooks().showRecipeWindow();
}

} // namespace cw::mduRecipeCommands
