#pragma once
// mpd's side: mpd of the system's package, run as this user with a private configuration,
// updating its database from the benchmark's folder.

#include <QString>

struct MpdFigures {
  bool ran = false;
  QString message;  // why it did not run, or what went wrong
  double seconds = 0;
  int songs = 0;
};

// The mpd program on PATH, empty when it is not installed.
QString FindMpd();
// `workFolder` is an empty private folder for mpd's configuration, database and socket.
MpdFigures RunMpd(const QString& mpd, const QString& musicFolder, const QString& workFolder);
