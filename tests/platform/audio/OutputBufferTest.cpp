// What the output device is given: the position read is the sound being heard, behind what was
// mixed by the device's buffer, and a pause, a stop or a volume change reaches the very next
// buffer. Watched at the device itself, held on one buffer while the test looks.

#include "EngineFixture.h"
#include "platform/audio/Bass.h"
#include "platform/audio/Engine.h"

#include <condition_variable>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <limits>
#include <mutex>
#include <optional>

namespace {

using testaudio::Samples;

constexpr auto kGuard = std::chrono::seconds(20);  // against a hang, not a measure

// The buffers the output device is given: it counts the sound in them (from its first sample
// other than 0) and holds the device on the buffer that brings the count to what was asked,
// until Release.
class DeviceBuffers {
 public:
  DeviceBuffers() {
    audio::test::WatchDeviceBuffers([this](const std::int16_t* samples, int frames) { OnBuffer(samples, frames); });
  }
  ~DeviceBuffers() {
    Release();
    audio::test::WatchDeviceBuffers(nullptr);
  }
  DeviceBuffers(const DeviceBuffers&) = delete;
  DeviceBuffers& operator=(const DeviceBuffers&) = delete;

  // Waits until the device is held on the buffer that brought the sound to `frames` frames.
  bool HoldAt(std::size_t frames) {
    std::unique_lock lock(m_mutex);
    m_holdAt = frames;
    return m_changed.wait_for(lock, kGuard, [this] { return m_held.has_value(); });
  }
  // The buffer it is held on, and the frames of sound given up to its end.
  const Samples& Held() const { return *m_held; }
  std::size_t SoundFrames() const { return m_soundFrames; }
  // Lets the device go on and returns the next buffer it is given (empty after the guard).
  Samples ReleaseAndTakeNext() {
    std::unique_lock lock(m_mutex);
    m_wantNext = true;
    m_released = true;
    m_changed.notify_all();
    m_changed.wait_for(lock, kGuard, [this] { return m_next.has_value(); });
    return m_next.value_or(Samples());
  }
  void Release() {
    std::lock_guard lock(m_mutex);
    m_released = true;
    m_changed.notify_all();
  }

 private:
  void OnBuffer(const std::int16_t* samples, int frames) {
    std::unique_lock lock(m_mutex);
    const Samples buffer(samples, samples + static_cast<std::size_t>(frames) * 2);
    if (m_released) {
      if (m_wantNext && !m_next) m_next = buffer;
      m_changed.notify_all();
      return;
    }
    if (m_soundFrames == 0) {
      const std::size_t first = testaudio::FirstSoundFrame(buffer);
      m_soundFrames = static_cast<std::size_t>(frames) - first;
    } else {
      m_soundFrames += static_cast<std::size_t>(frames);
    }
    if (m_soundFrames < m_holdAt) return;
    m_held = buffer;
    m_changed.notify_all();
    m_changed.wait(lock, [this] { return m_released; });
  }

  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::size_t m_holdAt = std::numeric_limits<std::size_t>::max();
  std::size_t m_soundFrames = 0;
  std::optional<Samples> m_held;
  bool m_released = false;
  bool m_wantNext = false;
  std::optional<Samples> m_next;
};

// On the disk output at a sound card's pace, so that the decoder is always ahead of it.
class OutputBuffer : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_output.Ready()) << BASS_ErrorGetCode(); }
  DiskOutput m_output{DiskPace::RealTime};
};

TEST_F(OutputBuffer, ThePositionIsTheSoundHeardBehindTheDeviceBuffer) {
  const HSTREAM stream = BASS_StreamCreateFile(FALSE, testaudio::ToneMp3().c_str(), 0, 0, 0);
  ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
  // Frames the decoder gives before the tone's first sample other than 0.
  const std::size_t lead = testaudio::FirstSoundFrame(testaudio::DecodeFile(testaudio::ToneMp3(), false));
  DeviceBuffers buffers;
  ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
  ASSERT_TRUE(buffers.HoldAt(44100 / 2));

  // The device has been given everything up to the end of the buffer it holds; that buffer
  // is what it plays next.
  const QWORD given = (lead + buffers.SoundFrames()) * 4;
  const QWORD buffer = buffers.Held().size() / 2 * 4;
  EXPECT_EQ(int(buffers.Held().size() / 2), audio::Engine::Instance().DeviceFrames());
  EXPECT_EQ(BASS_ChannelGetPosition(stream, BASS_POS_BYTE), given - buffer);
  // Paused, the device plays out what it holds: that is heard too.
  ASSERT_TRUE(BASS_ChannelPause(stream));
  EXPECT_EQ(BASS_ChannelGetPosition(stream, BASS_POS_BYTE), given);
  buffers.Release();
  EXPECT_TRUE(BASS_StreamFree(stream));
}

// What the user does while the device holds one buffer: the next one has it.
TEST_F(OutputBuffer, PauseStopAndVolumeReachTheNextBuffer) {
  struct Case {
    const char* name;
    std::function<BOOL(HSTREAM)> act;
    double level;  // of the next buffer's sound against the held one's
  };
  const Case cases[] = {
      {"pause", [](HSTREAM s) { return BASS_ChannelPause(s); }, 0},
      {"stop", [](HSTREAM s) { return BASS_ChannelStop(s); }, 0},
      {"half volume", [](HSTREAM s) { return BASS_ChannelSetAttribute(s, BASS_ATTRIB_VOL, 0.5f); }, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HSTREAM stream = BASS_StreamCreateFile(FALSE, testaudio::LongMp3().c_str(), 0, 0, 0);
    ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
    DeviceBuffers buffers;
    ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
    ASSERT_TRUE(buffers.HoldAt(44100 / 4));
    // Neither waits for the device it would otherwise wait for forever.
    auto acted = std::async(std::launch::async, c.act, stream);
    const bool done = acted.wait_for(kGuard) == std::future_status::ready;
    const Samples next = buffers.ReleaseAndTakeNext();
    ASSERT_TRUE(done);
    EXPECT_TRUE(acted.get());
    ASSERT_EQ(next.size(), buffers.Held().size());
    const std::size_t frames = next.size() / 2;
    const double held = testaudio::LeftRms(buffers.Held(), 0, frames);
    EXPECT_NEAR(testaudio::LeftRms(next, 0, frames), held * c.level, held * 0.02);
    EXPECT_TRUE(BASS_StreamFree(stream));
  }
}

}  // namespace
