#include "platform/audio/HttpDownload.h"

#include "platform/audio/Bass.h"
#include "platform/net/HttpTrust.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <strings.h>
#include <curl/curl.h>

namespace audio {

namespace {

std::once_flag g_curlInit;

std::int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The buffer grows as data arrives; a length the server announces is reserved up to this.
constexpr std::int64_t kMaxReserve = std::int64_t(32) << 20;
// How often the transfer thread looks at its interrupt flag and its idle time.
constexpr int kPollMs = 100;

}  // namespace

HttpDownload::HttpDownload(const std::string& url, const NetTimeouts& timeouts)
    : m_url(url), m_timeouts(timeouts) {
  static_assert(sizeof m_curlError >= CURL_ERROR_SIZE);
  std::call_once(g_curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  CURL* easy = curl_easy_init();
  CURLM* multi = curl_multi_init();
  if (!easy || !multi) {
    if (easy) curl_easy_cleanup(easy);
    if (multi) curl_multi_cleanup(multi);
    m_phase = Phase::Failed;
    m_error = BASS_ERROR_MEM;
    return;
  }
  curl_easy_setopt(easy, CURLOPT_URL, m_url.c_str());
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  ApplyHttpTrust(easy, strncasecmp(m_url.c_str(), "https://", 8) == 0);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, m_curlError);
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(easy, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);  // one transfer per handle: close after it
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_timeouts.connectMs));
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &HttpDownload::OnHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpDownload::OnData);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
  curl_multi_add_handle(multi, easy);
  m_easy = easy;
  m_multi = multi;
  m_thread = std::thread(&HttpDownload::Run, this);
}

HttpDownload::~HttpDownload() {
  Shutdown();
  if (m_multi) {
    curl_multi_remove_handle(static_cast<CURLM*>(m_multi), static_cast<CURL*>(m_easy));
    curl_easy_cleanup(static_cast<CURL*>(m_easy));
    curl_multi_cleanup(static_cast<CURLM*>(m_multi));
  }
}

void HttpDownload::Run() {
  CURLM* multi = static_cast<CURLM*>(m_multi);
  // Idle time is counted from the start until the first byte (connecting included), then
  // between bytes.
  std::int64_t lastActivity = NowMs();
  std::int64_t seenBytes = 0;
  bool sawAnswer = false;
  std::int64_t idleLimit = std::int64_t(m_timeouts.connectMs) + m_timeouts.readMs;
  for (;;) {
    int running = 0;
    if (curl_multi_perform(multi, &running) != CURLM_OK) {
      Finish(Phase::Failed, BASS_ERROR_UNKNOWN);
      return;
    }
    if (!running) break;
    bool interrupted = false;
    {
      std::lock_guard lock(m_mutex);
      interrupted = m_interrupted;
      const std::int64_t bytes = static_cast<std::int64_t>(m_data.size());
      if (bytes != seenBytes || m_answered != sawAnswer) {
        seenBytes = bytes;
        sawAnswer = m_answered;
        lastActivity = NowMs();
        idleLimit = m_timeouts.readMs;
      }
    }
    if (interrupted) {
      Finish(Phase::Failed, BASS_ERROR_UNKNOWN);
      return;
    }
    if (NowMs() - lastActivity > idleLimit) {
      Finish(Phase::Failed, BASS_ERROR_TIMEOUT);
      return;
    }
    curl_multi_poll(multi, nullptr, 0, kPollMs, nullptr);
  }

  CURLcode result = CURLE_OK;
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
    if (msg->msg == CURLMSG_DONE) result = msg->data.result;
  }
  if (result == CURLE_OK) {
    Finish(Phase::Complete, BASS_OK);
  } else if (result == CURLE_OPERATION_TIMEDOUT) {
    Finish(Phase::Failed, BASS_ERROR_TIMEOUT);
  } else if (IsTlsFailure(result)) {
    {
      std::lock_guard lock(m_mutex);
      m_failure = TlsFailureText(static_cast<CURL*>(m_easy), result, m_curlError);
    }
    Finish(Phase::Failed, BASS_ERROR_SSL);
  } else {
    Finish(Phase::Failed, BASS_ERROR_FILEOPEN);
  }
}

