/*
 * Builds the surroundings of the cloud tests and reads back what the service was sent. Service
 * threads hand their results to FakeControllerWnd by window messages; it records them and moves
 * the songs into the lists of their nodes. Those lists then own the references until ReleaseLists,
 * which has to run after the threads have ended and before the library goes. The XML helpers turn
 * recorded requests into SentField values that tests can compare.
 */
#include "CloudTestEnv.h"

#include "core/VTMessages.h"
#include "media/IMedia.h"
#include "media/MusicRecord.h"
#include "media/NodeInfo.h"
#include "media/NodeTypes.h"
#include "media/VTCommonNode.h"
#include "media/VTMediaStore.h"
#include "online/service/ServiceThreads.h"

#include <thread>
#include <tinyxml.h>

BEGIN_MESSAGE_MAP(FakeControllerWnd, CWnd)
  ON_MESSAGE(WM_VT_ONLINE_SONGS, &FakeControllerWnd::OnOnlineSongs)
  ON_MESSAGE(WM_VT_USER_INFO_READY, &FakeControllerWnd::OnUserInfoReady)
END_MESSAGE_MAP()

FakeControllerWnd::FakeControllerWnd() {
  // HWND_MESSAGE makes this a message-only window: it is never shown but still receives what is
  // sent to its handle.
  EXPECT_TRUE(CreateEx(0, QString(), QStringLiteral("controller"), WS_POPUP, 0, 0, 0, 0, HWND_MESSAGE, 0));
}

FakeControllerWnd::~FakeControllerWnd() { DestroyWindow(); }

LRESULT FakeControllerWnd::OnOnlineSongs(WPARAM, LPARAM lParam) {
  auto* report = reinterpret_cast<OnlineSongsReport*>(lParam);
  SongsReport seen {report->nCode, report->pNode, {}};
  if (report->pSongs) {
    // The keys are copied now because TakeAll below takes the songs out of the map.
    for (const auto& [key, song] : report->pSongs->Songs()) seen.keys.push_back(key);
  }
  reports.push_back(seen);
  // A report without a node is still recorded, but there is no list to change.
  if (!report->pNode) return -1;
  if (report->nCode == kOnlineSongsClear) {
    ReleaseList(report->pNode);
  } else if (report->nCode == kOnlineSongsFill && report->pSongs) {
    MediaList& list = *report->pNode->GetMediaList();
    // Each song goes to the front, so the list ends up reversed: A, B becomes B, A. No reference
    // is added, as the map's own passes to the list.
    for (IMedia* song : report->pSongs->TakeAll()) list.insert(list.begin(), song);
    m_filled.insert(report->pNode);
  }
  return 0;
}

LRESULT FakeControllerWnd::OnUserInfoReady(WPARAM, LPARAM) {
  ++userInfoReady;
  // Copied on arrival, so a test can tell whether the name was stored before the message or only
  // after it.
  nickNameWhenReady = CVTConf::GetInstance()->m_strNickName;
  return 0;
}

void FakeControllerWnd::ReleaseList(IVTNode* node) {
  MediaList& list = *node->GetMediaList();
  for (IMedia* song : list) song->Release();
  list.clear();
  // ReleaseLists loops until this set is empty and starts again from its first entry each time, so
  // the loop would not end without this line.
  m_filled.erase(node);
}

void FakeControllerWnd::ReleaseLists() {
  while (!m_filled.empty()) ReleaseList(*m_filled.begin());
}

void RecordingServiceTaskReport::PostMenuItems(OnlineMenuItems items) {
  // Menus may come from a service thread, so a test that reads them while threads run needs this
  // lock too.
  std::lock_guard<std::mutex> hold(lock);
  menus.push_back(std::move(items));
}

void CloudTest::SetUp() {
  TaskTest::SetUp();
  CVTTaskHost::SetControllerWindow(m_window.m_hWnd);
  CVTServiceTasks::SetReport(m_taskReport);
  // Without a session id the group calls return 0 before they send anything.
  CVTConf::GetInstance()->m_strVuid = QStringLiteral("session-1");

  m_cloudRoot = new CVTCommonNode(nullptr);
  m_cloudRoot->SetName(QStringLiteral("Nubiq"));
  m_cloudRoot->SetType(NODE_CLOUD_ROOT);
  CVTMediaStore::GetInstance()->AddRoot(m_cloudRoot);
  m_cloudList = AddCloudList(QStringLiteral("我的云列表"), 812);
}

