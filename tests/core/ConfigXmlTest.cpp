#include "ConfTestProgram.h"
#include "common/FullDisk.h"
#include "common/TestPrivileges.h"
#include "core/XmlAnsi.h"
#include "platform/text/AnsiText.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <tinyxml.h>
#include <vector>

namespace {

QString ConfigPath(const ConfTestProgram& p) { return p.Data() + QStringLiteral("Config.xml"); }

std::vector<std::string> AttributeNames(const TiXmlElement* element) {
  std::vector<std::string> names;
  for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next()) names.push_back(a->Name());
  return names;
}

const TiXmlElement* SavedConfigElement(TiXmlDocument& doc, const ConfTestProgram& p) {
  if (!LoadXmlDocument(doc, ConfigPath(p)) || !doc.RootElement()) return nullptr;
  return doc.RootElement()->FirstChildElement("config");
}

TEST(ConfigXml, FirstStartHasDefaultsAndSavesEveryAttributeInOrder) {
  ConfTestProgram p;
  auto conf = p.MakeConf();
  EXPECT_EQ(conf->LoadConfig(p.Data()), -1);
  EXPECT_EQ(conf->m_nVolume, 50);
  EXPECT_EQ(conf->m_nRollType, 1);
  EXPECT_EQ(conf->m_nFontSize, 48);
  EXPECT_EQ(conf->m_strTpid, QStringLiteral("0"));
  EXPECT_EQ(conf->m_strMac, QStringLiteral("0"));
  EXPECT_EQ(conf->m_nCurMedia, -1);
  EXPECT_EQ(conf->m_strSelectNode, QStringLiteral("本地音乐"));
  EXPECT_EQ(conf->m_treeSel.nGroup, 1);
  EXPECT_EQ(conf->m_treeSel.nItem, 0);
  EXPECT_EQ(conf->m_treeSel.nSubItem, -1);
  EXPECT_EQ(conf->m_rcLyricsWnd.right, 100);
  EXPECT_EQ(conf->m_rcLyricsWnd.bottom, 300);

  ASSERT_EQ(conf->SaveConfig(), 0);
  const QByteArray bytes = ReadFileBytes(ConfigPath(p));
  EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"GBK\" ?>")) << bytes.left(60).constData();
  TiXmlDocument doc;
  const TiXmlElement* config = SavedConfigElement(doc, p);
  ASSERT_NE(config, nullptr);
  EXPECT_STREQ(doc.RootElement()->Value(), "root");
  const std::vector<std::string> expected = {
      "ver", "clientid", "selectnode", "volume", "search", "showsearch", "rolltype", "AppearanceStyle",
      "ColorConfig", "FontSize", "ColorScheme", "curmedia", "group", "item", "subitem", "nodename", "curlist",
      "email", "exittime", "newnum", "skin", "dlgstate", "acc", "eqmode", "mainx", "mainy", "minix", "miniy",
      "lrcleft", "lrctop", "lrcright", "lrcbottom", "fontname", "lrcx", "lrcy", "lrcpath", "autoreply", "themeid",
      "themetype", "picfolder", "piceffect", "stoptheme", "picbig", "lrcinpic", "showaddnetmsg", "autoaddmusic",
      "showexportmsg", "showaddmusicdone", "mac", "tpid", "SearchPath", "macuserid"};
  EXPECT_EQ(AttributeNames(config), expected);
  EXPECT_STREQ(config->Attribute("ver"), "1.0");
  EXPECT_STREQ(config->Attribute("lrcbottom"), "300");
  EXPECT_STREQ(config->Attribute("subitem"), "-1");
}

