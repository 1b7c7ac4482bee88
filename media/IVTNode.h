#pragma once
// A node of the navigation tree: its children (owned), its song list with an index by
// song key, its properties, and the list builder that decides which songs it takes.
// Songs are plain pointers: a node never adds or releases references.
//
// Threading: no lock of its own. Library operations reach nodes under the library lock;
// the views and the tree control read them on the user-interface thread.

#include "media/MediaContainers.h"

#include <QString>

class IMedia;
struct NodeGroupInfo;
struct NodeInfo;

class IVTNode {
 public:
  // Destroys the children depth-first, then the builder and the node's own containers.
  virtual ~IVTNode() = default;

  virtual int GetChildCount() = 0;
  virtual int GetMediaCount() = 0;
  // nullptr when the index is outside 0 .. count - 1.
  virtual IVTNode* GetChild(int index) = 0;
  virtual IMedia* GetMedia(unsigned int index) = 0;
  // 0 without builder or outside the list, else the builder's answer.
  virtual int QueryMedia(unsigned int index) = 0;
  virtual IVTNode* GetParent() = 0;
  // Sets the parent pointer only.
  virtual void SetParent(IVTNode* parent) = 0;
  // Inserts before the child at `position` (the child count appends); 0 when the position
  // is past the count or a child of that name exists, else 1. The child's parent is not set.
  virtual int InsertChild(IVTNode* child, unsigned int position) = 0;
  // Appends; 0 when a child of that name exists, else 1. The child's parent is not set.
  virtual int AddChild(IVTNode* child) = 0;
  // Hands the song to the builder: 1 when the list took it, 0 otherwise or without builder.
  // `flag` is passed through (the loaders pass 1, everyone else 0).
  virtual int OfferMedia(IMedia* song, int flag) = 0;
  // Appends the song to the list (not to the Gid map) unless it is listed already.
  virtual void AppendMedia(IMedia* song) = 0;
  // Takes a child out and destroys it; a node that is not a child is left alone.
  virtual void RemoveChild(IVTNode* child) = 0;
  // Tells the builder, then drops the song from the Gid map and the list.
  virtual void RemoveMedia(IMedia* song) = 0;
  // The child recorded under that name (case-sensitive), or nullptr.
  virtual IVTNode* FindChild(const QString& name) = 0;
  virtual NodeList* GetChildren() = 0;
  // The song list: the node's own, or the one lent with SetMediaList.
  virtual MediaList* GetMediaList() = 0;
  // Uses a vector that another object owns; the node never clears or frees it.
  virtual void SetMediaList(MediaList* list) = 0;
  virtual MediaMap* GetMediaMap() = 0;
  // Songs with a local path and a saved cover, and with a local path and stored lyrics.
  virtual int CountCoveredMedia() = 0;
  virtual int CountLyricMedia() = 0;
  virtual const QString& GetId() = 0;
  virtual void SetId(const QString& id) = 0;
  virtual const QString& GetName() = 0;
  // Also keeps the parent's children-by-name in step.
  virtual void SetName(const QString& name) = 0;
  virtual void SetCondition(const QString& condition) = 0;
  virtual const QString& GetCondition() = 0;
  virtual void SetDisplayType(const QString& displayType) = 0;
  virtual const QString& GetDisplayType() = 0;
  virtual int GetEdit() = 0;
  virtual void SetEdit(int edit) = 0;
  virtual int GetType() = 0;
  virtual void SetType(int type) = 0;
  virtual int GetIconId() = 0;
  virtual void SetIconId(int iconId) = 0;
  virtual NodeInfo* GetNodeInfo() = 0;
  virtual NodeGroupInfo* GetGroupInfo() = 0;
  // Re-records a child that was recorded under `oldName` under its current name (unless a
  // sibling holds that name): 1, or 0 when that child is not recorded under `oldName`.
  virtual int RenameChild(IVTNode* child, const QString& oldName) = 0;
};
