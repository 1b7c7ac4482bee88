#pragma once
// The publisher's key files: hexadecimal text, the secret key 128 digits (libsodium's 64-byte
// signing key) and the public key 64 digits (the "UpdateKey" of "Info.ini"). A secret key
// never lives inside the source tree, so it cannot be committed by mistake.

#include <QByteArray>
#include <QString>

// False when the file lies inside the source tree, cannot be read, or holds no secret key.
bool ReadSecretKeyFile(const QString& path, QByteArray& secretKey, QString& error);
// Writes the secret key (readable by its owner only) and the public key. False with `error`
// when a file lies inside the source tree, exists already, or cannot be written.
bool WriteKeyFiles(const QString& secretPath, const QString& publicPath, const QByteArray& secretKey,
                   const QByteArray& publicKey, QString& error);
// The secret key from 128 hexadecimal digits; empty when it is not one.
QByteArray SecretKeyFromHex(const QByteArray& hex);
