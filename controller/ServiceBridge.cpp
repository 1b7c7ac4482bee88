#include "controller/ServiceBridge.h"

#include "core/VTMessages.h"
#include "controller/MainDlg.h"
#include "media/IMedia.h"
#include "platform/os/QueuedCall.h"
#include "platform/win/WinUser.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace {

// How often a thread waiting for a message box looks at the exiting flag.
constexpr auto kExitPoll = std::chrono::milliseconds(50);

// A reference to a song for a queued call, released with the call whether it ran or was dropped.
std::shared_ptr<IMedia> HoldSong(IMedia* song) {
  song->AddRef();
  return std::shared_ptr<IMedia>(song, [](IMedia* held) { held->Release(); });
}

struct PendingBox {
  std::mutex lock;
  std::condition_variable changed;
  bool shown = false;    // the box is open on the user-interface thread
  bool done = false;
  bool dropped = false;  // the waiting thread gave up before the box was shown
  int answer = kBoxNotShown;
};

}  // namespace

CControllerServiceBridge::CControllerServiceBridge(CMainDlg& controller, QObject& uiContext)
    : m_controller(controller), m_uiContext(uiContext) {}

template <class Call>
void CControllerServiceBridge::Queue(Call call) {
  CMainDlg* controller = &m_controller;
  os::QueueCall(&m_uiContext, [controller, call] { call(*controller); });
}

void CControllerServiceBridge::PostServiceError(int failure, int kind) {
  ::PostMessage(m_window.load(), WM_VT_SERVICE_ERROR, static_cast<WPARAM>(failure), kind);
}

void CControllerServiceBridge::KillTimer(unsigned id) {
  Queue([id](CMainDlg& c) { c.KillTimer(id); });
}

void CControllerServiceBridge::SetTimer(unsigned id, unsigned elapseMs) {
  Queue([id, elapseMs](CMainDlg& c) { c.SetControllerTimer(static_cast<int>(id), static_cast<int>(elapseMs)); });
}

void CControllerServiceBridge::PostCoverReady(IMedia* song, int fetched) {
  if (!song || !fetched) return;
  Queue([held = HoldSong(song)](CMainDlg& c) { c.OnCoverReady(held.get()); });
}

void CControllerServiceBridge::PostLyricsNotFound(const QString& idleText) {
  Queue([idleText](CMainDlg& c) { c.Views().ShowLyricsIdleText(idleText); });
}

void CControllerServiceBridge::PostSongRating(IMedia* song, int star) {
  if (!song) return;
  Queue([held = HoldSong(song), star](CMainDlg& c) {
    if (held.get() == c.m_pCurMedia) c.Views().ShowSongRating(star);
  });
}

int CControllerServiceBridge::ShowMessageBox(TaskBoxOwner owner, const QString& text, const QString& caption,
                                             TaskBoxButtons buttons) {
  if (CVTServiceHost::IsExiting()) return kBoxNotShown;
  auto pending = std::make_shared<PendingBox>();
  Queue([pending, owner, text, caption, buttons](CMainDlg& c) {
    {
      std::lock_guard<std::mutex> guard(pending->lock);
      if (pending->dropped) return;
      pending->shown = true;
    }
    const int answer = c.IsExiting() ? kBoxNotShown : c.Views().ShowMessageBox(owner, text, caption, buttons);
    {
      std::lock_guard<std::mutex> guard(pending->lock);
      pending->answer = answer;
      pending->done = true;
    }
    pending->changed.notify_all();
  });
  std::unique_lock<std::mutex> wait(pending->lock);
  while (!pending->done) {
    if (!pending->shown && CVTServiceHost::IsExiting()) {
      pending->dropped = true;
      return kBoxNotShown;
    }
    pending->changed.wait_for(wait, kExitPoll);
  }
  return pending->answer;
}

void CControllerServiceBridge::EndProcessNow(int exitCode) { std::_Exit(exitCode); }

IVTNode* CControllerServiceBridge::GetCurNode() { return m_controller.GetCurNodeFromAnyThread(); }

void CControllerServiceBridge::PostMenuItems(OnlineMenuItems items) {
  Queue([items = std::move(items)](CMainDlg& c) { c.OnMenuItems(items); });
}
