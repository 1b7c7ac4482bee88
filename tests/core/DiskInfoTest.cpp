#include "core/DiskInfo.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Writes an identify string into words first.. in ATA order (first character in the high byte).
void PutIdentifyString(std::array<std::uint16_t, 256>& words, int first, const std::string& text) {
  for (size_t i = 0; i < text.size(); i += 2) {
    const auto hi = static_cast<unsigned char>(text[i]);
    const auto lo = static_cast<unsigned char>(i + 1 < text.size() ? text[i + 1] : '\0');
    words[first + int(i / 2)] = static_cast<std::uint16_t>(hi << 8 | lo);
  }
}

TEST(DiskInfo, IdentifyStringsLoseBlanksAndZeros) {
  std::array<std::uint16_t, 256> words{};
  PutIdentifyString(words, 27, "DISK MODEL 01                           ");  // 40 characters
  PutIdentifyString(words, 10, "      WD-WX41A12345 ");                      // 20 characters
  EXPECT_EQ(ConvertIdentifyString(words.data(), 27, 46), QByteArray("DISKMODEL01"));
  EXPECT_EQ(ConvertIdentifyString(words.data(), 10, 19), QByteArray("WD-WX41A12345"));
  words[12] = 0x4100;  // a zero byte inside
  EXPECT_EQ(ConvertIdentifyString(words.data(), 12, 12), QByteArray("A"));

  CDiskInfo disk;
  disk.SetIdentifyData(words);
  EXPECT_STREQ(disk.Model(), "DISKMODEL01");
}

}  // namespace
