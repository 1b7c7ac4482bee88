#include "online/web/ServicePages.h"

#include "core/VTConf.h"
#include "online/service/CVTServiceHost.h"

QString WebOrigin(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  const int defaultPort = scheme == QLatin1String("http") ? 80 : scheme == QLatin1String("https") ? 443 : -1;
  if (defaultPort < 0 || !url.isValid() || url.host().isEmpty()) return QString();
  const int port = url.port(defaultPort);
  QString origin = scheme + QLatin1String("://") + url.host(QUrl::FullyEncoded).toLower();
  if (port != defaultPort) origin += u':' + QString::number(port);
  return origin;
}

namespace {

// The entries of every host list of "server.xml", trimmed, the empty ones left out.
QStringList ServiceHostEntries() {
  QStringList entries;
  for (const QStringList& hosts : CVTConf::GetInstance()->m_arrDefaultUrls) {
    for (const QString& host : hosts)
      if (!host.trimmed().isEmpty()) entries << host.trimmed();
  }
  return entries;
}

}  // namespace

QStringList ServiceOrigins() {
  // A service reached over TLS has no pages in the clear: whatever a page of its hosts at a
  // plain address showed or sent could be read and changed on the way.
  const QStringList schemes = CVTServiceHost::IsSecure() ? QStringList {QStringLiteral("https://")}
                                                         : QStringList {QStringLiteral("http://"), QStringLiteral("https://")};
  QStringList origins;
  for (const QString& host : ServiceHostEntries()) {
    for (const QString& scheme : schemes) {
      const QString origin = WebOrigin(QUrl(scheme + host, QUrl::StrictMode));
      if (!origin.isEmpty() && !origins.contains(origin)) origins << origin;
    }
  }
  return origins;
}

bool IsPlainServiceHostPage(const QUrl& url) {
  if (url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) != 0 || url.host().isEmpty() ||
      !CVTServiceHost::IsSecure())
    return false;
  const QString host = url.host(QUrl::FullyEncoded).toLower();
  for (const QString& entry : ServiceHostEntries()) {
    if (QUrl(QStringLiteral("http://") + entry, QUrl::StrictMode).host(QUrl::FullyEncoded).toLower() == host) return true;
  }
  return false;
}

bool IsServicePage(const QUrl& url) {
  const QString origin = WebOrigin(url);
  return !origin.isEmpty() && ServiceOrigins().contains(origin);
}
