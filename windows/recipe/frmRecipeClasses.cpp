/*
 * Fills the classification tree of the recipe window and turns clicks and check marks in it into
 * work on recipes. The tree has two contents: every class with all its values, or only the values
 * linked to the recipe shown. Each node carries its kind, class index and key as item data, and
 * these, not its text, decide which query lists the recipe names and which links are checked.
 * Checks are also remembered by text, so that they outlive a refill, which destroys the items. The
 * links read from the database are kept as a snapshot, and comparing the check marks with it tells
 * whether the classification changed.
 */
#include "windows/recipe/frmRecipe.h"
#include "windows/recipe/frmRecipeParts.h"

#include "controls/TypeCombo.h"
#include "controls/ctlComboBox.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlFlexGrid.h"
#include "controls/ctlRichText.h"
#include "data/DataError.h"
#include "data/DataMessages.h"
#include "data/DatabaseGlobals.h"
#include "data/Recordset.h"
#include "lib/Globals.h"
#include "lib/MduAppMsgBox.h"
#include "lib/mduConstant.h"
#include "lib/mduFormSettings.h"
#include "lib/mduFormWidgets.h"
#include "lib/mduLib.h"
#include "lib/mduLibSql.h"
#include "lib/mduLibSettings.h"
#include "lib/mduDesktop.h"
#include "lib/mduFiles.h"
#include "lib/mduRtf.h"
#include "lib/TextFileIo.h"
#include "platform/Media.h"
#include "platform/MessageService.h"
#include "platform/Printing.h"
#include "shell/MainWindowApi.h"
#include "shell/ShellGlobals.h"
#include "shell/WindowRegistry.h"
#include "shell/services/mduHistory.h"
#include "shell/services/mduPopup.h"
#include "shell/mduCartwise.h"
#include "shell/services/mduStatus.h"
#include "tables/recipe/clsRecipe.h"
#include "tables/recipe/mduRecipePreview.h"
#include "tables/recipe/mduRecipeProduct.h"
#include "tables/recipe/mduRecipeLists.h"
#include "tables/recipe/mduRecipeWeb.h"
#include "windows/recipe/RecipeBrowser.h"
#include "windows/recipe/mduRecipeLayout.h"

#include <QDir>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QResizeEvent>
#include <QTabWidget>
#include <QTreeWidget>

#include <utility>

