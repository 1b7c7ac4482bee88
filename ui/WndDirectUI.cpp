// The navigation tree: its window, building, finding, selecting and removing entries. Painting
// and scrolling are in WndDirectUIPaint.cpp, the mouse, renaming and theme changes in
// WndDirectUIInput.cpp.

#include "ui/WndDirectUI.h"

#include <algorithm>
#include <deque>
#include <stdexcept>

#include "core/VTMessages.h"
#include "media/IVTNode.h"
#include "media/NodeTypes.h"
#include "platform/win/Cursors.h"
#include "platform/win/SysColors.h"
#include "platform/win/WindowClass.h"
#include "ui/DirectUIHost.h"
#include "ui/VTSkinEngine.h"

namespace {

const QString kClassName = QStringLiteral("WndDirectUI");

// Every item of a group, breadth-first below each top-level item, collapsing ignored.
template <class Visit>
CDirectUIItem* FindBreadthFirst(CDirectUIGroup& group, Visit matches) {
  for (const auto& top : group.Items()) {
    // Each top-level item gets its own queue, so its whole branch is searched before the next
    // top-level item. A match deep under the first item therefore wins over the second item
    // itself.
    std::deque<CDirectUIItem*> queue{top.get()};
    while (!queue.empty()) {
      CDirectUIItem* entry = queue.front();
      queue.pop_front();
      if (matches(entry)) return entry;
      for (const auto& sub : entry->SubItems()) queue.push_back(sub.get());
    }
  }
  return nullptr;
}

// The items inside an entry, itself included.
void Collect(CDirectUIItem* item, std::vector<const CDirectUIItem*>& out) {
  // The entry goes in before its sub-items; RemoveEntry relies on this when it takes the front of
  // the list as the entry being removed.
  out.push_back(item);
  for (const auto& sub : item->SubItems()) Collect(sub.get(), out);
}

}  // namespace

BEGIN_MESSAGE_MAP(CWndDirectUI, CWnd)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_SYSCOLORCHANGE()
  ON_WM_SETCURSOR()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_RBUTTONUP()
  ON_WM_VSCROLL()
  ON_WM_MOUSEWHEEL()
  ON_MESSAGE(WM_VT_RENAME_NODE, &CWndDirectUI::OnRenameNode)
  ON_WM_DROPFILES()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CWndDirectUI::CWndDirectUI() : m_hHand(::LoadCursor(nullptr, IDC_HAND)) {
  WNDCLASS known{};
  // The class is registered once and shared: a later tree finds it here and leaves the constructor
  // early. Code added below this line would run for the first tree only.
  if (::GetClassInfo(AfxGetInstanceHandle(), kClassName, &known)) return;
  WNDCLASS info{};
  // Without CS_DBLCLKS Windows would send no double-click messages, and the WM_LBUTTONDBLCLK
  // handler in the message map would never run.
  info.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  info.hInstance = AfxGetInstanceHandle();
  info.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
  // A system colour used as a class brush is given as its index plus one, so that index 0 can be
  // told from no brush.
  info.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
  info.lpszClassName = kClassName;
  if (!::RegisterClass(&info)) throw std::runtime_error("the window class WndDirectUI cannot be registered");
}

CWndDirectUI::~CWndDirectUI() {
  // The order matters: the drop target is revoked while the window still exists, and the window
  // goes before the entries, so messages sent during its destruction still find them.
  if (m_dropTarget) m_dropTarget->Revoke();
  DestroyWindow();
  RemoveAll();
}

BOOL CWndDirectUI::Create(const RECT& rect, CWnd* parent, UINT id) {
  // Made with its scroll bar, then hidden: the paint shows it when the entries need it.
  if (!CreateEx(0, kClassName, QString(), WS_CHILD | WS_VISIBLE | WS_VSCROLL, rect, parent, id)) return FALSE;
  ShowScrollBar(SB_VERT, FALSE);
  // A drop target given before the window existed was only stored by SetDropTarget; it is
  // registered here, as registration needs a window.
  if (m_dropTarget) m_dropTarget->Register(this);
  if (CVTSkinEngine::GetInstance()->IsThemeApplied()) LoadIconStrip();
  return TRUE;
}

