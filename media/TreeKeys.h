#pragma once
// The keys that tie TreeNode and TreeList rows to nodes.
//
// The list key of a node is its name, "+", then its parent's name, or "根结点" for a
// top-level node; below the second level the parent's whole list key follows instead of its
// name, so that lists of one name under parents of one name stay apart. Names enter keys with
// "%" and "+" written as "%25" and "%2B" (and the name "根结点" as "%根结点"), so that no two
// different paths give one key. Names without those characters give the keys the tree
// database has always held.
//
// The row key of a node is the list key of its parent, or "根结点" for a top-level node.

#include <QString>

class IVTNode;

namespace treekeys {

inline const QString kRootKey = QStringLiteral("根结点");

QString ListKey(IVTNode* node);
QString RowKey(IVTNode* node);
// The list key of a node of that name whose row key is `rowKey` (from its TreeNode row alone).
QString ListKeyOf(const QString& rowKey, const QString& name);

}  // namespace treekeys
