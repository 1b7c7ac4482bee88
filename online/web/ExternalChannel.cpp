#include "online/web/ExternalChannel.h"

#include "core/Trace.h"
#include "online/web/PageScripts.h"
#include "online/web/ServicePages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScriptCollection>

namespace {

constexpr char kObjectName[] = "external";
// The top document's script (window.external, with the mirror and the token) and the frames'
// (their page links only).
constexpr char kTopScriptName[] = "sonvia-external";
constexpr char kFrameScriptName[] = "sonvia-frame-links";
// The part of a frame's message to the top document that holds a page link.
constexpr char kLinkKey[] = "sonviaPageLink";

// QWebChannel's client, window.external and the top document's page links.
QString TopScript(const QJsonObject& config) {
  static const QStringList parts {ResourceText(QStringLiteral(":/qtwebchannel/qwebchannel.js")),
                                  ResourceText(QStringLiteral(":/online_web/pagelinks.js")),
                                  ResourceText(QStringLiteral(":/online_web/external.js"))};
  return ScriptOf(config, parts);
}

// A frame's page links, handed to the top document.
QString FrameScript(const QJsonObject& config) {
  static const QStringList parts {ResourceText(QStringLiteral(":/online_web/pagelinks.js")),
                                  ResourceText(QStringLiteral(":/online_web/framelinks.js"))};
  return ScriptOf(config, parts);
}

}  // namespace

CExternalBridge::CExternalBridge(QWebEnginePage* page, ExternalCallHandler handler)
    : m_pPage(page), m_handler(std::move(handler)) {}

void CExternalBridge::call(int id, const QString& method, const QVariantList& args) {
  if (!IsServicePage(m_pPage->url())) {
    TraceW("window.external: %ls refused for %ls", qUtf16Printable(method), qUtf16Printable(m_pPage->url().toString()));
    return;
  }
  // Out of the channel's message handling: a call may run a modal dialog.
  QTimer::singleShot(0, this, [this, id, method, args] { m_handler(id, method, args); });
}

CExternalChannel::CExternalChannel(QWebEnginePage* page, ExternalCallHandler onCall)
    : m_pPage(page),
      m_onCall(std::move(onCall)),
      m_pChannel(new QWebChannel(page)),
      m_strToken(RandomToken(QStringLiteral("__sonvia_"))) {
  m_pPage->setWebChannel(m_pChannel, QWebEngineScript::MainWorld);
}

CExternalChannel::~CExternalChannel() {
  m_pPage->setWebChannel(nullptr);
  delete m_pBridge;
  delete m_pChannel;
}

void CExternalChannel::PrepareDocument(const QUrl& target, const QVariantMap& mirror) {
  m_sent.clear();
  QWebEngineScriptCollection& scripts = m_pPage->scripts();
  for (const char* name : {kTopScriptName, kFrameScriptName}) {
    for (const QWebEngineScript& old : scripts.find(QString::fromLatin1(name))) scripts.remove(old);
  }
  if (!IsServicePage(target)) return;
  if (!m_pBridge) {
    m_pBridge = new CExternalBridge(m_pPage, m_onCall);
    m_pChannel->registerObject(QString::fromLatin1(kObjectName), m_pBridge);
  }
  QJsonObject frameConfig;
  frameConfig[QStringLiteral("origins")] = QJsonArray::fromStringList(ServiceOrigins());
  frameConfig[QStringLiteral("linkKey")] = QString::fromLatin1(kLinkKey);
  QJsonObject topConfig = frameConfig;
  topConfig[QStringLiteral("token")] = m_strToken;
  topConfig[QStringLiteral("object")] = QString::fromLatin1(kObjectName);
  topConfig[QStringLiteral("mirror")] = QJsonObject::fromVariantMap(mirror);
  // The user's data and the token go into the top document's script only: a frame of another
  // origin can read the scripts of its own documents.
  scripts.insert(DocumentScript(QString::fromLatin1(kTopScriptName), TopScript(topConfig), QWebEngineScript::MainWorld,
                                false));
  scripts.insert(DocumentScript(QString::fromLatin1(kFrameScriptName), FrameScript(frameConfig),
                                QWebEngineScript::MainWorld, true));
  m_sent = mirror;
}

void CExternalChannel::PushMirror(const QVariantMap& mirror) {
  if (!IsServicePage(m_pPage->url())) return;
  QVariantMap changed;
  for (auto part = mirror.begin(); part != mirror.end(); ++part) {
    if (m_sent.value(part.key()) != part.value()) changed.insert(part.key(), part.value());
  }
  if (changed.isEmpty()) return;
  for (auto part = changed.begin(); part != changed.end(); ++part) m_sent.insert(part.key(), part.value());
  RunInPage("update", QJsonArray {QJsonObject::fromVariantMap(changed)});
}

void CExternalChannel::Resolve(int id, const QVariant& value) {
  if (id <= 0 || !IsServicePage(m_pPage->url())) return;
  RunInPage("resolve", QJsonArray {id, QJsonValue::fromVariant(value)});
}

void CExternalChannel::RunInPage(const char* function, const QJsonArray& arguments) {
  const QString script = QStringLiteral("(function (a) { var end = window['%1']; if (end) end.%2.apply(null, a); })(%3);")
                             .arg(m_strToken, QLatin1String(function),
                                  QString::fromUtf8(QJsonDocument(arguments).toJson(QJsonDocument::Compact)));
  m_pPage->runJavaScript(script, QWebEngineScript::MainWorld);
}
