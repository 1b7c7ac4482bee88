#pragma once
// The base of the player's small skinned child windows (compact bar, list information panel,
// desktop-lyrics control bar): the whole client area painted from one skin bitmap in nine
// slices (NineSlice.h; corners and edge thicknesses from the layout entry of the dialog's
// template id), a layered window, dragged by any point that is not on a child control, Enter
// and Escape swallowed, the bitmap loaded again on a colour-theme change when asked to.
//
// Threading: user-interface thread only.

#include "platform/win/AfxGdi.h"
#include "platform/win/AfxWin.h"

#include <QString>

class CSkinDialog : public CDialog {
 public:
  CSkinDialog() = default;
  CSkinDialog(UINT nIDTemplate, CWnd* pParentWnd);
  ~CSkinDialog() override;

  // Loads the background from `path` (recoloured for the current theme); an empty path or a
  // file that cannot be loaded leaves no bitmap, and the client area is filled with skin
  // colour 5. May be called before the window exists.
  void SetBackgroundImage(const QString& path);
  void SetDragAnywhere(BOOL bDrag) { m_bDragAnywhere = bDrag; }
  // From now on a theme change loads the background again.
  void EnableThemeReload() { m_bThemeReload = TRUE; }
  BOOL IsThemeReload() const { return m_bThemeReload; }

  // Paints the background picture over `area` of `pDC` as the dialog paints its own client
  // area (in nine slices by the layout entry), or skin colour 5 without a picture.
  void PaintBackground(CDC* pDC, const CRect& area) const;

  BOOL OnInitDialog() override;
  // Enter and Escape are swallowed, so neither closes the dialog.
  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg LRESULT OnNcHitTest(CPoint point);
  afx_msg void OnSysColorChange();
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  DECLARE_MESSAGE_MAP()

  HBITMAP m_hBkBitmap = nullptr;  // owned
  int m_nAlpha = 255;
  COLORREF m_clrKey = 0x00FF00FF;  // handed over with the alpha; only the alpha is in effect
  BOOL m_bLayered = TRUE;
  BOOL m_bDragAnywhere = TRUE;
  QString m_strBkPath;
  BOOL m_bThemeReload = FALSE;
};
