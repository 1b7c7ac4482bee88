#pragma once
// A group of the navigation tree (CWndDirectUI): a header bound to a top-level node, with its
// items below while it is expanded. It owns its items; its rectangles are set while the tree
// lays out. User-interface thread.

#include <QString>
#include <memory>
#include <vector>

#include "platform/win/AfxGdi.h"
#include "ui/DirectUIItem.h"
#include "core/DirectUIPath.h"

class CWndDirectUI;
class IVTNode;

class CDirectUIGroup {
 public:
  // The parts of the header a point can hit.
  enum HitPart { kHitNone = -1, kHitLeftArea = 0, kHitHeaderButton = 1, kHitTitle = 2 };
  static constexpr int kHeaderHeight = 21;

  CDirectUIGroup(const QString& name, IVTNode* node, BOOL headerButton, CWndDirectUI* tree);
  CDirectUIGroup(const CDirectUIGroup&) = delete;
  CDirectUIGroup& operator=(const CDirectUIGroup&) = delete;

  // Lays the header and, while expanded, its items out in `rect` (content coordinates) and
  // draws them when `dc` is not null.
  void Draw(CDC* dc, const CRect& rect, int scroll, CWndDirectUI* tree);
  // The height the layout reserves for the header (21).
  int GetHeaderHeight();
  // Sum of the items' heights and their children's while expanded, 0 while collapsed.
  int ItemsHeight();
  // Sets the hit part for the point (content coordinates); TRUE for a hit.
  BOOL HitTest(CPoint point);
  int GetHitPart() const { return m_nHitPart; }

  void ToggleCollapsed();
  // Clears the collapsed flag (the layout dirty when it was set).
  void SetExpanded();
  BOOL IsCollapsed() const { return m_bCollapsed; }
  void SetLayoutDirty() { m_bLayoutDirty = TRUE; }
  BOOL IsSelected() const { return m_bSelected; }
  void SetSelected(BOOL selected) { m_bSelected = selected; }
  BOOL HasHeaderButton() const { return m_bHeaderButton; }
  IVTNode* GetNode() const { return m_pNode; }
  QString GetName() const { return m_strName; }
  DirectUIPath& Path() { return m_path; }
  const CRect& HeaderRect() const { return m_rcHeader; }

  std::vector<std::unique_ptr<CDirectUIItem>>& Items() { return m_items; }
  int ItemCount() const { return static_cast<int>(m_items.size()); }
  // nullptr outside 0 .. count - 1.
  CDirectUIItem* GetItem(int index) const;
  // Deletes every item with its sub-items.
  void RemoveAllItems();

 private:
  QString m_strName;
  int m_nItemsHeight = 0;
  int m_nHeaderHeight = -1;
  std::vector<std::unique_ptr<CDirectUIItem>> m_items;
  BOOL m_bSelected = FALSE;
  BOOL m_bHeaderButton;
  BOOL m_bCollapsed = TRUE;
  DirectUIPath m_path;
  int m_nHitPart = kHitNone;
  CRect m_rcLeft, m_rcButton, m_rcTitle, m_rcHeader;
  CFont m_font;
  BOOL m_bLayoutDirty = TRUE;
  IVTNode* m_pNode;
  [[maybe_unused]] CWndDirectUI* m_pTree;  // the tree it lies in, as its items know theirs
};
