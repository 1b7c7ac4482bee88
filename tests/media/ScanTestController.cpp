#include "ScanTestController.h"

#include "core/UnsavedChanges.h"
#include "media/IMedia.h"
#include "media/LocalFileAdder.h"
#include "media/MusicRecord.h"
#include "platform/os/Drives.h"

#include <QCoreApplication>
#include <QThread>
#include <thread>

ScanTestController::ScanTestController(std::function<CVTMediaData&()> data) : m_data(std::move(data)) {
  // Told on the failing thread, recorded on the user-interface thread, as the player shows it.
  CUnsavedChanges::Instance().SetReport([this](SaveFailure why) {
    const QString call = QStringLiteral("Unsaved %1").arg(why == SaveFailure::DiskFull   ? "disk full"
                                                          : why == SaveFailure::InUse    ? "in use"
                                                          : why == SaveFailure::NoRights ? "no rights"
                                                                                         : "write error");
    QMetaObject::invokeMethod(&m_reportContext, [this, call] { Record(call); }, Qt::QueuedConnection);
  });
}

ScanTestController::~ScanTestController() { CUnsavedChanges::Instance().SetReport(nullptr); }

IMedia* ScanTestController::AddLocalFile(const QString& path, int noListUpdate, int stampDate) {
  LocalFileRead read = std::move(ReadLocalFiles(QStringList{path}, stampDate).front());
  return FileLocalFile(read, noListUpdate, stampDate);
}

std::vector<LocalFileRead> ScanTestController::ReadLocalFiles(const QStringList& paths, int stampDate) {
  return ::ReadLocalFiles(m_data(), paths, stampDate, this);
}

IMedia* ScanTestController::FileLocalFile(LocalFileRead& read, int noListUpdate, int stampDate) {
  IMedia* song = ::FileLocalFile(m_data(), read, noListUpdate, stampDate);
  const int count = ++adds;
  if (onAdd) onAdd(count);
  return song;
}

void ScanTestController::StartServiceTask(int task) { Record(QStringLiteral("Task %1").arg(task)); }
void ScanTestController::OnShowFirstSearch() { Record(QStringLiteral("FirstSearch")); }
void ScanTestController::OnScanDone(int showDoneDialog) { Record(QStringLiteral("ScanDone %1").arg(showDoneDialog)); }
void ScanTestController::EnsureTreeDb(const QString& folder) { Record(QStringLiteral("TreeDb ") + folder); }

void ScanTestController::OnAddProgress(int state, IMedia* song, int datesStamped) {
  if (state == kAddProgressSong)
    Record(QStringLiteral("Progress 1 ") + (song && song->GetRecord() ? song->GetRecord()->Song : QStringLiteral("<none>")));
  else if (state == kAddProgressDone)
    Record(QStringLiteral("Progress 3 stamped %1").arg(datesStamped));
  else
    Record(QStringLiteral("Progress %1").arg(state));
}

void ScanTestController::SelectTreeItem(int group, const QString& name) {
  Record(QStringLiteral("Select %1 ").arg(group) + name);
}
void ScanTestController::ShowScanNotice(bool show) { Record(show ? QStringLiteral("Show") : QStringLiteral("Hide")); }
void ScanTestController::SetScanNoticeText(const QString& text) { Record(QStringLiteral("Notice ") + text); }
void ScanTestController::SetControllerTimer(int id, int milliseconds) {
  Record(QStringLiteral("Timer %1 %2").arg(id).arg(milliseconds));
}


IMedia* ScanTestController::GetCurMedia() {
  if (QThread::currentThread() != QCoreApplication::instance()->thread()) offThread << QStringLiteral("GetCurMedia");
  return current;
}

void ScanTestController::StopPlay() {
  Record(QStringLiteral("StopPlay"));
  ++stops;
}

void ScanTestController::Record(const QString& call) {
  if (QThread::currentThread() != QCoreApplication::instance()->thread()) offThread << call;
  calls << call;
  if (onCall) onCall(call);
}

QStringList FakeDrives::DriveRoots() {
  QStringList roots;
  for (const Drive& drive : m_drives) roots << drive.root;
  return roots;
}

unsigned FakeDrives::DriveType(const QString& root) {
  const Drive* drive = Find(root);
  return drive ? drive->type : os::DRIVE_NO_ROOT_DIR;
}

int FakeDrives::BusType(const QString& root) {
  const Drive* drive = Find(root);
  return drive ? drive->bus : -1;
}

QStringList FakeDrives::SearchFolders(const QString& root) {
  const Drive* drive = Find(root);
  return drive && !drive->homes.isEmpty() ? drive->homes : QStringList{root};
}

const FakeDrives::Drive* FakeDrives::Find(const QString& root) const {
  for (const Drive& drive : m_drives)
    if (drive.root == root) return &drive;
  return nullptr;
}

void EnsureCoreApplication() {
  static int argc = 1;
  static char name[] = "test_media_scan";
  static char* argv[] = {name, nullptr};
  static auto* app = new QCoreApplication(argc, argv);
  (void)app;
}

int RunScanThread(const std::function<int()>& work) {
  EnsureCoreApplication();
  std::atomic<bool> done{false};
  int result = 0;
  std::thread worker([&] {
    result = work();
    done = true;
  });
  while (!done) {
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  worker.join();
  QCoreApplication::processEvents();
  return result;
}
