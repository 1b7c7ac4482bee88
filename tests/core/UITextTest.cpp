#include "core/UIText.h"

#include <gtest/gtest.h>

namespace {

TEST(UIText, CodePage936Set) {
  SelectUIText(936);
  EXPECT_EQ(g_UIText.NoticeCaption.Str(), QStringLiteral("提示"));
  EXPECT_EQ(g_UIText.LocalMusic.Str(), QStringLiteral("本地音乐"));
  EXPECT_EQ(g_UIText.ColumnPreview.Str(), QStringLiteral("歌手试听"));
  EXPECT_EQ(g_UIText.AddingMusicFormat.Str(), QStringLiteral("正在添加音乐：%s"));
  EXPECT_EQ(g_UIText.Slot378.Str(), QStringLiteral("简体"));
  // The digit zero, not the letter O; an empty text, not a missing one; one text with a line feed.
  EXPECT_EQ(g_UIText.BloodTypeO.Str(), QStringLiteral("0"));
  EXPECT_FALSE(g_UIText.ColumnBlank.IsEmpty());
  EXPECT_TRUE(g_UIText.ColumnBlank.Str().isEmpty());
  EXPECT_EQ(g_UIText.ChooseScanFolderHint.Str(), QStringLiteral("请选择搜索文件夹\n文件夹及子文件夹中mp3文件将自动添加到列表中"));
  EXPECT_EQ(g_UIText.DeviceInitFailed.Str(), QStringLiteral("Can't initialize device"));
}

TEST(UIText, OtherSetsDifferOnlyInTheirSlots) {
  SelectUIText(950);
  EXPECT_EQ(g_UIText.ColumnPreview.Str(), QStringLiteral("试听"));
  EXPECT_EQ(g_UIText.Slot28.Str(), QStringLiteral("安装成功！"));
  EXPECT_EQ(g_UIText.Slot378.Str(), QStringLiteral("繁體"));
  EXPECT_EQ(g_UIText.NoticeCaption.Str(), QStringLiteral("提示"));

  g_UIText = UITextTable{};
  SelectUIText(1252);
  EXPECT_TRUE(g_UIText.Slot12.IsEmpty());
  EXPECT_EQ(g_UIText.Slot378.Str(), QStringLiteral("English"));
  EXPECT_EQ(g_UIText.ColumnPreview.Str(), QStringLiteral("试听"));
  EXPECT_EQ(g_UIText.ProductName.Str(), QStringLiteral("Sonvia"));
  SelectUIText(936);
}

TEST(UIText, EveryNamedSlotIsFilled) {
  g_UIText = UITextTable{};
  SelectUIText(936);
  const auto* slots = reinterpret_cast<const UITextSlot*>(&g_UIText);
  const size_t count = sizeof(UITextTable) / sizeof(UITextSlot);
  EXPECT_EQ(count, 174u);
  for (size_t i = 0; i < count; ++i) EXPECT_FALSE(slots[i].IsEmpty()) << i;
}

}  // namespace
