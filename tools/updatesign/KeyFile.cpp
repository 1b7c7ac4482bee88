#include "KeyFile.h"

#include "core/UpdateSignature.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cctype>

namespace {

bool InsideSourceTree(const QString& path) {
  const QString source = QDir(QStringLiteral(SONVIA_SOURCE_DIR)).canonicalPath() + u'/';
  QFileInfo info(path);
  const QString folder = QDir(info.absolutePath()).canonicalPath();
  return !folder.isEmpty() && (folder + u'/').startsWith(source);
}

bool WriteHex(const QString& path, const QByteArray& bytes, QFileDevice::Permissions mode, QString& error) {
  QFile file(path);
  if (!file.open(QIODevice::NewOnly)) {
    error = QStringLiteral("cannot create %1 (it may exist already)").arg(path);
    return false;
  }
  if (!file.setPermissions(mode) || file.write(bytes.toHex() + '\n') != bytes.size() * 2 + 1 || !file.flush()) {
    error = QStringLiteral("cannot write %1").arg(path);
    return false;
  }
  return true;
}

}  // namespace

QByteArray SecretKeyFromHex(const QByteArray& hex) {
  const QByteArray digits = hex.trimmed();
  if (digits.size() != 2 * kUpdateSecretKeyBytes) return QByteArray();
  for (const char c : digits) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return QByteArray();
  }
  return QByteArray::fromHex(digits);
}

bool ReadSecretKeyFile(const QString& path, QByteArray& secretKey, QString& error) {
  if (InsideSourceTree(path)) {
    error = QStringLiteral("%1 lies inside the source tree; keep the secret key elsewhere").arg(path);
    return false;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    error = QStringLiteral("cannot read %1").arg(path);
    return false;
  }
  secretKey = SecretKeyFromHex(file.read(4 * kUpdateSecretKeyBytes));
  if (secretKey.isEmpty()) error = QStringLiteral("%1 holds no secret key (128 hexadecimal digits)").arg(path);
  return !secretKey.isEmpty();
}

bool WriteKeyFiles(const QString& secretPath, const QString& publicPath, const QByteArray& secretKey,
                   const QByteArray& publicKey, QString& error) {
  if (InsideSourceTree(secretPath)) {
    error = QStringLiteral("%1 lies inside the source tree; keep the secret key elsewhere").arg(secretPath);
    return false;
  }
  return WriteHex(secretPath, secretKey, QFileDevice::ReadOwner | QFileDevice::WriteOwner, error) &&
         WriteHex(publicPath, publicKey,
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther,
                  error);
}