void CWndDirectUI::SetDropTarget(std::unique_ptr<COleDropTarget> target) {
  // The old target must be revoked before the assignment destroys it. The tree owns the new one,
  // and a null target just ends drop support. Without a window the registration waits for Create.
  if (m_dropTarget) m_dropTarget->Revoke();
  m_dropTarget = std::move(target);
  if (m_hWnd && m_dropTarget) m_dropTarget->Register(this);
}

void CWndDirectUI::SetHeaderBitmap(const QString& path) {
  // The old bitmap is released first, because attaching a new handle over one still held would
  // lose the old one.
  m_bmpHeader.DeleteObject();
  m_strHeaderPath = path;
  m_bmpHeader.Attach(CVTSkinEngine::GetInstance()->LoadSkinBitmap(nullptr, path, 0, 0, LR_LOADFROMFILE));
  if (m_hWnd) Invalidate();
}

// ---- Building -----------------------------------------------------------------------------

int CWndDirectUI::AddGroup(const QString& name, IVTNode* node, BOOL headerButton, int, int) {
  auto group = std::make_unique<CDirectUIGroup>(name, node, headerButton, this);
  // The count before the push is the new group's index: with two groups present it is 2, which is
  // also what the method returns afterwards, 3 - 1.
  group->Path().nGroup = GetGroupCount();
  m_groups.push_back(std::move(group));
  if (m_hWnd) Invalidate();
  return GetGroupCount() - 1;
}

int CWndDirectUI::AddItem(int group, const QString& name, IVTNode* node, int iconIndex, int commandMessage) {
  CDirectUIGroup* target = GetGroup(group);
  if (!target) return -1;
  auto item = std::make_unique<CDirectUIItem>(name, node, iconIndex, commandMessage, this);
  item->Path().nGroup = group;
  item->Path().nItem = target->ItemCount();
  target->Items().push_back(std::move(item));
  target->SetLayoutDirty();
  if (m_hWnd) Invalidate();
  return target->ItemCount() - 1;
}

int CWndDirectUI::AddSubItem(int group, int item, const QString& name, IVTNode* node, int iconIndex) {
  CDirectUIGroup* target = GetGroup(group);
  CDirectUIItem* parent = target ? target->GetItem(item) : nullptr;
  if (!parent) return -1;
  // A sub-item gets command -1, so OnItemClick sends no command for it and only selects and
  // broadcasts it.
  auto sub = std::make_unique<CDirectUIItem>(name, node, iconIndex, -1, this);
  sub->Path() = DirectUIPath{group, item, static_cast<int>(parent->SubItems().size()), name};
  const int index = parent->AddSubItem(std::move(sub));
  target->SetLayoutDirty();
  if (m_hWnd) Invalidate();
  return index;
}

int CWndDirectUI::InsertItem(int group, int position, std::unique_ptr<CDirectUIItem> item) {
  CDirectUIGroup* target = GetGroup(group);
  if (!target) return -1;
  // Out-of-range positions are pulled to the nearest end: with four items, -3 inserts at the front
  // and 99 becomes 4, which appends.
  position = std::clamp(position, 0, target->ItemCount());
  item->Path().nGroup = group;
  item->Path().nItem = position;
  item->Path().nSubItem = -1;
  target->Items().insert(target->Items().begin() + position, std::move(item));
  target->SetLayoutDirty();
  if (m_hWnd) Invalidate();
  return target->ItemCount() - 1;
}

int CWndDirectUI::InsertItemAndRename(int group, int position, const QString& name, int iconIndex, IVTNode* node,
                                      int commandMessage) {
  auto owned = std::make_unique<CDirectUIItem>(name, node, iconIndex, commandMessage, this);
  // This plain pointer is taken before ownership moves into the group. When InsertItem fails it
  // destroys the item, so the result must be tested before the pointer is used.
  CDirectUIItem* item = owned.get();
  const int result = InsertItem(group, position, std::move(owned));
  if (result < 0) return -1;
  // The new entry is named where it shows: in a collapsed group it would have no row to edit.
  GetGroup(group)->SetExpanded();
  Select(item->Path());
  ClickItem(item);
  PaintContent(nullptr);  // the new row's rectangle is known from here on
  item->BeginRename(item->GetName(), ScrollPos());
  CRect client;
  GetClientRect(&client);
  // A row that ends below the window is scrolled into view with ten pixels to spare: a bottom of
  // 430 in a client height of 400 scrolls to 40.
  if (item->GetRowRect().bottom > client.Height()) {
    SetScrollPos(SB_VERT, item->GetRowRect().bottom - client.Height() + 10, TRUE);
    Invalidate();
  }
  return result;
}

