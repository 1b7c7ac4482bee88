#include "ConfTestProgram.h"
#include "core/XmlAnsi.h"
#include "platform/text/AnsiText.h"

#include <gtest/gtest.h>

namespace {

TEST(InfoIni, MissingFileGivesTheDefaultsAndSetSkinCreatesIt) {
  ConfTestProgram p;
  auto conf = p.MakeConf();
  EXPECT_EQ(conf->m_strVersion, QStringLiteral("1.0"));
  EXPECT_EQ(conf->m_nSkin, 0);
  EXPECT_TRUE(conf->m_strUpdateUrl.startsWith(QStringLiteral("http://")));
  EXPECT_TRUE(conf->m_strUpdateUrl.endsWith(QStringLiteral("/metadata/enter.do")));

  conf->SetSkin(2);
  EXPECT_EQ(conf->m_nSkin, 2);
  EXPECT_EQ(ReadFileBytes(p.Program() + QStringLiteral("Info.ini")).replace("\r\n", "\n"), QByteArray("[info]\nskin=2\n"));
  EXPECT_EQ(p.MakeConf()->m_nSkin, 2);
}

TEST(InfoIni, ValuesAreReadWithinTheirLimits) {
  ConfTestProgram p;
  const QByteArray longUrl = "http://example.test/" + QByteArray(100, 'u');
  ASSERT_TRUE(WriteFileBytes(p.Program() + QStringLiteral("Info.ini"),
                             "[Info]\r\nVersion=1234567890123456789012345\r\nskin=1\r\nUdpUrl=" + longUrl + "\r\n"));
  auto conf = p.MakeConf();
  EXPECT_EQ(conf->m_strVersion, QStringLiteral("1234567890123456789"));
  EXPECT_EQ(conf->m_nSkin, 1);
  EXPECT_EQ(conf->m_strUpdateUrl, QString::fromLatin1(longUrl.left(99)));

  // A skin change keeps the other keys; the stored version always comes from "Info.ini".
  conf->SetSkin(0);
  const QByteArray ini = ReadFileBytes(p.Program() + QStringLiteral("Info.ini"));
  EXPECT_TRUE(ini.contains("Version=1234567890123456789012345"));
  EXPECT_TRUE(ini.contains("skin=0"));
  ASSERT_EQ(conf->SaveConfig(), 0);
  TiXmlDocument doc;
  ASSERT_TRUE(LoadXmlDocument(doc, p.Data() + QStringLiteral("Config.xml")));
  EXPECT_STREQ(doc.RootElement()->FirstChildElement("config")->Attribute("ver"), "1234567890123456789");
}

}  // namespace
