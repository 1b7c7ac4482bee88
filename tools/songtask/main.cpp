// songtask: runs one song task or update call against a service host, the way the player
// does, and prints what it hands to the user-interface side.
//   songtask HOST[:PORT] lyrics|cover ARTIST TITLE
//   songtask HOST[:PORT] rate CMSID STARS
//   songtask HOST[:PORT] start|update|checkupdate
// The current folder stands for the program folder: covers go to ./coverimage/, the updater is
// ./Update. "update" and "checkupdate" post to the method endpoint of HOST; message boxes are
// printed and answered on standard input (y for Yes).

#include "core/UIText.h"
#include "core/VTConf.h"
#include "media/IMedia.h"
#include "media/MusicRecord.h"
#include "online/service/CVTServiceClient.h"
#include "online/service/CVTServiceHost.h"
#include "online/service/CVTTaskWorker.h"
#include "online/service/CoverImage.h"
#include "online/service/TaskHost.h"
#include "online/service/UpdateCheck.h"
#include "platform/os/Folders.h"

#include <QDir>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

class PrintingReport : public IVTTaskReport {
 public:
  void PostCoverReady(IMedia* song, int fetched) override {
    std::printf("cover %s: %s\n", fetched ? "ready" : "missing", qUtf8Printable(CoverImagePath(*song->GetRecord())));
  }
  void PostLyricsNotFound(const QString& idleText) override { std::printf("lyric view: %s\n", qUtf8Printable(idleText)); }
  void PostSongRating(IMedia*, int star) override { std::printf("rating kept by the service: %d\n", star); }
  int ShowMessageBox(TaskBoxOwner, const QString& text, const QString& caption, TaskBoxButtons buttons) override {
    std::printf("[%s] %s\n", qUtf8Printable(caption), qUtf8Printable(text));
    if (buttons == TaskBoxButtons::Ok) return kBoxOk;
    std::printf("yes/no? ");
    std::fflush(stdout);
    char answer[16] = {};
    if (!std::fgets(answer, sizeof answer, stdin)) return kBoxNotShown;
    return answer[0] == 'y' || answer[0] == 'Y' ? kBoxYes : kBoxNo;
  }
  void EndProcessNow(int exitCode) override {
    std::printf("the player ends now (%d)\n", exitCode);
    std::fflush(stdout);
    std::_Exit(exitCode);
  }
};

int Usage(const char* program) {
  std::fprintf(stderr,
               "usage: %s HOST[:PORT] lyrics|cover ARTIST TITLE\n"
               "       %s HOST[:PORT] rate CMSID STARS\n"
               "       %s HOST[:PORT] start|update|checkupdate\n",
               program, program, program);
  return 2;
}

// A song that is not in any library, with one reference (the caller's).
IMedia* Song(const QString& artist, const QString& title) {
  IMedia* song = CreateMedia(0);
  auto* record = new MusicRecord;
  record->Artist = artist;
  record->Song = title;
  song->Attach(record, nullptr);
  song->SetFlags(MEDIA_TEMPORARY);
  return song;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage(argv[0]);
  SelectUIText(936);
  os::SetProgramFolderOverride(QDir::currentPath());
  const QString host = QString::fromLocal8Bit(argv[1]);
  const std::string task = argv[2];
  CVTConf& conf = *CVTConf::GetInstance();
  conf.m_mapUrls[QStringLiteral("serviceurl")] = QStringLiteral("http://%s");
  conf.m_arrDefaultUrls[5] = QStringList {host};
  conf.m_strUpdateUrl = CVTServiceHost::ServiceUrl(kMethodEndpointPath);
  CVTTaskHost::SetReport(std::make_shared<PrintingReport>());

  int result = 0;
  if ((task == "lyrics" || task == "cover") && argc == 5) {
    IMedia* song = Song(QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]));
    song->SetFlags(MEDIA_REFRESH);
    if (task == "lyrics") {
      result = CVTTaskWorker().GetLyrics(song, 0);
      QString lyrics;
      song->GetLyricsText(lyrics);
      std::printf("lyrics:\n%s\n", qUtf8Printable(lyrics));
    } else {
      result = CVTTaskWorker().GetPicture(song, 2);
      CVTTaskHost::PostCoverReady(song, result);
    }
    song->Release();
  } else if (task == "rate" && argc == 5) {
    IMedia* song = Song(QString(), QString());
    song->GetRecord()->CmsID = QString::fromLocal8Bit(argv[3]);
    song->GetRecord()->Default2 = std::atoi(argv[4]);
    result = CVTTaskWorker().AddSongScore(song);
    song->Release();
  } else if (task == "start" && argc == 3) {
    result = CVTServiceClient::SendStart();
  } else if (task == "update" && argc == 3) {
    result = CVTServiceClient::CheckUpdateAuto();
  } else if (task == "checkupdate" && argc == 3) {
    result = CVTServiceClient::CheckUpdateManual();
  } else {
    return Usage(argv[0]);
  }
  std::printf("result %d\n", result);
  CVTTaskHost::SetReport(nullptr);
  return 0;
}
