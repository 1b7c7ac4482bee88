#include "online/http/CVTNetClient.h"

#include "core/Trace.h"
#include "online/http/CurlEasy.h"
#include "online/http/HttpLimits.h"
#include "online/http/HttpUrl.h"
#include "platform/text/AnsiText.h"

#include <QStringList>

namespace {

// Gathers a reply body without its leading and trailing line feeds (carriage returns stay) and
// refuses it, without growing further, once what remains would exceed the limit.
class ReplyCollector {
 public:
  explicit ReplyCollector(qsizetype limit) : m_limit(limit) {}

  bool Append(const char* data, size_t size) {
    for (size_t i = 0; i < size && !m_overflow; ++i) {
      const char c = data[i];
      if (c == '\n') {
        if (!m_bytes.isEmpty()) ++m_pendingLineFeeds;
        continue;
      }
      if (m_bytes.size() + m_pendingLineFeeds + 1 > m_limit) {
        m_overflow = true;
        break;
      }
      m_bytes.append(m_pendingLineFeeds, '\n');
      m_pendingLineFeeds = 0;
      m_bytes.append(c);
    }
    return !m_overflow;
  }

  bool Overflowed() const { return m_overflow; }
  QByteArray Take() { return std::move(m_bytes); }

 private:
  QByteArray m_bytes;
  qsizetype m_limit;
  qsizetype m_pendingLineFeeds = 0;
  bool m_overflow = false;
};

size_t CollectReply(char* data, size_t size, size_t count, void* collector) {
  const size_t bytes = size * count;
  return static_cast<ReplyCollector*>(collector)->Append(data, bytes) ? bytes : 0;
}

// One line of the header block as libcurl takes it: "name: value" in the ANSI code page. A
// header without a value is still sent; libcurl wants it written "name;".
QByteArray HeaderLine(const QString& line) {
  const qsizetype colon = line.indexOf(u':');
  if (colon > 0 && line.mid(colon + 1).trimmed().isEmpty()) return text::ToAnsi(line.left(colon)) + ';';
  return text::ToAnsi(line);
}

}  // namespace

CVTNetClient::CVTNetClient() = default;

CVTNetClient::~CVTNetClient() = default;

void CVTNetClient::SetUrl(const QString& url) {
  m_strUrl = url;
  const HttpAddress address = SplitHttpAddress(url);
  m_bSecure = address.secure;
  m_strHost = address.host;
  m_nPort = address.port;
  m_strObject = address.object;
}

bool CVTNetClient::Connect() {
  m_pConnection.reset();
  if (m_strHost.isEmpty() || m_nPort == 0) return false;
  auto connection = std::make_unique<CurlEasy>();
  if (!connection->Valid()) return false;
  m_pConnection = std::move(connection);
  return true;
}

int CVTNetClient::Post(const QString& body, QByteArray& reply, const QString& extraHeaders, qsizetype maxReplyBytes) {
  if (!m_pConnection) return 0;
  CurlEasy& request = *m_pConnection;
  CURL* handle = request.Handle();
  if (!request.Prepare(HttpAddress {m_bSecure, m_strHost, m_nPort, m_strObject}, GetHttpLimits().postTimeoutMs)) return 0;

  bool ok = request.AddHeader("Content-Type: application/x-www-form-urlencoded");
  // Each line of the block is one header; a line break can never start another one.
  for (const QString& line : QString(extraHeaders).replace(u'\r', u'\n').split(u'\n', Qt::SkipEmptyParts)) {
    ok = ok && request.AddHeader(HeaderLine(line));
  }
  // No "100 Continue" round trip for larger bodies.
  ok = ok && request.AddHeader("Expect:");
  // The program's name, unless the block names a User-Agent of its own.
  ok = ok && curl_easy_setopt(handle, CURLOPT_USERAGENT, "Sonvia") == CURLE_OK;

  const QByteArray bodyBytes = text::ToAnsi(body);
  ReplyCollector collector(maxReplyBytes);
  ok = ok && curl_easy_setopt(handle, CURLOPT_POST, 1L) == CURLE_OK;
  ok = ok && curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK;
  ok = ok && curl_easy_setopt(handle, CURLOPT_POSTFIELDS, bodyBytes.constData()) == CURLE_OK;
  ok = ok && curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(bodyBytes.size())) == CURLE_OK;
  ok = ok && curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &CollectReply) == CURLE_OK;
  ok = ok && curl_easy_setopt(handle, CURLOPT_WRITEDATA, &collector) == CURLE_OK;
  if (!ok) return 0;

  const CURLcode result = request.Perform();
  if (result == CURLE_OPERATION_TIMEDOUT) {
    TraceW("timeout");
    return 0;
  }
  // A reply cut short is no reply, whatever part of it came.
  if (result != CURLE_OK) return 0;
  // Only a 2xx reply answers the call. A redirect is not followed (a POST would come back as
  // another request, or another server's reply), and its own body is no answer either.
  const long status = request.ResponseCode();
  if (status < 200 || status > 299 || collector.Overflowed()) return 0;
  reply = collector.Take();
  return static_cast<int>(reply.size());
}

void CVTNetClient::Close() { m_pConnection.reset(); }
