#pragma once
// The browser page of the player's web views, on Qt WebEngine: local content is never loaded
// (no "file:", "qrc:" or "res:" address, no file access from pages, no hand-over of unknown
// schemes to other programs), navigation requests go to the view that shows the page, new
// windows are windows of their own (PageWindow.h), and page messages go to the trace. Every
// view shares one profile, kept in memory only (nothing of the pages is written to disk).
//
// "selfopt://" page links are known to the browser (RegisterPageLinkScheme), so that every
// navigation to one, in a frame or a new window too, reaches acceptNavigationRequest, where it
// is refused: the browser's form of such an address loses part of the link, so the pages'
// script hands the links over instead (external.js). A new window whose first navigation is
// refused before it showed anything closes.
//
// What each document may do by where it stands (a service page framed by another origin, a
// window's opener, the user's input on service pages) is its page's CPageTrust; a frame goes to a
// service page only when a service page sends it there (ServiceFrameCheck.h). The main frame of
// a page that shows in a view goes only where the page itself sends it (TopNavigation.h). While
// the service is reached over TLS, no frame of any page goes to a page of its hosts at a plain
// address (ServicePages.h).
//
// Script dialogs (alert, confirm, prompt) and file choosers belong to the page's view and hold
// nothing else of the player (ScriptDialogs.h, PagePickers.h); they are titled with the
// origin of the document that asked. The view's page and the pages of the windows its pages
// opened count their windows and their script dialogs together.
//
// Threading: user-interface thread only.

#include "online/web/PageTrust.h"
#include "online/web/ScriptDialogs.h"
#include "online/web/TopNavigation.h"

#include <QList>
#include <QSslCertificate>
#include <QUrl>
#include <QWebEnginePage>
#include <memory>

class CPageWindows;
class QWebEngineCertificateError;
class QWebEngineNewWindowRequest;
class QWebEngineProfile;
class QWidget;

// What the view that shows a page is asked.
class IWebPageClient {
 public:
  virtual ~IWebPageClient() = default;
  // A navigation of the main frame or of a sub-frame is about to start: true lets it go on.
  virtual bool OnPageNavigation(const QUrl& url, QWebEnginePage::NavigationType type, bool isMainFrame) = 0;
};

// Makes the browser know the page-link scheme. Call before the application object exists.
void RegisterPageLinkScheme();

// The profile of every view; made on first use as a child of the application.
QWebEngineProfile* PlayerWebProfile();

// Addresses of local content that no page may open.
bool IsLocalContent(const QUrl& url);

// The server certificates the views take although no authority of the system's vouches for them:
// a test's own TLS server's (as SetHttpTrustedCaFile names a test's authority for the transfers).
// Nothing in the programs names one. Every other certificate that the system's authorities do not
// vouch for is refused, with a trace line.
void SetPageTrustedCertificates(const QList<QSslCertificate>& certificates);

class CWebPage : public QWebEnginePage {
 public:
  // `client` may be null (a page in a window of its own): navigations then only keep away
  // from local content and page links. `opener`: the page whose window this page's window is
  // (it shares the count of its view's windows and dialogs); a view's own page has none and
  // starts its own.
  CWebPage(IWebPageClient* client, QObject* parent, const CWebPage* opener = nullptr);

  const std::shared_ptr<CPageWindows>& Windows() const { return m_pWindows; }
  // The page of a new window at `target` that this page opens (PageWindow.h).
  CWebPage* NewWindowPage(const QUrl& target);

  const CPageTrust& Trust() const { return m_trust; }
  // The main frame shows the browser's page for a navigation that was blocked (TopNavigation.h).
  bool ShowsBlockedNavigation() const { return m_pTopGate && m_pTopGate->ShowsBlockedNavigation(); }

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                const QString& source) override;
  void javaScriptAlert(const QUrl& origin, const QString& message) override;
  bool javaScriptConfirm(const QUrl& origin, const QString& message) override;
  bool javaScriptPrompt(const QUrl& origin, const QString& message, const QString& defaultValue,
                        QString* result) override;
  QStringList chooseFiles(FileSelectionMode mode, const QStringList& oldFiles,
                          const QStringList& acceptedMimeTypes) override;

 private:
  // A certificate the system's authorities do not vouch for: refused, unless a test named it.
  void OnCertificateError(const QWebEngineCertificateError& error);
  // A new window for `request`, in the window of the view that shows this page.
  void OpenWindow(QWebEngineNewWindowRequest& request);
  // The view that shows the page: its dialogs belong to it.
  QWidget* ShowingWidget() const;

  IWebPageClient* m_pClient;
  std::shared_ptr<CPageWindows> m_pWindows;
  std::shared_ptr<CScriptDialogs> m_pDialogs;
  CPageTrust m_trust {this};
  // A view's page only: a window's opener gives its first navigation.
  std::unique_ptr<CTopNavigationGate> m_pTopGate {
      m_pClient ? std::make_unique<CTopNavigationGate>(this, m_trust) : nullptr};
  // A navigation was let through: the page shows or loads something.
  bool m_bNavigated = false;
};
