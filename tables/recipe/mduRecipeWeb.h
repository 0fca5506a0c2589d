#pragma once

#include "lib/SettingsArray.h"

#include <QString>

#include <optional>

// A recipe taken from a web page's text by a mapping file of its site: each line of the file
// names a field ("Name", "Description", "Ingredients", "Instructions") and the label that starts
// it on the page; a field's text runs from its label to the nearest label of another line, and
// optionally only to the first line break followed by n spaces ("TerminateChar=Space(n)").
// Nothing here reaches the network or a database: the page's text and the mapping file come in.

namespace cw::mduRecipe {

// "http://" before the text unless it starts with "http" in any letter case.
QString AddHttpPrefix(const QString& text);

// The mapping file of a site in `iniFolder`/RecipeMapping: "<domain>.ini" when the domain is a
// plain host name ([A-Za-z0-9.-], no "..") and that file exists, else "Mapping.ini"; file names
// are matched without regard to letter case. A domain never names a file outside the folder.
QString WebMappingFile(const QString& iniFolder, const QString& domain);

// The section of `doc` that starts at `pos` (0-based, the label included) for the mapping key
// `key`: up to the first occurrence of any other line's label, then by the terminator rule.
QString CutSectionText(const QString& doc, int pos, const QString& key, const SettingsArray& records);

struct WebRecipe {
    std::optional<QString> name;
    QString description;   // begins with a line break per "Description" label found; empty when none is
    std::optional<QString> ingredients;
    std::optional<QString> instructions;
};
// Every field whose label occurs in the page, in the file's order; a field whose label is not
// found is left unset, so the window keeps what its box held.
WebRecipe ExtractRecipe(const QString& doc, const SettingsArray& records);

} // namespace cw::mduRecipe
