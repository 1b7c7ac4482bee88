#pragma once
// The updater's folder archive (the download of a type-2 entry): records from the start to
// the end of the file, integers 32-bit little-endian, names in the ANSI code page without a
// terminator and at most 259 bytes long:
//   0  enter a folder:  name length, name          (the folder is made when missing)
//   1  a file:          name length, name, data size, data bytes
//   2  leave a folder:  nothing
// The end of the file where a tag would begin ends the archive. An archive closes each folder
// after its contents, the top one included; nothing may follow that last leave record.
// Worker thread (any thread).

#include <QByteArray>
#include <QString>

class CFolderArchive {
 public:
  static constexpr qsizetype kMaxNameBytes = 259;
  enum : int { kUnpacked = 1, kNotWritten = 0, kRefused = -1 };

  // Unpacks `archivePath` into `targetFolder` (made, one level only, when missing). Files are
  // created or replaced whole. kUnpacked; kRefused for an archive that is no good: an unknown
  // tag, a name that leaves the current folder (absolute, a drive letter, a ".." component), a
  // record after the one that closes the target, a record cut short; kNotWritten when the
  // archive cannot be read or a folder or file cannot be written (trying again may help).
  static int Unpack(const QString& archivePath, const QString& targetFolder);

  // The archive of `folder`'s files and subfolders (links are not followed), for the
  // publisher's packer and the stand-in service. False when something cannot be read or a
  // name is too long.
  static bool Pack(const QString& folder, QByteArray& archive);
};
