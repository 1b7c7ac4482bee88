/*
 * Runs the library's life cycle in a private folder for library tests. The constructor points the
 * shared configuration at that folder, StartUp loads the songs and the tree, and Shutdown writes
 * back the song drives, closes the databases and drops the in-memory library, so that a later
 * StartUp sees just what the files hold. Songs are built with a Gid and path derived from one
 * name. The raw SQL helpers open a separate connection for each call, so a test can plant or read
 * rows whether or not the library has the file open.
 */
#include "LibraryTestEnv.h"

#include "core/UIText.h"
#include "core/VTConf.h"
#include "media/LibraryLoad.h"
#include "media/IVTNode.h"
#include "media/MusicRecord.h"
#include "media/VTMediaStore.h"
#include "platform/text/AnsiText.h"

#include <QDir>
#include <QFile>
#include <sqlite3.h>

namespace {

// A connection of the test's own, never the library's.
struct RawDb {
  explicit RawDb(const QString& path) {
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Waits up to 5 seconds for a lock held by the library's connection instead of failing at
    // once.
    sqlite3_busy_timeout(db, 5000);
  }
  ~RawDb() { sqlite3_close(db); }
  sqlite3* db = nullptr;
};

}  // namespace

LibraryTest::LibraryTest() {
  SelectUIText(936);
  m_dataPath = m_home.Path() + QStringLiteral("program/data/");
  QDir().mkpath(m_dataPath);
  QDir().mkpath(MusicPath());
  CVTConf* conf = CVTConf::GetInstance();
  // The configuration object is shared by all tests in the process, so databases left open by an
  // earlier one are closed before the path changes.
  conf->CloseDatabases();
  conf->m_strDataPath = m_dataPath;
  conf->m_strVuid.clear();
  m_data = std::make_unique<CVTMediaData>();
}

LibraryTest::~LibraryTest() { Shutdown(); }

void LibraryTest::StartUp() {
  // Null here after a Shutdown; otherwise the object from the constructor or NewData is used.
  if (!m_data) m_data = std::make_unique<CVTMediaData>();
  CLibraryLoad load;
  load.Start(*m_data);
  // The load fills the same object, so it has to finish before the tree is read.
  load.Join();
  m_data->LoadTreeAtStart(m_dataPath + QStringLiteral("tree.xml"));
}

CVTMediaData& LibraryTest::NewData() {
  if (!m_data) m_data = std::make_unique<CVTMediaData>();
  return *m_data;
}

void LibraryTest::Shutdown() {
  // The destructor calls this again after a test's own Shutdown, when there is no library left.
  if (m_data) m_data->RememberSongDrives();
  CVTConf::GetInstance()->CloseDatabases();
  m_data.reset();  // deletes the store with the tree and the songs it holds
}

void LibraryTest::Restart() {
  Shutdown();
  StartUp();
}

void LibraryTest::InstallDefaultTree() {
  const QString source = qEnvironmentVariable("SONVIA_SOURCE_DIR") + QStringLiteral("/assets/data/tree.xml");
  ASSERT_TRUE(WriteFileBytes(m_dataPath + QStringLiteral("tree.xml"), ReadFileBytes(source)));
}

IMedia* LibraryTest::NewSong(const QString& name, bool existingFile) {
  const QString path = MusicPath() + name + QStringLiteral(".mp3");
  if (existingFile) WriteFileBytes(path, "ID3");
  IMedia* song = CreateMedia(0);
  auto* record = new MusicRecord;
  record->Gid = QStringLiteral("gid-") + name;
  record->Song = name;
  record->LSrc = path;
  song->Attach(record, nullptr);
  return song;
}

IMedia* LibraryTest::AddSong(const QString& name) {
  IMedia* song = NewSong(name);
  if (m_data->AddMedia(song) != 1) {
    // A refused song still carries the caller's reference; an accepted one belongs to the library,
    // so callers must not release the result.
    song->Release();
    return nullptr;
  }
  m_data->UpdateMediaInAllNodes(song, -1);
  return song;
}

void LibraryTest::RawExec(const QString& file, const QString& sql) {
  RawDb raw(m_dataPath + file);
  char* error = nullptr;
  const int rc = sqlite3_exec(raw.db, text::ToAnsi(sql).constData(), nullptr, nullptr, &error);
  ASSERT_EQ(rc, SQLITE_OK) << (error ? error : "") << " in " << qPrintable(sql);
}

QStringList LibraryTest::RawColumn(const QString& file, const QString& sql) {
  RawDb raw(m_dataPath + file);
  sqlite3_stmt* st = nullptr;
  QStringList out;
  if (sqlite3_prepare_v2(raw.db, text::ToAnsi(sql).constData(), -1, &st, nullptr) != SQLITE_OK) return {QStringLiteral("<error>")};
  while (sqlite3_step(st) == SQLITE_ROW) {
    // The text is fetched before its size, since sqlite3_column_bytes then gives the length of
    // that converted text.
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    out << (bytes ? text::FromAnsi(bytes, sqlite3_column_bytes(st, 0)) : QStringLiteral("<null>"));
  }
  sqlite3_finalize(st);
  return out;
}

QString LibraryTest::RawText(const QString& file, const QString& sql) {
  const QStringList values = RawColumn(file, sql);
  // The markers for no row, a NULL value and a failed statement differ, so a failed comparison
  // shows which it was.
  return values.isEmpty() ? QStringLiteral("<no row>") : values.first();
}

IVTNode* LibraryTest::Root(const QString& name) { return CVTMediaStore::GetInstance()->FindRootByName(name); }

IVTNode* LibraryTest::Child(const QString& rootName, const QString& name) {
  IVTNode* root = Root(rootName);
  return root ? root->FindChild(name) : nullptr;
}

QStringList ChildNames(IVTNode* node) {
  QStringList names;
  if (node)
    for (IVTNode* child : *node->GetChildren()) names << child->GetName();
  return names;
}

QStringList SongTitles(IVTNode* node) {
  QStringList titles;
  if (node)
    for (IMedia* song : *node->GetMediaList()) titles << song->GetRecord()->Song;
  return titles;
}
