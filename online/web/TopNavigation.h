#pragma once
// The main frame of a page view answers to the page it shows. A frame of another origin in the
// page (an advertisement's) that the user clicked may navigate its top, and Qt WebEngine 6.4 does
// not tell acceptNavigationRequest who started a navigation, so without this such a frame sends
// the player's view to a page of its own. The browser tells the top document of each navigation
// of it that it or a document of its origin starts, never of one that a frame of another origin
// starts; the top document reports each to the player (CPageTrust), and a navigation that a page
// started (a link, a form, script, a redirect of the page's own) goes on only when it was
// reported. What the player starts (load), back and forward and reloads go on as they are.
//
// Two navigations cannot wait for a report: a redirect while a navigation let through is under
// way (the server's redirect of it is not reported) and whatever a page starts while it holds a
// running service page of another host in a frame (what that frame starts is not reported).
// They go on, and their request is checked when the browser asks for it, where who started it
// is known: a main-frame request a page started goes out only when a document of the shown
// page's origin started it, or a service page under a service page; else it is blocked, with a
// trace line, and the view shows the browser's error page instead, at the address asked for:
// the view takes nothing from that page (ShowsBlockedNavigation).
//
// Threading: user-interface thread only.

#include <QUrl>
#include <QWebEnginePage>
#include <optional>

class CPageTrust;
class CTopRequestCheck;

class CTopNavigationGate {
 public:
  // For `page`, shown in a view; `trust` is the page's.
  CTopNavigationGate(QWebEnginePage* page, CPageTrust& trust);
  ~CTopNavigationGate();
  CTopNavigationGate(const CTopNavigationGate&) = delete;
  CTopNavigationGate& operator=(const CTopNavigationGate&) = delete;

  // A navigation of the main frame to `url` is about to start: true lets it go on; a refusal
  // is traced.
  bool Admit(const QUrl& url, QWebEnginePage::NavigationType type);
  // A navigation of the main frame was let through.
  void Accepted();
  // The main frame shows the browser's page for the blocked request of a navigation, the last
  // one let through.
  bool ShowsBlockedNavigation() const { return m_bBlocked; }

 private:
  friend class CTopRequestCheck;

  // The last navigation let through has not yet ended in a document.
  bool NavigationUnderWay() const;

  QWebEnginePage* m_pPage;
  CPageTrust& m_trust;
  CTopRequestCheck* m_pRequestCheck;  // a child of the page
  std::optional<quint64> m_documentsAtAccept;
  bool m_bBlocked = false;
};
