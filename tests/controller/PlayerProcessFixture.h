#pragma once
// The tests that run the player as a process: a program folder in the test's home (or where the
// test lays it out), a music folder beside it, and what the data folder holds, for the checks
// before and after a start.

#include "PlayerProcess.h"

#include "common/TestEnv.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <string>

// What a data folder's databases hold, as a start must leave it.
struct LibraryState {
  QStringList unsound;  // databases whose integrity check does not answer "ok"
  QStringList songs;    // the library's songs (Gid), sorted
  QStringList rows;     // the lists' rows (Key|Gid), sorted
  QStringList orphans;  // rows whose song is neither in the library nor among the cached songs
  QStringList nodes;    // the tree's nodes (Key|Name), sorted
  // Songs without a row in the list of songs added lately, which each scanned song joins.
  QStringList SongsOutsideTheAddedList() const;
};
LibraryState ReadLibraryState(const QString& dataFolder);
// A list as the text a failed check shows, one value a line.
std::string Listed(const QStringList& values);

class PlayerProcessFixture : public ::testing::Test {
 protected:
  PlayerProcessFixture() { LayOutProgram(m_home.Path() + QStringLiteral("program/")); }

  // Makes `folder` the player's program folder: a data folder with the shipped tree and filters.
  void LayOutProgram(const QString& folder);
  QString Data() const { return m_program + QStringLiteral("data/"); }
  QString Music() const { return m_home.Path() + QStringLiteral("music/"); }

  // A "Config.xml" with the settings the tests vary; every other setting reads as empty or 0.
  // `addArrivals`: songs that arrive in the watched folders are added.
  void WriteConfig(int search, int showSearch, bool scanMusicFolder, bool addArrivals = false);
  // A song that plays (too small for the scans to find it).
  QString MakeSong(const QString& name);
  // A file the scans find and add (its tags cannot be read; it does not play).
  QString MakeScanFile(const QString& name);

  QStringList LibraryKeys();

  // Ends the player with a stop signal and checks that it ended cleanly.
  void StopCleanly(PlayerProcess& player);
  // Waits for the end of the start-up's scan (or of its decision not to scan), then stops it.
  void WaitForTheScanAndStop(PlayerProcess& player);
  // The names of the data folder's files that were put aside as damaged.
  QStringList KeptAside() const;

  ScopedTestHome m_home;
  QString m_program;
};
