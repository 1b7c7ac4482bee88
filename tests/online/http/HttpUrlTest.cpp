/*
 * Tests how an address is taken apart and put together again, without sending anything.
 * SplitHttpUrl fills separate outputs, while SplitHttpAddress returns one value that
 * HttpRequestUrl turns into the URL to request. Tables list each input beside its expected parts.
 */
#include "online/http/HttpUrl.h"

#include <gtest/gtest.h>

TEST(HttpUrl, SplitsHostPortAndObject) {
  struct Case {
    QString url;
    QString host;
    quint16 port;
    QString object;
  };
  // A missing port becomes 80, or 443 for https. A port that is no number or exceeds 65535 becomes
  // 0, yet host and object are still filled.
  const Case cases[] = {
      {"http://music.example.com/metadata/enter.do", "music.example.com", 80, "/metadata/enter.do"},
      {"http://host:8080/a/b.do?x=1&y=2", "host", 8080, "/a/b.do?x=1&y=2"},
      // A colon in the query names no port.
      {"http://host/metadata/enter.do?m=log&value=<|>a:b<|>", "host", 80, "/metadata/enter.do?m=log&value=<|>a:b<|>"},
      {"http://host", "host", 80, ""},
      {"http://host:9000", "host", 9000, ""},
      {"host:81/x", "host", 81, "/x"},
      {"http://host:99999/x", "host", 0, "/x"},
      {"http://host:abc/x", "host", 0, "/x"},
      {"http:///x", "", 80, "/x"},
      {"https://secure.example.com/Update.txt", "secure.example.com", 443, "/Update.txt"},
      {"HTTPS://host:8443/a", "host", 8443, "/a"},
  };
  for (const Case& c : cases) {
    // Preset to values no case expects, so an output left unwritten is noticed even where the
    // result is empty.
    QString host = "unset", object = "unset";
    quint16 port = 1;
    // The result is 1 even for an empty host or port 0, so callers have to look at the outputs
    // themselves.
    EXPECT_EQ(SplitHttpUrl(c.url, host, port, object), 1);
    EXPECT_EQ(host, c.host) << qPrintable(c.url);
    EXPECT_EQ(port, c.port) << qPrintable(c.url);
    EXPECT_EQ(object, c.object) << qPrintable(c.url);
  }
}

TEST(HttpUrl, RequestUrlKeepsTheObjectAndEscapesOnlyWhatARequestLineCannotCarry) {
  EXPECT_EQ(HttpRequestUrl({false, "h", 80, ""}), "http://h:80/");
  // An existing escape stays as it is: %41 becomes neither A nor %2541.
  EXPECT_EQ(HttpRequestUrl({false, "h", 8080, "/a?v=<|>x%41"}), "http://h:8080/a?v=<|>x%41");
  EXPECT_EQ(HttpRequestUrl({false, "h", 80, QStringLiteral("/封面 1.jpg")}), "http://h:80/%E5%B0%81%E9%9D%A2%201.jpg");
}

TEST(HttpUrl, OnlyAnHttpsAddressGoesOverTls) {
  // The scheme counts in any letter case, but only at the start of the address. Other schemes,
  // such as ftp, are treated as plain HTTP on port 80.
  const struct {
    QString url;
    bool secure;
    QByteArray request;
  } cases[] = {
      {"https://h/a", true, "https://h:443/a"},
      {"HttpS://h:8443", true, "https://h:8443/"},
      {"http://h/a", false, "http://h:80/a"},
      {"h/a", false, "http://h:80/a"},
      {"ftp://h/a", false, "http://h:80/a"},
      {"http://h/?next=https://x", false, "http://h:80/?next=https://x"},
  };
  for (const auto& c : cases) {
    const HttpAddress address = SplitHttpAddress(c.url);
    EXPECT_EQ(address.secure, c.secure) << qPrintable(c.url);
    EXPECT_EQ(HttpRequestUrl(address), c.request) << qPrintable(c.url);
  }
}
