#pragma once
// The journeys' test: a private user (HOME and the XDG folders), a program folder laid out as
// the build lays it out (its committed skin kit, layout files, "sonvia.skin", "Info.ini" and
// data files), a music folder, and runs of the player.
//
// Each run is a process of its own, started as the player's program starts (the application
// object, the player's entry and every start-up step in order, on the offscreen platform),
// with the stand-in service on a free port named in the program folder's "server.xml" and
// "Info.ini". The journey runs inside that process; the run fails when the journey fails, when
// the process ends otherwise than in order (a crash, a sanitizer report), or when it does not
// end. Runs one after the other share the program folder and the user, as starts of one
// installation do.

#include "Journey.h"
#include "Player.h"

#include "common/TestEnv.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

namespace standin {
class StandinServer;
}

struct TaggedSong {
  QString file;  // the file name in the music folder
  QString title = {}, artist = {}, album = {};
  // The scans of configured folders and drives take only files of 500 KiB or more.
  bool bigEnoughForScans = false;
  int seconds = 2;
};

// The list in order, for lists whose order a journey does not look at.
QStringList Sorted(QStringList list);

class JourneyTest : public ::testing::Test {
 public:
  using JourneyBody = std::function<Journey(Player&)>;

 protected:
  JourneyTest();
  ~JourneyTest() override;

  // Starts the player with `arguments` after the program on its command line, from
  // `workingFolder` (the music folder when empty), runs the journey in it and waits for the
  // process to end. True when the run succeeded.
  bool RunPlayer(const JourneyBody& journey, const QStringList& arguments = {}, const QString& workingFolder = {});

  // A tone file with ID3v2 tags in the music folder (or the folder given in `song.file`, when
  // it is a path); its full path.
  QString MakeSong(const TaggedSong& song);

  QString MusicFolder() const { return m_home.Path() + QStringLiteral("music/"); }
  QString ProgramFolder() const { return m_program; }
  QString DataFolder() const { return m_program + QStringLiteral("data/"); }

  ScopedTestHome m_home;
  QString m_program;
  // Runs in each run's process once the stand-in listens, before the player starts: what the
  // service serves from the first request on.
  std::function<void(standin::StandinServer&)> m_serveBeforeStart;
  // The X display (":N") the runs' player shows its windows on, through Qt's X11 platform, as on
  // a user's desktop; empty: the offscreen platform.
  QString m_display;
};
