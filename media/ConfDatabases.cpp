// The database operations of CVTConf: one connection per library file, held for the whole run.

#include "core/StartupTrace.h"
#include "core/VTConf.h"
#include "media/DataFileRepair.h"
#include "media/LibrarySchema.h"
#include "media/VTSqlite.h"

#include <QFileInfo>

namespace {

// Opens one file of the data folder into an empty `field` and creates its tables. A failed open
// leaves the wrapper in the field (its statements then fail); a field already set is kept, since
// other threads may hold its pointer. A missing file is made whole with its tables before it takes
// its name, so that no start that ends meanwhile, nor a full disk, leaves a half-made one that the
// next start would take for a damaged file of the user's.
void OpenInto(CVTConf* conf, CVTSqlite*& field, const QString& fileName, const QStringList& tables) {
  if (field) return;
  const QString path = conf->m_strDataPath + fileName;
  field = new CVTSqlite(path);
  conf->m_pfnCloseDatabases = [](CVTConf* c) { c->CloseDatabases(); };
  if (!QFileInfo::exists(path)) {
    CReplacementFile made(path, tables);
    const int rc = made.TakePlace();
    if (rc != 0) {
      field->LeaveClosed(rc);
      return;
    }
  }
  if (field->Open() != 0) return;
  for (const QString& statement : tables) field->Exec(statement);
}

// The field of a file of the data folder, or nullptr for another name.
CVTSqlite** FieldOf(CVTConf& conf, const QString& fileName) {
  if (fileName == schema::kMusicOptFile) return &conf.m_dbMusicOpt;
  if (fileName == schema::kAllMusicFile) return &conf.m_dbAllMusic;
  if (fileName == schema::kTempMusicFile) return &conf.m_dbTempMusic;
  if (fileName == schema::kTreeFile) return &conf.m_dbTree;
  if (fileName == schema::kLyricFile) return &conf.m_dbLyric;
  return nullptr;
}

void CloseField(CVTSqlite*& field) {
  if (!field) return;
  field->Close();
  delete field;
  field = nullptr;
}

}  // namespace

CVTSqlite* CVTConf::GetMusicOptDb() const { return m_dbMusicOpt; }
CVTSqlite* CVTConf::GetAllMusicDb() const { return m_dbAllMusic; }
CVTSqlite* CVTConf::GetTempMusicDb() const { return m_dbTempMusic; }
CVTSqlite* CVTConf::GetTreeDb() const { return m_dbTree; }
CVTSqlite* CVTConf::GetLyricDb() const { return m_dbLyric; }

void CVTConf::OpenMusicOptDb() { OpenInto(this, m_dbMusicOpt, schema::kMusicOptFile, schema::MusicOptTables()); }
void CVTConf::OpenTreeDb() { OpenInto(this, m_dbTree, schema::kTreeFile, schema::TreeTables()); }
void CVTConf::OpenLyricDb() { OpenInto(this, m_dbLyric, schema::kLyricFile, schema::LyricTables()); }

void CVTConf::OpenMusicDbs() {
  OpenInto(this, m_dbAllMusic, schema::kAllMusicFile, schema::AllMusicTables());
  OpenInto(this, m_dbTempMusic, schema::kTempMusicFile, schema::TempMusicTables());
}

void CVTConf::OpenDatabases() {
  // Each on its own: a song file kept closed for the run leaves the other one to open.
  OpenMusicOptDb();
  OpenMusicDbs();
  OpenTreeDb();
  OpenLyricDb();
  TraceStartupPhaseOnce(startup_phase::kDatabasesOpened);
}

void CVTConf::CloseDatabases() {
  CloseField(m_dbMusicOpt);
  CloseField(m_dbAllMusic);
  CloseField(m_dbTempMusic);
  CloseField(m_dbTree);
  CloseField(m_dbLyric);
}

void CVTConf::KeepDatabaseClosed(const QString& fileName, int reason) {
  CVTSqlite** field = FieldOf(*this, fileName);
  if (!field || *field) return;
  *field = new CVTSqlite(m_strDataPath + fileName);
  (*field)->LeaveClosed(reason);
  m_pfnCloseDatabases = [](CVTConf* c) { c->CloseDatabases(); };
}

void CVTConf::CloseDatabase(const QString& fileName) {
  if (CVTSqlite** field = FieldOf(*this, fileName)) CloseField(*field);
}
