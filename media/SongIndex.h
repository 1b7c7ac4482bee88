#pragma once
// Songs by Gid, found through the songs themselves: an open-addressed table of song pointers,
// each slot a pointer's room (a hashed map of keys and songs takes seven times that), for the
// store's lists of tens of thousands of songs. A song's Gid must stay as it was while the song
// is in the index. No lock; entries are plain pointers.

#include <QString>
#include <cstddef>
#include <vector>

class IMedia;

class SongIndex {
 public:
  // The song of that Gid, or nullptr.
  IMedia* Find(const QString& gid) const;
  bool Contains(const QString& gid) const { return Find(gid) != nullptr; }
  // Puts the song in, in place of a song of the same Gid. The song must have a record.
  void Insert(IMedia* song);
  // Takes out the entry of the song's Gid when it is this song.
  void Erase(IMedia* song);
  // Room for `count` songs in all without growing.
  void Reserve(std::size_t count);
  std::size_t Size() const { return m_count; }
  void Clear();

 private:
  static const QString& GidOf(const IMedia* song);
  std::size_t SlotOf(const QString& gid) const;
  // The slot holding that Gid, or the empty slot where it would go.
  std::size_t Probe(const QString& gid) const;
  void Grow(std::size_t slots);

  std::vector<IMedia*> m_slots;  // a power of two, at most three quarters full
  std::size_t m_count = 0;
};
