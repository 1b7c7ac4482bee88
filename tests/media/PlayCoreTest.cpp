// The playback core on local files: states, position, length, seek, volume, start-up and
// shut-down.

#include "PlayCoreFixture.h"
#include "core/Trace.h"
#include "core/UIText.h"
#include "platform/audio/AudioFixtures.h"
#include "platform/audio/Engine.h"
#include "platform/audio/EngineFixture.h"
#include "platform/audio/HeldDeviceOpen.h"
#include "platform/win/MessageBox.h"
#include "platform/win/WinCodes.h"
#include "platform/win/ServiceHooks.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <thread>

namespace {

using StatusList = std::vector<int>;

TEST_F(PlayCoreTest, WithoutAStreamNothingIsOpenAndPauseChangesNothing) {
  // Started with nothing to play, the core leaves the output device closed.
  EXPECT_EQ(BASS_IsStarted(), DWORD(BASS_ACTIVE_STOPPED));
  EXPECT_EQ(m_core->GetState(), CVTPlayCore::kStopped);
  EXPECT_EQ(m_core->GetLength(), 0);
  EXPECT_EQ(m_core->GetPhase(), CVTPlayCore::kPhaseOpening);
  EXPECT_EQ(m_core->TogglePause(), CVTPlayCore::kStopped);
  EXPECT_EQ(m_core->GetState(), CVTPlayCore::kStopped);
  EXPECT_EQ(m_core->Stop(), 0);
}

TEST_F(PlayCoreTest, ALocalFilePlaysWithOneStatusAndStops) {
  // Characters outside every single-byte code page reach the engine unharmed.
  const std::string path = testaudio::WriteTempFile("歌曲 ♪ 𠀋.mp3", testaudio::ReadAll(testaudio::ToneMp3()));
  ASSERT_EQ(m_core->Play(ToQ(path), {}), 1);
  EXPECT_EQ(m_core->GetState(), CVTPlayCore::kPaused);  // the request is under way
  ASSERT_TRUE(WaitForStatus(2));
  EXPECT_TRUE(PumpUntil([&] { return m_core->GetState() == CVTPlayCore::kPlaying; }));
  EXPECT_EQ(m_core->GetPhase(), CVTPlayCore::kPhaseConfirmed);
  EXPECT_NEAR(m_core->GetLength(), testaudio::kToneSeconds * 1000, 50);
  EXPECT_FLOAT_EQ(m_core->GetBufferPercent(), 100.0f);

  EXPECT_NE(m_core->Stop(), 0);
  EXPECT_EQ(m_core->GetState(), CVTPlayCore::kStopped);
  EXPECT_EQ(m_core->GetLength(), 0);
  EXPECT_EQ(Statuses(), StatusList{2});
}

TEST_F(PlayCoreTest, PlayWhilePlayingOnlyStops) {
  // A long song, so it cannot end on its own before the second request on a loaded machine.
  ASSERT_EQ(m_core->Play(ToQ(testaudio::LongMp3()), {}), 1);
  ASSERT_TRUE(WaitForStatus(2));
  ASSERT_TRUE(PumpUntil([&] { return m_core->GetState() == CVTPlayCore::kPlaying; }));

  EXPECT_EQ(m_core->Play(ToQ(testaudio::ToneMp3()), {}), 0);
  EXPECT_EQ(m_core->GetState(), CVTPlayCore::kStopped);
  EXPECT_EQ(m_core->GetLength(), 0);
  WaitForWorker();
  EXPECT_EQ(Statuses(), StatusList{2});
}

// A sound server slow to open the output device holds the request that starts the song, not
// a stop of the user-interface thread, and the stopped song does not start once the device is
// open.
TEST_F(PlayCoreTest, AStopDoesNotWaitForTheOutputDeviceToOpen) {
  // The song opens the device, which nothing has opened yet.
  ASSERT_EQ(BASS_IsStarted(), DWORD(BASS_ACTIVE_STOPPED));
  testaudio::HeldDeviceOpen held;
  ASSERT_EQ(m_core->Play(ToQ(testaudio::LongMp3()), {}), 1);
  const bool opening = held.WaitUntilHeld();
  std::atomic<bool> stopped{false};
  std::thread stopper([this, &stopped] {
    m_core->Stop();
    stopped = true;
  });
  const bool stoppedWhileOpening = opening && WaitUntil([&stopped] { return stopped.load(); });
  held.Release();
  stopper.join();
  WaitForWorker();
  EXPECT_TRUE(opening);
  EXPECT_TRUE(stoppedWhileOpening);
  EXPECT_EQ(m_core->GetState(), CVTPlayCore::kStopped);
  EXPECT_EQ(CountOf(2), 0u);
}

TEST_F(PlayCoreTest, PauseAndResumeFollowTheEngine) {
  ASSERT_EQ(m_core->Play(ToQ(testaudio::LongMp3()), {}), 1);
  ASSERT_TRUE(WaitForStatus(2));
  ASSERT_TRUE(PumpUntil([&] { return m_core->GetState() == CVTPlayCore::kPlaying; }));

  EXPECT_EQ(m_core->TogglePause(), CVTPlayCore::kPaused);
  EXPECT_EQ(m_core->GetState(), CVTPlayCore::kPaused);
  const int pausedAt = m_core->GetPosition();
  EXPECT_EQ(m_core->GetPosition(), pausedAt);
  EXPECT_EQ(m_core->TogglePause(), CVTPlayCore::kPlaying);
  EXPECT_TRUE(PumpUntil([&] { return m_core->GetPosition() > pausedAt; }));
}

TEST_F(PlayCoreTest, SeekPassesTheMillisecondsOnAsSeconds) {
  ASSERT_EQ(m_core->Play(ToQ(testaudio::LongMp3()), {}), 1);
  ASSERT_TRUE(WaitForStatus(2));
  EXPECT_NEAR(m_core->GetLength(), testaudio::kLongSeconds * 1000, 200);
  ASSERT_EQ(m_core->TogglePause(), CVTPlayCore::kPaused);

  EXPECT_EQ(m_core->SetPosition(90500), 1);
  EXPECT_EQ(m_core->GetPosition(), 90500);
  EXPECT_EQ(m_core->SetPosition(200000), 0);  // beyond the end
  EXPECT_EQ(m_core->GetPosition(), 90500);
}

TEST_F(PlayCoreTest, AFileThatCannotBeOpenedReportsAFailedOpen) {
  const std::string notAudio = testaudio::WriteTempFile("notes.mp3", QByteArray(4096, 'x'));
  for (const auto& [path, code] : {std::pair{std::string("/no/such/song.mp3"), BASS_ERROR_FILEOPEN},
                                   std::pair{notAudio, BASS_ERROR_FILEFORM}}) {
    m_recorder.Clear();
    ASSERT_EQ(m_core->Play(ToQ(path), {}), 1);
    ASSERT_TRUE(WaitForStatus(3)) << path;
    WaitForWorker();
    EXPECT_EQ(Statuses(), StatusList{3}) << path;
    EXPECT_EQ(m_core->GetState(), CVTPlayCore::kStopped);
    EXPECT_TRUE(Trace().contains(QStringLiteral("playcore stream error\t(code:%1)\n").arg(code))) << Trace().toStdString();
  }
}

// Only "http://", "https://" and "mms://", in small letters, are addresses: anything else is a
// path.
TEST_F(PlayCoreTest, OtherSchemesAreLocalPaths) {
  QTemporaryDir folder;
  const QString savedCurrent = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(folder.path()));
  for (const QString& source : {QStringLiteral("HTTP://127.0.0.1/tone.mp3"), QStringLiteral("Mms://127.0.0.1/tone.mp3"),
                                QStringLiteral("HTTPS://127.0.0.1/tone.mp3")}) {
    // The address read as a relative path: "<scheme>:", "127.0.0.1", "tone.mp3".
    const QString path = QDir::cleanPath(source);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    ASSERT_TRUE(QFile::copy(ToQ(testaudio::ToneMp3()), path));
    m_recorder.Clear();
    ASSERT_EQ(m_core->Play(source, {}), 1);
    EXPECT_TRUE(WaitForStatus(2)) << source.toStdString();
    EXPECT_EQ(Statuses(), StatusList{2}) << source.toStdString();  // no status 0: no connecting
    m_core->Stop();
  }
  QDir::setCurrent(savedCurrent);
}