void CWndDirectUI::ForgetEntry(const void* entry, const std::vector<const CDirectUIItem*>& items) {
  const auto inside = [&](const CDirectUIItem* item) {
    return item && std::find(items.begin(), items.end(), item) != items.end();
  };
  // The selected or hovered item may be a sub-item deep inside the branch being removed, so the
  // whole collected list is searched and not just the entry itself. Group pointers are compared
  // with the entry alone.
  if (inside(m_pSelItem)) m_pSelItem = nullptr;
  if (inside(m_pHoverItem)) m_pHoverItem = nullptr;
  if (m_pSelGroup == entry) m_pSelGroup = nullptr;
  if (m_pHoverGroup == entry) m_pHoverGroup = nullptr;
}

void CWndDirectUI::RemoveEntry(const DirectUIPath& path) {
  for (int g = 0; g < GetGroupCount(); ++g) {
    CDirectUIGroup* group = m_groups[static_cast<size_t>(g)].get();
    if (path.nGroup == g && path.nItem == -1) {
      std::vector<const CDirectUIItem*> items;
      for (const auto& item : group->Items()) Collect(item.get(), items);
      ForgetEntry(group, items);
      // Removed entries are parked instead of destroyed and live until RemoveAll, so a caller
      // still working with the entry further up the call chain keeps a valid pointer. ForgetEntry
      // runs first, so selection and hover no longer lead to it.
      m_removedGroups.push_back(std::move(m_groups[static_cast<size_t>(g)]));
      m_groups.erase(m_groups.begin() + g);
      if (m_hWnd) Invalidate();
      return;
    }
    // Only open branches are searched: a path to an item in a collapsed group, or to a sub-item of
    // a collapsed item, removes nothing. The collapsed group or item itself can be removed.
    if (group->IsCollapsed()) continue;
    for (int i = 0; i < group->ItemCount(); ++i) {
      CDirectUIItem* item = group->GetItem(i);
      if (path.nGroup == g && path.nItem == i && path.nSubItem == -1) {
        std::vector<const CDirectUIItem*> items;
        Collect(item, items);
        ForgetEntry(item, items);
        m_removedItems.push_back(std::move(group->Items()[static_cast<size_t>(i)]));
        group->Items().erase(group->Items().begin() + i);
        group->SetLayoutDirty();
        if (m_hWnd) Invalidate();
        // The erase has shifted the items behind this one, so the loops must not go on with their
        // indices.
        return;
      }
      if (item->IsCollapsed()) continue;
      for (int s = 0; s < static_cast<int>(item->SubItems().size()); ++s) {
        if (path.nGroup == g && path.nItem == i && path.nSubItem == s) {
          std::vector<const CDirectUIItem*> items;
          Collect(item->SubItems()[static_cast<size_t>(s)].get(), items);
          ForgetEntry(items.front(), items);
          m_removedItems.push_back(item->TakeSubItem(s));
          group->SetLayoutDirty();
          if (m_hWnd) Invalidate();
          return;
        }
      }
    }
  }
}

void CWndDirectUI::RemoveAll() {
  // The selection and hover pointers do not own their entries, so they are cleared before the
  // groups they point into are freed.
  m_pSelItem = m_pHoverItem = nullptr;
  m_pSelGroup = m_pHoverGroup = nullptr;
  m_groups.clear();
  m_removedGroups.clear();
  m_removedItems.clear();
}

CDirectUIGroup* CWndDirectUI::GetGroup(int index) const {
  return index >= 0 && index < GetGroupCount() ? m_groups[static_cast<size_t>(index)].get() : nullptr;
}

