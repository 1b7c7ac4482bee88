#include "JourneyFixture.h"

#include "ProgramRun.h"

#include "StandinServer.h"
#include "app/PlayerMain.h"
#include "controller/MainDlg.h"
#include "controller/VelotuneApp.h"
#include "media/AudioFixtures.h"
#include "platform/os/Folders.h"
#include "windows/PlayerViews.h"
#include "windows/VelotuneDlg.h"

#include <QDir>
#include <algorithm>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// What a process that does not end is doing, for the failure's output, where a debugger can be
// had: a line per thread, then the stack of the user-interface thread, last, as a log that keeps
// only its output's ends still shows it.
void PrintStacksOf(pid_t pid) {
  const QString debugger = QStandardPaths::findExecutable(QStringLiteral("gdb"));
  if (debugger.isEmpty()) return;
  QProcess gdb;
  gdb.setProcessChannelMode(QProcess::MergedChannels);
  QStringList arguments{QStringLiteral("-batch"), QStringLiteral("-p"), QString::number(pid)};
  for (const char* command : {"set print frame-arguments none", "set print address off", "info threads", "thread 1",
                              "bt 24"})
    arguments << QStringLiteral("-ex") << QString::fromLatin1(command);
  gdb.start(debugger, arguments);
  if (!gdb.waitForFinished(60000)) gdb.kill();
  std::fprintf(stderr, "%s\n", gdb.readAll().constData());
}

// A run that has not ended by then hangs; it is killed.
constexpr qint64 kRunLimitMs = 240000;

bool CopyFolder(const QString& from, const QString& to) {
  bool copied = QDir().mkpath(to);
  QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QString target = to + path.mid(from.size());
    if (it.fileInfo().isDir()) copied = QDir().mkpath(target) && copied;
    else copied = QFile::copy(path, target) && copied;
  }
  return copied;
}

// The failures of the running test from part `first` on.
bool FailedSince(int first) {
  const testing::TestResult* result = testing::UnitTest::GetInstance()->current_test_info()->result();
  for (int i = first; i < result->total_part_count(); ++i)
    if (result->GetTestPartResult(i).failed()) return true;
  return false;
}

int TestPartCount() { return testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count(); }

// The player's process: the journey in the player as its program starts it. The exit status.
int RunInPlayerProcess(const JourneyTest::JourneyBody& body, const QString& program, const QStringList& arguments,
                       const QString& workingFolder, const std::function<void(standin::StandinServer&)>& serve,
                       const QString& display) {
  const int firstPart = TestPartCount();
  if (!display.isEmpty()) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("DISPLAY", display.toLatin1());
    // Without OpenGL: Mesa's software driver keeps allocations to the end and is unloaded before
    // the leak check, which then cannot tell (nor be told) whose they are.
    qputenv("QT_XCB_GL_INTEGRATION", "none");
  }
  if (::chdir(QFile::encodeName(workingFolder).constData()) != 0) {
    ADD_FAILURE() << "cannot enter " << qPrintable(workingFolder);
    return 2;
  }
  standin::StandinServer service;
  const int port = service.Start(0);
  if (port < 0) {
    ADD_FAILURE() << "the stand-in service cannot listen";
    return 2;
  }
  if (serve) serve(service);
  PointProgramAt(program, port);
  // The program folder is the executable's; this one runs from the test's.
  os::SetProgramFolderOverride(program);

  int exitCode = 0;
  bool completed = false;
  std::string step;
  {
    JourneyDriver driver(
        [] {
          auto* app = dynamic_cast<CVelotuneApp*>(AfxGetApp());
          auto* controller = app ? dynamic_cast<CMainDlg*>(app->m_pMainWnd) : nullptr;
          if (controller) dynamic_cast<CPlayerViews&>(controller->Views()).Main().OnOK();
        },
        [] {
          auto* app = dynamic_cast<CVelotuneApp*>(AfxGetApp());
          return app && app->m_bExiting.load();
        });
    Player player(driver, service);
    driver.Begin(body(player));

    CVelotuneApp app;
    std::vector<QByteArray> words{QFile::encodeName(program + QStringLiteral("sonviaplayer"))};
    for (const QString& argument : arguments) words.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    exitCode = PlayerMain(static_cast<int>(words.size()), argv.data());
    completed = driver.Completed();
    step = driver.Step();
  }
  service.Stop();
  if (!completed) ADD_FAILURE() << "the journey did not reach its end: it was at " << step;
  if (exitCode != 0) ADD_FAILURE() << "the player ended with " << exitCode;
  return FailedSince(firstPart) ? 1 : 0;
}

}  // namespace

