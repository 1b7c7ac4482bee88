// The drop target of the main window, its song list and its navigation tree.

#include "windows/VTOleDropTarget.h"

#include "controller/MainDlg.h"
#include "media/IMedia.h"
#include "media/IVTNode.h"
#include "media/LockedLists.h"
#include "media/NodeTypes.h"
#include "media/VTMediaData.h"
#include "platform/win/Clipboard.h"
#include "ui/DirectUIItem.h"
#include "ui/EditList.h"
#include "ui/WndDirectUI.h"
#include "windows/SongListRows.h"
#include "windows/VelotuneDlg.h"

#include <QtEndian>
#include <optional>

namespace {

// Answers OLE drag and drop for the main window, its song list and its navigation tree. Each drag
// event first goes through PlaceOf, which maps the window under the cursor to one of these places
// and yields the dialog; the answer then depends on the place. File drops become library songs,
// and user play lists also take them as entries. A drop on the tree instead reads row numbers from
// a text block and looks them up in the list on show. The highlighted tree item is the state kept
// between events: dragging over the tree sets it, and leaving the tree or dropping there clears
// it.
bool IsUserPlaylist(IVTNode* node) { return node && node->GetType() == NODE_USER_PLAYLIST; }

// The text from the last '.' on is ".mp3" or ".wma", in any case.
bool IsAudioFile(const QString& path) {
  // Only the last dot counts: "a.b.MP3" gives ".MP3" and passes, while "a.mp3.txt" gives ".txt"
  // and fails.
  const qsizetype dot = path.lastIndexOf(u'.');
  if (dot < 0) return false;
  const QStringView extension = QStringView(path).mid(dot);
  return extension.compare(u".mp3", Qt::CaseInsensitive) == 0 || extension.compare(u".wma", Qt::CaseInsensitive) == 0;
}

// The rows of the song list's drag block that lie inside the block: a 32-bit 0, a 32-bit count,
// then records of 572 bytes whose second 32-bit field is the row. Empty for any other block.
std::vector<int> DraggedRows(const QByteArray& block) {
  constexpr qsizetype kHeader = 8, kRecord = 572;
  std::vector<int> rows;
  if (block.size() < kHeader) return rows;
  const auto* bytes = reinterpret_cast<const uchar*>(block.constData());
  if (qFromLittleEndian<qint32>(bytes) != 0) return rows;
  const qint32 count = qFromLittleEndian<qint32>(bytes + 4);
  // A negative count yields no rows, because the loop never starts.
  for (qint32 i = 0; i < count; ++i) {
    const qsizetype record = kHeader + static_cast<qsizetype>(i) * kRecord;
    // The count in the header is not relied on; the block's size is the limit. With a count of 3
    // in 1152 bytes, records start at 8 and 580, the third would end at 1724, so two rows come
    // back.
    if (record + kRecord > block.size()) break;
    rows.push_back(qFromLittleEndian<qint32>(bytes + record + 4));
  }
  return rows;
}

// The bytes of the data's CF_TEXT block; nullopt when it offers none.
std::optional<QByteArray> TextBlock(COleDataObject* data) {
  HGLOBAL global = data ? data->GetGlobalData(CF_TEXT) : nullptr;
  if (!global) return std::nullopt;
  // The bytes have to be taken before the handle is freed, and this function owns the handle it
  // got from GetGlobalData.
  QByteArray bytes = win::BytesOfGlobal(global);
  ::GlobalFree(global);
  return bytes;
}

// The dropped file names, in order.
QStringList DroppedFiles(COleDataObject* data) {
  HGLOBAL global = data ? data->GetGlobalData(CF_HDROP) : nullptr;
  if (!global) return {};
  // A CF_HDROP block is itself the drop handle. DragFinish releases its memory, so the names are
  // read first and no GlobalFree follows.
  auto drop = static_cast<HDROP>(global);
  const QStringList files = DroppedNames(drop);
  ::DragFinish(drop);
  return files;
}

}  // namespace

