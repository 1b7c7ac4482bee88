#include "core/UpdateSignature.h"

#include "platform/os/ProfileFile.h"

#include <QFile>
#include <sodium.h>

namespace {

bool SodiumReady() { return sodium_init() >= 0; }

bool IsHex(const QString& text) {
  for (const QChar c : text) {
    if (!c.isDigit() && !(c >= u'a' && c <= u'f') && !(c >= u'A' && c <= u'F')) return false;
  }
  return true;
}

}  // namespace

QByteArray ReadPublisherKey(const QString& infoIniPath) {
  QString hex;
  os::GetPrivateProfileString(QStringLiteral("info"), QStringLiteral("UpdateKey"), QString(), hex,
                              2 * kUpdatePublicKeyBytes + 2, infoIniPath);
  if (hex.size() != 2 * kUpdatePublicKeyBytes || !IsHex(hex)) return QByteArray();
  return QByteArray::fromHex(hex.toLatin1());
}

bool VerifyUpdateSignature(const QByteArray& message, const QByteArray& signature, const QByteArray& publicKey) {
  if (signature.size() != kUpdateSignatureBytes || publicKey.size() != kUpdatePublicKeyBytes || !SodiumReady()) {
    return false;
  }
  return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.constData()),
                                     reinterpret_cast<const unsigned char*>(message.constData()),
                                     static_cast<unsigned long long>(message.size()),
                                     reinterpret_cast<const unsigned char*>(publicKey.constData())) == 0;
}

bool VerifyUpdateFile(const QString& path, const QByteArray& signature, const QByteArray& publicKey) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const qint64 size = file.size();
  if (size == 0) return VerifyUpdateSignature(QByteArray(), signature, publicKey);
  // Mapped rather than read: an update file may be large.
  uchar* bytes = file.map(0, size);
  if (!bytes) return false;
  const bool valid = VerifyUpdateSignature(QByteArray::fromRawData(reinterpret_cast<const char*>(bytes), size),
                                           signature, publicKey);
  file.unmap(bytes);
  return valid;
}

bool MakeUpdateKeyPair(QByteArray& publicKey, QByteArray& secretKey) {
  if (!SodiumReady()) return false;
  publicKey.resize(kUpdatePublicKeyBytes);
  secretKey.resize(kUpdateSecretKeyBytes);
  return crypto_sign_keypair(reinterpret_cast<unsigned char*>(publicKey.data()),
                             reinterpret_cast<unsigned char*>(secretKey.data())) == 0;
}

QByteArray SignUpdateBytes(const QByteArray& message, const QByteArray& secretKey) {
  if (secretKey.size() != kUpdateSecretKeyBytes || !SodiumReady()) return QByteArray();
  QByteArray signature(kUpdateSignatureBytes, '\0');
  if (crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                           reinterpret_cast<const unsigned char*>(message.constData()),
                           static_cast<unsigned long long>(message.size()),
                           reinterpret_cast<const unsigned char*>(secretKey.constData())) != 0) {
    return QByteArray();
  }
  return signature;
}
