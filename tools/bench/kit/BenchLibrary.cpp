#include "BenchLibrary.h"

#include "core/VTConf.h"
#include "media/DayNumber.h"
#include "media/IMedia.h"
#include "media/MusicRecord.h"
#include "media/VTMediaData.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <memory>

IMedia* MakeLibrarySong(const QString& musicFolder, int n) {
  const QString folder = musicFolder + QString::number(n / 1000) + u'/';
  if (n % 1000 == 0) QDir().mkpath(folder);
  const QString path = folder + QStringLiteral("林远 - 第%1首歌.mp3").arg(n);
  QFile file(path);
  if (!file.exists() && file.open(QIODevice::WriteOnly)) file.close();
  auto* record = new MusicRecord;
  record->Gid = QStringLiteral("%1").arg(n, 32, 16, QLatin1Char('0'));
  record->Song = QStringLiteral("第%1首歌").arg(n);
  record->Artist = QStringLiteral("林远");
  record->Album = QStringLiteral("叶惠美 (Yeh Hui-Mei)");
  record->Genre = QStringLiteral("Pop");
  record->Stereo = QStringLiteral("立体声");
  record->LSrc = path;
  record->Frequency = 44100;
  record->TotleTime = 200 + n % 100;
  record->BitRate = 192;
  record->TrackNum = n % 12 + 1;
  record->AddTime = AddDateStamp(QDate::currentDate());
  IMedia* song = CreateMedia(0);
  song->Attach(record, nullptr);
  return song;
}

bool MakeLibraryFiles(const QString& dataPath, const QString& musicFolder, int songs) {
  CVTConf* conf = CVTConf::GetInstance();
  conf->CloseDatabases();
  conf->m_strDataPath = dataPath;
  QDir().mkpath(dataPath);
  auto data = std::make_unique<CVTMediaData>();
  for (int n = 0; n < songs; ++n) data->AddMedia(MakeLibrarySong(musicFolder, n));
  const bool saved = data->SaveLibrary() == 0;
  conf->OpenDatabases();
  data->LoadTreeXml(dataPath + QStringLiteral("tree.xml"));
  data->SaveTree();
  conf->CloseDatabases();
  return saved;
}
