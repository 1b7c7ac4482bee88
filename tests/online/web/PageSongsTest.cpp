#include "online/web/PageSongs.h"

#include <gtest/gtest.h>

TEST(PageLinkTest, GroupsAndTheirFields) {
  const PageLink link = ParsePageLink(QStringLiteral(
      "selfopt://{play^song|<b>Hello</b>%20<b>World</b>^artist|null^url|http://a/1.mp3^pageno|3^star|x4}"
      "{add^song|Two^Artist|Ignored^url|http://a/2.mp3^method|search^keyword|k%20w^total|12}"));
  EXPECT_TRUE(link.startsWithPlay);
  ASSERT_EQ(link.groups.size(), 2u);
  const PageSongFields& first = link.groups[0].fields;
  EXPECT_EQ(link.groups[0].kind, kPageActionPlay);
  EXPECT_EQ(first.title, QStringLiteral("Hello World"));
  EXPECT_EQ(first.artist, QString());
  EXPECT_EQ(first.url, QStringLiteral("http://a/1.mp3"));
  EXPECT_EQ(first.pageNo, 3);
  EXPECT_EQ(first.star, 0);
  EXPECT_EQ(first.order, -1);
  const PageSongFields& second = link.groups[1].fields;
  EXPECT_EQ(link.groups[1].kind, kPageActionAdd);
  EXPECT_EQ(second.title, QStringLiteral("Two"));
  EXPECT_EQ(second.artist, QString());  // keys match in their case only
  EXPECT_EQ(second.method, QStringLiteral("search"));
  EXPECT_EQ(second.keyword, QStringLiteral("k w"));
  EXPECT_EQ(second.total, 12);
}

TEST(PageLinkTest, TextOutsideTheGrammarEndsTheParse) {
  struct Case {
    const char* address;
    size_t groups;
  };
  for (const Case& c : {Case {"selfopt://{add^url|http://a/1.mp3", 0}, Case {"selfopt://}}}}}}}}}}}}", 0}, Case {"selfopt://}}}}", 4},
                        Case {"selfopt://{play^url|http://a/1.mp3}xxxxxxxx}", 0},
                        Case {"selfopt://{play^url|u}{add^url|v}tail", 1}, Case {"selfopt://", 0},
                        Case {"selfopt://{play^no bar}", 1}}) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(ParsePageLink(QString::fromLatin1(c.address)).groups.size(), c.groups);
  }
}

TEST(PageSongTextTest, PairsAsTheyAre) {
  const PageSongFields fields =
      ParsePageSongText(QStringLiteral("song|A%20B^^url|http://x/y.mp3^order|7^id|c9^pagesize|-2^bogus"));
  EXPECT_EQ(fields.title, QStringLiteral("A%20B"));
  EXPECT_EQ(fields.url, QStringLiteral("http://x/y.mp3"));
  EXPECT_EQ(fields.order, 7);
  EXPECT_EQ(fields.id, QStringLiteral("c9"));
  EXPECT_EQ(fields.pageSize, -2);
}

// Only what the playback core plays from the network: a scheme in capitals it would take for
// a path, so such a song would be accepted and never play.
TEST(PageSongTextTest, OnlyNetworkAddressesMakeSongs) {
  for (const char* good : {"http://a/b.mp3", "https://a/b", "https://a:8443/b.mp3?x=1", "mms://media.example/x.wma"})
    EXPECT_TRUE(IsPageSongAddress(QString::fromLatin1(good))) << good;
  for (const char* bad : {"file:///home/u/a.mp3", "/home/u/a.mp3", "ftp://a/b", "javascript:alert(1)", "http://",
                          "HTTPS://a/b", "HTTP://a/b.mp3", "Mms://media.example/x.wma"})
    EXPECT_FALSE(IsPageSongAddress(QString::fromLatin1(bad))) << bad;
}

TEST(PageSongTextTest, LeadingNumbers) {
  EXPECT_EQ(LeadingNumber(QStringLiteral(" 42abc")), 42);
  EXPECT_EQ(LeadingNumber(QStringLiteral("-7")), -7);
  EXPECT_EQ(LeadingNumber(QStringLiteral("x1")), 0);
  EXPECT_EQ(LeadingNumber(QStringLiteral("99999999999")), 2147483647);
}
