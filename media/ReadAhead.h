#pragma once
// The files a scan found, read ahead of their filing by a few threads of the object's own
// (their tags are most of a scan's work, and a file on a cold disk may take long) and filed one
// by one in a batch's group, in the order found: the library lock is held while songs are filed
// and committed, never while a file is read, and a group is committed before the filing waits
// for a file still being read.
//
// Threading: one object belongs to one thread, which calls Add for the paths in their order;
// the readers start at the first Add and are stopped and joined by the destructor, which
// commits the batch's open group first. The controller's ReadLocalFiles must serve several
// threads at once.

#include "media/LocalFileAdder.h"

#include <QStringList>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

class CLibraryBatch;
class IMedia;
class IScanController;

class ReadAhead {
 public:
  ReadAhead(IScanController& controller, CLibraryBatch& batch, const QStringList& paths, int stampDate);
  ~ReadAhead();
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // The song of the path at `index` (the next one: 0, 1, 2, ...), filed as AddLocalFile would
  // file it.
  IMedia* Add(qsizetype index, int noListUpdate);
  // After Add(index): the song the library held for that path before (its song unchanged), or
  // nullptr when it was new or none.
  IMedia* Known(qsizetype index) const;

 private:
  // A reader's loop: the next path not taken yet, while it is at most a window ahead of the
  // filing.
  void Read();
  // Waits for the path at `index` to be read and takes what was read.
  LocalFileRead Take(qsizetype index);

  IScanController& m_controller;
  CLibraryBatch& m_batch;
  const QStringList& m_paths;
  const int m_stampDate;

  std::mutex m_lock;
  std::condition_variable m_changed;
  std::vector<LocalFileRead> m_slots;  // path i in slot i % size
  std::vector<char> m_ready;           // whether slot i % size holds path i
  qsizetype m_next = 0;                // the next path for a reader
  qsizetype m_taken = 0;               // the paths below it are taken by the filing
  bool m_stop = false;
  std::vector<std::thread> m_readers;

  // Of the filing thread: the path last filed and what was read of it.
  qsizetype m_current = -1;
  LocalFileRead m_currentRead;
};
