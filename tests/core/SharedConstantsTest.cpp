#include "core/SharedConstants.h"

#include <gtest/gtest.h>

namespace {

TEST(SharedConstants, LyricSchemes) {
  const int s = LyricSchemeIndex(2);
  EXPECT_EQ(g_clrLyricTop[s], 0xFF00FF00u);
  EXPECT_EQ(g_clrLyricBottom[s], 0xFFFFC600u);
  EXPECT_EQ(g_clrLyricSungTop[s], 0xFF24F0B7u);
  EXPECT_EQ(g_clrLyricSungBottom[s], 0xFF31C5EBu);
  for (int scheme : {1, 3}) {
    EXPECT_EQ(g_clrLyricSungTop[scheme], g_clrLyricSungTop[0]);
    EXPECT_EQ(g_clrLyricSungBottom[scheme], g_clrLyricSungBottom[0]);
  }
  EXPECT_EQ(LyricSchemeIndex(7), 0);
  EXPECT_EQ(LyricSchemeIndex(-1), 0);
}

}  // namespace
