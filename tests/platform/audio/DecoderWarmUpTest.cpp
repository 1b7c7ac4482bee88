// The decoding module's warm-up, which the engine's preload runs before the first song: its
// hand-made silent song must be one that FFmpeg reads and decodes, or the warm-up does nothing.

#include "platform/os/ProgramModule.h"

#include <QString>
#include <gtest/gtest.h>

TEST(DecoderWarmUp, ItsSilentSongOpensAndDecodes) {
  QString failure;
  void* entry = os::LoadProgramModuleEntry("libsonvia-decoder.so", "SonviaWarmUpDecoder", &failure);
  ASSERT_NE(entry, nullptr) << failure.toStdString();
  EXPECT_TRUE(reinterpret_cast<bool (*)()>(entry)());
}