TEST(ConfigXml, RoundTripKeepsChineseTextAndNumbers) {
  ConfTestProgram p;
  auto conf = p.MakeConf();
  conf->m_strClientId = QStringLiteral("1b4e28ba-2fa1-11d2-883f-0016d3cca427");
  conf->m_strSelectNode = QStringLiteral("我的收藏夹");
  conf->m_strNodeName = QStringLiteral("音乐推荐");
  conf->m_strFontName = QStringLiteral("微软雅黑");
  conf->m_strEmail = QStringLiteral("李<\"&'>@例子.中国");
  conf->m_strSearchPath = QStringLiteral("/home/用户/音乐 𠀀");  // a character outside GBK
  conf->m_strMacUserId = QStringLiteral("mu");
  conf->m_nVolume = 0;
  conf->m_nEqMode = -1;
  conf->m_ptMain = QPoint(-20, 1080);
  conf->m_rcLyricsWnd = {5, 6, 705, 106};
  conf->m_treeSel = {0, 2, 3, QStringLiteral("ignored")};
  conf->m_arrAutoScanPaths = {QStringLiteral("/音乐/甲"), QStringLiteral("/音乐/乙"), QStringLiteral("/音乐/丙")};
  conf->m_arrPicFolders = {QStringLiteral("/图片/一"), QStringLiteral("/图片/二")};
  ASSERT_EQ(conf->SaveConfig(), 0);
  EXPECT_TRUE(ReadFileBytes(ConfigPath(p)).contains(text::ToAnsi(u"我的收藏夹")));

  // Two restarts: the lists keep their order every time.
  for (int run = 0; run < 2; ++run) {
    auto loaded = p.MakeConf();
    ASSERT_EQ(loaded->LoadConfig(p.Data()), 0);
    EXPECT_EQ(loaded->m_strClientId, conf->m_strClientId);
    EXPECT_EQ(loaded->m_strSelectNode, conf->m_strSelectNode);
    EXPECT_EQ(loaded->m_strNodeName, conf->m_strNodeName);
    EXPECT_EQ(loaded->m_strFontName, conf->m_strFontName);
    EXPECT_EQ(loaded->m_strEmail, conf->m_strEmail);
    EXPECT_EQ(loaded->m_strSearchPath, conf->m_strSearchPath);
    EXPECT_EQ(loaded->m_strMacUserId, QStringLiteral("mu"));
    EXPECT_EQ(loaded->m_nVolume, 0);
    EXPECT_EQ(loaded->m_nEqMode, -1);
    EXPECT_EQ(loaded->m_ptMain, QPoint(-20, 1080));
    EXPECT_EQ(loaded->m_rcLyricsWnd.left, 5);
    EXPECT_EQ(loaded->m_rcLyricsWnd.bottom, 106);
    EXPECT_EQ(loaded->m_treeSel.nItem, 2);
    EXPECT_EQ(loaded->m_treeSel.nSubItem, 3);
    EXPECT_EQ(loaded->m_arrAutoScanPaths, conf->m_arrAutoScanPaths);
    EXPECT_EQ(loaded->m_arrPicFolders, conf->m_arrPicFolders);
    ASSERT_EQ(loaded->SaveConfig(), 0);
  }
}

TEST(ConfigXml, UnusableFileKeepsTheDefaults) {
  const struct {
    const char* what;
    const char* content;  // null: no file
  } cases[] = {
      {"missing", nullptr},
      {"empty", ""},
      {"not well-formed", "<?xml version=\"1.0\" encoding=\"GBK\" ?><root><config volume=\"7\"></root>"},
      {"no root element", "<?xml version=\"1.0\" encoding=\"GBK\" ?>"},
      {"no config child", "<root><other volume=\"7\"/></root>"},
  };
  for (const auto& c : cases) {
    ConfTestProgram p;
    if (c.content) {
      ASSERT_TRUE(WriteFileBytes(ConfigPath(p), c.content));
    }
    auto conf = p.MakeConf();
    EXPECT_EQ(conf->LoadConfig(p.Data()), -1) << c.what;
    EXPECT_EQ(conf->m_nVolume, 50) << c.what;
    EXPECT_EQ(conf->m_nFontSize, 48) << c.what;
    EXPECT_EQ(conf->m_strTpid, QStringLiteral("0")) << c.what;
  }
}

TEST(ConfigXml, MissingAttributesKeepTheirDefaults) {
  ConfTestProgram p;
  ASSERT_TRUE(WriteFileBytes(ConfigPath(p), "<root><config volume=\" 77x\" ver=\"9.9\" fontsize=\"12\" selectnode=\"" +
                                                text::ToAnsi(u"我的收藏夹") + "\" showsearch=\"\"/></root>"));
  auto conf = p.MakeConf();
  ASSERT_EQ(conf->LoadConfig(p.Data()), 0);
  EXPECT_EQ(conf->m_nVolume, 77);
  EXPECT_EQ(conf->m_nShowSearch, 0);  // present but empty: read as atoi reads it
  EXPECT_EQ(conf->m_nRollType, 1);
  EXPECT_EQ(conf->m_nFontSize, 48);  // names are matched case-sensitively
  EXPECT_EQ(conf->m_nCurMedia, -1);
  EXPECT_EQ(conf->m_nEqMode, -1);
  EXPECT_EQ(conf->m_nAutoAddMusic, 1);
  EXPECT_EQ(conf->m_treeSel.nGroup, 1);
  EXPECT_EQ(conf->m_treeSel.nSubItem, -1);
  EXPECT_EQ(conf->m_rcLyricsWnd.bottom, 300);
  EXPECT_EQ(conf->m_strTpid, QStringLiteral("0"));
  EXPECT_EQ(conf->m_strMac, QStringLiteral("0"));
  EXPECT_TRUE(conf->m_strClientId.isEmpty());
  EXPECT_EQ(conf->m_strSelectNode, QStringLiteral("我的收藏夹"));  // no "curlist" to override it
  EXPECT_EQ(conf->m_strVersion, QStringLiteral("1.0"));  // "ver" of the file is never read
}

