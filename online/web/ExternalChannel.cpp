#include "online/web/ExternalChannel.h"

#include "core/Trace.h"
#include "online/web/ServicePages.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTimer>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace {

constexpr char kObjectName[] = "external";
constexpr char kScriptName[] = "sonvia-external";

QString ResourceText(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// QWebChannel's client and window.external, inside one function that declares their inputs.
QString ExternalScript(const QJsonObject& config) {
  static const QString channelJs = ResourceText(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
  static const QString externalJs = ResourceText(QStringLiteral(":/online_web/external.js"));
  return QStringLiteral("(function () {\nvar config = ") +
         QString::fromUtf8(QJsonDocument(config).toJson(QJsonDocument::Compact)) +
         QStringLiteral(";\nvar module;\n") + channelJs + u'\n' + externalJs + QStringLiteral("\n})();\n");
}

QString RandomToken() {
  quint32 parts[4];
  QRandomGenerator::system()->fillRange(parts);
  return QStringLiteral("__sonvia_") +
         QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(parts), sizeof parts).toHex());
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
    : m_pPage(page), m_onCall(std::move(onCall)), m_pChannel(new QWebChannel(page)), m_strToken(RandomToken()) {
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
  for (const QWebEngineScript& old : scripts.find(QString::fromLatin1(kScriptName))) scripts.remove(old);
  if (!IsServicePage(target)) return;
  if (!m_pBridge) {
    m_pBridge = new CExternalBridge(m_pPage, m_onCall);
    m_pChannel->registerObject(QString::fromLatin1(kObjectName), m_pBridge);
  }
  QJsonObject config;
  config[QStringLiteral("token")] = m_strToken;
  config[QStringLiteral("object")] = QString::fromLatin1(kObjectName);
  config[QStringLiteral("origins")] = QJsonArray::fromStringList(ServiceOrigins());
  config[QStringLiteral("mirror")] = QJsonObject::fromVariantMap(mirror);
  QWebEngineScript script;
  script.setName(QString::fromLatin1(kScriptName));
  script.setInjectionPoint(QWebEngineScript::DocumentCreation);
  script.setWorldId(QWebEngineScript::MainWorld);
  script.setRunsOnSubFrames(true);  // the frames hand their page links over through it
  script.setSourceCode(ExternalScript(config));
  scripts.insert(script);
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
