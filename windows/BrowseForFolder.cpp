#include "windows/BrowseForFolder.h"

#include "platform/win/FileDialogs.h"
#include "platform/win/Wnd.h"

namespace {

// Selects the caller's path once the picker is up.
int SelectStartFolder(HWND picker, UINT message, LPARAM, LPARAM data) {
  if (message == BFFM_INITIALIZED) ::SendMessage(picker, BFFM_SETSELECTIONW, TRUE, data);
  return 0;
}

}  // namespace

int BrowseForFolder(CWnd* owner, const QString& title, QString& path) {
  BROWSEINFO info;
  info.hwndOwner = owner ? owner->GetSafeHwnd() : nullptr;
  info.lpszTitle = title;
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
  info.lpfn = SelectStartFolder;
  info.lParam = reinterpret_cast<LPARAM>(&path);
  LPITEMIDLIST chosen = SHBrowseForFolderW(&info);
  if (!chosen) return 0;
  QString folder;
  const BOOL known = SHGetPathFromIDListW(chosen, &folder);
  CoTaskMemFree(chosen);
  if (!known || folder.isEmpty()) return 0;
  path = folder;
  return 1;
}
