#pragma once
// The windows that pages open (window.open, a link or form with target "_blank", a view's
// Navigate2 with navOpenInNewWindow), and the windows those windows open in turn, at any depth
// and at any moment of their loading: a browser window of its own, set up as every page view
// of the player is (CWebPage, the keyboard filter of PageInput.h). A click or key in it is no
// input on the opener's page.
//
// The page goes into the window's view at once, and the window shows once the page has loaded
// a document of its own: until then the browser (Qt WebEngine 6.4) has not made the
// preferences of a page that script made, and ends the program when it paints such a page. A
// window that its opener wrote into without giving it an address (window.open('') or
// 'about:blank', then document.write or innerHTML) is one: its page loads what the opener
// wrote, as a document of the opener's origin, so that the opener can go on writing into it,
// unless the opener sent it to an address meanwhile; one with an address loads that. The copy
// runs no script and loads no frame: what was written ran as it was written. A window
// whose first navigation is refused (a page link's) never shows, and closes. A window goes
// once no script dialog of its page waits (ScriptDialogs.h).
//
// The browser has made a new window's contents before it asks for the window, and ends the
// program when a page whose request it was not given a page for is later shown: every request
// gets a page. One that is refused (the view's pages have kMaxOpenPageWindows windows open, or
// its opener shows in no view) gets a page that lets the contents go at once, and a trace line.
//
// Threading: user-interface thread only.

#include <QPointer>
#include <QUrl>
#include <QWebEnginePage>
#include <memory>
#include <vector>

class CWebPage;
class QWidget;

// How many windows the pages of one view may have open at once, the windows that its windows
// opened among them: enough for the windows of a service page and of the frames in it, and few
// enough that a page that keeps opening windows cannot take the machine's memory (a window
// holds some ten megabytes).
inline constexpr int kMaxOpenPageWindows = 10;

// The windows the pages of one view have open; the view's page and every window's share it.
// All are owned by the view's browser widget, so that none outlives the view; a window that
// closes leaves the windows it opened, as a browser's do. While as many are open as may be, the
// script of these pages opens none (window.open gives null): the browser then makes no contents
// for them at all.
class CPageWindows {
 public:
  CPageWindows() = default;
  CPageWindows(const CPageWindows&) = delete;
  CPageWindows& operator=(const CPageWindows&) = delete;

  // A page of the view or of one of its windows.
  void Join(QWebEnginePage* page);
  // What owns the windows: the view's browser widget, once the view's page has asked for one.
  QWidget* Owner() const { return m_owner; }
  void SetOwner(QWidget* owner) { m_owner = owner; }
  int Open() const { return m_open; }
  bool Full() const { return m_open >= kMaxOpenPageWindows; }
  void Opened();
  void Closed();

 private:
  void LetScriptOpenWindows(bool allowed);

  QPointer<QWidget> m_owner;
  int m_open = 0;
  std::vector<QPointer<QWebEnginePage>> m_pages;
};

// A new window asks for no address of its own: what its opener writes is its document.
bool IsBlankWindowAddress(const QUrl& target);

// The page for a new window at `target` that `opener` asked for: a window's page, owned by the
// owner of the windows of `opener`'s view, or a refused one (see above), a child of `opener`.
CWebPage* OpenPageWindow(const QUrl& target, CWebPage& opener);
