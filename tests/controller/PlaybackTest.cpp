// Playback through the controller with real files: the end-of-track choice by play mode, the
// temporary list, next, previous and shuffle, failed opens, pause.

#include "ControllerFixture.h"
#include "PlayerProcess.h"
#include "StandinServer.h"

#include "core/UIText.h"
#include "core/VTConf.h"
#include "core/VTMessages.h"
#include "media/AudioFixtures.h"
#include "media/IMedia.h"
#include "media/MusicRecord.h"
#include "media/PlayCore.h"
#include "platform/audio/AudioFixtures.h"
#include "platform/audio/LoopbackServer.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <algorithm>
#include <cstdlib>

namespace {

class PlaybackTest : public ControllerTest {
 protected:
  void SetUp() override {
    StartController();
    for (const QString& name : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")})
      m_list.push_back(AddSong(MakeSong(name)));
    // A list of the test's own: the local library may take songs other programs write meanwhile.
    m_controller->m_pPlayList = &m_list;
  }
  // The list goes before the controller stops: the controller lets go of it first.
  void TearDown() override {
    m_controller->StopPlay();
    if (m_controller->m_pPlayList == &m_list) m_controller->m_pPlayList = nullptr;
  }

  void PlayEntry(int index) {
    m_controller->m_nPlayIndex = index;
    m_controller->PlayMedia(m_list[static_cast<size_t>(index)]);
  }

  MediaList m_list;
};

struct EndOfTrackCase {
  int mode;
  int startIndex;
  int nextIndex;  // -1: nothing further plays
};

class EndOfTrackTest : public PlaybackTest, public ::testing::WithParamInterface<EndOfTrackCase> {};

TEST_P(EndOfTrackTest, FollowsThePlayMode) {
  const EndOfTrackCase c = GetParam();
  CVTConf::GetInstance()->m_nRollType = c.mode;
  PlayEntry(c.startIndex);
  ASSERT_TRUE(WaitForStarts(1));
  if (c.nextIndex >= 0) {
    ASSERT_TRUE(WaitForStarts(2));
    EXPECT_EQ(m_controller->m_nPlayIndex, c.nextIndex);
    EXPECT_EQ(m_controller->m_pCurMedia, m_list[static_cast<size_t>(c.nextIndex)]);
  } else {
    ASSERT_TRUE(PumpUntil([&] { return m_relay->Count(WM_VT_STOPPED) > 0; }, 15000));
    PumpFor(1500);  // the monitor has run again by now, had it stayed on
    EXPECT_EQ(StatusCount(2), 1u);
    EXPECT_EQ(m_controller->m_pCurMedia, nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, EndOfTrackTest,
                         ::testing::Values(EndOfTrackCase{1, 2, 0},    // list loop: the last goes to the first
                                           EndOfTrackCase{3, 1, 1},    // single-track loop
                                           EndOfTrackCase{0, 0, -1},   // stop after the track
                                           EndOfTrackCase{7, 0, -1}));  // unknown mode: nothing plays

TEST_F(PlaybackTest, ShuffleTrackEndsWithAnotherShufflePick) {
  CVTConf::GetInstance()->m_nRollType = 2;
  ASSERT_EQ(m_controller->PlayRandom(), 1);
  ASSERT_TRUE(WaitForStarts(1));
  ASSERT_TRUE(WaitForStarts(2));
  ASSERT_EQ(m_controller->m_arrRandomHistory.size(), 2u);
  EXPECT_EQ(m_controller->m_arrRandomHistory.back(), m_controller->m_nPlayIndex);
  EXPECT_EQ(m_controller->m_pCurMedia, m_list[static_cast<size_t>(m_controller->m_nPlayIndex)]);
}

TEST_F(PlaybackTest, NextAndPreviousWrapAroundANodeList) {
  PlayEntry(2);
  EXPECT_EQ(m_controller->PlayNext(), 1);
  EXPECT_EQ(m_controller->m_nPlayIndex, 0);
  EXPECT_EQ(CurrentTitle(), QStringLiteral("a"));
  EXPECT_EQ(m_controller->PlayPrevious(), 1);
  EXPECT_EQ(m_controller->m_nPlayIndex, 2);
  EXPECT_EQ(CurrentTitle(), QStringLiteral("c"));
  // A stop keeps the list and the index.
  m_controller->StopPlay();
  EXPECT_EQ(m_controller->m_pCurMedia, nullptr);
  EXPECT_EQ(m_controller->PlayNext(), 1);
  EXPECT_EQ(CurrentTitle(), QStringLiteral("a"));
}

// A song filed in front of the playing list while b plays (a drop, an add, a scan): what comes
// next is counted from where b is now, for the buttons and at b's end alike.
TEST_F(PlaybackTest, NextPreviousAndTheEndGoFromWhereThePlayingSongIsNow) {
  IMedia* arrived = AddSong(MakeSong(QStringLiteral("arrived")));
  const MediaList before = m_list;
  enum class Act { Next, Previous, End };
  const struct {
    const char* what;
    int mode;
    Act act;
    QString plays;
  } cases[] = {
      {"next", 1, Act::Next, QStringLiteral("c")},
      {"previous", 1, Act::Previous, QStringLiteral("a")},
      {"the end in list loop", 1, Act::End, QStringLiteral("c")},
      {"the end in single-track loop", 3, Act::End, QStringLiteral("b")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    m_controller->StopPlay();
    m_list = before;
    CVTConf::GetInstance()->m_nRollType = c.mode;
    const size_t starts = StatusCount(2);
    PlayEntry(1);
    // b's start is counted before this case goes on, so that it is not taken for the next's.
    ASSERT_TRUE(WaitForStarts(starts + 1));
    m_list.insert(m_list.begin(), arrived);
    if (c.act == Act::Next) {
      EXPECT_EQ(m_controller->PlayNext(), 1);
    } else if (c.act == Act::Previous) {
      EXPECT_EQ(m_controller->PlayPrevious(), 1);
    }
    ASSERT_TRUE(WaitForStarts(starts + 2));
    EXPECT_EQ(CurrentTitle(), c.plays);
    EXPECT_EQ(m_list[static_cast<size_t>(m_controller->m_nPlayIndex)], m_controller->m_pCurMedia);
  }
  m_controller->StopPlay();
}

TEST_F(PlaybackTest, NothingToPlayWithoutAList) {
  m_controller->m_pPlayList = nullptr;
  EXPECT_EQ(m_controller->PlayNext(), 0);
  EXPECT_EQ(m_controller->PlayPrevious(), 0);
  EXPECT_EQ(m_controller->PlayRandom(), 0);
  EXPECT_EQ(m_controller->ReplayCurrent(), 0);
  EXPECT_EQ(m_controller->PlayMedia(nullptr), -1);
  EXPECT_EQ(m_controller->m_pCurMedia, nullptr);
}

TEST_F(PlaybackTest, ShuffleAvoidsTheLastFivePicks) {
  MediaList eight = m_list;
  for (const QString& name : {QStringLiteral("d"), QStringLiteral("e"), QStringLiteral("f"), QStringLiteral("g"),
                              QStringLiteral("h")})
    eight.push_back(AddSong(MakeSong(name)));
  m_controller->m_pPlayList = &eight;
  std::srand(7);  // one fixed sequence of picks
  std::vector<int> picks;
  for (int i = 0; i < 30; ++i) {
    ASSERT_EQ(m_controller->PlayRandom(), 1);
    picks.push_back(m_controller->m_nPlayIndex);
    ASSERT_LE(m_controller->m_arrRandomHistory.size(), 5u);
  }
  for (size_t i = 1; i < picks.size(); ++i) {
    const size_t from = i < 5 ? 0 : i - 5;
    EXPECT_EQ(std::find(picks.begin() + from, picks.begin() + i, picks[i]), picks.begin() + i) << "pick " << i;
  }
}

TEST_F(PlaybackTest, ShuffleStartsAFullHistoryAgain) {
  m_controller->m_arrRandomHistory = {0, 1, 2};
  ASSERT_EQ(m_controller->PlayRandom(), 1);
  EXPECT_EQ(m_controller->m_arrRandomHistory.size(), 1u);

  MediaList one{m_list[1]};
  m_controller->m_pPlayList = &one;
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(m_controller->PlayRandom(), 1);
    EXPECT_EQ(m_controller->m_nPlayIndex, 0);
  }
}

TEST_F(PlaybackTest, TemporaryListPlaysThePagesFirstSongAndEndsAtItsLast) {
  CVTConf::GetInstance()->m_nRollType = 1;
  IMedia* first = m_list[0];
  IMedia* second = m_list[1];
  first->AddRef();  // each hand-in carries the reference the list keeps
  second->AddRef();
  m_controller->SendMessage(WM_VT_ADD_TEMP_SONG, reinterpret_cast<WPARAM>(first), 1);
  ASSERT_TRUE(WaitForStarts(1));
  m_controller->SendMessage(WM_VT_ADD_TEMP_SONG, reinterpret_cast<WPARAM>(second), 0);
  EXPECT_EQ(m_controller->m_pCurMedia, first);  // the second song does not interrupt
  ASSERT_EQ(m_controller->m_tempList, (MediaList{second, first}));

  // Next at the list's last entry (the playing one) ends it, whatever the play mode.
  const size_t stops = m_relay->Count(WM_VT_STOPPED);
  ASSERT_TRUE(PumpUntil([&] { return m_relay->Count(WM_VT_STOPPED) > stops; }, 15000));
  PumpFor(1500);
  EXPECT_EQ(StatusCount(2), 1u);
  EXPECT_EQ(m_controller->m_pCurMedia, nullptr);
  EXPECT_EQ(m_controller->PlayNext(), 0);
  // Previous reaches the song put in front.
  EXPECT_EQ(m_controller->PlayPrevious(), 1);
  EXPECT_EQ(m_controller->m_pCurMedia, second);
  EXPECT_EQ(m_controller->PlayPrevious(), 1);
  EXPECT_EQ(m_controller->m_pCurMedia, first);
}

// A link's later songs follow its first in the page's order, from the temporary list; a song
// another page puts in front meanwhile does not change what comes next.
TEST_F(PlaybackTest, ALinksSongsPlayOneAfterTheOtherInThePagesOrder) {
  CVTConf::GetInstance()->m_nRollType = 0;  // the temporary list goes on whatever the mode
  IMedia* other = AddSong(MakeSong(QStringLiteral("other")));
  for (IMedia* song : {m_list[0], m_list[1], m_list[2], other}) song->AddRef();  // what the list keeps
  m_controller->SendMessage(WM_VT_ADD_TEMP_SONG, reinterpret_cast<WPARAM>(m_list[0]), 1);
  m_controller->QueueInTempList(m_list[1], m_list[0]);
  m_controller->QueueInTempList(m_list[2], m_list[1]);
  ASSERT_EQ(m_controller->m_tempList, (MediaList{m_list[0], m_list[1], m_list[2]}));
  m_controller->SendMessage(WM_VT_ADD_TEMP_SONG, reinterpret_cast<WPARAM>(other), 0);
  ASSERT_EQ(m_controller->m_tempList, (MediaList{other, m_list[0], m_list[1], m_list[2]}));

  for (size_t started = 1; started <= 3; ++started) {
    ASSERT_TRUE(WaitForStarts(started));
    EXPECT_EQ(m_controller->m_pCurMedia, m_list[started - 1]) << started;
  }
  // The list ends after the link's last song.
  ASSERT_TRUE(PumpUntil([&] { return m_controller->m_pCurMedia == nullptr; }, 15000));
  PumpFor(1500);
  EXPECT_EQ(StatusCount(2), 3u);
}

TEST_F(PlaybackTest, ALinksSongWhosePredecessorIsGoneGoesToTheFront) {
  IMedia* gone = m_list[2];
  m_list[0]->AddRef();
  m_list[1]->AddRef();
  m_controller->SendMessage(WM_VT_ADD_TEMP_SONG, reinterpret_cast<WPARAM>(m_list[0]), 1);
  m_controller->QueueInTempList(m_list[1], gone);
  EXPECT_EQ(m_controller->m_tempList, (MediaList{m_list[1], m_list[0]}));
  EXPECT_EQ(m_controller->m_nTempIndex, 1);  // still the playing song
}

// Network songs that start and then stop have ended, at any length and wherever the progress
// shown last was: the list goes on. A length stated a little over the real one (as a service
// may state it) puts the last progress shown far below 99 % however the monitor's seconds fall.
TEST_F(PlaybackTest, ANetworkSongThatPlayedAndStopsEndsAndTheListGoesOn) {
  CVTConf::GetInstance()->m_nRollType = 1;
  const std::string tone = testaudio::ReadAll(testaudio::ToneMp3()).toStdString();
  LoopbackServer first(tone);
  LoopbackServer second(tone);
  m_list.clear();
  for (LoopbackServer* server : {&first, &second}) {
    IMedia* song = m_controller->AddUrlSong(QString::fromStdString(server->Url("/file")), QStringLiteral("net"), {}, {}, 0);
    ASSERT_NE(song, nullptr);
    m_list.push_back(song);
  }
  for (const int stated : {0, 4}) {  // 0: the engine's length
    SCOPED_TRACE(stated);
    m_controller->StopPlay();
    for (IMedia* song : m_list) song->GetRecord()->TotleTime = stated;
    m_relay->Clear();
    PlayEntry(0);
    ASSERT_TRUE(WaitForStarts(2));
    EXPECT_EQ(m_controller->m_pCurMedia, m_list[1]);
    // Next in a loop: the second's end plays the first again.
    ASSERT_TRUE(WaitForStarts(3));
    EXPECT_EQ(m_controller->m_pCurMedia, m_list[0]);
  }
  m_controller->StopPlay();
}

// A network song reads as stopped while it opens; it is waited for, also after a song whose
// progress was shown (the progress the views read goes back with the stop, as their sliders do).
TEST_F(PlaybackTest, ANetworkSongStillOpeningIsWaitedFor) {
  const QString longSong = MusicFolder() + QStringLiteral("long.mp3");
  ASSERT_TRUE(MakeAudioFile(longSong, 2, {}, 40));
  const std::string body = testaudio::ReadAll(testaudio::LongMp3()).toStdString();
  LoopbackServer server(body, body.size() / 100);  // held back after 1 %: open, not started
  IMedia* network = m_controller->AddUrlSong(QString::fromStdString(server.Url("/gated")), QStringLiteral("net"), {}, {}, 0);
  ASSERT_NE(network, nullptr);
  m_list = {AddSong(longSong), network};
  PlayEntry(0);
  ASSERT_TRUE(PumpUntil([&] { return m_controller->LastProgressPercent() > 0; }, 30000));
  ASSERT_EQ(m_controller->PlayNext(), 1);
  EXPECT_EQ(m_controller->LastProgressPercent(), 0);
  const size_t stops = m_relay->Count(WM_VT_STOPPED);
  ASSERT_TRUE(PumpUntil([&] { return StatusCount(1) >= 3; }, 15000));  // pre-buffering
  PumpFor(2500);  // the monitor has looked twice by now
  EXPECT_EQ(m_relay->Count(WM_VT_STOPPED), stops);
  EXPECT_EQ(m_controller->m_pCurMedia, network);
  server.OpenGate();
  ASSERT_TRUE(WaitForStarts(2));
  EXPECT_EQ(m_controller->m_pCurMedia, network);
  m_controller->StopPlay();  // before the server goes
}

// Playback with the log address on a stand-in service, set before the controller starts and
// given back once it has stopped.
class PlaybackLogTest : public PlaybackTest {
 protected:
  void SetUp() override {
    CVTConf& conf = *CVTConf::GetInstance();
    m_urls = conf.m_mapUrls;
    m_hosts = conf.m_arrDefaultUrls[5];
    ASSERT_GT(m_service.Start(), 0);
    conf.m_mapUrls[QStringLiteral("logserverurl")] = QStringLiteral("http://%s") + QLatin1String(standin::kLogPath);
    conf.m_arrDefaultUrls[5] = QStringList{QStringLiteral("127.0.0.1:%1").arg(m_service.Port())};
    PlaybackTest::SetUp();
  }
  void TearDown() override {
    if (m_controller) PlaybackTest::TearDown();
    StopController();  // its threads read the addresses
    CVTConf& conf = *CVTConf::GetInstance();
    conf.m_mapUrls = m_urls;
    conf.m_arrDefaultUrls[5] = m_hosts;
  }

  standin::StandinServer m_service;
  QMap<QString, QString> m_urls;
  QStringList m_hosts;
};

// A network song that plays to its end logs where it ended, as a local song does: its engine
// stream has freed itself by the time the monitor sees it stopped.
TEST_F(PlaybackLogTest, ANetworkSongPlayedToItsEndLogsThatItEnded) {
  CVTConf::GetInstance()->m_nRollType = 0;  // the song's end ends the playing
  const std::string body = testaudio::ReadAll(testaudio::LongMp3()).toStdString();
  LoopbackServer server(body);
  IMedia* song = m_controller->AddUrlSong(QString::fromStdString(server.Url("/file")), QStringLiteral("net"), {}, {}, 0);
  ASSERT_NE(song, nullptr);
  m_list = {song};
  PlayEntry(0);
  ASSERT_TRUE(WaitForStarts(1));
  // The whole song has come and the monitor has looked at it since; then on to its last seconds.
  ASSERT_TRUE(PumpUntil([&] { return m_controller->m_pPlayCore->GetBufferPercent() >= 100.0f; }, 30000));
  const size_t progress = m_relay->Count(WM_VT_PROGRESS);
  ASSERT_TRUE(PumpUntil([&] { return m_relay->Count(WM_VT_PROGRESS) > progress; }, 30000));
  ASSERT_TRUE(m_controller->SetPlayPosition(static_cast<int>(testaudio::kLongSeconds * 1000) - 1500));
  ASSERT_TRUE(PumpUntil([&] { return m_controller->m_pCurMedia == nullptr; }, 30000));

  ASSERT_TRUE(PumpUntil([&] { return !m_service.Logs("bufferlog").empty(); }, 30000));
  const std::vector<standin::ReceivedLog> logs = m_service.Logs("bufferlog");
  ASSERT_EQ(logs.size(), 1u);
  const QStringList fields = QString::fromStdString(logs[0].record).split(u'\t');
  ASSERT_GT(fields.size(), 13) << logs[0].record;
  auto field = [&fields](int index) { return fields[index].toStdString(); };
  EXPECT_EQ(field(3), field(4));  // the position: its length
  EXPECT_EQ(field(4), "01:41");   // 101 s
  EXPECT_EQ(field(6), "2");       // played to the end
  EXPECT_EQ(field(13), "1");      // from the network
}

TEST_F(PlaybackTest, FailedOpensMoveOnUntilEveryEntryFailed) {
  MediaList broken;
  for (const QString& name : {QStringLiteral("x"), QStringLiteral("y")}) {
    const QString path = MusicFolder() + name + QStringLiteral(".mp3");
    ASSERT_TRUE(WriteFileBytes(path, QByteArray(4096, '\x5a')));
    broken.push_back(AddSong(path));
  }
  m_controller->m_pPlayList = &broken;
  m_controller->m_nPlayIndex = 0;
  m_controller->PlayMedia(broken[0]);
  ASSERT_TRUE(PumpUntil([&] { return StatusCount(3) >= 2; }, 15000));
  PumpFor(1000);
  EXPECT_EQ(StatusCount(3), 2u);
  EXPECT_EQ(m_controller->m_nPlayIndex, 1);
  EXPECT_EQ(m_controller->m_pCurMedia, nullptr);
}

// The watch files a new song (that fails as well) into the playing list at every failure.
TEST_F(PlaybackTest, FailedOpensStopAfterOnePassOverAListThatGrows) {
  MediaList broken;
  auto addBroken = [&] {
    const QString path = MusicFolder() + QStringLiteral("broken%1.mp3").arg(broken.size());
    ASSERT_TRUE(WriteFileBytes(path, QByteArray(4096, '\x5a')));
    broken.push_back(AddSong(path));
  };
  for (int i = 0; i < 3; ++i) addBroken();
  m_controller->m_pPlayList = &broken;
  m_controller->m_nPlayIndex = 0;
  m_controller->PlayMedia(broken[0]);
  ASSERT_TRUE(PumpUntil([&] {
    while (broken.size() < 3 + StatusCount(3)) addBroken();
    return StatusCount(3) >= 3;
  }, 15000));
  // The third failure ended the pass: nothing further was asked to play.
  EXPECT_EQ(m_controller->m_pCurMedia, nullptr);
  EXPECT_EQ(m_controller->m_nPlayIndex, 2);
  EXPECT_EQ(StatusCount(3), 3u);
}

// SDL's disk output on a file that cannot be made: an output device that does not open, as on
// a system without a sound card or server.
class NoOutputDevicePlaybackTest : public PlaybackTest {
 protected:
  void SetUp() override {
    m_savedDriver = qgetenv("SDL_AUDIODRIVER");
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", (m_home.Path() + QStringLiteral("no-such-folder/out.raw")).toUtf8());
    m_onMessageBox = [this](CMainDlg&, const QString& text) { m_boxes.push_back(text); };
    PlaybackTest::SetUp();
  }
  void TearDown() override {
    PlaybackTest::TearDown();
    StopController();
    qputenv("SDL_AUDIODRIVER", m_savedDriver);
    qunsetenv("SDL_DISKAUDIOFILE");
  }
  QByteArray m_savedDriver;
  QStringList m_boxes;
};

TEST_F(NoOutputDevicePlaybackTest, TheSongStopsTheUserIsToldOnceAndNothingMovesOn) {
  PlayEntry(0);
  ASSERT_TRUE(PumpUntil([&] { return !m_boxes.empty(); }, 15000));
  EXPECT_EQ(m_boxes, QStringList{g_UIText.DeviceInitFailed.Str()});
  EXPECT_EQ(StatusCount(5), 1u);
  EXPECT_EQ(m_controller->m_pCurMedia, nullptr);
  EXPECT_EQ(m_controller->m_nPlayIndex, 0);

  // The next try stops as well, told in the status line only.
  PlayEntry(1);
  ASSERT_TRUE(PumpUntil([&] { return StatusCount(5) == 2; }, 15000));
  PumpFor(500);
  EXPECT_EQ(m_boxes.size(), 1);
  EXPECT_EQ(StatusCount(2), 0u);
  EXPECT_EQ(StatusCount(3), 0u);
  EXPECT_EQ(m_controller->m_nPlayIndex, 1);
}

TEST_F(PlaybackTest, PlayingTheCurrentSongPausesAndResumesIt) {
  PlayEntry(0);
  ASSERT_TRUE(WaitForStarts(1));
  // A stream that has just started may still read as stalled, which pausing leaves alone.
  ASSERT_TRUE(PumpUntil([this] { return m_controller->GetPlayState() == 2; }, 5000));
  m_controller->PlayMedia(m_list[0]);
  ASSERT_TRUE(m_relay->WaitFor(WM_VT_PLAY_PAUSE, 5000));
  EXPECT_EQ(m_relay->Last(WM_VT_PLAY_PAUSE)->wParam, 0u);
  m_controller->PlayMedia(m_list[0]);
  ASSERT_TRUE(m_relay->WaitFor(WM_VT_PLAY_PAUSE, 5000, 2));
  EXPECT_EQ(m_relay->Last(WM_VT_PLAY_PAUSE)->wParam, 1u);
  EXPECT_EQ(StatusCount(2), 1u);
}

TEST_F(PlaybackTest, SilenceKeepsTheLastAudibleVolume) {
  ASSERT_TRUE(m_controller->SetVolume(0.3f));
  EXPECT_EQ(CVTConf::GetInstance()->m_nVolume, 30);
  ASSERT_TRUE(m_controller->SetVolume(0.0f));
  EXPECT_EQ(CVTConf::GetInstance()->m_nVolume, 30);
}

TEST_F(PlaybackTest, ProgressIsRelayedWhilePlaying) {
  PlayEntry(0);
  ASSERT_TRUE(m_relay->WaitFor(WM_VT_PROGRESS, 5000));
  const auto progress = m_relay->Last(WM_VT_PROGRESS);
  EXPECT_EQ(progress->wParam, 2u);  // the length in seconds
  EXPECT_GE(progress->lParam, 0);
  EXPECT_LE(progress->lParam, 100);
}

// Songs whose tags claim far more than they hold: a WMA cut to its first 1.6 s whose header says 40 s,
// and an MP3 of 1 s whose frame count (the Xing header) says 1887 s.
QString CutWma(const QString& path) {
  if (!MakeAudioFile(path, 2, {}, 40)) return QString();
  QFile file(path);
  if (!file.open(QIODevice::ReadWrite) || !file.resize(file.size() / 25)) return QString();
  return path;
}

QString Mp3WithFalseFrameCount(const QString& path) {
  if (!MakeAudioFile(path, 2, {}, 1)) return QString();
  QFile file(path);
  if (!file.open(QIODevice::ReadWrite)) return QString();
  QByteArray bytes = file.readAll();
  qsizetype tag = bytes.indexOf("Xing");
  if (tag < 0) tag = bytes.indexOf("Info");
  if (tag < 0 || !(bytes[tag + 7] & 0x1)) return QString();  // no frame count
  const quint32 frames = 72250;  // 1887.3 s of 1152-sample frames at 44100 Hz
  for (int i = 0; i < 4; ++i) bytes[tag + 8 + i] = static_cast<char>(frames >> (24 - 8 * i));
  if (!file.seek(0) || file.write(bytes) != bytes.size()) return QString();
  return path;
}

TEST_F(PlaybackTest, ASongThatEndsFarBeforeItsStatedLengthKeepsTheDecodedLength) {
  CVTConf::GetInstance()->m_nRollType = 0;
  const struct {
    QString path;
    int stated;
  } cases[] = {{CutWma(MusicFolder() + QStringLiteral("cut.wma")), 40},
               {Mp3WithFalseFrameCount(MusicFolder() + QStringLiteral("lying.mp3")), 1887},
               {m_list[0]->GetRecord()->LSrc, 2}};
  for (const auto& c : cases) {
    ASSERT_FALSE(c.path.isEmpty());
    IMedia* song = AddSong(c.path);
    ASSERT_NE(song, nullptr);
    EXPECT_EQ(song->GetRecord()->TotleTime, c.stated) << qPrintable(c.path);
    const size_t stops = m_relay->Count(WM_VT_STOPPED);
    m_controller->PlayMedia(song);
    ASSERT_TRUE(PumpUntil([&] { return m_relay->Count(WM_VT_STOPPED) > stops; }, 30000)) << qPrintable(c.path);
    const int decoded = song->GetRecord()->TotleTime;
    if (c.stated == 2) EXPECT_EQ(decoded, 2);  // a true length stays
    else EXPECT_TRUE(decoded >= 1 && decoded <= 2) << qPrintable(c.path) << ": " << decoded;
    // The next start shows it too.
    EXPECT_EQ(QueryColumn(DataFolder() + QStringLiteral("AllMusic2.db"),
                          QStringLiteral("select TotleTime from AllMusic where Gid = '%1'").arg(song->GetRecord()->Gid)),
              QStringList{QString::number(decoded)})
        << qPrintable(c.path);
  }
}

// A song whose row holds no length (a song shorter than a second was filed with 0 before) keeps
// the decoded one once it has played to its end; without that it showed 0 at every start.
TEST_F(PlaybackTest, ASongWithoutALengthKeepsTheDecodedOne) {
  CVTConf::GetInstance()->m_nRollType = 0;
  IMedia* song = m_list[0];
  song->GetRecord()->TotleTime = 0;
  m_controller->m_mediaData.SaveMedia(song);
  const QString row = QStringLiteral("select TotleTime from AllMusic where Gid = '%1'").arg(song->GetRecord()->Gid);
  ASSERT_EQ(QueryColumn(DataFolder() + QStringLiteral("AllMusic2.db"), row), QStringList{QStringLiteral("0")});
  m_controller->PlayMedia(song);
  ASSERT_TRUE(PumpUntil([&] { return m_relay->Count(WM_VT_STOPPED) > 0; }, 30000));
  EXPECT_EQ(song->GetRecord()->TotleTime, 2);
  EXPECT_EQ(QueryColumn(DataFolder() + QStringLiteral("AllMusic2.db"), row), QStringList{QStringLiteral("2")});
}

// A song whose file is cut while it plays (as a read error ends it: a drive pulled, a share that
// gave up) stops there, and keeps the length its file stated: it did not end, it broke off.
TEST_F(PlaybackTest, ASongThatBreaksOffWhilePlayingKeepsItsLength) {
  CVTConf::GetInstance()->m_nRollType = 0;
  const QString path = MusicFolder() + QStringLiteral("long.mp3");
  ASSERT_TRUE(MakeAudioFile(path, 2, {}, 40));
  IMedia* song = AddSong(path);
  ASSERT_NE(song, nullptr);
  ASSERT_EQ(song->GetRecord()->TotleTime, 40);
  m_controller->PlayMedia(song);
  ASSERT_TRUE(WaitForStarts(1));
  ASSERT_TRUE(PumpUntil([&] {
    qint64 position = 0;
    return m_controller->GetPlayPosition(position) && position > 500;
  }, 30000));
  ASSERT_TRUE(QFile::resize(path, QFileInfo(path).size() / 20));  // its first 2 s
  ASSERT_TRUE(PumpUntil([&] { return m_relay->Count(WM_VT_STOPPED) > 0; }, 30000));
  EXPECT_EQ(song->GetRecord()->TotleTime, 40);
  EXPECT_EQ(QueryColumn(DataFolder() + QStringLiteral("AllMusic2.db"),
                        QStringLiteral("select TotleTime from AllMusic where Gid = '%1'").arg(song->GetRecord()->Gid)),
            QStringList{QStringLiteral("40")});
}

}  // namespace