namespace cw {

using namespace recipeparts;

// --- Classifications ---------------------------------------------------------------------------

void frmRecipe::FillRecipeTree()
{
    // While this flag is set, onTreeItemChanged ignores the itemChanged signals that building and
    // checking nodes emit. Without it a half-built tree would overwrite the remembered checks and
    // count as a change by the user.
    m_fillingTree = true;
    m_tvRecipeAssn->clear();
    auto addRoot = [this](const QString& text, int kind, int cls) {
        auto* node = new QTreeWidgetItem(m_tvRecipeAssn, {text});
        node->setData(0, RoleKind, kind);
        node->setData(0, RoleClass, cls);
        node->setData(0, RoleKey, 0);
        return node;
    };
    addRoot(QStringLiteral("All Recipes"), KindAll, -1);
    for (int c = 0; c < int(mduRecipe::kRecipeClasses.size()); ++c) {
        // The heading holds the class index c and key 0; its values below repeat the index and add
        // their own key. SetTreeFilter needs both to choose between the recipes of a whole class
        // and those of one value.
        QTreeWidgetItem* heading = addRoot(QLatin1String(mduRecipe::kRecipeClasses[c].heading), KindHeading, c);
        try {
            std::unique_ptr<Recordset> rs = gRecipeDatabase->OpenRecordSetOrThrow(
                mduRecipeLists::KeyedNamesSql(QLatin1String(mduRecipe::kRecipeClasses[c].table)));
            for (; !rs->IsEOF(); rs->MoveNext()) {
                auto* value = new QTreeWidgetItem(heading, {rs->Field(1).toString()});
                value->setData(0, RoleKind, KindValue);
                value->setData(0, RoleClass, c);
                value->setData(0, RoleKey, rs->Field(0).toInt());
                value->setForeground(0, QColor(0, 0, 255));
            }
        } catch (const DataError& e) {
            // The error is caught inside the loop, so a class whose table cannot be read still has
            // its heading and the classes after it are filled as usual.
            data::ShowError(&e, QStringLiteral("FillRecipeTree"), heading->text(0));
        }
    }
    addRoot(QStringLiteral("Other Recipes"), KindOther, -1);
    SetTreeCheckBoxes(m_treeCheckBoxes);
    m_tvRecipeAssn->setCurrentItem(m_tvRecipeAssn->topLevelItem(0));
    RecheckRememberedNodes();
    m_fillingTree = false;
}

// Builds the recipe's own view: a heading for every class, and below it only the values the recipe
// is linked to, all of them checked. With no recipe found, or after a failed read, the headings
// stand alone.
void frmRecipe::CheckRecipeClasses()
{
    m_fillingTree = true;
    m_tvRecipeAssn->clear();
    // A stored record is identified by its key, and only an unstored one by the name in the box. A
    // negative id means no such recipe, so nothing is read.
    const qint32 id = Model().isStored() ? Model().key().toInt() : m_recipe->GetIDByName(cboName()->currentText());
    QList<mduRecipe::ClassValue> stored;
    try {
        if (id >= 0)
            stored = mduRecipe::RecipeClassValues(*gRecipeDatabase, id);
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("CheckRecipeClasses"), cboName()->currentText());
    }
    for (int c = 0; c < int(mduRecipe::kRecipeClasses.size()); ++c) {
        auto* heading = new QTreeWidgetItem(m_tvRecipeAssn, {QLatin1String(mduRecipe::kRecipeClasses[c].heading)});
        heading->setData(0, RoleKind, KindHeading);
        heading->setData(0, RoleClass, c);
        heading->setData(0, RoleKey, 0);
        QList<QTreeWidgetItem*> values;
        for (const mduRecipe::ClassValue& v : stored) {
            if (v.cls != c)
                continue;
            std::unique_ptr<Recordset> rs = gRecipeDatabase->OpenLookup(
                QLatin1String(mduRecipe::kRecipeClasses[c].table), QLatin1String(mduRecipe::kRecipeClasses[c].table) + QStringLiteral("ID"), v.key);
            // A link whose value is gone from its table still gets a node, with the key as its
            // text: key 12 without a row reads "12". It keeps its class and key, so it can still
            // be unchecked like the others.
            auto* value = new QTreeWidgetItem({rs->IsEOF() ? mduLib::NumberText(v.key) : rs->Field(QStringLiteral("Name")).toString()});
            value->setData(0, RoleKind, KindValue);
            value->setData(0, RoleClass, c);
            value->setData(0, RoleKey, v.key);
            value->setForeground(0, QColor(0, 0, 255));
            values << value;
        }
        // Links are sorted by the text shown, since they arrive in the order of the links. QString
        // compares by character code here, so "Zucchini" comes before "apple".
        std::sort(values.begin(), values.end(), [](auto* a, auto* b) { return a->text(0) < b->text(0); });
        heading->addChildren(values);
    }
    // Boxes must exist before the loop below checks them. The call also sets m_treeCheckBoxes, so
    // the boxes stay on when the tree is switched back to all values.
    SetTreeCheckBoxes(true);
    // Only nodes with a parent are values; a heading is not checked here, as it stands for no
    // link.
    for (QTreeWidgetItemIterator it(m_tvRecipeAssn); *it; ++it)
        if ((*it)->parent())
            (*it)->setCheckState(0, Qt::Checked);
    if (m_tvRecipeAssn->topLevelItemCount() > 0)
        m_tvRecipeAssn->setCurrentItem(m_tvRecipeAssn->topLevelItem(0));
    m_fillingTree = false;
}

// Rebuilds whichever view is chosen and then applies the expanded state again, because newly made
// items start collapsed.
void frmRecipe::RefreshRecipeTree()
{
    if (m_treeAll)
        FillRecipeTree();
    else
        CheckRecipeClasses();
    if (m_treeExpanded)
        m_tvRecipeAssn->expandAll();
    else
        m_tvRecipeAssn->collapseAll();
}

void frmRecipe::SetTreeShowsAll(bool all)
{
    m_treeAll = all;
    RefreshRecipeTree();
}

