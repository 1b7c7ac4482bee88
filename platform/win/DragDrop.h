#pragma once
// Drag and drop on Qt's: files dropped on a window that accepts them (WM_DROPFILES with an
// HDROP), OLE-style drop targets and data sources with Win32's formats (Clipboard.h: files are
// text/uri-list, CF_TEXT of a data source is the program's own block, registered formats are
// the program's own types). A file manager's drag offers the paths as text as well; such a
// drag counts as a file list only, as the shell's does. A hook (ServiceHooks.h) takes the place
// of the drag loop in tests. User-interface thread.

#include <QString>
#include <memory>
#include <vector>

#include "platform/win/GlobalMemory.h"
#include "platform/win/WinGeometry.h"

class CWnd;
class QMimeData;
namespace win::detail {
class DropTargetFilter;
}

using DROPEFFECT = DWORD;
using CLIPFORMAT = UINT;
constexpr DROPEFFECT DROPEFFECT_NONE = 0;
constexpr DROPEFFECT DROPEFFECT_COPY = 1;
constexpr DROPEFFECT DROPEFFECT_MOVE = 2;
constexpr DROPEFFECT DROPEFFECT_LINK = 4;
constexpr DROPEFFECT DROPEFFECT_SCROLL = 0x80000000;

// Files dropped on the window arrive as a posted WM_DROPFILES whose wParam is the HDROP; the
// receiver reads it with DragQueryFile and frees it with DragFinish.
void DragAcceptFiles(HWND hwnd, BOOL accept);
// index 0xFFFFFFFF: the number of files. With `file` null: the length of name `index`;
// otherwise the name, cut to maxChars - 1 characters (0: whole), and its length. 0 when there
// is no such file.
UINT DragQueryFile(HDROP drop, UINT index, QString* file, UINT maxChars);
inline UINT DragQueryFileW(HDROP d, UINT i, QString* f, UINT m) { return DragQueryFile(d, i, f, m); }
// The drop point in the window's client coordinates; FALSE when it was outside the client area.
BOOL DragQueryPoint(HDROP drop, POINT* point);
void DragFinish(HDROP drop);

// What a drag offers, as the drop target reads it.
class COleDataObject {
 public:
  COleDataObject() = default;
  explicit COleDataObject(const QMimeData* data) : m_data(data) {}
  void Attach(const QMimeData* data) { m_data = data; }
  BOOL IsDataAvailable(CLIPFORMAT format, const void* formatEtc = nullptr) const;
  // A new block of the format's bytes that the caller frees (GlobalFree); NULL when absent.
  HGLOBAL GetGlobalData(CLIPFORMAT format, const void* formatEtc = nullptr) const;
  const QMimeData* MimeData() const { return m_data; }

 private:
  const QMimeData* m_data = nullptr;
};

// A window's drop target: derive and override the handlers (points in the window's client
// coordinates, key state MK_ flags). The default handlers accept nothing.
class COleDropTarget {
 public:
  COleDropTarget() = default;
  virtual ~COleDropTarget();
  COleDropTarget(const COleDropTarget&) = delete;
  COleDropTarget& operator=(const COleDropTarget&) = delete;

  // FALSE when the window does not exist or this target is registered already.
  BOOL Register(CWnd* window);
  void Revoke();

  virtual DROPEFFECT OnDragEnter(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point);
  virtual DROPEFFECT OnDragOver(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point);
  // -1: not handled here, OnDrop is called.
  virtual DROPEFFECT OnDropEx(CWnd* window, COleDataObject* data, DROPEFFECT dropDefault, DROPEFFECT dropList, CPoint point);
  virtual BOOL OnDrop(CWnd* window, COleDataObject* data, DROPEFFECT dropEffect, CPoint point);
  virtual void OnDragLeave(CWnd* window);

 private:
  friend class win::detail::DropTargetFilter;
  win::detail::DropTargetFilter* m_filter = nullptr;  // on the window's client widget
};

// What a drag started here offers.
class COleDataSource {
 public:
  COleDataSource() = default;
  virtual ~COleDataSource();
  COleDataSource(const COleDataSource&) = delete;
  COleDataSource& operator=(const COleDataSource&) = delete;

  // Takes ownership of the block.
  void CacheGlobalData(CLIPFORMAT format, HGLOBAL data, const void* formatEtc = nullptr);
  void Empty();
  // Runs the drag until the drop; returns the effect (DROPEFFECT_NONE when nobody took it).
  DROPEFFECT DoDragDrop(DWORD allowed = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK,
                        LPCRECT startRect = nullptr, void* dropSource = nullptr);
  // The cached data as Qt's.
  std::unique_ptr<QMimeData> MakeMimeData() const;

 private:
  std::vector<std::pair<CLIPFORMAT, QByteArray>> m_cache;
};
