#include "media/TreeKeys.h"

#include "media/IVTNode.h"

namespace treekeys {
namespace {

QString KeyPart(const QString& name) {
  if (name == kRootKey) return u'%' + name;
  return QString(name).replace(u'%', QStringLiteral("%25")).replace(u'+', QStringLiteral("%2B"));
}

}  // namespace

QString ListKey(IVTNode* node) {
  IVTNode* parent = node->GetParent();
  if (!parent) return KeyPart(node->GetName()) + u'+' + kRootKey;
  const QString parentPart = parent->GetParent() ? ListKey(parent) : KeyPart(parent->GetName());
  return KeyPart(node->GetName()) + u'+' + parentPart;
}

QString ListKeyOf(const QString& rowKey, const QString& name) {
  if (rowKey == kRootKey) return KeyPart(name) + u'+' + kRootKey;
  // Below a top-level node its name alone follows (it is the row key but for "+根结点").
  const QString topLevel = u'+' + kRootKey;
  const QString parentPart = rowKey.endsWith(topLevel) ? rowKey.chopped(topLevel.size()) : rowKey;
  return KeyPart(name) + u'+' + parentPart;
}

QString RowKey(IVTNode* node) {
  IVTNode* parent = node->GetParent();
  return parent ? ListKey(parent) : kRootKey;
}

}  // namespace treekeys
