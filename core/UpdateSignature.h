#pragma once
// The publisher's signatures of updates (Ed25519, libsodium). The publisher signs statements,
// never bare bytes: the update list's statement covers the list's bytes; an entry's statement
// covers its file's bytes together with the list's version and the entry's folder and name,
// so that a file signed for one entry, or for another version, passes for no other. Each
// signature (64 bytes) is served at its file's address with ".sig" on the path
// (UpdateSignatureUrl). The public key is a setting of the installation, never part of the
// program: section "info", key "UpdateKey" of "Info.ini", as 64 hexadecimal digits. Any thread.

#include <QByteArray>
#include <QString>

constexpr qsizetype kUpdateSignatureBytes = 64;
constexpr qsizetype kUpdatePublicKeyBytes = 32;
constexpr qsizetype kUpdateSecretKeyBytes = 64;
constexpr qsizetype kUpdateDigestBytes = 32;

// The largest update list accepted from a server.
constexpr qint64 kMaxUpdateListBytes = 1024 * 1024;

// The publisher's public key from the "Info.ini" at `infoIniPath`; empty when the key is
// missing or is not 64 hexadecimal digits.
QByteArray ReadPublisherKey(const QString& infoIniPath);

// The SHA-256 digest of bytes, or of a file's whole content (empty when it cannot be read).
QByteArray UpdateDigest(const QByteArray& bytes);
QByteArray UpdateFileDigest(const QString& path);

// What the publisher signs for the update list whose bytes have `digest`, and for the file
// with `digest` of the entry named `name` in `folder` (as the list writes them) in the list of
// `listVersion`. Empty for a digest that is not one.
QByteArray UpdateListStatement(const QByteArray& digest);
QByteArray UpdateEntryStatement(const QString& listVersion, const QString& folder, const QString& name,
                                const QByteArray& digest);

// True only for a signature of exactly this statement (not empty) by the key's owner.
bool VerifyUpdateSignature(const QByteArray& statement, const QByteArray& signature, const QByteArray& publicKey);
// The same for the update list's bytes.
bool VerifyUpdateList(const QByteArray& list, const QByteArray& signature, const QByteArray& publicKey);

// Where the signature of the file at `fileUrl` lies: ".sig" ends the address's path, before
// any query or fragment ("http://h/a?rev=2" -> "http://h/a.sig?rev=2").
QString UpdateSignatureUrl(const QString& fileUrl);

// For the publisher's tools and the stand-in service: a new key pair, and a signature of
// `statement` with the secret key (empty when the key is not a secret key or the statement is
// empty).
bool MakeUpdateKeyPair(QByteArray& publicKey, QByteArray& secretKey);
QByteArray SignUpdateStatement(const QByteArray& statement, const QByteArray& secretKey);