void frmRecipe::SetTreeCheckBoxes(bool shown)
{
    m_treeCheckBoxes = shown;
    // The flag is put back to its earlier value rather than to false, because the fill methods
    // call this while they are still filling and need it to stay set until they end.
    const bool filling = m_fillingTree;
    m_fillingTree = true;
    for (QTreeWidgetItemIterator it(m_tvRecipeAssn); *it; ++it) {
        if (shown) {
            (*it)->setFlags((*it)->flags() | Qt::ItemIsUserCheckable);
            // Qt draws a box only where the check state role holds a value. A node that already
            // has one keeps its state, so calling this twice loses no check; the other branch
            // removes the box by storing an invalid value.
            if (!(*it)->data(0, Qt::CheckStateRole).isValid())
                (*it)->setCheckState(0, Qt::Unchecked);
        } else {
            (*it)->setData(0, Qt::CheckStateRole, QVariant());
        }
    }
    m_fillingTree = filling;
    // Hiding the boxes erased their states, so the remembered checks are put back once the boxes
    // return.
    if (shown)
        RecheckRememberedNodes();
}

// Clears every box without telling onTreeItemChanged, so the remembered checks stay as they were
// and the buttons are not refreshed.
void frmRecipe::UncheckRecipeAssn()
{
    const bool filling = m_fillingTree;
    m_fillingTree = true;
    for (QTreeWidgetItemIterator it(m_tvRecipeAssn); *it; ++it)
        if ((*it)->data(0, Qt::CheckStateRole).isValid())
            (*it)->setCheckState(0, Qt::Unchecked);
    m_fillingTree = filling;
}

// Notes each checked node by its parent's text and its own, since the items themselves are
// destroyed by the next fill. A top-level node has an empty parent text. The texts also go to the
// status line, as in "Italian;Soup;" after the category label.
void frmRecipe::RememberCheckedNodes()
{
    m_rememberedChecks.clear();
    QStringList texts;
    for (QTreeWidgetItemIterator it(m_tvRecipeAssn); *it; ++it) {
        if ((*it)->checkState(0) != Qt::Checked || !(*it)->data(0, Qt::CheckStateRole).isValid())
            continue;
        const QString parent = (*it)->parent() ? (*it)->parent()->text(0) : QString();
        m_rememberedChecks.append({parent, (*it)->text(0)});
        texts << (*it)->text(0) + u';';
    }
    if (!texts.isEmpty())
        mduLib::ShowStatusMessage(m_lblCategory->text() + u' ' + texts.join(QString()));
}

// Only adds check marks: a node that is not remembered keeps the state it has. Without boxes it
// does nothing, as setting a state would make a box appear.
void frmRecipe::RecheckRememberedNodes()
{
    if (!m_treeCheckBoxes)
        return;
    const bool filling = m_fillingTree;
    m_fillingTree = true;
    for (QTreeWidgetItemIterator it(m_tvRecipeAssn); *it; ++it) {
        const QString parent = (*it)->parent() ? (*it)->parent()->text(0) : QString();
        if (m_rememberedChecks.contains({parent, (*it)->text(0)}))
            (*it)->setCheckState(0, Qt::Checked);
    }
    m_fillingTree = filling;
}

void frmRecipe::onTreeItemChanged(QTreeWidgetItem*)
{
    if (m_fillingTree)
        return;
    RememberCheckedNodes();
    RefreshButtonsOnChange();
}

// An empty value asks for the top-level node with the heading's text; otherwise the value is
// looked for only below that heading, since two classes may hold values of the same name. Gives
// null when nothing matches.
QTreeWidgetItem* frmRecipe::FindTreeNode(const QString& heading, const QString& value) const
{
    for (QTreeWidgetItemIterator it(m_tvRecipeAssn); *it; ++it) {
        QTreeWidgetItem* node = *it;
        if (value.isEmpty() && !node->parent() && node->text(0) == heading)
            return node;
        if (!value.isEmpty() && node->parent() && node->parent()->text(0) == heading && node->text(0) == value)
            return node;
    }
    return nullptr;
}

// Sets the query for the name list and reports whether the choice changed. No node, the node
// already chosen or an unknown kind gives false and leaves the query and the chosen key alone. The
// caller refills the list only on true.
bool frmRecipe::SetTreeFilter(QTreeWidgetItem* node)
{
    if (!node)
        return false;
    const QString key = NodeKey(node);
    if (key == m_chosenNodeKey)
        return false;
    const int cls = node->data(0, RoleClass).toInt();
    switch (node->data(0, RoleKind).toInt()) {
    case KindAll: m_nameListSql.clear(); break;
    case KindOther: m_nameListSql = mduRecipe::OtherRecipesSql(); break;
    case KindHeading: m_nameListSql = mduRecipe::ClassRecipesSql(cls); break;
    case KindValue: m_nameListSql = mduRecipe::ValueRecipesSql({cls, node->data(0, RoleKey).toInt()}); break;
    default: return false;
    }
    m_chosenNodeKey = key;
    return true;
}

