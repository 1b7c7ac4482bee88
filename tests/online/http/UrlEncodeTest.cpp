/*
 * Checks percent-encoding byte by byte: only ASCII letters and digits pass, and hex digits are
 * upper case.
 */
#include "online/http/CVTUrlEncode.h"

#include <QString>
#include <gtest/gtest.h>

TEST(UrlEncode, EncodesEveryByteButLettersAndDigits) {
  struct Case {
    QByteArray input;
    QByteArray expected;
  };
  // The input with a zero byte states its length, 3, because the literal alone would end at that
  // zero.
  const Case cases[] = {
      {"", ""},
      {"AZaz09", "AZaz09"},
      {" ", "%20"},
      {"-_.~", "%2D%5F%2E%7E"},
      {"\xC3\xA9", "%C3%A9"},
      {"a=b&c", "a%3Db%26c"},
      {QByteArray("\x00\x7F\xFF", 3), "%00%7F%FF"},
      {"<?xml version=\"1.0\"?>\n", "%3C%3Fxml%20version%3D%221%2E0%22%3F%3E%0A"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CVTUrlEncode().Encode(c.input), c.expected) << c.input.toHex().constData();
  }
}

TEST(UrlEncode, ChineseTextTakesNineCharactersPerCharacter) {
  // Each character is three UTF-8 bytes and each byte takes three characters, so two give 18.
  const QByteArray encoded = CVTUrlEncode().Encode(QStringLiteral("中文").toUtf8());
  EXPECT_EQ(encoded, "%E4%B8%AD%E6%96%87");
}
