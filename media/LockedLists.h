#pragma once
// Reads of a song list that a worker thread may be filing songs into (the scans append to
// the library's and the nodes' lists under the library lock; an append can move the entries):
// each read holds the library lock. For the user-interface thread, which must not see a list
// half moved.

#include "media/MediaContainers.h"

class CVTMediaData;

// The entry of `list` at `row`; null without a list or for a row outside it.
IMedia* LockedEntry(CVTMediaData& library, const MediaList* list, int row);
// The number of entries; 0 without a list.
int LockedCount(CVTMediaData& library, const MediaList* list);
// The number of songs of `node` (IVTNode::GetMediaCount); 0 without a node.
int LockedSongCount(CVTMediaData& library, IVTNode* node);
// The first row of `song` in `list`, or the list's size when absent.
int LockedRowOf(CVTMediaData& library, const MediaList& list, IMedia* song);
