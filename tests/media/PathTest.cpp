// The path record: an argument starts with the "/" switch.

#include <gtest/gtest.h>

#include "media/Path.h"

TEST(PathRecord, AnArgumentStartsWithTheSlashSwitchAndNoTexts) {
  const CPath::CArgument argument;
  EXPECT_EQ(argument.m_cSwitch, QLatin1Char('/'));
  EXPECT_TRUE(argument.m_strName.isEmpty());
  EXPECT_TRUE(argument.m_strValue.isEmpty());
}
