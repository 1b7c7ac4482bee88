#pragma once
// The browser page of the player's web views, on Qt WebEngine: local content is never loaded
// (no "file:", "qrc:" or "res:" address, no file access from pages, no hand-over of unknown
// schemes to other programs), navigation requests and new windows go to the view that shows
// the page, and page messages go to the trace. Every view shares one profile, kept in memory
// only (nothing of the pages is written to disk).
//
// "selfopt://" page links are known to the browser (RegisterPageLinkScheme), so that every
// navigation to one, in a frame or a new window too, reaches acceptNavigationRequest, where it
// is refused: the browser's form of such an address loses part of the link, so the pages'
// script hands the links over instead (external.js). A new window opens only once a page
// starts loading in it; one whose first navigation is refused closes.
//
// Threading: user-interface thread only.

#include <QUrl>
#include <QWebEnginePage>

class QWebEngineProfile;

// What the view that shows a page is asked.
class IWebPageClient {
 public:
  virtual ~IWebPageClient() = default;
  // A navigation of the main frame or of a sub-frame is about to start: true lets it go on.
  virtual bool OnPageNavigation(const QUrl& url, QWebEnginePage::NavigationType type, bool isMainFrame) = 0;
  // A page asks for a new window: the page that shows it, or nullptr to refuse.
  virtual QWebEnginePage* OnPageNewWindow() = 0;
  // A script dialog (alert, confirm, prompt) the user has just answered.
  virtual void OnPageDialogAnswered() = 0;
};

// Makes the browser know the page-link scheme. Call before the application object exists.
void RegisterPageLinkScheme();

// The profile of every view; made on first use as a child of the application.
QWebEngineProfile* PlayerWebProfile();

// Addresses of local content that no page may open.
bool IsLocalContent(const QUrl& url);

class CWebPage : public QWebEnginePage {
 public:
  // `client` may be null (a page in a window of its own): navigations then only keep away
  // from local content and page links.
  CWebPage(IWebPageClient* client, QObject* parent);

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
  QWebEnginePage* createWindow(WebWindowType type) override;
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                const QString& source) override;
  void javaScriptAlert(const QUrl& origin, const QString& message) override;
  bool javaScriptConfirm(const QUrl& origin, const QString& message) override;
  bool javaScriptPrompt(const QUrl& origin, const QString& message, const QString& defaultValue,
                        QString* result) override;

 private:
  IWebPageClient* m_pClient;
  // A navigation was let through: the page shows or loads something.
  bool m_bNavigated = false;
};