void CWndDirectUI::RenumberPaths() {
  // Inserting and removing shift the entries behind without touching their stored paths; this
  // rewrites the paths from the present positions. It covers groups, items and one level of
  // sub-items.
  for (int g = 0; g < GetGroupCount(); ++g) {
    CDirectUIGroup* group = m_groups[static_cast<size_t>(g)].get();
    group->Path().nGroup = g;
    group->Path().nItem = group->Path().nSubItem = -1;
    for (int i = 0; i < group->ItemCount(); ++i) {
      CDirectUIItem* item = group->GetItem(i);
      item->Path().nGroup = g;
      item->Path().nItem = i;
      item->Path().nSubItem = -1;
      for (int s = 0; s < static_cast<int>(item->SubItems().size()); ++s) {
        DirectUIPath& path = item->SubItems()[static_cast<size_t>(s)]->Path();
        path.nGroup = g;
        path.nItem = i;
        path.nSubItem = s;
      }
    }
  }
}

void CWndDirectUI::MarkLayoutDirty() {
  for (const auto& group : m_groups) group->SetLayoutDirty();
}

// ---- Finding ------------------------------------------------------------------------------

void CWndDirectUI::FindNode(IVTNode* node, int& group, int& item, int& subItem) const {
  // All three stay -1 when nothing matches, and the unused deeper ones stay -1 for a group or
  // item: the second item of the first group gives 0, 1, -1. Sub-items are searched one level
  // deep, while FindItemOfNode goes through all levels but does not compare group nodes.
  group = item = subItem = -1;
  for (int g = 0; g < GetGroupCount(); ++g) {
    CDirectUIGroup* candidate = GetGroup(g);
    if (candidate->GetNode() == node) {
      group = g;
      return;
    }
    for (int i = 0; i < candidate->ItemCount(); ++i) {
      CDirectUIItem* entry = candidate->GetItem(i);
      if (entry->GetNode() == node) {
        group = g;
        item = i;
        return;
      }
      for (int s = 0; s < static_cast<int>(entry->SubItems().size()); ++s) {
        if (entry->SubItems()[static_cast<size_t>(s)]->GetNode() == node) {
          group = g;
          item = i;
          subItem = s;
          return;
        }
      }
    }
  }
}

CDirectUIItem* CWndDirectUI::FindItemByName(int group, const QString& text) const {
  CDirectUIGroup* target = GetGroup(group);
  if (!target) return nullptr;
  return FindBreadthFirst(*target, [&](CDirectUIItem* entry) { return entry->GetName() == text; });
}

CDirectUIItem* CWndDirectUI::FindItemOfNode(IVTNode* node) const {
  for (const auto& group : m_groups) {
    if (CDirectUIItem* found = FindBreadthFirst(*group, [&](CDirectUIItem* entry) { return entry->GetNode() == node; })) {
      return found;
    }
  }
  return nullptr;
}

void CWndDirectUI::IndexOfItem(const CDirectUIItem* item, int& group, int& index) const {
  // Only top-level items are compared, so a sub-item leaves both at -1.
  group = index = -1;
  for (int g = 0; g < GetGroupCount(); ++g) {
    for (int i = 0; i < GetGroup(g)->ItemCount(); ++i) {
      if (GetGroup(g)->GetItem(i) == item) {
        group = g;
        index = i;
        return;
      }
    }
  }
}

// ---- Selecting ----------------------------------------------------------------------------

void CWndDirectUI::Broadcast(DirectUIPath& path, IVTNode* node) {
  // The message carries the address of the entry's own path record, not a copy, so the entry must
  // stay alive while the message is handled.
  const WPARAM record = reinterpret_cast<WPARAM>(&path);
  const LPARAM nodeParam = reinterpret_cast<LPARAM>(node);
  // The owner is told only when there is no host, so a selection is not reported through both.
  if (m_pHost) {
    m_pHost->SendToViews(WM_VT_NODE_SELECTED, record, nodeParam);
  } else if (CWnd* owner = GetOwner()) {
    owner->SendMessage(WM_VT_NODE_SELECTED, record, nodeParam);
  }
}

