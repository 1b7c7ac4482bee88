#pragma once
// The files a scan found, read a stretch at a time without the library lock (their tags are
// most of a scan's work, and a file on a cold disk may take long), then filed one by one in a
// batch's group: the library lock is held while songs are filed and committed, never while a
// file is read.
//
// Threading: one object belongs to one thread.

#include "media/LocalFileAdder.h"

#include <QStringList>
#include <vector>

class CLibraryBatch;
class IMedia;
class IScanController;

class ReadAhead {
 public:
  ReadAhead(IScanController& controller, CLibraryBatch& batch, const QStringList& paths, int stampDate)
      : m_controller(controller), m_batch(batch), m_paths(paths), m_stampDate(stampDate) {}

  // The song of the path at `index` (taken in order), filed as AddLocalFile would file it.
  IMedia* Add(qsizetype index, int noListUpdate);
  // After Add(index): the song the library held for that path before (its song unchanged), or
  // nullptr when it was new or none.
  IMedia* Known(qsizetype index) const;

 private:
  void ReadFrom(qsizetype index);
  bool Holds(qsizetype index) const {
    return index >= m_first && index < m_first + static_cast<qsizetype>(m_read.size());
  }

  IScanController& m_controller;
  CLibraryBatch& m_batch;
  const QStringList& m_paths;
  const int m_stampDate;
  qsizetype m_first = 0;
  std::vector<LocalFileRead> m_read;
};
