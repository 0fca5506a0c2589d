#pragma once

// What the parts of the recipe window (frmRecipe*.cpp) share: the captions it gives its buttons,
// the grids' shapes and headers, and how the classification tree marks its nodes.

#include <QString>
#include <QStringList>
#include <QTreeWidgetItem>
#include <QtCore/qnamespace.h>

namespace cw::recipeparts {

inline constexpr int kOk = 1;
inline constexpr int kItemCols = 11;
inline constexpr int kItemRows = 40;
// The button captions while a recipe's web page is shown.
inline const QString kBackCaption = QStringLiteral("Back");
inline const QString kForwardCaption = QStringLiteral("Forward");
inline const QString kPrintCaption = QStringLiteral("Print");
inline const QString kPrintDialogTitle = QStringLiteral("Print Recipe");
inline constexpr int kMaxNameLength = 255;
inline const QString kNameTooLong = QStringLiteral("The name should be less than 255 characters");

enum NodeKind { KindAll = 1, KindHeading, KindValue, KindOther };
inline constexpr int RoleKind = Qt::UserRole;
inline constexpr int RoleClass = Qt::UserRole + 1;
inline constexpr int RoleKey = Qt::UserRole + 2;

// A node of the tree by what it stands for, whichever view of the tree holds it.
inline QString NodeKey(const QTreeWidgetItem* node)
{
    if (!node)
        return QString();
    return QStringLiteral("%1:%2:%3")
        .arg(node->data(0, RoleKind).toInt())
        .arg(node->data(0, RoleClass).toInt())
        .arg(node->data(0, RoleKey).toInt());
}

inline QStringList itemHeaders()
{
    // One entry more than the grid has columns: the header set-up reads all but the last.
    return {QStringLiteral("No."), QStringLiteral("Qty"), QStringLiteral("Unit"), QStringLiteral("Ingredient"),
            QStringLiteral("Shopping Item"), QStringLiteral("Qty"), QStringLiteral("Unit"), QStringLiteral("Category"),
            QString(), QString(), QString(), QString()};
}

inline QStringList usageHeaders()
{
    return {QStringLiteral("No."), QStringLiteral("Meal Date"), QStringLiteral("Meal Type"), QStringLiteral("Meal List"),
            QStringLiteral("Meal Notes"), QString()};
}

} // namespace cw::recipeparts
