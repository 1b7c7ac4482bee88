#include "media/FileFinder.h"

#include "media/ScanExclusions.h"

#include <QFile>
#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <memory>
#include <sys/stat.h>
#include <vector>

struct CFileFinder::Entry {
  QByteArray rawName;  // as the file system holds it
  QString name;
  unsigned char type;  // DT_* of readdir, DT_UNKNOWN when it did not tell
};

namespace {

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

// The masks of a mask list: split at "|" while the remaining text has at least 3 characters.
QList<QByteArray> SplitMasks(const QString& maskList) {
  QList<QByteArray> masks;
  QStringView rest(maskList);
  while (rest.size() >= 3) {
    const qsizetype bar = rest.indexOf(u'|');
    masks << QFile::encodeName((bar < 0 ? rest : rest.left(bar)).toString());
    rest = bar < 0 ? QStringView() : rest.mid(bar + 1);
  }
  return masks;
}

// A Windows mask: "*" and "?" wildcards, letter case ignored; "*.*" and "*" take every name.
bool MatchesMask(const QByteArray& mask, const QByteArray& name) {
  if (mask == "*.*" || mask == "*") return true;
  return fnmatch(mask.constData(), name.constData(), FNM_CASEFOLD) == 0;
}

bool IsSkippedFolderName(const QString& name, const QStringList& exclusions) {
  return IsExcludedFolderName(name, exclusions) || name.compare(u"windows", Qt::CaseInsensitive) == 0 ||
         name.startsWith(u'$');
}

}  // namespace

CFileFinder::~CFileFinder() = default;

int CFileFinder::GetFileCount() const { return static_cast<int>(m_paths.size()); }

QString CFileFinder::GetFilePath(int index) const {
  return index >= 0 && index < m_paths.size() ? m_paths.at(index) : QString();
}

int CFileFinder::FindFiles(ScanOptions& options) {
  options.baseFolder = AddPathSeparator(options.baseFolder, true);
  struct stat base {};
  if (stat(QFile::encodeName(options.baseFolder).constData(), &base) == 0)
    Search(options, base.st_dev, g_scanExclusions.Patterns());
  else
    m_lastFolder = options.baseFolder;
  return GetFileCount();
}

void CFileFinder::Search(ScanOptions& options, unsigned long long device, const QStringList& exclusions) {
  const QString& base = options.baseFolder;
  DirHandle dir(opendir(QFile::encodeName(base).constData()));
  std::vector<Entry> entries;
  if (dir) {
    while (const dirent* d = readdir(dir.get())) {
      const QByteArray raw(d->d_name);
      if (raw == "." || raw == "..") continue;
      entries.push_back({raw, QFile::decodeName(raw), d->d_type});
    }
  }
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    const int byCase = a.name.compare(b.name, Qt::CaseInsensitive);
    return byCase != 0 ? byCase < 0 : a.name < b.name;
  });
  const int fd = dir ? dirfd(dir.get()) : -1;
  // What the entry is, without following a symbolic link.
  auto linkStat = [fd](const Entry& e, struct stat* st) { return fstatat(fd, e.rawName.constData(), st, AT_SYMLINK_NOFOLLOW) == 0; };

  if (options.recursive && options.depth != 0) {
    --options.depth;
    for (const Entry& e : entries) {
      if (Aborted()) return;
      if (e.type != DT_DIR && e.type != DT_UNKNOWN) continue;
      struct stat st {};
      if (!linkStat(e, &st) || !S_ISDIR(st.st_mode)) continue;
      if (IsSkippedFolderName(e.name, exclusions)) continue;
      if (static_cast<unsigned long long>(st.st_dev) != device) continue;
      const bool hidden = e.name.startsWith(u'.');
      if (hidden && !options.includeHiddenFolders) continue;
      ScanOptions sub;
      sub.optionBits = options.optionBits;
      sub.maskList = options.maskList;
      sub.recursive = options.recursive;
      sub.depth = options.depth;
      sub.minSize = options.minSize;
      sub.maxSize = options.maxSize;
      sub.includeHiddenFolders = options.includeHiddenFolders;
      sub.includeFolders = options.includeFolders;
      sub.FindArchiveFiles();
      sub.baseFolder = base + e.name + u'/';
      Search(sub, device, exclusions);
    }
  }

  for (const QByteArray& mask : SplitMasks(options.maskList)) {
    for (const Entry& e : entries) {
      if (Aborted()) return;
      if (!MatchesMask(mask, e.rawName)) continue;
      // Files are taken through symbolic links; a folder reached through one is not reported.
      struct stat st {};
      if (fstatat(fd, e.rawName.constData(), &st, 0) != 0) continue;
      const bool isFolder = S_ISDIR(st.st_mode);
      if (isFolder) {
        struct stat own {};
        if (!options.includeFolders || !linkStat(e, &own) || !S_ISDIR(own.st_mode)) continue;
      } else if (!S_ISREG(st.st_mode)) {
        continue;  // devices, pipes, sockets
      }
      if (options.optionBits & ScanOptions::kSizeFilter) {
        const std::uint64_t size = isFolder ? 0 : static_cast<std::uint64_t>(st.st_size);
        if (size < options.minSize || size > options.maxSize) continue;
      }
      m_paths << base + e.name;
    }
  }
  m_lastFolder = base;
}
