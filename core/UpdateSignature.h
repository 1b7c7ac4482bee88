#pragma once
// Detached Ed25519 signatures of the publisher's update files (libsodium). The publisher signs
// each file and serves the 64 signature bytes at the file's address followed by ".sig"; the
// updater checks every file against the publisher's public key before it places or reads it.
// The public key is a setting of the installation, never part of the program: section "info",
// key "UpdateKey" of "Info.ini", as 64 hexadecimal digits. Any thread.

#include <QByteArray>
#include <QString>

constexpr qsizetype kUpdateSignatureBytes = 64;
constexpr qsizetype kUpdatePublicKeyBytes = 32;
constexpr qsizetype kUpdateSecretKeyBytes = 64;

// The publisher's public key from the "Info.ini" at `infoIniPath`; empty when the key is
// missing or is not 64 hexadecimal digits.
QByteArray ReadPublisherKey(const QString& infoIniPath);

// True only for a signature of exactly these bytes by the key's owner.
bool VerifyUpdateSignature(const QByteArray& message, const QByteArray& signature, const QByteArray& publicKey);
// The same for a file's whole content; false when it cannot be read.
bool VerifyUpdateFile(const QString& path, const QByteArray& signature, const QByteArray& publicKey);

// For the publisher's tools and the stand-in service: a new key pair, and a signature of
// `message` with the secret key (empty when the key is not a secret key).
bool MakeUpdateKeyPair(QByteArray& publicKey, QByteArray& secretKey);
QByteArray SignUpdateBytes(const QByteArray& message, const QByteArray& secretKey);
