#pragma once
// Which file system holds each of the library's songs, and whether it is there: a song whose
// file is gone leaves the library only while the file system that held it is mounted. A drive
// that is away keeps its songs, with their statistics, for the start that finds it again, even
// when its mount folder stays behind empty ("/mnt/music" with nothing mounted on it).
//
// The mount folders that held library songs are kept in the data folder's "LibraryMounts.txt"
// (one folder a line, UTF-8), so that a drive the player saw is known while it is away; the
// folders /etc/fstab mounts count as well. One thread at a time.

#include <QHash>
#include <QString>
#include <QStringList>

inline const QString kLibraryMountsFile = QStringLiteral("LibraryMounts.txt");

class LibraryMounts {
 public:
  // The machine's mounts now and those remembered in `dataFolder`.
  static LibraryMounts Current(const QString& dataFolder);
  // `mounted`: the folders mounted now; `known`: other folders that take file systems.
  LibraryMounts(QStringList mounted, QStringList known, QString recordFile = QString());

  // True when the file system that holds `folder` is not mounted now. Cached by folder.
  bool IsAway(const QString& folder);
  // Keeps in the record the mount folders (but "/") that hold any of these files; writes it
  // only when that changes. False when it cannot be written.
  bool Remember(const QStringList& songPaths);
  // Adds to the record the mount folder (but "/") that holds this file, when it is not there
  // yet, so that a song filed during a run is known at the next start even when its drive goes
  // before the exit. False when the record cannot be written.
  bool Add(const QString& songPath);

 private:
  // The innermost mount folder, mounted or known, that `path` lies in.
  QString HolderOf(const QString& path) const;
  // Writes `holders` (sorted) as the record unless it holds them already.
  bool Write(QStringList holders);

  QStringList m_mounted;
  QStringList m_known;
  QStringList m_remembered;  // as the record holds them
  QString m_recordFile;
  QHash<QString, bool> m_away;
};
