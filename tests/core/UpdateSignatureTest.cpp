/*
 * Checks that an update signature holds for exactly the statement that was signed, that a
 * signature's address is built from its file's address, and that version texts are ordered
 * correctly. The first test makes a fresh key pair, signs one entry's statement and offers that
 * signature with altered statements. It then does the same for a whole list, where the signed
 * statement is built from the digest of the list's bytes. The other two tests are tables of
 * literal inputs and results and need no keys.
 */
#include "core/UpdateSignature.h"
#include "core/UpdateVersion.h"

#include <gtest/gtest.h>

namespace {

QString Str(const char* text) { return QString::fromUtf8(text); }

TEST(UpdateSignature, AnEntrysSignatureFitsOnlyItsVersionFolderNameAndBytes) {
  QByteArray publicKey, secretKey;
  ASSERT_TRUE(MakeUpdateKeyPair(publicKey, secretKey));
  const QByteArray digest = UpdateDigest("bytes");
  const QByteArray signature =
      SignUpdateStatement(UpdateEntryStatement(Str("2.0"), Str("skin\\blue"), Str("蓝.png"), digest), secretKey);
  ASSERT_EQ(signature.size(), kUpdateSignatureBytes);

  // Each false row changes one thing against the signed entry. In "shifted fields" folder and name
  // joined by a backslash read the same as in the signed entry, skin\blue\蓝.png, so the statement
  // has to keep the border between the fields.
  const struct {
    const char* name;
    QByteArray statement;
    bool valid;
  } cases[] = {
      {"the same entry", UpdateEntryStatement(Str("2.0"), Str("skin\\blue"), Str("蓝.png"), digest), true},
      {"another version", UpdateEntryStatement(Str("1.9"), Str("skin\\blue"), Str("蓝.png"), digest), false},
      {"another folder", UpdateEntryStatement(Str("2.0"), Str("skin"), Str("蓝.png"), digest), false},
      {"another name", UpdateEntryStatement(Str("2.0"), Str("skin\\blue"), Str("红.png"), digest), false},
      // The fields cannot trade their text with each other.
      {"shifted fields", UpdateEntryStatement(Str("2.0"), Str("skin"), Str("blue\\蓝.png"), digest), false},
      {"other bytes", UpdateEntryStatement(Str("2.0"), Str("skin\\blue"), Str("蓝.png"), UpdateDigest("other")), false},
      {"the list's statement of the bytes", UpdateListStatement(digest), false},
      {"the bare bytes", QByteArray("bytes"), false},
  };
  for (const auto& c : cases) EXPECT_EQ(VerifyUpdateSignature(c.statement, signature, publicKey), c.valid) << c.name;

  // A digest that is not one makes no statement, and an empty statement never verifies.
  EXPECT_TRUE(UpdateEntryStatement(Str("2.0"), Str(""), Str("a"), QByteArray()).isEmpty());
  // A digest that is not empty is refused as well when it has the wrong length, here 31 bytes.
  EXPECT_TRUE(UpdateListStatement(QByteArray(31, 'x')).isEmpty());
  EXPECT_TRUE(SignUpdateStatement(QByteArray(), secretKey).isEmpty());

  const QByteArray list("[update]\r\nversion=2.0\r\ncount=0\r\n");
  // VerifyUpdateList gets the list's raw bytes, so it must arrive at this same statement by
  // itself: digest first, then the list statement.
  const QByteArray listSignature = SignUpdateStatement(UpdateListStatement(UpdateDigest(list)), secretKey);
  EXPECT_TRUE(VerifyUpdateList(list, listSignature, publicKey));
  EXPECT_FALSE(VerifyUpdateList(list + "\r\n", listSignature, publicKey));
  // A signature over the raw list, without digest and statement, does not count even though the
  // key is the right one.
  EXPECT_FALSE(VerifyUpdateList(list, SignUpdateStatement(list, secretKey), publicKey));
}

TEST(UpdateSignature, TheSignatureLiesOnTheFilesPathBeforeQueryAndFragment) {
  // The ".sig" goes before the first '?' or '#', so slashes and dots in a query do not mislead it:
  // "a?x=1&y=/b.c" becomes "a.sig?x=1&y=/b.c". An address with a host and no path gets a "/"
  // first.
  const std::pair<const char*, const char*> cases[] = {
      {"http://h/u/a.txt", "http://h/u/a.txt.sig"},
      {"http://h:81/u/a.txt?rev=2", "http://h:81/u/a.txt.sig?rev=2"},
      {"http://h/a?x=1&y=/b.c", "http://h/a.sig?x=1&y=/b.c"},
      {"http://h/a#part", "http://h/a.sig#part"},
      {"http://h/a?rev=2#part", "http://h/a.sig?rev=2#part"},
      {"http://h", "http://h/.sig"},
      {"http://h?x=/y", "http://h/.sig?x=/y"},
      {"h/a.txt?rev=2", "h/a.txt.sig?rev=2"},
  };
  for (const auto& [file, signature] : cases) EXPECT_EQ(UpdateSignatureUrl(Str(file)), Str(signature)) << file;
}

TEST(UpdateVersion, OnlyAVersionNewerThanTheInstalledOneIsAnUpdate) {
  using Order = UpdateVersionOrder;
  // Parts compare as numbers, so 1.0.10 is above 1.0.9, and absent parts count as zero, so 1.0.0
  // equals 1.0. The two 17-digit numbers differ by one, which a double could not tell apart.
  const struct {
    const char* list;
    const char* installed;
    Order order;
  } cases[] = {
      {"1.0.1", "1.0", Order::Newer},
      {"1.0.10", "1.0.9", Order::Newer},
      {"2", "1.99.99", Order::Newer},
      {"1.0.0.1", "1.0", Order::Newer},
      {"1.0", "1.0", Order::NotNewer},
      {"1.0.0", "1.0", Order::NotNewer},
      {"01.00", "1.0", Order::NotNewer},
      {"0.9", "1.0", Order::NotNewer},
      {"1.0.9", "1.0.10", Order::NotNewer},
      {"99999999999999999", "99999999999999998", Order::Newer},
      // An installed version that is no version (lost, or written by hand) is read leniently.
      {"1.0", "", Order::Newer},
      {"1.0", "1.0 beta", Order::NotNewer},
      {"1.1", "1.0 beta", Order::Newer},
      {"1.0", "1.", Order::NotNewer},
      // What a list may not name.
      {"", "1.0", Order::Invalid},
      {"2.0 beta", "1.0", Order::Invalid},
      {"2..0", "1.0", Order::Invalid},
      {"2.0.", "1.0", Order::Invalid},
      {"-2", "1.0", Order::Invalid},
      {"２.0", "1.0", Order::Invalid},
      {"2.0.0.0.0.0.0.0.0.1", "1.0", Order::Newer},     // 19 characters
      {"2.0.0.0.0.0.0.0.0.10", "1.0", Order::Invalid},  // 20: not read back whole
      {"2.0.0.0.0.0.0.0.0.0.0.0.0.0.101", "1.0", Order::Invalid},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CompareUpdateVersion(Str(c.list), Str(c.installed)), c.order) << c.list << " over " << c.installed;
  }
}

}  // namespace
