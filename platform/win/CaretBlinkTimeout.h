#pragma once
// The text caret stops blinking after a while without input, as desktops do: a caret that blinks
// for ever repaints its window twice a second while the user is away (on a window that holds a
// browser view, the whole window is composed again each time). It stays shown, and blinks again
// at the next key or mouse press. User-interface thread; one per application.

#include <QObject>
#include <QTimer>

namespace win {

class CaretBlinkTimeout : public QObject {
 public:
  // Desktops stop the caret after about ten seconds.
  static constexpr int kDefaultTimeoutMs = 10000;

  explicit CaretBlinkTimeout(int timeoutMs = kDefaultTimeoutMs, QObject* parent = nullptr);
  // Blinking again, at the flash time it had.
  ~CaretBlinkTimeout() override;
  CaretBlinkTimeout(const CaretBlinkTimeout&) = delete;
  CaretBlinkTimeout& operator=(const CaretBlinkTimeout&) = delete;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Stop();
  void Resume();

  QTimer m_idle;
  int m_flashTime = 0;  // the desktop's, while stopped
  bool m_stopped = false;
};

}  // namespace win
