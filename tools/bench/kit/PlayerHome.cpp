#include "PlayerHome.h"

#include "BenchKit.h"
#include "BenchLibrary.h"
#include "PlayerProcess.h"
#include "SongFiles.h"

#include <QDir>

PlayerHome::PlayerHome(const QString& work) : m_home(work + QStringLiteral("/home")) {
  const QString program = MakeProgramFolder(m_home);
  if (program.isEmpty() || !LinkProgram(program)) return;
  UsePrivateHome(m_home);
  // The pages of the main window come from the stand-in service, as a user's from the service.
  m_service = std::make_unique<ServiceStandin>(program, work);
  m_music = m_home + QStringLiteral("/Music/Bench Ensemble/2024 - Desktop Session/");
  if (QDir().mkpath(m_music)) m_program = program;
}

QString PlayerHome::AddSong(const QString& file, const QString& title, int seconds, bool lyrics, int silentTail) const {
  const QString path = m_music + file;
  if (!MakeMusicLikeSong(path, seconds, title, silentTail)) return QString();
  if (lyrics && !StoreLyrics(m_program, path, ToneLyrics(seconds))) return QString();
  return path;
}
