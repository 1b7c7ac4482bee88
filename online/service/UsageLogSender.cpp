// The usage events of the controller's service client and their sender thread.

#include "online/service/CVTServiceClient.h"

#include "core/Trace.h"
#include "online/http/CVTCINet.h"
#include "online/http/HttpLimits.h"
#include "online/service/CVTServiceHost.h"
#include "online/service/UsageEvents.h"

#include <system_error>

namespace {

// The events ignore their reply; this is the buffer it lands in.
constexpr int kUsageReplyBytes = 1024;

}  // namespace

void CVTServiceClient::AddUsageLog(QStringView type, const QString& f1, const QString& f2, const QString& f3,
                                   const QString& f4, const QString& f5, const QString& f6) {
  const QString endpoint = CVTServiceHost::ServiceUrl(kMethodEndpointPath);
  if (endpoint.isEmpty()) return;
  std::unique_ptr<UrlNode> node = m_nodePool.Get();
  if (!node->SetUrl(BuildUsageLogUrl(endpoint, type, f1, f2, f3, f4, f5, f6))) {
    // A cut address would send a different event.
    TraceW("usage event %ls dropped: address too long", qUtf16Printable(type.toString()));
    m_nodePool.Put(std::move(node));
    return;
  }
  if (m_urlQueue.Push(node) == 0) {
    m_nodePool.Put(std::move(node));
    return;
  }
  if (m_bRunning.load() != 0 || m_senderThread.joinable()) return;
  m_bRunning = 1;
  try {
    m_senderThread = std::thread(UsageLogThreadProc, this);
  } catch (const std::system_error& error) {
    m_bRunning = 0;
    TraceA("usage sender not started: %s", error.what());
  }
}

int UsageLogThreadProc(CVTServiceClient* client) {
  // The destructor's clearing of m_bRunning also ends a check or post in flight.
  const ScopedTransferStop stop(client->m_bRunning);
  while (client->m_bRunning.load() != 0) {
    // Idle, the sender sleeps until an event arrives or the client stops it.
    std::unique_ptr<UrlNode> node = client->m_urlQueue.WaitPop(client->m_bRunning);
    if (!node) continue;
    const QString url = node->Url();
    CVTCINet net;
    if (net.IsConnected(url) >= 1) {
      char reply[kUsageReplyBytes] = {};
      CVTServiceClient::PostRequest(net, url, nullptr, QString(), reply, kUsageReplyBytes, nullptr);
    }
    client->m_nodePool.Put(std::move(node));
  }
  client->m_bRunning = 0;
  return 0;
}
