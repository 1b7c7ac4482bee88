#pragma once
// Where a benchmark runs the player as a user does: a private home (UsePrivateHome's) holding a
// program folder with the built player linked in (MakeProgramFolder, LinkProgram), the stand-in
// service answering the player's pages, and a music folder for the benchmark's songs.

#include "ServiceStandin.h"

#include <QString>
#include <memory>

class PlayerHome {
 public:
  // `work`: an empty private folder.
  explicit PlayerHome(const QString& work);

  // Whether the program folder was made; the service may still be missing (ServiceReady).
  bool Ready() const { return !m_program.isEmpty(); }
  bool ServiceReady() const { return m_service && m_service->Ready(); }
  const QString& Home() const { return m_home; }
  // The program folder, ending in '/'.
  const QString& Program() const { return m_program; }
  // The songs' folder, ending in '/'.
  const QString& Music() const { return m_music; }
  // A music-like song of `seconds` seconds (MakeMusicLikeSong) titled `title`, in Music() as
  // `file`, with lyrics of a line every two seconds where the player looks for them first when
  // `lyrics`, its last `silentTail` seconds silent. Its path, empty when it cannot be made.
  QString AddSong(const QString& file, const QString& title, int seconds, bool lyrics = false, int silentTail = 0) const;

 private:
  QString m_home;
  QString m_program;
  QString m_music;
  std::unique_ptr<ServiceStandin> m_service;
};
