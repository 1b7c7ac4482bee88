#include "online/web/PageTrust.h"

#include "core/Trace.h"
#include "online/web/PageScripts.h"
#include "online/web/ServicePages.h"

#include <QJsonArray>
#include <QWebEnginePage>
#include <QWebEngineScriptCollection>
#include <algorithm>

namespace {

const QString kScriptName = QStringLiteral("sonvia-page-trust");
// The navigations a top document reported that are kept: a page that keeps starting
// navigations and cancelling them holds no more.
constexpr size_t kMaxTopNavigations = 16;

}  // namespace

CPageTrust::CPageTrust(QWebEnginePage* page)
    : m_pPage(page), m_strToken(RandomToken(QStringLiteral("sonvia-trust-"))) {
  Prepare();
}

void CPageTrust::Prepare() {
  const QStringList origins = ServiceOrigins();
  QWebEngineScriptCollection& scripts = m_pPage->scripts();
  const bool installed = !scripts.find(kScriptName).isEmpty();
  if (installed && origins == m_origins) return;
  for (const QWebEngineScript& old : scripts.find(kScriptName)) scripts.remove(old);
  m_origins = origins;
  QJsonObject config;
  config[QStringLiteral("origins")] = QJsonArray::fromStringList(origins);
  config[QStringLiteral("token")] = m_strToken;
  static const QStringList parts {ResourceText(QStringLiteral(":/online_web/pagetrust.js"))};
  scripts.insert(DocumentScript(kScriptName, ScriptOf(config, parts), QWebEngineScript::ApplicationWorld, true));
}

bool CPageTrust::TakeReport(const QString& message) {
  if (!message.startsWith(m_strToken + u' ')) return false;
  const QString report = message.mid(m_strToken.size() + 1);
  const qsizetype space = report.indexOf(u' ');
  const QString kind = report.left(space);
  const QString address = space < 0 ? QString() : report.mid(space + 1);
  if (kind.endsWith(QLatin1String("input"))) {
    m_frameInputLast = kind == QLatin1String("frame-input");
    if (kind == QLatin1String("input")) m_lastServiceInput.start();
    if (kind == QLatin1String("frame-input")) {
      m_lastFrameInput.start();
      m_strFrameInput = address;
    }
  } else if (kind == QLatin1String("navigate")) {
    if (m_topNavigations.size() == kMaxTopNavigations) m_topNavigations.pop_front();
    m_topNavigations.push_back(QUrl(address));
  } else if (kind == QLatin1String("document")) {
    ++m_topDocuments;
    m_topNavigations.clear();
    m_otherServiceFrame = false;
  } else if (kind == QLatin1String("service-frame")) {
    m_otherServiceFrame = true;
  } else if (kind == QLatin1String("hidden")) {
    TraceW("service page below a page of another origin not run: %ls", qUtf16Printable(address));
  } else if (kind == QLatin1String("frame-chooser")) {
    TraceW("file chooser refused: the user's input was in a frame of another origin (%ls) of %ls",
           qUtf16Printable(address), qUtf16Printable(m_pPage->url().toString()));
  } else if (kind == QLatin1String("opener")) {
    TraceW("window without its opener: %ls (not a service page that a service page opened)",
           qUtf16Printable(address));
  }
  return true;
}

bool CPageTrust::ServiceInputWithin(qint64 withinMs) const {
  return m_lastServiceInput.isValid() && m_lastServiceInput.elapsed() <= withinMs;
}

QString CPageTrust::FrameInputWithin(qint64 withinMs) const {
  return m_frameInputLast && m_lastFrameInput.elapsed() <= withinMs ? m_strFrameInput : QString();
}

bool CPageTrust::TakeTopNavigation(const QUrl& url) {
  const auto reported = std::find(m_topNavigations.begin(), m_topNavigations.end(), url);
  if (reported == m_topNavigations.end()) return false;
  m_topNavigations.erase(reported);
  return true;
}
