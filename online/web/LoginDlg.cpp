#include "online/web/LoginDlg.h"

#include "core/VTLog.h"
#include "core/VTMessages.h"
#include "media/IMedia.h"
#include "media/MusicRecord.h"
#include "online/service/CVTServiceHost.h"
#include "online/web/CFixedHtmlView.h"
#include "online/web/IVTWebHost.h"
#include "ui/VTUIRender.h"

namespace {

constexpr int kCloseButton = 1016;
constexpr int kViewControl = 1259;
constexpr int kRegisterLink = 1169;
constexpr int kOkCode = 880;
constexpr int kCancelCode = 879;
constexpr int kBackground = 192;
constexpr UINT kCloseNormal = 193, kClosePressed = 195, kCloseFocused = 193, kCloseDisabled = 194;
constexpr int kCloseX = 252, kCloseY = 5, kCloseSize = 17;  // pixels
// No three-dimensional border, no scroll bars, no visual themes.
constexpr DWORD kViewHostFlags = 0x8000C;
constexpr int kCornerSize = 12;

void RegisterTemplate() {
  DialogTemplate t;
  t.id = CLoginDlg::IDD;
  t.style = DS_SETFONT | WS_POPUP | WS_SYSMENU;
  t.cx = 184, t.cy = 147;
  t.fontFace = QStringLiteral("MS Shell Dlg");
  t.pointSize = 8;
  t.items = {dlg::PushButton(QString(), kCloseButton, 168, 4, 11, 10, BS_OWNERDRAW)};
  RegisterDialogTemplate(t);
}

}  // namespace

BEGIN_MESSAGE_MAP(CLoginDlg, CDialog)
  ON_MESSAGE(WM_VT_WEB_LOGIN_RESPONSE, &CLoginDlg::OnWebLoginResponse)
  ON_WM_PAINT()
  ON_WM_SIZE()
  ON_WM_NCHITTEST()
  ON_BN_CLICKED(kCloseButton, &CLoginDlg::OnCloseButton)
END_MESSAGE_MAP()

CLoginDlg::CLoginDlg(CWnd* pParent) : CDialog(IDD, pParent), m_pView(std::make_unique<CFixedHtmlView>()) {
  RegisterTemplate();
}

CLoginDlg::~CLoginDlg() {
  // The view is a child of the dialog's window.
  DestroyWindow();
}

void CLoginDlg::SetHost(IVTWebHost* host) {
  m_pHost = host;
  m_pView->SetHost(host);
}

void CLoginDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, kCloseButton, m_btnClose);
}

void CLoginDlg::Log(int code, int controlId) {
  IMedia* song = m_pHost ? m_pHost->GetCurMedia() : nullptr;
  CVTLog::GetInstance()->AddLog(IDD, code, kOperationCommand, song, controlId);
}

BOOL CLoginDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CVTUIRender().RenderWindow(this, m_pView.get(), kViewControl);
  CRect area;
  GetClientRect(&area);
  area.left -= 2;
  area.top += 28;
  area.bottom -= 12;
  m_btnClose.MoveWindow(kCloseX, kCloseY, kCloseSize, kCloseSize);
  m_btnClose.LoadBitmaps(kCloseNormal, kClosePressed, kCloseFocused, kCloseDisabled);
  m_pView->MoveWindow(&area);
  m_pView->m_bThemedCss = FALSE;
  m_pView->NavigateThemed(CVTServiceHost::ServiceUrl(kLoginPagePath), 0);
  m_pView->SetHostFlags(kViewHostFlags);
  return TRUE;
}

QString CLoginDlg::SessionIdOf(const QString& response) {
  const qsizetype dollar = response.indexOf(u'$');
  return (dollar < 0 ? response : response.mid(dollar + 1)).left(kMaxSessionId);
}

LRESULT CLoginDlg::OnWebLoginResponse(WPARAM wParam, LPARAM) {
  const auto* response = reinterpret_cast<const QString*>(wParam);
  if (!response) return 0;
  const QString sessionId = SessionIdOf(*response);
  if (CWnd* controller = AfxGetMainWnd()) controller->SendMessage(WM_VT_LOGIN_RESULT, reinterpret_cast<WPARAM>(&sessionId), 0);
  if (const HWND main = m_pHost ? m_pHost->GetMainWindow() : nullptr) ::ShowWindow(::GetDlgItem(main, kRegisterLink), SW_HIDE);
  SendMessage(WM_CLOSE);
  return 0;
}

void CLoginDlg::OnOK() { Log(kOkCode, IDOK); }

void CLoginDlg::OnCancel() {
  Log(kCancelCode, IDCANCEL);
  CDialog::OnCancel();
}

void CLoginDlg::OnCloseButton() { OnCancel(); }

void CLoginDlg::OnPaint() {
  CPaintDC dc(this);
  CBitmap background;
  if (!background.Attach(::LoadImage(AfxGetInstanceHandle(), MAKEINTRESOURCE(kBackground), IMAGE_BITMAP, 0, 0, 0)))
    return;
  CRect client;
  GetClientRect(&client);
  CDC memDC;
  memDC.CreateCompatibleDC(&dc);
  CBitmap* previous = memDC.SelectObject(&background);
  dc.BitBlt(0, 0, client.Width(), client.Height(), &memDC, 0, 0, SRCCOPY);
  memDC.SelectObject(previous);
}

void CLoginDlg::OnSize(UINT nType, int cx, int cy) {
  CDialog::OnSize(nType, cx, cy);
  CRect window;
  GetWindowRect(&window);
  CRgn shape;
  shape.CreateRoundRectRgn(0, 0, window.Width() + 1, window.Height(), kCornerSize, kCornerSize);
  ::SetWindowRgn(m_hWnd, static_cast<HRGN>(shape.Detach()), TRUE);
}

LRESULT CLoginDlg::OnNcHitTest(CPoint) { return HTCAPTION; }
