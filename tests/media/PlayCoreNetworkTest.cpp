// The playback core on addresses: fallbacks, pre-buffering, failures, requests that give way
// to newer ones or to a stop, MMS, and shut-down while requests are under way.

#include "PlayCoreFixture.h"
#include "platform/audio/AudioFixtures.h"
#include "platform/audio/EngineFixture.h"
#include "platform/audio/LoopbackServer.h"
#include "platform/win/WinUser.h"

namespace {

using StatusList = std::vector<int>;
using PlayCoreNetwork = PlayCoreTest;

std::string Bytes(const std::string& path) { return testaudio::ReadAll(path).toStdString(); }

// 101 s at 64 kbit/s, held back after 1 % (enough to open, too little to start).
std::size_t HoldAfterOnePercent(const std::string& body) { return body.size() / 100; }

std::string RefusedUrl(const char* scheme = "http") {
  return std::string(scheme) + "://127.0.0.1:" + std::to_string(ClosedPort()) + "/song.mp3";
}

TEST_F(PlayCoreNetwork, TheSecondFallbackPlaysAfterRoundsOfBuffering) {
  const std::string body = Bytes(testaudio::LongMp3());
  LoopbackServer server(body, body.size() * 29 / 1000);  // 2.9 %: still too little
  ASSERT_EQ(m_core->Play(ToQ(RefusedUrl()), {ToQ(server.Url("/missing")), ToQ(server.Url("/gated"))}), 1);
  ASSERT_TRUE(PumpUntil([&] { return CountOf(1) >= 3 && BufferingShares().back() == 2; }));
  EXPECT_EQ(m_core->GetState(), CVTPlayCore::kStopped);  // open, not started: reads as stopped
  EXPECT_EQ(m_core->GetPhase(), CVTPlayCore::kPhaseOpening);
  server.OpenGate();
  ASSERT_TRUE(WaitForStatus(2));

  const StatusList statuses = Statuses();
  EXPECT_EQ(statuses.front(), 0);
  EXPECT_EQ(statuses.back(), 2);
  EXPECT_EQ(CountOf(0), 1u);
  EXPECT_EQ(CountOf(0) + CountOf(1) + CountOf(2), statuses.size());
  for (int share : BufferingShares()) EXPECT_LE(share, 2);
  EXPECT_EQ(server.GatedRequests(), 1);
  EXPECT_NEAR(m_core->GetLength(), testaudio::kLongSeconds * 1000, 200);
}

TEST_F(PlayCoreNetwork, AFailingAddressWithoutFallbacksReportsAFailedOpen) {
  ASSERT_EQ(m_core->Play(ToQ(RefusedUrl()), {}), 1);
  ASSERT_TRUE(WaitForStatus(3));
  WaitForWorker();
  EXPECT_EQ(Statuses(), (StatusList{0, 3}));
  EXPECT_EQ(m_core->GetState(), CVTPlayCore::kStopped);
  EXPECT_TRUE(Trace().contains(QStringLiteral("playcore stream error\t(code:%1)\n").arg(BASS_ERROR_FILEOPEN)))
      << Trace().toStdString();
}

TEST_F(PlayCoreNetwork, ADownloadThatEndsBeforeThreePercentStarts) {
  LoopbackServer server(Bytes(testaudio::ToneMp3()));  // "/short": 2 % of what it announces
  ASSERT_EQ(m_core->Play(ToQ(server.Url("/short")), {}), 1);
  ASSERT_TRUE(WaitForStatus(2));
  for (int share : BufferingShares()) EXPECT_LE(share, 2);
  EXPECT_LT(m_core->GetBufferPercent(), 3.0f);
  EXPECT_EQ(Statuses().front(), 0);
  EXPECT_EQ(Statuses().back(), 2);
}

TEST_F(PlayCoreNetwork, AServerThatGivesNoLengthEndsTheRequest) {
  LoopbackServer server(Bytes(testaudio::ToneMp3()));
  ASSERT_EQ(m_core->Play(ToQ(server.Url("/nolength")), {}), 1);
  ASSERT_TRUE(WaitForStatus(4));
  WaitForWorker();
  EXPECT_EQ(Statuses(), (StatusList{0, 4}));
  EXPECT_EQ(m_core->GetState(), CVTPlayCore::kStopped);
  EXPECT_EQ(m_core->GetLength(), 0);  // released
  EXPECT_TRUE(Trace().contains(QStringLiteral("playcore update\t(code:%1)\n").arg(BASS_ERROR_NOTAVAIL)))
      << Trace().toStdString();
}

TEST_F(PlayCoreNetwork, ANewerRequestMakesTheOlderOneGiveUpItsStream) {
  const std::string body = Bytes(testaudio::LongMp3());
  LoopbackServer server(body, HoldAfterOnePercent(body));
  ASSERT_EQ(m_core->Play(ToQ(server.Url("/gated")), {}), 1);
  ASSERT_TRUE(WaitForStatus(1));
  ASSERT_EQ(m_core->Play(ToQ(testaudio::ToneMp3()), {}), 1);
  ASSERT_TRUE(WaitForStatus(2));
  EXPECT_NEAR(m_core->GetLength(), testaudio::kToneSeconds * 1000, 50);  // the second song's stream

  server.OpenGate();  // the first stream's download was closed: the rest finds nobody
  EXPECT_TRUE(PumpUntil([&] { return server.GatedAbandoned() == 1; }));
  WaitForWorker();
  EXPECT_EQ(CountOf(2), 1u);
  EXPECT_EQ(CountOf(3) + CountOf(4), 0u);
}

TEST_F(PlayCoreNetwork, StopWhilePreBufferingEndsTheRequestQuietly) {
  const std::string body = Bytes(testaudio::LongMp3());
  LoopbackServer server(body, HoldAfterOnePercent(body));
  ASSERT_EQ(m_core->Play(ToQ(server.Url("/gated")), {}), 1);
  ASSERT_TRUE(WaitForStatus(1));
  m_core->Stop();
  EXPECT_EQ(m_core->GetState(), CVTPlayCore::kStopped);
  WaitForWorker();
  server.OpenGate();
  EXPECT_TRUE(PumpUntil([&] { return server.GatedAbandoned() == 1; }));
  EXPECT_EQ(CountOf(2) + CountOf(3) + CountOf(4), 0u);
  EXPECT_EQ(m_core->GetState(), CVTPlayCore::kStopped);
}

TEST_F(PlayCoreNetwork, StopWhileConnectingKeepsTheFallbacksFromPlaying) {
  LoopbackServer server(Bytes(testaudio::ToneMp3()));
  SilentServer silent;
  BASS_SetConfig(BASS_CONFIG_NET_TIMEOUT, 300);
  ASSERT_EQ(m_core->Play(ToQ(silent.Url()), {ToQ(server.Url("/file"))}), 1);
  ASSERT_TRUE(WaitForStatus(0));
  EXPECT_EQ(m_core->Stop(), 0);
  EXPECT_EQ(m_core->GetState(), CVTPlayCore::kStopped);
  WaitForWorker();
  EXPECT_EQ(Statuses(), StatusList{0});
  EXPECT_EQ(m_core->GetState(), CVTPlayCore::kStopped);
  EXPECT_TRUE(Trace().contains(QStringLiteral("playcore next stream\t("))) << Trace().toStdString();
}

// A request withdrawn while a server that takes the connection and never answers holds its
// open, by a stop before the next request or by the next request alone.
struct Withdrawal {
  const char* scheme;
  bool withFallback;  // a second silent address to try after the first
  bool stopFirst;
};

class PlayCoreWithdrawal : public PlayCoreTest, public testing::WithParamInterface<Withdrawal> {};

TEST_P(PlayCoreWithdrawal, TheNextLocalSongPlaysWhileASilentServerHoldsTheOpen) {
  const Withdrawal& c = GetParam();
  SilentServer silent, silentFallback;
  // Far beyond the wait for the next song: it plays only when the open is abandoned.
  BASS_SetConfig(BASS_CONFIG_NET_TIMEOUT, 600000);
  BASS_SetConfig(BASS_CONFIG_NET_READTIMEOUT, 600000);
  QStringList fallbacks;
  if (c.withFallback) fallbacks << ToQ(silentFallback.Url(c.scheme));
  ASSERT_EQ(m_core->Play(ToQ(silent.Url(c.scheme)), fallbacks), 1);
  ASSERT_TRUE(WaitForStatus(0));
  if (c.stopFirst) {
    EXPECT_EQ(m_core->Stop(), 0);
  }
  ASSERT_EQ(m_core->Play(ToQ(testaudio::ToneMp3()), {}), 1);
  ASSERT_TRUE(WaitForStatus(2));
  EXPECT_NEAR(m_core->GetLength(), testaudio::kToneSeconds * 1000, 50);  // the local song's
  WaitForWorker();
  EXPECT_EQ(Statuses(), (StatusList{0, 2}));  // the abandoned request reports nothing
}

INSTANTIATE_TEST_SUITE_P(Requests, PlayCoreWithdrawal,
                         testing::Values(Withdrawal{"http", false, true}, Withdrawal{"http", false, false},
                                         Withdrawal{"http", true, false}, Withdrawal{"mms", false, true},
                                         Withdrawal{"mms", false, false}),
                         [](const testing::TestParamInfo<Withdrawal>& info) {
                           const Withdrawal& c = info.param;
                           return std::string(c.scheme) + (c.withFallback ? "WithFallback" : "") +
                                  (c.stopFirst ? "StopThenPlay" : "NewerPlay");
                         });

TEST_F(PlayCoreNetwork, AStreamThatRunsOutOfDataReadsAsStalled) {
  const std::string body = Bytes(testaudio::ToneMp3());
  LoopbackServer server(body, body.size() / 4);
  ASSERT_EQ(m_core->Play(ToQ(server.Url("/gated")), {}), 1);
  ASSERT_TRUE(WaitForStatus(2));
  ASSERT_TRUE(PumpUntil([&] { return m_core->GetState() == CVTPlayCore::kStalled && m_core->GetPosition() > 0; }));
  EXPECT_EQ(m_core->GetState(), CVTPlayCore::kStalled);
  server.OpenGate();
  EXPECT_TRUE(PumpUntil([&] { return m_core->GetState() == CVTPlayCore::kPlaying; }));
}

// The phase is the latest request's: after a song that started, the next one reads as not
// started until its own stream starts, while it connects and when its open fails (the controller
// then waits for the failure's status instead of taking it for the end of a song).
TEST_F(PlayCoreNetwork, ANewRequestHasNotStartedUntilItsStreamStarts) {
  LoopbackServer server(Bytes(testaudio::ToneMp3()));
  ASSERT_EQ(m_core->Play(ToQ(server.Url("/file")), {}), 1);
  ASSERT_TRUE(WaitForStatus(2));
  WaitForWorker();
  EXPECT_EQ(m_core->GetPhase(), CVTPlayCore::kPhaseConfirmed);

  m_core->Stop();
  SilentServer silent;  // it never answers: the request stays connecting
  ASSERT_EQ(m_core->Play(ToQ(silent.Url()), {}), 1);
  EXPECT_EQ(m_core->GetPhase(), CVTPlayCore::kPhaseOpening);
  ASSERT_TRUE(WaitForStatus(0, 2));
  EXPECT_EQ(m_core->GetPhase(), CVTPlayCore::kPhaseOpening);

  m_core->Stop();
  ASSERT_EQ(m_core->Play(ToQ(RefusedUrl()), {}), 1);
  ASSERT_TRUE(WaitForStatus(3));
  EXPECT_EQ(m_core->GetState(), CVTPlayCore::kStopped);
  EXPECT_EQ(m_core->GetPhase(), CVTPlayCore::kPhaseOpening);
}

// A network stream frees itself once it has played what it holds; it then reads where it ended:
// at the song's end when its whole file had come, else where it was read last (a download that
// broke off halfway). The next request reads no position of it.
TEST_F(PlayCoreNetwork, AStreamThatEndedReadsWhereItEnded) {
  const std::string body = Bytes(testaudio::LongMp3());
  LoopbackServer server(body);
  const struct {
    const char* path;
    bool whole;
    float heldPercent;  // what has come once the download is over
    double endMs;       // where the stream ends
  } cases[] = {{"/file", true, 100.0f, testaudio::kLongSeconds * 1000},
               {"/broken", false, 49.0f, testaudio::kLongSeconds * 500}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    ASSERT_EQ(m_core->Play(ToQ(server.Url(c.path)), {}), 1);
    EXPECT_LT(m_core->GetPosition(), 0);
    ASSERT_TRUE(PumpUntil([&] {
      return m_core->GetState() == CVTPlayCore::kPlaying && m_core->GetBufferPercent() >= c.heldPercent;
    }));
    // On to the last seconds of what the stream holds.
    ASSERT_EQ(m_core->SetPosition(static_cast<int>(c.endMs) - 1500), 1);
    int heard = m_core->GetPosition();
    const int sought = heard;
    ASSERT_TRUE(PumpUntil([&] {
      heard = m_core->GetPosition();
      return m_core->GetState() == CVTPlayCore::kStopped;
    }));
    const int ended = m_core->GetPosition();
    EXPECT_GE(ended, sought);
    if (c.whole) EXPECT_NEAR(ended, c.endMs, 200);
    else EXPECT_EQ(ended, heard);
    EXPECT_LE(ended, c.endMs + 250);
  }
}

// The one way a stream stays opened: the notify window went away while it pre-buffered.
TEST_F(PlayCoreNetwork, PauseLeavesAnOpenedStreamAsItIs) {
  const std::string body = Bytes(testaudio::LongMp3());
  LoopbackServer server(body, HoldAfterOnePercent(body));
  ASSERT_EQ(m_core->Play(ToQ(server.Url("/gated")), {}), 1);
  ASSERT_TRUE(WaitForStatus(1));
  ASSERT_TRUE(::DestroyWindow(m_recorder.Hwnd()));
  server.OpenGate();
  WaitForWorker();
  EXPECT_EQ(m_core->TogglePause(), CVTPlayCore::kOpened);
  EXPECT_EQ(m_core->TogglePause(), CVTPlayCore::kOpened);
  EXPECT_EQ(m_core->GetPhase(), CVTPlayCore::kPhaseOpening);
  EXPECT_EQ(m_core->GetState(), CVTPlayCore::kStopped);  // never started
}

TEST_F(PlayCoreNetwork, AnMmsAddressPlaysAndAFailingOneReportsAFailedOpen) {
  MmshServer server(Bytes(testaudio::ToneWma()));
  ASSERT_EQ(m_core->Play(ToQ(server.Url()), {}), 1);
  ASSERT_TRUE(WaitForStatus(2));
  EXPECT_EQ(Statuses(), (StatusList{0, 2}));
  EXPECT_EQ(server.PlayRequests(), 1);
  m_core->Stop();

  m_recorder.Clear();
  ASSERT_EQ(m_core->Play(ToQ(RefusedUrl("mms")), {ToQ(server.Url())}), 1);  // no fallbacks for MMS
  ASSERT_TRUE(WaitForStatus(3));
  EXPECT_EQ(Statuses(), (StatusList{0, 3}));
  EXPECT_EQ(server.PlayRequests(), 1);
}

TEST_F(PlayCoreNetwork, ShutDownWhileRequestsAreUnderWay) {
  const std::string body = Bytes(testaudio::LongMp3());
  LoopbackServer server(body, HoldAfterOnePercent(body));
  SilentServer silent;
  ASSERT_EQ(m_core->Play(ToQ(server.Url("/gated")), {}), 1);
  ASSERT_TRUE(WaitForStatus(1));
  ASSERT_EQ(m_core->Play(ToQ(silent.Url()), {}), 1);  // waits for the first to give way
  m_core->Shutdown();

  m_core = CVTPlayCore::GetInstance();  // a new core, not the one shut down
  EXPECT_EQ(m_core->GetState(), CVTPlayCore::kStopped);
  EXPECT_EQ(m_core->GetLength(), 0);
}

}  // namespace
