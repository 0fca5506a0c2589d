#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The purchased list the shopper takes along: a purchase's lines set into one of ten column
// layouts and filled into the rich-text list template (ShoppingList.rtf in the documents folder).
//
// The template holds the words ListName, Header, Separator (twice), Body, AllTotal and Bank; they
// are filled in one left-to-right pass over the template, so a value that happens to hold one of
// those words ("Bank Body") is never filled again. Every value is escaped as RTF text, so "{",
// "\" or "é" in a name stays text. Columns are set by their place in the layout's header, never
// by searching a title in a line that already holds values ("Special K" stays a name).

namespace cw::mduPurchaseList {

// The ten layouts, in the order the window offers them.
const QStringList& LayoutNames();

// The header text of a layout (the 50-character item lead and its column titles) and the font
// code that goes before it; false for a name that is no layout (compared exactly).
bool LayoutHeader(const QString& layout, bool showUnitPrice, QString& header, QString& fontCode);

// The unit price of a line read from the last words of its item name ("Orange Juice 2 L" at
// $3.00 gives "$1.50/L"); "" when the name gives no quantity above 0.
QString GetUnitPrice(const QString& itemName, const QString& normalPrice);

// The width each column of the layout takes in a list of these rows (texts by PurchaseColumn,
// indexed by the layout's columns): its own, or its widest value's. No value is cut.
QList<int> ColumnWidths(const QString& header, const QList<QStringList>& rows, bool showUnitPrice);

// One list line: the header with each column title replaced by the line's value, padded to its
// column's width (`widths` from ColumnWidths; empty: the widths of this line's own values).
QString ListLine(const QString& header, const QStringList& cells, bool showUnitPrice, QList<int> widths = {});

// The header as it stands over lines of those widths: each title padded to its column's width,
// so it stands over its column's values.
QString HeaderLine(const QString& header, bool showUnitPrice, const QList<int>& widths);

// The item name as a list line shows it (whole, trimmed): what a later check of the preview
// looks for.
QString RenderedItemName(const QString& itemName);

struct ListValues {
    QString purchaseName;
    QString bankName;
    QString withdrawAmount;   // the withdraw box's text
    bool showUnitPrice = false;
};

struct RenderedList {
    QString rtf;
    int count = 0;
    double cost = 0;
    double saving = 0;
    // The rows listed (indexes into the given rows) and each one's item name as shown.
    QList<int> listedRows;
    QStringList listedItems;
};

// The template filled for the layout. Struck rows (status "P") are skipped; a row whose item is
// blank ends the list. Counts and sums use the values as the lines show them.
RenderedList RenderList(const QString& templateRtf, const QString& layout, const QList<QStringList>& rows,
                        const ListValues& values);

// The mobile list line: one comma-separated line a phone shows while shopping.
//
// From the list as the preview shows it (its plain text): commas taken out, each line break made
// a comma, then empty fields and runs of spaces shortened, so the whole list (title, header,
// items, totals and bank line) stays in the order it reads.
QString MobileLineFromList(const QString& plainText);

// From the purchase grid's rows (texts by PurchaseColumn) and its column widths in twips: per
// line its item, then two spaces and each further column at least 100 twips wide that holds
// text; lines joined by commas, up to the first struck line or line without an item.
QString MobileLineFromRows(const QList<QStringList>& rows, const QList<int>& columnWidths);

} // namespace cw::mduPurchaseList
