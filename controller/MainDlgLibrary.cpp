// The controller's library and list commands, the start-up load of the library and the tree,
// and the handlers of the library events that the tree, the scans and the service report.

#include "controller/MainDlg.h"

#include "core/MD5Checksum.h"
#include "core/StartupTrace.h"
#include "core/VTConf.h"
#include "core/VTMessages.h"
#include "core/ControllerTimers.h"
#include "media/DataBuilders.h"
#include "media/DayNumber.h"
#include "media/IMedia.h"
#include "media/LibrarySchema.h"
#include "media/LocalFileAdder.h"
#include "media/MusicRecord.h"
#include "media/NodeTypes.h"
#include "media/VTCommonNode.h"
#include "media/VTMediaStore.h"
#include "online/service/LiveNode.h"
#include "online/service/OnlineSongs.h"
#include "online/service/ServiceTasks.h"
#include "platform/os/QueuedCall.h"

#include <QDate>
#include <QFile>
#include <algorithm>
#include <mutex>

using namespace controller;

namespace {

// The cloud-lists node: the node of this name below the first top-level node of type 20.
constexpr char16_t kCloudListsName[] = u"Nubiq";

int Today() { return AddDateStamp(QDate::currentDate()); }

}  // namespace

IMedia* CMainDlg::AddLocalFile(const QString& path, int noListUpdate, int stampDate) {
  return AddLocalFileToLibrary(m_mediaData, path, noListUpdate, stampDate, this);
}

std::vector<LocalFileRead> CMainDlg::ReadLocalFiles(const QStringList& paths, int stampDate) {
  return ::ReadLocalFiles(m_mediaData, paths, stampDate, this);
}

IMedia* CMainDlg::FileLocalFile(LocalFileRead& read, int noListUpdate, int stampDate) {
  return ::FileLocalFile(m_mediaData, read, noListUpdate, stampDate);
}

IMedia* CMainDlg::AddUrlSong(const QString& address, const QString& title, const QString& artist,
                             const QString& album, int stampDate) {
  const QString key = SongKey(address);
  if (IMedia* known = m_mediaData.FindMedia(key, 0)) return known;
  IMedia* media = CreateMedia(0);
  if (!media) return nullptr;
  auto* record = new MusicRecord;
  record->Gid = key;
  record->NSrc = address;
  record->Song = title;
  record->Artist = artist;
  record->Album = album;
  if (stampDate) record->AddTime = Today();
  media->Attach(record, this);
  if (m_mediaData.AddMedia(media) != 1) {
    media->Release();
    return nullptr;
  }
  m_mediaData.UpdateMediaInAllNodes(media, kFilterNoList);
  return media;
}

int CMainDlg::AddToLibrary(IMedia* media, int stampDate) {
  if (!media || !media->GetRecord()) return 0;
  if (m_mediaData.AddMedia(media) != 1) return 0;
  media->AddRef();  // the library's own reference: the caller keeps its one
  MusicRecord& record = *media->GetRecord();
  if (stampDate && record.AddTime == 0) record.AddTime = Today();
  m_mediaData.UpdateMediaInAllNodes(media, kFilterAllLists);
  return 1;
}

LRESULT CMainDlg::OnAddMedia(WPARAM wParam, LPARAM) {
  if (auto* media = reinterpret_cast<IMedia*>(wParam)) AddToLibrary(media, 1);
  return 0;
}

int CMainDlg::AddMediaToNode(IMedia* media, IVTNode* node) {
  if (!media || !node || !media->GetRecord()) return 0;
  std::lock_guard<CVTMediaData> guard(m_mediaData);
  IMedia* known = m_mediaData.FindMedia(SongKey(media->GetRecord()->NSrc.Str()), 0);
  if (known == media) {
    node->OfferMedia(media, 0);
    return 1;
  }
  IMedia* song = media;
  if (m_mediaData.AddMedia(media) == 1) media->AddRef();  // the library's own reference
  else if (known) song = known;
  if (node->OfferMedia(song, 0)) m_mediaData.UpdateMediaInAllNodes(song, kFilterAllLists);
  return 1;
}

int CMainDlg::AddSongsToNode(const MediaList& songs, IVTNode* node) {
  if (songs.empty() || !node) return 0;
  std::lock_guard<CVTMediaData> guard(m_mediaData);
  for (IMedia* media : songs) {
    const MusicRecord* record = media ? media->GetRecord() : nullptr;
    if (!record || node->GetMediaMap()->contains(record->Gid)) continue;
    IMedia* song = media;
    IMedia* known = m_mediaData.FindMedia(record->Gid, 0);
    if (!known) {
      AddToLibrary(media, 1);
    } else if (known->GetFlags() & MEDIA_TEMPORARY) {
      m_mediaData.KeepMedia(known);
      m_mediaData.UpdateMediaInAllNodes(known, kFilterAllButConditionLists);
      song = known;
    }
    if (!node->OfferMedia(song, 0)) continue;
    // Songs shown from a service list belong to that list, which lets go of them when it is
    // filled again: the target list keeps them through the controller.
    if (m_pCurNode && m_pCurNode->GetType() == NODE_SERVICE_LIST) {
      song->AddRef();
      m_heldSongs.push_back(song);
    }
    m_mediaData.SetNodeSong(node, song, 1);
  }
  return 0;
}

