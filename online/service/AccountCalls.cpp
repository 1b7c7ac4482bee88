// The account calls of a session: the keep-alive and the user information after a login.

#include "core/VTConf.h"
#include "core/VTMessages.h"
#include "online/http/CVTCINet.h"
#include "online/http/CVTUrlEncode.h"
#include "online/service/CVTServiceClient.h"
#include "online/service/CVTServiceHost.h"
#include "online/service/CloudCalls.h"
#include "online/service/ReplyFields.h"
#include "online/service/ServiceErrors.h"
#include "online/service/ServiceTasks.h"
#include "online/service/TaskHost.h"
#include "platform/text/AnsiText.h"
#include "platform/win/WinUser.h"

#include <array>
#include <mutex>
#include <vector>

namespace {

constexpr int kAccountReplyBytes = 1024;

// "id=" and the session id, percent-encoded so that it stays one form field whatever it holds.
QString SessionBody(const QString& sessionId) {
  return QStringLiteral("id=") + QString::fromLatin1(CVTUrlEncode().Encode(text::ToUtf8(sessionId)));
}

// The first eight fields of the user information, each ended by "$"; a field without its "$"
// and those after it stay empty.
std::array<QString, 8> UserInfoFields(const QString& reply) {
  std::array<QString, 8> fields;
  qsizetype at = 0;
  for (QString& field : fields) {
    const qsizetype end = reply.indexOf(u'$', at);
    if (end < 0) break;
    field = reply.mid(at, end - at);
    at = end + 1;
  }
  return fields;
}

}  // namespace

void CVTServiceClient::KeepSession() {
  const QString url = CVTServiceHost::ServiceUrl(kSessionPath);
  CVTCINet net;
  if (net.IsConnected(url) < 1) return;
  std::vector<char> reply(kAccountReplyBytes, '\0');
  int length = 0;
  PostRequest(net, url, nullptr, SessionBody(SessionId()), reply.data(), kAccountReplyBytes, &length);
}

int UserInfoThreadProc(const QString& loginResult) {
  if (loginResult.isEmpty()) return -1;
  const QString url = CVTServiceHost::ServiceUrl(kUserInfoPath);
  CVTCINet net;
  if (net.IsConnected(url) < 1) {
    CVTServiceHost::PostServiceError(kServiceNoConnection, kServiceCallUserInfo);
    return kServiceUnreachable;
  }
  CVTConf& conf = *CVTConf::GetInstance();
  {
    std::lock_guard<std::recursive_mutex> hold(conf.m_lock);
    conf.m_strVuid = loginResult;
  }
  StartServiceTask(service_task::kCheckPlayGroups);

  std::vector<char> reply(kAccountReplyBytes, '\0');
  int length = 0;
  if (CVTServiceClient::PostRequest(net, url, nullptr, SessionBody(loginResult), reply.data(), kAccountReplyBytes,
                                    &length) == 0 ||
      length == 0) {
    CVTServiceHost::PostServiceError(kServiceRequestFailed, kServiceCallUserInfo);
    return kServiceFailed;
  }
  const std::array<QString, 8> fields = UserInfoFields(text::FromAnsi(reply.data(), length));
  {
    std::lock_guard<std::recursive_mutex> hold(conf.m_lock);
    if (LeadingNumber(fields[0]) == 0) conf.m_nUserFlag = 1;
    conf.m_strUserId = fields[1];
    conf.m_strNickName = fields[3];
  }
  ::SendMessage(CVTTaskHost::ControllerWindow(), WM_VT_USER_INFO_READY, 0, 0);
  return kServiceHandled;
}
