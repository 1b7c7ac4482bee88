#pragma once
// The address split of the HTTP layer: "scheme://host[:port]/object". An "https://" address
// goes over TLS, to port 443 unless it names one; every other address goes as plain HTTP.

#include <QByteArray>
#include <QString>

struct HttpAddress {
  bool secure = false;  // "https://" (any letter case)
  QString host;
  quint16 port = 80;    // 0 for a port outside 1..65535
  QString object;       // path and query, empty when there is none
};

// Takes the text after the first "://" (the whole text when there is none). The host ends at
// the first ':' or '/' after it; a ':' there introduces the port (its decimal digits up to the
// next '/'), else the port is 80 (443 for "https://"). A ':' in the path or the query never
// starts a port. The object is everything from the '/' after host and port to the end, query
// included.
HttpAddress SplitHttpAddress(const QString& url);
// The same split into its parts. Always returns 1.
int SplitHttpUrl(const QString& url, QString& host, quint16& port, QString& object);

// The address that libcurl requests: the object is sent as the caller wrote it, except that
// bytes a request line cannot carry (controls, space, non-ASCII) are percent-encoded from
// UTF-8. An empty object requests "/".
QByteArray HttpRequestUrl(const HttpAddress& address);
