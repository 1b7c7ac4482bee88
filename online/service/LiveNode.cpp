/*
 * Decides whether a node pointer still belongs to the library by searching the store's trees for
 * its address. CLiveNode runs that search under the library lock and keeps the lock for its
 * lifetime, so the answer stays valid while the node is used.
 */
#include "online/service/LiveNode.h"

#include "media/IVTNode.h"
#include "media/VTMediaStore.h"

#include <algorithm>

namespace {

// `node` is only compared, never dereferenced, so the pointer of a deleted node can be passed.
bool InSubtree(IVTNode* top, IVTNode* node) {
  if (top == node) return true;
  NodeList* children = top->GetChildren();
  return children &&
         std::any_of(children->begin(), children->end(), [&](IVTNode* child) { return child && InSubtree(child, node); });
}

}  // namespace

bool IsLibraryNode(IVTNode* node) {
  if (!node) return false;
  CVTMediaStore* store = CVTMediaStore::GetInstance();
  if (IVTNode* groups = store->GetCloudGroupsNode(); groups && InSubtree(groups, node)) return true;
  const NodeList* roots = store->GetRoots();
  return std::any_of(roots->begin(), roots->end(), [&](IVTNode* root) { return root && InSubtree(root, node); });
}

// m_hold is declared before m_node, so the lock is already held when the search runs. Keep that
// member order.
CLiveNode::CLiveNode(IVTNode* node) : m_node(IsLibraryNode(node) ? node : nullptr) {}
