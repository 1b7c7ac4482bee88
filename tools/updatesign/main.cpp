// updatesign: the publisher's signatures of updates.
//   updatesign keygen SECRET PUBLIC            a new key pair: the secret key (owner only) and
//                                              the public key, whose text is the "UpdateKey"
//                                              of the installation's "Info.ini"
//   updatesign sign (--key HEX | --key-file FILE) [--required] FILE...
//                                              the update list and the files it names: writes
//                                              FILE.sig (64 bytes) beside each (SignPlan.h);
//                                              --required first marks the list a required
//                                              update (declining it ends the player)
//   updatesign verify PUBLICHEX FILE...        checks each FILE against FILE.sig the same way
// Secret key files must lie outside the source tree.

#include "KeyFile.h"
#include "SignPlan.h"
#include "core/UpdateSignature.h"
#include "platform/os/SafeWrite.h"

#include <QFile>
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
               "       updatesign sign (--key HEX | --key-file FILE) [--required] LIST-AND-FILES...\n"
               "       updatesign verify PUBLICHEX LIST-AND-FILES...\n");
  return 2;
}

QStringList Paths(char** files, int count) {
  QStringList paths;
  for (int i = 0; i < count; ++i) paths.append(QFile::decodeName(files[i]));
  return paths;
}

int Keygen(const QString& secretPath, const QString& publicPath) {
  QByteArray publicKey, secretKey;
  if (!MakeUpdateKeyPair(publicKey, secretKey)) return Fail(QStringLiteral("cannot make a key pair"));
  QString error;
  if (!WriteKeyFiles(secretPath, publicPath, secretKey, publicKey, error)) return Fail(error);
  std::printf("UpdateKey=%s\n", publicKey.toHex().constData());
  return 0;
}

int Sign(const QByteArray& secretKey, const QStringList& files) {
  QList<SignedFile> plan;
  QString error;
  if (!PlanSignatures(files, plan, error)) return Fail(error);
  for (const SignedFile& file : plan) {
    const QByteArray signature = SignUpdateStatement(file.statement, secretKey);
    if (signature.isEmpty() || !os::WriteFileAtomically(file.path + QStringLiteral(".sig"), signature)) {
      return Fail(QStringLiteral("cannot write %1.sig").arg(file.path));
    }
    std::printf("%s.sig\n", qPrintable(file.path));
  }
  return 0;
}

int Verify(const QByteArray& publicKey, const QStringList& files) {
  if (publicKey.size() != kUpdatePublicKeyBytes) return Fail(QStringLiteral("the public key is 64 hexadecimal digits"));
  QList<SignedFile> plan;
  QString error;
  if (!PlanSignatures(files, plan, error)) return Fail(error);
  int bad = 0;
  for (const SignedFile& file : plan) {
    QFile sig(file.path + QStringLiteral(".sig"));
    const bool valid = sig.open(QIODevice::ReadOnly) &&
                       VerifyUpdateSignature(file.statement, sig.read(kUpdateSignatureBytes + 1), publicKey);
    std::printf("%s: %s\n", qPrintable(file.path), valid ? "valid" : "NOT VALID");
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
    const bool required = std::strcmp(argv[4], "--required") == 0;
    const int first = required ? 5 : 4;
    if (first >= argc) return Usage();
    const QStringList files = Paths(argv + first, argc - first);
    if (required) {
      QString error;
      if (!MarkListRequired(files, error)) return Fail(error);
    }
    return Sign(secretKey, files);
  }
  if (argc >= 4 && std::strcmp(argv[1], "verify") == 0) {
    return Verify(QByteArray::fromHex(argv[2]), Paths(argv + 3, argc - 3));
  }
  return Usage();
}