// Climbs the parent chain to the dialog, then compares the original window with the dialog, list
// and tree. Another child of the dialog gives None although mainWindow is set; for the other three
// places mainWindow is never null, so callers may dereference it.
CVTOleDropTarget::Place CVTOleDropTarget::PlaceOf(CWnd* window, CVelotuneDlg** mainWindow) {
  *mainWindow = nullptr;
  for (CWnd* ancestor = window; ancestor; ancestor = ancestor->GetParent()) {
    if (auto* main = dynamic_cast<CVelotuneDlg*>(ancestor)) {
      *mainWindow = main;
      break;
    }
  }
  CVelotuneDlg* main = *mainWindow;
  if (!main) return Place::None;
  if (window == main) return Place::MainWindow;
  if (window == main->m_pSongList.get()) return Place::SongList;
  if (window == main->m_wndTree.get()) return Place::Tree;
  return Place::None;
}

DROPEFFECT CVTOleDropTarget::SongListEffect(CVelotuneDlg& main, CWnd* list, CPoint point) {
  CEditList* songs = main.m_pSongList.get();
  if (!songs || !songs->IsDragging()) return DROPEFFECT_COPY;
  // The point arrives in the list's client coordinates and is converted because the start
  // rectangle is compared in screen coordinates.
  POINT screen = point;
  list->ClientToScreen(&screen);
  const CRect start = songs->GetDragStartRect();
  return start.PtInRect(screen) ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
}

DROPEFFECT CVTOleDropTarget::OnDragEnter(CWnd* window, COleDataObject*, DWORD, CPoint point) {
  CVelotuneDlg* main = nullptr;
  switch (PlaceOf(window, &main)) {
    case Place::MainWindow: return DROPEFFECT_COPY;
    case Place::SongList: return SongListEffect(*main, window, point);
    default: return DROPEFFECT_NONE;  // the tree decides per position
  }
}

DROPEFFECT CVTOleDropTarget::OnDragOver(CWnd* window, COleDataObject*, DWORD, CPoint point) {
  CVelotuneDlg* main = nullptr;
  switch (PlaceOf(window, &main)) {
    case Place::MainWindow: return DROPEFFECT_COPY;
    case Place::SongList: {
      IVTNode* node = main->Controller().GetCurNode();
      const int type = node ? node->GetType() : 0;
      // Stricter than OnDragEnter: the list takes a drag only while a user play list or the
      // all-local node is current.
      if (!node || (type != NODE_USER_PLAYLIST && type != NODE_ALL_LOCAL)) return DROPEFFECT_NONE;
      return SongListEffect(*main, window, point);
    }
    case Place::Tree: {
      CDirectUIItem* item = main->m_wndTree->ItemFromPoint(point);
      if (!item || !IsUserPlaylist(item->GetNode())) return DROPEFFECT_NONE;  // a highlight stays
      SetHighlight(*main, item);
      return DROPEFFECT_COPY;
    }
    default: return DROPEFFECT_NONE;
  }
}

void CVTOleDropTarget::OnDragLeave(CWnd* window) {
  CVelotuneDlg* main = nullptr;
  if (PlaceOf(window, &main) == Place::Tree) SetHighlight(*main, nullptr);
  COleDropTarget::OnDragLeave(window);
}

// Passing null only clears. The old item is reset before the new one is set, so at most one stays
// highlighted, and passing the same item again leaves it highlighted.
void CVTOleDropTarget::SetHighlight(CVelotuneDlg& main, CDirectUIItem* item) {
  if (m_pHighlightItem) {
    m_pHighlightItem->SetDropHighlighted(FALSE);
    main.m_wndTree->InvalidateItem(m_pHighlightItem);
  }
  m_pHighlightItem = item;
  if (item) {
    item->SetDropHighlighted(TRUE);
    main.m_wndTree->InvalidateItem(item);
  }
}

BOOL CVTOleDropTarget::OnDrop(CWnd* window, COleDataObject* data, DROPEFFECT, CPoint point) {
  CVelotuneDlg* main = nullptr;
  switch (PlaceOf(window, &main)) {
    case Place::MainWindow: return DropFiles(*main, true, data);
    case Place::SongList: return DropFiles(*main, false, data);
    case Place::Tree: return DropSongsOnTree(*main, data, point);
    default: return FALSE;
  }
}

