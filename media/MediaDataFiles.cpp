// The start's look at the database files of the data folder, before any is opened.

#include "core/Trace.h"
#include "core/VTConf.h"
#include "media/DataFileRepair.h"
#include "media/DataFiles.h"
#include "media/LibrarySchema.h"
#include "media/PageCheck.h"
#include "media/TreeKeys.h"
#include "media/VTMediaData.h"
#include "media/VTMediaStore.h"
#include "media/VTSqlite.h"
#include "media/VTStatement.h"

#include <QFileInfo>
#include <sqlite3.h>

namespace {

// A tree file holds its top-level nodes; one without them would give an empty tree for good.
int HoldsTree(CVTSqlite& db) {
  CVTStatement roots(&db, QStringLiteral("select 1 from TreeNode where Key = ? limit 1"));
  return roots.Bind(1, treekeys::kRootKey).Step();
}

}  // namespace

void CVTMediaData::CheckDataFiles() {
  if (!m_findings.empty()) return;
  CVTConf* conf = CVTConf::GetInstance();
  for (const schema::DataFile& file : schema::DataFiles()) {
    const QString path = conf->m_strDataPath + file.name;
    // A new file that a start which ended was making holds nothing the file does not.
    CReplacementFile::RemoveUnfinished(path);
    m_findings.push_back(DataFileFinding{file.name, DataFileState::Missing, SQLITE_OK, QString()});
    DataFileFinding& finding = m_findings.back();
    if (const QString unfinished = UnfinishedRepairOf(path); !unfinished.isEmpty()) {
      // An earlier start kept it aside and ended before a new one took its place: the repair
      // begins again from the kept copy, which is the file itself.
      finding.state = DataFileState::Damaged;
      finding.code = SQLITE_CORRUPT;
      finding.keptAs = unfinished;
      TraceA("library: %s was kept as \"%s\" by a start that did not finish its repair", qPrintable(file.name),
             qPrintable(unfinished));
      RepairDamagedFile(finding);
      continue;
    }
    const DataFileCheck check =
        CheckDataFile(path, file.tables, file.creation(), file.name == schema::kTreeFile ? &HoldsTree : nullptr);
    finding.state = check.state;
    finding.code = check.code;
    if (check.headerCorrected) TraceA("library: the page count in the header of %s corrected", qPrintable(file.name));
    if (check.state == DataFileState::Damaged) {
      KeepDamagedFile(finding, check.code);
    } else if (check.state == DataFileState::InUse || check.state == DataFileState::Unreadable) {
      conf->KeepDatabaseClosed(file.name, check.code);
      TraceA("library: %s cannot be read now (SQLite %d), kept as it is", qPrintable(file.name), check.code);
    }
  }
}

void CVTMediaData::KeepDamagedFile(DataFileFinding& finding, int code) {
  finding.state = DataFileState::Damaged;
  finding.code = code;
  finding.keptAs = KeepAside(CVTConf::GetInstance()->m_strDataPath + finding.file);
  TraceA("library: %s is damaged (SQLite %d), kept as \"%s\"", qPrintable(finding.file), code, qPrintable(finding.keptAs));
  RepairDamagedFile(finding);
}

void CVTMediaData::RepairDamagedFile(DataFileFinding& finding) {
  CVTConf* conf = CVTConf::GetInstance();
  // Opened as it is, it would be taken for an empty one from now on.
  if (finding.keptAs.isEmpty()) {
    conf->KeepDatabaseClosed(finding.file, finding.code ? finding.code : SQLITE_CORRUPT);
    return;
  }
  // The tree's new file is made with the tree (LoadTreeAtStart).
  const schema::DataFile* file = schema::DataFileNamed(finding.file);
  if (!file || finding.file == schema::kTreeFile) return;
  const QString path = conf->m_strDataPath + file->name;
  CReplacementFile replacement(path, file->creation());
  qint64 carried = 0;
  int rc = replacement.Result();
  if (rc == SQLITE_OK) rc = CarryOverRows(conf->m_strDataPath + finding.keptAs, replacement.Db(), file->creation(), &carried);
  if (rc == SQLITE_OK) rc = replacement.TakePlace();
  finding.repairFailure = rc;
  if (rc == SQLITE_OK) {
    TraceA("library: %s made anew with the %lld rows of \"%s\" that still read", qPrintable(file->name),
           static_cast<long long>(carried), qPrintable(finding.keptAs));
    return;
  }
  // The damaged file stays where it is, closed, for the next start to repair again.
  conf->KeepDatabaseClosed(file->name, rc);
  TraceA("library: the new %s could not be saved (SQLite %d)", qPrintable(file->name), rc);
}

void CVTMediaData::LoadAtStart() {
  CheckDataFiles();
  CVTConf* conf = CVTConf::GetInstance();
  QStringList usable;
  for (const DataFileFinding& finding : m_findings)
    if (finding.state == DataFileState::Usable) usable << conf->m_strDataPath + finding.file;
  CPageCheck pages(usable);
  if (OpenLibraryDatabases()) LoadLibraryTables();
  LoadPlayStats();  // on a first start none unless a statistics database is open already
  const QStringList damaged = pages.Damaged();
  if (damaged.isEmpty()) return;
  // What was read of a damaged file goes; the file is kept aside and made anew as if the look
  // before the read had found it, and the read begins again.
  bool readAgain = false;
  for (const QString& path : damaged) {
    DataFileFinding* finding = Finding(QFileInfo(path).fileName());
    conf->CloseDatabase(finding->file);
    readAgain = readAgain || finding->file == schema::kAllMusicFile || finding->file == schema::kTempMusicFile ||
                finding->file == schema::kMusicOptFile;
    KeepDamagedFile(*finding, SQLITE_CORRUPT);
  }
  if (!readAgain) {
    OpenLibraryDatabases();
    return;
  }
  Store()->ForgetSongs();
  if (OpenLibraryDatabases()) LoadLibraryTables();
  LoadPlayStats();
}

CVTMediaData::DataFileFinding* CVTMediaData::Finding(const QString& file) {
  for (DataFileFinding& finding : m_findings)
    if (finding.file == file) return &finding;
  return nullptr;
}

DataFileState CVTMediaData::FoundState(const QString& file) const {
  for (const DataFileFinding& finding : m_findings)
    if (finding.file == file) return finding.state;
  return DataFileState::Missing;
}
