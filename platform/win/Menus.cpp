/*
 * Keeps menus as in-memory lists of items behind HMENU handles in the GDI object table, and builds
 * a QMenu from such a list only while a popup is shown. The free functions look the handle up on
 * each call and edit the list in place; a submenu is stored as another handle, so walks through a
 * menu tree look it up again at each level. TrackPopupMenu lets the owner update the menu, then
 * gets a command either from the test hook or from the QMenu, and returns or posts it. CMenu wraps
 * a handle, and two maps shared by all wrappers tie handles to the objects that own them or to
 * temporary ones.
 */
#include "platform/win/Menus.h"

#include <QAction>
#include <QMenu>

#include "platform/win/ModalScope.h"
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/win/GdiObjects.h"
#include "platform/win/Gdi.h"
#include "platform/win/ServiceHooks.h"
#include "platform/win/Wnd.h"

namespace {

// One entry of a menu. With MF_POPUP `submenu` is set and `id` stays 0; otherwise `id` holds the
// command and `submenu` stays null. The submenu is a handle, not a pointer, so it can outlive its
// menu and is looked up before use.
struct Item {
  UINT flags = 0;
  UINT_PTR id = 0;
  QString text;
  HMENU submenu = nullptr;
};

struct MenuObject final : win::gdi::GdiObject {
  UINT Type() const override { return 0; }
  std::vector<Item> items;
};

// The returned pointer shares ownership, so a caller can go on reading the items after the handle
// has been removed from the table, as DestroyMenu does.
std::shared_ptr<MenuObject> FindMenu(HMENU menu) { return win::gdi::Find<MenuObject>(menu); }

HMENU NewMenu() { return static_cast<HMENU>(win::gdi::AddObject(std::make_shared<MenuObject>())); }

// The menu holding an item and the item's index in it: by position, or by command searched
// through the submenus.
std::pair<std::shared_ptr<MenuObject>, size_t> Locate(HMENU menu, UINT item, UINT flags) {
  auto object = FindMenu(menu);
  if (!object) return {nullptr, 0};
  if (flags & MF_BYPOSITION) {
    if (item >= object->items.size()) return {nullptr, 0};
    return {object, item};
  }
  for (size_t i = 0; i < object->items.size(); ++i) {
    const Item& it = object->items[i];
    // Submenus are searched but never matched themselves: their id is 0, so a search for command 0
    // would stop at them. An item that opens a submenu can therefore be addressed only by
    // position.
    if (!(it.flags & (MF_POPUP | MF_SEPARATOR)) && it.id == item) return {object, i};
    if (it.flags & MF_POPUP) {
      // Depth first, in item order: with a duplicate command the first one met wins, even if it
      // sits in a submenu before a later top-level item. A submenu whose handle is gone yields
      // nothing and the search goes on.
      auto found = Locate(it.submenu, item, flags);
      if (found.first) return found;
    }
  }
  return {nullptr, 0};
}

Item MakeItem(UINT flags, UINT_PTR id, const QString& text) {
  Item item;
  // MF_BYPOSITION says how the caller addressed an item and is no state of the item: flags 0x0401
  // are stored as 0x0001 (greyed).
  item.flags = flags & ~MF_BYPOSITION;
  item.text = text;
  if (flags & MF_POPUP) {
    item.submenu = reinterpret_cast<HMENU>(id);
  } else {
    item.id = id;
  }
  return item;
}

std::vector<win::test::MenuItem> Describe(const MenuObject& menu) {
  std::vector<win::test::MenuItem> items;
  for (const Item& it : menu.items) {
    win::test::MenuItem described;
    described.separator = it.flags & MF_SEPARATOR;
    described.checked = it.flags & MF_CHECKED;
    described.grayed = it.flags & (MF_GRAYED | MF_DISABLED);
    described.text = it.text;
    if (it.flags & MF_POPUP) {
      // The description is a deep copy, so the hook reads a snapshot and not the live items. A
      // submenu that no longer exists is described without items.
      if (auto sub = FindMenu(it.submenu)) described.submenu = Describe(*sub);
    } else if (!described.separator) {
      described.id = static_cast<UINT>(it.id);
    }
    items.push_back(std::move(described));
  }
  return items;
}

// Whether the user could choose `command` in the menu: an enabled command item reachable
// through enabled submenus.
bool Offers(const MenuObject& menu, UINT command) {
  for (const Item& it : menu.items) {
    // Skipping a greyed submenu here also rules out all commands beneath it, even enabled ones.
    if (it.flags & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR)) continue;
    if (it.flags & MF_POPUP) {
      auto sub = FindMenu(it.submenu);
      if (sub && Offers(*sub, command)) return true;
    } else if (it.id == command) {
      return true;
    }
  }
  return false;
}

