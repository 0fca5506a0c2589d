#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QTreeWidget>

// Tree nodes filled from queries carry a key, "<text>:<ID>", by which windows find them again.
// The key is kept in the node's Qt::UserRole data of column 0.

namespace cw {

inline constexpr int kTreeNodeKeyRole = Qt::UserRole;
// Set on a node whose children are kept in alphabetical order, also those added later.
inline constexpr int kTreeNodeSortedRole = Qt::UserRole + 1;

QString TreeNodeKey(const QTreeWidgetItem* node);
// The node with that key, nullptr when the tree has none.
QTreeWidgetItem* FindTreeNode(const QTreeWidget* tree, const QString& key);

// The keys of one tree while a filler adds to it: keys stay unique in a tree, so a node whose key
// is already there is not added again, and the fill goes on with the next row.
class TreeNodeKeys
{
public:
    enum Sorting { Unsorted, SortedChildren };

    explicit TreeNodeKeys(QTreeWidget* tree);
    ~TreeNodeKeys();   // puts the children of sorted nodes in order
    TreeNodeKeys(const TreeNodeKeys&) = delete;
    TreeNodeKeys& operator=(const TreeNodeKeys&) = delete;

    QTreeWidgetItem* find(const QString& key) const { return m_nodes.value(key); }
    // Adds a node under `parent` (at the top when null); nullptr when the key is taken.
    QTreeWidgetItem* add(QTreeWidgetItem* parent, const QString& key, const QString& text, Sorting sorting = Unsorted);

private:
    QTreeWidget* m_tree;
    QHash<QString, QTreeWidgetItem*> m_nodes;
    QSet<QTreeWidgetItem*> m_toSort;
};

} // namespace cw
