#pragma once
// The updater's command line: one text of three fields separated by "|", the launch marker,
// the version the player announces (not used: the list names the new version) and the
// address of the update list.

#include <QString>

struct UpdaterCommandLine {
  bool launchedByPlayer = false;  // the first field is the launch marker, exactly
  QString version;                // the second field
  QString listUrl;                // the third: everything after the second "|"
};

// Field 1 is the text before the first "|" (empty without one). Of the rest, field 2 runs up
// to its first "|" (empty when it has none) and field 3 is everything after that "|" (the whole
// rest when it has none; further "|" stay in it).
UpdaterCommandLine ParseUpdaterCommandLine(const QString& commandLine);