TEST(PlayCoreStart, AnOutputThatCannotBeOpenedIsShownTracedAndNothingReports) {
  ScopedTestHome home;
  SelectUIText(936);
  win::test::MessageRecorder recorder;
  std::vector<win::test::MessageBoxRequest> boxes;
  win::test::MessageBoxHook answer([&](const win::test::MessageBoxRequest& r) {
    boxes.push_back(r);
    return IDOK;
  });
  ASSERT_TRUE(BASS_Init(BASS_DEVICE_DEFAULT, 44100, 0, nullptr, nullptr));  // the core's own then fails
  CVTPlayCore* core = CVTPlayCore::GetInstance();
  EXPECT_EQ(core->Init(recorder.Hwnd()), 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].owner, recorder.Hwnd());
  EXPECT_EQ(boxes[0].text, QStringLiteral("Can't initialize device"));
  EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_OK));
  const QString trace = QString::fromUtf8(ReadFileBytes(TraceFilePathA()));
  EXPECT_TRUE(trace.contains(QStringLiteral("playcore Can't initialize device\t(code:%1)\n").arg(BASS_ERROR_ALREADY)))
      << trace.toStdString();

  EXPECT_EQ(core->Play(ToQ(testaudio::ToneMp3()), {}), 1);  // its worker finds no window to report to
  core->Shutdown();
  win::test::MessageRecorder::PumpUntil([] { return false; }, 50);
  EXPECT_TRUE(recorder.Messages().empty());
}

