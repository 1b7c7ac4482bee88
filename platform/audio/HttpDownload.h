#pragma once
// One HTTP download into a growing memory buffer, on a thread of its own (libcurl).
// The decoder reads from the buffer while it grows; the file-position queries read its
// figures. The whole file is kept, so every part of it can be played again or sought to.

#include "platform/audio/ByteSource.h"
#include "platform/audio/NetTimeouts.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace audio {

class HttpDownload final : public ByteSource {
 public:
  // Starts the transfer of `url` (http or https, by the TLS rules of platform/net/HttpTrust.h;
  // redirects only to those).
  HttpDownload(const std::string& url, const NetTimeouts& timeouts);
  // Interrupts the transfer and joins its thread.
  ~HttpDownload() override;
  HttpDownload(const HttpDownload&) = delete;
  HttpDownload& operator=(const HttpDownload&) = delete;

  // Blocks until the server's answer has begun (its headers arrived with a success status),
  // the transfer failed, or Interrupt was called. BASS_OK, or BASS_ERROR_FILEOPEN (refused,
  // unknown host, an error status), BASS_ERROR_SSL (no trusted TLS connection),
  // BASS_ERROR_TIMEOUT, BASS_ERROR_UNKNOWN (interrupted).
  int WaitForAnswer();
  // After BASS_ERROR_SSL: the trace line saying which server and why (TlsFailureText).
  std::string FailureText() const;

  int ReadAt(std::int64_t offset, std::uint8_t* buffer, int size) override;
  // The length the server gave, -1 when it gave none.
  std::int64_t Size() const override;
  std::int64_t Available() const override;
  bool Connected() const override;
  bool IsDownload() const override { return true; }
  void Interrupt() override;
  void Shutdown() override;

  // The largest download kept in memory; a longer one ends there as if broken off.
  static constexpr std::int64_t kMaxBytes = std::int64_t(512) << 20;

 private:
  enum class Phase { Connecting, Receiving, Complete, Failed };

  void Run();
  static size_t OnHeader(char* data, size_t size, size_t count, void* self);
  static size_t OnData(char* data, size_t size, size_t count, void* self);
  void Finish(Phase phase, int error);

  const std::string m_url;
  const NetTimeouts m_timeouts;
  void* m_easy = nullptr;   // CURL*, owned; used only by the download thread once it runs
  void* m_multi = nullptr;  // CURLM*, owned; curl_multi_wakeup from any thread

  mutable std::mutex m_mutex;
  std::condition_variable m_changed;
  std::vector<std::uint8_t> m_data;
  std::int64_t m_contentLength = -1;
  Phase m_phase = Phase::Connecting;
  bool m_answered = false;  // success headers seen
  int m_error = 0;          // BASS code of a failure
  std::string m_failure;    // the text of a TLS failure
  char m_curlError[256] = {};  // libcurl's reason (CURL_ERROR_SIZE); the download thread's
  bool m_interrupted = false;
  std::thread m_thread;     // last member: started once everything above exists
};

}  // namespace audio
