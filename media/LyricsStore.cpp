// Storing an adjusted lyrics text: with the song the lines were loaded for, and in the
// library's lyrics table. Kept apart from the reader, which needs no library.

#include <sqlite3.h>

#include "core/Trace.h"
#include "core/VTConf.h"
#include "media/IMedia.h"
#include "media/MusicRecord.h"
#include "media/VTMediaData.h"
#include "media/VTStatement.h"
#include "media/Lyrics.h"

void CLyrics::SaveAdjusted(int adjustment) {
  const QString text = WriteAdjusted(adjustment);
  // The song is the one the lines belong to, not whichever the play index names by now: the
  // next and previous commands move the index before the stop that has this text stored.
  if (text.isEmpty() || !m_pMedia) return;
  m_pMedia->SetLyrics(text);
  m_pMedia->SetLyricsLoaded(1);

  const MusicRecord* record = m_pMedia->GetRecord(0);
  if (!m_pMediaData || !record) return;
  IMedia* known = m_pMediaData->FindMedia(record->Gid, 0);
  // Temporary songs and songs outside the library keep the text in their item only.
  if (!known || (known->GetFlags() & MEDIA_TEMPORARY)) return;
  CVTSqlite* db = CVTConf::GetInstance()->GetLyricDb();
  if (!db) return;
  // Only a row the song has already is changed: lyrics from a file or a tag get none.
  CVTStatement update(db, QStringLiteral("update Lyrics set Lrc = ? where Gid = ?"));
  const int result = update.Bind(1, text).Bind(2, record->Gid).Run();
  if (result != SQLITE_OK) TraceA("store adjusted lyrics failed: %d", result);
}
