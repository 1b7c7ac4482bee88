#pragma once
// Which pages are the service's own: pages of the hosts that "server.xml" lists (any of its
// host lists; an entry is "host" or "host:port"), over HTTP or HTTPS, or over HTTPS only when
// the service is reached over TLS (CVTServiceHost::IsSecure). Only they get window.external,
// login results and uploads. User-interface thread (reads CVTConf).

#include <QString>
#include <QStringList>
#include <QUrl>

// The origin of an address as a browser writes it: "scheme://host" with the host in lower
// case and ":port" unless it is the scheme's default; empty for anything but HTTP and HTTPS
// or an address without host.
QString WebOrigin(const QUrl& url);
// The origins of the configured service hosts, each over HTTP and HTTPS (HTTPS only when the
// service is secure).
QStringList ServiceOrigins();
bool IsServicePage(const QUrl& url);
// A page of a service host at a plain "http://" address while the service is reached over TLS,
// on any port (a host's cookies are its ports' too): the views load none.
bool IsPlainServiceHostPage(const QUrl& url);
