#include "core/MD5Checksum.h"

#include <gtest/gtest.h>
#include <string>

namespace {

QString Md5Of(const std::string& bytes) { return CMD5Checksum::GetMD5(bytes.data(), static_cast<int>(bytes.size())); }

TEST(MD5Checksum, Rfc1321Suite) {
  const std::pair<std::string, const char*> cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {std::string(80, '\0').replace(0, 80, "12345678901234567890123456789012345678901234567890123456789012345678901234567890"),
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& [input, digest] : cases) EXPECT_EQ(Md5Of(input), QString::fromLatin1(digest)) << input;
}

TEST(MD5Checksum, PaddingAndBlockBoundaries) {
  const std::pair<int, const char*> cases[] = {{55, "ef1772b6dff9a122358552954ad0df65"},
                                               {56, "3b0c8ac703f828b04c6c197006d17218"},
                                               {63, "b06521f39153d618550606be297466d5"},
                                               {64, "014842d480b571495a4a0363793f7367"},
                                               {65, "c743a45e0d2e6a95cb859adae0248435"}};
  for (const auto& [n, digest] : cases) EXPECT_EQ(Md5Of(std::string(n, 'a')), QString::fromLatin1(digest)) << n;
}

TEST(MD5Checksum, UpdateInPiecesEqualsOneShot) {
  CMD5Checksum sum;
  sum.Update("message ", 8);
  sum.Update("digest", 6);
  EXPECT_EQ(sum.Final(), QStringLiteral("f96b697d7cb7938d525a2f31aaf161d0"));
}

TEST(SongKey, IsMd5OfUtf16LeUnits) {
  EXPECT_EQ(SongKey(u"abc"), QStringLiteral("ce1473cf80c6b3fda8e3dfc006adc315"));
  // Computed outside the program from the UTF-16LE bytes of the path.
  EXPECT_EQ(SongKey(QStringLiteral("/home/user/音乐/晴天 - 周.mp3")), QStringLiteral("db675881f7bda38e5208f782b49b69c6"));
  EXPECT_EQ(SongKey(QString::fromUtf8("\xF0\x9F\x98\x80")), QStringLiteral("713b431f5caa0d142bea157989c96852"));
}

TEST(SongKey, DifferentSpellingsOfOnePathAreDifferentSongs) {
  EXPECT_NE(SongKey(u"/music/A.mp3"), SongKey(u"/music/a.mp3"));
  EXPECT_NE(SongKey(u"/music/a.mp3"), SongKey(u"/music//a.mp3"));
  EXPECT_EQ(SongKey(u"/music/a.mp3").size(), 32);
}

}  // namespace
