// updatesign: the publisher's signatures of update files.
//   updatesign keygen SECRET PUBLIC            a new key pair: the secret key (owner only) and
//                                              the public key, whose text is the "UpdateKey"
//                                              of the installation's "Info.ini"
//   updatesign sign (--key HEX | --key-file FILE) FILE...
//                                              writes FILE.sig (64 bytes) beside each file
//   updatesign verify PUBLICHEX FILE...        checks each FILE against FILE.sig
// Secret key files must lie outside the source tree.

#include "KeyFile.h"
#include "core/UpdateSignature.h"

#include <QFile>
#include <QSaveFile>
#include <cstdio>
#include <cstring>

namespace {

int Fail(const QString& message) {
  std::fprintf(stderr, "updatesign: %s\n", qPrintable(message));
  return 1;
}

int Usage() {
  std::fprintf(stderr,
               "usage: updatesign keygen SECRET PUBLIC\n"
               "       updatesign sign (--key HEX | --key-file FILE) FILE...\n"
               "       updatesign verify PUBLICHEX FILE...\n");
  return 2;
}

QByteArray ReadAll(const QString& path, bool& ok) {
  QFile file(path);
  ok = file.open(QIODevice::ReadOnly);
  const QByteArray bytes = ok ? file.readAll() : QByteArray();
  ok = ok && file.error() == QFileDevice::NoError;
  return bytes;
}

int Keygen(const QString& secretPath, const QString& publicPath) {
  QByteArray publicKey, secretKey;
  if (!MakeUpdateKeyPair(publicKey, secretKey)) return Fail(QStringLiteral("cannot make a key pair"));
  QString error;
  if (!WriteKeyFiles(secretPath, publicPath, secretKey, publicKey, error)) return Fail(error);
  std::printf("UpdateKey=%s\n", publicKey.toHex().constData());
  return 0;
}

int Sign(const QByteArray& secretKey, char** files, int count) {
  for (int i = 0; i < count; ++i) {
    const QString path = QFile::decodeName(files[i]);
    bool ok = false;
    const QByteArray bytes = ReadAll(path, ok);
    if (!ok) return Fail(QStringLiteral("cannot read %1").arg(path));
    const QByteArray signature = SignUpdateBytes(bytes, secretKey);
    QSaveFile out(path + QStringLiteral(".sig"));
    if (signature.isEmpty() || !out.open(QIODevice::WriteOnly) || out.write(signature) != signature.size() ||
        !out.commit()) {
      return Fail(QStringLiteral("cannot write %1.sig").arg(path));
    }
    std::printf("%s.sig\n", files[i]);
  }
  return 0;
}

int Verify(const QByteArray& publicKey, char** files, int count) {
  if (publicKey.size() != kUpdatePublicKeyBytes) return Fail(QStringLiteral("the public key is 64 hexadecimal digits"));
  int bad = 0;
  for (int i = 0; i < count; ++i) {
    const QString path = QFile::decodeName(files[i]);
    bool ok = false;
    const QByteArray signature = ReadAll(path + QStringLiteral(".sig"), ok);
    const bool valid = ok && VerifyUpdateFile(path, signature, publicKey);
    std::printf("%s: %s\n", files[i], valid ? "valid" : "NOT VALID");
    bad += valid ? 0 : 1;
  }
  return bad == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "keygen") == 0) {
    return Keygen(QFile::decodeName(argv[2]), QFile::decodeName(argv[3]));
  }
  if (argc >= 5 && std::strcmp(argv[1], "sign") == 0) {
    QByteArray secretKey;
    if (std::strcmp(argv[2], "--key") == 0) {
      secretKey = SecretKeyFromHex(argv[3]);
      if (secretKey.isEmpty()) return Fail(QStringLiteral("the secret key is 128 hexadecimal digits"));
    } else if (std::strcmp(argv[2], "--key-file") == 0) {
      QString error;
      if (!ReadSecretKeyFile(QFile::decodeName(argv[3]), secretKey, error)) return Fail(error);
    } else {
      return Usage();
    }
    return Sign(secretKey, argv + 4, argc - 4);
  }
  if (argc >= 4 && std::strcmp(argv[1], "verify") == 0) {
    return Verify(QByteArray::fromHex(argv[2]), argv + 3, argc - 3);
  }
  return Usage();
}
