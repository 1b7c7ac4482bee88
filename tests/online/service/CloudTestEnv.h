#pragma once
// The surroundings of the service tasks and the cloud play-list calls: the song tasks'
// environment (TaskTest) with a window in the controller's place that handles the two sent
// reports as the controller does, a report that answers the current node and records the
// menu, a cloud-lists root with one cloud list in the library, and a signed-in user.

#include "TaskTestEnv.h"
#include "media/IVTNode.h"
#include "online/service/OnlineSongs.h"
#include "online/service/ServiceTasks.h"
#include "platform/win/AfxWin.h"

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <vector>

// Stands in for the controller's window: WM_VT_ONLINE_SONGS moves the songs into the node's
// list as CMainDlg::OnFillNetList does (the list then holds their references);
// WM_VT_USER_INFO_READY is counted. What each report carried is recorded as it is handled.
class FakeControllerWnd : public CWnd {
 public:
  struct SongsReport {
    int nCode;
    IVTNode* pNode;
    std::vector<int> keys;  // the map's keys, in its order
  };

  FakeControllerWnd();
  ~FakeControllerWnd() override;
  // Releases the songs of every list it filled (before the library goes).
  void ReleaseLists();

  std::vector<SongsReport> reports;
  int userInfoReady = 0;
  // The nickname stored when WM_VT_USER_INFO_READY arrived.
  QString nickNameWhenReady;

 protected:
  afx_msg LRESULT OnOnlineSongs(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnUserInfoReady(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void ReleaseList(IVTNode* node);
  std::set<IVTNode*> m_filled;
};

class RecordingServiceTaskReport : public IVTServiceTaskReport {
 public:
  IVTNode* GetCurNode() override { return curNode.load(); }
  void PostMenuItems(OnlineMenuItems items) override;

  std::atomic<IVTNode*> curNode {nullptr};
  std::mutex lock;
  std::vector<OnlineMenuItems> menus;
};

// One element of a received "o" document: its name, its text and whether it has type="string".
struct SentField {
  std::string name;
  std::string text;
  bool typed;
  bool operator==(const SentField&) const = default;
};

class CloudTest : public TaskTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Waits for every service thread while the user-interface thread handles their messages.
  void FinishTasks();
  // A cloud list below the cloud-lists root, bound to the play group `groupId`.
  IVTNode* AddCloudList(const QString& name, int groupId);
  // A service song (one reference, released at the end of the test).
  IMedia* ServiceSong(const QString& title, const QString& sysid, const QString& cmsId);

  // The children of the root of the `index`th request of `method` the service received.
  std::vector<SentField> Sent(const std::string& method, size_t index = 0);
  // The children of each "song" below "songs" of the first request of `method`.
  std::vector<std::vector<SentField>> SentSongs(const std::string& method);
  std::vector<std::pair<int, int>> Reports() { return m_report.Taken(); }
  std::vector<RecordingTaskReport::Box> Boxes();

  FakeControllerWnd m_window;
  std::shared_ptr<RecordingServiceTaskReport> m_taskReport = std::make_shared<RecordingServiceTaskReport>();
  IVTNode* m_cloudRoot = nullptr;
  IVTNode* m_cloudList = nullptr;
};

// The service's reply document "<o>" + children + "</o>".
standin::Reply OReply(const std::string& children);