void CWndDirectUI::Select(const DirectUIPath& path) {
  // A path without a group leaves the present selection alone. Any other path clears it first, so
  // one that leads to no entry ends with nothing selected.
  if (path.nGroup == -1) return;
  if (m_pSelGroup) m_pSelGroup->SetSelected(FALSE);
  m_pSelGroup = nullptr;
  if (m_pSelItem) m_pSelItem->SetSelected(FALSE);
  m_pSelItem = nullptr;
  CDirectUIGroup* group = GetGroup(path.nGroup);
  if (group) {
    if (path.nItem == -1) {
      m_pSelGroup = group;
      Broadcast(group->Path(), group->GetNode());
    } else if (CDirectUIItem* item = group->GetItem(path.nItem)) {
      // The item is opened even when it is the target itself, so that a selected sub-item has a
      // visible row; the layout then has to be worked out again.
      item->SetExpanded();
      group->SetLayoutDirty();
      const auto& subs = item->SubItems();
      CDirectUIItem* entry = path.nSubItem == -1 ? item
                             : path.nSubItem >= 0 && path.nSubItem < static_cast<int>(subs.size())
                                 ? subs[static_cast<size_t>(path.nSubItem)].get()
                                 : nullptr;
      if (entry) {
        entry->SetSelected(TRUE);
        // The selection is recorded before the broadcast, so a receiver that asks the tree during
        // the message already finds the new entry.
        m_pSelItem = entry;
        Broadcast(entry->Path(), entry->GetNode());
      }
    }
  }
  if (m_hWnd) Invalidate();
}

void CWndDirectUI::ClickItem(CDirectUIItem* item) {
  // Sends a click made by code through the same handler as the mouse. The item must be made the
  // hover entry, and the hover group cleared, before the handler runs.
  m_pHoverItem = item;
  m_pHoverGroup = nullptr;
  OnLButtonDown(0, CPoint(0, 0));
}

int CWndDirectUI::OnGroupClick(CDirectUIGroup* group) {
  switch (group->GetHitPart()) {
    // A title click first takes the mark off the selected item, then does all that a click on the
    // left area does. A click on the left area alone leaves the item's mark.
    case CDirectUIGroup::kHitTitle:
      if (m_pSelItem) m_pSelItem->SetSelected(FALSE);
      [[fallthrough]];
    case CDirectUIGroup::kHitLeftArea:
      if (m_pSelGroup) m_pSelGroup->SetSelected(FALSE);
      group->ToggleCollapsed();
      m_pSelGroup = group;
      group->SetSelected(TRUE);
      break;
    default:  // the header button changes nothing
      break;
  }
  Invalidate();
  // Also for the header button: the group selected last is broadcast again.
  if (m_pSelGroup) Broadcast(m_pSelGroup->Path(), m_pSelGroup->GetNode());
  return 0;
}

int CWndDirectUI::OnItemClick(CDirectUIItem* item) {
  item->ToggleCollapsed();
  MarkLayoutDirty();
  if (m_pSelGroup) m_pSelGroup->SetSelected(FALSE);
  if (m_pSelItem) m_pSelItem->SetSelected(FALSE);
  const int command = item->GetCommandMessage();
  bool newListEntry = false;
  if (command > 0) {
    // The node is asked before the command is sent, since handling the command may change the
    // tree.
    newListEntry = item->GetNode() && item->GetNode()->GetType() == NODE_NEW_PLAYLIST;
    int group = -1, index = -1;
    IndexOfItem(item, group, index);
    if (CWnd* main = GetOwner()) main->SendMessage(static_cast<UINT>(command), static_cast<WPARAM>(group), index);
    // The command is handled before SendMessage returns and may close this window; then neither
    // selection nor broadcast follows.
    if (!::IsWindow(m_hWnd)) return command;
  }
  m_pSelItem = item;
  item->SetSelected(TRUE);
  Invalidate();
  // An entry of type NODE_NEW_PLAYLIST with a command is selected but not broadcast. The flag is
  // set only in the command branch, so the same type without a command is broadcast like other
  // items.
  if (!newListEntry) Broadcast(item->Path(), item->GetNode());
  return command;
}
