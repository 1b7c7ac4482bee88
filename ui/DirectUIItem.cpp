/*
 * Keeps one row of the tree together with the rows nested in it: their heights, their drawing and
 * the in-place rename. Draw first stores the row rectangle, then paints if it has a device, then
 * passes each visible sub-item its slot, and last moves an open rename edit along with the row.
 * BeginRename relies on that rectangle, so the row must have been laid out before. Changes to the
 * sub-items or the collapsed flag mark the height dirty, and ChildrenHeight recomputes it on
 * demand.
 */
#include "ui/DirectUIItem.h"

#include "core/UIText.h"
#include "platform/win/SysColors.h"
#include "ui/InPlaceEdit2.h"
#include "ui/UIFont.h"
#include "ui/VTSkinEngine.h"
#include "ui/WndDirectUI.h"

CDirectUIItem::CDirectUIItem(const QString& name, IVTNode* node, int iconIndex, int commandMessage, CWndDirectUI* tree)
    : m_strName(name),
      m_nCommandMsg(commandMessage),
      m_pNode(node),
      m_pTree(tree),
      m_nCaptionHeight(::GetSystemMetrics(SM_CYCAPTION)),
      m_nIconIndex(iconIndex) {
  m_path.strName = name;
  CreateUIFont(m_font, 18, g_UIText.DefaultFontFace, FALSE);
}

CDirectUIItem::~CDirectUIItem() {
  // An open rename edit must not report to an item that is gone.
  if (m_pEdit) m_pEdit->Abandon();
}

int CDirectUIItem::GetHeight() {
  if (m_nHeight < 0) m_nHeight = kRowPitch;
  return m_nHeight;
}

// The cached height is dropped as well, so GetHeight works it out anew.
void CDirectUIItem::SetName(const QString& name) {
  m_strName = name;
  m_nHeight = -1;
}

int CDirectUIItem::AddSubItem(std::unique_ptr<CDirectUIItem> item) {
  m_subItems.push_back(std::move(item));
  m_bLayoutDirty = TRUE;
  return static_cast<int>(m_subItems.size()) - 1;
}

// The index is not checked and must be valid. The pointer is moved out first, so the erase
// destroys only an empty slot and the sub-item lives on with the caller.
std::unique_ptr<CDirectUIItem> CDirectUIItem::TakeSubItem(int index) {
  std::unique_ptr<CDirectUIItem> taken = std::move(m_subItems[static_cast<size_t>(index)]);
  m_subItems.erase(m_subItems.begin() + index);
  m_bLayoutDirty = TRUE;
  return taken;
}

void CDirectUIItem::ToggleCollapsed() {
  m_bCollapsed = !m_bCollapsed;
  m_bLayoutDirty = TRUE;
}

void CDirectUIItem::SetExpanded() {
  if (!m_bCollapsed) return;
  m_bCollapsed = FALSE;
  m_bLayoutDirty = TRUE;
}

// Adds up the direct sub-items' own heights, the same steps by which Draw moves down: three of
// them give 3 * 24 = 72.
int CDirectUIItem::ChildrenHeight() {
  if (m_bLayoutDirty) {
    if (m_bCollapsed) {
      m_nChildrenHeight = 0;  // stays dirty: expanding recomputes it
    } else {
      m_nChildrenHeight = 0;
      for (const auto& sub : m_subItems) m_nChildrenHeight += sub->GetHeight();
      m_bLayoutDirty = FALSE;
    }
  }
  return m_nChildrenHeight;
}

void CDirectUIItem::Draw(CDC* dc, const CRect& slot, int scroll, CWndDirectUI* tree, int) {
  ChildrenHeight();
  // The row is as tall as the system caption while the slot is 24 pixels.
  m_rcRow = CRect(slot.left, slot.top, slot.right, slot.top + m_nCaptionHeight);
  if (dc) {
    CRect text(m_rcRow.left + kIndent, m_rcRow.top, m_rcRow.right - kIndent, m_rcRow.bottom);
    const int offset = (m_nCaptionHeight - 16) / 2;
    const CPoint iconAt(m_rcRow.left, slot.top + offset);
    if (m_nIconIndex >= 0) tree->DrawIcon(dc, m_nIconIndex, iconAt);
    // Drawn at the same spot as the item's own icon, and after it, so it lies on top.
    if (!m_subItems.empty()) tree->DrawIcon(dc, m_bCollapsed ? CWndDirectUI::kIconCollapsed : CWndDirectUI::kIconExpanded, iconAt);
    CFont* oldFont = dc->SelectObject(&m_font);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(GetSkinColor(m_bSelected || m_bDropHighlighted ? COLOR_BTNSHADOW : COLOR_WINDOWTEXT));
    dc->DrawText(m_strName, &text, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    dc->SetBkMode(oldMode);
    dc->SelectObject(oldFont);
  }
  // Sub-items of a collapsed item get no new row rectangle; theirs stay as last laid out.
  if (!m_bCollapsed) {
    int y = slot.top + GetHeight();
    for (const auto& sub : m_subItems) {
      const int height = sub->GetHeight();
      sub->Draw(dc, CRect(slot.left + kIndent, y, slot.right, y + height), scroll, tree, m_nCaptionHeight);
      y += height;
    }
  }
  if (m_pEdit && ::IsWindow(m_pEdit->m_hWnd)) {
    // The edit follows its row in window coordinates.
    const CRect at(m_rcRow.left + kIndent, m_rcRow.top - scroll + 2, m_rcRow.right - kIndent, m_rcRow.bottom - scroll - 2);
    CRect now;
    m_pEdit->GetWindowRect(&now);
    tree->ScreenToClient(&now);
    // Moved only when the place differs, so a repaint without scrolling leaves the edit alone.
    if (now != at) m_pEdit->MoveWindow(&at);
  }
}

void CDirectUIItem::BeginRename(const QString&, int) {
  if (m_pEdit || !m_pTree || !::IsWindow(m_pTree->m_hWnd)) return;
  m_pEdit = new CInPlaceEdit2(m_strName, this);
  CRect rect = m_rcRow;
  rect.DeflateRect(kIndent, 2);
  // A control does not own the font it is given, so this one is a member and outlives the call.
  CreateUIFont(m_renameFont, 18, g_UIText.DefaultFontFace, FALSE);
  if (!m_pEdit->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, rect, m_pTree, kRenameEditId)) {
    delete m_pEdit;  // a window that was never made does not delete its object
    m_pEdit = nullptr;
    return;
  }
  m_pEdit->SetFont(m_renameFont);
}
