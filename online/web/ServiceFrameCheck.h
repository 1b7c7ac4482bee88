#pragma once
// A frame shows a service page only when a service page sent it there: the request of a frame's
// navigation to a page of a service host that a document of another origin (or of none) started
// is blocked, with a trace line, and the frame shows the browser's error page. This is what keeps
// a third party's frame in a service page (an advertisement's) from holding a service page of its
// own choosing: framed so, that page would be of the top document's origin, its script would
// reach the top's window.external and send the top its links, whatever its document type, and
// the script the player puts into its documents could not stop it in time (pagetrust.js tries,
// as the first thing the new document runs, but the browser parses some documents on). The
// engine tells who started a navigation only as its request goes out; a redirect asks again, with
// the same starter.
//
// One for the profile of every view (WebPage.h): its pages and their windows.
//
// Threading: user-interface thread only (Qt WebEngine 6 asks there).

#include <QWebEngineUrlRequestInterceptor>

class CServiceFrameCheck : public QWebEngineUrlRequestInterceptor {
 public:
  using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
  void interceptRequest(QWebEngineUrlRequestInfo& info) override;
};
