#pragma once
// What the documents of a page may do by where they stand (pagetrust.js, put into every document
// of the page, in every frame, in a script world of the player's own): a service page framed
// below a page of another origin does not run, a window keeps its opener only while it shows a
// service page that a service page opened, and the user's input counts only where it lands on a
// service page whose frames up to the top are the service's. Every document reports where the
// user's input landed (a file chooser goes only to the page's own document). The top document
// reports its own start and the navigations of it that it or a document of its origin started; a
// running service page framed by a service page of another host reports itself. The script's reports
// come as console lines that begin with a name drawn at random for the page.
//
// Threading: user-interface thread only.

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <deque>

class QWebEnginePage;

class CPageTrust {
 public:
  // Puts the script into `page`'s documents from its next one on.
  explicit CPageTrust(QWebEnginePage* page);

  // Before a document of the main frame loads: the script again when the service's origins
  // have changed.
  void Prepare();
  // A console line of the page: true when it is a report of the script (no page's line).
  bool TakeReport(const QString& message);
  // The user pressed a key, a mouse button or touched a service page of the view within the
  // last `withinMs` milliseconds.
  bool ServiceInputWithin(qint64 withinMs) const;
  // The address of the frame of another origin than the top document's that the user's last
  // reported input landed in, within the last `withinMs` milliseconds; empty when there is none.
  QString FrameInputWithin(qint64 withinMs) const;

  // The top document reported a navigation to `url` that it or a document of its origin started,
  // not taken yet: taken now. Reports last as long as the document that made them.
  bool TakeTopNavigation(const QUrl& url);
  // How many top documents have started: one more means the main frame's last navigation has
  // ended in a document.
  quint64 TopDocuments() const { return m_topDocuments; }
  // A service page of another host than the top document's runs in a frame of it.
  bool HoldsOtherServiceFrame() const { return m_otherServiceFrame; }

 private:
  QWebEnginePage* m_pPage;
  QString m_strToken;
  QStringList m_origins;  // what the script was made with
  QElapsedTimer m_lastServiceInput;
  QElapsedTimer m_lastFrameInput;
  bool m_frameInputLast = false;  // the last input reported landed in such a frame
  QString m_strFrameInput;  // the frame it landed in
  std::deque<QUrl> m_topNavigations;  // the newest last
  quint64 m_topDocuments = 0;
  bool m_otherServiceFrame = false;
};
