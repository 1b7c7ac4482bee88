#include "media/AudioTag.h"

#include "core/Trace.h"
#include "media/AsfHeader.h"
#include "media/SongLength.h"
#include "media/TagReadStream.h"
#include "platform/text/AnsiText.h"

#include <QFile>
#include <sys/stat.h>
#include <taglib/apetag.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/fileref.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/textidentificationframe.h>
#include <taglib/tag.h>
#include <taglib/unsynchronizedlyricsframe.h>

namespace {

// Every tag type except APE.
constexpr int kMpegSaveTags = 0xFFFB;

TagLib::String ToTagString(const QString& text) {
  return TagLib::String(text.toUtf8().constData(), TagLib::String::UTF8);
}

// AsfFileHoldsWhatItClaims for a file open in `stream`.
bool AsfStreamHoldsWhatItClaims(TagLib::IOStream& stream) {
  auto read = [&stream](qint64 count) {
    stream.seek(0);
    const TagLib::ByteVector bytes = stream.readBlock(static_cast<unsigned long>(count));
    return QByteArray(bytes.data(), bytes.size());
  };
  return AsfStartHoldsWhatItClaims(read, [&stream] { return static_cast<qint64>(stream.length()); });
}

TagLib::MPEG::File* MpegFileOf(TagLib::FileRef* ref) {
  return ref ? dynamic_cast<TagLib::MPEG::File*>(ref->file()) : nullptr;
}

// The shape shared by the getters: no file or no value gives the fallback; an exception
// writes the getter's trace line and gives the fallback.
template <typename Fetch, typename Value>
Value Guarded(const char* name, Fetch fetch, Value fallback) {
  try {
    return fetch();
  } catch (...) {
    TraceW("call %s  failed", name);
    return fallback;
  }
}

int AudioNumber(TagLib::FileRef* ref, const char* name, int (TagLib::AudioProperties::*get)() const) {
  if (!ref) return 0;
  return Guarded(name, [&] {
    const TagLib::AudioProperties* p = ref->audioProperties();
    return p ? (p->*get)() : 0;
  }, 0);
}

int TagNumber(TagLib::FileRef* ref, const char* name, unsigned int (TagLib::Tag::*get)() const) {
  if (!ref) return 0;
  return Guarded(name, [&] {
    const TagLib::Tag* t = ref->tag();
    return t ? static_cast<int>((t->*get)()) : 0;
  }, 0);
}

// How the file keeps the text that the combined tag gives for a field. An MPEG file's combined
// tag takes the first of its ID3v2, APE and ID3v1 tags that has the field: the ID3v2 frame
// `frameId` says its own encoding, APE is UTF-8, ID3v1 Latin-1. Other formats keep Unicode.
TagTextStorage StorageOf(TagLib::FileRef* ref, const char* frameId, TagLib::String (TagLib::Tag::*get)() const) {
  TagLib::MPEG::File* mpeg = MpegFileOf(ref);
  if (!mpeg) return TagTextStorage::Unicode;
  if (const TagLib::ID3v2::Tag* v2 = mpeg->ID3v2Tag(false); v2 && !(v2->*get)().isEmpty()) {
    const TagLib::ID3v2::FrameListMap& frames = v2->frameListMap();
    const auto found = frames.find(frameId);
    const auto* text = found == frames.end() || found->second.isEmpty()
                           ? nullptr
                           : dynamic_cast<const TagLib::ID3v2::TextIdentificationFrame*>(found->second.front());
    return text && text->textEncoding() == TagLib::String::Latin1 ? TagTextStorage::Latin1 : TagTextStorage::Unicode;
  }
  if (const TagLib::APE::Tag* ape = mpeg->APETag(false); ape && !(ape->*get)().isEmpty()) {
    return TagTextStorage::Unicode;
  }
  return TagTextStorage::Latin1;
}

QString TagText(TagLib::FileRef* ref, const char* name, TagLib::String (TagLib::Tag::*get)() const,
                const char* frameId) {
  if (!ref) return QString();
  return Guarded(name, [&] {
    const TagLib::Tag* t = ref->tag();
    return t ? TagTextToWide((t->*get)(), StorageOf(ref, frameId, get)) : QString();
  }, QString());
}

}  // namespace

CAudioTag::CAudioTag() = default;

CAudioTag::~CAudioTag() { Close(); }