void Fill(QMenu& target, const MenuObject& menu) {
  for (const Item& it : menu.items) {
    if (it.flags & MF_SEPARATOR) {
      target.addSeparator();
      continue;
    }
    const bool enabled = !(it.flags & (MF_GRAYED | MF_DISABLED));
    if (it.flags & MF_POPUP) {
      // The submenu's QMenu belongs to `target`, so the whole tree goes away with the top menu in
      // ShowMenu.
      QMenu* sub = target.addMenu(it.text);
      sub->setEnabled(enabled);
      if (auto object = FindMenu(it.submenu)) Fill(*sub, *object);
      continue;
    }
    QAction* action = target.addAction(it.text);
    // The command travels in the action's data, as texts need not be unique; ShowMenu reads it
    // back from the chosen action.
    action->setData(QVariant::fromValue<qulonglong>(it.id));
    action->setEnabled(enabled);
    if (it.flags & MF_CHECKED) {
      // Qt draws a check mark only on a checkable action; the other actions stay uncheckable.
      action->setCheckable(true);
      action->setChecked(true);
    }
  }
}

UINT ShowMenu(const MenuObject& menu, UINT flags, QPoint at) {
  QMenu shown;
  Fill(shown, menu);
  // The size is known only once the menu is filled, and the alignment needs it: with x = 500 and a
  // width of 200, TPM_RIGHTALIGN starts the menu at 300 and TPM_CENTERALIGN at 400.
  const QSize size = shown.sizeHint();
  if (flags & TPM_RIGHTALIGN) at.rx() -= size.width();
  else if (flags & TPM_CENTERALIGN) at.rx() -= size.width() / 2;
  if (flags & TPM_BOTTOMALIGN) at.ry() -= size.height();
  else if (flags & TPM_VCENTERALIGN) at.ry() -= size.height() / 2;
  if (win::ModalsRefused()) return 0;
  // Declared after `shown`, so the scope ends before the menu its callback refers to. When the
  // callback closes the menu, exec returns null and the answer is 0.
  win::ModalScope scope(nullptr, [&shown] { shown.close(); });
  QAction* chosen = shown.exec(at);
  return chosen ? static_cast<UINT>(chosen->data().toULongLong()) : 0;
}

// `permanent` points to CMenu objects that attached a menu and does not own them; `temporary` owns
// the objects FromHandle made for menus without one.
struct MenuWrappers {
  std::unordered_map<HMENU, CMenu*> permanent;
  std::unordered_map<HMENU, std::unique_ptr<CMenu>> temporary;
};

MenuWrappers& Wrappers() {
  static MenuWrappers wrappers;
  return wrappers;
}

}  // namespace

HMENU CreatePopupMenu() { return NewMenu(); }
HMENU CreateMenu() { return NewMenu(); }

BOOL IsMenu(HMENU menu) { return FindMenu(menu) != nullptr; }

