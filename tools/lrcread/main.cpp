// lrcread FILE [STEPS]: reads a lyrics file as the player does (the song item's lyrics file, in
// the ANSI code page), prints the model's lines as "index  mm:ss.xxx  text", and with STEPS
// half-second steps (negative: back) prints the adjusted text that a stop would store.
// Exit status 1 when the file could not be read.

#include <QCoreApplication>
#include <QTextStream>
#include <cstdlib>

#include "core/UIText.h"
#include "media/IMedia.h"
#include "media/MusicRecord.h"
#include "media/Lyrics.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  SelectUIText(936);
  const QStringList args = app.arguments().mid(1);
  bool stepsOk = true;
  const int steps = args.size() > 1 ? args[1].toInt(&stepsOk) : 0;
  if (args.isEmpty() || args.size() > 2 || !stepsOk || std::abs(steps) > 100000) {
    QTextStream(stderr) << "usage: lrcread FILE [STEPS]\n";
    return 2;
  }

  IMedia* song = CreateMedia(0);
  auto* record = new MusicRecord;
  record->EditExtra().LrcFile = args[0];
  song->Attach(record, nullptr);
  QString text;
  const bool read = song->LoadLyrics() && song->GetLyricsText(text) && !text.isEmpty();
  song->Release();
  if (!read) {
    QTextStream(stderr) << "lrcread: cannot read " << args[0] << '\n';
    return 1;
  }

  CLyrics lyrics;
  lyrics.LoadText(text);
  QTextStream out(stdout);
  out << "offset " << lyrics.m_nOffset << " ms\n";
  for (int i = 0; i < lyrics.m_arrLines.size(); ++i) {
    const quint32 t = quint32(lyrics.m_arrLines[i].nTime);
    out << QString::asprintf("%4d  %02u:%02u.%03u  ", i, t / 60000, (t % 60000) / 1000, t % 1000)
        << lyrics.m_arrLines[i].strText << '\n';
  }
  if (steps != 0) {
    for (int i = 0; i < std::abs(steps); ++i) lyrics.ShiftTimes(steps > 0 ? 500 : -500);
    out << "--- adjusted by " << steps * 500 << " ms\n" << lyrics.WriteAdjusted(steps * 500);
  }
  return 0;
}
