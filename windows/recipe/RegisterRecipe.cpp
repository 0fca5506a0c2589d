/*
 * Ties the recipe windows to the shell: how frmRecipe is created, what runs before and after a
 * recipe book is opened, and which menu commands lead to the book functions. Nothing is opened
 * here; callbacks are stored and run later. Those that deal with windows look them up by name at
 * that moment, so none keeps a pointer to a window closed since.
 */
#include "shell/ShellGlobals.h"
#include "shell/WindowRegistry.h"
#include "shell/mduRecipeBooks.h"
#include "windows/recipe/frmRecipe.h"
#include "windows/recipe/frmRecipeBook.h"
#include "windows/recipe/mduRecipeCommands.h"

#include <QMetaObject>

namespace cw {

void registerRecipeWindows()
{
    WindowRegistry& registry = WindowRegistry::instance();
    registry.registerForm(QStringLiteral("frmRecipe"), [] { return new frmRecipe; });
    const auto showRecipeWindow = [] {
        WindowRegistry& r = WindowRegistry::instance();
        if (!r.hasForm(QStringLiteral("frmRecipe")))
            return;
        // An open window is told to reload first; one not yet open has nothing to reload and is
        // left to openForm.
        if (QWidget* open = r.findForm(QStringLiteral("frmRecipe")))
            QMetaObject::invokeMethod(open, "ReloadData");
        r.openForm(QStringLiteral("frmRecipe"));
    };
    mduRecipeCommands::hooks().showRecipeWindow = showRecipeWindow;
    frmRecipeBook::s_afterOpen = showRecipeWindow;
    frmRecipeBook::s_beforeOpen = [] {
        // Each window on a record of the open book asks its one question; a Cancel keeps the book.
        for (const char* form : {"frmRecipe", "frmProductSearch"}) {
            QWidget* open = WindowRegistry::instance().findForm(QString::fromLatin1(form));
            // Stays true when the call finds no such method, so only a window that answers false
            // holds the book. The direct connection has the answer in place before it is read.
            bool left = true;
            if (open && QMetaObject::invokeMethod(open, "LeaveBeforeBookChange", Qt::DirectConnection, Q_RETURN_ARG(bool, left))
                && !left)
                return false;
        }
        return true;
    };

    // Open > "Recipe": the books first; with fewer than two the recipe window, once there is one.
    registry.registerCommand(1, 7, [] { mduRecipeCommands::OpenRecipeBooks(); }, [] {
        return WindowRegistry::instance().hasForm(QStringLiteral("frmRecipe"))
            || mduCartwise::ListRecipeBooks(gRecipesFolder).size() >= 2;
    });
    registry.registerCommand(5, 2, [] { mduRecipeCommands::ImportRecipes(); });
    registry.registerCommand(5, 4, [] { mduRecipeCommands::NewRecipeBook(false); });
    registry.registerCommand(6, 5, [] { mduRecipeCommands::NewRecipeBook(true); });
}

} // namespace cw
