#include "online/web/TopNavigation.h"

#include "core/Trace.h"
#include "online/web/PageTrust.h"
#include "online/web/ServicePages.h"

#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>

namespace {

// A request names its navigation's kind by the page's numbers.
using RequestInfo = QWebEngineUrlRequestInfo;
static_assert(int(RequestInfo::NavigationTypeTyped) == int(QWebEnginePage::NavigationTypeTyped));
static_assert(int(RequestInfo::NavigationTypeBackForward) == int(QWebEnginePage::NavigationTypeBackForward));
static_assert(int(RequestInfo::NavigationTypeReload) == int(QWebEnginePage::NavigationTypeReload));

// Not the player's own navigation (a load), a move in the view's history or a reload.
bool StartedByAPage(QWebEnginePage::NavigationType type) {
  return type != QWebEnginePage::NavigationTypeTyped && type != QWebEnginePage::NavigationTypeBackForward &&
         type != QWebEnginePage::NavigationTypeReload;
}

}  // namespace

// The main-frame requests of navigations that a page started go out only when a document of the
// shown page's origin, or a service page under a service page, started them.
class CTopRequestCheck : public QWebEngineUrlRequestInterceptor {
 public:
  CTopRequestCheck(QWebEnginePage* page, CTopNavigationGate& gate)
      : QWebEngineUrlRequestInterceptor(page), m_pPage(page), m_gate(gate) {}

  void interceptRequest(QWebEngineUrlRequestInfo& info) override {
    if (info.resourceType() != QWebEngineUrlRequestInfo::ResourceTypeMainFrame ||
        !StartedByAPage(static_cast<QWebEnginePage::NavigationType>(info.navigationType())))
      return;
    // The page shown until the navigation ends in a document of its own.
    const QUrl shown = m_pPage->url();
    const QString starter = WebOrigin(info.initiator());
    // A document without an origin of its own (a sandboxed frame's) has no initiator either.
    const bool shownPages = !starter.isEmpty() && starter == WebOrigin(shown);
    const bool servicePages = !starter.isEmpty() && IsServicePage(info.initiator()) && IsServicePage(shown);
    if (shownPages || servicePages) return;
    TraceW("page navigation blocked: %ls (started by %ls, not by the shown page %ls or a service page)",
           qUtf16Printable(info.requestUrl().toString()),
           qUtf16Printable(starter.isEmpty() ? QStringLiteral("a document without an origin") : starter),
           qUtf16Printable(shown.toString()));
    info.block(true);
    m_gate.m_bBlocked = true;
  }

 private:
  QWebEnginePage* m_pPage;
  CTopNavigationGate& m_gate;
};

CTopNavigationGate::CTopNavigationGate(QWebEnginePage* page, CPageTrust& trust)
    : m_pPage(page), m_trust(trust), m_pRequestCheck(new CTopRequestCheck(page, *this)) {
  m_pPage->setUrlRequestInterceptor(m_pRequestCheck);
}

CTopNavigationGate::~CTopNavigationGate() {
  m_pPage->setUrlRequestInterceptor(nullptr);
  delete m_pRequestCheck;
}

bool CTopNavigationGate::Admit(const QUrl& url, QWebEnginePage::NavigationType type) {
  if (!StartedByAPage(type)) return true;
  if (m_trust.TakeTopNavigation(url)) return true;
  // The server's redirect of the navigation under way, or a page's: the request tells.
  if (type == QWebEnginePage::NavigationTypeRedirect && NavigationUnderWay()) return true;
  // Maybe the frame of the other service host's: the request tells.
  if (m_trust.HoldsOtherServiceFrame()) return true;
  TraceW("page navigation refused: %ls (%s not started by the shown page %ls or a document of its origin)",
         qUtf16Printable(url.toString()),
         type == QWebEnginePage::NavigationTypeRedirect ? "a redirect" : "a navigation",
         qUtf16Printable(m_pPage->url().toString()));
  return false;
}

void CTopNavigationGate::Accepted() {
  m_documentsAtAccept = m_trust.TopDocuments();
  m_bBlocked = false;
}

bool CTopNavigationGate::NavigationUnderWay() const {
  return m_documentsAtAccept && *m_documentsAtAccept == m_trust.TopDocuments();
}
