#include "PlayerProcessFixture.h"

#include "ToneFile.h"

#include "core/Trace.h"
#include "media/ScanFixtures.h"
#include "media/ScanThreads.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <algorithm>

namespace {

QStringList Sorted(QStringList values) {
  std::sort(values.begin(), values.end());
  return values;
}

}  // namespace

QStringList LibraryState::SongsOutsideTheAddedList() const {
  QSet<QString> added;
  for (const QString& row : rows)
    if (row.startsWith(QStringLiteral("最近添加+我的音乐|"))) added.insert(row.section(u'|', 1));
  QStringList outside;
  for (const QString& gid : songs)
    if (!added.contains(gid)) outside << gid;
  return outside;
}

std::string Listed(const QStringList& values) { return values.isEmpty() ? std::string() : values.join(u'\n').toStdString() + '\n'; }

LibraryState ReadLibraryState(const QString& dataFolder) {
  LibraryState state;
  for (const char* name : {"AllMusic2.db", "Tree2.db", "MusicOperate2.db", "TempMusic2.db", "Lyric2.db"}) {
    const QString path = dataFolder + QLatin1String(name);
    if (QFile::exists(path) && QueryColumn(path, QStringLiteral("pragma integrity_check")) != QStringList{QStringLiteral("ok")})
      state.unsound << QLatin1String(name);
  }
  state.songs = Sorted(QueryColumn(dataFolder + QStringLiteral("AllMusic2.db"), QStringLiteral("select Gid from AllMusic")));
  const QString tree = dataFolder + QStringLiteral("Tree2.db");
  state.rows = Sorted(QueryAnsiColumn(tree, QStringLiteral("select Key || '|' || Gid from TreeList")));
  state.nodes = Sorted(QueryAnsiColumn(tree, QStringLiteral("select Key || '|' || Name from TreeNode")));
  const QStringList cached = QueryColumn(dataFolder + QStringLiteral("TempMusic2.db"), QStringLiteral("select Gid from TempMusic"));
  for (const QString& row : state.rows) {
    const QString gid = row.section(u'|', 1);
    if (!state.songs.contains(gid) && !cached.contains(gid)) state.orphans << row;
  }
  return state;
}

void PlayerProcessFixture::LayOutProgram(const QString& folder) {
  m_program = folder;
  QDir().mkpath(Data());
  QDir().mkpath(Music());
  const QString assets = qEnvironmentVariable("SONVIA_SOURCE_DIR") + QStringLiteral("/assets/data/");
  for (const QString& name : {QStringLiteral("tree.xml"), QStringLiteral("filtermap.xml")})
    WriteFileBytes(Data() + name, ReadFileBytes(assets + name));
}

void PlayerProcessFixture::WriteConfig(int search, int showSearch, bool scanMusicFolder, bool addArrivals) {
  QByteArray xml = "<?xml version=\"1.0\" encoding=\"GBK\" ?>\n<root><config clientid=\"process-test\" volume=\"50\" ";
  xml += "search=\"" + QByteArray::number(search) + "\" showsearch=\"" + QByteArray::number(showSearch) +
         "\" rolltype=\"0\" curmedia=\"-1\" group=\"1\" item=\"0\" subitem=\"-1\" mac=\"0\" tpid=\"0\" autoaddmusic=\"" +
         QByteArray(addArrivals ? "1" : "0") + "\">";
  if (scanMusicFolder) xml += "<autoscanpath value=\"" + QFile::encodeName(Music()) + "\"/>";
  xml += "</config></root>\n";
  ASSERT_TRUE(WriteFileBytes(Data() + QStringLiteral("Config.xml"), xml));
}

QString PlayerProcessFixture::MakeSong(const QString& name) {
  const QString path = Music() + name + QStringLiteral(".mp3");
  EXPECT_TRUE(QFile::copy(ToneFile(), path)) << qPrintable(path);
  return path;
}

QString PlayerProcessFixture::MakeScanFile(const QString& name) {
  const QString path = Music() + name + QStringLiteral(".mp3");
  EXPECT_TRUE(MakeSizedFile(path, kMusicSize)) << qPrintable(path);
  return path;
}

QStringList PlayerProcessFixture::LibraryKeys() {
  return QueryColumn(Data() + QStringLiteral("AllMusic2.db"), QStringLiteral("select Gid from AllMusic"));
}

void PlayerProcessFixture::StopCleanly(PlayerProcess& player) {
  EXPECT_EQ(player.Stop(), 0);
  const QByteArray errors = player.ErrorOutput();
  EXPECT_FALSE(HasSanitizerReport(errors)) << errors.constData();
}

void PlayerProcessFixture::WaitForTheScanAndStop(PlayerProcess& player) {
  ASSERT_TRUE(player.WaitForStartupPhase(scan_phase::kEnded, 120000)) << ReadFileBytes(TraceFilePathA()).constData();
  StopCleanly(player);
}

QStringList PlayerProcessFixture::KeptAside() const {
  return QDir(Data()).entryList({QStringLiteral("*.damaged*")}, QDir::Files, QDir::Name);
}
