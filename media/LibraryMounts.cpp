#include "media/LibraryMounts.h"

#include "platform/os/Drives.h"
#include "platform/os/SafeWrite.h"

#include <QFile>
#include <QSet>
#include <algorithm>

namespace {

bool Inside(const QString& path, const QString& folder) {
  if (folder == u"/") return path.startsWith(u'/');
  return path.startsWith(folder) && (path.size() == folder.size() || path[folder.size()] == u'/');
}

QStringList ReadRecord(const QString& file) {
  QFile record(file);
  if (file.isEmpty() || !record.open(QIODevice::ReadOnly)) return {};
  QStringList folders;
  for (const QByteArray& line : record.readAll().split('\n'))
    if (line.startsWith('/')) folders << QString::fromUtf8(line);
  return folders;
}

}  // namespace

LibraryMounts LibraryMounts::Current(const QString& dataFolder) {
  return LibraryMounts(os::MountedFolders(), os::ConfiguredMountFolders(), dataFolder + kLibraryMountsFile);
}

LibraryMounts::LibraryMounts(QStringList mounted, QStringList known, QString recordFile)
    : m_mounted(std::move(mounted)), m_known(std::move(known)), m_recordFile(std::move(recordFile)) {
  m_remembered = ReadRecord(m_recordFile);
  m_known += m_remembered;
}

QString LibraryMounts::HolderOf(const QString& path) const {
  QString holder;
  for (const QStringList* folders : {&m_mounted, &m_known})
    for (const QString& folder : *folders)
      if (folder.size() > holder.size() && Inside(path, folder)) holder = folder;
  return holder;
}

bool LibraryMounts::IsAway(const QString& folder) {
  const auto known = m_away.constFind(folder);
  if (known != m_away.cend()) return known.value();
  const QString holder = HolderOf(folder);
  const bool away = !holder.isEmpty() && !m_mounted.contains(holder);
  m_away.insert(folder, away);
  return away;
}

bool LibraryMounts::Remember(const QStringList& songPaths) {
  if (m_recordFile.isEmpty()) return true;
  QSet<QString> seenFolders;
  QStringList holders;
  for (const QString& path : songPaths) {
    const QString folder = path.left(path.lastIndexOf(u'/'));
    if (seenFolders.contains(folder)) continue;
    seenFolders.insert(folder);
    const QString holder = HolderOf(folder);
    if (!holder.isEmpty() && holder != u"/" && !holders.contains(holder)) holders << holder;
  }
  return Write(holders);
}

bool LibraryMounts::Add(const QString& songPath) {
  if (m_recordFile.isEmpty()) return true;
  const QString holder = HolderOf(songPath.left(songPath.lastIndexOf(u'/')));
  if (holder.isEmpty() || holder == u"/" || m_remembered.contains(holder)) return true;
  return Write(m_remembered + QStringList{holder});
}

bool LibraryMounts::Write(QStringList holders) {
  std::sort(holders.begin(), holders.end());
  if (holders == m_remembered) return true;
  if (holders.isEmpty() && !QFile::exists(m_recordFile)) return true;
  QByteArray text;
  for (const QString& holder : holders) text += holder.toUtf8() + '\n';
  if (!os::WriteFileAtomically(m_recordFile, text)) return false;
  m_remembered = holders;
  return true;
}
