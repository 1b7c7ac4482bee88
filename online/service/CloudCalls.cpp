/*
 * Wraps CVTServiceClient::CallService for the cloud list calls and copies the facts they send out
 * of the library and the configuration, so that a caller holds plain values while it waits for a
 * reply.
 */
#include "online/service/CloudCalls.h"

#include "core/VTConf.h"
#include "media/IVTNode.h"
#include "media/NodeInfo.h"
#include "online/service/CVTServiceHost.h"
#include "online/service/LiveNode.h"
#include "online/service/ServiceErrors.h"

#include <mutex>

int CallMethod(const char* method, std::unique_ptr<TiXmlDocument> request, int bufferSize, int kind,
               CallReports reports, ServiceReply& reply) {
  const QString prefix = QStringLiteral("m=") + QLatin1String(method) + QStringLiteral("&value=");
  const bool reportAll = reports == CallReports::All;
  const int call = CVTServiceClient::CallService(CVTServiceHost::ServiceUrl(kMethodEndpointPath), std::move(request),
                                                 prefix, bufferSize, kind, reply, reportAll);
  // With UnreadableOnly the client is told not to report, so this one failure is posted here. The
  // test must precede the mapping below, which gives a reply without root the same code.
  if (call == kServiceUnparsable && !reportAll) CVTServiceHost::PostServiceError(kServiceReplyUnreadable, kind);
  return call == kServiceNoRoot ? kServiceUnparsable : call;
}

std::optional<CloudListFacts> CloudListFactsOf(IVTNode* node) {
  const CLiveNode live(node);
  if (!live.Get()) return std::nullopt;
  return CloudListFacts {live.Get()->GetName(), live.Get()->GetGroupInfo()->GroupId};
}

QString SessionId() { return CVTConf::GetInstance()->GetSignedInUser().strVuid; }

void SetGroupId(NodeGroupInfo& group, int groupId) {
  group.GroupId = groupId;
  group.Texts[0] = QString::number(groupId);
}
