// The start-up work and the add-all scan, against a real library, with a controller that
// records the window calls the threads make.

#include "LibraryTestEnv.h"
#include "ScanFixtures.h"
#include "ScanTestController.h"

#include "core/VTConf.h"
#include "media/DayNumber.h"
#include "media/IVTNode.h"
#include "media/LocalFileAdder.h"
#include "media/MusicRecord.h"
#include "media/ScanExclusions.h"
#include "media/ScanFolder.h"
#include "media/FileFinder.h"
#include "media/ScanThreads.h"
#include "media/VTSqlite.h"
#include "platform/os/Drives.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QObject>
#include <sqlite3.h>
#include <thread>

namespace {

const QString kLocalList = QStringLiteral("本地音乐");
const QString kMyMusic = QStringLiteral("我的音乐");

class ScanThreadTest : public LibraryTest {
 protected:
  ScanThreadTest() {
    EnsureCoreApplication();
    InstallDefaultTree();
    StartUp();
    CVTConf* conf = CVTConf::GetInstance();
    m_saved = {conf->m_nSearch, conf->m_nShowSearch, conf->m_arrAutoScanPaths};
    conf->m_nSearch = 0;
    conf->m_nShowSearch = 1;
    conf->m_arrAutoScanPaths = {Folder()};
    g_scanExclusions.SetPatterns({});
  }
  ~ScanThreadTest() override {
    CVTConf* conf = CVTConf::GetInstance();
    conf->m_nSearch = m_saved.search;
    conf->m_nShowSearch = m_saved.showSearch;
    conf->m_arrAutoScanPaths = m_saved.paths;
    g_scanExclusions.SetPatterns({});
  }

  QString Folder() const { return MusicPath() + QStringLiteral("scan/"); }
  void Make(const QString& relative, std::uint64_t size = kMusicSize) {
    ASSERT_TRUE(MakeSizedFile(Folder() + relative, size)) << qPrintable(relative);
  }
  int Startup() {
    return RunScanThread([this] { return StartupWorkThreadProc(m_host); });
  }
  int AddAll(int mode) {
    return RunScanThread([this, mode] { return ScanAllDisksThreadProc(m_host, mode); });
  }
  int LocalCount() { return static_cast<int>(Data().GetLocalMediaList()->size()); }
  QStringList LocalTitles() {
    QStringList titles;
    for (IMedia* song : *Data().GetLocalMediaList()) titles << song->GetRecord()->Song;
    titles.sort();
    return titles;
  }
  // The notice calls of the controller.
  QStringList CallsStartingWith(const QString& prefix) const {
    QStringList out;
    for (const QString& call : m_controller.calls)
      if (call.startsWith(prefix)) out << call;
    return out;
  }

