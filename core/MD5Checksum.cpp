#include "core/MD5Checksum.h"

#include "platform/text/AnsiText.h"

QString CMD5Checksum::GetMD5(const void* data, int count) {
  CMD5Checksum sum;
  sum.Update(data, count);
  return sum.Final();
}

void CMD5Checksum::Update(const void* data, int count) {
  if (data && count > 0) m_hash.addData(QByteArrayView(static_cast<const char*>(data), count));
}

QString CMD5Checksum::Final() { return QString::fromLatin1(m_hash.result().toHex()); }

QString SongKey(QStringView pathOrAddress) {
  const QByteArray bytes = text::ToUtf16LE(pathOrAddress);
  return CMD5Checksum::GetMD5(bytes.constData(), static_cast<int>(bytes.size()));
}
