#include "media/VTMusic.h"

#include "media/FileTagInfo.h"
#include "media/TagFunctions.h"
#include "platform/text/AnsiText.h"

#include <QFile>
#include <QFileInfo>

namespace {
// The lyrics file is read in pieces of this size, each taken as zero-terminated text.
constexpr qint64 kLyricsPiece = 8191;
const QString kDeletedLyrics = QStringLiteral("deletelrc");

bool IsExistingFile(const QString& path) { return !path.isEmpty() && QFileInfo(path).isFile(); }
}  // namespace

IMedia* CreateMedia(int kind) { return kind == 0 ? new CVTMusic() : nullptr; }

long CVTMusic::AddRef() { return ++m_refCount; }

long CVTMusic::Release() {
  const long count = --m_refCount;
  if (count == 0) delete this;
  return count;
}

const CVTMusic::Extra& CVTMusic::Read() const {
  static const Extra none;
  return m_extra ? *m_extra : none;
}

CVTMusic::Extra& CVTMusic::Edit() {
  if (!m_extra) m_extra = std::make_unique<Extra>();
  return *m_extra;
}

int CVTMusic::AttachOwned(QObject* object, MusicRecord* record) {
  if (object || m_extra) Edit().ownedObject.reset(object);
  m_record.reset(record);
  m_owner = nullptr;
  return 1;
}

int CVTMusic::Attach(MusicRecord* record, void* owner) {
  m_record.reset(record);
  m_owner = owner;
  return 1;
}

MusicRecord* CVTMusic::GetRecord(int) { return m_record.get(); }

QObject* CVTMusic::GetOwnedObject() { return Read().ownedObject.get(); }

int CVTMusic::ReadFileTags(FileTagInfo& tags) {
  if (!m_record) return 0;
  MusicRecord& r = *m_record;
  const int result = TagReadFile(r.LSrc, tags);
  r.Album = StripQuoteChars(tags.Album);
  r.Artist = StripQuoteChars(tags.Artist);
  r.Genre = tags.Genre;
  r.Song = StripQuoteChars(tags.Title);
  if (!r.Extra().ReleaseTimeText.isEmpty()) r.EditExtra().ReleaseTimeText.clear();
  r.Frequency = tags.SampleRate;
  r.TotleTime = tags.Length;
  r.BitRate = tags.BitRate;
  r.Stereo = tags.Channels;
  r.TrackNum = tags.TrackNum;
  return result;
}

int CVTMusic::ReadTagInfo(FileTagInfo& tags) {
  if (!m_record || !IsExistingFile(m_record->LSrc)) return 0;
  return TagReadFile(m_record->LSrc, tags);
}

int CVTMusic::ReadAudioProperties() {
  if (!m_record) return 0;
  FileTagInfo tags;
  TagReadAudio(m_record->LSrc, tags);
  m_record->Frequency = tags.SampleRate;
  m_record->TotleTime = tags.Length;
  m_record->BitRate = tags.BitRate;
  m_record->Stereo = tags.Channels;
  return 1;
}

int CVTMusic::WriteTagsTo(const QString& path) {
  if (!m_record) return 0;
  FileTagInfo tags;
  tags.Title = m_record->Song;
  tags.Artist = m_record->Artist;
  tags.Album = m_record->Album;
  TagWriteFile(path, &tags, nullptr, nullptr);
  return 0;
}

int CVTMusic::WriteTags() {
  if (!m_record) return 0;
  FileTagInfo tags;
  tags.Title = m_record->Song;
  tags.Artist = m_record->Artist;
  tags.Album = m_record->Album;
  const QString lyrics = LyricsForWriting();
  TagWriteFile(m_record->LSrc, &tags, &lyrics, nullptr);
  return 0;
}

int CVTMusic::WriteCoverTo(const QString& audioPath, const QString& picturePath) {
  TagWriteCover(audioPath, picturePath);
  return 1;
}

int CVTMusic::WriteCover(const QString& picturePath) {
  if (picturePath.isEmpty() || !m_record) return 0;
  TagWriteCover(m_record->LSrc, picturePath);
  return 1;
}

int CVTMusic::WriteLyricsTextTo(const QString& path, const QString& lyrics) {
  if (lyrics.isEmpty()) return 0;
  TagWriteFile(path, nullptr, &lyrics, nullptr);
  return 1;
}

int CVTMusic::WriteLyricsTo(const QString& path) {
  const QString lyrics = LyricsForWriting();
  TagWriteFile(path, nullptr, &lyrics, nullptr);
  return 1;
}

QString CVTMusic::LyricsForWriting() {
  if (Read().lyrics.isEmpty()) LoadLyrics();
  return Read().lyrics;
}

int CVTMusic::GetLyricsText(QString& out) {
  out = Read().lyrics;
  return 1;
}

int CVTMusic::SetUserData(int value) {
  if (value || m_extra) Edit().userData = value;
  return 0;
}

void CVTMusic::SetLyrics(const QString& lyrics) {
  if (!lyrics.isEmpty() || m_extra) Edit().lyrics = lyrics;
}

QString& CVTMusic::GetLyrics(QString& out) {
  out = Read().lyrics;
  return out;
}

int CVTMusic::IsLyricsLoaded() { return Read().lyricsLoaded; }

void CVTMusic::SetLyricsLoaded(int loaded) {
  if (loaded || m_extra) Edit().lyricsLoaded = loaded;
}

int CVTMusic::GetUserFlag() { return 0; }

QStringList* CVTMusic::GetAlternateUrls() { return &Edit().alternateUrls; }

int CVTMusic::GetFlags() { return m_flags; }

void CVTMusic::SetFlags(int bits) { m_flags |= bits; }

int CVTMusic::ClearFlags(int bits) {
  m_flags &= ~bits;
  return m_flags;
}

int CVTMusic::LoadLyrics() {
  if (!Read().lyrics.isEmpty()) return 1;
  if (!m_record) return 0;
  const QString& lrcFile = m_record->Extra().LrcFile;
  if (lrcFile.isEmpty()) return LoadLyricsFromDb();
  if (LoadLyricsFromFile(lrcFile)) return 1;
  return lrcFile == kDeletedLyrics ? 1 : 0;
}

int CVTMusic::LoadLyricsFromFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return 0;
  QByteArray text;
  QByteArray piece;
  for (;;) {
    piece = file.read(kLyricsPiece);
    if (piece.isEmpty()) break;
    // Each piece is zero-terminated text: a NUL ends that piece.
    const qsizetype nul = piece.indexOf('\0');
    text += nul < 0 ? piece : piece.left(nul);
  }
  SetLyrics(text::FromAnsi(text));
  SetLyricsLoaded(1);
  return 1;
}
