#include "online/service/CVTServiceClient.h"

#include "core/VTConf.h"
#include "core/XmlLimits.h"
#include "online/http/CVTCINet.h"
#include "online/http/CVTUrlEncode.h"
#include "online/service/CVTServiceHost.h"
#include "online/service/ServiceErrors.h"
#include "platform/text/AnsiText.h"

#include <QStringList>
#include <algorithm>
#include <mutex>
#include <string_view>

namespace {

// A value as one header line can carry it: a line break would end the header and start another.
QString HeaderValue(QString value, bool emptyAsZero) {
  value.replace(u'\r', u' ').replace(u'\n', u' ');
  if (emptyAsZero && value.isEmpty()) return QStringLiteral("0");
  return value;
}

// A reply that declares UTF-8 has what stands between its declaration and its root blanked.
// Only the first tag (the declaration) counts: an "encoding" further on must not blank the
// text of the root.
void BlankAfterUtf8Declaration(char* reply, int length) {
  const std::string_view text(reply, static_cast<size_t>(length));
  const size_t close = text.find('>');
  if (close == std::string_view::npos) return;
  const std::string_view key = "encoding=\"";
  const size_t keyAt = text.find(key, 1);
  if (keyAt == std::string_view::npos) return;
  const size_t valueAt = keyAt + key.size();
  const size_t closing = text.find('"', valueAt);
  if (closing == std::string_view::npos || closing > close) return;
  if (QByteArray(text.data() + valueAt, static_cast<qsizetype>(closing - valueAt)).toLower() != "utf-8") return;
  const size_t open = text.find('<', close + 1);
  const size_t end = open == std::string_view::npos ? text.size() : open;
  for (size_t i = close + 1; i < end; ++i) reply[i] = ' ';
}

}  // namespace

CVTServiceClient::CVTServiceClient() = default;

CVTServiceClient::~CVTServiceClient() {
  m_bRunning = 0;
  m_urlQueue.Wake();
  if (m_senderThread.joinable()) m_senderThread.join();
}

void CVTServiceClient::BuildHeaders(QString& headers) {
  CVTConf& conf = *CVTConf::GetInstance();
  // The user-information thread writes the account fields meanwhile.
  std::unique_lock<std::recursive_mutex> hold(conf.m_lock);
  const RunIds ids = CVTServiceHost::GetRunIds();
  QString mac = conf.m_strMac;
  mac.replace(u':', u'-');
  const std::pair<const char*, QString> lines[] = {
      {"appclientid", HeaderValue(conf.m_strClientId, false)},
      {"appuid", HeaderValue(ids.strRunId, true)},
      {"appver", QStringLiteral("1.0")},
      {"appmail", HeaderValue(conf.m_strEmail, true)},
      {"appclientip", HeaderValue(ids.strClientIp, true)},
      {"appclientgate", HeaderValue(ids.strGatewayIp, true)},
      {"appmac", HeaderValue(mac, true)},
      {"apptpid", HeaderValue(conf.m_strTpid, false)},
      {"appuserid", HeaderValue(conf.m_strUserId, true)},
      {"appnickname", HeaderValue(conf.m_strNickName, true)},
      {"appregmail", HeaderValue(conf.m_strRegMail, true)},
      {"appmacuserid", HeaderValue(conf.m_strMacUserId, true)},
      {"apphostid", HeaderValue(conf.m_strHostId, true)},
      {"vuid", HeaderValue(conf.m_strVuid, true)},
      {"User-Agent", QStringLiteral("1.0")},
  };
  hold.unlock();
  QStringList block;
  for (const auto& [name, value] : lines) block.append(QLatin1String(name) + QStringLiteral(": ") + value);
  headers = block.join(QStringLiteral("\r\n"));
}

int CVTServiceClient::PostRequest(CVTCINet& net, const QString& url, std::unique_ptr<TiXmlDocument> request,
                                  const QString& bodyPrefix, char* reply, int capacity, int* replyLength) {
  if (CVTServiceHost::IsExiting()) return 0;
  // The header block carries the session id and the user's number.
  if (!CVTServiceHost::MaySend(url, "service request")) return 0;

  QByteArray printed;
  if (request) {
    try {
      TiXmlPrinter printer;
      request->Accept(&printer);
      printed = QByteArray(printer.CStr(), static_cast<qsizetype>(printer.Size()));
    } catch (...) {
      return 0;
    }
    request.reset();
  }

  QString headers;
  BuildHeaders(headers);
  net.SetHeaders(headers);

  QString body = bodyPrefix;
  if (!printed.isEmpty()) {
    // The document's texts are ANSI; it travels as UTF-8 whatever its declaration says.
    body += QString::fromLatin1(CVTUrlEncode().Encode(text::ToUtf8(text::FromAnsi(printed))));
  }

  int length = 0;
  if (net.Post(url, reply, capacity, length, body) == 0) {
    if (replyLength) *replyLength = 0;
    return 0;
  }
  if (replyLength) *replyLength = length;
  BlankAfterUtf8Declaration(reply, length);
  return 1;
}

int CVTServiceClient::CallService(const QString& url, std::unique_ptr<TiXmlDocument> request,
                                  const QString& bodyPrefix, int bufferSize, int kind, ServiceReply& reply,
                                  bool reportErrors) {
  auto report = [&](int failure) {
    if (reportErrors) CVTServiceHost::PostServiceError(failure, kind);
  };
  CVTCINet net;
  if (net.IsConnected(url) < 1) {
    report(kServiceNoConnection);
    return kServiceUnreachable;
  }
  reply.buffer.assign(static_cast<size_t>(bufferSize > 0 ? bufferSize : 0), '\0');
  reply.nLength = 0;
  if (PostRequest(net, url, std::move(request), bodyPrefix, reply.buffer.data(), bufferSize, &reply.nLength) == 0 ||
      reply.nLength == 0) {
    report(kServiceRequestFailed);
    return kServiceFailed;
  }
  const int parsed = ParseReply(reply);
  if (parsed == kServiceUnparsable) report(kServiceReplyUnreadable);
  return parsed;
}

int CVTServiceClient::ParseReply(ServiceReply& reply) {
  const int length = std::clamp(reply.nLength, 0, static_cast<int>(reply.buffer.size()));
  if (!ParseXmlDocument(reply.document, QByteArrayView(reply.buffer.data(), length), TIXML_ENCODING_UNKNOWN,
                        QStringLiteral("service reply"))) {
    return kServiceUnparsable;
  }
  return reply.document.RootElement() ? kServiceHandled : kServiceNoRoot;
}
