#pragma once
// What the navigation tree (CWndDirectUI) calls in the window that holds it: the broadcast of a
// selection to the views through the controller, the context menu of an item and the shell's
// file drops. The main window implements it. User-interface thread.

#include "platform/win/WinTypes.h"

class CDirectUIItem;

class IDirectUIHost {
 public:
  virtual ~IDirectUIHost() = default;

  // Sends the message to every view (CMainDlg::SendToViews); the tree broadcasts
  // WM_VT_NODE_SELECTED (the entry's own DirectUIPath, its node) through it.
  virtual void SendToViews(UINT message, WPARAM wParam, LPARAM lParam) = 0;
  // The context menu of the item under the pointer; returns when its command has run, which may
  // have removed the item (CVelotuneDlg::OnTreeNodeMenu).
  virtual void OnTreeNodeMenu(CDirectUIItem* item) = 0;
  // Files dropped on the tree; releases the drop handle (CVelotuneDlg::AddDroppedFiles).
  virtual void AddDroppedFiles(HDROP drop) = 0;
};