TEST(ConfigXml, CurlistWinsOverSelectnodeAndBothAreWrittenWithIt) {
  ConfTestProgram p;
  ASSERT_TRUE(WriteFileBytes(ConfigPath(p), "<root><config selectnode=\"a\" curlist=\"b\"/></root>"));
  auto conf = p.MakeConf();
  ASSERT_EQ(conf->LoadConfig(p.Data()), 0);
  EXPECT_EQ(conf->m_strSelectNode, QStringLiteral("b"));
  ASSERT_EQ(conf->SaveConfig(), 0);
  TiXmlDocument doc;
  const TiXmlElement* config = SavedConfigElement(doc, p);
  ASSERT_NE(config, nullptr);
  EXPECT_STREQ(config->Attribute("selectnode"), "b");
  EXPECT_STREQ(config->Attribute("curlist"), "b");
}

TEST(ConfigXml, TwelveScanFoldersKeepTheFirstTenStoredLastFirst) {
  ConfTestProgram p;
  auto conf = p.MakeConf();
  for (int i = 1; i <= 12; ++i) conf->m_arrAutoScanPaths.append(QStringLiteral("/d%1").arg(i));
  conf->m_strUserId = QStringLiteral("13800000000");
  ASSERT_EQ(conf->SaveConfig(), 0);

  TiXmlDocument doc;
  const TiXmlElement* config = SavedConfigElement(doc, p);
  ASSERT_NE(config, nullptr);
  QStringList stored;
  for (const TiXmlElement* e = config->FirstChildElement("autoscanpath"); e; e = e->NextSiblingElement("autoscanpath"))
    stored.append(GetXmlAttributeW(e, "value"));
  EXPECT_EQ(stored.size(), 10);
  EXPECT_EQ(stored.first(), QStringLiteral("/d10"));
  EXPECT_EQ(stored.last(), QStringLiteral("/d1"));
  EXPECT_STREQ(config->Attribute("macuserid"), "13800000000");  // the user id stands in for it

  auto loaded = p.MakeConf();
  ASSERT_EQ(loaded->LoadConfig(p.Data()), 0);
  EXPECT_EQ(loaded->m_arrAutoScanPaths, conf->m_arrAutoScanPaths.mid(0, 10));
}

TEST(ConfigXml, FailedSaveIsReportedAndKeepsThePreviousFile) {
  ConfTestProgram p;
  auto conf = p.MakeConf();
  ASSERT_EQ(conf->SaveConfig(), 0);
  const QByteArray before = ReadFileBytes(ConfigPath(p));

  // Read-only file: refused even for the superuser, as the file's attribute asks.
  ASSERT_TRUE(QFile::setPermissions(ConfigPath(p), QFileDevice::ReadOwner | QFileDevice::ReadGroup));
  conf->m_nVolume = 9;
  EXPECT_EQ(conf->SaveConfig(), -1);
  EXPECT_EQ(ReadFileBytes(ConfigPath(p)), before);
  EXPECT_EQ(QDir(p.Data()).entryList(QDir::Files), QStringList{QStringLiteral("Config.xml")});

  // No data folder at all.
  conf->m_strDataPath = p.Program() + QStringLiteral("missing/");
  EXPECT_EQ(conf->SaveConfig(), -1);
}

TEST(ConfigXml, SaveOnAFullDiskIsReportedAndKeepsThePreviousFile) {
  RUN_TEST_AS(TestPrivilege::Root);
  FullDisk disk;
  SKIP_WITHOUT_FULL_DISK(disk);
  ConfTestProgram p;
  auto conf = p.MakeConf();
  conf->m_strDataPath = disk.Path();
  ASSERT_EQ(conf->SaveConfig(), 0);
  const QByteArray before = ReadFileBytes(disk.Path() + QStringLiteral("Config.xml"));
  ASSERT_FALSE(before.isEmpty());

  ASSERT_TRUE(disk.Fill());
  conf->m_nVolume = 9;
  EXPECT_EQ(conf->SaveConfig(), -1);
  EXPECT_EQ(ReadFileBytes(disk.Path() + QStringLiteral("Config.xml")), before);
  EXPECT_EQ(QDir(disk.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Config.xml")});
}

TEST(ConfigXml, LoadMakesAReadOnlyDataFolderWritableAgain) {
  ConfTestProgram p;
  ASSERT_TRUE(QFile::setPermissions(p.Data(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
  auto conf = p.MakeConf();
  conf->LoadConfig(p.Data());
  EXPECT_TRUE(QFileInfo(p.Data()).permissions() & QFileDevice::WriteOwner);
}

TEST(XmlAnsi, IntAttributesReadLikeAtoi) {
  const struct {
    const char* text;
    int value;
  } cases[] = {{"42", 42}, {"  -7", -7}, {"+3", 3}, {"12abc", 12}, {"abc", 0}, {"", 0},
               {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1}};
  for (const auto& c : cases) {
    TiXmlElement e("e");
    e.SetAttribute("n", c.text);
    EXPECT_EQ(GetXmlAttributeInt(&e, "n"), c.value) << c.text;
  }
  TiXmlElement e("e");
  EXPECT_EQ(GetXmlAttributeInt(&e, "missing"), 0);
  EXPECT_TRUE(GetXmlAttributeW(&e, "missing").isEmpty());
}

}  // namespace