bool CAudioTag::Open(const QString& path, Access access) {
  const QByteArray name = QFile::encodeName(path);
  struct stat st {};
  if (::stat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (path.size() <= 4) return true;
  if (access == Access::Read) {
    m_stream = std::make_unique<CTagReadStream>(name);
    if (!m_stream->isOpen()) {
      Close();
      return true;
    }
    // The header is checked through the stream TagLib then reads (a scan opens every file).
    if (!AsfStreamHoldsWhatItClaims(*m_stream)) return RefuseAsf(path);
    m_stream->seek(0);
    m_file = std::make_unique<TagLib::FileRef>(m_stream.get(), true, TagLib::AudioProperties::Average);
    return true;
  }
  if (!AsfFileHoldsWhatItClaims(path)) return RefuseAsf(path);
  m_file = std::make_unique<TagLib::FileRef>(name.constData(), true, TagLib::AudioProperties::Average);
  return true;
}

bool CAudioTag::RefuseAsf(const QString& path) {
  Close();
  TraceW("tags of %ls not read: its ASF header claims more than the file holds or real files carry", qUtf16Printable(path));
  return true;
}

void CAudioTag::Close() {
  m_file.reset();
  m_stream.reset();
}

int CAudioTag::GetChannels() { return AudioNumber(m_file.get(), "GetChannels", &TagLib::AudioProperties::channels); }
int CAudioTag::GetBitrate() { return AudioNumber(m_file.get(), "GetBitrate", &TagLib::AudioProperties::bitrate); }
// From the milliseconds: a song shorter than a second is one of 1 s, not one of unknown length;
// a length TagLib makes negative (an ASF duration shorter than its preroll, or beyond an int
// of milliseconds) is unknown.
int CAudioTag::GetTotalTime() {
  return LengthSeconds(AudioNumber(m_file.get(), "GetTotalTime", &TagLib::AudioProperties::lengthInMilliseconds));
}
int CAudioTag::GetFrequency() { return AudioNumber(m_file.get(), "GetFrequency", &TagLib::AudioProperties::sampleRate); }
int CAudioTag::GetTrack() { return TagNumber(m_file.get(), "GetTrack", &TagLib::Tag::track); }
int CAudioTag::GetReleasetime() { return TagNumber(m_file.get(), "GetReleasetime", &TagLib::Tag::year); }
QString CAudioTag::GetArtist() { return TagText(m_file.get(), "GetArtist", &TagLib::Tag::artist, "TPE1"); }
QString CAudioTag::GetTitle() { return TagText(m_file.get(), "GetTitle", &TagLib::Tag::title, "TIT2"); }
QString CAudioTag::GetAlbum() { return TagText(m_file.get(), "GetAlbum", &TagLib::Tag::album, "TALB"); }
QString CAudioTag::GetContentType() { return TagText(m_file.get(), "GetContentType", &TagLib::Tag::genre, "TCON"); }

TagLib::Tag* CAudioTag::GetInternalTag(TagLib::APE::Tag** apeTag) {
  if (!m_file) return nullptr;
  return Guarded("GetInternalTag", [&]() -> TagLib::Tag* {
    TagLib::MPEG::File* mpeg = MpegFileOf(m_file.get());
    if (!mpeg) return m_file->tag();
    TagLib::APE::Tag* ape = mpeg->APETag(true);
    if (apeTag) *apeTag = ape;
    if (TagLib::ID3v2::Tag* v2 = mpeg->ID3v2Tag(true); !v2->isEmpty()) return v2;
    if (TagLib::ID3v1::Tag* v1 = mpeg->ID3v1Tag(true); !v1->isEmpty()) return v1;
    return m_file->tag();
  }, static_cast<TagLib::Tag*>(nullptr));
}

void CAudioTag::SetTitle(const QString& text) {
  TagLib::APE::Tag* ape = nullptr;
  if (TagLib::Tag* tag = GetInternalTag(&ape)) tag->setTitle(ToTagString(text));
}

void CAudioTag::SetArtist(const QString& text) {
  TagLib::APE::Tag* ape = nullptr;
  if (TagLib::Tag* tag = GetInternalTag(&ape)) tag->setArtist(ToTagString(text));
}

void CAudioTag::SetAlbum(const QString& text) {
  TagLib::APE::Tag* ape = nullptr;
  if (TagLib::Tag* tag = GetInternalTag(&ape)) tag->setAlbum(ToTagString(text));
}

void CAudioTag::SetLyrics(const QString& text) {
  TagLib::MPEG::File* mpeg = MpegFileOf(m_file.get());
  if (!mpeg) return;
  try {
    TagLib::ID3v2::Tag* v2 = mpeg->ID3v2Tag(false);
    if (!v2) return;
    v2->removeFrames("USLT");
    auto* frame = new TagLib::ID3v2::UnsynchronizedLyricsFrame(TagLib::String::UTF16);
    frame->setLanguage("chi");
    frame->setDescription("desc");
    frame->setText(ToTagString(text));
    v2->addFrame(frame);  // the tag owns the frame
    mpeg->save();
  } catch (...) {
  }
}

void CAudioTag::SetCover(const QString& picturePath) {
  try {
    QFile picture(picturePath);
    if (!picture.open(QIODevice::ReadOnly)) return;
    const QByteArray bytes = picture.readAll();
    TagLib::MPEG::File* mpeg = MpegFileOf(m_file.get());
    if (!mpeg) return;
    auto* frame = new TagLib::ID3v2::AttachedPictureFrame();
    frame->setMimeType("image/jpeg");
    frame->setPicture(TagLib::ByteVector(bytes.constData(), static_cast<unsigned int>(bytes.size())));
    mpeg->ID3v2Tag(true)->addFrame(frame);
  } catch (...) {
  }
}

void CAudioTag::Save() {
  if (!m_file || !m_file->file()) return;
  try {
    if (TagLib::MPEG::File* mpeg = MpegFileOf(m_file.get()))
      mpeg->save(kMpegSaveTags, TagLib::MPEG::File::StripOthers, TagLib::ID3v2::v4, TagLib::MPEG::File::Duplicate);
    else
      m_file->file()->save();
  } catch (...) {
  }
}

bool HasWideChar(const TagLib::String& text) {
  for (const wchar_t c : text)
    if (static_cast<unsigned>(c) > 255) return true;
  return false;
}

QString TagTextToWide(const TagLib::String& text, TagTextStorage storage) {
  QString wide;
  if (text.isAscii()) {
    wide = text::FromAnsiZ(text.toCString(false));
  } else if (storage == TagTextStorage::Unicode || HasWideChar(text)) {
    const TagLib::ByteVector utf16 = text.data(TagLib::String::UTF16LE);
    wide = text::FromUtf16LE(QByteArray(utf16.data(), utf16.size()));
  } else {
    const TagLib::ByteVector bytes = text.data(TagLib::String::Latin1);
    wide = text::FromAnsi(bytes.data(), bytes.size());
  }
  const qsizetype nul = wide.indexOf(QChar(u'\0'));
  if (nul >= 0) wide.truncate(nul);
  return wide.trimmed();
}