BOOL CVTOleDropTarget::DropFiles(CVelotuneDlg& main, bool onMainWindow, COleDataObject* data) {
  // Songs dragged within the song list (or any text) are not moved.
  if (data && data->IsDataAvailable(CF_TEXT)) return FALSE;
  const QStringList files = DroppedFiles(data);
  if (files.isEmpty()) return TRUE;
  CMainDlg& controller = main.Controller();
  CVTMediaData& library = controller.m_mediaData;
  // A user play list on show stays selected and receives the files; otherwise the local music
  // entry is selected. The current node is read again afterwards because the selection can change
  // it.
  if (!IsUserPlaylist(controller.GetCurNode())) main.m_wndTree->Select(kLocalMusicEntry);
  IVTNode* node = controller.GetCurNode();
  CEditList* list = main.m_pSongList.get();
  if (!list) return FALSE;
  // Painting stays off until the loop is done. A return added in between must turn it back on, or
  // the list stops repainting.
  list->SetRedraw(FALSE);
  main.DeselectAllSongs();
  bool played = false;
  bool savedRowWritten = false;
  for (const QString& path : files) {
    if (!IsAudioFile(path)) continue;
    IMedia* song = controller.AddLocalFile(path, 0, 1);
    if (!song) continue;
    if (song->GetFlags() & (MEDIA_TEMPORARY | MEDIA_MISSING)) {
      library.KeepMedia(song);
      library.UpdateMediaInAllNodes(song, kFilterLocalLists);
    }
    if (!node) continue;
    // The saved row is written only if the play list accepts the song. Outside user play lists the
    // song is just added to the library.
    if (IsUserPlaylist(node) && node->OfferMedia(song, 0)) StoreListRow(library, node, song, savedRowWritten);
    // The item count is raised before the row is shown, so that a newly added row exists in the
    // list control.
    list->SetItemCountEx(LockedSongCount(library, node), LVSICF_NOINVALIDATEALL);
    const int row = LockedRowOf(library, *node->GetMediaList(), song);
    ShowSongRow(*list, row, -50);
    WriteListCount(main, node->GetName(), node);
    // Only the first song added starts playing, and only for a drop on the main window itself:
    // with a.txt, b.mp3 and c.mp3, b plays if it yields a song and c is just added.
    if (onMainWindow && !played) {
      played = true;
      controller.StopPlay();
      controller.m_nPlayIndex = row;
      list->SetPlayingItem(row);
      // Index, marked row and play list are all set before PlayMedia, so playback starts with them
      // already matching the song.
      controller.m_pPlayList = node->GetMediaList();
      controller.PlayMedia(song);
    }
  }
  main.SyncPlayingRow();
  list->SetRedraw(TRUE);
  list->SetFocus();
  return FALSE;
}

BOOL CVTOleDropTarget::DropSongsOnTree(CVelotuneDlg& main, COleDataObject* data, CPoint point) {
  IVTNode* target = main.m_wndTree->NodeFromPoint(point);
  // No leave follows a drop: a highlight left from an earlier list goes with every drop.
  if (!target) {
    SetHighlight(main, nullptr);
    return TRUE;
  }
  // Only user play lists take songs, as the drag over the tree shows.
  if (!IsUserPlaylist(target)) {
    SetHighlight(main, nullptr);
    return FALSE;
  }
  const std::optional<QByteArray> block = TextBlock(data);
  CMainDlg& controller = main.Controller();
  if (block) {
    // The dragged rows are positions in the list on show, so they are resolved against it and not
    // against the target.
    const MediaList* shown = controller.m_pShowList;
    IVTNode* source = controller.GetCurNode();
    const int sourceType = source ? source->GetType() : 0;
    const bool fromServiceList = source && (sourceType == NODE_SERVICE_LIST || sourceType == 52);
    CVTMediaData& library = controller.m_mediaData;
    bool savedRowWritten = false;
    for (const int row : DraggedRows(*block)) {
      IMedia* song = LockedEntry(library, shown, row);
      if (!song) continue;
      // Songs from these service lists go through the controller, others are offered to the target
      // directly. Either way a zero result means not taken, and no list row is stored.
      const bool taken = fromServiceList ? controller.AddMediaToNode(song, target) != 0 : target->OfferMedia(song, 0) != 0;
      if (taken) StoreListRow(library, target, song, savedRowWritten);
    }
  }
  SetHighlight(main, nullptr);
  return FALSE;
}
