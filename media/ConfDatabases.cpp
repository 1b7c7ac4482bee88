// The database operations of CVTConf: one connection per library file, held for the whole run.

#include "core/StartupTrace.h"
#include "core/VTConf.h"
#include "media/LibrarySchema.h"
#include "media/VTSqlite.h"

namespace {

// Opens one file of the data folder into an empty `field` and creates its tables. A failed open
// leaves the wrapper in the field (its statements then fail); a field already set is kept, since
// other threads may hold its pointer.
void OpenInto(CVTConf* conf, CVTSqlite*& field, const QString& fileName, const QStringList& tables) {
  if (field) return;
  field = new CVTSqlite(conf->m_strDataPath + fileName);
  conf->m_pfnCloseDatabases = [](CVTConf* c) { c->CloseDatabases(); };
  if (field->Open() != 0) return;
  for (const QString& statement : tables) field->Exec(statement);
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
  if (!m_dbMusicOpt) OpenMusicOptDb();
  if (!m_dbAllMusic) OpenMusicDbs();
  if (!m_dbTree) OpenTreeDb();
  if (!m_dbLyric) OpenLyricDb();
  TraceStartupPhaseOnce(startup_phase::kDatabasesOpened);
}

void CVTConf::CloseDatabases() {
  CloseField(m_dbMusicOpt);
  CloseField(m_dbAllMusic);
  CloseField(m_dbTempMusic);
  CloseField(m_dbTree);
  CloseField(m_dbLyric);
}