  struct Saved {
    int search;
    int showSearch;
    QStringList paths;
  } m_saved;
  ScanTestController m_controller{[this]() -> CVTMediaData& { return Data(); }};
  QObject m_uiContext;
  ScanFlags m_flags;
  std::atomic<bool> m_exiting{false};
  FakeDrives m_drives{{}};
  CScanHost m_host{&m_controller, &m_uiContext, m_flags, m_exiting, m_drives};
};

TEST_F(ScanThreadTest, FirstScanOfTheConfiguredFolders) {
  Make(QStringLiteral("b.mp3"));
  Make(QStringLiteral("album/A.MP3"));
  Make(QStringLiteral("tiny.mp3"), kScanMinFileSize - 1);
  Make(QStringLiteral("cover.jpg"));
  QFile::remove(DataPath() + QStringLiteral("Config.xml"));

  EXPECT_EQ(Startup(), 0);
  // The count on the notice follows the songs; a window that lags behind shows the latest.
  QStringList calls = m_controller.calls;
  calls.removeIf([](const QString& call) {
    return call == QStringLiteral("Notice 已找到1首歌曲") || call == QStringLiteral("Notice 已找到2首歌曲");
  });
  EXPECT_EQ(calls, QStringList({QStringLiteral("Task 15"), QStringLiteral("Task 17"), QStringLiteral("FirstSearch"),
                                QStringLiteral("Show"), QStringLiteral("Notice 搜索mp3中..."),
                                QStringLiteral("Select 1 本地音乐"), QStringLiteral("Notice 完成，共找到2首歌曲"),
                                QStringLiteral("ScanDone 1"), QStringLiteral("Timer 12 60000"),
                                QStringLiteral("Timer 23 300000")}));
  EXPECT_TRUE(m_controller.offThread.isEmpty()) << qPrintable(m_controller.offThread.join(u','));
  EXPECT_EQ(LocalTitles(), QStringList({QStringLiteral("A"), QStringLiteral("b")}));
  // The first scan files songs without dates and offers them to no list.
  for (IMedia* song : *Data().GetLocalMediaList()) EXPECT_EQ(song->GetRecord()->AddTime, 0);
  EXPECT_EQ(RawColumn(QStringLiteral("AllMusic2.db"), QStringLiteral("SELECT Song FROM AllMusic")).size(), 2);
  EXPECT_EQ(CVTConf::GetInstance()->m_nSearch, 2);
  EXPECT_TRUE(QFile::exists(DataPath() + QStringLiteral("Config.xml")));
  EXPECT_TRUE(m_flags.m_bStartupDone);
}

TEST_F(ScanThreadTest, TheFirstRunScanScansAsAFirstScanAndHasTheTreeWritten) {
  Make(QStringLiteral("a.mp3"));
  CVTConf::GetInstance()->m_nSearch = 2;  // set to a first scan whatever it was
  EXPECT_EQ(RunScanThread([this] { return AutoScanThreadProc(m_host); }), 0);
  QStringList calls = m_controller.calls;
  calls.removeIf([](const QString& call) { return call == QStringLiteral("Notice 已找到1首歌曲"); });
  const QString tree = QStringLiteral("TreeDb ") + DataPath();
  // No service tasks; the tree before the scan's end is reported and again at the end.
  EXPECT_EQ(calls, QStringList({QStringLiteral("FirstSearch"), QStringLiteral("Show"),
                                QStringLiteral("Notice 搜索mp3中..."), QStringLiteral("Select 1 本地音乐"),
                                QStringLiteral("Notice 完成，共找到1首歌曲"), tree, QStringLiteral("ScanDone 1"), tree,
                                QStringLiteral("Timer 12 60000"), QStringLiteral("Timer 23 300000")}));
  EXPECT_EQ(LocalTitles(), QStringList({QStringLiteral("a")}));
  EXPECT_EQ(CVTConf::GetInstance()->m_nSearch, 2);
  EXPECT_TRUE(m_flags.m_bStartupDone);
}

TEST_F(ScanThreadTest, FirstSearchDeclined) {
  Make(QStringLiteral("a.mp3"));
  m_flags.m_bBusy = true;
  m_flags.m_bCancelScan = true;
  m_controller.onCall = [](const QString& call) {
    if (call == QStringLiteral("FirstSearch")) CVTConf::GetInstance()->m_nShowSearch = 0;
  };
  EXPECT_EQ(Startup(), 0);
  EXPECT_EQ(m_controller.calls,
            QStringList({QStringLiteral("Task 15"), QStringLiteral("Task 17"), QStringLiteral("FirstSearch"),
                         QStringLiteral("Select 2 Vanelist"), QStringLiteral("Timer 12 60000"),
                         QStringLiteral("Timer 23 300000")}));
  EXPECT_EQ(m_controller.adds, 0);
  EXPECT_FALSE(m_flags.m_bBusy);
  EXPECT_FALSE(m_flags.m_bCancelScan);
  EXPECT_EQ(CVTConf::GetInstance()->m_nSearch, 2);
  EXPECT_TRUE(m_flags.m_bStartupDone);
}

TEST_F(ScanThreadTest, LaterStartAddsNewFilesWithDatesToTheLists) {
  Make(QStringLiteral("old.mp3"));
  Make(QStringLiteral("new.mp3"));
  IMedia* old = AddLocalFileToLibrary(Data(), Folder() + QStringLiteral("old.mp3"), 0, 0, nullptr);
  ASSERT_TRUE(old);
  CVTConf::GetInstance()->m_nSearch = 2;

  EXPECT_EQ(Startup(), 0);
  EXPECT_EQ(m_controller.calls, QStringList({QStringLiteral("Task 15"), QStringLiteral("Task 17"),
                                             QStringLiteral("ScanDone 0"), QStringLiteral("Timer 12 60000"),
                                             QStringLiteral("Timer 23 300000")}));
  EXPECT_EQ(LocalTitles(), QStringList({QStringLiteral("new"), QStringLiteral("old")}));
  EXPECT_EQ(Data().FindMedia(old->GetRecord()->Gid, 0), old);
  IMedia* added = Data().GetLocalMediaList()->front();
  EXPECT_EQ(added->GetRecord()->Song, QStringLiteral("new"));
  EXPECT_EQ(added->GetRecord()->AddTime, AddDateStamp(QDate::currentDate()));
  EXPECT_TRUE(SongTitles(Child(kMyMusic, kLocalList)).contains(QStringLiteral("new")));
}

// The files are read by several threads at once and filed in the order they were found, each
// once, the library's own among them left as it was.
TEST_F(ScanThreadTest, ManyFilesAreFiledOnceEachInTheOrderFound) {
  for (int i = 0; i < 300; ++i) Make(QStringLiteral("d%1/s%2.mp3").arg(i % 7).arg(i));
  IMedia* known = AddLocalFileToLibrary(Data(), Folder() + QStringLiteral("d3/s3.mp3"), 0, 0, nullptr);
  ASSERT_TRUE(known);
  CVTConf::GetInstance()->m_nSearch = 2;
  CFileFinder finder;
  ScanFolder(finder, Folder(), QString::fromUtf16(kScanMasks), 1, kScanDepth);
  QStringList found = finder.GetFilePaths();
  ASSERT_EQ(found.size(), 300);

  EXPECT_EQ(Startup(), 0);
  EXPECT_EQ(m_controller.adds, 300);
  // Newest first: the last filed comes first.
  QStringList listed;
  for (IMedia* song : *Data().GetLocalMediaList()) listed.prepend(song->GetRecord()->LSrc);
  found.removeOne(Folder() + QStringLiteral("d3/s3.mp3"));
  found.prepend(Folder() + QStringLiteral("d3/s3.mp3"));  // in the library before the scan
  EXPECT_EQ(listed, found);
  EXPECT_EQ(Data().FindMedia(known->GetRecord()->Gid, 0), known);
}

TEST_F(ScanThreadTest, NoScanWhenTheUserTurnedItOff) {
  Make(QStringLiteral("a.mp3"));
  CVTConf::GetInstance()->m_nSearch = 2;
  CVTConf::GetInstance()->m_nShowSearch = 0;
  EXPECT_EQ(Startup(), 0);
  EXPECT_EQ(m_controller.adds, 0);
  EXPECT_TRUE(m_flags.m_bStartupDone);
}

TEST_F(ScanThreadTest, CancelInTheMiddleOfTheFirstScan) {
  for (int i = 0; i < 5; ++i) Make(QStringLiteral("song%1.mp3").arg(i));
  m_flags.m_bBusy = true;
  // The cancel button, pressed while the second song is added.
  m_controller.onAdd = [this](int adds) {
    if (adds == 2) m_flags.m_bCancelScan = true;
  };
  EXPECT_EQ(Startup(), 0);
  EXPECT_EQ(LocalCount(), 2);
  EXPECT_EQ(RawColumn(QStringLiteral("AllMusic2.db"), QStringLiteral("SELECT Song FROM AllMusic")).size(), 2);
  const QStringList calls = m_controller.calls;
  EXPECT_EQ(calls.mid(calls.indexOf(QStringLiteral("Hide"))),
            QStringList({QStringLiteral("Hide"), QStringLiteral("Timer 12 60000"), QStringLiteral("Timer 23 300000")}));
  EXPECT_FALSE(calls.contains(QStringLiteral("ScanDone 1")));
  EXPECT_FALSE(m_flags.m_bBusy);
  EXPECT_FALSE(m_flags.m_bCancelScan);
  EXPECT_EQ(CVTConf::GetInstance()->m_nSearch, 2);
  EXPECT_TRUE(m_flags.m_bStartupDone);
}

TEST_F(ScanThreadTest, ExclusionsOfTheDataFolderApply) {
  Make(QStringLiteral("keep/a.mp3"));
  Make(QStringLiteral("backup/b.mp3"));
  ASSERT_TRUE(WriteFileBytes(DataPath() + QStringLiteral("filtermap.xml"),
                             "<filtermap><type name=\"backup\"/></filtermap>"));
  EXPECT_EQ(Startup(), 0);
  EXPECT_EQ(LocalTitles(), QStringList({QStringLiteral("a")}));
}

TEST_F(ScanThreadTest, ExitingBeforeTheStart) {
  Make(QStringLiteral("a.mp3"));
  m_exiting = true;
  EXPECT_EQ(Startup(), 0);
  EXPECT_TRUE(m_controller.calls.isEmpty());
  EXPECT_TRUE(m_flags.m_bStartupDone);
}

TEST_F(ScanThreadTest, NoControllerEndsAtOnce) {
  const CScanHost host(nullptr, &m_uiContext, m_flags, m_exiting, m_drives);
  EXPECT_EQ(RunScanThread([&] { return StartupWorkThreadProc(host); }), 0);
  EXPECT_EQ(RunScanThread([&] { return ScanAllDisksThreadProc(host, 1); }), 0);
  EXPECT_FALSE(m_flags.m_bStartupDone);
}

// The add-all scan over drives of every kind; each drive is a folder of its own.
class AddAllTest : public ScanThreadTest {
 protected:
  AddAllTest() {
    m_drives = FakeDrives({{Drive("sata"), os::DRIVE_FIXED, os::BusTypeSata},
                           {Drive("stick"), os::DRIVE_REMOVABLE, os::BusTypeUsb},
                           {Drive("usbdisk"), os::DRIVE_FIXED, os::BusTypeUsb},
                           {Drive("cdrom"), os::DRIVE_CDROM, -1},
                           {Drive("nfs"), os::DRIVE_REMOTE, -1}});
    for (const char* drive : {"sata", "stick", "usbdisk", "cdrom", "nfs"})
      Make(QString::fromLatin1(drive) + QStringLiteral("/music/") + QString::fromLatin1(drive) + QStringLiteral(".mp3"));
  }
  QString Drive(const char* name) const { return Folder() + QString::fromLatin1(name) + u'/'; }
};

TEST_F(AddAllTest, RemovableDrivesAreLeftOut) {
  EXPECT_EQ(IsRemovableDrive(Drive("stick"), m_drives), 1);
  EXPECT_EQ(IsRemovableDrive(Drive("usbdisk"), m_drives), 1);
  EXPECT_EQ(IsRemovableDrive(Drive("sata"), m_drives), 0);
  EXPECT_EQ(IsRemovableDrive(Drive("cdrom"), m_drives), 0);
  EXPECT_EQ(IsRemovableDrive(Drive("nfs"), m_drives), 0);
  EXPECT_EQ(IsRemovableDrive(Folder() + QStringLiteral("unknown/"), m_drives), 0);

  EXPECT_EQ(AddAll(1), 0);
  // The window hears of the songs after each commit: the latest song of each group.
  QStringList calls = m_controller.calls;
  const qsizetype songCalls = calls.removeIf([](const QString& call) {
    return call == QStringLiteral("Progress 1 sata") || call == QStringLiteral("Progress 1 cdrom");
  });
  EXPECT_LE(songCalls, 2);
  EXPECT_EQ(calls, QStringList({QStringLiteral("Progress -1"), QStringLiteral("Progress 0"), QStringLiteral("Progress 1 nfs"),
                                QStringLiteral("Progress 3 stamped 1")}));
  EXPECT_TRUE(m_controller.offThread.isEmpty()) << qPrintable(m_controller.offThread.join(u','));
  EXPECT_EQ(m_flags.addedSongs, 3);
  EXPECT_EQ(LocalTitles(), QStringList({QStringLiteral("cdrom"), QStringLiteral("nfs"), QStringLiteral("sata")}));
  EXPECT_EQ(SongTitles(Child(kMyMusic, kLocalList)).size(), 3);
  for (IMedia* song : *Data().GetLocalMediaList())
    EXPECT_EQ(song->GetRecord()->AddTime, AddDateStamp(QDate::currentDate()));
}

TEST_F(AddAllTest, TheRootFileSystemIsSearchedFromEachHomeFolder) {
  const QString root = Drive("rootfs");
  m_drives = FakeDrives({{root, os::DRIVE_FIXED, os::BusTypeSata, {root + QStringLiteral("home/alice"), root + QStringLiteral("home/bob")}}});
  // Four levels below a home folder, six below the root.
  Make(QStringLiteral("rootfs/home/alice/Music/Artist/Album/alice.mp3"));
  Make(QStringLiteral("rootfs/home/bob/bob.mp3"));
  Make(QStringLiteral("rootfs/system.mp3"));
  Make(QStringLiteral("rootfs/usr/share/sounds/sounds.mp3"));
  EXPECT_EQ(AddAll(1), 0);
  EXPECT_EQ(LocalTitles(), QStringList({QStringLiteral("alice"), QStringLiteral("bob")}));
}

TEST_F(AddAllTest, CancelDuringTheSearchEndsWithCode2) {
  m_controller.onCall = [this](const QString& call) {
    if (call == QStringLiteral("Progress -1")) m_flags.m_bCancelScan = true;
  };
  EXPECT_EQ(AddAll(1), -2);
  EXPECT_EQ(m_controller.calls, QStringList({QStringLiteral("Progress -1"), QStringLiteral("Progress 2")}));
  EXPECT_EQ(m_controller.adds, 0);
}

TEST_F(AddAllTest, CancelWhileAddingEndsWithCode3) {
  m_controller.onAdd = [this](int adds) {
    if (adds == 1) m_flags.m_bCancelScan = true;
  };
  EXPECT_EQ(AddAll(0), 0);
  EXPECT_EQ(m_controller.calls, QStringList({QStringLiteral("Progress -1"), QStringLiteral("Progress 0"),
                                             QStringLiteral("Progress 1 sata"), QStringLiteral("Progress 3 stamped 0")}));
  EXPECT_EQ(m_flags.addedSongs, 1);
  EXPECT_EQ(Data().GetLocalMediaList()->front()->GetRecord()->AddTime, 0);
}

TEST_F(AddAllTest, SongsTheDiskHadNoRoomForAreReportedNotLost) {
  // A full disk: one big row fills the song table's page and the file may not grow.
  RawExec(QStringLiteral("AllMusic2.db"), QStringLiteral("insert into AllMusic (Gid, Topic) values ('filler', hex(zeroblob(1950)))"));
  const QString pages = RawText(QStringLiteral("AllMusic2.db"), QStringLiteral("PRAGMA page_count"));
  CVTSqlite* db = CVTConf::GetInstance()->GetAllMusicDb();
  ASSERT_EQ(db->Exec(QStringLiteral("PRAGMA max_page_count = ") + pages), SQLITE_OK);
  const QString songRows = QStringLiteral("select count(*) from AllMusic where Gid <> 'filler'");

  // A later start's scan and the add-all scan.
  Make(QStringLiteral("later/a.mp3"));
  Make(QStringLiteral("later/b.mp3"));
  CVTConf::GetInstance()->m_nSearch = 2;
  CVTConf::GetInstance()->m_arrAutoScanPaths = {Folder() + QStringLiteral("later/")};
  EXPECT_EQ(Startup(), 0);
  EXPECT_EQ(CallsStartingWith(QStringLiteral("Unsaved")), QStringList{QStringLiteral("Unsaved disk full")});
  // Told once for the run: the songs of this run not saved stay so.
  EXPECT_EQ(AddAll(1), 0);
  EXPECT_EQ(CallsStartingWith(QStringLiteral("Unsaved")), QStringList{QStringLiteral("Unsaved disk full")});
  EXPECT_EQ(RawText(QStringLiteral("AllMusic2.db"), songRows), QStringLiteral("0"));
  EXPECT_EQ(RawText(QStringLiteral("Tree2.db"), QStringLiteral("select count(*) from TreeList")), QStringLiteral("0"))
      << "no list row of a song that was not saved";

  // With room again the next additions are saved and nothing more is reported.
  ASSERT_EQ(db->Exec(QStringLiteral("PRAGMA max_page_count = 1000000")), SQLITE_OK);
  Make(QStringLiteral("later/c.mp3"));
  EXPECT_EQ(Startup(), 0);
  EXPECT_EQ(CallsStartingWith(QStringLiteral("Unsaved")).size(), 1);
  EXPECT_EQ(RawText(QStringLiteral("AllMusic2.db"), songRows), QStringLiteral("1"));
}

TEST_F(AddAllTest, ExitingDuringTheSearchEndsWithCodeMinus1) {
  m_controller.onCall = [this](const QString& call) {
    if (call == QStringLiteral("Progress -1")) m_exiting = true;
  };
  EXPECT_EQ(AddAll(1), -1);
  EXPECT_EQ(m_controller.adds, 0);
}

TEST_F(AddAllTest, SongsTheUserRemovedStayOutWithTheOption) {
  // A song the user removed from the library in an earlier run: a temporary song now.
  IMedia* song = AddLocalFileToLibrary(Data(), Drive("sata") + QStringLiteral("music/sata.mp3"), 0, 0, nullptr);
  ASSERT_TRUE(song);
  const QString gid = song->GetRecord()->Gid;
  Data().DropMedia(song);
  Restart();
  IMedia* removed = Data().FindMedia(gid, 0);
  ASSERT_TRUE(removed && (removed->GetFlags() & MEDIA_TEMPORARY));

  m_flags.m_bScanOption = true;
  EXPECT_EQ(AddAll(1), 0);
  EXPECT_EQ(m_flags.addedSongs, 2);
  EXPECT_TRUE(removed->GetFlags() & MEDIA_TEMPORARY);
  EXPECT_FALSE(SongTitles(Child(kMyMusic, kLocalList)).contains(QStringLiteral("sata")));

  // Without the option it becomes a library song again.
  m_flags.m_bScanOption = false;
  m_flags.addedSongs = 0;
  EXPECT_EQ(AddAll(1), 0);
  EXPECT_EQ(m_flags.addedSongs, 3);
  EXPECT_FALSE(removed->GetFlags() & MEDIA_TEMPORARY);
  EXPECT_EQ(Data().FindMedia(removed->GetRecord()->Gid, 0), removed);
  EXPECT_TRUE(SongTitles(Child(kMyMusic, kLocalList)).contains(QStringLiteral("sata")));
}

TEST_F(AddAllTest, ThreadsAreTrackedUntilJoined) {
  EnsureCoreApplication();
  CScanThreads threads(m_host);
  threads.StartScanAllDisks(1);
  // The thread waits for the window calls it sends; handle them until it has ended.
  while (!m_controller.calls.contains(QStringLiteral("Progress 3 stamped 1"))) QCoreApplication::processEvents();
  threads.Join();
  EXPECT_EQ(LocalCount(), 3);
}

TEST_F(ScanThreadTest, ExitDropsAWindowCallNotYetRun) {
  // The user-interface thread is busy with the exit and handles nothing; the sender gives up.
  bool ran = false;
  bool sent = true;
  std::thread worker([&] { sent = m_host.Send([&ran](IScanController&) { ran = true; }); });
  m_exiting = true;
  worker.join();
  QCoreApplication::processEvents();
  EXPECT_FALSE(sent);
  EXPECT_FALSE(ran);
  // From the user-interface thread itself a call runs at once.
  EXPECT_TRUE(m_host.Send([&ran](IScanController&) { ran = true; }));
  EXPECT_TRUE(ran);
}

}  // namespace
