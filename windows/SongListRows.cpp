#include "windows/SongListRows.h"

#include "core/UIText.h"
#include "controller/MainDlg.h"
#include "media/IMedia.h"
#include "media/IVTNode.h"
#include "media/LockedLists.h"
#include "media/NodeInfo.h"
#include "media/VTMediaData.h"
#include "platform/win/DragDrop.h"
#include "platform/text/AnsiText.h"
#include "ui/EditList.h"
#include "windows/VelotuneDlg.h"

QString ListCountText(const QString& name, int count, int libraryCount) {
  return text::Format(g_UIText.ListCountFormat.Str(), qUtf8Printable(name), count, libraryCount);
}

void WriteListCount(CVelotuneDlg& dlg, const QString& name, IVTNode* node) {
  if (!node) return;
  CVTMediaData& data = dlg.Controller().m_mediaData;
  dlg.SetControlText(&dlg.m_stcStatus, ListCountText(name, LockedSongCount(data, node),
                                                     LockedCount(data, data.GetLocalMediaList())));
}

void ShowSongRow(CEditList& list, int row, int offset) {
  CRect rect;
  list.GetItemRect(row, &rect, LVIR_BOUNDS);
  list.Scroll(CSize(0, rect.top + offset));
  list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

bool HasValidSelection(const CEditList& list) {
  const UINT selected = list.GetSelectedCount();
  return selected > 0 && selected <= static_cast<UINT>(list.GetItemCount());
}

MediaList SelectedSongs(CVTMediaData& library, const CEditList& list, const MediaList* shown) {
  MediaList songs;
  if (!shown) return songs;
  const int rows = list.GetItemCount();
  POSITION position = list.GetFirstSelectedItemPosition();
  while (position) {
    const int row = list.GetNextSelectedItem(position);
    if (row >= rows) continue;
    if (IMedia* song = LockedEntry(library, shown, row)) songs.push_back(song);
  }
  return songs;
}

void StoreListRow(CVTMediaData& library, IVTNode* node, IMedia* song, bool& savedRowWritten) {
  library.SetNodeSong(node, song, 1);
  if (savedRowWritten || !(song->GetFlags() & MEDIA_SERVICE)) return;
  savedRowWritten = true;
  node->GetNodeInfo()->RowWritten = 1;
  library.SaveNodeRow(node, QString());
}

QStringList DroppedNames(HDROP drop) {
  constexpr UINT kRoom = 4096;
  QStringList names;
  const UINT count = ::DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    if (::DragQueryFile(drop, i, nullptr, 0) >= kRoom) continue;
    QString name;
    ::DragQueryFile(drop, i, &name, kRoom);
    names.append(name);
  }
  return names;
}
