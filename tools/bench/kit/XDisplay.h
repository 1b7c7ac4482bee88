#pragma once
// A desktop for the benchmarks: Xvfb with a window manager (openbox), as the player meets it on a
// user's machine, its web engine drawing with its software GL. Stopped when destroyed.

#include <QProcess>
#include <QString>
#include <memory>

class XDisplay {
 public:
  XDisplay();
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
