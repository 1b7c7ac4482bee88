// The output to the sound server: the server itself pauses (corks), drops (flushes) and sets the
// volume of what the engine handed it, the position read is what the server says it has played,
// and a song ends once the server has played its last frame. On a PulseAudio of the test's own
// with a null sink.

#include "EngineFixture.h"
#include "LoopbackServer.h"
#include "ServerFixture.h"
#include "platform/audio/Bass.h"
#include "platform/audio/BassFx.h"
#include "platform/audio/ServerVoice.h"

#include <atomic>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>

namespace {

using Held = SinkInputProbe::Stream;

constexpr std::uint64_t kHeldUs = 1000000;  // a second of sound: what a deep buffer holds
// Corked, the server keeps some milliseconds rendered for its sink beside the stream's queue: it
// counts them as held, its timing for the stream does not.
constexpr std::int64_t kFrameSlack = 441;
constexpr QWORD kFailed = static_cast<QWORD>(-1);

std::int64_t FramesOfUs(std::uint64_t microseconds) {
  return static_cast<std::int64_t>(microseconds * 44100 / 1000000);
}

std::int64_t PositionFrames(HSTREAM stream) {
  const QWORD bytes = BASS_ChannelGetPosition(stream, BASS_POS_BYTE);
  return bytes == kFailed ? -1 : static_cast<std::int64_t>(bytes / 4);
}

// What the engine hands the server, counted from now; and the level of the last block.
class Handed {
 public:
  Handed() {
    audio::test::WatchServerWrites([this](const std::int16_t* samples, int frames) {
      std::lock_guard lock(m_mutex);
      m_frames += frames;
      m_lastLevel = testaudio::LeftRms(testaudio::Samples(samples, samples + frames * 2), 0, frames);
      ++m_blocks;
    });
  }
  ~Handed() { audio::test::WatchServerWrites(nullptr); }
  std::int64_t Frames() const {
    std::lock_guard lock(m_mutex);
    return m_frames;
  }
  int Blocks() const {
    std::lock_guard lock(m_mutex);
    return m_blocks;
  }
  double LastLevel() const {
    std::lock_guard lock(m_mutex);
    return m_lastLevel;
  }

