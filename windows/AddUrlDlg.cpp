#include "windows/AddUrlDlg.h"

#include "core/UIText.h"
#include "controller/MainDlg.h"
#include "media/IVTNode.h"
#include "media/NodeInfo.h"
#include "media/NodeTypes.h"
#include "windows/DialogContext.h"
#include "windows/SongAddressCheck.h"

#include <algorithm>
#include <mutex>

namespace {

constexpr int kUrlEdit = 1087;
constexpr int kTitleEdit = 1088;
constexpr int kAlbumEdit = 1089;
constexpr int kArtistEdit = 1090;
constexpr int kCloseControl = 1709;
constexpr int kOkCode = 921;
constexpr int kCancelCode = 920;
constexpr int kCloseCode = 917;

void RegisterTemplate() {
  DialogTemplate t;
  t.id = CAddUrlDlg::IDD;
  t.caption = QStringLiteral("添加网络歌曲");
  t.style = DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
  t.cx = 292, t.cy = 145;
  t.fontFace = QStringLiteral("MS Shell Dlg");
  t.pointSize = 8;
  const DWORD field = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
  t.items = {dlg::LText(QStringLiteral("URL:"), -1, 7, 14, 34, 8),
             dlg::EditText(kUrlEdit, 44, 11, 216, 14, field),
             dlg::LText(QStringLiteral("建议您为此网络链接添加一些信息"), -1, 7, 37, 200, 8),
             dlg::LText(QStringLiteral("歌曲名:"), -1, 17, 59, 34, 8),
             dlg::EditText(kTitleEdit, 54, 56, 216, 14, field),
             dlg::LText(QStringLiteral("歌手名:"), -1, 17, 80, 34, 8),
             dlg::EditText(kArtistEdit, 54, 77, 216, 14, field),
             dlg::LText(QStringLiteral("专辑名:"), -1, 17, 101, 34, 8),
             dlg::EditText(kAlbumEdit, 54, 98, 216, 14, field),
             dlg::DefPushButton(QStringLiteral("添加"), IDOK, 57, 124, 50, 14, WS_TABSTOP),
             dlg::PushButton(QStringLiteral("取消"), IDCANCEL, 185, 124, 50, 14, WS_TABSTOP)};
  RegisterDialogTemplate(t);
}

}  // namespace

BEGIN_MESSAGE_MAP(CAddUrlDlg, CDialog)
  ON_WM_CLOSE()
END_MESSAGE_MAP()

CAddUrlDlg::CAddUrlDlg(CWnd* pParent) : CDialog(IDD, pParent) { RegisterTemplate(); }

void CAddUrlDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, kUrlEdit, m_edUrl);
  DDX_Control(pDX, kTitleEdit, m_edTitle);
  DDX_Control(pDX, kArtistEdit, m_edArtist);
  DDX_Control(pDX, kAlbumEdit, m_edAlbum);
}

BOOL CAddUrlDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_edTitle.SetWindowText(m_strDefaultTitle);
  return TRUE;
}

void CAddUrlDlg::OnOK() {
  LogCommand(IDD, kOkCode, IDOK);
  const QString address = m_edUrl.GetWindowText();
  if (!IsValidSongAddress(address)) {
    MessageBox(g_UIText.InvalidUrl, g_UIText.ErrorCaption, MB_OK);
    return;
  }
  CMainDlg* controller = TheController();
  IMedia* song = controller ? controller->AddUrlSong(address, m_edTitle.GetWindowText(), m_edArtist.GetWindowText(),
                                                     m_edAlbum.GetWindowText(), 1)
                            : nullptr;
  if (controller) PutInShownList(*controller, song);
  // Ended first: until then the main window is disabled for the dialog, and its song list could
  // not take the keyboard.
  EndDialog(IDOK);
  if (controller) ShowInShownList(*controller, song);
}

void CAddUrlDlg::PutInShownList(CMainDlg& controller, IMedia* song) {
  IVTNode* node = controller.GetCurNode();
  if (!node || !song || node->GetType() != NODE_USER_PLAYLIST) return;
  CVTMediaData& library = controller.MediaData();
  std::lock_guard<CVTMediaData> guard(library);
  // The list row is written only when the list takes the song, so that adding an address the
  // list holds already leaves no second row.
  if (node->OfferMedia(song, 0) == 1) {
    library.SetNodeSong(node, song, 1);
    node->GetNodeInfo()->RowWritten = 1;
  }
}

void CAddUrlDlg::ShowInShownList(CMainDlg& controller, IMedia* song) {
  IVTNode* node = controller.GetCurNode();
  if (!node) return;
  int count = 0;
  int row = 0;
  {
    std::lock_guard<CVTMediaData> guard(controller.MediaData());
    const MediaList& list = *node->GetMediaList();
    count = static_cast<int>(list.size());
    row = static_cast<int>(std::find(list.begin(), list.end(), song) - list.begin());
  }
  IControllerViews& views = controller.Views();
  if (song) {
    views.SetSongCount(count);
    views.ShowListCount(node);
  }
  views.RevealSong(row, false);
}

void CAddUrlDlg::OnCancel() {
  LogCommand(IDD, kCancelCode, IDCANCEL);
  CDialog::OnCancel();
}

void CAddUrlDlg::OnClose() {
  LogCommand(IDD, kCloseCode, kCloseControl);
  Default();
}
