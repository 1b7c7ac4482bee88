#pragma once
// The desktop's handlers for files, folders and addresses (ShellExecute). User-interface
// thread.
//  - an address (http, https, ftp, mailto) opens in the desktop's handler; other schemes are
//    refused (SE_ERR_NOASSOC), so that text from outside cannot start arbitrary handlers;
//  - a folder opens in the file manager, a document in its application;
//  - an executable program starts with `parameters` (split as a shell would, without one
//    running) in `directory`, not waited for;
//  - "explorer" with "/select,<path>" opens the folder that holds <path>.
// Returns a value above 32 on success, as Win32 does.

#include <QString>

#include "platform/win/WinTypes.h"

constexpr INT_PTR SE_ERR_FNF = 2;
constexpr INT_PTR SE_ERR_ACCESSDENIED = 5;
constexpr INT_PTR SE_ERR_NOASSOC = 31;

HINSTANCE ShellExecute(HWND owner, const QString& verb, const QString& file, const QString& parameters,
                       const QString& directory, int show);
inline HINSTANCE ShellExecuteW(HWND o, const QString& v, const QString& f, const QString& p, const QString& d, int s) {
  return ShellExecute(o, v, f, p, d, s);
}

namespace win {

// Opens the folder that holds `path` in the file manager. FALSE when it does not exist.
BOOL ShowInFolder(const QString& path);

}  // namespace win
