#pragma once
// A controller for the scan tests: adds files to a real library and records every window
// call, in order, noting any that did not run on the user-interface thread.

#include "media/ScanController.h"
#include "media/ScanFolder.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <map>
#include <vector>

class CVTMediaData;

class ScanTestController : public IScanController {
 public:
  // `data` gives the library of the moment (a test may restart it).
  // Records, as "Unsaved <why>", what CUnsavedChanges tells of changes not saved.
  explicit ScanTestController(std::function<CVTMediaData&()> data);
  ~ScanTestController() override;

  IMedia* AddLocalFile(const QString& path, int noListUpdate, int stampDate) override;
  std::vector<LocalFileRead> ReadLocalFiles(const QStringList& paths, int stampDate) override;
  // Counts and reports an addition as AddLocalFile does.
  IMedia* FileLocalFile(LocalFileRead& read, int noListUpdate, int stampDate) override;
  CVTMediaData& MediaData() override { return m_data(); }

  void StartServiceTask(int task) override;
  void OnShowFirstSearch() override;
  void OnScanDone(int showDoneDialog) override;
  void EnsureTreeDb(const QString& folder) override;
  void OnAddProgress(int state, IMedia* song, int datesStamped) override;
  void SelectTreeItem(int group, const QString& name) override;
  void ShowScanNotice(bool show) override;
  void SetScanNoticeText(const QString& text) override;
  void SetControllerTimer(int id, int milliseconds) override;
  IMedia* GetCurMedia() override;
  void StopPlay() override;

  // The window calls so far ("Progress 1 <title>", "Notice <text>", ...).
  QStringList calls;
  // Calls made off the user-interface thread (must stay empty).
  QStringList offThread;
  // Runs after each recorded call, on the user-interface thread (a user's reaction).
  std::function<void(const QString& call)> onCall;
  // Runs on the calling thread after each AddLocalFile or FileLocalFile with the number of
  // files added so far.
  std::function<void(int adds)> onAdd;
  IMedia* current = nullptr;
  int stops = 0;
  std::atomic<int> adds{0};

 private:
  void Record(const QString& call);

  std::function<CVTMediaData&()> m_data;
  QObject m_reportContext;  // the queued records go with the controller
};

// Drives given by a test: root folder -> drive type and bus; a drive with home folders stands
// for the root file system, whose search starts at them.
class FakeDrives : public IDriveInfo {
 public:
  struct Drive {
    QString root;
    unsigned type;
    int bus;
    QStringList homes = {};
  };
  explicit FakeDrives(std::vector<Drive> drives) : m_drives(std::move(drives)) {}
  QStringList DriveRoots() override;
  unsigned DriveType(const QString& root) override;
  int BusType(const QString& root) override;
  QStringList SearchFolders(const QString& root) override;

 private:
  const Drive* Find(const QString& root) const;
  std::vector<Drive> m_drives;
};

// The application object of the test program (created once).
void EnsureCoreApplication();
// Runs `work` on a worker thread while this (the user-interface) thread handles the calls it
// queues, then handles what is still queued. Returns what `work` returned.
int RunScanThread(const std::function<int()>& work);
