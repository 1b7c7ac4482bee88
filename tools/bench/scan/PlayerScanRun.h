#pragma once
// The player's side: `sonviaplayer` started from a private program folder as users start it,
// with an empty library and the music folder configured for its start-up scan, timed from its
// trace (the scan's first step to its last save), with its user-interface thread's waits for
// the library lock traced (LibraryLock.h) and a probe taking the lock there every 5 ms.

#include <QString>

struct PlayerScanFigures {
  bool ran = false;
  QString message;               // why it did not run
  double seconds = 0;            // the start-up scan, from its trace
  int songs = 0;                 // rows in AllMusic after the player ended
  double longestUiWaitMs = 0;    // the longest the user-interface thread waited for the lock
  double longestHoldMs = 0;      // the longest any thread held it
  QString longestHolder;         // which thread that was
  double longestProbeLateMs = 0; // the longest the user-interface thread's probe came late
};

// `home` is an empty private folder for the program folder and the player's home.
PlayerScanFigures RunPlayerScan(const QString& musicFolder, const QString& home);
