#pragma once
// CWndDirectUI: the navigation tree of the main window, a custom-drawn, vertically scrolling
// window of groups (the library's top-level nodes) with their items (child nodes) and one more
// level of sub-items. A click selects an entry and broadcasts WM_VT_NODE_SELECTED (the entry's
// own DirectUIPath, its node) to the views through the host (IDirectUIHost); an item with a
// command message sends it to the tree's owner (wParam group index, lParam item index) on a
// click; user lists are renamed in place (CInPlaceEdit2), the new name going to the controller
// (the application's main window) as WM_VT_RENAME_NODE; a right click opens the host's menu of
// the item. Every entry's own DirectUIPath lives as long as the tree: removed entries are kept
// until the tree goes. User-interface thread only.

#include <QString>
#include <memory>
#include <vector>

#include "platform/win/AfxGdi.h"
#include "platform/win/DragDrop.h"
#include "platform/win/ImageList.h"
#include "platform/win/Wnd.h"
#include "ui/DirectUIGroup.h"
#include "ui/DirectUIItem.h"
#include "core/DirectUIPath.h"

class IDirectUIHost;
class IVTNode;

class CWndDirectUI : public CWnd {
 public:
  // Icons of the strip "treeimage.bmp" (16 x 16 each) that the tree draws itself.
  static constexpr int kIconCollapsed = 0;
  static constexpr int kIconExpanded = 1;
  static constexpr int kIconHeaderButton = 3;
  static constexpr int kGroupGap = 4;  // between the bottom of a group and the next header

  // Registers the window class "WndDirectUI" unless it exists.
  CWndDirectUI();
  ~CWndDirectUI() override;

  // The child window at `rect`; registers the drop target when one is set. With the icon strip
  // when a colour theme has been applied already.
  BOOL Create(const RECT& rect, CWnd* parent, UINT id);
  // Not owned; it outlives the tree's window. Without one the selection goes to the owner.
  void SetHost(IDirectUIHost* host) { m_pHost = host; }
  // Owned; registered at creation (or at once when the window exists).
  void SetDropTarget(std::unique_ptr<COleDropTarget> target);
  // The group-header picture, loaded recoloured for the theme.
  void SetHeaderBitmap(const QString& path);

  // ---- Building: each returns the new entry's index, or -1 when the group or item addressed
  // does not exist ----
  int AddGroup(const QString& name, IVTNode* node, BOOL headerButton, int iconIndex, int unused);
  int AddItem(int group, const QString& name, IVTNode* node, int iconIndex, int commandMessage);
  int AddSubItem(int group, int item, const QString& name, IVTNode* node, int iconIndex);
  // A new item at `position` of the group (clamped to 0 .. count), selected, clicked and opened
  // for renaming, scrolled into view. Returns the group's last index, -1 without the group.
  int InsertItemAndRename(int group, int position, const QString& name, int iconIndex, IVTNode* node,
                          int commandMessage);
  // Takes the entry out of its parent's list (not inside collapsed groups or items). It stays
  // alive, with its record, until the tree goes.
  void RemoveEntry(const DirectUIPath& path);
  void RemoveAll();
  CDirectUIGroup* GetGroup(int index) const;
  int GetGroupCount() const { return static_cast<int>(m_groups.size()); }

  // ---- Finding (client points) ----
  void FindNode(IVTNode* node, int& group, int& item, int& subItem) const;
  CDirectUIItem* FindItemByName(int group, const QString& text) const;
  CDirectUIItem* ItemFromPoint(CPoint point) const;
  IVTNode* NodeFromPoint(CPoint point) const;
  void InvalidateItem(CDirectUIItem* item);

  // ---- Selecting ----
  void Select(const DirectUIPath& path);
  // As a user's click on the item.
  void ClickItem(CDirectUIItem* item);
  CDirectUIItem* GetSelectedItem() const { return m_pSelItem; }
  CDirectUIGroup* GetSelectedGroup() const { return m_pSelGroup; }

  // ---- For the entries' drawing ----
  void DrawIcon(CDC* dc, int index, CPoint at) const;
  int HeaderBitmapHeight() const;
  // The header picture stretched across the client width at its own height.
  void DrawHeaderBitmap(CDC* dc, int top) const;
  // Lays every entry out as a paint does (rectangles, scroll bar, paths) and, with a context,
  // draws them into it.
  void PaintContent(CDC* dc);

 protected:
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnSysColorChange();
  afx_msg BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
  afx_msg void OnRButtonUp(UINT flags, CPoint point);
  afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
  afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
  afx_msg LRESULT OnRenameNode(WPARAM wParam, LPARAM lParam);
  afx_msg void OnDropFiles(HDROP drop);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  int InsertItem(int group, int position, std::unique_ptr<CDirectUIItem> item);
  int OnGroupClick(CDirectUIGroup* group);
  int OnItemClick(CDirectUIItem* item);
  void Broadcast(DirectUIPath& path, IVTNode* node);
  void RenumberPaths();
  void MarkLayoutDirty();
  void LoadIconStrip();
  int ScrollPos() const;
  // A client point in content coordinates.
  CPoint ToContent(CPoint point) const;
  // The hover search of a mouse move: the group whose header holds the point (its hit part
  // set), else the item or sub-item under it.
  void HitTestEntries(CPoint content, CDirectUIGroup** group, CDirectUIItem** item) const;
  static CDirectUIItem* HitTestBelow(CDirectUIItem* item, CPoint content);
  CDirectUIItem* FindItemOfNode(IVTNode* node) const;
  void RefreshHover();
  // The group and item index of a top-level item (-1, -1 for a sub-item).
  void IndexOfItem(const CDirectUIItem* item, int& group, int& index) const;
  // The rename was refused: the node's name again and the edit once more (not while the tree
  // is closing, when no question is asked).
  void ReopenRename(CDirectUIItem* item, const QString& message);
  // Forgets every reference into a removed entry.
  void ForgetEntry(const void* entry, const std::vector<const CDirectUIItem*>& items);

  IDirectUIHost* m_pHost = nullptr;
  HCURSOR m_hHand;
  CDirectUIItem* m_pSelItem = nullptr;
  CDirectUIGroup* m_pSelGroup = nullptr;
  CDirectUIItem* m_pHoverItem = nullptr;
  CDirectUIGroup* m_pHoverGroup = nullptr;
  std::vector<std::unique_ptr<CDirectUIGroup>> m_groups;
  // Removed entries, kept so that records handed out stay valid.
  std::vector<std::unique_ptr<CDirectUIGroup>> m_removedGroups;
  std::vector<std::unique_ptr<CDirectUIItem>> m_removedItems;
  std::unique_ptr<COleDropTarget> m_dropTarget;
  QString m_strHeaderPath;
  CBitmap m_bmpHeader;
  CImageList m_imgIcons;
  BOOL m_bClosing = FALSE;  // from WM_DESTROY on: an open rename edit is closing with it
};
