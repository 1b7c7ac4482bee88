#pragma once
// A tree node that a service thread was handed, reached only while it is still in the
// library. The thread does not own the node: the user may delete a cloud list while a call for
// it runs, so every access on the thread is made under the library lock and only while the
// node is one of the library's nodes. That protects as long as nodes leave the tree under the
// library lock (IVTNode.h). Any thread.

#include "online/service/TaskHost.h"

class IVTNode;

// True when `node` is a top-level node of the library, a node below one, or the store's
// cloud-groups node (or below it). Call it with the library lock held.
bool IsLibraryNode(IVTNode* node);

// Holds the library lock for as long as it lives and gives the node while it is in the library.
class CLiveNode {
 public:
  explicit CLiveNode(IVTNode* node);
  // The node, or nullptr when it was nullptr or is no longer in the library.
  IVTNode* Get() const { return m_node; }

 private:
  CTaskLibraryLock m_hold;
  IVTNode* m_node;
};
