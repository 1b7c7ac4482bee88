/*
 * Checks that a song without a lyrics file gets its lyrics from the lyrics table by its Gid, and
 * that a missing row or a closed database gives 0.
 */
#include "LibraryTestEnv.h"

#include "core/VTConf.h"
#include "media/MusicRecord.h"
#include "platform/text/AnsiText.h"

namespace {

using LyricsDbTest = LibraryTest;

TEST_F(LyricsDbTest, SongsWithoutALyricsFileReadTheLyricsTable) {
  CVTConf::GetInstance()->OpenLyricDb();
  const QString lyrics = QStringLiteral("[00:01.00]第一行 it's\n[00:02.00]second");
  // The text goes in as hex of its ANSI bytes, so neither the apostrophe nor the Chinese
  // characters depend on SQL quoting or conversion.
  RawExec(QStringLiteral("Lyric2.db"), QStringLiteral("insert into Lyrics values ('gid-sung', cast(x'%1' as text))")
                                           .arg(QString::fromLatin1(text::ToAnsi(lyrics).toHex())));
  IMedia* sung = NewSong(QStringLiteral("sung"), false);
  EXPECT_EQ(sung->LoadLyrics(), 1);
  QString text;
  sung->GetLyricsText(text);
  EXPECT_EQ(text, lyrics);
  EXPECT_EQ(sung->IsLyricsLoaded(), 1);

  IMedia* silent = NewSong(QStringLiteral("silent"), false);
  EXPECT_EQ(silent->LoadLyrics(), 0);
  EXPECT_EQ(silent->IsLyricsLoaded(), 0);
  CVTConf::GetInstance()->CloseDatabases();
  EXPECT_EQ(silent->LoadLyrics(), 0);  // without the lyrics database
  sung->Release();
  silent->Release();
}

}  // namespace
