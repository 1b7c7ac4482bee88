// The service pages' addresses: values travel whole, as one field each.

#include "MainListsFixture.h"

#include "core/Trace.h"
#include "core/UIText.h"
#include "core/VTConf.h"
#include "online/service/OnlineMenu.h"
#include "windows/MainListPages.h"

#include <QScopeGuard>
#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

class MainListPagesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    SelectUIText(936);
    ASSERT_TRUE(LoadTestServices());
  }

  static QList<QPair<QString, QString>> QueryFields(const QString& address) {
    return QUrlQuery(QUrl(address)).queryItems(QUrl::FullyDecoded);
  }
};

using Fields = QList<QPair<QString, QString>>;

TEST_F(MainListPagesTest, EachValueIsOneFieldOfItsPage) {
  const QString text = QStringLiteral("周杰伦 & m=x#1");
  struct Case {
    QString address, path;
    Fields fields;
  };
  const Case cases[] = {
      {SearchPageUrl(text), QStringLiteral("http://127.0.0.1:9/metadata/enter.do"),
       {{QStringLiteral("m"), QStringLiteral("search")}, {QStringLiteral("value"), text}}},
      {MusicSpacePageUrl(QStringLiteral("s&1")), QStringLiteral("http://127.0.0.1:9/pc/tosongsroom.do"),
       {{QStringLiteral("orgin"), QStringLiteral("2")}, {QStringLiteral("vuid"), QStringLiteral("s&1")}}},
      {OrderPageUrl(QStringLiteral("7#8")), QStringLiteral("http://127.0.0.1:9/shop/v5/action/secweborder/weborder2.do"),
       {{QStringLiteral("cid"), QStringLiteral("7#8")}, {QStringLiteral("pt"), QStringLiteral("2")},
        {QStringLiteral("ca"), QString()}, {QStringLiteral("pid"), QString()}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(qPrintable(c.address));
    const QUrl url(c.address);
    EXPECT_EQ(url.adjusted(QUrl::RemoveQuery).toString(), c.path);
    EXPECT_EQ(QueryFields(c.address), c.fields);
  }
}

TEST_F(MainListPagesTest, MenuPagesCarryTheSessionOnlyWhenLoggedIn) {
  OnlineMenuItem item;
  item.Url = QStringLiteral("http://pages.test/top.do");
  EXPECT_EQ(MenuPageUrl(item, QString()), item.Url);
  EXPECT_EQ(MenuPageUrl(item, QStringLiteral("a b")), QStringLiteral("http://pages.test/top.do?id=a%20b"));
  EXPECT_EQ(CloudDiskPageUrl(QStringLiteral("/opt/sonvia/")), QStringLiteral("file:///opt/sonvia/resource/wangpan.html"));
}

TEST_F(MainListPagesTest, UnderAServiceReachedOverTlsTheSessionGoesToNoPlainAddress) {
  CVTConf* conf = CVTConf::GetInstance();
  const QMap<QString, QString> urls = conf->m_mapUrls;
  const auto restore = qScopeGuard([&] { conf->m_mapUrls = urls; });
  conf->m_mapUrls[QStringLiteral("serviceurl")] = QStringLiteral("https://%s/");
  const QString session = QStringLiteral("SESSION1");
  auto refusals = [](const QString& address) {
    return QString::fromUtf8(ReadFileBytes(TraceFilePathW()))
        .count(QStringLiteral("session id to %1 refused: the service is reached over TLS only").arg(address));
  };

  OnlineMenuItem secure;
  secure.Url = QStringLiteral("https://pages.test/top.do");
  EXPECT_EQ(MenuPageUrl(secure, session), secure.Url + QStringLiteral("?id=SESSION1"));
  OnlineMenuItem plain;
  plain.Url = QStringLiteral("http://pages.test/top.do");
  const int plainBefore = refusals(plain.Url);
  EXPECT_EQ(MenuPageUrl(plain, session), plain.Url);
  EXPECT_EQ(refusals(plain.Url), plainBefore + 1);

  // The music space on a web host at a plain address: the page without the session.
  conf->m_mapUrls[QStringLiteral("webpageurl")] = QStringLiteral("http://%s/web");
  const QString space = QStringLiteral("http://%1/web/pc/tosongsroom.do").arg(QLatin1String(kServiceHost));
  const int spaceBefore = refusals(space);
  EXPECT_EQ(MusicSpacePageUrl(session), space + QStringLiteral("?orgin=2&vuid="));
  EXPECT_EQ(refusals(space), spaceBefore + 1);
  conf->m_mapUrls[QStringLiteral("webpageurl")] = QStringLiteral("https://%s/web");
  EXPECT_EQ(MusicSpacePageUrl(session),
            QStringLiteral("https://%1/web/pc/tosongsroom.do?orgin=2&vuid=SESSION1").arg(QLatin1String(kServiceHost)));
}

}  // namespace
