#include "online/web/WebPage.h"

#include "core/Trace.h"

#include <QApplication>
#include <QPointer>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

QWebEngineProfile* PlayerWebProfile() {
  static QPointer<QWebEngineProfile> profile;
  if (!profile) profile = new QWebEngineProfile(qApp);  // no storage name: kept in memory
  return profile;
}

bool IsLocalContent(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return url.isLocalFile() || scheme == QLatin1String("file") || scheme == QLatin1String("qrc") ||
         scheme == QLatin1String("res");
}

CWebPage::CWebPage(IWebPageClient* client, QObject* parent)
    : QWebEnginePage(PlayerWebProfile(), parent), m_pClient(client) {
  QWebEngineSettings* options = settings();
  options->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
  options->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  options->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
}

bool CWebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
  if (!url.isValid() || IsLocalContent(url)) return false;
  return m_pClient ? m_pClient->OnPageNavigation(url, type, isMainFrame) : true;
}

QWebEnginePage* CWebPage::createWindow(WebWindowType) { return m_pClient ? m_pClient->OnPageNewWindow() : nullptr; }

void CWebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int line,
                                        const QString& source) {
  TraceW("page: %ls (%ls:%d)", qUtf16Printable(message), qUtf16Printable(source), line);
}

void CWebPage::javaScriptAlert(const QUrl& origin, const QString& message) {
  QWebEnginePage::javaScriptAlert(origin, message);
  if (m_pClient) m_pClient->OnPageDialogAnswered();
}

bool CWebPage::javaScriptConfirm(const QUrl& origin, const QString& message) {
  const bool answer = QWebEnginePage::javaScriptConfirm(origin, message);
  if (m_pClient) m_pClient->OnPageDialogAnswered();
  return answer;
}

bool CWebPage::javaScriptPrompt(const QUrl& origin, const QString& message, const QString& defaultValue,
                                QString* result) {
  const bool answer = QWebEnginePage::javaScriptPrompt(origin, message, defaultValue, result);
  if (m_pClient) m_pClient->OnPageDialogAnswered();
  return answer;
}
