#include "online/http/HttpUrl.h"

#include "online/http/CVTUrlEncode.h"
#include "platform/text/AnsiText.h"

int SplitHttpUrl(const QString& url, QString& host, quint16& port, QString& object) {
  const qsizetype scheme = url.indexOf(QStringLiteral("://"));
  const QString rest = scheme < 0 ? url : url.mid(scheme + 3);

  qsizetype hostEnd = 0;
  while (hostEnd < rest.size() && rest[hostEnd] != u':' && rest[hostEnd] != u'/') ++hostEnd;
  host = rest.left(hostEnd);

  port = 80;
  qsizetype objectStart = hostEnd;
  if (hostEnd < rest.size() && rest[hostEnd] == u':') {
    qsizetype slash = rest.indexOf(u'/', hostEnd + 1);
    if (slash < 0) slash = rest.size();
    // Leading digits, as the C library reads a number; anything else is no valid port.
    qint64 value = 0;
    qsizetype i = hostEnd + 1;
    for (; i < slash && rest[i].isDigit() && value <= 65535; ++i) value = value * 10 + rest[i].digitValue();
    port = value >= 1 && value <= 65535 ? static_cast<quint16>(value) : 0;
    objectStart = slash;
  }
  object = rest.mid(objectStart);
  return 1;
}

QByteArray HttpRequestUrl(const QString& host, quint16 port, const QString& object) {
  QByteArray url = "http://" + text::ToUtf8(host) + ':' + QByteArray::number(port);
  if (object.isEmpty()) return url + '/';
  const CVTUrlEncode encoder;
  for (const char c : text::ToUtf8(object)) {
    const auto b = static_cast<unsigned char>(c);
    if (b <= 0x20 || b >= 0x7F) url += encoder.Encode(QByteArray(1, c));
    else url += c;
  }
  return url;
}
