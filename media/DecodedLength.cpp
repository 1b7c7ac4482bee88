#include "media/DecodedLength.h"

#include "media/IMedia.h"
#include "media/MusicRecord.h"
#include "media/VTMediaData.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace {

constexpr int kToleratedSeconds = 3;
constexpr int kToleratedFifths = 1;  // of the longer length

}  // namespace

bool KeepDecodedLength(CVTMediaData& data, IMedia* song, long long decodedMs, int statedSeconds) {
  if (!song || decodedMs <= 0) return false;
  const int decoded = LengthSeconds(decodedMs);
  if (statedSeconds > 0) {
    const int difference = std::abs(statedSeconds - decoded);
    const int longer = std::max(statedSeconds, decoded);
    if (difference <= kToleratedSeconds || difference * 5 <= longer * kToleratedFifths) return false;
  }
  std::lock_guard<CVTMediaData> guard(data);
  MusicRecord* record = song->GetRecord();
  if (!record) return false;
  record->TotleTime = decoded;
  data.SaveMedia(song);
  return true;
}
