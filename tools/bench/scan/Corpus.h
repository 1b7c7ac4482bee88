#pragma once
// The benchmark's music: tagged MP3 files inside the scans' size window, in artist and album
// folders, made once with ffmpeg and TagLib and kept for later runs.

#include <QString>

// Makes (or finds complete from an earlier run) `count` files below `folder`. False with a
// message on stderr when ffmpeg or a write fails.
bool EnsureCorpus(const QString& folder, int count);
// Reads every file of the corpus once, so that both runs start from a warm cache. Returns the
// number of bytes read.
qint64 WarmCorpus(const QString& folder);
