// The navigation tree's mouse handling, renaming, file drops and theme changes.

#include <QString>
#include <deque>

#include "core/UIText.h"
#include "core/VTConf.h"
#include "core/VTMessages.h"
#include "media/IVTNode.h"
#include "platform/win/Cursors.h"
#include "platform/win/MessageBox.h"
#include "platform/win/WinApp.h"
#include "ui/DirectUIHost.h"
#include "ui/VTSkinEngine.h"
#include "ui/WndDirectUI.h"

// Searches breadth first: the item itself, then its sub-items level by level. The item is tested
// before its collapsed state is looked at, so a collapsed item is still hit on its own row, while
// the rows beneath it are passed over.
CDirectUIItem* CWndDirectUI::HitTestBelow(CDirectUIItem* item, CPoint content) {
  if (item->HitTest(content)) return item;
  std::deque<CDirectUIItem*> queue{item};
  while (!queue.empty()) {
    CDirectUIItem* entry = queue.front();
    queue.pop_front();
    if (entry->IsCollapsed()) continue;
    for (const auto& sub : entry->SubItems()) {
      if (sub->HitTest(content)) return sub.get();
      queue.push_back(sub.get());
    }
  }
  return nullptr;
}

// Clears both results first and stops at the first hit, so at most one of them is set and both are
// null over empty space. A header is tested before the group's items; a collapsed group can be hit
// by its header only.
void CWndDirectUI::HitTestEntries(CPoint content, CDirectUIGroup** group, CDirectUIItem** item) const {
  *group = nullptr;
  *item = nullptr;
  for (const auto& candidate : m_groups) {
    if (candidate->HitTest(content)) {
      *group = candidate.get();
      return;
    }
    if (candidate->IsCollapsed()) continue;
    for (const auto& entry : candidate->Items()) {
      if (CDirectUIItem* hit = HitTestBelow(entry.get(), content)) {
        *item = hit;
        return;
      }
    }
  }
}

// Null over a group header as well as over empty space, since the header ends the search before an
// item is looked for.
CDirectUIItem* CWndDirectUI::ItemFromPoint(CPoint point) const {
  // The search sets the groups' hit parts as a mouse move does; the hover fields stay.
  CDirectUIGroup* group = nullptr;
  CDirectUIItem* item = nullptr;
  HitTestEntries(ToContent(point), &group, &item);
  return item;
}

// On a header this is the group's node, on a row the item's or sub-item's, elsewhere null.
IVTNode* CWndDirectUI::NodeFromPoint(CPoint point) const {
  CDirectUIGroup* group = nullptr;
  CDirectUIItem* item = nullptr;
  HitTestEntries(ToContent(point), &group, &item);
  return group ? group->GetNode() : item ? item->GetNode() : nullptr;
}

// The row rectangle is in content coordinates and InvalidateRect wants client ones: a row at 240
// with the scroll position at 100 is repainted at 140.
void CWndDirectUI::InvalidateItem(CDirectUIItem* item) {
  if (!item) return;
  CRect rect = item->GetRowRect();
  rect.OffsetRect(0, -ScrollPos());
  InvalidateRect(&rect);
}

// The hover fields set here decide what a click, the cursor and the right-click menu act on. The
// button handlers don't search at their own point, so whatever moves entries under a resting mouse
// has to refresh these fields.
void CWndDirectUI::OnMouseMove(UINT flags, CPoint point) {
  HitTestEntries(ToContent(point), &m_pHoverGroup, &m_pHoverItem);
  CWnd::OnMouseMove(flags, point);
}

// Repeats the search of a mouse move at the cursor's present place, for when no move message has
// told the tree where the mouse is.
void CWndDirectUI::RefreshHover() {
  CPoint cursor;
  ::GetCursorPos(&cursor);
  ScreenToClient(&cursor);
  HitTestEntries(ToContent(cursor), &m_pHoverGroup, &m_pHoverItem);
}

// Windows sends this before the mouse move itself, so the answer rests on the previous hover
// search. A hovered group counts only inside the client area; over its scroll bar the default
// cursor is kept.
BOOL CWndDirectUI::OnSetCursor(CWnd* window, UINT hitTest, UINT message) {
  if (m_pHoverItem || (m_pHoverGroup && hitTest == HTCLIENT)) {
    ::SetCursor(m_hHand);
    return TRUE;
  }
  return CWnd::OnSetCursor(window, hitTest, message);
}

void CWndDirectUI::OnLButtonDown(UINT, CPoint) {
  if (GetFocus() != this) SetFocus();
  if (m_pHoverItem) {
    OnItemClick(m_pHoverItem);
  } else if (m_pHoverGroup) {
    OnGroupClick(m_pHoverGroup);
  }
}

