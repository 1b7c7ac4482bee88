#pragma once
// The player's side: the start-up scan of one configured folder into an empty library, run on
// its worker thread while this thread plays the user-interface thread.

#include <QString>

struct SonviaFigures {
  double seconds = 0;        // from the start of the thread to its end
  int songs = 0;             // songs in the library afterwards
  int rows = 0;              // rows in AllMusic afterwards
  double longestUiStallMs = 0;  // the longest the user-interface thread went without running
  double longestLockWaitMs = 0; // the longest it waited for the library lock
  int windowCalls = 0;
};

// `workFolder` is an empty private folder for the program's data.
SonviaFigures RunSonvia(const QString& musicFolder, const QString& workFolder);
