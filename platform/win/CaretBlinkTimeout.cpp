/*
 * A single-shot timer, restarted by an event filter on the whole application, decides when Stop
 * sets the application's cursor flash time to 0 and when Resume puts back the value Stop saved.
 */
#include "platform/win/CaretBlinkTimeout.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QStyleHints>

namespace win {

CaretBlinkTimeout::CaretBlinkTimeout(int timeoutMs, QObject* parent) : QObject(parent) {
  m_idle.setSingleShot(true);
  m_idle.setInterval(timeoutMs);
  QObject::connect(&m_idle, &QTimer::timeout, this, [this] { Stop(); });
  QCoreApplication::instance()->installEventFilter(this);
  m_idle.start();
}

CaretBlinkTimeout::~CaretBlinkTimeout() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
  Resume();
}

bool CaretBlinkTimeout::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::InputMethod:
    case QEvent::Wheel:
      // Resume does nothing unless Stop has taken effect. The event is only observed here and goes
      // on to its receiver.
      Resume();
      m_idle.start();
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

void CaretBlinkTimeout::Stop() {
  if (m_stopped) return;
  QStyleHints* hints = QGuiApplication::styleHints();
  m_flashTime = hints->cursorFlashTime();
  // m_stopped stays false here, so a later Resume does not write a flash time back.
  if (m_flashTime <= 0) return;  // it does not blink
  m_stopped = true;
  // The edits follow the change: their carets stay shown without a timer.
  hints->setCursorFlashTime(0);
}

void CaretBlinkTimeout::Resume() {
  if (!m_stopped) return;
  m_stopped = false;
  QGuiApplication::styleHints()->setCursorFlashTime(m_flashTime);
}

}  // namespace win