void CWndDirectUI::OnLButtonUp(UINT, CPoint) {}

// Windows sends this message in place of the second button-down. Toggling here makes both of two
// quick clicks on a title count, so the group ends in the state it started from.
void CWndDirectUI::OnLButtonDblClk(UINT, CPoint) {
  // The button-down of the same double click flipped it already.
  if (m_pHoverGroup && m_pHoverGroup->GetHitPart() == CDirectUIGroup::kHitTitle) {
    m_pHoverGroup->ToggleCollapsed();
    Invalidate();
  }
}

void CWndDirectUI::OnRButtonUp(UINT flags, CPoint point) {
  if (GetFocus() != this) SetFocus();
  CWnd::OnRButtonUp(flags, point);
  if (!m_pHoverItem) return;
  if (m_pHost) m_pHost->OnTreeNodeMenu(m_pHoverItem);
  // The host's menu runs before this line and its command may have destroyed the window. If the
  // window still stands, the mouse may rest elsewhere by now, so the hover is looked up anew.
  if (::IsWindow(m_hWnd)) RefreshHover();
}

void CWndDirectUI::OnDropFiles(HDROP drop) {
  if (m_pHost) {
    m_pHost->AddDroppedFiles(drop);
  } else {
    ::DragFinish(drop);
  }
  CWnd::OnDropFiles(drop);
}

void CWndDirectUI::LoadIconStrip() {
  // The old list has to go first, because the strip is loaded again at each change of theme.
  m_imgIcons.DeleteImageList();
  m_imgIcons.Create(16, 16, ILC_COLOR24 | ILC_MASK, 0, 0);
  // Drawn in blue like all skin art: the icons take the theme with everything else.
  CBitmap strip;
  strip.Attach(CVTSkinEngine::GetInstance()->LoadSkinBitmap(
      nullptr, CVTConf::GetInstance()->m_strSkinPath + QStringLiteral("treeimage.bmp"), 0, 0, LR_LOADFROMFILE));
  // Pixels of the colour given here, pure magenta, become the transparent mask. The list cuts the
  // strip into 16-pixel icons, so a strip 64 pixels wide gives indexes 0 to 3.
  if (strip.GetSafeHandle()) m_imgIcons.Add(&strip, 0x00FF00FF);
}

void CWndDirectUI::OnSysColorChange() {
  CWnd::OnSysColorChange();
  if (!CVTSkinEngine::GetInstance()->IsThemeApplied()) return;
  LoadIconStrip();
  SetHeaderBitmap(m_strHeaderPath);
}

// ---- Renaming -----------------------------------------------------------------------------

void CWndDirectUI::OnDestroy() {
  // Set before the base class runs, so that a rename refused during the teardown finds it and puts
  // the old name back without a message box.
  m_bClosing = TRUE;
  CWnd::OnDestroy();
}

void CWndDirectUI::ReopenRename(CDirectUIItem* item, const QString& message) {
  if (m_bClosing) {
    if (item->GetNode()) item->SetName(item->GetNode()->GetName());
    return;
  }
  ::AfxMessageBox(message, MB_OK);
  // The node's name goes back before the edit opens, so the edit starts from the last accepted
  // name and not from the refused one.
  if (item->GetNode()) item->SetName(item->GetNode()->GetName());
  item->BeginRename(item->GetName(), ScrollPos());
}

// The result is 1 when the message can't be used (no node, no text, or a node without an entry in
// the tree) and 0 once it was dealt with, refused names included.
LRESULT CWndDirectUI::OnRenameNode(WPARAM wParam, LPARAM lParam) {
  auto* node = reinterpret_cast<IVTNode*>(wParam);
  const auto* text = reinterpret_cast<const QString*>(lParam);
  CDirectUIItem* item = node ? FindItemOfNode(node) : nullptr;
  if (!item || !text) return 1;
  if (text->isEmpty()) {
    ReopenRename(item, g_UIText.NameEmpty);
    return 0;
  }
  Select(item->Path());
  IVTNode* parent = node->GetParent();
  // With siblings A and B, renaming A to B finds another node and asks again; A to A finds the
  // node itself and does nothing; A to C finds none and goes to the controller. A node without a
  // parent has no siblings to clash with.
  IVTNode* same = parent ? parent->FindChild(*text) : nullptr;
  if (!same) {
    // Sent, not posted: lParam points to the caller's string, which need only live as long as this
    // call.
    if (CWnd* controller = AfxGetMainWnd()) controller->SendMessage(WM_VT_RENAME_NODE, wParam, lParam);
  } else if (same != node) {
    ReopenRename(item, g_UIText.NameDuplicate);
  }
  return 0;
}
