#include "common/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace {
const QByteArray kVars[] = {"HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME"};
}

ScopedTestHome::ScopedTestHome() {
  const QString base = m_dir.path();
  for (const QByteArray& var : kVars) {
    m_wasSet[var] = qEnvironmentVariableIsSet(var.constData());
    m_saved[var] = qgetenv(var.constData());
  }
  QDir().mkpath(base + QStringLiteral("/home/.local/share"));
  QDir().mkpath(base + QStringLiteral("/home/.config"));
  QDir().mkpath(base + QStringLiteral("/run"));
  ::chmod(QFile::encodeName(base + QStringLiteral("/run")).constData(), 0700);
  qputenv("HOME", QFile::encodeName(base + QStringLiteral("/home")));
  qputenv("XDG_DATA_HOME", QFile::encodeName(base + QStringLiteral("/home/.local/share")));
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(base + QStringLiteral("/home/.config")));
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(base + QStringLiteral("/run")));
}

ScopedTestHome::~ScopedTestHome() {
  for (const QByteArray& var : kVars) {
    if (m_wasSet[var]) qputenv(var.constData(), m_saved[var]);
    else qunsetenv(var.constData());
  }
}

QString ScopedTestHome::Path() const { return m_dir.path() + u'/'; }

bool WriteFileBytes(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  return f.write(bytes) == bytes.size();
}

QByteArray ReadFileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString FixtureFolder() {
  return qEnvironmentVariable("SONVIA_SOURCE_DIR") + QStringLiteral("/tests/fixtures/");
}
