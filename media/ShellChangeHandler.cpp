#include "media/ShellChangeHandler.h"

#include "core/MD5Checksum.h"
#include "core/Trace.h"
#include "core/VTConf.h"
#include "core/VTLog.h"
#include "media/IMedia.h"
#include "media/MusicRecord.h"
#include "media/ScanController.h"
#include "media/VTMediaData.h"
#include "platform/os/QueuedCall.h"

namespace {

// The operation-log record of an added drive: the controller's dialog, its code and control.
constexpr int kControllerDialogId = 129;
constexpr int kDriveAddedCode = 991;
constexpr int kDriveAddedControl = 999;

}  // namespace

bool IsMusicFilePath(QStringView path) {
  const qsizetype slash = path.lastIndexOf(u'/');
  const QStringView name = path.mid(slash + 1);
  return name.endsWith(u".mp3", Qt::CaseInsensitive) || name.endsWith(u".wma", Qt::CaseInsensitive);
}

int CShellChangeHandler::OnShellChange(const os::ShellChangeEvent& event) {
  switch (event.event) {
    case os::SHCNE_CREATE:
      OnCreated(event.path1);
      break;
    case os::SHCNE_DELETE:
      OnDeleted(event.path1);
      break;
    case os::SHCNE_DRIVEADD:
      CVTLog::GetInstance()->AddLog(kControllerDialogId, kDriveAddedCode, kOperationDriveAdded,
                                    m_controller.GetCurMedia(), kDriveAddedControl);
      break;
    default:
      break;
  }
  return 0;
}

void CShellChangeHandler::OnCreated(const QString& path) {
  if (!IsMusicFilePath(path)) return;
  CVTConf* conf = CVTConf::GetInstance();
  {
    std::lock_guard<std::recursive_mutex> guard(conf->m_lock);
    if (conf->m_nAutoAddMusic == 0) return;
    m_places.watchedFolders = conf->m_arrAutoScanPaths;
  }
  if (!MayAddFromChange(path, m_places)) return;
  const bool known = m_controller.MediaData().FindMedia(SongKey(path), 0) != nullptr;
  IMedia* song = m_controller.AddLocalFile(path, 0, 1);
  if (song && !known) NoteArrival(song, path);
}

void CShellChangeHandler::NoteArrival(IMedia* song, const QString& path) {
  CVTMediaData& data = m_controller.MediaData();
  // The user is told of it as a change not saved (CUnsavedChanges), once with what came before.
  if (data.IsUnsaved(song))
    TraceA("library: %s arrived and could not be saved (SQLite %d)", qPrintable(path), data.LatestSongWriteFailure());
}

void CShellChangeHandler::OnDeleted(const QString& path) {
  if (path == m_strLastDeleted) return;
  m_strLastDeleted = path;
  if (!IsMusicFilePath(path)) return;
  IMedia* song = m_controller.MediaData().FindMedia(SongKey(path), 0);
  if (!song) return;
  if (song == m_controller.GetCurMedia()) m_controller.StopPlay();
  song->SetFlags(MEDIA_MISSING);
}

CShellChangeRelay::CShellChangeRelay(QObject* uiContext, std::function<void(const os::ShellChangeEvent&)> handler)
    : m_uiContext(uiContext), m_target(std::make_shared<Target>()) {
  m_target->handler = std::move(handler);
}

CShellChangeRelay::~CShellChangeRelay() {
  if (m_id) os::SHChangeNotifyDeregister(m_id);
  m_target->live = false;
}

unsigned long CShellChangeRelay::Register(const std::vector<os::ShellChangeEntry>& entries) {
  if (m_id) return m_id;
  QObject* context = m_uiContext;
  std::shared_ptr<Target> target = m_target;
  m_id = os::SHChangeNotifyRegister(
      [context, target](const os::ShellChangeEvent& event) {
        // Queued calls run in the order posted, on the context's thread.
        os::QueueCall(context, [target, event] {
          if (target->live) target->handler(event);
        });
      },
      os::SHCNE_ALLEVENTS, entries);
  return m_id;
}
