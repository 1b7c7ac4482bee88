/*
 * Keeps one reference per stored song, releasing it on replacement or destruction, or handing it
 * over through TakeAll.
 */
#include "online/service/OnlineSongs.h"

#include "media/IMedia.h"

OnlineSongMap::~OnlineSongMap() {
  for (const auto& [key, song] : m_songs) song->Release();
}

void OnlineSongMap::Put(int key, IMedia* song) {
  if (!song) return;
  auto [entry, inserted] = m_songs.try_emplace(key, song);
  if (inserted) return;
  // Putting the same song again is balanced too: the older reference goes and the caller's stays.
  entry->second->Release();
  entry->second = song;
}

std::vector<IMedia*> OnlineSongMap::TakeAll() {
  std::vector<IMedia*> songs;
  songs.reserve(m_songs.size());
  for (const auto& [key, song] : m_songs) songs.push_back(song);
  // No Release here: the references now belong to the returned vector.
  m_songs.clear();
  return songs;
}