void CMainDlg::RemoveFromList(IVTNode* node, IMedia* song) {
  if (!node || !song) return;
  std::lock_guard<CVTMediaData> guard(m_mediaData);
  MediaList& list = *node->GetMediaList();
  const bool listed = std::find(list.begin(), list.end(), song) != list.end();
  m_mediaData.RemoveNodeMedia(node, song);
  if (listed && m_filledNetNodes.contains(node)) song->Release();
}

IVTNode* CMainDlg::AddCloudListNode(IVTNode* parent, const QString& name, int) {
  std::lock_guard<CVTMediaData> guard(m_mediaData);
  CVTMediaStore* store = CVTMediaStore::GetInstance();
  IVTNode* cloudLists = store->FindNodeByType(NODE_CLOUD_ROOT, QString::fromUtf16(kCloudListsName));
  if (!cloudLists) return nullptr;
  auto node = std::make_unique<CVTCommonNode>(new CNetDataBuilder);
  NodeGroupInfo* group = node->GetGroupInfo();
  group->Texts[0] = name;
  group->Texts[1] = name;
  node->SetEdit(0);
  node->SetType(NODE_SERVICE_LIST);
  node->SetName(name);
  node->SetId(QString());
  node->SetDisplayType(QString());
  node->SetCondition(QString());
  node->SetParent(parent);
  NodeMap* cloudListRegister = m_mediaData.GetCloudListMap();
  if (cloudListRegister->contains(name) || !cloudLists->AddChild(node.get())) return nullptr;
  IVTNode* added = node.release();
  (*cloudListRegister)[name] = added;
  store->SetCloudGroupsShown(1);
  return added;
}

void CMainDlg::SelectTreeNode(int group, int item, int subItem, const QString& name) {
  m_pViews->ToggleTreeGroups();
  if (group < 0) return;
  CVTMediaStore* store = CVTMediaStore::GetInstance();
  IVTNode* root = store->GetRoot(group);
  if (!root) return;
  if (store->FindNodeByPath(root->GetName(), name)) m_pViews->SelectTreeEntry(DirectUIPath{group, item, subItem, name});
  else if (group == 0) m_pViews->SelectTreeEntry(DirectUIPath{1, 0, -1, QString()});
}

int CMainDlg::LoadLibraryAndTree() {
  m_libraryLoad.Join();
  TraceStartupPhase(startup_phase::kLibraryLoaded);
  LoadTree();
  // Told once the start-up is done, so that the boxes hold up nothing of it.
  os::QueueCall(&m_uiContext, [this] { ReportDataFileFindings(); });
  if (HWND main = m_pViews->MainWindow()) ::SendMessage(main, WM_VT_TREE_LOADED, 0, 0);
  TraceStartupPhase(startup_phase::kTreeBuilt);
  return 1;
}

int CMainDlg::LoadTree() {
  // From "Tree2.db" as the start found it before any file was opened, or from "tree.xml".
  m_mediaData.LoadTreeAtStart(CVTConf::GetInstance()->m_strDataPath + QStringLiteral("tree.xml"));
  return 1;
}

LRESULT CMainDlg::OnFillCloudNode(WPARAM, LPARAM) {
  CVTMediaStore* store = CVTMediaStore::GetInstance();
  if (!store->GetCloudGroupsShown()) {
    std::lock_guard<CVTMediaData> guard(m_mediaData);
    IVTNode* groups = store->GetCloudGroupsNode();
    IVTNode* cloudLists = store->FindNodeByType(NODE_CLOUD_ROOT, QString::fromUtf16(kCloudListsName));
    if (!groups || !cloudLists) return 0;
    for (int i = 0; i < groups->GetChildCount(); ++i) {
      IVTNode* child = groups->GetChild(i);
      cloudLists->InsertChild(child, static_cast<unsigned>(i));
      m_pViews->AddTreeSubItem(1, 1, child);
    }
    store->SetCloudGroupsShown(1);
    return 1;
  }
  if (CVTConf::GetInstance()->m_bLibraryReady) {
    m_pViews->SelectTreeEntry(DirectUIPath{2, 0, -1, QString()});
    m_pViews->SelectTreeEntry(DirectUIPath{0, 0, -1, QString()});
    if (m_pCurNode && m_pCurNode->GetChildCount() > 0) m_pViews->SelectTreeEntry(DirectUIPath{0, 0, 0, QString()});
    m_pViews->SelectTreeEntry(DirectUIPath{1, 0, -1, QString()});
  }
  return 0;
}

