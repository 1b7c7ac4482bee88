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

int LengthSeconds(long long milliseconds) {
  if (milliseconds > 0 && milliseconds < 1000) milliseconds += 1000;
  return static_cast<int>(milliseconds / 1000);
}

bool KeepDecodedLength(CVTMediaData& data, IMedia* song, long long decodedMs) {
  if (!song || decodedMs <= 0) return false;
  const int decoded = LengthSeconds(decodedMs);
  {
    std::lock_guard<CVTMediaData> guard(data);
    MusicRecord* record = song->GetRecord();
    if (!record || record->TotleTime <= 0) return false;
    const int difference = std::abs(record->TotleTime - decoded);
    const int longer = std::max(record->TotleTime, decoded);
    if (difference <= kToleratedSeconds || difference * 5 <= longer * kToleratedFifths) return false;
    record->TotleTime = decoded;
    data.SaveMedia(song);
  }
  return true;
}
