// Adding songs from the main window: chosen files (four variants of one routine), files dropped
// on the tree, a folder searched on a worker thread, the all-disk scan's reports, and network
// addresses.

#include "windows/VelotuneDlg.h"

#include "core/MD5Checksum.h"
#include "core/UIText.h"
#include "core/VTConf.h"
#include "core/VTMessages.h"
#include "controller/MainDlg.h"
#include "controller/VelotuneApp.h"
#include "media/IMedia.h"
#include "media/IVTNode.h"
#include "media/LibraryBatch.h"
#include "media/LockedLists.h"
#include "media/MusicRecord.h"
#include "media/ReadAhead.h"
#include "media/ScanFolder.h"
#include "media/VTMediaData.h"
#include "online/service/ServiceThreads.h"
#include "platform/text/AnsiText.h"
#include "platform/win/FileDialogs.h"
#include "platform/win/HeaderCtrl.h"
#include "ui/EditList.h"
#include "ui/PictureEx.h"
#include "ui/WndDirectUI.h"
#include "windows/AddMusicDoneDlg.h"
#include "windows/AddUrlDlg.h"
#include "windows/AllDiskScanDlg.h"
#include "windows/BrowseForFolder.h"
#include "windows/SongListRows.h"

namespace {

constexpr int kFileNameRoom = 8192;
const QString kAudioFilter = QStringLiteral("mp3(*.mp3);wma(*.wma)|*.mp3;*.wma||");

// The add-folder thread's reports to the main window ride on WM_VT_FOLDER_ADDED: lParam 0 the
// folder is done (wParam the number of files taken); kFolderFound: files were found;
// kFolderSong: a new song (wParam), with kFolderFirstSong the first one.
constexpr LPARAM kFolderFound = 1;
constexpr LPARAM kFolderSong = 2;
constexpr LPARAM kFolderFirstSong = 3;

// How the variants of the add-files routine treat a path.
struct AddVariant {
  bool lookUpKnown;    // a known song is found by key first (and kept when temporary or missing)
  int noListUpdate;    // CMainDlg::AddLocalFile's flags for a new song
  int stampDate;
  bool offerToNode;    // the song is offered to the current node
  bool storeListRow;   // a song the node takes gets its list row
  bool focusPerSong;   // the song list takes the focus after each song
};
constexpr AddVariant kAddToLibrary{true, 1, 1, true, false, true};
constexpr AddVariant kAddCollecting{true, 0, 1, false, false, true};
constexpr AddVariant kAddToCurrentList{false, 0, 0, true, true, false};
constexpr AddVariant kAddDropped{true, 0, 1, false, false, false};

// The files chosen in the audio file dialog; nullopt when it did not end with OK.
std::optional<QStringList> ChooseAudioFiles(CWnd* owner) {
  CFileDialog dialog(TRUE, QString(), QString(), OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT | OFN_EXPLORER, kAudioFilter,
                     owner);
  dialog.m_ofn.nMaxFile = kFileNameRoom;
  if (dialog.DoModal() != IDOK) return std::nullopt;
  QStringList paths;
  for (POSITION position = dialog.GetStartPosition(); position;) paths.append(dialog.GetNextPathName(position));
  return paths;
}

// A known song the user adds again: a library song again when it was temporary or missing.
void KeepAsLibrarySong(CVTMediaData& library, IMedia* song) {
  if (!(song->GetFlags() & (MEDIA_TEMPORARY | MEDIA_MISSING))) return;
  library.KeepMedia(song);
  library.UpdateMediaInAllNodes(song, kFilterLocalLists);
}

// The library's song of a path: the known one (a library song again when it was temporary or
// missing), else a new one; null when the file gives none.
IMedia* SongOfPath(CMainDlg& controller, const QString& path, const AddVariant& variant) {
  CVTMediaData& library = controller.m_mediaData;
  if (!variant.lookUpKnown) return controller.AddLocalFile(path, variant.noListUpdate, variant.stampDate);
  IMedia* song = library.FindMedia(SongKey(path), 0);
  if (!song) return controller.AddLocalFile(path, variant.noListUpdate, variant.stampDate);
  KeepAsLibrarySong(library, song);
  return song;
}

// The name of an audio file the tree takes: ending exactly in ".mp3" or ".wma".
bool IsTreeDropAudio(const QString& path) { return path.endsWith(u".mp3") || path.endsWith(u".wma"); }

// Each path of `paths` through `variant`; the songs it yields are appended to `collected` when
// given. Returns the number of paths that yielded a song.
int AddPaths(CVelotuneDlg& dlg, const QStringList& paths, const AddVariant& variant, MediaList* collected) {
  CMainDlg& controller = dlg.Controller();
  IVTNode* node = controller.GetCurNode();
  CEditList& list = *dlg.m_pSongList;
  bool savedRowWritten = false;
  int taken = 0;
  for (const QString& path : paths) {
    IMedia* song = SongOfPath(controller, path, variant);
    if (!song) continue;
    ++taken;
    if (collected) collected->push_back(song);
    if (!node) continue;
    if (variant.offerToNode && node->OfferMedia(song, 0) && variant.storeListRow)
      StoreListRow(controller.m_mediaData, node, song, savedRowWritten);
    list.SetItemCountEx(LockedSongCount(controller.m_mediaData, node), LVSICF_NOINVALIDATEALL);
    ShowSongRow(list, LockedRowOf(controller.m_mediaData, *node->GetMediaList(), song), -50);
    if (variant.focusPerSong) list.SetFocus();
    WriteListCount(dlg, node->GetName(), node);
  }
  dlg.SyncPlayingRow();
  return taken;
}

}  // namespace

