// Streams from addresses: a loopback server that serves whole, trickles, gives no length,
// breaks off, fails or stays silent; and MMS addresses.

#include "EngineFixture.h"
#include "LoopbackServer.h"
#include "platform/audio/Bass.h"

#include <atomic>
#include <gtest/gtest.h>
#include <latch>
#include <thread>
#include <vector>

namespace {

constexpr DWORD kCoreFlags = BASS_STREAM_STATUS | BASS_STREAM_AUTOFREE;  // what the player passes
constexpr QWORD kFailed = static_cast<QWORD>(-1);

using HttpStream = EngineTest;

std::string ToneBytes() { return testaudio::ReadAll(testaudio::ToneMp3()).toStdString(); }

HSTREAM OpenUrl(const std::string& url) {
  return BASS_StreamCreateURL(url.c_str(), 0, kCoreFlags, nullptr, nullptr);
}

QWORD FilePos(HSTREAM stream, DWORD mode) { return BASS_StreamGetFilePosition(stream, mode); }

// True once every call on `stream` says it is gone.
bool Gone(HSTREAM stream) {
  BASS_ChannelGetPosition(stream, BASS_POS_BYTE);
  return BASS_ErrorGetCode() == BASS_ERROR_HANDLE;
}

// The stream's own disappearance marks its end here: kCoreFlags holds BASS_STREAM_AUTOFREE, so
// once the tone has played out the handle stops being known.
TEST_F(HttpStream, DownloadsWholePlaysAndFreesItselfAtTheEnd) {
  const std::string body = ToneBytes();
  LoopbackServer server(body);
  const HSTREAM stream = OpenUrl(server.Url("/file"));
  ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
  EXPECT_EQ(FilePos(stream, BASS_FILEPOS_END), body.size());
  // CONNECTED falls to 0 when the download has ended, and comparing the buffer with the whole body
  // makes sense from then on.
  ASSERT_TRUE(WaitUntil([&] { return FilePos(stream, BASS_FILEPOS_CONNECTED) == 0; }));
  EXPECT_EQ(FilePos(stream, BASS_FILEPOS_BUFFER), body.size());
  EXPECT_NEAR(BASS_ChannelBytes2Seconds(stream, BASS_ChannelGetLength(stream, BASS_POS_BYTE)),
              testaudio::kToneSeconds, 0.05);
  ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
  ASSERT_TRUE(WaitUntil([&] { return Gone(stream); }));

  const testaudio::Samples played = m_output.Finish();
  const std::size_t first = testaudio::FirstSoundFrame(played);
  // 22050 frames are half a second at 44100 Hz, so the measurement starts inside the tone instead
  // of at its onset.
  EXPECT_NEAR(testaudio::LeftFrequency(played, first + 22050, 44100), testaudio::kToneHz, 2);
}

// The server hands out 2048 bytes at a time, 20 ms apart, so the create must return on a partial
// download. The integer percentage must pass 2, which means that at least 3 % of the body has
// arrived before play starts.
TEST_F(HttpStream, OpensATrickleBeforeItHasArrived) {
  const std::string body = ToneBytes();
  LoopbackServer server(body);
  const HSTREAM stream = OpenUrl(server.Url("/trickle"));
  ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
  EXPECT_EQ(FilePos(stream, BASS_FILEPOS_END), body.size());
  EXPECT_LT(FilePos(stream, BASS_FILEPOS_BUFFER), body.size());
  EXPECT_EQ(FilePos(stream, BASS_FILEPOS_CONNECTED), 1u);
  // The player's pre-buffering: on once more than 2 % are there.
  ASSERT_TRUE(WaitUntil([&] { return FilePos(stream, BASS_FILEPOS_BUFFER) * 100 / body.size() > 2; }));
  ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
  ASSERT_TRUE(WaitUntil([&] { return FilePos(stream, BASS_FILEPOS_CONNECTED) == 0; }));
  EXPECT_EQ(FilePos(stream, BASS_FILEPOS_BUFFER), body.size());
  ASSERT_TRUE(WaitUntil([&] { return Gone(stream); }));
}

// The gate sits at a quarter of the body, so the decoder runs dry there until OpenGate(). The test
// checks the stall, that it lasts, and that the same stream then plays to its end.
TEST_F(HttpStream, StallsWhileItWaitsForDataAndPlaysOnWhenItComes) {
  const std::string body = ToneBytes();
  LoopbackServer server(body, body.size() / 4);
  const HSTREAM stream = OpenUrl(server.Url("/gated"));
  ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
  const QWORD length = BASS_ChannelGetLength(stream, BASS_POS_BYTE);
  ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
  // Once what arrived has played, it waits.
  ASSERT_TRUE(WaitUntil([&] {
    // A position above 0 rules out a stall before the first sound was played.
    return BASS_ChannelIsActive(stream) == BASS_ACTIVE_STALLED && BASS_ChannelGetPosition(stream, BASS_POS_BYTE) > 0;
  }));
  const QWORD stalledAt = BASS_ChannelGetPosition(stream, BASS_POS_BYTE);
  // A quarter of the bytes yields about a quarter of the sound, so half the length leaves ample
  // room.
  EXPECT_LT(stalledAt, length / 2);
  EXPECT_EQ(FilePos(stream, BASS_FILEPOS_BUFFER), body.size() / 4);
  EXPECT_EQ(FilePos(stream, BASS_FILEPOS_CONNECTED), 1u);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(BASS_ChannelIsActive(stream), DWORD(BASS_ACTIVE_STALLED));
  EXPECT_EQ(BASS_ChannelGetPosition(stream, BASS_POS_BYTE), stalledAt);

  server.OpenGate();
  // Gone() is accepted too, since the stream can pass the middle and free itself between two
  // polls.
  ASSERT_TRUE(WaitUntil([&] { return BASS_ChannelGetPosition(stream, BASS_POS_BYTE) > length / 2 || Gone(stream); }));
  ASSERT_TRUE(WaitUntil([&] { return Gone(stream); }));
}

TEST_F(HttpStream, WithoutALengthTheEndIsUnknown) {
  const std::string body = ToneBytes();
  LoopbackServer server(body);
  const HSTREAM stream = OpenUrl(server.Url("/nolength"));
  ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
  EXPECT_EQ(FilePos(stream, BASS_FILEPOS_END), kFailed);
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_NOTAVAIL);
  ASSERT_TRUE(WaitUntil([&] { return FilePos(stream, BASS_FILEPOS_CONNECTED) == 0; }));
  EXPECT_EQ(FilePos(stream, BASS_FILEPOS_BUFFER), body.size());
  EXPECT_EQ(FilePos(stream, BASS_FILEPOS_END), kFailed);  // still: the server never said
}

