/*
 * Gathers one session, from opening to closing, in g_state and writes to the desktop's clipboard
 * only at its end. OpenClipboard starts a fresh session, EmptyClipboard turns it into a writing
 * one, SetClipboardData adds bytes to it, and CloseClipboard publishes them and frees the blocks
 * lent to readers. Reads look at the gathered bytes first, and at the desktop's data only while
 * the session has not been emptied.
 */
#include "platform/win/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <map>
#include <memory>
#include <vector>

#include "platform/win/DataFormats.h"
#include "platform/win/WindowRecord.h"
#include "platform/win/WinUser.h"

using win::detail::Transfer;

namespace {

struct OpenState {
  bool open = false;
  HWND owner = nullptr;
  bool emptied = false;
  std::map<UINT, QByteArray> pending;  // set since the clipboard was opened
  std::vector<HGLOBAL> handedOut;      // GetClipboardData's blocks, freed at closing
};

OpenState g_state;

}  // namespace

BOOL OpenClipboard(HWND owner) {
  // Opening does not nest: a second call fails until CloseClipboard, even for the same owner.
  if (!win::detail::OnUiThread() || g_state.open || !QGuiApplication::clipboard()) return FALSE;
  g_state = OpenState{};
  g_state.open = true;
  g_state.owner = owner;
  return TRUE;
}

BOOL EmptyClipboard() {
  if (!g_state.open) return FALSE;
  // Only marks the session. The desktop keeps its content until closing, and if nothing is set by
  // then, empty data replaces it.
  g_state.emptied = true;
  g_state.pending.clear();
  return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
  // Only the window that emptied the clipboard puts data on it, as in Win32.
  if (!g_state.open || !g_state.emptied || !::GlobalLock(data)) return nullptr;
  g_state.pending[format] = win::BytesOfGlobal(data);
  ::GlobalFree(data);  // the clipboard owns it now
  return data;
}

HANDLE GetClipboardData(UINT format) {
  if (!g_state.open) return nullptr;
  std::optional<QByteArray> bytes;
  if (auto it = g_state.pending.find(format); it != g_state.pending.end()) {
    bytes = it->second;
  } else if (!g_state.emptied) {
    if (const QMimeData* data = QGuiApplication::clipboard()->mimeData()) {
      bytes = win::detail::TakeFormat(*data, format, Transfer::Clipboard);
    }
  }
  if (!bytes) return nullptr;
  HGLOBAL block = win::GlobalFromBytes(*bytes);
  // Asking twice for one format lends two separate blocks. CloseClipboard frees both, so the
  // caller must not.
  if (block) g_state.handedOut.push_back(block);
  return block;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  if (g_state.open && g_state.pending.count(format)) return TRUE;
  if (g_state.open && g_state.emptied) return FALSE;
  const QMimeData* data = QGuiApplication::clipboard() ? QGuiApplication::clipboard()->mimeData() : nullptr;
  return data && win::detail::TakeFormat(*data, format, Transfer::Clipboard) ? TRUE : FALSE;
}

BOOL CloseClipboard() {
  if (!g_state.open) return FALSE;
  // A session that only read leaves the desktop's clipboard as it was.
  if (g_state.emptied) {
    auto data = std::make_unique<QMimeData>();
    // The map runs in ascending format number, so CF_TEXT (1) is put before CF_UNICODETEXT (13)
    // whatever order they were set in.
    for (const auto& [format, bytes] : g_state.pending) {
      win::detail::PutFormat(*data, format, bytes, Transfer::Clipboard);
    }
    QGuiApplication::clipboard()->setMimeData(data.release());  // the clipboard owns it
  }
  for (HGLOBAL block : g_state.handedOut) ::GlobalFree(block);
  g_state = OpenState{};
  return TRUE;
}
