#include "ConfTestProgram.h"
#include "platform/text/AnsiText.h"

#include <QFile>
#include <gtest/gtest.h>
#include <map>
#include <thread>
#include <utility>
#include <vector>

namespace {

QByteArray ServerXml(const QStringList& hosts, const QByteArray& logTemplate = "http://%s/log.do") {
  QByteArray xml = "<?xml version=\"1.0\" encoding=\"GBK\" ?>\n<server>\n";
  xml += "  <url name=\"logserverurl\" value=\"" + logTemplate + "\" />\n";
  xml += "  <defaulturl1><name value=\"first-list\" /></defaulturl1>\n  <defaulturl6>\n";
  for (const QString& host : hosts) xml += "    <name value=\"" + text::ToAnsi(host) + "\" />\n";
  xml += "  </defaulturl6>\n</server>\n";
  return xml;
}

QStringList Calls(CVTConf& conf, const QString& name, int count) {
  QStringList out;
  for (int i = 0; i < count; ++i) out.append(conf.GetServerUrl(name));
  return out;
}

TEST(ServerXml, RotationReachesEveryHost) {
  const struct {
    QStringList hosts;
    QStringList expected;
  } cases[] = {
      {{QStringLiteral("a")}, {QStringLiteral("http://a/log.do"), QStringLiteral("http://a/log.do"), QStringLiteral("http://a/log.do")}},
      {{QStringLiteral("a"), QStringLiteral("b")},
       {QStringLiteral("http://a/log.do"), QStringLiteral("http://b/log.do"), QStringLiteral("http://a/log.do"), QStringLiteral("http://b/log.do")}},
      {{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
       {QStringLiteral("http://a/log.do"), QStringLiteral("http://b/log.do"), QStringLiteral("http://c/log.do"), QStringLiteral("http://a/log.do")}},
  };
  for (const auto& c : cases) {
    ConfTestProgram p;
    ASSERT_TRUE(WriteFileBytes(p.Data() + QStringLiteral("server.xml"), ServerXml(c.hosts)));
    auto conf = p.MakeConf();
    ASSERT_EQ(conf->LoadServerXml(p.Data() + QStringLiteral("server.xml")), 0);
    EXPECT_EQ(conf->m_arrDefaultUrls[0], QStringList{QStringLiteral("first-list")});
    EXPECT_EQ(Calls(*conf, QStringLiteral("logserverurl"), int(c.expected.size())), c.expected) << c.hosts.join(u',').toStdString();
    EXPECT_TRUE(conf->GetServerUrl(QStringLiteral("nosuchname")).isEmpty());
  }
}

TEST(ServerXml, NoHostsGiveTheEmptyAddress) {
  ConfTestProgram p;
  const QString path = p.Data() + QStringLiteral("server.xml");
  auto missing = p.MakeConf();
  EXPECT_EQ(missing->LoadServerXml(path), -1);
  EXPECT_TRUE(missing->GetServerUrl(QStringLiteral("logserverurl")).isEmpty());

  ASSERT_TRUE(WriteFileBytes(path, ServerXml({})));
  auto empty = p.MakeConf();
  EXPECT_EQ(empty->LoadServerXml(path), 0);
  EXPECT_EQ(empty->m_mapUrls.value(QStringLiteral("logserverurl")), QStringLiteral("http://%s/log.do"));
  EXPECT_TRUE(empty->GetServerUrl(QStringLiteral("logserverurl")).isEmpty());

  ASSERT_TRUE(WriteFileBytes(path, "<server><url name=\"x\" value=\"http://%s/\"/><url name=\"x\" value=\"http://%s/2\"/>"));
  auto broken = p.MakeConf();
  EXPECT_EQ(broken->LoadServerXml(path), -1);
}

TEST(ServerXml, TemplatesAreTextNeverFormats) {
  ConfTestProgram p;
  const QString path = p.Data() + QStringLiteral("server.xml");
  ASSERT_TRUE(WriteFileBytes(path, ServerXml({QStringLiteral("h%s%n:1")}, "http://%s/a%20b?x=%d&amp;y=%n%s%%")));
  auto conf = p.MakeConf();
  ASSERT_EQ(conf->LoadServerXml(path), 0);
  EXPECT_EQ(conf->GetServerUrl(QStringLiteral("logserverurl")), QStringLiteral("http://h%s%n:1/a%20b?x=%d&y=%n%s%%"));
  conf->m_mapUrls.insert(QStringLiteral("plain"), QStringLiteral("http://fixed/"));
  EXPECT_EQ(conf->GetServerUrl(QStringLiteral("plain")), QStringLiteral("http://fixed/"));
}

TEST(ServerXml, ConcurrentCallersShareTheRotation) {
  ConfTestProgram p;
  const QString path = p.Data() + QStringLiteral("server.xml");
  ASSERT_TRUE(WriteFileBytes(path, ServerXml({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")})));
  auto conf = p.MakeConf();
  ASSERT_EQ(conf->LoadServerXml(path), 0);
  std::vector<QStringList> results(4);
  std::vector<std::thread> threads;
  for (auto& r : results) threads.emplace_back([&conf, &r] { r = Calls(*conf, QStringLiteral("logserverurl"), 300); });
  for (auto& t : threads) t.join();
  std::map<QString, int> counts;
  for (const auto& r : results) for (const QString& url : r) ++counts[url];
  EXPECT_EQ(counts.size(), 3u);
  for (const auto& [url, n] : counts) EXPECT_EQ(n, 400) << url.toStdString();
}

TEST(ServerXml, AuthoredFileNamesTheStandinAddressThatPlayStartsIt) {
  ConfTestProgram p;
  auto conf = p.MakeConf();
  ASSERT_EQ(conf->LoadServerXml(qEnvironmentVariable("SONVIA_SOURCE_DIR") + QStringLiteral("/assets/data/server.xml")), 0);
  for (const auto& [name, address] : {std::pair{"serviceurl", "http://127.0.0.1:8090"},
                                      std::pair{"logserverurl", "http://127.0.0.1:8090/log/log.do"},
                                      std::pair{"website", "http://127.0.0.1:8090/"}})
    EXPECT_EQ(conf->GetServerUrl(QString::fromLatin1(name)), QString::fromLatin1(address)) << name;
}

}  // namespace
