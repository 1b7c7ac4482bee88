// Handles freed on one thread while others use them, and BASS_Free ending every thread the
// engine started, also while streams download and open.

#include "EngineFixture.h"
#include "LoopbackServer.h"
#include "platform/audio/Bass.h"
#include "platform/audio/BassFx.h"

#include <QDir>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

constexpr QWORD kFailed = static_cast<QWORD>(-1);

using HandleSafety = EngineTest;

int ThreadCount() {
  return static_cast<int>(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// Every call a player makes on a stream; true when each answered "no such handle".
bool EveryCallRefuses(HSTREAM stream, HFX fx) {
  const BASS_BFX_PEAKEQ band{0, 2.5f, 0, 80, 0, BASS_BFX_CHANALL};
  bool refused = true;
  auto check = [&](bool failed) { refused = refused && failed && BASS_ErrorGetCode() == BASS_ERROR_HANDLE; };
  check(!BASS_ChannelPlay(stream, FALSE));
  check(!BASS_ChannelPause(stream));
  check(!BASS_ChannelStop(stream));
  check(BASS_ChannelIsActive(stream) == BASS_ACTIVE_STOPPED);
  check(BASS_ChannelGetPosition(stream, BASS_POS_BYTE) == kFailed);
  check(BASS_ChannelGetLength(stream, BASS_POS_BYTE) == kFailed);
  check(BASS_ChannelGetDecodedLength(stream) == kFailed);
  check(!BASS_ChannelSetPosition(stream, 0, BASS_POS_BYTE));
  check(BASS_ChannelBytes2Seconds(stream, 4) < 0);
  check(BASS_ChannelSeconds2Bytes(stream, 1) == kFailed);
  check(!BASS_ChannelSetAttribute(stream, BASS_ATTRIB_VOL, 1));
  check(BASS_StreamGetFilePosition(stream, BASS_FILEPOS_END) == kFailed);
  check(BASS_ChannelSetFX(stream, BASS_FX_BFX_PEAKEQ, 0) == 0);
  check(!BASS_FXSetParameters(fx, &band));
  check(!BASS_StreamFree(stream));
  return refused;
}

// Calls everything on `stream` in a loop until it is gone.
void Hammer(HSTREAM stream, HFX fx, std::atomic<bool>& sawItGo) {
  const BASS_BFX_PEAKEQ band{3, 2.5f, 0, 600, 0, BASS_BFX_CHANALL};
  for (;;) {
    BASS_ChannelPlay(stream, FALSE);
    BASS_ChannelGetPosition(stream, BASS_POS_BYTE);
    BASS_ChannelGetLength(stream, BASS_POS_BYTE);
    BASS_ChannelGetDecodedLength(stream);
    BASS_StreamGetFilePosition(stream, BASS_FILEPOS_BUFFER);
    BASS_ChannelSetAttribute(stream, BASS_ATTRIB_VOL, 0.7f);
    BASS_FXSetParameters(fx, &band);
    BASS_ChannelSetPosition(stream, 4 * 1000, BASS_POS_BYTE);
    BASS_ChannelPause(stream);
    if (BASS_ChannelIsActive(stream) == BASS_ACTIVE_STOPPED && BASS_ErrorGetCode() == BASS_ERROR_HANDLE) {
      sawItGo = true;
      return;
    }
  }
}

TEST_F(HandleSafety, AStreamFreedWhileOtherThreadsUseIt) {
  for (int round = 0; round < 20; ++round) {
    const HSTREAM stream = BASS_StreamCreateFile(FALSE, testaudio::ToneMp3().c_str(), 0, 0, 0);
    ASSERT_NE(stream, 0u);
    const HFX fx = BASS_ChannelSetFX(stream, BASS_FX_BFX_PEAKEQ, 0);
    ASSERT_NE(fx, 0u);
    std::atomic<bool> sawItGo[2] = {false, false};
    std::thread first(Hammer, stream, fx, std::ref(sawItGo[0]));
    std::thread second(Hammer, stream, fx, std::ref(sawItGo[1]));
    std::this_thread::sleep_for(std::chrono::milliseconds(round % 5));
    // Two threads free it at once, as the player may: one of them frees it.
    std::atomic<int> freed{0};
    std::thread other([&] { freed += BASS_StreamFree(stream); });
    freed += BASS_StreamFree(stream);
    other.join();
    first.join();
    second.join();
    EXPECT_EQ(freed, 1);
    EXPECT_TRUE(sawItGo[0] && sawItGo[1]);
    EXPECT_TRUE(EveryCallRefuses(stream, fx));
  }
  EXPECT_TRUE(EveryCallRefuses(0, 0));
}

TEST(HandleSafetyAtShutdown, FreeEndsEveryThreadWhileStreamsDownloadAndOpen) {
  const std::string body = testaudio::ReadAll(testaudio::ToneMp3()).toStdString();
  LoopbackServer server(body, body.size() / 4);
  SilentServer silent;
  const std::string tone = testaudio::ToneMp3();
  const int before = ThreadCount();
  {
    DiskOutput output;
    ASSERT_TRUE(output.Ready());
    ASSERT_TRUE(BASS_SetConfig(BASS_CONFIG_NET_READTIMEOUT, 60000));
    // A download held at the gate, its decoder waiting for data while it plays.
    const HSTREAM gated = BASS_StreamCreateURL(server.Url("/gated").c_str(), 0, BASS_STREAM_AUTOFREE, nullptr, nullptr);
    ASSERT_NE(gated, 0u) << BASS_ErrorGetCode();
    ASSERT_TRUE(BASS_ChannelPlay(gated, FALSE));
    const HSTREAM file = BASS_StreamCreateFile(FALSE, tone.c_str(), 0, 0, 0);
    ASSERT_NE(file, 0u);
    ASSERT_TRUE(BASS_ChannelPlay(file, FALSE));
    // A create blocked on a server that never answers, and a thread that keeps asking.
    std::atomic<int> blockedError{-2};
    std::thread opener([&] {
      const HSTREAM s = BASS_StreamCreateURL(silent.Url().c_str(), 0, 0, nullptr, nullptr);
      blockedError = s ? BASS_OK : BASS_ErrorGetCode();
    });
    std::atomic<bool> sawItGo{false};
    std::thread asker(Hammer, file, HFX(0), std::ref(sawItGo));
    ASSERT_TRUE(WaitUntil([&] { return BASS_ChannelIsActive(gated) == BASS_ACTIVE_STALLED; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));

    EXPECT_TRUE(BASS_Free());
    opener.join();
    asker.join();
    EXPECT_EQ(blockedError, BASS_ERROR_INIT);
    EXPECT_TRUE(sawItGo);
    EXPECT_TRUE(EveryCallRefuses(gated, 0));
    EXPECT_EQ(ThreadCount(), before);
    BASS_SetConfig(BASS_CONFIG_NET_READTIMEOUT, 10000);
  }
}

}  // namespace
