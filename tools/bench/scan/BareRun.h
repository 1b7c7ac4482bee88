#pragma once
// The floor of a scan: the same files' tags read with TagLib and inserted into a song table of
// the same columns with one prepared statement in one durable transaction, nothing else.

#include <QString>

struct BareFigures {
  double seconds = 0;
  int rows = 0;
};

// `workFolder` is an empty private folder for the database.
BareFigures RunBare(const QString& musicFolder, const QString& workFolder);
