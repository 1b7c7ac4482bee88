#pragma once
// A sound server slow to open the output device: the next opening waits on the thread that
// opens it until Release() (or the end of this object). Installs the engine's test hook.

#include <atomic>
#include <future>

namespace testaudio {

class HeldDeviceOpen {
 public:
  HeldDeviceOpen();
  ~HeldDeviceOpen();
  HeldDeviceOpen(const HeldDeviceOpen&) = delete;
  HeldDeviceOpen& operator=(const HeldDeviceOpen&) = delete;

  // True once an opening waits here (false after 20 s, a guard against a hang).
  bool WaitUntilHeld();
  // Lets the held opening go on; later ones are not held.
  void Release();

 private:
  std::promise<void> m_entered;
  std::future<void> m_enteredSeen = m_entered.get_future();
  std::promise<void> m_release;
  std::shared_future<void> m_released = m_release.get_future().share();
  std::atomic<bool> m_holding{true};
  bool m_releasedOnce = false;
};

}  // namespace testaudio
