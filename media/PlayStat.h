#pragma once
// The play statistics of one song in memory (kept by the store per Gid).

#include <cstdint>

struct PlayStat {
  int Rank = 0;               // play counter; restarts at 1 when it was negative
  std::int64_t LastPlay = 0;  // local time of the latest play, seconds since the epoch
  int Totle = 0;              // number of plays
};
