/*
 * Paints a dialog's client area from one bitmap that the object owns. SetBackgroundImage swaps the
 * bitmap and asks for a repaint; the erase message then leads to PaintBackground, which chooses
 * between nine slices, a plain stretch and a solid fill. A system colour change can send the
 * stored path through SetBackgroundImage again.
 */
#include "ui/SkinDialog.h"

#include "ui/NineSlice.h"
#include "ui/SkinPosManage.h"
#include "ui/VTSkinEngine.h"

#include "platform/win/Layered.h"

BEGIN_MESSAGE_MAP(CSkinDialog, CDialog)
  ON_WM_ERASEBKGND()
  ON_WM_NCHITTEST()
  ON_WM_SYSCOLORCHANGE()
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CSkinDialog::CSkinDialog(UINT nIDTemplate, CWnd* pParentWnd) : CDialog(nIDTemplate, pParentWnd) {}

CSkinDialog::~CSkinDialog() {
  if (m_hBkBitmap) ::DeleteObject(m_hBkBitmap);
}

void CSkinDialog::SetBackgroundImage(const QString& path) {
  m_strBkPath = path;
  // The handle is cleared along with the bitmap, so an empty path leaves null, which
  // PaintBackground and the destructor both test for.
  if (m_hBkBitmap) {
    ::DeleteObject(m_hBkBitmap);
    m_hBkBitmap = nullptr;
  }
  if (!path.isEmpty()) m_hBkBitmap = CVTSkinEngine::GetInstance()->LoadSkinBitmap(nullptr, path, 0, 0, LR_LOADFROMFILE);
  if (m_hWnd) Invalidate(TRUE);
}

BOOL CSkinDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  if (m_bLayered) {
    // The style has to come first: SetLayeredWindowAttributes fails on a window that is not
    // layered.
    ModifyStyleEx(0, WS_EX_LAYERED);
    ::SetLayeredWindowAttributes(m_hWnd, m_clrKey, static_cast<BYTE>(m_nAlpha), LWA_ALPHA);
  }
  return TRUE;
}

BOOL CSkinDialog::PreTranslateMessage(MSG* pMsg) {
  // TRUE marks the message as handled, so it is never dispatched or turned into IDOK or IDCANCEL.
  if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) return TRUE;
  return CDialog::PreTranslateMessage(pMsg);
}

BOOL CSkinDialog::OnEraseBkgnd(CDC* pDC) {
  CRect client;
  GetClientRect(&client);
  PaintBackground(pDC, client);
  return TRUE;
}

void CSkinDialog::PaintBackground(CDC* pDC, const CRect& area) const {
  if (!m_hBkBitmap) {
    pDC->FillSolidRect(&area, GetSkinColor(COLOR_WINDOW));
    return;
  }
  CDC memDC;
  memDC.CreateCompatibleDC(pDC);
  const HGDIOBJ previous = memDC.SelectObject(m_hBkBitmap);
  if (const SkinPosEntry* entry = CSkinPosManage::GetInstance()->GetEntry(static_cast<int>(m_nIDTemplate))) {
    DrawNineSlice(pDC, area, &memDC, NineSlicePieces(CSize(entry->width, entry->height), CPoint(entry->x, entry->y), area.Size()));
  } else {
    // Without a layout entry there are no slices to keep: the whole picture covers the area.
    BITMAP bm{};
    ::GetObject(m_hBkBitmap, sizeof bm, &bm);
    pDC->StretchBlt(area.left, area.top, area.Width(), area.Height(), &memDC, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
  }
  // The bitmap must leave the DC before anyone deletes it: DeleteObject fails on one that is still
  // selected.
  memDC.SelectObject(previous);
}

LRESULT CSkinDialog::OnNcHitTest(CPoint point) {
  const LRESULT hit = CDialog::OnNcHitTest(point);
  // HTCAPTION makes Windows run its own move loop; borders and other hits pass unchanged.
  return m_bDragAnywhere && hit == HTCLIENT ? HTCAPTION : hit;
}

void CSkinDialog::OnSysColorChange() {
  CDialog::OnSysColorChange();
  if (CVTSkinEngine::GetInstance()->IsThemeApplied() && m_bThemeReload) SetBackgroundImage(m_strBkPath);
}

HBRUSH CSkinDialog::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  if (nCtlColor == CTLCOLOR_STATIC) {
    pDC->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
  }
  return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}
