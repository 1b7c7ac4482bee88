#include "online/web/PageInput.h"

#include <QChildEvent>
#include <QKeyEvent>
#include <QWidget>

CPageInputFilter::CPageInputFilter(QWidget* browser) : QObject(browser), m_pBrowser(browser) {
  Watch(browser);
  for (QWidget* child : browser->findChildren<QWidget*>()) Watch(child);
}

bool CPageInputFilter::KeyReachesPage(int key, Qt::KeyboardModifiers modifiers) {
  if (!(modifiers & Qt::ControlModifier)) return true;
  switch (key) {
    case Qt::Key_Control:
    case Qt::Key_C:
    case Qt::Key_X:
    case Qt::Key_V:
    case Qt::Key_Z:
    case Qt::Key_Insert:
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return true;
    default:
      return key >= Qt::Key_F1 && key <= Qt::Key_F12;
  }
}

const CPageInputFilter* CPageInputFilter::Of(const QWidget* browser) {
  if (!browser) return nullptr;
  for (const QObject* child : browser->children())
    if (const auto* filter = dynamic_cast<const CPageInputFilter*>(child)) return filter;
  return nullptr;
}

bool CPageInputFilter::UserActedWithin(qint64 withinMs) const {
  return m_lastInput.isValid() && m_lastInput.elapsed() <= withinMs;
}

void CPageInputFilter::Watch(QObject* object) {
  object->removeEventFilter(this);
  object->installEventFilter(this);
}

bool CPageInputFilter::OnThePage(QObject* object) const {
  if (!object->isWidgetType()) return false;
  auto* widget = static_cast<QWidget*>(object);
  // isAncestorOf stops at windows.
  return widget == m_pBrowser || m_pBrowser->isAncestorOf(widget);
}

bool CPageInputFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ChildAdded) {
    if (auto* child = static_cast<QChildEvent*>(event)->child(); child && child->isWidgetType()) Watch(child);
    return QObject::eventFilter(watched, event);
  }
  if (!OnThePage(watched)) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::KeyPress: {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (!KeyReachesPage(key->key(), key->modifiers())) return true;
      m_lastInput.start();
      break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
      m_lastInput.start();
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}
