#pragma once

#include "data/clsDatabase.h"
#include "lib/Money.h"
#include "tables/shopping/ShoppingListBuffer.h"
#include "tables/shopping/mduShoppingListFile.h"
#include "tables/shopping/mduShoppingListSave.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The lines of a list file made the list's lines, a whole file at once: the catalogue is read once
// (products, categories, units, shops) rather than a few times per line, and the lines are written
// to the list's work table in one transaction, so a file of any length goes in at the disk's pace
// and a Cancel during it leaves the work table, and with it the household, as it was.
//
// A line becomes what the list's grid makes of a typed line (mduShoppingCatalogue's rules): a blank
// category or unit is the known product's own; a category the catalogue lacks stays named (made
// when the list is saved), a blank one is the first category; a unit the catalogue lacks is the
// known product's, else the first unit; a quantity that is no number is 1; a blank shop is the
// household's default shop; a shop the catalogue lacks is kept on the Pickup List and is the
// default shop on the Full List. The first line of an item is kept, a later line of the same item
// (in any letter case) is left out.

namespace cw::mduShoppingListImport {

// The step reporter of long work: `done` of the total finished; false once the person asked to
// stop (the import then undoes what it began).
using Step = std::function<bool(int done)>;

struct PreparedList {
    // The lines as the grid shows them (cells by ListColumn), in the file's order, numbered 1 on,
    // their items trimmed.
    QList<QStringList> rows;
    // What each line's cells read as, for the work table (ShoppingListBuffer::replaceLines).
    QList<ShoppingListBuffer::LineFigures> figures;
    // On the Full List, each line's total as the grid shows it.
    QList<double> totals;
    // The lines' cost as the work table's figures make it once written (mduLineValues::CostOfLines
    // of their quantities and normal prices): the list's amount, with no read of what was written.
    Money cost;
    // What the file's lines name of products the catalogue knows, for the list's save to teach them.
    QList<mduShoppingListSave::LineLesson> lessons;
    // The first line refused by the item-name check and why, for one box; empty when none was.
    QString refusedItem;
    QString refusal;
    int refusedCount = 0;
};

// The lines of a file as the grid `grid` (0 the Pickup List, 1 the Full List) takes them. Reads
// the catalogue; writes nothing. Calls `step` with the lines done so far; false from it stops the
// work and gives nothing back (`cancelled` set).
PreparedList PrepareLines(clsDatabase& product, const QList<mduShoppingListFile::ImportedLine>& lines, int grid,
                          const LineDefaults& defaults, const Step& step, bool* cancelled = nullptr);

} // namespace cw::mduShoppingListImport
