// Measures the library's database work on a library of 50,000 songs in a temporary data
// folder: the bulk save of 50,000 new songs, the start-up's check of every page of the data
// files and the start-up load (medians of warm runs, and resident memory per song) beside a
// bare read of the same rows into strings (runs interleaved), the tree load of a later start,
// and adding one song to the full library and tree with a durable commit.

#include "BenchKit.h"
#include "BenchLibrary.h"

#include "core/UIText.h"
#include "core/VTConf.h"
#include "media/DayNumber.h"
#include "media/IMedia.h"
#include "media/LibrarySchema.h"
#include "media/MusicRecord.h"
#include "media/PageCheck.h"
#include "media/VTMediaData.h"
#include "media/VTMediaStore.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <cstdio>
#include <malloc.h>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kSongs = 50000;
constexpr int kAdds = 200;

// The floor of a load: every column of every row of AllMusic into a row of C++ strings and
// numbers, with SQLite alone and nothing the player adds. Returns the number of rows.
std::size_t BareRead(const QString& path, std::vector<std::vector<std::string>>& texts, std::vector<std::vector<int>>& numbers) {
  sqlite3* db = nullptr;
  sqlite3_stmt* select = nullptr;
  texts.clear();
  numbers.clear();
  if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(db, "select * from AllMusic", -1, &select, nullptr) == SQLITE_OK) {
    const int columns = sqlite3_column_count(select);
    while (sqlite3_step(select) == SQLITE_ROW) {
      std::vector<std::string>& text = texts.emplace_back();
      std::vector<int>& number = numbers.emplace_back();
      text.reserve(static_cast<std::size_t>(columns));
      number.reserve(static_cast<std::size_t>(columns));
      for (int c = 0; c < columns; ++c) {
        if (sqlite3_column_type(select, c) == SQLITE_INTEGER) {
          number.push_back(sqlite3_column_int(select, c));
        } else {
          const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(select, c));
          text.emplace_back(bytes ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(select, c)));
        }
      }
    }
  }
  sqlite3_finalize(select);
  sqlite3_close(db);
  return texts.size();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // bench_library [--runs N]: N interleaved loads and bare reads (the first of each is left out).
  int loadRuns = 7;
  if (argc == 3 && QByteArray(argv[1]) == "--runs") loadRuns = std::max(2, std::atoi(argv[2]));
  SelectUIText(936);
  QTemporaryDir folder;
  const QString dataPath = folder.path() + QStringLiteral("/data/");
  const QString musicPath = folder.path() + QStringLiteral("/music/");
  for (int d = 0; d <= kSongs / 1000; ++d) QDir().mkpath(musicPath + QString::number(d));
  CVTConf* conf = CVTConf::GetInstance();
  conf->m_strDataPath = dataPath;
  QDir().mkpath(dataPath);

  // Bulk save of a new library, as at the end of the first scan.
  auto data = std::make_unique<CVTMediaData>();
  for (int n = 0; n < kSongs; ++n) data->AddMedia(MakeLibrarySong(musicPath, n));
  QElapsedTimer timer;
  timer.start();
  const int saved = data->SaveLibrary();
  const double saveSeconds = timer.nsecsElapsed() / 1e9;
  conf->CloseDatabases();
  data.reset();

  // Start-up loads on a warm cache, each after a bare read of the same rows.
  std::vector<double> checks;
  std::vector<double> checkWalls;
  std::vector<double> loads;
  std::vector<double> loadWalls;
  std::vector<double> bareReads;
  std::size_t bareRows = 0;
  long perSongBytes = 0;
  std::size_t loaded = 0;
  for (int run = 0; run < loadRuns; ++run) {
    {
      std::vector<std::vector<std::string>> texts;
      std::vector<std::vector<int>> numbers;
      const double start = ThreadCpuSeconds();
      bareRows = BareRead(dataPath + QStringLiteral("AllMusic2.db"), texts, numbers);
      bareReads.push_back(ThreadCpuSeconds() - start);
    }
    data = std::make_unique<CVTMediaData>();
    CVTMediaStore::GetInstance();
    malloc_trim(0);  // what the previous run freed must not hide this run's growth
    const long before = ResidentBytes(getpid());
    // The check of every page that the start runs beside the load, on a thread of its own.
    timer.restart();
    const double checkStart = ProcessCpuSeconds();
    QStringList files;
    for (const schema::DataFile& file : schema::DataFiles())
      if (QFile::exists(dataPath + file.name)) files << dataPath + file.name;
    CPageCheck(files).Damaged();
    checks.push_back(ProcessCpuSeconds() - checkStart);
    checkWalls.push_back(timer.nsecsElapsed() / 1e9);
    timer.restart();
    // The load reads on several threads: all of the process's CPU counts.
    const double start = ProcessCpuSeconds();
    data->LoadLibrary();
    loads.push_back(ProcessCpuSeconds() - start);
    loadWalls.push_back(timer.nsecsElapsed() / 1e9);
    loaded = data->GetLocalMediaList()->size();
    perSongBytes = (ResidentBytes(getpid()) - before) / static_cast<long>(std::max<std::size_t>(loaded, 1));
    if (run + 1 < loadRuns) {
      conf->CloseDatabases();
      data.reset();
    }
  }

  // The tree of a later start: the local-music list indexes every song.
  conf->OpenDatabases();
  data->LoadTreeXml(QStringLiteral(SONVIA_SOURCE_DIR "/assets/data/tree.xml"));
  data->SaveTree();
  conf->CloseDatabases();
  data = std::make_unique<CVTMediaData>();
  data->LoadLibrary();
  malloc_trim(0);
  const long beforeTree = ResidentBytes(getpid());
  timer.restart();
  data->LoadPlayStats();
  data->LoadTree();
  const double treeSeconds = timer.nsecsElapsed() / 1e9;
  const long treeBytes = (ResidentBytes(getpid()) - beforeTree) / kSongs;

  // One more song at a time into the full library and tree, each commit durable.
  std::vector<double> adds;
  for (int n = 0; n < kAdds; ++n) {
    IMedia* song = MakeLibrarySong(musicPath, kSongs + n);
    timer.restart();
    if (data->AddMedia(song) == 1) {
      data->UpdateMediaInAllNodes(song, 4);
      data->UpdateMediaInAllNodes(song, -1);
    } else {
      song->Release();
    }
    adds.push_back(timer.nsecsElapsed() / 1e6);
  }
  conf->CloseDatabases();
  data.reset();

  std::printf("library of %d songs (journal: write-ahead log, synchronous=FULL)\n", kSongs);
  std::printf("SaveLibrary, %d new songs:      %.3f s (result %d)\n", kSongs, saveSeconds, saved);
  const double load = Median(std::vector<double>(loads.begin() + 1, loads.end()));
  const double bare = Median(std::vector<double>(bareReads.begin() + 1, bareReads.end()));
  std::printf("LoadLibrary, median of %d warm:  %.3f s CPU of all threads, %.3f s wall (%zu songs loaded)\n",
              loadRuns - 1, load, Median(std::vector<double>(loadWalls.begin() + 1, loadWalls.end())), loaded);
  const double check = Median(std::vector<double>(checks.begin() + 1, checks.end()));
  std::printf("check of every page of the data files, median: %.3f s CPU, %.3f s wall (beside the load, on a "
              "thread of its own): %.2fx the load's CPU\n",
              check, Median(std::vector<double>(checkWalls.begin() + 1, checkWalls.end())), load > 0 ? check / load : 0.0);
  std::printf("bare read of the rows, median:  %.3f s CPU (%zu rows into strings)\n", bare, bareRows);
  std::printf("load / bare read:               %.2fx (goal: within 3x)\n", bare > 0 ? load / bare : 0.0);
  std::printf("resident memory per loaded song: %ld bytes\n", perSongBytes);
  std::printf("LoadTree with the local-music list: %.3f s, %ld more bytes per song\n", treeSeconds, treeBytes);
  std::printf("adding one song, median of %d:   %.3f ms (slowest %.3f ms)\n", kAdds, Median(adds),
              *std::max_element(adds.begin(), adds.end()));
  return 0;
}