void HttpDownload::Finish(Phase phase, int error) {
  std::lock_guard lock(m_mutex);
  m_phase = phase;
  if (!m_answered) m_error = error;
  m_changed.notify_all();
}

size_t HttpDownload::OnHeader(char* data, size_t size, size_t count, void* self) {
  auto* me = static_cast<HttpDownload*>(self);
  const size_t bytes = size * count;
  const bool endOfHeaders = (bytes == 2 && data[0] == '\r' && data[1] == '\n') ||
                            (bytes == 1 && data[0] == '\n');
  if (!endOfHeaders) return bytes;
  // The end of one answer's headers; redirects and interim answers are followed by more.
  long code = 0;
  curl_easy_getinfo(static_cast<CURL*>(me->m_easy), CURLINFO_RESPONSE_CODE, &code);
  if (code < 200 || code > 299) return bytes;
  curl_off_t length = -1;
  curl_easy_getinfo(static_cast<CURL*>(me->m_easy), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  std::lock_guard lock(me->m_mutex);
  me->m_answered = true;
  me->m_contentLength = length >= 0 ? static_cast<std::int64_t>(length) : -1;
  if (me->m_contentLength > 0) {
    me->m_data.reserve(static_cast<size_t>(std::min(me->m_contentLength, kMaxReserve)));
  }
  me->m_phase = Phase::Receiving;
  me->m_changed.notify_all();
  return bytes;
}

size_t HttpDownload::OnData(char* data, size_t size, size_t count, void* self) {
  auto* me = static_cast<HttpDownload*>(self);
  const size_t bytes = size * count;
  std::lock_guard lock(me->m_mutex);
  if (me->m_interrupted) return 0;  // ends the transfer
  if (static_cast<std::int64_t>(me->m_data.size() + bytes) > kMaxBytes) return 0;
  me->m_data.insert(me->m_data.end(), data, data + bytes);
  me->m_changed.notify_all();
  return bytes;
}

int HttpDownload::WaitForAnswer() {
  std::unique_lock lock(m_mutex);
  // Bounded: the transfer thread ends the transfer after its connect and idle timeouts.
  m_changed.wait(lock, [this] {
    return m_answered || m_interrupted || m_phase == Phase::Complete || m_phase == Phase::Failed;
  });
  if (m_interrupted) return BASS_ERROR_UNKNOWN;
  if (m_answered) return BASS_OK;
  return m_error ? m_error : BASS_ERROR_FILEOPEN;
}

int HttpDownload::ReadAt(std::int64_t offset, std::uint8_t* buffer, int size) {
  std::unique_lock lock(m_mutex);
  // Bounded like WaitForAnswer: a silent server ends the transfer after the idle timeout.
  for (;;) {
    if (m_interrupted) return -1;
    const auto have = static_cast<std::int64_t>(m_data.size());
    if (offset < have) {
      const int n = static_cast<int>(std::min<std::int64_t>(size, have - offset));
      std::memcpy(buffer, m_data.data() + offset, static_cast<size_t>(n));
      return n;
    }
    // A transfer that broke off ends the file where it broke.
    if (m_phase == Phase::Complete || m_phase == Phase::Failed) return 0;
    if (m_contentLength >= 0 && offset >= m_contentLength) return 0;
    m_changed.wait(lock);
  }
}

std::string HttpDownload::FailureText() const {
  std::lock_guard lock(m_mutex);
  return m_failure;
}

std::int64_t HttpDownload::Size() const {
  std::lock_guard lock(m_mutex);
  return m_contentLength;
}

std::int64_t HttpDownload::Available() const {
  std::lock_guard lock(m_mutex);
  return static_cast<std::int64_t>(m_data.size());
}

bool HttpDownload::Connected() const {
  std::lock_guard lock(m_mutex);
  return m_phase == Phase::Connecting || m_phase == Phase::Receiving;
}

void HttpDownload::Shutdown() {
  Interrupt();
  if (m_thread.joinable()) m_thread.join();
}

void HttpDownload::Interrupt() {
  {
    std::lock_guard lock(m_mutex);
    m_interrupted = true;
    m_changed.notify_all();
  }
  if (m_multi) curl_multi_wakeup(static_cast<CURLM*>(m_multi));
}

}  // namespace audio