void CloudTest::TearDown() {
  // Running threads may still fill lists or use the report, so they end before either is taken
  // away.
  FinishTasks();
  m_window.ReleaseLists();
  CVTServiceTasks::SetReport(nullptr);
  CVTConf::GetInstance()->m_nUserFlag = 0;
  TaskTest::TearDown();
}

void CloudTest::FinishTasks() {
  std::atomic<bool> joined {false};
  // JoinAll blocks, so it gets a thread of its own. Called here, it would wait for a service
  // thread that is itself waiting for this thread to handle its message.
  std::thread joiner([&] {
    CVTServiceThreads::JoinAll();
    joined = true;
  });
  if (!win::test::MessageRecorder::PumpUntil([&] { return joined.load(); }, 60000)) {
    ADD_FAILURE() << "service threads still running";
    // After 60 seconds the threads are asked to stop, so that the join below can return and the
    // run goes on with a failure.
    win::RequestThreadsStop();
  }
  joiner.join();
  // Takes the stop request back, otherwise it would reach the threads started later.
  win::test::ResetThreadsStop();
}

IVTNode* CloudTest::AddCloudList(const QString& name, int groupId) {
  auto* list = new CVTCommonNode(nullptr);
  list->SetName(name);
  list->SetType(NODE_SERVICE_LIST);
  list->GetGroupInfo()->GroupId = groupId;
  list->GetGroupInfo()->Texts[0] = QString::number(groupId);
  m_cloudRoot->AddChild(list);
  list->SetParent(m_cloudRoot);
  return list;
}

IMedia* CloudTest::ServiceSong(const QString& title, const QString& sysid, const QString& cmsId) {
  IMedia* song = NewSong(title);
  MusicRecord* record = song->GetRecord();
  record->Sysid = sysid;
  record->CmsID = cmsId;
  record->NSrc = QStringLiteral("http://music.example/") + title + QStringLiteral(".mp3");
  return song;
}

namespace {

std::vector<SentField> ChildrenOf(const TiXmlElement* parent) {
  std::vector<SentField> fields;
  // A null parent gives an empty list, so callers need not check for a root.
  for (const TiXmlElement* child = parent ? parent->FirstChildElement() : nullptr; child;
       child = child->NextSiblingElement()) {
    const char* type = child->Attribute("type");
    // GetText gives null for an element without text, and a std::string must not be built from
    // that.
    fields.push_back({child->Value(), child->GetText() ? child->GetText() : "", type && std::string(type) == "string"});
  }
  return fields;
}

bool ParseSent(const standin::RecordedRequest& request, TiXmlDocument& document) {
  document.Parse(request.Field("value").c_str(), nullptr, TIXML_ENCODING_UTF8);
  return !document.Error() && document.RootElement();
}

}  // namespace

std::vector<SentField> CloudTest::Sent(const std::string& method, size_t index) {
  const auto requests = m_server.RequestsFor(method);
  // A request that never came gives an empty list, so the comparison in the test fails instead of
  // reading past the end.
  if (requests.size() <= index) return {};
  TiXmlDocument document;
  if (!ParseSent(requests[index], document)) return {};
  return ChildrenOf(document.RootElement());
}

std::vector<std::vector<SentField>> CloudTest::SentSongs(const std::string& method) {
  const auto requests = m_server.RequestsFor(method);
  TiXmlDocument document;
  if (requests.empty() || !ParseSent(requests[0], document)) return {};
  std::vector<std::vector<SentField>> songs;
  const TiXmlElement* list = document.RootElement()->FirstChildElement("songs");
  for (const TiXmlElement* song = list ? list->FirstChildElement("song") : nullptr; song;
       song = song->NextSiblingElement("song")) {
    songs.push_back(ChildrenOf(song));
  }
  return songs;
}

std::vector<RecordingTaskReport::Box> CloudTest::Boxes() {
  // Threads add boxes under the same lock. The copy leaves the originals in place, so the count
  // grows during a test.
  std::lock_guard<std::mutex> hold(m_tasks->lock);
  return m_tasks->boxes;
}

// The children go in unescaped, so they have to be well-formed XML already.
standin::Reply OReply(const std::string& children) {
  return standin::Reply::Xml("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<o>" + children + "</o>");
}
