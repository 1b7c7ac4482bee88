// The start's look at the database files of the data folder, before any is opened.

#include "core/Trace.h"
#include "core/VTConf.h"
#include "media/DataFiles.h"
#include "media/LibrarySchema.h"
#include "media/TreeKeys.h"
#include "media/VTMediaData.h"
#include "media/VTSqlite.h"
#include "media/VTStatement.h"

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
    const DataFileCheck check =
        CheckDataFile(path, file.tables, file.creation(), file.name == schema::kTreeFile ? &HoldsTree : nullptr);
    DataFileFinding finding{file.name, check.state, check.code, QString()};
    if (check.state == DataFileState::Damaged) {
      finding.keptAs = PutAside(path);
      // Opened as it is, it would be taken for an empty one from now on.
      if (finding.keptAs.isEmpty()) conf->KeepDatabaseClosed(file.name, check.code ? check.code : SQLITE_CORRUPT);
      TraceA("library: %s is damaged (SQLite %d), kept as \"%s\"", qPrintable(file.name), check.code,
             qPrintable(finding.keptAs));
    } else if (check.state == DataFileState::InUse || check.state == DataFileState::Unreadable) {
      conf->KeepDatabaseClosed(file.name, check.code);
      TraceA("library: %s cannot be read now (SQLite %d), kept as it is", qPrintable(file.name), check.code);
    }
    m_findings.push_back(finding);
  }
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
