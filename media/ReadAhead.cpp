#include "media/ReadAhead.h"

#include "media/LibraryBatch.h"
#include "media/ScanController.h"

#include <chrono>

namespace {

constexpr qsizetype kMaxFiles = 512;
constexpr auto kMaxReading = std::chrono::milliseconds(50);

}  // namespace

IMedia* ReadAhead::Add(qsizetype index, int noListUpdate) {
  if (!Holds(index)) ReadFrom(index);
  m_batch.Open();
  IMedia* song = m_controller.FileLocalFile(m_read[static_cast<size_t>(index - m_first)], noListUpdate, m_stampDate);
  m_batch.Note(song);
  return song;
}

IMedia* ReadAhead::Known(qsizetype index) const {
  return Holds(index) ? m_read[static_cast<size_t>(index - m_first)].known : nullptr;
}

void ReadAhead::ReadFrom(qsizetype index) {
  m_batch.Commit();
  m_read.clear();
  m_first = index;
  const auto start = std::chrono::steady_clock::now();
  for (qsizetype i = index; i < m_paths.size() && i < index + kMaxFiles; ++i) {
    m_read.push_back(m_controller.ReadLocalFile(m_paths[i], m_stampDate));
    if (std::chrono::steady_clock::now() - start >= kMaxReading) break;
  }
}
