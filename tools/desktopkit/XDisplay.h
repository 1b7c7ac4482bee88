#pragma once
// A desktop of its own: Xvfb with a window manager (openbox unless named), as the player meets
// it on a user's machine, its web engine drawing with its software GL. Stopped when destroyed.

#include <QProcess>
#include <QString>
#include <memory>

class XDisplay {
 public:
  explicit XDisplay(const QString& windowManager = QStringLiteral("openbox"));
  ~XDisplay();
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;

  // Whether Xvfb and the window manager run; otherwise Failure() says why.
  bool Ready() const { return !m_display.isEmpty(); }
  QString Failure() const { return m_failure; }
  // ":N" for DISPLAY.
  QString Display() const { return m_display; }

 private:
  std::unique_ptr<QProcess> m_server;
  std::unique_ptr<QProcess> m_manager;
  QString m_display;
  QString m_failure;
};
