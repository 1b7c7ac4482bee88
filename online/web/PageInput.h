#pragma once
// The keyboard filter of a web view and its record of the user's input. The page gets typing,
// Tab, Enter, Esc, the function keys and the clipboard and undo keys; other Ctrl shortcuts never
// reach the browser. The last mouse press, key press or touch on the page itself is remembered,
// so that what a page may only do on the user's word (an upload, a removal) is refused when the
// user has not just acted in it. Windows of the browser's own (the page's dialogs, the windows it
// opened) are not the page: what the user does there is no word of theirs to the page. Where in
// the page the input landed (a frame of another origin is not the service's page) its page's
// CPageTrust knows.
//
// Threading: user-interface thread only.

#include <QElapsedTimer>
#include <QObject>

class QWidget;

class CPageInputFilter : public QObject {
 public:
  // Watches `browser` and every widget it shows the page in (made again when the page's
  // process changes).
  explicit CPageInputFilter(QWidget* browser);

  // Whether a key press reaches the page.
  static bool KeyReachesPage(int key, Qt::KeyboardModifiers modifiers);

  // The user pressed a key, a mouse button or touched the page within the last `withinMs`
  // milliseconds.
  bool UserActedWithin(qint64 withinMs) const;
  // When the user last acted on the page (QElapsedTimer::msecsSinceReference); -1 never.
  // The filter of `browser`, or null.
  static const CPageInputFilter* Of(const QWidget* browser);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Watch(QObject* object);
  // `object` is the browser or one of its widgets in the browser's own window.
  bool OnThePage(QObject* object) const;

  QWidget* m_pBrowser;
  QElapsedTimer m_lastInput;
};
