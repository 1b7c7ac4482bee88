#include "SinkMonitor.h"

#include <pulse/error.h>
#include <pulse/simple.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr int kBlockFrames = kRate / 200;  // 5 ms
constexpr auto kKept = std::chrono::seconds(60);

}  // namespace

SinkMonitor::SinkMonitor(const QString& address, const QString& sink) {
  const pa_sample_spec spec{PA_SAMPLE_S16LE, kRate, kChannels};
  // Small fragments: what the sink plays reaches the recording within a block.
  pa_buffer_attr attributes{};
  attributes.maxlength = static_cast<std::uint32_t>(-1);
  attributes.fragsize = kBlockFrames * kChannels * sizeof(std::int16_t);
  int error = 0;
  const QByteArray server = address.toUtf8(), source = (sink + QStringLiteral(".monitor")).toUtf8();
  pa_simple* connection = pa_simple_new(server.constData(), "bench_sound", PA_STREAM_RECORD, source.constData(),
                                        "the sink's monitor", &spec, nullptr, &attributes, &error);
  if (!connection) {
    m_failure = QStringLiteral("the sink's monitor cannot be recorded: %1").arg(QString::fromUtf8(pa_strerror(error)));
    return;
  }
  m_thread = std::thread([this, connection] { Record(connection); });
}

SinkMonitor::~SinkMonitor() {
  m_stop = true;
  if (m_thread.joinable()) m_thread.join();
}

void SinkMonitor::Record(void* opaque) {
  auto* connection = static_cast<pa_simple*>(opaque);
  std::vector<std::int16_t> samples(kBlockFrames * kChannels);
  while (!m_stop) {
    int error = 0;
    if (pa_simple_read(connection, samples.data(), samples.size() * sizeof(std::int16_t), &error) < 0) break;
    double sum = 0;
    for (std::int16_t s : samples) sum += double(s) * double(s);
    const Block block{Clock::now(), std::sqrt(sum / double(samples.size())) / 32768.0};
    std::lock_guard hold(m_mutex);
    m_blocks.push_back(block);
    while (!m_blocks.empty() && block.heard - m_blocks.front().heard > kKept) m_blocks.pop_front();
    m_heard.notify_all();
  }
  pa_simple_free(connection);
}

double SinkMonitor::Level(int ms) const {
  std::lock_guard hold(m_mutex);
  if (m_blocks.empty()) return 0;
  const Clock::time_point from = m_blocks.back().heard - std::chrono::milliseconds(ms);
  double sum = 0;
  int count = 0;
  for (auto it = m_blocks.rbegin(); it != m_blocks.rend() && it->heard >= from; ++it, ++count) sum += it->level * it->level;
  return count ? std::sqrt(sum / count) : 0;
}

double SinkMonitor::MsUntil(Clock::time_point since, const std::function<bool(double)>& meets, int timeoutMs) const {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  std::unique_lock hold(m_mutex);
  Clock::time_point seen = since;  // blocks heard up to then are looked at
  for (;;) {
    for (const Block& block : m_blocks) {
      if (block.heard <= seen) continue;
      seen = block.heard;
      if (meets(block.level)) return std::chrono::duration<double, std::milli>(block.heard - since).count();
    }
    if (m_heard.wait_until(hold, deadline) == std::cv_status::timeout) return -1;
  }
}
