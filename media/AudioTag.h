#pragma once
// The one door to a song file's tags and audio properties, over a TagLib::FileRef. The
// getters never let an exception out: a failure writes one trace line and yields 0 or
// empty text. One object belongs to one call on one thread.

#include <QString>
#include <memory>

namespace TagLib {
class FileRef;
class IOStream;
class String;
class Tag;
namespace APE {
class Tag;
}
}  // namespace TagLib

class CAudioTag {
 public:
  CAudioTag();
  virtual ~CAudioTag();
  CAudioTag(const CAudioTag&) = delete;
  CAudioTag& operator=(const CAudioTag&) = delete;

  // Opens the file when the path names an existing file and is longer than 4 characters;
  // otherwise the object stays closed and every getter answers 0 or empty text. An ASF file
  // whose header claims more than the file holds, or far more objects or attributes than real
  // files carry (AsfHeader.h), stays closed too, with a trace line. For reading only, the file
  // is opened read-only: TagLib opens it for writing otherwise, and its close then tells every
  // watcher of the folder (the player's own among them) that the file was written.
  // True when the path names an existing file (opened or not).
  enum class Access { Read, Write };
  bool Open(const QString& path, Access access = Access::Read);
  void Close();

  int GetChannels();
  int GetBitrate();    // kbit/s
  int GetTotalTime();  // seconds: 1 for a song shorter than one, never negative
  int GetFrequency();  // sample rate, Hz
  int GetTrack();
  int GetReleasetime();  // the year
  QString GetArtist();
  QString GetTitle();
  QString GetAlbum();
  QString GetContentType();  // the genre

  // The tag the setters write: for an MPEG file the non-empty ID3v2 tag, else the
  // non-empty ID3v1 tag, else the combined tag (the APE tag is created and given back
  // through `apeTag`); other files the combined tag; nullptr when closed or on failure.
  TagLib::Tag* GetInternalTag(TagLib::APE::Tag** apeTag);
  // Set in memory only; Save writes them (a file opened for writing).
  void SetTitle(const QString& text);
  void SetArtist(const QString& text);
  void SetAlbum(const QString& text);
  // MPEG files with an ID3v2 tag: replaces the unsynchronised lyrics and saves the file.
  void SetLyrics(const QString& text);
  // MPEG files: adds the picture file as a JPEG attached picture (in memory).
  void SetCover(const QString& picturePath);
  // MPEG files: every tag type but APE; other files: all of their tags.
  void Save();

 private:
  // Closes and traces why; true.
  bool RefuseAsf(const QString& path);

  std::unique_ptr<TagLib::IOStream> m_stream;  // the read-only file m_file reads (TagReadStream.h)
  std::unique_ptr<TagLib::FileRef> m_file;
};

// How the file keeps a tag text: as Latin-1 bytes (ID3v1, ID3v2 frames of text encoding 0),
// where Chinese files hold GBK bytes, or as Unicode (other ID3v2 frames, APE, other formats).
enum class TagTextStorage { Latin1, Unicode };

// Tag text as wide text: ASCII as it is; text with a character above 255 as UTF-16; other
// text (all characters 0 to 255, some above 127) taken as bytes of the ANSI code page when it
// is stored as Latin-1, so GBK stored in Latin-1 fields reads as Chinese, and as it is when it
// is stored as Unicode. Ends at the first NUL; trimmed.
QString TagTextToWide(const TagLib::String& text, TagTextStorage storage = TagTextStorage::Latin1);
bool HasWideChar(const TagLib::String& text);
