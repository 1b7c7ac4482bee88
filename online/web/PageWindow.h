#pragma once
// The windows that pages open (window.open, a link or form with target "_blank", a view's
// Navigate2 with navOpenInNewWindow): a browser window of its own, owned by the browser widget
// that showed its opener, so that it never outlives it, and set up as every page view of the
// player is (CWebPage, the keyboard filter of PageInput.h). A click or key in it is no input
// on the opener's page.
//
// The page goes into the window's view, and the window shows, only once the page has loaded a
// document of its own. Until a document has been loaded into it, the browser (Qt WebEngine 6.4)
// has not made the preferences of a page that script made, and ends the program when it paints
// such a page: a window that its opener wrote into without giving it an address
// (window.open('') or 'about:blank', then document.write or innerHTML) is one. Such a window's
// page loads what the opener wrote, as a document of the opener's origin, so that the opener
// can go on writing into it; one with an address loads that. A window whose first navigation
// is refused (a page link's) never shows, and closes.
//
// Threading: user-interface thread only.

class CWebPage;
class QWidget;

// A new window owned by `owner` (a QWebEngineView); its page. `blank`: asked for without an
// address, its document is what the opener writes.
CWebPage* OpenPageWindow(QWidget* owner, bool blank);
