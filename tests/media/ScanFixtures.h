#pragma once
// Folder trees for the scan tests: files of given sizes (sparse, so big ones cost nothing).

#include <QString>
#include <QStringList>
#include <cstdint>

// Creates `path` (and its folders) with exactly `size` bytes. False on failure.
bool MakeSizedFile(const QString& path, std::uint64_t size);
// A size inside the scans' window.
constexpr std::uint64_t kMusicSize = 600000;
// The paths relative to `base`, in order.
QStringList Relative(const QStringList& paths, const QString& base);
