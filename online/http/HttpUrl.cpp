#include "online/http/HttpUrl.h"

#include "online/http/CVTUrlEncode.h"
#include "platform/text/AnsiText.h"

HttpAddress SplitHttpAddress(const QString& url) {
  HttpAddress address;
  const qsizetype scheme = url.indexOf(QStringLiteral("://"));
  address.secure = scheme >= 0 && url.left(scheme).compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
  const QString rest = scheme < 0 ? url : url.mid(scheme + 3);

  qsizetype hostEnd = 0;
  while (hostEnd < rest.size() && rest[hostEnd] != u':' && rest[hostEnd] != u'/') ++hostEnd;
  address.host = rest.left(hostEnd);

  address.port = address.secure ? 443 : 80;
  qsizetype objectStart = hostEnd;
  if (hostEnd < rest.size() && rest[hostEnd] == u':') {
    qsizetype slash = rest.indexOf(u'/', hostEnd + 1);
    if (slash < 0) slash = rest.size();
    // Leading digits, as the C library reads a number; anything else is no valid port.
    qint64 value = 0;
    qsizetype i = hostEnd + 1;
    for (; i < slash && rest[i].isDigit() && value <= 65535; ++i) value = value * 10 + rest[i].digitValue();
    address.port = value >= 1 && value <= 65535 ? static_cast<quint16>(value) : 0;
    objectStart = slash;
  }
  address.object = rest.mid(objectStart);
  return address;
}

int SplitHttpUrl(const QString& url, QString& host, quint16& port, QString& object) {
  const HttpAddress address = SplitHttpAddress(url);
  host = address.host;
  port = address.port;
  object = address.object;
  return 1;
}

QByteArray HttpRequestUrl(const HttpAddress& address) {
  QByteArray url = (address.secure ? "https://" : "http://") + text::ToUtf8(address.host) + ':' +
                   QByteArray::number(address.port);
  if (address.object.isEmpty()) return url + '/';
  const CVTUrlEncode encoder;
  for (const char c : text::ToUtf8(address.object)) {
    const auto b = static_cast<unsigned char>(c);
    if (b <= 0x20 || b >= 0x7F) url += encoder.Encode(QByteArray(1, c));
    else url += c;
  }
  return url;
}
