#include "online/web/PageLifecycle.h"

#include <QWebEnginePage>

void FreezeWhileHidden(QWebEnginePage& page) {
  using State = QWebEnginePage::LifecycleState;
  // The engine recommends a freeze for a hidden page that has loaded and is not heard, has no
  // form input and no window of its own open (and recommends discarding one that is frozen).
  QObject::connect(&page, &QWebEnginePage::recommendedStateChanged, &page, [&page](State recommended) {
    if (recommended != State::Active && !page.isVisible() && page.lifecycleState() == State::Active)
      page.setLifecycleState(State::Frozen);
  });
  QObject::connect(&page, &QWebEnginePage::visibleChanged, &page, [&page](bool visible) {
    if (visible && page.lifecycleState() != State::Active) page.setLifecycleState(State::Active);
  });
}
