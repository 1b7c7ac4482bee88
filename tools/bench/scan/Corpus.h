#pragma once
// The benchmark's music: tagged MP3 files inside the scans' size window, in artist and album
// folders, made once with ffmpeg and TagLib and kept for later runs.

#include <QString>

// Makes (or finds complete from an earlier run) `count` files below `folder`. False with a
// message on stderr when ffmpeg or a write fails.
bool EnsureCorpus(const QString& folder, int count);
// Reads every file of the corpus once, so that a run starts from a warm cache. Returns the
// number of bytes read.
qint64 WarmCorpus(const QString& folder);
// Drops the corpus files' pages from the page cache (posix_fadvise), so that a run reads them
// from the disk as after a restart, without emptying the whole machine's cache. Returns the
// number of files dropped.
int EvictCorpus(const QString& folder);
