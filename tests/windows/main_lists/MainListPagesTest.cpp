// The service pages' addresses: values travel whole, as one field each.

#include "MainListsFixture.h"

#include "core/UIText.h"
#include "core/VTConf.h"
#include "online/service/OnlineMenu.h"
#include "windows/MainListPages.h"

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

}  // namespace
