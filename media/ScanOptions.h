#pragma once
// The options of one file search (CFileFinder::FindFiles), a plain record.

#include <QString>
#include <cstdint>

struct ScanOptions {
  // Option bits.
  static constexpr int kSizeFilter = 0x1;
  static constexpr int kAttributeFilter = 0x10;
  static constexpr int kArchiveAttribute = 0x20;

  ScanOptions() { Reset(); }

  // Every field to its reset value (the time bounds to the current time).
  void Reset();
  // Sets the attribute filter to archive files. The search does not test it.
  void FindArchiveFiles();

  QString baseFolder;    // the folder to search; a separator is appended when it lacks one
  QString maskList;      // file masks separated by "|"
  QString spareText;     // not used by the search
  int recursive = 0;     // 1: search sub-folders
  int depth = 32;        // folder levels that may still be entered below this one
  int optionBits = 0;    // kSizeFilter, kAttributeFilter
  std::uint64_t minSize = 0;  // bytes, inclusive, with kSizeFilter
  std::uint64_t maxSize = 0;  // bytes, inclusive, with kSizeFilter
  // Carried without effect on the search.
  std::int64_t timeBounds[6] = {};
  int attributeMask = 0;  // with kAttributeFilter; not tested by the search
  int includeHiddenFolders = 0;  // 1: also enter hidden folders
  int includeFolders = 0;        // 1: a folder matching a mask is reported too
};

// The text with "\" (or "/" when `slash` is set) appended, unless it is empty or already ends
// with "\" or "/".
QString AddPathSeparator(const QString& text, bool slash);
