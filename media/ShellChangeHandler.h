#pragma once
// The controller's handling of shell change notifications (CMainDlg::OnShellChange): while
// the setting "autoaddmusic" is on, a music file created in the user's places (WatchedPlaces.h)
// is added to the library; a deleted one is marked missing, an added drive is written to the
// operation log (and not searched). Other events change nothing. Songs that arrive while
// their rows cannot be written (a full disk) are in this run's library only, and told as
// changes not saved (CUnsavedChanges).
// And the relay that turns the notifications of every drive into calls of the handler on
// the user-interface thread.
//
// Threading: the handler runs on the user-interface thread only.

#include "media/WatchedPlaces.h"
#include "platform/os/ShellChange.h"

#include <QObject>
#include <QString>
#include <QStringView>
#include <functional>
#include <memory>
#include <vector>

class IMedia;
class IScanController;

// True when the path's file name ends in ".mp3" or ".wma", letter case ignored.
bool IsMusicFilePath(QStringView path);

class CShellChangeHandler {
 public:
  explicit CShellChangeHandler(IScanController& controller) : m_controller(controller) {}
  CShellChangeHandler(const CShellChangeHandler&) = delete;
  CShellChangeHandler& operator=(const CShellChangeHandler&) = delete;

  // One notification (path1 is the first item's path). Returns 0.
  int OnShellChange(const os::ShellChangeEvent& event);
  // The last deleted path seen (CMainDlg::m_strLastDeleted).
  const QString& LastDeleted() const { return m_strLastDeleted; }
  // The places whose new files may be added; the watched folders are taken afresh from the
  // configuration at each creation.
  void SetPlaces(const WatchedPlaces& places) { m_places = places; }

 private:
  void OnCreated(const QString& path);
  void OnDeleted(const QString& path);
  // A new song that arrived: saved, or in this run's library only (traced).
  void NoteArrival(IMedia* song, const QString& path);

  IScanController& m_controller;
  QString m_strLastDeleted;
  WatchedPlaces m_places;
};

// Owns one shell change registration and hands its events, in order, to `handler` on the
// thread of `uiContext` (which must outlive the relay). Created and destroyed on that thread.
class CShellChangeRelay {
 public:
  CShellChangeRelay(QObject* uiContext, std::function<void(const os::ShellChangeEvent&)> handler);
  // Deregisters; no event reaches the handler afterwards.
  ~CShellChangeRelay();
  CShellChangeRelay(const CShellChangeRelay&) = delete;
  CShellChangeRelay& operator=(const CShellChangeRelay&) = delete;

  // Registers for every event of these folder trees (an entry with an empty path: all
  // drives). The registration id, 0 when notifications are not available.
  unsigned long Register(const std::vector<os::ShellChangeEntry>& entries);
  unsigned long Id() const { return m_id; }

 private:
  struct Target {
    std::function<void(const os::ShellChangeEvent&)> handler;
    bool live = true;  // cleared on deregistration: events still queued are dropped
  };

  QObject* m_uiContext;
  std::shared_ptr<Target> m_target;
  unsigned long m_id = 0;
};
