/*
 * Reads and edits INI files by loading the whole file for each call. Load detects the encoding and
 * hands the text to IniText; the read functions then cut the answer to the caller's size. The
 * functions that write hold g_profileLock from Load to Save, so that a change made by another
 * thread in between is not lost. The ANSI entry points convert their arguments: the integer and
 * write ones pass on to the wide functions, while the string one fills its byte buffer itself.
 */
#include "platform/os/ProfileFile.h"

#include "platform/os/IniText.h"
#include "platform/os/SafeWrite.h"
#include "platform/text/AnsiText.h"

#include <QFile>
#include <QStringList>
#include <cstring>
#include <mutex>

namespace os {
namespace {

// Serialises the read-modify-write cycles of this process; reads need no lock, since a
// rewrite replaces the file in one step.
std::mutex g_profileLock;

enum class Encoding { Ansi, Utf8, Utf16LE };

// One loaded file, together with what Save needs to write it back in the same form.
struct ProfileDocument {
  bool exists = false;
  bool rewritable = true;  // false: the ANSI text would not come back byte for byte
  Encoding encoding = Encoding::Ansi;
  IniText ini;
};

// A file that cannot be opened gives an empty document with exists still false, so a read falls
// back to its default or to an empty list.
ProfileDocument Load(const QString& fileName) {
  ProfileDocument doc;
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return doc;
  const QByteArray bytes = file.readAll();
  doc.exists = true;
  QString text;
  if (bytes.startsWith("\xFF\xFE")) {
    doc.encoding = Encoding::Utf16LE;
    text = text::FromUtf16LE(bytes.mid(2));
  } else if (bytes.startsWith("\xEF\xBB\xBF")) {
    doc.encoding = Encoding::Utf8;
    text = text::FromUtf8(bytes.mid(3));
  } else {
    text = text::FromAnsi(bytes);
    // Bytes that the code page cannot map both ways would change in a rewrite, even on lines
    // nobody touched. The round trip is tried here so that writers can refuse such a file.
    doc.rewritable = text::ToAnsi(text) == bytes;
  }
  doc.ini = IniText(text);
  return doc;
}

bool Save(const ProfileDocument& doc, const QString& fileName) {
  const QString text = doc.ini.Text();
  QByteArray bytes;
  switch (doc.encoding) {
    case Encoding::Ansi: bytes = text::ToAnsi(text); break;
    case Encoding::Utf8: bytes = "\xEF\xBB\xBF" + text::ToUtf8(text); break;
    case Encoding::Utf16LE: bytes = "\xFF\xFE" + text::ToUtf16LE(text); break;
  }
  return WriteFileAtomically(fileName, bytes);
}

bool HasLineBreak(const QString& s) { return s.contains(u'\n') || s.contains(u'\r'); }

// A ']' inside the name would end the header early, and a line break would split it in two.
bool IsWritableSection(const QString& section) {
  return !section.trimmed().isEmpty() && !HasLineBreak(section) && !section.contains(u']');
}

// Checks the trimmed name because that is the form the write stores. An '=' would end the key too
// early, and a leading '[' or ';' would change what kind of line it is.
bool IsWritableKey(const QString& key) {
  const QString name = key.trimmed();
  return !name.isEmpty() && !HasLineBreak(name) && !name.contains(u'=') && !name.startsWith(u'[') &&
         !name.startsWith(u';');
}

QString StripQuotes(const QString& value) {
  // The length check leaves a lone quote as it is, since it would otherwise match itself as both
  // ends.
  if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
    return value.mid(1, value.size() - 2);
  return value;
}

QString WithoutTrailingBlanks(QString text) {
  while (!text.isEmpty() && (text.back() == u' ' || text.back() == u'\t')) text.chop(1);
  return text;
}

// Cuts to at most `limit` UTF-16 units without leaving half a surrogate pair.
QString CutTo(QString text, qsizetype limit) {
  if (text.size() <= limit) return text;
  text.truncate(limit);
  // The cut may fall between the two halves of a pair; the result is then one unit shorter than
  // the limit.
  if (!text.isEmpty() && text.back().isHighSurrogate()) text.chop(1);
  return text;
}

// Needs a size of at least 1, which the caller checks. One unit is set aside for the terminator,
// so size 1 gives an empty text.
std::uint32_t ReturnValue(const QString& value, QString& returned, std::uint32_t size) {
  returned = CutTo(value, qsizetype(size) - 1);
  return std::uint32_t(returned.size());
}

// Names as a Windows list buffer: each followed by '\0', then one more; cut to size - 2
// when the whole list does not fit.
std::uint32_t ReturnList(const QStringList& names, QString& returned, std::uint32_t size) {
  QString list;
  for (const QString& name : names) list += name + QChar(u'\0');
  // The extra 1 is the final '\0' of the list. The names "ab" and "c" make 5 units: size 6 takes
  // them whole, while size 5 keeps the first 3, "ab" and its '\0'.
  if (qsizetype(list.size()) + 1 <= qsizetype(size)) {
    returned = list;
  } else {
    returned = size < 2 ? QString() : list.left(qsizetype(size) - 2);
  }
  return std::uint32_t(returned.size());
}

unsigned DigitValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'z') return c - u'a' + 10;
  if (c >= u'A' && c <= u'Z') return c - u'A' + 10;
  // Larger than the bases used by ParseProfileInt, so such a character ends the number.
  return 99;
}

