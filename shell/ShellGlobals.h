#pragma once

#include "lib/SettingsArray.h"

#include <QString>

// What the start-up sets for the windows beyond the folder texts of lib/Globals.h. Folder texts
// end with "/"; paths name files.

namespace cw {

inline QString gDataHome;              // the household's data folder
inline QString gProgramFolder;         // <home>/Program/
inline QString gDocFolder;             // <program folder>/Doc/
inline QString gMobileFolder;          // <program folder>/Mobile/
inline QString gShoppingListFolder;    // <program folder>/ShoppingList/
inline QString gVideoFolder;           // <program folder>/Video/
inline QString gDatabasesFolder;       // <home>/Databases/
inline QString gRecipesFolder;         // <home>/Databases/Recipes/: one folder per recipe book
inline QString gRecipeBookFolder;      // the open book's folder
inline QString gRecipePackageFolder;   // <home>/RecipePackages/

inline QString gProductDatabasePath;
inline QString gBankDatabasePath;
inline QString gLedgerDatabasePath;
inline QString gRecipeDatabasePath;

inline SettingsArray gDefaults;        // the defaults file in memory (key and value)
inline SettingsArray gWindowSettings;  // a child window's settings, copied for the properties popup
inline SettingsArray gSelectionList;   // "SelectionList": the quoted names of checked tree nodes
inline bool gGeneralLedgerEnabled = true;

inline const QString gWordProgId = QStringLiteral("Word.Application");
inline const QString gExcelProgId = QStringLiteral("Excel.Application");

} // namespace cw
