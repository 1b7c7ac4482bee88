#include "media/PageCheck.h"

#include "core/StartupTrace.h"
#include "media/DataFiles.h"

#include <pthread.h>
#include <utility>

CPageCheck::CPageCheck(QStringList paths) : m_paths(std::move(paths)) {
  m_thread = std::thread([this] {
    pthread_setname_np(pthread_self(), "page check");
    for (const QString& path : m_paths)
      if (IsDamage(CheckPages(path))) m_damaged << path;
    TraceStartupPhase(startup_phase::kDataFilesChecked);
  });
}

CPageCheck::~CPageCheck() {
  if (m_thread.joinable()) m_thread.join();
}

QStringList CPageCheck::Damaged() {
  if (m_thread.joinable()) m_thread.join();
  return m_damaged;
}
