// The play-group calls: a cloud list is created, renamed and deleted on the service.

#include "media/IVTNode.h"
#include "media/NodeInfo.h"
#include "media/NodeTypes.h"
#include "online/service/CVTServiceClient.h"
#include "online/service/CloudCalls.h"
#include "online/service/LiveNode.h"
#include "online/service/ReplyFields.h"
#include "online/service/ServiceDocuments.h"
#include "online/service/ServiceErrors.h"

#include <optional>

namespace {

constexpr int kPlayGroupReplyBytes = 10240;

// Valid only after CallMethod returned kServiceHandled, which guarantees a root. A missing
// "result" gives an empty optional, which never equals 1.
bool ResultIsOne(const ServiceReply& reply) { return ChildNumber(reply.document.RootElement(), "result") == 1; }

}  // namespace

// Creates the list on the service under the node's name, then turns the node into a service list
// carrying the new group id. Success is 1 alone: the codes 2 and 3 of a failed call are nonzero
// too.
int CVTServiceClient::AddPlayGroup(IVTNode* node) {
  if (SessionId().isEmpty()) return 0;
  const std::optional<CloudListFacts> facts = CloudListFactsOf(node);
  if (!facts) return 0;

  TiXmlElement* root = nullptr;
  auto request = NewMethodDocument("addplaygroup", root);
  AddField(root, "GroupName", facts->name);
  ServiceReply reply;
  const int call =
      CallMethod("addplaygroup", std::move(request), kPlayGroupReplyBytes, kServiceCallGeneral, CallReports::All, reply);
  if (call != kServiceHandled) return call;
  if (!ResultIsOne(reply)) return 0;

  const std::optional<int> groupId = ChildNumber(reply.document.RootElement(), "objId");
  // The node is looked up again because it may have left the library during the request; it then
  // stays untouched and the result is 0, whatever the service answered.
  const CLiveNode live(node);
  if (!live.Get()) return 0;
  if (groupId) SetGroupId(*live.Get()->GetGroupInfo(), *groupId);
  live.Get()->SetType(NODE_SERVICE_LIST);
  live.Get()->SetIconId(-1);
  return 1;
}

// Sends the name the node has now, so the node must be renamed before this call.
int CVTServiceClient::RenamePlayGroup(IVTNode* node) {
  if (SessionId().isEmpty()) return 0;
  const std::optional<CloudListFacts> facts = CloudListFactsOf(node);
  if (!facts) return 0;

  TiXmlElement* root = nullptr;
  auto request = NewMethodDocument("updateplaygroupname", root);
  AddField(root, "GroupId", facts->groupId);
  AddField(root, "NewGroupName", facts->name);
  ServiceReply reply;
  const int call = CallMethod("updateplaygroupname", std::move(request), kPlayGroupReplyBytes, kServiceCallGeneral,
                              CallReports::All, reply);
  if (call != kServiceHandled) return call;
  return ResultIsOne(reply) ? 1 : 0;
}

// Takes the id instead of the node, so the node may be gone already. The reply's "result" is not
// read: 1 means that a reply with a root arrived.
int CVTServiceClient::DeletePlayGroup(int groupId) {
  TiXmlElement* root = nullptr;
  auto request = NewMethodDocument("deleteplaygroup", root);
  AddField(root, "GroupId", groupId);
  ServiceReply reply;
  return CallMethod("deleteplaygroup", std::move(request), kPlayGroupReplyBytes, kServiceCallGeneral, CallReports::All,
                    reply);
}

int CVTServiceClient::GetPlayGroupOfUser(IVTNode*) { return 0; }
