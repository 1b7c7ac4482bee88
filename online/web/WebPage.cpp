#include "online/web/WebPage.h"

#include "core/Trace.h"

#include "online/web/PageLifecycle.h"
#include "online/web/PagePickers.h"
#include "online/web/PageWindow.h"
#include "online/web/ServiceFrameCheck.h"
#include "online/web/ServicePages.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWebEngineCertificateError>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

const QByteArray kPageLinkSchemeName = QByteArrayLiteral("selfopt");

// The browser sends navigations to a scheme only while a handler serves it. Navigations never
// get here (the pages refuse them); anything else that asks for a page link (a picture, a
// script) is denied.
class CPageLinkRefusal : public QWebEngineUrlSchemeHandler {
 public:
  using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
  void requestStarted(QWebEngineUrlRequestJob* job) override { job->fail(QWebEngineUrlRequestJob::RequestDenied); }
};

// An address as the browser hands it over; one it cannot hold (a page link's text after "//"
// is no host) is named by what was left of it.
QString BrowserForm(const QUrl& url) { return url.isValid() ? url.toString() : url.errorString(); }

// An address in the trace without what may carry the session: its query, fragment and user.
QString Shown(const QUrl& url) {
  return url.toString(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
}

QList<QSslCertificate>& TrustedCertificates() {
  static QList<QSslCertificate> certificates;
  return certificates;
}

}  // namespace

void SetPageTrustedCertificates(const QList<QSslCertificate>& certificates) { TrustedCertificates() = certificates; }

void RegisterPageLinkScheme() {
  QWebEngineUrlScheme scheme(kPageLinkSchemeName);
  // Not a host and a path: the link's text follows the "//" as the page wrote it.
  scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
  QWebEngineUrlScheme::registerScheme(scheme);
}

QWebEngineProfile* PlayerWebProfile() {
  static QPointer<QWebEngineProfile> profile;
  if (!profile) {
    profile = new QWebEngineProfile(qApp);  // no storage name: kept in memory
    profile->setUrlRequestInterceptor(new CServiceFrameCheck(profile));
    if (!QWebEngineUrlScheme::schemeByName(kPageLinkSchemeName).name().isEmpty())
      profile->installUrlSchemeHandler(kPageLinkSchemeName, new CPageLinkRefusal(profile));
  }
  return profile;
}

bool IsLocalContent(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return url.isLocalFile() || scheme == QLatin1String("file") || scheme == QLatin1String("qrc") ||
         scheme == QLatin1String("res");
}

CWebPage::CWebPage(IWebPageClient* client, QObject* parent, const CWebPage* opener)
    : QWebEnginePage(PlayerWebProfile(), parent),
      m_pClient(client),
      m_pWindows(opener ? opener->m_pWindows : std::make_shared<CPageWindows>()),
      m_pDialogs(opener ? opener->m_pDialogs : std::make_shared<CScriptDialogs>()) {
  m_pWindows->Join(this);
  QWebEngineSettings* options = settings();
  options->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
  options->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  options->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
  QObject::connect(this, &QWebEnginePage::newWindowRequested, this,
                   [this](QWebEngineNewWindowRequest& request) { OpenWindow(request); });
  QObject::connect(this, &QWebEnginePage::certificateError, this, &CWebPage::OnCertificateError);
  FreezeWhileHidden(*this);
}

