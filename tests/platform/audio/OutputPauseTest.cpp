// The output device runs only while a stream plays: it opens when one first plays, and stopped,
// paused, ended or freed, the stream leaves it to play out what it holds and close.

#include "EngineFixture.h"
#include "HeldDeviceOpen.h"
#include "platform/audio/Bass.h"
#include "platform/audio/Engine.h"

#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

namespace {

using OutputPause = EngineTest;

bool Started() { return BASS_IsStarted() == BASS_ACTIVE_PLAYING; }
bool Closed() { return BASS_IsStarted() == BASS_ACTIVE_STOPPED; }

// The engine's own idle close, as the player has it.
constexpr std::optional<unsigned> kPlayersIdleClose = std::nullopt;

// The frames after the last sample other than 0.
std::size_t SilentFramesAtTheEnd(const testaudio::Samples& samples) {
  std::size_t frames = samples.size() / 2;
  while (frames > 0 && samples[frames * 2 - 1] == 0 && samples[frames * 2 - 2] == 0) --frames;
  return samples.size() / 2 - frames;
}

TEST_F(OutputPause, TheDeviceRunsOnlyWhileAStreamPlays) {
  EXPECT_FALSE(Started());
  const HSTREAM stream = BASS_StreamCreateFile(FALSE, testaudio::LongMp3().c_str(), 0, 0, 0);
  ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
  EXPECT_FALSE(Started());  // opened, not playing

  ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
  EXPECT_TRUE(Started());
  ASSERT_TRUE(BASS_ChannelPause(stream));
  EXPECT_FALSE(Started());
  // Paused, the position stays where it was.
  const QWORD paused = BASS_ChannelGetPosition(stream, BASS_POS_BYTE);
  EXPECT_EQ(BASS_ChannelIsActive(stream), DWORD(BASS_ACTIVE_PAUSED));
  EXPECT_EQ(BASS_ChannelGetPosition(stream, BASS_POS_BYTE), paused);

  ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
  EXPECT_TRUE(Started());
  ASSERT_TRUE(WaitUntil([&] { return BASS_ChannelGetPosition(stream, BASS_POS_BYTE) > paused; }));
  ASSERT_TRUE(BASS_ChannelStop(stream));
  EXPECT_FALSE(Started());

  ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
  EXPECT_TRUE(Started());
  ASSERT_TRUE(BASS_StreamFree(stream));
  EXPECT_FALSE(Started());
}

TEST_F(OutputPause, TheDevicePausesWhenTheLastStreamEnds) {
  const HSTREAM first = BASS_StreamCreateFile(FALSE, testaudio::ToneMp3().c_str(), 0, 0, 0);
  const HSTREAM second = BASS_StreamCreateFile(FALSE, testaudio::LongMp3().c_str(), 0, 0, 0);
  ASSERT_NE(first, 0u);
  ASSERT_NE(second, 0u);
  ASSERT_TRUE(BASS_ChannelPlay(second, FALSE));
  ASSERT_TRUE(BASS_ChannelPause(second));
  // One stream ends while the other is paused: nothing plays, the output pauses by itself.
  ASSERT_TRUE(PlayToEnd(first));
  EXPECT_TRUE(WaitUntil([] { return !Started(); }));
  // And runs again for the next play from the start.
  ASSERT_TRUE(BASS_ChannelPlay(first, TRUE));
  EXPECT_TRUE(Started());
  EXPECT_TRUE(PlayToEnd(first));
  EXPECT_TRUE(WaitUntil([] { return !Started(); }));
}

TEST_F(OutputPause, AnAutoFreeStreamThatEndsPausesTheDevice) {
  const HSTREAM stream = BASS_StreamCreateFile(FALSE, testaudio::ToneMp3().c_str(), 0, 0, BASS_STREAM_AUTOFREE);
  ASSERT_NE(stream, 0u);
  ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
  EXPECT_TRUE(Started());
  EXPECT_TRUE(WaitUntil([] { return !Started(); }));
}

TEST_F(OutputPause, TheIdleDeviceClosesAndOpensAgainForTheNextPlay) {
  ASSERT_TRUE(BASS_SetConfig(BASS_CONFIG_IDLE_CLOSE, 10));
  const HSTREAM stream = BASS_StreamCreateFile(FALSE, testaudio::LongMp3().c_str(), 0, 0, 0);
  ASSERT_NE(stream, 0u);
  ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
  EXPECT_TRUE(Started());
  ASSERT_TRUE(BASS_ChannelPause(stream));
  // A paused SDL device still runs its thread: after the idle time it is closed.
  ASSERT_TRUE(WaitUntil(Closed));
  const QWORD paused = BASS_ChannelGetPosition(stream, BASS_POS_BYTE);
  ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
  EXPECT_TRUE(Started());
  EXPECT_TRUE(WaitUntil([&] { return BASS_ChannelGetPosition(stream, BASS_POS_BYTE) > paused; }));
  // Playing, it stays open however long that takes.
  EXPECT_FALSE(Closed());
  BASS_SetConfig(BASS_CONFIG_IDLE_CLOSE, testaudio::kNeverIdleCloseMs);
}

// A sound server slow to open the device holds the play that opens it, not a pause on another
// thread: that one pauses at once, and the device, once open, does not run for it.
TEST_F(OutputPause, APauseDoesNotWaitForTheDeviceToOpen) {
  ASSERT_TRUE(BASS_SetConfig(BASS_CONFIG_IDLE_CLOSE, 10));
  const HSTREAM stream = BASS_StreamCreateFile(FALSE, testaudio::LongMp3().c_str(), 0, 0, 0);
  ASSERT_NE(stream, 0u);
  ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
  ASSERT_TRUE(BASS_ChannelPause(stream));
  ASSERT_TRUE(WaitUntil(Closed));

  testaudio::HeldDeviceOpen held;
  std::thread player([stream] { BASS_ChannelPlay(stream, FALSE); });
  const bool opening = held.WaitUntilHeld();
  std::atomic<bool> paused{false};
  std::thread pauser([stream, &paused] {
    BASS_ChannelPause(stream);
    paused = true;
  });
  const bool pausedWhileOpening = opening && WaitUntil([&paused] { return paused.load(); });
  held.Release();
  player.join();
  pauser.join();

  EXPECT_TRUE(opening);
  EXPECT_TRUE(pausedWhileOpening);
  EXPECT_EQ(BASS_ChannelIsActive(stream), DWORD(BASS_ACTIVE_PAUSED));
  EXPECT_FALSE(Started());
  // Opened for nothing that plays, it closes after the idle time.
  EXPECT_TRUE(WaitUntil(Closed));
  BASS_SetConfig(BASS_CONFIG_IDLE_CLOSE, testaudio::kNeverIdleCloseMs);
}

// Nothing opens the device, which would keep SDL's thread writing silence to the sound server,
// until a stream plays: not the engine's start, nor a stream opened.
TEST(OutputPauseLifecycle, NothingOpensTheOutputBeforeAStreamPlays) {
  DiskOutput output(DiskPace::Fast, kPlayersIdleClose);
  ASSERT_TRUE(output.Ready());
  EXPECT_TRUE(Closed());
  const HSTREAM stream = BASS_StreamCreateFile(FALSE, testaudio::ToneMp3().c_str(), 0, 0, 0);
  ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
  EXPECT_TRUE(Closed());
  EXPECT_FALSE(QFile::exists(output.CapturePath()));  // the disk device makes it as it opens
  ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
  EXPECT_TRUE(Started());
  EXPECT_TRUE(QFile::exists(output.CapturePath()));
}

// Stopped, paused or played to its end, the last stream leaves the device to play out what it
// and the sound server hold (closed sooner, the server would drop that: the end of a song, the
// moment before a pause), a few buffers of silence, and close, as the player's does: with the
// engine's own idle close, which the player never sets. At a sound card's pace, well within a
// second.
TEST(OutputPauseLifecycle, TheOutputClosesOnceItHasPlayedOutWhatItHeld) {
  struct Case {
    const char* name;
    std::string song;
    std::function<bool(HSTREAM)> end;
  };
  const Case cases[] = {
      {"stop", testaudio::LongMp3(), [](HSTREAM s) { return BASS_ChannelStop(s) != FALSE; }},
      {"pause", testaudio::LongMp3(), [](HSTREAM s) { return BASS_ChannelPause(s) != FALSE; }},
      {"end", testaudio::ToneMp3(), [](HSTREAM s) {
         return WaitUntil([s] { return BASS_ChannelIsActive(s) == BASS_ACTIVE_STOPPED; });
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DiskOutput output(DiskPace::RealTime, kPlayersIdleClose);
    ASSERT_TRUE(output.Ready());
    const HSTREAM stream = BASS_StreamCreateFile(FALSE, c.song.c_str(), 0, 0, 0);
    ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
    ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
    ASSERT_TRUE(WaitUntil([&] { return BASS_ChannelGetPosition(stream, BASS_POS_BYTE) > 0; }));
    const std::size_t buffer = static_cast<std::size_t>(audio::Engine::Instance().DeviceFrames());
    ASSERT_GT(buffer, 0u);
    ASSERT_TRUE(c.end(stream));
    ASSERT_TRUE(WaitUntil(Closed));
    const std::size_t silence = SilentFramesAtTheEnd(testaudio::LoadCapture(output.CapturePath()));
    // The buffer it was writing, the one it had given, and the one the server plays.
    EXPECT_GE(silence, 3 * buffer) << silence << " frames of silence, buffers of " << buffer;
    EXPECT_LT(silence, 44100u) << silence << " frames of silence";
  }
}

TEST(OutputPauseLifecycle, NoDeviceRunsWithoutTheEngineAndTheDecoderLoadsAhead) {
  EXPECT_FALSE(Started());
  EXPECT_TRUE(BASS_LoadDecoder());  // before Init too: the module belongs to the process
  ASSERT_TRUE(BASS_Init(BASS_DEVICE_DEFAULT, 44100, 0, nullptr, nullptr));
  EXPECT_TRUE(BASS_LoadDecoder());
  EXPECT_FALSE(Started());
  const HSTREAM stream = BASS_StreamCreateFile(FALSE, testaudio::ToneMp3().c_str(), 0, 0, 0);
  ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
  ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
  EXPECT_TRUE(Started());
  EXPECT_TRUE(BASS_Free());
  EXPECT_FALSE(Started());
}

}  // namespace
