/*
 * Carries drag and drop between Qt's events and the Win32 and OLE style interfaces. Incoming drags
 * reach an event filter on a window's client widget: DropTargetFilter calls the registered
 * COleDropTarget, while FileDropFilter posts WM_DROPFILES with a block that DragQueryFile and
 * DragQueryPoint read and DragFinish frees. Both filters may sit on one widget, where the drop
 * target has precedence, and they share its accept-drops switch, which goes off only when neither
 * is left. Outgoing drags start in COleDataSource, which turns its cached blocks into mime data
 * and runs a QDrag.
 */
#include "platform/win/DragDrop.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include "platform/win/Clipboard.h"
#include "platform/win/DataFormats.h"
#include "platform/win/Input.h"
#include "platform/win/ModalScope.h"
#include "platform/win/MouseTracking.h"
#include "platform/win/QtChildren.h"
#include "platform/win/ServiceHooks.h"
#include "platform/win/WndBridge.h"
#include "platform/win/Wnd.h"

using win::detail::Transfer;

namespace {

QWidget* ClientOf(HWND hwnd) {
  win::detail::WindowRecord* record = win::detail::RecordOf(hwnd);
  return record && record->bridge ? record->bridge->ClientWidget() : nullptr;
}

// Picks one action from a mask that may hold several, move before copy before link:
// DROPEFFECT_COPY | DROPEFFECT_MOVE gives MoveAction.
Qt::DropAction ActionOf(DROPEFFECT effect) {
  if (effect & DROPEFFECT_MOVE) return Qt::MoveAction;
  if (effect & DROPEFFECT_COPY) return Qt::CopyAction;
  if (effect & DROPEFFECT_LINK) return Qt::LinkAction;
  return Qt::IgnoreAction;
}

Qt::DropActions ActionsOf(DROPEFFECT effects) {
  Qt::DropActions actions;
  if (effects & DROPEFFECT_COPY) actions |= Qt::CopyAction;
  if (effects & DROPEFFECT_MOVE) actions |= Qt::MoveAction;
  if (effects & DROPEFFECT_LINK) actions |= Qt::LinkAction;
  return actions;
}

DROPEFFECT EffectOf(Qt::DropAction action) {
  switch (action) {
    case Qt::CopyAction: return DROPEFFECT_COPY;
    case Qt::MoveAction:
    case Qt::TargetMoveAction: return DROPEFFECT_MOVE;
    case Qt::LinkAction: return DROPEFFECT_LINK;
    default: return DROPEFFECT_NONE;
  }
}

// URLs that are not local files are skipped, so a dragged web link alone gives an empty list.
QStringList LocalFiles(const QMimeData* data) {
  QStringList files;
  if (!data || !data->hasUrls()) return files;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) files << url.toLocalFile();
  }
  return files;
}

}  // namespace

namespace win::detail {

// Hands a window's drag events to its COleDropTarget.
class DropTargetFilter : public QObject {
 public:
  // The filter is a child of the client widget, so Qt deletes it together with the widget.
  DropTargetFilter(COleDropTarget* target, HWND hwnd, QWidget* client)
      : QObject(client), m_target(target), m_hwnd(hwnd) {
    client->setAcceptDrops(true);
    client->installEventFilter(this);
  }
  ~DropTargetFilter() override {
    // Clears the target's pointer so that a later Revoke does not touch a deleted filter, and
    // Register can be used again. After Forget there is no target left to tell.
    if (m_target) m_target->m_filter = nullptr;  // the window went first
  }
  void Forget() { m_target = nullptr; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != parent() || !m_target) return false;
    CWnd* window = CWnd::FromHandle(m_hwnd);
    if (!window) return false;
    switch (event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        // The data object lives only for this call, so a target must not keep its address.
        COleDataObject data(drag->mimeData());
        const CPoint point = FromQPoint(drag->position().toPoint());
        const DWORD keys = MouseKeyFlags(drag->buttons(), drag->modifiers());
        // The answer is kept in m_effect because the drop event is judged by what the last enter
        // or move returned.
        m_effect = event->type() == QEvent::DragEnter ? m_target->OnDragEnter(window, &data, keys, point)
                                                      : m_target->OnDragOver(window, &data, keys, point);
        // The enter is always taken so that the moves keep coming: the target may accept a
        // drop further on.
        drag->setDropAction(ActionOf(m_effect));
        if (ActionOf(m_effect) != Qt::IgnoreAction || event->type() == QEvent::DragEnter) {
          drag->accept();
        } else {
          drag->ignore();
        }
        return true;
      }
      case QEvent::DragLeave:
        m_target->OnDragLeave(window);
        return true;
      case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        COleDataObject data(drop->mimeData());
        const CPoint point = FromQPoint(drop->position().toPoint());
        // OnDropEx is asked first, with all the effects the source allows. Its answer of -1 means
        // "not handled" and leads to OnDrop, whose TRUE stands for the effect agreed during the
        // last move.
        DROPEFFECT effect = m_target->OnDropEx(window, &data, m_effect, ActionEffects(drop->possibleActions()), point);
        if (effect == static_cast<DROPEFFECT>(-1)) {
          effect = m_target->OnDrop(window, &data, m_effect, point) ? m_effect : DROPEFFECT_NONE;
        }
        drop->setDropAction(ActionOf(effect));
        if (effect != DROPEFFECT_NONE) {
          drop->accept();
        } else {
          drop->ignore();
        }
        return true;
      }
      default:
        return false;
    }
  }

 private:
  static DROPEFFECT ActionEffects(Qt::DropActions actions) {
    return (actions & Qt::CopyAction ? DROPEFFECT_COPY : 0) | (actions & Qt::MoveAction ? DROPEFFECT_MOVE : 0) |
           (actions & Qt::LinkAction ? DROPEFFECT_LINK : 0);
  }

  COleDropTarget* m_target;
  HWND m_hwnd;
  DROPEFFECT m_effect = DROPEFFECT_NONE;
};

