#pragma once
// What the song tasks and the update check need of the running application beyond
// CVTServiceHost: the library (the controller's CVTMediaData), the controller's window (which
// receives WM_VT_LYRICS_READY) and the user-interface side that their other results go to
// (the controller carries the reports over to its windows).
//
// Threading: every operation of CVTTaskHost is safe from any thread. The report is held as a
// shared object: a task takes it, calls it outside any lock and drops it, so clearing it never
// waits for a message box that is open.

#include "media/VTMediaData.h"
#include "platform/win/WinTypes.h"

#include <QString>
#include <memory>
#include <mutex>

class IMedia;
struct MusicRecord;

// Which window owns a message box of a task.
enum class TaskBoxOwner {
  Controller,   // the controller's window (CMainDlg)
  MainView,     // the main window (CMainDlg::m_pMainView)
  PictureView,  // the picture-viewing window (CMainDlg::m_pPictureView)
};

enum class TaskBoxButtons { Ok, YesNo };

// The answers of a message box, with their Windows numbers.
inline constexpr int kBoxNotShown = 0;
inline constexpr int kBoxOk = 1;   // IDOK
inline constexpr int kBoxYes = 6;  // IDYES
inline constexpr int kBoxNo = 7;   // IDNO

class IVTTaskReport {
 public:
  virtual ~IVTTaskReport() = default;

  // The operations below are called on a task's worker thread. Those named Post must only
  // queue the work for the user-interface thread and return. A song given to them is alive for
  // the call only: whoever keeps it beyond the call takes a reference (AddRef) and releases it
  // when done (a posted message carries one reference that its handler releases).

  // A cover task has ended: `fetched` is 1 when the song's cover file (CoverImagePath) exists
  // now, 0 otherwise. The controller's cover timer may watch for the file as well.
  virtual void PostCoverReady(IMedia* song, int fetched) = 0;
  // The service has no lyrics for a song: the main window's lyric view shows `idleText`
  // (CVTLyrics::m_strIdleText) and is repainted.
  virtual void PostLyricsNotFound(const QString& idleText) = 0;
  // The rating the service keeps for `song`: shown with CVelotuneDlg::ShowSongRating when the
  // song is still the current song (CMainDlg::m_pCurMedia) once this runs on the
  // user-interface thread; nothing otherwise.
  virtual void PostSongRating(IMedia* song, int star) = 0;

  // A modal message box of `owner`, shown on the user-interface thread while the calling
  // worker waits. Returns kBoxOk, kBoxYes or kBoxNo, or kBoxNotShown when it could not be shown
  // or the application started to exit meanwhile (CVTServiceHost::IsExiting): the exit joins
  // the task threads, so the wait must end then.
  virtual int ShowMessageBox(TaskBoxOwner owner, const QString& text, const QString& caption,
                             TaskBoxButtons buttons) = 0;

  // A required update was refused: ends the process at once with `exitCode`, without the
  // normal shut-down (the settings of this run are not saved). Does not return.
  virtual void EndProcessNow(int exitCode) = 0;
};

class CVTTaskHost {
 public:
  // The controller's library; nullptr (the default) makes the tasks leave the library and the
  // lyrics database alone. Set during start-up, cleared at exit after the task threads were
  // joined (CVTServiceThreads::JoinAll) and before the library is destroyed.
  static void SetLibrary(CVTMediaData* library);
  static CVTMediaData* Library();
  // A copy of the song's record, taken under the library lock when a library is set, so that
  // an edit on another thread is never seen half-way. False for no song or no record.
  static bool CopyRecord(IMedia* song, MusicRecord& out);

  // The controller's window; nullptr (the default) posts nothing.
  static void SetControllerWindow(HWND controller);
  static HWND ControllerWindow();
  // Posts WM_VT_LYRICS_READY (wParam 1, lParam the song) to the controller's window: the
  // song's lyrics text is set on its item. No reference travels with the message: the
  // controller reads the item only when it is its current song, which it holds.
  static void PostLyricsReady(IMedia* song);

  // Where the tasks report; nullptr (the default) drops every report and shows no box.
  static void SetReport(std::shared_ptr<IVTTaskReport> report);
  static std::shared_ptr<IVTTaskReport> Report();

  // The reports, dropped while no report is set. ShowMessageBox then answers kBoxNotShown;
  // EndProcessNow returns.
  static void PostCoverReady(IMedia* song, int fetched);
  static void PostLyricsNotFound(const QString& idleText);
  static void PostSongRating(IMedia* song, int star);
  static int ShowMessageBox(TaskBoxOwner owner, const QString& text, const QString& caption,
                            TaskBoxButtons buttons);
  static void EndProcessNow(int exitCode);
};

// Holds the library lock for as long as it lives, when a library is set.
class CTaskLibraryLock {
 public:
  CTaskLibraryLock();
  CVTMediaData* Library() const { return m_hold.mutex(); }

 private:
  std::unique_lock<CVTMediaData> m_hold;
};
