#pragma once
// Popup menus: items with commands, separators, submenus, checked and greyed states, shown at
// a point by TrackPopupMenu. A hook (ServiceHooks.h) answers in the user's place in tests.
// User-interface thread; a destroyed or unknown menu makes every function fail.

#include <QString>

#include "platform/win/WinGeometry.h"

constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_MENUBARBREAK = 0x0020;
constexpr UINT MF_MENUBREAK = 0x0040;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_VCENTERALIGN = 0x0010;
constexpr UINT TPM_BOTTOMALIGN = 0x0020;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;
constexpr UINT WM_INITMENUPOPUP = 0x0117;

HMENU CreatePopupMenu();
HMENU CreateMenu();
// Destroys the menu and its submenus.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
// `id` is the command, or the submenu's HMENU (cast) with MF_POPUP; the menu then owns it.
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR id, const QString& text = QString());
inline BOOL AppendMenuW(HMENU m, UINT f, UINT_PTR id, const QString& t = QString()) { return AppendMenu(m, f, id, t); }
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR id, const QString& text = QString());
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR id, const QString& text = QString());
// Removes an item; DeleteMenu also destroys its submenu, RemoveMenu hands it back.
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
// Both return the previous state (MF_CHECKED, or MF_GRAYED | MF_DISABLED), -1 for a missing item.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);
BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags);
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
int GetMenuItemCount(HMENU menu);
// The command of the item at `position`; -1 (as UINT) for a submenu or no item, 0 for a separator.
UINT GetMenuItemID(HMENU menu, int position);
HMENU GetSubMenu(HMENU menu, int position);
int GetMenuString(HMENU menu, UINT item, QString* text, int maxCount, UINT flags);

// Shows the menu at (x, y) in screen coordinates, owned by `owner`, until the user chooses or
// dismisses it. With TPM_RETURNCMD returns the command chosen (0 for none); otherwise posts it
// to the owner as WM_COMMAND and returns TRUE when one was chosen. The owner gets
// WM_INITMENUPOPUP first unless TPM_NONOTIFY.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);
BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, const void* params);

class CWnd;

class CMenu {
 public:
  CMenu() = default;
  // A menu this object made or attached is destroyed with it.
  ~CMenu();
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;

  HMENU m_hMenu = nullptr;
  operator HMENU() const { return m_hMenu; }
  HMENU GetSafeHmenu() const { return m_hMenu; }
  // The object that owns the menu, or a temporary one that lives as long as the menu.
  static CMenu* FromHandle(HMENU menu);
  BOOL Attach(HMENU menu);
  HMENU Detach();

  BOOL CreatePopupMenu() { return Attach(::CreatePopupMenu()); }
  BOOL CreateMenu() { return Attach(::CreateMenu()); }
  BOOL DestroyMenu();
  BOOL AppendMenu(UINT flags, UINT_PTR id = 0, const QString& text = QString()) {
    return ::AppendMenu(m_hMenu, flags, id, text);
  }
  BOOL InsertMenu(UINT position, UINT flags, UINT_PTR id = 0, const QString& text = QString()) {
    return ::InsertMenu(m_hMenu, position, flags, id, text);
  }
  BOOL ModifyMenu(UINT position, UINT flags, UINT_PTR id = 0, const QString& text = QString()) {
    return ::ModifyMenu(m_hMenu, position, flags, id, text);
  }
  BOOL DeleteMenu(UINT position, UINT flags) { return ::DeleteMenu(m_hMenu, position, flags); }
  BOOL RemoveMenu(UINT position, UINT flags) { return ::RemoveMenu(m_hMenu, position, flags); }
  UINT CheckMenuItem(UINT item, UINT flags) { return ::CheckMenuItem(m_hMenu, item, flags); }
  UINT EnableMenuItem(UINT item, UINT flags) { return ::EnableMenuItem(m_hMenu, item, flags); }
  UINT GetMenuState(UINT item, UINT flags) const { return ::GetMenuState(m_hMenu, item, flags); }
  UINT GetMenuItemCount() const { return static_cast<UINT>(::GetMenuItemCount(m_hMenu)); }
  UINT GetMenuItemID(int position) const { return ::GetMenuItemID(m_hMenu, position); }
  CMenu* GetSubMenu(int position) const { return FromHandle(::GetSubMenu(m_hMenu, position)); }
  int GetMenuString(UINT item, QString& text, UINT flags) const { return ::GetMenuString(m_hMenu, item, &text, 0, flags); }
  BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT rect = nullptr);
};