// The server announces the full size and closes the connection halfway. What arrived stays
// playable, and the stream then ends as a complete one does, by freeing itself.
TEST_F(HttpStream, ABrokenDownloadEndsWhereItBroke) {
  const std::string body = ToneBytes();
  LoopbackServer server(body);
  const HSTREAM stream = OpenUrl(server.Url("/broken"));
  ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
  ASSERT_TRUE(WaitUntil([&] { return FilePos(stream, BASS_FILEPOS_CONNECTED) == 0; }));
  EXPECT_EQ(FilePos(stream, BASS_FILEPOS_BUFFER), body.size() / 2);
  ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
  QWORD last = 0;
  ASSERT_TRUE(WaitUntil([&] {
    const QWORD position = BASS_ChannelGetPosition(stream, BASS_POS_BYTE);
    // Once the stream is freed the position reads kFailed, so the last good value is kept for the
    // check below.
    if (position != kFailed) last = position;
    return Gone(stream);
  }));
  // 44100 frames of 4 bytes make 176400 bytes a second, which turns the last position into
  // seconds.
  EXPECT_NEAR(double(last) / (44100 * 4), testaudio::kToneSeconds / 2, 0.25);
}

TEST_F(HttpStream, AFailingAddressFailsTheCreateAndTheNextOneWorks) {
  LoopbackServer server(ToneBytes());
  const std::string refused = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/song.mp3";
  // One address is answered with 404, the other has nobody listening; both must end in the same
  // error.
  for (const std::string& url : {server.Url("/missing"), refused}) {
    EXPECT_EQ(OpenUrl(url), 0u) << url;
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEOPEN) << url;
  }
  const HSTREAM stream = OpenUrl(server.Url("/file"));
  EXPECT_NE(stream, 0u) << BASS_ErrorGetCode();
}

// The kernel completes the connection for the silent server, so the create waits for an answer
// that does not come until the 300 ms run out.
TEST_F(HttpStream, ASilentServerTimesOut) {
  SilentServer silent;
  ASSERT_TRUE(BASS_SetConfig(BASS_CONFIG_NET_READTIMEOUT, 300));
  ASSERT_TRUE(BASS_SetConfig(BASS_CONFIG_NET_TIMEOUT, 300));
  EXPECT_EQ(OpenUrl(silent.Url()), 0u);
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_TIMEOUT);
}

// Timeouts far beyond any wait of the tests: an open on a silent server ends only when aborted.
void NeverTimeOut() {
  ASSERT_TRUE(BASS_SetConfig(BASS_CONFIG_NET_TIMEOUT, 600000));
  ASSERT_TRUE(BASS_SetConfig(BASS_CONFIG_NET_READTIMEOUT, 600000));
}

