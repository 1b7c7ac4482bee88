#include "windows/LyricDlg.h"

#include "core/VTConf.h"
#include "ui/NineSlice.h"
#include "ui/SkinPosManage.h"
#include "ui/VTSkinEngine.h"
#include "ui/VTUIRender.h"

namespace {

constexpr COLORREF kViewBackColor = RGB(255, 255, 255);
constexpr int kLineColorIndex = 17;
constexpr int kHighlightColorIndex = 16;

// A child dialog without controls, 186 x 218 dialog units of "MS Shell Dlg" 8.
void RegisterLyricDlgTemplate() {
  static const bool registered = [] {
    DialogTemplate t;
    t.id = CLyricDlg::IDD;
    t.style = DS_SETFONT | DS_CONTROL | WS_CHILD;
    t.cx = 186, t.cy = 218;
    t.fontFace = QStringLiteral("MS Shell Dlg");
    t.pointSize = 8;
    return RegisterDialogTemplate(t);
  }();
  (void)registered;
}

}  // namespace

BEGIN_MESSAGE_MAP(CLyricDlg, CDialog)
  ON_WM_SIZE()
  ON_WM_ERASEBKGND()
  ON_WM_CTLCOLOR()
  ON_WM_SYSCOLORCHANGE()
END_MESSAGE_MAP()

CLyricDlg::CLyricDlg() : m_pView(std::make_unique<CVTLyrics>()) { RegisterLyricDlgTemplate(); }

CLyricDlg::~CLyricDlg() {
  DestroyWindow();  // the view's window goes with it, before the view object
  if (m_hBkBitmap) ::DeleteObject(m_hBkBitmap);
}

BOOL CLyricDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (const SkinPosEntry* entry = CSkinPosManage::GetInstance()->GetEntry(IDD); entry && !entry->name.isEmpty())
    SetBackground(CVTConf::GetInstance()->m_strSkinPath + entry->name);
  m_pView->CreateView(this, CRect(0, 0, 0, 0), CVTLyrics::kControlId);
  m_bInited = 1;
  SetViewColors();
  return TRUE;
}

BOOL CLyricDlg::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) return TRUE;
  return CDialog::PreTranslateMessage(pMsg);
}

int CLyricDlg::SetBackground(const QString& path) {
  if (m_hBkBitmap) {
    ::DeleteObject(m_hBkBitmap);
    m_hBkBitmap = nullptr;
  }
  m_strBkPath = path;
  if (!path.isEmpty()) m_hBkBitmap = CVTSkinEngine::GetInstance()->LoadSkinBitmap(nullptr, path, 0, 0, LR_LOADFROMFILE);
  if (m_hWnd) Invalidate();
  return 1;
}

void CLyricDlg::SetViewColors() {
  m_pView->SetBackColor(kViewBackColor);
  m_pView->SetLineColor(GetSkinColor(kLineColorIndex));
  m_pView->SetHighlightColor(GetSkinColor(kHighlightColorIndex));
  if (m_pView->m_hWnd) m_pView->Invalidate();
}

void CLyricDlg::OnSize(UINT nType, int cx, int cy) {
  CDialog::OnSize(nType, cx, cy);
  if (m_pView->m_hWnd) m_pView->MoveWindow(0, 0, cx, cy, TRUE);
}

BOOL CLyricDlg::OnEraseBkgnd(CDC* pDC) {
  const SkinPosEntry* entry = CSkinPosManage::GetInstance()->GetEntry(IDD);
  if (!m_hBkBitmap || !entry) return TRUE;
  CRect client;
  GetClientRect(&client);
  CDC memDC;
  memDC.CreateCompatibleDC(pDC);
  const HGDIOBJ previous = memDC.SelectObject(m_hBkBitmap);
  for (const NineSlicePiece& piece :
       NineSlicePieces(CSize(entry->width, entry->height), CPoint(entry->x, entry->y), client.Size())) {
    pDC->StretchBlt(piece.dest.left, piece.dest.top, piece.dest.Width(), piece.dest.Height(), &memDC, piece.source.left,
                    piece.source.top, piece.source.Width(), piece.source.Height(), SRCCOPY);
  }
  memDC.SelectObject(previous);
  return TRUE;
}

HBRUSH CLyricDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  if (nCtlColor == CTLCOLOR_STATIC) {
    pDC->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
  }
  return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CLyricDlg::OnSysColorChange() {
  if (!CVTSkinEngine::GetInstance()->IsThemeApplied() || !m_bInited) return;
  SetBackground(m_strBkPath);
  SetViewColors();
}

BEGIN_MESSAGE_MAP(CMusicInfoWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_ERASEBKGND()
  ON_WM_SYSCOLORCHANGE()
END_MESSAGE_MAP()

CMusicInfoWnd::CMusicInfoWnd() : m_pLyricDlg(std::make_unique<CLyricDlg>()) {}

CMusicInfoWnd::~CMusicInfoWnd() { DestroyWindow(); }

int CMusicInfoWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
  CVTUIRender().RenderDialog(this, m_pLyricDlg.get(), CLyricDlg::IDD);
  m_pLyricDlg->ShowWindow(SW_SHOW);
  return 0;
}

void CMusicInfoWnd::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  if (m_pLyricDlg->m_hWnd) m_pLyricDlg->MoveWindow(0, 0, cx, cy, TRUE);
}

BOOL CMusicInfoWnd::OnEraseBkgnd(CDC*) { return TRUE; }

void CMusicInfoWnd::OnSysColorChange() {}
