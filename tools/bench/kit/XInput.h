#pragma once
// The window system's own input on a benchmark's display (xdotool), as a user's: windows of the
// player found, clicked, typed at; and the places of the skin's controls, read from its layout.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

class XInput {
 public:
  explicit XInput(QString display) : m_display(std::move(display)) {}

  // xdotool with `arguments`; its output in `out`. Whether it succeeded.
  bool Run(const QStringList& arguments, QString* out = nullptr) const;
  // The shown window of `pid` titled `title`, activated: later clicks are in its coordinates.
  bool FindWindow(qint64 pid, const QString& title);
  // Waits at most `timeoutMs` for a shown window of `pid` of `size`; it becomes the window
  // clicked in.
  bool WaitForWindowOfSize(qint64 pid, QSize size, int timeoutMs);
  // Waits at most `timeoutMs` until `pid` shows no window of `size`.
  bool WaitUntilNoWindowOfSize(qint64 pid, QSize size, int timeoutMs) const;
  bool Click(QPoint at, const QString& modifiers = QString()) const;
  // The pointer to `at`, and a click where it is (at once, with no pause before it).
  bool MoveTo(QPoint at) const;
  bool Click() const;
  bool Wheel(QPoint at, bool down) const;
  bool Key(const QString& keys) const;
  // The screen into `file` (ImageMagick's import), to look at.
  bool Shot(const QString& file) const;

 private:
  QStringList WindowsOfSize(qint64 pid, QSize size) const;
  bool Use(const QString& window);

  QString m_display;
  QString m_window;
  QPoint m_origin;
};

// The middle of control `control` of window `window` in the skin's layout file `layout` (its
// "pos.xml"), in the window's coordinates at its layout size, and that size; false when the
// layout does not hold both. Controls aligned to the right count from the right edge.
bool SkinControlCentre(const QString& layout, int window, int control, QPoint* centre, QSize* windowSize = nullptr);
// The same control's rectangle.
bool SkinControlRect(const QString& layout, int window, int control, QRect* rect, QSize* windowSize = nullptr);

// Hides player `pid` in the tray as a user does: a click on the minimise button of its main
// window (placed by the skin's layout file `layout`), then waits at most `timeoutMs` until the
// main window is gone. Whether it went.
bool HideInTray(XInput& input, qint64 pid, const QString& layout, int timeoutMs);