 private:
  mutable std::mutex m_mutex;
  std::int64_t m_frames = 0;
  int m_blocks = 0;
  double m_lastLevel = 0;
};

bool Playing(const Held& s) { return !s.corked && s.bufferUs >= kHeldUs; }

class ServerOutput : public ServerOutputTest {
 protected:
  // The long song, playing with a second and more held on the server; 0 when it did not come.
  HSTREAM PlayLongSong() {
    const HSTREAM stream = BASS_StreamCreateFile(FALSE, testaudio::LongMp3().c_str(), 0, 0, 0);
    if (stream && BASS_ChannelPlay(stream, FALSE) && WaitForStream(Playing)) return stream;
    if (stream) BASS_StreamFree(stream);
    return 0;
  }
  // Paused on the server, the engine's position is what it handed less what the server holds.
  testing::AssertionResult PositionIsTheServers(HSTREAM stream, const Handed& handed) {
    std::int64_t position = 0, given = 0, held = 0;
    const bool same = WaitUntil([&] {
      const std::optional<Held> server = ServerStream();
      position = PositionFrames(stream);
      given = handed.Frames();
      held = server ? FramesOfUs(server->bufferUs) : -1;
      return server && server->corked && std::abs(position - (given - held)) <= kFrameSlack;
    });
    if (same) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "position " << position << ", handed " << given << ", held " << held;
  }
};

// What makes the output drop what it holds while a stream plays.
constexpr double kSeekSeconds = 30;
struct DropCase {
  const char* name;
  std::function<BOOL(HSTREAM, HFX)> act;
  bool moves;  // to kSeekSeconds; else the position stays with the frame heard
};
const DropCase kSeek{"seek", [](HSTREAM s, HFX) {
                       return BASS_ChannelSetPosition(s, BASS_ChannelSeconds2Bytes(s, kSeekSeconds), BASS_POS_BYTE);
                     }, true};
const DropCase kStop{"stop", [](HSTREAM s, HFX) { return BASS_ChannelStop(s); }, false};
const DropCase kEqualiser{"equaliser", [](HSTREAM, HFX fx) {
                            const BASS_BFX_PEAKEQ band{0, 2.5f, 0, 440, 6, BASS_BFX_CHANALL};
                            return BASS_FXSetParameters(fx, &band);
                          }, false};

TEST_F(ServerOutput, APauseCorksTheStreamWithWhatItHoldsAndAPlayUncorksIt) {
  const HSTREAM stream = BASS_StreamCreateFile(FALSE, testaudio::LongMp3().c_str(), 0, 0, 0);
  ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
  EXPECT_FALSE(ServerStream());  // nothing on the server before a play
  ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
  ASSERT_TRUE(WaitForStream(Playing));
  EXPECT_EQ(BASS_IsStarted(), DWORD(BASS_ACTIVE_PLAYING));

  ASSERT_TRUE(BASS_ChannelPause(stream));
  EXPECT_TRUE(WaitForStream([](const Held& s) { return s.corked && s.bufferUs >= kHeldUs; }));
  EXPECT_EQ(BASS_IsStarted(), DWORD(BASS_ACTIVE_PAUSED));
  EXPECT_EQ(BASS_ChannelIsActive(stream), DWORD(BASS_ACTIVE_PAUSED));

  ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
  EXPECT_TRUE(WaitForStream([](const Held& s) { return !s.corked; }));
  EXPECT_EQ(BASS_IsStarted(), DWORD(BASS_ACTIVE_PLAYING));
  EXPECT_TRUE(BASS_StreamFree(stream));
  EXPECT_TRUE(WaitUntil([this] { return !ServerStream(); }));
}

// Paused with a deep buffer on the server, so that nothing is played or handed meanwhile: each
// has the server drop what it holds, and the position is where the play goes on from.
TEST_F(ServerOutput, ASeekAStopAndAnEqualiserChangeHaveTheServerDropWhatItHolds) {
  for (const DropCase& c : {kSeek, kStop, kEqualiser}) {
    SCOPED_TRACE(c.name);
    Handed handed;
    const HSTREAM stream = BASS_StreamCreateFile(FALSE, testaudio::LongMp3().c_str(), 0, 0, 0);
    ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
    const HFX fx = BASS_ChannelSetFX(stream, BASS_FX_BFX_PEAKEQ, 0);
    ASSERT_NE(fx, 0u);
    ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
    ASSERT_TRUE(WaitForStream(Playing));
    ASSERT_TRUE(BASS_ChannelPause(stream));
    ASSERT_TRUE(PositionIsTheServers(stream, handed));
    const std::int64_t heard = PositionFrames(stream);

    ASSERT_TRUE(c.act(stream, fx));
    EXPECT_TRUE(WaitForStream([](const Held& s) { return s.corked && s.bufferUs == 0; }));
    // (The server's timing is in microseconds: a frame either way.)
    EXPECT_NEAR(PositionFrames(stream), c.moves ? static_cast<std::int64_t>(kSeekSeconds * 44100) : heard, 1);

    // It plays on from there.
    const std::int64_t from = PositionFrames(stream);
    ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
    EXPECT_TRUE(WaitForStream(Playing));
    EXPECT_TRUE(WaitUntil([&] { return PositionFrames(stream) > from; }));
    EXPECT_TRUE(BASS_StreamFree(stream));
  }
}

TEST_F(ServerOutput, AVolumeChangeSetsTheStreamsOwnVolume) {
  Handed handed;
  const HSTREAM stream = PlayLongSong();
  ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
  EXPECT_EQ(ServerStream()->volume, SinkInputProbe::VolumeOf(1.0));
  const double full = handed.LastLevel();
  ASSERT_GT(full, 0);

  ASSERT_TRUE(BASS_ChannelSetAttribute(stream, BASS_ATTRIB_VOL, 0.5f));
  EXPECT_TRUE(WaitForStream([](const Held& s) { return s.volume == SinkInputProbe::VolumeOf(0.5); }));
  // What the engine hands over next is as loud as before: the server lowers it.
  const int blocks = handed.Blocks();
  ASSERT_TRUE(WaitUntil([&] { return handed.Blocks() > blocks; }));
  EXPECT_NEAR(handed.LastLevel(), full, full * 0.02);
  EXPECT_TRUE(BASS_StreamFree(stream));
}

TEST_F(ServerOutput, ThePositionIsWhatTheServerSaysItHasPlayed) {
  Handed handed;
  const HSTREAM stream = PlayLongSong();
  ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
  // Playing, a second and more of what was handed is still to be heard.
  EXPECT_LT(PositionFrames(stream), handed.Frames() - FramesOfUs(kHeldUs));
  ASSERT_TRUE(BASS_ChannelPause(stream));
  EXPECT_TRUE(PositionIsTheServers(stream, handed));
  EXPECT_TRUE(BASS_StreamFree(stream));
}

// A seek or an equaliser change while it plays: the server drops what it holds and plays on
// from the new place without running dry (it holds sound rendered ahead), and the position goes
// on from there with what it plays.
TEST_F(ServerOutput, AfterAFlushWhilePlayingThePositionGoesOnWithWhatTheServerPlays) {
  for (const DropCase& c : {kSeek, kEqualiser}) {
    SCOPED_TRACE(c.name);
    const HSTREAM stream = BASS_StreamCreateFile(FALSE, testaudio::LongMp3().c_str(), 0, 0, 0);
    ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
    const HFX fx = BASS_ChannelSetFX(stream, BASS_FX_BFX_PEAKEQ, 0);
    ASSERT_NE(fx, 0u);
    ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
    // Played a while: the sink has rendered ahead of what is heard.
    ASSERT_TRUE(WaitUntil([&] { return PositionFrames(stream) > 2 * 44100; }));
    const std::int64_t heard = PositionFrames(stream);
    ASSERT_TRUE(c.act(stream, fx));
    const std::int64_t from = c.moves ? static_cast<std::int64_t>(kSeekSeconds * 44100) : heard;
    std::int64_t position = 0;
    // Half a second played from there; the song has more than a minute left.
    EXPECT_TRUE(WaitUntil([&] {
      position = PositionFrames(stream);
      return position > from + 44100 / 2;
    })) << "position " << position << ", played on from " << from;
    EXPECT_EQ(BASS_ChannelIsActive(stream), DWORD(BASS_ACTIVE_PLAYING));
    EXPECT_TRUE(BASS_StreamFree(stream));
  }
}

// The server goes away while a song plays (it is killed): the song waits, as for data, at the
// frame heard, and once a server answers at the address again it plays on there from that frame.
// The engine tries again as the player looks at the song's activity.
TEST_F(ServerOutput, ASongWaitsForAServerThatWentAwayAndPlaysOnOnceOneAnswersAgain) {
  const HSTREAM stream = PlayLongSong();
  ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
  ASSERT_TRUE(WaitUntil([&] { return PositionFrames(stream) > 44100; }));
  KillServer();
  EXPECT_TRUE(WaitUntil([&] { return BASS_ChannelIsActive(stream) == BASS_ACTIVE_STALLED; }));
  const std::int64_t waiting = PositionFrames(stream);
  EXPECT_GT(waiting, 44100);

  ASSERT_TRUE(StartServerAgain());
  EXPECT_TRUE(WaitUntil([&] {
    const std::optional<Held> held = ServerStream();
    return BASS_ChannelIsActive(stream) == BASS_ACTIVE_PLAYING && held && !held->corked;
  }));
  std::int64_t position = 0;
  EXPECT_TRUE(WaitUntil([&] {
    position = PositionFrames(stream);
    return position > waiting + 44100 / 2;
  })) << "position " << position << ", waiting at " << waiting;
  EXPECT_TRUE(BASS_StreamFree(stream));
}

// A song ends, from a file or an address, once the server has played what it was handed: then
// its position is its length and the server holds nothing of it. The next one plays.
TEST_F(ServerOutput, ASongEndsOnceTheServerHasPlayedItsLastFrame) {
  LoopbackServer web(testaudio::ReadAll(testaudio::ToneMp3()).toStdString());
  struct Case {
    const char* name;
    std::function<HSTREAM()> open;
  };
  const Case cases[] = {
      {"file", [] { return BASS_StreamCreateFile(FALSE, testaudio::ToneMp3().c_str(), 0, 0, 0); }},
      {"address", [&web] { return BASS_StreamCreateURL(web.Url("/file").c_str(), 0, BASS_STREAM_STATUS, nullptr, nullptr); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HSTREAM stream = c.open();
    ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
    ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
    ASSERT_TRUE(WaitUntil([&] { return BASS_ChannelIsActive(stream) == BASS_ACTIVE_STOPPED; }));
    EXPECT_EQ(BASS_ChannelGetPosition(stream, BASS_POS_BYTE), BASS_ChannelGetLength(stream, BASS_POS_BYTE));
    const std::optional<Held> held = ServerStream();
    ASSERT_TRUE(held);
    EXPECT_EQ(held->bufferUs, 0u);
    EXPECT_NE(BASS_IsStarted(), DWORD(BASS_ACTIVE_PLAYING));
    EXPECT_TRUE(BASS_StreamFree(stream));
    ASSERT_TRUE(WaitUntil([this] { return !ServerStream(); }));
  }
  EXPECT_NE(PlayLongSong(), 0u) << "a song plays after them";
}

TEST_F(ServerOutput, AnAutoFreeStreamGoesOnceItHasPlayedOut) {
  Handed handed;
  const HSTREAM stream = BASS_StreamCreateFile(FALSE, testaudio::ToneMp3().c_str(), 0, 0, BASS_STREAM_AUTOFREE);
  ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
  ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
  ASSERT_TRUE(WaitUntil([&] {
    BASS_ChannelIsActive(stream);
    return BASS_ErrorGetCode() == BASS_ERROR_HANDLE;
  }));
  EXPECT_TRUE(WaitUntil([this] { return !ServerStream(); }));
  EXPECT_EQ(BASS_IsStarted(), DWORD(BASS_ACTIVE_STOPPED));
}

}  // namespace
