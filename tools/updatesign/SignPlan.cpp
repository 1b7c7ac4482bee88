#include "SignPlan.h"

#include "core/UpdateListReader.h"
#include "core/UpdateSignature.h"
#include "core/UpdateVersion.h"
#include "platform/os/SafeWrite.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <optional>

namespace {

constexpr int kDeleteType = 3;  // an entry that downloads nothing
constexpr int kMaxEntries = 100000;

struct ListedEntry {
  int type = 0;
  QString name;
  QString folder;
  QString url;
  qint64 size = 0;
};

struct UpdateList {
  QString version;
  QList<ListedEntry> entries;
};

bool IsNumber(const QString& text) {
  if (text.isEmpty()) return false;
  for (const QChar c : text) {
    if (c < u'0' || c > u'9') return false;
  }
  return true;
}

// The list the bytes hold, read as the updater reads it; nothing when they hold none (no
// version, no number of entries, or fewer entries than it announces).
std::optional<UpdateList> ReadList(const QByteArray& bytes) {
  CUpdateListReader reader;
  reader.Load(bytes);
  UpdateList list;
  list.version = reader.ReadVersion();
  const QString count = reader.NextValue();
  if (list.version.isEmpty() || !IsNumber(count) || count.size() > 6 || count.toInt() > kMaxEntries) {
    return std::nullopt;
  }
  for (int i = 0, n = count.toInt(); i < n; ++i) {
    if (reader.AtEnd()) return std::nullopt;
    reader.SkipLines(1);
    ListedEntry entry;
    entry.type = AtoiValue(reader.NextValue());
    entry.name = reader.NextValue();
    entry.url = reader.NextValue();
    entry.folder = reader.NextValue();
    entry.size = AtoiValue(reader.NextValue());
    list.entries.append(entry);
  }
  return list;
}

// The last part of the address's path, decoded: the name the file has on the publisher's server.
QString ServedName(const QString& url) {
  qsizetype end = 0;
  while (end < url.size() && url[end] != u'?' && url[end] != u'#') ++end;
  const QString path = url.left(end);
  return QUrl::fromPercentEncoding(path.mid(path.lastIndexOf(u'/') + 1).toUtf8());
}

// Reads the files (a list whole, the others not) and finds the one update list among them.
bool FindList(const QStringList& files, QList<QByteArray>& contents, int& listIndex, std::optional<UpdateList>& list,
              QString& error) {
  contents.clear();
  listIndex = -1;
  list.reset();
  for (int i = 0; i < files.size(); ++i) {
    QFile file(files[i]);
    // A list is small; the other files are only hashed, piece by piece.
    QByteArray head;
    if (!file.open(QIODevice::ReadOnly)) {
      error = QStringLiteral("cannot read %1").arg(files[i]);
      return false;
    }
    if (file.size() <= kMaxUpdateListBytes) head = file.readAll();
    if (file.error() != QFileDevice::NoError) {
      error = QStringLiteral("cannot read %1").arg(files[i]);
      return false;
    }
    contents.append(head);
    if (std::optional<UpdateList> read = ReadList(head)) {
      if (list) {
        error = QStringLiteral("%1 and %2 both read as update lists: sign one list with its files at a time")
                    .arg(files[listIndex], files[i]);
        return false;
      }
      list = std::move(read);
      listIndex = i;
    }
  }
  if (!list) {
    error = QStringLiteral("none of the files is an update list: name the list together with its files");
    return false;
  }
  return true;
}

}  // namespace

bool MarkListRequired(const QStringList& files, QString& error) {
  QList<QByteArray> contents;
  int listIndex = -1;
  std::optional<UpdateList> list;
  if (!FindList(files, contents, listIndex, list, error)) return false;
  const QByteArray marked = MarkUpdateListRequired(contents[listIndex]);
  if (marked != contents[listIndex] && !os::WriteFileAtomically(files[listIndex], marked)) {
    error = QStringLiteral("cannot write %1").arg(files[listIndex]);
    return false;
  }
  return true;
}

bool PlanSignatures(const QStringList& files, QList<SignedFile>& plan, QString& error) {
  plan.clear();
  QList<QByteArray> contents;
  int listIndex = -1;
  std::optional<UpdateList> list;
  if (!FindList(files, contents, listIndex, list, error)) return false;
  if (CompareUpdateVersion(list->version, QString()) == UpdateVersionOrder::Invalid) {
    error = QStringLiteral("the list's version \"%1\" is not one the updater takes (numbers separated by points, "
                           "at most %2 characters)")
                .arg(list->version)
                .arg(kMaxUpdateVersionBytes);
    return false;
  }

  QList<int> fileOfEntry(list->entries.size(), -1);
  for (int i = 0; i < files.size(); ++i) {
    if (i == listIndex) {
      plan.append({files[i], UpdateListStatement(UpdateDigest(contents[i]))});
      continue;
    }
    const QString name = QFileInfo(files[i]).fileName();
    int match = -1;
    for (int e = 0; e < list->entries.size(); ++e) {
      const ListedEntry& entry = list->entries[e];
      if (entry.type == kDeleteType || ServedName(entry.url) != name) continue;
      if (match >= 0) {
        error = QStringLiteral("%1 is the download of two entries (%2 and %3): give them addresses of their own")
                    .arg(files[i], list->entries[match].url, entry.url);
        return false;
      }
      match = e;
    }
    if (match < 0) {
      error = QStringLiteral("%1 is the download of no entry of %2").arg(files[i], files[listIndex]);
      return false;
    }
    if (fileOfEntry[match] >= 0) {
      error = QStringLiteral("%1 and %2 are both the download of %3").arg(files[fileOfEntry[match]], files[i],
                                                                           list->entries[match].url);
      return false;
    }
    fileOfEntry[match] = i;
    const ListedEntry& entry = list->entries[match];
    // The updater stops a download at the size its entry gives.
    if (const qint64 size = QFileInfo(files[i]).size(); size > entry.size) {
      error = QStringLiteral("%1 has %2 bytes, but the list gives its entry the size %3: the updater would refuse it")
                  .arg(files[i])
                  .arg(size)
                  .arg(entry.size);
      return false;
    }
    const QByteArray digest = UpdateFileDigest(files[i]);
    if (digest.isEmpty()) {
      error = QStringLiteral("cannot read %1").arg(files[i]);
      return false;
    }
    plan.append({files[i], UpdateEntryStatement(list->version, entry.folder, entry.name, digest)});
  }
  for (int e = 0; e < list->entries.size(); ++e) {
    if (list->entries[e].type != kDeleteType && fileOfEntry[e] < 0) {
      error = QStringLiteral("no file given for the entry %1 (%2)").arg(list->entries[e].name, list->entries[e].url);
      return false;
    }
  }
  return true;
}
