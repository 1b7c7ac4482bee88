#pragma once
// The new content of one installed file, written under a temporary name in the target's own
// folder (so on the target's file system) and complete, synced and with its final mode before
// it takes the target's name in one rename: at every moment the target is the old file or the
// whole new one, and a new program image is runnable from its first moment there. A staged
// file that is never placed is removed again. Worker thread (any thread); one owner.

#include <QString>

class CStagedFile {
 public:
  explicit CStagedFile(QString target);
  ~CStagedFile();
  CStagedFile(CStagedFile&& other) noexcept;
  CStagedFile& operator=(CStagedFile&&) = delete;
  CStagedFile(const CStagedFile&) = delete;
  CStagedFile& operator=(const CStagedFile&) = delete;

  // Creates the temporary file, with the mode of `modeOf` when that exists, else the mode a
  // new file gets. False when it cannot be made.
  bool Open(const QString& modeOf);
  bool Write(const char* data, qint64 size);
  // Syncs and closes the file and makes a program image runnable (KeepProgramImageRunnable).
  // False when its bytes did not all reach the disk.
  bool Finish();
  // Renames the finished file over the target. False when it could not.
  bool Place();

 private:
  void Discard();

  QString m_target;
  QString m_temporary;  // empty once placed or discarded
  int m_fd = -1;
  bool m_failed = false;
};
