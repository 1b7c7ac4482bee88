#pragma once
// The one implementation of IMedia (see IMedia.h for the operations and the threading rule).

#include "media/IMedia.h"
#include "media/MusicRecord.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>

class CVTMusic : public IMedia {
 public:
  CVTMusic() = default;
  CVTMusic(const CVTMusic&) = delete;
  CVTMusic& operator=(const CVTMusic&) = delete;

  long AddRef() override;
  long Release() override;
  int AttachOwned(QObject* object, MusicRecord* record) override;
  int Attach(MusicRecord* record, void* owner) override;
  MusicRecord* GetRecord(int index = 0) override;
  QObject* GetOwnedObject() override;
  int ReadFileTags(FileTagInfo& tags) override;
  int ReadTagInfo(FileTagInfo& tags) override;
  int ReadAudioProperties() override;
  int WriteTagsTo(const QString& path) override;
  int WriteTags() override;
  int WriteCoverTo(const QString& audioPath, const QString& picturePath) override;
  int WriteCover(const QString& picturePath) override;
  int WriteLyricsTextTo(const QString& path, const QString& lyrics) override;
  int WriteLyricsTo(const QString& path) override;
  int GetLyricsText(QString& out) override;
  int SetUserData(int value) override;
  void SetLyrics(const QString& lyrics) override;
  QString& GetLyrics(QString& out) override;
  int IsLyricsLoaded() override;
  void SetLyricsLoaded(int loaded) override;
  int GetUserFlag() override;
  QStringList* GetAlternateUrls() override;
  int GetFlags() override;
  void SetFlags(int bits) override;
  int ClearFlags(int bits) override;
  int LoadLyrics() override;

 protected:
  ~CVTMusic() override = default;

 private:
  // The lyrics text of the lyrics file, once; 1 when it was read.
  int LoadLyricsFromFile(const QString& path);
  // The lyrics text of the song's row in the Lyrics table; 1 when there was one
  // (media/VTMusicLyricsDb.cpp).
  int LoadLyricsFromDb();
  // The lyrics text, loaded first when it is empty.
  QString LyricsForWriting();

  // What few songs have (lyrics, other addresses, an owned object), in a block made at the
  // first write: a library holds tens of thousands of songs.
  struct Extra {
    QStringList alternateUrls;
    QString lyrics;
    int lyricsLoaded = 0;
    int userData = 0;
    std::unique_ptr<QObject> ownedObject;
  };
  const Extra& Read() const;
  Extra& Edit();

  std::atomic<int> m_refCount{1};
  int m_flags = MEDIA_LIBRARY;
  void* m_owner = nullptr;
  std::unique_ptr<MusicRecord> m_record;
  // After the record: an owned object goes before the record does.
  std::unique_ptr<Extra> m_extra;
};
