#pragma once
// The address split of the HTTP layer: "scheme://host[:port]/object".

#include <QByteArray>
#include <QString>

// Takes the text after the first "://" (the whole text when there is none). The host ends at
// the first ':' or '/' after it; a ':' there introduces the port (its decimal digits up to the
// next '/'), else the port is 80. A ':' in the path or the query never starts a port. The
// object is everything from the '/' after host and port to the end, query included (empty when
// there is none). A port outside 1..65535 comes back as 0. Always returns 1.
int SplitHttpUrl(const QString& url, QString& host, quint16& port, QString& object);

// The plain-HTTP address that libcurl requests for a split address: the object is sent as the
// caller wrote it, except that bytes a request line cannot carry (controls, space, non-ASCII)
// are percent-encoded from UTF-8. An empty object requests "/".
QByteArray HttpRequestUrl(const QString& host, quint16 port, const QString& object);