BOOL DestroyMenu(HMENU menu) {
  auto object = FindMenu(menu);
  if (!object) return FALSE;
  win::gdi::RemoveObject(menu);
  if (auto it = Wrappers().temporary.find(menu); it != Wrappers().temporary.end()) {
    // Clearing the handle first keeps the wrapper's destructor from calling DestroyMenu for this
    // menu again.
    it->second->m_hMenu = nullptr;
    Wrappers().temporary.erase(it);
  }
  // `object` still holds the items although the handle is gone. Removing the handle before this
  // loop also means that a menu met again further down is no longer found, which ends the
  // recursion.
  for (const Item& item : object->items) {
    if (item.flags & MF_POPUP) DestroyMenu(item.submenu);
  }
  return TRUE;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR id, const QString& text) {
  auto object = FindMenu(menu);
  if (!object || ((flags & MF_POPUP) && !FindMenu(reinterpret_cast<HMENU>(id)))) return FALSE;
  object->items.push_back(MakeItem(flags, id, text));
  return TRUE;
}

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR id, const QString& text) {
  if ((flags & MF_POPUP) && !FindMenu(reinterpret_cast<HMENU>(id))) return FALSE;
  if (flags & MF_BYPOSITION) {
    auto object = FindMenu(menu);
    if (!object) return FALSE;
    // Locate would reject a position past the end, so insertion by position has its own path: with
    // 3 items, position 0xFFFFFFFF becomes 3.
    const size_t at = std::min<size_t>(position, object->items.size());  // past the end: appended
    object->items.insert(object->items.begin() + static_cast<std::ptrdiff_t>(at), MakeItem(flags, id, text));
    return TRUE;
  }
  // By command, the new item goes before the one found, in the menu that holds it, which may be a
  // submenu of `menu`.
  auto [holder, index] = Locate(menu, position, flags);
  if (!holder) return FALSE;
  holder->items.insert(holder->items.begin() + static_cast<std::ptrdiff_t>(index), MakeItem(flags, id, text));
  return TRUE;
}

BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR id, const QString& text) {
  auto [holder, index] = Locate(menu, position, flags);
  if (!holder) return FALSE;
  // Replaces the whole item, so state not repeated in `flags` is lost: a checked item modified
  // with MF_STRING becomes unchecked and enabled.
  holder->items[index] = MakeItem(flags, id, text);
  return TRUE;
}

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
  auto [holder, index] = Locate(menu, position, flags);
  if (!holder) return FALSE;
  // The submenu's handle stays valid but is not returned; a caller that wants it takes it with
  // GetSubMenu beforehand.
  holder->items.erase(holder->items.begin() + static_cast<std::ptrdiff_t>(index));
  return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
  auto [holder, index] = Locate(menu, position, flags);
  if (!holder) return FALSE;
  // Copied, because the erase below destroys the item. The item leaves the list before its submenu
  // is destroyed, so the list never holds the dead handle.
  const Item item = holder->items[index];
  holder->items.erase(holder->items.begin() + static_cast<std::ptrdiff_t>(index));
  if (item.flags & MF_POPUP) DestroyMenu(item.submenu);
  return TRUE;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
  auto [holder, index] = Locate(menu, item, flags);
  if (!holder) return static_cast<DWORD>(-1);
  UINT& state = holder->items[index].flags;
  const DWORD old = state & MF_CHECKED;
  // Only the check bit changes: 0x0009 with MF_UNCHECKED becomes 0x0001, and 0x0008 is returned.
  state = (state & ~MF_CHECKED) | (flags & MF_CHECKED);
  return old;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags) {
  auto [holder, index] = Locate(menu, item, flags);
  // A missing item gives -1, which is also true as a BOOL, while 0 means the item was enabled
  // before.
  if (!holder) return -1;
  UINT& state = holder->items[index].flags;
  const BOOL old = static_cast<BOOL>(state & (MF_GRAYED | MF_DISABLED));
  state = (state & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
  return old;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  auto [holder, index] = Locate(menu, item, flags);
  if (!holder) return static_cast<UINT>(-1);
  const Item& it = holder->items[index];
  UINT state = it.flags & (MF_CHECKED | MF_GRAYED | MF_DISABLED | MF_SEPARATOR | MF_POPUP);
  if (it.flags & MF_POPUP) {
    auto sub = FindMenu(it.submenu);
    // The submenu's item count sits above the low byte: an enabled submenu of 3 items gives
    // 0x0310. Test MF_POPUP first, as a count of 8 sets the same bit as MF_SEPARATOR.
    state |= (sub ? static_cast<UINT>(sub->items.size()) : 0u) << 8;
  }
  return state;
}

int GetMenuItemCount(HMENU menu) {
  auto object = FindMenu(menu);
  return object ? static_cast<int>(object->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
  auto object = FindMenu(menu);
  if (!object || position < 0 || static_cast<size_t>(position) >= object->items.size()) return static_cast<UINT>(-1);
  const Item& it = object->items[static_cast<size_t>(position)];
  if (it.flags & MF_POPUP) return static_cast<UINT>(-1);
  return static_cast<UINT>(it.id);
}

HMENU GetSubMenu(HMENU menu, int position) {
  auto object = FindMenu(menu);
  if (!object || position < 0 || static_cast<size_t>(position) >= object->items.size()) return nullptr;
  const Item& it = object->items[static_cast<size_t>(position)];
  return (it.flags & MF_POPUP) ? it.submenu : nullptr;
}

int GetMenuString(HMENU menu, UINT item, QString* text, int maxCount, UINT flags) {
  auto [holder, index] = Locate(menu, item, flags);
  if (!holder) return 0;
  QString value = holder->items[index].text;
  // `maxCount` includes room for a terminator, as in Win32: 5 keeps 4 characters. Zero or less
  // means no limit, which CMenu::GetMenuString relies on.
  if (maxCount > 0) value.truncate(maxCount - 1);
  if (text) *text = value;
  return static_cast<int>(value.size());
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  auto object = FindMenu(menu);
  if (!object || !::IsWindow(owner)) return FALSE;
  if (!(flags & TPM_NONOTIFY)) {
    ::SendMessage(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, FALSE));
    // The owner's handler may have destroyed the menu. Items it merely changed are seen below,
    // since `object` is the same list.
    if (!FindMenu(menu)) return FALSE;
  }
  UINT chosen = 0;
  if (const win::test::MenuHook* hook = win::test::MenuHook::Active()) {
    chosen = (*hook)(win::test::MenuRequest{owner, POINT{x, y}, flags, Describe(*object)});
    // Holds the hook to what a user could do: a greyed, hidden or unknown command counts as no
    // choice.
    if (!Offers(*object, chosen)) chosen = 0;
  } else {
    chosen = ShowMenu(*object, flags, QPoint(x, y));
  }
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
  // Posted, so the owner's handler runs after this function has returned. The high word is 0, the
  // code that ON_COMMAND entries carry.
  if (chosen) ::PostMessage(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(chosen), 0), 0);
  return chosen ? TRUE : FALSE;
}

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, const void*) {
  return TrackPopupMenu(menu, flags, x, y, 0, owner, nullptr);
}

