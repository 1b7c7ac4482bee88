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
// gets a page. One that is refused (see CPageWindows, or its opener shows in no view) gets a page
// that lets the contents go at once, and a trace line. A window that has not shown within
// kPageWindowShowBound (its address never answers, say) closes, with a trace line: the user could
// not close it.
//
// Threading: user-interface thread only.

#include <QPointer>
#include <QUrl>
#include <QWebEnginePage>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

class CWebPage;
class QWidget;

// How many windows of the service's pages, and how many of other origins' pages, the pages of a
// view may have open at once while it shows one page, the windows that its windows opened among
// them: enough for the windows of a service page and of the frames in it, and few enough that a
// page that keeps opening windows cannot take the machine's memory (a window holds some ten
// megabytes).
inline constexpr int kMaxOpenPageWindows = 10;
// How many windows the pages of a view may have open at once whatever page it shows: those of
// both kinds of the page shown, and as many again left from the pages it showed before.
inline constexpr int kMaxPageWindowsOfAView = 3 * kMaxOpenPageWindows;
// Long enough for a slow page to load; a window that takes longer is taken for one that never will.
inline constexpr std::chrono::milliseconds kPageWindowShowBound {20000};

// The windows the pages of one view have open; the view's page and every window's share it.
// All are owned by the view's browser widget, so that none outlives the view; a window that
// closes leaves the windows it opened, as a browser's do.
//
// A window counts for the service while it shows a page of a service origin (ServicePages.h),
// else for the other origins, on the page the view showed when it opened: the windows of other
// origins (an advertisement's frame's) never take the service's, and each page the view shows
// starts a count of its own. A window asked for without an address counts once what was written
// into it is known (its origin is its opener's); until then it counts among the unplaced. A
// request that would make one kind more than kMaxOpenPageWindows on the page, the unplaced more
// than kMaxOpenPageWindows, or the view's windows more than kMaxPageWindowsOfAView is refused;
// while the unplaced or the view's windows are as many as may be, the script of these pages opens
// none (window.open gives null): the browser then makes no contents for them at all.
class CPageWindows : public std::enable_shared_from_this<CPageWindows> {
  struct PageCount {
    int windows[2] = {0, 0};  // by Party
  };

 public:
  enum class Party { Service, Other };

  // One window's place in the count, from its request until it is destroyed.
  class Place {
   public:
    // Counts for `party`, or among the unplaced.
    Place(std::shared_ptr<CPageWindows> windows, std::optional<Party> party);
    ~Place();
    Place(const Place&) = delete;
    Place& operator=(const Place&) = delete;

    // Counts the window for `party` from now on; false, and it counts as before, when that
    // party's windows on its page are as many as may be.
    bool CountFor(Party party);

   private:
    std::shared_ptr<CPageWindows> m_pWindows;
    std::shared_ptr<PageCount> m_pPage;  // of the page shown when the window opened
    std::optional<Party> m_party;
  };

  CPageWindows() = default;
  CPageWindows(const CPageWindows&) = delete;
  CPageWindows& operator=(const CPageWindows&) = delete;

  // A page of the view or of one of its windows.
  void Join(QWebEnginePage* page);
  // What owns the windows: the view's browser widget, once the view's page has asked for one.
  QWidget* Owner() const { return m_owner; }
  void SetOwner(QWidget* owner) { m_owner = owner; }
  // The view shows another page: the windows its pages open count afresh.
  void NewPage();
  // Why a window for `target` is refused now; empty when it may open.
  QString Refusal(const QUrl& target) const;
  // The place of a window for `target` that may open.
  std::unique_ptr<Place> Open(const QUrl& target);

  // Who the window of a page at `url` counts for; none for an address of no origin.
  static std::optional<Party> PartyOf(const QUrl& url);
  static const char* PartyName(Party party);

 private:
  // Lets the pages' script open windows, or not, by what may still open.
  void UpdateScriptWindows();

  QPointer<QWidget> m_owner;
  std::shared_ptr<PageCount> m_pPage = std::make_shared<PageCount>();
  int m_open = 0;
  int m_unplaced = 0;
  bool m_bScriptWindows = true;
  std::vector<QPointer<QWebEnginePage>> m_pages;
};

// A new window asks for no address of its own: what its opener writes is its document.
bool IsBlankWindowAddress(const QUrl& target);

// The page for a new window at `target` that `opener` asked for: a window's page, owned by the
// owner of the windows of `opener`'s view, or a refused one (see above), a child of `opener`.
CWebPage* OpenPageWindow(const QUrl& target, CWebPage& opener);
