#pragma once
// The versions an update list may name, and their order: decimal numbers separated by points
// ("1.0.12"). Numbers compare by value, and a missing one counts as 0 ("1.0" is "1.0.0").
// Any thread.

#include <QString>

// The longest version taken: what the player and the updater read back whole from "Info.ini"
// (a 20-byte buffer). A longer one would be recorded cut short, then offered again at every
// start, or let a list between the cut and the real version pass for newer.
constexpr int kMaxUpdateVersionBytes = 19;

enum class UpdateVersionOrder {
  Newer,     // the list's version is newer than the installed one
  NotNewer,  // the same or older
  Invalid,   // the list's version is not a version, or longer than kMaxUpdateVersionBytes
};

// Where the list's version stands against the installed one. The installed version is read
// leniently (each part's leading digits; a part without any is 0), so an installation whose
// version was lost can still be updated.
UpdateVersionOrder CompareUpdateVersion(const QString& listVersion, const QString& installedVersion);
