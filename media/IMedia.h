#pragma once
// The song item: reference-counted and shared by the library, the tree's lists, the
// windows and worker threads. Holders that keep the pointer beyond the call that gave it
// to them AddRef it and Release it when they drop it; the Release that reaches 0 deletes
// the item with its record.
//
// Threading: AddRef and Release may be called from any thread. Everything else has no lock:
// library changes run under the library lock, the lyrics are written by the lyrics task
// and read by the user-interface thread after the task's message.

#include <QString>
#include <QStringList>

class QObject;
struct FileTagInfo;
struct MusicRecord;

// State bits of a song item (stored in the column State).
enum MediaFlag : int {
  MEDIA_LIBRARY = 0x1,    // library song
  MEDIA_TEMPORARY = 0x2,  // outside the local library
  MEDIA_SERVICE = 0x4,    // service song (set together with MEDIA_SERVICE2)
  MEDIA_SERVICE2 = 0x8,
  MEDIA_REFRESH = 0x40,   // fetch cover and lyrics from the service even when local copies exist
  MEDIA_MISSING = 0x200,  // the local file is gone or the song was removed
};

class IMedia {
 public:
  // Returns the new count.
  virtual long AddRef() = 0;
  // Returns the new count; at 0 the item is deleted and the pointer is dead.
  virtual long Release() = 0;
  // Keeps `object` (deleted with the item) and the record; clears the owner. Returns 1.
  virtual int AttachOwned(QObject* object, MusicRecord* record) = 0;
  // Takes ownership of the record; `owner` is kept as given. Returns 1.
  virtual int Attach(MusicRecord* record, void* owner) = 0;
  // The attached record, or nullptr. The argument is ignored.
  virtual MusicRecord* GetRecord(int index = 0) = 0;
  virtual QObject* GetOwnedObject() = 0;
  // Reads the tags of LSrc into `tags` and copies them into the record: 1 read, 0 not
  // (the record still receives the preset or empty values).
  virtual int ReadFileTags(FileTagInfo& tags) = 0;
  // Reads the tags of LSrc into `tags` without touching the record; 0 when the file is missing.
  virtual int ReadTagInfo(FileTagInfo& tags) = 0;
  // Sample rate, length, bit rate and channel text of LSrc into the record. Returns 1.
  virtual int ReadAudioProperties() = 0;
  // Writes title, artist and album into the file at `path`. Returns 0.
  virtual int WriteTagsTo(const QString& path) = 0;
  // Writes title, artist, album and the lyrics into LSrc. Returns 0.
  virtual int WriteTags() = 0;
  // Attaches the picture file to the audio file. Returns 1.
  virtual int WriteCoverTo(const QString& audioPath, const QString& picturePath) = 0;
  // Attaches the picture file to LSrc; 0 for an empty picture path, else 1.
  virtual int WriteCover(const QString& picturePath) = 0;
  // Writes the lyrics text into the file at `path`; 0 for an empty text, else 1.
  virtual int WriteLyricsTextTo(const QString& path, const QString& lyrics) = 0;
  // Writes the item's lyrics into the file at `path`. Returns 1.
  virtual int WriteLyricsTo(const QString& path) = 0;
  // Copies the lyrics text. Returns 1.
  virtual int GetLyricsText(QString& out) = 0;
  // Stores an integer that nothing reads. Returns 0.
  virtual int SetUserData(int value) = 0;
  virtual void SetLyrics(const QString& lyrics) = 0;
  // Copies the lyrics text into `out` and returns it.
  virtual QString& GetLyrics(QString& out) = 0;
  virtual int IsLyricsLoaded() = 0;
  virtual void SetLyricsLoaded(int loaded) = 0;
  // Always 0.
  virtual int GetUserFlag() = 0;
  // Fallback stream addresses for playback; never nullptr.
  virtual QStringList* GetAlternateUrls() = 0;
  virtual int GetFlags() = 0;
  // state |= bits.
  virtual void SetFlags(int bits) = 0;
  // state &= ~bits; returns the new state.
  virtual int ClearFlags(int bits) = 0;
  // Loads the lyrics once: 1 when present or not to be loaded, 0 when none were found.
  virtual int LoadLyrics() = 0;

 protected:
  // Only Release deletes an item.
  virtual ~IMedia() = default;
};

// kind 0: a new song item with one reference (the caller's), state MEDIA_LIBRARY and no
// record. Any other kind: nullptr.
IMedia* CreateMedia(int kind);
