#include "UpdateTestSite.h"
#include "core/UpdateListReader.h"
#include "platform/text/AnsiText.h"
#include "updater/UpdateEngine.h"

#include <gtest/gtest.h>

namespace {

class UpdateListTest : public ::testing::Test {
 protected:
  // Writes the list as the service would (ANSI) and reads it into a fresh engine.
  void Parse(const QString& list) {
    WriteFileBytes(m_site.Path(QStringLiteral("update/Update.txt")), text::ToAnsi(list));
    ASSERT_EQ(m_engine.ParseUpdateList(), 1);
  }

  UpdateTestSite m_site;
  ScriptedPrompt m_prompt;
  CUpdateEngine m_engine {m_prompt};
};

}  // namespace

TEST_F(UpdateListTest, ReadsVersionAndEntriesByLineOrder) {
  Parse(QStringLiteral(u"head\r\n\r\nv=2.0.1\ncount=3\r\n"
                       u"[1]\r\ntype=0\nname=歌词.txt\nurl=http://h/a=b\nfolder=skin\\新\nsize=100\n"
                       u"\n\n[2]\ntype=3\nname=old.dll\nurl=\nfolder=\nsize=  +25x\n"
                       u"[3]\n==t=2\nname\nurl=x\nfolder=f\nsize=-5\n"));
  EXPECT_EQ(m_engine.Record().VersionBytes(), QByteArray("2.0.1"));
  const auto& files = m_engine.Files();
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files[0]->m_nType, 0);
  EXPECT_EQ(files[0]->m_strName, QStringLiteral(u"歌词.txt"));
  EXPECT_EQ(files[0]->m_strUrl, QStringLiteral("http://h/a=b"));  // further '=' stay in the value
  EXPECT_EQ(files[0]->m_strFolder, QStringLiteral(u"skin\\新"));
  EXPECT_EQ(files[0]->m_nSize, 100);
  EXPECT_EQ(files[1]->m_nType, 3);
  EXPECT_EQ(files[1]->m_nSize, 25);  // read as atoi reads it
  EXPECT_EQ(files[2]->m_nType, 2);   // leading '=' are skipped: key "t", value "2"
  EXPECT_TRUE(files[2]->m_strName.isEmpty());  // a line without '=' has the empty value
  EXPECT_EQ(files[2]->m_nSize, -5);
  // The total is a 32-bit unsigned sum, as the bars take it.
  EXPECT_EQ(m_engine.TotalBytes(), static_cast<std::uint32_t>(100 + 25 - 5));
}

TEST_F(UpdateListTest, AListShorterThanItsCountEndsInOneEmptyEntry) {
  Parse(QStringLiteral("h\nv=1.1\nn=2000000000\n[1]\ntype=0\nname=a\nurl=u\nfolder=\nsize=3\n"));
  const auto& files = m_engine.Files();
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0]->m_strName, QStringLiteral("a"));
  EXPECT_TRUE(files[1]->m_strName.isEmpty());
  EXPECT_FALSE(files[1]->HasContainedPaths());  // so nothing of it is fetched
}

TEST_F(UpdateListTest, AMissingListFileGivesNoEntries) {
  EXPECT_EQ(m_engine.ParseUpdateList(), 0);
  EXPECT_TRUE(m_engine.Files().empty());
}

TEST(AtoiValueTest, ReadsLikeTheCLibrary) {
  const struct {
    const char* text;
    int value;
  } cases[] = {{"42", 42}, {" \t-7abc", -7}, {"+3", 3}, {"x1", 0}, {"", 0}, {"99999999999", 2147483647},
               {"-99999999999", -2147483647 - 1}};
  for (const auto& c : cases) EXPECT_EQ(AtoiValue(QString::fromLatin1(c.text)), c.value) << c.text;
}