QStringList Sorted(QStringList list) {
  list.sort();
  return list;
}

JourneyTest::JourneyTest() {
  m_program = m_home.Path() + QStringLiteral("program/");
  // The installation as it ships (what the build lays out from the assets), not the build's
  // program folder, which a player started from there has filled with its own settings and
  // databases.
  const QString shipped = qEnvironmentVariable("SONVIA_SOURCE_DIR") + QStringLiteral("/assets");
  for (const char* folder : {"data", "skin", "resource"}) {
    const QString name = QString::fromLatin1(folder);
    EXPECT_TRUE(CopyFolder(shipped + u'/' + name, m_program + name)) << folder;
  }
  EXPECT_TRUE(QFile::copy(shipped + QStringLiteral("/Info.ini"), m_program + QStringLiteral("Info.ini")));
  for (const char* folder : {"lyrics", "coverimage"}) QDir().mkpath(m_program + QString::fromLatin1(folder));
  QDir().mkpath(MusicFolder());
}

JourneyTest::~JourneyTest() = default;

QString JourneyTest::MakeSong(const TaggedSong& song) {
  const QString path = QFileInfo(song.file).isAbsolute() ? song.file : MusicFolder() + song.file;
  QDir().mkpath(QFileInfo(path).absolutePath());
  QStringList tags;
  if (path.endsWith(QStringLiteral(".mp3"))) tags << QStringLiteral("-id3v2_version") << QStringLiteral("3");
  const std::pair<const char*, QString> fields[] = {{"title", song.title}, {"artist", song.artist}, {"album", song.album}};
  for (const auto& [name, value] : fields)
    if (!value.isEmpty()) tags << QStringLiteral("-metadata") << QString::fromLatin1(name) + u'=' + value;
  // 14 seconds at 320 kbit/s are some 550 KiB.
  if (song.bigEnoughForScans) tags << QStringLiteral("-b:a") << QStringLiteral("320k");
  EXPECT_TRUE(MakeAudioFile(path, 2, tags, song.bigEnoughForScans ? std::max(song.seconds, 14) : song.seconds))
      << qPrintable(path);
  return path;
}

bool JourneyTest::RunPlayer(const JourneyBody& journey, const QStringList& arguments, const QString& workingFolder) {
  const QString folder = workingFolder.isEmpty() ? MusicFolder() : workingFolder;
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) {
    ADD_FAILURE() << "cannot start the player's process";
    return false;
  }
  if (pid == 0) {
    // A group of its own, so that a run that hangs goes with the processes it started.
    ::setpgid(0, 0);
    const int status = RunInPlayerProcess(journey, m_program, arguments, folder, m_serveBeforeStart, m_display);
    std::fflush(nullptr);
    std::exit(status);
  }

  QElapsedTimer clock;
  clock.start();
  int status = 0;
  for (;;) {
    const pid_t ended = ::waitpid(pid, &status, WNOHANG);
    if (ended == pid) break;
    if (ended < 0 || clock.elapsed() > kRunLimitMs) {
      if (ended == 0) PrintStacksOf(pid);
      ::kill(-pid, SIGKILL);
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      ADD_FAILURE() << "the player's process did not end";
      return false;
    }
    ::usleep(20000);
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  if (WIFSIGNALED(status)) ADD_FAILURE() << "the player's process was ended by signal " << WTERMSIG(status);
  else ADD_FAILURE() << "the player's run failed (exit status " << WEXITSTATUS(status) << ")";
  return false;
}
