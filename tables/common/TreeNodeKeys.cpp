/*
 * Finds tree nodes by their stored key and adds nodes without repeating one. A TreeNodeKeys object
 * indexes the nodes already there, takes additions during a fill, and sorts when it is destroyed,
 * so the tree must not be cleared while it lives.
 */
#include "tables/common/TreeNodeKeys.h"

#include <QTreeWidgetItemIterator>

namespace cw {

QString TreeNodeKey(const QTreeWidgetItem* node)
{
    return node ? node->data(0, kTreeNodeKeyRole).toString() : QString();
}

QTreeWidgetItem* FindTreeNode(const QTreeWidget* tree, const QString& key)
{
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(tree)); *it; ++it)
        if (TreeNodeKey(*it) == key)
            return *it;
    return nullptr;
}

TreeNodeKeys::TreeNodeKeys(QTreeWidget* tree) : m_tree(tree)
{
    // Nodes without a key are left out, and of several with one key the first in tree order
    // counts, as in FindTreeNode.
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        const QString key = TreeNodeKey(*it);
        if (!key.isEmpty() && !m_nodes.contains(key))
            m_nodes.insert(key, *it);
    }
}

TreeNodeKeys::~TreeNodeKeys()
{
    for (QTreeWidgetItem* node : std::as_const(m_toSort))
        node->sortChildren(0, Qt::AscendingOrder);
}

QTreeWidgetItem* TreeNodeKeys::add(QTreeWidgetItem* parent, const QString& key, const QString& text, Sorting sorting)
{
    if (m_nodes.contains(key))
        return nullptr;
    auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
    node->setText(0, text);
    node->setData(0, kTreeNodeKeyRole, key);
    if (sorting == SortedChildren)
        node->setData(0, kTreeNodeSortedRole, true);
    m_nodes.insert(key, node);
    // Only noted here: sorting once at the end spares a sort per added row.
    if (parent && parent->data(0, kTreeNodeSortedRole).toBool())
        m_toSort.insert(parent);
    return node;
}

} // namespace cw
