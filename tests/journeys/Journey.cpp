#include "Journey.h"

#include "platform/win/ModalScript.h"
#include "platform/win/WinApp.h"
#include "platform/win/WinUser.h"
#include "platform/win/Wnd.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <exception>
#include <gtest/gtest.h>
#include <optional>

void Journey::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    ADD_FAILURE() << "the journey threw: " << e.what();
  } catch (...) {
    ADD_FAILURE() << "the journey threw";
  }
}

struct JourneyDriver::State {
  std::coroutine_handle<Journey::promise_type> journey;
  // The innermost part that waits: the one to resume.
  std::coroutine_handle<> waiting;
  std::function<void()> exitPlayer;
  std::function<bool()> exiting;
  bool* completed = nullptr;
  // What the journey waits for or does now, for a failure that names it, and the last step
  // with a name of its own (an action without one is named after it).
  std::string step = "its first step";
  std::string lastNamed = "its start";
  // How often the journey has gone on, so that a tick can tell whether one inside it did.
  unsigned long resumes = 0;
  win::test::ModalScript script;
  // What the suspended journey waits for, with its clock; empty when it goes on at the next tick.
  std::optional<JourneyWait> wait;
  QElapsedTimer clock;
  // An action to run from the loop before the journey goes on.
  std::function<void()> action;
  bool inJourney = false;
  // The journey has ended: the modal windows it left open close, then the player exits.
  bool closing = false;
  bool finished = false;
  // Wakes the loops while the journey waits, so that a condition that changes on another
  // thread is looked at again; made with the first tick, once the application exists.
  std::unique_ptr<QTimer> ticker;

  void Queue() {
    script.Then([this](CWnd& window) { Tick(window); });
  }

  void Tick(CWnd& modalWindow) {
    if (finished) return;
    // Back in the queue first, so that a modal loop opened from here has a tick too.
    Queue();
    if (closing) return Close(modalWindow);
    if (!ticker) {
      ticker = std::make_unique<QTimer>();
      ticker->start(10);
    }
    if (inJourney) {
      // The journey's own code opened this window: it could never go on inside it.
      ADD_FAILURE() << "a step opened the modal window \"" << qPrintable(::GetWindowText(modalWindow.m_hWnd))
                    << "\" outside Do; it is closed";
      modalWindow.EndModalLoop(-1);
      return;
    }
    if (action) {
      std::function<void()> start = std::exchange(action, nullptr);
      const unsigned long resumesBefore = resumes;
      start();
      // The action began the player's exit: its main loop may end before another tick, so the
      // journey goes on now, while the windows are there, unless a loop inside went on with it.
      if (resumes == resumesBefore && !wait && !action && !closing && exiting && exiting()) Resume(modalWindow);
      return;
    }
    bool failed = false;
    if (wait) {
      if (!wait->done()) {
        if (clock.elapsed() < wait->timeoutMs) {
          QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
          return;
        }
        ADD_FAILURE() << "the journey waited in vain for " << wait->what
                      << (wait->seen ? "; it saw " + wait->seen() : std::string());
        failed = true;
      }
      wait.reset();
    }
    if (failed) return End(modalWindow);
    Resume(modalWindow);
  }

  void Resume(CWnd& modalWindow) {
    ++resumes;
    inJourney = true;
    waiting.resume();
    inJourney = false;
    if (!journey.done()) return;
    *completed = true;
    step = "its end";
    End(modalWindow);
  }

  void End(CWnd& modalWindow) {
    journey.destroy();
    journey = nullptr;
    closing = true;
    Close(modalWindow);
  }

  // Ends the modal loop that runs unless it is the program's main loop; in the main loop, runs
  // the exit command and stops ticking.
  void Close(CWnd& modalWindow) {
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd && &modalWindow != app->m_pMainWnd) {
      modalWindow.EndModalLoop(-1);
      return;
    }
    finished = true;
    ticker.reset();
    if (exitPlayer) exitPlayer();
  }
};

JourneyDriver::JourneyDriver(std::function<void()> exitPlayer, std::function<bool()> exiting)
    : m_state(std::make_unique<State>()) {
  m_state->exitPlayer = std::move(exitPlayer);
  m_state->exiting = std::move(exiting);
  m_state->completed = &m_completed;
}

void JourneyDriver::Begin(Journey journey) {
  m_state->journey = journey.Release();
  m_state->waiting = m_state->journey;
  m_state->Queue();
}

JourneyDriver::~JourneyDriver() {
  if (m_state->journey) m_state->journey.destroy();
}

UntilAwaiter JourneyDriver::Until(std::string what, std::function<bool()> done, int timeoutMs,
                                  std::function<std::string()> seen) {
  m_state->step = "waiting for " + what;
  m_state->lastNamed = what;
  return UntilAwaiter(*this, JourneyWait{std::move(what), std::move(done), timeoutMs, std::move(seen)});
}

DoAwaiter JourneyDriver::Do(std::function<void()> action) {
  m_state->step = "the action after " + m_state->lastNamed;
  return DoAwaiter(*this, std::move(action));
}

DoAwaiter JourneyDriver::Do(std::string what, std::function<void()> action) {
  m_state->step = what;
  m_state->lastNamed = std::move(what);
  return DoAwaiter(*this, std::move(action));
}

std::string JourneyDriver::Step() const { return m_state->step; }

void UntilAwaiter::await_suspend(std::coroutine_handle<> handle) {
  m_driver.m_state->wait = std::move(m_wait);
  m_driver.m_state->clock.start();
  m_driver.m_state->waiting = handle;
}

void DoAwaiter::await_suspend(std::coroutine_handle<> handle) {
  m_driver.m_state->action = std::move(m_action);
  m_driver.m_state->waiting = handle;
}
