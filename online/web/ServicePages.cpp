#include "online/web/ServicePages.h"

#include "core/VTConf.h"

QString WebOrigin(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  const int defaultPort = scheme == QLatin1String("http") ? 80 : scheme == QLatin1String("https") ? 443 : -1;
  if (defaultPort < 0 || !url.isValid() || url.host().isEmpty()) return QString();
  const int port = url.port(defaultPort);
  QString origin = scheme + QLatin1String("://") + url.host(QUrl::FullyEncoded).toLower();
  if (port != defaultPort) origin += u':' + QString::number(port);
  return origin;
}

QStringList ServiceOrigins() {
  QStringList origins;
  for (const QStringList& hosts : CVTConf::GetInstance()->m_arrDefaultUrls) {
    for (const QString& host : hosts) {
      if (host.trimmed().isEmpty()) continue;
      for (const char* scheme : {"http://", "https://"}) {
        const QString origin = WebOrigin(QUrl(QLatin1String(scheme) + host.trimmed(), QUrl::StrictMode));
        if (!origin.isEmpty() && !origins.contains(origin)) origins << origin;
      }
    }
  }
  return origins;
}

bool IsServicePage(const QUrl& url) {
  const QString origin = WebOrigin(url);
  return !origin.isEmpty() && ServiceOrigins().contains(origin);
}