void CVelotuneDlg::OnAddFiles() {
  if (!m_pSongList) return;
  m_nAddCount = 0;
  const std::optional<QStringList> paths = ChooseAudioFiles(this);
  if (!paths) return Log(922, 2);
  Log(923, 1);
  if (paths->isEmpty()) return;
  m_pSongList->SetRedraw(FALSE);
  m_wndTree->Select(kLocalMusicEntry);
  DeselectAllSongs();
  if (m_controller.GetCurNode()) {
    m_nAddCount += AddPaths(*this, *paths, kAddToLibrary, nullptr);
    if (CVTConf::GetInstance()->m_nShowAddMusicDone) CAddMusicDoneDlg(m_nAddCount, this).DoModal();
  }
  m_pSongList->SetRedraw(TRUE);
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void CVelotuneDlg::AddFilesCollecting(std::vector<IMedia*>& collected) {
  if (!m_pSongList) return;
  const std::optional<QStringList> paths = ChooseAudioFiles(this);
  if (!paths) return Log(922, 2);
  Log(923, 1);
  if (paths->isEmpty()) return;
  m_pSongList->SetRedraw(FALSE);
  DeselectAllSongs();
  AddPaths(*this, *paths, kAddCollecting, &collected);
  m_pSongList->SetRedraw(TRUE);
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void CVelotuneDlg::AddFilesToCurrentList() {
  if (!m_pSongList) return;
  const std::optional<QStringList> paths = ChooseAudioFiles(nullptr);
  if (!paths || paths->isEmpty()) return;
  m_pSongList->SetRedraw(FALSE);
  AddPaths(*this, *paths, kAddToCurrentList, nullptr);
  m_pSongList->SetRedraw(TRUE);
  m_pSongList->SetFocus();
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void CVelotuneDlg::AddDroppedFiles(HDROP drop) {
  QStringList paths;
  for (const QString& path : DroppedNames(drop))
    if (IsTreeDropAudio(path)) paths.append(path);
  if (m_pSongList) m_nAddCount += AddPaths(*this, paths, kAddDropped, nullptr);
  ::DragFinish(drop);
}

// ---- A folder, searched on a worker thread ----

namespace {

// The add-folder thread's work: the audio files below the folder (five levels), each found or
// added, reported to the main window. Their tags are read without the library lock and the
// songs filed in short groups, as the scans do. The main window's list and tree are only
// reached through its messages. Returns the number of files taken.
int AddFolderSongs(CMainDlg& controller, HWND mainWindow, const QString& folder, const std::atomic<bool>* exiting) {
  const std::atomic<bool>& cancel = controller.m_scanFlags.m_bCancelScan;
  const QStringList paths = FindFolderSongs(folder, controller.m_scanFlags, exiting);
  if (paths.isEmpty() || cancel) return 0;
  ::PostMessage(mainWindow, WM_VT_FOLDER_ADDED, 0, kFolderFound);
  CVTMediaData& library = controller.m_mediaData;
  CLibraryBatch batch(library);
  ReadAhead files(controller, batch, paths, kAddDropped.stampDate);
  bool first = true;
  int taken = 0;
  for (qsizetype i = 0; i < paths.size(); ++i) {
    if ((exiting && exiting->load()) || cancel) break;
    batch.CommitIfDue();
    IMedia* song = files.Add(i, kAddDropped.noListUpdate);
    if (!song) continue;
    ++taken;
    if (files.Known(i)) {
      KeepAsLibrarySong(library, song);
      continue;
    }
    // The library keeps the song for the run, so the pointer outlives the message.
    ::PostMessage(mainWindow, WM_VT_FOLDER_ADDED, reinterpret_cast<WPARAM>(song), first ? kFolderFirstSong : kFolderSong);
    first = false;
  }
  return taken;
}

}  // namespace

void CVelotuneDlg::OnAddFolder() {
  QString folder;
  if (!BrowseForFolder(this, g_UIText.ChooseScanFolderHint.Str(), folder)) return;
  m_nAddCount = 0;
  m_controller.m_scanFlags.m_bBusy = true;
  m_controller.m_scanFlags.m_bCancelScan = false;
  ShowScanControls(true);
  SetControlText(&m_stcStatus, g_UIText.Preparing.Str());
  if (m_picScanning) m_picScanning->ShowWindow(SW_SHOW);
  auto* app = dynamic_cast<CVelotuneApp*>(AfxGetApp());
  const std::atomic<bool>* exiting = app ? &app->m_bExiting : nullptr;
  CMainDlg& controller = m_controller;
  const HWND window = m_hWnd;
  // A tracked thread: the exit waits for it before the library and its databases close.
  const bool started = CVTServiceThreads::Start([&controller, window, folder, exiting] {
    controller.m_scanFlags.m_bBusy = true;
    const int taken = AddFolderSongs(controller, window, folder, exiting);
    controller.m_scanFlags.m_bBusy = false;
    ::PostMessage(window, WM_VT_FOLDER_ADDED, static_cast<WPARAM>(taken), 0);
  });
  if (!started) {
    m_controller.m_scanFlags.m_bBusy = false;
    ShowScanControls(false);
  }
}

LRESULT CVelotuneDlg::OnFolderAdded(WPARAM wParam, LPARAM lParam) {
  CMainDlg& controller = m_controller;
  if (lParam == kFolderFound) {
    m_wndTree->Select(kLocalMusicEntry);
    DeselectAllSongs();
    return 0;
  }
  if (lParam == kFolderSong || lParam == kFolderFirstSong) {
    IVTNode* node = controller.GetCurNode();
    if (!node || !m_pSongList) return 0;
    if (lParam == kFolderFirstSong && LockedSongCount(m_controller.m_mediaData, node) > 0) {
      ShowSongRow(*m_pSongList, LockedRowOf(m_controller.m_mediaData, *node->GetMediaList(), reinterpret_cast<IMedia*>(wParam)), 50);
      m_pSongList->SetFocus();
    }
    WriteListCount(*this, node->GetName(), node);
    SyncPlayingRow();
    return 0;
  }
  RefreshSongList();
  m_nAddCount = static_cast<int>(wParam);
  controller.m_scanFlags.m_bBusy = false;
  controller.m_scanFlags.m_bCancelScan = false;
  ShowScanControls(false);
  if (m_picScanning) m_picScanning->ShowWindow(SW_HIDE);
  if (CVTConf::GetInstance()->m_nShowAddMusicDone) CAddMusicDoneDlg(m_nAddCount, this).DoModal();
  else SetControlText(&m_stcStatus, g_UIText.AddMusicDone.Str());
  return 0;
}

void CVelotuneDlg::RefreshSongList() {
  if (!m_pSongList) return;
  if (CHeaderCtrl* header = m_pSongList->GetHeaderCtrl()) header->Invalidate();
  m_pSongList->Invalidate();
}

// ---- The all-disk scan and its reports ----

void CVelotuneDlg::OnAddAllDisks() { CAllDiskScanDlg(this).DoModal(); }

LRESULT CVelotuneDlg::OnAddProgress(WPARAM wParam, LPARAM lParam) {
  switch (lParam) {
    case kAddProgressBusy:
      m_controller.m_scanFlags.m_bBusy = true;
      ShowScanControls(true);
      SetControlText(&m_stcStatus, g_UIText.Preparing.Str());
      break;
    case kAddProgressAdding:
      if (m_picScanning) m_picScanning->ShowWindow(SW_SHOW);
      break;
    case kAddProgressSong: {
      auto* song = reinterpret_cast<IMedia*>(wParam);
      const QString title = song && song->GetRecord() ? song->GetRecord()->Song : QString();
      SetControlText(&m_stcStatus, text::Format(g_UIText.AddingMusicFormat.Str(), qUtf8Printable(title)));
      break;
    }
    case kAddProgressCancelled:
      m_controller.m_scanFlags.m_bBusy = false;
      SetControlText(&m_stcStatus, g_UIText.AddMusicDone.Str());
      if (m_picScanning) m_picScanning->ShowWindow(SW_HIDE);
      ShowScanControls(false);
      break;
    case kAddProgressDone:
      OnAddDone(wParam);
      break;
    default:
      break;
  }
  return 0;
}

LRESULT CVelotuneDlg::OnAddDone(WPARAM modeFlag) {
  CMainDlg& controller = m_controller;
  SetControlText(&m_stcStatus, g_UIText.AddMusicDone.Str());
  if (m_picScanning) m_picScanning->ShowWindow(SW_HIDE);
  ShowScanControls(false);
  IVTNode* shown = controller.GetCurNode();
  if (modeFlag && shown && m_pSongList && shown->GetName().compare(g_UIText.LocalMusic.Str(), Qt::CaseInsensitive) == 0) {
    m_pSongList->SetItemCountEx(0, 0);
    m_pSongList->Invalidate();
  }
  m_wndTree->Select(kLocalMusicEntry);
  IVTNode* node = controller.GetCurNode();
  if (!node) return 1;
  if (m_pSongList) {
    m_pSongList->SetItemCountEx(LockedSongCount(m_controller.m_mediaData, node), 0);
    m_pSongList->Invalidate();
  }
  SyncPlayingRow();
  controller.m_scanFlags.m_bBusy = false;
  if (CVTConf::GetInstance()->m_nShowAddMusicDone) {
    m_nAddCount = controller.m_scanFlags.addedSongs;
    CAddMusicDoneDlg(m_nAddCount, this).DoModal();
    if (m_pSongList) m_pSongList->Invalidate();
  }
  return 0;
}

LRESULT CVelotuneDlg::OnAddDonePlay(WPARAM, LPARAM) {
  m_controller.SelectNodeToPlay();
  SetControlText(&m_stcStatus, QString());
  return 0;
}

void CVelotuneDlg::OnCancelScan() {
  Log(839, kIdCancelScan);
  m_controller.m_scanFlags.m_bCancelScan = true;
  if (m_btnCancelScan) m_btnCancelScan->ShowWindow(SW_HIDE);
}

void CVelotuneDlg::ShowScanControls(bool running) {
  if (running && m_stcStatus.m_hWnd) m_stcStatus.ShowWindow(SW_SHOW);
  if (m_btnCancelScan && m_btnCancelScan->m_hWnd) m_btnCancelScan->ShowWindow(running ? SW_SHOW : SW_HIDE);
}

// ---- Network addresses ----

void CVelotuneDlg::OnAddUrl() {
  m_wndTree->Select(kLocalMusicEntry);
  ShowAddUrlDialog();
}

void CVelotuneDlg::ShowAddUrlDialog() {
  CAddUrlDlg dialog(this);
  dialog.SetDefaultTitle(g_UIText.NetSong.Str());
  dialog.DoModal();
}
