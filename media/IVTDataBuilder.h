#pragma once
// The list filter of a node: decides whether an offered song enters the node's list. The
// song list and the Gid map are the node's; the builder gets them with every call. A
// builder never adds or releases references and has no lock (it runs on the offering
// thread, under the library lock outside start-up).

#include "media/MediaContainers.h"

class IMedia;
class IVTNode;

class IVTDataBuilder {
 public:
  virtual ~IVTDataBuilder() = default;
  // 1 when the song was appended to the list (and entered in the Gid map), else 0 (also
  // for nullptr). A builder may drop a listed song that no longer belongs (still 0).
  virtual int AddMedia(IMedia* song, MediaList* list, MediaMap* gidMap, int flag) = 0;
  virtual void UpdateMedia(IMedia* song, MediaList* list, MediaMap* gidMap) = 0;
  // Called before the node drops the song: forgets what the builder recorded of it.
  virtual void RemoveMedia(IMedia* song, MediaList* list, MediaMap* gidMap) = 0;
  virtual int QueryMedia(unsigned int index, MediaList* list) = 0;
  virtual void SetOwner(IVTNode* owner) = 0;
};
