/*
 * Unpacks arbitrary bytes as a folder archive and aborts when anything lands outside the target
 * folder, or when a refused archive leaves a target behind.
 */
#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include "updater/FolderArchive.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Hidden and system entries are listed too, so a dot file or a broken link outside the target does
// not go unnoticed.
QStringList Entries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

}  // namespace

int FuzzFolderArchive(const uint8_t* data, size_t size) {
  // The target two levels down, so that a way out of it shows beside it or above.
  const QString outer = fuzz::Folder() + QStringLiteral("outer");
  const QString inner = outer + QStringLiteral("/inner");
  const QString target = inner + QStringLiteral("/target");
  // Remains of an earlier input would be taken for files that this one unpacked.
  QDir(outer).removeRecursively();
  QDir().mkpath(inner);
  const QString archive = fuzz::WriteInput(QStringLiteral("outer/inner/archive"), data, size);
  const int unpacked = CFolderArchive::Unpack(archive, target);
  if (unpacked == CFolderArchive::kRefused) {
    fuzz::Require(!QFileInfo::exists(target), "a refused archive writes nothing");
  }
  fuzz::Require(Entries(outer) == QStringList{QStringLiteral("inner")}, "nothing is unpacked above the target");
  QStringList beside = Entries(inner);
  // The target may or may not exist after unpacking, so it is taken out before the comparison; the
  // archive itself must be the only other entry.
  beside.removeAll(QStringLiteral("target"));
  fuzz::Require(beside == QStringList{QStringLiteral("archive")}, "nothing is unpacked beside the target");
  QDir(outer).removeRecursively();
  return 0;
}
