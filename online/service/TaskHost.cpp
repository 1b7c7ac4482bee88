/*
 * Connects worker threads with the library, the controller's window and the report object. The
 * setters install these, and each call reads the current value once and works with that, so a
 * change made meanwhile affects only later calls. Where the report or the window is not set, the
 * posting calls do nothing.
 */
#include "online/service/TaskHost.h"

#include "core/VTMessages.h"
#include "media/IMedia.h"
#include "media/MusicRecord.h"
#include "platform/win/WinUser.h"

#include <atomic>
#include <mutex>

namespace {
std::atomic<CVTMediaData*> g_library {nullptr};
std::atomic<HWND> g_controller {nullptr};
// Copying a shared_ptr while another thread assigns it is a data race, so g_report needs a lock
// where the two plain pointers above manage with atomics.
std::mutex g_reportLock;
std::shared_ptr<IVTTaskReport> g_report;
}  // namespace

void CVTTaskHost::SetLibrary(CVTMediaData* library) { g_library.store(library); }

CVTMediaData* CVTTaskHost::Library() { return g_library.load(); }

// On false, `out` is left as it was.
bool CVTTaskHost::CopyRecord(IMedia* song, MusicRecord& out) {
  if (!song) return false;
  // Taken before GetRecord and held through the copy, so the record cannot change under a holder
  // of the same lock. Callers work with their copy afterwards.
  CTaskLibraryLock hold;
  const MusicRecord* record = song->GetRecord();
  if (!record) return false;
  out = *record;
  return true;
}

void CVTTaskHost::SetReport(std::shared_ptr<IVTTaskReport> report) {
  std::lock_guard<std::mutex> hold(g_reportLock);
  g_report = std::move(report);
}

// The copy keeps the object alive for the caller's whole call, even if SetReport replaces it.
std::shared_ptr<IVTTaskReport> CVTTaskHost::Report() {
  std::lock_guard<std::mutex> hold(g_reportLock);
  return g_report;
}

void CVTTaskHost::SetControllerWindow(HWND controller) { g_controller.store(controller); }

HWND CVTTaskHost::ControllerWindow() { return g_controller.load(); }

void CVTTaskHost::PostLyricsReady(IMedia* song) {
  // The window is read once, so the handle tested is the handle used. PostMessage queues the
  // message and returns without waiting for the controller.
  if (const HWND controller = ControllerWindow()) {
    ::PostMessage(controller, WM_VT_LYRICS_READY, 1, reinterpret_cast<LPARAM>(song));
  }
}

void CVTTaskHost::PostCoverReady(IMedia* song, int fetched) {
  if (const auto report = Report()) report->PostCoverReady(song, fetched);
}

void CVTTaskHost::PostLyricsNotFound(const QString& idleText) {
  if (const auto report = Report()) report->PostLyricsNotFound(idleText);
}

void CVTTaskHost::PostSongRating(IMedia* song, int star) {
  if (const auto report = Report()) report->PostSongRating(song, star);
}

int CVTTaskHost::ShowMessageBox(TaskBoxOwner owner, const QString& text, const QString& caption,
                                TaskBoxButtons buttons) {
  const auto report = Report();
  // Without a report the answer is kBoxNotShown, so a caller can tell that nobody was asked.
  return report ? report->ShowMessageBox(owner, text, caption, buttons) : kBoxNotShown;
}

void CVTTaskHost::EndProcessNow(int exitCode) {
  if (const auto report = Report()) report->EndProcessNow(exitCode);
}

CTaskLibraryLock::CTaskLibraryLock() {
  // Locks through the library's own lock and unlock, released when m_hold goes. With no library
  // set m_hold stays empty and the guarded code runs unlocked. A later SetLibrary does not matter,
  // as m_hold remembers the object it locked.
  if (CVTMediaData* library = CVTTaskHost::Library()) m_hold = std::unique_lock<CVTMediaData>(*library);
}