void CMainDlg::CheckGroupsSync() {
  KillTimer(kTimerGroupsSync);
  if (CVTMediaStore::GetInstance()->GetCloudGroupsLoaded()) return;
  StartServiceTask(service_task::kCheckPlayGroups);
  SetTimer(kTimerGroupsSync, kGroupsSyncMs);
}

LRESULT CMainDlg::OnFillNetList(WPARAM, LPARAM lParam) {
  const auto* report = reinterpret_cast<const OnlineSongsReport*>(lParam);
  std::lock_guard<CVTMediaData> guard(m_mediaData);
  // The user may have deleted the list since the task began.
  if (!report || !IsLibraryNode(report->pNode)) return -1;
  MediaList* list = report->pNode->GetMediaList();
  if (report->nCode == kOnlineSongsClear) {
    if (list == m_pShowList) m_pViews->SetSongCount(0);
    for (IMedia* song : *list) song->Release();
    list->clear();
  } else if (report->nCode == kOnlineSongsFill) {
    m_pViews->HideLoadingNotice();
    if (report->pSongs) {
      for (IMedia* song : report->pSongs->TakeAll()) list->insert(list->begin(), song);
      m_filledNetNodes.insert(report->pNode);
    }
    if (list == m_pShowList) {
      m_pViews->SetSongCount(static_cast<int>(list->size()));
      // The caption counted the list before its songs came.
      m_pViews->ShowListCount(report->pNode);
    }
  }
  return 0;
}

LRESULT CMainDlg::OnRenameNode(WPARAM wParam, LPARAM lParam) {
  auto* node = reinterpret_cast<IVTNode*>(wParam);
  const auto* name = reinterpret_cast<const QString*>(lParam);
  if (!node || !name) return 1;
  const QString newName = *name;
  const QString oldName = node->GetName();
  QString& listName = node->GetNodeInfo()->Name();
  if (listName.compare(newName, Qt::CaseInsensitive) != 0) listName = newName;
  if (oldName.compare(newName, Qt::CaseInsensitive) == 0) return 1;
  // The row is found by the old name; the saved songs are keyed by it.
  m_mediaData.SaveNodeRow(node, newName);
  const bool hadSongs = node->GetMediaCount() > 0;
  if (hadSongs) m_mediaData.DeleteNodeSongs(node);
  m_mediaData.RenameNode(oldName, newName);
  if (node->GetType() == NODE_USER_PLAYLIST) m_mediaData.RemoveNodeName(oldName);
  if (hadSongs) m_mediaData.SaveNodeSongs(node);
  // The tree showed the list before it was renamed: its label takes the new name.
  if (node == GetCurNode()) m_pViews->ShowListCount(node);
  return 1;
}

LRESULT CMainDlg::OnListDeleteKey(WPARAM, LPARAM) {
  SendToViews(WM_VT_LIST_DELETE_KEY, 0, 0);
  return 0;
}

LRESULT CMainDlg::OnLoginResult(WPARAM wParam, LPARAM) {
  if (const auto* session = reinterpret_cast<const QString*>(wParam)) StartUserInfoThread(*session);
  return 0;
}

void CMainDlg::OnMenuItems(OnlineMenuItems items) {
  for (auto& [id, item] : items) m_mapMenuItems[id] = std::move(item);
  SelectTreeNode(0, 0, -1, kRecommendationNodeName.toString());
}

LRESULT CMainDlg::OnUserInfo(WPARAM, LPARAM) {
  const CVTConf::SignedInUser user = CVTConf::GetInstance()->GetSignedInUser();
  m_pViews->ShowSignedInUser(user.strNickName.isEmpty() ? user.strUserId : user.strNickName);
  m_pViews->ShowPageAwaitingSession();
  return 0;
}

void CMainDlg::OnScanDone(int showDoneDialog) {
  m_pViews->ShowScanNotice(false);
  if (!QFile::exists(CVTConf::GetInstance()->m_strDataPath + QStringLiteral("AllMusic2.db"))) m_mediaData.SaveLibrary();
  KillTimer(kTimerLogUpload);
  KillTimer(kTimerSpare);
  if (showDoneDialog) m_pViews->RunAddMusicDoneDialog(m_scanFlags.addedSongs);
}

void CMainDlg::EnsureTreeDb(const QString& folder) {
  if (!QFile::exists(folder + schema::kTreeFile)) m_mediaData.SaveTree();
}
