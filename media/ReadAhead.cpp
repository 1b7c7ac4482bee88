#include "media/ReadAhead.h"

#include "media/LibraryBatch.h"
#include "media/ScanController.h"

#include <algorithm>
#include <pthread.h>
#include <system_error>
#include <utility>

namespace {

// How far the readers may be ahead of the filing.
constexpr qsizetype kWindow = 512;
// The paths a reader takes at once: their lookups share one hold of the library lock, which a
// group of the filing may be holding.
constexpr qsizetype kReadTogether = 16;
// Readers besides the filing thread; a file's tags are most of its cost.
constexpr unsigned kMostReaders = 4;

unsigned Readers() {
  const unsigned cores = std::thread::hardware_concurrency();
  return std::clamp(cores / 2, 1u, kMostReaders);
}

}  // namespace

ReadAhead::ReadAhead(IScanController& controller, CLibraryBatch& batch, const QStringList& paths, int stampDate)
    : m_controller(controller),
      m_batch(batch),
      m_paths(paths),
      m_stampDate(stampDate),
      m_slots(static_cast<size_t>(std::min(kWindow, std::max<qsizetype>(paths.size(), 1)))),
      m_ready(m_slots.size(), 0) {}

ReadAhead::~ReadAhead() {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_stop = true;
  }
  m_changed.notify_all();
  // A scan that ends early may have a group open: a reader may be waiting for its lock.
  if (!m_readers.empty()) m_batch.Commit();
  for (std::thread& reader : m_readers) reader.join();
}

IMedia* ReadAhead::Add(qsizetype index, int noListUpdate) {
  if (m_readers.empty()) {
    for (unsigned n = 0; n < Readers(); ++n) {
      try {
        m_readers.emplace_back([this] { Read(); });
      } catch (const std::system_error&) {
        break;
      }
    }
  }
  m_currentRead = Take(index);
  m_current = index;
  m_batch.Open();
  IMedia* song = m_controller.FileLocalFile(m_currentRead, noListUpdate, m_stampDate);
  m_batch.Note(song);
  return song;
}

IMedia* ReadAhead::Known(qsizetype index) const { return index == m_current ? m_currentRead.known : nullptr; }

LocalFileRead ReadAhead::Take(qsizetype index) {
  const size_t slot = static_cast<size_t>(index) % m_slots.size();
  std::unique_lock<std::mutex> guard(m_lock);
  if (m_readers.empty()) {
    // No thread to spare: this one reads.
    guard.unlock();
    return std::move(m_controller.ReadLocalFiles(QStringList{m_paths[index]}, m_stampDate).front());
  }
  if (!m_ready[slot]) {
    // The readers look songs up in the library: the group goes before the filing waits.
    guard.unlock();
    m_batch.Commit();
    guard.lock();
    m_changed.wait(guard, [&] { return m_ready[slot] != 0; });
  }
  LocalFileRead read = std::move(m_slots[slot]);
  m_ready[slot] = 0;
  m_taken = index + 1;
  guard.unlock();
  m_changed.notify_all();
  return read;
}

void ReadAhead::Read() {
  pthread_setname_np(pthread_self(), "scan reader");
  const qsizetype window = static_cast<qsizetype>(m_slots.size());
  std::unique_lock<std::mutex> guard(m_lock);
  for (;;) {
    m_changed.wait(guard, [&] { return m_stop || m_next >= m_paths.size() || m_next < m_taken + window; });
    if (m_stop || m_next >= m_paths.size()) return;
    const qsizetype first = m_next;
    const qsizetype count = std::min({kReadTogether, m_paths.size() - first, m_taken + window - first});
    m_next += count;
    guard.unlock();
    std::vector<LocalFileRead> read = m_controller.ReadLocalFiles(m_paths.mid(first, count), m_stampDate);
    guard.lock();
    for (qsizetype i = 0; i < count; ++i) {
      const size_t slot = static_cast<size_t>(first + i) % m_slots.size();
      if (i < static_cast<qsizetype>(read.size())) m_slots[slot] = std::move(read[static_cast<size_t>(i)]);
      m_ready[slot] = 1;
    }
    m_changed.notify_all();
  }
}
