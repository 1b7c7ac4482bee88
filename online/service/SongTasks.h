#pragma once
// The threads of song tasks: the lyrics and the cover of a song that starts to play, and the
// rating the user gave it. Each runs one CVTTaskWorker call on a tracked service thread
// (CVTServiceThreads), which nobody waits for until the exit. The starters are safe from any
// thread; the song stays alive for the task through a reference of its own.

#include <memory>

class IMedia;

// One counted reference to a song item: taken when the holder is built, released when it goes.
class CMediaHolder {
 public:
  explicit CMediaHolder(IMedia* song);
  ~CMediaHolder();
  CMediaHolder(const CMediaHolder&) = delete;
  CMediaHolder& operator=(const CMediaHolder&) = delete;

  IMedia* Get() const { return m_song; }

 private:
  IMedia* m_song;
};

// The kinds of song task with work here (kind 5, the play log, has none).
inline constexpr int kMediaTaskLyrics = 3;
inline constexpr int kMediaTaskCover = 4;
// The picture type of the cover task.
inline constexpr int kCoverPictureType = 2;

struct MediaTask {
  int nTask = 0;
  std::unique_ptr<CMediaHolder> pHolder;
};

// Runs one song task: 3 CVTTaskWorker::GetLyrics (notify 1); 4 CVTTaskWorker::GetPicture
// (picture type 2), then CVTTaskHost::PostCoverReady with its result. Another kind, or a task
// without song, does nothing. An exception of the call is traced "StartMediaCommunic err!
// task:%d". The song's reference and the record go with `task`. Returns 0.
int MediaTaskThreadProc(std::unique_ptr<MediaTask> task);
// Starts MediaTaskThreadProc for `song` without waiting (CMainDlg::PlayMedia: kind 4 when the
// song starts, then 3). False for no song or when no thread could be started.
bool StartMediaTask(int nTask, IMedia* song);

// Sends the song's rating (CVTTaskWorker::AddSongScore); nothing for no song. Returns 0.
int RateSongThreadProc(IMedia* song);
// Starts RateSongThreadProc for `song` (the main window's star buttons, after the rating is
// stored in the record) without waiting. False for no song or when no thread could be started.
bool StartRateSongThread(IMedia* song);
