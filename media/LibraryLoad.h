#pragma once
// The start-up's read of the library (the song tables and the play statistics) on a thread of
// its own, so that it runs while the windows are made. User-interface thread.
//
// The databases are opened before the thread starts, so no other thread sees CVTConf's
// connections change. The thread holds the library lock for the whole read, from before Start
// returns: a locked library operation of another thread waits for the read to end. The
// windows, which are made meanwhile, do not reach the library; the tree is loaded after Join.

#include <thread>

class CVTMediaData;

class CLibraryLoad {
 public:
  CLibraryLoad() = default;
  // Joins: a start that ends early waits for the read before the library goes.
  ~CLibraryLoad();
  CLibraryLoad(const CLibraryLoad&) = delete;
  CLibraryLoad& operator=(const CLibraryLoad&) = delete;

  // A first start (no "AllMusic2.db") reads what statistics an open database holds at once;
  // else opens the databases and starts the read.
  void Start(CVTMediaData& library);
  // Waits for the read; at once when none runs.
  void Join();

 private:
  std::thread m_thread;
};
