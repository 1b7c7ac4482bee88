#pragma once
// Row work on the main window's song list that the tree, the list menu, the add commands and
// the drop target share: the count label, finding a song's row, showing an added song's row,
// and the songs of the selected rows. User-interface thread.

#include "media/MediaContainers.h"
#include "platform/win/WinTypes.h"
#include "core/DirectUIPath.h"

#include <QString>
#include <QStringList>

class CEditList;
class CVTMediaData;
class CVelotuneDlg;
class IMedia;
class IVTNode;

// The local-music entry of the tree, which the add commands and drops show first.
inline const DirectUIPath kLocalMusicEntry{1, 0, -1, QString()};
// CVTMediaData::UpdateMediaInAllNodes's filter of every list but the condition lists.
inline constexpr int kFilterLocalLists = -2;

// "%s/总数:%d/%d": the list's name, its song count and the library's song count.
QString ListCountText(const QString& name, int count, int libraryCount);
// Writes the count label of `node` (named by `name`) through CVelotuneDlg::SetControlText.
void WriteListCount(CVelotuneDlg& dlg, const QString& name, IVTNode* node);
// Scrolls the list vertically by the row's top plus `offset` pixels, then selects and focuses
// the row.
void ShowSongRow(CEditList& list, int row, int offset);
// Selected rows exist and the control reports no more of them than rows.
bool HasValidSelection(const CEditList& list);
// The songs of the selected rows inside the control's row count, in selection order, from the
// shown list (read under the library lock); empty without one.
MediaList SelectedSongs(CVTMediaData& library, const CEditList& list, const MediaList* shown);
// Stores the list row of a song that `node` has taken; for the first service song of a run
// (`savedRowWritten` still false) the node's row is marked saved and written again.
void StoreListRow(CVTMediaData& library, IVTNode* node, IMedia* song, bool& savedRowWritten);
// The names of a file drop, in order; names too long for the reader's room (4096 characters)
// are skipped, never cut. The drop stays the caller's.
QStringList DroppedNames(HDROP drop);
