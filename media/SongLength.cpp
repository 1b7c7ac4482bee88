#include "media/SongLength.h"

#include <algorithm>
#include <limits>

int LengthSeconds(long long milliseconds) {
  if (milliseconds <= 0) return 0;
  if (milliseconds < 1000) return 1;
  return static_cast<int>(std::min<long long>(milliseconds / 1000, std::numeric_limits<int>::max()));
}