// Reads an integer as the system's string-to-integer conversion with base 0 does.
std::uint32_t ParseProfileInt(const QString& text) {
  qsizetype i = 0;
  while (i < text.size() && text[i].unicode() <= u' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  unsigned base = 10;
  if (i + 1 < text.size() && text[i] == u'0') {
    const char16_t prefix = text[i + 1].toLower().unicode();
    // Only a letter after a leading 0 changes the base: "0x1F" is 31, "0o17" is 15 and "0b101" is
    // 5, but "010" stays decimal and is 10.
    base = prefix == u'x' ? 16 : prefix == u'o' ? 8 : prefix == u'b' ? 2 : 10;
    if (base != 10) i += 2;
  }
  std::uint32_t value = 0;
  // Stops at the first digit too large for the base. A number too long for 32 bits wraps around
  // without an error.
  for (unsigned digit; i < text.size() && (digit = DigitValue(text[i].unicode())) < base; ++i)
    value = value * base + digit;
  // Unsigned subtraction gives the two's complement: "-5" becomes 4294967291.
  return negative ? 0u - value : value;
}

// ---- ANSI buffers ----

// The ANSI bytes of `text`, cut to at most `limit` bytes at a character boundary.
QByteArray AnsiCutTo(const QString& text, qsizetype limit) {
  QByteArray whole = text::ToAnsi(text);
  if (whole.size() <= limit) return whole;
  QByteArray bytes;
  for (qsizetype i = 0; i < text.size();) {
    // A surrogate pair is converted in one piece, because neither half is a character by itself.
    const qsizetype units = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    const QByteArray ch = text::ToAnsi(QStringView(text).mid(i, units));
    if (bytes.size() + ch.size() > limit) break;
    bytes += ch;
    i += units;
  }
  return bytes;
}

QString FromAnsiOrNull(const char* bytes) { return bytes ? text::FromAnsiZ(bytes) : QString(); }

QString ReadValue(const QString& section, const QString& key, const QString& defaultValue,
                  const QString& fileName) {
  // A key that is present but empty gives the empty text, not the default. Quotes are removed from
  // stored values only; a default keeps its own.
  const std::optional<QString> value = Load(fileName).ini.Value(section, key);
  return value ? StripQuotes(*value) : WithoutTrailingBlanks(defaultValue);
}

QStringList ReadKeyNames(const QString& section, const QString& fileName) {
  return Load(fileName).ini.KeyNames(section);
}

QStringList ReadSectionNames(const QString& fileName) {
  return Load(fileName).ini.SectionNames();
}

// Copies names into an ANSI list buffer: each followed by '\0', then one more; when the
// list does not fit it is cut to size - 2 bytes at a character boundary and ends in two.
std::uint32_t CopyAnsiList(const QStringList& names, char* returned, std::uint32_t size) {
  QByteArray bytes;
  for (const QString& name : names) bytes += text::ToAnsi(name) + '\0';
  // The size must be at least 1, as a terminator is written in each case.
  if (bytes.size() + 1 > qsizetype(size)) {
    const qsizetype room = size < 2 ? 0 : qsizetype(size) - 2;
    bytes.clear();
    for (const QString& name : names) {
      // The limit cannot go negative: a '\0' is added below only while bytes is shorter than room.
      const QByteArray part = AnsiCutTo(name, room - bytes.size());
      bytes += part;
      // Ends when the room is used up or this name was cut, so no later name follows a shortened
      // one.
      if (bytes.size() >= room || part.size() < text::ToAnsi(name).size()) break;
      bytes += '\0';
    }
    // With size 5, "ab" and "c" leave 3 bytes, and the two terminators go to positions 3 and 4,
    // the last of the buffer.
    if (size >= 2) returned[bytes.size() + 1] = '\0';
  }
  std::memcpy(returned, bytes.constData(), size_t(bytes.size()));
  returned[bytes.size()] = '\0';
  return std::uint32_t(bytes.size());
}

}  // namespace

std::uint32_t GetPrivateProfileString(const QString& section, const QString& key, const QString& defaultValue,
                                      QString& returned, std::uint32_t size, const QString& fileName) {
  returned.clear();
  if (size == 0) return 0;
  return ReturnValue(ReadValue(section, key, defaultValue, fileName), returned, size);
}

