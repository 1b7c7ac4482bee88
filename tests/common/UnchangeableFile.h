#pragma once
// A file that nobody may change, root included (the immutable attribute, chattr +i), for as long
// as the object lives. Setting the attribute needs root of the machine and a file system that
// keeps it.

#include <QString>

class UnchangeableFile {
 public:
  explicit UnchangeableFile(const QString& path) : m_path(path) {}
  // Clears the attribute again when Set gave it.
  ~UnchangeableFile();
  UnchangeableFile(const UnchangeableFile&) = delete;
  UnchangeableFile& operator=(const UnchangeableFile&) = delete;

  // Gives the file the attribute: false when it could not be given.
  bool Set();

 private:
  bool Change(bool unchangeable);

  QString m_path;
  bool m_set = false;
};
