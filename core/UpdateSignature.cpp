#include "core/UpdateSignature.h"

#include "platform/os/ProfileFile.h"

#include <QFile>
#include <sodium.h>

namespace {

constexpr qint64 kDigestReadBytes = 256 * 1024;

bool SodiumReady() { return sodium_init() >= 0; }

bool IsHex(const QString& text) {
  for (const QChar c : text) {
    if (!c.isDigit() && !(c >= u'a' && c <= u'f') && !(c >= u'A' && c <= u'F')) return false;
  }
  return true;
}

const unsigned char* Bytes(const QByteArray& bytes) { return reinterpret_cast<const unsigned char*>(bytes.constData()); }

}  // namespace

QByteArray ReadPublisherKey(const QString& infoIniPath) {
  QString hex;
  os::GetPrivateProfileString(QStringLiteral("info"), QStringLiteral("UpdateKey"), QString(), hex,
                              2 * kUpdatePublicKeyBytes + 2, infoIniPath);
  if (hex.size() != 2 * kUpdatePublicKeyBytes || !IsHex(hex)) return QByteArray();
  return QByteArray::fromHex(hex.toLatin1());
}

QByteArray UpdateDigest(const QByteArray& bytes) {
  if (!SodiumReady()) return QByteArray();
  QByteArray digest(kUpdateDigestBytes, '\0');
  crypto_hash_sha256(reinterpret_cast<unsigned char*>(digest.data()), Bytes(bytes),
                     static_cast<unsigned long long>(bytes.size()));
  return digest;
}

QByteArray UpdateFileDigest(const QString& path) {
  QFile file(path);
  if (!SodiumReady() || !file.open(QIODevice::ReadOnly)) return QByteArray();
  crypto_hash_sha256_state state;
  crypto_hash_sha256_init(&state);
  // Read in pieces: an update file may be large.
  while (!file.atEnd()) {
    const QByteArray piece = file.read(kDigestReadBytes);
    if (piece.isEmpty()) return QByteArray();
    crypto_hash_sha256_update(&state, Bytes(piece), static_cast<unsigned long long>(piece.size()));
  }
  if (file.error() != QFileDevice::NoError) return QByteArray();
  QByteArray digest(kUpdateDigestBytes, '\0');
  crypto_hash_sha256_final(&state, reinterpret_cast<unsigned char*>(digest.data()));
  return digest;
}

QByteArray UpdateListStatement(const QByteArray& digest) {
  if (digest.size() != kUpdateDigestBytes) return QByteArray();
  return QByteArrayLiteral("Sonvia update list\n") + digest;
}

QByteArray UpdateEntryStatement(const QString& listVersion, const QString& folder, const QString& name,
                                const QByteArray& digest) {
  if (digest.size() != kUpdateDigestBytes) return QByteArray();
  // The list's lines hold no line feed, so the fields cannot run into each other.
  return QByteArrayLiteral("Sonvia update file\n") + listVersion.toUtf8() + '\n' + folder.toUtf8() + '\n' +
         name.toUtf8() + '\n' + digest;
}

bool VerifyUpdateSignature(const QByteArray& statement, const QByteArray& signature, const QByteArray& publicKey) {
  if (statement.isEmpty() || signature.size() != kUpdateSignatureBytes ||
      publicKey.size() != kUpdatePublicKeyBytes || !SodiumReady()) {
    return false;
  }
  return crypto_sign_verify_detached(Bytes(signature), Bytes(statement),
                                     static_cast<unsigned long long>(statement.size()), Bytes(publicKey)) == 0;
}

bool VerifyUpdateList(const QByteArray& list, const QByteArray& signature, const QByteArray& publicKey) {
  return VerifyUpdateSignature(UpdateListStatement(UpdateDigest(list)), signature, publicKey);
}

QString UpdateSignatureUrl(const QString& fileUrl) {
  const qsizetype scheme = fileUrl.indexOf(QStringLiteral("://"));
  const qsizetype start = scheme < 0 ? 0 : scheme + 3;
  qsizetype end = start;
  while (end < fileUrl.size() && fileUrl[end] != u'?' && fileUrl[end] != u'#') ++end;
  // An address without a path names "/"; ".sig" on the host would name another host.
  const qsizetype slash = fileUrl.indexOf(u'/', start);
  const bool hasPath = scheme < 0 || (slash >= 0 && slash < end);
  return fileUrl.left(end) + (hasPath ? QStringLiteral(".sig") : QStringLiteral("/.sig")) + fileUrl.mid(end);
}

bool MakeUpdateKeyPair(QByteArray& publicKey, QByteArray& secretKey) {
  if (!SodiumReady()) return false;
  publicKey.resize(kUpdatePublicKeyBytes);
  secretKey.resize(kUpdateSecretKeyBytes);
  return crypto_sign_keypair(reinterpret_cast<unsigned char*>(publicKey.data()),
                             reinterpret_cast<unsigned char*>(secretKey.data())) == 0;
}

QByteArray SignUpdateStatement(const QByteArray& statement, const QByteArray& secretKey) {
  if (statement.isEmpty() || secretKey.size() != kUpdateSecretKeyBytes || !SodiumReady()) return QByteArray();
  QByteArray signature(kUpdateSignatureBytes, '\0');
  if (crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr, Bytes(statement),
                           static_cast<unsigned long long>(statement.size()), Bytes(secretKey)) != 0) {
    return QByteArray();
  }
  return signature;
}