TEST_F(HttpStream, AnAbortEndsAnOpenInProgress) {
  SilentServer silent;
  NeverTimeOut();
  // Without the plugin an mms address fails with BASS_ERROR_FILEOPEN, and there would be no open
  // to abort.
  ASSERT_NE(BASS_PluginLoad("./plugins/basswma.dll", 0), 0u);
  for (const char* scheme : {"http", "mms"}) {
    // -2 means that the opener has not returned yet; it differs from BASS_OK and from the code
    // expected here.
    std::atomic<int> error{-2};
    // The error code is fetched on the thread that made the call. The condition below repeats the
    // abort, because one that comes before the create has begun does not reach it.
    std::thread opener([&] { error = OpenUrl(silent.Url(scheme)) ? BASS_OK : BASS_ErrorGetCode(); });
    // The opener has no ticket: only an abort while it opens reaches it.
    EXPECT_TRUE(WaitUntil([&] { return BASS_AbortOpens() && error != -2; })) << scheme;
    opener.join();
    EXPECT_EQ(error, BASS_ERROR_ABORTED) << scheme;
  }
}

TEST_F(HttpStream, AnAbortOutdatesTheTicketsTakenBeforeIt) {
  LoopbackServer server(ToneBytes());
  // The latches fix the order: ticket, abort, open. Without them the abort could come before the
  // ticket or during the open, which are other cases.
  std::latch ticketTaken(1), aborted(1);
  // The requester alone writes the vector and it is read after join(), so it needs no lock.
  std::vector<int> results;
  std::thread requester([&] {
    BASS_OpenTicket();
    ticketTaken.count_down();
    aborted.wait();
    const HSTREAM outdated = OpenUrl(server.Url("/file"));
    results.push_back(outdated ? BASS_OK : BASS_ErrorGetCode());
    BASS_OpenTicket();  // a ticket of the new round
    const HSTREAM current = OpenUrl(server.Url("/file"));
    results.push_back(current ? BASS_OK : BASS_ErrorGetCode());
    BASS_StreamFree(current);
  });
  ticketTaken.wait();
  BASS_AbortOpens();
  aborted.count_down();
  requester.join();
  EXPECT_EQ(results, (std::vector<int>{BASS_ERROR_ABORTED, BASS_OK}));
  // A thread without a ticket is not held to an abort before its open.
  const HSTREAM unticketed = OpenUrl(server.Url("/file"));
  EXPECT_NE(unticketed, 0u) << BASS_ErrorGetCode();
  BASS_StreamFree(unticketed);
}

TEST_F(HttpStream, OnlyAudioAndOnlyWebAddressesOpen) {
  // The body is HTML but is served as audio/mpeg, so the refusal must come from the content, not
  // from the declared type.
  LoopbackServer server("<html>not a song</html>");
  EXPECT_EQ(OpenUrl(server.Url("/file")), 0u);
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEFORM);
  for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x.mp3", "/tmp/x.mp3"}) {
    EXPECT_EQ(OpenUrl(url), 0u) << url;
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEOPEN) << url;
  }
  EXPECT_EQ(BASS_StreamCreateURL(server.Url("/file").c_str(), 100, kCoreFlags, nullptr, nullptr), 0u);
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_NOTAVAIL);
}

TEST_F(HttpStream, AnMmsAddressNeedsThePluginAndFailsCleanlyWhenNothingAnswers) {
  const std::string url = "mms://127.0.0.1:" + std::to_string(ClosedPort()) + "/live";
  EXPECT_EQ(OpenUrl(url), 0u);
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEOPEN);
  ASSERT_NE(BASS_PluginLoad("./plugins/basswma.dll", 0), 0u);
  EXPECT_EQ(OpenUrl(url), 0u);
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEOPEN);
}

TEST_F(HttpStream, AnMmsAddressPlaysOverHttp) {
  ASSERT_NE(BASS_PluginLoad("./plugins/basswma.dll", 0), 0u);
  MmshServer server(testaudio::ReadAll(testaudio::ToneWma()).toStdString());
  // MMS over TCP is tried first; this server only speaks HTTP and does not answer it.
  ASSERT_TRUE(BASS_SetConfig(BASS_CONFIG_NET_TIMEOUT, 500));
  ASSERT_TRUE(BASS_SetConfig(BASS_CONFIG_NET_READTIMEOUT, 500));
  const HSTREAM stream = OpenUrl(server.Url());
  ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
  // Counts the requests that asked for the packets; a request for the header alone does not raise
  // it.
  EXPECT_EQ(server.PlayRequests(), 1);
  ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
  // 44100 * 4 * 3 / 2 is 264600 bytes, or 1.5 seconds of sound.
  ASSERT_TRUE(WaitUntil([&] { return BASS_ChannelGetPosition(stream, BASS_POS_BYTE) > 44100 * 4 * 3 / 2; }));
  const testaudio::Samples played = m_output.Finish();
  const std::size_t first = testaudio::FirstSoundFrame(played);
  EXPECT_NEAR(testaudio::LeftFrequency(played, first + 11025, 44100), testaudio::kToneHz, 2);
}

}  // namespace
