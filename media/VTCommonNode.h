#pragma once
// The one implementation of IVTNode (see IVTNode.h for the operations and the threading
// rule). The node owns its children, its builder, its own song list and Gid map and its
// two information records.

#include "media/IVTDataBuilder.h"
#include "media/IVTNode.h"
#include "media/NodeInfo.h"

#include <memory>

class CVTCommonNode : public IVTNode {
 public:
  // Type -1; the builder (may be nullptr) is owned and told its owner.
  explicit CVTCommonNode(IVTDataBuilder* builder);
  // No builder, type -2.
  CVTCommonNode();
  ~CVTCommonNode() override;
  CVTCommonNode(const CVTCommonNode&) = delete;
  CVTCommonNode& operator=(const CVTCommonNode&) = delete;

  int GetChildCount() override;
  int GetMediaCount() override;
  IVTNode* GetChild(int index) override;
  IMedia* GetMedia(unsigned int index) override;
  int QueryMedia(unsigned int index) override;
  IVTNode* GetParent() override;
  void SetParent(IVTNode* parent) override;
  int InsertChild(IVTNode* child, unsigned int position) override;
  int AddChild(IVTNode* child) override;
  int OfferMedia(IMedia* song, int flag) override;
  void AppendMedia(IMedia* song) override;
  void RemoveChild(IVTNode* child) override;
  void RemoveMedia(IMedia* song) override;
  IVTNode* FindChild(const QString& name) override;
  NodeList* GetChildren() override;
  MediaList* GetMediaList() override;
  void SetMediaList(MediaList* list) override;
  MediaMap* GetMediaMap() override;
  int CountCoveredMedia() override;
  int CountLyricMedia() override;
  const QString& GetId() override;
  void SetId(const QString& id) override;
  const QString& GetName() override;
  void SetName(const QString& name) override;
  void SetCondition(const QString& condition) override;
  const QString& GetCondition() override;
  void SetDisplayType(const QString& displayType) override;
  const QString& GetDisplayType() override;
  int GetEdit() override;
  void SetEdit(int edit) override;
  int GetType() override;
  void SetType(int type) override;
  int GetIconId() override;
  void SetIconId(int iconId) override;
  NodeInfo* GetNodeInfo() override;
  NodeGroupInfo* GetGroupInfo() override;
  int RenameChild(IVTNode* child, const QString& oldName) override;

 private:
  CVTCommonNode(IVTDataBuilder* builder, int type);

  std::unique_ptr<IVTDataBuilder> m_builder;
  int m_edit = 0;
  int m_type;
  QString m_id;
  int m_iconId = -1;
  QString m_condition;
  QString m_displayType;
  QString m_name;
  NodeList m_children;
  NodeMap m_childrenByName;
  MediaList m_ownList;
  MediaList* m_mediaList = &m_ownList;
  MediaMap m_mediaMap;
  IVTNode* m_parent = nullptr;
  NodeInfo m_nodeInfo;
  NodeGroupInfo m_groupInfo;
};
