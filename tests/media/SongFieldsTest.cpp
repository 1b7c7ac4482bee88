// The compact parts of the library's songs: the record's extra block and text fields, and the
// index of songs by Gid.

#include "TestSongs.h"

#include "media/CompactText.h"
#include "media/MusicRecord.h"
#include "media/SongIndex.h"

#include <QSet>
#include <gtest/gtest.h>
#include <random>

namespace {

// Reading the extra fields of a fresh record gives the defaults, which are not all zero or empty:
// ArtistSex is -1 and Spare9 is the text "0". Editing one field leaves the others at these values,
// also in a copy.
TEST(MusicRecordFields, TheExtraFieldsReadAsTheirDefaultsAndACopyHasItsOwn) {
  MusicRecord record;
  EXPECT_EQ(record.Extra().ArtistSex, -1);
  EXPECT_EQ(record.Extra().Spare9, QStringLiteral("0"));
  EXPECT_TRUE(record.Extra().LrcFile.isEmpty());

  record.EditExtra().LrcFile = QStringLiteral("/l/a.lrc");
  record.EditExtra().Default9 = 9;
  // The copy is taken after the edits, so it starts with Default9 at 9, and from then on a change
  // to its LrcFile must not reach the original.
  MusicRecord copy = record;
  copy.EditExtra().LrcFile = QStringLiteral("/l/b.lrc");
  EXPECT_EQ(record.Extra().LrcFile, QStringLiteral("/l/a.lrc"));
  EXPECT_EQ(copy.Extra().LrcFile, QStringLiteral("/l/b.lrc"));
  EXPECT_EQ(copy.Extra().Default9, 9);
  EXPECT_EQ(copy.Extra().ArtistSex, -1);
}

// Both kinds of text must behave like plain strings: a copied record that gets new texts leaves
// the first one's alone, and a null string reads as empty.
TEST(MusicRecordFields, CompactAndPooledTextsReadAsTheTextTheyWereGiven) {
  MusicRecord a;
  EXPECT_TRUE(a.NSrc.isEmpty());
  EXPECT_EQ(a.NSrc.Str(), QString());
  a.NSrc = QStringLiteral("http://h/a.mp3");
  a.Sysid = QString();
  a.Genre = QStringLiteral("Pop");
  MusicRecord b = a;
  b.NSrc = QStringLiteral("http://h/b.mp3");
  b.Genre = QStringLiteral("Rock");
  EXPECT_EQ(a.NSrc, QStringLiteral("http://h/a.mp3"));
  EXPECT_EQ(b.NSrc, QStringLiteral("http://h/b.mp3"));
  EXPECT_TRUE(a.Sysid.isEmpty());
  EXPECT_EQ(a.Genre, QStringLiteral("Pop"));
  EXPECT_EQ(b.Genre, QStringLiteral("Rock"));
  // Equal texts share the pool's one.
  MusicRecord c;
  // The text is put together at run time and so has a buffer of its own; equal addresses below can
  // only come from the pool.
  c.Genre = QString(QStringLiteral("Po") + QStringLiteral("p"));
  EXPECT_EQ(&c.Genre.Str(), &a.Genre.Str());
  c.Genre = QString();
  EXPECT_TRUE(c.Genre.isEmpty());
  const QString& key = ServiceKeyOf(a);
  EXPECT_TRUE(key.isEmpty());
  // With Sysid empty the service key is CmsID, so it is empty before this line and "cms" after it.
  a.CmsID = QStringLiteral("cms");
  EXPECT_EQ(ServiceKeyOf(a), QStringLiteral("cms"));
}

// Songs put in and taken out in every order are found until they go, whatever their Gids share
// of their slots.
TEST(SongIndexTest, EverySongIsFoundUntilItGoes) {
  SongPool pool;
  std::vector<IMedia*> songs;
  // 100003 is a prime, so the 3000 Gids are all different while their numbers jump about: i = 13
  // gives 102947 % 100003, which is "g2944".
  for (int i = 0; i < 3000; ++i) songs.push_back(pool.Make(QStringLiteral("g%1").arg(i * 7919 % 100003)));
  for (const unsigned seed : {1u, 2u, 3u}) {
    SongIndex index;
    // One of the three passes makes room beforehand; the other two let the index grow during the
    // inserts.
    if (seed == 2) index.Reserve(songs.size());
    for (IMedia* song : songs) index.Insert(song);
    ASSERT_EQ(index.Size(), songs.size());
    std::vector<IMedia*> order = songs;
    std::shuffle(order.begin(), order.end(), std::mt19937(seed));
    QSet<IMedia*> gone;
    for (std::size_t i = 0; i < order.size(); ++i) {
      // Every third place of the shuffled order is spared, a different third for each seed, so
      // 2000 songs are erased and 1000 must still be found.
      if (i % 3 == seed % 3) continue;
      index.Erase(order[i]);
      gone.insert(order[i]);
    }
    for (IMedia* song : songs) {
      const QString& gid = song->GetRecord()->Gid;
      EXPECT_EQ(index.Find(gid), gone.contains(song) ? nullptr : song) << qPrintable(gid);
    }
    EXPECT_EQ(index.Size(), songs.size() - static_cast<std::size_t>(gone.size()));
  }
}

TEST(SongIndexTest, ASongOfTheSameGidTakesThePlaceAndOnlyTheSongItselfIsTakenOut) {
  SongPool pool;
  IMedia* first = pool.Make(QStringLiteral("same"));
  IMedia* second = pool.Make(QStringLiteral("same"));
  SongIndex index;
  EXPECT_EQ(index.Find(QStringLiteral("same")), nullptr);
  index.Insert(first);
  index.Insert(second);
  EXPECT_EQ(index.Size(), 1u);
  EXPECT_EQ(index.Find(QStringLiteral("same")), second);
  // The first song lost its place when the second was inserted. Erase compares the song and not
  // just the Gid, so this call must leave the second one in.
  index.Erase(first);
  EXPECT_EQ(index.Find(QStringLiteral("same")), second);
  index.Erase(second);
  EXPECT_EQ(index.Find(QStringLiteral("same")), nullptr);
  EXPECT_EQ(index.Size(), 0u);
}

}  // namespace
