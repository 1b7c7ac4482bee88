#pragma once
// The start-up's check and read of the library (the database files, then the song tables and
// the play statistics, while every page of the files is checked beside them;
// CVTMediaData::LoadAtStart) on a thread of its own, so that it runs while the windows are made.
// Start and Join on the user-interface thread.
//
// The thread checks the files (a damaged one is repaired there) and opens the databases: the
// windows, which are made meanwhile, reach neither the library nor CVTConf's connections, and no
// other thread uses them before Join. The thread holds the library lock for its whole run, from
// before Start returns: a locked library operation of another thread waits for it to end. The
// tree is loaded after Join.

#include <thread>

class CVTMediaData;

class CLibraryLoad {
 public:
  CLibraryLoad() = default;
  // Joins: a start that ends early waits for the read before the library goes.
  ~CLibraryLoad();
  CLibraryLoad(const CLibraryLoad&) = delete;
  CLibraryLoad& operator=(const CLibraryLoad&) = delete;

  // Starts the check and the read (on a first start, without "AllMusic2.db", the check alone).
  void Start(CVTMediaData& library);
  // Waits for the read; at once when none runs.
  void Join();

 private:
  std::thread m_thread;
};