namespace {

// WM_DROPFILES for a window that accepts files and has no drop target.
class FileDropFilter : public QObject {
 public:
  FileDropFilter(HWND hwnd, QWidget* client) : QObject(client), m_hwnd(hwnd) {
    client->setAcceptDrops(true);
    client->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Looked up at each event, so a drop target registered after DragAcceptFiles takes over at
    // once, and file drops come back when it is revoked.
    if (watched != parent() || DirectChildOfType<DropTargetFilter>(parent())) return false;
    switch (event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (LocalFiles(drag->mimeData()).isEmpty()) {
          drag->ignore();
        } else {
          drag->setDropAction(Qt::CopyAction);
          drag->accept();
        }
        return true;
      }
      case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList files = LocalFiles(drop->mimeData());
        if (files.isEmpty()) return true;
        const QPoint at = drop->position().toPoint();
        const bool outside = !static_cast<QWidget*>(parent())->rect().contains(at);
        HGLOBAL block = win::GlobalFromBytes(DropFilesBlock(files, POINT{at.x(), at.y()}, outside));
        // Once posted, the block belongs to the receiver, which frees it with DragFinish; it is
        // freed here only if posting failed. Posting also lets the drop finish before the window
        // handles the files.
        if (block && !::PostMessage(m_hwnd, WM_DROPFILES, reinterpret_cast<WPARAM>(block), 0)) ::GlobalFree(block);
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        return true;
      }
      default:
        return false;
    }
  }

 private:
  HWND m_hwnd;
};

}  // namespace
}  // namespace win::detail

using win::detail::DropTargetFilter;
using win::detail::FileDropFilter;

// Calling it again with the same value changes nothing, as a widget has at most one file filter.
void DragAcceptFiles(HWND hwnd, BOOL accept) {
  QWidget* client = ClientOf(hwnd);
  if (!client) return;
  FileDropFilter* existing = win::detail::DirectChildOfType<FileDropFilter>(client);
  if (accept && !existing) new FileDropFilter(hwnd, client);
  if (!accept && existing) {
    delete existing;
    // A registered drop target still needs the widget to accept drops.
    if (!win::detail::DirectChildOfType<DropTargetFilter>(client)) client->setAcceptDrops(false);
  }
}

UINT DragQueryFile(HDROP drop, UINT index, QString* file, UINT maxChars) {
  const QStringList files = win::detail::PathsOfDropFiles(win::BytesOfGlobal(drop));
  // This index asks for the number of files instead of a name.
  if (index == 0xFFFFFFFF) return static_cast<UINT>(files.size());
  if (index >= static_cast<UINT>(files.size())) return 0;
  QString name = files[static_cast<qsizetype>(index)];
  if (!file) return static_cast<UINT>(name.size());
  // maxChars counts the terminating null as the Win32 call does, so 5 cuts "/tmp/a.txt" to "/tmp".
  // The returned length is that of the cut name; with a null file it is the full length, without
  // the null.
  if (maxChars > 0) name.truncate(static_cast<qsizetype>(maxChars) - 1);
  *file = name;
  return static_cast<UINT>(name.size());
}

// Returns TRUE when the drop fell inside the client area; the point is filled in either case.
BOOL DragQueryPoint(HDROP drop, POINT* point) {
  POINT at{0, 0};
  bool outside = false;
  win::detail::PathsOfDropFiles(win::BytesOfGlobal(drop), &at, &outside);
  if (point) *point = at;
  return outside ? FALSE : TRUE;
}