std::uint32_t GetPrivateProfileString(const QString& section, std::nullptr_t, const QString&, QString& returned,
                                      std::uint32_t size, const QString& fileName) {
  returned.clear();
  if (size == 0) return 0;
  return ReturnList(ReadKeyNames(section, fileName), returned, size);
}

std::uint32_t GetPrivateProfileString(std::nullptr_t, std::nullptr_t, const QString&, QString& returned,
                                      std::uint32_t size, const QString& fileName) {
  returned.clear();
  if (size == 0) return 0;
  return ReturnList(ReadSectionNames(fileName), returned, size);
}

// Asking with an empty default makes a missing key and an empty value look alike: both return
// length 0 and so give defaultValue.
std::uint32_t GetPrivateProfileInt(const QString& section, const QString& key, int defaultValue,
                                   const QString& fileName) {
  QString text;
  // The system reads the number through a 30-character buffer.
  if (GetPrivateProfileString(section, key, QString(), text, 30, fileName) == 0) return std::uint32_t(defaultValue);
  return ParseProfileInt(text);
}

bool WritePrivateProfileString(const QString& section, const QString& key, const QString& value,
                               const QString& fileName) {
  if (!IsWritableSection(section) || !IsWritableKey(key) || HasLineBreak(value)) return false;
  std::lock_guard lock(g_profileLock);
  ProfileDocument doc = Load(fileName);
  if (!doc.rewritable) return false;
  const QString before = doc.ini.Text();
  // Trimmed here, so that blanks around the caller's names do not reach the file.
  doc.ini.SetValue(section.trimmed(), key.trimmed(), value);
  if (doc.exists && doc.ini.Text() == before) return true;  // unchanged: leave the file alone
  return Save(doc, fileName);
}

bool WritePrivateProfileString(const QString& section, const QString& key, std::nullptr_t, const QString& fileName) {
  std::lock_guard lock(g_profileLock);
  ProfileDocument doc = Load(fileName);
  // Nothing to remove counts as success when the file was read or does not exist. A file that
  // exists but could not be opened gives false.
  if (!doc.ini.RemoveKey(section, key)) return doc.exists || !QFile::exists(fileName);
  // Tested only after a removal, so an ANSI file that cannot be rewritten exactly fails only when
  // there is something to delete.
  return doc.rewritable && Save(doc, fileName);
}

bool WritePrivateProfileString(const QString& section, std::nullptr_t, std::nullptr_t, const QString& fileName) {
  std::lock_guard lock(g_profileLock);
  ProfileDocument doc = Load(fileName);
  // Follows the same rule as deleting a key: an absent section is a success unless an existing
  // file could not be opened.
  if (!doc.ini.RemoveSection(section)) return doc.exists || !QFile::exists(fileName);
  return doc.rewritable && Save(doc, fileName);
}

std::uint32_t GetPrivateProfileStringA(const char* section, const char* key, const char* defaultValue,
                                       char* returned, std::uint32_t size, const char* fileName) {
  if (!returned || size == 0 || !fileName) return 0;
  const QString file = QFile::decodeName(fileName);
  // A null section asks for the section names whatever the key is, so it must be tested before the
  // key.
  if (!section) return CopyAnsiList(ReadSectionNames(file), returned, size);
  if (!key) return CopyAnsiList(ReadKeyNames(text::FromAnsiZ(section), file), returned, size);
  const QString value = ReadValue(text::FromAnsiZ(section), text::FromAnsiZ(key), FromAnsiOrNull(defaultValue), file);
  // The limit counts bytes, not UTF-16 units, and leaves one byte for the terminator.
  const QByteArray bytes = AnsiCutTo(value, qsizetype(size) - 1);
  std::memcpy(returned, bytes.constData(), size_t(bytes.size()));
  returned[bytes.size()] = '\0';
  return std::uint32_t(bytes.size());
}

std::uint32_t GetPrivateProfileIntA(const char* section, const char* key, int defaultValue, const char* fileName) {
  if (!section || !key || !fileName) return std::uint32_t(defaultValue);
  return GetPrivateProfileInt(text::FromAnsiZ(section), text::FromAnsiZ(key), defaultValue,
                              QFile::decodeName(fileName));
}

bool WritePrivateProfileStringA(const char* section, const char* key, const char* value, const char* fileName) {
  if (!section || !fileName) return false;
  const QString file = QFile::decodeName(fileName);
  // A null key is tested before the value, so it deletes the whole section even when a value is
  // passed.
  if (!key) return WritePrivateProfileString(text::FromAnsiZ(section), nullptr, nullptr, file);
  if (!value) return WritePrivateProfileString(text::FromAnsiZ(section), text::FromAnsiZ(key), nullptr, file);
  return WritePrivateProfileString(text::FromAnsiZ(section), text::FromAnsiZ(key), text::FromAnsiZ(value), file);
}

}  // namespace os
