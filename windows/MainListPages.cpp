#include "windows/MainListPages.h"

#include "core/VTConf.h"
#include "online/service/CVTServiceHost.h"
#include "online/service/OnlineMenu.h"

#include <QUrl>

namespace {

// The host of a "server.xml" entry, without a trailing '/', else the service host's.
QString HostOf(const char* name) {
  CVTConf* conf = CVTConf::GetInstance();
  QString base = conf->GetServerUrl(QString::fromLatin1(name));
  if (base.isEmpty()) base = conf->GetServerUrl(QStringLiteral("serviceurl"));
  while (base.endsWith(u'/')) base.chop(1);
  return base;
}

QString Encoded(const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); }

QString OnHost(const char* name, const QString& pathAndQuery) {
  const QString host = HostOf(name);
  return host.isEmpty() ? QString() : host + pathAndQuery;
}

// Whether a session may follow `address`: not where it would travel in clear while the service is
// reached over TLS (CVTServiceHost::MaySend then writes the trace line).
bool SessionMayGoTo(const QString& address, const QString& sessionId) {
  return !address.isEmpty() && !sessionId.isEmpty() && CVTServiceHost::MaySend(address, "session id");
}

}  // namespace

QString MusicSpacePageUrl(const QString& sessionId) {
  const QString page = OnHost("webpageurl", QStringLiteral("/pc/tosongsroom.do?orgin=2&vuid="));
  return SessionMayGoTo(page, sessionId) ? page + Encoded(sessionId) : page;
}

QString SearchPageUrl(const QString& text) {
  return OnHost("serviceurl", QStringLiteral("/metadata/enter.do?m=search&value=") + Encoded(text));
}

QString OrderPageUrl(const QString& serviceId) {
  return OnHost("orderurl", QStringLiteral("/v5/action/secweborder/weborder2.do?cid=") + Encoded(serviceId) +
                                QStringLiteral("&pt=2&ca=&pid="));
}

QString MenuPageUrl(const OnlineMenuItem& item, const QString& sessionId) {
  return SessionMayGoTo(item.Url, sessionId) ? item.Url + QStringLiteral("?id=") + Encoded(sessionId) : item.Url;
}

QString CloudDiskPageUrl(const QString& programFolder) {
  QString folder = programFolder;
  while (folder.endsWith(u'/')) folder.chop(1);
  return QUrl::fromLocalFile(folder + QStringLiteral("/resource/wangpan.html")).toString();
}
