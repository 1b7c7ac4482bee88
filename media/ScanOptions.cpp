#include "media/ScanOptions.h"

#include <ctime>

void ScanOptions::Reset() {
  baseFolder.clear();
  maskList = QStringLiteral("*.*");
  spareText.clear();
  recursive = 0;
  depth = 32;
  optionBits = 0;
  minSize = 0;
  maxSize = 0;
  const std::int64_t now = std::time(nullptr);
  for (std::int64_t& bound : timeBounds) bound = now;
  attributeMask = 0;
  includeHiddenFolders = 0;
  includeFolders = 0;
}

void ScanOptions::FindArchiveFiles() {
  optionBits |= kAttributeFilter;
  attributeMask = kArchiveAttribute;
}

QString AddPathSeparator(const QString& text, bool slash) {
  if (text.isEmpty() || text.endsWith(u'\\') || text.endsWith(u'/')) return text;
  return text + (slash ? u'/' : u'\\');
}
