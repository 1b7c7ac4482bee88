#pragma once
// MD5 digests as 32 lower-case hex digits: the song key and the host id are made with it.

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>
#include <QStringView>

class CMD5Checksum {
 public:
  virtual ~CMD5Checksum() = default;

  // The digest of `count` bytes at `data`. Safe from any thread.
  static QString GetMD5(const void* data, int count);

  void Update(const void* data, int count);
  QString Final();

 private:
  QCryptographicHash m_hash{QCryptographicHash::Md5};
};

// The song key of a path or address: the MD5 of its UTF-16LE code units, taken exactly as
// given (no case folding, trimming or separator changes).
QString SongKey(QStringView pathOrAddress);