void DragFinish(HDROP drop) { ::GlobalFree(drop); }

BOOL COleDataObject::IsDataAvailable(CLIPFORMAT format, const void*) const {
  // The format is fetched in full just to see whether it exists, so this costs about as much as
  // reading it.
  return m_data && win::detail::TakeFormat(*m_data, format, Transfer::DragAndDrop) ? TRUE : FALSE;
}

HGLOBAL COleDataObject::GetGlobalData(CLIPFORMAT format, const void*) const {
  if (!m_data) return nullptr;
  const std::optional<QByteArray> bytes = win::detail::TakeFormat(*m_data, format, Transfer::DragAndDrop);
  return bytes ? win::GlobalFromBytes(*bytes) : nullptr;
}

COleDropTarget::~COleDropTarget() { Revoke(); }

BOOL COleDropTarget::Register(CWnd* window) {
  QWidget* client = window ? ClientOf(window->m_hWnd) : nullptr;
  // A target serves one window at a time: a second Register fails until Revoke is called or the
  // first window's widget is gone.
  if (!client || m_filter) return FALSE;
  m_filter = new DropTargetFilter(this, window->m_hWnd, client);
  return TRUE;
}

void COleDropTarget::Revoke() {
  if (!m_filter) return;
  // Forget comes first so that the filter's destructor leaves this object alone, and the parent is
  // read while the filter still exists.
  m_filter->Forget();
  QObject* client = m_filter->parent();
  delete m_filter;
  m_filter = nullptr;
  if (auto* widget = qobject_cast<QWidget*>(client); widget && !win::detail::DirectChildOfType<FileDropFilter>(widget)) {
    widget->setAcceptDrops(false);
  }
}

// The defaults refuse every drag; a derived target must return an effect from enter or move to be
// offered a useful drop.
DROPEFFECT COleDropTarget::OnDragEnter(CWnd*, COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }
DROPEFFECT COleDropTarget::OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }
DROPEFFECT COleDropTarget::OnDropEx(CWnd*, COleDataObject*, DROPEFFECT, DROPEFFECT, CPoint) {
  return static_cast<DROPEFFECT>(-1);
}
BOOL COleDropTarget::OnDrop(CWnd*, COleDataObject*, DROPEFFECT, CPoint) { return FALSE; }
void COleDropTarget::OnDragLeave(CWnd*) {}

COleDataSource::~COleDataSource() = default;

// Takes over the block: its bytes go into the cache and the handle is freed, so the caller must
// not use it again. If it cannot be locked, nothing is cached and the block stays with the caller.
void COleDataSource::CacheGlobalData(CLIPFORMAT format, HGLOBAL data, const void*) {
  if (!::GlobalLock(data)) return;
  m_cache.emplace_back(format, win::BytesOfGlobal(data));
  ::GlobalFree(data);
}

void COleDataSource::Empty() { m_cache.clear(); }

// Built afresh from the cache for each drag, so the same source can be dragged again.
std::unique_ptr<QMimeData> COleDataSource::MakeMimeData() const {
  auto data = std::make_unique<QMimeData>();
  for (const auto& [format, bytes] : m_cache) win::detail::PutFormat(*data, format, bytes, Transfer::DragAndDrop);
  return data;
}

DROPEFFECT COleDataSource::DoDragDrop(DWORD allowed, LPCRECT, void*) {
  if (win::ModalsRefused()) return DROPEFFECT_NONE;
  std::unique_ptr<QMimeData> data = MakeMimeData();
  if (const win::test::DragHook* hook = win::test::DragHook::Active()) {
    return (*hook)(win::test::DragRequest{data.get(), allowed});
  }
  // QDrag needs a source widget: the window that holds the mouse capture, or else the one that the
  // mouse tracking names. Without one the drag ends as DROPEFFECT_NONE.
  HWND from = ::GetCapture();
  if (!from) from = win::detail::MouseWindow();
  QWidget* source = ClientOf(from);
  if (!source) return DROPEFFECT_NONE;
  auto* drag = new QDrag(source);
  // QDrag takes ownership of the mime data, hence the release.
  drag->setMimeData(data.release());
  // exec blocks until the drag ends; the scope is given a way to cancel it from within that wait.
  win::ModalScope scope(nullptr, [] { QDrag::cancel(); });
  // The first argument lists all allowed actions, the second is the one proposed: with copy and
  // move allowed, move is proposed.
  const Qt::DropAction done = drag->exec(ActionsOf(allowed), ActionOf(allowed));
  drag->deleteLater();
  return EffectOf(done);
}