CMenu::~CMenu() { DestroyMenu(); }

CMenu* CMenu::FromHandle(HMENU menu) {
  if (!FindMenu(menu)) return nullptr;
  MenuWrappers& wrappers = Wrappers();
  if (auto it = wrappers.permanent.find(menu); it != wrappers.permanent.end()) return it->second;
  // Later calls for the same menu find this slot and return the same object, until DestroyMenu
  // erases it.
  auto& slot = wrappers.temporary[menu];
  if (!slot) {
    slot = std::make_unique<CMenu>();
    slot->m_hMenu = menu;  // not attached: a temporary object owns nothing
  }
  return slot.get();
}

BOOL CMenu::Attach(HMENU menu) {
  // An object holds one menu at a time; it must be detached or destroyed before it can take
  // another.
  if (!menu || m_hMenu || !FindMenu(menu)) return FALSE;
  m_hMenu = menu;
  Wrappers().permanent[menu] = this;
  return TRUE;
}

HMENU CMenu::Detach() {
  HMENU menu = m_hMenu;
  m_hMenu = nullptr;
  // The entry may belong to another object that attached the same menu, or `this` may be a
  // temporary wrapper; only the object's own entry is removed.
  if (auto it = Wrappers().permanent.find(menu); it != Wrappers().permanent.end() && it->second == this) {
    Wrappers().permanent.erase(it);
  }
  return menu;
}

BOOL CMenu::DestroyMenu() {
  if (!m_hMenu) return FALSE;
  // Detaching first clears both the handle and the permanent entry, so neither refers to the menu
  // once it is destroyed.
  return ::DestroyMenu(Detach());
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT rect) {
  return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, owner ? owner->m_hWnd : nullptr, rect);
}
