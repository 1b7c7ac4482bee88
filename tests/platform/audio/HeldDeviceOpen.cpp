/*
 * Holds one device opening: the hook reports its arrival through one promise, then blocks on
 * another until Release().
 */
#include "HeldDeviceOpen.h"

#include "platform/audio/Engine.h"

#include <chrono>

namespace testaudio {

HeldDeviceOpen::HeldDeviceOpen() {
  audio::test::HoldDeviceOpens([this] {
    // The exchange lets one opener in; a second set_value() would throw.
    if (!m_holding.exchange(false)) return;
    m_entered.set_value();
    m_released.wait();
  });
}

HeldDeviceOpen::~HeldDeviceOpen() {
  Release();
  audio::test::HoldDeviceOpens(nullptr);
}

bool HeldDeviceOpen::WaitUntilHeld() {
  return m_enteredSeen.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
}

void HeldDeviceOpen::Release() {
  if (m_releasedOnce) return;
  m_releasedOnce = true;
  m_release.set_value();
}

}  // namespace testaudio
