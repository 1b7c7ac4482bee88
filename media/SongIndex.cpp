#include "media/SongIndex.h"

#include "media/IMedia.h"
#include "media/MediaContainers.h"
#include "media/MusicRecord.h"

#include <bit>
#include <utility>

namespace {

constexpr std::size_t kFirstSlots = 16;

}  // namespace

const QString& SongIndex::GidOf(const IMedia* song) {
  return const_cast<IMedia*>(song)->GetRecord(0)->Gid;
}

std::size_t SongIndex::SlotOf(const QString& gid) const { return TextHash()(gid) & (m_slots.size() - 1); }

std::size_t SongIndex::Probe(const QString& gid) const {
  std::size_t slot = SlotOf(gid);
  while (m_slots[slot] && GidOf(m_slots[slot]) != gid) slot = (slot + 1) & (m_slots.size() - 1);
  return slot;
}

IMedia* SongIndex::Find(const QString& gid) const {
  if (m_slots.empty()) return nullptr;
  return m_slots[Probe(gid)];
}

void SongIndex::Insert(IMedia* song) {
  if ((m_count + 1) * 4 > m_slots.size() * 3) Grow(std::max(kFirstSlots, m_slots.size() * 2));
  IMedia*& slot = m_slots[Probe(GidOf(song))];
  if (!slot) ++m_count;
  slot = song;
}

void SongIndex::Erase(IMedia* song) {
  if (m_slots.empty()) return;
  const std::size_t mask = m_slots.size() - 1;
  std::size_t hole = Probe(GidOf(song));
  if (m_slots[hole] != song) return;
  m_slots[hole] = nullptr;
  --m_count;
  // The entries after the hole that could not take their own slot move back into it, so that
  // every entry stays reachable from its own slot without gaps.
  for (std::size_t next = (hole + 1) & mask; m_slots[next]; next = (next + 1) & mask) {
    const std::size_t home = SlotOf(GidOf(m_slots[next]));
    // Whether `home` lies cyclically in (hole, next]: then the entry stays.
    const bool stays = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
    if (stays) continue;
    m_slots[hole] = std::exchange(m_slots[next], nullptr);
    hole = next;
  }
}

void SongIndex::Reserve(std::size_t count) {
  const std::size_t slots = std::bit_ceil(std::max(kFirstSlots, (count * 4 + 2) / 3));
  if (slots > m_slots.size()) Grow(slots);
}

void SongIndex::Grow(std::size_t slots) {
  std::vector<IMedia*> old = std::exchange(m_slots, std::vector<IMedia*>(slots, nullptr));
  for (IMedia* song : old)
    if (song) m_slots[Probe(GidOf(song))] = song;
}

void SongIndex::Clear() {
  m_slots.clear();
  m_slots.shrink_to_fit();
  m_count = 0;
}
