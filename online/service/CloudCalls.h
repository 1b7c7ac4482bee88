#pragma once
// What the cloud play-list calls share: the post of an "o" document to the method endpoint
// with its failure reports, the signed-in user's session id, and the play-group id of a node.
// Any thread.

#include "online/service/CVTServiceClient.h"

#include <QString>
#include <memory>
#include <optional>

class IVTNode;
struct NodeGroupInfo;

// How a call reports its failures.
enum class CallReports {
  All,             // every failure of the common steps, with the call's kind
  UnreadableOnly,  // only a reply that cannot be parsed (kServiceReplyUnreadable)
};

// Posts `request` as "m=<method>&value=..." to the method endpoint with a zero-filled reply
// buffer of `bufferSize` bytes and parses the reply. 1 with the root in `reply`; else 2 (no
// connection), 3 (failed or empty) or 0 (unparsable, or no root element, which is never
// reported).
int CallMethod(const char* method, std::unique_ptr<TiXmlDocument> request, int bufferSize, int kind,
               CallReports reports, ServiceReply& reply);

// What a call sends of a cloud list.
struct CloudListFacts {
  QString name;
  int groupId = -1;
};
// The node's name and play-group id, taken while it is in the library (LiveNode.h); nothing
// once it has left.
std::optional<CloudListFacts> CloudListFactsOf(IVTNode* node);

// CVTConf::m_strVuid, read under the configuration's lock.
QString SessionId();

// Binds the group record to the service's play group `groupId` (the id and its text).
void SetGroupId(NodeGroupInfo& group, int groupId);
