/*
 * Measures, lays out, draws and hit-tests one collapsible header with the rows below it. Draw is
 * both the layout and the paint pass: with or without a device it sets the header rectangles that
 * HitTest reads. Toggling, expanding and clearing only mark the layout dirty, and ItemsHeight adds
 * the rows up again when next asked. After such a change the rectangles are therefore the old ones
 * until Draw has run again.
 */
#include "ui/DirectUIGroup.h"

#include "core/UIText.h"
#include "platform/win/SysColors.h"
#include "ui/UIFont.h"
#include "ui/VTSkinEngine.h"
#include "ui/WndDirectUI.h"

CDirectUIGroup::CDirectUIGroup(const QString& name, IVTNode* node, BOOL headerButton, CWndDirectUI* tree)
    : m_strName(name), m_bHeaderButton(headerButton), m_pNode(node), m_pTree(tree) {
  m_path.strName = name;
  CreateUIFont(m_font, 20, g_UIText.DefaultFontFace, TRUE);
}

int CDirectUIGroup::GetHeaderHeight() {
  if (m_nHeaderHeight < 0) m_nHeaderHeight = kHeaderHeight;
  return m_nHeaderHeight;
}

CDirectUIItem* CDirectUIGroup::GetItem(int index) const {
  return index >= 0 && index < ItemCount() ? m_items[static_cast<size_t>(index)].get() : nullptr;
}

void CDirectUIGroup::RemoveAllItems() {
  m_items.clear();
  m_bLayoutDirty = TRUE;
}

void CDirectUIGroup::ToggleCollapsed() {
  m_bCollapsed = !m_bCollapsed;
  m_bLayoutDirty = TRUE;
}

void CDirectUIGroup::SetExpanded() {
  if (!m_bCollapsed) return;
  m_bCollapsed = FALSE;
  m_bLayoutDirty = TRUE;
}

// A collapsed group answers 0 but stays dirty, so the first call after expanding adds the rows up.
// An item with three sub-items showing counts 24 + 3 * 24 = 96. A change inside an item does not
// reach this cache by itself: SetLayoutDirty must be called on the group.
int CDirectUIGroup::ItemsHeight() {
  if (m_bLayoutDirty) {
    m_nItemsHeight = 0;
    if (!m_bCollapsed) {
      for (const auto& item : m_items) m_nItemsHeight += item->GetHeight() + item->ChildrenHeight();
      m_bLayoutDirty = FALSE;
    }
  }
  return m_nItemsHeight;
}

BOOL CDirectUIGroup::HitTest(CPoint point) {
  if (m_rcLeft.PtInRect(point)) {
    m_nHitPart = kHitLeftArea;
  } else if (m_rcTitle.PtInRect(point)) {
    m_nHitPart = kHitTitle;
  } else if (m_rcButton.PtInRect(point)) {
    m_nHitPart = kHitHeaderButton;
  } else {
    m_nHitPart = kHitNone;
  }
  return m_nHitPart != kHitNone;
}

void CDirectUIGroup::Draw(CDC* dc, const CRect& rect, int scroll, CWndDirectUI* tree) {
  ItemsHeight();
  const int left = rect.left, top = rect.top, right = rect.right;
  // The header is the bitmap's height; without one, the height the layout reserves.
  const int h = tree->HeaderBitmapHeight() > 0 ? tree->HeaderBitmapHeight() : GetHeaderHeight();
  m_rcHeader = CRect(left, top, right, top + h);
  const CRect text(m_rcHeader.left + 18, m_rcHeader.top, m_rcHeader.right - 5, m_rcHeader.bottom);
  const int offset = (h - 16) / 2;
  m_rcLeft = CRect(left, top + offset, left + 16, top + 16);
  m_rcButton = CRect(right - 32, top + offset, right - 16, top + 16);
  m_rcTitle = CRect(m_rcLeft.right, top, m_rcButton.left, top + h);
  if (dc) {
    CFont* oldFont = dc->SelectObject(&m_font);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    tree->DrawHeaderBitmap(dc, top);
    dc->SetTextColor(GetSkinColor(COLOR_CAPTIONTEXT));
    dc->SetBkColor(GetSkinColor(COLOR_MENUBAR));
    CRect textRect = text;
    dc->DrawText(m_strName, &textRect, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    if (m_bHeaderButton) tree->DrawIcon(dc, CWndDirectUI::kIconHeaderButton, m_rcButton.TopLeft());
    dc->SetBkMode(oldMode);
    dc->SelectObject(oldFont);
  }
  // Items of a collapsed group are not laid out and keep the row rectangles of their last layout.
  if (m_bCollapsed) return;
  int y = top + h;
  // The slot holds the item's own row only. The item draws its sub-items below it, so y moves past
  // both, by the same sum as in ItemsHeight.
  for (const auto& item : m_items) {
    item->ChildrenHeight();
    const int height = item->GetHeight();
    item->Draw(dc, CRect(left + CDirectUIItem::kIndent, y, right, y + height), scroll, tree, h);
    y += height + item->ChildrenHeight();
  }
}
