#include "media/LockedLists.h"

#include "media/IVTNode.h"
#include "media/VTMediaData.h"

#include <algorithm>
#include <mutex>

IMedia* LockedEntry(CVTMediaData& library, const MediaList* list, int row) {
  std::lock_guard<CVTMediaData> hold(library);
  if (!list || row < 0 || row >= static_cast<int>(list->size())) return nullptr;
  return (*list)[static_cast<size_t>(row)];
}

int LockedCount(CVTMediaData& library, const MediaList* list) {
  std::lock_guard<CVTMediaData> hold(library);
  return list ? static_cast<int>(list->size()) : 0;
}

int LockedSongCount(CVTMediaData& library, IVTNode* node) {
  std::lock_guard<CVTMediaData> hold(library);
  return node ? node->GetMediaCount() : 0;
}

int LockedRowOf(CVTMediaData& library, const MediaList& list, IMedia* song) {
  std::lock_guard<CVTMediaData> hold(library);
  return static_cast<int>(std::find(list.begin(), list.end(), song) - list.begin());
}
