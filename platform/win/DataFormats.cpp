/*
 * Translates between Win32 format numbers with raw bytes and the entries of a QMimeData, PutFormat
 * in one direction and TakeFormat in the other. Text and file lists become Qt's text and URLs; a
 * registered format travels under a MIME type built from its name. The names sit in one table
 * guarded by g_namesMutex, and a format's number is its index there, so it depends on the order of
 * registration while the MIME type does not.
 */
#include "platform/win/DataFormats.h"

#include <QUrl>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/text/AnsiText.h"
#include "platform/win/Clipboard.h"

namespace {

constexpr UINT kFirstRegistered = 0xC000;
const QString kOwnTextType = QStringLiteral("application/x-sonvia-cf-text");

std::mutex g_namesMutex;
std::vector<QString> g_names;

QString MimeOfRegistered(const QString& name) {
  QString safe = name;
  // Only ASCII letters and digits, '.' and '-' survive: "My Format/2" ends as "My_Format_2" after
  // the prefix. Names that differ only in replaced characters share one MIME type.
  for (QChar& c : safe) {
    if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('.') && c != QLatin1Char('-')) c = QLatin1Char('_');
  }
  return QStringLiteral("application/x-sonvia-") + safe;
}

// Text up to the first NUL.
QByteArray UpToNul(const QByteArray& bytes) {
  const qsizetype end = bytes.indexOf('\0');
  return end < 0 ? bytes : bytes.left(end);
}

QByteArray WithNul(QByteArray bytes) {
  bytes.append('\0');
  return bytes;
}

}  // namespace

UINT RegisterClipboardFormat(const QString& name) {
  if (name.isEmpty()) return 0;
  std::lock_guard lock(g_namesMutex);
  for (size_t i = 0; i < g_names.size(); ++i) {
    // Registering a name again, in whatever case, gives the first number back, and the first
    // spelling stays the one used for the MIME type.
    if (g_names[i].compare(name, Qt::CaseInsensitive) == 0) return kFirstRegistered + static_cast<UINT>(i);
  }
  g_names.push_back(name);
  return kFirstRegistered + static_cast<UINT>(g_names.size() - 1);
}

int GetClipboardFormatName(UINT format, QString* name, int maxCount) {
  QString found = win::detail::RegisteredFormatName(format);
  if (found.isEmpty()) return 0;
  // maxCount includes room for a terminator: with 5, "Rich Text" is cut to "Rich" and 4 is
  // returned. Zero or less means no limit.
  if (maxCount > 0) found.truncate(maxCount - 1);
  if (name) *name = found;
  return static_cast<int>(found.size());
}

namespace win::detail {

QString RegisteredFormatName(UINT format) {
  std::lock_guard lock(g_namesMutex);
  // The lower bound is tested first because the unsigned subtraction would wrap for smaller
  // numbers.
  if (format < kFirstRegistered || format - kFirstRegistered >= g_names.size()) return QString();
  return g_names[format - kFirstRegistered];
}

QByteArray DropFilesBlock(const QStringList& paths, POINT point, bool nonClient) {
  QByteArray block(20, '\0');
  const DWORD offset = 20;
  const LONG fields[5] = {static_cast<LONG>(offset), point.x, point.y, nonClient ? 1 : 0, 1};
  std::memcpy(block.data(), fields, sizeof(fields));
  for (const QString& path : paths) {
    // A single three-letter path gives 20 + 6 + 2 bytes, and the closing NUL after the loop makes
    // 30.
    block += text::ToUtf16LE(path);
    block.append(2, '\0');
  }
  block.append(2, '\0');
  return block;
}

QStringList PathsOfDropFiles(const QByteArray& block, POINT* point, bool* nonClient) {
  if (block.size() < 20) return {};
  LONG fields[5];
  std::memcpy(fields, block.constData(), sizeof(fields));
  if (point) *point = POINT{fields[1], fields[2]};
  if (nonClient) *nonClient = fields[3] != 0;
  const qsizetype offset = fields[0];
  // The offset is read from the block itself, so it must lie past the header and inside the data
  // before it is used. The point and flag have been stored by then, even if the list comes back
  // empty.
  if (offset < 20 || offset > block.size()) return {};
  QStringList paths;
  if (fields[4]) {
    // The length is rounded down to whole two-byte units; an odd last byte is dropped.
    const QString names = text::FromUtf16LE(block.mid(offset, (block.size() - offset) & ~qsizetype{1}));
    for (const QString& name : names.split(QChar(u'\0'))) {
      if (name.isEmpty()) break;
      paths << name;
    }
  } else {
    for (const QByteArray& name : block.mid(offset).split('\0')) {
      if (name.isEmpty()) break;
      paths << text::FromAnsi(name);
    }
  }
  return paths;
}

void PutFormat(QMimeData& data, UINT format, const QByteArray& bytes, Transfer transfer) {
  switch (format) {
    case CF_TEXT:
      if (transfer == Transfer::DragAndDrop) {
        data.setData(kOwnTextType, bytes);
      } else {
        data.setText(text::FromAnsi(UpToNul(bytes)));
      }
      return;
    case CF_UNICODETEXT:
      data.setText(text::FromUtf16LE(bytes).section(QChar(u'\0'), 0, 0));
      return;
    case CF_HDROP: {
      QList<QUrl> urls;
      for (const QString& path : PathsOfDropFiles(bytes)) urls << QUrl::fromLocalFile(path);
      data.setUrls(urls);
      return;
    }
    default: {
      const QString name = RegisteredFormatName(format);
      if (!name.isEmpty()) data.setData(MimeOfRegistered(name), bytes);
      return;
    }
  }
}

std::optional<QByteArray> TakeFormat(const QMimeData& data, UINT format, Transfer transfer) {
  const bool files = data.hasUrls() && !data.urls().isEmpty() && data.urls().first().isLocalFile();
  switch (format) {
    case CF_TEXT:
      // The program's own block wins over the plain text, so a CF_TEXT drag within the program
      // gets its bytes back unconverted.
      if (data.hasFormat(kOwnTextType)) return data.data(kOwnTextType);
      if (!data.hasText() || (transfer == Transfer::DragAndDrop && files)) return std::nullopt;
      return WithNul(text::ToAnsi(data.text()));
    case CF_UNICODETEXT:
      if (!data.hasText() || (transfer == Transfer::DragAndDrop && files)) return std::nullopt;
      return text::ToUtf16LE(data.text()) + QByteArray(2, '\0');
    case CF_HDROP: {
      if (!files) return std::nullopt;
      QStringList paths;
      for (const QUrl& url : data.urls()) {
        // Only the first URL decides whether this counts as a file list; later URLs that are not
        // local are left out here.
        if (url.isLocalFile()) paths << url.toLocalFile();
      }
      return DropFilesBlock(paths, POINT{0, 0}, false);
    }
    default: {
      const QString name = RegisteredFormatName(format);
      if (name.isEmpty() || !data.hasFormat(MimeOfRegistered(name))) return std::nullopt;
      return data.data(MimeOfRegistered(name));
    }
  }
}

}  // namespace win::detail
