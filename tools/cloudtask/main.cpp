// cloudtask: runs one call of the service tasks or the cloud play lists against a service host,
// the way the player's task threads do, and prints what it hands to the controller.
//   cloudtask HOST[:PORT] menu|random|session
//   cloudtask HOST[:PORT] groupsongs GROUPID
//   cloudtask HOST[:PORT] userinfo SESSIONID
//   cloudtask HOST[:PORT] addgroup NAME SESSIONID
//   cloudtask HOST[:PORT] deletegroup GROUPID
// Failures the calls report are printed as the controller would receive them.

#include "core/UIText.h"
#include "core/VTConf.h"
#include "media/IMedia.h"
#include "media/MusicRecord.h"
#include "media/NodeInfo.h"
#include "media/VTCommonNode.h"
#include "media/VTMediaStore.h"
#include "online/service/CVTServiceClient.h"
#include "online/service/CVTServiceHost.h"
#include "online/service/OnlineSongs.h"
#include "online/service/ServiceTasks.h"
#include "online/service/ServiceThreads.h"
#include "platform/os/Folders.h"

#include <QDir>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

class PrintingFailures : public IVTServiceReport {
 public:
  void PostServiceError(int failure, int kind) override { std::printf("WM_VT_SERVICE_ERROR %d %d\n", failure, kind); }
};

class PrintingTaskReport : public IVTServiceTaskReport {
 public:
  IVTNode* GetCurNode() override { return nullptr; }
  void PostMenuItems(OnlineMenuItems items) override {
    for (const auto& [id, item] : items) {
      std::printf("menu %s \"%s\" type %d open %d: %s\n", qUtf8Printable(id), qUtf8Printable(item.Name), item.Type,
                  item.OpenType, qUtf8Printable(item.Url));
    }
    std::printf("select \"%s\"\n", qUtf8Printable(kRecommendationNodeName.toString()));
  }
};

int Usage(const char* program) {
  std::fprintf(stderr,
               "usage: %s HOST[:PORT] menu|random|session\n"
               "       %s HOST[:PORT] groupsongs GROUPID\n"
               "       %s HOST[:PORT] userinfo SESSIONID\n"
               "       %s HOST[:PORT] addgroup NAME SESSIONID\n"
               "       %s HOST[:PORT] deletegroup GROUPID\n",
               program, program, program, program, program);
  return 2;
}

void PrintSongs(const OnlineSongMap& songs) {
  for (const auto& [key, song] : songs.Songs()) {
    const MusicRecord& record = *song->GetRecord();
    std::printf("song %d \"%s\" by \"%s\", %d stars: %s\n", key, qUtf8Printable(record.Song),
                qUtf8Printable(record.Artist), record.Default2, qUtf8Printable(record.NSrc));
  }
}

// A cloud list in the library's tree, as the tree menu makes it.
IVTNode* NewCloudList(const QString& name) {
  auto* root = new CVTCommonNode(nullptr);
  root->SetType(20);
  CVTMediaStore::GetInstance()->AddRoot(root);
  auto* list = new CVTCommonNode(nullptr);
  list->SetName(name);
  root->AddChild(list);
  list->SetParent(root);
  return list;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage(argv[0]);
  SelectUIText(936);
  os::SetProgramFolderOverride(QDir::currentPath());
  CVTConf& conf = *CVTConf::GetInstance();
  conf.m_mapUrls[QStringLiteral("serviceurl")] = QStringLiteral("http://%s");
  conf.m_arrDefaultUrls[5] = QStringList {QString::fromLocal8Bit(argv[1])};
  PrintingFailures failures;
  CVTServiceHost::SetReport(&failures);
  CVTServiceTasks::SetReport(std::make_shared<PrintingTaskReport>());

  const std::string task = argv[2];
  const QString argument = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
  int result = 0;
  if (task == "menu" && argc == 3) {
    result = CVTServiceClient::GetMenu();
  } else if (task == "random" && argc == 3) {
    OnlineSongMap songs;
    result = CVTServiceClient::GetRandomSongs(songs);
    PrintSongs(songs);
  } else if (task == "session" && argc == 3) {
    CVTServiceClient::KeepSession();
  } else if (task == "groupsongs" && argc == 4) {
    NodeGroupInfo group;
    group.GroupId = std::atoi(argv[3]);
    OnlineSongMap songs;
    result = CVTServiceClient::GetGroupSongs(songs, &group);
    PrintSongs(songs);
  } else if (task == "userinfo" && argc == 4) {
    result = UserInfoThreadProc(argument);
    std::printf("user flag %d, user id \"%s\", nickname \"%s\"\n", conf.m_nUserFlag, qUtf8Printable(conf.m_strUserId),
                qUtf8Printable(conf.m_strNickName));
  } else if (task == "addgroup" && argc == 5) {
    conf.m_strVuid = QString::fromLocal8Bit(argv[4]);
    IVTNode* list = NewCloudList(argument);
    result = CVTServiceClient::AddPlayGroup(list);
    std::printf("group id %d, type %d\n", list->GetGroupInfo()->GroupId, list->GetType());
  } else if (task == "deletegroup" && argc == 4) {
    result = CVTServiceClient::DeletePlayGroup(std::atoi(argv[3]));
  } else {
    return Usage(argv[0]);
  }
  std::printf("result %d\n", result);
  CVTServiceThreads::JoinAll();
  CVTServiceTasks::SetReport(nullptr);
  CVTServiceHost::SetReport(nullptr);
  CVTMediaStore::DestroyInstance();
  return 0;
}
