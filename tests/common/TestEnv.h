#pragma once
// A private home for one test: HOME, XDG_DATA_HOME, XDG_RUNTIME_DIR and XDG_CONFIG_HOME point
// into a fresh temporary folder, so no test touches the real user's files. Restored on exit.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <map>

class ScopedTestHome {
 public:
  ScopedTestHome();
  ~ScopedTestHome();
  ScopedTestHome(const ScopedTestHome&) = delete;
  ScopedTestHome& operator=(const ScopedTestHome&) = delete;

  // The temporary folder, with a trailing '/'.
  QString Path() const;

 private:
  QTemporaryDir m_dir;
  std::map<QByteArray, QByteArray> m_saved;
  std::map<QByteArray, bool> m_wasSet;
};

// Writes `bytes` to `path`, creating parent folders. Returns false on failure.
bool WriteFileBytes(const QString& path, const QByteArray& bytes);
// The whole content of `path`, empty when it cannot be read.
QByteArray ReadFileBytes(const QString& path);
// The source tree's folder of committed fixtures, with a trailing '/'.
QString FixtureFolder();
