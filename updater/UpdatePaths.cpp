#include "updater/UpdatePaths.h"

#include <QStringList>

namespace {

bool IsSeparator(QChar c) { return c == u'/' || c == u'\\'; }

}  // namespace

bool IsContainedPath(const QString& path) {
  if (path.contains(QChar(0))) return false;
  if (!path.isEmpty() && IsSeparator(path.front())) return false;
  // "c:\x" and "c:x" both name a drive.
  if (path.size() >= 2 && path[1] == u':' && path[0].isLetter()) return false;
  QString unified = path;
  unified.replace(u'\\', u'/');
  for (const QString& component : unified.split(u'/')) {
    if (component == QStringLiteral("..")) return false;
  }
  return true;
}

bool IsPlainFileName(const QString& name) {
  if (name.isEmpty() || name == QStringLiteral(".") || !IsContainedPath(name)) return false;
  for (const QChar c : name) {
    if (IsSeparator(c)) return false;
  }
  return true;
}

QString JoinUnder(const QString& base, const QString& relative) {
  QString tail = relative;
  tail.replace(u'\\', u'/');
  while (tail.endsWith(u'/')) tail.chop(1);
  return tail.isEmpty() ? base : base + u'/' + tail;
}