void frmRecipe::ClickTreeNode(QTreeWidgetItem* node)
{
    // The node that was current before this click: the press has made the clicked one current.
    const QString before = std::exchange(m_treePressed, false) ? m_nodeAtPress : NodeKey(m_tvRecipeAssn->currentItem());
    // With check boxes shown a click only checks.
    if (m_treeCheckBoxes || !node)
        return;
    m_tvRecipeAssn->setCurrentItem(node);
    if (NodeKey(node) == m_chosenNodeKey)
        return;
    // Another node lists other recipes and leaves the one shown: that is a leave like every
    // other, asked about when the recipe changed. Cancel keeps the tree, the list and the recipe
    // with everything typed into it as they were.
    if (!LeaveRecord(QStringLiteral("opening another record"))) {
        // The earlier node is found by its key, since a pointer to it would not survive a refill
        // of the tree. The signals are blocked so that moving back is not taken for another
        // choice.
        QTreeWidgetItem* was = nullptr;
        for (QTreeWidgetItemIterator it(m_tvRecipeAssn); *it && !was; ++it)
            if (NodeKey(*it) == before)
                was = *it;
        const QSignalBlocker block(m_tvRecipeAssn);
        m_tvRecipeAssn->setCurrentItem(was);
        return;
    }
    if (!SetTreeFilter(node))
        return;
    // The fields are emptied only after the user agreed to leave and the filter really changed;
    // the new names are listed last.
    ClearAllFields(1);
    cboName()->setText(QString());
    FillNameList();
}

// Takes the snapshot that classesChanged compares with. It is empty for an unstored recipe and
// after a failed read, so every checked value then counts as new.
void frmRecipe::takeClassesAsStored()
{
    m_classesStored.clear();
    if (!Model().isStored())
        return;
    try {
        m_classesStored = mduRecipe::RecipeClassValues(*gRecipeDatabase, Model().key().toInt());
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("RecipeClassValues"), cboName()->currentText());
    }
}

bool frmRecipe::classesChanged() const
{
    // A value checked that the recipe is not linked to would be linked; in the recipe's own view
    // a linked value unchecked would be taken away.
    const QList<mduRecipe::ClassValue> checked = checkedValues();
    for (const mduRecipe::ClassValue& v : checked)
        if (!m_classesStored.contains(v))
            return true;
    // In the full view an unchecked box does not mean that a link should go. With A and B stored
    // and only A checked, this view reports no change, while the recipe's own view reports one
    // because of B.
    if (m_treeAll)
        return false;
    for (const mduRecipe::ClassValue& v : uncheckedValues())
        if (m_classesStored.contains(v))
            return true;
    return false;
}

// Headings and the two general nodes may have boxes too, but only value nodes stand for a link, so
// the kind is tested first.
QList<mduRecipe::ClassValue> frmRecipe::checkedValues() const
{
    QList<mduRecipe::ClassValue> values;
    for (QTreeWidgetItemIterator it(m_tvRecipeAssn); *it; ++it) {
        QTreeWidgetItem* node = *it;
        if (node->data(0, RoleKind).toInt() == KindValue && node->data(0, Qt::CheckStateRole).isValid()
            && node->checkState(0) == Qt::Checked)
            values.append({node->data(0, RoleClass).toInt(), node->data(0, RoleKey).toInt()});
    }
    return values;
}

QList<mduRecipe::ClassValue> frmRecipe::uncheckedValues() const
{
    // Only the recipe view shows what is stored: a value unchecked there is no longer linked.
    QList<mduRecipe::ClassValue> values;
    if (m_treeAll)
        return values;
    for (QTreeWidgetItemIterator it(m_tvRecipeAssn); *it; ++it) {
        QTreeWidgetItem* node = *it;
        if (node->data(0, RoleKind).toInt() == KindValue && node->checkState(0) != Qt::Checked)
            values.append({node->data(0, RoleClass).toInt(), node->data(0, RoleKey).toInt()});
    }
    return values;
}

} // namespace cw
