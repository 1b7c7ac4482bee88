#pragma once
// A journey: what a user does with the running player and what they see, written as one
// coroutine. The player's own event loops drive it (the window layer's modal-loop script: the
// main loop and every dialog, message box or menu loop opened on the way), so a step may open a
// modal window and the next steps act inside it, as the user would.
//
//   Journey Steps(Player& p) {
//     co_await p.Until("the first-run dialog", [&] { return p.Window(u"欢迎使用Sonvia"); });
//     co_await p.Do([&] { p.Click(...); });   // may open a modal window
//     EXPECT_EQ(...);
//   }
//
// `co_await Until(what, condition)` continues once the condition holds; when it does not
// within the wait (a guard against a player that hangs, not a measure of speed), the failure
// names `what` and the journey ends there. `co_await Do(action)` runs the action from the
// event loop, outside the journey, and continues as soon as the action has started: when it
// opens a modal window the journey goes on inside that window's loop; when it starts the
// player's exit, at once (the main loop may end before it ticks again). `Do(what, action)`
// names the step. A journey that never reaches its end is reported with the step it was at.
//
// The functions handed to Until and Do capture references, pointers and numbers only: the
// compiler destroys a by-value capture of a class type of such a temporary twice.
//
// A journey may `co_await` another journey (a shared part such as answering the welcome
// dialog): that part runs to its end, then the journey goes on.
//
// User-interface thread of the player's process; one journey at a time.

#include <coroutine>
#include <functional>
#include <memory>
#include <string>
#include <utility>

// Inside a journey ASSERT_ cannot return; this ends the journey when the condition fails.
#define JOURNEY_REQUIRE(condition)                              \
  if (!(condition)) {                                           \
    ADD_FAILURE() << "required, but did not hold: " #condition; \
    co_return;                                                  \
  } else                                                        \
    (void)0

class Journey {
 public:
  struct promise_type {
    // The journey that awaits this one, resumed when this one ends.
    std::coroutine_handle<> continuation;

    struct FinalAwaiter {
      bool await_ready() const noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> self) noexcept {
        const std::coroutine_handle<> next = self.promise().continuation;
        return next ? next : std::noop_coroutine();
      }
      void await_resume() const noexcept {}
    };

    Journey get_return_object() { return Journey(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };

  explicit Journey(std::coroutine_handle<promise_type> handle) : m_handle(handle) {}
  Journey(Journey&& other) noexcept : m_handle(std::exchange(other.m_handle, nullptr)) {}
  Journey(const Journey&) = delete;
  Journey& operator=(const Journey&) = delete;
  ~Journey() {
    if (m_handle) m_handle.destroy();
  }

  std::coroutine_handle<promise_type> Release() { return std::exchange(m_handle, nullptr); }

  // Awaited as a part of another journey: runs now, and that journey goes on at its end.
  bool await_ready() const noexcept { return !m_handle || m_handle.done(); }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept {
    m_handle.promise().continuation = parent;
    return m_handle;
  }
  void await_resume() const noexcept {}

 private:
  std::coroutine_handle<promise_type> m_handle;
};

// What a journey awaits; made by the driver's Until and Do.
struct JourneyWait {
  std::string what;
  std::function<bool()> done;
  int timeoutMs;
  std::function<std::string()> seen;  // what was seen instead, for the failure; may be empty
};

class JourneyDriver;

class UntilAwaiter {
 public:
  UntilAwaiter(JourneyDriver& driver, JourneyWait wait) : m_driver(driver), m_wait(std::move(wait)) {}
  bool await_ready() const { return m_wait.done(); }
  void await_suspend(std::coroutine_handle<> handle);
  void await_resume() const {}

 private:
  JourneyDriver& m_driver;
  JourneyWait m_wait;
};

class DoAwaiter {
 public:
  DoAwaiter(JourneyDriver& driver, std::function<void()> action) : m_driver(driver), m_action(std::move(action)) {}
  bool await_ready() const { return false; }
  void await_suspend(std::coroutine_handle<> handle);
  void await_resume() const {}

 private:
  JourneyDriver& m_driver;
  std::function<void()> m_action;
};

// Runs one journey in the modal loops of the player's process; made before the player starts
// and kept until its main loop has ended. When the journey ends, or fails, the modal windows it
// left open are closed and the player's exit command runs (nothing when it exited already).
class JourneyDriver {
 public:
  // `exitPlayer` runs the player's exit command; `exiting` tells whether the player's exit has
  // begun.
  JourneyDriver(std::function<void()> exitPlayer, std::function<bool()> exiting);
  ~JourneyDriver();
  JourneyDriver(const JourneyDriver&) = delete;
  JourneyDriver& operator=(const JourneyDriver&) = delete;

  // The journey to run, from the first modal loop on (the player's main loop).
  void Begin(Journey journey);

  UntilAwaiter Until(std::string what, std::function<bool()> done, int timeoutMs = kDefaultWaitMs,
                     std::function<std::string()> seen = nullptr);
  DoAwaiter Do(std::function<void()> action);
  DoAwaiter Do(std::string what, std::function<void()> action);

  // The journey ran to its end.
  bool Completed() const { return m_completed; }
  // The step the journey is at (or was at when it stopped), for the failure that it did not end.
  std::string Step() const;

  static constexpr int kDefaultWaitMs = 60000;

 private:
  friend class UntilAwaiter;
  friend class DoAwaiter;
  struct State;

  std::unique_ptr<State> m_state;
  bool m_completed = false;
};
