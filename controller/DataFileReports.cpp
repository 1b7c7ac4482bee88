#include "controller/DataFileReports.h"

#include "core/UIText.h"
#include "media/DataFiles.h"
#include "media/LibrarySchema.h"
#include "platform/text/AnsiText.h"

#include <sqlite3.h>

namespace {

struct FileTexts {
  const QString& file;
  const UITextSlot& damaged;  // with the name it was kept under
  const UITextSlot& holds;    // what is not loaded while it is kept closed
};

const FileTexts* TextsOf(const QString& file) {
  static const FileTexts texts[] = {
      {schema::kAllMusicFile, g_UIText.LibraryUnreadable, g_UIText.LibrarySongsNoun},
      {schema::kTreeFile, g_UIText.TreeUnreadable, g_UIText.TreeListsNoun},
      {schema::kMusicOptFile, g_UIText.PlayStatsUnreadable, g_UIText.PlayStatsNoun},
      {schema::kTempMusicFile, g_UIText.SongCacheUnreadable, g_UIText.SongCacheNoun},
      {schema::kLyricFile, g_UIText.LyricsUnreadable, g_UIText.LyricsNoun},
  };
  for (const FileTexts& entry : texts)
    if (entry.file == file) return &entry;
  return nullptr;
}

QString AdviceFor(int code, const QString& path) {
  const FileFailure failure = FailureOf(code, path);
  return failure == FileFailure::DiskFull   ? g_UIText.FreeDiskSpaceAdvice.Str()
         : failure == FileFailure::NoRights ? g_UIText.CheckRightsAdvice.Str()
                                            : QString();
}

QString RepairNotSavedText(const CVTMediaData::DataFileFinding& finding, const FileTexts& texts, const QString& path) {
  const QString reason = FailureReasonText(finding.repairFailure, path);
  const QString advice = AdviceFor(finding.repairFailure, path);
  if (finding.file == schema::kTreeFile)
    return text::Format(g_UIText.TreeRepairNotSavedFormat.View(), qUtf8Printable(finding.keptAs), qUtf8Printable(reason),
                        qUtf8Printable(advice));
  return text::Format(g_UIText.RepairNotSavedFormat.View(), qUtf8Printable(path), qUtf8Printable(finding.keptAs),
                      qUtf8Printable(reason), qUtf8Printable(texts.holds.Str()), qUtf8Printable(advice));
}

}  // namespace

QString FailureReasonText(int code, const QString& path) {
  switch (FailureOf(code, path)) {
    case FileFailure::DiskFull: return g_UIText.DiskFullReason.Str();
    case FileFailure::InUse: return g_UIText.FileInUseReason.Str();
    case FileFailure::NoRights: return g_UIText.NoRightsReason.Str();
    case FileFailure::Damaged: return g_UIText.FileDamagedReason.Str();
    case FileFailure::ReadWriteError: break;
  }
  return g_UIText.ReadWriteErrorReason.Str();
}

QString DataFileReportText(const CVTMediaData::DataFileFinding& finding, const QString& dataPath) {
  const FileTexts* texts = TextsOf(finding.file);
  if (!texts) return QString();
  const QString path = dataPath + finding.file;
  switch (finding.state) {
    case DataFileState::Missing:
    case DataFileState::Usable:
      return QString();
    case DataFileState::InUse:
      return text::Format(g_UIText.DataFileInUseFormat.View(), qUtf8Printable(path), qUtf8Printable(texts->holds.Str()));
    case DataFileState::Damaged:
      if (finding.keptAs.isEmpty()) break;
      // What was read of it is said to be back only once its new file is saved.
      if (finding.repairFailure == SQLITE_OK) return text::Format(texts->damaged.View(), qUtf8Printable(finding.keptAs));
      return RepairNotSavedText(finding, *texts, path);
    case DataFileState::Unreadable:
      break;
  }
  // A damaged file that could not be put aside is kept closed, as one that cannot be read.
  const int code = finding.state == DataFileState::Damaged ? SQLITE_CORRUPT : finding.code;
  const QString advice = AdviceFor(code, path);
  return text::Format(g_UIText.DataFileUnreadableFormat.View(), qUtf8Printable(path),
                      qUtf8Printable(FailureReasonText(code, path)), qUtf8Printable(texts->holds.Str()),
                      qUtf8Printable(advice));
}

QString UnsavedChangesText(SaveFailure why, bool rescanned) {
  const QString reason = why == SaveFailure::DiskFull   ? g_UIText.DiskFullReason.Str()
                         : why == SaveFailure::InUse    ? g_UIText.FileInUseReason.Str()
                         : why == SaveFailure::NoRights ? g_UIText.NoRightsReason.Str()
                                                        : g_UIText.ReadWriteErrorReason.Str();
  const QString advice = why == SaveFailure::DiskFull   ? g_UIText.ChangesNotSavedDiskFullAdvice.Str()
                         : why == SaveFailure::NoRights ? g_UIText.ChangesNotSavedRightsAdvice.Str()
                                                        : g_UIText.ChangesNotSavedErrorAdvice.Str();
  const QString songs = rescanned ? g_UIText.UnsavedSongsRescanned.Str() : g_UIText.UnsavedSongsAddedAgain.Str();
  return text::Format(g_UIText.ChangesNotSavedFormat.View(), qUtf8Printable(reason), qUtf8Printable(advice),
                      qUtf8Printable(songs));
}