// On the disk output, to look at what was played.
class PlayCoreOnDisk : public PlayCoreTest {
 protected:
  void SetUp() override {
    m_savedDriver = qgetenv("SDL_AUDIODRIVER");
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", m_capture.filePath(QStringLiteral("out.raw")).toUtf8());
    qputenv("SDL_DISKAUDIODELAY", "23");  // about twice real time
    // The output stays open while idle: opened again, it would start the capture anew.
    m_savedIdleCloseMs = BASS_GetConfig(BASS_CONFIG_IDLE_CLOSE);
    BASS_SetConfig(BASS_CONFIG_IDLE_CLOSE, testaudio::kNeverIdleCloseMs);
    PlayCoreTest::SetUp();
  }
  void TearDown() override {
    PlayCoreTest::TearDown();
    BASS_SetConfig(BASS_CONFIG_IDLE_CLOSE, m_savedIdleCloseMs);
    qputenv("SDL_AUDIODRIVER", m_savedDriver);
    qunsetenv("SDL_DISKAUDIOFILE");
    qunsetenv("SDL_DISKAUDIODELAY");
  }
  // Closes the output and returns every sample played.
  testaudio::Samples Finish() {
    m_core->Shutdown();
    m_core = nullptr;
    return testaudio::LoadCapture(m_capture.filePath(QStringLiteral("out.raw")));
  }

  QTemporaryDir m_capture;
  QByteArray m_savedDriver;
  DWORD m_savedIdleCloseMs = 0;
};

// On an output that cannot open (SDL's disk output on a file that cannot be made, as a sound
// card that is not there): the song ends at once, told, and plays once the output can open.
TEST_F(PlayCoreOnDisk, ASongWithoutAnOutputDeviceEndsToldAndPlaysOnceThereIsOne) {
  qputenv("SDL_DISKAUDIOFILE", m_capture.filePath(QStringLiteral("no-such-folder/out.raw")).toUtf8());
  ASSERT_EQ(m_core->Play(ToQ(testaudio::LongMp3()), {}), 1);
  ASSERT_TRUE(WaitForStatus(5)) << Trace().toStdString();
  WaitForWorker();
  EXPECT_EQ(Statuses(), StatusList{5});
  EXPECT_EQ(m_core->GetState(), CVTPlayCore::kStopped);
  EXPECT_TRUE(Trace().contains(QStringLiteral("playcore output device could not be opened\t(code:%1)\n").arg(BASS_ERROR_DEVICE)))
      << Trace().toStdString();

  qputenv("SDL_DISKAUDIOFILE", m_capture.filePath(QStringLiteral("out.raw")).toUtf8());
  m_recorder.Clear();
  ASSERT_EQ(m_core->Play(ToQ(testaudio::LongMp3()), {}), 1);
  EXPECT_TRUE(WaitForStatus(2));
}

TEST_F(PlayCoreOnDisk, VolumeScalesWhatIsPlayed) {
  ASSERT_EQ(m_core->Play(ToQ(testaudio::ToneMp3()), {}), 1);
  ASSERT_TRUE(WaitForStatus(2));
  m_core->SetVolume(0.25f);
  ASSERT_TRUE(PumpUntil([&] { return m_core->GetState() == CVTPlayCore::kStopped; }));

  const testaudio::Samples played = Finish();
  const std::size_t first = testaudio::FirstSoundFrame(played);
  const std::size_t tail = first + 44100 * 3 / 2;  // the last half second of the tone
  ASSERT_GT(played.size() / 2, tail + 22050);
  const double full = testaudio::kToneAmplitude * 32767 / std::sqrt(2.0);
  EXPECT_NEAR(testaudio::LeftRms(played, tail, 22050), full * 0.25, full * 0.02);
}

}  // namespace
