// The song item's lyrics from the Lyrics table of "Lyric2.db".

#include "core/VTConf.h"
#include "media/MusicRecord.h"
#include "media/VTMusic.h"
#include "media/VTStatement.h"

#include <sqlite3.h>

int CVTMusic::LoadLyricsFromDb() {
  CVTSqlite* db = CVTConf::GetInstance()->GetLyricDb();
  const MusicRecord* record = GetRecord();
  if (!db || !record) return 0;
  CVTStatement select(db, QStringLiteral("select Lrc from Lyrics where Gid = ?"));
  select.Bind(1, record->Gid);
  if (select.Step() != SQLITE_ROW) return 0;
  SetLyrics(select.Text(0));
  SetLyricsLoaded(1);
  return 1;
}
