/*
 * Records name changes in one folder through a non-blocking inotify descriptor. The constructor
 * opens the descriptor and adds the watch, and Take drains what the kernel has queued since then.
 */
#include "FolderWatch.h"

#include <QFile>
#include <sys/inotify.h>
#include <unistd.h>

FolderWatch::FolderWatch(const QString& folder) {
  m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  // m_watch stays -1, so Watching is false.
  if (m_fd < 0) return;
  m_watch = inotify_add_watch(m_fd, QFile::encodeName(folder).constData(),
                              IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_ATTRIB);
}

FolderWatch::~FolderWatch() {
  if (m_fd >= 0) close(m_fd);
}

QStringList FolderWatch::Take() {
  QStringList events;
  alignas(inotify_event) char buffer[4096];
  // With nothing queued, read fails at once instead of blocking, which ends the loop.
  for (ssize_t n; m_fd >= 0 && (n = read(m_fd, buffer, sizeof buffer)) > 0;) {
    for (char* p = buffer; p < buffer + n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(p);
      const QString name = QString::fromUtf8(event->name);
      if (event->mask & IN_CREATE) events.append(QStringLiteral("created ") + name);
      if (event->mask & IN_MOVED_FROM) events.append(QStringLiteral("moved away ") + name);
      if (event->mask & IN_MOVED_TO) events.append(QStringLiteral("moved in ") + name);
      if (event->mask & IN_DELETE) events.append(QStringLiteral("deleted ") + name);
      if (event->mask & IN_ATTRIB) events.append(QStringLiteral("changed mode of ") + name);
      // Records vary in length, as len counts the name with its padding.
      p += sizeof(inotify_event) + event->len;
    }
  }
  return events;
}
