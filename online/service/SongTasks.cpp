/*
 * Runs lyrics, cover and rating calls on service threads while holding a counted reference to the
 * song. The starters take that reference before the thread exists, so the caller may release its
 * own as soon as they return. If the start fails, the dropped job gives the reference back.
 */
#include "online/service/SongTasks.h"

#include "core/Trace.h"
#include "media/IMedia.h"
#include "online/service/CVTTaskWorker.h"
#include "online/service/ServiceThreads.h"
#include "online/service/TaskHost.h"

CMediaHolder::CMediaHolder(IMedia* song) : m_song(song) {
  if (m_song) m_song->AddRef();
}

CMediaHolder::~CMediaHolder() {
  if (m_song) m_song->Release();
}

int MediaTaskThreadProc(std::unique_ptr<MediaTask> task) {
  if (!task || !task->pHolder || !task->pHolder->Get()) return 0;
  IMedia* song = task->pHolder->Get();
  try {
    // Lyrics and cover are exclusive per task, so a song that needs both gets two tasks.
    if (task->nTask == kMediaTaskLyrics) {
      CVTTaskWorker().GetLyrics(song, 1);
    } else if (task->nTask == kMediaTaskCover) {
      // GetPicture runs first as the argument; if it throws, no cover result is posted.
      CVTTaskHost::PostCoverReady(song, CVTTaskWorker().GetPicture(song, kCoverPictureType));
    }
  } catch (...) {
    TraceW("StartMediaCommunic err! task:%d", task->nTask);
  }
  return 0;
}

bool StartMediaTask(int nTask, IMedia* song) {
  if (!song) return false;
  auto task = std::make_shared<MediaTask>();
  task->nTask = nTask;
  task->pHolder = std::make_unique<CMediaHolder>(song);
  // A job must be copyable: the record travels in a shared pointer and is handed over whole.
  return CVTServiceThreads::Start([task] { MediaTaskThreadProc(std::make_unique<MediaTask>(std::move(*task))); });
}

int RateSongThreadProc(IMedia* song) {
  if (song) CVTTaskWorker().AddSongScore(song);
  return 0;
}

bool StartRateSongThread(IMedia* song) {
  if (!song) return false;
  auto holder = std::make_shared<CMediaHolder>(song);
  // The captured holder keeps the raw pointer valid for the whole call.
  return CVTServiceThreads::Start([holder] { RateSongThreadProc(holder->Get()); });
}
