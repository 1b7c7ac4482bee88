#pragma once
// The file dialog (CFileDialog) and the folder picker (SHBrowseForFolder), shown modally by
// Qt's dialogs; hooks (ServiceHooks.h) answer in tests. User-interface thread.

#include <QString>
#include <QStringList>

#include "platform/win/WinTypes.h"

class CWnd;

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_EXPLORER = 0x00080000;

struct OPENFILENAME {
  DWORD Flags = 0;
  // Room for the names chosen, in characters, as Win32 counts it: the folder and each name
  // with its terminator, and a final one. A choice that does not fit cancels the dialog.
  DWORD nMaxFile = 260;
  QString lpstrTitle;
  QString lpstrInitialDir;
};

using POSITION = void*;

class CFileDialog {
 public:
  // `filter` is the class library's "Text (*.txt)|*.txt|All (*.*)|*.*||".
  explicit CFileDialog(BOOL openFileDialog, const QString& defaultExtension = QString(),
                       const QString& fileName = QString(), DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       const QString& filter = QString(), CWnd* parent = nullptr, DWORD size = 0,
                       BOOL vistaStyle = TRUE);
  virtual ~CFileDialog() = default;
  // IDOK with the choice kept, IDCANCEL.
  virtual INT_PTR DoModal();

  OPENFILENAME m_ofn;

  QString GetPathName() const { return m_paths.isEmpty() ? QString() : m_paths.first(); }
  QString GetFileName() const;
  QString GetFileExt() const;
  QString GetFileTitle() const;
  QString GetFolderPath() const;
  // The chosen paths one after another: null when there is none (left). A multiple choice
  // gives one full path per file, also when the names were typed into the name box as quoted
  // names or the dialog gave the folder first and then the names.
  POSITION GetStartPosition() const;
  QString GetNextPathName(POSITION& position) const;

  // The Qt name filters of a class-library filter string.
  static QStringList NameFilters(const QString& filter);

 private:
  bool m_open;
  QString m_defaultExtension;
  QString m_fileName;
  QStringList m_filters;
  CWnd* m_parent;
  QStringList m_paths;
};

// The folder picker.
constexpr UINT BIF_RETURNONLYFSDIRS = 0x00000001;
constexpr UINT BIF_DONTGOBELOWDOMAIN = 0x00000002;
constexpr UINT BIF_EDITBOX = 0x00000010;
constexpr UINT BIF_NEWDIALOGSTYLE = 0x00000040;
constexpr UINT BIF_USENEWUI = BIF_EDITBOX | BIF_NEWDIALOGSTYLE;
constexpr UINT BFFM_INITIALIZED = 1;
constexpr UINT BFFM_SELCHANGED = 2;
// lParam: the folder, a const QString*; wParam TRUE (a path, as with BFFM_SETSELECTIONW).
constexpr UINT BFFM_SETSELECTION = 0x0400 + 103;
constexpr UINT BFFM_SETSELECTIONW = BFFM_SETSELECTION;

SONVIA_DECLARE_HANDLE(LPITEMIDLIST);
using LPCITEMIDLIST = LPITEMIDLIST;
using BFFCALLBACK = int (*)(HWND hwnd, UINT message, LPARAM lParam, LPARAM data);

struct BROWSEINFO {
  HWND hwndOwner = nullptr;
  LPCITEMIDLIST pidlRoot = nullptr;
  QString* pszDisplayName = nullptr;  // receives the folder's name when given
  QString lpszTitle;
  UINT ulFlags = 0;
  BFFCALLBACK lpfn = nullptr;  // called with BFFM_INITIALIZED before the picker shows
  LPARAM lParam = 0;
  int iImage = 0;
};
using LPBROWSEINFO = BROWSEINFO*;

// The folder chosen as an item list for SHGetPathFromIDList, freed with CoTaskMemFree or the
// shell allocator; null when cancelled.
LPITEMIDLIST SHBrowseForFolder(BROWSEINFO* info);
inline LPITEMIDLIST SHBrowseForFolderW(BROWSEINFO* info) { return SHBrowseForFolder(info); }
BOOL SHGetPathFromIDList(LPCITEMIDLIST list, QString* path);
inline BOOL SHGetPathFromIDListW(LPCITEMIDLIST list, QString* path) { return SHGetPathFromIDList(list, path); }
// Frees what SHBrowseForFolder returned; anything else is left alone.
void CoTaskMemFree(void* memory);

// The shell's allocator (SHGetMalloc): frees item lists.
struct IMalloc {
  void Free(void* memory) { CoTaskMemFree(memory); }
  ULONG Release() { return 0; }
};
using LPMALLOC = IMalloc*;
using HRESULT = LONG;
constexpr HRESULT S_OK = 0;
HRESULT SHGetMalloc(IMalloc** allocator);