bool CWebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
  bool accepted = false;
  if (url.scheme().toLatin1() == kPageLinkSchemeName) {
    // Service documents hand their links over through their script (pagelinks.js). What comes
    // here goes nowhere: a link of another origin's document, or a redirect's, which is the
    // server's and not a page's, and whose text the browser's form has lost.
    TraceW("page link refused: %ls (%s of the %s frame of %ls)", qUtf16Printable(BrowserForm(url)),
           type == NavigationTypeRedirect ? "a redirect" : "a navigation", isMainFrame ? "main" : "sub",
           qUtf16Printable(this->url().toString()));
  } else if (IsPlainServiceHostPage(url)) {
    // What it showed or sent would cross the network in clear: the service's own pages among it,
    // and a redirect of a service page's.
    TraceW("plain page of the service refused: %ls (the service is reached over TLS only; %s of the %s frame of "
           "%ls)",
           qUtf16Printable(Shown(url)), type == NavigationTypeRedirect ? "a redirect" : "a navigation",
           isMainFrame ? "main" : "sub", qUtf16Printable(Shown(this->url())));
  } else if (url.isValid() && !IsLocalContent(url)) {
    const bool admitted = !isMainFrame || !m_pTopGate || m_pTopGate->Admit(url, type);
    accepted = admitted && (m_pClient ? m_pClient->OnPageNavigation(url, type, isMainFrame) : true);
  }
  if (accepted) {
    m_bNavigated = true;
    if (isMainFrame) {
      m_trust.Prepare();
      if (m_pTopGate) m_pTopGate->Accepted();
    }
  } else if (!m_pClient && !m_bNavigated) {
    // A new window with nothing to show: it goes, once this answer is given.
    const QWidget* window = QWebEngineView::forPage(this);
    if (!window || !window->isVisible())
      QTimer::singleShot(0, this, [this] { triggerAction(QWebEnginePage::RequestClose); });
  }
  return accepted;
}

void CWebPage::OnCertificateError(const QWebEngineCertificateError& error) {
  QWebEngineCertificateError answer(error);
  const QList<QSslCertificate> chain = error.certificateChain();
  if (error.isOverridable() && !chain.isEmpty() && TrustedCertificates().contains(chain.first())) {
    answer.acceptCertificate();
    return;
  }
  // The frame shows the browser's error page instead.
  TraceW("page refused: the certificate of %ls is not trusted (%ls)", qUtf16Printable(Shown(error.url())),
         qUtf16Printable(error.description()));
  answer.rejectCertificate();
}

void CWebPage::OpenWindow(QWebEngineNewWindowRequest& request) {
  request.openIn(NewWindowPage(request.requestedUrl()));
}

CWebPage* CWebPage::NewWindowPage(const QUrl& target) {
  // The view's page asks first: the windows of its windows are its view's too.
  if (!m_pWindows->Owner()) m_pWindows->SetOwner(ShowingWidget());
  return OpenPageWindow(target, *this);
}

QWidget* CWebPage::ShowingWidget() const { return QWebEngineView::forPage(this); }

void CWebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int line,
                                        const QString& source) {
  const quint64 topDocuments = m_trust.TopDocuments();
  if (m_trust.TakeReport(message)) {
    // The view shows another page: the windows it opens count afresh.
    if (m_pClient && m_trust.TopDocuments() != topDocuments) m_pWindows->NewPage();
    return;
  }
  TraceW("page: %ls (%ls:%d)", qUtf16Printable(message), qUtf16Printable(source), line);
}

// The dialogs' count is held for the wait: the page's window can go meanwhile.

void CWebPage::javaScriptAlert(const QUrl& securityOrigin, const QString& message) {
  const std::shared_ptr<CScriptDialogs> dialogs = m_pDialogs;
  dialogs->Run(ShowingWidget(), ScriptDialogKind::Alert, securityOrigin, message);
}

bool CWebPage::javaScriptConfirm(const QUrl& securityOrigin, const QString& message) {
  const std::shared_ptr<CScriptDialogs> dialogs = m_pDialogs;
  return dialogs->Run(ShowingWidget(), ScriptDialogKind::Confirm, securityOrigin, message);
}

bool CWebPage::javaScriptPrompt(const QUrl& securityOrigin, const QString& message, const QString& defaultValue,
                                QString* result) {
  const std::shared_ptr<CScriptDialogs> dialogs = m_pDialogs;
  QString answer = defaultValue;
  if (!dialogs->Run(ShowingWidget(), ScriptDialogKind::Prompt, securityOrigin, message, &answer)) return false;
  if (result) *result = answer;
  return true;
}

QStringList CWebPage::chooseFiles(FileSelectionMode mode, const QStringList& oldFiles, const QStringList&) {
  return ChoosePageFiles(*this, m_trust, ShowingWidget(), mode, oldFiles);
}
