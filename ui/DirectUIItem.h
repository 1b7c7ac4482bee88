#pragma once
// An item of the navigation tree (CWndDirectUI): a row bound to a node, with an icon, an
// optional command message, and sub-items one level further in. Its row rectangle and its
// children's layout are set while the tree lays out; its own DirectUIPath describes it and
// lives as long as the item. The item owns its sub-items. User-interface thread.

#include <QString>
#include <memory>
#include <vector>

#include "platform/win/AfxGdi.h"
#include "core/DirectUIPath.h"

class CInPlaceEdit2;
class CWndDirectUI;
class IVTNode;

class CDirectUIItem {
 public:
  static constexpr int kRowPitch = 24;   // the distance from one row to the next
  static constexpr int kIndent = 16;     // of the text, and of each level of sub-items
  static constexpr UINT kRenameEditId = 4001;

  CDirectUIItem(const QString& name, IVTNode* node, int iconIndex, int commandMessage, CWndDirectUI* tree);
  virtual ~CDirectUIItem();
  CDirectUIItem(const CDirectUIItem&) = delete;
  CDirectUIItem& operator=(const CDirectUIItem&) = delete;

  // Lays the row and its expanded sub-items out in `slot` (content coordinates) and draws them
  // when `dc` is not null. `scroll` is the tree's scroll position; `parentHeight` is not used.
  virtual void Draw(CDC* dc, const CRect& slot, int scroll, CWndDirectUI* tree, int parentHeight);
  // The slot height (24).
  virtual int GetHeight();
  virtual QString GetName() const { return m_strName; }
  // Replaces the name; the height is asked again.
  virtual void SetName(const QString& name);
  // The row rectangle holds the point (content coordinates).
  virtual BOOL HitTest(CPoint point) const { return m_rcRow.PtInRect(point); }

  IVTNode* GetNode() const { return m_pNode; }
  // Opens the rename edit over the row; nothing while one is open. Both arguments are unused.
  void BeginRename(const QString& text, int scroll);
  CInPlaceEdit2* GetRenameEdit() const { return m_pEdit; }

  // Children: the sub-items (owned), in order.
  int AddSubItem(std::unique_ptr<CDirectUIItem> item);
  std::vector<std::unique_ptr<CDirectUIItem>>& SubItems() { return m_subItems; }
  // Takes a sub-item out, handing it to the caller.
  std::unique_ptr<CDirectUIItem> TakeSubItem(int index);
  // Sum of the sub-items' heights while expanded, 0 while collapsed (recomputed when dirty).
  int ChildrenHeight();

  BOOL IsCollapsed() const { return m_bCollapsed; }
  void ToggleCollapsed();
  // Clears the collapsed flag (a layout change).
  void SetExpanded();
  BOOL IsSelected() const { return m_bSelected; }
  void SetSelected(BOOL selected) { m_bSelected = selected; }
  // The drop target's highlight: drawn as a selection, but a flag of its own, so that a drag
  // passing over the selected item leaves its selection as it was.
  BOOL IsDropHighlighted() const { return m_bDropHighlighted; }
  void SetDropHighlighted(BOOL highlighted) { m_bDropHighlighted = highlighted; }
  int GetCommandMessage() const { return m_nCommandMsg; }
  int GetIconIndex() const { return m_nIconIndex; }
  const CRect& GetRowRect() const { return m_rcRow; }
  DirectUIPath& Path() { return m_path; }

 private:
  friend class CInPlaceEdit2;

  QString m_strName;
  int m_nChildrenHeight = 0;
  BOOL m_bCollapsed = TRUE;
  BOOL m_bSelected = FALSE;
  BOOL m_bDropHighlighted = FALSE;
  int m_nCommandMsg;
  CFont m_renameFont;
  DirectUIPath m_path;
  std::vector<std::unique_ptr<CDirectUIItem>> m_subItems;
  CInPlaceEdit2* m_pEdit = nullptr;  // owns itself
  CRect m_rcRow;
  BOOL m_bLayoutDirty = TRUE;
  int m_nHeight = -1;
  IVTNode* m_pNode;
  CWndDirectUI* m_pTree;
  CFont m_font;
  int m_nCaptionHeight;
  int m_nIconIndex;
};
