#pragma once
// The updater's folder archive (the download of a type-2 entry): records from the start to
// the end of the file, integers 32-bit little-endian, names in the ANSI code page without a
// terminator and at most 259 bytes long:
//   0  enter a folder:  name length, name          (the folder is made when missing)
//   1  a file:          name length, name, data size, data bytes
//   2  leave a folder:  nothing
// The end of the file where a tag would begin ends the archive. An archive closes each folder
// after its contents, the top one included; nothing may follow that last leave record.
// An archive installs whole or not at all: it is read and checked to its end before anything
// of it is written, and its files take their names only once every one of them is written.
// Worker thread (any thread); one object per unpack.

#include <QByteArray>
#include <QString>
#include <vector>

class CFolderArchive {
 public:
  static constexpr qsizetype kMaxNameBytes = 259;
  enum : int { kUnpacked = 1, kNotWritten = 0, kRefused = -1 };

  // Reads the whole archive and checks every record; nothing is written. kUnpacked when it is
  // good; kRefused for an archive that is no good: an unknown tag, a name that leaves the
  // current folder (absolute, a drive letter, a ".." component), a record after the one that
  // closes the target, a record cut short; kNotWritten when it cannot be read.
  int Load(const QString& archivePath);
  // Writes the loaded archive into `targetFolder` (made, one level only, when missing): its
  // folders are made, each file is written whole beside its place (CStagedFile), and once all
  // are, they replace what was there. kUnpacked; kNotWritten when a folder or file cannot be
  // written (nothing then replaced an old file, unless a file could not take its name after
  // the others were all written; trying again may help).
  int WriteInto(const QString& targetFolder) const;
  // What in `targetFolder` would keep the loaded archive from being written there: the first
  // path where it makes a folder and a file is, or writes a file and a folder is. Empty when
  // there is none. Nothing is written.
  QString Blocker(const QString& targetFolder) const;
  // Load, then WriteInto.
  static int Unpack(const QString& archivePath, const QString& targetFolder);

  // The archive of `folder`'s files and subfolders (links are not followed), for the
  // publisher's packer and the stand-in service. False when something cannot be read or a
  // name is too long.
  static bool Pack(const QString& folder, QByteArray& archive);

 private:
  struct Record {
    bool folder = false;
    QString path;  // under the target, starting with '/'
    qsizetype offset = 0;  // a file's data in m_bytes
    qsizetype size = 0;
  };

  QByteArray m_bytes;
  std::vector<Record> m_records;
};
